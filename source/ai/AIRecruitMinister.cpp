/*
 * Spends the king's money on ships, regiments and leaders for one country. Think draws the next
 * countdown, lets a rotating turn and the strategy's wait flags pick one builder, and then goes on
 * to HireLeaders whatever came of that. The builders count sub-units by category, compare the
 * totals with the strategy's wanted sizes and weights, and score provinces to find where to build.
 * The cost is booked with UseSpendable before the matching command is posted, so a later step in
 * the same think measures itself against what remains.
 */
#include "ai/AIRecruitMinister.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/ConstructionCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "country/Ledger.h"
#include "country/Monarch.h"
#include "country/PossibleMercenary.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Idea.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"

namespace {

// The UNIT_ categories index RecruitCounts directly, so this must stay above the largest of them.
constexpr int32_t kRecruitCategories = 7;
using RecruitCounts = std::array<int32_t, kRecruitCategories>;

// The leader kinds.
constexpr int32_t kRecruitGeneral = 0;
constexpr int32_t kRecruitAdmiral = 1;
constexpr int32_t kRecruitConquistador = 2;
constexpr int32_t kRecruitExplorer = 3;

// Null without a map; callers skip a null province rather than stop their walk.
CProvince* RecruitProvince(int32_t id) {
    const CMap* map = GetMap();
    return map ? map->GetMapProvince(id) : nullptr;
}

// The sub-units of each category in the country's units.
RecruitCounts RecruitCountSubUnits(const CCountry& country) {
    // One walk of each unit's list, not one per category.
    RecruitCounts counts{};
    for (const auto& unit : country.GetUnits())
        for (const CSubUnit* subUnit : unit->GetSubUnits()) {
            const int32_t category = subUnit->GetType()->GetCategory();
            // A category outside the array is skipped, not clamped, so it enters no total.
            if (category >= 0 && category < kRecruitCategories) ++counts[static_cast<size_t>(category)];
        }
    return counts;
}

// The unit type a military construction raises; null for any other.
const CSubUnitDefinition* RecruitBuiltType(const CConstruction* construction) {
    // This test must come before the cast below, which does no check of its own.
    if (!construction || !construction->IsMilitary()) return nullptr;
    return static_cast<const CMilitaryConstruction*>(construction)->GetBuiltType();
}

// Adds one per unit of the kind (land or naval) under construction in the
// owned provinces, those under siege only when asked.
void RecruitCountUnderConstruction(const CCountry& country, bool naval, bool includeSieged, RecruitCounts& counts) {
    // The counts are added to, not cleared: BuildShip passes a fleet it has already counted,
    // RecruitRegiments a zeroed array.
    for (int32_t id : country.GetProvinces()) {
        const CProvince* province = RecruitProvince(id);
        if (!province || (!includeSieged && province->IsUnderSiege())) continue;
        for (const CConstruction* construction : province->GetConstructions()) {
            const CSubUnitDefinition* type = RecruitBuiltType(construction);
            if (!type || type->IsNaval() != naval) continue;
            const int32_t category = type->GetCategory();
            if (category >= 0 && category < kRecruitCategories) ++counts[static_cast<size_t>(category)];
        }
    }
}

// The first type of the category in the list; null when none is.
const CSubUnitDefinition* RecruitFirstOfCategory(const std::vector<const CSubUnitDefinition*>& types,
                                                 int32_t category) {
    for (const CSubUnitDefinition* type : types)
        if (type && type->IsValid() && type->GetCategory() == category) return type;
    return nullptr;
}

// Some neighbour over a passable border is held by another country.
bool RecruitBordersForeignController(const CProvince& province, const CCountryTag& own) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& neighbour : shape->GetNeighbors()) {
        // Impassable borders are left out, so a foreign holder behind one does not lower a port's
        // score.
        if (neighbour.kind == NEIGHBOR_IMPASSABLE) continue;
        const CProvince* next = RecruitProvince(neighbour.id);
        if (!next) continue;
        const CCountryTag& controller = next->GetControllerTag();
        // A neighbour without a valid controller does not count as foreign, so land nobody holds
        // costs a port nothing.
        if (controller.IsValid() && controller.GetIndex() != own.GetIndex()) return true;
    }
    return false;
}

