// The player's country values in the top bar and the country panel: each
// tooltip states the value and the numbers behind it, and its detail
// explains the value and lists the modifiers that make it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DistributionSetting.h"
#include "country/Ledger.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/ProvinceTexts.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "outliner/TooltipCases.h"
#include "rules/Culture.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/TechnologyStatus.h"
#include "text/TextFormat.h"

// Turns the type name of a country value's widget into a tooltip about the player's country.
// BuildCountryValueTooltip matches the name and finds the country, then runs one builder, which
// writes the value into the record's header and, in most cases, the explanation and modifier
// sources into its text. The builders only read the country; the record is what they change. Text
// is looked up by key, has its placeholders filled and is rendered last. Game amounts arrive as
// raw fixed-point numbers in thousandths, and are widened or turned into floating point before
// arithmetic.
std::string TooltipKeyText(const char* key) { return RenderProvinceText(GetText(KT7_TEXT_LOCATION, key)); }

std::string TooltipFormat(const TextSubstitutionList& text) { return RenderProvinceText(text); }

// The value itself passes through GetText, so culture names and formatted numbers take the same
// path. Text that is already rendered goes in through AddString instead, as DIRECTION does in the
// treasury tooltip.
void AddTooltipValue(TextSubstitutionList& text, const char* name, const std::string& value) {
    text.AddList(name, GetText(KT7_TEXT_LOCATION, value));
}

