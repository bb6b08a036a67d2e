// The map widget over an 8 x 4 map: A (id 1) in columns 0 to 2, B (2) in 3
// to 5, C (3) in 6 and 7, a black last row (no province). The colour table
// gives each its own colour; the graphics record what is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"
#include "mapview/MapWidget.h"
#include "source/mapview/MapWorldFixture.h"

namespace {

constexpr uint32_t kA = 0xFF112233u, kB = 0xFF445566u, kC = 0xFF778899u, kBlue = CMapWidget::kNoProvince;

class MapWidgetTest : public ::testing::Test {
protected:
    static SMicroMap Micro() {
        SMicroMap micro;
        micro.NameProvinces("ABC");
        micro.maxProvinces = 4;
        return micro;
    }
    MapWidgetTest()
        : world(
              8, 4, [](int32_t x, int32_t y) { return y == 3 ? '#' : x < 3 ? 'A' : x < 6 ? 'B' : 'C'; },
              [](int32_t, int32_t) { return '1'; }, Micro()) {}

    CMapWidget Make(int32_t width, int32_t height, int32_t originX, int32_t originY,
                    std::vector<uint32_t> colours = {0u, 0x112233u, 0x445566u, 0x778899u}) {
        return CMapWidget(*world.graphics, 16, 32, width, height, originX, originY, std::move(colours), world.map);
    }
    static std::vector<uint32_t> Row(const CMapWidget& widget, int32_t row, int32_t width) {
        std::vector<uint32_t> cells;
        for (int32_t c = 0; c < width; ++c) cells.push_back(widget.GetCellColour(c, row));
        return cells;
    }

    CMapWorld world;
};

}  // namespace

// Row r reads the map row origin y - r (top first); columns past the east
// edge show the west, those left of the west edge the east; rows off the
// map, the black row and ids beyond the table are blue.
TEST_F(MapWidgetTest, CellsFollowTheRegion) {
    using FRow = std::vector<uint32_t>;
    const struct {
        const char* name;
        int32_t originX, originY;
        size_t tableSize;
        std::vector<FRow> rows;
    } cases[] = {
        {"inside", 1, 2, 4, {{kA, kA, kB, kB}, {kA, kA, kB, kB}, {kA, kA, kB, kB}}},
        {"east wrap", 6, 1, 4, {{kC, kC, kA, kA}, {kC, kC, kA, kA}, {kBlue, kBlue, kBlue, kBlue}}},
        {"west wrap", -2, 0, 4, {{kC, kC, kA, kA}, {kBlue, kBlue, kBlue, kBlue}, {kBlue, kBlue, kBlue, kBlue}}},
        {"south rows", 2, 4, 4, {{kBlue, kBlue, kBlue, kBlue}, {kBlue, kBlue, kBlue, kBlue}, {kA, kB, kB, kB}}},
        {"short table", 1, 0, 2, {{kA, kA, kBlue, kBlue}, {kBlue, kBlue, kBlue, kBlue}, {kBlue, kBlue, kBlue, kBlue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> table = {0u, 0x112233u, 0x445566u, 0x778899u};
        table.resize(c.tableSize);
        const CMapWidget widget = Make(4, 3, c.originX, c.originY, table);
        for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(Row(widget, r, 4), c.rows[size_t(r)]) << "row " << r;
    }
}

// The region's fit, with integer halves: a smaller region is centred and
// magnified by the smaller ratio less 0.05; one wider or higher than the
// widget keeps zoom 1 and its own x or y on that side.
TEST_F(MapWidgetTest, FitRegionCentresAndMagnifies) {
    const struct {
        int32_t x, y, w, h;
        int32_t originX, originY;
        float zoom;
    } cases[] = {
        {10, 20, 40, 20, -70, 59, 4.95f},   {10, 20, 41, 20, -69, 59, 4.8280487f}, {10, 20, 300, 50, 10, 45, 1.0f},
        {10, 20, 50, 150, -65, 20, 1.0f},   {10, 20, 200, 100, 10, 20, 1.0f},      {0, 0, 199, 99, 0, -1, 1.0f},
        {5, 5, 190, 99, 0, 4, 1.0f},
    };
    CMapWidget widget = Make(200, 100, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const int32_t before = widget.GetRedrawCount();
        widget.FitRegion(c.x, c.y, c.w, c.h);
        EXPECT_EQ(widget.GetOriginX(), c.originX);
        EXPECT_EQ(widget.GetOriginY(), c.originY);
        EXPECT_FLOAT_EQ(widget.GetZoom(), c.zoom);
        EXPECT_EQ(widget.GetRedrawCount(), before + 1);
    }
}

// The zoom alone and an unchanged origin draw nothing; a new origin and new
// colours draw the cells again: one list of two triangles per cell into the
// 256 x 256 target, whose colours are the cells'.
TEST_F(MapWidgetTest, RedrawsOnlyWhenTheCellsChange) {
    CMapWidget widget = Make(4, 3, 1, 2);
    EXPECT_EQ(widget.GetRedrawCount(), 1);
    ASSERT_NE(widget.GetTexture(), nullptr);
    widget.SetZoom(3.0f);
    widget.SetOrigin(1, 2);
    EXPECT_EQ(widget.GetRedrawCount(), 1);
    EXPECT_EQ(widget.GetZoom(), 3.0f);
    const size_t before = world.recorder->GetDraws().size();
    widget.SetOrigin(6, 1);
    EXPECT_EQ(widget.GetRedrawCount(), 2);
    ASSERT_EQ(world.recorder->GetDraws().size(), before + 1);
    const auto& draw = world.recorder->GetDraws().back();
    EXPECT_EQ(draw.state.renderTarget, widget.GetTexture());
    EXPECT_EQ(draw.call.primitiveCount, 4 * 3 * 2);
    // The first cell's colour: the east edge's C.
    uint32_t argb = 0;
    ASSERT_GE(draw.userVertices.size(), 16u);
    std::memcpy(&argb, draw.userVertices.data() + 12, 4);
    EXPECT_EQ(argb, kC);
    widget.SetColours({0u, 1u, 2u, 3u});
    EXPECT_EQ(widget.GetRedrawCount(), 3);
    EXPECT_EQ(widget.GetCellColour(0, 0), 0xFF000003u);
}

// A lost device takes the target; the reset makes it again and draws it.
TEST_F(MapWidgetTest, ADeviceResetDrawsTheTargetAgain) {
    CMapWidget widget = Make(4, 3, 1, 2);
    widget.OnLostDevice();
    EXPECT_EQ(widget.GetTexture(), nullptr);
    widget.SetZoom(1.5f);
    widget.Render();
    widget.OnResetDevice();
    ASSERT_NE(widget.GetTexture(), nullptr);
    EXPECT_EQ(widget.GetRedrawCount(), 2);
    EXPECT_EQ(world.recorder->GetDraws().back().state.renderTarget, widget.GetTexture());
}
