// The foreign minister at war: for every enemy, whether peace is worth
// seeking now and on which terms, and the trade pressure kept on it.
#include "ai/AIForeignMinister.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/PeaceOffer.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/War.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace {

// Gives null for an invalid tag and also while no country database exists, so a non-null result
// proves the database is there. EvaluatePeace relies on that when it later reads the table without
// a test of its own.
CCountry* WartimeCountry(const CCountryTag& tag) {
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

// Id 0 and ids outside the map give null. This is what lets BestCore and EmperorClaims use 0 for
// "none found", and what lets neighbour and province lists be walked without checking each id
// first.
CProvince* WartimeProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
}

// The curia's own state.
bool WartimeHolySee(const CCountryTag& tag) { return tag.GetText() == "PAP"; }

// Tags are compared by table index, not by text; the Holy See test above is the one place here
// that reads the text.
bool WartimeSame(const CCountryTag& a, const CCountryTag& b) { return a.GetIndex() == b.GetIndex(); }

bool WartimeListed(const std::vector<CCountryTag>& list, const CCountryTag& tag) {
    return std::any_of(list.begin(), list.end(), [&tag](const CCountryTag& t) { return WartimeSame(t, tag); });
}

// To the nearest whole number, a half going to the even one.
int32_t WartimeNearest(double value) {
    const double floor = std::floor(value);
    const double rest = value - floor;
    auto whole = static_cast<int64_t>(floor);
    // 2.5 has rest 0.5 over an even 2 and stays 2, while 3.5 goes up to 4. It holds below zero
    // too: -2.5 has floor -3, which is odd, so the result is -2.
    if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) ++whole;
    return static_cast<int32_t>(whole);
}

// A date's month count; months since a date are the difference of two.
int32_t WartimeMonths(const CKT7Date& date) { return date.GetYear() * 12 + date.GetMonth(); }

// Without a game state this is a default tag, so EvaluatePeace tests IsValid before it compares
// the result with either side.
CCountryTag WartimeRevolutionTarget() {
    const CGameState* game = GetGameState();
    return game ? game->GetRevolutionTarget() : CCountryTag();
}

const CWar* WartimeWarBetween(const CCountry& own, const CCountryTag& enemy) {
    const CDiplomacyStatus* status = own.GetDiplomacyStatus(enemy.GetIndex());
    return status ? status->GetWar() : nullptr;
}

// The side of the war the country is on (the attackers when it is on none).
const std::vector<CCountryTag>& WartimeSideOf(const CWar& war, const CCountryTag& tag) {
    return war.IsDefender(tag) ? war.GetDefenders() : war.GetAttackers();
}

bool WartimeLeads(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    // The first entry of a side's list counts as its leader, so this depends on the order of the
    // list.
    return !side.empty() && WartimeSame(side.front(), tag);
}

// The two fight each other in this war.
bool WartimeOpposed(const CWar& war, const CCountryTag& a, const CCountryTag& b) {
    return (war.IsAttacker(a) && war.IsDefender(b)) || (war.IsDefender(a) && war.IsAttacker(b));
}

// A land neighbour of the province is the country's.
bool WartimeBorders(const CProvince& province, const CCountryTag& tag) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& neighbour : shape->GetNeighbors())
        if (const CProvince* next = WartimeProvince(neighbour.id); next && WartimeSame(next->GetOwnerTag(), tag))
            return true;
    return false;
}

// Some owner area of the country touches one of the side's, or an owner
// area of the enemy can be reached by sea (transports, the upper hand at
// sea and an area that can be taken) or over land from the capital.
bool WartimeCanReach(const CCountry& own, const CCountry& enemy, const std::vector<CCountryTag>& enemySide) {
    // A shared border with any listed member of the enemy's side is enough here. The sea and land
    // tests further down look at the areas of the one enemy only.
    for (const COwnerArea* area : GetCountryProvinces(own.GetTag()).GetOwnerAreas()) {
        if (!area) continue;
        for (const COwnerArea::SAreaNeighbor& neighbour : area->GetNeighbors())
            if (neighbour.area && WartimeListed(enemySide, neighbour.area->GetTag())) return true;
    }
    const bool bySea = own.CountTransports() >= 1 && own.HasNavalSuperiority();
    for (const COwnerArea* area : GetCountryProvinces(enemy.GetTag()).GetOwnerAreas()) {
        // The first province of an area stands for the whole area in the land test below, so an
        // empty area has to be skipped before front() is called.
        if (!area || area->GetProvinces().empty()) continue;
        if (bySea && own.CanAttackOwnerArea(area, -1)) return true;
        if (own.CanReachOverLand(own.GetCapital(), area->GetProvinces().front()->GetId())) return true;
    }
    return false;
}

// The demands of a winner, built step by step within the war-score budget
// M: each demand is added only when its price fits what is left, and each
// lowers it by that price. A demand the terms already hold is never chosen
// again, so a price of 0 cannot hold a loop.
class CWartimeDemand {
public:
    // The sides and the demand flag are put into the terms here, before Run asks the terms for a
    // price or for their losing side. The two side lists are copies, whereas the war, both
    // countries and the strategy are held by reference and must outlive this object.
    CWartimeDemand(const CAIForeignMinister& minister, CCountry& own, CCountry& enemy, const CWar& war, int32_t score,
                   int32_t budget)
        : m_minister(minister),
          m_own(own),
          m_enemy(enemy),
          m_war(war),
          m_strategy(own.GetAIStrategy()),
          m_score(score),
          m_budget(budget) {
        m_terms.SetDemand(true);
        m_terms.SetSides(own.GetTag(), enemy.GetTag());
        m_ownSide = WartimeSideOf(war, own.GetTag());
        m_enemySide = WartimeSideOf(war, enemy.GetTag());
        m_ownPort = own.GetNumOfPorts() > 0;
    }

    // Terms and Budget hand out references to the members themselves, so DemandPeaceTerms can add
    // a union and take its price off before Run, then read the finished terms afterwards.
    CPeaceOffer& Terms() { return m_terms; }
    int32_t& Budget() { return m_budget; }

