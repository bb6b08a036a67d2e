/*
 * Builds a country's state, returns it to a blank start, and derives figures from it together with
 * modifiers, defines and the rule databases. The constructor creates the parts whose number
 * depends on loaded databases and ends in Reset, which can run again later because it blanks those
 * parts in place. CreateDiplomacyStatuses then adds the tables kept per country, and the relation
 * and border getters look them up by country index. Amounts are fixed point in thousandths, so
 * CFixedPoint(1000) is one. A missing culture, religion, monarch or government is held as a null
 * object, which lets the getters call through it unchecked.
 */
#include "country/Country.h"

#include <algorithm>
#include <utility>

#include "ai/AIStrategy.h"
#include "country/ActiveMission.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/CountryHistory.h"
#include "country/CountryRecords.h"
#include "country/DiplomaticAction.h"
#include "country/DistributionSetting.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/Monarch.h"
#include "country/PossibleMercenary.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Flags.h"
#include "rules/GameView.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TimedModifier.h"
#include "rules/UnitType.h"
#include "rules/Variables.h"
#include "system/Log.h"

// The policy, technology and idea databases must be loaded before a country is made: they fix how
// many policies, sliders and idea slots it has, and Reset never changes those numbers.
CCountry::CCountry(const CCountryTag& tag)
    : m_tag(tag),
      m_flags(std::make_unique<CFlags>()),
      m_variables(std::make_unique<CVariables>()),
      m_hardAIStrategy(std::make_unique<CAIStrategy>(tag)),
      m_aiStrategy(std::make_unique<CAIStrategy>(tag)),
      m_ledger(std::make_unique<CLedger>()),
      m_history(std::make_unique<CCountryHistory>(this)),
      m_primaryCulture(GetNullCulture()),
      m_religion(GetNullReligion()),
      m_monarch(GetNullMonarch()),
      m_technologyGroup(GetNullTechnologyGroup()),
      m_unitType(KW_NONE),
      m_government(GetNullGovernment()),
      m_activeMission(std::make_unique<CActiveMission>()) {
    // Database order is kept, so the index given to GetPolicy is the position of the definition in
    // the policy database.
    for (CPolicyDefinition* definition : GetPolicyDatabase().GetEntries())
        m_policies.push_back(std::make_unique<CPolicy>(definition));
    m_technology = std::make_unique<CTechnologyStatus>(*this);
    m_technology->SetRecorder(this);

    // The order matters: GetExpectedMonthlyBalance takes the front slider as the treasury's.
    // Stability follows, then one slider per technology table in database order.
    m_distribution.push_back(std::make_unique<CDistributeTreasury>(this));
    m_distribution.push_back(std::make_unique<CDistributeStability>(this));
    for (const CTechnologyTable* table : GetTechnologyDatabase().GetTables())
        m_distribution.push_back(std::make_unique<CDistributeTechnology>(this, table));
    // One lock per slider at the same index, so this has to come after the last slider is added.
    m_sliderLocks.assign(m_distribution.size(), 0);

    // Pools are added in the order of their kind, which is what lets GetEnvoyPool use the kind as
    // an index.
    for (int32_t kind = 0; kind < ENVOY_KIND_COUNT; ++kind)
        m_envoys.push_back(std::make_unique<CEnvoyPool>(kind, CEnvoyPool::GetKindKeyword(kind)));

    m_preferredUnitTypes.fill(GetNullSubUnitDefinition());
    // The clamp matters because a negative count cast to size_t would ask for an enormous vector.
    m_ideas.assign(static_cast<size_t>(std::max(GetIdeaDatabase().GetNumberOfIdeas(), 0)), GetNullIdea());
    // Must stay last: Reset calls through the technology status, the policies, the envoy pools and
    // the sliders, all created above.
    Reset();
}

// Defined here, where the includes complete the types held by unique_ptr, as their deletion
// requires.
CCountry::~CCountry() = default;

// Gives all sliders the same share and unlocks them, so no lock from an earlier game holds a
// slider at the new share.
void CCountry::ResetDistribution() {
    const CFixedPoint share = GetEqualShare(m_distribution.size());
    for (const auto& slider : m_distribution) slider->SetShare(share);
    std::fill(m_sliderLocks.begin(), m_sliderLocks.end(), 0);
}

