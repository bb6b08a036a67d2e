// The border bitmap and its texture on the recording device: the edge and
// shade rules, the first build's passes (edge columns, diagonal checks,
// neighbour pass, edge shades), the update's loops, the texture's two
// passes replayed texel by texel, the redraw after a device reset, a
// texture the device refuses, and the overlay's pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "country/CountryProvinces.h"
#include "game/GameState.h"
#include "graphics/Effect.h"
#include "graphics/TextureHandler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/BorderManager.h"
#include "source/mapview/GroundWorldFixture.h"
#include "support/LogCapture.h"

namespace {

// Provinces by letter with ids from 1, land unless listed as sea.
SMicroMap BorderFiles(const std::string& letters, const std::string& seaLetters = "") {
    return LetterProvinces(letters, seaLetters);
}

std::vector<std::string> BorderTerrain(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const std::string& row : rows) out.push_back(std::string(row.size(), '1'));
    return out;
}

// The effect files of the data folder are found from it.
struct SBorderDataFolder {
    SBorderDataFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(std::string(KT7_SOURCE_DIR) + "/data");
    }
    ~SBorderDataFolder() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

// A world drawn by letters whose provinces are all discovered and clear of
// the fog, the border manager rebuilt over it.
class CBorderWorld : private SBorderDataFolder {
public:
    CBorderWorld(const std::vector<std::string>& rows, const std::string& letters, const std::string& sea = "")
        : world(rows, BorderTerrain(rows), BorderFiles(letters, sea)) {
        for (int32_t id = 1; id < world.map->GetProvinceCount(); ++id)
            if (CProvinceTemplate* province = world.map->GetProvinceTemplate(id)) {
                province->SetHidden(false);
                province->SetFog(false);
            }
        Borders().BuildBorderBitmap();
    }
    ~CBorderWorld() {
        SetGameState(nullptr);
        ClearCountryProvinces();
    }

    CBorderManager& Borders() { return *world.Manager().GetBorderManager(); }
    CProvinceTemplate* Template(int32_t id) { return world.map->GetProvinceTemplate(id); }
    void Own(int32_t id, const char* tag, int32_t index) {
        world.map->GetMapProvince(id)->SetOwner(CCountryTag(tag, index), CKT7Date(), false, false);
    }
    // A game in progress played by the country.
    void Play(const char* tag, int32_t index) {
        game = std::make_unique<CGameState>();
        SetGameState(game.get());
        game->SetInGame(true);
        game->SetCountryController(CCountryTag(tag, index), CONTROLLER_LOCAL_HUMAN);
    }
    int32_t Edges(int32_t x, int32_t y) { return Borders().GetRecordByte(x, y, CBorderManager::BYTE_EDGES); }
    int32_t Shade(int32_t x, int32_t y) { return Borders().GetRecordByte(x, y, CBorderManager::BYTE_SHADE); }
    int32_t Country(int32_t x, int32_t y) { return Borders().GetRecordByte(x, y, CBorderManager::BYTE_COUNTRY); }
    int32_t Diagonal(int32_t x, int32_t y) { return Borders().GetRecordByte(x, y, CBorderManager::BYTE_DIAGONAL); }
    SRect Whole() const { return {1, 1, world.map->GetWidth() - 2, world.map->GetHeight() - 2}; }

    CGroundWorld world;
    std::unique_ptr<CGameState> game;
};

// The border texture as the recorded draws into it left it: a clear fills
// it, each quad (six vertices of a triangle list) paints the texel under its
// centre.
// Draws from index `from` on; clears are counted over the calls recorded.
std::map<std::pair<int32_t, int32_t>, uint32_t> ReplayTexture(const CRecordingGraphicsDevice& device,
                                                              const CDeviceTexture* texture, int32_t& clears,
                                                              size_t from = 0) {
    std::map<std::pair<int32_t, int32_t>, uint32_t> texels;
    clears = 0;
    const float top = static_cast<float>(texture->GetHeight() - 1);
    const auto& draws = device.GetDraws();
    for (size_t d = from; d < draws.size(); ++d) {
        const auto& draw = draws[d];
        if (draw.state.renderTarget != texture) continue;
        EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLELIST);
        EXPECT_EQ(draw.call.userStride, 16);
        const size_t count = draw.userVertices.size() / 16;
        for (size_t q = 0; q + 6 <= count; q += 6) {
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            uint32_t argb = 0;
            for (size_t k = 0; k < 6; ++k) {
                float v[3];
                std::memcpy(v, draw.userVertices.data() + (q + k) * 16, 12);
                std::memcpy(&argb, draw.userVertices.data() + (q + k) * 16 + 12, 4);
                minX = std::min(minX, v[0]);
                maxX = std::max(maxX, v[0]);
                minY = std::min(minY, v[1]);
                maxY = std::max(maxY, v[1]);
            }
            // One texel wide and high, its centre half a texel in from the
            // texel's own corner as the device samples.
            EXPECT_FLOAT_EQ(maxX - minX, 1.0f);
            EXPECT_FLOAT_EQ(maxY - minY, 1.0f);
            const float centreX = (minX + maxX) / 2.0f;
            const int32_t x = static_cast<int32_t>(std::floor(centreX));
            EXPECT_NEAR(centreX - static_cast<float>(x), 0.3f, 1e-4f);
            const int32_t y = static_cast<int32_t>(std::floor(top + 1.0f - (minY + maxY) / 2.0f));
            texels[{x, y}] = argb;
        }
    }
    for (const std::string& call : device.GetCalls("Clear "))
        if (call.find("0x00004000") != std::string::npos) ++clears;
    return texels;
}

