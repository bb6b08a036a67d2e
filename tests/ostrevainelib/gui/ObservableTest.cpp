// Observables and the glue: registration order, removal during a
// notification, unknown removals, double registration, and the glue's
// per-event handlers with the empty ones skipped.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/Observable.h"
#include "gui/Observers.h"

namespace {

// Declared ahead because each class names the other: the subject is a template over its listener
// type, and the listener's handler takes the subject.
class CListener;
class CSubject : public CObservable<CListener> {
public:
    // Only declared here, since the body calls into CListener, which is not yet a complete type at
    // this point.
    void Tell();
};

// A listener that writes its name into a log it shares with the others, so the order of the
// entries is the order in which they were told. The log is held by reference and must outlive the
// listener.
class CListener {
public:
    CListener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Heard(CSubject& subject) {
        log.push_back(name);
        // Runs while the subject is still going through its observers, which is the case the
        // removal test is after. The name is logged first, so the call in which a listener leaves
        // still counts.
        if (leaveWhenTold) subject.RemoveObserver(this);
    }
    std::string name;
    std::vector<std::string>& log;
    bool leaveWhenTold = false;
};

// Hands the subject itself to each listener, which is what lets a listener unregister from inside
// its own call.
void CSubject::Tell() {
    NotifyObservers([this](CListener* listener) { listener->Heard(*this); });
}

TEST(ObservableTest, ObserversAreToldInOrderAndOneMayLeaveDuringItsOwnCall) {
    std::vector<std::string> log;
    CListener a("A", log), b("B", log), c("C", log);
    CSubject subject;
    auto* node = subject.AddObserver(&a);
    ASSERT_NE(node, nullptr);
    // The returned node carries the registered pointer itself, not a copy of the listener.
    EXPECT_EQ(node->GetValue(), &a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    b.leaveWhenTold = true;
    subject.Tell();
    subject.Tell();
    // The first round gives A, B, C: B leaves during its own call and C, next in line, must still
    // be reached. The second round gives A, C.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "A", "C"}));
    EXPECT_EQ(subject.GetObserverCount(), 2u);
}

// Registrations are counted one by one: adding the same pointer twice makes two entries, and one
// removal takes away one of them.
TEST(ObservableTest, AnUnknownRemovalIsFalseAndADoubleRegistrationIsToldTwice) {
    std::vector<std::string> log;
    CListener a("A", log), stranger("X", log);
    CSubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&a);
    // The stranger was never added, so the call reports false and both entries of a stay.
    EXPECT_FALSE(subject.RemoveObserver(&stranger));
    EXPECT_EQ(subject.GetObserverCount(), 2u);
    subject.Tell();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A"}));
    EXPECT_TRUE(subject.RemoveObserver(&a));
    // Emptied so that the next round shows only the one registration left.
    log.clear();
    subject.Tell();
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(subject.RemoveObserver(&a));
    // Both registrations are used up by now, so a third removal finds nothing and says so.
    EXPECT_FALSE(subject.RemoveObserver(&a));
    EXPECT_EQ(subject.GetClassObservable(), nullptr);
}

// Each handler writes the event being delivered beside its own name, so a
// handler heard from another event's slot shows.
class CObservedScreen {
public:
    void Clicked() { Heard("clicked"); }
    void Pressed() { Heard("pressed"); }
    void Released() { Heard("released"); }
    void Dragged() { Heard("dragged"); }
    void MousedOver() { Heard("moused over"); }
    void DoubleClicked() { Heard("double clicked"); }
    // The handlers that take a button add its name, which shows that the glue passed on the button
    // it was given.
    void ButtonClicked(CButton& button) { Heard("button " + button.GetName()); }
    void RightClicked(CButton& button) { Heard("right " + button.GetName()); }
    void ButtonDoubleClicked(CButton& button) { Heard("double " + button.GetName()); }
    void Heard(const std::string& handler) { heard.push_back(event + ": " + handler); }
    std::string event;
    std::vector<std::string> heard;
};

TEST(ObserverGlueTest, EachHandlerHearsItsEventAndEmptyOnesAreSkipped) {
    using FGlue = CButtonObserverGlue<CObservedScreen>;
    CObservedScreen screen;
    CButton button("ok");
    // One glue per handler, through each way of giving it one.
    FGlue plain(&screen, &CObservedScreen::Clicked);
    // The handler's signature picks the slot when none is named: one without arguments goes to the
    // plain click, one taking a button to the button click.
    FGlue taking(&screen, &CObservedScreen::ButtonClicked);
    // This handler has the same signature as the button click's, so the slot has to be named to
    // tell the two apart.
    FGlue right(&screen, &CObservedScreen::RightClicked, FGlue::RIGHT_CLICK);
    FGlue doubled(&screen, &CObservedScreen::ButtonDoubleClicked, FGlue::BUTTON_DOUBLE_CLICK);
    // Starts without a handler and gets five through the setters; its click slots stay empty and
    // must be skipped.
    FGlue set(&screen);
    set.SetOnPress(&CObservedScreen::Pressed);
    set.SetOnRelease(&CObservedScreen::Released);
    set.SetOnDrag(&CObservedScreen::Dragged);
    set.SetOnMouseOver(&CObservedScreen::MousedOver);
    set.SetOnDoubleClick(&CObservedScreen::DoubleClicked);
    FGlue empty(&screen);
    // One row per event, with a lambda that calls the matching method through the base observer,
    // as a sender that knows nothing of the glue's screen type would.
    const struct {
        const char* event;
        void (*send)(CButtonObserver&, CButton&);
    } events[] = {
        {"click", [](CButtonObserver& glue, CButton&) { glue.OnClick(); }},
        {"button click", [](CButtonObserver& glue, CButton& b) { glue.OnButtonClick(b); }},
        {"right click", [](CButtonObserver& glue, CButton& b) { glue.OnRightClick(b); }},
        {"double click", [](CButtonObserver& glue, CButton&) { glue.OnDoubleClick(); }},
        {"button double click", [](CButtonObserver& glue, CButton& b) { glue.OnButtonDoubleClick(b); }},
        {"press", [](CButtonObserver& glue, CButton&) { glue.OnPress(); }},
        {"release", [](CButtonObserver& glue, CButton&) { glue.OnRelease(); }},
        {"drag", [](CButtonObserver& glue, CButton&) { glue.OnDrag(); }},
        {"mouse over", [](CButtonObserver& glue, CButton&) { glue.OnMouseOver(); }},
    };
    for (const auto& e : events) {
        // Set before sending, because Heard puts the current event in front of the handler's name.
        screen.event = e.event;
        for (CButtonObserver* glue :
             std::initializer_list<CButtonObserver*>{&plain, &taking, &right, &doubled, &set, &empty})
            e.send(*glue, button);
    }
    // Nine events to six glues make 54 calls, yet just nine entries may appear. A handler in a
    // wrong slot would add or change an entry, and an empty slot must add none.
    EXPECT_EQ(screen.heard,
              (std::vector<std::string>{"click: clicked", "button click: button ok", "right click: right ok",
                                        "double click: double clicked", "button double click: double ok",
                                        "press: pressed", "release: released", "drag: dragged",
                                        "mouse over: moused over"}));
}

class CPanel {
public:
    void Changed() { ++changes; }
    int32_t changes = 0;
};

// The null handler is given outright here, and the change sent to it must neither crash nor count,
// so the panel ends at 1.
TEST(ObserverGlueTest, AScrollBarGlueWithoutAChangeHandlerSkipsTheChange) {
    CPanel panel;
    CScrollbarObserverGlue<CPanel> given(&panel, &CPanel::Changed);
    CScrollbarObserverGlue<CPanel> empty(&panel, nullptr);
    given.OnChanged();
    empty.OnChanged();
    EXPECT_EQ(panel.changes, 1);
}

}  // namespace
