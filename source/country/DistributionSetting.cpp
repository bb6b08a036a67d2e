/*
 * Turns each slider's share of the month's budget into stability, technology or treasury money,
 * and builds the texts that forecast the outcome. Invest takes its portion through GetPortion,
 * adds the country's matching modifier where there is a goal to pay for, and returns what the goal
 * did not take. Progress, cost and level are read from the country at each call, so the figures
 * follow every earlier investment. The stability and technology tooltips add up portion and
 * modifier as Invest does, but from estimated income, and pass the sum through MonthsToPay and
 * MonthsFromToday to get a date.
 */
#include "country/DistributionSetting.h"

#include <string>
#include <string_view>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "game/GameRunCounts.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

constexpr CFixedPoint kMaxStability{3000};
constexpr CFixedPoint kOne{1000};

// Strips blanks and line breaks from both ends only; breaks between the lines of a tooltip stay.
// Text made of blanks alone gives an empty string, and past that check find_last_not_of must find
// something, so the length cannot underflow.
std::string Trim(std::string_view text) {
    const std::string_view blanks = "\r\n\t ";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::string();
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

TextSubstitutionList Text(int32_t line, const std::string& key) {
    return GetText(MakeSourceLocation("distributionsetting", line), key);
}

std::string Render(const TextSubstitutionList& text) { return FormatText(text, GetSettings().GetTextVariantKey()); }

// The localised text of a key made of a number, a name or a date.
TextSubstitutionList KeyText(int32_t line, const std::string& key) { return Text(line, key); }

// The game's date plus (months + 1.000) / 1.000 whole months.
CKT7Date MonthsFromToday(CFixedPoint months) {
    CKT7Date date = GetCurrentGameDate();
    // Integer division drops the fraction after a full month is added, so a started month counts
    // whole: 2.500 months give 3500 / 1000 = 3. Exactly 2.000 months also give 3.
    date.AddMonths((months.GetRaw() + 1000) / 1000);
    return date;
}

// Months until `remaining` (at least 1.000) is paid at `perMonth`.
CFixedPoint MonthsToPay(CFixedPoint remaining, CFixedPoint perMonth) {
    // Without this floor a goal that is already paid, or overpaid, would give a zero or negative
    // time. With 0.400 left at 2.000 a month the result is 1.000 / 2.000 = 0.500 months.
    if (remaining < kOne) remaining = kOne;
    return FixedDividedBy(remaining, perMonth);
}

// "NAME" and "DATE" of an estimate header; "???" when nothing comes in.
void AddEstimate(TextSubstitutionList& header, const TextSubstitutionList& name, CFixedPoint months,
                 CFixedPoint perMonth) {
    header.AddList("NAME", name);
    const CKT7Date date = MonthsFromToday(months);
    header.AddList("DATE", KeyText(46, date.Format("mw w y", GetSettings().GetTextVariantKey())));
    if (perMonth.GetRaw() < 0) header.AddString("DATE", "???");
}

}  // namespace

CFixedPoint GetEqualShare(size_t sliders) {
    // Zero sliders are caught before the division. Rounding happens per slider, so the sum can
    // miss 1.000 on either side: three sliders get 333 each, 0.999 in all.
    return sliders == 0 ? CFixedPoint(0) : FixedFromFloat(1.0f / static_cast<float>(sliders));
}

std::string ColouredAmountText(CFixedPoint amount, CFixedPoint sign) {
    std::string text = "\xA7Y";
    // The sign only picks the colour and never reaches the printed number: 2.000 with sign -1.000
    // gives the red code and still prints the amount as positive. Zero keeps just the first code.
    const CFixedPoint s = FixedMultiply(amount, sign);
    if (s.GetRaw() > 0) text += "\xA7G";
    if (s.GetRaw() < 0) text += "\xA7R";
    return text + FixedPointToStringFixed(amount, 2);
}

// --- the base ------------------------------------------------------------------------

CFixedPoint CDistributionSetting::GetPortion(CFixedPoint amount) const { return FixedMultiply(amount, m_share); }