// --- The rules --------------------------------------------------------------------

// The edge rule: two provinces of different ids, both land or both sea,
// unless the pixel across has a corner cut along the shared side (masks 14,
// 11, 10 and 15 for the sides towards x + 1, x - 1, y + 1 and y - 1).
TEST(BorderManagerTest, TheEdgeRuleTakesProvinceKindsAndTheCornerMasks) {
    CBorderWorld w({"AAABB", "AAABB", "SSSTT", "SSSTT"}, "ABST", "ST");
    CBorderManager& borders = w.Borders();
    CProvinceTemplate *a = w.Template(1), *b = w.Template(2), *s = w.Template(3), *t = w.Template(4);
    struct SKind {
        const char* name;
        const CProvinceTemplate* own;
        const CProvinceTemplate* across;
        bool edge;
    };
    const SKind kinds[] = {{"land beside land", a, b, true}, {"one province", a, a, false},
                           {"land beside sea", a, s, false}, {"sea beside sea", s, t, true},
                           {"no province across", a, nullptr, false}, {"no province here", nullptr, b, false}};
    uint8_t flags = 0;
    borders.SetCornerFlags([&](int32_t, int32_t) { return flags; });
    for (const SKind& k : kinds)
        EXPECT_EQ(borders.PassesEdgeRule(k.own, k.across, 2, 1, 1, false), k.edge) << k.name;
    const uint8_t masks[4] = {14, 11, 10, 15};
    for (int32_t side = 0; side < 4; ++side)
        for (uint8_t bit : {1, 2, 4, 8}) {
            flags = bit;
            EXPECT_EQ(borders.PassesEdgeRule(a, b, 2, 1, 1 << side, false), (bit & masks[side]) == 0)
                << "side " << (1 << side) << " flag " << int(bit);
        }
    // Sea is never a country's.
    flags = 0;
    EXPECT_FALSE(borders.PassesEdgeRule(s, t, 2, 1, 1, true));
}

// The shade: 64, 128 for an undiscovered pixel, 32 more per undiscovered
// neighbour (at most 255); with nothing undiscovered the fog: 40 for a
// fogged pixel, 10 less per fogged neighbour. A missing province is fogged
// in updates only.
TEST(BorderManagerTest, TheShadeRuleCountsUndiscoveredThenFogged) {
    CProvinceTemplate clear(1, 0, true), hidden(2, 0, true), fogged(3, 0, true), both(4, 0, true);
    clear.SetHidden(false);
    fogged.SetHidden(false);
    fogged.SetFog(true);
    both.SetFog(true);
    struct SCase {
        const char* name;
        const CProvinceTemplate* own;
        std::vector<const CProvinceTemplate*> sides;
        bool missingFogged;
        int32_t shade;
    };
    const SCase cases[] = {
        {"neutral", &clear, {&clear, &clear, &clear, &clear}, false, 64},
        {"undiscovered pixel", &hidden, {&clear, &clear, &clear, &clear}, false, 128},
        {"one undiscovered neighbour skips the fog", &fogged, {&hidden, &fogged, &fogged, &fogged}, false, 96},
        {"undiscovered everywhere", &both, {&hidden, &hidden, &hidden, &hidden}, false, 255},
        {"fogged pixel", &fogged, {&clear, &clear, &clear, &clear}, false, 40},
        {"fogged everywhere", &fogged, {&fogged, &fogged, &fogged, &fogged}, false, 0},
        {"two fogged neighbours", &clear, {&fogged, &clear, &fogged, &clear}, false, 44},
        {"missing neighbour in the build", &clear, {nullptr, &clear, &clear, &clear}, false, 64},
        {"missing neighbour in an update", &clear, {nullptr, &clear, &clear, &clear}, true, 54},
        {"missing pixel in an update", nullptr, {&clear, &clear, &clear, &clear}, true, 40},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CBorderManager::ComputeShade(c.own, c.sides.data(), c.missingFogged), c.shade) << c.name;
}

// --- The first build ----------------------------------------------------------------

