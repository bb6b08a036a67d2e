/*
 * Keeps the 3D models that stand on one province of the map in step with the game state: city,
 * flag, harbour, trade goods, siege camp, smokes, unit models and rising texts. Update is the
 * per-frame entry point; texts, units, smoke and siege are handled on each full pass, while the
 * city, harbour and trade goods models are compared with the province once per rebuild period.
 * Each comparison uses a remembered key, such as a name, a level or an index, and replaces a model
 * when its key differs. The capital marker made by the city step is also the anchor of the looting
 * and siege effects, so those depend on it. When the province has no owner or no valid controller,
 * ClearModels drops the models and resets the keys so that they can be built again.
 */
#include "mapview/ProvinceMapEntry.h"

#include <algorithm>
#include <atomic>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "graphics/AnimatedMapText.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleEffect.h"
#include "graphics/Scene.h"
#include "map/CenterOfTrade.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "mapview/FlagObject.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7SmallAvatar.h"
#include "mapview/ProvinceObjects.h"
#include "rules/Building.h"
#include "rules/GraphicalCultureType.h"
#include "rules/TradeGoods.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Scene numbers for GetScene. A model has to be deleted from the same scene it was created in, so
// each DeleteModel call repeats the number used at creation.
constexpr int32_t kObjectScene = 0;
constexpr int32_t kShieldScene = 1;
constexpr int32_t kEffectScene = 6;
constexpr int32_t kOverEffectScene = 7;
// A harbour model floats a little above the water.
constexpr float kHarbourHeight = 0.3f;
// Unit models and flags advance by these fixed steps on each update, whatever the game speed,
// unlike the map texts.
constexpr float kUnitModelStep = 0.1f;
constexpr float kFlagStep = 0.1f;
// The rising texts: from 0 to their length of 2.
constexpr float kMapTextLength = 2.0f;
// The particle kinds and counts of the smokes and the fire.
constexpr int32_t kSmokeKind = 3;
constexpr int32_t kFireKind = 4;
constexpr int32_t kLootingSmokeParticles = 48;
constexpr int32_t kSiegeParticles = 24;
// Holds from the creation of the fire until UpdateSiege finds a siege to compute the fill from,
// which can happen in the same call.
constexpr float kStartFireIntensity = 0.1f;
// The gun smoke puffs at the camp's cannon as a ship's gun smoke does.
constexpr int32_t kGunSmokeAttachKind = 5;

// Counts the entries alive now, so that the constructor can spread their rebuild phases.
std::atomic<int32_t> g_liveEntries{0};

}  // namespace

CProvinceMapEntry::CProvinceMapEntry(CProvinceTemplate* province, CProvinceCollisionObject* object,
                                     int32_t provinceId, bool land)
    : m_template(province), m_object(object), m_provinceId(provinceId), m_land(land) {
    // fetch_add returns the count before this entry, so entries made one after another get phases
    // 0, 1, 2 and so on, wrapping at kRebuildPeriod. Their costly rebuilds then fall in different
    // frames instead of all in one.
    m_phase = g_liveEntries.fetch_add(1) % kRebuildPeriod;
}

// Lowers the count only. Models and texts are not deleted here, since that takes the graphics and
// the scenes, which ClearModels and DeleteTexts receive as arguments.
CProvinceMapEntry::~CProvinceMapEntry() { g_liveEntries.fetch_sub(1); }

CGraphicalObject* CProvinceMapEntry::GetCityModel() const { return m_city; }

CGraphicalObject* CProvinceMapEntry::GetTradeGoodsModel() const { return m_tradeGoods; }

// --- The rules ---------------------------------------------------------------

int32_t CProvinceMapEntry::GetCitySizeLevel(int64_t citySizeRaw) {
    // Works on the raw number of the city size, and both limits are inclusive: 5000000 still gives
    // level 1 and 5000001 gives level 2. The result is always 1 to 3, which lets -1 mark "nothing
    // built yet" in m_sizeLevel.
    if (citySizeRaw <= 5000000) return 1;
    if (citySizeRaw <= 20000000) return 2;
    return 3;
}

