// The GUI object base and the manager's frame: hover, routing of key and
// mouse events, what is left to the caller, removal and deletion (also from
// a widget's own handler), focus requests and Tab, the list's order, the
// creators' unknown names, and the pick's registration entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"

namespace {

// A widget that covers a rectangle as a pick region and writes down what
// reaches it. A key it takes is one of its keys; a mouse event it takes when
// it takes mouse events.
class CProbe : public CGuiObject {
public:
    // The default rectangle runs from 0 to -1 and so holds no point: a probe made without
    // coordinates is never hit by the pointer.
    CProbe(CGui& gui, std::string name, std::vector<std::string>& log, int32_t x0 = 0, int32_t y0 = 0,
           int32_t x1 = -1, int32_t y1 = -1)
        : CGuiObject(nullptr, &gui), m_log(log), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1) {
        SetName(std::move(name));
        // Some tests use a manager without graphics, so the registration depends on it. It has to
        // be undone in the destructor, or the graphics would keep a pointer to a deleted probe.
        if (gui.GetGraphics()) gui.GetGraphics()->AddPickRegion(this);
        ++alive;
    }
    ~CProbe() override {
        if (GetGui() && GetGui()->GetGraphics()) GetGui()->GetGraphics()->RemovePickRegion(this);
        --alive;
    }
    // The edges belong to the rectangle: with 0 to 50, both 0 and 50 are hits and 51 is not.
    bool Collides(float x, float y) const override { return x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1; }
    // The line is logged before the hook runs, so a call is recorded even if the hook removes the
    // widget. The probe's members are read again after the hook, so the probe must still be alive
    // when the hook returns.
    void HandleInput(CInputEvent& event, CMouse&) override {
        m_log.push_back(GetName() + (event.GetClass() == CInputEvent::CLASS_KEY ? " key" : " mouse"));
        if (onInput) onInput(event);
        if (event.GetClass() == CInputEvent::CLASS_KEY && event.GetKeyEvent().GetKey() == takesKey) event.SetHandled();
        if (event.GetClass() == CInputEvent::CLASS_MOUSE && takesMouse) event.SetHandled();
    }
    void Update(CMouse&) override {
        // Reads the hover of the current frame, which FrameUpdate has not yet moved over to
        // WasHovered at this point.
        m_log.push_back(GetName() + " update" + (IsHovered() ? " hovered" : ""));
    }
    void Show() override { SetVisibleFlag(true); }
    void Hide() override { SetVisibleFlag(false); }
    bool CanTakeFocus() const override { return focusable; }
    void OnFocus() override { m_log.push_back(GetName() + " focus"); }
    void OnFocusLost() override { m_log.push_back(GetName() + " lost"); }

    // Matches none of the keys the tests send, so a probe takes no key until a test names one.
    int32_t takesKey = -1;
    bool takesMouse = false;
    bool focusable = false;
    std::function<void(CInputEvent&)> onInput;
    // Shared by the tests, so they take the count first and compare against it instead of
    // expecting fixed numbers.
    static int32_t alive;

private:
    std::vector<std::string>& m_log;
    int32_t m_x0, m_y0, m_x1, m_y1;
};
int32_t CProbe::alive = 0;

class GuiManagerTest : public ::testing::Test {
protected:
    CProbe* Add(const std::string& name, bool shown = true, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = -1,
                int32_t y1 = -1) {
        // The manager owns the probe from AddObject on. The pointer returned is good only until
        // the update that frees the probe.
        auto* probe = new CProbe(world.gui, name, log, x0, y0, x1, y1);
        world.gui.AddObject(probe);
        if (shown) probe->Show();
        return probe;
    }
    // Empties the log as it reads it, so a check sees only what was written since the last one.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    // Reads each event as a key event, so it is meant for lists that hold keys alone.
    std::vector<std::string> KeysLeft() {
        std::vector<std::string> left;
        for (const CInputEvent& event : world.events)
            left.push_back(std::to_string(event.GetKeyEvent().GetKey()));
        return left;
    }