// Null means an invalid player tag, no country database, or no country returned for the tag, so
// the result must be tested before use. The database test has to come before the lookup that
// dereferences it.
const CCountry* TooltipPlayer(const CInGameIdler& screen) {
    const CCountryTag tag = screen.GetPlayerTag();
    return tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

// 2500 gives 2.5. A float holds whole numbers exactly only up to 16,777,216, so amounts beyond
// about 16,777 can lose their last thousandths.
float TooltipFloat(int32_t thousandths) { return static_cast<float>(thousandths) / 1000.0f; }

// The product is formed in 64 bits and clamped, because a raw value above 21,474,836 times 100 no
// longer fits in 32 bits. A value of 0.253 is raw 253, becomes raw 25300 and shows as 25.30.
CFixedPoint TooltipHundredfold(CFixedPoint value) {
    const int64_t raw = static_cast<int64_t>(value.GetRaw()) * 100;
    return CFixedPoint(static_cast<int32_t>(
        std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

namespace {

// The country's own modifier sources of one definition, at their values.
std::string CountrySources(const CCountry& country, int32_t definition) {
    // The constructor takes raw thousandths, so 1000 here is a factor of 1.000, not a thousand.
    return country.GetTotalModifier().GetSourcesText(definition, CFixedPoint(1000));
}

void PrestigeTooltip(STooltipData& record, const CCountry& country) {
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, "CVIEW_PRESTIGE");
    value.AddString("VALUE", FixedPointToStringFixed(TooltipHundredfold(country.GetPrestige()), 2));
    record.header = TooltipFormat(value);
    // The gain and decay blocks only when something makes them.
    const std::string gain = CountrySources(country, MODIFIER_PRESTIGE);
    if (!gain.empty()) record.header += "\n" + TooltipKeyText("CVIEW_PRESTIGE_GAIN") + "\n" + gain;
    const std::string decay = CountrySources(country, MODIFIER_PRESTIGE_DECAY);
    if (!decay.empty()) record.header += "\n" + TooltipKeyText("CVIEW_PRESTIGE_DECAY") + "\n" + decay;
    record.text = TooltipKeyText("CVIEW_PRESTIGE_DESC") + "\n" + TooltipKeyText("CVIEW_PRESTIGE_AFFECTS") + "\n" +
                  country.GetPrestigeModifier().GetEffectsText();
}

// The header joins the rounded value and the slider's progress. The detail depends on the sign: a
// fixed text at exactly zero, otherwise the general stability effects followed by those of the
// positive or negative side.
void StabilityTooltip(STooltipData& record, const CCountry& country) {
    const int32_t stability = country.GetStability().GetRaw();
    // Whole points, cut towards zero: -1.5 shows -1, 0.4 shows +0.
    char whole[16];
    // The largest result is a sign and seven digits, so 16 characters are enough for any 32-bit
    // raw value.
    std::snprintf(whole, sizeof whole, "%+d", stability / 1000);
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, "STAB_IRO");
    AddTooltipValue(value, "VALUE", whole);
    record.header = TooltipFormat(value);
    // The stability slider's progress at its own share.
    const auto& sliders = country.GetDistribution();
    // The slider is read by position, so both a short list and an empty slot must be ruled out
    // first. The tooltip then simply lacks the progress part.
    if (sliders.size() > 1 && sliders[1]) {
        const STooltipData progress = sliders[1]->GetTooltip(sliders[1]->GetShare());
        record.header += progress.header;
        if (!progress.text.empty()) record.header += "\n" + progress.text;
    }
    // This tests the raw value, not the whole number shown: 0.4 is displayed as +0 but still gets
    // the positive side's effects.
    if (stability == 0) {
        record.text = TooltipKeyText("STAB_DRO");
        return;
    }
    const CStaticModifier side =
        stability > 0 ? country.GetPositiveStabilityModifier() : country.GetNegativeStabilityModifier();
    record.text = country.GetStabilityModifier().GetEffectsText() + "\n" + side.GetDisplayName() + "\n" +
                  side.GetEffectsText();
}

std::string Men(int64_t thousandths) { return FormatMenCount(thousandths); }

void ManpowerTooltip(STooltipData& record, const CCountry& country) {
    // Kept in 64 bits so that adding the month to the pool, and summing over many units, cannot
    // overflow.
    const int64_t pool = country.GetManpower().GetRaw();
    const int64_t month = country.GetMonthlyManpowerGrowth().GetRaw();
    int64_t need = 0;
    int64_t used = 0;
    // What the armies ashore would draw if the pool held a month more: the
    // pool handed to the estimate, the country's own never changed.
    const int64_t estimatePool =
        std::clamp<int64_t>(pool + month, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    for (const auto& unit : country.GetUnits()) {
        if (!unit) continue;
        // Every unit counts towards the need, fleets and embarked armies included, while the draw
        // below counts only armies ashore. The two figures can therefore differ even with a full
        // pool.
        need += unit->GetMissingStrengthWithoutMercenaries().GetRaw();
        const CArmy* army = unit->IsArmy() ? dynamic_cast<const CArmy*>(unit.get()) : nullptr;
        // Each army is asked against the whole estimated pool, not against what earlier armies
        // left, so the sum can exceed what exists and is capped after the loop. With a pool of
        // 5000, a month of 1000 and two armies drawing 4000 each, 8000 becomes 6000.
        if (army && !army->IsEmbarked())
            used += army->GetReinforcementNeed(CFixedPoint(static_cast<int32_t>(estimatePool))).GetRaw();
    }
    // Never more than the pool and the month bring, nor less than nothing
    // when the month takes men away.
    used = std::max<int64_t>(0, std::min(used, pool + month));
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, "MANPOWER_IRO");
    AddTooltipValue(value, "CURRENT", Men(pool));
    AddTooltipValue(value, "MAX", Men(country.GetMaxManpower().GetRaw()));
    AddTooltipValue(value, "YEARLY", Men(month));
    AddTooltipValue(value, "USED", Men(used));
    AddTooltipValue(value, "NEED", Men(need));
    record.header = TooltipFormat(value);
    // Half the maximum over the global modifier's factor; a factor of
    // nothing or less has no base to show.
    const double factor = 1.0 + country.GetTotalModifier().GetValue(MODIFIER_GLOBAL_MANPOWER_MODIFIER).GetRaw() / 1000.0;
    // This undoes the modifier: a raw maximum of 30000 with a modifier of 0.500 gives 30000 * 0.5
    // / 1.5 = 10000. The test also keeps a zero factor out of the division.
    const double base = factor > 0.0 ? country.GetMaxManpower().GetRaw() * 0.5 / factor : 0.0;
    TextSubstitutionList detail = GetText(KT7_TEXT_LOCATION, "MANPOWER_DRO");
    // The upper bound is applied while the number is still a double, since casting one too large
    // for 64 bits is undefined.
    AddTooltipValue(detail, "BASE", Men(static_cast<int64_t>(std::min(base, 9.0e15))));
    record.text = TooltipFormat(detail) + CountrySources(country, MODIFIER_GLOBAL_MANPOWER) +
                  CountrySources(country, MODIFIER_GLOBAL_MANPOWER_MODIFIER);
}

// A category outside the table counts as zero instead of reading past its end, so a short or empty
// ledger still gives a tooltip.
float LedgerAmount(const CLedger::Table& table, int32_t category) {
    return category >= 0 && static_cast<size_t>(category) < table.size()
               ? TooltipFloat(table[static_cast<size_t>(category)].GetRaw())
               : 0.0f;
}

// The monthly balance mixes last month's ledger with current advisor costs and estimated income.
// Yearly profit is twelve such months plus the direct tax, which is added once.
void TreasuryTooltip(STooltipData& record, const CCountry& country) {
    const CLedger& ledger = country.GetLedger();
    const CLedger::Table& income = ledger.GetLastMonthIncome();
    const CLedger::Table& expense = ledger.GetLastMonthExpense();
    // The categories that feed the current income, in this order.
    float earned = 0.0f;
    // Subsidies are left out here and in the expenses below; they enter once, as a net amount, in
    // the balance.
    for (int32_t category : {INCOME_VASSALS, INCOME_TAX, INCOME_HARBOUR_FEES, INCOME_EXPORT_DUTIES,
                             INCOME_MANUFACTORIES, INCOME_GOLD, INCOME_PRODUCTION, INCOME_TARIFFS, INCOME_TRADE})
        earned += LedgerAmount(income, category);
    float spent = 0.0f;
    // Advisor pay comes from each advisor's present cost for this country, not from the ledger.
    for (const CAdvisor* advisor : country.GetAdvisors())
        if (advisor) spent += TooltipFloat(advisor->GetCost(country.GetTag()).GetRaw());
    for (int32_t category : {EXPENSE_ARMY_MAINTENANCE, EXPENSE_COLONIAL, EXPENSE_MISSIONARY_UPKEEP,
                             EXPENSE_FLEET_MAINTENANCE, EXPENSE_INTEREST})
        spent += LedgerAmount(expense, category);
    // The part of the estimated income that does not go to the treasury: an estimate of 50 with a
    // share of 0.4 takes off 30.
    const float invested = TooltipFloat(country.GetEstimatedMonthlyIncome().GetRaw()) *
                           (1.0f - TooltipFloat(country.GetTreasuryShare().GetRaw()));
    const float other = LedgerAmount(income, INCOME_SUBSIDIES) - LedgerAmount(expense, EXPENSE_SUBSIDIES);
    // With 100 earned, 40 spent, 30 invested and net subsidies of -5, the month brings 25. A
    // yearly tax of 60 then makes a profit of 25 * 12 + 60 = 360.
    const float monthly = earned - spent - invested + other;
    const float yearly = TooltipFloat(country.GetDirectTaxIncome().GetRaw());
    // Plus zero: a sum of nothing is a gain of "0.00", never "-0.00".
    const float profit = monthly * 12.0f + yearly + 0.0f;
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, "CASH_IRO");
    AddTooltipValue(value, "CURRENT", FloatToStringFixed(TooltipFloat(country.GetTreasury().GetRaw()), 1));
    AddTooltipValue(value, "MONTHLY", FloatToStringFixed(monthly + 0.0f, 2));
    AddTooltipValue(value, "YEARLY", FloatToStringFixed(yearly, 2));
    // Breaking even counts as a gain.
    value.AddString("DIRECTION", TooltipKeyText(profit >= 0.0f ? "PROFIT_GAIN" : "PROFIT_LOSS"));
    AddTooltipValue(value, "PROFIT", FloatToStringFixed(profit, 2));
    record.header = TooltipFormat(value);
    record.text = TooltipKeyText("CASH_DRO");
}

// Ties a widget type to its text key, the number GetEnvoys takes and the modifier definition
// behind the yearly change.
struct SEnvoyTooltip {
    const char* type;
    const char* key;
    int32_t kind;
    int32_t definition;
};
// The third column is the argument for GetEnvoys, not the row's position, so rows can move but
// their numbers must stay with them.
constexpr SEnvoyTooltip kEnvoyTooltips[] = {
    {"icon_missionary", "MISSIONARY_IRO", 2, MODIFIER_MISSIONARIES},
    {"icon_spy", "SPIES_IRO", 3, MODIFIER_SPIES},
    {"icon_diplomat", "DIPLOMAT_IRO", 4, MODIFIER_DIPLOMATS},
    {"icon_settler", "SETTLER_IRO", 0, MODIFIER_COLONISTS},
    {"icon_merchant", "MERCHANT_IRO", 1, MODIFIER_MERCHANTS},
};

void EnvoyTooltip(STooltipData& record, const CCountry& country, const SEnvoyTooltip& envoy) {
    // The yearly figure and the source list use the same definition, so the list explains the
    // number shown.
    const float yearly = TooltipFloat(country.GetTotalModifier().GetValue(envoy.definition).GetRaw());
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, envoy.key);
    AddTooltipValue(value, "CURRENT", FloatToStringFixed(TooltipFloat(country.GetEnvoys(envoy.kind).GetRaw()), 2));
    // Only the plus is added by hand, as a negative number brings its own sign: 0.5 shows "+0.50"
    // and -0.5 shows "-0.50".
    AddTooltipValue(value, "YEARLY", (yearly >= 0.0f ? "+" : "") + FloatToStringFixed(yearly, 2));
    record.header = TooltipFormat(value);
    record.text = CountrySources(country, envoy.definition);
}

// CURRENT stands for two different numbers: the country's morale in the header, and the morale
// from technology alone in the detail, where the modifier sources follow it.
void MoraleTooltip(STooltipData& record, const CCountry& country, bool naval) {
    const CTechnologyStatus& technology = country.GetTechnology();
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, naval ? "NAVALMORALE_IRO" : "LANDMORALE_IRO");
    AddTooltipValue(value, "CURRENT",
                    FloatToStringFixed(TooltipFloat((naval ? country.GetNavalMorale() : country.GetLandMorale()).GetRaw()), 2));
    record.header = TooltipFormat(value);
    TextSubstitutionList detail = GetText(KT7_TEXT_LOCATION, naval ? "NAVALMORALE_DRO" : "LANDMORALE_DRO");
    AddTooltipValue(detail, "CURRENT",
                    FloatToStringFixed(
                        TooltipFloat((naval ? technology.GetNavalMorale() : technology.GetLandMorale()).GetRaw()), 2));
    record.text = TooltipFormat(detail) + CountrySources(country, naval ? MODIFIER_NAVAL_MORALE : MODIFIER_LAND_MORALE);
}

