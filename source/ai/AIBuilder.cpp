/*
 * Looks after a country's building plans and picks the next building. Think gives each plan a turn
 * to pay, and looks for a new building only when nothing was built and no child is left.
 * ChooseBuilding runs through the pairs of province and allowed building, ranks them with
 * ScoreBuilding, and starts a plan for the best one unless ScorePlanUnderWay rates a started plan
 * higher. Higher scores are better, and they are measured per unit of cost.
 */
#include "ai/AIBuilder.h"

#include <algorithm>
#include <vector>

#include "ai/AIBuildBuildingPlan.h"
#include "ai/AIFloat.h"
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"

namespace {

const CCountry* BuilderCountry(const CCountryTag& tag) {
    return tag.IsValid() && GetCountryDatabase() ? GetCountry(tag) : nullptr;
}

// A building that raises a province's fort.
bool BuilderIsFort(const CBuilding& building) { return building.GetValue(MODIFIER_FORT_LEVEL) > CFixedPoint(0); }

// A manufactory that makes only certain trade goods.
bool BuilderIsGoodsBuilding(const CBuilding& building) {
    return building.IsOnMap() && !building.GetManufactoryGoods().empty();
}

// What the strategy asks for the building: in the province and anywhere.
float BuilderWish(const CAIStrategy& strategy, const CBuilding& building, int32_t province) {
    // Added in 64 bits, so two large wishes cannot overflow before the conversion to float.
    return static_cast<float>(static_cast<int64_t>(strategy.GetNamedValue(building.GetName(), province)) +
                              strategy.GetNamedValue(building.GetName(), 0));
}

// Wishes and the building's own value for the province.
float BuilderBaseScore(const CAIStrategy& strategy, const CProvince& province, const CBuilding& building) {
    return BuilderWish(strategy, building, province.GetId()) + AIFloat(building.RateForProvince(province));
}

}  // namespace

CAIBuilder::CAIBuilder(CAIAgent& king) : CAIMinister(king) {}

CAIBuilder::~CAIBuilder() = default;

void CAIBuilder::Start() {
    CAIMinister::Start();
    ChooseBuilding();
    SetThinkCountdown(1);
}

void CAIBuilder::Think() {
    const CCountry* country = BuilderCountry(GetTag());
    int32_t countdown = AIRandom() % 3 + 2;
    if (country && country->GetAIStrategy().WantsBuildingNow()) countdown = 1;
    // Set now so that the early return below keeps a delay, and set again after the loop, where a
    // finished building shortens it to 1.
    SetThinkCountdown(countdown);
    if (!IsStarted() || !country || country->GetAIStrategy().ShouldBuilderWait()) return;
    bool built = false;
    // A plan that ends leaves the list: walk a copy. Every plan gets its turn.
    const std::vector<CAIAgent*> children = GetChildren();
    for (CAIAgent* child : children) {
        CAIPlan* plan = child->AsPlan();
        if (!plan || plan->GetPlanType() != CAIBuildBuildingPlan::kPlanType) continue;
        auto* building = static_cast<CAIBuildBuildingPlan*>(plan);
        const CProvince* province = building->GetProvince();
        // A plan whose province is no longer under the country's control is ended before it can
        // spend money.
        if (!province || province->GetControllerTag().GetIndex() != GetTag().GetIndex()) {
            building->Fail();
        } else if (building->TryToBuild()) {
            built = true;
            countdown = 1;
        }
    }
    SetThinkCountdown(countdown);
    // The next choice waits for the following think, which is only one step away after a building
    // was paid for.
    if (built) return;
    if (GetChildren().empty()) ChooseBuilding();
}

// ChooseBuilding uses this to keep to one plan per province, whichever building that plan is for.
bool CAIBuilder::HasBuildPlanFor(const CProvince& province) const {
    for (CAIAgent* child : GetChildren()) {
        CAIPlan* plan = child->AsPlan();
        if (plan && plan->GetPlanType() == CAIBuildBuildingPlan::kPlanType &&
            static_cast<CAIBuildBuildingPlan*>(plan)->GetProvince() == &province)
            return true;
    }
    return false;
}