bool RecruitIsAdmiralPort(const CAIKing& king, int32_t province) {
    // The static_cast relies on IsAdmiral being asked first. Without an admiral no port gets the
    // bonus, and the builders choose on the other scores.
    const CAIAgent* admiral = king.GetMinister(AI_MINISTER_ADMIRAL);
    return admiral && admiral->IsAdmiral() && static_cast<const CAIAdmiral*>(admiral)->IsPort(province);
}

// The capital's owner area holds an owned port.
bool RecruitCapitalAreaHasPort(const CCountry& country) {
    // A missing map, capital or owner area answers false, and HireLeaders then wants neither an
    // explorer nor an admiral.
    const CProvince* capital = GetMap() ? country.GetCapitalProvince() : nullptr;
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    return area && !area->IsLandlocked();
}

}  // namespace

CAIRecruitMinister::CAIRecruitMinister(CAIAgent& king) : CAIPlan(king) {}

CAIRecruitMinister::~CAIRecruitMinister() = default;

void CAIRecruitMinister::Start() {
    // Directly below the king the plan is its own root, so this is the priority that counts when
    // plans compete.
    SetPriority(kPriority);
    CAIPlan::Start();
    SetThinkCountdown(1);
}

// GetKing hands back a general agent; the checked cast gives null when it is not a CAIKing, and
// the callers return on that.
CAIKing* CAIRecruitMinister::GetRecruitKing() { return dynamic_cast<CAIKing*>(GetKing()); }

CCountry* CAIRecruitMinister::GetOwnCountry() const {
    return GetTag().IsValid() && GetCountryDatabase() ? ::GetCountry(GetTag()) : nullptr;
}

void CAIRecruitMinister::Think() {
    // Drawn before any test, so a plan that is not started or has no country still gets its next
    // think.
    SetThinkCountdown(AIRandom() % 3 + 1);
    const CCountry* country = GetOwnCountry();
    if (IsStarted() && country) {
        const CAIStrategy& strategy = country->GetAIStrategy();
        // A static strategy is ready without being initialized. Until one of the two holds, the
        // turn does not advance either.
        if (strategy.IsInitialized() || strategy.IsStatic()) {
            // CFixedPoint counts in thousandths: the bound is a modifier of 0.4, and exactly 0.4
            // already allows a fleet.
            if (country->GetTechnologyGroup().GetModifier() < CFixedPoint(400)) {
                // Too slow a learner for a fleet: only regiments.
                RecruitRegiments();
            } else {
                // Each turn has a first choice and falls back by the wait flags: ships,
                // transports, regiments on turn 0; regiments first on turn 1; transports, ships,
                // regiments on turn 2.
                switch (m_turn % 3) {
                    case 0:
                        if (!strategy.ShouldNavyWait())
                            BuildShip();
                        else if (!strategy.ShouldTransportsWait())
                            BuildTransport();
                        else
                            RecruitRegiments();
                        break;
                    case 1:
                        // If army, transports and navy are all told to wait, BuildShip is called
                        // but returns at its own check, so this turn orders nothing.
                        if (strategy.ShouldArmyWait()) {
                            if (strategy.ShouldTransportsWait())
                                BuildShip();
                            else
                                BuildTransport();
                        } else {
                            RecruitRegiments();
                        }
                        break;
                    default:
                        if (!strategy.ShouldTransportsWait())
                            BuildTransport();
                        else if (!strategy.ShouldNavyWait())
                            BuildShip();
                        else
                            RecruitRegiments();
                        break;
                }
            }
            // Advances whether or not a builder ordered something, so one that lacks money or a
            // port cannot hold up the others.
            ++m_turn;
        }
    }
    // Stands outside the tests above: leaders are considered even before the plan has started or
    // the strategy is set up, with the money the builder left.
    HireLeaders();
}

namespace {

// The first ship of the category the chosen port can build, paid and ordered;
// nothing when the port builds none of it.
void RecruitOrderShip(CAIKing& king, const CCountryTag& own, CProvince& port, int32_t category, float cost) {
    std::vector<const CSubUnitDefinition*> types;
    port.GetRecruitableShipTypes(types);
    // The port may offer none of the category even when the country has a valid type for it.
    // Returning before UseSpendable keeps money from being booked for an order that is not posted.
    const CSubUnitDefinition* type = RecruitFirstOfCategory(types, category);
    if (!type) return;
    king.UseSpendable(cost);
    // The last argument is where a mercenary order passes its home province; an ordinary ship
    // gives 0.
    CAIAgent::PostCommand(std::make_unique<CConstructUnitCommand>(own, type, port.GetId(), 0));
}

}  // namespace

