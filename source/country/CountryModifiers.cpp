// The country's modifier cache: the total modifier rebuilt from every source
// in a fixed order (the order is the tooltips' list of sources), timed
// modifiers, policies, the occupation share and the triggered modifiers that
// hold.
#include <algorithm>
#include <utility>
#include <vector>

#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryProvinces.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/CountryHistory.h"
#include "country/Loan.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TimedModifier.h"
#include "rules/TriggeredModifiers.h"

namespace {

// A timed modifier past its last day (one dated in year 1 or before never
// ends).
bool CountryTimedModifierEnded(const CTimedModifier& timed, const CKT7Date& today) {
    const CKT7Date& end = timed.GetDate();
    return end < today && end.GetYear() > 1;
}

TriggeredConditionHook g_triggeredConditionHook = nullptr;

const CStaticModifier* FindCountryStatic(const char* name) { return GetStaticModifierDatabase()->Find(name); }

const char* const kBuiltInModifierNames[BUILTIN_COUNT] = {
    "policy_restricted", "controlled_cardinals", "placed_merchants", "trade_refusal", "trade_agreement",
    "monopoly", "land_maintenance", "naval_maintenance", "total_occupation", "uncontested_cores",
    "total_blockaded", "war_exhaustion", "badboy", "prestige", "stability",
    "positive_stability", "negative_stability", "inflation", "bank_loan", "cancelled_loan",
    "trade_efficiency", "production_efficiency", "attrition_mod", "neighbor_bonus", "minimum_diplomats"};

// The database's fixed member of each built-in's name, which the load sets
// to the entry the name finds; STATIC_FIXED_COUNT where the name is none of
// them and is looked up by name.
constexpr EStaticModifier kBuiltInFixed[BUILTIN_COUNT] = {
    STATIC_FIXED_COUNT, STATIC_CONTROLLED_CARDINALS, STATIC_PLACED_MERCHANTS, STATIC_TRADE_REFUSAL,
    STATIC_TRADE_AGREEMENT, STATIC_MONOPOLY, STATIC_LAND_MAINTENANCE, STATIC_NAVAL_MAINTENANCE,
    STATIC_TOTAL_OCCUPATION, STATIC_UNCONTESTED_CORES, STATIC_TOTAL_BLOCKADED, STATIC_WAR_EXHAUSTION,
    STATIC_BADBOY, STATIC_PRESTIGE, STATIC_STABILITY, STATIC_POSITIVE_STABILITY,
    STATIC_NEGATIVE_STABILITY, STATIC_INFLATION, STATIC_BANK_LOAN, STATIC_CANCELLED_LOAN,
    STATIC_TRADE_EFFICIENCY, STATIC_PRODUCTION_EFFICIENCY, STATIC_FIXED_COUNT, STATIC_FIXED_COUNT,
    STATIC_FIXED_COUNT};

}  // namespace

SCountryEconomy::SCountryEconomy() {
    // The three the rebuild fills by hand carry their names from the start.
    builtIn[BUILTIN_ATTRITION] = CStaticModifier("attrition_mod");
    builtIn[BUILTIN_NEIGHBOR_BONUS] = CStaticModifier("neighbor_bonus");
    builtIn[BUILTIN_MINIMUM_DIPLOMATS] = CStaticModifier("minimum_diplomats");
}

void SetTriggeredConditionHook(TriggeredConditionHook hook) { g_triggeredConditionHook = hook; }

bool DoesTriggeredModifierHold(const CTriggeredModifier& modifier, const CCountryTag& country) {
    if (g_triggeredConditionHook) return g_triggeredConditionHook(modifier, country);
    return modifier.IsActiveFor(country);
}

// --- the rebuild ------------------------------------------------------------------------

bool CCountry::HasEndedTimedModifier() const {
    const CKT7Date& today = GetCurrentGameDate();
    return std::any_of(m_timedModifiers.begin(), m_timedModifiers.end(),
                       [&today](const auto& timed) { return CountryTimedModifierEnded(*timed, today); });
}

