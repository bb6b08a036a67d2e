/*
 * Refreshes the top bar's widgets from the player's country and starts a blink when a kept number
 * changes. Update formats each value, compares stability and envoy counts as shown with those of
 * the last call, and hands a CIconBlink to the screen's updateables for each change. From then on
 * the blink runs on the screen's clock, apart from the bar, until its own Update answers false.
 */
#include "ingame/TopBar.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "military/Regiment.h"
#include "rules/Settings.h"

// --- the blink ----------------------------------------------------------------------------------------------

CIconBlink::CIconBlink(CButton& icon, const CKT7Idler& screen)
    : m_icon(icon), m_screen(screen), m_lastToggle(screen.GetClock()), m_start(m_lastToggle) {}

bool CIconBlink::Update() {
    const double now = m_screen.GetClock();
    // The icon's frame index is its sprite's frame less one.
    if (now - m_start > kBlinkSeconds) {
        // The end is tested before the flip, so the icon finishes on layer 1 even when the last
        // flip left it on 3.
        m_icon.SetLayer(1);
        return false;
    }
    if (now - m_lastToggle > kToggleSeconds) {
        // Counting restarts from now, not from when the flip was due, so a slow frame causes one
        // flip and no catching up.
        m_lastToggle = now;
        m_icon.SetLayer(m_icon.GetLayer() - 1 == 0 ? 3 : 1);
    }
    return true;
}

// --- the numbers --------------------------------------------------------------------------------------------

const std::array<const char*, CTopBar::kEnvoyKinds> CTopBar::kEnvoyTexts = {
    "text_settlers", "text_merchants", "text_missionaries", "text_spies", "text_diplomats"};
const std::array<const char*, CTopBar::kEnvoyKinds> CTopBar::kEnvoyIcons = {
    "icon_settler", "icon_merchant", "icon_missionary", "icon_spy", "icon_diplomat"};

// Drops the fraction towards zero: 2999 gives 2 and -500 gives 0. Large values also feel the
// float's precision: 99999999 rounds to 100000000 and gives 100000, where integer division would
// give 99999.
int32_t CTopBar::WholeOf(int32_t thousandths) {
    // Through a single-precision float, as the bar has always shown them.
    const float value = static_cast<float>(thousandths) / 1000.0f;
    return static_cast<int32_t>(value);
}

std::string CTopBar::FormatStability(int32_t thousandths) {
    // The sign goes by the thousandths: -0.5 shows "0", 0 shows "+0".
    return (thousandths >= 0 ? "+" : "") + std::to_string(WholeOf(thousandths));
}

std::string CTopBar::FormatPrestige(int32_t thousandths) {
    // The float's step shows: 0.29 gives 28.
    const float value = static_cast<float>(thousandths) / 1000.0f;
    // The float nearest 0.29 lies slightly below it, and the product in double keeps that:
    // 28.999999 is cut to 28. Multiplying in float could round it up to 29.
    const int32_t shown = static_cast<int32_t>(static_cast<double>(value) * 100.0);
    // The sign goes by the shown number, unlike stability's, so 0 has no plus, and neither has 5
    // thousandths, which shows as 0.
    return (shown > 0 ? "+" : "") + std::to_string(shown);
}

// Counts of 1 to 4 take W for every kind. Outside that range settlers take G, other kinds take G
// only at exactly 5, and the rest take g: no settlers is G, no merchants is g.
std::string CTopBar::FormatEnvoys(int32_t kind, int32_t count) {
    const char* colour;
    if (count >= 1 && count <= 4)
        colour = "\xA7W";
    else if (kind == 0 || count == 5)
        colour = "\xA7G";
    else
        colour = "\xA7g";
    // The closing code puts text that follows back to W.
    return colour + std::to_string(count) + "\xA7W";
}

// --- the frame ----------------------------------------------------------------------------------------------

namespace {

void SetTopBarLabel(CFixedWindow& bar, const char* name, const std::string& text) {
    if (CTextLabel* label = bar.GetTextLabel(name)) label->SetText(text);
}

// An icon of the bar, or a button standing in its place.
CButton* FindTopBarSprite(CFixedWindow& bar, const char* name) {
    // The icon is preferred when the bar has both; null means the bar has neither, and the callers
    // then skip it.
    if (CIcon* icon = bar.GetIcon(name)) return icon;
    return bar.GetButton(name);
}

}  // namespace

void CTopBar::Blink(CFixedWindow& bar, const char* icon) {
    // The screen owns the blink, but the blink holds plain references to the widget and the
    // screen, so the widget has to outlive it.
    if (CButton* widget = FindTopBarSprite(bar, icon))
        m_screen.AddUpdateable(std::make_unique<CIconBlink>(*widget, m_screen));
}

void CTopBar::Update(CFixedWindow& bar, bool paused) {
    const CGameState* state = GetGameState();
    if (!state || !HasCountryDatabase()) return;
    const CCountryTag tag = state->GetPlayerTag();
    const CCountry* country = tag.IsValid() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
    if (!country) return;
    const STextVariantKey options = GetSettings().GetTextVariantKey();

    const CKT7Date& date = state->GetCurrentDate();
    // The flag forces the first formatting, whatever date m_shownDate starts with.
    if (!m_dateShown || date.GetTimeCount() != m_shownDate.GetTimeCount()) {
        SetTopBarLabel(bar, "DateText", date.Format(kDateFormat, options));
        m_shownDate = date;
        m_dateShown = true;
    }
    SetTopBarLabel(bar, "PlayerNationText", tag.GetName());
    if (CButton* shield = bar.GetButton("player_shield")) shield->SetValue(tag.GetIndex());
    SetTopBarLabel(bar, "text_gold", std::to_string(WholeOf(country->GetTreasury().GetRaw())));
    SetTopBarLabel(bar, "text_manpower", FormatMenCount(country->GetManpower()));

    const int32_t stability = country->GetStability().GetRaw();
    SetTopBarLabel(bar, "text_stability", FormatStability(stability));
    const int32_t shownStability = WholeOf(stability);
    // Whole numbers are compared, so going from 1200 to 1900 thousandths causes no blink, while
    // 1900 to 2000 does.
    if (m_blinkEnabled && shownStability != m_stability) Blink(bar, "icon_stability");
    m_stability = shownStability;

    SetTopBarLabel(bar, "text_prestige", FormatPrestige(country->GetPrestige().GetRaw()));

    for (int32_t kind = 0; kind < kEnvoyKinds; ++kind) {
        const int32_t count = WholeOf(country->GetEnvoys(kind).GetRaw());
        SetTopBarLabel(bar, kEnvoyTexts[kind], FormatEnvoys(kind, count));
        // The kept counts start at -1, so the first update normally counts as a change and
        // refreshes the ledger too; only the blink waits for m_blinkEnabled.
        const bool changed = count != m_envoys[kind];
        // The ledger's merchant figures follow the bar's count.
        if (kind == 1 && changed) m_screen.RefreshLedger();
        if (m_blinkEnabled && changed) Blink(bar, kEnvoyIcons[kind]);
        m_envoys[kind] = count;
    }

    if (CButton* speed = FindTopBarSprite(bar, "speed_indicator"))
        speed->SetLayer(SpeedFrame(paused, state->GetGameSpeed()));
    // Set only after the kept values are filled. The early returns above leave it unset, so
    // updates without a country do not use up the quiet first one.
    m_blinkEnabled = true;
}
