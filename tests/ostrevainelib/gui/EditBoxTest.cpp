// The edit box through the manager's real frame on the recording device,
// with a font of 8-pixel glyphs: which keys it takes and which stay the
// screen's, the length limit and the wrap size, the line it shows, the blink
// on a clock turned by hand, where the cursor stands, and the focus by a
// click, by Tab and never for a read-only box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "data/Keywords.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/InputEvent.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/FixedWidthFont.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "support/LogCapture.h"
#include "system/Input.h"

namespace {

class CEditBoxGraphics : public CTestGraphics {
public:
    using CTestGraphics::CTestGraphics;
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CFixedWidthFont>();
        return CTestGraphics::CreateType(reader, keyId);
    }
};

// The cursor: a sprite of one 2 x 12 frame.
class CCursorType : public CSpriteType {
public:
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        return std::make_unique<CSprite>(packedScreenSize, this);
    }
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    void GetTextureSize(uint32_t& width, uint32_t& height) const override {
        width = 2;
        height = 12;
    }
    int32_t GetFrameCount() const override { return 1; }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override {
        width = 2;
        height = 12;
    }
};

class CPointer : public CNullMouse {
public:
    bool IsLeftDown() override { return left; }
    SPoint GetPosition() override { return position; }
    SPoint position;
    bool left = false;
};

class CTextLog : public CTextBufferObserver {
public:
    void OnTextEvent() override {}
    void OnTextChanged() override { events.push_back("OnTextChanged"); }
    void OnEnter() override { events.push_back("OnEnter"); }
    std::vector<std::string> events;
};

struct SSpritePlace {
    float x, y;
    bool operator==(const SSpritePlace&) const = default;
};

SSpritePlace PlaceOf(const C2dObject* sprite) { return {sprite->GetPositionX(), sprite->GetPositionY()}; }

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"eight\" } }");
        graphics.RegisterSpriteType("cursor", std::make_unique<CCursorType>());
        graphics.CreateView(0, 600u << 16 | 800u, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, true, 1.0f, 1.0f, 1.0f, 100.0f,
                            false);
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  editBoxType = { name = \"first\" font = \"eight\" position = { x = 10 y = 20 }\n"
            "    size = { x = 200 y = 20 } borderSize = { x = 4 y = 2 } }\n"
            "  editBoxType = { name = \"second\" font = \"eight\" position = { x = 10 y = 60 }\n"
            "    size = { x = 200 y = 20 } borderSize = { x = 4 y = 2 } }\n"
            "  editBoxType = { name = \"narrow\" font = \"eight\" position = { x = 10 y = 100 }\n"
            "    size = { x = 88 y = 200 } borderSize = { x = 4 y = 2 } }\n"
            "  editBoxType = { name = \"corner\" font = \"eight\" position = { x = -100 y = -30 }\n"
            "    size = { x = 90 y = 20 } borderSize = { x = 4 y = 2 } orientation = \"LOWER_RIGHT\" }\n"
            "}\n",
            "test.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
        SetKeyModifierSource([this] { return SKeyModifiers{shift, control}; });
    }
    void TearDown() override { SetKeyModifierSource(nullptr); }

    CEditBox* Make(const std::string& name) {
        CEditBox* box = gui.CreateEditBox(name);
        if (!box) return nullptr;
        box->SetBlinkClock(std::make_unique<CHandClock>(&now));
        box->AddObserver(&log);
        box->Show();
        return box;
    }
    // One frame with the events pushed; the key events nobody took.
    std::vector<std::string> Frame() {
        gui.Update(mouse, keyboard, events);
        std::vector<std::string> left;
        for (const CInputEvent& event : events)
            if (event.GetClass() == CInputEvent::CLASS_KEY)
                left.push_back(std::to_string(event.GetKeyEvent().GetKey()) + " " +
                               std::to_string(event.GetKeyEvent().GetMessage()));
        events.Clear();
        graphics.RenderScreen(true);
        return left;
    }
    void Key(int32_t key, int32_t message = CKeyEvent::kKeyDown) {
        CInputEvent event;
        event.InitKey(CKeyEvent(key, message));
        events.PushBack(event);
    }
    void Type(const std::string& text) {
        for (char c : text) Key(static_cast<unsigned char>(c), CKeyEvent::kCharacter);
        Frame();
    }
    void Click(int32_t x, int32_t y) {
        mouse.position = {x, y};
        Frame();
        Frame();
        mouse.left = true;
        CInputEvent press;
        press.InitMouse(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        events.PushBack(press);
        Frame();
        mouse.left = false;
        Frame();
    }
    bool CursorShown(const CEditBox* box) const { return box->GetCursorSprite()->IsVisible(); }

    double now = 0.0;
    CEditBoxGraphics graphics{&now};
    CGui gui{&graphics, nullptr};
    CPointer mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
    CTextLog log;
    bool shift = false;
    bool control = false;
};

