/*
 * Script actions that change a country's numbers, from money and stability to envoys, fog of war
 * and technology investment. Script values arrive in m_value as thousandths, so 1.5 is 1500, and
 * actions that need whole numbers divide by 1000 and drop the fraction. Each action pairs
 * ExecuteEffect, which finds the target country and hands the amount to it, with EffectText, which
 * builds the line describing the change. Where an amount depends on the country's current state,
 * both usually go through one helper so that they agree; years of income is the exception.
 * Registration at the end ties script keywords to the classes.
 */
#include "script/keywords/CountryValueEffects.h"

#include <cstdio>
#include <memory>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "data/Keywords.h"
#include "game/GameRunCounts.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/EffectWorld.h"
#include "text/TextFormat.h"

namespace {

// Ledger categories of the money an event gives or takes.
constexpr int32_t kCountryValueIncomeCategory = 9;
constexpr int32_t kCountryValueExpenseCategory = 20;

// The scope's country when it is a valid one; scripts never change the
// placeholder.
CCountry* CountryValueTarget(const CEventScope& scope) { return FindValidEffectCountry(scope.GetCountry()); }

// Picks the colour code by sign alone, with a separate code for 0. The letter after \xA7 must not
// be a hexadecimal digit, or the compiler would read it as part of the escape.
const char* CountryValueColour(int64_t value) { return value > 0 ? "\xA7G" : value < 0 ? "\xA7R" : "\xA7Y"; }

// The format must take exactly one double. snprintf cuts anything longer than 63 characters
// instead of overrunning the buffer.
std::string CountryValueNumber(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Starts the substitution list for a text key; callers add their named values and then pass it to
// FormatEffectText.
TextSubstitutionList CountryValueKey(const char* key) { return GetText(MakeSourceLocation("effect", 20), key); }

// Income when the amount is above 0, else an expense of its negation (an
// expense of 0 included: the ledger shows the event).
void BookCountryValueMoney(CCountry& country, int64_t amount) {
    // The lower limit is -INT32_MAX, not INT32_MIN, so that negating the clamped amount for the
    // expense below cannot overflow.
    const auto clamped = static_cast<int32_t>(amount > INT32_MAX ? INT32_MAX : amount < -INT32_MAX ? -INT32_MAX : amount);
    if (clamped > 0)
        country.AddIncome(kCountryValueIncomeCategory, CFixedPoint::FromRaw(clamped));
    else
        country.AddExpense(kCountryValueExpenseCategory, CFixedPoint::FromRaw(-clamped));
}

// years_of_income's amount in thousandths: the yearly estimate (the monthly
// one times 12.000) times the value, 64-bit, truncated.
int64_t YearsOfIncomeAmount(const CCountry& country, int32_t value) {
    // Widened before multiplying, since a monthly income above about 178.956 times 12000 no longer
    // fits 32 bits. A monthly 10.500 gives 10500 * 12000 / 1000 = 126000, which is 126.000 a year.
    const int64_t yearly = static_cast<int64_t>(country.GetEstimatedMonthlyIncome().GetRaw()) * 12000 / 1000;
    // Both factors are in thousandths, so one division by 1000 restores the scale: a value of 0.5
    // on a yearly 126.000 gives 500 * 126000 / 1000 = 63000, or 63.000.
    return static_cast<int64_t>(value) * yearly / 1000;
}

// A value of at least one whole unit either way counts whole; a fraction
// takes that share of the base, truncated to whole units.
int64_t CountryValueShare(int32_t value, int64_t baseThousandths) {
    // The result is in whole units, not thousandths: 1500 gives 1 and -2000 gives -2. Exactly 1000
    // is already one unit, not the full base.
    if (value >= 1000 || value <= -1000) return value / 1000;
    // The first division undoes the value's scale, the second the base's. A value of 0.5 on a base
    // of 25.000 gives 500 * 25000 / 1000 / 1000 = 12; with -0.5 the result is -12, as truncation
    // goes towards zero.
    return static_cast<int64_t>(value) * baseThousandths / 1000 / 1000;
}

// The base for a fractional value is the country's maximum manpower, not what it has at present.
int64_t ManpowerAmount(const CCountry& country, int32_t value) {
    return CountryValueShare(value, country.GetMaxManpower().GetRaw());
}

// prestige and the traditions: VALUE with the given decimals of v x 100,
// DIRECTION, WHERE.
std::string CountryValuePercentText(const CEventScope& scope, const char* key, int32_t value, const char* format) {
    // The number is shown without its sign; colour and direction word carry it instead.
    TextSubstitutionList text = CountryValueKey(key);
    // Thousandths divided by 10 are hundredfold units: 50, which is 0.050, shows as 5. The
    // negation is done in 64 bits because INT32_MIN has no positive 32-bit counterpart.
    const double shown = static_cast<double>(value < 0 ? -static_cast<int64_t>(value) : value) / 10.0;
    text.AddString("VALUE", CountryValueColour(value) + CountryValueNumber(format, shown) + "\xA7W");
    text.AddString("DIRECTION", LocaliseEffectKey(value >= 0 ? "GAIN" : "LOSE"));
    text.AddString("WHERE", "\xA7Y" + GetScriptWorld().GetProvinceName(scope.GetProvince()) + "\xA7W");
    return FormatEffectText(text);
}

}  // namespace

// --- money -----------------------------------------------------------------------------------------

void CTreasuryEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The value is already in thousandths, so it is booked as it stands, fraction included.
    if (CCountry* country = CountryValueTarget(scope)) BookCountryValueMoney(*country, m_value);
}

