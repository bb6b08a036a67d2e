// The start of a new game for one country: the playable state derived from
// what the history placed (ownership dates, values, technology, advisors,
// relations, ideas, buildings, traditions, default sub-units, envoys,
// armies, navies and merchants). It runs once per country when a new game is
// entered, never after a load. Every id it hands out comes from the game's
// unit counter, so every machine makes the same units.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/CountryQueryHooks.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "military/War.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "data/Token.h"
#include "system/Log.h"

namespace {

// The manpower one starting regiment takes.
constexpr int32_t kStartRegimentManpower = 400;

// Whole calendar months between two dates (month indexes 0 for January).
int32_t StartMonthsBetween(const CKT7Date& earlier, const CKT7Date& later) {
    // Both dates become a running month count, so December to the next January is 1. Days are
    // ignored: the last day of one month to the first of the next also counts as 1.
    return (later.GetMonth() + 12 * later.GetYear()) - (earlier.GetMonth() + 12 * earlier.GetYear());
}

// Id 0, an id past the map's end and a missing map all give null, so callers test the pointer and
// not the id.
CProvince* StartProvinceAt(int32_t id) {
    CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

// A valid tag can still be turned away by its text, so that it is neither looked up as a preferred
// emperor nor reported for lacking infantry.
bool IsStartRealTag(const CCountryTag& tag) {
    if (!tag.IsValid()) return false;
    const std::string text = tag.GetText();
    return text != "XXX" && text != "---";
}

// An active war: begun and not ended by today.
bool IsStartWarActive(const CWar& war, const CKT7Date& today) {
    // An end year of 0 or 1 is read as no end date. The comparison is strict, so a war whose end
    // date is today already counts as ended.
    return war.GetEndDate().GetYear() <= 1 || war.GetEndDate() > today;
}

// An invalid definition is turned into null, so the steps below need a single test for "no default
// of this category".
const CSubUnitDefinition* StartDefault(const CCountry& country, int32_t category) {
    const CSubUnitDefinition* definition = country.GetPreferredUnitType(category);
    return definition && definition->IsValid() ? definition : nullptr;
}

}  // namespace

// Only the year of the defines' start date counts. The month part is (month index - 1) / 12: ten
// years on, at month index 7, the result is 10 + 6/12 = 10.500.
CFixedPoint CCountry::GetStartingYears() const {
    const CKT7Date& today = GetCurrentGameDate();
    return FixedFromInt(today.GetYear() - GetDefines()->GetStartDate().GetYear()) +
           FixedDividedBy(FixedFromInt(today.GetMonth() - 1), CFixedPoint(12000));
}

// The manpower ceiling is updated after the modifiers are rebuilt, because it depends on them. No
// limit on the number of advisors is checked here; the caller has to keep it.
void CCountry::AddAdvisor(CAdvisor* advisor) {
    if (!advisor) return;
    m_advisors.push_back(advisor);
    RebuildModifiers();
    UpdateMaxManpower();
}

// Technology and modifier are added, and the sum is held at 0.100 or more, so a heavy negative
// modifier cannot bring the morale to zero. The starting regiments take this value.
CFixedPoint CCountry::GetLandMorale() const {
    return std::max(m_technology->GetLandMorale() + m_totalModifier.GetValue(MODIFIER_LAND_MORALE), CFixedPoint(100));
}

CFixedPoint CCountry::GetNavalMorale() const {
    return std::max(m_technology->GetNavalMorale() + m_totalModifier.GetValue(MODIFIER_NAVAL_MORALE),
                    CFixedPoint(100));
}

// The order of the steps matters, since later ones read what earlier ones set: technology decides
// the idea slots, buildings and sub-units, war exhaustion the men used up, and the rebuilt
// modifiers the envoys, manpower and merchants. A null advisorPools skips the advisor step.
void CCountry::ApplyStartingHistory(CAdvisorManagement* advisorPools) {
    const CKT7Date today = GetCurrentGameDate();
    CCountryDatabase& table = *GetCountryDatabase();

    // 1. Ownership without a dated record gets one today.
    for (int32_t id : std::vector<int32_t>(GetProvinces())) {
        // The loop walks a copy of the province ids, so a change to the country's list made inside
        // the body cannot upset it.
        CProvince* province = StartProvinceAt(id);
        if (!province || province->HasCore(m_tag)) continue;
        // An ownership year below 2 is read as "no dated record". Provinces where the country has
        // a core were passed over before this.
        const CKT7Date owned = CProvince::GetOwnerChangeDate(province->GetHistory(), m_tag);
        if (owned.GetYear() < 2)
            province->AddHistoryEntry(std::make_unique<CProvinceTagChange>(province, KW_OWNER, m_tag), today);
    }

    // 2. Historical decisions, country ones before religion ones, run
    // without their conditions in one scope of this country.
    CEventScope decisionScope(0);
    decisionScope.SetCountry(m_tag);
    // The names are copied first, because a decision run in the loop may change the country that
    // holds the list.
    for (const std::string& name : std::vector<std::string>(GetHistoricalDecisions())) {
        const CDecisionManager& decisions = GetDecisionManager();
        const CDecision* decision = decisions.FindCountryDecision(name);
        if (!decision) decision = decisions.FindReligionDecision(name);
        if (decision)
            decision->Execute(decisionScope);
        else
            LogLine(LOG_ERROR, "country", 1977) << m_tag.GetText() << " has unknown decision '" << name << "'\n";
    }

    // 3. The technology group's unit type stands in for none.
    // (A country of no group keeps none: the null group names no unit type.)
    if (m_unitType == KW_NONE && m_technologyGroup && m_technologyGroup->IsValid())
        m_unitType = m_technologyGroup->GetTokenId();
    NoteUnitTypesChanged();

    // 4. Inflation since the defines' start; a January start gives years of
    // -1/12, and inflation never starts below 0.
    const CFixedPoint years = GetStartingYears();
    m_inflation = std::max(FixedMultiply(GetDefines()->GetCountryValue(6), years), CFixedPoint(0));
    // Option value 2 overrides the computed figure with 0, as it does in GoBankrupt.
    if (GetGameplayOption(GAMEPLAY_INFLATION) == 2) m_inflation = CFixedPoint(0);

    // 5. Stability.
    m_stability = CFixedPoint(GetNumOfRevolts() > 0 ? 0 : 1000);
    // The four outcomes are 1 at peace without revolts, 0 with either war or revolts, and -1 with
    // both. The field is set directly, so no sound or notice is given as ChangeStability would.
    if (m_atWar) m_stability -= CFixedPoint(1000);

    // 6. Advisors from the group's pool, the best born in the country first.
    if (CAdvisorPool* pool = advisorPools ? advisorPools->GetPool(m_tag) : nullptr) {
        // Each round takes one advisor, and the loop ends when the slots are full or no candidate
        // is left. Advisors located outside the country's own provinces are not taken, so slots
        // may stay empty.
        while (m_advisors.size() < static_cast<size_t>(kMaxAdvisors)) {
            CAdvisor* best = nullptr;
            for (CAdvisor* advisor : pool->GetAdvisors()) {
                const CProvince* home = StartProvinceAt(advisor->GetLocation());
                if (!home || !(home->GetOwnerTag() == m_tag)) continue;
                // The strict comparison leaves a tie with the advisor listed earlier in the pool,
                // which keeps the choice fixed by the pool's order.
                if (!best || advisor->GetSkill() > best->GetSkill()) best = advisor;
            }
            if (!best) break;
            // The advisor must leave the pool before the next round, or the same one would be
            // found best again and added to every slot.
            pool->Remove(best);
            AddAdvisor(best);
        }
    }

    // 7. Prestige, kept to -1.000 .. 1.000 like every prestige change.
    CFixedPoint prestige(0);
    // The parts are summed first and applied once. An emperor (0.200) with two revolts (-0.100)
    // and three advisors (0.030) comes to about 0.130.
    if (GetEmpire().GetEmperor() == m_tag) prestige += CFixedPoint(200);
    if (GetPapalController() == m_tag) prestige += CFixedPoint(200);
    prestige -= FixedFromFloat(static_cast<float>(GetNumOfRevolts()) * 0.05f);
    if (m_subject) prestige -= CFixedPoint(100);
    prestige += FixedFromFloat(static_cast<float>(m_advisors.size()) * 0.01f);
    prestige += FixedFromFloat(static_cast<float>(m_acceptedCultures.size()) * 0.01f);
    prestige += FixedFromFloat(static_cast<float>(GetNumOfRoyalMarriages()) * 0.02f);
    prestige += FixedFromFloat(static_cast<float>(GetNumOfCardinals()) * 0.05f);
    // ChangePrestige works on the present value, so the field is cleared first; otherwise the sum
    // would be added to whatever the history left there.
    m_prestige = CFixedPoint(0);
    ChangePrestige(prestige);

    // 8. No truce reaches into the future.
    for (const auto& status : m_statuses)
        if (status && status->GetLastWar() > today) status->SetLastWar(CKT7Date());

    // 9 and 10. The current enemies and the war exhaustion.
    CKT7Date earliestStart;
    // The two dates mean something only once their flags below are set. The flags let the first
    // war found set the date without being compared with an empty one.
    CKT7Date latestEnd;
    bool active = false;
    bool ended = false;
    for (const auto& war : GetGameWars()) {
        if (!war->IsMember(m_tag)) continue;
        if (IsStartWarActive(*war, today)) {
            // The enemies are the members of the opposite side. Their statuses get today as the
            // last war day, which the loop over the statuses further down then reads.
            const bool attacker = war->IsAttacker(m_tag);
            for (const CCountryTag& enemy : attacker ? war->GetDefenders() : war->GetAttackers())
                if (CDiplomacyStatus* status = StatusTowards(enemy)) status->SetLastWar(today);
            // The war that began first decides, so several wars at once count as long as the
            // oldest of them and are not added up.
            if (!active || war->GetStartDate() < earliestStart) earliestStart = war->GetStartDate();
            active = true;
        } else {
            if (!ended || war->GetEndDate() > latestEnd) latestEnd = war->GetEndDate();
            ended = true;
        }
    }
    // Ended wars are gone from the list; their last days stay in the statuses.
    for (const auto& status : m_statuses) {
        // A year of 0 or 1 is read as no earlier war. The remaining dates can only move latestEnd
        // later, so the most recent peace decides.
        if (!status || status->GetLastWar().GetYear() <= 1 || status->GetLastWar() > today) continue;
        if (!ended || status->GetLastWar() > latestEnd) latestEnd = status->GetLastWar();
        ended = true;
    }
    if (m_atWar) {
        // At war, exhaustion grows by 0.050 a month: 30 months give 1.500, and the cap of 4.000 is
        // reached after 80. If no active war was found in the list, it is 0.
        const int32_t months = active ? StartMonthsBetween(earliestStart, today) : 0;
        m_warExhaustion = CFixedPoint(std::min<int64_t>(4000, 50LL * months));
    } else {
        // At peace it fades from 3.000 by 0.050 a month: 20 months after the last war leave 2.000,
        // and after 60 nothing is left. A country with no earlier war gets 0.
        const int32_t months = ended ? StartMonthsBetween(latestEnd, today) : 0;
        m_warExhaustion = CFixedPoint(ended ? std::max<int64_t>(0, 3000 - 50LL * months) : 0);
    }

    // 11. Treasury: two years of tax, at least 50.
    m_treasury = std::max(CFixedPoint(50000), GetYearlyTaxIncome() + GetYearlyTaxIncome());

    // 12. Technology by the years since the start.
    ApplyStartingTechnology(years);

    // 13. Markets and relations towards every country, this one included.
    for (int32_t index = 0; index < table.GetCount(); ++index)
        if (CCountry* other = table.GetCountryByIndex(index)) ApplyStartingRelation(*other);

    // 14. Historical ideas fill the granted slots in order.
    const size_t slots = std::min(static_cast<size_t>(std::max(m_technology->GetAllowedIdeas(), 0)), m_ideas.size());
    // The slot count was cut to the size of m_ideas, which keeps the writes below inside it, and a
    // negative allowance counts as 0. Historical ideas beyond the slots are not used.
    size_t next = 0;
    for (size_t slot = 0; slot < slots && next < m_historicalIdeas.size(); ++slot, ++next) {
        const CIdea* idea = m_historicalIdeas[next];
        // The question is asked before the slot is written, or the idea would find itself. A
        // duplicate is reported but still takes its slot.
        if (HasIdea(idea))
            LogLine(LOG_ERROR, "country", 2357)
                << m_tag.GetText() << " has duplicate historical idea '" << idea->GetName() << "'\n";
        m_ideas[slot] = idea;
    }

    // 15 .. 17. Traditions: war, buildings, then the leaders.
    if (m_atWar) {
        m_armyTradition = CFixedPoint(200);
        m_navyTradition = CFixedPoint(200);
    }
    // The totals are worked out in local copies: buildings add to them first, then leaders scale
    // them down. A leader therefore also lowers what the buildings gave, and the setters receive
    // just the final figures.
    CFixedPoint army = m_armyTradition;
    CFixedPoint navy = m_navyTradition;
    ApplyStartingBuildings(army, navy);
    // The monarch's own leader is left out of the loop, so a ruler who leads troops costs no
    // tradition.
    const CLeader* rulerLeader = m_monarch ? m_monarch->GetLeader() : nullptr;
    for (const CLeader* leader : m_leaders) {
        if (!leader || leader == rulerLeader) continue;
        // The factors multiply, one per leader. An army tradition of 0.200 with two generals
        // becomes 0.200 * 0.98 * 0.98, about 0.192; a conquistador or explorer roughly halves the
        // value. Leaders of other types change nothing.
        switch (leader->GetType()) {
        case CLeader::GENERAL: army = FixedTimesFloat(army, 0.98f); break;
        case CLeader::CONQUISTADOR: army = FixedTimesFloat(army, 0.49f); break;
        case CLeader::ADMIRAL: navy = FixedTimesFloat(navy, 0.98f); break;
        case CLeader::EXPLORER: navy = FixedTimesFloat(navy, 0.49f); break;
        default: break;
        }
    }
    SetArmyTradition(army);
    SetNavyTradition(navy);

    // 18. Default sub-units.
    ApplyStartingSubUnits();

    // 19. Envoy pools from the modifiers.
    static const int32_t kStartEnvoyModifiers[ENVOY_KIND_COUNT] = {
        MODIFIER_COLONISTS, MODIFIER_MERCHANTS, MODIFIER_MISSIONARIES, MODIFIER_SPIES, MODIFIER_DIPLOMATS};
    // Ideas, technology and buildings have changed since the advisors were added, so the modifiers
    // are rebuilt before the envoys, the manpower ceiling and the merchants read them.
    RebuildModifiers();
    // The kind indexes both the modifier table above and the envoy pools, so the table has to
    // follow the order of the envoy kinds.
    for (int32_t kind = 0; kind < ENVOY_KIND_COUNT; ++kind)
        m_envoys[static_cast<size_t>(kind)]->SetCount(m_totalModifier.GetValue(kStartEnvoyModifiers[kind]));

    // 20. Full manpower (the modifiers were just rebuilt).
    UpdateMaxManpower();
    // This must come before the armies are made, since their number is worked out from the present
    // manpower.
    m_manpower = m_maxManpower;

    // 21. Armies and navies take their men; manpower never falls below 0.
    if (!GetProvinces().empty()) {
        // The armies report their men here; the navies are made without adding to it. A country
        // without provinces skips the whole step and keeps full manpower.
        CFixedPoint used(0);
        CreateStartingArmies(used);
        // A country with no technology group, or one whose modifier is below 0.400, starts without
        // ships.
        if (m_technologyGroup && m_technologyGroup->GetModifier() >= CFixedPoint(400)) CreateStartingNavies();
        if (m_atWar)
            used = FixedMultiply(used, FixedMultiply(CFixedPoint(100), m_warExhaustion) + CFixedPoint(1200));
        // In wartime the use was raised by 1.2 plus a tenth of the war exhaustion. Ten regiments
        // take 4.000; at exhaustion 2.000 the factor is 1.4, and 5.600 is taken off.
        SetManpower(m_manpower - used);
    }

    // 22. Merchants in the centres of trade.
    PlaceStartingMerchants();

    // 23. Elections and the preferred emperor.
    m_lastElection = today;
    const CCountry* preferred =
        IsStartRealTag(m_preferredEmperor) ? table.GetCountryByIndex(m_preferredEmperor.GetIndex()) : nullptr;
    // A preferred emperor set by the history is kept as long as that country still owns a
    // province. Otherwise a new choice is made.
    if (!preferred || preferred->GetProvinces().empty()) ChoosePreferredEmperor();
}

// Each table is moved from the group's start level to the level whose average year lies just
// before a target year, and the way to the next level is turned into invested money. The steps
// after it rely on the levels set here.
void CCountry::ApplyStartingTechnology(CFixedPoint years) {
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    const int32_t start = m_technologyGroup ? m_technologyGroup->GetStartLevel() : 0;
    // The group's modifier scales the years passed since the start: modifier 0.500 over 40 years
    // puts the country 20 years past its start level. With no group this is 0.
    const CFixedPoint ahead =
        FixedMultiply(m_technologyGroup ? m_technologyGroup->GetModifier() : CFixedPoint(0), years);
    for (int32_t t = 0; t < database.GetTableCount(); ++t) {
        const CTechnologyTable* table = database.GetTable(t);
        if (!table || table->GetLevelCount() == 0) continue;
        m_technology->SetLevel(t, start);
        const int32_t last = table->GetLevelCount() - 1;
        auto yearOf = [table](int32_t level) {
            const CTechnology* technology = table->GetTechnology(level);
            return FixedFromInt(technology ? technology->GetAverageYear() : 0);
        };
        // The index is held to the last level, so a start level beyond the table still has a year
        // to read. The search below then does not run and the start level stays.
        const CFixedPoint target = ahead + yearOf(std::min(start, last));
        int32_t stop = -1;
        // The search wants the level whose year is below the target while the next one's is not.
        // With years 1450, 1460 and 1480 and target 1470, it stops at 1460. For a target past the
        // table's end, the last level but one is taken.
        for (int32_t i = start; i < last; ++i) {
            if (target <= yearOf(i)) continue;
            if (i == last - 1 || target <= yearOf(i + 1)) {
                stop = i;
                break;
            }
        }
        // Nothing is found when the target is not past the start level's year, as for a game
        // entered at the start date. The level keeps its start value and no investment is set.
        if (stop < 0) continue;
        m_technology->SetLevel(t, stop);
        const CFixedPoint span = yearOf(stop + 1) - yearOf(stop);
        // Beyond the last level's year the share would pass the whole cost
        // (and overflow): the progress stops at the cost.
        const CFixedPoint share = std::min(FixedDividedBy(target - yearOf(stop), span), CFixedPoint(1000));
        // The level must be set before its cost is asked. In the example above the share is (1470
        // - 1460) / 20 = 0.500, so half the cost counts as paid.
        m_technology->SetInvestment(t, FixedMultiply(m_technology->GetLevelCost(t), share));
    }
    // The bonuses depend on all the tables, so they are rebuilt once, after the last level is set.
    m_technology->RebuildBonuses();
}

// Sets this country's side of the relation; the other side is set when that country has its own
// turn. Values are in thousandths, so 25000 is a relation of 25. Without a status record nothing
// is done, not even a market.
void CCountry::ApplyStartingRelation(CCountry& other) {
    CDiplomacyStatus* status = GetDiplomacyStatus(other.GetTag().GetIndex());
    if (!status) return;
    const CKT7Date& today = GetCurrentGameDate();
    const bool ownsLand = !other.GetProvinces().empty();
    const CProvince* ownCapital = StartProvinceAt(m_capital);
    const CProvince* otherCapital = StartProvinceAt(other.GetCapital());
    // With discovery switched off every country counts as known. With it on, a country whose
    // capital cannot be found counts as unknown.
    const bool discovered = !IsDiscoveryOn() || (otherCapital && otherCapital->IsDiscoveredBy(m_tag));

    // An open market from this country towards the other (a market per
    // direction, and towards itself).
    if (ownsLand) {
        const bool otherReligion = other.GetReligion() != m_religion;
        const bool otherContinent =
            !ownCapital || !otherCapital || ownCapital->GetContinent() != otherCapital->GetContinent();
        // The market is withheld only when the religion differs, the continent differs and the
        // capital is undiscovered, all three together. A capital missing on either side counts as
        // another continent.
        if (!(otherReligion && otherContinent && IsDiscoveryOn() && !discovered)) {
            auto market = std::make_unique<COpenMarket>();
            market->Init(m_tag, other.GetTag(), today);
            AddGameRelation(std::move(market));
        }
    }

    // An unknown country, or one seen from a country without land, stays at 25 with no trust or
    // distrust. A known ally of the same religion and government, with no other tie, comes to 25 +
    // 125 + 50 + 10 = 210, with trust 5 + 1 + 1 = 7, before any culture bonus.
    int32_t value = 25000;
    int32_t trust = 0;
    int32_t distrust = 0;
    if (ownsLand && discovered) {
        const CDiplomacyStatus* back = other.GetDiplomacyStatus(m_tag.GetIndex());
        if (status->HasUnion()) {
            value += 200000;
            trust += 3;
        }
        // The other side's union record is counted as well when it names a different dependency;
        // when both name the same one, the union counts once.
        if (back && back->HasUnion() && back->GetDependency() != status->GetDependency()) {
            value += 200000;
            trust += 3;
        }
        if (status->IsOverlordOf()) {
            value += 100000;
            trust += 2;
        }
        if (status->IsVassalOf()) {
            value += 100000;
            trust += 2;
        }
        if (status->HasRoyalMarriage()) value += 50000;
        // Each country need only be at war with someone: that they fight the same enemy is not
        // asked.
        const bool bothAtWar = m_atWar && other.IsAtWar();
        if (status->HasAlliance()) {
            value += 125000;
            trust += 5;
            if (bothAtWar) {
                value += 75000;
                trust += 1;
            }
        }
        if (status->HasCasusBelli()) {
            value -= 10000;
            distrust += 1;
        }
        if (status->HasImplicitCasusBelli()) {
            value -= 50000;
            distrust += 2;
        }
        // War is tested before truce, so a status that reports both takes the war penalty alone.
        if (status->HasWar()) {
            value -= 200000;
            distrust += 5;
        } else if (status->HasTruce()) {
            value -= 100000;
            distrust += 3;
        }
        const CReligionGroup* ownGroup = m_religion ? m_religion->GetGroup() : nullptr;
        const CReligionGroup* otherGroup = other.GetReligion() ? other.GetReligion()->GetGroup() : nullptr;
        // The cases exclude one another: the same religion gives 50, the same group 10, all else
        // -100. A country without a religion falls into the last case.
        if (m_religion && other.GetReligion() == m_religion) {
            value += 50000;
            trust += 1;
        } else if (ownGroup && otherGroup == ownGroup) {
            value += 10000;
        } else {
            value -= 100000;
            distrust += 3;
        }
        const CCultureGroup* ownCultures = GetPrimaryCultureGroup();
        if (m_primaryCulture && other.GetPrimaryCulture() == m_primaryCulture)
            value += 50000;
        else if (ownCultures && other.GetPrimaryCultureGroup() == ownCultures)
            value += 25000;
        const bool ownRepublic = m_government && m_government->IsRepublic();
        const bool otherRepublic = other.GetGovernment() && other.GetGovernment()->IsRepublic();
        // Sharing the exact government gives the same bonus as being of the same sort, both
        // republics or both not. A missing government counts as no republic.
        if (m_government && other.GetGovernment() == m_government) {
            value += 10000;
            trust += 1;
        } else if (ownRepublic == otherRepublic) {
            value += 10000;
            trust += 1;
        }
        if (other.GetTag().GetText() == std::string("PAP") && m_religion && m_religion->HasPapacy()) value += 100000;
    }
    // An alliance holds the relation at 10 or above, however many penalties were taken. An ally at
    // war with the country over a different religion is lifted by this.
    if (status->HasAlliance()) value = std::max(value, 10000);
    status->SetValue(CFixedPoint(value));
    // The difference is added so that the result replaces the old figure: with 2 held and 5
    // wanted, 3 is added. A plain addition would stack on what the history left.
    status->AddTrust(trust - status->GetTrust());
    status->AddDistrust(distrust - status->GetDistrust());
}

// The references carry the traditions in and out. New buildings are placed first and then all the
// buildings of the province are counted, so those just added raise the traditions too.
void CCountry::ApplyStartingBuildings(CFixedPoint& army, CFixedPoint& navy) {
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    const int32_t year = GetCurrentGameDate().GetYear();
    for (int32_t id : GetProvinces()) {
        CProvince* province = StartProvinceAt(id);
        if (!province) continue;
        // Without a building database nothing new is placed, but the buildings the history gave
        // still count below.
        if (buildings) {
            for (const CBuilding* building : buildings->GetEntries()) {
                if (!building || !building->IsValid() || !m_technology->AllowsBuilding(*building) ||
                    province->HasBuilding(building))
                    continue;
                if (province->IsColony() || building->IsOnMap() || building->IsCapitalOnly()) continue;
                if (building->IsPortOnly() && !province->HasPort()) continue;
                // Anything that gives a fort level is left to the history, whatever the sign of
                // the value.
                if (building->GetValue(MODIFIER_FORT_LEVEL) != CFixedPoint(0)) continue;
                if (building->GetName() == "shipyard") continue;
                // A building must have been available for more than ten years. One of 1440 is left
                // out in 1450 and placed from 1451 on.
                if (building->GetAvailabilityYear() + 10 >= year) continue;
                province->AddBuilding(building, false);
            }
        }
        for (const CBuilding* building : province->GetBuildings()) {
            if (!building) continue;
            // The modifier counts five times, for each building in each province: a value of 0.010
            // adds 0.050.
            army += FixedMultiply(CFixedPoint(5000), building->GetValue(MODIFIER_ARMY_TRADITION));
            navy += FixedMultiply(CFixedPoint(5000), building->GetValue(MODIFIER_NAVY_TRADITION));
        }
    }
}

// Historical units are tried first and the enabled list fills the categories still empty. It needs
// the technology and the unit type of the earlier steps, and the armies and navies get their types
// from the result.
void CCountry::ApplyStartingSubUnits() {
    const std::vector<const CSubUnitDefinition*>& enabled = m_technology->GetEnabledUnits();
    auto isEnabled = [&enabled](const CSubUnitDefinition* definition) {
        return std::find(enabled.begin(), enabled.end(), definition) != enabled.end();
    };
    for (const CSubUnitDefinition* definition : m_historicalUnits) {
        if (!definition || !definition->IsValid() || !isEnabled(definition)) continue;
        // The first usable historical unit of a category wins; later ones of the same category are
        // passed over.
        if (!StartDefault(*this, definition->GetCategory())) SetPreferredUnitType(definition->GetCategory(), definition);
    }
    for (const CSubUnitDefinition* definition : enabled) {
        if (!definition || !definition->IsValid()) continue;
        // A definition with no unit type suits every country, any other must match the country's
        // own.
        if (definition->GetUnitType() != KW_NONE && definition->GetUnitType() != m_unitType) continue;
        const int32_t category = definition->GetCategory();
        // The default is asked again for every definition, because the line below may just have
        // filled the category. The first match in the enabled list therefore stays.
        if (StartDefault(*this, category)) continue;
        SetPreferredUnitType(category, definition);
        if (category == UNIT_INFANTRY || category == UNIT_CAVALRY)
            LogLine(LOG_ERROR, "country", 2471)
                << m_tag.GetText() << " had no default sub-unit defined for '"
                << CSubUnitDefinition::GetCategoryName(category) << "' Assigning " << definition->GetName() << "\n";
    }
    if (!StartDefault(*this, UNIT_INFANTRY) && IsStartRealTag(m_tag))
        LogLine(LOG_ERROR, "country", 2478) << m_tag.GetText() << " can not find an infantry sub-unit for its '"
                                            << GetTokenText(m_unitType) << "' unit type.\n";
}

// Chooses the best province of the area not yet picked and works out its weight, which later sets
// its share of the regiments. It returns false, leaving the result as it was, when none is left.
// The capital is excluded, as it is handled by the caller.
bool CCountry::PickGarrisonProvince(const COwnerArea& area, const std::vector<CProvince*>& picked,
                                    std::pair<CProvince*, int32_t>& result) const {
    CProvince* best = nullptr;
    CFixedPoint bestScore;
    int32_t taxes = 0;
    for (CProvince* province : area.GetProvinces()) {
        if (!province || province->GetId() == m_capital) continue;
        if (std::find(picked.begin(), picked.end(), province) != picked.end()) continue;
        // The taxes of all provinces still free are added up, not just the winner's, so a second
        // pick in the same area weighs less than the first would.
        taxes += province->GetBaseTax().GetRaw() / 1000;
        // Supply limit 5 and fort level 2 give 5 + 4 + 1 = 10. A province owned by someone else
        // gets half as much again, here 15, and each neighbour controlled by a war enemy adds 10,
        // which usually draws the army to the front.
        CFixedPoint score = province->GetSupplyLimit(m_tag) + FixedFromInt(2 * province->GetFortLevel()) +
                            CFixedPoint(1000);
        if (!(province->GetOwnerTag() == m_tag)) score = FixedMultiply(score, CFixedPoint(1500));
        if (const CProvinceTemplate* shape = province->GetTemplate()) {
            for (const SNeighbor& neighbor : shape->GetNeighbors()) {
                if (neighbor.kind == NEIGHBOR_IMPASSABLE) continue;
                const CProvince* next = StartProvinceAt(neighbor.id);
                if (next && next->GetControllerTag().IsValid() && IsAtWarWith(next->GetControllerTag()))
                    score += CFixedPoint(10000);
            }
        }
        if (!best || score > bestScore) {
            best = province;
            bestScore = score;
        }
    }
    if (!best) return false;
    int32_t weight = taxes;
    // A threatened area adds the supply limit to the weight, and an overseas province keeps a
    // tenth. Whole division can bring that to 0; the army then still gets its minimum of one
    // regiment.
    if (area.IsThreatened()) weight += best->GetSupplyLimit(m_tag).GetRaw() / 1000;
    if (best->IsOverseas(m_tag)) weight /= 10;
    result = {best, weight};
    return true;
}

// Chooses the places first, then builds the regiments by type, and lastly deals them out to one
// army per place. It reads the present manpower and the default sub-units, so both must be set
// before the call.
void CCountry::CreateStartingArmies(CFixedPoint& manpowerUsed) {
    manpowerUsed = CFixedPoint(0);
    // 1. How many regiments (in thousandths).
    const bool calm = !m_atWar && GetNumOfRevolts() == 0;
    // Regiments are counted in thousandths. With manpower 10.000 a calm country gets 3300 + 1000 =
    // 4300, or 4.3 regiments, and one at war or in revolt 11. The land force limit, cut to whole
    // regiments, caps it.
    int64_t regiments = static_cast<int64_t>(m_manpower.GetRaw()) * (calm ? 330 : 1000) / 1000 + 1000;
    const int64_t limit = static_cast<int64_t>(GetLandForceLimit().GetRaw()) / 1000 * 1000;
    if (regiments > limit) regiments = limit;

    // 2. The places and their weights.
    std::vector<std::pair<CProvince*, int32_t>> places;
    std::vector<CProvince*> picked;
    CProvince* capital = StartProvinceAt(m_capital);
    // An occupied or missing capital is replaced by the first controlled province found on the
    // map. With none at all the method ends with no army and no manpower used.
    if (capital && capital->GetControllerTag() == m_tag) {
        places.emplace_back(capital, 1);
    } else {
        CProvince* first = nullptr;
        for (int32_t id : GetControlledProvinces())
            if ((first = StartProvinceAt(id)) != nullptr) break;
        if (!first) return;
        places.emplace_back(first, 1);
    }
    picked.push_back(places.front().first);
    // The total starts at the weight 1 given to the first place, which also keeps the division by
    // it further down from meeting zero.
    int64_t weights = 1;
    const std::vector<COwnerArea*>& areas = GetCountryProvinces(m_tag).GetOwnerAreas();
    const int64_t areaCount = std::max<int64_t>(1, static_cast<int64_t>(areas.size()));
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    for (const COwnerArea* area : areas) {
        const int32_t size = static_cast<int32_t>(area->GetProvinces().size());
        // Areas of fewer than six provinces get no garrison unless they are threatened.
        if (size < 6 && !area->IsThreatened()) continue;
        int32_t wanted = std::max(1, size / 8);
        // The capital's area has one place fewer, as the first place is meant for it. An area of
        // 17 provinces wants two places, or one if it holds the capital.
        if (area == capitalArea) --wanted;
        for (int32_t n = 0; n < wanted; ++n) {
            std::pair<CProvince*, int32_t> place{nullptr, 0};
            if (!PickGarrisonProvince(*area, picked, place)) break;
            places.push_back(place);
            picked.push_back(place.first);
            weights += place.second;
            // With fewer than ten regiments per area on average, an area gets one place at most.
            // Thirty regiments over four areas are 7500, below 10000, so the loop stops after the
            // first.
            if (regiments * 1000 / (1000 * areaCount) < 10000) break;
        }
    }
    // Every place must have a regiment, so the number can be raised here above the force limit
    // applied earlier.
    regiments = std::max<int64_t>(regiments, 1000 * static_cast<int64_t>(places.size()));
    const int32_t count = static_cast<int32_t>(regiments / 1000);

    // 3. The mix and the regiments.
    const CSubUnitDefinition* infantryType = StartDefault(*this, UNIT_INFANTRY);
    const CSubUnitDefinition* cavalryType = StartDefault(*this, UNIT_CAVALRY);
    const CSubUnitDefinition* artilleryType = StartDefault(*this, UNIT_ARTILLERY);
    CFixedPoint cavalryShare(0);
    if (cavalryType) {
        const CFixedPoint infantryCost = GetUnitCost(UNIT_INFANTRY, false);
        // The share follows the cost: infantry at 10 and cavalry at 30 give 10 / 40 = 0.250, so
        // dearer cavalry means less of it.
        cavalryShare = FixedDividedBy(infantryCost, GetUnitCost(UNIT_CAVALRY, false) + infantryCost);
    }
    // This is an upper bound and not a share: artillery takes the tenth above the cavalry. With
    // share 0.250, twelve regiments give ends of 3 and 4, so three cavalry, one artillery and
    // eight infantry.
    const CFixedPoint artilleryBound = artilleryType ? cavalryShare + CFixedPoint(100) : CFixedPoint(0);
    const int32_t cavalryEnd = FixedMultiply(cavalryShare, FixedFromInt(count)).GetRaw() / 1000;
    const int32_t artilleryEnd = FixedMultiply(artilleryBound, FixedFromInt(count)).GetRaw() / 1000;
    const std::vector<CProvince*> homes =
        capitalArea ? capitalArea->GetProvinces() : std::vector<CProvince*>{places.front().first};
    size_t nextHome = 0;
    const CFixedPoint morale = GetLandMorale();
    // The id is drawn as the regiment is made, so changing the order in which regiments are made
    // changes their ids. The caller owns the result.
    auto makeRegiment = [&](const CSubUnitDefinition& type, CProvince* home) {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(CreateUnitId());
        regiment->SetType(&type);
        regiment->SetName(GenerateRegimentName(type, home, false));
        regiment->SetHome(home);
        regiment->SetMorale(morale);
        return regiment;
    };
    // The category is the index here and in the taken array, so the three land categories have to
    // be 0, 1 and 2.
    std::vector<std::unique_ptr<CSubUnit>> lists[3];
    for (int32_t i = 0; i < count; ++i) {
        const int32_t category = i < cavalryEnd ? UNIT_CAVALRY : i < artilleryEnd ? UNIT_ARTILLERY : UNIT_INFANTRY;
        const CSubUnitDefinition* type = StartDefault(*this, category);
        // A category without a default type makes no regiment and takes no manpower.
        if (!type) continue;
        // Homes are handed out in turn over the capital's area, starting again at the first when
        // the end is reached.
        CProvince* home = homes.empty() ? nullptr : homes[nextHome++ % homes.size()];
        lists[category].push_back(makeRegiment(*type, home));
        manpowerUsed += CFixedPoint(kStartRegimentManpower);
    }

    // 4. One army per place, its share of the regiments.
    size_t taken[3] = {0, 0, 0};
    // The counter moves on with every regiment handed over, so an emptied slot is not visited
    // again. Null means the list is used up.
    auto takeNext = [&](int32_t category) -> std::unique_ptr<CSubUnit> {
        if (taken[category] >= lists[category].size()) return nullptr;
        return std::move(lists[category][taken[category]++]);
    };
    // The regiments are spread by weight: twelve over a total weight of 12 give 1.000 each, so a
    // place of weight 5 gets five.
    const CFixedPoint perWeight = FixedDividedBy(CFixedPoint(static_cast<int32_t>(regiments)),
                                                 FixedFromInt(static_cast<int32_t>(weights)));
    CArmy* firstArmy = nullptr;
    for (const auto& [province, weight] : places) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CreateUnitId());
        army->SetName(GenerateUnitName(false, province->GetId()));
        // The plain pointer is taken before AddUnit receives the ownership; it is used afterwards
        // to place and fill the army.
        CArmy* placed = army.get();
        AddUnit(std::move(army));
        placed->SetLocation(province);
        if (!firstArmy) firstArmy = placed;
        const CFixedPoint size = FixedMultiply(FixedFromInt(weight), perWeight);
        const int32_t whole = std::max(1, size.GetRaw() / 1000);
        // These are slot limits and overlap. At size 12, with the shares above, they are 4 and 3:
        // the first slot takes the lone artillery, the next two fall through to cavalry, and the
        // rest get infantry.
        const int32_t artilleryUntil = FixedMultiply(artilleryBound, size).GetRaw() / 1000;
        const int32_t cavalryUntil = FixedMultiply(cavalryShare, size).GetRaw() / 1000;
        for (int32_t u = 0; u < whole; ++u) {
            std::unique_ptr<CSubUnit> next;
            if (u < artilleryUntil) next = takeNext(UNIT_ARTILLERY);
            if (!next && u < cavalryUntil) next = takeNext(UNIT_CAVALRY);
            if (!next) next = takeNext(UNIT_INFANTRY);
            if (!next) next = takeNext(UNIT_CAVALRY);
            if (!next) next = takeNext(UNIT_ARTILLERY);
            // When all lists are empty, an infantry regiment is made on the spot, with the
            // garrison's province as its home.
            if (!next && infantryType) next = makeRegiment(*infantryType, province);
            if (next) placed->AddSubUnit(std::move(next));
        }
    }
    // What is left joins the first army: artillery, cavalry, then infantry.
    for (int32_t category : {UNIT_ARTILLERY, UNIT_CAVALRY, UNIT_INFANTRY})
        while (std::unique_ptr<CSubUnit> next = takeNext(category))
            if (firstArmy) firstArmy->AddSubUnit(std::move(next));
}

