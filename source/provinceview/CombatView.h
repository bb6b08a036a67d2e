#pragma once
// The battle window: one land or naval battle that a selected unit fights
// in. Both sides' commanders, shields, morale and strengths by kind, a land
// battle's front and back lines as coloured counters and the day's
// modifiers, a naval battle's ships in one list per side, the phase, the
// name and the terrain; it plays the battle's loop and, one at a time, its
// random sounds from a generator of its own. Its one order, the close
// button, only asks the screen to empty the selection.
//
// The battle is held weakly (the combat manager owns it): one that ended
// hides the window until the screen drops it. Units, regiments and ships
// are read afresh every frame; a ship row keeps only its ship's id.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/Random.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/InGameView.h"
#include "military/UnitReference.h"

class CCombat;
class CCombatant;
class CFixedWindow;
class CGui;
class CGuiObject;
class CInGameIdler;
class CListboxWidget;
class CSubUnit;
struct STooltipData;

// A ship of a naval battle as a row of its side's list: name, strength and
// kind. The row finds its ship by id before every use, so a sunk ship
// leaves it inert until the lists are built again.
class CNavyOption : public CStandardlistboxItem {
public:
    CNavyOption(const CSubUnit& ship, CGui* gui);
    ~CNavyOption() override = default;

    // The strength again, when the ship is still there.
    void Refresh();
    // The widget is this row's name or icon.
    bool OwnsWidget(const CGuiObject* widget) const;
    // The ship's name, "==> " and its target's (or "---"), and its kind and
    // strength; empty once the ship is gone.
    void GetTooltip(STooltipData& out) const;
    const CId& GetShipId() const { return m_ship.GetId(); }

private:
    CSubUnitReference m_ship;
    std::string m_name;
};

class CCombatView : public CInGameView {
public:
    static constexpr int32_t kCounters = 30;
    static constexpr const char* kModifierBoxes[5] = {"dice", "shock", "fire", "terrain", "crossing"};

    CCombatView(CInGameIdler& screen, const std::shared_ptr<CCombat>& battle);
    ~CCombatView() override;
    CCombatView(const CCombatView&) = delete;
    CCombatView& operator=(const CCombatView&) = delete;

    void Open() override;
    void Close() override;
    // The frame's step: the ship lists when a side's count changed, the
    // values, one random sound at most. A side with nothing left to fight
    // (or a battle that ended) hides the window for good.
    bool Update() override;
    bool IsCloseRequested() const override { return m_closeRequested && !m_stopped; }
    void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
    bool GetTooltipFor(STooltipData& record, const CGuiObject& widget) const override;

    // Every value of the window again.
    void Refresh();
    void RebuildShipLists();
    void GetTooltip(STooltipData& out, const CGuiObject* widget) const;
    void OnClose();

    // The battle shown; null once it ended.
    std::shared_ptr<CCombat> GetBattle() const { return m_battle.lock(); }
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetSide(bool attacker) const;
    CListboxWidget* GetShipList(bool attacker) const;
    int32_t GetLastBattleSound() const { return m_lastBattleSound; }
    // The largest morale of any country taking part, at least 1.
    float GetReferenceMorale(const CCombat& battle) const;

private:
    // Shows the window with the parts of the battle's kind only.
    void ShowWindow();
    void SetupSide(CFixedWindow* side, bool attacker, bool land);
    void RefreshSide(const CCombat& battle, const CCombatant& side, CFixedWindow* window);
    void RefreshCounters(const CCombatant& side, CFixedWindow* window);
    void RefreshModifiers(const CCombatant& side, CFixedWindow* window);
    void PlayRandomSound(const CCombat& battle);
    const char* BackgroundName() const;

    CInGameIdler& m_screen;
    CGui& m_gui;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<CCombat> m_battle;
    bool m_naval = false;
    int32_t m_attackerShipCount = 0;
    int32_t m_defenderShipCount = 0;
    CRandomGenerator m_soundRandom;
    int32_t m_lastBattleSound = -1;
    CButtonObserverGlue<CCombatView> m_closeGlue;
    bool m_closeRequested = false;
    // The last Update found a side with nothing left.
    bool m_stopped = false;
};