// Province edges between land provinces and between sea zones, none at the
// coast; the edge columns; shade 255 where three of five pixels lie in no
// province; no country edges; every pixel changed; the edge columns take
// the shade of the third column in.
TEST(BorderManagerTest, TheFirstBuildMarksProvinceEdgesAndTheEdgeColumns) {
    CBorderWorld w({"CAABBBBBB", "CAABBBBBB", "CAABBBBBB", "SSSST##TT", "SSSST##TT", "SSSSTTTTT"}, "ABSTC", "ST");
    w.Borders().SetCornerFlags([](int32_t, int32_t) { return uint8_t(0); });
    w.Borders().BuildBorderBitmap();
    // A beside B, and B beside A.
    EXPECT_EQ(w.Edges(2, 1), 1);
    EXPECT_EQ(w.Edges(3, 1), 2);
    // Land above sea: no edge (C west of it: one); S beside T: an edge each way.
    EXPECT_EQ(w.Edges(1, 2), 2);
    EXPECT_EQ(w.Edges(3, 4), 1);
    EXPECT_EQ(w.Edges(4, 4), 2);
    // The black pixels: three of five missing give 255 and no edges; T
    // beside one of them stays neutral.
    EXPECT_EQ(w.Shade(5, 4), 255);
    EXPECT_EQ(w.Edges(5, 4), 0);
    EXPECT_EQ(w.Shade(4, 4), 64);
    // The edge columns: bit 1 on column 0 where the province across differs
    // (C | A), none where one province runs across the seam (S); none
    // between C and the sea below it.
    EXPECT_EQ(w.Edges(0, 1), 1);
    EXPECT_EQ(w.Edges(0, 2), 1);
    EXPECT_EQ(w.Edges(0, 3), 0);
    EXPECT_EQ(w.Edges(0, 4), 0);
    EXPECT_EQ(w.Edges(0, 5), 0);
    EXPECT_EQ(w.Edges(1, 1), 2);
    EXPECT_EQ(w.Edges(1, 4), 0);
    // Row 0 outside the columns, and the extra column, stay zero.
    EXPECT_EQ(w.Edges(3, 0), 0);
    EXPECT_EQ(w.Shade(3, 0), 0);
    EXPECT_EQ(w.Shade(9, 3), 0);
    // Columns 7 and 8 take column 6's shade (255 there), 0 and 1 column 3's.
    EXPECT_EQ(w.Shade(6, 4), 255);
    EXPECT_EQ(w.Shade(7, 4), 255);
    EXPECT_EQ(w.Shade(8, 4), 255);
    EXPECT_EQ(w.Shade(0, 2), w.Shade(3, 2));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(w.Country(x, y), 0) << x << "," << y;
    EXPECT_EQ(w.Borders().CountChanged(), 10 * 6);
    // The bitmap: (W + 1) and (H + 1) rounded up to 16.
    EXPECT_EQ(w.Borders().GetBitmap().GetWidth(), 16);
    EXPECT_EQ(w.Borders().GetBitmap().GetHeight(), 16);
    EXPECT_EQ(w.Borders().GetBitmap().GetBitsPerPixel(), 32);
}

// Outside a game the player is "---" (index 0): no shade rule, every shade
// 64 or 255 however much is undiscovered; in a game the player's view shades.
TEST(BorderManagerTest, ThePlayerOutsideTheGameLeavesTheShadeNeutral) {
    CBorderWorld w({"AAAAAAAA", "AAAAAAAA", "AAAAAAAA", "AAABBBBB", "AAABBBBB", "AAABBBBB"}, "AB");
    w.Template(2)->SetHidden(true);
    w.Template(1)->SetFog(true);
    w.Borders().BuildBorderBitmap();
    EXPECT_EQ(w.Borders().GetBuildPlayer(), 0);
    for (int32_t y = 1; y <= 4; ++y)
        for (int32_t x = 0; x <= 7; ++x) EXPECT_EQ(w.Shade(x, y), 64) << x << "," << y;
    w.Own(1, "AAA", 1);
    w.Play("AAA", 1);
    w.Borders().BuildBorderBitmap();
    EXPECT_EQ(w.Borders().GetBuildPlayer(), 1);
    // B among B: 128 and four times 32, at most 255; with A north of it 224.
    EXPECT_EQ(w.Shade(4, 4), 255);
    EXPECT_EQ(w.Shade(4, 3), 128 + 3 * 32);
    // A beside B: one undiscovered neighbour, the fog skipped.
    EXPECT_EQ(w.Shade(2, 4), 96);
    // A among A: fogged all round.
    EXPECT_EQ(w.Shade(3, 1), 0);
}