void CCountry::RebuildModifiers() {
    CModifier& total = m_totalModifier;
    std::array<CStaticModifier, BUILTIN_COUNT>& builtIn = m_economy->builtIn;
    // The built-in takes the static modifier's values and name, scaled, and
    // is added; nothing when the database lacks the static modifier.
    // The fixed members are what a look-up by name finds (the load sets
    // them): they are read instead of searching the names on every rebuild.
    const CStaticModifierDatabase& statics = *GetStaticModifierDatabase();
    auto addScaled = [&](int32_t which, CFixedPoint factor) {
        const EStaticModifier fixed = kBuiltInFixed[which];
        const CStaticModifier* source =
            fixed != STATIC_FIXED_COUNT ? statics.GetFixed(fixed) : FindCountryStatic(kBuiltInModifierNames[which]);
        if (!source) return;
        CStaticModifier& copy = builtIn[static_cast<size_t>(which)];
        copy.NameAfter(*source, m_economy->builtInFrom[static_cast<size_t>(which)]);
        total.AddScaledCopy(copy, *source, factor);
    };
    auto addNamed = [&](EStaticModifier which) {
        if (const CStaticModifier* source = statics.GetFixed(which)) total.Add(*source);
    };
    const bool atWar = m_atWar;
    const CKT7Date& today = GetCurrentGameDate();

    total.Clear();
    total.Add(statics.GetBaseValues());
    if (m_monarch->IsValid()) {
        m_monarch->UpdateModifier();
        total.Add(m_monarch->GetModifier());
    }
    total.Add(m_religion->GetCountryModifier());
    total.Add(*m_government);

    int32_t outside = 0;
    for (const SPolicyLimiter& limiter : m_government->GetPolicyLimiters()) {
        const int32_t position = GetPolicyPosition(limiter.policyIndex);
        if (limiter.isMaximum && position > limiter.limit) outside += position - limiter.limit;
        if (!limiter.isMaximum && position < limiter.limit) outside += limiter.limit - position;
    }
    addScaled(BUILTIN_POLICY_RESTRICTED, FixedFromInt(outside));

    for (const auto& policy : m_policies) {
        policy->SetPosition(policy->GetPosition());
        total.Add(*policy);
    }
    for (const CIdea* idea : m_ideas)
        if (idea) total.Add(*idea);
    for (CAdvisor* advisor : m_advisors) {
        advisor->UpdateModifier();
        total.Add(advisor->GetModifier());
    }

    CFixedPoint taxed;
    CFixedPoint blockaded;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p) continue;
        total.Add(p->GetModifiers());
        if (!atWar || p->IsOverseas(m_tag)) continue;
        taxed += p->GetBaseTax();
        if (p->IsBlockaded() && p->GetOwnerTag() == m_tag) blockaded += p->GetBaseTax();
    }
    const CFixedPoint blockadeShare =
        atWar && taxed != CFixedPoint(0) ? FixedDividedBy(blockaded, taxed) : CFixedPoint(0);

    // Stability costs come from the owned provinces alone.
    CFixedPoint stabilityCost;
    for (int32_t id : GetProvinces())
        if (const CProvince* p = GetMap() ? GetProvince(id) : nullptr)
            stabilityCost += p->GetModifiers().GetValue(MODIFIER_STABILITY_COST);
    total.SetValue(MODIFIER_STABILITY_COST, stabilityCost);

    if (IsRecentlyBankrupt()) addNamed(STATIC_BANKRUPTCY);
    if (atWar && m_warTaxes.GetYear() > 10) addNamed(STATIC_WAR_TAXES);
    if (m_lucky) addNamed(STATIC_LUCK);
    addNamed(atWar ? STATIC_WAR : STATIC_PEACE);
    // The emperor's modifiers come with the empire's emperor.
    if (m_religion->GetDefender() == m_tag && m_tag.IsValid()) addNamed(STATIC_DEFENDER_OF_FAITH);
    if (m_tag.IsValid() && GetPapacy().GetController() == m_tag) addNamed(STATIC_CURIA_CONTROLLER);
    const SCountryTotals& totals = m_economy->totals;
    addScaled(BUILTIN_CONTROLLED_CARDINALS, FixedFromInt(totals.cardinals));
    if (totals.totalMerchants != 0) addScaled(BUILTIN_PLACED_MERCHANTS, FixedFromInt(totals.totalMerchants));
    addScaled(BUILTIN_TRADE_REFUSAL, FixedFromInt(totals.tradeRefusals));
    addScaled(BUILTIN_TRADE_AGREEMENT, FixedFromInt(totals.tradeAgreements));
    if (totals.monopolies > 0) addScaled(BUILTIN_MONOPOLY, CFixedPoint(1000));
    addScaled(BUILTIN_LAND_MAINTENANCE, m_landMaintenance);
    addScaled(BUILTIN_NAVAL_MAINTENANCE, m_navalMaintenance);
    if (atWar) addScaled(BUILTIN_TOTAL_OCCUPATION, GetOccupationShare(false, true));
    addScaled(BUILTIN_UNCONTESTED_CORES, FixedFromInt(totals.uncontestedCores));
    addScaled(BUILTIN_TOTAL_BLOCKADED, blockadeShare);
    addScaled(BUILTIN_WAR_EXHAUSTION, m_warExhaustion);
    addScaled(BUILTIN_BADBOY, m_badboy);
    addScaled(BUILTIN_PRESTIGE, m_prestige);
    addScaled(BUILTIN_STABILITY, m_stability);
    if (m_stability > CFixedPoint(0)) addScaled(BUILTIN_POSITIVE_STABILITY, m_stability);
    if (m_stability < CFixedPoint(0)) addScaled(BUILTIN_NEGATIVE_STABILITY, m_stability);
    addScaled(BUILTIN_INFLATION, m_inflation);
    addScaled(BUILTIN_BANK_LOAN, FixedFromInt(GetNumOfBankLoans()));
    addScaled(BUILTIN_CANCELLED_LOAN, FixedFromInt(m_cancelledLoans));
    addScaled(BUILTIN_TRADE_EFFICIENCY, GetTradeEfficiency());
    addScaled(BUILTIN_PRODUCTION_EFFICIENCY, GetProductionEfficiency());
    total.Add(builtIn[BUILTIN_ATTRITION]);

    for (auto it = m_timedModifiers.begin(); it != m_timedModifiers.end();) {
        if (CountryTimedModifierEnded(**it, today)) {
            it = m_timedModifiers.erase(it);
            continue;
        }
        if ((*it)->GetModifier()) total.Add(*(*it)->GetModifier());
        ++it;
    }

    // Neighbour bonus: research is cheaper where those near or alike are ahead.
    CStaticModifier& neighbor = builtIn[BUILTIN_NEIGHBOR_BONUS];
    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    const CCountryDatabase& table = *GetCountryDatabase();
    const CFixedPoint perLevel = GetDefines()->GetCountryValue(9);
    const CFixedPoint limit = GetDefines()->GetCountryValue(10);
    const std::vector<CTechnologyTable*>& tables = GetTechnologyDatabase().GetTables();
    // Who counts is the same for every table: the landed countries of the
    // same technology group or with land beside the capital's area, in
    // table order; their technology records are listed. The capital area's
    // neighbours are read once, as marks by country index (one outside the
    // table's indexes is kept in a list of its own).
    std::vector<const CTechnologyStatus*> levels;
    if (!tables.empty()) {
        const int32_t count = table.GetCount();
        std::vector<uint8_t> beside(static_cast<size_t>(std::max(count, 0)), 0);
        std::vector<int32_t> besideOutside;
        if (capitalArea)
            for (const COwnerArea::SAreaNeighbor& n : capitalArea->GetNeighbors()) {
                const int32_t at = n.area->GetTag().GetIndex();
                if (at >= 0 && at < count)
                    beside[static_cast<size_t>(at)] = 1;
                else
                    besideOutside.push_back(at);
            }
        // The cheap tests first: most countries are neither alike nor beside.
        for (int32_t index = 0; index < count; ++index) {
            const CCountry* other = table.GetCountryByIndex(index);
            if (!other) continue;
            if (other->m_technologyGroup != m_technologyGroup) {
                const int32_t at = other->GetTag().GetIndex();
                const bool near = at >= 0 && at < count
                                      ? beside[static_cast<size_t>(at)] != 0
                                      : std::find(besideOutside.begin(), besideOutside.end(), at) != besideOutside.end();
                if (!near) continue;
            }
            // Read inline: GetProvinces is a call into another file.
            if (!GetCountryProvinces(other->GetTag()).GetOwned().empty()) levels.push_back(other->m_technology.get());
        }
    }
    // Each country listed is read once for every table (in a world of many
    // countries most of a group's are near, each record apart in memory);
    // every table's sum still adds the countries in the same order.
    std::vector<int32_t> own;
    std::vector<CFixedPoint> sums(tables.size());
    own.reserve(tables.size());
    for (const CTechnologyTable* t : tables) own.push_back(m_technology->GetLevel(t->GetIndex()));
    // Their levels lie two steps from the country record, each apart: they
    // are brought into the cache first, in loops of loads alone whose misses
    // overlap, instead of one chain of misses at a time between the sums.
    if (!tables.empty()) {
        const int32_t first = tables.front()->GetIndex();
        int32_t loaded = 0;
        for (const CTechnologyStatus* theirs : levels) loaded += theirs->GetStoredLevel(first);
        [[maybe_unused]] volatile int32_t kept = loaded;
    }
    // Whether each table's index names a table of the database is the same
    // for every country: asked once here, not once per country and table.
    std::vector<int32_t> tableIndexes;
    tableIndexes.reserve(tables.size());
    for (const CTechnologyTable* t : tables) {
        const int32_t index = t->GetIndex();
        const bool listed = index >= 0 && static_cast<size_t>(index) < tables.size() && tables[static_cast<size_t>(index)];
        tableIndexes.push_back(listed ? index : -1);
    }
    for (const CTechnologyStatus* status : levels) {
        const CTechnologyStatus& theirs = *status;
        for (size_t i = 0; i < tables.size(); ++i) {
            const int32_t level = theirs.GetStoredLevel(tableIndexes[i]);
            if (level > own[i]) sums[i] += FixedMultiply(FixedFromInt(level - own[i]), perLevel);
        }
    }
    for (size_t i = 0; i < tables.size(); ++i)
        neighbor.SetValue(tables[i]->GetInvestmentModifierIndex(), std::min(sums[i], limit));
    total.Add(neighbor);

    for (const CTriggeredModifier* triggered : m_economy->triggered) total.Add(*triggered);

    CStaticModifier& diplomats = builtIn[BUILTIN_MINIMUM_DIPLOMATS];
    const CFixedPoint diplomatValue = total.GetValue(MODIFIER_DIPLOMATS);
    if (diplomatValue < CFixedPoint(1000)) {
        diplomats.SetValue(MODIFIER_DIPLOMATS, CFixedPoint(1000) - diplomatValue);
        total.Add(diplomats);
    }

    static constexpr EStaticModifier kPlayerDifficulty[] = {STATIC_VERY_EASY_PLAYER, STATIC_EASY_PLAYER, STATIC_FIXED_COUNT,
                                                            STATIC_HARD_PLAYER, STATIC_VERY_HARD_PLAYER};
    static constexpr EStaticModifier kComputerDifficulty[] = {STATIC_VERY_EASY_AI, STATIC_EASY_AI, STATIC_FIXED_COUNT,
                                                              STATIC_HARD_AI, STATIC_VERY_HARD_AI};
    const int32_t difficulty = GetGameplayOption(GAMEPLAY_DIFFICULTY);
    if (difficulty >= 0 && difficulty <= 4) {
        const EStaticModifier name = IsComputerControlled(m_tag.GetIndex()) ? kComputerDifficulty[difficulty]
                                                                            : kPlayerDifficulty[difficulty];
        if (name != STATIC_FIXED_COUNT) addNamed(name);
    }
}