float CAIBuilder::ScoreBuilding(const CProvince& province, const CBuilding& building) const {
    const CCountry* country = BuilderCountry(GetTag());
    if (!country) return kNoScore;
    float score = BuilderBaseScore(country->GetAIStrategy(), province, building);
    if (province.GetFortLevel() == 0 && BuilderIsFort(building)) {
        // Raising the base to at least 1 lets the factors work even when wishes and rating give 0
        // or less. A base of 0 becomes 100, then 200 in the capital, and 400 if a centre of trade
        // lies there too.
        score = std::max(score, 1.0f) * 100.0f;
        if (province.GetId() == country->GetCapital()) score *= 2.0f;
        if (const CCenterOfTrade* centre = province.GetCenterOfTrade(); centre && centre->GetLocation() == &province)
            score *= 2.0f;
    }
    if (BuilderIsGoodsBuilding(building)) {
        // The culture bonuses exclude each other and the closest match wins. A base of 5 in a
        // province of the primary culture gives 55 + 45 = 100, halved to 50 outside the capital's
        // area.
        score = std::max(score, 1.0f) + 50.0f;
        const CCulture* culture = province.GetCulture();
        const CCulture* primary = country->GetPrimaryCulture();
        if (culture && culture == primary)
            score += 45.0f;
        else if (culture && primary && culture->GetGroup() && culture->GetGroup() == primary->GetGroup())
            score += 30.0f;
        else if (culture && country->HasAcceptedCulture(culture))
            score += 20.0f;
        const CProvince* capital = country->GetCapitalProvince();
        const bool inCapitalArea = capital && capital->GetOwnerArea() && province.GetOwnerArea() == capital->GetOwnerArea();
        if (!inCapitalArea) score *= 0.5f;
    }
    // Dividing by the cost lets a cheap building beat a dearer one with a higher raw score.
    score /= AIFloat(country->GetBuildingCost(building));
    // Each one already owned lowers the value of another: with 3 standing, the score is divided by
    // 4. The added 1 also avoids a division by zero for the first.
    if (building.IsOnMap()) score /= static_cast<float>(country->GetBuildingCount(building) + 1);
    return score;
}

// A shorter formula than ScoreBuilding: the minimum of 1, the capital, centre of trade and
// manufactory terms and the division by count are absent. The final factor favours staying with a
// plan: a base of 6 at cost 50 gives 0.12, raised to 0.132, so a new pair at 0.13 does not replace
// it.
float CAIBuilder::ScorePlanUnderWay(const CProvince& province, const CBuilding& building) const {
    const CCountry* country = BuilderCountry(GetTag());
    if (!country) return kNoScore;
    float score = BuilderBaseScore(country->GetAIStrategy(), province, building);
    if (province.GetFortLevel() == 0 && BuilderIsFort(building)) score *= 100.0f;
    score /= AIFloat(country->GetBuildingCost(building));
    return score * 1.1f;
}

void CAIBuilder::ChooseBuilding() {
    const CCountry* country = BuilderCountry(GetTag());
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    const CMap* map = GetMap();
    if (!country || !buildings || !map) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    // Without an initialized or static strategy there are no wishes to go by, so nothing is
    // chosen.
    if (!strategy.IsInitialized() && !strategy.IsStatic()) return;
    // What the technology refuses is refused everywhere: left out once, the
    // database's order kept for the ties.
    const CTechnologyStatus& technology = country->GetTechnology();
    std::vector<const CBuilding*> allowed;
    allowed.reserve(buildings->GetEntries().size());
    for (const CBuilding* building : buildings->GetEntries())
        if (building && building->IsValid() && technology.AllowsBuilding(*building)) allowed.push_back(building);
    float best = kNoScore;
    CProvince* bestProvince = nullptr;
    const CBuilding* bestBuilding = nullptr;
    for (const int32_t id : country->GetProvinces()) {
        // Ids are checked against the map before the lookup, and 0 is not accepted as a province.
        CProvince* province = id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
        if (!province || province->GetControllerTag().GetIndex() != GetTag().GetIndex()) continue;
        if (HasBuildPlanFor(*province) || !country->TakesBuildingsIn(id)) continue;
        for (const CBuilding* building : allowed) {
            if (province->HasBuilding(building)) continue;
            // A goods manufactory is considered only where the province yields a good it can work
            // with.
            if (BuilderIsGoodsBuilding(*building) && !building->MakesTradeGoods(province->GetTradeGoods())) continue;
            // Asked last, after the simpler tests have thinned out the pairs.
            if (!country->CanBuildBuilding(*building, id)) continue;
            const float score = ScoreBuilding(*province, *building);
            // Ties keep the earlier pair.
            if (best < score) {
                best = score;
                bestProvince = province;
                bestBuilding = building;
            }
        }
    }
    if (!bestProvince || !bestBuilding) return;
    for (CAIAgent* child : GetChildren()) {
        CAIPlan* plan = child->AsPlan();
        if (!plan || plan->GetPlanType() != CAIBuildBuildingPlan::kPlanType || !plan->IsStarted()) continue;
        const auto* underWay = static_cast<const CAIBuildBuildingPlan*>(plan);
        if (!underWay->GetProvince() || !underWay->GetBuilding()) continue;
        // One started plan that rates strictly higher is enough to drop the new pair; on equal
        // scores the new plan goes ahead.
        if (ScorePlanUnderWay(*underWay->GetProvince(), *underWay->GetBuilding()) > best) return;
    }
    CAIAgent* king = GetKing();
    if (!king) return;
    auto* plan = new CAIBuildBuildingPlan(*king);
    plan->Init(*this, *bestProvince, *bestBuilding);
    // The plan joins the child list before it starts, so HasBuildPlanFor finds it from then on.
    AddChild(*plan);
    plan->Start();
}
