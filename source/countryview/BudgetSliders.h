#pragma once
// The economy tab's budget sliders: one per budget slider of the player's
// country, each showing in ducats a month how much of the estimated income
// goes to it, its progress towards the next level and a boost button. The
// tab keeps them adding up to the income every frame and posts the shares
// when it is left; the player locks a slider by right-clicking its thumb,
// and the thumbs hold the locks until the shares are posted with them.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FixedPoint.h"
#include "gui/Observers.h"

class CCountry;
class CDistributionSetting;
class CFixedWindow;
class CInGameIdler;
class CScrollbar;

class CEconomySlider {
public:
    // The slider of the player's budget slider at index (the country's
    // order: 0 the treasury), its window made hidden.
    CEconomySlider(CInGameIdler& owner, int32_t index);
    CEconomySlider(const CEconomySlider&) = delete;
    CEconomySlider& operator=(const CEconomySlider&) = delete;
    ~CEconomySlider();

    CFixedWindow* GetWindow() const;
    CScrollbar* GetBar() const;
    // The player's budget slider it shows (null once the country has none
    // at that place).
    const CDistributionSetting* GetSetting() const;
    int32_t GetIndex() const { return m_index; }

    float GetValue() const;
    // Observers told.
    void SetValue(float value);
    // The bar's maximum rounded to a tenth.
    float GetMaximum() const;
    // The same minimum and step, the new maximum.
    void SetMaximum(float maximum);
    // The thumb is disabled (by the player or because the slider is maxed).
    bool IsLocked() const;
    void DisableThumb();
    // Changed by the player this frame, or the thumb pressed or dragged.
    bool IsHeld() const;
    // Reads (and clears) the bar's changed flag for this frame.
    void PollChanged();
    bool WasChanged() const { return m_changed; }

    // The boost button, value, progress and level from the country; a
    // maxed slider is locked at 0.
    void UpdateDisplay();
    // The value from the budget slider's share of the maximum, then the
    // display; a maxed slider gives up its value (ReleasedShare).
    void ResetFromSetting();
    float GetReleasedShare() const { return m_releasedShare; }
    void HideBoostButton();
    // Posts the paid boost of the budget slider.
    void OnBoost();

private:
    const CCountry* Player() const;
    void LockMaxed();

    CInGameIdler& m_owner;
    int32_t m_index;
    CButtonObserverGlue<CEconomySlider> m_boostGlue;
    CFixedWindow* m_window = nullptr;
    bool m_changed = false;
    float m_releasedShare = 0.0f;
};

// The country of the screen's player, or null.
const CCountry* EconomyPlayer(const CInGameIdler& screen);

using EconomySliders = std::vector<std::unique_ptr<CEconomySlider>>;

// sign(v) x trunc(|v| x 10 + 0.5) / 10: halves away from zero.
float RoundToTenth(float value);
// Moves a slider by a share (rounded to a tenth) within 0 .. its maximum;
// returns the change made (0 for a locked slider).
float ApplyShare(CEconomySlider& slider, float share);
// One frame's balancing: the sliders that are neither locked nor held take
// what the values lack of (or have beyond) the last slider's maximum, from
// the last slider towards the first.
void BalanceEconomySliders(const EconomySliders& sliders);
// The shares of the income the values make, in the sliders' order, capped
// at 1.000 together from the last slider backwards (the first is cut
// first); empty for an income of 0 or less, which gives no shares.
std::vector<CFixedPoint> EconomySliderShares(const EconomySliders& sliders, float income);
// The lock list as the country keeps it: entry p is the slider p places
// from the last, 1 when its thumb is disabled.
std::vector<int32_t> EconomySliderLocks(const EconomySliders& sliders);