// A pixel with a corner cut keeps only the straight edges that the pixel
// across also has and becomes diagonal type 2 (corners 1 and 2) or 1
// (corners 4 and 8); the pixels beside the cut take types 3 to 6 by the
// corner flags of their neighbours.
TEST(BorderManagerTest, ACutCornerPutsTheBorderOnTheDiagonal) {
    struct SCase {
        uint8_t corner;
        int32_t edges;
        int32_t type;
        // Types of the north, east, west and south neighbours.
        int32_t north, east, west, south;
    };
    const SCase cases[] = {
        {1, 2 | 8, 2, 6, 4, 6, 4},
        {2, 1 | 4, 2, 6, 4, 6, 4},
        {4, 1 | 8, 1, 3, 3, 5, 5},
        {8, 2 | 4, 1, 3, 3, 5, 5},
    };
    CBorderWorld w({"BBBBB", "BBBBB", "BBABB", "BBBBB", "BBBBB"}, "AB");
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.corner));
        w.Borders().SetCornerFlags([&](int32_t x, int32_t y) { return x == 2 && y == 2 ? c.corner : uint8_t(0); });
        w.Borders().BuildBorderBitmap();
        EXPECT_EQ(w.Edges(2, 2), c.edges);
        EXPECT_EQ(w.Diagonal(2, 2), c.type);
        EXPECT_EQ(w.Diagonal(2, 1), c.north);
        EXPECT_EQ(w.Diagonal(3, 2), c.east);
        EXPECT_EQ(w.Diagonal(1, 2), c.west);
        EXPECT_EQ(w.Diagonal(2, 3), c.south);
        // The cut pixel's edges continue on the pixels across them.
        for (const auto& [bit, dx, dy, back] : {std::tuple{1, 1, 0, 2}, {2, -1, 0, 1}, {4, 0, 1, 8}, {8, 0, -1, 4}})
            if (c.edges & bit) {
                EXPECT_EQ(w.Edges(2 + dx, 2 + dy) & back, back) << bit;
            }
    }
}

// --- Updates ------------------------------------------------------------------------

// Country edges between land of different owners only, recomputed inside the
// rectangles; the changed pixels drawn once by pass 2 however the
// rectangles overlap; with the mark-all flag every pixel of them.
TEST(BorderManagerTest, AnUpdateDrawsCountryEdgesBetweenOwnersOnce) {
    CBorderWorld w({"AAACCCC", "AAACCCC", "AAABBBB", "AAABBBB", "SSSSTTT", "SSSSTTT"}, "ABCST", "ST");
    w.Borders().SetCornerFlags([](int32_t, int32_t) { return uint8_t(0); });
    w.Borders().BuildBorderBitmap();
    w.Own(1, "AAA", 1);
    w.Own(2, "BBB", 2);
    w.Own(3, "AAA", 1);
    CBorderManager& borders = w.Borders();
    const size_t drawsBefore = w.world.recorder->GetDraws().size();
    borders.UpdateBorders(CBorderManager::kUpdateCountry, {{1, 1, 3, 4}, {2, 2, 3, 3}}, false);
    // A | B both ways; none between A and C (one owner); C above B both ways.
    EXPECT_EQ(w.Country(2, 2), 1);
    EXPECT_EQ(w.Country(3, 2), 2 | 8);
    EXPECT_EQ(w.Country(2, 1), 0);
    EXPECT_EQ(w.Country(3, 1), 4);
    EXPECT_EQ(w.Country(4, 2), 8);
    EXPECT_EQ(w.Country(2, 3), 1);
    EXPECT_EQ(w.Country(3, 3), 2);
    // Sea has no country edges; province edges stay as built.
    EXPECT_EQ(w.Country(3, 4), 0);
    EXPECT_EQ(w.Edges(2, 1), 1);
    // Pass 2 drew the changed pixels, each once, and cleared their bits.
    EXPECT_EQ(borders.CountChanged(), 0);
    EXPECT_GT(w.world.recorder->GetDraws().size(), drawsBefore);
    EXPECT_EQ(borders.GetLastPassQuads(), 6);
    // Every pixel of the rectangles, one column more either side, with the flag.
    borders.UpdateBorders(CBorderManager::kUpdateCountry, {{2, 2, 3, 2}}, true);
    EXPECT_EQ(borders.GetLastPassQuads(), (3 + 2) * 2);
}

// The shade follows discovery and fog in updates: a province found or
// fogged changes the pixels around it, a missing province counts as fogged;
// outside the rectangles nothing changes.
TEST(BorderManagerTest, AnUpdateShadesDiscoveryAndFog) {
    CBorderWorld w({"AAAAAAA", "AAAAAAA", "AAA#BBB", "AAABBBB", "AAABBBB"}, "AB");
    w.Borders().SetCornerFlags([](int32_t, int32_t) { return uint8_t(0); });
    w.Borders().BuildBorderBitmap();
    w.Template(2)->SetHidden(true);
    w.Borders().UpdateBorders(CBorderManager::kUpdateShade, {{1, 1, 5, 3}}, false);
    EXPECT_EQ(w.Shade(5, 3), 255);       // 128 and four undiscovered neighbours
    EXPECT_EQ(w.Shade(2, 3), 96);        // A beside B
    EXPECT_EQ(w.Shade(2, 1), 64);        // A among A
    EXPECT_EQ(w.Shade(3, 1), 64 - 10);   // the black pixel below: missing, so fogged
    // The edge columns follow the third column in.
    EXPECT_EQ(w.Shade(0, 1), 54);
    EXPECT_EQ(w.Shade(1, 1), 54);
    w.Template(2)->SetHidden(false);
    w.Template(1)->SetFog(true);
    w.Borders().UpdateBorders(CBorderManager::kUpdateShade, {{1, 1, 2, 1}}, false);
    EXPECT_EQ(w.Shade(1, 1), 0);
    EXPECT_EQ(w.Shade(2, 1), 0);
    EXPECT_EQ(w.Shade(2, 3), 96);  // outside the rectangle: as it was
    EXPECT_EQ(w.Shade(3, 1), 54);
}

