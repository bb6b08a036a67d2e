/*
 * Turns the player's budget shares into scrollbar amounts, keeps those amounts adding up to one
 * total, and turns them back into shares. A slider looks up its window and its setting afresh when
 * it needs them, so a window or country that is gone leads to calls that do nothing or return
 * zero. SetMaximum has to come before ResetFromSetting, which scales by the maximum.
 * BalanceEconomySliders then works on the whole list frame by frame, and EconomySliderShares and
 * EconomySliderLocks read the outcome.
 */
#include "countryview/BudgetSliders.h"

#include <cmath>
#include <cstdlib>

#include "commands/EconomyCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DistributionSetting.h"
#include "countryview/TabWidgets.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "ingame/InGameIdler.h"
#include "session/Session.h"

namespace {

constexpr const char* kSliderWindow = "domesticpanel_slider";
// A boost costs this much of the treasury.
constexpr int32_t kBoostTreasuryRaw = kBoostPriceRaw;
// Remainders below this are left to the next frame.
constexpr float kBalanceSlack = 0.005f;
// Slider moves are made in tenths: ApplyShare would round a share of 0.04 to 0 and move nothing,
// so BalanceEconomySliders raises small shares to this.
constexpr float kSmallestShare = 0.1f;

void ShowElement(CFixedWindow* window, const char* name, bool show) {
    CGuiObject* element = window ? window->FindElement(name) : nullptr;
    if (!element) return;
    if (show)
        element->Show();
    else
        element->Hide();
}

}  // namespace

const CCountry* EconomyPlayer(const CInGameIdler& screen) {
    const CCountryTag tag = screen.GetPlayerTag();
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

CEconomySlider::CEconomySlider(CInGameIdler& owner, int32_t index)
    : m_owner(owner), m_index(index), m_boostGlue(this, &CEconomySlider::OnBoost) {
    CGui& gui = owner.GetGui();
    // Without the window type m_window stays null, and the getters and setters then return 0 or do
    // nothing.
    if (!gui.GetType(kSliderWindow)) return;
    m_window = gui.CreateWindow(kSliderWindow, nullptr);
    if (!m_window) return;
    m_window->Hide();
    const CDistributionSetting* setting = GetSetting();
    if (setting) SetTabText(m_window, "title", setting->GetTitle());
    if (CButton* boost = m_window->GetButton("boost_button")) boost->AddObserver(&m_boostGlue);
    const std::string tag = setting ? setting->GetKey() : std::string();
    if (CGuiObject* progress = m_window->FindElement("domesticpanel_slider_progress")) progress->SetTag(tag);
    if (CScrollbar* bar = GetBar()) {
        bar->SetTag(tag);
        // A click on the track does not move the value.
        bar->DisableTrackJump();
    }
}

// The glue is a member, so the button has to let go of it before it dies with the slider. The
// window itself is not destroyed here.
CEconomySlider::~CEconomySlider() {
    if (CFixedWindow* window = GetWindow())
        if (CButton* boost = window->GetButton("boost_button")) boost->RemoveObserver(&m_boostGlue);
}

CFixedWindow* CEconomySlider::GetWindow() const {
    // The GUI may have dropped the window already, so Contains is asked about the bare pointer
    // before IsRemoved dereferences it. The order of the two tests matters.
    return m_window && m_owner.GetGui().Contains(m_window) && !m_window->IsRemoved() ? m_window : nullptr;
}

CScrollbar* CEconomySlider::GetBar() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetScrollbar("actual_slider") : nullptr;
}

const CCountry* CEconomySlider::Player() const { return EconomyPlayer(m_owner); }

const CDistributionSetting* CEconomySlider::GetSetting() const {
    const CCountry* country = Player();
    if (!country || m_index < 0 || static_cast<size_t>(m_index) >= country->GetDistribution().size()) return nullptr;
    return country->GetDistribution()[static_cast<size_t>(m_index)].get();
}

float CEconomySlider::GetValue() const {
    const CScrollbar* bar = GetBar();
    return bar ? bar->GetFloatValue() : 0.0f;
}

void CEconomySlider::SetValue(float value) {
    if (CScrollbar* bar = GetBar()) bar->SetValue(value, false);
}

float CEconomySlider::GetMaximum() const {
    const CScrollbar* bar = GetBar();
    return bar ? RoundToTenth(bar->GetMaximum()) : 0.0f;
}

