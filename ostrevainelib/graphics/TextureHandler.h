#pragma once
// The graphics object's one store of textures. Everything that draws a
// picture asks for it by file name and gets a handle (0 to 999); each name is
// read once and counted, and its device texture is released when the last
// reference goes. A missing or unreadable file still takes an entry (without
// texture), so later requests for it do not touch the disc again.
//
// A ".tga" name is served by the ".dds" file of the same name (the first
// ".tga" replaced) when that exists; a name with "-VOLUME" anywhere becomes a
// volume texture. Sizes are those of the file, not of the padded texture.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDeviceTexture;
class CGraphicsDevice;
struct STextureImage;

// A managed device texture holding a decoded image with its levels; null
// when the device cannot make or fill it.
std::unique_ptr<CDeviceTexture> CreateTextureFromImage(CGraphicsDevice& device, const STextureImage& image);
// A texture file read and decoded (TextureImage.h) into a device texture,
// with no name rule of the handler's; null, with the reason in problem, when
// it cannot be read, decoded or made. The image keeps the decoded levels and
// the file's own size.
std::unique_ptr<CDeviceTexture> ReadTextureFile(CGraphicsDevice* device, const std::string& path, bool volume,
                                                STextureImage& image, std::string& problem);

class CTextureHandler {
public:
    static constexpr int32_t kMaxTextures = 1000;

    CTextureHandler();
    // Releases every texture.
    virtual ~CTextureHandler();
    CTextureHandler(const CTextureHandler&) = delete;
    CTextureHandler& operator=(const CTextureHandler&) = delete;

    void SetDevice(CGraphicsDevice* device) { m_device = device; }
    CGraphicsDevice* GetDevice() const { return m_device; }

    // The handle of the named texture, reading it on the first request; -1
    // when all 1000 entries are in use.
    int32_t LoadTexture(const std::string& name, bool reportMissing);
    // Null for a handle outside 0 .. 999 and for an entry without texture.
    CDeviceTexture* GetTexture(int32_t handle) const;
    // The file's size; (0, 0) outside 0 .. 999.
    void GetTextureSize(int32_t handle, uint32_t& width, uint32_t& height) const;
    // The texture of a loaded name, null otherwise; no count changes.
    CDeviceTexture* FindTexture(const std::string& name) const;
    // The handle of a loaded name; -1 and an error line for a name that is not loaded.
    int32_t GetTextureHandle(const std::string& name) const;
    // Drops one reference; the last one frees the entry. Handles outside
    // 0 .. 999 are ignored; a free entry is left alone with an error line.
    void ReleaseTexture(int32_t handle);
    // As ReleaseTexture by name; a name that is not loaded is ignored with an error line.
    void ReleaseTextureByName(const std::string& name);
    // Releases every device texture; names, sizes, counts and the map stay.
    void ReleaseAll();
    // The summary of every entry in use, written to the log.
    void LogInfo() const;
    std::string GetInfo() const;

    int32_t GetReferenceCount(int32_t handle) const;
    int32_t GetTextureCount() const { return m_textureCount; }
    int64_t GetMemoryTotal() const { return m_memoryTotal; }
    // Where the search for a free entry starts, shared by every handler of
    // the process (tests put it back to 0).
    static int32_t GetSlotHint();
    static void SetSlotHint(int32_t hint);

private:
    struct SEntry {
        std::unique_ptr<CDeviceTexture> texture;
        std::string name;
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t references = 0;
    };

    // A free entry's index, or -1.
    int32_t FindFreeEntry();
    // Reads the file into a device texture; null (and two log lines) when it
    // fails. width and height become the file's size.
    std::unique_ptr<CDeviceTexture> ReadTexture(const std::string& path, bool volume, uint32_t& width,
                                                uint32_t& height);
    void Release(int32_t handle);

    std::vector<SEntry> m_entries;
    std::map<std::string, int32_t> m_names;
    CGraphicsDevice* m_device = nullptr;
    int32_t m_textureCount = 0;
    int64_t m_memoryTotal = 0;
};