    // The order is a ranking, since each step spends from the same budget and leaves the rest to
    // those after it. When Vassal returns true the budget is below 1, and every step after the
    // land steps then returns at once, so nothing more is added.
    void Run() {
        EmperorClaims();
        Religion();
        const bool skipLand = Vassal();
        if (!skipLand) {
            BorderProvinces();
            ProvincesBehind();
        }
        Cores();
        Vassalisation();
        Releases();
        ReleaseVassals();
        Money();
    }

private:
    bool Leads(const CCountryTag& tag, const std::vector<CCountryTag>& side) const { return WartimeLeads(side, tag); }
    // Counts the whole enemy side, the enemy included, so a single ally is enough to rule out both
    // ways of asking for vassalage.
    bool FightsAlone() const { return m_enemySide.size() == 1; }
    bool SameFaithGroup() const {
        const CReligion* mine = m_own.GetReligion();
        const CReligion* theirs = m_enemy.GetReligion();
        return mine && theirs && mine->GetGroup() == theirs->GetGroup();
    }
    // A price equal to the budget fits and leaves 0, so paying after this test cannot push the
    // budget below zero. It can only start out negative, after the union's price is taken off, and
    // then even a free demand does not fit.
    bool Fits(int32_t cost) const { return cost <= m_budget; }
    void Pay(int32_t cost) { m_budget -= cost; }
    bool CapitalCeded() const { return m_terms.HasProvince(m_enemy.GetCapital()); }

    // What the terms would cost more with the change made.
    template <class Change>
    int32_t PriceOf(Change change) const {
        // The change is tried on a copy and the difference taken, so the price is what the demand
        // adds to the terms as they now stand, whatever they already hold. The real terms stay
        // untouched until the caller repeats the change on them.
        CPeaceOffer probe(m_terms);
        change(probe);
        return probe.GetWarScoreCost() - m_terms.GetWarScoreCost();
    }

    // The core of the enemy's with the highest base tax among the province
    // ids, not given up yet, whose price fits; 0 when none.
    int32_t BestCore(const std::vector<int32_t>& ids) const {
        int32_t best = 0;
        CFixedPoint bestTax;
        for (int32_t id : ids) {
            const CProvince* province = WartimeProvince(id);
            // A core costs half the province's peace value, rounded down: a value of 5 costs 2.
            // GiveUpCores pays by the same formula, so both must change together.
            if (!province || !Fits(province->GetPeaceValue() / 2)) continue;
            const auto& cores = m_terms.GetCores();
            if (std::find(cores.begin(), cores.end(), id) != cores.end()) continue;
            // The comparison is strict, so of two provinces with equal base tax the one earlier in
            // the list is kept. The test for 0 lets the first candidate in whatever its tax.
            if (best == 0 || province->GetBaseTax() > bestTax) {
                best = id;
                bestTax = province->GetBaseTax();
            }
        }
        return best;
    }
    // The enemy gives up its cores on the provinces the filter accepts,
    // highest base tax first.
    template <class Filter>
    void GiveUpCores(Filter accept) {
        // The ids are filtered once, as building the terms does not change who owns what. BestCore
        // goes through them again each round because the budget has shrunk and one more core is in
        // the terms.
        std::vector<int32_t> ids;
        for (int32_t id : m_enemy.GetCoreProvinces())
            if (const CProvince* province = WartimeProvince(id); province && accept(*province)) ids.push_back(id);
        // The loop also runs at a budget of 0, so a core that costs nothing can still be taken. It
        // ends because each chosen core is in the terms by the next round and is skipped there.
        while (m_budget >= 0) {
            const int32_t id = BestCore(ids);
            if (id == 0) return;
            m_terms.AddCore(id);
            Pay(WartimeProvince(id)->GetPeaceValue() / 2);
        }
    }

    // A country the enemy could let go: in the order of its list, not
    // released yet, none of its core provinces ceded or the excluded one,
    // and one of them held by the enemy or by this country. The releases
    // end once the budget falls below the floor.
    void ReleaseCountries(int32_t excluded, int32_t floor) {
        std::vector<CCountryTag> releasable;
        m_enemy.GetReleasableCountries(releasable);
        for (const CCountryTag& tag : releasable) {
            // With floor 0 a free release can still be added once the budget is used up; with
            // floor 1 the list ends as soon as nothing is left.
            if (m_budget < floor) return;
            if (WartimeListed(m_terms.GetReleasedCountries(), tag)) continue;
            const CCountry* released = WartimeCountry(tag);
            if (!released) continue;
            // Both flags need the whole core list: one ceded or excluded core rules the country
            // out, even when another of its cores is held.
            bool blocked = false;
            bool held = false;
            for (int32_t id : released->GetCoreProvinces()) {
                const CProvince* province = WartimeProvince(id);
                if (!province) continue;
                if (m_terms.HasProvince(id) || id == excluded) blocked = true;
                const CCountryTag& controller = province->GetControllerTag();
                if (WartimeSame(controller, m_enemy.GetTag()) || WartimeSame(controller, m_own.GetTag())) held = true;
            }
            if (blocked || !held) continue;
            const int32_t cost = PriceOf([&tag](CPeaceOffer& t) { t.AddReleasedCountry(tag); });
            // Too dear a release is passed over and the next one tried, since a later one may be
            // cheaper. ReleaseVassalsOfEnemy stops at that point instead.
            if (!Fits(cost)) continue;
            m_terms.AddReleasedCountry(tag);
            Pay(cost);
        }
    }

    // Every country the enemy is overlord of, in table order, unless its
    // capital is ceded; the first one whose price exceeds the budget ends it.
    void ReleaseVassalsOfEnemy() {
        const CCountryDatabase* table = HasCountryDatabase() ? GetCountryDatabase() : nullptr;
        if (!table) return;
        // Table indices start at 1 here, as in the other walks over the country table.
        for (int32_t index = 1; index < table->GetCount(); ++index) {
            const CCountry* country = table->GetCountryByIndex(index);
            if (!country || index == m_enemy.GetTag().GetIndex()) continue;
            const CDiplomacyStatus* status = m_enemy.GetDiplomacyStatus(index);
            if (!status || !status->IsOverlordOf()) continue;
            // A vassal whose capital already goes to the winner is not asked for as a release as
            // well. EmperorClaims runs this step before it picks land, while Run repeats it after
            // the land steps.
            if (m_terms.HasProvince(country->GetCapital())) continue;
            const CCountryTag& tag = country->GetTag();
            if (WartimeListed(m_terms.GetReleasedVassals(), tag)) continue;
            const int32_t cost = PriceOf([&tag](CPeaceOffer& t) { t.AddReleasedVassal(tag); });
            if (!Fits(cost)) return;
            m_terms.AddReleasedVassal(tag);
            Pay(cost);
        }
    }

    void SetMoney() {
        if (m_budget <= 0) return;
        // The raw treasury is in thousandths, and each budget point is worth up to 25 ducats. With
        // 12 points and a raw treasury of 250750, the limit is 300 but only 250 can be asked. The
        // budget is not lowered by this.
        const int64_t ducats = m_enemy.GetTreasury().GetRaw() / 1000;
        m_terms.SetTreasury(static_cast<int32_t>(std::min<int64_t>(25LL * m_budget, ducats)));
    }

