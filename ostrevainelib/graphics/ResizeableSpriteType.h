#pragma once
// The animated strip of any size ("resizeableSpriteType"): one frame of a
// strip texture repeated over the box tile by tile, neighbouring tiles
// overlapping by a pixel, the tiles at the right and bottom cut to the box.
// The object's button state picks the frame (state - 1); state 0 runs
// through the frames by time, one pass every "defaultAnimationTime" seconds.
//
//   spriteTypes = { resizeableSpriteType = { name = "GFX_strip" textureFile = "gfx/interface/strip.tga"
//                   noOfFrames = 4 defaultAnimationTime = 1.0 size = { x = 120 y = 24 } } }
//
// The type keeps no geometry between draws: the objects push their size in
// and each draw lays its tiles afresh, in the device's current transform
// (the object's: its origin is the box's bottom left, y up).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/SpriteType.h"

class CDeviceTexture;

class CResizeableSpriteType : public CSpriteType {
public:
    // The draw's vertex list: tiles that would not fit are left out.
    static constexpr int32_t kMaxVertices = 10000;

    explicit CResizeableSpriteType(CGraphics& graphics);
    ~CResizeableSpriteType() override;

    // "noOfFrames", "defaultAnimationTime", "textureFile", "size"; the rest
    // as every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // The same with a texture in place of the type's own (null: the type's).
    void RenderWith(CGraphicsDevice& device, float time, int32_t value, const CDeviceTexture* texture);
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override;

    CGraphics* GetGraphics() const override { return &m_graphics; }
    void GetTextureSize(uint32_t& width, uint32_t& height) const override;
    int32_t GetFrameCount() const override { return static_cast<int32_t>(m_frameCount); }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override;
    const std::string& GetTextureFileName() const override { return m_textureFile; }
    // Strictly inside the box whose top left is (x0, y0): the edges are out.
    bool ContainsPoint(int16_t x, int16_t y, int16_t x0, int16_t y0, float scale) const override;
    // The same rule over a box of any size (each instance has its own).
    static bool BoxContains(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t width, int32_t height) {
        return x0 < x && x < x0 + width && y0 < y && y < y0 + height;
    }
    // Negative sizes are 0.
    void SetSize(uint16_t width, uint16_t height) override;
    void SetSize(int32_t width, int32_t height);
    STextExtent GetSize() const { return {m_width, m_height}; }
    float GetAnimationTime() const { return m_animationTime; }

    // The frame a draw at that time with that state shows.
    int32_t GetFrameAt(float time, int32_t value) const;
    // The vertices of a draw of the current size in a frame.
    void BuildTiles(int32_t frame, std::vector<SPlainTextVertex>& out) const;
    // Draws a texture held elsewhere, of that size, in place of the file's
    // (tools and tests that keep names away from the disc); null: none.
    void UseTexture(const CDeviceTexture* texture, int32_t width, int32_t height);

private:
    CGraphics& m_graphics;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    float m_animationTime = 1.0f;
    // The strip texture's size in pixels, every frame side by side (the
    // file's, or the lent texture's).
    int32_t m_stripWidth = 0;
    int32_t m_stripHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureHandle = -1;
    const CDeviceTexture* m_deviceTexture = nullptr;
};
