// The province and colony rows, and the siege rows, which share the siege's
// state lines with a province row's siege icon.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "outliner/OutlinerMembers.h"
#include "outliner/OutlinerRows.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "text/TextFormat.h"

namespace {

// The count of units of 10^-decimals written with its point.
std::string ScaledText(int64_t scaled, int32_t decimals) {
    // The sign is taken off first so that padding and the point work on digits alone.
    const bool negative = scaled < 0;
    std::string digits = std::to_string(negative ? -scaled : scaled);
    if (decimals > 0) {
        // Small values need leading zeros to leave a digit before the point: 5 with two decimals
        // is padded to "005" and becomes "0.05".
        if (digits.size() <= static_cast<size_t>(decimals))
            digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
    }
    // A value that was rounded to zero carries no minus sign: -0.4 without decimals shows as "0".
    return negative && scaled != 0 ? "-" + digits : digits;
}

// Builds one "label: value" tooltip line. The caller passes its own line number for the text
// lookup, and its closing string has to end the colour opened before the value, or the colour
// would run on into the next lines.
std::string Line(int32_t line, const char* label, const std::string& value, const char* close) {
    return COutLinerMember::RenderText(line, label) + ": \xA7Y" + value + close;
}

}  // namespace

std::string RoundedText(CFixedPoint value, int32_t decimals) {
    decimals = std::clamp<int32_t>(decimals, 0, 3);
    int64_t divisor = 1;
    // The raw value has three decimals, so the divisor drops the ones not wanted: 1000 for none,
    // 10 for two, 1 for three.
    for (int32_t i = decimals; i < 3; ++i) divisor *= 10;
    const int64_t raw = value.GetRaw();
    // Rounding works on the magnitude, which sends halves away from zero on both sides: raw 2500
    // without decimals gives (2500 + 500) / 1000 = 3, and raw -2500 gives -3. With three decimals
    // the added half is 0 and the value stays exact.
    const int64_t magnitude = ((raw < 0 ? -raw : raw) + divisor / 2) / divisor;
    return ScaledText(raw < 0 ? -magnitude : magnitude, decimals);
}

std::string RoundedText(float value, int32_t decimals) {
    decimals = std::clamp<int32_t>(decimals, 0, 3);
    double scale = 1.0;
    for (int32_t i = 0; i < decimals; ++i) scale *= 10.0;
    // Scaling is done in double and std::round sends halves away from zero, matching the
    // fixed-point version: 0.125 with two decimals becomes 12.5, then 13, and shows as "0.13".
    return ScaledText(static_cast<int64_t>(std::round(static_cast<double>(value) * scale)), decimals);
}

bool IsRowElement(const COutLinerMember& row, const CGuiObject* widget, std::initializer_list<const char*> names) {
    // Without this a null widget would equal the null result for an element the row does not have.
    if (!widget) return false;
    for (const char* name : names)
        if (row.GetElement(name) == widget) return true;
    return false;
}

// --- what province and colony rows share ---------------------------------------------------------

COwnProvinceMember::COwnProvinceMember(CKT7Idler& screen, CProvince& province)
    : COutLinerMember(screen, kRowType, &province), m_clickGlue(this, &COwnProvinceMember::Click) {
    SetElementText("entry_text", province.GetName());
    // One glue serves both derived rows: it calls Click, which forwards to the virtual OnClick, so
    // the derived row's own action runs.
    ListenToClicks(m_clickGlue);
}

std::string COwnProvinceMember::OccupationText(const CCountryTag& tag) { return "@" + tag.GetText(); }

bool COwnProvinceMember::IsOccupied() const { return GetProvince()->IsOccupied(); }

void COwnProvinceMember::WriteOccupation() {
    const CCountryTag& controller = GetProvince()->GetControllerTag();
    // Only the text is handled here; whether the element is visible is up to the caller. The
    // remembered tag has to describe what the element currently holds, so code that writes
    // something else into "occupied" must reset it, as the colony row does.
    if (controller.GetIndex() == m_shownController.GetIndex()) return;
    m_shownController = controller;
    SetElementText("occupied", OccupationText(controller));
}

std::string COwnProvinceMember::OccupiedByText() const {
    TextSubstitutionList text = GetRowText(__LINE__, "OCCUPIEDBY");
    text.AddString("NATION", GetProvince()->GetControllerTag().GetName());
    return Render(text);
}

