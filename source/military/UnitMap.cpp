// Units on the map: standing in a province (its unit lists, and with a
// graphical map the model, the selection marker and the shield), facing,
// animations, the model's making, and the fleet's rocking. Everything that
// needs a graphical map is skipped without one; what changes game state
// (the lists, carried armies put ashore) happens either way, in the same
// order, so windowed and headless machines keep in step.
#include <cmath>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameRunCounts.h"
#include "map/GraphicalMap.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GraphicalCultureType.h"
#include "rules/NativeType.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

namespace {

constexpr float kPi = 3.14159265f;
// Facings in radians about the vertical axis.
constexpr float kArmyIdleHeading = kPi;
constexpr float kFleetIdleHeading = 3.926991f;  // 5 pi / 4
constexpr float kFireHeading = 0.6283185f;      // pi / 5
// The two sides of a battle stand pi apart, so they face each other: for armies 0.6283 + 3.1416 =
// 3.7699, for fleets 1.8850 + 3.1416 = 5.0265. Change one heading of a pair and the other has to
// move with it.
constexpr float kArmyFirstSideHeading = 0.6283185f;
constexpr float kFleetFirstSideHeading = 5.0265484f;
constexpr float kArmySecondSideHeading = 3.7699112f;
constexpr float kFleetSecondSideHeading = 1.8849556f;
constexpr float kArmyModelScale = 0.6f;
// A ship's model carries its guns at the locators 1, 2, ... up to 39.
constexpr int32_t kMostGunLocators = 39;

std::string GunLocator(int32_t n) { return "qmr_small_arms_fire_" + std::to_string(n); }

// Gives null for an invalid tag and while no country database is loaded, so callers have to cope
// with a missing country.
CCountry* FindModelCountry(const CCountryTag& tag) {
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

// Falls back to the null culture, so there is a culture to name a model by even without a country.
// It returns a reference to the shared type itself, which lets ChooseModelCountry compare cultures
// by address.
const CGraphicalCultureType& GraphicalCultureOf(const CCountry* country) {
    const CGraphicalCultureType* culture = country ? country->GetGraphicalCulture() : nullptr;
    return culture ? *culture : *GetNullGraphicalCultureType();
}

// The offset of a map point from the province's centre, on the ground.
SMapOffset OffsetFromCentre(const CProvince& province, const SFloatPoint& point) {
    // The map's y becomes the offset's third component; the middle one is the height and stays 0.
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    if (!provinceTemplate) return {};
    const SPixel& centre = provinceTemplate->GetCentre();
    return {point.x - static_cast<float>(centre.x), 0.0f, point.y - static_cast<float>(centre.y)};
}

}  // namespace

// False without a graphical map, whoever owns the unit, so a result that depends on it can differ
// between a windowed and a headless machine.
bool CUnit::IsPlayerOwned() const {
    return m_graphicalMap && m_graphicalMap->GetShownCountry() == m_owner;
}

void CUnit::SetGraphicalMap(CGraphicalMap* map) { m_graphicalMap = map; }

// Passes the map on to the armies aboard, which AttachToGraphicalMap deliberately does not do.
void CNavy::SetGraphicalMap(CGraphicalMap* map) {
    CUnit::SetGraphicalMap(map);
    for (CArmy* army : m_carried) army->SetGraphicalMap(map);
}

void CUnit::AttachToGraphicalMap(CGraphicalMap& map) {
    // A repeated call for the same map does nothing once the unit has its model.
    if (m_graphicalMap == &map && m_model) return;
    // The unit's own map only: the armies aboard are their country's units
    // and come on the map by themselves.
    m_graphicalMap = &map;
    // CreateModel gives up without m_graphicalMap, so the map is set first. A unit without a
    // location still gets its model here and is placed later by SetLocation.
    CreateModel();
    if (!m_location) return;
    if (CProvinceTemplate* provinceTemplate = m_location->GetTemplate()) provinceTemplate->AddUnitShield(*this);
    PlaceModel();
}

void AttachUnitsToGraphicalMap(CGraphicalMap& map) {
    if (!HasCountryDatabase()) return;
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountryByIndex(index))
            for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) unit->AttachToGraphicalMap(map);
}

