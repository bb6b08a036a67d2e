// The king's land war: the fronts it draws along the lines of contact and
// the armies it shares between them and the garrison, the big army it
// gathers against invaders, the land attacks beyond the fronts, the idle
// armies abroad, the battles it breaks off, and where an army refills.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/AIBigArmyPlan.h"
#include "ai/AIFloat.h"
#include "ai/AIGarrisonMinister.h"
#include "ai/AIKing.h"
#include "ai/AILandAttackPlan.h"
#include "ai/AITransportMinister.h"
#include "ai/Front.h"
#include "ai/FrontProvince.h"
#include "ai/FrontShared.h"
#include "commands/UnitCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/UnitType.h"

namespace {

// A front that has thought this often is rebuilt from scratch.
constexpr int32_t kWarMaxFrontThinks = 8640;
// The big army never grows beyond this many regiments.
constexpr int32_t kWarBigArmyMax = 20;
// Regiments below this share of their strength make an army worn out.
constexpr int32_t kWarWornOutStrength = 340;
// A battle is broken off when the enemy's weighed odds pass this.
constexpr float kWarRetreatOdds = 5.0f;

float WarDistance(const CProvince& a, const CProvince& b) { return AIFloat(a.GetDistanceToProvince(b)); }

// An invalid tag or a missing diplomacy status means no alliance, so controllers and owners can be
// passed as they come.
bool WarAllied(const CCountry& own, const CCountryTag& other) {
    const CDiplomacyStatus* status = other.IsValid() ? own.GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status && status->HasAlliance();
}

// The army finds a route to the province under the policy.
template <class TPolicy>
bool WarRouteExists(const CUnit& army, const CProvince& to) {
    const CProvince* from = army.GetLocation();
    if (!from) return false;
    // An army already there has a route without a search, and one without a location has none. The
    // path found is thrown away; only its existence matters.
    if (from == &to) return true;
    std::vector<int32_t> path;
    return TPolicy().FindPath(army, from->GetId(), to.GetId(), path);
}

// The two wrappers differ only in the path policy: ReinforceFront asks for a plain route,
// GatherBigArmy for one under CSafePathFind.
bool WarPathExists(const CUnit& army, const CProvince& to) { return WarRouteExists<CPathFind>(army, to); }
bool WarSafePathExists(const CUnit& army, const CProvince& to) { return WarRouteExists<CSafePathFind>(army, to); }

// Goes by the plan's type, not by m_armyPlan, so an army in a big army plan is recognised without
// asking which plan the king currently has.
bool WarHeldByBigArmy(const CUnit& army) {
    CAIAgent* agent = army.GetAIAgent();
    CAIPlan* plan = agent ? agent->AsPlan() : nullptr;
    return plan && plan->GetPlanType() == CAIBigArmyPlan::kPlanType;
}

bool WarHeldByFront(const CUnit& army) { return army.GetAIAgent() && army.GetAIAgent()->IsFront(); }

// The country's own units, in its list order (the list may change while
// they are handled).
std::vector<CUnit*> WarOwnUnits(const CCountry& country) {
    // The vector is a copy but the pointers in it still belong to the country. It protects a walk
    // from changes to the list, not from a unit being destroyed.
    std::vector<CUnit*> units;
    units.reserve(country.GetUnits().size());
    for (const std::unique_ptr<CUnit>& unit : country.GetUnits()) units.push_back(unit.get());
    return units;
}

// A side's die roll with its "dice" modifiers.
int32_t WarDiceTotal(const CCombatant& side) {
    // Modifiers of other names are left out, so this is not the side's full combat bonus.
    int32_t total = side.GetDice();
    for (const SCombatModifier& modifier : side.GetModifiers())
        if (modifier.name == "dice") total += modifier.value;
    return total;
}

bool WarSideHas(const CCombatant& side, const CCountryTag& tag) {
    return std::any_of(side.GetCountries().begin(), side.GetCountries().end(),
                       [&tag](const CCountryTag& entry) { return entry == tag; });
}

// The non-negative remainder of the opponents' draw by n.
int32_t WarDraw(int32_t n) {
    // C++ gives the remainder the sign of the draw: -7 % 5 is -2, which becomes 3. With n of 0 or
    // less the answer is 0 without a draw, so a caller using it as an index must make sure its
    // list is not empty.
    if (n <= 0) return 0;
    const int32_t draw = CAIAgent::AIRandom() % n;
    return draw < 0 ? draw + n : draw;
}

}  // namespace

// --- shared services -------------------------------------------------------------------------

int32_t CAIKing::ViewRegiments(const CUnit& unit) const {
    // Own armies are counted through the king's view of their regiments, foreign ones by the
    // unit's own count. Code that hands over regiments reads this again afterwards instead of
    // doing the sum itself.
    if (unit.GetOwner() == GetTag()) return static_cast<int32_t>(CountSubUnitsView(unit));
    return unit.GetSubUnitCount();
}

// No plan counts as 0 regiments. The cast is needed only because GetArmies is not const; nothing
// in the plan is changed here.
int32_t CAIKing::PlanRegiments(const CAIPlan* plan) const {
    if (!plan) return 0;
    const std::vector<CUnit*>* armies = const_cast<CAIPlan*>(plan)->GetArmies();
    int32_t regiments = 0;
    if (armies)
        for (const CUnit* army : *armies) regiments += ViewRegiments(*army);
    return regiments;
}

// Compares the sum with 340 per regiment, which avoids a division by zero. Raw strengths of 300,
// 400 and 300 make 1000, below 3 * 340 = 1020, so that army is worn out. Mercenaries are left out,
// and an army made up only of them does not count as worn out.
bool CAIKing::IsArmyWornOut(const CUnit& army) {
    int64_t strength = 0;
    int64_t regiments = 0;
    for (const CSubUnit* regiment : army.GetSubUnits()) {
        if (!regiment || regiment->IsMercenary()) continue;
        strength += regiment->GetStrength().GetRaw();
        ++regiments;
    }
    return regiments > 0 && strength < kWarWornOutStrength * regiments;
}

