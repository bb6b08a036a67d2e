#pragma once
// The popup of a fired event for the human playing the acting country: the
// title and description with the scope's placeholders filled (the immediate
// block's text after the description), one button per option, enabled one
// second of the screen's clock after the window opened, and a deadline four
// months of game time on, after which option 0 is taken. A click or the
// deadline posts the select-event-option command through the screen's
// session; the window never changes the game itself, and it posts at most
// one command (a click and the deadline in one frame give one).
//
// Window type "EventWindow" (labels "Title", "Description"), buttons of type
// "EventOptionButton" added as "event_option<i>" at the template position
// "event_option_start" plus i times "event_option_offset"; each button's own
// name is "<event id>_<i>_<seed>_<province>", from which a tooltip builds the
// option's scope again. With more than two options the window grows by the
// offset's height per further option. Opening plays "events_general". The
// window and its buttons are the GUI manager's: the popup destroys them when
// it goes, and lets go of them should the manager delete them first.
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/DialogGui.h"
#include "gui/FixedWindow.h"
#include "rules/KT7Date.h"
#include "script/EventScope.h"

class CEvent;
class CKT7Idler;

class CEventWindow : public CUpdateable, private CWindowObserver {
public:
    // The text shown for a title, description or option name without text.
    static constexpr const char* kMissingLocalisation = "Missing Localisation!";
    static constexpr double kButtonDelaySeconds = 1.0;
    static constexpr int32_t kDeadlineMonths = 4;
    // The sound played when the window opens.
    static constexpr const char* kOpenSound = "events_general";

    // Builds and shows the window on the screen and tells the screen the
    // event's window is open.
    CEventWindow(const CEvent& event, const CEventScope& scope, CKT7Idler& screen);
    // Tells the screen the window is gone.
    ~CEventWindow() override;
    CEventWindow(const CEventWindow&) = delete;
    CEventWindow& operator=(const CEventWindow&) = delete;

    // Buttons enabled once a second has passed; past the deadline option 0 is
    // posted (while no option was taken) and the window goes.
    bool Update() override;
    // The first pressed button's option is posted; nothing when none is
    // pressed or an option was taken already.
    void OnOptionClicked();

    // The window; null once the manager deleted it (no window type of the
    // name gives none either).
    const CFixedWindow* GetDialog() const { return m_window; }
    const std::vector<CButton*>& GetButtons() const { return m_buttons; }
    const CKT7Date& GetDeadline() const { return m_deadline; }
    const CEventScope& GetScope() const { return m_scope; }
    bool IsAlive() const { return m_alive; }

private:
    void PostOption(int32_t option);
    void OnWindowHidden(CFixedWindow& /*window*/) override {}
    void OnWindowDeleted(CFixedWindow& window) override;

    CFixedWindow* m_window = nullptr;
    CKT7Idler& m_screen;
    const CEvent& m_event;
    CEventScope m_scope;
    bool m_alive = true;
    CButtonObserverGlue<CEventWindow> m_observer;
    std::vector<CButton*> m_buttons;
    CKT7Date m_deadline;
    double m_openedAt = 0.0;
};