int32_t CProvinceMapEntry::GetFortStep(int32_t fortLevel) {
    // Fort levels fold into steps in pairs: up to 2 gives 1, 3 and 4 give 2, and 5 or more gives
    // 3. Zero or negative levels also give 1, so a city without a fort uses the lowest step.
    if (fortLevel <= 2) return 1;
    if (fortLevel <= 4) return 2;
    return 3;
}

std::string CProvinceMapEntry::GetCityModelName(const std::string& culture, int32_t sizeLevel, int32_t fortStep,
                                                bool colony) {
    // A colony has a single model per culture, so size and fort are ignored. Otherwise culture "x"
    // with size 2 and fort step 3 gives "x_city_2_3".
    if (colony) return culture + "_colony_1";
    return culture + "_city_" + std::to_string(sizeLevel) + "_" + std::to_string(fortStep);
}

std::string CProvinceMapEntry::GetHarbourModelName(bool shipyard, bool owned, int32_t shipsInPort, bool fogged) {
    // The name encodes all the state that the harbour model shows, so comparing names is enough to
    // detect a change. An owned, visible port with a shipyard and two ships gives
    // "harbour_shipyard_ships"; under fog it gives "harbour_shipyard", which does not reveal the
    // ships.
    std::string name = shipyard ? "harbour_shipyard" : "harbour";
    if (owned && shipsInPort > 0 && !fogged) name += "_ships";
    return name;
}

float CProvinceMapEntry::GetCityTurn(int32_t provinceId) {
    // Spreads cities over a full turn in hundredths, so neighbours don't all face the same way yet
    // each keeps its angle across rebuilds. Id 25 gives 0.5 pi, a quarter turn, and id 125 gives
    // the same.
    return static_cast<float>(provinceId % 100) * 0.02f * kPi;
}

// --- Making and placing ------------------------------------------------------------

C3dObject* CProvinceMapEntry::MakeModel(CKT7GraphicalMap& holder, const std::string& typeName, CScene& scene) {
    return holder.CreateMapObject(typeName, scene);
}

// Sets a model at its own spot in the province. Positions are stored in map coordinates but the
// model's are relative to the unit position, so a kind position of 120 with a reference of 100
// becomes an offset of 20. The province's ground placement comes next, then the nudge, then the
// world matrix; each step reads what the one before it wrote.
void CProvinceMapEntry::Place(CKT7GraphicalMap& holder, CGraphicalObject& object, const SFloatPoint& kindPosition,
                              float nudge, bool setHeight) {
    if (!m_template) return;
    const SPixel& reference = m_template->GetUnitPosition();
    SMatrix local = object.GetLocalMatrix();
    // Row 3 of the matrix is the translation: columns 0 and 2 are the ground plane and column 1 is
    // the height. The rotation in the other rows is left alone, so a turn set before this call
    // survives.
    local.m[3][0] = kindPosition.x - static_cast<float>(reference.x);
    local.m[3][2] = kindPosition.y - static_cast<float>(reference.y);
    object.SetLocalMatrix(local);
    holder.PlaceOnProvince(*this, object, setHeight);
    // The nudge lifts the model from where the ground put it.
    local = object.GetLocalMatrix();
    local.m[3][1] += nudge;
    object.SetLocalMatrix(local);
    // The world matrix is derived from the local one, so it has to be computed after the nudge or
    // the lift would be missing from it.
    if (m_object) object.SetWorldMatrix(local * m_object->GetWorldMatrix());
}

// Does nothing for null, so callers may use it without a check. The pointer is taken by reference
// and cleared before the deletion, so the member passed in does not keep pointing at a deleted
// model.
void CProvinceMapEntry::DeleteModel(CKT7GraphicalMap& holder, C3dObject*& object, int32_t scene) {
    if (!object) return;
    C3dObject* gone = object;
    object = nullptr;
    holder.GetGraphics().Delete3dObject(gone, &holder.GetScene(scene));
}

// --- Flag and models -------------------------------------------------------------------

