// Province names on the map, on the recording device: a record per province
// of each block, one glyph slot handed out a frame (the lowest free one) to
// the visible blocks' names, the fade over one and a half seconds, names cut
// to 49 characters past 50, the instant show after a move, renames and moves
// of names without a slot, a block leaving the view, and the lost device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/ProvinceManager.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/FontTestSupport.h"
#include "source/mapview/GroundWorldFixture.h"

namespace {

// 400 x 50 pixels: A west of x = 150 (its object, and so its record, in
// block 1 about (75, 25)), B to x = 200 (block 3), C beyond (block 6). A's
// name stands at (20, 25) turned by 0.5 at twice the size. At zoom 40 the
// view is 143 pixels wide.
std::vector<std::string> NameRows() {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 50; ++y) rows.push_back(std::string(150, 'A') + std::string(50, 'B') + std::string(200, 'C'));
    return rows;
}

SMicroMap NameFiles() {
    SMicroMap m = LetterProvinces("ABC");
    m.positions = "1 = { text_position = { x = 20.0 y = 25.0 } text_rotation = 0.5 text_scale = 2.0 }\r\n";
    return m;
}

class NameTextsTest : public ::testing::Test {
protected:
    NameTextsTest()
        : world(NameRows(), std::vector<std::string>(50, std::string(400, '1')), NameFiles(),
                [](int32_t, int32_t) { return uint8_t(30); }, {}, [](CGraphics& graphics) {
                    ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"tahoma_60\" fontName = \"fixture\" } }");
                }) {
        Manager().SetNameClock([this] { return now; });
    }
    CProvinceManager& Manager() { return world.Manager(); }
    // The name record of the province, wherever it stands.
    SMapBlock::SNameText* Text(int32_t id) {
        for (const SMapBlock& block : Manager().GetBlocks())
            for (const auto& text : block.names)
                if (text->provinceId == id) return text.get();
        return nullptr;
    }
    // Vertices of the record's glyph buffer that are not all zero.
    int32_t WrittenVertices(int32_t id) {
        const auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(Text(id)->glyphs.GetBuffer());
        if (!buffer) return -1;
        const std::vector<uint8_t>& bytes = buffer->GetData();
        int32_t written = 0;
        for (size_t v = 0; v + 20 <= bytes.size(); v += 20) {
            bool zero = true;
            for (size_t i = v; i < v + 20; ++i) zero = zero && bytes[i] == 0;
            written += zero ? 0 : 1;
        }
        return written;
    }
    void Frame() { world.holder->UpdateVisibility(*world.camera, *world.view); }

    CFontFixture fonts;
    CGroundWorld world;
    double now = 0.0;
};

}  // namespace

TEST_F(NameTextsTest, EveryProvinceOfABlockHasARecordAtItsTextPlace) {
    const SMapBlock::SNameText* a = Text(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Manager().GetBlocks()[1].names.size(), 1u);
    EXPECT_TRUE(Manager().GetBlocks()[0].names.empty());
    EXPECT_EQ(a->slot, -1);
    EXPECT_TRUE(a->shown);
    EXPECT_FLOAT_EQ(a->position.x, 20.0f - 75.0f);
    EXPECT_FLOAT_EQ(a->position.z, 0.0f);
    EXPECT_FLOAT_EQ(a->position.y, Manager().GetHeight(20.0f, 25.0f));
    EXPECT_FLOAT_EQ(a->rotation, 0.5f);
    EXPECT_FLOAT_EQ(a->scale, 2.0f);
    ASSERT_NE(Text(2), nullptr);
    EXPECT_FLOAT_EQ(Text(2)->scale, 1.0f);
    EXPECT_EQ(Text(2)->glyphs.GetVertexCount(), CProvinceManager::kNameVertices);
}

TEST_F(NameTextsTest, OneSlotAFrameFadingInOverOneAndAHalfSeconds) {
    Manager().SetProvinceName(1, "AB");
    Manager().SetProvinceName(2, "BA");
    world.Look(125.0f, 25.0f, 40.0f);
    EXPECT_EQ(Text(1)->slot, 0);
    EXPECT_EQ(Text(2)->slot, -1);
    EXPECT_EQ(WrittenVertices(1), 12);
    Frame();
    EXPECT_EQ(Text(2)->slot, 1);
    EXPECT_EQ(Manager().GetNameSlots()[0].alpha, 0);
    now = 0.5;
    Frame();
    EXPECT_EQ(Manager().GetNameSlots()[0].alpha, 85);
    now = 1.5;
    Frame();
    EXPECT_EQ(Manager().GetNameSlots()[1].alpha, 255);
    now = 4.0;
    Frame();
    EXPECT_EQ(Manager().GetNameSlots()[1].alpha, 255);
}

