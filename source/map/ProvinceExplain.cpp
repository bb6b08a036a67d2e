// The texts that explain a province's tax, tariff and production income and
// its revolt risk line by line: localised lines, the renderer's colour codes,
// numbers, and the modifiers that contribute to each effect. They read the
// same fields as the formulas and change nothing.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/LikelyRebels.h"
#include "map/MapText.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTexts.h"
#include "rules/Building.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/Settings.h"
#include "rules/TradeGoods.h"
#include "text/TextFormat.h"

namespace {

// Builds each explanation as one string: a text method appends localised rows, lets
// AppendModifierSources add the contributing modifiers, and trims the result at the end. Where the
// subject does not apply or may not be seen, it returns a single message instead. The pointer here
// is the one piece of state the file keeps; SetLikelyRebels replaces it without taking ownership,
// so the object must outlive its registration, and null simply leaves out the rebels row.
const CLikelyRebels* g_likelyRebels = nullptr;

// The economy define of the tariff share.
constexpr size_t kExplainTariffDefine = 34;
// The country define of the years of nationalism after a conquest.
constexpr size_t kExplainNationalismDefine = 13;
// Gold is shown at this many ducats per unit produced.
constexpr int32_t kExplainGoldPerUnit = 40;
// UpdatePopulation also counts 365 days to the year when it decides whether nationalism may fall,
// so the end date shown here has to use the same year.
constexpr int32_t kExplainDaysPerYear = 365;

std::string ExplainText(const SSourceLocation& location, const std::string& key) {
    return LocaliseMapText(location, key);
}

// " \xA7Y<amount>\xA7W\xA4\n": an amount of money in yellow, the icon after.
std::string ExplainMoneyAfterColour(const std::string& amount) {
    // The amount arrives as text because callers format it differently: the base tax as a whole
    // number, the tariff duty with two decimals.
    return " " + ProvinceColour('Y') + amount + ProvinceColour('W') + kProvinceTextMoney + "\n";
}

// " \xA7Y<amount>\xA4\xA7W\n": the icon inside the colour.
std::string ExplainMoneyInColour(CFixedPoint amount) {
    return " " + ProvinceColour('Y') + FixedPointToStringFixed(amount, 2) + kProvinceTextMoney + ProvinceColour('W') + "\n";
}

}  // namespace

// --- the shared pieces ---------------------------------------------------------------

std::string ProvinceColour(char letter) { return std::string{kProvinceTextColour, letter}; }

// Blank text comes back empty. Otherwise the second search cannot fail, as a character to keep was
// already found: for "  ab\n" first is 2, the last is 3, and 3 - 2 + 1 keeps two characters.
std::string TrimProvinceText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::string();
    return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::string RenderProvinceText(const TextSubstitutionList& text) {
    return FormatText(text, GetSettings().GetTextVariantKey());
}

void AppendModifierSources(std::string& text, const CModifier& set, int32_t effect) {
    const std::string sources = set.GetSourcesText(effect, CFixedPoint(1000));
    // A result of a single character counts as no sources, so a lone line break would not open an
    // empty row.
    if (sources.size() > 1) text += sources;
}

void SetLikelyRebels(const CLikelyRebels* rebels) { g_likelyRebels = rebels; }

const CLikelyRebels* GetLikelyRebels() { return g_likelyRebels; }

// --- revolt risk ------------------------------------------------------------------------

CFixedPoint CProvince::GetRevoltRisk() const {
    // The floor is itself held at 0, so a negative minimum cannot let the risk fall below zero: a
    // pure risk of -2.000 with a minimum of -1.000 gives 0, and 1.500 with a minimum of 3.000
    // gives 3.000.
    const CFixedPoint minimum = std::max(m_modifier->GetValue(MODIFIER_MINIMUM_REVOLT_RISK), CFixedPoint(0));
    return std::max(GetPureRevoltRisk(), minimum);
}