void CProvinceMapEntry::SetFlag(const CCountryTag& country, CKT7GraphicalMap& holder) {
    // m_flag has a derived pointer type, which cannot bind to the C3dObject*& of DeleteModel, so a
    // base pointer is passed and the member is cleared by hand.
    C3dObject* old = m_flag;
    m_flag = nullptr;
    DeleteModel(holder, old, kObjectScene);
    // Stored before the checks that can fail. Update compares this tag with the controller on each
    // frame, so a flag that cannot be made is not tried again until the controller changes or a
    // map refresh is asked for.
    m_flagTag = country;
    auto* graphics = dynamic_cast<CKT7Graphics*>(&holder.GetGraphics());
    if (!graphics || !m_template) return;
    if (!graphics->Find3dObjectType("StandardFlag")) {
        holder.NoteMissingModel("StandardFlag");
        return;
    }
    m_flag = graphics->CreateFlag(country, holder.GetScene(kObjectScene), "StandardFlag");
    if (!m_flag) return;
    m_flag->Show();
    Place(holder, *m_flag, m_template->GetCityPosition(), m_template->GetCityNudge(), true);
}

void CProvinceMapEntry::UpdateCityModels(const CProvince& province, CKT7GraphicalMap& holder) {
    if (!m_template) return;
    CScene& scene = holder.GetScene(kObjectScene);
    CGraphics& graphics = holder.GetGraphics();
    const bool refresh = m_template->NeedsMapRefresh();
    const int32_t sizeLevel = GetCitySizeLevel(province.GetCitySize().GetRaw());
    const int32_t fortStep = GetFortStep(province.GetFortLevel());
    const CCountry* owner = province.GetOwnerCountry();
    const CGraphicalCultureType* culture = owner ? owner->GetGraphicalCulture() : nullptr;
    const SFloatPoint& cityAt = m_template->GetCityPosition();
    const float cityNudge = m_template->GetCityNudge();

    // Any one of these keys differing replaces the whole city model. They are stored before the
    // model is made, so a failed creation is not repeated on each rebuild.
    if (refresh || sizeLevel != m_sizeLevel || fortStep != m_fortStep || culture != m_culture) {
        m_sizeLevel = sizeLevel;
        m_fortStep = fortStep;
        m_culture = culture;
        // Without an owner or a graphical culture, the name falls back to "latingfx".
        const std::string cultureName = culture ? culture->GetName() : std::string("latingfx");
        m_cityName = GetCityModelName(cultureName, sizeLevel, fortStep, province.IsColony());
        DeleteModel(holder, m_city, kObjectScene);
        // m_cityName keeps the wanted name even when the fallback type is the one built.
        const std::string type = graphics.Find3dObjectType(m_cityName) ? m_cityName : kFallbackCityModel;
        m_city = MakeModel(holder, type, scene);
        if (m_city) {
            m_city->Show();
            m_city->SetRotationY(GetCityTurn(m_template->GetId()));
            Place(holder, *m_city, cityAt, cityNudge, true);
        }
    }

    if (refresh || !m_centerOfTrade) {
        DeleteModel(holder, m_centerOfTrade, kObjectScene);
        m_centerOfTrade = MakeModel(holder, "cot", scene);
        if (m_centerOfTrade) Place(holder, *m_centerOfTrade, m_template->GetTradePosition(), m_template->GetTradeNudge(), true);
    }

    // Made once and then only shown or hidden. It is made for provinces that are no capital too,
    // because the smoke and fire effects attach to it.
    if (!m_capital) {
        m_capital = MakeModel(holder, "capital", scene);
        if (m_capital) Place(holder, *m_capital, cityAt, cityNudge, true);
    }

    if (!m_siegeCamp) {
        auto* game = dynamic_cast<CKT7Graphics*>(&graphics);
        if (game && !graphics.Find3dObjectType("seige_fire")) {
            holder.NoteMissingModel("seige_fire");
            game = nullptr;
        }
        if (game) {
            m_siegeCamp = game->CreateSmallAvatar("seige", scene, &holder.GetScene(kShieldScene));
            // The smoke belongs to the effect scene while the camp is in the object scene. If
            // attaching fails it is deleted here at once, as no member keeps a pointer to it that
            // could be used for deleting it later.
            if (C3dObject* smoke = MakeModel(holder, "gun_smoke", holder.GetScene(kEffectScene))) {
                smoke->Show();
                // A camp without the locator keeps no smoke.
                if (!m_siegeCamp->AttachAtLocator("qmr_cannon_locator_1", smoke, "fire", kGunSmokeAttachKind))
                    graphics.Delete3dObject(smoke, &holder.GetScene(kEffectScene));
            }
            m_siegeCamp->SetMode(2);
            m_siegeCamp->SetAnimation("fire");
            Place(holder, *m_siegeCamp, cityAt, cityNudge, true);
        }
    }

    if (m_capital) {
        // Being owned is not enough: the owner's capital must be this very province object.
        if (owner && owner->GetCapitalProvince() == &province) m_capital->Show();
        else m_capital->Hide();
    }

    if (m_centerOfTrade) {
        const CCenterOfTrade* center = province.GetCenterOfTrade();
        // The center must be located here; a province that merely refers to a center elsewhere
        // keeps the marker hidden.
        if (center && center->GetLocation() == &province) m_centerOfTrade->Show();
        else m_centerOfTrade->Hide();
    }

    // Finds the first building in database order that is drawn on the map and present here, so
    // with matches at 3 and 7 the result is 3 and just one model stands. -1 means none.
    int32_t manufactory = -1;
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase()->GetEntries();
    for (size_t i = 0; i < buildings.size() && manufactory < 0; ++i)
        if (buildings[i] && buildings[i]->IsOnMap() && province.HasBuilding(buildings[i]))
            manufactory = static_cast<int32_t>(i);
    // When the manufactory is gone the index becomes -1, which differs from the stored one, so the
    // old model is deleted and none is made.
    if (refresh || manufactory != m_manufactoryIndex) {
        DeleteModel(holder, m_manufactory, kObjectScene);
        // Kept for none too: a manufactory lost and built again shows again.
        m_manufactoryIndex = manufactory;
        m_manufactoryName.clear();
        if (manufactory >= 0) {
            m_manufactoryName = "manufactory_" + buildings[static_cast<size_t>(manufactory)]->GetName();
            m_manufactory = MakeModel(holder, m_manufactoryName, scene);
            if (m_manufactory) {
                m_manufactory->Show();
                Place(holder, *m_manufactory, m_template->GetManufactoryPosition(), m_template->GetManufactoryNudge(),
                      true);
            }
        }
    }
}