// Three or more missing around a pixel: shade 255, and no update ever
// recomputes its country edges.
TEST(BorderManagerTest, APixelAmongMissingProvincesKeepsShade255) {
    CBorderWorld w({"AAAAAA", "AA##BB", "AA#BBB", "AA##BB", "AAAAAA"}, "AB");
    w.Own(1, "AAA", 1);
    w.Own(2, "BBB", 2);
    w.Borders().SetRecordByte(3, 2, CBorderManager::BYTE_COUNTRY, 5);
    w.Borders().UpdateBorders(CBorderManager::kUpdateCountry | CBorderManager::kUpdateShade, {w.Whole()}, false);
    EXPECT_EQ(w.Shade(3, 2), 255);
    EXPECT_EQ(w.Edges(3, 2), 0);
    EXPECT_EQ(w.Country(3, 2), 5);
}

// A country border through a cut pixel: bit 8 on its diagonal, its country
// edges handed to the pixels across, and the pixels beside the cut continue
// it (type 3 or 5 beside a 9, 4 or 6 beside a 10).
TEST(BorderManagerTest, ACountryBorderRunsOnTheDiagonal) {
    CBorderWorld w({"BBBBB", "BBBBB", "BBABB", "BBBBB", "BBBBB"}, "AB");
    w.Borders().SetCornerFlags([](int32_t x, int32_t y) { return x == 2 && y == 2 ? uint8_t(1) : uint8_t(0); });
    w.Borders().BuildBorderBitmap();
    w.Own(1, "AAA", 1);
    w.Own(2, "BBB", 2);
    w.Borders().UpdateBorders(CBorderManager::kUpdateCountry, {w.Whole()}, false);
    EXPECT_EQ(w.Country(2, 2), 2 | 8);
    EXPECT_EQ(w.Diagonal(2, 2), 2 | 8);
    EXPECT_EQ(w.Diagonal(2, 1), 6 | 8);
    EXPECT_EQ(w.Diagonal(3, 2), 4 | 8);
    EXPECT_EQ(w.Diagonal(1, 2), 6 | 8);
    EXPECT_EQ(w.Diagonal(2, 3), 4 | 8);
    // One owner again: the country edges go, and the diagonal's bit with them.
    w.Own(2, "AAA", 1);
    w.Borders().UpdateBorders(CBorderManager::kUpdateCountry, {w.Whole()}, false);
    EXPECT_EQ(w.Country(2, 2), 0);
    EXPECT_EQ(w.Diagonal(2, 2), 2);
    EXPECT_EQ(w.Diagonal(2, 1), 6);
    EXPECT_EQ(w.Diagonal(3, 2), 4);
}

// --- The texture --------------------------------------------------------------------

// Pass 1 clears to green 64 and draws every pixel with province edges; pass
// 2 the changed ones with the country edges, the diagonal and (in a game)
// the shade: replayed, the texture holds each pixel's texel.
TEST(BorderManagerTest, ThePassesLeaveEveryPixelsTexel) {
    for (bool inGame : {false, true}) {
        SCOPED_TRACE(inGame);
        CBorderWorld w({"AAACCCC", "AAACCCC", "AAABBBB", "AA#BBBB", "SSSSTTT", "SSSSTTT"}, "ABCST", "ST");
        w.Own(1, "AAA", 1);
        w.Own(2, "BBB", 2);
        w.Own(3, "AAA", 1);
        w.Template(2)->SetFog(true);
        if (inGame) w.Play("AAA", 1);
        CBorderManager borders(*w.world.graphics, *w.world.map, w.world.Manager());
        borders.UpdateBorderBitmap(CBorderManager::kUpdateCountry | CBorderManager::kUpdateShade, {w.Whole()},
                                   true);
        borders.DrawAllBorderPixels();
        borders.DrawChangedBorderPixels({{1, 1, w.world.map->GetWidth() - 1, w.world.map->GetHeight() - 1}});
        const CDeviceTexture* texture = borders.GetBorderTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), 8);
        EXPECT_EQ(texture->GetHeight(), 8);
        EXPECT_EQ(texture->GetFormat(), FORMAT_A8R8G8B8);
        EXPECT_EQ(texture->GetDescription().usage, USAGE_RENDERTARGET);
        EXPECT_EQ(texture->GetDescription().pool, POOL_DEFAULT);
        int32_t clears = 0;
        const auto texels = ReplayTexture(*w.world.recorder, texture, clears);
        EXPECT_GE(clears, 1);
        auto byte = [&](int32_t x, int32_t y, CBorderManager::EByte b) {
            return static_cast<uint32_t>(borders.GetRecordByte(x, y, b));
        };
        bool sawCountry = false, sawShade = false;
        for (int32_t y = 1; y < 6; ++y)
            for (int32_t x = 0; x <= 7; ++x) {
                const auto found = texels.find({x, y});
                ASSERT_NE(found, texels.end()) << x << "," << y;
                const uint32_t argb = found->second;
                EXPECT_EQ(argb, borders.GetTexelColour(x, y)) << x << "," << y;
                EXPECT_EQ(argb & 0xFF, x <= 5 && y <= 4 ? byte(x, y, CBorderManager::BYTE_EDGES) * 16u : 0u);
                EXPECT_EQ((argb >> 8) & 0xFF, inGame ? byte(x, y, CBorderManager::BYTE_SHADE) : 64u);
                EXPECT_EQ((argb >> 16) & 0xFF, byte(x, y, CBorderManager::BYTE_COUNTRY) * 16u);
                EXPECT_EQ(argb >> 24, byte(x, y, CBorderManager::BYTE_DIAGONAL) * 16u);
                sawCountry = sawCountry || ((argb >> 16) & 0xFF) != 0;
                sawShade = sawShade || ((argb >> 8) & 0xFF) != 64;
            }
        EXPECT_TRUE(sawCountry);
        EXPECT_EQ(sawShade, inGame);
    }
}