void CAIRecruitMinister::BuildTransport() {
    CAIKing* king = GetRecruitKing();
    const CCountry* country = GetOwnCountry();
    if (!king || !country || !GetMap()) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    const float cost = AIFloat(country->GetUnitCost(UNIT_TRANSPORT, false));
    if (king->GetSpendable() < cost) return;
    // Without a single regiment there is nothing to carry, so no transport is built however many
    // the strategy wants.
    if (strategy.ShouldTransportsWait() || country->CountLandRegiments() == 0 ||
        country->CountTransports() >= strategy.GetWantedTransports())
        return;
    const CCountryTag& own = GetTag();
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (int32_t id : country->GetProvinces()) {
        CProvince* province = RecruitProvince(id);
        // A blockaded port is ruled out here, while a missing core only lowers the score;
        // BuildShip treats the two the other way round.
        if (!province || province->GetControllerTag() != own || province->IsUnderSiege() || province->HasCombat() ||
            !province->IsOwnedPort() || province->IsBlockaded())
            continue;
        // With base tax 4, an admiral's port with a core scores (4 + 20) * 5 = 120, a plain port
        // with a core 20, and an admiral's port without one 24.
        float score = AIFloat(province->GetBaseTax());
        if (RecruitIsAdmiralPort(*king, id)) score += 20.0f;
        if (province->HasCore(own)) score *= 5.0f;
        // The strict comparison from 0 keeps the first of equal ports and never takes one that
        // scores 0.
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    if (best) RecruitOrderShip(*king, own, *best, UNIT_TRANSPORT, cost);
}

void CAIRecruitMinister::BuildShip() {
    CAIKing* king = GetRecruitKing();
    const CCountry* country = GetOwnCountry();
    if (!king || !country || !GetMap()) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (strategy.ShouldNavyWait()) return;
    RecruitCounts counts = RecruitCountSubUnits(*country);
    // No warships for a country without regiments; the land counts are needed for this test alone.
    if (counts[UNIT_INFANTRY] + counts[UNIT_CAVALRY] + counts[UNIT_ARTILLERY] == 0) return;
    // From here the counts hold the fleet afloat plus ships being built outside besieged
    // provinces, and the default category is chosen from that.
    RecruitCountUnderConstruction(*country, true, false, counts);
    int32_t category = UNIT_BIG_SHIP;
    // Galleys are the default when the share is above 0.75 and there are no overseas provinces.
    if (country->GetInlandSeaPortShare() > CFixedPoint(750) && country->GetNumOfOverseasProvinces() == 0) {
        category = UNIT_GALLEY;
    } else if (counts[UNIT_LIGHT_SHIP] / 2 < counts[UNIT_BIG_SHIP]) {
        const CSubUnitDefinition* light = country->GetPreferredUnitType(UNIT_LIGHT_SHIP);
        if (light && light->IsValid()) category = UNIT_LIGHT_SHIP;
    }
    // The ships under construction count once more here, those in a
    // province under siege for the first time: the weights and the wanted
    // fleet are met sooner than the ships afloat alone would say.
    RecruitCounts building{};
    RecruitCountUnderConstruction(*country, true, true, building);
    // With 4 afloat, 2 being built in a free port and 1 in a besieged one, the count was 4 + 2 and
    // now becomes 6 + 3 = 9.
    for (int32_t c : {UNIT_BIG_SHIP, UNIT_LIGHT_SHIP, UNIT_GALLEY})
        counts[static_cast<size_t>(c)] += building[static_cast<size_t>(c)];
    // A weight asks for a kind of ship only once the country can build it:
    // a weight for ships its technology does not yet give would hold every
    // other ship back for ever, and with them the builder.
    for (int32_t c : {UNIT_BIG_SHIP, UNIT_LIGHT_SHIP, UNIT_GALLEY}) {
        const CSubUnitDefinition* type = country->GetPreferredUnitType(c);
        // The first category below its weight, in the order big, light, galley, replaces the
        // default chosen above.
        if (counts[static_cast<size_t>(c)] < strategy.GetUnitWeight(c) && type && type->IsValid()) {
            category = c;
            break;
        }
    }
    const float cost = AIFloat(country->GetUnitCost(category, false));
    if (king->GetSpendable() < cost) return;
    // Both tests must hold to stop: a category still under its weight is built even when the fleet
    // as a whole has reached the wanted size.
    if (counts[UNIT_BIG_SHIP] + counts[UNIT_LIGHT_SHIP] + counts[UNIT_GALLEY] >= strategy.GetWantedShips() &&
        counts[static_cast<size_t>(category)] >= strategy.GetUnitWeight(category))
        return;
    const CCountryTag& own = GetTag();
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (int32_t id : country->GetProvinces()) {
        CProvince* province = RecruitProvince(id);
        if (!province || province->GetControllerTag() != own || !province->HasCore(own) ||
            province->IsUnderSiege() || province->HasCombat() || !province->IsOwnedPort())
            continue;
        const int32_t constructions = province->GetConstructions().GetCount();
        // A port with six or more constructions in hand is passed over.
        if (constructions > 5) continue;
        float score = AIFloat(province->GetBaseTax());
        if (RecruitIsAdmiralPort(*king, id)) {
            // A blockade of the admiral's own port raises its score, so warships are raised where
            // the ships are shut in; together the two add 50.
            score += 30.0f;
            if (province->IsBlockaded()) score += 20.0f;
        }
        // Every candidate left has a core, so this factor is the same for all and shifts no
        // ranking.
        score *= 5.0f;
        if (RecruitBordersForeignController(*province, own)) score /= 10.0f;
        // The longer the queue, the lower the score: base tax 5 in a blockaded admiral's port
        // gives 55 * 5 = 275, and with two constructions, one of them military, 275 / 4 = 68.75.
        if (province->HasMilitaryConstruction()) score /= 2.0f * static_cast<float>(constructions);
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    if (best) RecruitOrderShip(*king, own, *best, category, cost);
}

// Runs in two halves. First come the gates (strategy, money, force limit, monthly burden), each of
// which can end the call; then a limited number of passes, each of which scores the candidates
// afresh, picks a category and tries to order one regiment.
void CAIRecruitMinister::RecruitRegiments() {
    CAIKing* king = GetRecruitKing();
    CCountry* country = GetOwnCountry();
    if (!king || !country || !GetMap()) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    const auto costOf = [country](int32_t category) { return AIFloat(country->GetUnitCost(category, false)); };
    // Infantry is what a pass falls back on when its category is too dear, so a purse too small
    // for it ends the call.
    if (strategy.ShouldArmyWait() || costOf(UNIT_INFANTRY) > king->GetSpendable()) return;

    RecruitCounts counts = RecruitCountSubUnits(*country);
    // Kept apart as well as added to the counts, because the burden below charges upkeep for these
    // on top of the maintenance figures.
    RecruitCounts recruiting{};
    RecruitCountUnderConstruction(*country, false, false, recruiting);
    for (int32_t c = UNIT_INFANTRY; c <= UNIT_ARTILLERY; ++c)
        counts[static_cast<size_t>(c)] += recruiting[static_cast<size_t>(c)];

    int32_t regiments = country->CountLandRegiments();
    int32_t wanted = strategy.GetWantedRegiments();
    // The limit is cut to whole regiments before the quarter is added: a raw 20500 becomes 20,
    // then 25.0, so 25 regiments may go on and 26 stop.
    const float limit = static_cast<float>(country->GetLandForceLimit().GetRaw() / 1000) * 1.25f;
    if (static_cast<float>(regiments) > limit) return;

    // What the army and navy would cost a month at full maintenance, with
    // the loans' interest and the regiments already being raised.
    const CLedger::Table& expense = country->GetLedger().GetLastMonthExpense();
    // A ledger table too short to hold the interest entry counts as no interest.
    const float interest = static_cast<size_t>(EXPENSE_INTEREST) < expense.size()
                               ? AIFloat(expense[static_cast<size_t>(EXPENSE_INTEREST)])
                               : 0.0f;
    // A twelfth, because the burden is set against a monthly income.
    const float upkeepShare = AIFloat(GetDefines()->GetEconomyValue(11)) / 12.0f;
    float burden = AIFloat(country->GetLandMaintenanceCost(CFixedPoint(1000))) +
                   AIFloat(country->GetNavalMaintenanceCost(CFixedPoint(1000))) + interest;
    for (int32_t c = UNIT_INFANTRY; c <= UNIT_ARTILLERY; ++c)
        burden += costOf(c) * static_cast<float>(recruiting[static_cast<size_t>(c)]) * upkeepShare;
    // With an estimated income of 30 the call stops above a burden of 19.8. A country without
    // regiments skips the test, so that it can raise its first ones.
    if (regiments > 0 && burden > 0.66f * AIFloat(country->GetEstimatedMonthlyIncome())) return;

    // Every enemy's army sets a floor under the army wanted.
    const CCountryTag& own = GetTag();
    if (const CCountryDatabase* countries = GetCountryDatabase())
        for (int32_t index = 0; index < countries->GetCount(); ++index) {
            const CCountry* other = countries->GetCountryByIndex(index);
            if (!other || index == own.GetIndex()) continue;
            const CCountryTag& tag = other->GetTag();
            // Counted as enemies are countries at war with this one, the king's war targets, and
            // those the strategy antagonizes even in peace.
            if (!other->IsAtWarWith(own) && !king->IsWarTarget(index) && strategy.GetAntagonize(tag) <= 0) continue;
            const RecruitCounts theirs = RecruitCountSubUnits(*other);
            const int32_t strength = theirs[UNIT_INFANTRY] + theirs[UNIT_CAVALRY] + theirs[UNIT_ARTILLERY];
            // The strongest single enemy sets the floor, not their sum, with a tenth added in
            // whole numbers: 25 regiments ask for 25 + 2 = 27.
            wanted = std::max(wanted, strength + strength / 10);
        }

    std::vector<CProvince*> candidates;
    // Controlled provinces, not owned ones: occupied foreign land stays in the list and can serve
    // for mercenaries, while ordinary recruiting asks for ownership below.
    for (int32_t id : country->GetControlledProvinces()) {
        CProvince* province = RecruitProvince(id);
        if (province && !province->IsUnderSiege() && !province->HasCombat()) candidates.push_back(province);
    }
    // Bounds the orders of one call by the country's size: 12 provinces give 3 passes.
    int32_t passes = country->GetNumOfProvinces() / 5 + 1;
    const bool war = king->HasWarTargets() || country->IsAtWar();
    const int64_t manpower = country->GetManpower().GetRaw();
    bool mercenaries = false;
    if (war) {
        // Raw manpower is in thousandths and a regiment is reckoned at 1.0. At war, 8 regiments
        // with a raw 7500 fall short of 8000 and call for mercenaries; with war targets but no war
        // yet, only a raw value below 1000 does.
        mercenaries = (country->IsAtWar() && manpower < static_cast<int64_t>(regiments) * 1000) || manpower < 1000;
        if (country->GetMercenaryOffers().empty()) mercenaries = false;
    }

    if (regiments >= wanted) return;
    // The technology's mix of horse and foot: the share of the cavalry's
    // fire and shock, at most 66 in a hundred.
    const CTechnologyStatus& technology = country->GetTechnology();
    // Horse 3 and foot 2 give a chance of 60; horse 4 and foot 1 would give 80 and are held at 66.
    const float horse = AIFloat(technology.GetCavalryFire()) + AIFloat(technology.GetCavalryShock());
    const float foot = AIFloat(technology.GetInfantryFire()) + AIFloat(technology.GetInfantryShock());
    // No fire and no shock at all would divide by nothing: no cavalry then.
    const float cavalryChance = horse + foot > 0.0f ? std::min(100.0f * horse / (horse + foot), 66.0f) : 0.0f;
    const CSubUnitDefinition* artillery = country->GetPreferredUnitType(UNIT_ARTILLERY);
    const bool hasArtillery = artillery && artillery->IsValid();

    // Provinces already picked in this call; they score half in later passes, which spreads the
    // orders out.
    std::vector<const CProvince*> chosen;
    std::vector<const CSubUnitDefinition*> types;
    while (passes > 0 && regiments < wanted) {
        --passes;
        // In peace too little manpower for one regiment ends the call. In war the loop goes on,
        // because the mercenary branch does not ask for manpower.
        if (country->GetManpower() < CFixedPoint(1000) && !war) return;
        CProvince* best = nullptr;
        float bestScore = 0.0f;
        for (CProvince* province : candidates) {
            if (province->HasCombat()) continue;
            const int32_t constructions = province->GetConstructions().GetCount();
            bool fit = constructions <= 5 && province->GetOwnerTag() == own;
            if (fit) {
                province->GetRecruitableLandTypes(types);
                fit = !types.empty();
            }
            // An unfit province stays in the running only when mercenaries are to be hired.
            if (!fit && !mercenaries) continue;
            float score = AIFloat(province->GetBaseTax());
            const COwnerArea* area = province->GetOwnerArea();
            if (area && area->IsThreatened()) score *= 2.0f;
            if (!province->IsOverseas(own)) score *= 3.0f;
            const bool raising = province->HasMilitaryConstruction();
            if (!country->IsAtWar() && !raising) score *= 10.0f;
            // In peace, base tax 4 at home outside a threatened area scores 4 * 3 * 10 = 120 when
            // nothing is being raised; with one military construction it loses the tenfold factor
            // and gets 12 / 7, about 1.7. The area factor below comes on top.
            if (raising) score /= 5.0f * static_cast<float>(constructions) + 2.0f;
            if (std::find(chosen.begin(), chosen.end(), province) != chosen.end()) score *= 0.5f;
            // Favours large areas with few troops: 6 provinces and a garrison of 10 give 6 / (0.2
            // * 10 + 1) = 2.
            if (area)
                score *= static_cast<float>(area->GetProvinces().size()) /
                         (0.2f * static_cast<float>(area->GetGarrisonHeld()) + 1.0f);
            if (score > bestScore) {
                bestScore = score;
                best = province;
            }
        }
        if (!best) return;

        // The choices down to the weight tests override one another, so the order is the ranking:
        // a lack of infantry beats a lack of cavalry, which beats artillery, which beats this
        // draw.
        int32_t category = cavalryChance > static_cast<float>(AIRandom() % 100) ? UNIT_CAVALRY : UNIT_INFANTRY;
        if (hasArtillery) {
            const int32_t roll = AIRandom() % 100;
            // Artillery comes up on a tenth of the rolls even when its weight is met.
            if (roll < 10 || counts[UNIT_ARTILLERY] < strategy.GetUnitWeight(UNIT_ARTILLERY)) category = UNIT_ARTILLERY;
        }
        if (counts[UNIT_CAVALRY] < strategy.GetUnitWeight(UNIT_CAVALRY)) category = UNIT_CAVALRY;
        if (counts[UNIT_INFANTRY] < strategy.GetUnitWeight(UNIT_INFANTRY)) category = UNIT_INFANTRY;
        // Money has the last word, even over the weights: a category too dear gives way to
        // infantry.
        if (costOf(category) > king->GetSpendable()) {
            category = UNIT_INFANTRY;
            if (costOf(UNIT_INFANTRY) > king->GetSpendable()) return;
        }

        if (mercenaries) {
            // The first affordable company of the category; failing that,
            // the last affordable one, whatever it is.
            const CPossibleMercenary* hired = nullptr;
            for (const auto& offer : country->GetMercenaryOffers()) {
                const CSubUnitDefinition* type = offer->GetUnitType();
                // A company without a home is skipped, because the order below needs the home
                // province's id.
                if (!type || !type->IsValid() || !offer->GetHome()) continue;
                if (AIFloat(country->GetUnitCost(type->GetCategory(), true)) > king->GetSpendable()) continue;
                hired = offer.get();
                if (type->GetCategory() == category) break;
            }
            if (!hired) return;
            const CSubUnitDefinition* type = hired->GetUnitType();
            king->UseSpendable(costOf(type->GetCategory()));
            PostCommand(std::make_unique<CConstructUnitCommand>(own, type, best->GetId(), hired->GetHome()->GetId()));
            // Ends the whole call, so at most one company is hired however many passes are left.
            return;
        }

        // The list still holds the types of the last province scored, so it is filled again for
        // the chosen one.
        best->GetRecruitableLandTypes(types);
        // Manpower is tested again because in war the loop can get here with less than 1.0, when
        // no mercenaries are on offer.
        if (!types.empty() && country->GetManpower() >= CFixedPoint(1000) && best->GetOwnerTag() == own) {
            chosen.push_back(best);
            if (const CSubUnitDefinition* type = RecruitFirstOfCategory(types, category)) {
                king->UseSpendable(costOf(category));
                PostCommand(std::make_unique<CConstructUnitCommand>(own, type, best->GetId(), 0));
            }
        }
        // The pass counts towards the army wanted whatever it ordered.
        ++regiments;
    }
}

// Goes by precedence: the ruler as leader, then an explorer or conquistador, then a general, then
// an admiral. Taking the ruler or wanting a general ends the think's hiring.
void CAIRecruitMinister::HireLeaders() {
    CAIKing* king = GetRecruitKing();
    const CCountry* country = GetOwnCountry();
    if (!king || !country) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    const RecruitCounts counts = RecruitCountSubUnits(*country);
    int32_t ships = 0;
    // Relies on the ship categories following one another without a gap from the big ship to the
    // transport.
    for (int32_t c = UNIT_BIG_SHIP; c <= UNIT_TRANSPORT; ++c) ships += counts[static_cast<size_t>(c)];
    const int32_t regiments = counts[UNIT_INFANTRY] + counts[UNIT_CAVALRY] + counts[UNIT_ARTILLERY];
    const int32_t generals = country->CountLeadersOfKind(kRecruitGeneral);
    const int32_t admirals = country->CountLeadersOfKind(kRecruitAdmiral);
    const int32_t conquistadors = country->CountLeadersOfKind(kRecruitConquistador);
    const int32_t explorers = country->CountLeadersOfKind(kRecruitExplorer);
    const bool atWar = country->IsAtWar();
    const CCountryTag& own = GetTag();
    // A leader is hired only for less than the money there is.
    const auto hire = [&](int32_t kind) {
        if (!country->CanRecruitLeader(kind)) return;
        const float cost = AIFloat(country->GetLeaderRecruitCost(kind));
        // A cost equal to the spendable money is refused here, whereas the builders accept it.
        if (!(cost < king->GetSpendable())) return;
        king->UseSpendable(cost);
        PostCommand(std::make_unique<CCreateLeaderCommand>(own, kind));
    };

    const bool mayExplore =
        std::any_of(country->GetIdeas().begin(), country->GetIdeas().end(),
                    [](const CIdea* idea) { return idea && idea->MayExplore(); }) &&
        country->GetTechnologyGroup().GetModifier() >= CFixedPoint(800) && country->GetNumOfProvinces() >= 3;

    if (atWar) {
        // Army tradition is set against the ruler's MIL at ten to one: with MIL 5, a tradition of
        // 0.4 gives 4 < 5 and lets him lead, 0.5 does not.
        const CMonarch* ruler = country->GetMonarch();
        // The order itself takes no queen into the field and none at all
        // under the ruler option: asking for it would be refused each think.
        if (ruler && !ruler->HasLeader() && !ruler->IsFemale() && GetGameplayOption(GAMEPLAY_RULER) == 0 &&
            AIFloat(country->GetArmyTradition()) * 10.0f < static_cast<float>(ruler->GetMIL()) &&
            country->CanConvertKing()) {
            PostCommand(std::make_unique<CConvertKingCommand>(own));
            return;
        }
    }

    const bool capitalPort = RecruitCapitalAreaHasPort(*country);
    // At most one of the two in a think. A country with ships but no port in its capital's area
    // falls through to the conquistador, who needs a second owner area and peace.
    if (mayExplore && !strategy.ShouldExpansionWait()) {
        if (ships > 0 && explorers == 0 && capitalPort)
            hire(kRecruitExplorer);
        else if (country->GetNumOfOwnerAreas() > 1 && conquistadors == 0 && !atWar)
            hire(kRecruitConquistador);
    }

    // 25 regiments want 2 generals in war and 0 in peace; the test for none at all still asks for
    // a first one.
    const int32_t wantedGenerals = regiments / (atWar ? 10 : 40);
    if ((generals < wantedGenerals || generals == 0) && !strategy.ShouldArmyWait()) {
        // A general wanted comes first: no admiral in this think, even
        // when the general cannot be had.
        hire(kRecruitGeneral);
        return;
    }
    // The same scale for ships: 45 want 4 admirals in war and 1 in peace.
    const int32_t wantedAdmirals = ships / (atWar ? 10 : 40);
    if ((admirals < wantedAdmirals || admirals == 0) && capitalPort && !strategy.ShouldNavyWait())
        hire(kRecruitAdmiral);
}
