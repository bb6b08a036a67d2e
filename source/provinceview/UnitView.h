#pragma once
// The panel of one selected army or fleet: its name (typed over, the new
// name posted when the panel closes), kind, leader, strength, attrition,
// morale and place, the armies a fleet carries, and its orders: the leader
// choice, disbanding after a question, a new empty unit beside it to share
// the regiments or ships with, and leaving the selection.
//
// The panel holds its unit by reference and looks it up before each use: a
// unit that is gone (disbanded, destroyed, merged away) leaves the panel
// inert until the screen drops it, and nothing is posted for it. The
// question holds its unit the same way.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/ObjectId.h"
#include "gui/Observers.h"
#include "ingame/InGameView.h"
#include "ingame/KT7Dialog.h"
#include "military/UnitReference.h"

class CEditBox;
class CFixedWindow;
class CGui;
class CInGameIdler;
class CLeaderAssignmentPanel;
class CUnit;

namespace unitview {

// The morale frame of the average morale m against the owner's maximum: a
// frame per percent from 1, full morale 101, and 101 above the maximum too.
int32_t MoraleFrame(CFixedPoint morale, CFixedPoint maximum);
// The attrition as a whole number followed by "%".
std::string AttritionText(CFixedPoint attrition);

}  // namespace unitview

class CUnitView : public CInGameView {
public:
    CUnitView(CUnit& unit, CInGameIdler& screen);
    // Commits the name, lets go of the window and the leader choice, and
    // hands the selection to the fleet of an army aboard that leaves it.
    ~CUnitView() override;
    CUnitView(const CUnitView&) = delete;
    CUnitView& operator=(const CUnitView&) = delete;

    void Open() override;
    void Close() override;
    // The frame's fill of the window from the unit; the pending new unit,
    // once made, joins the selection and the reorganise window opens.
    bool Update() override;
    void MoveTo(int32_t x, int32_t y) override;
    void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
    // The screen's hold on the unit: null when the unit goes, which leaves
    // the panel inert.
    void SetUnit(const CUnit* unit) override;
    // The panel's widget of that name, so the screen's tooltips find the
    // unit a hovered widget belongs to.
    const CGuiObject* FindWidget(const std::string& typeName) const override;

    void OnUnitType();
    void OnLeader();
    void OnDisband();
    void OnNewUnit();
    void OnDeselect();
    void OnEmbarked();

    // The unit shown, null once it is gone.
    CUnit* GetShownUnit() const;
    CFixedWindow* GetWindow() const { return m_window; }
    CLeaderAssignmentPanel* GetLeaderPanel() const { return m_leaderPanel.get(); }
    const CId& GetPendingUnitId() const { return m_pendingUnitId; }

private:
    void Fill(CUnit& unit);
    void EnableButtons(CUnit& unit);
    void CommitName(const CUnit& unit);
    void BindButton(CFixedWindow* window, const char* name, CButtonObserver& glue, bool bind);
    void BindButtons(bool bind);

    CInGameIdler& m_screen;
    CGui& m_gui;
    CFixedWindow* m_window = nullptr;
    CUnitReference m_unit;
    CId m_pendingUnitId;
    std::unique_ptr<CLeaderAssignmentPanel> m_leaderPanel;
    CButtonObserverGlue<CUnitView> m_unitTypeGlue;
    CButtonObserverGlue<CUnitView> m_leaderGlue;
    CButtonObserverGlue<CUnitView> m_disbandGlue;
    CButtonObserverGlue<CUnitView> m_newUnitGlue;
    CButtonObserverGlue<CUnitView> m_deselectGlue;
    CButtonObserverGlue<CUnitView> m_embarkedGlue;
};

// The question before a unit is disbanded ("DefaultConfirm"): agreeing posts
// the disband of the unit while it is still there; the question ends by
// itself once the unit is gone.
class CConfirmDisband : public CKT7Dialog {
public:
    CConfirmDisband(CInGameIdler& screen, const CUnit& unit);
    void OnAgree() override;
    bool IsValid() const override;
    const CId& GetUnitId() const { return m_unit.GetId(); }

private:
    CInGameIdler& m_screen;
    CUnitReference m_unit;
};
