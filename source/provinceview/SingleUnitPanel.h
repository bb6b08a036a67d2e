#pragma once
// The panel of the one selected army or fleet: a row per regiment or ship
// (its name can be edited), a fleet's load capacity, and the unit's special
// orders: attack natives, burn or seize a colony, scorch the earth, the
// three detachments, consolidate, patrol on and off, and stepping to the
// owner's next or previous unit. Every order is a posted command.
//
// The panel and its rows hold their unit and regiments by id and find them
// again before every use: a unit gone while shown leaves the panel inert
// (nothing posted, nothing rebuilt) until the screen shows another; a
// regiment gone leaves its row inert until the list is rebuilt.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/InGameView.h"
#include "military/UnitReference.h"

class CButton;
class CFixedWindow;
class CGui;
class CInGameIdler;
class CListboxWidget;
class CSubUnit;
class CUnit;

// A regiment or ship as a row of the panel's list. Its name is committed as
// a rename when the row is deleted, if it changed and is not blank.
class CSubUnitEntry : public CStandardlistboxItem {
public:
    CSubUnitEntry(CInGameIdler& screen, const CSubUnit& subUnit);
    ~CSubUnitEntry() override;

    // Strength, type and kind again, when the regiment is still there.
    void Refresh();
    // The row and all its widgets, the mercenary band only for a mercenary.
    void Show() override;
    // The row is deleted without committing its name (the screen is going).
    void DropName() { m_commit = false; }
    const CId& GetSubUnitId() const { return m_subUnit.GetId(); }

private:
    CInGameIdler& m_screen;
    CSubUnitReference m_subUnit;
    bool m_mercenary = false;
    bool m_commit = true;
};

class CSingleUnitPanel : public CInGameView {
public:
    explicit CSingleUnitPanel(CInGameIdler& screen);
    ~CSingleUnitPanel() override;
    CSingleUnitPanel(const CSingleUnitPanel&) = delete;
    CSingleUnitPanel& operator=(const CSingleUnitPanel&) = delete;

    // The screen's calls: the unit to show, then Open (Show) and Close
    // (Hide); Update once a frame while exactly one unit is selected.
    void SetUnit(const CUnit* unit) override;
    void Open() override;
    void Close() override;
    bool Update() override;

    // The list rebuilt for the unit, the window shown.
    void Show();
    // The window hidden and the rows deleted (edited names committed).
    void Hide();
    bool IsShown() const;
    // checkList: the list is rebuilt when its row count is not the unit's.
    void Update(bool checkList);

    void OnOrderButton(CButton& button);
    void OnNextUnit() { StepUnit(1); }
    void OnPrevUnit() { StepUnit(-1); }

    // The unit shown; null once it is gone.
    CUnit* GetShownUnit() const { return m_unit.Resolve(); }
    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetList() const;
    const std::vector<CSubUnitEntry*>& GetEntries() const { return m_entries; }

private:
    void DeleteRows(bool commit);
    void UpdateFleet(const CUnit& fleet);
    void UpdateArmy(const CUnit& army);
    // The owner's unit that far from the shown one in its list, wrapping.
    void StepUnit(int32_t step);

    CInGameIdler& m_screen;
    CGui& m_gui;
    CFixedWindow* m_window = nullptr;
    CUnitReference m_unit;
    std::vector<CSubUnitEntry*> m_entries;
    CButtonObserverGlue<CSingleUnitPanel> m_orderGlue;
    CButtonObserverGlue<CSingleUnitPanel> m_nextGlue;
    CButtonObserverGlue<CSingleUnitPanel> m_prevGlue;
    bool m_shown = false;
};