void CProvinceMapEntry::UpdateHarbourModels(const CProvince& province, CKT7GraphicalMap& holder) {
    if (!m_template || !m_template->HasPortSeaProvince()) return;
    CScene& scene = holder.GetScene(kObjectScene);
    const CBuilding* shipyard = GetBuildingDatabase()->Find("shipyard");
    const CPort* harbour = province.GetPort();
    const int32_t ships = harbour ? harbour->GetUnits().CountShips() : 0;
    const std::string name = GetHarbourModelName(shipyard && province.HasBuilding(shipyard), province.HasOwner(),
                                                 ships, province.IsUnderFogOfWar());
    // Skipped until the blockade model exists; it is created at the end of this method and gets
    // its first visibility there.
    if (m_blockade) {
        if (province.IsBlockaded()) m_blockade->Show();
        else m_blockade->Hide();
    }
    const SPixel& reference = m_template->GetUnitPosition();
    const SFloatPoint& port = m_template->GetPortPosition();
    // Shared by the harbour and the blockade, so both stand at the same spot and angle. The height
    // is set here by hand, hence false for setHeight, in contrast to the models on land that go
    // through Place.
    auto placeAtPort = [&](C3dObject& object) {
        object.SetPosition3d({port.x - static_cast<float>(reference.x), kHarbourHeight,
                              port.y - static_cast<float>(reference.y)});
        object.SetRotationY(m_template->GetPortRotation());
        holder.PlaceOnProvince(*this, object, false);
    };
    // The blockade model does not depend on the name and is left standing when the harbour is
    // replaced.
    if (m_template->NeedsMapRefresh() || name != m_harbourName) {
        m_harbourName = name;
        DeleteModel(holder, m_harbour, kObjectScene);
        m_harbour = MakeModel(holder, name, scene);
        if (m_harbour) {
            m_harbour->Show();
            placeAtPort(*m_harbour);
        }
    }
    if (!m_blockade) {
        m_blockade = MakeModel(holder, "harbour_blockade", scene);
        if (m_blockade) {
            placeAtPort(*m_blockade);
            // Shown from the next update on, as the port's state says.
            if (province.IsBlockaded()) m_blockade->Show();
            else m_blockade->Hide();
        }
    }
}