std::string CTreasuryEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return ValueText(scope, "TREASURY_EFFECT");
}

void CYearsOfIncomeEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryValueTarget(scope))
        BookCountryValueMoney(*country, YearsOfIncomeAmount(*country, m_value));
}

std::string CYearsOfIncomeEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    // The amount depends on the country's income, so without a valid country there is nothing to
    // show and the text is empty.
    const CCountry* country = CountryValueTarget(scope);
    if (!country) return {};
    // The text shows the amount in floating point; execution books whole
    // thousandths.
    const double amount = static_cast<double>(m_value) / 1000.0 *
                          (static_cast<double>(country->GetEstimatedMonthlyIncome().GetRaw()) / 1000.0) * 12.0;
    // The colour helper takes an integer, so the sign is passed rather than the amount: 0.4 would
    // be cut to 0 and coloured as no change.
    const int32_t sign = amount > 0 ? 1 : amount < 0 ? -1 : 0;
    TextSubstitutionList text = CountryValueKey("TREASURY_EFFECT");
    text.AddString("VALUE", CountryValueColour(sign) + CountryValueNumber("%.2f", amount < 0 ? -amount : amount) + "\xA7W");
    text.AddString("DIRECTION", LocaliseEffectKey(amount >= 0 ? "GAIN" : "LOSE"));
    const double factor = amount - 1.0;
    text.AddString("PERC", std::string(CountryValueColour(sign)) + (factor > 0 ? "+" : "") +
                               CountryValueNumber("%.1f", factor * 100.0) + "%\xA7W");
    return FormatEffectText(text);
}

// --- prestige, inflation, stability, war exhaustion ------------------------------------------

void CPrestigeEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryValueTarget(scope)) country->ChangePrestige(CFixedPoint::FromRaw(m_value));
}

std::string CPrestigeEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return CountryValuePercentText(scope, "PRESTIGE_EFFECT", m_value, "%.2f");
}

void CInflationEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The country keeps inflation untouched under the no-inflation option.
    if (CCountry* country = CountryValueTarget(scope)) country->ChangeInflation(CFixedPoint::FromRaw(m_value));
}

std::string CInflationEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return ValueText(scope, "INFLATION_EFFECT");
}

void CStabilityEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryValueTarget(scope);
    if (!country) return;
    // Dividing and multiplying by 1000 drops the fraction towards zero, so 1500 becomes 1000 and
    // -1500 becomes -1000. A value such as 0.5 becomes 0 and takes the LoseStability branch with
    // an amount of 0.
    const CFixedPoint amount = CFixedPoint::FromRaw(m_value / 1000 * 1000);
    // LoseStability is given the size of the loss as a positive amount, hence the negation in the
    // other branch.
    if (amount.GetRaw() > 0)
        country->ChangeStability(amount);
    else
        country->LoseStability(-amount);
}

std::string CStabilityEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return ValueText(scope, "STABILITY_EFFECT");
}

void CWarexhaustionEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryValueTarget(scope)) country->ChangeWarExhaustion(CFixedPoint::FromRaw(m_value));
}

std::string CWarexhaustionEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return ValueText(scope, "WAREXHAUSTION_EFFECT");
}

// --- manpower, traditions, badboy ------------------------------------------------------------------

void CManpowerEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryValueTarget(scope);
    if (!country) return;
    const int64_t amount = ManpowerAmount(*country, m_value);
    // Turns whole units back into thousandths. The cast cannot overflow: the whole-unit case gives
    // at most the script value again, and the fractional case stays below the maximum manpower it
    // was taken from. A share that truncates to 0 leaves the country alone.
    if (amount != 0) country->ChangeManpower(CFixedPoint::FromRaw(static_cast<int32_t>(amount * 1000)));
}