// --- timed modifiers, policies, bankruptcy, occupation ---------------------------------

void CCountry::AddTimedModifier(const std::string& name, int32_t days) {
    CKT7Date end = GetCurrentGameDate();
    if (days >= 0)
        end.AddDays(days);
    else
        end.SetYear(1);
    m_timedModifiers.push_back(std::make_unique<CTimedModifier>(FindCountryStatic(name.c_str()), end));
    RebuildModifiers();
    UpdateMaxManpower();
}

void CCountry::SetPolicy(int32_t index, int32_t position, bool recordHistory) {
    CPolicy* policy = GetPolicy(index);
    if (!policy) return;
    policy->SetPosition(position);
    if (!recordHistory || policy->GetPosition() == position) return;
    AddHistoryEntry(std::make_unique<CPolicyChange>(this, policy->GetDefinition(), policy->GetPosition()),
                    GetCurrentGameDate());
    RebuildModifiers();
    UpdateMaxManpower();
}

bool CCountry::IsRecentlyBankrupt() const {
    if (m_lastBankrupt.GetYear() <= 1) return false;
    CKT7Date until = m_lastBankrupt;
    until.AddDays(static_cast<int64_t>(GetDefines()->GetEconomyValue(8).GetRaw() / 1000) * 365);
    return until >= GetCurrentGameDate();
}