TEST_F(NameTextsTest, ANameOfMoreThanFiftyCharactersIsCutToFortyNine) {
    struct SCase {
        size_t length;
        int32_t vertices;
    };
    for (const SCase& c : {SCase{50, 300}, SCase{51, 294}}) {
        Manager().ReleaseNameTextBuffers();
        Manager().CreateNameTextBuffers();
        Manager().SetProvinceName(1, std::string(c.length, 'A'));
        world.Look(125.0f, 25.0f, 40.0f);
        Frame();
        ASSERT_GE(Text(1)->slot, 0) << c.length;
        EXPECT_EQ(WrittenVertices(1), c.vertices) << c.length;
    }
}

TEST_F(NameTextsTest, AMovedNameShowsAtOnceAndNamesWithoutSlotKeepTheirPlace) {
    Manager().SetProvinceName(2, "BA");
    world.Look(125.0f, 25.0f, 40.0f);
    ASSERT_EQ(Text(1)->slot, 0);
    // B has no slot yet: a move leaves its place, a rename its next glyphs.
    const SVector3 before = Text(2)->position;
    Manager().MoveProvinceName(2, {200.0f, 10.0f}, 1.0f, 3.0f);
    EXPECT_EQ(Text(2)->position, before);
    EXPECT_FLOAT_EQ(Text(2)->scale, 1.0f);
    EXPECT_TRUE(Manager().IsNameInstant());
    Frame();
    // The next slot handed out shows at once (B's), and clears the flag.
    EXPECT_EQ(Manager().GetNameSlots()[static_cast<size_t>(Text(2)->slot)].alpha, 255);
    EXPECT_FALSE(Manager().IsNameInstant());
    EXPECT_EQ(WrittenVertices(2), 12);
    // A holds its slot: moving it frees the slot, places it anew and the
    // next frame builds it again, at once.
    Manager().MoveProvinceName(1, {30.0f, 20.0f}, 0.0f, 1.0f);
    EXPECT_EQ(Text(1)->slot, -1);
    EXPECT_FLOAT_EQ(Text(1)->position.x, 30.0f - 75.0f);
    EXPECT_FLOAT_EQ(Text(1)->position.z, 20.0f - 25.0f);
    Frame();
    ASSERT_EQ(Text(1)->slot, 0);
    EXPECT_EQ(Manager().GetNameSlots()[0].alpha, 255);
}

TEST_F(NameTextsTest, ABlockLeavingTheViewAndALostDeviceGiveTheSlotsBack) {
    world.Look(125.0f, 25.0f, 40.0f);
    Frame();
    ASSERT_GE(Text(2)->slot, 0);
    world.Look(340.0f, 25.0f, 40.0f);
    EXPECT_EQ(Text(1)->slot, -1);

    Frame();
    Frame();
    Manager().OnLostDevice();
    for (const auto& slot : Manager().GetNameSlots()) EXPECT_FALSE(slot.inUse);
    EXPECT_EQ(Text(3)->slot, -1);
    EXPECT_EQ(Text(3)->glyphs.GetVertexCount(), 0);
    Manager().OnResetDevice();
    EXPECT_EQ(Text(3)->glyphs.GetVertexCount(), CProvinceManager::kNameVertices);
    Frame();
    int32_t inUse = 0;
    for (const auto& slot : Manager().GetNameSlots()) inUse += slot.inUse ? 1 : 0;
    EXPECT_EQ(inUse, 1);
}

TEST_F(NameTextsTest, NamesAreDrawnWithTheirSlotsAlphaAtNearZoomUnderTheirBit) {
    Manager().PinOptionFlags(0xFFFF);
    Manager().SetProvinceName(1, "AB");
    world.Look(125.0f, 25.0f, 40.0f);
    now = 0.5;
    Frame();
    auto nameDraws = [&] {
        int32_t count = 0;
        for (const auto& draw : world.recorder->GetDraws())
            if (draw.state.vertexFormat == 0x102u && draw.state.renderStates[RS_TEXTUREFACTOR] == 0x55FFFFFFu &&
                draw.state.renderStates[RS_ZENABLE] == 0u)
                ++count;
        return count;
    };
    world.holder->Render(*world.camera, *world.view);
    EXPECT_EQ(nameDraws(), 1);
    Manager().PinOptionFlags(0xFFFF & ~CProvinceManager::OPTION_NAMES);
    world.holder->Render(*world.camera, *world.view);
    EXPECT_EQ(nameDraws(), 1);
}

