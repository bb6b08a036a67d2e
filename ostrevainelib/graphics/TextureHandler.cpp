/*
 * Turns texture files into device textures and hands them out as counted handles into a fixed
 * table of entries. A request looks its name up in the name map first; a new name takes a free
 * entry, then its file is read, decoded, made into a device texture and filled level by level. An
 * entry is in use exactly while its reference count is above zero, so the count, not the texture
 * pointer, decides what is free. The device has to be set before the first load, because a load
 * without one leaves an entry with no texture, which later requests for that name get back.
 */
#include "graphics/TextureHandler.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureImage.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// Where the search for a free entry starts: one for the whole process.
int32_t g_slotHint = 0;

constexpr const char* kTextureHandlerSource = "texturehandler";

// The file's bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, CBlob& bytes) {
    try {
        CDiscFile file(path, CFile::KIND_BINARY, false);
        return file.ReadAll(bytes);
    } catch (const CException&) {
        // Only CException counts as an unreadable file; other exceptions, such as one for
        // exhausted memory, pass on to the caller.
        return false;
    }
}

// Copies the decoded levels into the texture's levels.
bool FillTexture(CDeviceTexture& texture, const STextureImage& image) {
    for (int32_t level = 0; level < int32_t(image.levels.size()) && level < texture.GetLevelCount(); ++level) {
        const STextureLevel& source = image.levels[size_t(level)];
        int64_t rowPitch = 0, slicePitch = 0;
        uint8_t* target = texture.Lock(level, rowPitch, slicePitch);
        if (!target) return false;
        const int64_t rowBytes = GetFormatRowBytes(image.format, source.width);
        // Rows are counted in bytes rather than taken from the height, since a block-compressed
        // format stores several pixel rows in one row of bytes. The lower bound of 1 keeps a row
        // size of zero from dividing by zero.
        const int64_t rows = GetFormatLevelBytes(image.format, source.width, source.height) / std::max<int64_t>(rowBytes, 1);
        for (int64_t z = 0; z < source.depth; ++z)
            for (int64_t row = 0; row < rows; ++row)
                std::memcpy(target + z * slicePitch + row * rowPitch,
                            source.bytes.data() + (z * rows + row) * rowBytes, size_t(rowBytes));
        texture.Unlock(level);
    }
    return true;
}

}  // namespace

CTextureHandler::CTextureHandler() : m_entries(kMaxTextures) {}

CTextureHandler::~CTextureHandler() { ReleaseAll(); }

int32_t CTextureHandler::GetSlotHint() { return g_slotHint; }
// The upper bound kMaxTextures itself is allowed: FindFreeEntry leaves that value after taking the
// last entry and reads it as 0.
void CTextureHandler::SetSlotHint(int32_t hint) { g_slotHint = std::clamp(hint, 0, kMaxTextures); }

// Searches round the table from the shared hint, trying each entry once. With the hint at 999 and
// that entry free, it returns 999 and sets the hint to 1000, so the next search starts at 0. The
// entry is not marked as taken here; that happens when LoadTexture sets its reference count.
int32_t CTextureHandler::FindFreeEntry() {
    int32_t index = g_slotHint >= kMaxTextures ? 0 : g_slotHint;
    for (int32_t probes = 0; probes < kMaxTextures; ++probes) {
        if (m_entries[size_t(index)].references == 0) {
            g_slotHint = index + 1;
            return index;
        }
        // No step after the last probe, so a search through a full table that began at 5 ends with
        // the hint at 4.
        if (probes + 1 < kMaxTextures) index = (index + 1) % kMaxTextures;
    }
    g_slotHint = index;
    return -1;
}