// Returns the id of the own province with the lowest score, or 0 when the army stands nowhere
// usable or no own area is at hand.
int32_t CAIKing::FindReinforcementProvince(const CUnit& army) const {
    const CCountry* own = FrontCountry(GetTag());
    const CProvince* location = army.GetLocation();
    const COwnerArea* area = location ? location->GetOwnerArea() : nullptr;
    if (!own || !area || !location->GetOwnerTag().IsValid()) return 0;
    std::vector<const COwnerArea*> areas;
    // Inside an own area the search stays in that area; elsewhere it covers just the own areas
    // directly beside it. An army farther away gets no province.
    if (area->GetTag() == GetTag()) {
        areas.push_back(area);
    } else {
        for (const COwnerArea::SAreaNeighbor& neighbour : area->GetNeighbors())
            if (neighbour.area && neighbour.area->GetTag() == GetTag()) areas.push_back(neighbour.area);
    }
    // Summed in 64 bits: a loaded army may carry an id number near the top
    // of the 32-bit range.
    const int64_t armyNumber = army.GetId().GetNumber();
    int32_t best = 0;
    float bestScore = 100000.0f;
    for (const COwnerArea* candidateArea : areas)
        for (const CProvince* province : candidateArea->GetProvinces()) {
            if (!province || !(province->GetOwnerTag() == GetTag()) || province->HasCombat()) continue;
            const float distance = WarDistance(*location, *province);
            float score = distance;
            // The capital is favoured by 15, but not for an army already standing in it.
            if (province->GetId() == own->GetCapital() && distance > 0.0f) score -= 15.0f;
            // Mixing the army's number with the province id gives armies different favourites, so
            // they do not all crowd into one province. Army 7 and province 21 give 28 % 5 = 3, a
            // penalty of 30. The same pair gives the same result each time, so an army does not
            // waver between calls.
            int64_t spread = (armyNumber + int64_t{province->GetId()}) % 5;
            if (spread < 0) spread += 5;
            score += 10.0f * static_cast<float>(spread);
            FrontForLandNeighbours(*province, [&](const CProvince& next) {
                // A neighbour both owned and controlled by enemies adds 25, one owned by an enemy
                // but held by somebody else only 5.
                if (own->IsAtWarWith(next.GetOwnerTag())) score += 5.0f;
                if (own->IsAtWarWith(next.GetCurrentController())) score += 20.0f;
            });
            if (score < bestScore) {
                bestScore = score;
                best = province->GetId();
            }
        }
    return best;
}

// --- fronts ----------------------------------------------------------------------------------

void CAIKing::DissolveFront(CFront& front) {
    RemoveFront(front);
    if (IsStarted()) {
        // The loop walks a copy because handing an army to the king may change the front's own
        // list while it is being read.
        if (std::vector<CUnit*>* armies = front.GetArmies())
            for (CUnit* army : std::vector<CUnit*>(*armies)) AddArmy(*army);
        if (std::vector<CUnit*>* navies = front.GetNavies())
            for (CUnit* navy : std::vector<CUnit*>(*navies)) AddNavy(*navy);
    }
    // Failing it brings it to the deletion queue, once.
    if (!front.HasFailed()) front.Fail();
}

