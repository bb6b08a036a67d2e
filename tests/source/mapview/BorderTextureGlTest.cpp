// The border texture on the offscreen GL device, read back texel by texel:
// its size for a 2,000 x 900 map, the texels pass 1 and pass 2 write (each
// quad exactly its own texel; blue the province edges x 16, green the shade
// or 64 before play, red the country edges x 16, alpha the diagonal x 16),
// the redraw on the first frame after a device reset; and the overlay laid
// over the map where the terrain lies, across the map's west edge too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlDataWindow.h"
#include "country/CountryProvinces.h"
#include "game/GameState.h"
#include "graphics/Camera.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/BorderManager.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapCamera.h"
#include "mapview/ProvinceManager.h"
#include "source/map/MicroMap.h"
#include "support/TempDir.h"

namespace {

constexpr int32_t kBorderGlWidth = 320;
constexpr int32_t kBorderGlHeight = 240;

// Provinces by letter with ids from 1, land unless listed as sea.
SMicroMap BorderGlFiles(const std::string& letters, const std::string& seaLetters = "") {
    return LetterProvinces(letters, seaLetters);
}

class BorderTextureGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        std::unique_ptr<CGlGraphicsDevice> device = m_gl.Open("border texture", kBorderGlWidth, kBorderGlHeight, error);
        ASSERT_NE(device, nullptr) << error;
        graphics = std::make_unique<CKT7Graphics>(std::move(device), kBorderGlWidth, kBorderGlHeight);
    }
    void TearDown() override {
        borders.reset();
        manager.reset();
        SetGameState(nullptr);
        game.reset();
        ClearCountryProvinces();
        StopMapAndWorld();
        graphics.reset();
        m_gl.Close();
    }

    // The map drawn by the function; every province discovered and clear.
    void MakeMap(int32_t width, int32_t height, const std::function<char(int32_t, int32_t)>& letter,
                 const std::string& letters, const std::string& sea = "") {
        SMicroMap micro = BorderGlFiles(letters, sea);
        for (int32_t y = 0; y < height; ++y) {
            std::string row(static_cast<size_t>(width), ' ');
            for (int32_t x = 0; x < width; ++x) row[static_cast<size_t>(x)] = letter(x, y);
            micro.rows.push_back(row);
        }
        map = StartMapAndWorld(micro.Write(dir));
        ASSERT_TRUE(map->IsBuilt());
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            map->GetProvinceTemplate(id)->SetHidden(false);
            map->GetProvinceTemplate(id)->SetFog(false);
        }
        manager = std::make_unique<CProvinceManager>(*graphics, *map, m_scenes[0], m_scenes[1], m_scenes[2],
                                                     m_scenes[3], m_scenes[4]);
    }
    void MakeBorders() { borders = std::make_unique<CBorderManager>(*graphics, *map, *manager); }
    void Play(int32_t index) {
        game = std::make_unique<CGameState>();
        SetGameState(game.get());
        game->SetInGame(true);
        game->SetCountryController(CCountryTag("AAA", index), CONTROLLER_LOCAL_HUMAN);
    }

    // The texture's texels, top row first.
    std::vector<uint32_t> ReadTexture() {
        std::vector<uint32_t> texels;
        CDeviceTexture* texture = const_cast<CDeviceTexture*>(borders->GetBorderTexture());
        if (!texture) return texels;
        int64_t rowPitch = 0, slicePitch = 0;
        const uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
        if (!bytes) return texels;
        texels.resize(static_cast<size_t>(texture->GetWidth()) * static_cast<size_t>(texture->GetHeight()));
        for (int32_t y = 0; y < texture->GetHeight(); ++y)
            std::memcpy(texels.data() + static_cast<size_t>(y) * static_cast<size_t>(texture->GetWidth()),
                        bytes + y * rowPitch, static_cast<size_t>(texture->GetWidth()) * 4);
        texture->Unlock(0);
        return texels;
    }
    uint32_t Texel(const std::vector<uint32_t>& texels, int32_t x, int32_t y) const {
        const size_t width = static_cast<size_t>(borders->GetTextureWidth());
        return texels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
    }

    TempDir dir;
    std::unique_ptr<CGraphics> graphics;
    CMap* map = nullptr;
    std::unique_ptr<CProvinceManager> manager;
    std::unique_ptr<CBorderManager> borders;
    std::unique_ptr<CGameState> game;