std::unique_ptr<CDeviceTexture> CreateTextureFromImage(CGraphicsDevice& device, const STextureImage& image) {
    if (image.levels.empty()) return nullptr;
    const STextureLevel& top = image.levels.front();
    const int32_t levels = int32_t(image.levels.size());
    std::unique_ptr<CDeviceTexture> texture =
        image.volume ? device.CreateVolumeTexture(top.width, top.height, top.depth, levels, image.format, POOL_MANAGED)
                     : device.CreateTexture(top.width, top.height, levels,
                                            image.generateLevels ? USAGE_AUTOGENMIPMAP : USAGE_NONE, image.format,
                                            POOL_MANAGED);
    // A texture with a level that could not be locked is dropped whole, so callers never get a
    // partly filled one.
    if (texture && !FillTexture(*texture, image)) texture.reset();
    return texture;
}

std::unique_ptr<CDeviceTexture> ReadTextureFile(CGraphicsDevice* device, const std::string& path, bool volume,
                                                STextureImage& image, std::string& problem) {
    CBlob bytes;
    if (!ReadFileBytes(path, bytes)) {
        problem = "the file cannot be read";
        return nullptr;
    }
    // An empty problem text means success. Decoding comes before the device check, so the image is
    // filled even when there is no device to make a texture on.
    problem = DecodeTextureImage(bytes.GetData(), bytes.GetSize(), volume, image);
    if (!problem.empty()) return nullptr;
    if (!device) {
        problem = "there is no device";
        return nullptr;
    }
    std::unique_ptr<CDeviceTexture> texture = CreateTextureFromImage(*device, image);
    if (!texture) problem = "the device cannot make or fill the texture";
    return texture;
}

std::unique_ptr<CDeviceTexture> CTextureHandler::ReadTexture(const std::string& path, bool volume, uint32_t& width,
                                                             uint32_t& height) {
    std::string problem;
    STextureImage image;
    std::unique_ptr<CDeviceTexture> texture = ReadTextureFile(m_device, path, volume, image, problem);
    // The sizes are written only on success; after a failure the caller's values stand.
    if (texture) {
        width = uint32_t(image.fileWidth);
        height = uint32_t(image.fileHeight);
    }
    if (!texture) {
        LogLine(LOG_OSTREVAINE_ERROR, kTextureHandlerSource, 113)
            << "D3DXCreateTextureFromFileEx failed for file: " << path << " with error: " << problem << "\n";
        LogLine(LOG_APPLICATION_DEBUG, kTextureHandlerSource, 114) << "Failed to load texture: " << path << "\n";
    }
    return texture;
}

int32_t CTextureHandler::LoadTexture(const std::string& name, bool reportMissing) {
    // The map is keyed by the name as requested, not by the path read, so "a.tga" and "a.dds" take
    // separate entries even when both read the same file. Each hit adds a reference that needs its
    // own release.
    if (auto found = m_names.find(name); found != m_names.end()) {
        ++m_entries[size_t(found->second)].references;
        return found->second;
    }
    std::string path = name;
    if (const size_t at = name.find(".tga"); at != std::string::npos) {
        std::string dds = name;
        dds.replace(at, 4, ".dds");
        if (GetSystem()->FileExists(dds)) path = dds;
    }
    // The entry is found before the file is read, so a full table costs no reading or decoding.
    const int32_t handle = FindFreeEntry();
    if (handle < 0) return -1;

    std::unique_ptr<CDeviceTexture> texture;
    uint32_t width = 0, height = 0;
    if (GetSystem()->FileExists(path)) {
        texture = ReadTexture(path, name.find("-VOLUME") != std::string::npos, width, height);
        if (!texture) width = height = 0;
    } else if (reportMissing) {
        LogLine(LOG_OSTREVAINE_ERROR, kTextureHandlerSource, 106) << "Couldn't find texture file: " << path << ".\n";
        LogLine(LOG_APPLICATION_DEBUG, kTextureHandlerSource, 107) << "Couldn't find texture: " << path << "\n";
    }
    // The entry is filled in whether or not a texture was made. After a failure it holds a null
    // texture and a size of 0 by 0, and the name is still entered in the map.
    SEntry& entry = m_entries[size_t(handle)];
    entry.texture = std::move(texture);
    entry.name = name;
    entry.width = width;
    entry.height = height;
    entry.references = 1;
    ++m_textureCount;
    // An estimate of 4 bytes per pixel of the file's size, whatever the format, levels or depth:
    // 256 by 256 adds 262144. Release subtracts the same product, so the entry's size must not
    // change while it is in use.
    m_memoryTotal += int64_t(width) * height * 4;
    m_names[name] = handle;
    return handle;
}

