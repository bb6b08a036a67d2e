// Overlapping elements boxes: elements spread evenly, overlapping once they
// no longer fit, placed by the format; nothing laid out without elements or
// while hidden; the hovered element drawn over its neighbours; single
// selection and the elements' ownership.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "gui/FixedWindow.h"
#include "gui/OverlappingElementsBox.h"
#include "gui/PictureButton.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"

namespace {

// Elements are windows 40 x 20 with a background of the test sprite.
constexpr const char* kElementTypes =
    "guitypes = {\n"
    "  windowType = { name = \"el\" size = { x = 40 y = 20 } background = \"elbg\"\n"
    "    guiButtonType = { name = \"elbg\" quadTextureSprite = \"GFX_test\" } }\n"
    "}\n";

class OverlappingElementsBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kElementTypes, "elements.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }
    std::unique_ptr<COverlappingElementsBox> MakeBox(int32_t format, int32_t spacing, SGuiPoint at = {10, 30}) {
        SOverlappingBoxSetUp setUp;
        setUp.position = at;
        setUp.size = {200, 24};
        setUp.format = format;
        setUp.spacing = spacing;
        return std::make_unique<COverlappingElementsBox>(nullptr, &world.graphics, &world.gui, setUp);
    }
    CStandardlistboxItem* Element() { return new CStandardlistboxItem(&world.gui, nullptr, "el"); }
    void Fill(COverlappingElementsBox& box, int count) {
        for (int i = 0; i < count; ++i) box.AddElement(Element(), false);
    }
    static std::vector<int16_t> Xs(const COverlappingElementsBox& box) {
        std::vector<int16_t> xs;
        for (const CStandardlistboxItem* row : box.GetElements()) xs.push_back(row->GetPosition().x);
        return xs;
    }
    // The windows' roots in the order they hang under the box's object.
    static std::vector<C2dObject*> DrawOrder(const COverlappingElementsBox& box) {
        std::vector<C2dObject*> order;
        for (CGraphicalObject* child = box.GetBackground()->GetFirstChild(); child; child = child->GetNextSibling())
            order.push_back(static_cast<C2dObject*>(child));
        return order;
    }

    CGuiTestWorld world;
};

struct SSpreadCase {
    int count;
    int32_t spacing;
    int32_t format;
    std::vector<int16_t> xs;
};

TEST_F(OverlappingElementsBoxTest, ElementsSpreadEvenlyAndOverlapOnceTheyNoLongerFit) {
    const SSpreadCase cases[] = {
        // three of 40 in 200, spacing 10: steps of min(160 / 3, 50) = 50
        {3, 10, COverlappingElementsBox::FORMAT_CENTRE, {25, 75, 125}},
        {3, 10, COverlappingElementsBox::FORMAT_LEFT, {0, 50, 100}},
        {3, 10, COverlappingElementsBox::FORMAT_RIGHT, {50, 100, 150}},
        // ten: steps of 16, each overlapping the next by 24
        {10, 10, COverlappingElementsBox::FORMAT_LEFT, {0, 16, 32, 48, 64, 80, 96, 112, 128, 144}},
        {10, 10, COverlappingElementsBox::FORMAT_CENTRE, {20, 36, 52, 68, 84, 100, 116, 132, 148, 164}},
        // seven: 160 / 7 = 22.857..., each place rounded
        {7, 10, COverlappingElementsBox::FORMAT_LEFT, {0, 23, 46, 69, 91, 114, 137}},
        // one: the spacing caps the step; any other format is the left one
        {1, 1, 7, {0}},
        {2, 1, COverlappingElementsBox::FORMAT_CENTRE, {59, 100}},
    };
    for (const SSpreadCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " format " + std::to_string(c.format));
        auto box = MakeBox(c.format, c.spacing);
        box->Show();
        Fill(*box, c.count);
        box->Layout();
        EXPECT_EQ(Xs(*box), c.xs);
        // The places are relative to the box.
        world.graphics.RenderScreen(true);
        const SMatrix& root = box->GetElements().front()->GetWindow()->GetRoot()->GetWorldMatrix();
        EXPECT_EQ(static_cast<int>(root.m[3][0]), 10 + c.xs.front());
        EXPECT_EQ(static_cast<int>(-root.m[3][1]), 30);
    }
}