    CGuiTestWorld world;
    std::vector<std::string> log;
};

TEST(GuiObjectTest, TheLiveCountTheNameAndTheTooltipRecord) {
    CGui gui;
    std::vector<std::string> log;
    const int64_t before = CGuiObject::GetLiveCount();
    {
        // The inner block ends the probe's life, so the count can be seen to return to its old
        // value.
        CProbe probe(gui, "probe", log);
        EXPECT_EQ(CGuiObject::GetLiveCount(), before + 1);
        probe.SetTag("mission_view");
        EXPECT_EQ(probe.GetTag(), "mission_view");
        EXPECT_EQ(probe.GetName(), "probe");
        EXPECT_EQ(probe.GetValue(), -1);
        EXPECT_EQ(probe.GetLayer(), 0);
        EXPECT_TRUE(probe.Contains(&probe));
        EXPECT_FALSE(probe.IsVisible());
        EXPECT_TRUE(probe.IsSoundEnabled());
    }
    EXPECT_EQ(CGuiObject::GetLiveCount(), before);

    // A widget made from a type answers the type's name, its tag aside.
    CGuiButtonType type(nullptr, nullptr);
    type.SetName("ok_button");
    // Keeps a pointer to the type, which is declared first and therefore outlives the button.
    CButton button(&type, &gui);
    button.SetTag("peace_view");
    EXPECT_EQ(button.GetName(), "ok_button");
    EXPECT_EQ(button.GetLayer(), -1);

    const STooltipData tip;
    EXPECT_TRUE(tip.header.empty() && tip.text.empty());
    EXPECT_EQ(tip.x + tip.y, 0);
    EXPECT_TRUE(tip.flag);
}

TEST(GuiObjectTest, FrameUpdateKeepsThisFramesHoverForTheNext) {
    CGui gui;
    std::vector<std::string> log;
    CProbe probe(gui, "p", log);
    CTestMouse mouse;
    // Called directly, in place of a pick by the pointer: it marks the probe as hovered and makes
    // it the manager's hovered object.
    probe.OnCollision();
    EXPECT_EQ(gui.GetHoveredObject(), &probe);
    // The update inside still sees the hover and logs it; afterwards the mark has moved to
    // WasHovered and IsHovered is clear again. With no new collision the second call returns false
    // and clears WasHovered too.
    EXPECT_TRUE(probe.FrameUpdate(mouse));
    EXPECT_TRUE(probe.WasHovered());
    EXPECT_FALSE(probe.IsHovered());
    EXPECT_FALSE(probe.FrameUpdate(mouse));
    EXPECT_FALSE(probe.WasHovered());
    EXPECT_EQ(log, (std::vector<std::string>{"p update hovered", "p update"}));
    // The request is read once; a locked one stays locked until unlocked.
    probe.RequestFocusLocked();
    EXPECT_TRUE(probe.IsFocusLocked());
    EXPECT_TRUE(probe.TakeFocusRequest());
    EXPECT_FALSE(probe.TakeFocusRequest());
    probe.UnlockFocus();
    EXPECT_FALSE(probe.IsFocusLocked());
}

TEST_F(GuiManagerTest, KeysWalkTheListFrontFirstAndTheTakenOnesLeaveTheCallersList) {
    CProbe* back = Add("back");
    CProbe* front = Add("front");
    front->takesKey = 65;
    back->takesKey = 66;
    Add("hidden", false)->takesKey = 67;
    world.PushKey(65);
    world.PushKey(66);
    world.PushKey(67);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    // Key 65 stops at the front probe, 66 passes it and is taken by the back one, and 67 is
    // offered to both and taken by neither. The probe added later stands in front, and the updates
    // follow the same order once the keys are done.
    EXPECT_EQ(Take(), (std::vector<std::string>{"front key", "front key", "back key", "front key", "back key",
                                                "front update", "back update"}));
    // The hidden one never saw 67, which stays for the caller.
    EXPECT_EQ(KeysLeft(), (std::vector<std::string>{"67"}));

    // Raised, the back one gets the keys first; an unlisted object changes nothing.
    world.gui.BringToFront(back);
    CProbe stray(world.gui, "stray", log);
    world.gui.BringToFront(&stray);
    // The untaken 67 is still in the caller's list and would be offered again.
    world.events.Clear();
    world.PushKey(68);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(Take(), (std::vector<std::string>{"back key", "front key", "back update", "front update"}));
    EXPECT_EQ(KeysLeft(), (std::vector<std::string>{"68"}));
    EXPECT_FALSE(world.gui.Contains(&stray));
    EXPECT_TRUE(world.gui.Contains(back));
}