// The value is not scaled by the slider's share. Invest adds it in full, so a goal below its
// maximum still receives the modifier when the share is 0.
CFixedPoint CDistributionSetting::GetModifierValue(int32_t definition) const {
    return m_country->GetTotalModifier().GetValue(definition);
}

// --- treasury ----------------------------------------------------------------------------

CFixedPoint CDistributeTreasury::Invest(CFixedPoint amount) { return GetPortion(amount); }

STooltipData CDistributeTreasury::GetTooltip(CFixedPoint share) const {
    const CCountry& country = *GetCountry();
    // The share itself serves as the inflation figure, and it enters the total only while the
    // option is 0. Share 0.300, gold 0.100 and reduction 0.150 then total 0.250; with another
    // option value the total is -0.050.
    const CFixedPoint budget = GetGameplayOption(GAMEPLAY_INFLATION) == 0 ? share : CFixedPoint(0);
    const CFixedPoint gold = country.GetGoldInflation();
    const CFixedPoint reduction = country.GetInflationReduction();
    TextSubstitutionList header = Text(98, "TREASURY_DISTRIBUTION");
    // Sign -1.000 shows a rise in inflation in red and a fall in green. The reduction below is
    // passed with +1.000, because a positive value there is good for the country.
    header.AddString("BUDGET", ColouredAmountText(share, CFixedPoint(-1000)));
    header.AddString("TOTAL", ColouredAmountText(budget + gold - reduction, CFixedPoint(-1000)));
    header.AddString("GOLD", ColouredAmountText(gold, CFixedPoint(-1000)));
    header.AddString("REDUCTION", ColouredAmountText(reduction, kOne));
    STooltipData tooltip;
    tooltip.header = Render(header);
    return tooltip;
}

std::string CDistributeTreasury::GetTitle() const { return Render(Text(110, "TECH_TRESURY_TITLE")); }

// --- stability ----------------------------------------------------------------------------

bool CDistributeStability::IsMaxedOut() const { return GetCountry()->GetStability() >= kMaxStability; }

CFixedPoint CDistributeStability::Invest(CFixedPoint amount) {
    const CFixedPoint portion = GetPortion(amount);
    if (IsMaxedOut()) return portion;
    GetCountry()->AddStabilityInvestment(portion + GetModifierValue(MODIFIER_STABILITY_INVESTMENT));
    return CFixedPoint(0);
}

CFixedPoint CDistributeStability::GetProgress() const {
    // The quotient is again in thousandths: 250.000 invested of a cost of 1000.000 gives 0.250.
    return FixedDividedBy(GetCountry()->GetStabilityInvestment(), GetCountry()->GetStabilityCost());
}

// Works from the share passed in, not from GetShare, so that a slider position can be previewed
// without being set.
STooltipData CDistributeStability::GetTooltip(CFixedPoint share) const {
    const CCountry& country = *GetCountry();
    const CFixedPoint cost = country.GetStabilityCost();
    const CFixedPoint invested = country.GetStabilityInvestment();
    const CFixedPoint monthly = FixedMultiply(share, country.GetEstimatedMonthlyIncome());
    STooltipData tooltip;
    std::string body;
    if (IsMaxedOut()) {
        tooltip.header = Render(Text(134, "MAXED_OUT"));
        // At the cap the cost is printed on both sides, which shows a full bar whatever amount is
        // still stored as invested.
        body = FixedPointToString(cost) + " / " + FixedPointToString(cost) + "\n";
    } else {
        // The estimate needs the modifier as well as the slider's money, while the MONTHLY_INTO
        // line below shows the slider's part alone and the modifier's sources follow it. With
        // 60.000 left and a total of 8.000, the time is 7.500 months and the date lies 8 months
        // ahead.
        const CFixedPoint total = monthly + GetModifierValue(MODIFIER_STABILITY_INVESTMENT);
        const CFixedPoint months = MonthsToPay(cost - invested, total);
        TextSubstitutionList header = Text(140, "CURRENT_STAB_ETA");
        const CFixedPoint next = country.GetStability() + kOne;
        AddEstimate(header, KeyText(142, FixedPointToStringFixed(next, 0)), months, total);
        tooltip.header = Render(header);
        body = FixedPointToStringFixed(invested, 1) + " / " + FixedPointToString(cost) + "\n";
    }
    TextSubstitutionList into = Text(147, "MONTHLY_INTO");
    into.AddString("CASH", FixedPointToStringFixed(monthly, 0));
    body += Render(into);
    body += country.GetTotalModifier().GetSourcesText(MODIFIER_STABILITY_INVESTMENT, kOne);
    tooltip.header = Trim(tooltip.header);
    tooltip.text = Trim(body);
    return tooltip;
}

