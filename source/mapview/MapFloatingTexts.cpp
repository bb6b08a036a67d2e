/*
 * Makes one rising text and hands it to the timed objects. The text type and the province's map
 * object are both checked before anything is created, so a null return leaves nothing behind.
 */
#include "mapview/MapFloatingTexts.h"

#include <set>

#include "graphics/AnimatedMapText.h"
#include "graphics/Graphics.h"
#include "graphics/MapTextTypes.h"
#include "graphics/Scene.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "system/Log.h"

namespace {

// How far a text rises before it is gone.
constexpr float kRiseLength = 2.0f;

// The names already reported missing: one line each.
std::set<std::string>& ReportedTextTypes() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

C3dObject* ShowFloatingText(CKT7GraphicalMap& holder, CGraphics& graphics, CScene& scene, const CProvince& province,
                            const std::string& textType, const std::string& text, float height) {
    auto* type = dynamic_cast<CAnimatedMapTextType*>(graphics.Find3dObjectType(textType));
    if (!type) {
        // insert tells whether the name is new, so only its first failure is logged.
        if (ReportedTextTypes().insert(textType).second)
            LogLine(LOG_ERROR, "maptexts", 1) << "No animatedmaptext is named \"" << textType << "\"\n";
        return nullptr;
    }
    CProvinceMapEntry* entry = holder.GetProvinceObject(province.GetId());
    if (!entry || !entry->GetProvinceObject()) return nullptr;
    // A copy, so the new text doesn't change the type's own block.
    CTextBlock block = type->GetTextBlock();
    block.SetText(text);
    auto* rising = new CAnimatedMapText(graphics, 0, block, type, 0, 0.0f, kRiseLength);
    scene.AddObject(rising);
    const SPixel at = province.GetTemplate() ? province.GetTemplate()->GetUnitOffset() : SPixel{};
    rising->SetLocalMatrix(MatrixTranslation(static_cast<float>(at.x), 0.0f, static_cast<float>(at.y)));
    holder.PlaceOnProvince(*entry, *rising, true);
    // Read back after the placing, which sets the ground height; a height added earlier would be
    // lost.
    SMatrix local = rising->GetLocalMatrix();
    local.m[3][1] += height;
    rising->SetLocalMatrix(local);
    // The province pass refreshes children only when the camera moves or it is forced, so the
    // first world matrix is set here.
    rising->SetWorldMatrix(local * entry->GetProvinceObject()->GetWorldMatrix());
    graphics.AddTimedObject(rising, &scene);
    return rising;
}