// Adds ports to the list one at a time, each round looking through all controlled provinces. The
// first base must lie at or near the capital; the others are spread out. The list stays empty if
// no first base fits.
void CCountry::ChooseNavalBases(std::vector<CProvince*>& list, int32_t ships) const {
    // One base per ten ships, from 1 to 10: five ships want one base and 34 want three.
    const size_t wanted = static_cast<size_t>(std::clamp(ships / 10, 1, 10));
    const CProvince* capital = StartProvinceAt(m_capital);
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    while (list.size() < wanted) {
        CProvince* best = nullptr;
        int64_t bestScore = 0;
        for (int32_t id : GetControlledProvinces()) {
            CProvince* port = StartProvinceAt(id);
            if (!port || !(port->GetOwnerTag() == m_tag) || !port->IsOwnedPort() || !port->IsCity()) continue;
            if (std::find(list.begin(), list.end(), port) != list.end()) continue;
            int64_t score = 0;
            if (list.empty()) {
                if (!capital) continue;
                if (port == capital) {
                    // The scores rank the first base: the capital itself, then a port next to it
                    // in the same area, then other ports of the area, less the nearer they are
                    // not. Ports outside the area are refused.
                    score = 500;
                } else if (port->GetOwnerArea() == capitalArea && capitalArea) {
                    bool neighbour = false;
                    if (const CProvinceTemplate* shape = capital->GetTemplate())
                        for (const SNeighbor& n : shape->GetNeighbors()) neighbour = neighbour || n.id == port->GetId();
                    score = neighbour ? 250 : 250 - port->GetDistanceTo(m_capital).GetRaw() / 1000;
                } else {
                    continue;
                }
            } else {
                bool apart = true;
                for (const CProvince* base : list) apart = apart && port->GetDistanceTo(base->GetId()).GetRaw() >= 100000;
                // A later base must be at least 100 away from every base chosen so far, so the
                // fleets do not crowd together.
                if (!apart) continue;
                // Nearest to the country's land as a whole.
                for (int32_t owned : GetProvinces()) score -= port->GetDistanceTo(owned).GetRaw() / 1000;
            }
            // Scores can be negative, as sums of distances taken off zero, so the first candidate
            // is accepted by the missing best and not by comparison with 0.
            if (!best || score > bestScore) {
                best = port;
                bestScore = score;
            }
        }
        if (!best) break;
        list.push_back(best);
    }
}

