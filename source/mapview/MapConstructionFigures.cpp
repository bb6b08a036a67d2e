/*
 * Keeps the map objects of constructions in two tables keyed by the construction's address: a
 * figure with its optional bar, and a walker. ShowFigure and RemoveFigure both end in
 * ShowFirstOfProvince, which decides what pair of a province is visible; walkers stand outside
 * that choice. The tables hold bare pointers, so a construction's entries have to be removed
 * before it is destroyed, or a later one at the same address would find them. The destructor
 * deletes whatever is still listed, and Orphan empties the tables so that it deletes nothing.
 */
#include "mapview/MapConstructionFigures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatar.h"
#include "map/Construction.h"
#include "map/Province.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"

namespace {

// The figures' draw value: drawn as models standing on the map.
constexpr int32_t kFigureMode = 2;
const char* const kBarType = "construction_bar";
const char* const kWalkerType = "colonist";

// Three floats, x, height and z. IsNaval is asked only of military constructions, so every other
// kind gets the last offset whatever it would answer.
const float* BarOffset(const CConstruction& construction) {
    if (!construction.IsMilitary()) return CMapConstructionFigures::kOtherBarOffset;
    return construction.IsNaval() ? CMapConstructionFigures::kNavalBarOffset
                                  : CMapConstructionFigures::kMilitaryBarOffset;
}

// Accepts null because a record may have no bar, and calls Show or Hide only when the state really
// changes.
void SetShown(CGraphicalObject* object, bool shown) {
    if (!object || object->IsVisible() == shown) return;
    if (shown)
        object->Show();
    else
        object->Hide();
}

}  // namespace

// The three are borrowed: the graphics and the scene are used again by the destructor while any
// object is still listed.
CMapConstructionFigures::CMapConstructionFigures(CKT7GraphicalMap& holder, CGraphics& graphics, CScene& scene)
    : m_holder(&holder), m_graphics(&graphics), m_scene(&scene) {}

// Each object leaves its parent before it is deleted, so the province's object keeps no link to
// it.
CMapConstructionFigures::~CMapConstructionFigures() {
    for (auto& [construction, figure] : m_figures) DeleteFigure(figure);
    for (auto& [construction, walker] : m_walkers) {
        walker->Detach();
        m_graphics->Delete3dObject(walker, m_scene);
    }
}

void CMapConstructionFigures::Orphan() {
    m_figures.clear();
    m_walkers.clear();
}

// Clears both pointers, so a second call on the same record does nothing. The record itself stays
// in m_figures; the callers erase it.
void CMapConstructionFigures::DeleteFigure(SFigure& figure) {
    if (figure.bar) {
        figure.bar->Detach();
        m_graphics->Delete3dObject(figure.bar, m_scene);
        figure.bar = nullptr;
    }
    if (figure.figure) {
        figure.figure->Detach();
        m_graphics->Delete3dObject(figure.figure, m_scene);
        figure.figure = nullptr;
    }
}

// The old pair goes first, whatever follows: when the province has no map object or the model
// can't be made, the construction ends with no record at all and GetFigure returns null.
void CMapConstructionFigures::ShowFigure(const CConstruction& construction, const std::string& figureType,
                                         const CProvince& province, int32_t x, int32_t y, bool withBar) {
    RemoveFigure(construction);
    CProvinceMapEntry* entry = m_holder->GetProvinceObject(province.GetId());
    if (!entry || !entry->GetProvinceObject()) return;

    SFigure record;
    record.provinceId = province.GetId();
    record.sequence = m_sequence++;
    record.figure = m_graphics->CreateSmallAvatar(figureType, *m_scene);
    if (!record.figure) return;
    record.figure->SetMode(kFigureMode);
    record.figure->SetAnimation("idle");
    record.figure->Show();
    // Row 3 of the matrix is the position. Only that row is written, so the model's own rotation
    // and scale remain; the map's y becomes the world's z.
    SMatrix local = record.figure->GetLocalMatrix();
    local.m[3][0] = static_cast<float>(x);
    local.m[3][1] = 0.0f;
    local.m[3][2] = static_cast<float>(y);
    local.m[3][3] = 1.0f;
    record.figure->SetLocalMatrix(local);
    // On the ground, as every object standing in a province.
    m_holder->PlaceOnProvince(*entry, *record.figure, true);

    if (withBar) {
        // The bar's type gets its effect when the first bar is made.
        if (C3dObjectType* type = m_graphics->Find3dObjectType(kBarType)) m_graphics->LoadObjectType(*type);
        record.bar = m_graphics->Create3dObject(kBarType, *m_scene);
        if (record.bar) {
            record.bar->Show();
            const float* offset = BarOffset(construction);
            // Copied after the figure was placed, so the bar starts from the figure's height on
            // the ground and keeps its rotation and scale. A regiment's figure at x 10, z 20 puts
            // its bar at 10.5, 18.5 and 0.5 higher. The false below keeps that height instead of
            // setting the bar on the ground.
            SMatrix bar = record.figure->GetLocalMatrix();
            bar.m[3][0] += offset[0];
            bar.m[3][1] += offset[1];
            bar.m[3][2] += offset[2];
            record.bar->SetLocalMatrix(bar);
            m_holder->PlaceOnProvince(*entry, *record.bar, false);
            // The low 16 bits pass through unchanged: a progress of 40000 arrives as -25536.
            // SetBarValue hands its value over the same way.
            record.bar->SetValue(static_cast<int16_t>(static_cast<uint16_t>(construction.GetProgress())));
        }
    }
    m_figures[&construction] = record;
    ShowFirstOfProvince(province.GetId());
}

