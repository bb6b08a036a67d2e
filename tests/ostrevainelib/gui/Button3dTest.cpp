// The 3D button through the manager's real frame on the recording device,
// hovered through the 3D pick of a view: the object's value per look, the
// tooltip's wait, caption and texture, placing, and the window's 3D buttons.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/ObjectType.h"
#include "graphics/Scene.h"
#include "gui/Button3d.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButtonType.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "ostrevainelib/gui/WidgetTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "support/LogCapture.h"

namespace {

// A ball of radius 1 about its origin whose objects write down what they
// are given: "value N", "name X", "text X".
class CJournalBall : public C3dVisibleObject {
public:
    CJournalBall(C3dObjectType* type, std::vector<std::string>& journal) : C3dVisibleObject(type), m_journal(journal) {}
    void SetValue(int16_t value) override {
        m_value = value;
        m_journal.push_back("value " + std::to_string(value));
    }
    int16_t GetValue() const override { return m_value; }
    bool SetName(const std::string& name) override {
        m_journal.push_back("name " + name);
        return C3dVisibleObject::SetName(name);
    }
    void SetText(std::string text) override { m_journal.push_back("text " + text); }

private:
    std::vector<std::string>& m_journal;
    int16_t m_value = 0;
};

class CJournalBallType : public C3dObjectType {
public:
    explicit CJournalBallType(std::vector<std::string>& journal) : m_journal(journal) {}
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C3dObject> CreateObject() override { return std::make_unique<CJournalBall>(this, m_journal); }
    float IntersectRay(const SVector3& origin, const SVector3& direction, int32_t, bool) const override {
        const float t = -Dot(origin, direction) / Dot(direction, direction);
        if (t < 0.0f || Length(origin + direction * t) > 1.0f) return -1.0f;
        return t;
    }

private:
    std::vector<std::string>& m_journal;
};

constexpr const char* kTypes =
    "guitypes = {\n"
    "  textBoxType = { name = \"tip\" maxWidth = 100 maxHeight = 20 }\n"
    "  3dButtonType = { name = \"ball\" buttonMesh = \"journal_ball\" position = { x = 100 y = 50 }\n"
    "    tooltip = \"tip\" tooltipText = \"Short\" delayedTooltipText = \"Long\" }\n"
    "  3dButtonType = { name = \"quiet\" buttonMesh = \"journal_ball\" tooltip = \"NOTOOLTIP\" }\n"
    "  3dButtonType = { name = \"untipped\" buttonMesh = \"journal_ball\" }\n"
    "  3dButtonType = { name = \"captioned\" buttonMesh = \"journal_ball\" buttonText = \"Go\"\n"
    "    buttonFont = \"no_such_font\" }\n"
    "  3dButtonType = { name = \"textured\" buttonMesh = \"journal_ball\" textureFile = \"gfx/ball.tga\" }\n"
    "  3dButtonType = { name = \"both\" buttonMesh = \"journal_ball\" buttonText = \"Go\"\n"
    "    textureFile = \"gfx/ball.tga\" }\n"
    "  3dButtonType = { name = \"aside\" buttonMesh = \"journal_ball\" 3dposition = { 1.5 2.5 3.5 } }\n"
    "  windowType = {\n"
    "    name = \"win\" size = { x = 200 y = 100 }\n"
    "    guiButtonType = { name = \"flat\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 10 } }\n"
    "    3dButtonType = { name = \"Orb\" buttonMesh = \"journal_ball\" position = { x = 20 y = 30 } }\n"
    "  }\n"
    "}\n";

// A view of the whole screen that picks 3D objects, from (0, 0, -10)
// looking at the origin: the ball at the origin fills the screen's centre.
class Button3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.graphics.RegisterObjectType("journal_ball", std::make_unique<CJournalBallType>(journal));
        world.graphics.CreateView(0, 240u << 16 | 320u, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, false, 0.7853982f,
                                  320.0f / 240.0f, 1.0f, 100.0f, true);
        CInput reader = CInput::Text(kTypes, "button3d.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }
    C3dButton* Make(const char* name) {
        C3dButton* button = world.gui.Create3dButton(name, nullptr);
        if (!button) return nullptr;
        button->SetTooltipClock(std::make_unique<CHandClock>(&now));
        button->AddObserver(&log);
        button->Show();
        return button;
    }
    // The scene's world matrices follow the objects' places, then the frame.
    void Frame() {
        world.gui.GetScene().Update();
        world.Frame();
    }
    void MoveTo(int32_t x, int32_t y) {
        world.mouse.position = {x, y};
        Frame();
        Frame();
    }
    void At(double time) {
        now = time;
        Frame();
    }
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    std::vector<std::string> journal;
    CGuiTestWorld world;
    CButtonLog log;
    double now = 0.0;
};

}  // namespace