private:
    CGlDataWindow m_gl;
    CScene m_scenes[5];
};

// A 2,000 x 900 map takes a 2,048 x 1,024 texture; pass 1 alone covers
// columns 0 .. 1,998 and rows 0 .. 898 (the edge columns' bits beyond stay
// out), and the texels outside its quads keep the clear: green 64.
TEST_F(BorderTextureGlTest, ATwoThousandByNineHundredMapTakesA2048By1024Texture) {
    MakeMap(2000, 900,
            [](int32_t x, int32_t y) {
                if (x == 0) return 'E';
                return y < 450 ? (x < 1999 ? 'A' : 'B') : (x < 1999 ? 'C' : 'D');
            },
            "ABCDE");
    MakeBorders();
    ASSERT_NE(borders->GetBorderTexture(), nullptr);
    EXPECT_EQ(borders->GetTextureWidth(), 2048);
    EXPECT_EQ(borders->GetTextureHeight(), 1024);
    EXPECT_EQ(borders->GetBorderTexture()->GetWidth(), 2048);
    EXPECT_EQ(borders->GetBorderTexture()->GetHeight(), 1024);
    // The bitmap has edges on both sides of pass 1's range.
    ASSERT_EQ(borders->GetRecordByte(1998, 100, CBorderManager::BYTE_EDGES), 1);
    ASSERT_NE(borders->GetRecordByte(1999, 449, CBorderManager::BYTE_EDGES), 0);
    ASSERT_EQ(borders->GetRecordByte(0, 898, CBorderManager::BYTE_EDGES) & 1, 1);
    ASSERT_EQ(borders->GetRecordByte(0, 899, CBorderManager::BYTE_EDGES) & 1, 1);
    // After the construction's passes every pixel of rows 1 .. 899 and
    // columns 0 .. 2,000 holds its texel.
    const std::vector<uint32_t> built = ReadTexture();
    ASSERT_EQ(built.size(), size_t(2048) * 1024);
    for (int32_t y = 1; y < 900; ++y)
        for (int32_t x = 0; x <= 2000; ++x)
            ASSERT_EQ(Texel(built, x, y), borders->GetTexelColour(x, y)) << x << "," << y;
    borders->DrawAllBorderPixels();
    const std::vector<uint32_t> texels = ReadTexture();
    ASSERT_EQ(texels.size(), size_t(2048) * 1024);
    EXPECT_EQ(Texel(texels, 1998, 100), 0x00004010u);
    EXPECT_EQ(Texel(texels, 1999, 449), 0x00004000u);
    EXPECT_EQ(Texel(texels, 0, 898) & 0xFF, 16u);
    EXPECT_EQ(Texel(texels, 0, 899), 0x00004000u);
    EXPECT_EQ(Texel(texels, 500, 100), 0x00004000u);
    EXPECT_EQ(Texel(texels, 2047, 1023), 0x00004000u);
}

