#pragma once
// The leader choice of a unit panel: the owner's leaders that may command
// the unit (land leaders for an army, naval leaders for a fleet, free or
// commanding this very unit), each with its kind, its four skills and the
// button that puts it at the unit's head; a button that takes the unit's
// leader away, and one that goes back. Every choice is a posted order; the
// window then hides and stays hidden until the unit panel builds the next.
//
// The window and its rows hold the unit and the leaders by reference and
// look them up before each order: one that is gone posts nothing.
#include <memory>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "military/UnitReference.h"

class CFixedWindow;
class CGui;
class CInGameIdler;
class CLeader;
class CListboxWidget;
class CUnit;

class CLeaderAssignmentPanel {
public:
    CLeaderAssignmentPanel(const CUnit& unit, CInGameIdler& screen);
    // Lets go of the rows and the window.
    ~CLeaderAssignmentPanel();
    CLeaderAssignmentPanel(const CLeaderAssignmentPanel&) = delete;
    CLeaderAssignmentPanel& operator=(const CLeaderAssignmentPanel&) = delete;

    void OnBack();
    // The unit's leader taken away (the null leader posted), while the unit
    // is there.
    void OnNoLeader();
    void Hide();

    CInGameIdler& GetScreen() const { return m_screen; }
    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetList() const;
    bool IsShown() const;

private:
    CInGameIdler& m_screen;
    CGui& m_gui;
    CFixedWindow* m_window = nullptr;
    CUnitReference m_unit;
    CButtonObserverGlue<CLeaderAssignmentPanel> m_backGlue;
    CButtonObserverGlue<CLeaderAssignmentPanel> m_noLeaderGlue;
};

// A leader of the choice ("leader_entry"): kind, name, fire, shock, siege and
// manoeuvre, each icon at the value's frame (the value + 1).
class CLeaderAssignmentEntry : public CStandardlistboxItem {
public:
    CLeaderAssignmentEntry(CLeaderAssignmentPanel& panel, const CLeader& leader, const CUnit& unit);
    ~CLeaderAssignmentEntry() override;

    // The leader put at the unit's head while both are there; the choice
    // hides either way.
    void OnAssign();
    const CId& GetLeaderId() const { return m_leaderId; }
    const std::string& GetLeaderName() const { return m_leaderName; }

private:
    CLeaderAssignmentPanel& m_panel;
    CId m_leaderId;
    std::string m_leaderName;
    CUnitReference m_unit;
    CButtonObserverGlue<CLeaderAssignmentEntry> m_assignGlue;
};