CFixedPoint CCountry::GetOccupationShare(bool countSieges, bool capitalContinentOnly) const {
    if (m_tag.GetIndex() == 0 || m_tag.IsNone() || m_tag.IsRebels()) return CFixedPoint(0);
    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    int32_t provinces = 0;
    int32_t occupied = 0;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p || p->GetOwnerTag() != m_tag) continue;
        if (capitalContinentOnly && capital && p->GetContinent() != capital->GetContinent()) continue;
        ++provinces;
        const CCountryTag& controller = p->GetControllerTag();
        const bool heldByOther = controller != m_tag && !(capitalContinentOnly && controller.IsRebels());
        if (heldByOther || (countSieges && p->IsUnderSiege())) ++occupied;
    }
    // No province at all is no occupation (the plain quotient would give a
    // stray negative thousandth).
    if (provinces == 0) return CFixedPoint(0);
    return FixedDividedBy(FixedFromInt(occupied * 100), FixedFromInt(provinces));
}

const CStaticModifier& CCountry::GetBuiltInModifier(int32_t which) const {
    return m_economy->builtIn[static_cast<size_t>(std::clamp(which, 0, BUILTIN_COUNT - 1))];
}

CStaticModifier CCountry::GetPrestigeModifier() const { return GetBuiltInModifier(BUILTIN_PRESTIGE); }
CStaticModifier CCountry::GetWarExhaustionModifier() const { return GetBuiltInModifier(BUILTIN_WAR_EXHAUSTION); }
CStaticModifier CCountry::GetStabilityModifier() const { return GetBuiltInModifier(BUILTIN_STABILITY); }
CStaticModifier CCountry::GetPositiveStabilityModifier() const {
    return GetBuiltInModifier(BUILTIN_POSITIVE_STABILITY);
}
CStaticModifier CCountry::GetNegativeStabilityModifier() const {
    return GetBuiltInModifier(BUILTIN_NEGATIVE_STABILITY);
}