// Each texel as the record says: blue edges x 16, green the shade in a game
// (64 before play), red country edges x 16, alpha diagonal x 16; a quad
// writes its own texel and no neighbour.
TEST_F(BorderTextureGlTest, EveryTexelHoldsItsPixelsRecord) {
    for (bool inGame : {false, true}) {
        SCOPED_TRACE(inGame);
        // A and B land of two owners, C land of A's owner, S and T sea; B
        // undiscovered and C fogged.
        MakeMap(24, 12,
                [](int32_t x, int32_t y) {
                    if (y >= 8) return x < 12 ? 'S' : 'T';
                    if (y < 4) return x < 8 ? 'A' : 'C';
                    return x < 8 ? 'A' : 'B';
                },
                "ABCST", "ST");
        map->GetMapProvince(1)->SetOwner(CCountryTag("AAA", 1), CKT7Date(), false, false);
        map->GetMapProvince(2)->SetOwner(CCountryTag("BBB", 2), CKT7Date(), false, false);
        map->GetMapProvince(3)->SetOwner(CCountryTag("AAA", 1), CKT7Date(), false, false);
        map->GetProvinceTemplate(2)->SetHidden(true);
        map->GetProvinceTemplate(3)->SetFog(true);
        if (inGame) Play(1);
        MakeBorders();
        borders->UpdateBorders(CBorderManager::kUpdateCountry | CBorderManager::kUpdateShade, {{1, 1, 22, 10}}, true);
        const std::vector<uint32_t> texels = ReadTexture();
        ASSERT_EQ(texels.size(), size_t(32) * 16);
        bool country = false, shade = false, edges = false;
        for (int32_t y = 1; y < 12; ++y)
            for (int32_t x = 0; x <= 24; ++x) {
                const uint32_t texel = Texel(texels, x, y);
                ASSERT_EQ(texel, borders->GetTexelColour(x, y)) << x << "," << y;
                country = country || ((texel >> 16) & 0xFF) != 0;
                shade = shade || ((texel >> 8) & 0xFF) != 64;
                edges = edges || (texel & 0xFF) != 0;
            }
        EXPECT_TRUE(country);
        EXPECT_TRUE(edges);
        EXPECT_EQ(shade, inGame);
        // A | B at (7, 5): province and country edge east; B | A at (8, 5).
        EXPECT_EQ(Texel(texels, 7, 5) & 0x00FF00FFu, 0x00100010u);
        EXPECT_EQ(Texel(texels, 8, 5) & 0x00FF00FFu, 0x00200020u);
        EXPECT_EQ((Texel(texels, 9, 5) >> 8) & 0xFF, inGame ? 255u : 64u);
        borders.reset();
        manager.reset();
        SetGameState(nullptr);
        game.reset();
        ClearCountryProvinces();
        StopMapAndWorld();
    }
}

// Pass 2 writes exactly the texel of each changed pixel: one pixel changed
// by hand shows at (x, y) and nowhere around it.
TEST_F(BorderTextureGlTest, ABorderQuadWritesTexelXY) {
    MakeMap(40, 20, [](int32_t x, int32_t) { return x < 20 ? 'A' : 'B'; }, "AB");
    MakeBorders();
    const std::vector<uint32_t> before = ReadTexture();
    for (const auto& [x, y] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{38, 18}, std::pair{17, 10}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        borders->SetRecordByte(x, y, CBorderManager::BYTE_COUNTRY, 15);
        borders->SetRecordByte(x, y, CBorderManager::BYTE_DIAGONAL, 10);
        const std::vector<SRect> one = {{x, y, 1, 1}};
        borders->UpdateBorderBitmap(0, one, true);
        borders->DrawChangedBorderPixels(one);
        const std::vector<uint32_t> after = ReadTexture();
        EXPECT_EQ(Texel(after, x, y), 0xA0F04000u | (Texel(before, x, y) & 0xFF));
        for (size_t i = 0; i < after.size(); ++i)
            if (i != static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) {
                ASSERT_EQ(after[i], before[i]) << "texel " << i % 64 << "," << i / 64;
            }
        borders->SetRecordByte(x, y, CBorderManager::BYTE_COUNTRY, 0);
        borders->SetRecordByte(x, y, CBorderManager::BYTE_DIAGONAL, 0);
        borders->UpdateBorderBitmap(0, one, true);
        borders->DrawChangedBorderPixels(one);
        ASSERT_EQ(ReadTexture(), before);
    }
}