TEST_F(EditBoxTest, TakesTextAndEditingKeysAndLeavesTheRestToTheScreen) {
    struct SCase {
        int32_t key, message;
        bool shift, control;
        bool taken;
        const char* text;  // "ab", cursor at its end, before the key
        int32_t column;
    };
    constexpr int32_t C = CKeyEvent::kCharacter, K = CKeyEvent::kKeyDown;
    const SCase cases[] = {
        {'c', C, false, false, true, "abc", 3},    {'$', C, false, false, true, "ab$", 3},
        {'#', C, false, false, false, "ab", 2},    {34, C, false, false, false, "ab", 2},
        {167, C, false, false, false, "ab", 2},    {9, C, false, false, false, "ab", 2},
        {27, C, false, false, false, "ab", 2},     {1, C, false, false, false, "ab", 2},
        {10, C, false, false, false, "ab", 2},     {8, C, false, false, true, "a", 1},
        {13, C, false, false, true, "ab", 2},      {37, K, false, false, true, "ab", 1},
        {37, K, true, false, true, "ab", 1},       {37, K, false, true, true, "ab", 0},
        {39, K, true, false, true, "ab", 2},       {36, K, false, false, true, "ab", 0},
        {35, K, false, false, true, "ab", 2},      {46, K, false, false, true, "ab", 2},
        {46, K, true, false, false, "ab", 2},      {45, K, false, false, false, "ab", 2},
        {45, K, false, true, true, "ab", 2},       {45, K, true, false, true, "abxy", 4},
        {38, K, false, false, false, "ab", 2},     {40, K, false, false, false, "ab", 2},
        {9, K, false, false, false, "ab", 2},      {65, K, false, false, false, "ab", 2},
        {13, K, false, false, false, "ab", 2},     {0, 0, false, false, true, "ab", 2},
    };
    CEditBox* box = Make("first");
    ASSERT_NE(box, nullptr);
    box->AddForbiddenCharacter('#');
    gui.SetFocus(box);
    for (const SCase& c : cases) {
        gui.GetClipboard() = "xy";
        box->SetText("ab");
        shift = c.shift;
        control = c.control;
        Key(c.key, c.message);
        const std::vector<std::string> left = Frame();
        shift = control = false;
        const std::string name = std::to_string(c.key) + " " + std::to_string(c.message) + (c.shift ? " shift" : "") +
                                 (c.control ? " ctrl" : "");
        EXPECT_EQ(left.empty(), c.taken) << name;
        EXPECT_EQ(box->GetRawText(), c.text) << name;
        EXPECT_EQ(box->GetCursor().column, c.column) << name;
        EXPECT_EQ(box->GetShownLine(), c.text) << name;
    }
    // Without the focus it takes nothing.
    gui.SetFocus(nullptr);
    ASSERT_FALSE(box->IsActive());
    Key('c', C);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"99 258"}));
    EXPECT_EQ(box->GetRawText(), "ab");
}

// A paste lets in only what typing would: no quote, section sign or byte
// the box was told to refuse (they would spoil a name written to a file).
TEST_F(EditBoxTest, APasteLeavesOutWhatTypingRefuses) {
    CEditBox* box = Make("first");
    ASSERT_NE(box, nullptr);
    box->AddForbiddenCharacter('#');
    gui.SetFocus(box);
    box->SetText("ab");
    gui.GetClipboard() = "N\"e#u\xA7" "b\tg";
    shift = true;
    Key(45);
    Frame();
    shift = false;
    EXPECT_EQ(box->GetRawText(), "abNeubg");
}

TEST_F(EditBoxTest, HoldsTwoHundredAndFiftyBytesAndWrapsInsideItsBorders) {
    CEditBox* box = Make("first");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMaxSize(), (STextBoxExtent{192, 16}));
    gui.SetFocus(box);
    Type(std::string(249, 'a'));
    log.events.clear();
    Type("bc");
    EXPECT_EQ(box->GetRawText(), std::string(249, 'a') + "b");
    // The refused byte still tells the observers, as every insertion does.
    EXPECT_EQ(log.events, (std::vector<std::string>{"OnTextChanged", "OnTextChanged"}));
    // A paste takes what fits: nothing more here.
    gui.GetClipboard() = "xyz";
    shift = true;
    Key(45);
    Frame();
    EXPECT_EQ(box->GetRawText().size(), 250u);
}