// Works out a number of ships from the provinces, cuts it to a limit, chooses the bases and then
// builds the ships in turn round them. The default sub-units decide which kinds can be built.
void CCountry::CreateStartingNavies() {
    // 1. The seafaring weight of the provinces.
    CFixedPoint weight(0);
    int32_t overseas = 0;
    for (int32_t id : GetProvinces()) {
        const CProvince* province = StartProvinceAt(id);
        if (!province) continue;
        // Manpower times base tax, counted once for an owned port and once more for being
        // overseas. Manpower 2 and tax 5 add 10, or 20 for an overseas port.
        const CFixedPoint value = FixedMultiply(province->GetManpower(), province->GetBaseTax());
        if (province->IsOwnedPort()) weight += value;
        if (province->IsOverseas(m_tag)) {
            weight += value;
            ++overseas;
        }
    }
    // 2 and 3. Ships, transports and the limit.
    CFixedPoint ships = FixedDividedBy(weight, CFixedPoint(7000));
    const CFixedPoint transports = FixedDividedBy(ships, CFixedPoint(3000));
    // Ships are raised to one per overseas province after the transports were worked out, so the
    // raise brings no further transports. A weight of 63 gives nine ships and three transports.
    ships = std::max(ships, FixedFromInt(overseas));
    const CFixedPoint half = FixedDividedBy(ships, CFixedPoint(2000));
    const CFixedPoint areas = FixedFromInt(GetNumOfOwnerAreas());
    CFixedPoint total = ships + areas + transports;
    const CFixedPoint limit = std::max(GetNavalForceLimit(), FixedFromInt(overseas) + areas + transports);
    if (total > limit) {
        // Nine ships, two areas and three transports make 14. Under a limit of 10 the ships shrink
        // to about 6.4 and the total to 10; what the total holds beyond the ships becomes
        // transports.
        ships = FixedMultiply(ships, FixedDividedBy(limit, total));
        total = limit;
    }

    // 4. The bases.
    std::vector<CProvince*> bases;
    ChooseNavalBases(bases, total.GetRaw() / 1000);
    if (bases.empty()) {
        const CProvince* capital = StartProvinceAt(m_capital);
        const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
        CProvince* main = area ? StartProvinceAt(area->GetMainProvince()) : nullptr;
        if (main) bases.push_back(main);
        // Without a base from the search the area's main province stands in, but if that is
        // missing or no owned port, the total of 0 means no ships are built.
        if (!main || !main->IsOwnedPort()) total = CFixedPoint(0);
    }

    // 5 and 6. The mix, ship by ship round the bases.
    const CFixedPoint inland = GetInlandSeaPortShare();
    const int32_t galleys = FixedMultiply(inland, ships).GetRaw() / 1000;
    // Half was taken before the cut to the limit, so the light ships do not shrink with the
    // others. With half 4.500 and an inland share of 0.250 this is about 1.7.
    const CFixedPoint light = FixedDividedBy(FixedMultiply(half, CFixedPoint(1000) - inland), CFixedPoint(2000));
    const int32_t wholeShips = ships.GetRaw() / 1000;
    // Light ships fill the end of the warship range. From 6.4 ships and the 1.7 above they begin
    // at index 4: one galley, three big ships, two light ones, then four transports up to a total
    // of 10.
    const int32_t lightFrom = (ships - light).GetRaw() / 1000;
    const int32_t count = total.GetRaw() / 1000;
    CProvince* home = StartProvinceAt(m_capital);
    const CFixedPoint morale = GetNavalMorale();
    size_t turn = 0;
    for (int32_t i = 0; i < count && !bases.empty(); ++i) {
        int32_t category = UNIT_TRANSPORT;
        if (i < galleys)
            category = UNIT_GALLEY;
        else if (i < wholeShips)
            category = i >= lightFrom && StartDefault(*this, UNIT_LIGHT_SHIP) ? UNIT_LIGHT_SHIP : UNIT_BIG_SHIP;
        const CSubUnitDefinition* type = StartDefault(*this, category);
        // A ship without a type is skipped before the turn moves on, so the next one built goes to
        // the same base.
        if (!type) continue;
        CProvince* base = bases[turn];
        turn = (turn + 1) % bases.size();
        CNavy* navy = nullptr;
        // A navy of this country already lying at the base takes the ship; a new navy is made for
        // the first ship only. The cast is sound because IsNavy was tested.
        for (const auto& unit : m_units)
            if (unit->IsNavy() && unit->GetLocation() == base) {
                navy = static_cast<CNavy*>(unit.get());
                break;
            }
        if (!navy) {
            auto made = std::make_unique<CNavy>();
            made->SetId(CreateUnitId());
            made->SetName(GenerateUnitName(true, base->GetId()));
            navy = made.get();
            AddUnit(std::move(made));
            navy->SetLocation(base);
        }
        auto ship = std::make_unique<CShip>();
        ship->SetId(CreateUnitId());
        ship->SetName(GenerateRegimentName(*type, home, false));
        ship->SetType(type);
        ship->SetMorale(morale);
        ship->SetHome(home);
        navy->AddSubUnit(std::move(ship));
    }
}