// Blanks the country for another game but keeps its tag, its colours and the number of policies,
// sliders, envoy pools, statuses and idea slots. Flags, variables, the active mission and the
// economy record are replaced by new objects, so pointers to the old ones must not be kept across
// a call; the ledger, history, strategies and technology status are reset in place. A new field
// that belongs to one game needs its line here too.
void CCountry::Reset() {
    m_units.clear();
    m_flags = std::make_unique<CFlags>();
    m_variables = std::make_unique<CVariables>();
    m_missionText.clear();
    m_loanSize = kDefaultLoanSize;

    m_activeMission = std::make_unique<CActiveMission>();
    // Flags and personality too: the next game's start would take a strategy
    // left initialised for one of its own.
    m_aiStrategy->Reset();
    m_hardAIStrategy->Reset();
    m_forceConverted = false;
    m_totalModifier.Clear();
    m_ledger->Reset();

    m_treasury = m_currentIncome = m_estimatedMonthlyIncome = m_blockade = CFixedPoint(0);
    m_monarchStart = CKT7Date();
    m_undatedRuler = nullptr;
    m_badboy = m_prestige = CFixedPoint(0);
    m_vassal = m_subject = m_lesserInUnion = false;
    m_overlord = CCountryTag();
    m_pendingActions.clear();
    m_parent = CCountryTag();
    m_navyTradition = m_armyTradition = CFixedPoint(0);
    m_lucky = false;

    // Filled rather than cleared: the border tables must keep one entry per country index, as
    // CreateDiplomacyStatuses laid them out.
    std::fill(m_borderFlags.begin(), m_borderFlags.end(), 0);
    std::fill(m_borderValues.begin(), m_borderValues.end(), CFixedPoint(0));
    std::fill(m_borderCounts.begin(), m_borderCounts.end(), 0);

    m_warExhaustion = CFixedPoint(0);
    m_warTaxes = CKT7Date();

    // One thousand thousandths: maintenance starts at the full rate, unlike the amounts around it,
    // which start at zero.
    m_landMaintenance = m_navalMaintenance = m_colonialMaintenance = m_missionaryMaintenance = CFixedPoint(1000);
    m_stability = m_stabilityInvestment = m_inflation = CFixedPoint(0);
    m_capital = 0;
    m_manpower = m_maxManpower = CFixedPoint(0);
    m_cancelledLoans = 0;
    m_atWar = false;
    m_enemies.clear();

    m_lastMission.clear();
    m_cancelledMission.clear();
    m_timedModifiers.clear();
    m_mercenaries.clear();
    m_fogOfWar.clear();
    m_loans.clear();
    m_leaders.clear();
    m_advisors.clear();
    m_history->Clear();

    m_lastBankrupt = m_nextPolicyChange = m_lastMissionCancel = m_lastElection = m_lastVote = m_lastRebelAcceptance =
        CKT7Date();

    ResetDistribution();

    m_technology->ResetProgress();
    for (const auto& policy : m_policies) policy->SetPosition(0);
    for (const auto& pool : m_envoys) pool->SetCount(CFixedPoint(0));
    // Statuses are blanked in place because their addresses and their order by country index must
    // last. During construction the list is still empty and this does nothing.
    for (const auto& status : m_statuses) status->Reset();

    m_preferredUnitTypes.fill(GetNullSubUnitDefinition());
    m_primaryCulture = GetNullCulture();
    SetReligion(GetNullReligion());
    m_monarch = GetNullMonarch();
    m_fallenRuler = false;
    m_loanDecisions.clear();
    m_excommunicated = false;
    m_government = GetNullGovernment();
    m_technologyGroup = GetNullTechnologyGroup();
    m_unitType = KW_NONE;
    // Called once after the preferred types, the technology group and the unit type have all
    // changed. Filling the array directly above avoids a call for each category, which
    // SetPreferredUnitType would make.
    NoteUnitTypesChanged();

    m_acceptedCultures.clear();
    m_provinces.clear();
    m_controlledProvinces.clear();
    m_coreProvinces.clear();
    m_previousMonarchs.clear();
    m_unresolvedRulers.clear();
    m_unresolvedLeaders.clear();
    // Overwrites the slots instead of clearing them, so the list keeps the length the constructor
    // gave it.
    std::fill(m_ideas.begin(), m_ideas.end(), GetNullIdea());

    m_preferredEmperor = CCountryTag();
    m_historicalFriends.clear();
    m_economy = std::make_unique<SCountryEconomy>();
}