std::string COwnProvinceMember::GeneralLines(bool colony) const {
    const CProvince& province = *GetProvince();
    const CCulture* culture = province.GetCulture();
    const CReligion* religion = province.GetReligion();
    const int32_t decimals = colony ? 2 : 0;
    // Tariffs are left out of this sum and get their own line, in colony rows only. With raw
    // income 1234 a province row shows "1" and a colony row "1.23".
    const CFixedPoint income = province.GetTaxIncome() + province.GetManufactoryIncome() + province.GetProductionIncome();
    // A province without a culture or religion keeps the line, with nothing after the label.
    std::string text = Line(__LINE__, "CULTURE", culture ? culture->GetName() : std::string(), "\xA7W");
    if (colony)
        text += "\n" + Line(__LINE__, "LEDGER_POPULATION", RoundedText(province.GetCitySize(), 0), "\xA7W");
    text += "\n" + Line(__LINE__, "RELIGION", religion ? religion->GetDisplayName() : std::string(), "\xA7W");
    text += "\n" + Line(__LINE__, "OL_MANPOWER", RoundedText(province.GetManpower(), 0), "\xA7W");
    text += "\n" + Line(__LINE__, "TAX_INCOME", RoundedText(income, decimals), "\xA7W \xA4");
    if (colony)
        text += "\n" + Line(__LINE__, "TARIFFS", RoundedText(province.GetTariffIncome(), 2), "\xA7W \xA4");
    return text;
}

bool COwnProvinceMember::OwnsWidget(const CGuiObject* widget) const {
    return IsRowElement(*this, widget, {"entry_text", "outliner_standard", "occupied", "siege"});
}

// --- province rows -------------------------------------------------------------------------------

CProvinceMember::CProvinceMember(CKT7Idler& screen, CProvince& province) : COwnProvinceMember(screen, province) {}

void CProvinceMember::Apply() {
    if (IsOccupied()) {
        WriteOccupation();
        ShowElement("occupied", true);
    } else {
        // The mark is only hidden; its text and the remembered controller stay. If the same
        // country occupies the province again, showing the element is enough.
        ShowElement("occupied", false);
    }
    ShowElement("siege", GetProvince()->IsUnderSiege());
}

void CProvinceMember::Refresh() {
    // A hidden row is left alone, since applying the state would make its icons visible. Show
    // applies it when the row comes back.
    if (IsShown()) Apply();
}

void CProvinceMember::Show() {
    COwnProvinceMember::Show();
    // Has to follow the base Show, so that marks which do not apply are hidden again after the row
    // is shown.
    Apply();
}

STooltipData& CProvinceMember::GetTooltip(STooltipData& tooltip, const CGuiObject* widget) {
    const CProvince& province = *GetProvince();
    if (widget && widget == GetElement("siege")) {
        tooltip.header = RenderText(__LINE__, "UNDER_SIEGE");
        // The siege is fetched only while the province is under siege; otherwise the tooltip stops
        // after its first line.
        if (const CSiegeCombat* siege = province.IsUnderSiege() ? province.GetSiege() : nullptr)
            tooltip.header += "\n" + SiegeStateLines(*siege);
    } else if (widget && widget == GetElement("occupied") && IsOccupied()) {
        tooltip.header = OccupiedByText();
    } else {
        // Reached for the rest of the row, for a null widget, and for the occupation mark once the
        // occupation has ended.
        tooltip.header = GeneralLines(false);
    }
    return tooltip;
}

// Moves only the camera; unlike the colony row's click it leaves the selection alone.
void CProvinceMember::OnClick() { GetScreen()->CentreOnProvinceId(GetProvince()->GetId()); }

// --- colony rows ---------------------------------------------------------------------------------

CColonyMember::CColonyMember(CKT7Idler& screen, CProvince& province) : COwnProvinceMember(screen, province) {}

void CColonyMember::Refresh() {
    if (!IsShown()) return;
    if (!IsOccupied()) {
        // Forgetting the occupier lets a later occupation by the same
        // country write its mark again over the size.
        m_shownController = CCountryTag();
        // Colony rows use one element for two things: the colony level while free and the
        // occupier's mark while occupied. The level is written at each refresh of a shown row,
        // with no comparison first.
        SetElementText("occupied", IntToString(GetProvince()->GetColonyLevel()));
    } else {
        WriteOccupation();
    }
}

void CColonyMember::Show() {
    COwnProvinceMember::Show();
    // Only the occupier's mark is written here; the level of a free colony is left to Refresh.
    if (IsOccupied()) WriteOccupation();
    // Colony rows do not use the siege icon, so it is hidden after the base has shown the row.
    ShowElement("siege", false);
}

STooltipData& CColonyMember::GetTooltip(STooltipData& tooltip, const CGuiObject* widget) {
    // The same element shows the level of a free colony, so the widget alone does not decide:
    // without an occupation it gets the general lines.
    if (widget && widget == GetElement("occupied") && IsOccupied())
        tooltip.header = OccupiedByText();
    else
        tooltip.header = GeneralLines(true);
    return tooltip;
}

void CColonyMember::OnClick() {
    CKT7Idler& screen = *GetScreen();
    screen.CentreOnProvinceId(GetProvince()->GetId());
    // Clearing comes first so that the province ends up as the only selected object.
    screen.ClearSelection();
    screen.SelectObject(*GetProvince());
}

// --- sieges --------------------------------------------------------------------------------------

const char* SiegeProgressKey(int32_t result) {
    if (result < 1) return "CRBSIEGE1";
    // Results 1 and 2 share a key, so the digit in the key equals the result only from 2 to 6;
    // negative results fall under the first key and anything above 6 under the last.
    if (result <= 2) return "CRBSIEGE2";
    if (result == 3) return "CRBSIEGE3";
    if (result == 4) return "CRBSIEGE4";
    if (result == 5) return "CRBSIEGE5";
    return "CRBSIEGE6";
}