// Every centre is judged by who owns it, its culture group and the size of this country, and the
// wish is then cut by the country's cap and the free places. Without trade management nothing
// happens.
void CCountry::PlaceStartingMerchants() {
    CTradeManagement* trade = GetTradeManagement();
    if (!trade) return;
    // The modifier is in thousandths and is cut to whole merchants, so 2.500 gives two; a negative
    // value gives none.
    const int32_t merchants = std::max(0, m_totalModifier.GetValue(MODIFIER_MERCHANTS).GetRaw() / 1000);
    const bool ownsCentre = GetNumOfCentersOfTrade() > 0;
    const CCultureGroup* ownGroup = GetPrimaryCultureGroup();
    const int32_t monopoly = CCenterOfTrade::GetMonopolyCount();
    // A country whose technology does not allow a monopoly stays one merchant short of it.
    const int32_t cap = m_technology->MayMonopoly() ? monopoly : monopoly - 1;
    for (const auto& centre : trade->GetCentersOfTrade()) {
        CProvince* location = centre ? centre->GetLocation() : nullptr;
        if (!location || (IsDiscoveryOn() && !location->IsDiscoveredBy(m_tag))) continue;
        const CCulture* culture = location->GetCulture();
        const bool ourGroup = culture && ownGroup && culture->GetGroup() == ownGroup;
        int32_t wanted = 0;
        if (location->GetOwnerTag() == m_tag) {
            wanted = std::min(3, merchants);
        } else if (GetNumOfCities() > 3) {
            // A country of more than three cities sends two merchants to centres of its own
            // culture group if it owns a centre itself, otherwise none. Outside the group it sends
            // one, where the centre's owner is a neighbour.
            if (ourGroup)
                wanted = ownsCentre ? 2 : 0;
            else
                wanted = location->HasOwner() && IsNeighbour(location->GetOwnerTag().GetIndex()) ? 1 : 0;
            wanted = std::min(wanted, merchants);
        } else {
            // A small country without a centre sends one merchant to centres of its own culture
            // group and none elsewhere.
            wanted = ourGroup && !ownsCentre ? std::min(1, merchants) : 0;
        }
        CCoTMerchant* record = centre->GetMerchantRecord(m_tag.GetIndex());
        if (!record) continue;
        // The country's own cap, then the places the countries started
        // before it left free (its own merchants hold some): a full centre
        // takes none.
        wanted = std::min(wanted, cap);
        wanted = std::min(wanted, centre->GetFreePlaceCount());
        if (wanted <= 0) continue;
        record->SetMerchantCount(record->GetMerchantCount() + wanted);
        // The recount follows the change at once, so that the free places read for the next
        // country allow for these merchants.
        centre->RecountMerchants();
    }
}