// Works in two passes: first the standing fronts are sorted by area group, then every province of
// the groups is checked for an enemy beside it. The order matters, since the second pass joins
// provinces to the fronts the first one left standing.
void CAIKing::ReorganiseFronts() {
    CCountry* own = FrontCountry(GetTag());
    if (!own) return;
    // One busy front puts off the whole reorganisation, because both passes may move provinces and
    // armies between fronts.
    if (std::any_of(m_fronts.begin(), m_fronts.end(), [](const CFront* front) { return front->IsBusy(); })) return;
    // The walks use copies that may still name a front removed meanwhile. This compares pointers
    // without reading the front, so it has to come before any call on an entry of such a copy.
    auto listed = [this](const CFront* front) {
        return std::find(m_fronts.begin(), m_fronts.end(), front) != m_fronts.end();
    };
    const std::vector<CAreaGroup*>& groups = GetCountryProvinces(GetTag()).GetAreaGroups();
    auto groupOf = [&groups](const COwnerArea* area) {
        CAreaGroup* found = nullptr;
        if (area)
            for (CAreaGroup* group : groups)
                if (group->Contains(area)) found = group;
        return found;
    };
    // The walks below go over copies (the fronts, the groups, a group's
    // provinces) into lists the king keeps between thinks; a walk started
    // meanwhile takes new ones.
    std::vector<CFront*> fronts;
    std::vector<CAreaGroup*> groupsWalked;
    std::vector<CProvince*> provinces;
    fronts.swap(m_frontScratch);
    groupsWalked.swap(m_groupScratch);
    provinces.swap(m_provinceScratch);
    // 1. The fronts as they stand: each province stays with a front of its
    // own area group.
    std::vector<CFront*> made;
    fronts.assign(m_fronts.begin(), m_fronts.end());
    for (CFront* front : fronts) {
        if (!listed(front)) continue;
        if (front->GetFrontProvinces().empty() || front->GetThinkCount() > kWarMaxFrontThinks) {
            DissolveFront(*front);
            continue;
        }
        // The ids are gathered first because RemoveFrontProvince changes the records this loop
        // would otherwise be walking.
        std::vector<int32_t> ids;
        for (const auto& record : front->GetFrontProvinces()) ids.push_back(record->GetProvinceId());
        for (const int32_t id : ids) {
            CProvince* province = FrontMapProvince(id);
            if (!province) continue;
            COwnerArea* area = province->GetOwnerArea();
            const CAreaGroup* group = groupOf(area);
            // A province that lies in none of the country's groups leaves its front. If it was the
            // last one the front is dissolved, and the break keeps the loop from touching it
            // again.
            if (!group) {
                front->RemoveFrontProvince(*province);
                if (front->GetFrontProvinces().empty()) {
                    DissolveFront(*front);
                    break;
                }
                continue;
            }
            if (group->Contains(front->GetMainOwnerArea())) continue;
            CFront* target = nullptr;
            // New fronts are shared: provinces of one area coming from several old fronts meet in
            // the same new front instead of getting one each.
            for (CFront* candidate : made)
                if (listed(candidate) && candidate->GetMainOwnerArea() == area) target = candidate;
            if (!target) {
                target = &CreateFront(area);
                made.push_back(target);
            }
            // Taken out of the old front before it joins the new one, as a province names a single
            // front in GetFront.
            front->RemoveFrontProvince(*province);
            target->AddFrontProvince(*province);
            // The armies standing in the province go along with it; the old front's other armies
            // stay where they are.
            if (std::vector<CUnit*>* armies = front->GetArmies())
                for (CUnit* army : std::vector<CUnit*>(*armies))
                    if (army->GetLocation() == province) target->AddArmy(*army);
        }
    }
    // 2. Every province of the country's groups: fronts where it faces the
    // enemy, none where it does not.
    // Only a country at war has provinces facing an enemy: at peace the
    // walk only takes provinces out of fronts, and spares every neighbour
    // look.
    const bool atWar = own->IsAtWar();
    groupsWalked.assign(groups.begin(), groups.end());
    for (CAreaGroup* group : groupsWalked) {
        group->GetProvinces(provinces);
        for (CProvince* province : provinces) {
            // From here to the listed test, current is narrowed to a live front of this king. A
            // failed or unlisted one counts as none, so a province facing the enemy can be given a
            // front again.
            CFront* current = province->GetFront();
            if (current && current->HasFailed()) current = nullptr;
            // A province still in another king's front is taken out of it, unless that front is
            // busy; then the province waits for a later call.
            if (current && current->GetKing() != this) {
                if (current->IsBusy()) continue;
                current->RemoveFrontProvince(*province);
                current = nullptr;
            }
            if (current && !listed(current)) current = nullptr;
            if (!current && !atWar) continue;
            // Holds up to three different fronts next door, in the order they are met; a fourth is
            // ignored. They decide which front the province joins and which fronts it ties
            // together.
            CFront* adjacent[3] = {};
            bool faces = false;
            if (atWar) FrontForLandNeighbours(*province, [&](CProvince& next) {
                CFront* nextFront = next.GetFront();
                if (nextFront && nextFront->IsStarted() && !nextFront->HasFailed() && listed(nextFront))
                    for (CFront*& slot : adjacent) {
                        // Stops at the slot that already holds this front, else fills the first
                        // empty one. So no front is listed twice and the filled slots come first.
                        if (slot == nextFront) break;
                        if (!slot) {
                            slot = nextFront;
                            break;
                        }
                    }
                // Once the province is known to face an enemy, the remaining neighbours are
                // visited only for their fronts, which is why the walk collects those first.
                if (faces) return;
                const CCountryTag controller = next.GetCurrentController();
                // The neighbour must be held by an enemy and open to the country's armies. Land
                // held by the country itself or by an ally makes no front, whoever owns it.
                if (!controller.IsValid() || controller == GetTag() || WarAllied(*own, controller) ||
                    !own->IsAtWarWith(controller) || !own->HasAccessToProvince(next))
                    return;
                const CCountryTag& owner = next.GetOwnerTag();
                const CCountry* ownerCountry = FrontCountry(owner);
                // The owner counts too: it must be an enemy, the country itself, an ally, a
                // subject or the overlord. Land an enemy occupies from an unrelated country draws
                // no front.
                faces = own->IsAtWarWith(owner) || owner == GetTag() || WarAllied(*own, owner) ||
                        (ownerCountry && ownerCountry->GetOverlord() == GetTag()) || own->GetOverlord() == owner;
            });
            if (faces && !current) {
                // The province joins the first front next door; a new front is made only when
                // there is none.
                CFront* front = adjacent[0] ? adjacent[0] : &CreateFront(province->GetOwnerArea());
                front->AddFrontProvince(*province);
                // Armies in the province and in the provinces beside it join, unless another front
                // or a big army plan already holds them.
                auto takeArmiesIn = [&](const CProvince& where) {
                    for (CUnit* army : std::vector<CUnit*>(where.GetUnits().GetUnits()))
                        if (army && army->IsArmy() && army->GetOwner() == GetTag() && !WarHeldByFront(*army) &&
                            !WarHeldByBigArmy(*army))
                            front->AddArmy(*army);
                };
                takeArmiesIn(*province);
                FrontForLandNeighbours(*province, takeArmiesIn);
                // A province touching two fronts makes them one line, so they are merged. With 5
                // regiments in the first and 8 in the second, the second absorbs the first; on a
                // tie the second also survives.
                if (adjacent[1]) {
                    // The lighter front goes into the heavier one.
                    CFront* survivor = adjacent[0];
                    // The leaving front comes off the king's list before it is absorbed, so the
                    // listed test already rejects it for the rest of the walk.
                    auto merge = [this](CFront& keep, CFront& leave) {
                        RemoveFront(leave);
                        keep.Absorb(leave);
                    };
                    if (adjacent[0]->GetRegimentCount() <= adjacent[1]->GetRegimentCount()) {
                        merge(*adjacent[1], *adjacent[0]);
                        survivor = adjacent[1];
                    } else {
                        merge(*adjacent[0], *adjacent[1]);
                    }
                    // The third front is weighed against the survivor with the regiments it has
                    // just taken in.
                    if (adjacent[2] && adjacent[2] != survivor) {
                        if (survivor->GetRegimentCount() <= adjacent[2]->GetRegimentCount())
                            merge(*adjacent[2], *survivor);
                        else
                            merge(*survivor, *adjacent[2]);
                    }
                }
            } else if (!faces && current) {
                // At peace faces stays false, so this branch clears the country's fronts province
                // by province and dissolves each once it is empty.
                current->RemoveFrontProvince(*province);
                if (current->GetFrontProvinces().empty()) DissolveFront(*current);
            }
        }
    }
    // Emptied before they are handed back: the king keeps the allocated room for the next call but
    // no pointers to fronts or provinces that may be gone by then.
    fronts.clear();
    groupsWalked.clear();
    provinces.clear();
    m_frontScratch.swap(fronts);
    m_groupScratch.swap(groupsWalked);
    m_provinceScratch.swap(provinces);
}

