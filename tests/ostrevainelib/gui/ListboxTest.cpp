// Simple list boxes: rows stack from the start point with the spacing before
// each and the border on both coordinates, on the screen where the box is;
// which operations lay out and which do not; rows kept, handed back or
// deleted; centring; the rows' depth.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "graphics/GraphicalObject.h"
#include "gui/Listbox.h"

namespace {

// A row drawn as a GFX_test sprite (40 x 20), of a size of its own.
class CSpriteRow : public COption, public TListboxItem {
public:
    CSpriteRow(CGraphics& graphics, SGuiSize size, int* live = nullptr) : m_graphics(graphics), m_size(size), m_live(live) {
        m_sprite = graphics.Create2dObject("GFX_test", nullptr, false, std::string());
        if (m_live) ++*m_live;
    }
    ~CSpriteRow() override {
        m_graphics.Delete2dObject(m_sprite, false);
        if (m_live) --*m_live;
    }
    void SetPosition(int16_t x, int16_t y) override {
        m_position = {x, y};
        ++placed;
        m_sprite->SetPosition(x, y);
    }
    void SetDepth(float d) override { depth = d; }
    void Destroy() override { destroyed = true; }
    SGuiSize GetSize() const override { return m_size; }
    void Show() override { m_sprite->Show(); }
    void Hide() override { m_sprite->Hide(); }
    SGuiPoint GetPosition() const override { return m_position; }
    void AttachTo(C2dObject* parent) override { m_graphics.AttachTo2dParent(m_sprite, parent); }
    bool Owns(const CGuiObject*) const override { return false; }

    // The sprite's top-left corner on the screen after the last 2D pass.
    SGuiPoint ScreenPlace() const {
        float x = 0.0f, y = 0.0f;
        m_sprite->GetCentre(x, y);
        return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    }
    bool IsShown() const { return m_sprite->IsVisible(); }

    int placed = 0;
    float depth = -1.0f;
    bool destroyed = false;

private:
    CGraphics& m_graphics;
    C2dObject* m_sprite;
    SGuiSize m_size;
    SGuiPoint m_position;
    int* m_live;
};

using CTestListbox = CSimpleListbox<CSpriteRow>;

class ListboxTest : public ::testing::Test {
protected:
    std::unique_ptr<CTestListbox> MakeBox(SListboxSetUp setUp) {
        return std::make_unique<CTestListbox>(nullptr, &world.graphics, &world.gui, setUp);
    }
    CSpriteRow* Row(uint16_t width = 40, uint16_t height = 20) {
        return new CSpriteRow(world.graphics, {width, height}, &live);
    }
    std::vector<SGuiPoint> ScreenPlaces(const CTestListbox& box) {
        world.graphics.RenderScreen(true);
        std::vector<SGuiPoint> places;
        for (const CSpriteRow* row : box.GetRows()) places.push_back(row->ScreenPlace());
        return places;
    }