std::string SiegeStateLines(const CSiegeCombat& siege) {
    std::string text = siege.GetName();
    // The status is itself a text key and is looked up like the others. An empty one is skipped,
    // which avoids a lookup without a key and a blank line. With neither status nor breach the
    // result is two lines: the siege's name and its progress.
    if (!siege.GetStatus().empty()) text += "\n" + COutLinerMember::RenderText(__LINE__, siege.GetStatus().c_str());
    if (siege.IsBreached()) text += "\n" + COutLinerMember::RenderText(__LINE__, "CRBBREACH");
    return text + "\n" + COutLinerMember::RenderText(__LINE__, SiegeProgressKey(siege.GetResult()));
}

float SiegePercentage(int32_t result, bool own) {
    // Each step kept as a float: one point of the result is 12.5 per cent.
    float p = static_cast<float>(result) * 12.0f;
    p = p / 96.0f;
    p = p * 100.0f;
    // Result 3 gives 36 / 96 x 100 = 37.5. Result 9 gives 112.5, which an own siege shows as 100
    // and an enemy siege keeps. There is no lower limit, so a negative result gives a negative
    // percentage.
    return own && p > 100.0f ? 100.0f : p;
}

std::string CSiegeMember::PercentageText(int32_t result, bool own) {
    // The limit is applied before rounding: result 3 shows as "38%", and result 9 as "100%" for an
    // own siege but "113%" for an enemy one.
    return std::string(own ? "\xA7G" : "\xA7R") + RoundedText(SiegePercentage(result, own), 0) + "%\xA7W";
}

CSiegeMember::CSiegeMember(CKT7Idler& screen, CProvince& province, bool own)
    : COutLinerMember(screen, kRowType, &province), m_own(own), m_clickGlue(this, &CSiegeMember::OnClick) {
    // Without a siege the remembered result stays 0 and the row starts at "0%". Storing the result
    // here keeps the first Refresh from writing the same text again.
    if (const CSiegeCombat* siege = province.GetSiege()) m_shownResult = siege->GetResult();
    SetElementText("info_text", PercentageText(m_shownResult, m_own));
    SetElementText("entry_text", province.GetName());
    ListenToClicks(m_clickGlue);
}

void CSiegeMember::Refresh() {
    const CSiegeCombat* siege = GetProvince()->IsUnderSiege() ? GetProvince()->GetSiege() : nullptr;
    // A siege that is gone and a result that has not moved end the same way: the text last written
    // stays.
    if (!siege || siege->GetResult() == m_shownResult) return;
    m_shownResult = siege->GetResult();
    SetElementText("info_text", PercentageText(m_shownResult, m_own));
}

STooltipData& CSiegeMember::GetTooltip(STooltipData& tooltip, const CGuiObject* /*widget*/) {
    if (const CSiegeCombat* siege = GetProvince()->IsUnderSiege() ? GetProvince()->GetSiege() : nullptr)
        tooltip.header = SiegeStateLines(*siege);
    return tooltip;
}

bool CSiegeMember::OwnsWidget(const CGuiObject* widget) const {
    return IsRowElement(*this, widget, {"entry_text", "outliner_standard", "info_text", "siege_status"});
}

void CSiegeMember::OnClick() {
    CKT7Idler& screen = *GetScreen();
    CProvince& province = *GetProvince();
    // The selection is cleared and the camera moved before the siege is looked up, so a click on a
    // row whose siege has ended still does both and selects nothing.
    screen.ClearSelection();
    screen.CentreOnProvince(province);
    // The player's first besieging unit becomes the selection; an enemy
    // siege has none of the player's among its besiegers.
    const CSiegeCombat* siege = province.IsUnderSiege() ? province.GetSiege() : nullptr;
    if (!siege) return;
    const CCountryTag player = screen.GetPlayerTag();
    for (CUnit* unit : siege->GetAttacker().GetUnits().GetUnits())
        if (unit && unit->GetOwner() == player && player.IsValid()) {
            screen.SelectObject(*unit);
            // Stops at the first match, so the order of the besieger's unit list decides which
            // unit is selected.
            return;
        }
}

// --- the makers the list building calls ------------------------------------------------------------

std::unique_ptr<COutLinerMember> CreateProvinceMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CProvinceMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateColonyMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CColonyMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateSiegeMember(CKT7Idler& screen, CProvince& province) {
    // Checked here because the row's constructor accepts a province without a siege and would show
    // it at "0%".
    if (!province.IsUnderSiege()) return nullptr;
    return std::make_unique<CSiegeMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateEnemySiegeMember(CKT7Idler& screen, CProvince& province) {
    if (!province.IsUnderSiege()) return nullptr;
    // Differs from the own siege row only in the flag its constructor passes on, which sets the
    // category, the red colour and the percentage without an upper limit.
    return std::make_unique<CEnemySiegeMember>(screen, province);
}