std::string CDistributeStability::GetTitle() const { return Render(Text(156, "TECH_STABILITY_TITLE")); }

// --- technology -----------------------------------------------------------------------------

bool CDistributeTechnology::IsMaxedOut() const {
    return GetCountry()->GetTechnology().IsMaxLevel(m_table->GetIndex());
}

// The table's name does more than identify the slider: GetTitle and Invest build text keys from
// it, and Invest picks the messenger by it. Renaming a table therefore needs matching texts.
std::string CDistributeTechnology::GetKey() const { return m_table->GetName(); }

int32_t CDistributeTechnology::GetLevel() const { return GetCountry()->GetTechnology().GetLevel(m_table->GetIndex()); }

CFixedPoint CDistributeTechnology::GetProgress() const {
    const CTechnologyStatus& status = GetCountry()->GetTechnology();
    return FixedDividedBy(status.GetInvestment(m_table->GetIndex()), status.GetLevelCost(m_table->GetIndex()));
}

// Const covers only the slider; the country it points to is changed. The preferred type is used
// without a null check, so a category without one must yield an object whose IsValid is false.
void CDistributeTechnology::UpdatePreferredUnitTypes() const {
    CCountry& country = *GetCountry();
    for (const CSubUnitDefinition* unit : country.GetTechnology().GetEnabledUnits()) {
        const int32_t category = unit->GetCategory();
        // Read again for every unit, so each comparison sees the replacement made just before.
        // From a preferred index of 3, ships 4, 9 and 6 of one category end at 9 in whatever order
        // they come.
        const CSubUnitDefinition* preferred = country.GetPreferredUnitType(category);
        if (unit->IsNaval() && unit->GetIndex() > preferred->GetIndex()) {
            country.SetPreferredUnitType(category, unit);
        } else if (!preferred->IsValid() && unit->GetUnitType() == KW_NONE) {
            // Reached by land units, and by ships that are not newer. A valid preferred type is
            // kept here, so a new level does not override a land choice already made.
            country.SetPreferredUnitType(category, unit);
        }
    }
}

CFixedPoint CDistributeTechnology::Invest(CFixedPoint amount) {
    const CFixedPoint portion = GetPortion(amount);
    if (IsMaxedOut()) return portion;
    CCountry& country = *GetCountry();
    const int32_t table = m_table->GetIndex();
    const bool player = country.GetTag().GetIndex() == GetPlayerCountryIndex();

    MessageParameterList parameters;
    if (player) {
        // The effects must be fetched before the investment, while the level is still the old one.
        // At level 4 this reads level 5; after an advance the same expression would describe level
        // 6. A null result, or an empty text, becomes "none".
        const CTechnology* next = m_table->GetTechnology(country.GetTechnology().GetLevel(table) + 1);
        const std::string effects = next ? next->GetEffectsText(country) : std::string();
        parameters.Append({"BONUSEFFECT", effects.empty() ? LocaliseMessageKey("none") : effects});
    }
    // True means that this payment gained a level. Otherwise the money is stored in the table and
    // the parameters gathered above are dropped.
    const bool advanced = country.GetTechnologyStatus().AddInvestment(
        table, portion + GetModifierValue(m_table->GetInvestmentModifierIndex()));
    if (!advanced) return CFixedPoint(0);
    CountGameRun(EGameRunCount::TechnologyLevelsGained);

    // Has to follow AddInvestment, because it walks the units enabled at the new level. It runs
    // for computer countries too; only the sound and the message are kept for the player.
    UpdatePreferredUnitTypes();
    if (player) {
        const int32_t sound = FindSound("techadvance", true);
        // Two tables can advance in the same month, so a sound still playing is not started a
        // second time.
        if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
        const std::string& name = m_table->GetName();
        // Read after the advance, so this is the level just reached, the one whose effects were
        // collected above.
        parameters.Append({"LEVEL", IntToString(country.GetTechnology().GetLevel(table))});
        parameters.Append({"TYPE", m_table->GetDisplayName()});
        parameters.Append({"TITLE", country.GetRulerTitle()});
        parameters.Append({"EFFECT", LocaliseMessageKey("MESS_INFO_" + name)});
        // Every table other than these two, whatever its name, gets the third messenger.
        const char* messenger = name == "land_tech"    ? "MESSAGE_HEAD_MARS"
                                : name == "naval_tech" ? "MESSAGE_HEAD_ADM"
                                                       : "MESSAGE_HEAD_GOV";
        parameters.Append({"MESSENGER", LocaliseMessageKey(messenger)});
        ShowMessage(CMessage(FindMessageType("TECH"), parameters, country.GetTag(), nullptr, CCountryTag(), name));
    }
    return CFixedPoint(0);
}

