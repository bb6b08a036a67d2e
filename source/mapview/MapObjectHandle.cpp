/*
 * Does the work behind the shared handle template, where the object, province and map types are
 * complete; the functions that take an object pointer accept null, which is how an orphaned handle
 * falls silent.
 */
#include "mapview/MapObjectHandle.h"

#include "graphics/GraphicalObject.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7GraphicalMap.h"

namespace MapObjectHandle {

bool IsVisible(const C3dObject* object) { return object && object->IsVisible(); }

void SetVisible(C3dObject* object, bool visible) {
    if (!object) return;
    if (visible) object->Show();
    else object->Hide();
}

void Detach(C3dObject* object) {
    if (object) object->Detach();
}

int32_t GetProvinceId(const CProvince& province) { return province.GetId(); }

void Attach(CKT7GraphicalMap& holder, C3dObject* object, int32_t provinceId) {
    if (object) holder.PlaceOnProvinceById(provinceId, *object, false);
}

void SetOffset(CKT7GraphicalMap& holder, C3dObject* object, int32_t provinceId, const SMapOffset& offset) {
    if (!object) return;
    // The position counts from the province's map object, so it is set before the object is hung
    // there.
    object->SetPosition3d({offset.x, offset.height, offset.z});
    holder.PlaceOnProvinceById(provinceId, *object, false);
}

// On false the offset stays as it was, and PlaceAt returns before it changes the handle's
// province.
bool GetPlacement(const CProvince& province, int32_t point, SMapOffset& offset) {
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    if (!provinceTemplate) return false;
    const CProvinceTemplate::SShieldAnchor anchor = provinceTemplate->GetShieldAnchor(point);
    offset = {anchor[0], anchor[1], anchor[2]};
    return true;
}

}  // namespace MapObjectHandle