void CEconomySlider::SetMaximum(float maximum) {
    CScrollbar* bar = GetBar();
    if (!bar) return;
    // The range is replaced as a whole, so the minimum and step are read first and handed back
    // unchanged.
    const ScrollbarRange range = bar->GetRange();
    bar->SetRange(ScrollbarRange(range.minimum, ScrollbarThousandths(maximum), range.step));
}

bool CEconomySlider::IsLocked() const {
    const CScrollbar* bar = GetBar();
    return bar && bar->IsLocked();
}

void CEconomySlider::DisableThumb() {
    if (CScrollbar* bar = GetBar())
        if (CPictureButton* thumb = bar->GetSlider()) thumb->Disable();
}

bool CEconomySlider::IsHeld() const {
    // m_changed stands from one PollChanged to the next, which keeps a slider the player just
    // moved out of that frame's balancing even when the thumb is already up.
    if (m_changed) return true;
    const CScrollbar* bar = GetBar();
    const CPictureButton* thumb = bar ? bar->GetSlider() : nullptr;
    if (!thumb) return false;
    const int32_t state = thumb->GetState();
    return state == CButton::STATE_PRESSED || state == CButton::STATE_HELD;
}

void CEconomySlider::PollChanged() {
    CScrollbar* bar = GetBar();
    // Taking the flag clears it: a second poll in the same frame would forget the player's change
    // and let the balancing move that slider.
    m_changed = bar && bar->TakeChanged();
}

void CEconomySlider::LockMaxed() {
    if (CScrollbar* bar = GetBar()) bar->Lock();
    // The value must be saved before it is zeroed. Another call on the emptied slider saves 0, so
    // the released share is to be read after ResetFromSetting and before the next UpdateDisplay.
    m_releasedShare = GetValue();
    SetValue(0.0f);
}

void CEconomySlider::UpdateDisplay() {
    CFixedWindow* window = GetWindow();
    const CDistributionSetting* setting = GetSetting();
    const CCountry* country = Player();
    if (!window || !setting || !country) return;
    if (CButton* boost = window->GetButton("boost_button")) {
        if (country->GetTreasury().GetRaw() >= kBoostTreasuryRaw)
            boost->Enable();
        else
            boost->Disable();
    }
    // The raw figure counts thousandths: raw 500 gives 0.5 and picks icon layer 50. A negative
    // progress hides the widgets instead.
    const float progress = static_cast<float>(setting->GetProgress().GetRaw()) / 1000.0f;
    SetTabText(window, "value", FloatToStringFixed(GetValue(), 1));
    if (progress < 0.0f) {
        ShowElement(window, "domesticpanel_slider_progress", false);
        ShowElement(window, "tech_circle", false);
        ShowElement(window, "current_tech_level", false);
    } else {
        std::string level = std::to_string(setting->GetLevel());
        // For this setting the country's stability is written in place of the level, with a plus
        // sign when it is above 0.
        if (setting->GetKey() == "stability") {
            const CFixedPoint stability = country->GetStability();
            level = (stability.GetRaw() > 0 ? "+" : "") + FixedPointToString(stability);
        }
        SetTabText(window, "current_tech_level", level);
        if (CIcon* icon = window->GetIcon("domesticpanel_slider_progress")) {
            icon->Show();
            icon->SetLayer(static_cast<int32_t>(progress * 100.0f));
        }
    }
    if (setting->IsMaxedOut()) LockMaxed();
}

void CEconomySlider::ResetFromSetting() {
    const CDistributionSetting* setting = GetSetting();
    if (!setting) return;
    // A share of raw 250 with a maximum of 40.0 gives 0.25 x 40 = 10.0.
    const float value = RoundToTenth(static_cast<float>(setting->GetShare().GetRaw()) / 1000.0f * GetMaximum());
    SetValue(value);
    UpdateDisplay();
    if (setting->IsMaxedOut()) {
        // The display has already emptied a maxed slider: what it gives up
        // is the amount its share stood for.
        LockMaxed();
        m_releasedShare = value;
    } else {
        // A bar locked earlier comes back unlocked here, so a lock that should last has to be put
        // on after the reset.
        if (CScrollbar* bar = GetBar()) bar->Unlock();
        m_releasedShare = 0.0f;
    }
}

void CEconomySlider::HideBoostButton() { ShowElement(GetWindow(), "boost_button", false); }

void CEconomySlider::OnBoost() {
    const CDistributionSetting* setting = GetSetting();
    CSession* session = m_owner.GetSession();
    if (!setting || !session) return;
    session->PostCommand(std::make_unique<CBoostCommand>(m_owner.GetPlayerTag(), setting->GetKey()));
}