// Each look gives the object its value once, as the look changes; frames
// in the same look give nothing, so an object's own use of the value is not
// restarted every frame.
TEST_F(Button3dTest, TheObjectsValueChangesOnlyWithTheLook) {
    C3dButton* button = Make("ball");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"value 1"}));
    struct SStep {
        const char* what;
        std::function<void()> act;
        int32_t look;
        std::vector<std::string> journal;
    };
    const std::vector<SStep> steps = {
        {"frames away from the ball", [&] { MoveTo(5, 5); }, 0, {}},
        {"onto the ball", [&] { MoveTo(160, 120); }, 2, {"value 3"}},
        {"resting on it", [&] { Frame(); Frame(); }, 2, {}},
        {"pressed", [&] { world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT); world.mouse.left = true; Frame(); }, 1,
         {"value 2"}},
        {"held", [&] { Frame(); }, 1, {}},
        {"released", [&] { world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT); world.mouse.left = false; Frame(); },
         2, {"value 3"}},
        {"away", [&] { MoveTo(5, 5); }, 0, {"value 1"}},
        {"disabled", [&] { button->Disable(); Frame(); Frame(); }, 3, {"value 4"}},
        {"enabled", [&] { button->Enable(); Frame(); }, 0, {"value 1"}},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(button->GetLookState(), step.look);
        EXPECT_EQ(TakeJournal(), step.journal);
    }
    EXPECT_EQ(button->GetValue(), 1);
    // The press, then one more in each frame it is held over the ball.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnPress", "OnPress", "OnPress", "OnClick", "OnButtonClick ball",
                                                    "OnRelease"}));
}

// The pick takes only distances above 1 and answers only through a view
// that picks: without one the pointer over the ball hovers nothing.
TEST_F(Button3dTest, OnlyAViewThatPicksHoversIt) {
    C3dButton* button = Make("ball");
    ASSERT_NE(button, nullptr);
    world.graphics.DeleteView(world.graphics.GetViews().back());
    MoveTo(160, 120);
    EXPECT_EQ(button->GetLookState(), 0);
    EXPECT_FALSE(button->IsHovered());
}

// A view over part of the screen (a window's) picks through its own
// pixels: the ball at its centre is hovered there. The pick used to read
// the pointer as if every view started at the screen's corner.
TEST_F(Button3dTest, AViewAwayFromTheCornerPicksAtItsOwnCentre) {
    C3dButton* button = Make("ball");
    ASSERT_NE(button, nullptr);
    world.graphics.DeleteView(world.graphics.GetViews().back());
    world.graphics.CreateView(120u << 16 | 160u, 120u << 16 | 160u, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, false,
                              0.7853982f, 160.0f / 120.0f, 1.0f, 100.0f, true);
    struct SCase {
        int32_t x, y;
        int32_t look;
    };
    const std::vector<SCase> cases = {{240, 180, 2}, {80, 60, 0}, {165, 125, 0}, {236, 176, 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MoveTo(c.x, c.y);
        EXPECT_EQ(button->GetLookState(), c.look);
    }
}

TEST_F(Button3dTest, TheTooltipWaitsHalfASecondThenTheDelayedTextAfterTwo) {
    C3dButton* button = Make("ball");
    ASSERT_NE(button, nullptr);
    CTextLabel* label = button->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsTextShown());
    MoveTo(160, 120);  // the over look starts the clock at 0
    struct SCase {
        double time;
        bool shown;
        const char* text;
    };
    const std::vector<SCase> cases = {
        {0.4, false, "Short"}, {0.6, true, "Short"}, {1.9, true, "Short"},
        {2.0, true, "Short"},  // exactly 2 s changes nothing
        {2.1, true, "Long"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.time);
        At(c.time);
        EXPECT_EQ(label->IsTextShown(), c.shown);
        EXPECT_EQ(label->GetText(), c.text);
        // At the button's screen point plus (30, 10), not where the ball is.
        EXPECT_EQ(label->GetPosition(), (SGuiPoint{130, 60}));
    }
    // Hiding the button hides a tooltip that shows: a hidden button gets no
    // update that would.
    button->Hide();
    EXPECT_FALSE(label->IsTextShown());
}