// Treats each threatened area by itself, in three steps: well-manned fronts release armies to the
// garrison, the garrison reinforces short fronts, and a garrison left too thin takes armies back.
// All three work on the same running share, so their order matters.
void CAIKing::BalanceGarrisonAndFronts() {
    const CCountry* own = FrontCountry(GetTag());
    CAIGarrisonMinister* garrison = GetGarrisonMinister();
    if (!own || !garrison) return;
    // A copy of the areas, in a list the king keeps (as above).
    std::vector<COwnerArea*> areas;
    areas.swap(m_areaScratch);
    const std::vector<COwnerArea*>& owned = GetCountryProvinces(GetTag()).GetOwnerAreas();
    areas.assign(owned.begin(), owned.end());
    for (const COwnerArea* area : areas) {
        // Only a threatened area moves armies: the counts below are read
        // only for one, and a country at peace has none.
        if (!area || !area->IsThreatened()) continue;
        // Only armies in this area that the garrison minister holds are counted; what the king or
        // a plan holds here is not part of the balance.
        int32_t held = 0;
        for (const CProvince* province : area->GetProvinces())
            if (province)
                for (const CUnit* unit : province->GetUnits().GetUnits())
                    if (unit && unit->IsArmy() && unit->GetOwner() == GetTag() && unit->GetAIAgent() == garrison)
                        held += ViewRegiments(*unit);
        std::vector<CFront*> fronts;
        for (CFront* front : m_fronts) {
            const COwnerArea* main = front->GetMainOwnerArea();
            if (front->GetFrontProvinces().empty() || !main) continue;
            // The fronts concerned are those whose main area is this one or is linked to it, so
            // one front can be treated under several areas.
            if (main == area || main->GetLinks(area) > 0) fronts.push_back(front);
        }
        int32_t inFronts = 0;
        for (const CFront* front : fronts) inFronts += front->GetRegimentCount();
        // Armies only change sides between garrison and fronts here, so the total is worked out
        // once and each move changes just the garrison's part. An empty total gives a share of 0
        // instead of a division by zero.
        const float total = static_cast<float>(held + inFronts);
        float garrisonRegiments = static_cast<float>(held);
        auto shareOf = [total](float g) { return total > 0.0f ? g / total : 0.0f; };
        float share = shareOf(garrisonRegiments);
        // The number of regiments per unit of need at which a front counts as full: 5 for a single
        // front, 3 when several compete.
        const float s = fronts.size() < 2 ? 5.0f : 3.0f;
        float low = 1.0f;
        float lowRegiments = 1.0f;
        // A front with 4 provinces facing 9 enemy regiments needs max(6, 9, 1) = 9; facing 3 it
        // needs 6. The result is at least 1, so it can be divided by.
        auto needOf = [](const CFront& front) {
            return static_cast<float>(std::max({front.GetProvinceCount() + 2, front.GetEnemyRegiments(), 1}));
        };
        for (CFront* front : fronts) {
            // The recount has to come before needOf reads the enemy count, and the loops below
            // rely on the same fresh number.
            front->RecountEnemyRegiments();
            if (front->GetProvinceCount() <= 0) continue;
            const float regiments = static_cast<float>(front->GetRegimentCount());
            const float r = regiments / needOf(*front) / s;
            if (r < low) {
                low = r;
                lowRegiments = regiments;
            }
        }
        // Closes half the gap between the weakest front and a full one: a lowest ratio of 0.4
        // becomes 0.7. The regiments are held at 1 or more because the release loop divides by
        // them.
        low = 1.0f - (1.0f - low) * 0.5f;
        lowRegiments = std::max(lowRegiments, 1.0f);
        // Fronts holding more than the weakest one release armies.
        if (fronts.size() > 1)
            for (CFront* front : fronts) {
                const int32_t n = front->GetProvinceCount();
                // A front with no more regiments than provinces has nothing to release.
                if (n <= 0 || n >= front->GetRegimentCount()) continue;
                // The bar lies well above the weakest front: with low 0.5 and s 3 it is 0.5 * 3 *
                // 1.2 + 1 = 2.8 regiments per need, so a front needing 6 must have at least 17. It
                // also keeps at least one army per province.
                while (low * s * 1.2f + 1.0f <=
                           static_cast<float>(front->CountOwnRegimentsInFront()) / needOf(*front) &&
                       front->GetArmies() && static_cast<int32_t>(front->GetArmies()->size()) > n) {
                    CUnit* army = front->GetLeastNeededArmy();
                    if (!army) break;
                    const float regiments = static_cast<float>(ViewRegiments(*army));
                    garrison->AddArmy(*army);
                    garrisonRegiments += regiments;
                    share = shareOf(garrisonRegiments);
                    // Each release counts as if it helped the weakest front, which raises the bar
                    // for the next one. With low 0.5 and 6 regiments there, an army of 2 lifts low
                    // to about 0.83. The cap at 1 keeps it a ratio.
                    low = std::min(low + regiments / lowRegiments, 1.0f);
                    lowRegiments += regiments;
                }
            }
        // The garrison reinforces fronts short of regiments.
        for (CFront* front : fronts) {
            const int32_t n = front->GetProvinceCount();
            if (n <= 0) continue;
            const float regiments = static_cast<float>(front->GetRegimentCount());
            const float need = needOf(*front);
            // A front is short below 95 percent of the level aimed at. With low 0.7 and s 3 that
            // is 1.995, so 10 regiments for a need of 6, about 1.67, ask for help.
            if (!(s * 0.95f * low > regiments / need)) continue;
            // A front without one regiment per province may draw on the whole garrison to make
            // that up. Otherwise only the part above a fifth is offered: a share of 0.5 with 12
            // regiments offers 0.3 * 12 = 3.6.
            const float send = regiments < static_cast<float>(n)
                                   ? std::min(static_cast<float>(n) - regiments, std::floor(garrisonRegiments))
                                   : (share - 0.2f) * garrisonRegiments;
            // The offer is also held to what fills the front: 3 * 6 - 10 = 8 against 3.6 gives 3
            // whole regiments. A limit of 0 or less ends the whole loop, not just this front's
            // turn.
            const int32_t limit = static_cast<int32_t>(std::floor(std::min(s * need - regiments, send)));
            if (limit <= 0) break;
            const int32_t firstId = front->GetFrontProvinces().front()->GetProvinceId();
            std::vector<CUnit*> armies;
            garrison->CollectArmiesFor(limit, firstId, &armies);
            for (CUnit* army : armies) {
                // Each army draws its own province, which spreads them along the front. The index
                // relies on GetProvinceCount agreeing with the list of front provinces.
                const int32_t pick = WarDraw(front->GetProvinceCount());
                CProvince* destination = FrontMapProvince(front->GetFrontProvinces()[static_cast<size_t>(pick)]->GetProvinceId());
                const float given = static_cast<float>(ViewRegiments(*army));
                garrisonRegiments -= given;
                share = shareOf(garrisonRegiments);
                front->AddArmy(*army);
                if (destination) SendUnit(*army, *destination);
            }
        }
        // A garrison left almost bare takes back what the best-manned front
        // can spare.
        while (share < 0.1f && fronts.size() > 1) {
            CFront* richest = nullptr;
            float bestRatio = -1.0f;
            for (CFront* front : fronts) {
                // Unlike needOf this ratio has no extra 2 for the provinces: 6 regiments on 4
                // provinces against 8 enemies make 6 / 8 = 0.75.
                const float ratio =
                    static_cast<float>(front->GetRegimentCount()) /
                    static_cast<float>(std::max({front->GetProvinceCount(), front->GetEnemyRegiments(), 1}));
                if (ratio > bestRatio) {
                    bestRatio = ratio;
                    richest = front;
                }
            }
            // Even the best-manned front gives nothing when it is below 0.75 regiments per need or
            // down to its last army.
            if (!richest || bestRatio < 0.75f || !richest->GetArmies() || richest->GetArmies()->size() <= 1) break;
            CUnit* army = richest->GetLeastNeededArmy();
            if (!army) break;
            const float regiments = static_cast<float>(ViewRegiments(*army));
            // Only an army that is small beside the number of armies there may leave: one regiment
            // among 6 armies gives 0.17 and goes, two among 10 give 0.2 and stay.
            if (!(regiments / static_cast<float>(richest->GetArmies()->size()) < 0.2f)) break;
            garrison->AddArmy(*army);
            garrisonRegiments += regiments;
            share = shareOf(garrisonRegiments);
        }
    }
    areas.clear();
    m_areaScratch.swap(areas);
}