    // The emperor leading the defence of another member of the empire
    // claims what the empire lost: cores on the defenders' land, releases,
    // the enemy's vassals, its land outside the empire and money.
    void EmperorClaims() {
        const CCountryTag& own = m_own.GetTag();
        // Both conditions are needed: the emperor must head the defenders, not merely be among
        // them. The loop below then looks for another defender whose capital lies in the empire.
        if (!WartimeSame(GetEmpire().GetEmperor(), own) || !Leads(own, m_war.GetDefenders())) return;
        bool member = false;
        for (const CCountryTag& tag : m_war.GetDefenders()) {
            const CCountry* defender = WartimeCountry(tag);
            if (defender && !WartimeSame(tag, own) && IsEmpireProvince(defender->GetCapital())) member = true;
        }
        if (!member) return;
        const std::vector<CCountryTag>& defenders = m_war.GetDefenders();
        GiveUpCores([&defenders](const CProvince& p) { return WartimeListed(defenders, p.GetOwnerTag()); });
        // The emperor's own capital is the excluded province, so a country with a core on it is
        // not released.
        ReleaseCountries(m_own.GetCapital(), 0);
        ReleaseVassalsOfEnemy();
        while (m_budget >= 0) {
            int32_t best = 0;
            float bestValue = 0.0f;
            for (int32_t id : m_enemy.GetProvinces()) {
                const CProvince* province = WartimeProvince(id);
                if (!province || id == m_enemy.GetCapital() || IsEmpireProvince(id)) continue;
                // Only land this country controls counts here. MayCede is wider, as it also
                // accepts land still in its owner's hands when this country has a core on it.
                if (!WartimeSame(province->GetControllerTag(), own) || m_terms.HasProvince(id)) continue;
                if (!Fits(CPeaceOffer::GetProvinceCost(*province))) continue;
                float value = AIFloat(province->GetBaseTax());
                const CReligion* faith = province->GetReligion();
                const CReligion* ownFaith = m_own.GetReligion();
                // A faith of another group is halved here and again on the next line, so it counts
                // a quarter, while a different faith of the same group counts half. Base tax 8
                // with a foreign group, own culture group and a shared border gives 8 / 4 * 5 =
                // 10, ahead of a province of tax 9 that matches in everything but has no border.
                if (!faith || !ownFaith || faith->GetGroup() != ownFaith->GetGroup()) value *= 0.5f;
                if (faith != ownFaith) value *= 0.5f;
                const CCulture* culture = province->GetCulture();
                if (!culture || culture->GetGroup() != m_own.GetPrimaryCultureGroup()) value *= 0.5f;
                if (WartimeBorders(*province, own)) value *= 5.0f;
                if (best == 0 || value > bestValue) {
                    best = id;
                    bestValue = value;
                }
            }
            if (best == 0) break;
            m_terms.AddProvince(best);
            Pay(CPeaceOffer::GetProvinceCost(*WartimeProvince(best)));
        }
        SetMoney();
    }

    void Religion() {
        if (m_strategy.GetConvert(m_enemy.GetTag()) <= 0) return;
        const CReligion* theirs = m_enemy.GetReligion();
        // The cast is there for the Contains call below, the only use made of the pointer besides
        // the null test.
        auto* mine = const_cast<CReligion*>(m_own.GetReligion());
        // The enemy's own religion must list this country's faith among its allowed conversions; a
        // conversion goal in the strategy is not enough.
        if (!theirs || !mine || !theirs->GetAllowedConversions().Contains(mine) || m_terms.IsReligion()) return;
        const int32_t cost = PriceOf([](CPeaceOffer& t) { t.SetReligion(true); });
        if (!Fits(cost)) return;
        m_terms.SetReligion(true);
        Pay(cost);
    }

    void SetVassal() {
        // Both Vassal and Vassalisation may come here in one run, so a demand already made returns
        // before it could be priced again.
        if (m_terms.IsVassal()) return;
        const int32_t cost = PriceOf([](CPeaceOffer& t) { t.SetVassal(true); });
        if (!Fits(cost)) return;
        m_terms.SetVassal(true);
        Pay(cost);
    }

    // True when the land steps are passed over (no budget left for them).
    bool Vassal() {
        const CCountryTag& enemy = m_enemy.GetTag();
        // With a vassal goal and budget left, the land steps still follow, whether or not
        // vassalage was added. If it was, MayCede refuses every owner's capital from then on.
        if (m_strategy.GetVassal(enemy) <= 0) return false;
        if (m_budget < 1) return true;
        if (m_score > 0 && !m_enemy.IsSubject() && Leads(m_own.GetTag(), m_ownSide) && !WartimeHolySee(enemy) &&
            SameFaithGroup() && FightsAlone())
            SetVassal();
        return false;
    }

    // A port counts as reachable only when this country has a port of its own. It stands in for a
    // land border wherever land is chosen.
    bool ReachablePort(const CProvince& province) const { return m_ownPort && province.IsOwnedPort(); }

    // A province of the losing side that may be ceded: held by this
    // country, or by its owner when this country has a core there; a
    // capital only when cut off from its owner's land, no vassalage asked
    // and, for the enemy's own, nothing ceded yet; never twice; within the
    // budget.
    bool MayCede(const CProvince& province) const {
        const int32_t id = province.GetId();
        if (m_terms.HasProvince(id)) return false;
        const CCountryTag& own = m_own.GetTag();
        const CCountryTag& controller = province.GetControllerTag();
        // Land occupied by an ally does not count as held. Land under its owner's control counts
        // only with a core of this country on it.
        const bool held =
            WartimeSame(controller, own) || (WartimeSame(controller, province.GetOwnerTag()) && province.HasCore(own));
        if (!held) return false;
        const CCountry* owner = province.GetOwnerCountry();
        // The capital of an ally of the enemy may follow other cessions, but the enemy's own must
        // be the first province in the terms. Both land loops end once it is ceded, so it is then
        // also the last one they take.
        if (owner && owner->GetCapital() == id) {
            if (!province.IsCutOffFromOwner() || m_terms.IsVassal()) return false;
            if (WartimeSame(owner->GetTag(), m_enemy.GetTag()) && !m_terms.GetProvinces().empty()) return false;
        }
        return Fits(CPeaceOffer::GetProvinceCost(province));
    }

    // Provinces come in the order of the losing side's list, then of each member's own list. The
    // callers compare strictly, so on equal value the first one visited wins.
    template <class Visit>
    void ForEachLosingProvince(Visit visit) const {
        for (const CCountryTag& tag : m_terms.GetLosingSide())
            if (const CCountry* loser = WartimeCountry(tag))
                for (int32_t id : loser->GetProvinces())
                    if (const CProvince* province = WartimeProvince(id)) visit(*province);
    }