TEST_F(GuiManagerTest, MouseEventsGoToTheHitsUnderThePointerAndHiddenOnesAreNeverTouched) {
    Add("left", true, 0, 0, 50, 50)->takesMouse = true;
    Add("right", true, 100, 0, 150, 50)->takesMouse = true;
    // Lies over both of the others, so it would be hit at either pointer position if being hidden
    // did not rule it out.
    Add("hidden", false, 0, 0, 150, 50);
    world.mouse.position = {20, 20};
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    // Only the left probe holds (20, 20). The right one still gets its update, and gets it first
    // because it was added later.
    EXPECT_EQ(Take(), (std::vector<std::string>{"left mouse", "right update", "left update hovered"}));
    EXPECT_TRUE(world.events.IsEmpty());
    // Nothing under the pointer: the press stays, and drops no focus held by none.
    world.mouse.position = {70, 20};
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.events.GetCount(), 1);
    EXPECT_EQ(world.gui.GetHoveredObject(), nullptr);
}

TEST_F(GuiManagerTest, ARemovedWidgetGetsTheRestOfItsFrameAndGoesAtTheNextUpdate) {
    CProbe* doomed = Add("doomed");
    const int32_t alive = CProbe::alive;
    // Asked for before the frame in which the probe is destroyed, so request and removal meet in
    // the same update.
    doomed->RequestFocus();
    doomed->onInput = [doomed](CInputEvent&) { doomed->Destroy(); };
    world.PushKey(70);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    // Its update still ran; its focus request was ignored.
    EXPECT_EQ(Take(), (std::vector<std::string>{"doomed key", "doomed update"}));
    EXPECT_EQ(world.gui.GetFocus(), nullptr);
    // Destroy only marks the widget: it is still counted after the update in which it was called.
    EXPECT_EQ(CProbe::alive, alive);
    world.events.Clear();
    // No event is needed to free it; the next update does so by itself.
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(CProbe::alive, alive - 1);
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
}

TEST_F(GuiManagerTest, DeleteAllFromAHandlerStopsTheWalksAndFreesTheWidgetsWhenTheUpdateEnds) {
    Add("back");
    CProbe* front = Add("front");
    const int32_t alive = CProbe::alive;
    bool aliveAfterDeleteAll = false;
    front->onInput = [&, front](CInputEvent& event) {
        // Called during an update, this hides the widgets and empties the list but puts off the
        // deleting. Were they freed at once, the running handler would go on inside a deleted
        // probe.
        world.gui.DeleteAll();
        // The handler's own widget is still there to finish its call.
        aliveAfterDeleteAll = CProbe::alive == alive && !front->IsVisible();
        // Taken by hand, so 71 leaves the caller's list and 72 is the only key left in it.
        event.SetHandled();
    };
    world.PushKey(71);
    world.PushKey(72);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_TRUE(aliveAfterDeleteAll);
    // The second key met no widget, nor did the frame's updates.
    EXPECT_EQ(Take(), (std::vector<std::string>{"front key"}));
    EXPECT_EQ(KeysLeft(), (std::vector<std::string>{"72"}));
    // Both widgets are gone by the time Update returns, so the front pointer must not be used from
    // here on.
    EXPECT_EQ(CProbe::alive, alive - 2);
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
    // The next update starts normally.
    Add("new")->takesKey = 73;
    world.events.Clear();
    world.PushKey(73);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(Take(), (std::vector<std::string>{"new key", "new update"}));
}