// --- the tab's steps over the list ----------------------------------------------------------

float RoundToTenth(float value) {
    // Rounding works on the magnitude and the sign is put back after: -2.25 becomes 22.5 + 0.5 =
    // 23, then 2.3, then -2.3. Truncating -22.5 + 0.5 directly would give -2.2.
    const float magnitude = std::trunc(std::fabs(value) * 10.0f + 0.5f) / 10.0f;
    return value < 0.0f ? -magnitude : magnitude;
}

float ApplyShare(CEconomySlider& slider, float share) {
    share = RoundToTenth(share);
    if (slider.IsLocked()) return 0.0f;
    const float old = slider.GetValue();
    if (share < 0.0f) {
        // A cut stops at 0 and reports only what was taken: from 0.3, a share of -0.5 leaves 0 and
        // returns -0.3.
        if (old + share > 0.0f) {
            slider.SetValue(old + share);
            return share;
        }
        slider.SetValue(0.0f);
        return -old;
    }
    if (share == 0.0f) return 0.0f;
    const float maximum = slider.GetMaximum();
    // A rise stops at the maximum in the same way: at 9.8 of 10.0, a share of 0.5 sets 10.0 and
    // returns 0.2.
    if (maximum - old - share > 0.0f) {
        slider.SetValue(old + share);
        return share;
    }
    slider.SetValue(maximum);
    return maximum - old;
}

void BalanceEconomySliders(const EconomySliders& sliders) {
    if (sliders.empty()) return;
    float remaining = sliders.back()->GetMaximum();
    int32_t free = static_cast<int32_t>(sliders.size());
    for (auto it = sliders.rbegin(); it != sliders.rend(); ++it) {
        CEconomySlider& slider = **it;
        // UpdateDisplay comes first because it can empty and lock a maxed slider, which changes
        // both the value and the lock read below. PollChanged must precede IsHeld, which reads its
        // flag.
        slider.UpdateDisplay();
        slider.PollChanged();
        remaining -= slider.GetValue();
        if (slider.IsLocked() || slider.IsHeld()) --free;
    }
    // With no slider free to move there is nobody to take the difference, and the division below
    // would be by zero.
    if (free == 0) return;
    float share = remaining / static_cast<float>(free);
    // With 0.1 left for four free sliders the share is 0.025, which would round to 0. Raised to
    // 0.1, it goes whole to the first free slider from the end that has room.
    if (std::fabs(remaining) > kBalanceSlack && std::fabs(share) < kSmallestShare)
        share = share >= 0.0f ? kSmallestShare : -kSmallestShare;
    for (auto it = sliders.rbegin(); it != sliders.rend(); ++it) {
        // If one of four sliders is dragged 3.0 past the total, remaining is -3.0 and the other
        // three lose 1.0 each. Subtracting the change really made, not the share, leaves what a
        // slider at its limit could not take for a later frame.
        if (remaining != 0.0f && !(*it)->IsHeld()) remaining -= ApplyShare(**it, share);
        if (std::fabs(remaining) < kBalanceSlack) break;
    }
}

std::vector<CFixedPoint> EconomySliderShares(const EconomySliders& sliders, float income) {
    const CFixedPoint total = FixedFromFloat(income);
    std::vector<CFixedPoint> shares(sliders.size());
    // An income of 0 would make every share the division's -0.001, and a
    // negative one shares of the wrong sign: no budget to post.
    if (total.GetRaw() <= 0) return {};
    int32_t sum = 0;
    // The index is tested before it is lowered, so the unsigned count ends after slider 0 instead
    // of wrapping round.
    for (size_t i = sliders.size(); i-- > 0;) {
        CFixedPoint share = FixedDividedBy(FixedFromFloat(sliders[i]->GetValue()), total);
        // With 900 already given out, a share of 150 is cut to 100. The sum is then 1000, and
        // positive shares still to come are cut to 0.
        if (sum + share.GetRaw() > 1000) share = CFixedPoint(1000 - sum);
        sum = std::min(1000, sum + share.GetRaw());
        shares[i] = share;
    }
    return shares;
}

std::vector<int32_t> EconomySliderLocks(const EconomySliders& sliders) {
    std::vector<int32_t> locks;
    // This order is the reverse of EconomySliderShares: three sliders with only the first locked
    // give 0, 0, 1.
    for (auto it = sliders.rbegin(); it != sliders.rend(); ++it) locks.push_back((*it)->IsLocked() ? 1 : 0);
    return locks;
}