    bool OnLosingSide(const CCountryTag& tag) const { return WartimeListed(m_terms.GetLosingSide(), tag); }

    // Does not test the budget itself: the province must have passed MayCede in the same round,
    // before anything else was paid.
    void Cede(const CProvince& province) {
        m_terms.AddProvince(province.GetId());
        Pay(CPeaceOffer::GetProvinceCost(province));
    }

    // The land next to this country (or its reachable ports), the most
    // wanted first, until the enemy's capital goes or the budget is spent.
    void BorderProvinces() {
        const CCountryTag& own = m_own.GetTag();
        // One conquest goal anywhere on the losing side changes how all land without a goal of its
        // own is valued below: it then counts mainly as a way towards the wanted land.
        bool sideWanted = false;
        for (const CProvinceValue& record : m_strategy.GetConquerList())
            if (const CProvince* province = WartimeProvince(record.GetId());
                province && OnLosingSide(province->GetOwnerTag()))
                sideWanted = true;
        const bool diplomat = m_strategy.GetPersonality() == CAIStrategy::kPersonalityDiplomacy;
        while (!CapitalCeded() && m_budget >= 0) {
            const CProvince* best = nullptr;
            float bestValue = 0.0f;
            ForEachLosingProvince([&](const CProvince& province) {
                if (!WartimeBorders(province, own) && !ReachablePort(province)) return;
                // A conquest goal on the province itself decides its value. Without one, and with
                // no goals on the losing side, the demand value is used, rounded to the nearest
                // whole number.
                float q = static_cast<float>(m_strategy.GetConquerValue(province.GetId()));
                if (q <= 0.0f) {
                    const float demand = m_minister.GetProvinceDemandValue(province);
                    if (!sideWanted) {
                        q = static_cast<float>(WartimeNearest(demand));
                    } else {
                        // Half the demand value is cut to a whole number and held between 1 and 5,
                        // so a demand of 24 gives 5 and a demand of 0 gives 1. A diplomat starts
                        // from 0 and so takes such land only when it leads to something wanted.
                        q = diplomat ? 0.0f : static_cast<float>(std::clamp(static_cast<int32_t>(demand * 0.5f), 1, 5));
                        if (const CProvinceTemplate* shape = province.GetTemplate())
                            for (const SNeighbor& neighbour : shape->GetNeighbors()) {
                                const CProvince* next = WartimeProvince(neighbour.id);
                                if (!next || !OnLosingSide(next->GetOwnerTag())) continue;
                                // Only neighbours that cannot be taken directly count, each adding
                                // half its conquest value. A province valued 5 with a goal of 30
                                // behind it reaches 5 + 15 = 20, which opens the way for
                                // ProvincesBehind.
                                if (WartimeBorders(*next, own) || ReachablePort(*next)) continue;
                                q += static_cast<float>(m_strategy.GetConquerValue(next->GetId())) * 0.5f;
                            }
                    }
                }
                // Values below 1 are not worth a demand. For a diplomat without a goal on the
                // province, that takes neighbours behind it with conquest values of at least 2
                // together.
                if (q < 1.0f || !MayCede(province)) return;
                if (!best || q > bestValue) {
                    best = &province;
                    bestValue = q;
                }
            });
            if (!best) return;
            Cede(*best);
        }
    }

    // Wanted land behind what is ceded already, the most wanted first.
    void ProvincesBehind() {
        const CCountryTag& own = m_own.GetTag();
        // Each round can open the next: once B behind a ceded border province is taken, C behind B
        // qualifies in the following round. Unlike BorderProvinces, this stops at a budget of 0,
        // so no free province is added then.
        while (m_budget > 0 && !CapitalCeded()) {
            const CProvince* best = nullptr;
            int32_t bestValue = 0;
            ForEachLosingProvince([&](const CProvince& province) {
                const int32_t value = m_strategy.GetConquerValue(province.GetId());
                // Land on the border or at a reachable port was already offered to
                // BorderProvinces, so it is left out even if it was not taken there.
                if (value < 1 || WartimeBorders(province, own) || ReachablePort(province)) return;
                bool behindCeded = false;
                if (const CProvinceTemplate* shape = province.GetTemplate())
                    for (const SNeighbor& neighbour : shape->GetNeighbors())
                        if (m_terms.HasProvince(neighbour.id)) behindCeded = true;
                if (!behindCeded || !MayCede(province)) return;
                if (!best || value > bestValue) {
                    best = &province;
                    bestValue = value;
                }
            });
            if (!best) return;
            Cede(*best);
        }
    }

    void Cores() {
        const CCountryTag& enemy = m_enemy.GetTag();
        // The enemy is feared only when the threat is greater than the wish to antagonize it: 31
        // against 30 counts, 30 against 30 does not.
        const bool feared = m_strategy.GetThreat(enemy) - m_strategy.GetAntagonize(enemy) >= 1;
        if (m_budget <= 0 || !(feared || m_strategy.GetPersonality() == CAIStrategy::kPersonalityDiplomacy)) return;
        const CCountryTag& own = m_own.GetTag();
        // These are the enemy's claims on this country's own land, whereas EmperorClaims clears
        // its claims on the land of all the defenders.
        GiveUpCores([&own](const CProvince& p) { return WartimeSame(p.GetOwnerTag(), own); });
    }

    void Vassalisation() {
        const CCountryTag& enemy = m_enemy.GetTag();
        // This asks for vassalage even without a goal in the strategy, so it sets stricter terms
        // than Vassal: a neighbour, a capital not ceded, and an enemy at most half as large.
        if (m_budget <= 0 || m_score <= 0 || m_enemy.IsSubject() || !Leads(m_own.GetTag(), m_ownSide)) return;
        if (!m_own.IsNeighbour(enemy.GetIndex()) || WartimeHolySee(enemy) || CapitalCeded() || !SameFaithGroup())
            return;
        // Ten provinces against five pass this test, nine against five do not.
        if (m_own.GetProvinces().size() < 2 * m_enemy.GetProvinces().size() || !FightsAlone()) return;
        SetVassal();
    }

    void Releases() {
        if (m_budget <= 0 || CapitalCeded() || m_score <= 0) return;
        // The enemy's capital is excluded although it is not ceded, so a country with a core on it
        // is not split off.
        ReleaseCountries(m_enemy.GetCapital(), 1);
    }

    void ReleaseVassals() {
        if (m_budget > 0) ReleaseVassalsOfEnemy();
    }

    void Money() { SetMoney(); }