// Without sources only the header is written, as value and limit, and the record's text stays as
// it was.
void ReputationTooltip(STooltipData& record, const CCountry& country, bool withSources) {
    if (!withSources) {
        record.header = FixedPointToStringFixed(country.GetBadboy(), 2) + "/" +
                        FixedPointToStringFixed(country.GetBadboyLimit(), 2);
        return;
    }
    record.header = FloatToStringFixed(TooltipFloat(country.GetBadboy().GetRaw()), 2) + "/" +
                    FloatToStringFixed(TooltipFloat(country.GetBadboyLimit().GetRaw()), 2);
    // Each source list sits between a 'Y' and a 'W' colour mark, so the text after it starts from
    // 'W' again.
    record.text = TooltipKeyText("BADBOY_DRO_1") + ProvinceColour('Y') + CountrySources(country, MODIFIER_BADBOY) +
                  ProvinceColour('W') + TooltipKeyText("BADBOY_DRO_2") + ProvinceColour('Y') +
                  CountrySources(country, MODIFIER_BADBOY_LIMIT) + ProvinceColour('W');
}

// Without a primary culture both placeholders are still filled, with empty names. The group can be
// read only through the culture, so it is missing too.
void CultureTooltip(STooltipData& record, const CCountry& country) {
    const CCulture* culture = country.GetPrimaryCulture();
    const CCultureGroup* group = culture ? culture->GetGroup() : nullptr;
    TextSubstitutionList value = GetText(KT7_TEXT_LOCATION, "PRIMARYCULTURE");
    AddTooltipValue(value, "CULTURE", culture ? culture->GetName() : std::string());
    AddTooltipValue(value, "GROUP", group ? group->GetName() : std::string());
    record.header = TooltipFormat(value);
    record.text = TooltipKeyText("SECONDARYCULTURE");
    for (const CCulture* accepted : country.GetAcceptedCultures())
        if (accepted) record.text += "\n " + accepted->GetName();
}

}  // namespace