// The looks used to stop the tooltip clock, which keeps the whole seconds
// waited: after a hover of 1.5 s the next hover found 1 s already waited
// and showed its text at once.
TEST_F(Button3dTest, ASecondHoverWaitsHalfASecondAgain) {
    C3dButton* button = Make("ball");
    ASSERT_NE(button, nullptr);
    CTextLabel* label = button->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    MoveTo(160, 120);
    At(1.5);
    EXPECT_TRUE(label->IsTextShown());
    now = 10.0;
    MoveTo(5, 5);
    EXPECT_FALSE(label->IsTextShown());
    MoveTo(160, 120);
    At(10.4);
    EXPECT_FALSE(label->IsTextShown());
    At(10.6);
    EXPECT_TRUE(label->IsTextShown());
    EXPECT_EQ(label->GetText(), "Short");
}

// "NOTOOLTIP", and a type whose parent chain sets no tooltip (it ends as
// "NOTOOLTIP"), give no label: hovering only changes the object's value.
TEST_F(Button3dTest, NoTooltipGivesNoLabel) {
    for (const char* name : {"quiet", "untipped"}) {
        SCOPED_TRACE(name);
        const size_t listed = world.gui.GetObjects().GetCount();
        C3dButton* button = Make(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetTooltipLabel(), nullptr);
        EXPECT_EQ(world.gui.GetObjects().GetCount(), listed + 1);
        TakeJournal();
        MoveTo(160, 120);
        At(now + 3.0);
        EXPECT_EQ(button->GetLookState(), 2);
        EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"value 3"}));
        button->Hide();
        MoveTo(5, 5);
    }
}