    const CAIForeignMinister& m_minister;
    CCountry& m_own;
    CCountry& m_enemy;
    const CWar& m_war;
    const CAIStrategy& m_strategy;
    // Holds only demands already paid for, except a union set through Terms() and the treasury,
    // which SetMoney derives from the unspent budget.
    CPeaceOffer m_terms;
    std::vector<CCountryTag> m_ownSide;
    std::vector<CCountryTag> m_enemySide;
    int32_t m_score;
    // War-score points still unspent. Every demand added to m_terms must be matched by its price
    // here, or later steps would ask for more than the war score supports.
    int32_t m_budget;
    bool m_ownPort = false;
};

}  // namespace

// Goes through the country table and hands each possible action to Consider with a weight. Peace,
// crusade, the end of a trade agreement and an embargo are judged separately, so one enemy can
// yield several proposals in a pass.
void CAIForeignMinister::WartimePass() {
    CCountry* own = WartimeCountry(GetTag());
    if (!own || !HasCountryDatabase() || !GetMap()) return;
    const CCountryDatabase& table = *GetCountryDatabase();
    const CCountryTag& ownTag = own->GetTag();
    const CKT7Date& today = GetCurrentGameDate();
    const bool discovery = IsDiscoveryOn();
    const bool curia = WartimeSame(GetPapacy().GetController(), ownTag);
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* enemy = table.GetCountryByIndex(index);
        if (!enemy || index == ownTag.GetIndex()) continue;
        const CCountryTag& tag = enemy->GetTag();
        if (discovery) {
            const CProvince* capital = WartimeProvince(enemy->GetCapital());
            // With discovery on, an enemy whose capital this country has not discovered is left
            // out entirely, for trade measures as well as for peace.
            if (!capital || !capital->IsDiscoveredBy(ownTag)) continue;
        }
        if (own->IsDiplomatEnRoute(index) || tag.IsSpecial() || enemy->GetProvinces().empty()) continue;
        if (!own->IsAtWarWith(tag)) continue;

        // May be null even though the two are at war as far as IsAtWarWith tells. The overlord
        // test allows for that, and EvaluatePeace looks the war up again and returns without one.
        const CWar* war = WartimeWarBetween(*own, tag);
        const CCountryTag& overlord = enemy->GetOverlord();
        // An enemy's overlord fighting in the same war speaks for it.
        if (!(overlord.IsValid() && war && WartimeOpposed(*war, overlord, ownTag))) EvaluatePeace(tag);

        if (curia) {
            // Open only to the country that controls the papacy. The action itself decides whether
            // it may be sent, and a neighbour gets the higher weight.
            auto crusade = std::make_unique<CCallCrusadeAction>(ownTag, tag, today);
            if (crusade->CanBeSent()) Consider(std::move(crusade), own->IsNeighbour(index) ? 1111.0f : 1000.0f);
        }
        const CDiplomacyStatus* status = own->GetDiplomacyStatus(index);
        if (status && status->HasTradeAgreement()) {
            auto ending = std::make_unique<CTradeAgreementAction>(ownTag, tag, today);
            ending->SetEstablish(false);
            Consider(std::move(ending), 999.0f);
        }
        // An embargo needs a centre of trade of one's own and fewer than three refusals so far.
        // Its weight grows with the enemy's trade efficiency: 0.5 gives 250, well below the 999
        // for ending an agreement.
        if (status && !status->GetTradeRefusal() && own->GetNumOfTradeRefusals() < 3 &&
            own->GetNumOfCentersOfTrade() > 0)
            Consider(std::make_unique<CEmbargoAction>(ownTag, tag, today),
                     AIFloat(enemy->GetTradeEfficiency()) * 100.0f + 200.0f);
    }
}

