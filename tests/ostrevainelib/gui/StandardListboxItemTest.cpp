// Standard rows: a window of the type made for each, placed without its
// orientation, its size the row's; a destroyed window leaves Hide and
// Destroy doing nothing; the row owns its window, background and children.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/PictureButton.h"
#include "gui/StandardListboxItem.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"

namespace {

// The row window is anchored at the lower right: its own placement would
// move it, a row's does not.
constexpr const char* kRowTypes =
    "guitypes = {\n"
    "  windowType = { name = \"row\" size = { x = 40 y = 20 } orientation = \"LOWER_RIGHT\"\n"
    "    background = \"rowbg\" guiButtonType = { name = \"rowbg\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"go\" quadTextureSprite = \"GFX_test\" position = { x = 1 y = 1 } } }\n"
    "}\n";

class StandardListboxItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kRowTypes, "rows.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }
    CGuiTestWorld world;
};

TEST_F(StandardListboxItemTest, TheRowIsItsWindowPlacedWithoutOrientation) {
    CStandardlistboxItem row(&world.gui, nullptr, "row");
    ASSERT_NE(row.GetWindow(), nullptr);
    EXPECT_FALSE(row.IsSelected());
    EXPECT_EQ(row.GetSize(), (SGuiSize{40, 20}));
    row.SetPosition(12, 34);
    EXPECT_EQ(row.GetPosition(), (SGuiPoint{12, 34}));
    EXPECT_EQ(row.GetPlace(), (SGuiPoint{12, 34}));
    row.Show();
    EXPECT_TRUE(row.IsShown() && row.GetWindow()->IsVisible());
    row.Hide();
    EXPECT_FALSE(row.IsShown() || row.GetWindow()->IsVisible());
    CFixedWindow* window = row.GetWindow();
    EXPECT_TRUE(row.Owns(window));
    EXPECT_TRUE(row.Owns(window->GetBackground()));
    EXPECT_TRUE(row.Owns(window->GetButton("go")));
    EXPECT_FALSE(row.Owns(nullptr));
    row.SetTag("tagged");
    EXPECT_EQ(window->GetButton("go")->GetTag(), "tagged");
}

TEST_F(StandardListboxItemTest, ADestroyedWindowLeavesHideAndDestroyHarmless) {
    auto row = std::make_unique<CStandardlistboxItem>(&world.gui, nullptr, "row");
    CFixedWindow* window = row->GetWindow();
    row->Destroy();
    EXPECT_EQ(row->GetWindow(), nullptr);
    EXPECT_TRUE(window->IsRemoved());
    row->Destroy();
    row->Hide();
    EXPECT_FALSE(row->IsShown());
    EXPECT_EQ(row->GetSize(), (SGuiSize{}));
    world.Frame();  // the manager frees the window
    EXPECT_FALSE(world.gui.Contains(window));
    row.reset();
    // An unknown type leaves a row without a window.
    CStandardlistboxItem bare(&world.gui, nullptr, "missing");
    EXPECT_EQ(bare.GetWindow(), nullptr);
    bare.Show();
    EXPECT_EQ(bare.GetSize(), (SGuiSize{}));
}

TEST_F(StandardListboxItemTest, ARowGoingDestroysItsWindowUnlessTheManagerFreedItFirst) {
    {
        CStandardlistboxItem row(&world.gui, nullptr, "row");
        EXPECT_TRUE(world.gui.Contains(row.GetWindow()));
    }
    world.Frame();
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
    // The manager lets everything go first: the row must not reach its window.
    auto row = std::make_unique<CStandardlistboxItem>(&world.gui, nullptr, "row");
    world.gui.DeleteAll();
    row.reset();
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
}

}  // namespace