// Returns the regiments sent, which never exceed the number wanted. They come from the area of the
// given province, while the destinations are drawn from the front's own provinces.
int32_t CAIKing::ReinforceFront(int32_t wanted, CFront& front, int32_t provinceId) {
    const CCountry* own = FrontCountry(GetTag());
    const CProvince* province = FrontMapProvince(provinceId);
    const COwnerArea* area = province ? province->GetOwnerArea() : nullptr;
    if (!own || !area || front.GetFrontProvinces().empty()) return 0;
    const CAIGarrisonMinister* garrison = GetGarrisonMinister();
    const CAITransportMinister* transport = GetTransportMinister();
    int32_t inArea = 0;
    int32_t inGarrison = 0;
    // Counts all the country's armies in the area, including those in battle or in fronts. They
    // are the base for the garrison's share below, not the number that can be sent.
    for (CUnit* army : WarOwnUnits(*own)) {
        const CProvince* location = army->GetLocation();
        if (!army->IsArmy() || !location || location->GetOwnerArea() != area) continue;
        const int32_t regiments = ViewRegiments(*army);
        inArea += regiments;
        if (garrison && army->GetAIAgent() == garrison) inGarrison += regiments;
    }
    // Also guards the division by inArea further down.
    if (inArea == 0) return 0;
    int32_t sent = 0;
    while (sent < wanted) {
        // A new destination is drawn for each army, so the nearest army is judged afresh each
        // round and the reinforcements spread along the front.
        const int32_t pick = WarDraw(front.GetProvinceCount());
        CProvince* destination = FrontMapProvince(front.GetFrontProvinces()[static_cast<size_t>(pick)]->GetProvinceId());
        if (!destination) break;
        const int32_t frontRegiments = front.GetRegimentCount();
        CUnit* best = nullptr;
        float bestCost = 0.0f;
        for (CUnit* army : WarOwnUnits(*own)) {
            const CProvince* location = army->GetLocation();
            if (!army->IsArmy() || !location || location->GetOwnerArea() != area) continue;
            if (army->IsInBattle() || army->IsRetreating() || army->IsSieging()) continue;
            CAIAgent* holder = army->GetAIAgent();
            if (holder == &front || WarHeldByBigArmy(*army)) continue;
            const int32_t regiments = ViewRegiments(*army);
            // Armies are not split here: with 5 wanted and 3 sent, an army of 3 is passed over
            // even if nothing smaller is at hand.
            if (regiments + sent > wanted) continue;
            float cost = WarDistance(*location, *destination);
            // The surcharge makes armies of the transport minister or the army plan a later choice
            // than free ones up to 20 farther away.
            if (holder && (holder == transport || holder == m_armyPlan)) cost += 20.0f;
            if (garrison && holder == garrison) {
                // The garrison gives while it holds more than a quarter of the regiments in the
                // area. Below that it gives only to a front with fewer than two regiments per
                // province.
                const bool spare = static_cast<float>(inGarrison) / static_cast<float>(inArea) > 0.25f;
                if (!spare && frontRegiments >= 2 * front.GetProvinceCount()) continue;
            } else if (holder && holder->IsFront()) {
                const auto& other = static_cast<const CFront&>(*holder);
                // Taking from another front costs 100, so nearer free or garrison armies come
                // first.
                cost += 100.0f;
                const int32_t left = other.GetRegimentCount() - regiments;
                // The other front must have thought at least 120 times, which keeps new fronts
                // from being stripped. Its enemy ratio may be at most 80 percent of this one's
                // (1.6 against 2.0), and it must keep one regiment per province.
                if (other.GetThinkCount() < 120 || other.GetEnemyRatio() * 1.25f > front.GetEnemyRatio() ||
                    left < other.GetProvinceCount())
                    continue;
                // The last idle army in a province that borders the enemy stays there.
                if (location->BordersEnemyOf(location->GetControllerTag()) &&
                    other.CountIdleArmiesIn(location->GetId()) <= 1)
                    continue;
                // Once this front has a regiment per province, the giver must not end up worse off
                // than the taker. With 12 enemies on 6 regiments here and 10 on the 5 left there,
                // both stand at 2 and the army may go. The 10000 stands for a front without
                // regiments.
                if (frontRegiments >= front.GetProvinceCount()) {
                    const float mine = frontRegiments > 0 ? static_cast<float>(front.GetEnemyRegiments()) /
                                                                static_cast<float>(frontRegiments)
                                                          : 10000.0f;
                    const float theirs = left > 0 ? static_cast<float>(other.GetEnemyRegiments()) /
                                                        static_cast<float>(left)
                                                  : 10000.0f;
                    if (mine < theirs) continue;
                }
            }
            // The cost is compared before the route is searched, so the path finder runs only for
            // armies that would become the best choice.
            if (best && !(cost < bestCost)) continue;
            if (!WarPathExists(*army, *destination)) continue;
            best = army;
            bestCost = cost;
        }
        if (!best) break;
        sent += ViewRegiments(*best);
        if (CAIAgent* holder = best->GetAIAgent(); holder && holder == transport) {
            // The transport minister gives up its work; the next think
            // replaces it.
            const_cast<CAITransportMinister*>(transport)->Fail();
        }
        front.AddArmy(*best);
        SendUnit(*best, *destination);
    }
    return sent;
}

// --- the big army and land attacks -----------------------------------------------------------

