#pragma once
// A native type for tests of the natives' risings: "tribe", fighting with
// the unit type named (a type of that name is added when none exists),
// stamped on the provinces given; the stamp comes off again at the end.
#include <memory>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/NativeType.h"
#include "rules/UnitType.h"

class CNativeTypeStamp {
public:
    CNativeTypeStamp(const std::string& unit, const std::vector<int32_t>& provinces) {
        CSubUnitDefinitionDatabase& units = GetSubUnitDefinitionDatabase();
        if (!units.Find(unit)) {
            const int32_t index = units.GetCount() + 50;
            CSubUnitDefinition* type = units.Add(std::make_unique<CSubUnitDefinition>(unit, index));
            CInput body = CInput::Text("type = infantry\r\n", "units.txt");
            type->Read(*body);
        }
        std::string list;
        for (int32_t id : provinces) list += " " + std::to_string(id);
        Load("tribe = { unit = " + unit + " provinces = {" + list + " } }\r\n");
    }
    ~CNativeTypeStamp() {
        Load("");
        DestroyNativeTypeDatabase();
    }
    CNativeTypeStamp(const CNativeTypeStamp&) = delete;
    CNativeTypeStamp& operator=(const CNativeTypeStamp&) = delete;

private:
    static void Load(const std::string& text) {
        CInput input = CInput::Text(text, "natives.txt");
        GetNativeTypeDatabase()->Load(*input, [](int32_t id, CNativeType* type) {
            CMap* map = GetMap();
            CProvince* province = map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
            if (!province || !province->GetTemplate()) return false;
            province->GetTemplate()->SetNativeType(type);
            return true;
        });
    }
};
