/*
 * Puts two kinds of order markers on the 3D map: an arrow made of segments, and projected decals.
 * Both find a province's entry through the holder and hang from its province object, so their
 * positions are relative to that object. The arrow is built hidden, hung part by part, then shown
 * by Start. A decal can be deleted by the graphics or its scene, so it and its handle point at
 * each other, and whichever goes first clears the other's pointer. Once emptied, a handle does
 * nothing and reports zero, false or null.
 */
#include "mapview/MapRouteObjects.h"

#include <iterator>
#include <utility>

#include "graphics/ArrowType.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7MultipartArrow.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "system/Log.h"

// A decal that tells its handle when it goes, whoever deletes it: the
// graphics once it has faded, or its scene.
class CMapDecal : public CProjectionObject {
public:
    CMapDecal(CProjectionType* type, CGraphics& graphics, C3dObject* target, CMapProjection& handle)
        : CProjectionObject(type, graphics, target), m_handle(&handle) {}
    // Clears the handle's pointer on whichever path deletes the decal, so the handle never keeps a
    // dangling one.
    ~CMapDecal() override {
        if (m_handle) m_handle->Forget();
    }
    void Disown() { m_handle = nullptr; }

private:
    CMapProjection* m_handle;
};

// --- The path arrow ---------------------------------------------------------------------------

CMapMoveArrow::CMapMoveArrow(CKT7GraphicalMap& holder, CArrowType& type, CGraphics& graphics, CScene& scene,
                             const std::vector<std::vector<SMapOffset>>& steps)
    : m_holder(&holder) {
    std::vector<SArrowLeg> route;
    std::vector<SVector3> origins;
    for (const std::vector<SMapOffset>& step : steps) {
        SArrowLeg leg;
        for (const SMapOffset& point : step) leg.points.push_back({point.x, point.height, point.z});
        // The origin is the step's first point with its height dropped: a step starting at x 120,
        // height 8, z 300 gets the origin (120, 0, 300), while the leg's own points keep their
        // heights. An empty step gets a default origin, as front() may not be called on it.
        const SMapOffset origin = step.empty() ? SMapOffset{} : SMapOffset{step.front().x, 0.0f, step.front().z};
        route.push_back(std::move(leg));
        origins.push_back({origin.x, 0.0f, origin.z});
        // One entry for each step, empty ones included, so that a segment's leg index can index
        // this list.
        m_origins.push_back(origin);
    }
    m_arrow = std::make_unique<CKT7MultipartArrow>(&type, graphics, scene, std::move(route), std::move(origins), 0,
                                                   false, holder);
    m_arrow->Build();
    m_arrow->HideAll();
}

CMapMoveArrow::~CMapMoveArrow() {
    // Told while the arrow still exists, since the member is destroyed after this body. After
    // Release the arrow is null and the holder may be gone, so it is not touched.
    if (m_arrow) m_holder->ForgetMoveArrow(*this);
}

// Resetting the pointer is also what empties the handle: the other methods test it before they use
// the arrow or the holder.
void CMapMoveArrow::Release() { m_arrow.reset(); }

int32_t CMapMoveArrow::GetPartCount() const {
    return m_arrow ? static_cast<int32_t>(m_arrow->GetSegmentCount()) : 0;
}

void CMapMoveArrow::AttachPart(int32_t part, const CProvince& province) {
    if (!m_arrow || part < 0 || part >= GetPartCount()) return;
    CProvinceMapEntry* entry = m_holder->GetProvinceObject(province.GetId());
    if (!entry || !entry->GetProvinceObject()) return;
    auto segment = m_arrow->GetSegments().begin();
    std::advance(segment, part);
    // The part was built around its step's first map point: it stands there
    // from the province's object, which carries it across the seam.
    const SMapOffset& origin = m_origins[static_cast<size_t>((*segment)->GetLegIndex())];
    const SPixel& at = entry->GetProvinceObject()->GetOrigin();
    // Only the translation row is replaced; the rest of the segment's matrix stays. With the
    // origin at x = 510 and the province's object at x = 500, the local x is 10. The object's
    // pixel y is taken from z, as map rows run along z.
    SMatrix local = (*segment)->GetLocalMatrix();
    local.m[3][0] = origin.x - static_cast<float>(at.x);
    local.m[3][1] = 0.0f;
    local.m[3][2] = origin.z - static_cast<float>(at.y);
    (*segment)->SetLocalMatrix(local);
    m_holder->PlaceOnProvince(*entry, **segment, false);
}