std::string CProvince::GetRevoltRiskText() const {
    if (IsUnderFogOfWar()) return ExplainText(KT7_TEXT_LOCATION, "CANT_SEE_UNDER_FOW");
    const std::string yellow = ProvinceColour('Y');
    const std::string white = ProvinceColour('W');
    std::string text;
    if (const CLikelyRebels* rebels = GetLikelyRebels())
        text += ExplainText(KT7_TEXT_LOCATION, "LIKELY_REBELS") + ": " + yellow + rebels->GetLikelyRebelsTitle(*this) +
                white + "\n";
    // This is the stored part of the risk, which MonthlyUpdate lowers by 0.083 a month down to 0;
    // at 0 the row is left out.
    if (m_revoltRisk > CFixedPoint(0))
        text += ExplainText(KT7_TEXT_LOCATION, "BASE") + ProvinceColour('R') + "+" +
                FixedPointToStringFixed(m_revoltRisk, 2) + white + "\n";
    AppendModifierSources(text, GetRulerModifier(), MODIFIER_GLOBAL_REVOLT_RISK);
    // Trimming and then adding one break starts the next block on its own row, however the sources
    // ended. If nothing was written yet, this leaves a leading break that the final trim removes.
    text = TrimProvinceText(text) + "\n";
    AppendModifierSources(text, *m_modifier, MODIFIER_LOCAL_REVOLT_RISK);
    text = TrimProvinceText(text) + "\n";
    if (GetNationalismYears() != 0) {
        // The end date counts the nationalism field whatever the culture.
        CKT7Date end = GetOwnerChangeDate(*m_history, m_owner);
        // The define is in thousandths and loses its fraction: 20.000 with a field of 5 gives 25
        // years, so 25 x 365 = 9125 days after the owner change.
        const int32_t years = m_nationalism + GetDefines()->GetCountryValue(kExplainNationalismDefine).GetRaw() / 1000;
        end.AddDays(static_cast<int64_t>(years) * kExplainDaysPerYear);
        text += "(" + ExplainText(KT7_TEXT_LOCATION, "NATIONALISM_LASTS") + " " + end.ToDisplayString() + ")\n";
    }
    const CModifierDefinition* minimum = GetModifierDefinition(MODIFIER_MINIMUM_REVOLT_RISK);
    text += (minimum ? minimum->GetDisplayName() : std::string()) + ": " + yellow +
            FixedPointToStringFixed(m_modifier->GetValue(MODIFIER_MINIMUM_REVOLT_RISK), 2) + "%" + white + "\n";
    return TrimProvinceText(text);
}

// --- income ---------------------------------------------------------------------------------

std::string CProvince::GetTaxIncomeText() const {
    const CModifier& ruler = GetRulerModifier();
    const std::string base = ExplainText(KT7_TEXT_LOCATION, "BASE");
    // Whole units only: a base tax of 4.500 is shown as 4.
    std::string text = base + ExplainMoneyAfterColour(IntToString(m_baseTax.GetRaw() / 1000));
    AppendModifierSources(text, *m_modifier, MODIFIER_TAX_INCOME);
    // The rate has no implicit 100 %: it starts at 0.
    text += base + " " + ProvinceColour('Y') + "0%" + ProvinceColour('W') + "\n";
    AppendModifierSources(text, *m_modifier, MODIFIER_LOCAL_TAX_MODIFIER);
    if (IsOverseas(m_controller)) AppendModifierSources(text, ruler, MODIFIER_OVERSEAS_INCOME);
    AppendModifierSources(text, ruler, MODIFIER_GLOBAL_TAX_MODIFIER);
    // Turns a fraction in thousandths into a percentage in thousandths: 0.250 is raw 250, becomes
    // 25000 and prints as 25.0%. The product needs 64 bits, since a raw value above 21474 would
    // already overflow 32.
    const int64_t percent = static_cast<int64_t>(m_modifier->GetValue(MODIFIER_DIRECT_TAX_PERCENTAGE).GetRaw()) * 100000 / 1000;
    text += ExplainText(KT7_TEXT_LOCATION, "DIRECT_TAX") + " " + ProvinceColour('G') +
            FloatToStringFixed(static_cast<float>(static_cast<double>(percent) / 1000.0), 1) + "%" + ProvinceColour('W') +
            " " + ExplainText(KT7_TEXT_LOCATION, "DIRECT_TAX2") + "\n";
    AppendModifierSources(text, *m_modifier, MODIFIER_DIRECT_TAX_PERCENTAGE);
    return TrimProvinceText(text);
}