TEST_F(GuiManagerTest, AfterDeleteAllOutsideAnUpdateTheNextOneOffersNothingAndClearsTheCancel) {
    Add("gone");
    // With no update running, the cancel it sets stays in force until the next Update, which uses
    // it up.
    world.gui.DeleteAll();
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
    EXPECT_EQ(world.gui.GetTopDepth(), -1.0f);
    Add("late")->takesKey = 74;
    world.PushKey(74);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    // Although "late" was added after DeleteAll, this update gives it neither the key nor its own
    // update.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(KeysLeft(), (std::vector<std::string>{"74"}));
    // Key 74 was never taken out of the list, so the same event is delivered now.
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(Take(), (std::vector<std::string>{"late key", "late update"}));
    EXPECT_TRUE(world.events.IsEmpty());
}

TEST_F(GuiManagerTest, TheRequesterNearestTheBackWinsUnlessTheHolderIsLocked) {
    CProbe* older = Add("older");
    CProbe* newer = Add("newer");
    newer->RequestFocus();
    older->RequestFocus();
    world.gui.Update(world.mouse, world.keyboard, world.events);
    // Both asked before the same update; "older", at the back of the list, wins although "newer"
    // asked first.
    EXPECT_EQ(world.gui.GetFocus(), older);
    Take();
    older->RequestFocusLocked();
    // The lock is requested by the present holder and goes through an update before the rival
    // asks.
    world.gui.Update(world.mouse, world.keyboard, world.events);
    Take();
    newer->RequestFocus();
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.gui.GetFocus(), older);
    older->UnlockFocus();
    // Asks once more after the unlocking, since its last request was turned down while the lock
    // held.
    newer->RequestFocus();
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.gui.GetFocus(), newer);
    // Covers two updates. The refused request leaves only the update lines; in the second, the old
    // holder hears of its loss before the new one hears of its gain.
    EXPECT_EQ(Take(), (std::vector<std::string>{"newer update", "older update", "newer update", "older update",
                                                "older lost", "newer focus"}));
    // The holder destroyed: the focus is gone with it.
    newer->Destroy();
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.gui.GetFocus(), nullptr);
}

TEST_F(GuiManagerTest, AnUntakenPressDropsTheFocusAndTabMovesIt) {
    CProbe* a = Add("a");
    CProbe* b = Add("b");
    CProbe* c = Add("c");
    // Willing but hidden: it is there to show that Tab passes over it, which the last step depends
    // on.
    Add("hidden", false)->focusable = true;
    a->focusable = b->focusable = c->focusable = true;
    // Without a holder Tab starts at the back of the list.
    world.PushKey(9);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.gui.GetFocus(), a);
    EXPECT_TRUE(world.events.IsEmpty());
    world.PushKey(9);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.gui.GetFocus(), b);
    Take();
    world.mouse.left = true;
    // The probes have empty rectangles, so nothing lies under the pointer to take this press.
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.gui.GetFocus(), nullptr);
    EXPECT_EQ(world.events.GetCount(), 1);  // the press stays unhandled
    // The loss of focus is written ahead of the frame's update lines, hence the look at the first
    // entry alone.
    EXPECT_EQ(Take().front(), "b lost");
    // Nobody takes the focus: Tab is left to the caller.
    a->focusable = b->focusable = c->focusable = false;
    world.events.Clear();
    world.PushKey(9);
    // The hidden probe is still focusable here, yet Tab finds no taker and stays in the list.
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(KeysLeft(), (std::vector<std::string>{"9"}));
}