// Decides whether to seek peace this time and of which kind. A chain of early returns comes first,
// then the war score splits the way: at -10 or worse a chance of giving in is built up, otherwise
// a chance of settling. One random draw against that percentage then leads to a white peace,
// concessions or demands.
void CAIForeignMinister::EvaluatePeace(const CCountryTag& enemyTag) {
    CCountry* own = WartimeCountry(GetTag());
    CCountry* enemy = WartimeCountry(enemyTag);
    if (!own || !enemy || !GetMap()) return;
    const CCountryTag& ownTag = own->GetTag();
    const CWar* war = WartimeWarBetween(*own, enemyTag);
    if (!war || !war->HasBothSides()) return;
    // In a succession war no peace is sought between these two when either of them is the country
    // the succession is about.
    if (war->IsSuccession() &&
        (WartimeSame(war->GetSuccessionTag(), enemyTag) || WartimeSame(war->GetSuccessionTag(), ownTag)))
        return;
    const std::vector<CCountryTag>& ownSide = WartimeSideOf(*war, ownTag);
    const std::vector<CCountryTag>& enemySide = WartimeSideOf(*war, enemyTag);
    const bool leaderO = WartimeLeads(ownSide, ownTag);
    const bool leaderC = WartimeLeads(enemySide, enemyTag);
    // At least one of the two must lead its side; two followers do not settle with each other.
    if (!leaderO && !leaderC) return;
    const int32_t score = war->GetWarScore(ownTag, enemyTag);
    const CAIStrategy& strategy = own->GetAIStrategy();

    // A beaten enemy that may be annexed: nothing else comes close.
    const CProvince* enemyCapital = WartimeProvince(enemy->GetCapital());
    // Annexation needs a way to the land: a common border, or a port at the enemy's capital and
    // one of this country's own.
    if (own->CanAnnexEnemy(enemyTag) && (own->IsNeighbour(enemyTag.GetIndex()) ||
                                         (enemyCapital && enemyCapital->IsOwnedPort() && own->GetNumOfPorts() > 0))) {
        const bool holySee = WartimeHolySee(enemyTag) && own->GetReligion() == enemy->GetReligion();
        // The Holy See is spared only by a country of the same religion. A vassal goal of 200 or
        // more also bars annexation; in both cases the ordinary peace terms are weighed below.
        if (!holySee && strategy.GetVassal(enemyTag) < 200) {
            CPeaceOffer terms;
            terms.SetDemand(true);
            terms.SetAnnex(true);
            Consider(std::make_unique<CRequestPeaceAction>(ownTag, enemyTag, terms, GetCurrentGameDate()), 99999.0f);
            return;
        }
    }

    if (own->GetOverlord().IsValid() && WartimeOpposed(*war, own->GetOverlord(), enemyTag)) return;
    if (enemy->GetOverlord().IsValid() && WartimeOpposed(*war, enemy->GetOverlord(), ownTag)) return;

    // The value used from here on may be lowered for a stalemate. After 60 months without reach, a
    // score of 10 takes off 60 * 0.5 = 30, so 80 becomes 50, while a score of 0 or less takes off
    // the full 60 and leaves 20.
    int32_t resolve = own->GetWarResolve();
    const int32_t today = WartimeMonths(GetCurrentGameDate());
    const int32_t sinceAction = today - WartimeMonths(war->GetActionDate());
    const int32_t sinceStart = today - WartimeMonths(war->GetStartDate());

    // A long war neither side can carry to the other wears the resolve down.
    if (sinceStart >= 50 && score < 25 && !WartimeCanReach(*own, *enemy, enemySide))
        resolve = std::max(0, resolve - WartimeNearest(sinceStart * (score > 0 ? 0.5 : 1.0)));

    // An undecided war is given time first.
    const double patience = std::max(6.0, resolve * 24.0 / 100.0);
    // The wait is 0.24 months per point of resolve, at least 6: a resolve of 50 waits 12 months,
    // one of 25 or less waits 6. The resolve lowered for a stalemate is used, so it shortens the
    // wait too.
    if (score >= -9 && score <= 9 && sinceStart < WartimeNearest(patience)) return;
    if (GetHumanContactPenalty(enemyTag) >= 160.0f) return;

    int64_t againstOwn = 0;
    int64_t againstEnemy = 0;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        if (country->IsAtWarWith(ownTag)) againstOwn += country->GetMilitaryStrength();
        if (country->IsAtWarWith(enemyTag)) againstEnemy += country->GetMilitaryStrength();
    }
    // Above 1 this country's foes are the stronger group, below 1 the enemy's are. The 1 added to
    // both avoids a division by zero; 59 against 119 gives 60 / 120 = 0.5.
    const float ratio = (1.0f + static_cast<float>(againstOwn)) / (1.0f + static_cast<float>(againstEnemy));

    // The conquest goals on the enemy and its subjects on its side.
    int32_t wanted = 0;
    // Summed over the same members as wanted, with the first flag set. The two are compared below
    // to tell how much of the goals is already in hand.
    int32_t held = 0;
    for (const CCountryTag& tag : enemySide) {
        const CCountry* member = WartimeCountry(tag);
        if (!member || !(WartimeSame(tag, enemyTag) || WartimeSame(member->GetOverlord(), enemyTag))) continue;
        wanted += strategy.GetConquerValueIn(tag, false, false);
        held += strategy.GetConquerValueIn(tag, true, false);
    }

    const CCountryTag revolutionTarget = WartimeRevolutionTarget();
    const bool ownIsTarget = revolutionTarget.IsValid() && WartimeSame(revolutionTarget, ownTag);
    const bool enemyIsTarget = revolutionTarget.IsValid() && WartimeSame(revolutionTarget, enemyTag);

    if (score <= -10) {
        // Resolve 40, leading, no goals, 4 months since the last action, score -60, 20 percent
        // occupied and ratio 1.5 give 40 - 10 + 12 + 30 + 30 = 102, halved to a chance of 51
        // percent.
        int32_t x = 80 - resolve;
        if (leaderO) x -= 10;
        if (wanted > 0)
            x -= 10;
        else
            x += WartimeNearest(3.0 * sinceAction);
        if (score < -50) x = static_cast<int32_t>(x - score * 0.5);
        const int32_t occupied = GetOccupiedShare(ownTag);
        // Near total occupation adds 400, which outweighs the deductions: even with resolve 100
        // and both tens taken off, (-40 + 400) / 2 = 180 is above every draw.
        x += occupied >= 99 ? 400 : WartimeNearest(static_cast<float>(occupied) * ratio);
        x /= 2;
        // Must come after the sum is complete, as it overrides it: -1 lies below every draw from 0
        // to 99, so a revolution target is not let go while resolve exceeds the occupied share.
        if (resolve > occupied && enemyIsTarget) x = -1;
        if (AIRandom() % 100 < x) {
            // Concessions need a third of the provinces lost and a resolve no higher than that
            // share. Against a computer-run enemy this case makes no proposal at all, not even a
            // white peace.
            if (occupied >= 33 && resolve <= occupied) {
                // Land and money are offered to a human only.
                if (!IsComputerControlled(enemyTag.GetIndex())) OfferConcessions(enemyTag);
            } else if (!ownIsTarget) {
                ProposeWhitePeace(enemyTag);
            }
        }
        return;
    }

    // Winning or even: what the enemy's side still has to give.
    int32_t nearlyLost = 0;
    int32_t largestWanted = 0;
    bool prize = false;
    for (const CCountryTag& tag : enemySide) {
        const CCountry* member = WartimeCountry(tag);
        if (!member || member->IsSubject()) continue;
        if (!WartimeSame(tag, enemyTag)) {
            // The share is in thousandths, so this means 99 percent or more. Only allies of the
            // enemy are counted, not the enemy itself.
            if (member->GetOccupationShare(true, false).GetRaw() > 98999) ++nearlyLost;
            largestWanted = std::max(largestWanted, strategy.GetConquerValueIn(tag, false, false));
        }
        const size_t provinces = member->GetProvinces().size();
        if (provinces == 1) {
            const CProvince* capital = WartimeProvince(member->GetCapital());
            if (!capital) continue;
            // Its last province is about to fall: wait for it.
            if (WartimeSame(capital->GetCurrentController(), ownTag) &&
                !WartimeSame(capital->GetControllerTag(), ownTag))
                return;
            // While the member still controls its own capital, this country stands in as the one
            // who might take it; otherwise the actual occupier is looked at.
            const CCountryTag holder =
                WartimeSame(capital->GetControllerTag(), tag) ? ownTag : capital->GetControllerTag();
            // Matches the limit of 200 used for annexation above: a country meant to become a
            // vassal is no prize to be annexed.
            if (WartimeSame(holder, ownTag) && strategy.GetVassal(tag) > 199) continue;
            const CCountry* holderCountry = WartimeCountry(holder);
            if (holderCountry && WartimeListed(ownSide, holder) && !holderCountry->IsSubject() &&
                holderCountry->IsNeighbour(tag.GetIndex()) && !WartimeHolySee(tag) &&
                (WartimeLeads(ownSide, holder) || WartimeLeads(enemySide, tag)))
                prize = true;
        } else if (provinces > 1) {
            const CReligion* faith = member->GetReligion();
            const CReligion* ownFaith = own->GetReligion();
            // Applies to members with several provinces: their faith can be annexed while this
            // country's cannot. A colonial personality needs no common border.
            if (faith && faith->CanBeAnnexed() && !(ownFaith && ownFaith->CanBeAnnexed()) &&
                (own->IsNeighbour(tag.GetIndex()) || strategy.GetPersonality() == CAIStrategy::kPersonalityColonial))
                prize = true;
        }
    }
    // With something left to annex, a resolute country that is not badly outmatched fights on
    // instead of settling with the leader of the other side.
    if (leaderC && prize && resolve > 70 && ratio < 1.5f && own->GetProvinces().size() > 1) return;

    const int32_t enemyOccupied = GetOccupiedShare(enemyTag);
    int32_t heldByOwn = 0;
    for (int32_t id : enemy->GetProvinces())
        if (const CProvince* province = WartimeProvince(id);
            province && WartimeSame(province->GetControllerTag(), ownTag))
            ++heldByOwn;

    // Low resolve and a small lead together call for a quick end: resolve 25 with score 8 gives 33
    // and leads to a white peace, one point more leads to demands.
    const bool quick = resolve + score <= 33;
    // The two leaders do not settle yet if more than one ally of the enemy is almost overrun, or
    // if the goals on the enemy are unfinished and a larger goal lies on an ally, for example held
    // 10, wanted 20, largest 40.
    if (!quick && leaderO && leaderC && (nearlyLost > 1 || (held < wanted && wanted < largestWanted))) return;

    // Resolve 60, score 60, 30 months of war and 3 since the last action give 40 + 60 + 15 = 115,
    // halved below to 57 percent when this country leads and its first target is already held.
    int32_t y = 100 - resolve;
    if (score > 50) y += score;
    // Replaces the sum so far; the additions and halvings below still apply to the 100.
    if (score == 100) y = 100;
    const bool revolutionAgainstEnemy = war->IsRevolution() && war->IsAttacker(enemyTag);
    if (!revolutionAgainstEnemy && sinceStart > 24) y += WartimeNearest(sinceAction * 5.0);
    if (quick) {
        y += 5;
    } else {
        // If the first conquest target borders this country but is not yet under its control, the
        // chance is halved to leave time to take it. The enemy's capital does not count for this.
        std::vector<const CProvinceValue*> targets;
        strategy.CollectConquerTargetsIn(enemyTag, false, false, targets);
        if (!targets.empty())
            if (const CProvince* first = WartimeProvince(targets.front()->GetId());
                first && WartimeBorders(*first, ownTag) && first->GetId() != enemy->GetCapital() &&
                !WartimeSame(first->GetControllerTag(), ownTag))
                y /= 2;
    }
    // For a country that does not lead its side, each enemy province it holds itself adds 6, or 3
    // points of chance after the halving below.
    if (!leaderO) y += 6 * heldByOwn;
    y /= 2;
    if (wanted > 0) {
        // These cases replace the sum. With every goal held it is time to settle. With less than
        // three quarters held, a leader with the weaker foes goes on for the first six years: 14
        // of 20 gives 56 < 60 and sets 0, while 15 of 20 does not.
        if (held == wanted)
            y = 100;
        else if (!quick && ratio < 1.0f && 4LL * held < 3LL * wanted && leaderO && sinceStart < 72)
            y = 0;
    }
    // Comes after the 0 above so that an enemy almost fully occupied is still offered peace.
    if (enemyOccupied >= 99)
        y += 1000;
    else if (revolutionAgainstEnemy)
        y /= 2;
    // Last of all, so that not even full occupation leads to peace with the revolution target.
    if (enemyIsTarget) y = -1;
    if (!ownIsTarget && AIRandom() % 100 < y) {
        if (quick)
            ProposeWhitePeace(enemyTag);
        else
            DemandPeaceTerms(enemyTag, leaderO && leaderC);
    }
}