// The estimate and the money lines go into the header, and the next level's effects form the body.
// At the last level there is only a header and the body stays empty.
STooltipData CDistributeTechnology::GetTooltip(CFixedPoint share) const {
    const CCountry& country = *GetCountry();
    const CTechnologyStatus& status = country.GetTechnology();
    const int32_t table = m_table->GetIndex();
    const int32_t level = status.GetLevel(table);
    const CTechnology* next = m_table->GetTechnology(level + 1);
    STooltipData tooltip;
    if (IsMaxedOut()) {
        tooltip.header = Trim(Render(Text(232, "MAXED_OUT")));
        return tooltip;
    }
    const CFixedPoint monthly = FixedMultiply(share, country.GetEstimatedMonthlyIncome());
    const CFixedPoint invested = status.GetInvestment(table);
    const CFixedPoint cost = status.GetLevelCost(table);
    const CFixedPoint total = monthly + GetModifierValue(m_table->GetInvestmentModifierIndex());
    TextSubstitutionList header = Text(240, "CURRENT_ETA");
    // Names the level being paid for, one above the current: at level 4 the label ends in "(5)".
    AddEstimate(header, KeyText(241, m_table->GetDisplayName() + " (" + IntToString(level + 1) + ")"),
                MonthsToPay(cost - invested, total), total);
    std::string text = Render(header);
    text += "\n" + FixedPointToStringFixed(invested, 0) + " / " + FixedPointToStringFixed(cost, 0) + "\n";
    TextSubstitutionList into = Text(246, "MONTHLY_INTO");
    into.AddString("CASH", FixedPointToStringFixed(monthly, 1));
    text += Render(into);
    text += country.GetTotalModifier().GetSourcesText(m_table->GetInvestmentModifierIndex(), kOne);
    const int32_t ahead = status.GetYearsAhead(table, level);
    // Zero or negative years add no line.
    if (ahead > 0) {
        TextSubstitutionList timeAhead = Text(252, "TIME_AHEAD");
        timeAhead.AddList("NUMBER", KeyText(253, IntToString(ahead)));
        text += "\n" + Render(timeAhead);
    }
    tooltip.header = Trim(text);
    tooltip.text = Trim(next ? next->GetEffectsText(country) : std::string());
    return tooltip;
}

CKT7Date CDistributeTechnology::GetCompletionDate() const {
    const CTechnologyStatus& status = GetCountry()->GetTechnology();
    const int32_t table = m_table->GetIndex();
    const CFixedPoint remaining = status.GetLevelCost(table) - status.GetInvestment(table);
    // The slider's share plays no part here, so the date can be later than the tooltip's. With
    // 60.000 remaining and a modifier of 5.000, 12.000 months put it 13 months from today.
    return MonthsFromToday(MonthsToPay(remaining, GetModifierValue(m_table->GetInvestmentModifierIndex())));
}

std::string CDistributeTechnology::GetTitle() const {
    return Render(Text(272, "TECH_" + m_table->GetName() + "_TITLE"));
}
