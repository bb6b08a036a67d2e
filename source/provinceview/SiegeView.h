#pragma once
// The siege window: one siege as the player follows it, its two sides'
// shields and morale, the walls, the besiegers by kind, the garrison, the
// breach, an assault under way, the siege's progress and status, and the
// one order, the assault. It plays the siege's sounds from a generator of
// its own.
//
// The view holds its siege weakly (the combat manager owns it): a siege
// that ended, or that the province no longer holds, ends the view at its
// next Update, and nothing of it is read after that.
#include <cstdint>
#include <memory>
#include <string>

#include "data/Random.h"
#include "gui/Observers.h"
#include "ingame/InGameView.h"

class CCombat;
class CFixedWindow;
class CGui;
class CInGameIdler;
class CProvince;
class CSiegeCombat;

class CSiegeView : public CInGameView {
public:
    CSiegeView(CInGameIdler& screen, const std::shared_ptr<CCombat>& siege);
    ~CSiegeView() override;
    CSiegeView(const CSiegeView&) = delete;
    CSiegeView& operator=(const CSiegeView&) = delete;

    void Open() override;
    void Close() override;
    // False once the view has nothing to show: its siege is over or no
    // longer the province's, no country besieges, or the player closed it
    // (IsCloseRequested; the screen then empties its selection).
    bool Update() override;
    bool IsCloseRequested() const override { return m_closeRequested; }
    void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;

    // The siege shown; null once it ended.
    CSiegeCombat* GetSiege() const;
    const CSiegeCombat* GetShownSiege() const override { return GetSiege(); }
    CFixedWindow* GetWindow() const { return m_window; }
    int32_t GetLastBattleSound() const { return m_lastBattleSound; }

    void OnAssault();
    void OnClose();

private:
    // The province's siege, alive for the caller's use; null when it is
    // another one or gone.
    std::shared_ptr<CCombat> HeldSiege() const;
    void Fill(const CSiegeCombat& siege);
    bool CanAssault(const CSiegeCombat& siege) const;
    void PlaySounds(const CSiegeCombat& siege);

    CInGameIdler& m_screen;
    CGui& m_gui;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<CCombat> m_siege;
    CProvince* m_province = nullptr;
    bool m_closeRequested = false;
    CButtonObserverGlue<CSiegeView> m_assaultGlue;
    CButtonObserverGlue<CSiegeView> m_closeGlue;
    int32_t m_lastBattleSound = -1;
    CRandomGenerator m_random;
};