void CProvinceMapEntry::UpdateTradeGoodsModel(const CProvince& province, CKT7GraphicalMap& holder) {
    if (!m_template) return;
    const CTradeGoods* goods = province.GetTradeGoods();
    const std::string name = goods ? goods->GetName() : std::string();
    // The type is looked up before anything is deleted, so goods without a model leave the present
    // model and its name as they are.
    if (name == m_tradeGoodsName || !holder.GetGraphics().Find3dObjectType(name)) return;
    m_tradeGoodsName = name;
    DeleteModel(holder, m_tradeGoods, kObjectScene);
    m_tradeGoods = MakeModel(holder, name, holder.GetScene(kObjectScene));
    if (m_tradeGoods) Place(holder, *m_tradeGoods, m_template->GetCityPosition(), m_template->GetCityNudge(), true);
}

// --- Map texts -----------------------------------------------------------------

CAnimatedMapText* CProvinceMapEntry::AddMapText(CKT7GraphicalMap& holder, bool queue, const CTextBlock& text,
                                                const std::string& textType) {
    // Makes a text over the province and returns it, or null when the text type is missing. A
    // queued text stays hidden until it reaches the front of the queue; the others show at once.
    // The entry keeps the pointer and deletes the text when it finishes or the province is no
    // longer shown, so a caller must not hold on to it.
    CGraphics& graphics = holder.GetGraphics();
    C3dObjectType* type = graphics.Find3dObjectType(textType);
    if (!type) {
        holder.NoteMissingModel(textType);
        return nullptr;
    }
    auto* object = new CAnimatedMapText(graphics, 0, text, type, 0, 0.0f, kMapTextLength);
    object->Hide();
    holder.GetScene(kObjectScene).AddObject(object);
    holder.PlaceOnProvince(*this, *object, true);
    if (queue) {
        m_queuedTexts.push_back(object);
    } else {
        object->Show();
        m_shownTexts.push_back(object);
    }
    return object;
}

void CProvinceMapEntry::DeleteTexts(CGraphics& graphics, CScene& scene) {
    // Covers both lists, since queued texts were added to the scene too, though hidden. The lists
    // are cleared afterwards, because their pointers are dead by then.
    for (std::list<CAnimatedMapText*>* texts : {&m_queuedTexts, &m_shownTexts}) {
        for (CAnimatedMapText* text : *texts) graphics.Delete3dObject(text, &scene);
        texts->clear();
    }
}

void CProvinceMapEntry::UpdateTexts(CGraphics& graphics, CScene& scene) {
    const CGameState* state = GetGameState();
    // Texts move faster with the game speed: speed 3 gives a step of 4. The added 1 keeps them
    // moving at speed 0 or without a game state.
    const float step = static_cast<float>(state ? state->GetGameSpeed() : 0) + 1.0f;
    // Only the front of the queue moves, which keeps queued texts from overlapping. Once it has
    // covered its length it goes to the shown list, where it plays on to its end while the next
    // one starts.
    if (!m_queuedTexts.empty()) {
        CAnimatedMapText* first = m_queuedTexts.front();
        first->Show();
        first->Advance(step);
        // Its turn is over: the next one starts in the next frame.
        if (first->GetDistance() >= first->GetLength()) {
            m_queuedTexts.pop_front();
            m_shownTexts.push_back(first);
        }
    }
    // A text moved over just above is advanced a second time in this same frame.
    for (auto it = m_shownTexts.begin(); it != m_shownTexts.end();) {
        CAnimatedMapText* text = *it;
        text->Advance(step);
        if (text->IsFinished()) {
            // erase gives the next position, so the loop goes on correctly after the removal, and
            // the list no longer holds the pointer when the text is deleted.
            it = m_shownTexts.erase(it);
            graphics.Delete3dObject(text, &scene);
        } else {
            ++it;
        }
    }
}

// --- The frame ---------------------------------------------------------------------