// After a device reset the texture is new and empty until the first frame's
// tick redraws it whole.
TEST_F(BorderTextureGlTest, TheTextureIsRedrawnTheFirstFrameAfterAReset) {
    MakeMap(40, 20, [](int32_t x, int32_t y) { return y < 10 ? (x < 20 ? 'A' : 'B') : 'S'; }, "ABS", "S");
    MakeBorders();
    const std::vector<uint32_t> before = ReadTexture();
    borders->OnLostDevice();
    EXPECT_EQ(borders->GetBorderTexture(), nullptr);
    borders->OnResetDevice();
    ASSERT_NE(borders->GetBorderTexture(), nullptr);
    const std::vector<uint32_t> empty = ReadTexture();
    EXPECT_EQ(Texel(empty, 19, 5), 0u);
    EXPECT_EQ(Texel(empty, 30, 15), 0u);
    borders->TickDeviceRebuild();
    EXPECT_EQ(ReadTexture(), before);
    EXPECT_EQ(Texel(before, 19, 5) & 0xFF, 16u);
}

// The overlay over a cleared white screen: undiscovered rows darken, the
// rows below them do not; the boundary falls where the terrain puts the
// map's row boundary (the rows move on by the 30 pixels the quad stands
// ahead), and beyond the map's west edge the east end shows.
TEST_F(BorderTextureGlTest, TheOverlayDarkensUndiscoveredPixelsWhereTheMapHasThem) {
    // U (undiscovered) in rows 0 .. 59 and in the last ten columns; K below.
    MakeMap(400, 120, [](int32_t x, int32_t y) { return y < 60 || x >= 390 ? 'U' : 'K'; }, "UK");
    map->GetMapProvince(2)->SetOwner(CCountryTag("AAA", 1), CKT7Date(), false, false);
    map->GetProvinceTemplate(1)->SetHidden(true);
    Play(1);
    MakeBorders();
    ASSERT_NE(borders->GetEffect(), nullptr);
    CMapCamera camera(*graphics, 400, 120);
    camera.SetZoom(110.0f);
    CRenderView* view = graphics->CreateView(0, kBorderGlWidth | (kBorderGlHeight << 16), camera.GetCamera().GetEye(),
                                             camera.GetCamera().GetLookAt(), camera.GetCamera().GetUp(), false, 0.785f,
                                             float(kBorderGlWidth) / float(kBorderGlHeight), 8.0f, 250.0f, true);
    ASSERT_NE(view, nullptr);
    view->SetCamera(camera.GetCamera());
    CGraphicsDevice& device = graphics->GetDevice();

    // The screen pixel of a point on the overlay (camera-relative x, z).
    auto screen = [&](float x, float z, int32_t& sx, int32_t& sy) {
        const SMatrix m = view->GetCamera().GetViewMatrix() * view->GetCamera().GetProjectionMatrix();
        const float p[4] = {x, 0.31f, z, 1.0f};
        float q[4] = {0, 0, 0, 0};
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t r = 0; r < 4; ++r) q[c] += p[r] * m.m[r][c];
        sx = static_cast<int32_t>(std::floor((q[0] / q[3] + 1.0f) * 0.5f * kBorderGlWidth));
        sy = static_cast<int32_t>(std::floor((1.0f - q[1] / q[3]) * 0.5f * kBorderGlHeight));
    };
    auto draw = [&](float cx, float cy) {
        camera.SetPosition(cx, cy);
        device.SetViewport(SViewport{0, 0, kBorderGlWidth, kBorderGlHeight, 0.0f, 1.0f});
        device.BeginScene();
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
        borders->Render(camera, *view);
        device.EndScene();
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(device.ReadBackBuffer(pixels, width, height));
        return pixels;
    };
    auto brightness = [&](const std::vector<uint32_t>& pixels, int32_t sx, int32_t sy) {
        EXPECT_TRUE(sx >= 0 && sy >= 0 && sx < kBorderGlWidth && sy < kBorderGlHeight) << sx << "," << sy;
        if (sx < 0 || sy < 0 || sx >= kBorderGlWidth || sy >= kBorderGlHeight) return 0u;
        return (pixels[static_cast<size_t>(sy) * kBorderGlWidth + static_cast<size_t>(sx)] >> 8) & 0xFF;
    };

    // The camera 30 rows north of the boundary between rows 59 and 60.
    const float cx = 200.0f, cy = 30.0f;
    std::vector<uint32_t> pixels = draw(cx, cy);
    EXPECT_EQ(borders->GetLastPieceMode(), 0);
    int32_t sx = 0, sy = 0;
    // Two pixels north of the boundary: undiscovered; two south: as cleared.
    screen(0.0f, 59.5f - 2.0f - cy, sx, sy);
    EXPECT_LT(brightness(pixels, sx, sy), 200u);
    screen(0.0f, 59.5f + 2.0f - cy, sx, sy);
    EXPECT_EQ(brightness(pixels, sx, sy), 255u);

    // Beyond the west edge the last ten columns (U) show: the camera near
    // column 0 sees map x -5 as column 395.
    pixels = draw(20.0f, 60.0f);
    EXPECT_EQ(borders->GetLastPieceMode(), 2);
    screen(-5.0f - 20.0f, 70.0f - 60.0f, sx, sy);
    EXPECT_LT(brightness(pixels, sx, sy), 200u);
    screen(-15.0f - 20.0f, 70.0f - 60.0f, sx, sy);  // map x -15: column 385, K
    EXPECT_EQ(brightness(pixels, sx, sy), 255u);
    screen(5.0f - 20.0f, 70.0f - 60.0f, sx, sy);  // column 5, K
    EXPECT_EQ(brightness(pixels, sx, sy), 255u);
}

