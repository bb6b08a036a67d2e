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

// A and B on the western continent, C and D on the eastern one.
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