void CAIKing::GatherBigArmy() {
    // The king has a single slot for an army plan. This test makes sure a plan found there is a
    // big army plan, which the static_cast below depends on; a land attack under way blocks the
    // gathering.
    if (m_armyPlan && m_armyPlan->GetPlanType() != CAIBigArmyPlan::kPlanType) return;
    CCountry* own = FrontCountry(GetTag());
    if (!own || (!own->IsAtWar() && own->GetNumOfRevolts() <= 0)) return;
    const COwnerArea* capitalArea = own->GetCapitalArea();
    if (!capitalArea) return;
    std::vector<CUnit*> enemies;
    FindEnemyArmiesNear(GetTag(), *capitalArea, enemies);
    // Other kinds of unit may be in the list, so armies are counted separately. A count above 0
    // also proves the list is not empty, which its first entry is read on later.
    int32_t enemyRegiments = 0;
    for (const CUnit* unit : enemies)
        if (unit->IsArmy()) enemyRegiments += unit->GetSubUnitCount();
    if (enemyRegiments == 0) return;
    auto nearCapital = [capitalArea](const CProvince* location) {
        // Near means in the capital's area or in one linked to it.
        const COwnerArea* area = location ? location->GetOwnerArea() : nullptr;
        return area && (area == capitalArea || capitalArea->GetLinks(area) > 0);
    };
    const std::vector<CUnit*> units = WarOwnUnits(*own);
    int32_t available = 0;
    for (const CUnit* unit : units)
        if (unit->IsArmy() && nearCapital(unit->GetLocation())) available += ViewRegiments(*unit);
    // At war only half goes when there are more than 20 regiments near the capital: 30 become 15,
    // while 20 stay 20.
    if (own->IsAtWar() && available > kWarBigArmyMax) available /= 2;
    // Four regiments for each enemy one, within what is near and the cap: against 3 enemies with
    // 15 near, 12 are wanted.
    const int32_t wanted = std::min({4 * enemyRegiments, available, kWarBigArmyMax});
    auto* plan = static_cast<CAIBigArmyPlan*>(m_armyPlan);
    const int32_t inPlan = PlanRegiments(plan);
    // An existing plan is topped up by the difference and left alone once it is large enough;
    // nothing here makes it smaller.
    if (inPlan >= wanted) return;
    const int32_t need = wanted - inPlan;
    const CProvince* enemyAt = enemies.front()->GetLocation();
    CProvince* gather = nullptr;
    float nearest = 10000.0f;
    for (CProvince* province : capitalArea->GetProvinces()) {
        // The meeting place is a province of the capital's area without hostile regiments, the
        // nearest to the first enemy found. That one enemy stands for all of them here.
        if (!province || !enemyAt || province->GetUnits().CountHostileRegiments(GetTag()) >= 1) continue;
        const float distance = WarDistance(*province, *enemyAt);
        if (distance < nearest) {
            nearest = distance;
            gather = province;
        }
    }
    if (!gather) return;
    std::vector<CUnit*> collected;
    int32_t gathered = 0;
    while (gathered < need) {
        CUnit* best = nullptr;
        float bestDistance = 10000.0f;
        // Takes the nearest army still free on each pass. The distance is compared first, so a
        // route is searched only for an army that would improve the choice.
        for (CUnit* army : units) {
            const CProvince* location = army->GetLocation();
            if (!army->IsArmy() || army->IsStranded() || !location || !location->GetOwnerArea()) continue;
            if (army->IsSieging() || !nearCapital(location)) continue;
            if (std::find(collected.begin(), collected.end(), army) != collected.end()) continue;
            if (plan && army->GetAIAgent() == plan) continue;
            // At war the fronts keep their armies; against a revolt in peacetime they may be drawn
            // on.
            if (own->IsAtWar() && WarHeldByFront(*army)) continue;
            const float distance = WarDistance(*location, *gather);
            if (!(distance < bestDistance) || !WarSafePathExists(*army, *gather)) continue;
            best = army;
            bestDistance = distance;
        }
        if (!best) break;
        collected.push_back(best);
        gathered += ViewRegiments(*best);
    }
    // At war a force smaller than the enemy's is not worth gathering, and nothing has been changed
    // so far. Against a revolt in peacetime the plan goes ahead with whatever was found.
    if (gathered + inPlan < enemyRegiments && own->IsAtWar()) return;
    if (gathered > need) {
        // The largest army leaves the surplus behind in an army of its own.
        CUnit* largest = nullptr;
        for (CUnit* army : collected)
            if (!largest || ViewRegiments(*army) > ViewRegiments(*largest)) largest = army;
        if (largest && largest->GetLocation()) {
            // The id is made first because the regiments are handed over by it.
            const CId id = CreateNewId();
            CreateArmy(id, *largest->GetLocation());
            // Gathering 14 for a need of 12 moves two regiments out. The members are read anew for
            // each one, and the army keeps at least one.
            for (int32_t moved = 0; moved < gathered - need; ++moved) {
                const std::vector<CSubUnit*> members = GetSubUnitsView(*largest);
                if (members.size() <= 1) break;
                // The last regiment is the fallback; the first one whose type is unknown or not of
                // category 1 is preferred for staying behind.
                CSubUnit* regiment = members.back();
                for (CSubUnit* candidate : members) {
                    const CSubUnitDefinition* type = candidate ? candidate->GetType() : nullptr;
                    if (!type || type->GetCategory() != 1) {
                        regiment = candidate;
                        break;
                    }
                }
                if (!regiment) break;
                TransferSubUnit(id, *regiment);
            }
        }
    }
    // The plan is made only now that armies are certain to join. Init and Start come before the
    // first AddArmy, as in LaunchLandAttack.
    if (!plan) {
        plan = new CAIBigArmyPlan(*this);
        plan->Init(this, gather->GetId());
        plan->Start();
        m_armyPlan = plan;
        AddChild(*plan);
        ++m_bigArmiesPlanned;
    }
    for (CUnit* army : collected) plan->AddArmy(*army);
}

// Picks the cheapest enemy province reachable over land and beyond the country's borders, then
// collects armies for it. It is all or nothing: no plan is made unless enough regiments are found,
// and none while the king already has an army plan.
void CAIKing::LaunchLandAttack() {
    if (m_armyPlan) return;
    CCountry* own = FrontCountry(GetTag());
    const CProvince* capital = own ? own->GetCapitalProvince() : nullptr;
    if (!own || !capital) return;
    const COwnerArea* capitalArea = capital->GetOwnerArea();
    // Decides below whether armies in the capital's area are favoured or held back.
    const bool capitalIsFront =
        capitalArea && std::any_of(m_fronts.begin(), m_fronts.end(), [capitalArea](const CFront* front) {
            return front->GetMainOwnerArea() == capitalArea;
        });
    std::vector<const COwnerArea*> areas;
    auto addArea = [&](const COwnerArea* area) {
        // Areas touching the country are left out, and an area reached through both lists below is
        // kept once. An empty area must not get in, because its first province is read later.
        if (!area || area->GetProvinces().empty() || area->BordersCountry(GetTag())) return;
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    };
    for (const CCountryTag& enemy : own->GetEnemies())
        if (enemy.IsValid())
            for (const COwnerArea* area : GetCountryProvinces(enemy).GetOwnerAreas()) addArea(area);
    for (const int32_t id : own->GetProvinces()) {
        const CProvince* province = FrontMapProvince(id);
        if (province && own->IsAtWarWith(province->GetControllerTag())) addArea(province->GetOwnerArea());
    }
    CProvince* target = nullptr;
    float bestScore = 999999.0f;
    for (const COwnerArea* area : areas) {
        const CProvince* first = area->GetProvinces().front();
        // Reach is tested once per area, through its first province, instead of for each province
        // in it.
        if (!first || !own->CanReachOverLand(capital->GetId(), first->GetId())) continue;
        for (CProvince* province : area->GetProvinces()) {
            if (!province || province->GetOwnerTag() == GetTag() || province->GetCurrentController().IsRebels())
                continue;
            // One hostile regiment weighs as much as one unit of distance: a province 40 away with
            // 6 regiments scores 46 and beats an empty one 50 away.
            const float score = WarDistance(*capital, *province) +
                                static_cast<float>(province->GetUnits().CountHostileRegiments(GetTag()));
            if (score < bestScore) {
                bestScore = score;
                target = province;
            }
        }
    }
    if (!target) return;
    // The extra two mean that a province without a garrison still takes two regiments.
    const int32_t need = target->GetUnits().CountRegiments(CCountryTag()) + 2;
    const CAIAgent* transport = GetTransportMinister();
    std::vector<CUnit*> collected;
    int32_t gathered = 0;
    const std::vector<CUnit*> units = WarOwnUnits(*own);
    while (gathered < need) {
        CUnit* chosen = nullptr;
        for (CUnit* army : units) {
            const CProvince* location = army->GetLocation();
            if (!army->IsArmy() || army->IsInBattle() || army->IsSieging() || army->IsRetreating()) continue;
            const CAIAgent* holder = army->GetAIAgent();
            // Armies of a front or the transport minister are left alone; those of the king, of
            // the garrison or without an agent may go.
            if (holder && (holder->IsFront() || holder == transport || holder == m_armyPlan)) continue;
            if (!location || location->GetId() <= 0) continue;
            if (std::find(collected.begin(), collected.end(), army) != collected.end()) continue;
            // An army stays where its province borders an enemy of the controller, where rebels
            // have a faction, or where it stands on land an enemy country controls.
            if (location->BordersEnemyOf(location->GetControllerTag())) continue;
            if (const CGameState* game = GetGameState(); game && game->FindRebelFactionInProvince(*location)) continue;
            if (IsArmyWornOut(*army)) continue;
            const CCountryTag& controller = location->GetControllerTag();
            if (own->IsAtWarWith(controller) && !controller.IsRebels()) continue;
            const COwnerArea* area = location->GetOwnerArea();
            float score = 0.0f;
            // Missing garrison and distance weigh against the army, multiplied by its size: 2
            // missing, 30 away and 4 regiments give (-20 - 30) * 4 = -200.
            if (area)
                score = (-static_cast<float>(area->GetGarrisonMissing()) * 10.0f - WarDistance(*location, *target)) *
                        static_cast<float>(ViewRegiments(*army));
            if (area && area == capitalArea) score += capitalIsFront ? -100.0f : 150.0f;
            // The score serves only as a bar here, not as a ranking. It is tested before the route
            // over land, and an army passing both replaces the one chosen before it.
            if (!(score > -100000.0f) || !own->CanReachOverLand(location->GetId(), target->GetId())) continue;
            // The last army to pass goes.
            chosen = army;
        }
        if (!chosen) break;
        collected.push_back(chosen);
        gathered += ViewRegiments(*chosen);
    }
    // The armies were only noted in a local list, so giving up here leaves their agents and orders
    // untouched.
    if (gathered < need) return;
    auto* plan = new CAILandAttackPlan(*this);
    plan->Init(this, target->GetId());
    plan->Start();
    for (CUnit* army : collected) plan->AddArmy(*army);
    m_armyPlan = plan;
    AddChild(*plan);
    ++m_landAttacksPlanned;
}