TEST_F(EditBoxTest, ShowsOnlyTheLineThatHoldsTheCursor) {
    // 80 pixels inside: ten glyphs less the em a line.
    CEditBox* box = Make("narrow");
    ASSERT_NE(box, nullptr);
    gui.SetFocus(box);
    Type("alpha beta gamma");
    EXPECT_EQ(box->GetText(), "alpha\nbeta\ngamma");
    EXPECT_EQ(box->GetCursor(), (STextCursor{5, 2}));
    EXPECT_EQ(box->GetShownLine(), "gamma");
    Key(36);  // Home, then Left to the end of the line above
    Key(37);
    Frame();
    EXPECT_EQ(box->GetCursor(), (STextCursor{4, 1}));
    EXPECT_EQ(box->GetShownLine(), "beta");
    box->ShowLine(0);
    EXPECT_EQ(box->GetShownLine(), "alpha");
    box->ShowLine(3);
    EXPECT_EQ(box->GetShownLine(), "alpha");
}

TEST_F(EditBoxTest, TheCursorShowsInTheFirstHalfOfEverySecond) {
    CEditBox* box = Make("first");
    ASSERT_NE(box, nullptr);
    Frame();
    EXPECT_FALSE(CursorShown(box));
    now = 10.0;  // the count starts with the focus
    gui.SetFocus(box);
    EXPECT_TRUE(CursorShown(box));
    struct SStep {
        double at;
        bool shown;
    };
    // At a whole second the count starts again and the cursor keeps the
    // phase it had (off) for that frame; a stop that kept the second would
    // never show it again.
    for (const SStep& step : {SStep{0.25, true}, SStep{0.5, false}, SStep{0.75, false}, SStep{1.0, false},
                              SStep{1.25, true}, SStep{1.6, false}, SStep{2.1, false}, SStep{2.2, true},
                              SStep{2.8, false}, SStep{3.5, false}, SStep{3.7, true}}) {
        now = 10.0 + step.at;
        Frame();
        EXPECT_EQ(CursorShown(box), step.shown) << step.at;
    }
    // A key that changes the text hides it for its frame.
    now = 13.75;
    Key('a', CKeyEvent::kCharacter);
    Frame();
    EXPECT_FALSE(CursorShown(box));
    now = 13.8;
    Frame();
    EXPECT_TRUE(CursorShown(box));
    // Hidden with the box, and without the focus.
    box->Hide();
    EXPECT_FALSE(CursorShown(box));
    box->Show();
    EXPECT_TRUE(CursorShown(box));
    gui.SetFocus(nullptr);
    EXPECT_FALSE(CursorShown(box));
    box->Show();
    EXPECT_FALSE(CursorShown(box));
}

TEST_F(EditBoxTest, TheCursorStandsAfterTheTextInsideTheBorders) {
    struct SCase {
        const char* box;
        const char* text;
        SSpritePlace text_at, cursor_at;
    };
    // Cursor x: the text's width + 3; the corner box lies 100 left of and 30
    // above the screen's lower right corner (800 x 600).
    for (const SCase& c : {SCase{"first", "", {14, 22}, {17, 22}}, SCase{"first", "abc", {14, 22}, {41, 22}},
                           SCase{"corner", "abcd", {704, 572}, {739, 572}}}) {
        CEditBox* box = Make(c.box);
        ASSERT_NE(box, nullptr);
        gui.SetFocus(box);
        Type(c.text);
        Frame();
        EXPECT_EQ(PlaceOf(box->GetTextSprite()), c.text_at) << c.box << " " << c.text;
        EXPECT_EQ(PlaceOf(box->GetCursorSprite()), c.cursor_at) << c.box << " " << c.text;
        box->Destroy();
    }
}

TEST_F(EditBoxTest, AClickOrTabGivesTheFocusButNeverToAReadOnlyBox) {
    CEditBox* first = Make("first");
    CEditBox* second = Make("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Frame();
    Click(50, 30);
    EXPECT_EQ(gui.GetFocus(), first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_TRUE(CursorShown(first));
    // Tab is the manager's: the focus moves to the other box.
    Key(9);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(gui.GetFocus(), second);
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(CursorShown(first));
    EXPECT_TRUE(second->IsActive());
    Type("z");
    EXPECT_EQ(second->GetRawText(), "z");
    EXPECT_EQ(first->GetRawText(), "");
    // A read-only box asks for the focus when clicked but stays inactive.
    first->SetReadOnly(true);
    Click(50, 30);
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(CursorShown(first));
    EXPECT_FALSE(first->CanTakeFocus());
    Type("q");
    EXPECT_EQ(first->GetRawText(), "");
    // Activate switches it on all the same.
    first->Activate();
    Type("q");
    EXPECT_EQ(first->GetRawText(), "q");
}

TEST_F(EditBoxTest, AnUnknownTypeMakesNoBox) {
    CLogCapture capture;
    EXPECT_EQ(gui.CreateEditBox("nothing"), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find("\"nothing\""), std::string::npos);
}

}  // namespace