// Appends one status and one entry in each border table per country, so that position i belongs to
// country index i. The country database must exist by then. Each call appends and replaces
// nothing: the entries of a second call would land behind the first set, where a country index
// does not reach them.
void CCountry::CreateDiplomacyStatuses(int32_t countryCount) {
    CCountryDatabase* database = GetCountryDatabase();
    std::vector<CDiplomacyStatus>& block = m_statusBlocks.emplace_back();
    // The list of statuses points into this block, so it must never reallocate while it is filled;
    // reserving the full count first ensures that.
    block.reserve(static_cast<size_t>(std::max(countryCount, 0)));
    for (int32_t i = 0; i < countryCount; ++i) {
        const CCountry* other = database->GetCountryByIndex(i);
        // An index without a country still gets a status, with an empty tag; skipping it would
        // shift the later countries off their index.
        m_statuses.push_back(&block.emplace_back(other ? other->GetTag() : CCountryTag()));
        m_borderFlags.push_back(0);
        m_borderValues.push_back(CFixedPoint(0));
        m_borderCounts.push_back(0);
    }
}

// --- identity ------------------------------------------------------------------

std::string CCountry::GetName() const { return m_tag.GetName(); }

// An index out of range yields the first colour, while SetCountryColor ignores such an index and
// changes nothing.
const CColor& CCountry::GetCountryColor(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_countryColors.size())) return m_countryColors[0];
    return m_countryColors[static_cast<size_t>(index)];
}

void CCountry::SetCountryColor(int32_t index, const CColor& color) {
    if (index < 0 || index >= static_cast<int32_t>(m_countryColors.size())) return;
    m_countryColors[static_cast<size_t>(index)] = color;
}

// Follows the parent tags up to the country that has none, or whose parent tag names no country.
// The countries met are remembered so that a circle ends the walk: with A under B, B under C and C
// under B, starting at A returns C.
const CCountry& CCountry::GetNameSource() const {
    const CCountry* current = this;
    std::vector<const CCountry*> met{this};
    for (;;) {
        const CCountryTag& parent = current->m_parent;
        if (!parent.IsValid()) return *current;
        const CCountry* next = ::GetCountry(parent);
        if (!next) return *current;
        if (std::find(met.begin(), met.end(), next) != met.end()) {
            // A parent chain that comes back on itself has no root: the last
            // country before the loop closes stands in for it.
            LogLine(LOG_ERROR, "country", 200) << "Parent chain of " << m_tag.GetText() << " runs in a circle at "
                                               << next->m_tag.GetText() << "\n";
            return *current;
        }
        met.push_back(next);
        current = next;
    }
}

// --- economy ----------------------------------------------------------------------

void CCountry::AddLoan(std::unique_ptr<CLoan> loan) {
    if (loan) m_loans.push_back(std::move(loan));
}

// Hands the loan over to the caller; if the result is dropped, the loan is destroyed. Matches by
// address, and returns null when this country does not hold the loan.
std::unique_ptr<CLoan> CCountry::TakeLoan(const CLoan* loan) {
    const auto it = std::find_if(m_loans.begin(), m_loans.end(), [loan](const auto& held) { return held.get() == loan; });
    if (it == m_loans.end()) return nullptr;
    // The loan has to be moved out first, since erasing the entry while it still owned the loan
    // would delete it.
    std::unique_ptr<CLoan> taken = std::move(*it);
    m_loans.erase(it);
    return taken;
}

// Loan size times estimated monthly income, at least 1, cut down to whole units: size 5 with an
// income of 12.345 gives 61.725, returned as 61.
int32_t CCountry::GetLoanAmount() const {
    CFixedPoint amount = FixedMultiply(FixedFromInt(m_loanSize), m_estimatedMonthlyIncome);
    if (amount < CFixedPoint(1000)) amount = CFixedPoint(1000);
    return amount.GetRaw() / 1000;
}

// The second modifier scales the first as a fraction around one: a cost of 200 with a modifier of
// -0.100 gives 200 x 0.900 = 180.
CFixedPoint CCountry::GetStabilityCost() const {
    const CFixedPoint cost = m_totalModifier.GetValue(MODIFIER_STABILITY_COST);
    return FixedMultiply(cost, CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_STABILITY_COST_MODIFIER));
}

// Ships per overseas province, capped at one: 3 ships for 4 provinces give 0.750, and 6 ships give
// 1.000. The early return keeps the division from a zero divisor.
CFixedPoint CCountry::GetTariffEfficiency() const {
    const int32_t overseas = GetNumOfOverseasProvinces();
    if (overseas == 0) return CFixedPoint(0);
    const CFixedPoint efficiency = FixedDividedBy(FixedFromInt(CountTariffShips()), FixedFromInt(overseas));
    return std::min(efficiency, CFixedPoint(1000));
}

