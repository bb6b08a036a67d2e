#pragma once
// The world of the province text tests: the province test world on a map
// with home and overseas land, and short texts of every key the province's
// explanations and tooltip use, so the golden strings stay readable.
//
//   A (1), B (2), E (3): land of the western continent, A with a port onto
//   the sea S (5); C (4): land of the eastern continent, 210 away.
//   A is three parts plains and one part forest; C nine parts plains, one
//   part forest.
//
// Velmar holds A, B and C with its capital at A; every province's own
// modifier set starts empty.
#include <optional>
#include <string>

#include "core/DiscFile.h"
#include "map/MapScreen.h"
#include "rules/ProvinceModifier.h"
#include "source/map/ProvinceWorld.h"

inline SMicroMap TextWorldMap() {
    SMicroMap m;
    // A black first row and column keep every centre off the map's edge.
    const std::string gap(203, '#');
    const std::string tail(205, '#');
    const std::string black(420, '#');
    m.rows = {black, "#AABBEE" + gap + "CCCCC" + tail, "#AABBEE" + gap + "CCCCC" + tail,
              "#SSSSSS" + gap + "#####" + tail};
    const std::string plains(203, '1');
    const std::string plainsTail(205, '1');
    m.terrainRows = {std::string(420, '1'), "1111111" + plains + "11111" + plainsTail,
                     "1131111" + plains + "11113" + plainsTail, "2222222" + plains + "22222" + plainsTail};
    m.terrainDefinitions = "plains = { color = { 1 } movement_cost = 1.0 }\r\n"
                           "ocean = { color = { 2 } movement_cost = 1.0 is_water = yes }\r\n"
                           "forest = { color = { 3 } movement_cost = 1.0 }\r\n";
    m.NameProvinces("ABECS");
    m.maxProvinces = 6;
    m.seaStarts = "5";
    m.continents = "west = { 1 2 3 }\r\neast = { 4 }\r\n";
    m.regions = "heartland = { 1 2 }\r\nborderland = { 1 }\r\n";
    m.positions = "1 = { port = { x = 1.5 y = 3.0 } }\r\n";
    return m;
}

// A screen that shows what the test sets.
class CTextTestScreen : public CMapScreen {
public:
    SPickCamera GetPickCamera() const override { return {}; }
    int32_t GetMapMode() const override { return mapMode; }
    bool IsFrontEnd() const override { return frontEnd; }

    int32_t mapMode = MAP_MODE_POLITICAL;
    bool frontEnd = false;
};

class CProvinceTextWorld : public CProvinceWorld {
protected:
    SMicroMap Map() const override { return TextWorldMap(); }

    void SetUp() override {
        CProvinceWorld::SetUp();
        m_shortTexts.emplace(
            "CODE;ENGLISH;\r\n"
            "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\nREB;Rebels;\r\nNAT;Natives;\r\nPIR;Pirates;\r\n"
            "BASE;Base;\r\nFROM_TECHNOLOGY;Technology;\r\n"
            "SUPPLY_OWNER;Owner;\r\nSUPPLY_ALLIED;Ally;\r\nSUPPLY_ACCESS;Access;\r\nSUPPLY_CONTROLLER;Holder;\r\n"
            "SUPPLY_CONTROLLER_ALLIANCE;Holder's ally;\r\nSUPPLY_SIEGE;Siege;\r\n"
            "CANT_SEE_UNDER_FOW;Fog;\r\nLIKELY_REBELS;Rebels;\r\nNATIONALISM_LASTS;Until;\r\n"
            "MINIMUM_REVOLT_RISK;Minimum;\r\n"
            "DIRECT_TAX;Direct;\r\nDIRECT_TAX2;at once;\r\nNO_TARIFF_HERE;No tariffs;\r\n"
            "TARIFF_EFF;Eff $EFF$% $SHIPS$/$OVERSEAS$;\r\nNO_OVERSEAS_PRODINCOME;No production;\r\n"
            "PROV_PROD_GOLD;Gold;\r\nPROV_PROD_GOODS;Goods;\r\nPROV_PROD_EFF;Efficiency $VALUE$%;\r\n"
            "PROV_PROD_TOTAL;Total;\r\n"
            "TERRA_INCOGNITA;Unknown;\r\nTI_DESC;Unmapped;\r\nLEDGER_COLONIAL_RANGE;Range;\r\n"
            "SHIP_SUPPLY_RANGE;Ships;\r\nPATROL_COUNTER; patrol $NUM$;\r\nSHIP_NO_PATROL;No patrol;\r\n"
            "FORT_LEVEL;Fort;\r\nnone;none;\r\nMILD_WINTER;Mild;\r\nNORMAL_WINTER;Winter;\r\nSEVERE_WINTER;Severe;\r\n"
            "PROVIRO_REL;Faith;\r\nPROVIRO_SREL;State faith;\r\nPROVIRO_EMPIRE;Empire;\r\nPROVIRO_COT;trades in;\r\n"
            "OL_COT_DESC;Value $TOTAL$ merchants $NUM$ income $VALUE$;\r\n"
            "OL_ENROUTE_COT_DESC;$NUM$ coming from $DATE$;\r\n"
            "ATWARWITHUS;War;\r\nOURWARALLY;War ally;\r\nLEADUNIONSUS;Our senior;\r\nINUNIONUS;Our junior;\r\n"
            "OURVASSAL;Our vassal;\r\nLEADVASSALWE;Our overlord;\r\nROYALMARRIAGEWE;Married;\r\n"
            "ALLIEDWITHTHEM;Allied;\r\nWEGUARANTEED;Guarded;\r\nTHEYGUARANTING;Guarding;\r\nNEUTRAL;Neutral;\r\n"
            "harvest_fair;Harvest fair;\r\nroyal_decree;Royal decree;\r\n",
            GetSettings().GetLanguage());
        for (int32_t id = 1; id <= 5; ++id) P(id).SetIdler(&m_screen);
        for (int32_t id = 1; id <= 5; ++id) Local(id).Clear();
        Country("VEL").SetCapitalId(1);
        Own("VEL", {1, 2, 4});
    }

    void TearDown() override {
        for (int32_t id = 1; id <= 5; ++id) P(id).SetIdler(nullptr);
        m_shortTexts.reset();
        CProvinceWorld::TearDown();
    }

public:
    // The province's own set, written directly: a rebuild would add the
    // test world's static modifiers.
    static CModifier& Local(int32_t id) { return const_cast<CModifier&>(P(id).GetModifiers()); }
    // A named modifier of one value, kept by the test, added to the set as a
    // source.
    CStaticModifier& Named(const char* name, int32_t slot, int32_t raw) {
        m_named.push_back(std::make_unique<CStaticModifier>(name));
        m_named.back()->SetValue(slot, CFixedPoint(raw));
        return *m_named.back();
    }
    // Reads keys into a persistent object, as a save does.
    static void ReadInto(CPersistent& object, const std::string& text) {
        CInput input = CInput::Text(text, "test.txt");
        object.Read(*input);
    }
    CTextTestScreen m_screen;
    std::optional<CScopedTextDatabase> m_shortTexts;
    std::vector<std::unique_ptr<CStaticModifier>> m_named;
};