void CProvinceMapEntry::UpdateUnits(CProvince& province, bool far) {
    // Battle attackers, battle defenders, moving, standing: the first of
    // each group stands for the group.
    bool groupShown[4] = {false, false, false, false};
    const bool fogged = m_template && m_template->GetMapState() == 1;
    for (CUnit* unit : province.GetUnitDisplayOrder()) {
        if (!unit) continue;
        // Runs before the visibility tests, so hidden units are updated as well. The model is
        // fetched afterwards, since the update may be what provides it.
        unit->UpdateModel(kUnitModelStep, far);
        CUnitModel* model = unit->GetModel();
        if (!model) continue;
        // An army in a sea province that is not moving gets no model of its own.
        if (unit->IsArmy() && !province.IsLand() && !unit->IsMoving()) {
            model->Hide();
            continue;
        }
        if (fogged) {
            model->Hide();
            continue;
        }
        // Ships lying in a land province are shown in the far view only, and only if the unit has
        // ships. Several such units can show at once, as this case skips the grouping.
        if (unit->IsNavy() && province.IsLand()) {
            if (far && unit->GetShipCount() > 0) model->Show();
            else model->Hide();
            continue;
        }
        int32_t group = unit->IsMoving() ? 2 : 3;
        // A battle overrides the moving or standing group. The side follows from the owner's tag:
        // found among the attackers gives group 0, anything else counts as a defender.
        if (const std::shared_ptr<CCombat> battle = unit->GetBattle()) {
            const std::vector<CCountryTag>& attackers = battle->GetAttacker().GetCountries();
            group = std::find(attackers.begin(), attackers.end(), unit->GetOwner()) != attackers.end() ? 0 : 1;
        }
        if (groupShown[group]) {
            model->Hide();
        } else {
            model->Show();
            groupShown[group] = true;
        }
    }
}

void CProvinceMapEntry::UpdateLootingSmoke(const CProvince& province, CKT7GraphicalMap& holder) {
    // The smoke hangs on the capital marker, so there is none until the first UpdateCityModels has
    // made that marker. Once made, the smoke is hidden and shown again rather than rebuilt.
    if (!m_capital) return;
    if (province.IsLooted()) {
        if (!m_lootingSmoke)
            m_lootingSmoke = MakeSiegeEffect(holder, "siege_smoke", kOverEffectScene, kSmokeKind, kLootingSmokeParticles);
        if (m_lootingSmoke) m_lootingSmoke->Show();
    } else if (m_lootingSmoke) {
        m_lootingSmoke->Hide();
    }
}

// Builds a particle effect and hangs it on the capital marker, or returns null if the type is
// missing or makes no particles. The caller stores the result and must later delete it from the
// same scene number: the siege effects use kEffectScene and the looting smoke kOverEffectScene.
CParticleEffect* CProvinceMapEntry::MakeSiegeEffect(CKT7GraphicalMap& holder, const std::string& typeName,
                                                    int32_t scene, int32_t kind, int32_t count) {
    C3dObject* made = MakeModel(holder, typeName, holder.GetScene(scene));
    auto* effect = dynamic_cast<CParticleEffect*>(made);
    if (!effect) {
        // A type of the name that makes no particles is of no use here.
        if (made) holder.GetGraphics().Delete3dObject(made, &holder.GetScene(scene));
        return nullptr;
    }
    effect->SetDrawValue(2.0f);
    effect->Init(kind, count);
    // Any earlier parent is dropped before the marker becomes the new one.
    effect->Detach();
    if (m_capital) effect->AttachTo(m_capital);
    return effect;
}

void CProvinceMapEntry::UpdateSiege(const CProvince& province, CKT7GraphicalMap& holder) {
    if (!m_siegeCamp) return;
    const bool besieged = province.IsUnderSiege();
    // The camp's own visibility serves as the remembered state, so the work is done just when a
    // siege starts or ends. This also hides a newly made camp on the next update if there is no
    // siege.
    if (m_siegeCamp->IsVisible() && !besieged) {
        m_siegeCamp->Hide();
        if (m_siegeSmoke) m_siegeSmoke->Hide();
        if (m_siegeFire) m_siegeFire->Hide();
    } else if (!m_siegeCamp->IsVisible() && besieged) {
        m_siegeCamp->Show();
        if (!m_siegeSmoke) m_siegeSmoke = MakeSiegeEffect(holder, "siege_smoke", kEffectScene, kSmokeKind, kSiegeParticles);
        // The smoke hangs over the besieged town while the siege lasts.
        if (m_siegeSmoke) m_siegeSmoke->Show();
        if (!m_siegeFire) {
            m_siegeFire = MakeSiegeEffect(holder, "siege_fire", kEffectScene, kFireKind, kSiegeParticles);
            if (m_siegeFire) {
                m_siegeFire->Show();
                m_siegeFire->SetFillFraction(kStartFireIntensity);
            }
        } else {
            m_siegeFire->Show();
        }
    }
    // Runs on each update of a siege, so the fire grows with the siege result: 0 gives 0.2 and 3
    // gives 0.5.
    if (m_siegeFire && m_siegeFire->IsVisible() && besieged)
        if (const CSiegeCombat* siege = province.GetSiege())
            m_siegeFire->SetFillFraction(static_cast<float>(siege->GetResult()) * 0.1f + 0.2f);
}

