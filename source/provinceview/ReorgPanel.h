#pragma once
// The reorganise window: two units of one country standing in one province,
// their regiments or ships side by side, each row with a button that hands
// its regiment to the other unit. The lists follow the executed transfers
// (the scroll position kept); the window closes when the units part or the
// selection changes, and closing disbands a unit left empty.
//
// The window and its rows hold units and regiments by id and find them
// again before every use: a unit gone closes the window, and a row whose
// regiment or target is gone ignores its button.
#include <cstdint>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/InGameView.h"
#include "military/UnitReference.h"

class CFixedWindow;
class CGui;
class CInGameIdler;
class CListboxWidget;
class CSubUnit;
class CUnit;

// A regiment or ship of one side, moved to the other unit by its button.
class CReorgEntry : public CStandardlistboxItem {
public:
    CReorgEntry(CInGameIdler& screen, const CSubUnit& subUnit, const CUnit& target, const std::string& rowType);
    ~CReorgEntry() override;

    // Posts the transfer when the regiment and the target are both there.
    void OnTransfer();
    const CId& GetSubUnitId() const { return m_subUnit.GetId(); }

private:
    CInGameIdler& m_screen;
    CSubUnitReference m_subUnit;
    CUnitReference m_target;
    CButtonObserverGlue<CReorgEntry> m_transferGlue;
};

class CReorgPanel : public CInGameView {
public:
    explicit CReorgPanel(CInGameIdler& screen);
    ~CReorgPanel() override;
    CReorgPanel(const CReorgPanel&) = delete;
    CReorgPanel& operator=(const CReorgPanel&) = delete;

    void SetUnits(const CUnit* left, const CUnit* right) override;
    // A unit the game takes away is neither shown nor disbanded on closing.
    void ForgetUnit(const CUnit& unit) override;
    // Both lists filled, left then right, the names set, the window shown
    // above the others.
    void Open() override;
    // False when the units no longer share a province (or one is gone);
    // rebuilds the lists when a count changed.
    bool Update() override;
    // Hidden; an emptied unit is disbanded, left then right.
    void Close() override;
    bool IsShown() const { return m_shown; }
    void BringToFront();
    void OnClose();

    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetList(bool left) const;
    CUnit* GetLeftUnit() const { return m_left.Resolve(); }
    CUnit* GetRightUnit() const { return m_right.Resolve(); }

private:
    void FillList(CListboxWidget* list, const CUnit& source, const CUnit& target, const char* rowType);

    CInGameIdler& m_screen;
    CGui& m_gui;
    CFixedWindow* m_window = nullptr;
    CUnitReference m_left;
    CUnitReference m_right;
    bool m_shown = false;
    CButtonObserverGlue<CReorgPanel> m_closeGlue;
};