// --- idle armies and battles -----------------------------------------------------------------

void CAIKing::UseIdleArmies() {
    // For each idle army the choices are tried in a fixed order: an own province next door, an
    // attack next door, the way home over land, then home by ship. The first order that is
    // accepted ends the army's turn.
    CCountry* own = FrontCountry(GetTag());
    if (!own) return;
    const CAIGarrisonMinister* garrison = GetGarrisonMinister();
    const CGameState* game = GetGameState();
    for (CUnit* army : WarOwnUnits(*own)) {
        if (!army->IsArmy()) continue;
        const CAIAgent* holder = army->GetAIAgent();
        // Only armies of the king himself or of the garrison are idle in this sense; one without
        // an agent is skipped too.
        if (!holder || (holder != this && holder != garrison)) continue;
        CProvince* location = army->GetLocation();
        if (!location || location->GetId() <= 0) continue;
        if (location->GetOwnerTag() == GetTag() && location->GetControllerTag() == GetTag()) continue;
        // An army can have an order without moving yet, so the pending order is checked as well;
        // otherwise it would be given a second one.
        if (army->IsRetreating() || army->IsMoving() || GetUnitOrder(*army) > 0 || army->IsInBattle()) continue;
        const CCountryTag& owner = location->GetOwnerTag();
        const CCountryTag& controller = location->GetControllerTag();
        if (army->IsSieging()) {
            // A siege goes on unless rebels hold land of another country with which there is no
            // war. On an ally's land the army also stays while the rebel faction would not defect
            // to this country.
            if (!controller.IsRebels() || !owner.IsValid() || owner == GetTag() || own->IsAtWarWith(owner)) continue;
            if (WarAllied(*own, owner)) {
                const CRebelFaction* faction = game ? game->FindRebelFactionInProvince(*location) : nullptr;
                if (faction && !faction->WouldDefectTo(GetTag())) continue;
            }
        }
        // On land an enemy controls the army stays to hold or take it, provided the province has
        // an owner.
        if (owner.IsValid() && own->IsAtWarWith(controller)) continue;
        // Liberate: an own province next door.
        CProvince* home = nullptr;
        FrontForLandNeighbours(*location, [&](CProvince& next) {
            // Either control or ownership is enough, and the first such neighbour is taken.
            if (!home && (next.GetControllerTag() == GetTag() || next.GetOwnerTag() == GetTag())) home = &next;
        });
        if (home && SendUnit(*army, *home) == AI_MOVE_ORDERED) continue;
        // Attack: an enemy-held neighbour it outweighs.
        if (!IsArmyWornOut(*army)) {
            CProvince* attack = nullptr;
            const int64_t strength = army->GetTotalStrength().GetRaw();
            FrontForLandNeighbours(*location, [&](CProvince& next) {
                if (attack || !own->HasAccessToProvince(next)) return;
                const CCountryTag current = next.GetCurrentController();
                const CCountryTag& nextController = next.GetControllerTag();
                // Rebel-held provinces are attacked only when they are the country's own.
                if (!(next.GetOwnerTag() == GetTag()) && (nextController.IsRebels() || current.IsRebels())) return;
                if (!own->IsAtWarWith(nextController) && !own->IsAtWarWith(current)) return;
                // The hostile strength is scaled by 1000 to compare with the army's raw value: 3
                // becomes 3000, which a raw 3500 outweighs. The product is made in 64 bits because
                // 32 would overflow above about two million. Equal strength is enough to attack.
                if (int64_t{next.GetUnits().GetHostileArmyStrength(GetTag())} * 1000 <= strength) attack = &next;
            });
            if (attack && SendUnit(*army, *attack) == AI_MOVE_ORDERED) continue;
        }
        // Come home: the nearest own province, the own areas next door first.
        const COwnerArea* here = owner.IsValid() ? location->GetOwnerArea() : nullptr;
        // Two results are kept: the nearest province, and the nearest owned port in case the army
        // cannot walk.
        CProvince* best = nullptr;
        CProvince* bestPort = nullptr;
        float bestScore = 1000000.0f;
        float bestPortScore = 1000000.0f;
        for (const COwnerArea* area : GetCountryProvinces(GetTag()).GetOwnerAreas()) {
            if (!area || area->GetProvinces().empty()) continue;
            const bool nextDoor = here && here->GetLinks(area) > 0;
            for (CProvince* province : area->GetProvinces()) {
                if (!province) continue;
                float score = WarDistance(*location, *province);
                // The deduction puts areas linked to this one first: a province there at distance
                // 300 scores -700 and beats one elsewhere at 50.
                if (nextDoor) score -= 1000.0f;
                if (score < bestScore) {
                    bestScore = score;
                    best = province;
                }
                if (province->IsOwnedPort() && score < bestPortScore) {
                    bestPortScore = score;
                    bestPort = province;
                }
            }
        }
        if (!best) continue;
        // Ships are asked for only when the order over land was not accepted, and they make for
        // the best port, which need not be in the area of the best province.
        if (SendUnit(*army, *best) != AI_MOVE_ORDERED && bestPort) SendArmyByTransport(*army, *bestPort, 0);
    }
}