void CProvinceMapEntry::ClearModels(CKT7GraphicalMap& holder) {
    C3dObject* flag = m_flag;
    m_flag = nullptr;
    DeleteModel(holder, flag, kObjectScene);
    DeleteModel(holder, m_harbour, kObjectScene);
    DeleteModel(holder, m_city, kObjectScene);
    DeleteModel(holder, m_blockade, kObjectScene);
    C3dObject* camp = m_siegeCamp;
    m_siegeCamp = nullptr;
    // The camp goes through a base pointer for the same reason as the flag above.
    DeleteModel(holder, camp, kObjectScene);
    // The smokes and the fire hang under the capital marker: they go first.
    C3dObject* effects[3] = {m_siegeSmoke, m_lootingSmoke, m_siegeFire};
    m_siegeSmoke = m_lootingSmoke = m_siegeFire = nullptr;
    DeleteModel(holder, effects[0], kEffectScene);
    DeleteModel(holder, effects[1], kOverEffectScene);
    DeleteModel(holder, effects[2], kEffectScene);
    DeleteModel(holder, m_centerOfTrade, kObjectScene);
    DeleteModel(holder, m_capital, kObjectScene);
    DeleteModel(holder, m_manufactory, kObjectScene);
    m_flagTag = CCountryTag();
    m_cityName.clear();
    m_tradeGoodsName.clear();
    m_harbourName.clear();
    m_manufactoryName.clear();
    // -1 matches no real size level or fort step, so the next UpdateCityModels is bound to build
    // the city again. For the manufactory it equals "none", so a province without one has nothing
    // to build.
    m_sizeLevel = m_fortStep = m_manufactoryIndex = -1;
    m_culture = nullptr;
}

void CProvinceMapEntry::Update(CGraphics& graphics, CScene& scene, CKT7GraphicalMap* holder, bool far) {
    // A province that is not shown loses its texts at once, queued ones included, while its models
    // stay for when it is shown again.
    if (!m_object || !m_object->IsShown()) {
        DeleteTexts(graphics, scene);
        return;
    }
    UpdateTexts(graphics, scene);
    // Without a holder only the texts can be moved, since the province and the models are reached
    // through it.
    if (!holder) return;
    CProvince* province = holder->GetMap().GetMapProvince(m_provinceId);
    if (!province) return;
    UpdateUnits(*province, far);
    if (m_flag) m_flag->Advance(kFlagStep);
    UpdateLootingSmoke(*province, *holder);
    UpdateSiege(*province, *holder);
    const CCountryTag& controller = province->GetControllerTag();
    // Both are needed: the flag shows the controller, while the city's culture and the capital
    // come from the owner.
    if (controller.IsValid() && province->HasOwner()) {
        if ((m_template && m_template->NeedsMapRefresh()) || m_flagTag.GetIndex() != controller.GetIndex())
            SetFlag(controller, *holder);
        // The starting phase sets when the first rebuild comes: an entry with phase p waits
        // kRebuildPeriod minus p passes, and after that a full period each time. Passes that leave
        // earlier or take the other branch do not count.
        if (++m_phase % kRebuildPeriod == 0) {
            UpdateCityModels(*province, *holder);
            UpdateHarbourModels(*province, *holder);
            UpdateTradeGoodsModel(*province, *holder);
            m_phase = 0;
        }
        if (m_template) m_template->SetMapRefresh(false);
    } else {
        ClearModels(*holder);
    }
}