void CMapMoveArrow::RemoveFirstPart() {
    if (m_arrow) m_arrow->RemoveFirst();
}

int32_t CMapMoveArrow::GetState() const { return m_arrow ? m_arrow->GetProgress() : 0; }

void CMapMoveArrow::SetState(int32_t state) {
    // The arrow takes progress as a difference: going from 30 to 50 adds 20, and a lower state
    // adds a negative amount.
    if (m_arrow) m_arrow->AddProgress(state - m_arrow->GetProgress());
}

void CMapMoveArrow::Start() {
    if (m_arrow) m_arrow->ShowAll();
}

// --- Decals -----------------------------------------------------------------------------------

CMapProjection::CMapProjection(CKT7GraphicalMap& holder, CKT7Graphics& graphics, CScene& scene,
                               const std::string& typeName, int32_t provinceId)
    : m_holder(&holder), m_graphics(&graphics), m_scene(&scene) {
    CProvinceMapEntry* entry = holder.GetProvinceObject(provinceId);
    // Each early return here leaves m_decal null, which makes an empty handle.
    if (!entry || !entry->GetProvinceObject()) return;
    // The cast also gives null when the name belongs to another kind of type, so that case is
    // logged like an unknown name.
    auto* type = dynamic_cast<CProjectionType*>(graphics.Find3dObjectType(typeName));
    if (!type) {
        LogLine(LOG_ERROR, "mapdecal", 1) << "No projectionType is named \"" << typeName << "\"\n";
        return;
    }
    if (!type->IsLoaded()) type->LoadResources(graphics);
    // Held as a raw pointer because the handle is not its only possible deleter. The decal keeps
    // this handle's address, so the handle must not move.
    m_decal = new CMapDecal(type, graphics, entry->GetProvinceObject(), *this);
    // Hidden before it joins the scene, so that nothing is drawn until Show.
    m_decal->Hide();
    scene.AddObject(m_decal);
}

CMapProjection::~CMapProjection() {
    if (!m_decal) return;
    // Must come before the deletion, or the decal's destructor would call back into a handle that
    // is being destroyed.
    m_decal->Disown();
    m_graphics->Delete3dObject(m_decal, m_scene);
}

const C3dObject* CMapProjection::GetObject() const { return m_decal; }

void CMapProjection::Show() {
    if (m_decal) m_decal->Show();
}

void CMapProjection::Hide() {
    if (m_decal) m_decal->Hide();
}

bool CMapProjection::IsShown() const { return m_decal && m_decal->IsVisible(); }

void CMapProjection::AttachTo(const CProvince& province) {
    if (!m_decal) return;
    // A province without a map entry or object leaves the decal on its present target.
    if (CProvinceMapEntry* entry = m_holder->GetProvinceObject(province.GetId()))
        if (entry->GetProvinceObject()) m_decal->SetTarget(entry->GetProvinceObject());
}

void CMapProjection::Detach() {
    if (m_decal) m_decal->SetTarget(nullptr);
}

void CMapProjection::SetPosition(const SMapOffset& offset) {
    if (m_decal) m_decal->SetLocalMatrix(MatrixTranslation(offset.x, offset.height, offset.z));
}

void CMapProjection::PlaceAt(const CProvince& province, int32_t point) {
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    if (!m_decal || !provinceTemplate) return;
    AttachTo(province);
    const CProvinceTemplate::SShieldAnchor anchor = provinceTemplate->GetShieldAnchor(point);
    SetPosition({anchor[0], anchor[1], anchor[2]});
}
