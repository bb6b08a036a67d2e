// The views textures on the offscreen GL device, read back texel by texel:
// each province id lands in its own texel of the colour textures, the
// winter levels only while a game is played, and after a device reset the
// fifth frame draws everything again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GlDataWindow.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7Graphics.h"
#include "mapview/ProvinceManager.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ViewsTextureManager.h"
#include "source/map/MicroMap.h"
#include "support/FakeGameView.h"
#include "support/TempDir.h"

namespace {

constexpr int32_t kViewsGlSide = 32;

class ViewsTextureGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        std::unique_ptr<CGlGraphicsDevice> device = m_gl.Open("views textures", kViewsGlSide, kViewsGlSide, error);
        ASSERT_NE(device, nullptr) << error;
        graphics = std::make_unique<CKT7Graphics>(std::move(device), kViewsGlSide, kViewsGlSide);
        // Two land provinces A (1) and B (2) with the harshest winter.
        SMicroMap micro;
        micro.rows = {"AABB", "AABB"};
        micro.NameProvinces("AB");
        micro.maxProvinces = 3;
        map = StartMapAndWorld(micro.Write(dir));
        ASSERT_TRUE(map->IsBuilt());
        for (int32_t id : {1, 2}) map->GetProvinceTemplate(id)->SetWinterSeverity(3);
        manager = std::make_unique<CProvinceManager>(*graphics, *map, scenes[0], scenes[1], scenes[2], scenes[3],
                                                     scenes[4]);
        views = manager->GetViewsTextureManager();
        ASSERT_NE(views, nullptr);
    }
    void TearDown() override {
        manager.reset();
        entries.clear();
        StopMapAndWorld();
        graphics.reset();
        m_gl.Close();
    }

    // An entry list indexed by id, long enough for the largest id, with
    // both colours of the listed ids.
    std::vector<CProvinceMapEntry*> Entries(const std::vector<std::pair<int32_t, uint32_t>>& colours) {
        std::vector<CProvinceMapEntry*> list(1, nullptr);
        for (const auto& [id, colour] : colours) {
            if (list.size() <= static_cast<size_t>(id)) list.resize(static_cast<size_t>(id) + 1, nullptr);
            entries.push_back(std::make_unique<CProvinceMapEntry>(nullptr, nullptr, id, true));
            entries.back()->SetColour(0, colour);
            entries.back()->SetColour(1, ~colour);
            list[static_cast<size_t>(id)] = entries.back().get();
        }
        return list;
    }

    // The texels of a views texture, row 0 first.
    static std::vector<uint32_t> Texels(const CDeviceTexture* texture) {
        std::vector<uint32_t> texels;
        int64_t rowPitch = 0, slicePitch = 0;
        auto* writable = const_cast<CDeviceTexture*>(texture);
        const uint8_t* bytes = writable ? writable->Lock(0, rowPitch, slicePitch) : nullptr;
        if (!bytes) return texels;
        texels.resize(256 * 16);
        for (int32_t y = 0; y < 16; ++y)
            std::memcpy(&texels[static_cast<size_t>(y * 256)], bytes + y * rowPitch, 256 * 4);
        writable->Unlock(0);
        return texels;
    }
    static uint32_t At(const std::vector<uint32_t>& texels, int32_t x, int32_t y) {
        return texels.empty() ? 0xDEADBEEFu : texels[static_cast<size_t>(y * 256 + x)];
    }

    TempDir dir;
    CGlDataWindow m_gl;
    std::unique_ptr<CKT7Graphics> graphics;
    CMap* map = nullptr;
    CScene scenes[5];
    std::unique_ptr<CProvinceManager> manager;
    CViewsTextureManager* views = nullptr;
    std::vector<std::unique_ptr<CProvinceMapEntry>> entries;
};

