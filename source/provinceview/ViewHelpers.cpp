/*
 * Answers look-ups by id, player or widget, giving null when the id or tag, or the map or database
 * behind it, is not there, so callers must test the pointer.
 */
#include "provinceview/ViewHelpers.h"

#include "country/CountryDatabase.h"
#include "gui/GuiObject.h"
#include "gui/GuiType.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "text/TextFormat.h"

std::string ViewKey(const char* key) { return RenderProvinceText(GetText(KT7_TEXT_LOCATION, key)); }

// 0 and negative ids give null without the map being asked.
CProvince* ViewProvince(int32_t id) { return id > 0 && GetMap() ? GetMap()->GetMapProvince(id) : nullptr; }

const CCountry* ViewPlayer(const CKT7Idler& screen) {
    const CCountryTag tag = screen.GetPlayerTag();
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

const std::string& ViewTypeName(const CGuiObject& widget) {
    return widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
}