// 320 provinces of 4 x 4 pixels in view and 300 glyph slots: one handed out
// a frame until all are taken, then the last 20 names wait. A moved name
// frees its slot, and the next frame hands that slot, the lowest free one,
// to the first name without one in the view's order: the moved one, ahead
// of the waiting names, shown at once.
TEST(NameTextSlotsTest, ThreeHundredSlotsThenTheRestWait) {
    constexpr int32_t kAcross = 20, kDown = 16, kProvinces = kAcross * kDown;
    // Province k's colour is (k / 256, k mod 256, 0): province 1 is the
    // letter map's A, which draws the map before the real one replaces it.
    SMicroMap files = LetterProvinces("A");
    files.definitions = "province;red;green;blue;x;x\r\n";
    for (int32_t id = 1; id <= kProvinces; ++id)
        files.definitions +=
            std::to_string(id) + ";" + std::to_string(id / 256) + ";" + std::to_string(id % 256) + ";0;x;x\r\n";
    files.maxProvinces = kProvinces + 1;
    CFontFixture fonts;
    CGroundWorld world(
        std::vector<std::string>(4 * kDown, std::string(4 * kAcross, 'A')),
        std::vector<std::string>(4 * kDown, std::string(4 * kAcross, '1')), files, {},
        [&](const TempDir& dir) {
            CBitmap provinces(4 * kAcross, 4 * kDown, 24);
            for (int32_t y = 0; y < 4 * kDown; ++y)
                for (int32_t x = 0; x < 4 * kAcross; ++x) {
                    const uint32_t id = static_cast<uint32_t>((y / 4) * kAcross + x / 4 + 1);
                    provinces.SetRgb(x, y, (id / 256) << 16 | (id % 256) << 8);
                }
            const std::vector<uint8_t> bytes = provinces.SaveToBytes();
            dir.WriteFile("map/provinces.bmp", std::string(bytes.begin(), bytes.end()));
        },
        [](CGraphics& graphics) {
            ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"tahoma_60\" fontName = \"fixture\" } }");
        });
    CProvinceManager& manager = world.Manager();
    manager.SetNameClock([] { return 0.0; });
    ASSERT_EQ(world.map->GetProvinceCount(), kProvinces + 1);
    auto records = [&] {
        std::vector<SMapBlock::SNameText*> all;
        for (const SMapBlock& block : manager.GetBlocks())
            for (const auto& text : block.names) all.push_back(text.get());
        return all;
    };
    ASSERT_EQ(records().size(), size_t(kProvinces));
    auto used = [&] {
        const auto& slots = manager.GetNameSlots();
        return std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return slot.inUse; });
    };

    world.Look(40.0f, 2.0f, 40.0f);
    ASSERT_EQ(manager.GetVisibleBlocks().size(), manager.GetBlocks().size());
    EXPECT_EQ(used(), 1);
    for (int32_t frame = 2; frame <= CProvinceManager::kNameSlots; ++frame) {
        world.holder->UpdateVisibility(*world.camera, *world.view);
        if (frame == 150) { EXPECT_EQ(used(), 150); }
    }
    EXPECT_EQ(used(), CProvinceManager::kNameSlots);
    for (int32_t frame = 0; frame < 30; ++frame) world.holder->UpdateVisibility(*world.camera, *world.view);
    EXPECT_EQ(used(), CProvinceManager::kNameSlots);
    std::vector<int32_t> holders(CProvinceManager::kNameSlots, 0);
    int32_t waiting = 0;
    SMapBlock::SNameText* firstWaiting = nullptr;
    for (SMapBlock::SNameText* text : records()) {
        if (text->slot < 0) {
            ++waiting;
            if (!firstWaiting) firstWaiting = text;
            continue;
        }
        ASSERT_LT(text->slot, CProvinceManager::kNameSlots);
        ++holders[size_t(text->slot)];
        EXPECT_EQ(manager.GetNameSlots()[size_t(text->slot)].text, text);
    }
    EXPECT_EQ(waiting, kProvinces - CProvinceManager::kNameSlots);
    EXPECT_EQ(std::count(holders.begin(), holders.end(), 1), CProvinceManager::kNameSlots);

    // The name in slot 7 moves and takes its slot back the next frame.
    SMapBlock::SNameText* moved = manager.GetNameSlots()[7].text;
    ASSERT_NE(moved, nullptr);
    manager.MoveProvinceName(moved->provinceId, {10.0f, 10.0f}, 0.0f, 1.0f);
    EXPECT_EQ(moved->slot, -1);
    EXPECT_EQ(used(), CProvinceManager::kNameSlots - 1);
    world.holder->UpdateVisibility(*world.camera, *world.view);
    EXPECT_EQ(used(), CProvinceManager::kNameSlots);
    EXPECT_EQ(moved->slot, 7);
    EXPECT_EQ(manager.GetNameSlots()[7].alpha, 255);
    EXPECT_EQ(firstWaiting->slot, -1);
}