// Default terms ask for nothing. The weight is 50 plus the number of the enemy's provinces, so
// larger enemies come first.
void CAIForeignMinister::ProposeWhitePeace(const CCountryTag& enemyTag) {
    const CCountry* enemy = WartimeCountry(enemyTag);
    if (!enemy) return;
    Consider(std::make_unique<CRequestPeaceAction>(GetTag(), enemyTag, CPeaceOffer(), GetCurrentGameDate()),
             static_cast<float>(enemy->GetProvinces().size()) + 50.0f);
}

void CAIForeignMinister::OfferConcessions(const CCountryTag& enemyTag) {
    CCountry* own = WartimeCountry(GetTag());
    const CCountry* enemy = WartimeCountry(enemyTag);
    if (!own || !enemy || !GetMap()) return;
    const CCountryTag& ownTag = own->GetTag();
    const CWar* war = WartimeWarBetween(*own, enemyTag);
    const int32_t score = war ? war->GetWarScore(ownTag, enemyTag) : 0;
    // A score of -47 gives 9 points, and 27 once more than 40 percent of the provinces are
    // occupied. The division drops the remainder before the tripling.
    int32_t budget = -(score / 5);
    if (GetOccupiedShare(ownTag) > 40) budget = 3 * -(score / 5);
    CPeaceOffer terms;
    terms.SetDemand(false);

    // First the claims on the enemy's land, the richest first.
    while (budget > 0) {
        const CProvince* best = nullptr;
        for (int32_t id : enemy->GetProvinces()) {
            const CProvince* province = WartimeProvince(id);
            if (!province || !province->HasCore(ownTag)) continue;
            const auto& cores = terms.GetCores();
            if (std::find(cores.begin(), cores.end(), id) != cores.end()) continue;
            if (!best || province->GetBaseTax() > best->GetBaseTax()) best = province;
        }
        if (!best) break;
        terms.AddCore(best->GetId());
        budget -= best->GetPeaceValue() / 2;
    }
    // Then own land, the poorest, most foreign and farthest first, land next
    // to the enemy before the rest.
    if (budget > 10) {
        const CCultureGroup* ownGroup = own->GetPrimaryCultureGroup();
        const CCultureGroup* enemyGroup = enemy->GetPrimaryCultureGroup();
        while (budget >= 0) {
            const CProvince* best = nullptr;
            float bestWeight = 0.0f;
            for (int32_t id : own->GetControlledProvinces()) {
                const CProvince* province = WartimeProvince(id);
                if (!province || !WartimeSame(province->GetOwnerTag(), ownTag) || id == own->GetCapital()) continue;
                if (terms.HasProvince(id)) continue;
                // The smallest base tax a province can carry stands for none.
                float weight = 1.0f / std::max(AIFloat(province->GetBaseTax()), 0.001f);
                // Base tax 4 starts at 0.25; a foreign group shared with the enemy makes it 1, and
                // overseas makes it 4. Away from the enemy's border that falls to 0.08.
                const CCultureGroup* group = province->GetCulture() ? province->GetCulture()->GetGroup() : nullptr;
                if (group != ownGroup) weight *= 2.0f;
                // The null test matters, as a province without a culture would otherwise match an
                // enemy without a culture group.
                if (group && group == enemyGroup) weight *= 2.0f;
                if (province->HasCore(enemyTag)) weight *= 2.0f;
                if (province->IsOverseas(ownTag)) weight *= 4.0f;
                // The doublings and the overseas factor reach 32 at most, so dividing by 50 keeps
                // land off the border behind any bordering province of equal tax.
                if (!WartimeBorders(*province, enemyTag)) weight /= 50.0f;
                if (!best || weight > bestWeight) {
                    best = province;
                    bestWeight = weight;
                }
            }
            if (!best) break;
            terms.AddProvince(best->GetId());
            // Own land counts at twice its peace value, a claim given up at half of it, so few
            // provinces use up the budget.
            budget -= 2 * best->GetPeaceValue();
        }
    }
    if (budget > 0) {
        const int64_t ducats = own->GetTreasury().GetRaw() / 1000;
        terms.SetTreasury(static_cast<int32_t>(std::min<int64_t>(25LL * budget, ducats)));
    }
    terms.SetSides(ownTag, enemyTag);
    Consider(std::make_unique<CRequestPeaceAction>(ownTag, enemyTag, terms, GetCurrentGameDate()),
             static_cast<float>(enemy->GetProvinces().size()) + 50.0f);
}