    CGuiTestWorld world;  // a 320 x 240 screen
    int live = 0;
};

struct SStackCase {
    int32_t orientation;
    SGuiPoint position;
    int16_t border;
    int32_t spacing;
    std::vector<SGuiPoint> expected;
};

TEST_F(ListboxTest, RowsStackFromTheStartPointWithSpacingBeforeEachAndTheBorderOnBoth) {
    const SStackCase cases[] = {
        // spacing 5, rows 20 high: border + 5, + 30, + 55 below the box's top
        {0, {10, 40}, 3, 5, {{13, 48}, {13, 73}, {13, 98}}},
        {0, {0, 0}, 0, 0, {{0, 0}, {0, 20}, {0, 40}}},
        // upper right: the area's width added to x; lower left: its height to y
        {1, {-100, 0}, 2, 0, {{222, 2}, {222, 22}, {222, 42}}},
        {2, {0, -70}, 0, 1, {{0, 171}, {0, 192}, {0, 213}}},
        {3, {-50, -80}, 0, 0, {{270, 160}, {270, 180}, {270, 200}}},
        // centre: half of each
        {4, {-20, -30}, 0, 0, {{140, 90}, {140, 110}, {140, 130}}},
        // any other code counts as upper left
        {9, {5, 6}, 0, 0, {{5, 6}, {5, 26}, {5, 46}}},
    };
    for (const SStackCase& c : cases) {
        SCOPED_TRACE(c.orientation);
        SListboxSetUp setUp;
        setUp.position = c.position;
        setUp.size = {100, 100};
        setUp.spacing = c.spacing;
        setUp.border = c.border;
        setUp.orientation = c.orientation;
        auto box = MakeBox(setUp);
        box->AddRow(Row(), false);
        box->AddRow(Row(), false);
        box->AddRow(Row(), true);
        EXPECT_EQ(ScreenPlaces(*box), c.expected);
    }
}

TEST_F(ListboxTest, OnlyTheLayingOutOperationsMoveRows) {
    SListboxSetUp setUp;
    setUp.size = {100, 100};
    auto box = MakeBox(setUp);
    CSpriteRow* a = Row();
    box->AddRow(a, false);
    EXPECT_EQ(a->placed, 0);
    CSpriteRow* b = Row(40, 30);
    box->InsertRow(b, 0);  // before a: never lays out
    EXPECT_EQ(a->placed + b->placed, 0);
    box->Layout();
    EXPECT_EQ(ScreenPlaces(*box), (std::vector<SGuiPoint>{{0, 0}, {0, 30}}));
    box->SetPosition(50, 60);  // the root moves, the rows with it
    EXPECT_EQ(ScreenPlaces(*box), (std::vector<SGuiPoint>{{50, 60}, {50, 90}}));
    CSpriteRow* c = Row();
    box->AddRowFirst(c, true);
    EXPECT_EQ(ScreenPlaces(*box), (std::vector<SGuiPoint>{{50, 60}, {50, 80}, {50, 110}}));
    EXPECT_EQ(box->GetOptions(), (std::vector<CSpriteRow*>{c, b, a}));
}

TEST_F(ListboxTest, RemovedAndClearedRowsLiveOnUnobservedWhileDeletedOnesGo) {
    auto box = MakeBox({});
    CSpriteRow* a = Row();
    CSpriteRow* b = Row();
    CSpriteRow* c = Row();
    box->AddRows({a, b, c});
    EXPECT_EQ(box->GetRowCount(), 3u);
    EXPECT_EQ(ScreenPlaces(*box), (std::vector<SGuiPoint>{{0, 0}, {0, 20}, {0, 40}}));

    box->RemoveRow(b, true);
    EXPECT_EQ(box->GetRows(), (std::vector<CSpriteRow*>{a, c}));
    EXPECT_EQ(b->GetObserverCount(), 0u);
    EXPECT_EQ(live, 3);
    box->Clear();
    EXPECT_EQ(box->GetRowCount(), 0u);
    EXPECT_EQ(box->GetOptionCount(), 0u);
    EXPECT_EQ(a->GetObserverCount(), 0u);
    EXPECT_EQ(live, 3);

    box->AddRow(a, false);
    box->AddRow(c, false);
    box->DeleteAll();
    EXPECT_EQ(live, 1);  // b is still the caller's
    box->AddRow(b, false);
    box.reset();
    EXPECT_EQ(live, 0);
}

TEST_F(ListboxTest, SelectionGoesThroughTheChoice) {
    auto box = MakeBox({});
    CSpriteRow* a = Row();
    CSpriteRow* b = Row();
    box->AddRows({a, b});
    box->SetSingle(true);
    a->Select();
    b->Select();
    EXPECT_EQ(box->GetSelected(), std::vector<CSpriteRow*>{b});
    box->SetSingle(false);
    a->Select();
    EXPECT_THROW(box->SetSingle(true), CChoiceException);
    EXPECT_FALSE(box->IsSingle());
}

TEST_F(ListboxTest, CentreOnTheBackgroundElseTheRowsElseStay) {
    // With a background (the GFX_test frame is 40 x 20): its halves.
    SListboxSetUp withBackground;
    withBackground.background = "GFX_test";
    withBackground.position = {7, 8};
    auto box = MakeBox(withBackground);
    ASSERT_NE(box->GetBackground(), nullptr);
    box->AddRow(Row(), true);
    box->CentreOn(100, 101);
    EXPECT_EQ(box->GetPosition(), (SGuiPoint{80, 91}));

    // Rows only: the first row's half width; the halved sum of spacing and
    // heights truncates.
    SListboxSetUp rowsOnly;
    rowsOnly.spacing = 5;
    auto rows = MakeBox(rowsOnly);
    rows->AddRow(Row(41, 20), false);
    rows->AddRow(Row(10, 20), false);
    rows->AddRow(Row(10, 20), false);  // (5 + 20) x 3 = 75
    rows->CentreOn(100, 100);
    EXPECT_EQ(rows->GetPosition(), (SGuiPoint{80, 63}));
    rows->Layout();
    EXPECT_EQ(ScreenPlaces(*rows).front(), (SGuiPoint{80, 68}));

    // Neither: the position stays.
    SListboxSetUp empty;
    empty.position = {12, 34};
    auto none = MakeBox(empty);
    EXPECT_EQ(none->GetBackground(), nullptr);
    none->ShowBackground();
    none->CentreOn(100, 100);
    EXPECT_EQ(none->GetPosition(), (SGuiPoint{12, 34}));
}

TEST_F(ListboxTest, RowsTakeTheListDepthAndATenthWhileTheObjectDepthStays) {
    auto box = MakeBox({});
    CSpriteRow* a = Row();
    box->AddRow(a, false);
    EXPECT_FLOAT_EQ(box->GetListDepth(), 94.0f);
    box->SetDepth(50.0f);
    EXPECT_FLOAT_EQ(a->depth, 50.1f);
    EXPECT_FLOAT_EQ(box->GetDepth(), 0.0f);
}

TEST_F(ListboxTest, ShowHideAndDestroyReachEveryRow) {
    SListboxSetUp setUp;
    setUp.background = "GFX_test";
    auto box = MakeBox(setUp);
    CSpriteRow* a = Row();
    CSpriteRow* b = Row();
    box->AddRows({a, b});
    box->Show();
    EXPECT_TRUE(box->IsVisible());
    EXPECT_TRUE(a->IsShown() && b->IsShown() && box->GetBackground()->IsVisible());
    box->Hide();
    EXPECT_FALSE(a->IsShown() || b->IsShown() || box->GetBackground()->IsVisible());
    box->Destroy();
    EXPECT_TRUE(box->IsRemoved());
    EXPECT_TRUE(a->destroyed && b->destroyed);
    EXPECT_EQ(box->GetBackground()->GetParent(), nullptr);
}

}  // namespace
