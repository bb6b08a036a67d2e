#pragma once
// The papacy view ("papacy_window"): who controls the curia, the crusade's
// target, and one small window per cardinal with its title, name and seat,
// the shield of its controller, and the chance and cost of a bribe by the
// player with a "bribe_button" that posts the bribe. A shield takes the
// player to its country's capital. The texts are those of the last Show;
// each frame only the crusade shield and the bribe buttons follow the game.
#include <cstdint>
#include <vector>

#include "gui/Observers.h"
#include "ingame/InGameView.h"

class CButton;
class CCardinal;
class CFixedWindow;
class CKT7Idler;

class CPapacyView : public CInGameView {
public:
    explicit CPapacyView(CKT7Idler& screen);
    ~CPapacyView() override;
    CPapacyView(const CPapacyView&) = delete;
    CPapacyView& operator=(const CPapacyView&) = delete;

    // Show and Hide.
    void Open() override { Show(); }
    void Close() override { Hide(); }
    void Show();
    void Hide();
    bool Update() override;
    bool GetTooltipFor(STooltipData& record, const CGuiObject& widget) const override;

    void OnBribe(CButton& button);
    void OnShieldClicked(CButton& button);

    CFixedWindow* GetWindow() const { return m_window; }
    const std::vector<CButton*>& GetBribeButtons() const { return m_bribeButtons; }
    const std::vector<CButton*>& GetVoteShields() const { return m_voteShields; }

private:
    // The cardinal of the button in the list (null: none).
    const CCardinal* CardinalOf(const std::vector<CButton*>& list, const CGuiObject& button) const;

    CKT7Idler& m_screen;
    CFixedWindow* m_window = nullptr;
    CButtonObserverGlue<CPapacyView> m_closeGlue;
    std::vector<CButton*> m_voteShields;
    std::vector<CButton*> m_bribeButtons;
    CButtonObserverGlue<CPapacyView> m_shieldGlue;
    CButtonObserverGlue<CPapacyView> m_bribeGlue;
};
