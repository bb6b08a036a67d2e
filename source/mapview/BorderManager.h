#pragma once
// Province and country borders over the 3D map without border geometry: one
// four-byte record per map pixel (which sides carry a province or a country
// border, a diagonal through the pixel, how bright the pixel is for the
// player) kept in a bitmap, copied into a render-target texture with one
// texel per map pixel, and laid over the map each frame by the border
// shader. Owner, discovery and fog changes update only rectangles around
// the changed provinces.
//
// A record's bytes, in memory order: the province edges (bit 1 the side
// towards x + 1, 2 towards x - 1, 4 towards y + 1, 8 towards y - 1), the
// shade (64 neutral, 255 where at least three of the pixel and its four side
// neighbours lie in no province, more for undiscovered land, less under the
// fog), the country edges (the same bits, between land of different owners)
// and the diagonal (low three bits its type 0 .. 6, bit 8 a country border
// on it). The texture holds per texel blue = province edges x 16, green =
// shade (64 outside a game), red = country edges x 16, alpha = diagonal x 16.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "graphics/Graphics.h"
#include "map/MapTypes.h"

class CDeviceTexture;
class CMap;
class CMapCache;
class CMapCamera;
class CProvinceManager;
class CProvinceTemplate;
class CRenderView;
class CShaderEffect;

class CBorderManager : public CLostDeviceInterface {
public:
    // Record bytes.
    enum EByte : int32_t { BYTE_EDGES = 0, BYTE_SHADE = 1, BYTE_COUNTRY = 2, BYTE_DIAGONAL = 3 };
    // Update flags: bit 0 the country edges, bit 1 or 2 the shade.
    static constexpr int32_t kUpdateCountry = 0x1;
    static constexpr int32_t kUpdateShade = 0x6;
    static constexpr uint8_t kNeutralShade = 64;
    // The overlay's height over the sea's surface (0.3).
    static constexpr float kOverlayHeight = 0.31f;
    // The pass-1 and pass-2 quad's vertex: position and diffuse colour.
    static constexpr uint32_t kPixelVertexFormat = 0x002 | 0x040;
    // The overlay's vertex: position and one texture coordinate.
    static constexpr uint32_t kOverlayVertexFormat = 0x002 | 0x100;

    // Builds the bitmap and draws the texture; the manager's folders resolve
    // the shader and texture files. A texture the device cannot make is
    // logged: the borders stay away until the next device reset.
    CBorderManager(CGraphics& graphics, CMap& map, CProvinceManager& manager);
    ~CBorderManager() override;
    CBorderManager(const CBorderManager&) = delete;
    CBorderManager& operator=(const CBorderManager&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // The first build of every record from the province grid and the map
    // cache's corner flags; marks every pixel changed.
    void BuildBorderBitmap();
    // UpdateBorderBitmap, then pass 2 over the same rectangles. Flags: bit 0
    // country edges, bit 1 or 2 the shade; markAll redraws the rectangles
    // whole. Rectangles lie in columns 1 .. W - 2 and rows 1 .. H - 2.
    void UpdateBorders(int32_t flags, const std::vector<SRect>& rectangles, bool markAll);
    void UpdateBorderBitmap(int32_t flags, const std::vector<SRect>& rectangles, bool markAll);
    // Pass 1: every pixel with province edges, into a texture cleared to
    // green 64.
    void DrawAllBorderPixels();
    // Pass 2: the changed pixels inside the rectangles (one column more on
    // either side), their changed bits cleared.
    void DrawChangedBorderPixels(const std::vector<SRect>& rectangles);
    // Redraws the texture on the first frame after a device reset.
    void TickDeviceRebuild();
    void Render(CMapCamera& camera, CRenderView& view);
    void RenderBorders(CMapCamera& camera, CRenderView& view, const std::string& technique, int32_t texture,
                       bool depth);
    void LoadShader();

    // Null while the device is lost (or when it could not be made).
    const CDeviceTexture* GetBorderTexture() const { return m_texture.get(); }
    // The smallest powers of two not below the map's width and height.
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }

    // --- What tests and the demo read ---------------------------------------
    // A record's byte; 0 outside the bitmap.
    uint8_t GetRecordByte(int32_t x, int32_t y, EByte byte) const;
    void SetRecordByte(int32_t x, int32_t y, EByte byte, uint8_t value);
    // The four bytes as the texel holds them: blue edges x 16, green the
    // shade, red country x 16, alpha diagonal x 16 (green as pass 2 writes it).
    uint32_t GetTexelColour(int32_t x, int32_t y) const;
    // The texel as pass 1 leaves it: the clear's green 64, or the province
    // edges and the diagonal of a pixel in its range that has edges.
    uint32_t GetFirstPassColour(int32_t x, int32_t y) const;
    const CBitmap& GetBitmap() const { return m_bitmap; }
    // The changed bit of a pixel (columns 0 .. W, rows 0 .. H - 1).
    bool IsChanged(int32_t x, int32_t y) const;
    int32_t CountChanged() const;
    // The player's country index the first build took (0 outside a game).
    int32_t GetBuildPlayer() const { return m_buildPlayer; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    int32_t GetRebuildCountdown() const { return m_rebuildCountdown; }
    // The overlay's piece mode of the last render: 0 inside the map, 1 past
    // its east edge, 2 past its west edge.
    int32_t GetLastPieceMode() const { return m_lastPieceMode; }
    // The quads pass 1 and pass 2 drew last.
    int32_t GetLastPassQuads() const { return m_lastPassQuads; }
    // The six textures' handles: country_border_hard, province_border_hard,
    // province_border, country_border, diag_border, colormap_water.
    int32_t GetTextureHandle(int32_t index) const {
        return index >= 0 && index < kTextureFiles ? m_textureHandles[index] : -1;
    }
    CShaderEffect* GetEffect() const { return m_effect; }

    // The edge rule of side `bit` (1, 2, 4, 8) between the pixel's province
    // and the one across at (acrossX, acrossY); country: between land of
    // different owners (as the last build or update of the country edges
    // took them).
    bool PassesEdgeRule(const CProvinceTemplate* own, const CProvinceTemplate* across, int32_t acrossX,
                        int32_t acrossY, int32_t bit, bool country) const;
    // The shade rule over the pixel and its four side neighbours (east,
    // west, south, north); missing provinces count as fogged when asked.
    static uint8_t ComputeShade(const CProvinceTemplate* own, const CProvinceTemplate* const* sides,
                                bool missingFogged);
    // Corner flags read in place of the map cache's (null: the cache's).
    void SetCornerFlags(std::function<uint8_t(int32_t x, int32_t y)> flags) { m_cornerFlags = std::move(flags); }

private:
    static constexpr int32_t kTextureFiles = 6;
    enum ETextureFile : int32_t {
        FILE_COUNTRY_HARD,
        FILE_PROVINCE_HARD,
        FILE_PROVINCE,
        FILE_COUNTRY,
        FILE_DIAGONAL,
        FILE_COLOUR_MAP
    };

    uint8_t* Record(int32_t x, int32_t y) { return m_bitmap.GetPixel(x, y); }
    const uint8_t* Record(int32_t x, int32_t y) const { return m_bitmap.GetPixel(x, y); }
    bool InBitmap(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x <= m_width && y < m_height; }
    size_t BitIndex(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(m_width + 1) + static_cast<size_t>(x);
    }
    void SetChanged(int32_t x, int32_t y, bool changed);
    void MarkAllChanged();
    // Whether the pixel was visited in this loop; marks it visited.
    bool Visit(int32_t x, int32_t y);
    void ClearVisited();

    const CProvinceTemplate* TemplateAt(int32_t x, int32_t y) const;
    uint8_t CornerFlags(int32_t x, int32_t y) const;
    int32_t OwnerOf(const CProvinceTemplate* province) const;
    // The four checks of a diagonal cut on the edges of one byte; true when
    // any applied. Province edges set the diagonal type, country edges its
    // bit 8.
    bool ApplyDiagonalChecks(int32_t x, int32_t y, EByte byte);
    void HandEdgesAcross(int32_t x, int32_t y, EByte byte);

    void CreateTexture();
    // Pass 1 and pass 2's shared target set-up and restore.
    struct SSavedTarget;
    void BeginTarget(SSavedTarget& saved);
    void SetPassSpace(CGraphicsDevice& device) const;
    void EndTarget(const SSavedTarget& saved, bool secondPass);
    // A texture pass's vertex: position and diffuse colour (16 bytes).
    struct SPixelVertex {
        float x, y, z;
        uint32_t argb;
    };
    // Draws the batch of quads (six vertices each) and empties it; a quad
    // appended to a full batch draws it first.
    void DrawQuads(std::vector<SPixelVertex>& vertices);
    void AppendQuad(std::vector<SPixelVertex>& vertices, int32_t x, int32_t y, uint32_t argb);
    void RedrawAll();
    void ReleaseTextures();

    CGraphics* m_graphics;
    CMap* m_map;
    CProvinceManager* m_manager;
    CMapCache* m_cache = nullptr;
    std::function<uint8_t(int32_t, int32_t)> m_cornerFlags;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureWidth = 1;
    int32_t m_textureHeight = 1;
    float m_topRow = 0.0f;
    CBitmap m_bitmap;
    std::vector<uint8_t> m_changed;
    std::vector<uint8_t> m_visited;
    std::vector<int32_t> m_owners;  // by province id, for one build or update
    int32_t m_buildPlayer = 0;
    std::unique_ptr<CDeviceTexture> m_texture;
    CShaderEffect* m_effect = nullptr;
    int32_t m_textureHandles[kTextureFiles] = {-1, -1, -1, -1, -1, -1};
    bool m_rebuildPending = false;
    int32_t m_rebuildCountdown = 0;
    int32_t m_lastPieceMode = 0;
    int32_t m_lastPassQuads = 0;
    bool m_firstPassDrawn = false;
    bool m_skipUnchanged = false;
};