// A fleet in a land province is in port and uses the port's point; other units use the province's
// unit point. Without a template the result is the map's origin.
SFloatPoint CUnit::GetMapPosition(const CProvince& province) const {
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    if (!provinceTemplate) return {};
    if (IsNavy() && province.IsLand()) return provinceTemplate->GetPortPosition();
    const SPixel& point = provinceTemplate->GetUnitPosition();
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Takes the unit off its old province, puts it in the new one, then brings the carried armies
// along. Null takes it off the map, and the armies aboard then keep the location they had.
void CUnit::SetLocation(CProvince* province) {
    // Leaving and entering again would put the unit at the end of the lists
    // that battles walk.
    if (m_location == province) return;
    if (CProvince* old = m_location) {
        if (m_graphicalMap) {
            if (m_model) m_model->Detach();
            if (IsSelected() && m_selectionMarker) m_selectionMarker->Detach();
        }
        // The unit leaves the province's list before the port is refreshed below, so the refresh
        // finds the province without this fleet.
        old->RemoveUnit(this);
        if (CProvinceTemplate* oldTemplate = old->GetTemplate()) oldTemplate->RemoveUnitShield(*this);
        if (m_graphicalMap && IsNavy() && old->IsLand()) m_graphicalMap->RefreshPortDisplay(*old);
    }
    // Set before PlaceModel, which reads the new place from m_location.
    m_location = province;
    if (!province) return;
    province->AddUnit(this);
    if (m_graphicalMap) {
        if (CProvinceTemplate* provinceTemplate = province->GetTemplate()) provinceTemplate->AddUnitShield(*this);
        PlaceModel();
    }
    CNavy* navy = AsNavy();
    if (!navy || !navy->IsCarrying()) return;
    // Stopping in a land province puts the armies ashore; otherwise they
    // sail along.
    const bool ashore = province->IsLand() && !IsMoving();
    // A copy, because UnloadArmy takes armies off the fleet while the loop runs.
    const std::vector<CArmy*> carried = navy->GetCarriedArmies();
    for (CArmy* army : carried) {
        if (ashore) {
            navy->UnloadArmy(*army);
            CountGameRun(EGameRunCount::Landings);
        }
        // The call goes only one level deep, since an army is no navy and returns before the
        // carrying part. Combat is looked at afterwards, when the army already stands in the
        // province's lists; armies that sail along skip that check.
        army->SetLocation(province);
        CCombatManager* combats = GetGameCombatManager();
        if (ashore && combats) combats->HandleUnitInProvince(*army, *province);
    }
}

// Unlike SetLocation(nullptr), this does not refresh the port display, and it detaches the
// selection marker whether or not the unit is selected.
void CUnit::LeaveLocationQuietly() {
    if (!m_location) return;
    if (m_model) m_model->Detach();
    if (m_selectionMarker) m_selectionMarker->Detach();
    m_location->RemoveUnit(this);
    if (CProvinceTemplate* provinceTemplate = m_location->GetTemplate()) provinceTemplate->RemoveUnitShield(*this);
    m_location = nullptr;
}

// Brings model, port display and marker in line with m_location and IsMoving. It does not touch
// the province's lists or the shield, which SetLocation and AttachToGraphicalMap handle.
void CUnit::PlaceModel() {
    if (!m_graphicalMap || !m_location) return;
    CProvince& at = *m_location;
    const bool inPort = IsNavy() && at.IsLand();
    const int32_t point = IsMoving() ? UNIT_PLACEMENT_MOVING : UNIT_PLACEMENT_STANDING;
    const SMapOffset offset = OffsetFromCentre(at, GetMapPosition(at));
    if (m_model) {
        if (IsArmy() && !at.IsLand() && !IsMoving()) {
            // Aboard a fleet: the fleet's model stands for it.
            m_model->Hide();
        } else if (inPort) {
            // The port has its own point on the map rather than one of the placement points, so
            // the model gets an offset from the province's centre. The marker below uses the same
            // offset, as it stays visible while the model is hidden.
            m_model->SetPosition(offset);
            m_model->Hide();
            m_model->AttachTo(at);
        } else {
            m_model->AttachTo(at);
            m_model->PlaceAt(at, point);
            // Ashore again, or out of port.
            m_model->Show();
        }
    }
    if (inPort) m_graphicalMap->RefreshPortDisplay(at);
    if (IsSelected() && m_selectionMarker) {
        m_selectionMarker->AttachTo(at);
        if (inPort) m_selectionMarker->SetPosition(offset);
        else m_selectionMarker->PlaceAt(at, point);
    }
}

// An army's heading jumps to the new value. A fleet only gets a new target here, and
// CNavy::UpdateModel brings its heading round over the following frames.
void CUnit::SetHeading(float radians) {
    m_targetHeading = radians;
    if (IsArmy()) m_heading = radians;
    if (m_model) m_model->SetRotationY(radians);
}

void CUnit::FaceNextProvince() {
    const CProvince* next = GetNextPathProvince();
    // Without a next province on the path the unit keeps the heading it had.
    if (!m_location || !next) return;
    const SFloatPoint from = GetMapPosition(*m_location);
    const SFloatPoint to = GetMapPosition(*next);
    float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // The map wraps east to west: a neighbour across the seam lies the
    // short way round.
    if (m_graphicalMap && m_graphicalMap->GetMapWidth() > 0) {
        const float width = static_cast<float>(m_graphicalMap->GetMapWidth());
        // On a map 1000 wide, going from x = 990 to x = 10 gives dx = -980; that is below -500, so
        // 1000 is added and the unit faces 20 to the east.
        if (dx > width / 2.0f) dx -= width;
        else if (dx < -width / 2.0f) dx += width;
    }
    // The quarter turn shifts atan2's zero: a step towards greater x gives pi / 2, one towards
    // greater y gives pi, and one towards smaller y gives 0.
    SetHeading(std::atan2(dy, dx) + kPi / 2.0f);
}

// The path must be set before this is called, because the heading is taken from its next province.
// A fleet in port keeps its model where PlaceModel put it and changes just animation and heading.
void CUnit::StartWalking() {
    if (!m_graphicalMap || !m_location) return;
    CProvince& at = *m_location;
    const bool inPort = IsNavy() && at.IsLand();
    if (m_model) {
        m_model->SetAnimation("walk");
        if (!inPort) m_model->PlaceAt(at, UNIT_PLACEMENT_MOVING);
    }
    FaceNextProvince();
    if (IsSelected()) UpdateMoveArrow();
    if (IsSelected() && m_selectionMarker) {
        if (inPort) {
            m_selectionMarker->SetPosition(OffsetFromCentre(at, GetMapPosition(at)));
            m_graphicalMap->RefreshPortDisplay(at);
        } else {
            m_selectionMarker->PlaceAt(at, UNIT_PLACEMENT_MOVING);
        }
    }
    if (CProvinceTemplate* provinceTemplate = at.GetTemplate()) provinceTemplate->UpdateUnitShield(*this);
}

// Goes through SetHeading, so a fleet swings round to its idle heading by degrees, whereas
// CreateModel and RestoreIdlePresentation set it at once.
void CUnit::PlayIdle() {
    if (m_model) m_model->SetAnimation("idle");
    SetHeading(IsArmy() ? kArmyIdleHeading : kFleetIdleHeading);
}

void CUnit::PlayFire() {
    if (m_model) m_model->SetAnimation("fire");
    SetHeading(kFireHeading);
}

void CUnit::PlayBattleFire(bool firstSide) {
    if (m_model) m_model->SetAnimation("fire");
    if (firstSide) SetHeading(IsArmy() ? kArmyFirstSideHeading : kFleetFirstSideHeading);
    else SetHeading(IsArmy() ? kArmySecondSideHeading : kFleetSecondSideHeading);
    if (!m_graphicalMap || !m_location) return;
    CProvince& at = *m_location;
    // Remembers the side's placement point until RestoreIdlePresentation puts it back to -1.
    m_battlePoint = firstSide ? UNIT_PLACEMENT_FIRST_SIDE : UNIT_PLACEMENT_SECOND_SIDE;
    if (m_model) m_model->PlaceAt(at, m_battlePoint);
    if (IsSelected() && m_selectionMarker) m_selectionMarker->PlaceAt(at, m_battlePoint);
    if (CProvinceTemplate* provinceTemplate = at.GetTemplate()) provinceTemplate->UpdateUnitShield(*this);
    if (IsArmy()) return;
    m_graphicalMap->RefreshUnitDisplay(at);
    if (!m_model) return;
    // Steps over the odd locators because CreateModel attaches the gun and smoke effects to those
    // alone.
    for (int32_t n = 1; n <= kMostGunLocators; n += 2) {
        const std::string locator = GunLocator(n);
        if (!m_model->HasLocator(locator)) break;
        m_model->StartEffect(locator, "fire");
    }
}

void CUnit::UpdateModel(float seconds, bool frozen) {
    if (m_model) m_model->UpdateFrame(seconds, frozen);
}

void CNavy::UpdateModel(float seconds, bool frozen) {
    CUnit::UpdateModel(seconds, frozen);
    if (frozen) return;
    // The bow comes round at one radian a second, never snapping to the
    // target once closer.
    const float heading = GetHeading();
    const float target = GetTargetHeading();
    // The frame's seconds double as the largest turn in radians. With 0.1 second frames a heading
    // of 1.0 and a target of 2.0 gives 1.1, while a heading of 1.95 is close enough and stays.
    if (std::fabs(target - heading) > seconds)
        SetCurrentHeading(target > heading ? heading + seconds : heading - seconds);
    // The heading and this clock also run on for a hidden model, so a fleet coming out of port
    // continues its motion instead of starting afresh.
    m_animationTime += seconds;
    CUnitModel* model = GetModel();
    if (!model || !model->IsShown()) return;
    // Roll and pitch of a ship at sea: two slow swells, a quicker one in
    // battle.
    const float roll = std::sin(m_animationTime * 0.3456f) / 32.0f;
    // Both swings reach 1/32 radian, a little under 2 degrees. A roll takes about 18 seconds, a
    // pitch about 9, or about 6 in battle.
    const float pitch = IsInBattle() ? std::sin(m_animationTime * 0.3456f * 3.0f) / 32.0f
                                     : std::sin(m_animationTime * 0.678f) / 32.0f;
    model->SetMeshRotation(roll, GetHeading(), pitch);
}

std::string CNavy::GetModelName() const {
    // Ships of no known type have the null type, with no hull: they never
    // name the model.
    const CSubUnitDefinition* largest = nullptr;
    // The comparison is strict, so among equal hulls the ship listed first wins: hulls of 20, 50
    // and 50 pick the second ship. A fleet with no usable type, or no ships at all, is drawn as a
    // cog.
    for (const CSubUnit* ship : GetSubUnits()) {
        const CSubUnitDefinition* type = ship->GetType();
        if (!type || !type->IsValid() || type->GetName().empty()) continue;
        if (type->GetHullSize() > (largest ? largest->GetHullSize() : 0)) largest = type;
    }
    return largest ? largest->GetName() : "cog";
}

// Picks the country whose looks an army's model and shield take; the colours still come from the
// owner. Anyone but rebels looks like the owner, and rebels without a faction look like the owner
// of the province they stand in, if it has one.
CCountryTag CUnit::ChooseModelCountry() const {
    if (m_owner.IsRebels()) {
        const CRebelFaction* faction = FindRebelFactionOfUnit(*this);
        if (!faction) return m_location && m_location->HasOwner() ? m_location->GetOwnerTag() : m_owner;
        // Rebels look like the nation they stand with or fight for.
        if (m_friend.IsValid() && !m_friend.IsSpecial()) return m_friend;
        if (faction->GetIndependenceTag().IsValid()) return faction->GetIndependenceTag();
        if (const CCountryTag chosen = faction->ChooseIndependenceTag(m_location); chosen.IsValid()) return chosen;
        const CCountryTag& against = faction->GetCountry();
        // The country the faction belongs to is used only if its graphical culture differs from
        // the rebels' own; otherwise the rebels keep their own tag.
        if (&GraphicalCultureOf(FindModelCountry(against)) != &GraphicalCultureOf(FindModelCountry(m_owner)))
            return against;
        return m_owner;
    }
    return m_owner;
}

// Replaces the current model but does not place the new one, so a unit on the map needs PlaceModel
// afterwards. Without a graphical map the old model is still dropped and none is made.
void CUnit::CreateModel() {
    if (m_model) {
        m_model->Hide();
        m_model.reset();
    }
    if (!m_graphicalMap) return;
    if (CNavy* navy = AsNavy()) {
        m_drawnModelName = navy->GetModelName();
        m_model = m_graphicalMap->CreateUnitModel(m_drawnModelName);
        if (!m_model) return;
        m_model->SetColours(m_owner);
        // Guns and smoke take turns along the odd locators; the search ends
        // at the first locator the model lacks.
        bool smoke = false;
        // Even locators get no effect but still have to exist for the search to go on. A model
        // with locators 1 to 5 gets fire at 1, smoke at 3 and fire at 5.
        for (int32_t n = 1; n <= kMostGunLocators; ++n) {
            const std::string locator = GunLocator(n);
            if (!m_model->HasLocator(locator)) break;
            if (n % 2 == 0) continue;
            if (smoke) m_model->AttachEffect(locator, "naval_gun_smoke", "fire", 5);
            else m_model->AttachEffect(locator, "naval_gun_fire", "fire", 4);
            smoke = !smoke;
        }
    } else {
        const CProvinceTemplate* provinceTemplate = m_location ? m_location->GetTemplate() : nullptr;
        // Natives take their looks from the province's native type, so without a template they are
        // handled like a country's army.
        const bool natives = m_owner.IsNatives() && provinceTemplate;
        std::string shieldName;
        if (natives) {
            const CNativeType* nativeType = provinceTemplate->GetNativeType();
            const CGraphicalCultureType* culture = nativeType ? nativeType->GetGraphicalCulture() : nullptr;
            m_drawnModelName = (culture ? culture : GetNullGraphicalCultureType())->GetName() + "_1";
        } else {
            const CCountryTag chosen = ChooseModelCountry();
            const CCountry* country = FindModelCountry(chosen);
            // The sprite level picks the model and the shield alike; level 1 stands in when there
            // is no country.
            const std::string level = std::to_string(country ? country->GetTechnology().GetSpriteLevel() : 1);
            m_drawnModelName = GraphicalCultureOf(country).GetName() + "_" + level;
            shieldName = chosen.GetText() + "_" + level;
        }
        m_model = m_graphicalMap->CreateUnitModel(m_drawnModelName);
        if (!m_model) return;
        if (!natives) m_model->SetShieldName(shieldName);
        m_model->SetColours(m_owner);
        if (m_model->HasLocator(GunLocator(1))) m_model->AttachEffect(GunLocator(1), "siege_smoke", "fire", 1);
    }
    m_model->SetAnimation("idle");
    m_model->Show();
    // Both headings are set together, so a new fleet starts at its idle heading rather than
    // turning towards it.
    m_heading = m_targetHeading = IsArmy() ? kArmyIdleHeading : kFleetIdleHeading;
    m_model->SetRotationY(m_heading);
    if (IsArmy()) m_model->SetScale(kArmyModelScale);
}

// Undoes what PlayBattleFire set up: animation, heading, battle point and placement.
void CUnit::RestoreIdlePresentation() {
    if (!m_graphicalMap) return;
    if (m_model) m_model->SetAnimation("idle");
    m_heading = m_targetHeading = IsArmy() ? kArmyIdleHeading : kFleetIdleHeading;
    if (m_model) m_model->SetRotationY(m_heading);
    m_battlePoint = -1;
    if (!m_location) return;
    CProvince& at = *m_location;
    if (IsMoving()) {
        // Runs after the idle reset, since it replaces the idle animation and heading with those
        // of the march.
        StartWalking();
    } else {
        if (m_model) m_model->PlaceAt(at, UNIT_PLACEMENT_STANDING);
        if (IsSelected() && m_selectionMarker) m_selectionMarker->PlaceAt(at, UNIT_PLACEMENT_STANDING);
    }
    // Comes after the placement so that an assault still under way overrides the idle or walking
    // pose set above.
    if (const std::shared_ptr<CSiegeCombat> siege = GetSiege(); siege && siege->IsAssault()) PlayFire();
    m_graphicalMap->ArrangeUnitModels(at);
    if (IsNavy()) m_graphicalMap->RefreshPortDisplay(at);
}