// A view wider than the map: mode 2, the map's east end shown beyond its
// west edge, and nothing beyond its east edge (the extent is cut there).
TEST_F(BorderTextureGlTest, AViewWiderThanTheMapDrawsModeTwo) {
    MakeMap(40, 200, [](int32_t, int32_t) { return 'U'; }, "UK");
    map->GetProvinceTemplate(1)->SetHidden(true);
    Play(1);
    MakeBorders();
    CMapCamera camera(*graphics, 40, 200);
    camera.SetZoom(110.0f);
    ASSERT_GT(camera.GetViewWidth() / 2, 41);
    CRenderView* view = graphics->CreateView(0, kBorderGlWidth | (kBorderGlHeight << 16), camera.GetCamera().GetEye(),
                                             camera.GetCamera().GetLookAt(), camera.GetCamera().GetUp(), false, 0.785f,
                                             float(kBorderGlWidth) / float(kBorderGlHeight), 8.0f, 250.0f, true);
    view->SetCamera(camera.GetCamera());
    camera.SetPosition(20.0f, 60.0f);
    CGraphicsDevice& device = graphics->GetDevice();
    device.SetViewport(SViewport{0, 0, kBorderGlWidth, kBorderGlHeight, 0.0f, 1.0f});
    device.BeginScene();
    device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
    borders->Render(camera, *view);
    device.EndScene();
    EXPECT_EQ(borders->GetLastPieceMode(), 2);
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(device.ReadBackBuffer(pixels, width, height));
    const SMatrix m = view->GetCamera().GetViewMatrix() * view->GetCamera().GetProjectionMatrix();
    auto green = [&](float x, float z) {
        const float p[4] = {x, 0.31f, z, 1.0f};
        float q[4] = {0, 0, 0, 0};
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t r = 0; r < 4; ++r) q[c] += p[r] * m.m[r][c];
        const int32_t sx = static_cast<int32_t>(std::floor((q[0] / q[3] + 1.0f) * 0.5f * kBorderGlWidth));
        const int32_t sy = static_cast<int32_t>(std::floor((1.0f - q[1] / q[3]) * 0.5f * kBorderGlHeight));
        EXPECT_TRUE(sx >= 0 && sy >= 0 && sx < kBorderGlWidth && sy < kBorderGlHeight) << sx << "," << sy;
        if (sx < 0 || sy < 0 || sx >= kBorderGlWidth || sy >= kBorderGlHeight) return 0u;
        return (pixels[static_cast<size_t>(sy) * kBorderGlWidth + static_cast<size_t>(sx)] >> 8) & 0xFF;
    };
    EXPECT_LT(green(0.0f, 10.0f), 200u);    // the map under the camera
    EXPECT_LT(green(-30.0f, 10.0f), 200u);  // map x -10: column 30, beyond the west edge
    EXPECT_EQ(green(30.0f, 10.0f), 255u);   // map x 50: beyond the east edge, not drawn
}

}  // namespace