// Counts single ships rather than fleets, so splitting or merging navies leaves the result
// unchanged.
int32_t CCountry::CountTariffShips() const {
    // Galleys and transports keep no sea lanes.
    int32_t ships = 0;
    for (const auto& unit : m_units) {
        if (!unit->IsNavy()) continue;
        for (const CSubUnit* ship : unit->GetSubUnits()) {
            const int32_t category = ship->GetType()->GetCategory();
            if (category == UNIT_BIG_SHIP || category == UNIT_LIGHT_SHIP) ++ships;
        }
    }
    return ships;
}

bool CCountry::HasHighTechnologyCost() const { return m_technologyGroup->GetModifier() >= CFixedPoint(400); }

// Only the part of gold's share in this year's five listed incomes that exceeds economy define 6
// inflates, scaled by define 7. If the defines were 0.100 and 0.500, gold of 30 in a total of 100
// would give (0.300 - 0.100) x 0.500 = 0.100. Gameplay option value 2 switches it off.
CFixedPoint CCountry::GetGoldInflation() const {
    if (GetGameplayOption(GAMEPLAY_INFLATION) == 2) return CFixedPoint(0);
    const CLedger::Table& year = m_ledger->GetThisYearIncome();
    CFixedPoint total;
    for (int32_t category : {INCOME_TAX, INCOME_GOLD, INCOME_TARIFFS, INCOME_PRODUCTION, INCOME_TRADE})
        total += year[static_cast<size_t>(category)];
    // Without income there is no share to form, and the division below needs a positive total.
    if (total <= CFixedPoint(0)) return CFixedPoint(0);
    const CFixedPoint excess =
        FixedDividedBy(year[INCOME_GOLD], total) - GetDefines()->GetEconomyValue(6);
    if (excess <= CFixedPoint(0)) return CFixedPoint(0);
    return FixedMultiply(excess, GetDefines()->GetEconomyValue(7));
}

// The local modifier is averaged over the provinces, so the same local bonus weighs less in a
// larger country: a sum of 0.300 over 6 provinces adds 0.050. The country-wide modifier counts in
// full.
CFixedPoint CCountry::GetInflationReduction() const {
    CFixedPoint reduction = m_totalModifier.GetValue(MODIFIER_INFLATION_REDUCTION);
    const int32_t provinces = GetNumOfProvinces();
    if (provinces != 0)
        reduction += FixedDividedBy(m_totalModifier.GetValue(MODIFIER_INFLATION_REDUCTION_LOCAL), FixedFromInt(provinces));
    return reduction;
}

std::string CCountry::GetRulerTitle() const {
    return m_government->GetRulerTitle(m_monarch->IsFemale(), m_religion, m_primaryCulture, m_vassal);
}

// --- government, culture, religion ------------------------------------------------

void CCountry::SetReligion(const CReligion* religion) { m_religion = religion ? religion : GetNullReligion(); }

// Null for an index out of range, so callers have to test the result, as GetPolicyPosition does.
CPolicy* CCountry::GetPolicy(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_policies.size()) return nullptr;
    return m_policies[static_cast<size_t>(index)].get();
}

CEnvoyPool* CCountry::GetEnvoyPool(int32_t kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= m_envoys.size()) return nullptr;
    return m_envoys[static_cast<size_t>(kind)].get();
}

CProvince* CCountry::GetCapitalProvince() const { return GetMap() ? GetProvince(m_capital) : nullptr; }

// An unknown category yields the null definition object, not a null pointer.
const CSubUnitDefinition* CCountry::GetPreferredUnitType(int32_t category) const {
    if (category < 0 || category >= kUnitCategoryCount) return GetNullSubUnitDefinition();
    return m_preferredUnitTypes[static_cast<size_t>(category)];
}

// A null definition is refused, which keeps every entry usable without a check; to unset a
// preference, pass the null definition object.
void CCountry::SetPreferredUnitType(int32_t category, const CSubUnitDefinition* definition) {
    if (category < 0 || category >= kUnitCategoryCount || !definition) return;
    m_preferredUnitTypes[static_cast<size_t>(category)] = definition;
    NoteUnitTypesChanged();
}

// --- relations ---------------------------------------------------------------------

bool CCountry::UpdateDependencyFlags() {
    // Rebuilds the flags and the overlord from the statuses. They are cleared first, or a
    // dependency that has ended would linger. Vassalage sets m_vassal and m_subject, a union
    // m_subject and m_lesserInUnion. If several statuses qualify, the one with the highest country
    // index names the overlord.
    m_vassal = m_subject = m_lesserInUnion = false;
    m_overlord = CCountryTag();
    for (const auto& status : m_statuses) {
        if (status->IsVassalOf()) {
            m_vassal = m_subject = true;
            m_overlord = status->GetOther();
            continue;
        }
        if (!status->IsInUnionUnder()) continue;
        m_subject = true;
        m_lesserInUnion = true;
        m_overlord = status->GetOther();
    }
    return true;
}

