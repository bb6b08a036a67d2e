// The sample world's scroll window, read from the interface files with its
// own sprite types (framed panels that draw and pick at the sizes the window
// gives them) on a 1024 x 768 recording screen: the background drags the
// window, the right border widens it, the bottom one refuses 130 down.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/DragButton.h"
#include "gui/ScrollWindow.h"
#include "gui/Scrollbar.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// A file that can't be opened gives an empty string, the same as an empty file. Binary mode keeps
// the bytes as they are, and the loop ends at the first read that returns nothing.
std::string ReadWhole(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

class ScrollWindowSampleTest : public ::testing::Test {
protected:
    ScrollWindowSampleTest()
        : graphics(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768), gui(&graphics, nullptr) {}
    void SetUp() override {
        previous = std::filesystem::current_path();
        // The interface files are named relative to the data directory. The working directory
        // belongs to the whole process, so TearDown puts the old one back for the tests that
        // follow.
        std::filesystem::current_path(std::string(KT7_SOURCE_DIR) + "/data");
        // The packed size holds the height in the upper 16 bits and the width in the lower; the
        // shift binds tighter than the bitwise or.
        graphics.CreateView(0, 768u << 16 | 1024u, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, true, 1.0f, 1.0f, 1.0f, 100.0f,
                            false);
        ASSERT_TRUE(ReadFromText(graphics, ReadWhole("interface/core.gfx")).empty());
        graphics.LoadAllTypes();
        CInput reader = CInput::Text(ReadWhole("interface/guidemo.gui"), "guidemo.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
    }
    void TearDown() override { std::filesystem::current_path(previous); }
    void Frame() {
        gui.Update(mouse, keyboard, events);
        // Cleared after each update, so a press or release reaches the manager in one frame only.
        events.Clear();
        graphics.RenderScreen(true);
    }
    // The pointer rests at the start for two frames before the press and at the end for two more
    // before the release. The button state and the event are changed together, as the manager is
    // handed both.
    void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy) {
        mouse.position = {x, y};
        Frame();
        Frame();
        mouse.left = true;
        events.PushBack(MouseEvent(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT));
        Frame();
        mouse.position = {x + dx, y + dy};
        Frame();
        Frame();
        mouse.left = false;
        events.PushBack(MouseEvent(&mouse, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT));
        Frame();
    }

    std::filesystem::path previous;
    CGraphics graphics;
    CGui gui;
    CTestMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
};

TEST_F(ScrollWindowSampleTest, TheScrollWindowMovesAndWidensByItsFramedPieces) {
    CScrollWindow* window = gui.CreateScrollWindow("guidemo_scroll");
    ASSERT_NE(window, nullptr);
    window->Show();
    Frame();
    EXPECT_EQ(window->GetPosition(), (SGuiPoint{400, 120}));
    EXPECT_EQ(window->GetSize(), (SGuiPoint{200, 150}));
    ASSERT_NE(window->GetHorizontalScrollbar(), nullptr);
    ASSERT_NE(window->GetVerticalScrollbar(), nullptr);
    EXPECT_TRUE(window->GetHorizontalScrollbar()->IsVisible());
    EXPECT_TRUE(window->GetVerticalScrollbar()->IsVisible());
    ASSERT_NE(window->GetButton("guidemo_scroll_far"), nullptr);

    // The window covers 400 to 600 across and 120 to 270 down, so this press lands on the
    // background.
    Drag(500, 250, 60, 30);
    EXPECT_EQ(window->GetPosition(), (SGuiPoint{460, 150}));
    // Moved to 460, the window now ends at 660; 662 lies on the right border just beyond it.
    Drag(662, 200, 40, 0);
    EXPECT_EQ(window->GetSize(), (SGuiPoint{240, 150}));
    // The border follows the new edge, 460 + 240 = 700, and starts 6 above the window's top at
    // 150.
    EXPECT_EQ(window->GetRightBorder()->GetPosition(), (SGuiPoint{700, 144}));
    // The bottom edge is at 150 + 150 = 300, so 302 takes the bottom border.
    Drag(560, 302, 0, -20);
    EXPECT_EQ(window->GetSize(), (SGuiPoint{240, 150})) << "130 down is refused";
}

}  // namespace