// A caption goes to the object and wins over textureFile, which otherwise
// names the object (the texture a model shows on its caption area).
TEST_F(Button3dTest, ACaptionWinsOverTheTexture) {
    struct SCase {
        const char* type;
        std::vector<std::string> given;
        const char* caption;
    };
    const std::vector<SCase> cases = {
        {"captioned", {"text Go", "value 1"}, "Go"},
        {"textured", {"name gfx/ball.tga", "value 1"}, ""},
        {"both", {"text Go", "value 1"}, "Go"},
        {"quiet", {"value 1"}, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        C3dButton* button = Make(c.type);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(TakeJournal(), c.given);
        EXPECT_EQ(button->GetCaption(), c.caption);
        // No font of that name: the caption has none.
        EXPECT_EQ(button->GetCaptionFont(), nullptr);
    }
}

// The object stands at the type's 3D position; SetPosition puts it at
// (x, y, 0) whatever its depth was, and leaves the tooltip's screen point.
TEST_F(Button3dTest, SetPositionPutsTheObjectAtDepthZero) {
    C3dButton* button = Make("aside");
    ASSERT_NE(button, nullptr);
    C3dObject* object = button->GetObject();
    ASSERT_NE(object, nullptr);
    auto translation = [&] {
        const SMatrix& local = object->GetLocalMatrix();
        return std::vector<float>{local.m[3][0], local.m[3][1], local.m[3][2]};
    };
    EXPECT_EQ(translation(), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    button->SetPosition3d(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(translation(), (std::vector<float>{4.0f, 5.0f, 6.0f}));
    button->SetPosition(PackGuiPosition({7, -8}));
    EXPECT_EQ(translation(), (std::vector<float>{7.0f, -8.0f, 0.0f}));
    EXPECT_EQ(button->GetPosition3d(), (std::array<float, 3>{7.0f, -8.0f, 0.0f}));
    EXPECT_EQ(button->GetPosition(), (SGuiPoint{0, 0}));
}

// A destroyed button's object leaves the pick at once and its scene when
// the manager deletes the button.
TEST_F(Button3dTest, DestroyTakesTheObjectOutOfThePickAndTheScene) {
    C3dButton* button = Make("ball");
    ASSERT_NE(button, nullptr);
    CScene& scene = world.gui.GetScene();
    EXPECT_EQ(scene.GetObjects().size(), 1u);
    button->Destroy();
    world.mouse.position = {160, 120};
    EXPECT_TRUE(world.graphics.GetObjectsAt(160, 120).empty());
    Frame();
    EXPECT_TRUE(scene.GetObjects().empty());
    EXPECT_FALSE(world.gui.Contains(button));
}

TEST_F(Button3dTest, AnUnknownTypeMakesNoButtonAndOneErrorLine) {
    CLogCapture capture;
    EXPECT_EQ(world.gui.Create3dButton("nothing", nullptr), nullptr);
    EXPECT_EQ(world.gui.Create3dButton("tip", nullptr), nullptr);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].text, "No 3D button type is named \"nothing\"\n");
}

// A window makes its 3D buttons in its scene; GetButton falls back to them
// when no 2D button has the name (letter case aside), and showing and
// destroying the window reach them.
TEST_F(Button3dTest, AWindowsThreeDButtonsStandInItsSceneAndAreFoundAsButtons) {
    CScene scene;
    CFixedWindow* window = world.gui.CreateWindow("win", &scene);
    ASSERT_NE(window, nullptr);
    auto* orb = dynamic_cast<C3dButton*>(window->GetButton("orb"));
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(window->GetChild("Orb"), orb);
    ASSERT_NE(window->GetButton("flat"), nullptr);
    EXPECT_EQ(dynamic_cast<C3dButton*>(window->GetButton("flat")), nullptr);
    EXPECT_TRUE(world.gui.Contains(orb));
    EXPECT_EQ(orb->GetScene(), &scene);
    ASSERT_EQ(scene.GetObjects().size(), 1u);
    EXPECT_EQ(scene.GetObjects()[0], orb->GetObject());
    EXPECT_TRUE(world.gui.GetScene().GetObjects().empty());
    EXPECT_EQ(orb->GetPosition(), (SGuiPoint{20, 30}));

    EXPECT_FALSE(orb->GetObject()->IsVisible());
    window->Show();
    EXPECT_TRUE(orb->IsVisible());
    EXPECT_TRUE(orb->GetObject()->IsVisible());
    window->Destroy();
    EXPECT_TRUE(orb->IsRemoved());
    Frame();
    EXPECT_TRUE(scene.GetObjects().empty());
}

// The caption is localised each time a button is made: a language change
// between two makings gives two captions.
TEST(Button3dCaptionTest, EachButtonTakesTheCaptionInTheLanguageOfItsMaking) {
    std::vector<std::string> journal;
    CGraphics graphics(std::make_unique<CRecordingGraphicsDevice>(320, 240), 320, 240);
    graphics.RegisterObjectType("journal_ball", std::make_unique<CJournalBallType>(journal));
    CGui gui(&graphics, nullptr);
    CInput reader = CInput::Text("guitypes = { 3dButtonType = { name = \"go\" buttonMesh = \"journal_ball\" "
                                 "buttonText = \"GO\" } }\n",
                                 "button3d.gui");
    gui.Read(*reader);
    gui.ResolveTypes();
    C3dButton* first = nullptr;
    {
        CScopedTextDatabase texts("GO;Go;Los;\n", 1);
        first = gui.Create3dButton("go", nullptr);
    }
    CScopedTextDatabase texts("GO;Go;Los;\n", 2);
    C3dButton* second = gui.Create3dButton("go", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetCaption(), "Go");
    EXPECT_EQ(second->GetCaption(), "Los");
    EXPECT_EQ(journal, (std::vector<std::string>{"text Go", "value 1", "text Los", "value 1"}));
}