TEST_F(OverlappingElementsBoxTest, NothingIsLaidOutWithoutElementsOrWhileHidden) {
    auto box = MakeBox(COverlappingElementsBox::FORMAT_RIGHT, 10);
    box->Show();
    box->Layout();  // no elements: nothing to do
    box->Hide();
    CStandardlistboxItem* a = Element();
    CStandardlistboxItem* b = Element();
    box->AddElements({a, b});
    EXPECT_EQ(Xs(*box), (std::vector<int16_t>{0, 0}));
    box->Show();
    EXPECT_EQ(Xs(*box), (std::vector<int16_t>{100, 150}));
    EXPECT_TRUE(a->IsShown() && b->IsShown());
}

TEST_F(OverlappingElementsBoxTest, TheHoveredElementIsDrawnOverItsNeighbours) {
    auto box = MakeBox(COverlappingElementsBox::FORMAT_LEFT, 1);
    Fill(*box, 10);
    box->Show();  // shows the elements and lays them out
    std::vector<C2dObject*> roots;
    for (const CStandardlistboxItem* row : box->GetElements()) roots.push_back(row->GetWindow()->GetRoot());
    world.gui.SetHoveredObject(nullptr);
    box->Update(world.mouse);
    EXPECT_EQ(DrawOrder(*box), roots);
    // The pointer over the fourth element's background.
    CStandardlistboxItem* fourth = box->GetElements()[3];
    world.gui.SetHoveredObject(fourth->GetWindow()->GetBackground());
    box->Update(world.mouse);
    std::vector<C2dObject*> expected = roots;
    expected.erase(expected.begin() + 3);
    expected.push_back(roots[3]);
    EXPECT_EQ(DrawOrder(*box), expected);
    // Through the manager's pick: the pointer where the second, third and
    // fourth overlap, left of the fifth; the front one of them is hovered.
    world.gui.SetHoveredObject(nullptr);
    box->Update(world.mouse);
    world.MoveTo(10 + 3 * 16 + 7, 30 + 10);
    EXPECT_EQ(world.gui.GetHoveredObject(), fourth->GetWindow()->GetBackground());
    box->Update(world.mouse);
    EXPECT_EQ(DrawOrder(*box).back(), roots[3]);
    EXPECT_TRUE(box->Contains(fourth->GetWindow()->GetBackground()));
    EXPECT_FALSE(box->Contains(nullptr));
}

TEST_F(OverlappingElementsBoxTest, ElementsAreSelectedOneAtATimeAndOwnedByTheBox) {
    int64_t windowsBefore = 0;
    auto box = MakeBox(COverlappingElementsBox::FORMAT_LEFT, 1);
    EXPECT_TRUE(box->IsSingle());
    CStandardlistboxItem* a = Element();
    CStandardlistboxItem* b = Element();
    CStandardlistboxItem* c = Element();
    box->AddElement(b, false);
    box->AddElementFirst(a, false);
    box->AddElement(c, true);
    EXPECT_EQ(box->GetElements(), (std::vector<CStandardlistboxItem*>{a, b, c}));
    a->Select();
    c->Select();
    EXPECT_EQ(box->GetSelected(), std::vector<CStandardlistboxItem*>{c});
    box->SetTag("flags");
    EXPECT_EQ(b->GetWindow()->GetBackground()->GetTag(), "flags");

    box->RemoveElement(b, true);
    EXPECT_EQ(box->GetElementCount(), 2u);
    EXPECT_EQ(b->GetObserverCount(), 0u);
    delete b;
    windowsBefore = world.gui.GetObjects().GetCount();
    box->DeleteAll();
    EXPECT_EQ(box->GetElementCount(), 0u);
    // Their windows are destroyed: the next update frees them.
    world.Frame();
    EXPECT_LT(world.gui.GetObjects().GetCount(), windowsBefore);
}

}  // namespace