std::string CProvince::GetTariffIncomeText() const {
    if (!IsOverseas(m_owner)) return ExplainText(KT7_TEXT_LOCATION, "NO_TARIFF_HERE");
    // The duty is a share of base tax, tax income and gross production together: 5.000 + 1.000 +
    // 2.000 at a define of 0.250 gives 2.00.
    const CFixedPoint sum = m_baseTax + m_modifier->GetValue(MODIFIER_TAX_INCOME) + GetGrossProduction();
    const CFixedPoint duty = FixedMultiply(sum, GetDefines()->GetEconomyValue(kExplainTariffDefine));
    std::string text = ExplainText(KT7_TEXT_LOCATION, "BASE") + ExplainMoneyAfterColour(FixedPointToStringFixed(duty, 2));
    AppendModifierSources(text, *m_modifier, MODIFIER_LOCAL_TARIFFS);
    AppendModifierSources(text, GetRulerModifier(), MODIFIER_GLOBAL_TARIFFS);
    const CCountry* controller = GetControllerCountry();
    const CFixedPoint efficiency = controller ? controller->GetTariffEfficiency() : CFixedPoint(0);
    TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "TARIFF_EFF");
    // An efficiency of 0.350 becomes 35.000 and prints as 35.0; without a controller it prints as
    // 0.0.
    line.AddString("EFF", FixedPointToStringFixed(CFixedPoint(static_cast<int32_t>(
                                                      static_cast<int64_t>(efficiency.GetRaw()) * 100000 / 1000)),
                                                  1));
    // Only the player learns a country's ships and overseas provinces.
    const bool ownCountry = controller && m_controller.GetIndex() == GetPlayerCountryIndex();
    line.AddString("OVERSEAS", ownCountry ? IntToString(controller->GetNumOfOverseasProvinces()) : "?");
    line.AddString("SHIPS", ownCountry ? IntToString(controller->CountTariffShips()) : "?");
    text += RenderProvinceText(line);
    return TrimProvinceText(text);
}

// The overseas test asks about the controller, while the tariff text asks about the owner, so the
// two can answer differently in an occupied province.
std::string CProvince::GetProductionIncomeText() const {
    if (IsOverseas(m_controller)) return ExplainText(KT7_TEXT_LOCATION, "NO_OVERSEAS_PRODINCOME");
    std::string text;
    if (m_tradeGoods && m_tradeGoods->IsGoldType()) {
        // Gold skips trade value and the efficiency row: 2.500 units show as 100.00.
        text += ExplainText(KT7_TEXT_LOCATION, "PROV_PROD_GOLD") +
                ExplainMoneyInColour(CFixedPoint(GetGoodsProduced().GetRaw() * kExplainGoldPerUnit));
    } else {
        text += ExplainText(KT7_TEXT_LOCATION, "PROV_PROD_GOODS") + ExplainMoneyInColour(GetTradeValue());
        const CCountry* controller = GetControllerCountry();
        const CFixedPoint efficiency = controller ? controller->GetProductionEfficiency() : CFixedPoint(0);
        TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "PROV_PROD_EFF");
        line.AddString("VALUE", ProvinceColour('G') +
                                    FloatToStringFixed(static_cast<float>(efficiency.GetRaw() / 1000.0 * 100.0), 2) +
                                    ProvinceColour('W'));
        text += RenderProvinceText(line) + "\n";
    }
    CFixedPoint total = GetProductionIncome();
    const CFixedPoint manufactory = GetManufactoryIncome();
    if (manufactory > CFixedPoint(0)) {
        // Added once, before the loop, so the total does not depend on how many building rows
        // follow.
        total = total + manufactory;
        // Every building on the map shows the manufactory's amount.
        for (const CBuilding* building : m_buildings)
            if (building && building->IsValid() && building->IsOnMap())
                text += building->GetDisplayName() + ExplainMoneyInColour(manufactory);
    }
    text += ExplainText(KT7_TEXT_LOCATION, "PROV_PROD_TOTAL") + ExplainMoneyInColour(total);
    return TrimProvinceText(text);
}
