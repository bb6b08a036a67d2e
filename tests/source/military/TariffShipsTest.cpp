// The tariff efficiency counts the country's big and light ships against
// its overseas provinces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"

namespace {

// A (id 1) and B (id 2) on the western continent, C (id 3) and D (id 4) on
// the eastern one, 200 and 201 pixels from A: C and D lie overseas from A.
SMicroMap TwoContinentsMap() {
    SMicroMap m;
    std::string row(420, '#');
    row[1] = 'A';
    row[2] = 'B';
    row[201] = 'C';
    row[202] = 'D';
    m.rows = {row, row, row};
    m.definitions = "province;red;green;blue;x;x\r\n";
    const char letters[] = "ABCD";
    for (int32_t id = 1; id <= 4; ++id) {
        m.colours[letters[id - 1]] = static_cast<uint32_t>(id * 10) << 16;
        m.definitions += std::to_string(id) + ";" + std::to_string(id * 10) + ";0;0;x;x\r\n";
    }
    m.maxProvinces = 5;
    m.continents = "west = { 1 2 }\r\neast = { 3 4 }\r\n";
    return m;
}

class TariffShipsTest : public CProvinceWorld {
protected:
    SMicroMap Map() const override { return TwoContinentsMap(); }

    static const CSubUnitDefinition* AddShipType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
};

// Big and light ships of the country's fleets, per overseas province, at
// most 1.000; galleys and transports do not count.
TEST_F(TariffShipsTest, BigAndLightShipsPerOverseasProvince) {
    const CSubUnitDefinition* big = AddShipType("carrack", 2, "type = big_ship\r\n");
    const CSubUnitDefinition* light = AddShipType("caravel", 3, "type = light_ship\r\n");
    const CSubUnitDefinition* galley = AddShipType("galley", 4, "type = galley\r\n");
    const CSubUnitDefinition* transport = AddShipType("cog", 5, "type = transport\r\n");
    CCountry& velmar = Country("VEL");
    velmar.SetCapitalId(1);
    struct Row {
        std::vector<int32_t> overseas;
        std::vector<const CSubUnitDefinition*> fleet;
        int32_t efficiency;
    };
    const Row rows[] = {
        {{}, {big, light}, 0},
        {{3, 4}, {}, 0},
        {{3, 4}, {big}, 500},
        {{3, 4}, {big, galley, transport}, 500},
        {{3, 4}, {big, light}, 1000},
        {{3}, {big, light, light}, 1000},  // at most 1.000
        {{3, 4}, {light, galley}, 500},
    };
    for (const Row& row : rows) {
        for (int32_t id : {1, 3, 4}) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Own("VEL", {1});
        for (int32_t id : row.overseas) Own("VEL", {id});
        velmar.UpdateProvinceTotals();
        auto navy = std::make_unique<CNavy>();
        CNavy* fleet = navy.get();
        velmar.AddUnit(std::move(navy));
        for (const CSubUnitDefinition* type : row.fleet) {
            auto ship = std::make_unique<CShip>();
            ship->SetType(type);
            fleet->AddSubUnit(std::move(ship));
        }
        EXPECT_EQ(velmar.GetTariffEfficiency().GetRaw(), row.efficiency) << row.overseas.size() << " " << row.fleet.size();
        while (!velmar.GetUnits().empty()) velmar.TakeUnit(velmar.GetUnits().back().get());
    }
}

}  // namespace