std::string CManpowerEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryValueTarget(scope);
    if (!country) return {};
    // Calculated from the maximum manpower at the moment the text is built, through the same
    // helper as the execution.
    const int64_t amount = ManpowerAmount(*country, m_value);
    TextSubstitutionList text = CountryValueKey("MANPOWER_EFFECT");
    // Whole units are a thousand men each.
    text.AddString("VALUE", std::string(CountryValueColour(amount)) + std::to_string(amount * 1000) + "\xA7W");
    // An amount of 0 reads as a gain, and its line is still shown although the execution then
    // changes nothing.
    text.AddString("DIRECTION", LocaliseEffectKey(amount < 0 ? "LOSE" : "GAIN"));
    return FormatEffectText(text);
}

void CArmyTraditionEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryValueTarget(scope)) country->ChangeArmyTradition(CFixedPoint::FromRaw(m_value));
}

std::string CArmyTraditionEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    // One decimal loses nothing here, as a single thousandth shows as 0.1.
    return CountryValuePercentText(scope, "ARMYTRADITION_EFFECT", m_value, "%.1f");
}

void CNavyTraditionEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryValueTarget(scope)) country->ChangeNavyTradition(CFixedPoint::FromRaw(m_value));
}

std::string CNavyTraditionEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return CountryValuePercentText(scope, "NAVYTRADITION_EFFECT", m_value, "%.1f");
}

void CBadboyEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CCountry* country = CountryValueTarget(scope)) country->ChangeBadboy(CFixedPoint::FromRaw(m_value));
}

std::string CBadboyEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    // More badboy is bad news: the colours are the other way round.
    const int32_t reversed = m_value > 0 ? -1 : m_value < 0 ? 1 : 0;
    TextSubstitutionList text = CountryValueKey("BADBOY_EFFECT");
    const double whole = static_cast<double>(m_value) / 1000.0;
    text.AddString("VALUE", CountryValueColour(reversed) + CountryValueNumber("%.2f", whole < 0 ? -whole : whole) + "\xA7W");
    // The direction follows the real sign, unlike the colour: a rise of 1.500 reads as GAIN 1.50
    // in the colour used elsewhere for losses.
    text.AddString("DIRECTION", LocaliseEffectKey(m_value >= 0 ? "GAIN" : "LOSE"));
    const double factor = whole - 1.0;
    text.AddString("PERC", std::string(CountryValueColour(reversed)) + (factor > 0 ? "+" : "") +
                               CountryValueNumber("%.1f", factor * 100.0) + "%\xA7W");
    return FormatEffectText(text);
}

// --- capital, envoys, loans, fog of war ----------------------------------------------------------

void CCapitalEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // SetCapital gives 0 for an id outside the map, a negative one included.
    if (CCountry* country = CountryValueTarget(scope)) country->SetCapital(m_value / 1000, true);
}

std::string CCapitalEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryValueTarget(scope);
    // Province ids pass through the same thousandths as other values, so the script's 236 is held
    // as 236000 and divided back here.
    const int32_t province = m_value / 1000;
    // A country that already has this capital gets no line, while the execution still calls
    // SetCapital.
    if (!country || country->GetCapital() == province) return {};
    TextSubstitutionList text = CountryValueKey("CAPITAL_CHANGE");
    text.AddString("NEW", "\xA7Y" + GetScriptWorld().GetProvinceName(province) + "\xA7W");
    return FormatEffectText(text);
}

void CEnvoysEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The kind of envoy is fixed when the effect is constructed, so one class serves all five
    // envoy keywords.
    if (CCountry* country = CountryValueTarget(scope)) country->AddEnvoys(m_kind, CFixedPoint::FromRaw(m_value));
}

std::string CEnvoysEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return ValueText(scope, m_key);
}

void CLoanSizeEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The country takes the loan size as a whole number: 200.000 is passed as 200.
    if (CCountry* country = CountryValueTarget(scope)) country->SetLoanSize(m_value / 1000);
}

std::string CLoanSizeEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    TextSubstitutionList text = CountryValueKey("LOAN_SIZE");
    text.AddString("SIZE", "\xA7Y" + FixedPointToString(CFixedPoint::FromRaw(m_value)) + "\xA7W");
    return FormatEffectText(text);
}

namespace {

// The country whose fog-of-war list remove_fow changes: the owner of the
// scope's province, else the scope's country.
CCountryTag RemoveFoWHolder(const CEventScope& scope) {
    // Province 0 means the scope has no province. When there is one, its owner is final: if that
    // owner is not a valid country, the execution does nothing rather than fall back to the
    // scope's country.
    if (scope.GetProvince() != 0) return GetScriptWorld().GetProvinceOwner(scope.GetProvince());
    return scope.GetCountry();
}

}  // namespace

void CRemoveFoWEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // Two countries take part: the holder's list is changed, and the scope's this-country is the
    // one passed in, with the duration in whole months.
    if (CCountry* country = FindValidEffectCountry(RemoveFoWHolder(scope)))
        country->RemoveFogOfWar(scope.GetThisCountry(), m_value / 1000);
}

