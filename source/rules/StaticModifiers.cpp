/*
 * Loads named modifiers into one shared database and gives quick access to those the game knows by
 * a fixed name. Loading adds each entry under its key, then looks up the fixed names once and
 * keeps the pointers, so later access is an array index instead of a name search. Those pointers
 * are only as fresh as the last lookup: it has to run again after entries are added, and they end
 * with the database.
 */
#include "rules/StaticModifiers.h"

#include <memory>

#include "core/SingletonOwner.h"
#include "data/Reader.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Indexed by EStaticModifier, so both lists must keep the same order. A name left out would shift
// those after it and leave a null pointer at the end.
constexpr const char* kFixedNames[STATIC_FIXED_COUNT] = {
    "same_culture_group",
    "non_accepted_culture",
    "same_religion_group",
    "different_religion",
    "overseas",
    "tropical",
    "coastal",
    "non_coastal",
    "coastal_sea",
    "no_adjacent_controlled",
    "looted",
    "scorched_earth",
    "has_coastal_center_of_trade",
    "has_inland_center_of_trade",
    "center_of_trade_level",
    "under_siege",
    "occupied",
    "mild_winter",
    "normal_winter",
    "severe_winter",
    "out_of_supply",
    "blockaded",
    "land_province",
    "sea_zone",
    "tolerance",
    "manpower",
    "nationalism",
    "non_culture_cot",
    "revolt_risk",
    "provincial_tax_income",
    "colony_level",
    "city_population",
    "native_aggressiveness",
    "core",
    "city",
    "capital_city",
    "friendly_regiments",
    "bankruptcy",
    "war_taxes",
    "luck",
    "war",
    "peace",
    "emperor",
    "defender_of_faith",
    "curia_controller",
    "controlled_cardinals",
    "trade_refusal",
    "trade_agreement",
    "monopoly",
    "war_exhaustion",
    "badboy",
    "prestige",
    "stability",
    "negative_stability",
    "positive_stability",
    "inflation",
    "bank_loan",
    "cancelled_loan",
    "trade_efficiency",
    "production_efficiency",
    "land_maintenance",
    "naval_maintenance",
    "base_values",
    "active_missionary",
    "placed_merchants",
    "total_occupation",
    "total_blockaded",
    "uncontested_cores",
    "very_easy_player",
    "easy_player",
    "hard_player",
    "very_hard_player",
    "very_easy_ai",
    "easy_ai",
    "hard_ai",
    "very_hard_ai",
    "discipline",
};

}  // namespace

// Compares addresses first, and names only when the source has changed. If another source carries
// the same name, nothing is copied and just the remembered pointer moves on; otherwise the whole
// modifier is assigned, values included.
void CStaticModifier::NameAfter(const CStaticModifier& source, const CStaticModifier*& namedAfter) {
    if (namedAfter == &source) return;
    if (m_name != source.m_name) *this = source;
    namedAfter = &source;
}

std::string CStaticModifier::GetDisplayName() const {
    return FormatText(GetText(KT7_TEXT_LOCATION, m_name), GetSettings().GetTextVariantKey());
}

std::string CStaticModifier::GetDescription() const {
    return FormatText(GetText(KT7_TEXT_LOCATION, "desc_" + m_name), GetSettings().GetTextVariantKey());
}

CStaticModifierDatabase::CStaticModifierDatabase() = default;

// There is no range check: the argument must be below STATIC_FIXED_COUNT.
const char* CStaticModifierDatabase::GetFixedName(EStaticModifier which) { return kFixedNames[which]; }

void CStaticModifierDatabase::ResolveFixedMembers() {
    for (int32_t i = 0; i < STATIC_FIXED_COUNT; ++i) m_fixed[static_cast<size_t>(i)] = Find(kFixedNames[i]);
}

const CStaticModifier& CStaticModifierDatabase::GetBaseValues() const {
    if (const CStaticModifier* found = m_fixed[STATIC_BASE_VALUES]) return *found;
    if (!m_zeroBaseValues) m_zeroBaseValues = std::make_unique<CStaticModifier>("base_values");
    return *m_zeroBaseValues;
}

CStaticModifierDatabase* GetStaticModifierDatabase() { return &CSingletonOwner<CStaticModifierDatabase>::Get(); }

void DestroyStaticModifierDatabase() { CSingletonOwner<CStaticModifierDatabase>::Destroy(); }

void LoadStaticModifiers(CReader& reader) {
    CStaticModifierDatabase& database = *GetStaticModifierDatabase();
    // Each modifier logs the errors of its own block; the loader logs those
    // between the modifiers (an entry without "=" would else vanish unseen).
    size_t logged = reader.GetErrorCount();
    while (!reader.AtEndOfFile()) {
        if (!reader.NextToken()) continue;
        LogReaderErrors(reader, logged, "staticmodifier", 70);
        CStaticModifier* modifier =
            database.Add(std::make_unique<CStaticModifier>(reader.GetKeyToken().GetText()));
        modifier->Read(reader);
        logged = reader.GetErrorCount();
    }
    // Errors after the last modifier have no following entry to trigger their logging.
    LogReaderErrors(reader, logged, "staticmodifier", 70);
    int32_t number = 0;
    // Lists the whole database, so the second file's load names the first file's modifiers again,
    // counting from 0.
    for (const CStaticModifier* modifier : database.GetEntries()) {
        LogLine(LOG_SETUP, "staticmodifier", 76) << "StaticModifier #" << number << " tag = " << modifier->GetName()
                                                 << " name = " << modifier->GetDisplayName() << "\n";
        ++number;
    }
    // Has to follow the adding of entries, or names defined in this file would not be found.
    database.ResolveFixedMembers();
}

void LoadStaticModifierFiles() {
    for (const char* fileName : {"static_modifiers.txt", "event_modifiers.txt"})
        LoadCommonRulesFile(fileName, [](CReader& reader) { LoadStaticModifiers(reader); });
    // Checked only after both files, since either may define base_values. The result is ignored
    // here: a missing definition is logged and loading still succeeds.
    CheckBaseValues();
}

bool CheckBaseValues() {
    if (GetStaticModifierDatabase()->GetFixed(STATIC_BASE_VALUES)) return true;
    LogLine(LOG_ERROR, "staticmodifier", 133)
        << "no static modifier 'base_values' defined: countries start from zero values\n";
    return false;
}