// Does nothing for a construction without a figure or whose figure was made without a bar.
void CMapConstructionFigures::SetBarValue(const CConstruction& construction, uint16_t value) {
    const auto found = m_figures.find(&construction);
    if (found != m_figures.end() && found->second.bar) found->second.bar->SetValue(static_cast<int16_t>(value));
}

void CMapConstructionFigures::RemoveFigure(const CConstruction& construction) {
    const auto found = m_figures.find(&construction);
    if (found == m_figures.end()) return;
    // Copied out because erasing the record invalidates the iterator, and the province is still
    // needed afterwards.
    const int32_t provinceId = found->second.provinceId;
    DeleteFigure(found->second);
    m_figures.erase(found);
    // The next construction of the province shows its pair now.
    ShowFirstOfProvince(provinceId);
}

void CMapConstructionFigures::ShowFirstOfProvince(int32_t provinceId) {
    // Figures are made as the province lists its constructions (appended, in
    // the order a save lists them), so the first made is the list's first.
    // The province itself is not asked: it may be going.
    std::vector<SFigure*> order;
    for (auto& [construction, figure] : m_figures)
        if (figure.provinceId == provinceId) order.push_back(&figure);
    // The table has no order of its own, so the sequence numbers give it. The pointers into the
    // table stay valid because nothing is inserted or erased here.
    std::sort(order.begin(), order.end(), [](const SFigure* a, const SFigure* b) { return a->sequence < b->sequence; });
    for (size_t i = 0; i < order.size(); ++i) {
        SetShown(order[i]->figure, i == 0);
        SetShown(order[i]->bar, i == 0);
    }
}

// Makes the walker on the first call and moves it on later ones. When the leg's start province has
// no map object, it returns at once and an existing walker stays where it was.
void CMapConstructionFigures::PlaceWalker(const CConstruction& construction, const CProvince& legStart, float x,
                                          float y, float heading, bool walking) {
    CProvinceMapEntry* entry = m_holder->GetProvinceObject(legStart.GetId());
    if (!entry || !entry->GetProvinceObject()) return;
    // A reference into the table: a new construction gets a null entry here, which the creation
    // below fills in place.
    CSmallAvatar*& walker = m_walkers[&construction];
    if (!walker) {
        // The game's graphics make a walker that knows its colony, so a
        // click on it selects the colony.
        if (auto* game = dynamic_cast<CKT7Graphics*>(m_graphics))
            walker = game->CreateMovingSmallAvatar(&construction, kWalkerType, *m_scene);
        else
            walker = m_graphics->CreateSmallAvatar(kWalkerType, *m_scene);
        if (!walker) {
            // The null entry has to go, since the destructor and RemoveWalker use every listed
            // walker without a test.
            m_walkers.erase(&construction);
            return;
        }
        walker->SetScale(kWalkerScale);
        walker->SetAnimation("idle");
        walker->Show();
        walker->SetAnimation("walk");
        walker->Show();
    }
    const char* animation = walking ? "walk" : "idle";
    if (walker->GetAnimationName() != animation) walker->SetAnimation(animation);
    // Set before the local matrix is read, so the matrix written back below carries the heading
    // and changes only the position.
    walker->SetRotationY(heading);
    // The terrain under the walker: the leg's start province's object stands
    // at its pixel origin, the walker (x, y) from it.
    const SPixel& origin = entry->GetProvinceObject()->GetOrigin();
    // The height is taken at a whole map pixel while the walker keeps its fraction: origin 100 and
    // x 12.7 sample pixel 112.
    const float groundX = std::trunc(static_cast<float>(origin.x) + x);
    const float groundY = std::trunc(static_cast<float>(origin.y) + y);
    SMatrix local = walker->GetLocalMatrix();
    local.m[3][0] = x;
    local.m[3][1] = m_holder->GetTerrainHeight(groundX, groundY);
    local.m[3][2] = y;
    local.m[3][3] = 1.0f;
    walker->SetLocalMatrix(local);
    // Hung under the province it walks from and carried by that province's
    // matrix: its position is relative to that province, not to the target.
    m_holder->PlaceOnProvince(*entry, *walker, false);
}

// Nothing else needs showing afterwards, because walkers of one province don't hide each other.
void CMapConstructionFigures::RemoveWalker(const CConstruction& construction) {
    const auto found = m_walkers.find(&construction);
    if (found == m_walkers.end()) return;
    found->second->Detach();
    m_graphics->Delete3dObject(found->second, m_scene);
    m_walkers.erase(found);
}

const CConstruction* CMapConstructionFigures::FindConstruction(const CGraphicalObject* object) const {
    // Looks at the object and then at its parent, no further: a direct part of a figure is found,
    // a part of a part is not.
    for (int32_t depth = 0; object && depth < 2; ++depth, object = object->GetParent()) {
        for (const auto& [construction, figure] : m_figures)
            if (object == figure.figure || object == figure.bar) return construction;
        for (const auto& [construction, walker] : m_walkers)
            if (object == walker) return construction;
    }
    return nullptr;
}

// The pointer stays ours and dies with the next ShowFigure or RemoveFigure of the construction.
CSmallAvatar* CMapConstructionFigures::GetFigure(const CConstruction& construction) const {
    const auto found = m_figures.find(&construction);
    return found == m_figures.end() ? nullptr : found->second.figure;
}

C3dObject* CMapConstructionFigures::GetBar(const CConstruction& construction) const {
    const auto found = m_figures.find(&construction);
    return found == m_figures.end() ? nullptr : found->second.bar;
}

CSmallAvatar* CMapConstructionFigures::GetWalker(const CConstruction& construction) const {
    const auto found = m_walkers.find(&construction);
    return found == m_walkers.end() ? nullptr : found->second;
}