TEST_F(GuiManagerTest, DepthsDestroyAllAndTheOneKeyEntry) {
    EXPECT_EQ(world.gui.GetTopDepth(), -1.0f);
    CProbe* a = Add("a");
    CProbe* b = Add("b");
    a->SetDepth(94.1f);
    b->SetDepth(10.0f);
    // The largest depth counts, not the place in the list: "a" is behind "b" and still gives the
    // answer.
    EXPECT_EQ(world.gui.GetTopDepth(), 94.1f);
    b->takesKey = 75;
    world.gui.HandleKey(world.mouse, world.keyboard, CKeyEvent(75, CKeyEvent::kKeyDown));
    // The single key runs a whole frame: "b" stands in front and takes it, so "a" sees no key, but
    // both are updated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b key", "b update", "a update"}));
    world.gui.DestroyAll();
    // DestroyAll only marks the widgets, so both can still be read here, unlike after DeleteAll.
    EXPECT_TRUE(a->IsRemoved() && b->IsRemoved());
    // The getter gives a reference, so assigning to it changes the manager's own text.
    world.gui.GetClipboard() = "copied";
    EXPECT_EQ(world.gui.GetClipboardText(), "copied");
}

TEST(GuiCreatorTest, AnUnregisteredTypeGivesNoneAndOneErrorLineNamingIt) {
    CLogCapture log;
    CGui gui;
    CInput reader = CInput::Text("guitypes = { iconType = { name = \"an_icon\" } guiButtonType = { name = \"b\" } }",
                                 "t.gui");
    gui.Read(*reader);
    struct SCase {
        const char* name;
        // Held as a function so that the creation runs inside the loop, after the number of log
        // lines has been noted.
        std::function<bool()> create;
        const char* line;
    };
    const std::vector<SCase> cases = {
        {"button", [&] { return gui.CreateSimpleButton("nothing") == nullptr; },
         "No button type is named \"nothing\"\n"},
        {"icon as button", [&] { return gui.CreateSimpleButton("an_icon") == nullptr; },
         "No button type is named \"an_icon\"\n"},
        {"icon", [&] { return gui.CreateIcon("missing", nullptr) == nullptr; }, "No icon type is named \"missing\"\n"},
        {"button as icon", [&] { return gui.CreateIcon("b", nullptr) == nullptr; },
         "No icon type is named \"b\"\n"},
    };
    for (const SCase& c : cases) {
        // The log keeps growing over the cases, so only lines from this index on belong to the
        // present one.
        const size_t before = log.Lines().size();
        EXPECT_TRUE(c.create()) << c.name;
        std::vector<std::string> errors;
        for (size_t i = before; i < log.Lines().size(); ++i)
            if (log.Lines()[i].channel == LOG_ERROR) errors.push_back(log.Lines()[i].text);
        EXPECT_EQ(errors, (std::vector<std::string>{c.line})) << c.name;
    }
    // A failed creation must not leave a half-made widget in the manager's list.
    EXPECT_TRUE(gui.GetObjects().IsEmpty());
}

// A pick region that says nothing.
class CRegion : public CPickObserver {
public:
    void OnUnderPointer() override {}
    bool IsShown() const override { return true; }
    // Holds any point and counts as shown, so a lookup at (1, 1) returns it once for each
    // registration.
    bool ContainsPoint(int32_t, int32_t) const override { return true; }
};

TEST(PickEntryTest, RegisteredTwiceAndRemovedOnceLeavesOneAndAnUnknownRemovalChangesNothing) {
    CGuiTestWorld world;
    CRegion region, stranger;
    world.graphics.AddPickRegion(&region);
    // Registering again is not merged with the first time: the lookup finds two entries, and one
    // removal takes away just one of them.
    world.graphics.AddPickRegion(&region);
    EXPECT_EQ(world.graphics.GetObjectsAt(1, 1).size(), 2u);
    world.graphics.RemovePickRegion(&region);
    EXPECT_EQ(world.graphics.GetObjectsAt(1, 1).size(), 1u);
    world.graphics.RemovePickRegion(&stranger);
    // Asserted rather than expected, because the next line reads element 0 and needs it to exist.
    ASSERT_EQ(world.graphics.GetObjectsAt(1, 1).size(), 1u);
    EXPECT_EQ(world.graphics.GetObjectsAt(1, 1)[0].observer, &region);
}

}  // namespace