// Turns the war score into a budget, lets CWartimeDemand fill the terms, and puts the result
// forward only if it can be sent and a computer-run enemy is likely enough to accept.
void CAIForeignMinister::DemandPeaceTerms(const CCountryTag& enemyTag, bool leaders) {
    CCountry* own = WartimeCountry(GetTag());
    CCountry* enemy = WartimeCountry(enemyTag);
    if (!own || !enemy || !GetMap()) return;
    const CCountryTag& ownTag = own->GetTag();
    const CWar* war = WartimeWarBetween(*own, enemyTag);
    if (!war) return;
    const int32_t score = war->GetWarScore(ownTag, enemyTag);
    const int32_t today = WartimeMonths(GetCurrentGameDate());
    const int32_t sinceAction = today - WartimeMonths(war->GetActionDate());
    const int32_t sinceStart = today - WartimeMonths(war->GetStartDate());
    const bool human = !IsComputerControlled(enemyTag.GetIndex());

    // Score 45 as leader against a computer-run enemy, 30 months of war and 3 since the last
    // action give 45 + 10 + 10 - (5 + 6) = 54. Time takes off 40 at most, and the total is capped
    // at 100 below.
    int32_t budget = score + (WartimeLeads(WartimeSideOf(*war, ownTag), ownTag) ? 10 : 0) + (human ? 10 : 0) + 10 -
                     std::min(sinceStart / 6 + 2 * sinceAction, 40);
    budget = std::min(budget, 100);

    CWartimeDemand demand(*this, *own, *enemy, *war, score, budget);
    // Between the leaders of a succession war there is no fallback to a white peace, even with a
    // budget below 1. The union's 40 points come off unchecked, so 30 becomes -10, and no further
    // demand with a price of 0 or more can fit.
    if (war->IsSuccession() && leaders) {
        if (score > 0) {
            demand.Terms().SetUnion(true);
            demand.Budget() -= 40;
        }
    } else if (budget < 1) {
        ProposeWhitePeace(enemyTag);
        return;
    }
    demand.Run();

    CPeaceOffer& terms = demand.Terms();
    terms.SetSides(ownTag, enemyTag);
    const int32_t value = terms.GetWarScoreCost();
    auto proposal = std::make_unique<CRequestPeaceAction>(ownTag, enemyTag, terms, GetCurrentGameDate());
    if (!proposal->CanBeSent()) return;
    // A human decides alone, so only a computer-run enemy's acceptance is tested, and it has to be
    // above 40.
    if (!human && proposal->GetAIAcceptance() <= 40) return;
    // Costlier terms weigh more. Terms worth 30 give (30 + 50) * 10 = 800 between leaders and 1000
    // otherwise.
    Consider(std::move(proposal), static_cast<float>((value + (leaders ? 50 : 70)) * 10));
}

// Percentage of the country's provinces controlled by anyone else, 0 for a country without land,
// which also avoids dividing by zero.
int32_t CAIForeignMinister::GetOccupiedShare(const CCountryTag& tag) const {
    const CCountry* country = WartimeCountry(tag);
    if (!country || country->GetProvinces().empty()) return 0;
    const int64_t count = static_cast<int64_t>(country->GetProvinces().size());
    int64_t lost = 0;
    for (int32_t id : country->GetProvinces())
        if (const CProvince* province = WartimeProvince(id);
            province && !WartimeSame(province->GetControllerTag(), tag))
            ++lost;
    int64_t share = lost * 100 / count;
    const int64_t rest = lost * 100 % count;
    // Rounds to the nearest, a half to the even number, in whole numbers only: 1 of 8 is 12 with
    // rest 4 and stays 12, 3 of 8 is 37 with rest 4 and becomes 38.
    if (2 * rest > count || (2 * rest == count && share % 2 != 0)) ++share;
    return static_cast<int32_t>(share);
}

// Adds up separate reasons, each a multiple of base tax, so a province without tax is worth
// nothing. Tax 3 with a core and the primary culture gives 30 + 6 + 9 = 45, or 48 for a military
// personality. BorderProvinces uses this for land without a conquest goal.
float CAIForeignMinister::GetProvinceDemandValue(const CProvince& province) const {
    const CCountry* own = WartimeCountry(GetTag());
    if (!own) return 0.0f;
    const float tax = AIFloat(province.GetBaseTax());
    const int32_t personality = own->GetAIStrategy().GetPersonality();
    float value = 0.0f;
    if (personality == CAIStrategy::kPersonalityMilitary) value += tax;
    if (province.HasCore(own->GetTag())) value += 10.0f * tax;
    const CCulture* culture = province.GetCulture();
    // Colonial and capital personalities ignore a merely related culture, but the primary culture
    // still counts for them below.
    if (culture && culture->GetGroup() == own->GetPrimaryCultureGroup() &&
        personality != CAIStrategy::kPersonalityColonial && personality != CAIStrategy::kPersonalityCapital)
        value += 2.0f * tax;
    if (culture && culture == own->GetPrimaryCulture()) value += 3.0f * tax;
    const CCenterOfTrade* center = province.GetCenterOfTrade();
    // The location test limits the bonus to the province where the centre itself stands.
    if (center && center->GetLocation() == &province)
        value += tax * (personality == CAIStrategy::kPersonalityCapital ? 5.0f : 2.0f);
    return value;
}
