// Observables and the glue: registration order, removal during a
// notification, unknown removals, double registration, and the glue's
// per-event handlers with the empty ones skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/Observable.h"
#include "gui/Observers.h"

namespace {

class CListener;
class CSubject : public CObservable<CListener> {
public:
    void Tell();
};

class CListener {
public:
    CListener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Heard(CSubject& subject) {
        log.push_back(name);
        if (leaveWhenTold) subject.RemoveObserver(this);
    }
    std::string name;
    std::vector<std::string>& log;
    bool leaveWhenTold = false;
};

void CSubject::Tell() {
    NotifyObservers([this](CListener* listener) { listener->Heard(*this); });
}

TEST(ObservableTest, ObserversAreToldInOrderAndOneMayLeaveDuringItsOwnCall) {
    std::vector<std::string> log;
    CListener a("A", log), b("B", log), c("C", log);
    CSubject subject;
    auto* node = subject.AddObserver(&a);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetValue(), &a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    b.leaveWhenTold = true;
    subject.Tell();
    subject.Tell();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "A", "C"}));
    EXPECT_EQ(subject.GetObserverCount(), 2u);
}

TEST(ObservableTest, AnUnknownRemovalIsFalseAndADoubleRegistrationIsToldTwice) {
    std::vector<std::string> log;
    CListener a("A", log), stranger("X", log);
    CSubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&a);
    EXPECT_FALSE(subject.RemoveObserver(&stranger));
    EXPECT_EQ(subject.GetObserverCount(), 2u);
    subject.Tell();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A"}));
    EXPECT_TRUE(subject.RemoveObserver(&a));
    log.clear();
    subject.Tell();
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(subject.RemoveObserver(&a));
    EXPECT_FALSE(subject.RemoveObserver(&a));
    EXPECT_EQ(subject.GetClassObservable(), nullptr);
}

class CObservedScreen {
public:
    void Clicked() { heard.push_back("clicked"); }
    void ButtonClicked(CButton& button) { heard.push_back("button " + button.GetName()); }
    void RightClicked(CButton& button) { heard.push_back("right " + button.GetName()); }
    std::vector<std::string> heard;
};

TEST(ObserverGlueTest, EachHandlerHearsItsEventAndEmptyOnesAreSkipped) {
    CObservedScreen screen;
    CButton button("ok");
    CButtonObserverGlue<CObservedScreen> plain(&screen, &CObservedScreen::Clicked);
    CButtonObserverGlue<CObservedScreen> taking(&screen, &CObservedScreen::ButtonClicked);
    CButtonObserverGlue<CObservedScreen> right(&screen, &CObservedScreen::RightClicked, CButtonObserverGlue<CObservedScreen>::RIGHT_CLICK);
    for (CButtonObserver* glue : {static_cast<CButtonObserver*>(&plain), static_cast<CButtonObserver*>(&taking),
                                  static_cast<CButtonObserver*>(&right)}) {
        glue->OnClick();
        glue->OnButtonClick(button);
        glue->OnRightClick(button);
        // Nobody asked for these.
        glue->OnDoubleClick();
        glue->OnButtonDoubleClick(button);
        glue->OnPress();
        glue->OnRelease();
        glue->OnDrag();
        glue->OnMouseOver();
    }
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"clicked", "button ok", "right ok"}));
}

class CPanel {
public:
    void Changed() { ++changes; }
    int32_t changes = 0;
};

TEST(ObserverGlueTest, AScrollBarGlueWithoutAChangeHandlerSkipsTheChange) {
    CPanel panel;
    CScrollbarObserverGlue<CPanel> given(&panel, &CPanel::Changed);
    CScrollbarObserverGlue<CPanel> empty(&panel, nullptr);
    given.OnChanged();
    empty.OnChanged();
    EXPECT_EQ(panel.changes, 1);
}

}  // namespace
