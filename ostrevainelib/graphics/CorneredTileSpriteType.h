#pragma once
// The framed panel of any size ("corneredTileSpriteType"): one texture whose
// four corners are drawn unscaled, whose edges repeat along the sides and
// whose middle repeats over the inside, tile by tile (a nine-patch that tiles
// instead of stretching). The texture may hold several frames side by side;
// the object's button state picks one (state - 1; state 0 shows frame 0).
//
//   spriteTypes = { corneredTileSpriteType = { name = "GFX_panel" textureFile = "gfx/interface/panel.tga"
//                   noOfFrames = 3 size = { x = 200 y = 100 } borderSize = { x = 8 y = 8 }
//                   effectFile = "gfx/FX/buttonstate.fx" } }
//
// One type serves many objects: each object pushes its size and colour into
// the type before it draws, and the type keeps the geometry of the last size
// and state it was asked for, building it again only when either changes.
// With an effect, states 1 to 4 draw through its "up", "down", "over" and
// "disable" techniques; state 0 always draws plain, tinted by the colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/Color.h"
#include "graphics/SpriteType.h"

class CDeviceTexture;

class CCorneredTileSpriteType : public CSpriteType {
public:
    // The shared scratch list's size: a quad whose first vertex would reach
    // it is left out.
    static constexpr int32_t kMaxVertices = 20000;

    explicit CCorneredTileSpriteType(CGraphics& graphics);
    ~CCorneredTileSpriteType() override;

    // "noOfFrames", "textureFile", "size", "effectFile", "borderSize"; the
    // rest as every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The effect (when one is named), the texture (whatever "norefcount"
    // says) and the geometry of the type's own size.
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // Draws one object: rebuilt first when (value AND 0xFFFF) is not the
    // state the geometry was built for.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // The same with a texture in place of the type's own (null: the type's).
    void RenderWith(CGraphicsDevice& device, const SMatrix& world, int32_t value, const CDeviceTexture* texture);
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override;

    CGraphics* GetGraphics() const override { return &m_graphics; }
    void GetTextureSize(uint32_t& width, uint32_t& height) const override;
    int32_t GetFrameCount() const override { return static_cast<int32_t>(m_frameCount); }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override;
    const std::string& GetTextureFileName() const override { return m_textureFile; }
    // The box (the object's top left at (x0, y0)), both ends included.
    bool ContainsPoint(int16_t x, int16_t y, int16_t x0, int16_t y0, float scale) const override;
    // The same rule over a box of any size (each instance has its own).
    static bool BoxContains(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t width, int32_t height) {
        return x >= x0 && x <= x0 + width && y >= y0 && y <= y0 + height;
    }
    void SetColor(const CColor& color) override { m_color = color; }
    // Negative sizes are 0; a new size makes the next draw build again.
    void SetSize(uint16_t width, uint16_t height) override;
    void SetSize(int32_t width, int32_t height);

    STextExtent GetBorderSize() const { return {m_borderX, m_borderY}; }
    STextExtent GetSize() const { return {m_width, m_height}; }
    const CColor& GetColor() const { return m_color; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    // The cached geometry: six vertices a quad.
    const std::vector<SPlainTextVertex>& GetVertices() const { return m_vertices; }
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_vertices.size()); }
    // The state the geometry was built for; -1 when the next draw rebuilds.
    int32_t GetCachedState() const { return m_cachedState; }
    // How often the geometry was built.
    int32_t GetBuildCount() const { return m_builds; }
    int32_t GetTextureHandle() const { return m_textureHandle; }
    // Builds the geometry of the current size for a state.
    void BuildGeometry(uint16_t state);
    // Draws a texture held elsewhere, of that size, in place of the file's
    // (tools and tests that keep names away from the disc); null: none.
    void UseTexture(const CDeviceTexture* texture, int32_t width, int32_t height);

private:
    CGraphics& m_graphics;
    CColor m_color;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    int32_t m_textureHandle = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    std::vector<SPlainTextVertex> m_vertices;
    int32_t m_cachedState = 0;
    std::string m_effectFile;
    CShaderEffect* m_ownEffect = nullptr;
    const CDeviceTexture* m_deviceTexture = nullptr;
    int32_t m_builds = 0;
};