TEST_F(ViewsTextureGlTest, EachIdLandsInItsOwnTexel) {
    struct SCase {
        int32_t id;
        int32_t x;
        int32_t y;
        uint32_t colour;
    };
    const SCase cases[] = {{1, 1, 0, 0xFFC81E32u}, {256, 0, 1, 0x801EC832u}, {4095, 255, 15, 0x10321EC8u}};
    std::vector<std::pair<int32_t, uint32_t>> colours;
    for (const SCase& c : cases) colours.push_back({c.id, c.colour});
    views->SetEntries(Entries(colours));
    const std::vector<uint32_t> first = Texels(views->GetFirstColourTexture());
    const std::vector<uint32_t> second = Texels(views->GetSecondColourTexture());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(At(first, c.x, c.y), c.colour);
        EXPECT_EQ(At(second, c.x, c.y), ~c.colour);
    }
    // Entry 0's texel and the neighbours of the drawn ones stay cleared.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{1, 1}, std::pair{255, 0},
                               std::pair{1, 15}, std::pair{254, 15}, std::pair{255, 14}})
        EXPECT_EQ(At(first, x, y), 0u) << x << "," << y;

    // A list with only entry 0 leaves the textures cleared.
    views->SetEntries({nullptr});
    for (uint32_t texel : Texels(views->GetFirstColourTexture())) ASSERT_EQ(texel, 0u);
}

TEST_F(ViewsTextureGlTest, WinterShowsOnlyWhileAGameIsPlayed) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    map->GetMapProvince(1)->IncreaseWinter();
    map->GetMapProvince(1)->IncreaseWinter();
    for (int32_t i = 0; i < 3; ++i) map->GetMapProvince(2)->IncreaseWinter();
    views->SetEntries(Entries({{1, 0xFF000001u}, {2, 0xFF000002u}}));

    // The front end: cleared though the provinces have winter.
    views->DrawWinterTexture();
    for (uint32_t texel : Texels(views->GetWinterTexture())) ASSERT_EQ(texel, 0u);

    game.inGame = true;
    views->DrawWinterTexture();
    const std::vector<uint32_t> winter = Texels(views->GetWinterTexture());
    EXPECT_EQ(At(winter, 1, 0), 0xAAAAAAAAu);
    EXPECT_EQ(At(winter, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(winter, 0, 0), 0u);
    EXPECT_EQ(At(winter, 3, 0), 0u);
}

TEST_F(ViewsTextureGlTest, AResetIsRedrawnOnTheFifthTick) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    game.inGame = true;
    map->GetMapProvince(1)->IncreaseWinter();
    views->SetEntries(Entries({{1, 0xFF102030u}}));
    views->DrawWinterTexture();
    EXPECT_EQ(At(Texels(views->GetFirstColourTexture()), 1, 0), 0xFF102030u);
    EXPECT_EQ(At(Texels(views->GetWinterTexture()), 1, 0), 0x55555555u);

    // A colouring without a hand-over is not drawn: the ticks draw nothing
    // before a reset.
    entries.front()->SetColour(0, 0xFF405060u);
    for (int32_t tick = 0; tick < 6; ++tick) views->TickDeviceRebuild();
    EXPECT_EQ(At(Texels(views->GetFirstColourTexture()), 1, 0), 0xFF102030u);

    ASSERT_TRUE(graphics->Reset(kViewsGlSide, kViewsGlSide, 0, false));
    ASSERT_NE(views->GetFirstColourTexture(), nullptr);
    for (int32_t tick = 1; tick <= 4; ++tick) {
        views->TickDeviceRebuild();
        EXPECT_NE(At(Texels(views->GetFirstColourTexture()), 1, 0), 0xFF405060u) << tick;
        EXPECT_NE(At(Texels(views->GetSecondColourTexture()), 1, 0), ~0xFF102030u) << tick;
        EXPECT_NE(At(Texels(views->GetWinterTexture()), 1, 0), 0x55555555u) << tick;
    }
    // The fifth draws all three from the kept entries as they are now.
    views->TickDeviceRebuild();
    EXPECT_EQ(At(Texels(views->GetFirstColourTexture()), 1, 0), 0xFF405060u);
    EXPECT_EQ(At(Texels(views->GetSecondColourTexture()), 1, 0), ~0xFF102030u);
    EXPECT_EQ(At(Texels(views->GetWinterTexture()), 1, 0), 0x55555555u);
}

}  // namespace