// The passes draw into the border texture without depth, lighting or the
// alpha test, through an orthographic projection of the texture's size, and
// hand the device back with the map's states: its target, depth buffer,
// transforms, blending by source alpha, modulating stage 0, depth on,
// blending off, the alpha test on.
TEST(BorderManagerTest, ThePassesHandTheDeviceBackWithTheMapsStates) {
    CBorderWorld w({"AAABB", "AAABB", "AAABB", "AAABB"}, "AB");
    CGraphicsDevice& device = w.world.graphics->GetDevice();
    const SMatrix projection = MatrixPerspectiveFovLH(0.785f, 1.3f, 8.0f, 250.0f);
    device.SetTransform(TRANSFORM_PROJECTION, projection);
    device.SetRenderState(RS_CULLMODE, CULL_CCW);
    const size_t before = w.world.recorder->GetDraws().size();
    w.Borders().UpdateBorders(CBorderManager::kUpdateCountry, {w.Whole()}, true);
    const auto& draws = w.world.recorder->GetDraws();
    ASSERT_GT(draws.size(), before);
    const SStateBlock& drawn = draws.back().state;
    EXPECT_EQ(drawn.renderTarget, w.Borders().GetBorderTexture());
    EXPECT_FALSE(drawn.depthStencil);
    EXPECT_EQ(drawn.renderStates[RS_ZENABLE], 0u);
    EXPECT_EQ(drawn.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(drawn.renderStates[RS_ALPHATESTENABLE], 0u);
    EXPECT_EQ(drawn.renderStates[RS_CULLMODE], static_cast<uint32_t>(CULL_NONE));
    EXPECT_EQ(drawn.stageStates[0][TSS_COLOROP], static_cast<uint32_t>(TOP_SELECTARG2));
    EXPECT_EQ(drawn.stageStates[0][TSS_COLORARG2], static_cast<uint32_t>(TA_DIFFUSE));
    EXPECT_EQ(drawn.stageStates[1][TSS_COLOROP], static_cast<uint32_t>(TOP_DISABLE));
    EXPECT_EQ(drawn.transforms[TRANSFORM_PROJECTION], MatrixOrthoOffCenterLH(0.0f, 8.0f, 0.0f, 4.0f, 0.0f, 1.0f));
    EXPECT_EQ(drawn.viewport.width, 8);
    EXPECT_EQ(drawn.viewport.height, 4);
    const SStateBlock& after = device.GetState();
    EXPECT_EQ(after.renderTarget, nullptr);
    EXPECT_TRUE(after.depthStencil);
    EXPECT_EQ(after.transforms[TRANSFORM_PROJECTION], projection);
    EXPECT_EQ(after.renderStates[RS_CULLMODE], static_cast<uint32_t>(CULL_CCW));
    EXPECT_EQ(after.renderStates[RS_SRCBLEND], static_cast<uint32_t>(BLEND_SRCALPHA));
    EXPECT_EQ(after.renderStates[RS_DESTBLEND], static_cast<uint32_t>(BLEND_INVSRCALPHA));
    EXPECT_EQ(after.renderStates[RS_ZENABLE], 1u);
    EXPECT_EQ(after.renderStates[RS_ZWRITEENABLE], 1u);
    EXPECT_EQ(after.renderStates[RS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(after.renderStates[RS_ALPHATESTENABLE], 1u);
    EXPECT_EQ(after.stageStates[0][TSS_COLOROP], static_cast<uint32_t>(TOP_MODULATE));
    EXPECT_EQ(after.stageStates[0][TSS_ALPHAOP], static_cast<uint32_t>(TOP_MODULATE));
    EXPECT_EQ(after.stageStates[0][TSS_COLORARG2], static_cast<uint32_t>(TA_CURRENT));
    EXPECT_EQ(after.stageStates[0][TSS_ALPHAARG2], static_cast<uint32_t>(TA_CURRENT));
}

// A lost device releases the texture and keeps the bitmap; the reset makes
// it again and the first frame's tick after it redraws both passes.
TEST(BorderManagerTest, TheTextureIsRedrawnOnTheFirstFrameAfterAReset) {
    CBorderWorld w({"AAABB", "AAABB", "AAABB", "AAABB"}, "AB");
    CBorderManager& borders = w.Borders();
    const uint8_t edges = static_cast<uint8_t>(w.Edges(2, 1));
    borders.OnLostDevice();
    EXPECT_EQ(borders.GetBorderTexture(), nullptr);
    EXPECT_EQ(w.Edges(2, 1), edges);
    borders.OnResetDevice();
    ASSERT_NE(borders.GetBorderTexture(), nullptr);
    EXPECT_TRUE(borders.IsRebuildPending());
    EXPECT_EQ(borders.GetRebuildCountdown(), 1);
    const size_t draws = w.world.recorder->GetDraws().size();
    w.world.recorder->ClearCalls();
    borders.TickDeviceRebuild();
    EXPECT_FALSE(borders.IsRebuildPending());
    int32_t clears = 0;
    const auto texels = ReplayTexture(*w.world.recorder, borders.GetBorderTexture(), clears, draws);
    EXPECT_GT(w.world.recorder->GetDraws().size(), draws);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(texels.at({2, 1}), borders.GetTexelColour(2, 1));
    // Nothing more on later frames.
    const size_t after = w.world.recorder->GetDraws().size();
    borders.TickDeviceRebuild();
    EXPECT_EQ(w.world.recorder->GetDraws().size(), after);
}

// A texture the device refuses is logged, not thrown, at construction and
// at a reset: no borders until a reset succeeds, which redraws them.
TEST(BorderManagerTest, ATextureTheDeviceRefusesLeavesNoBordersUntilTheNextReset) {
    CBorderWorld w({"AAABB", "AAABB", "AAABB", "AAABB"}, "AB");
    CLogCapture capture;
    w.world.recorder->SetCreateFails(true);
    std::unique_ptr<CBorderManager> borders;
    ASSERT_NO_THROW(borders = std::make_unique<CBorderManager>(*w.world.graphics, *w.world.map, w.world.Manager()));
    EXPECT_EQ(borders->GetBorderTexture(), nullptr);
    ASSERT_NO_THROW(borders->OnResetDevice());
    EXPECT_EQ(borders->GetBorderTexture(), nullptr);
    EXPECT_FALSE(borders->IsRebuildPending());
    int32_t errors = 0;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR && line.text.find("border texture") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 2);
    // Drawing without a texture does nothing.
    w.world.Look(20.0f, 10.0f, 110.0f);
    const size_t draws = w.world.recorder->GetDraws().size();
    borders->UpdateBorders(CBorderManager::kUpdateCountry, {w.Whole()}, true);
    borders->Render(*w.world.camera, *w.world.view);
    EXPECT_EQ(w.world.recorder->GetDraws().size(), draws);
    w.world.recorder->SetCreateFails(false);
    borders->OnResetDevice();
    ASSERT_NE(borders->GetBorderTexture(), nullptr);
    borders->TickDeviceRebuild();
    EXPECT_GT(w.world.recorder->GetDraws().size(), draws);
}

// --- The overlay ----------------------------------------------------------------------

struct SOverlayVertex {
    float x, y, z, u, v;
};

std::vector<SOverlayVertex> LastOverlay(const CRecordingGraphicsDevice& device) {
    std::vector<SOverlayVertex> vertices;
    const auto& draws = device.GetDraws();
    if (draws.empty() || draws.back().call.userStride != 20) return vertices;
    vertices.resize(draws.back().userVertices.size() / 20);
    std::memcpy(vertices.data(), draws.back().userVertices.data(), vertices.size() * 20);
    return vertices;
}

// The overlay: one draw of four triangles at height 0.31 from 30 - b to
// 30 + b; the main piece alone inside the map; past the east edge (mode 1)
// or the west edge (mode 2, also when the view is wider than the map) a
// second piece whose columns go on from the main piece's.
TEST(BorderManagerTest, TheOverlayDrawsTheMainPieceAndTheOneBeyondTheEdge) {
    std::vector<std::string> rows(60, std::string(300, 'A'));
    for (std::string& row : rows) std::fill(row.begin() + 150, row.end(), 'B');
    CBorderWorld w(rows, "AB");
    CBorderManager& borders = w.Borders();
    ASSERT_NE(borders.GetEffect(), nullptr);
    w.world.Look(150.0f, 20.0f, 110.0f);
    const int32_t a = w.world.camera->GetViewWidth() / 2;
    const int32_t b = w.world.camera->GetViewHeight() / 2;
    ASSERT_LT(2 * a, 300);
    struct SCase {
        const char* name;
        float cx;
        int32_t mode;
        int32_t left, right;
    };
    const SCase cases[] = {
        {"inside", 150.0f, 0, a, a},
        {"past the east edge", 301.0f - a + 10.5f, 1, a, static_cast<int32_t>(301.0f - (301.0f - a + 10.5f))},
        {"past the west edge", a - 10.5f, 2, static_cast<int32_t>(a - 10.5f), a},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        w.world.camera->SetPosition(c.cx, 20.0f);
        borders.Render(*w.world.camera, *w.world.view);
        EXPECT_EQ(borders.GetLastPieceMode(), c.mode);
        const auto& draw = w.world.recorder->GetDraws().back();
        EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLELIST);
        EXPECT_EQ(draw.call.primitiveCount, 4);
        EXPECT_EQ(draw.state.vertexFormat, CBorderManager::kOverlayVertexFormat);
        const std::vector<SOverlayVertex> v = LastOverlay(*w.world.recorder);
        ASSERT_EQ(v.size(), 12u);
        const float r0 = (20.0f + 0.5f - static_cast<float>(b)) / 64.0f;
        EXPECT_FLOAT_EQ(v[0].x, static_cast<float>(-c.left));
        EXPECT_FLOAT_EQ(v[5].x, static_cast<float>(c.right));
        EXPECT_FLOAT_EQ(v[0].z, 30.0f - static_cast<float>(b));
        EXPECT_FLOAT_EQ(v[1].z, 30.0f + static_cast<float>(b));
        EXPECT_FLOAT_EQ(v[0].y, 0.31f);
        EXPECT_FLOAT_EQ(v[0].v, r0);
        EXPECT_FLOAT_EQ(v[1].v, r0 + static_cast<float>(2 * b + (w.world.camera->GetViewHeight() & 1)) / 64.0f);
        EXPECT_FLOAT_EQ(v[0].u, (c.cx + 0.5f - static_cast<float>(c.left)) / 512.0f);
        EXPECT_FLOAT_EQ(v[5].u, v[0].u + static_cast<float>(c.left + c.right) / 512.0f);
        if (c.mode == 0) {
            for (size_t i = 6; i < 12; ++i) EXPECT_EQ(v[i].x + v[i].y + v[i].z + v[i].u + v[i].v, 0.0f) << i;
        } else {
            const float from = c.mode == 1 ? static_cast<float>(c.right) : static_cast<float>(-a);
            const float to = c.mode == 1 ? static_cast<float>(a) : static_cast<float>(-c.left);
            EXPECT_FLOAT_EQ(v[6].x, from);
            EXPECT_FLOAT_EQ(v[11].x, to);
            // The columns go on: the shader wraps them by the map's width.
            EXPECT_FLOAT_EQ(v[6].u, (c.cx + 0.5f + from) / 512.0f);
            EXPECT_FLOAT_EQ(v[11].u, (c.cx + 0.5f + to) / 512.0f);
            EXPECT_FLOAT_EQ(v[6].y, 0.31f);
        }
        // The parameters by name.
        std::map<std::string, SProgramParameter> parameters;
        for (const SProgramParameter& p : draw.programParameters) parameters[p.name] = p;
        EXPECT_EQ(parameters["tex0"].texture, borders.GetBorderTexture());
        EXPECT_EQ(parameters["MapWidth"].values[0], 300.0f);
        EXPECT_EQ(parameters["MapHeight"].values[0], 60.0f);
        EXPECT_EQ(parameters["BorderTextureWidth"].values[0], 512.0f);
        EXPECT_EQ(parameters["BorderTextureHeight"].values[0], 64.0f);
        EXPECT_EQ(draw.state.renderStates[RS_ALPHABLENDENABLE], 1u);
        EXPECT_EQ(draw.state.renderStates[RS_ZENABLE], 1u);
    }
    // After the draw: depth on, blending off.
    EXPECT_EQ(w.world.recorder->GetRenderState(RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(w.world.recorder->GetRenderState(RS_ZWRITEENABLE), 1u);
}

// A view wider than the map in both directions takes mode 2 and keeps the
// east extent cut at the map's edge.
TEST(BorderManagerTest, AViewWiderThanTheMapTakesModeTwo) {
    CBorderWorld w({"AAAAAAAAAABBBBBBBBBB", "AAAAAAAAAABBBBBBBBBB", "AAAAAAAAAABBBBBBBBBB", "AAAAAAAAAABBBBBBBBBB"},
                   "AB");
    w.world.Look(10.0f, 2.0f, 110.0f);
    w.Borders().Render(*w.world.camera, *w.world.view);
    EXPECT_EQ(w.Borders().GetLastPieceMode(), 2);
    const std::vector<SOverlayVertex> v = LastOverlay(*w.world.recorder);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].x, -10.0f);
    EXPECT_FLOAT_EQ(v[5].x, 11.0f);  // W + 1 - cx
    EXPECT_FLOAT_EQ(v[6].x, static_cast<float>(-(w.world.camera->GetViewWidth() / 2)));
    EXPECT_FLOAT_EQ(v[11].x, -10.0f);
}

}  // namespace