CDeviceTexture* CTextureHandler::GetTexture(int32_t handle) const {
    if (handle < 0 || handle >= kMaxTextures) return nullptr;
    return m_entries[size_t(handle)].texture.get();
}

void CTextureHandler::GetTextureSize(int32_t handle, uint32_t& width, uint32_t& height) const {
    width = height = 0;
    if (handle < 0 || handle >= kMaxTextures) return;
    width = m_entries[size_t(handle)].width;
    height = m_entries[size_t(handle)].height;
}

// Null can also mean that the name is loaded but its file gave no texture; GetTextureHandle tells
// the two apart, as it returns the handle of such an entry.
CDeviceTexture* CTextureHandler::FindTexture(const std::string& name) const {
    auto found = m_names.find(name);
    return found == m_names.end() ? nullptr : GetTexture(found->second);
}

int32_t CTextureHandler::GetTextureHandle(const std::string& name) const {
    auto found = m_names.find(name);
    if (found != m_names.end()) return found->second;
    LogLine(LOG_OSTREVAINE_ERROR, kTextureHandlerSource, 300) << "Error: the texture " << name << " is not loaded.\n";
    return -1;
}

int32_t CTextureHandler::GetReferenceCount(int32_t handle) const {
    return handle >= 0 && handle < kMaxTextures ? m_entries[size_t(handle)].references : 0;
}

// Does no range check of its own: ReleaseTexture checks the handle first, and ReleaseTextureByName
// takes it from the map.
void CTextureHandler::Release(int32_t handle) {
    SEntry& entry = m_entries[size_t(handle)];
    if (entry.references <= 0) {
        LogLine(LOG_OSTREVAINE_ERROR, kTextureHandlerSource, 320) << "Error: texture handle " << handle << " released while free.\n";
        return;
    }
    if (--entry.references > 0) return;
    --m_textureCount;
    m_memoryTotal -= int64_t(entry.width) * entry.height * 4;
    entry.texture.reset();
    // The map entry has to go before the name is cleared, since that name is its key.
    m_names.erase(entry.name);
    entry.name.clear();
}

void CTextureHandler::ReleaseTexture(int32_t handle) {
    if (handle < 0 || handle >= kMaxTextures) return;
    Release(handle);
}

void CTextureHandler::ReleaseTextureByName(const std::string& name) {
    auto found = m_names.find(name);
    if (found == m_names.end()) {
        LogLine(LOG_OSTREVAINE_ERROR, kTextureHandlerSource, 340) << "Error: the texture " << name << " is released but not loaded.\n";
        return;
    }
    Release(found->second);
}

void CTextureHandler::ReleaseAll() {
    for (SEntry& entry : m_entries) entry.texture.reset();
    m_textureCount = 0;
}

std::string CTextureHandler::GetInfo() const {
    std::ostringstream out;
    out << "Texture manager info:\n--------------------\n\nNumber of textures: " << m_textureCount
        << "\n\nTextures:\n";
    for (const SEntry& entry : m_entries) {
        if (entry.references == 0) continue;
        if (entry.texture) {
            out << entry.name << " (" << entry.references << ")  [" << entry.width << "x" << entry.height << "]\n";
        } else {
            out << " *** ERROR *** " << entry.name << " (" << entry.references << ")  This texture wasn't loaded!\n";
        }
    }
    out << "\nMemory (not very accurate): " << m_memoryTotal << "\n";
    return out.str();
}

void CTextureHandler::LogInfo() const { LogLine(LOG_APPLICATION_DEBUG, kTextureHandlerSource, 410) << GetInfo(); }