std::string CRemoveFoWEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    TextSubstitutionList text = CountryValueKey("REMOVE_FOW");
    text.AddString("COUNTRY", "\xA7Y" + RemoveFoWHolder(scope).GetName() + "\xA7W");
    text.AddString("MONTHS", "\xA7Y" + FixedPointToString(CFixedPoint::FromRaw(m_value)) + "\xA7W");
    return FormatEffectText(text);
}

// --- technology investment -------------------------------------------------------------------------

namespace {

int64_t TechnologyInvestmentAmount(const CCountry& country, const CTechnologyTable& table, int32_t value) {
    const CTechnologyStatus& status = country.GetTechnology();
    // A fractional value is a share of the level cost this country's status gives for the
    // technology: 0.25 of 800.000 is 250 * 800000 / 1000 / 1000 = 200 units.
    return CountryValueShare(value, status.GetLevelCost(table.GetIndex()).GetRaw());
}

}  // namespace

void CTechnologyInvestmentEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = CountryValueTarget(scope);
    // Without a technology table there is no index to invest in, so the action does nothing, and
    // its text is empty under the same condition.
    if (!country || !m_table) return;
    const int64_t amount = TechnologyInvestmentAmount(*country, *m_table, m_value);
    // The order matters: an amount of 0 skips AddInvestment altogether, and the run counter goes
    // up just when that call returns true.
    if (amount != 0 && country->GetTechnologyStatus().AddInvestment(
                           m_table->GetIndex(), CFixedPoint::FromRaw(static_cast<int32_t>(amount * 1000))))
        CountGameRun(EGameRunCount::TechnologyLevelsGained);
}

std::string CTechnologyInvestmentEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = CountryValueTarget(scope);
    if (!country || !m_table) return {};
    const int64_t amount = TechnologyInvestmentAmount(*country, *m_table, m_value);
    TextSubstitutionList text = CountryValueKey("TECH_INVEST");
    text.AddString("TECH", LocaliseEffectKey(m_table->GetName()));
    text.AddString("DIRECTION", LocaliseEffectKey(amount < 0 ? "LOSE" : "GAIN"));
    // Shows the signed whole units as they are, without the factor of 1000 that the manpower text
    // applies.
    text.AddString("VALUE", std::string(CountryValueColour(amount)) + std::to_string(amount) + "\xA7W");
    return FormatEffectText(text);
}

// --- registration -----------------------------------------------------------------------------

namespace {

void RegisterCountryEnvoyType(int32_t keyId, int32_t kind, const char* key) {
    // The envoy effect needs its kind and text key at construction, so it gets its own factory.
    // The lambda copies the pointer, not the characters, so the key must outlive the registration;
    // the string literals passed below do.
    RegisterEffectClass(keyId, [kind, key] { return std::make_unique<CEnvoysEffect>(kind, key); });
}

}  // namespace

void RegisterCountryValueEffects() {
    RegisterEffectType<CTreasuryEffect>(KW_TREASURY);
    RegisterEffectType<CYearsOfIncomeEffect>(KW_YEARS_OF_INCOME);
    RegisterEffectType<CPrestigeEffect>(KW_PRESTIGE);
    RegisterEffectType<CInflationEffect>(KW_INFLATION);
    RegisterEffectType<CStabilityEffect>(KW_STABILITY);
    RegisterEffectType<CWarexhaustionEffect>(KW_WAR_EXHAUSTION);
    RegisterEffectType<CManpowerEffect>(KW_MANPOWER);
    RegisterEffectType<CArmyTraditionEffect>(KW_ARMY_TRADITION);
    RegisterEffectType<CNavyTraditionEffect>(KW_NAVY_TRADITION);
    RegisterEffectType<CBadboyEffect>(KW_BADBOY);
    RegisterEffectType<CCapitalEffect>(KW_CAPITAL);
    // Keyword, envoy kind and text key must match in each of these calls, since the execution uses
    // the kind and the text uses the key.
    RegisterCountryEnvoyType(KW_COLONISTS, ENVOY_COLONISTS, "COLONISTS");
    RegisterCountryEnvoyType(KW_MERCHANTS, ENVOY_MERCHANTS, "MERCHANTS");
    RegisterCountryEnvoyType(KW_MISSIONARIES, ENVOY_MISSIONARIES, "MISSIONARIES");
    RegisterCountryEnvoyType(KW_SPIES, ENVOY_SPIES, "SPIES");
    RegisterCountryEnvoyType(KW_DIPLOMATS, ENVOY_DIPLOMATS, "DIPLOMATS");
    RegisterEffectType<CLoanSizeEffect>(KW_LOAN_SIZE);
    RegisterEffectType<CRemoveFoWEffect>(KW_REMOVE_FOW);
}