CFixedPoint CCountry::GetBorderValue(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_borderValues.size()) return CFixedPoint(0);
    return m_borderValues[static_cast<size_t>(index)];
}

// The length is a count from the border table turned into fixed point, so a count of 3 returns
// 3.000; a tag whose index lies outside the table returns zero.
CFixedPoint CCountry::GetBorderLength(const CCountryTag& tag) const {
    const int32_t index = tag.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_borderCounts.size()) return CFixedPoint(0);
    return FixedFromInt(m_borderCounts[static_cast<size_t>(index)]);
}

// --- the views ----------------------------------------------------------------------

CFixedPoint CCountry::GetBadboyLimit() const {
    return GetDefines()->GetCountryValue(5) + m_totalModifier.GetValue(MODIFIER_BADBOY_LIMIT);
}

// Technology and modifier add up, but the result never falls below 0.010, however negative the
// modifier.
CFixedPoint CCountry::GetTradeEfficiency() const {
    const CFixedPoint efficiency =
        m_technology->GetTradeEfficiency() + m_totalModifier.GetValue(MODIFIER_TRADE_EFFICIENCY);
    return std::max(efficiency, CFixedPoint(10));
}

// Joins a drawn monarch name, without its '#' words, to a drawn surname. With a generator given,
// the game's random stream is left untouched; with null, the draws come from that stream and
// advance it.
std::string CCountry::GenerateLeaderName(bool allowFemale, CRandomGenerator* generator) const {
    // The random log's name for the game-stream draws of leader names.
    constexpr int32_t kLeaderNameCaller = 14;
    // Draws count as 0 .. 2^31 - 1, so the remainders index the lists.
    const auto draw = [generator]() {
        return (generator ? generator->Next() : GetRandom(kLeaderNameCaller)) & 0x7FFFFFFF;
    };
    const std::vector<SWeightedString>& entries = GetMonarchNames().GetEntries();
    std::string name;
    // Without an acceptable entry the drawing would never end: the first
    // name stays empty.
    if (std::any_of(entries.begin(), entries.end(), [allowFemale](const SWeightedString& entry) {
            return allowFemale || !entry.m_marked;
        })) {
        const SWeightedString* entry = nullptr;
        // Draws again until an entry is allowed, so the number of draws varies. All allowed
        // entries are equally likely; the entries' weights play no part.
        do {
            entry = &entries[static_cast<size_t>(draw()) % entries.size()];
        } while (entry->m_marked && !allowFemale);
        size_t start = 0;
        // Splits the entry at spaces and drops empty words and those starting with '#': "Karl #2
        // Gustav" becomes "Karl Gustav ", whose last space separates the surname added below.
        while (start < entry->m_text.size()) {
            size_t end = entry->m_text.find(' ', start);
            if (end == std::string::npos) end = entry->m_text.size();
            if (end > start && entry->m_text[start] != '#') name += entry->m_text.substr(start, end - start) + " ";
            start = end + 1;
        }
    }
    const std::vector<std::string>& surnames = GetLeaderNames();
    if (!surnames.empty()) name += surnames[static_cast<size_t>(draw()) % surnames.size()];
    return name;
}

// Has the same floor of 0.010 as GetTradeEfficiency.
CFixedPoint CCountry::GetProductionEfficiency() const {
    const CFixedPoint efficiency =
        m_technology->GetProductionEfficiency() + m_totalModifier.GetValue(MODIFIER_PRODUCTION_EFFICIENCY);
    return std::max(efficiency, CFixedPoint(10));
}

bool CCountry::HasReligiousGovernment() const { return m_government->IsReligious(); }

// Despite the general name, this is the infantry fire value alone.
CFixedPoint CCountry::GetTechnologyFireValue() const { return m_technology->GetInfantryFire(); }

bool CCountry::HasTechnologyBlockadeFlag() const { return m_technology->MayBlockade(); }

const CCultureGroup* CCountry::GetPrimaryCultureGroup() const { return m_primaryCulture->GetGroup(); }

// A missing policy reads as position 0, the same position Reset gives to each policy.
int32_t CCountry::GetPolicyPosition(int32_t policyIndex) const {
    const CPolicy* policy = GetPolicy(policyIndex);
    return policy ? policy->GetPosition() : 0;
}

// Null while no game state exists, so callers must test the result before using it.
CKT7Idler* CCountry::GetIdler() const {
    const CGameState* game = GetGameState();
    return game ? game->GetCurrentScreen() : nullptr;
}