// Goes through the battles by way of the armies in them, weighs both sides with the help on its
// way, and withdraws when the odds are too bad. Each land battle is judged once, on the first own
// army met.
void CAIKing::CommandBattles() {
    CCountry* own = FrontCountry(GetTag());
    if (!own) return;
    std::vector<const CUnit*> handled;
    for (CUnit* army : WarOwnUnits(*own)) {
        if (!army->IsArmy() || !army->IsInBattle() || army->IsEmbarked()) continue;
        CProvince* field = army->GetLocation();
        if (!field || std::find(handled.begin(), handled.end(), army) != handled.end()) continue;
        const std::shared_ptr<CCombat> battle = army->GetBattle();
        if (!battle || battle->GetKind() != COMBAT_LAND) continue;
        // The country is taken to be the defender when it is not among the attackers.
        const bool attacking = WarSideHas(battle->GetAttacker(), GetTag());
        const CCombatant& friendlySide = attacking ? battle->GetAttacker() : battle->GetDefender();
        const CCombatant& enemySide = attacking ? battle->GetDefender() : battle->GetAttacker();
        // Positive when the enemy is ahead on dice.
        const int32_t dice = WarDiceTotal(enemySide) - WarDiceTotal(friendlySide);
        // Copies, because the units on their way are added below and must not end up in the
        // battle's own lists.
        std::vector<CUnit*> friends(friendlySide.GetUnits().GetUnits());
        std::vector<CUnit*> foes(enemySide.GetUnits().GetUnits());
        FrontForLandNeighbours(*field, [&](CProvince& next) {
            for (CUnit* unit : next.GetUnits().GetUnits()) {
                if (!unit) continue;
                // A moving unit counts if its path ends here, a standing one if its pending order
                // names this province.
                const bool heading = unit->IsMoving() ? unit->GetPathDestination() == field
                                                      : GetUnitOrder(*unit) == field->GetId();
                if (!heading) continue;
                const CCountryTag& owner = unit->GetOwner();
                if (owner == GetTag() || WarAllied(*own, owner))
                    friends.push_back(unit);
                else if (own->IsAtWarWith(owner))
                    foes.push_back(unit);
            }
        });
        // Marks the country's other armies in this battle, so they do not judge it again and order
        // a second retreat.
        for (const CUnit* unit : friends)
            if (unit && unit->GetOwner() == GetTag()) handled.push_back(unit);
        int32_t friendlyRegiments = 0;
        int32_t enemyRegiments = 0;
        float friendlyValue = 0.0f;
        float enemyValue = 0.0f;
        bool rebels = false;
        for (const CUnit* unit : friends)
            if (unit) {
                friendlyRegiments += unit->GetSubUnitCount();
                friendlyValue += AIFloat(unit->GetCombatValue(false, false));
            }
        for (const CUnit* unit : foes)
            if (unit) {
                enemyRegiments += unit->GetSubUnitCount();
                enemyValue += AIFloat(unit->GetCombatValue(false, false));
                rebels = rebels || unit->GetOwner().IsRebels();
            }
        // Below three enemy regiments to four friendly ones the battle goes on whatever the other
        // odds. The max avoids dividing by zero.
        const float ratio = static_cast<float>(enemyRegiments) / static_cast<float>(std::max(friendlyRegiments, 1));
        if (ratio < 0.75f) continue;
        // A side without combat value gets a trace of it so the odds can be divided; they then
        // come out very high and favour retreat.
        if (friendlyValue == 0.0f) friendlyValue = 0.01f;
        // A lead on dice weighs more for the friendly side: 9 points multiply the enemy's value by
        // 9 / 18 + 1 = 1.5, but the friendly value by 1 + 9 / 4.5 = 3.
        if (dice > 0) enemyValue *= static_cast<float>(dice) / 18.0f + 1.0f;
        if (dice < 0) friendlyValue *= 1.0f - static_cast<float>(dice) / 4.5f;
        if (rebels) enemyValue *= 0.7f;
        // Values of 30 against 10 with twice the regiments give 3 * 2 = 6, above 5, so the army
        // withdraws; with equal numbers the same values give 3 and it fights on.
        if (!(enemyValue / friendlyValue * ratio > kWarRetreatOdds)) continue;
        CProvince* retreat = nullptr;
        // A neighbour must score above -1. An empty one scores 0 and will do, while one with a
        // single enemy regiment and nothing in its favour will not.
        float bestScore = -1.0f;
        FrontForLandNeighbours(*field, [&](CProvince& next) {
            // Whether a withdrawal is possible is asked for this army alone, although the
            // country's other armies in the field are sent the same way.
            if (!own->HasAccessToProvince(next) || !army->CanWithdrawTo(next)) return;
            float score = 0.0f;
            for (const CUnit* unit : next.GetUnits().GetUnits()) {
                if (!unit) continue;
                const float regiments = static_cast<float>(unit->GetSubUnitCount());
                if (own->IsAtWarWith(unit->GetOwner()))
                    score -= regiments;
                else if (unit->GetOwner() == GetTag())
                    score += regiments;
                else if (WarAllied(*own, unit->GetOwner()))
                    score += 0.5f * regiments;
            }
            // The way the army came counts in favour only if the neighbour is not already weighed
            // down by enemies. Owning and controlling a province add 2 each, as much as two own
            // regiments standing there.
            if (&next == army->GetPreviousProvince() && score >= 0.0f) score += 2.0f;
            if (next.GetOwnerTag() == GetTag()) score += 2.0f;
            if (next.GetControllerTag() == GetTag()) score += 2.0f;
            if (score > bestScore) {
                bestScore = score;
                retreat = &next;
            }
        });
        if (!retreat) continue;
        for (CUnit* unit : friends) {
            // Allies took part in the odds but are not the king's to order.
            if (!unit || !(unit->GetOwner() == GetTag())) continue;
            if (unit->GetLocation() == field) {
                SendUnit(*unit, *retreat);
            } else if (!unit->IsRetreating()) {
                // Reinforcements still on their way are halted so that they do not walk into the
                // battle being left: the pending order is cleared and the movement cancelled, as
                // either may be what brings them.
                SetUnitOrder(*unit, nullptr);
                PostCommand(std::make_unique<CCancelMovementCommand>(*unit));
            }
        }
    }
}