// The result says whether the type is known, not whether anything was written: a known type with
// no player country returns true and leaves the record alone.
bool BuildCountryValueTooltip(STooltipData& record, const std::string& type, const CInGameIdler& screen) {
    const CCountry* country = TooltipPlayer(screen);
    // The builder runs at once, inside this call, so the lambdas may capture the record and the
    // loop's envoy by reference.
    const auto with = [&](auto&& build) {
        if (country) build(*country);
        return true;
    };
    if (type == "icon_prestige") return with([&](const CCountry& c) { PrestigeTooltip(record, c); });
    if (type == "icon_stability") return with([&](const CCountry& c) { StabilityTooltip(record, c); });
    if (type == "icon_manpower") return with([&](const CCountry& c) { ManpowerTooltip(record, c); });
    if (type == "icon_gold") return with([&](const CCountry& c) { TreasuryTooltip(record, c); });
    for (const SEnvoyTooltip& envoy : kEnvoyTooltips)
        if (type == envoy.type) return with([&](const CCountry& c) { EnvoyTooltip(record, c, envoy); });
    if (type == "overview_religion_icon")
        return with([&](const CCountry& c) {
            // A country without a religion leaves the record unfilled, yet the type still counts
            // as handled.
            if (const CReligion* religion = c.GetReligion()) {
                record.header = religion->GetDisplayName();
                record.text = religion->GetCountryModifier().GetEffectsText() + religion->GetModifier().GetEffectsText();
            }
        });
    if (type == "domestic_military_morale_value") return with([&](const CCountry& c) { MoraleTooltip(record, c, false); });
    if (type == "domestic_military_morale_value_naval")
        return with([&](const CCountry& c) { MoraleTooltip(record, c, true); });
    if (type == "domestictext_reputation") return with([&](const CCountry& c) { ReputationTooltip(record, c, true); });
    if (type == "label_reputation") return with([&](const CCountry& c) { ReputationTooltip(record, c, false); });
    if (type == "domestictext_culture") return with([&](const CCountry& c) { CultureTooltip(record, c); });
    // No builder has run at this point, so the record is unchanged for an unknown type.
    return false;
}