int32_t CCountry::GetPrestigeRank() const {
    int32_t rank = 1;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        const CCountry* other = table.GetCountryByIndex(index);
        if (other && !other->GetProvinces().empty() && other->m_prestige > m_prestige) ++rank;
    }
    return rank;
}

namespace {

std::string MaintenanceModifierText(const CStaticModifier& builtIn, const char* name, CFixedPoint slider) {
    CStaticModifier copy = builtIn;
    if (const CStaticModifier* source = GetStaticModifierDatabase()->Find(name)) {
        copy = *source;
        copy.Scale(slider);
    }
    return copy.GetEffectsText();
}

}  // namespace

std::string CCountry::GetLandMaintenanceModifierText(CFixedPoint slider) const {
    return MaintenanceModifierText(GetBuiltInModifier(BUILTIN_LAND_MAINTENANCE), "land_maintenance", slider);
}

std::string CCountry::GetNavalMaintenanceModifierText(CFixedPoint slider) const {
    return MaintenanceModifierText(GetBuiltInModifier(BUILTIN_NAVAL_MAINTENANCE), "naval_maintenance", slider);
}

std::string CCountry::GetInflationEffectsText() const {
    return MaintenanceModifierText(GetBuiltInModifier(BUILTIN_INFLATION), "inflation", m_inflation);
}

// --- triggered modifiers -----------------------------------------------------------------

namespace {

void SendTriggeredModifierMessage(const CCountry& country, const CTriggeredModifier& modifier, bool gained) {
    MessageParameterList parameters = country.UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_GOV")});
    parameters.Append({"NAME", modifier.GetDisplayName()});
    parameters.Append({"EFFECT", modifier.GetEffectsText()});
    if (gained) parameters.Append({"EXPLANATION", std::string()});
    ShowMessage(CMessage(FindMessageType(gained ? "TRIGMOD" : "TRIGMODLOST"), parameters, country.GetTag(), nullptr,
                         CCountryTag(), modifier.GetName()));
}

}  // namespace

void CCountry::UpdateTriggeredModifiers() {
    std::vector<const CTriggeredModifier*>& held = m_economy->triggered;
    const bool player = m_tag.GetIndex() == GetPlayerCountryIndex();
    // Each condition is asked once: a condition reads the world without
    // changing it, and nothing between the two passes changes what it reads,
    // so the removals use the answers the additions got.
    const auto& entries = GetTriggeredModifierDatabase()->GetEntries();
    std::vector<uint8_t> holds(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CTriggeredModifier* modifier = entries[i];
        if (!modifier || !DoesTriggeredModifierHold(*modifier, m_tag)) continue;
        holds[i] = 1;
        if (std::find(held.begin(), held.end(), modifier) != held.end()) continue;
        if (player) SendTriggeredModifierMessage(*this, *modifier, true);
        held.push_back(modifier);
    }
    const auto stillHolds = [&](const CTriggeredModifier* modifier) {
        const auto at = std::find(entries.begin(), entries.end(), modifier);
        if (at != entries.end()) return holds[static_cast<size_t>(at - entries.begin())] != 0;
        return DoesTriggeredModifierHold(*modifier, m_tag);
    };
    for (auto it = held.begin(); it != held.end();) {
        if (stillHolds(*it)) {
            ++it;
            continue;
        }
        if (player) SendTriggeredModifierMessage(*this, **it, false);
        it = held.erase(it);
    }
}

const std::vector<const CTriggeredModifier*>& CCountry::GetTriggeredModifiers() const {
    return m_economy->triggered;
}
