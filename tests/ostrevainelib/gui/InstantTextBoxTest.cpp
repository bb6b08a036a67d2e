// The instant text box from its type: the text object it owns draws the
// text each frame, a fitted box cuts with " ..." and measures the cut text,
// the centre of a right-aligned box, and clicks it never takes.
#include <gtest/gtest.h>

#include "data/Keywords.h"
#include "gui/Gui.h"
#include "gui/InputEvent.h"
#include "gui/InstantTextBox.h"
#include "gui/TextBoxBuffer.h"
#include "graphics/InstantText.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/FixedWidthFont.h"
#include "ostrevainelib/graphics/FontTestSupport.h"
#include "system/Input.h"

namespace {

// The tests below read small type definitions from text, let a CGui build instant text boxes or a
// text buffer from them, and check the result against exact pixel numbers. Fonts made for
// KW_BITMAPFONT are replaced by CFixedWidthFont, which makes widths predictable at 8 pixels a
// character and records its draw calls; other keys go to CTestGraphics. The graphics must have
// read a font before the GUI types that name it are resolved, and a box must be given its text
// before it is measured or drawn.
class CEightPixelGraphics : public CTestGraphics {
public:
    using CTestGraphics::CTestGraphics;
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CFixedWidthFont>();
        return CTestGraphics::CreateType(reader, keyId);
    }
};

class InstantTextBoxTest : public ::testing::Test {
protected:
    InstantTextBoxTest() {
        ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"eight\" } }");
        // The cast holds because CreateType above makes a CFixedWidthFont for each bitmapfont
        // entry.
        font = static_cast<CFixedWidthFont*>(graphics.GetFont("eight"));
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  instantTextBoxType = { name = \"fitted\" font = \"eight\" maxWidth = 80 maxHeight = 12\n"
            "    position = { x = 10 y = 20 } fixedsize = yes }\n"
            "  instantTextBoxType = { name = \"right\" font = \"eight\" maxWidth = 100 maxHeight = 12\n"
            "    position = { x = 10 y = 20 } format = right }\n"
            "}\n",
            "test.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
    }

    // Declaration order matters from here on: graphics takes the address of now and gui the
    // address of graphics, so each must be built before the next and destroyed after it.
    double now = 0.0;
    CEightPixelGraphics graphics{&now};
    CGui gui{&graphics, nullptr};
    CFixedWidthFont* font = nullptr;
};

// Fourteen letters need 14 * 8 = 112 pixels, but maxWidth is 80, room for ten characters. The "
// ..." takes four of them, which leaves "abcdef". GetText still returns the full text; only the
// owned text object holds the cut one.
TEST_F(InstantTextBoxTest, AFittedBoxCutsTheTextAndMeasuresTheCut) {
    CInstantTextBox* box = gui.CreateInstantTextBox("fitted");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(gui.Contains(box));
    box->SetText("abcdefghijklmn");
    EXPECT_EQ(box->GetText(), "abcdefghijklmn");
    EXPECT_EQ(box->GetTextObject()->GetText(), "abcdef ...");
    EXPECT_EQ(box->GetTextSize(), (SGuiPoint{80, 12}));
}

TEST_F(InstantTextBoxTest, TheSameTextEveryFrameDrawsTheSame) {
    CInstantTextBox* box = gui.CreateInstantTextBox("right");
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 3; ++i) {
        box->SetText("Treasury 300");
        box->GetTextObject()->Render(graphics, graphics.GetDevice(), SMatrix(), 0.0f, 0, 0);
    }
    // The count is asserted first, since the loop below would pass without checking anything if no
    // draw had been recorded.
    ASSERT_EQ(font->draws.size(), 3u);
    for (const CFixedWidthFont::SDrawCall& draw : font->draws) {
        EXPECT_EQ(draw.text, "Treasury 300");
        EXPECT_EQ(draw.x, 10);
        EXPECT_EQ(draw.y, 20);
        EXPECT_EQ(draw.alignment, CFont::ALIGN_RIGHT);
    }
}

TEST_F(InstantTextBoxTest, ARightAlignedCentreAddsTheWidthAndClicksPassThrough) {
    CInstantTextBox* box = gui.CreateInstantTextBox("right");
    ASSERT_NE(box, nullptr);
    // The x is the position plus the full maxWidth, 10 + 100 = 110, not half the width; y stays at
    // 20.
    EXPECT_EQ(box->GetCentre(), (SGuiPoint{110, 20}));
    CNullMouse mouse;
    CInputEvent event;
    event.InitMouse(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    box->HandleInput(event, mouse);
    EXPECT_FALSE(event.IsHandled());
}

TEST_F(InstantTextBoxTest, AnUnknownTypeGivesNone) {
    EXPECT_EQ(gui.CreateInstantTextBox("nowhere"), nullptr);
}

}  // namespace

namespace {

TEST(TextBufferCreatorTest, TheBufferSharesTheClipboardAndMeasuresWithTheFpsFont) {
    double now = 0.0;
    CEightPixelGraphics graphics{&now};
    ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"fps\" } }");
    CGui gui{&graphics, nullptr};
    std::unique_ptr<CTextBox> buffer = gui.CreateTextBuffer();
    ASSERT_NE(buffer, nullptr);
    buffer->SetText("abc");
    // The cursor has to stand at the end, both for the x measured next and for the paste to append
    // after "abc".
    buffer->MoveToEnd();
    // Three characters of 8 pixels plus an offset of 3 give 27.
    EXPECT_EQ(buffer->GetCursorPosition().x, 8 * 3 + 3);
    // GetClipboard gives a reference, so this writes the GUI's own clipboard, and the paste shows
    // that the buffer reads the same one.
    gui.GetClipboard() = "xy";
    buffer->Paste();
    EXPECT_EQ(buffer->GetRawText(), "abcxy");
}

}  // namespace
