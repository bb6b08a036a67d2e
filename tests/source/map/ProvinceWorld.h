#pragma once
// A small world for the province tests, made afresh for each test in a
// folder of its own: the rules a province points to (static modifiers with
// every fixed name, religions, cultures with a union, buildings with a
// capital-only one and a manufactory, trade goods with "unknown", technology
// groups, an idea without religion penalty), seven countries, a message type
// for discoveries, and a micro map, by default a strip of eight coastal land
// provinces A to H (ids 1 to 8) over one sea S (id 9); A has a port.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/EmpireMembers.h"
#include "country/MessageHandler.h"
#include "data/ObjectId.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "source/map/MicroMap.h"
#include "support/FakeGameView.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

// Every fixed name the province modifier applies, each with a value of its
// own on local_tax_modifier so that sums tell them apart.
inline std::string ProvinceStaticModifiers() {
    const char* names[] = {"same_culture_group", "non_accepted_culture", "same_religion_group", "different_religion",
                           "overseas", "tropical", "coastal", "non_coastal", "coastal_sea", "no_adjacent_controlled",
                           "looted", "scorched_earth", "has_coastal_center_of_trade", "has_inland_center_of_trade",
                           "center_of_trade_level", "under_siege", "occupied", "mild_winter", "normal_winter",
                           "severe_winter", "blockaded", "land_province", "sea_zone", "tolerance", "manpower",
                           "nationalism", "non_culture_cot", "revolt_risk", "provincial_tax_income", "colony_level",
                           "city_population", "native_aggressiveness", "core", "city", "capital_city",
                           "friendly_regiments", "active_missionary"};
    std::string text = "base_values = { }\r\n";
    int32_t n = 1;
    for (const char* name : names) text += std::string(name) + " = { local_tax_modifier = 0." + std::to_string(n++) + " }\r\n";
    text += "festival = { local_manpower_modifier = 0.5 }\r\n";
    return text;
}

// A strip of land provinces A..H (ids 1..8) over the sea S (id 9); the
// black last column keeps H and A apart across the seam.
inline SMicroMap StripMap() {
    SMicroMap m;
    m.rows = {"AABBCCDDEEFFGGHH#", "AABBCCDDEEFFGGHH#", "SSSSSSSSSSSSSSSS#"};
    m.terrainRows = {"11111111111111111", "11111111111111111", "22222222222222222"};
    m.NameProvinces("ABCDEFGHS");
    m.maxProvinces = 10;
    m.seaStarts = "9";
    m.positions = "1 = { port = { x = 1.0 y = 2.0 } }\r\n";
    return m;
}

// Four one-pixel-wide land provinces in a row far apart: A (id 1) at x 1 and
// B (id 2) at x 2 on the western continent, C (id 3) at x 201 and D (id 4)
// at x 202 on the eastern one. From A, C lies 200.000 away; from B, 199.000.
inline SMicroMap TwoContinentsMap() {
    SMicroMap m;
    std::string row(420, '#');
    row[1] = 'A';
    row[2] = 'B';
    row[201] = 'C';
    row[202] = 'D';
    m.rows = {row, row, row};
    m.NameProvinces("ABCD");
    m.maxProvinces = 5;
    m.continents = "west = { 1 2 }\r\neast = { 3 4 }\r\n";
    return m;
}

// Land A..H (ids 1..8) in a row over the coastal sea S (9), with the open
// sea T (10) below it; A has a port.
inline SMicroMap StripOverTwoSeasMap() {
    SMicroMap m;
    m.rows = {"AABBCCDDEEFFGGHH#", "AABBCCDDEEFFGGHH#", "SSSSSSSSSSSSSSSS#", "TTTTTTTTTTTTTTTT#"};
    m.terrainRows = {"11111111111111111", "11111111111111111", "22222222222222222", "22222222222222222"};
    m.NameProvinces("ABCDEFGHST");
    m.maxProvinces = 11;
    m.seaStarts = "9 10";
    m.positions = "1 = { port = { x = 1.0 y = 2.0 } }\r\n";
    return m;
}

// Land A B C D (ids 1..4) in a row over two seas, S (5) under A and B and
// T (6) under C and D, with E (7) below the seas; A and D have ports.
inline SMicroMap TwoHarboursMap() {
    SMicroMap m;
    m.rows = {"AABBCCDD#", "AABBCCDD#", "SSSSTTTT#", "SSSSTTTT#", "EE#######"};
    m.terrainRows = {"111111111", "111111111", "222222222", "222222222", "111111111"};
    m.NameProvinces("ABCDSTE");
    m.maxProvinces = 8;
    m.seaStarts = "5 6";
    m.positions = "1 = { port = { x = 1.0 y = 2.0 } }\r\n4 = { port = { x = 7.0 y = 2.0 } }\r\n";
    return m;
}

class CProvinceWorld : public ::testing::Test {
protected:
    CProvinceWorld()
        : m_texts("CODE;ENGLISH;\r\n"
                  "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                  "REB;Rebels;\r\nNAT;Natives;\r\nPIR;Pirates;\r\n"
                  "DISCOVER_LOG;$PROVINCE$ discovered;\r\n",
                  GetSettings().GetLanguage()),
          m_view(CKT7Date("1450.6.1")) {}

    // The technology file of the test: one land level of no bonuses.
    virtual std::string TechnologyText() const {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    // The religion file of the test: two groups, three religions.
    virtual std::string ReligionText() const {
        return "solarite = { aurelic = { } vespine = { } }\r\nnightly = { umbral = { } }\r\n";
    }
    // The map of the test; the strip by default.
    virtual SMicroMap Map() const { return StripMap(); }
    // The countries of the test, in table order.
    virtual std::vector<std::string> CountryTags() const { return {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL"}; }
    // A country's leader and ship names; every country has the same ten.
    virtual std::string CountryNames(const std::string&) const {
        return "leader_names = { a b c d e f g h i j } ship_names = { a b c d e f g h i j }";
    }
    // An Error line the test's own countries or map cause on purpose.
    virtual bool IsExpectedSetUpError(const std::string&) const { return false; }
    // The map folder the world starts from: the test's map written out.
    virtual std::string MapFolder() { return Map().Write(m_dir); }

    void SetUp() override {
        InitIds(0, 1);
        DestroyAll();
        ClearModifierDefinitions();
        InitModifierDefinitions();
        m_dir.Enter();
        CLogCapture capture;
        Read(TechnologyText(), [](CReader& r) { GetTechnologyDatabase().Read(r); });
        Read(ProvinceStaticModifiers(), LoadStaticModifiers);
        Read(ReligionText(), [](CReader& r) { GetReligionDatabase().Load(r); });
        Read("temple = { local_tax_modifier = 0.25 }\r\nfort = { fort_level = 1 }\r\n"
             "chancery = { capital = yes local_revolt_risk = -1 }\r\n"
             "mill = { onmap = yes manufactory = { barley } }\r\n",
             [](CReader& r) { GetBuildingDatabase()->Load(r); });
        Read("unknown = { base_price = 0 }\r\nbarley = { base_price = 2 }\r\nsalt = { base_price = 3 }\r\n",
             [](CReader& r) { GetTradeGoodsDatabase().Load(r); });
        GetBuildingDatabase()->ResolveManufactoryGoods(
            [](const std::string& name) -> const CTradeGoods* { return GetTradeGoodsDatabase().Find(name); });
        Read("civic = { tolerant_faith = { no_religion_penalty = yes } open_courts = { } }\r\n", LoadIdeaDatabase);
        Read("latingfx\r\n", [](CReader& r) { GetGraphicalCultureDatabase().Load(r); });
        Read("DISCOVER = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        const std::string body = "color = { 40 90 160 } graphical_culture = latingfx "
                                 "monarch_names = { \"Aldric #1\" = 10 }";
        std::string list;
        for (const std::string& tag : CountryTags()) list += tag + " = { " + body + " " + CountryNames(tag) + " }\r\n";
        Read(list, [](CReader& r) { GetCountryDatabase()->Load(r); });
        SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
        Read("velmaric = { union = VEL ostran = { } dravesh = { } }\r\nnorthern = { kelt = { } }\r\n",
             [](CReader& r) { LoadCultureDatabase(GetCultureDatabase(), r); });
        m_map = StartMapAndWorld(MapFolder());
        EXPECT_TRUE(m_map->IsBuilt());
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR && !IsExpectedSetUpError(line.text)) ADD_FAILURE() << "set-up: " << line.text;
        GetMessageHandler()->SetPresenter(&m_messages);
    }

    void TearDown() override {
        GetMessageHandler()->SetPresenter(nullptr);
        HeldCombats().clear();
        ResetProvinces();
        StopMapAndWorld();
        DestroyAll();
        ClearModifierDefinitions();
        ShutdownIds();
    }

    static void DestroyAll() {
        DestroyOwnerAreas();
        ClearCountryProvinces();
        ClearWarsAndAccess();
        ClearEmpireMembers();
        SetCountryTagFinder(nullptr);
        DestroyCountryDatabase();
        DestroyMessageHandler();
        DestroyCultureDatabase();
        DestroyIdeaDatabase();
        DestroyTradeGoodsDatabase();
        DestroyBuildingDatabase();
        DestroyReligionDatabase();
        DestroyStaticModifierDatabase();
        DestroyTechnologyDatabase();
        DestroySubUnitDefinitionDatabase();
        DestroyGraphicalCultureDatabase();
    }

    template <class Load>
    static void Read(const std::string& text, Load&& load) {
        CInput input = CInput::Text(text, "rules.txt");
        load(*input);
    }

public:
    // Helpers the parametrised cases call too.
    static CCountryTag Tag(const char* text) { return GetCountryDatabase()->FindTag(text); }
    static CCountry& Country(const char* text) { return *GetCountry(Tag(text)); }
    static CProvince& P(int32_t id) { return *GetProvince(id); }
    // A province keeps its siege by a weak link only: the test holds the
    // siege it starts until it tears down, as the combat manager would.
    static std::vector<std::shared_ptr<CCombat>>& HeldCombats() {
        static std::vector<std::shared_ptr<CCombat>> held;
        return held;
    }
    static void HoldSiege(CProvince& province) {
        auto siege = std::make_shared<CSiegeCombat>();
        HeldCombats().push_back(siege);
        province.OnSiegeStarted(siege);
    }
    static const CBuilding* Building(const char* name) { return GetBuildingDatabase()->Find(name); }
    // A unit type of the name and creation index, read from the body, added
    // to the unit type database.
    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    static const CStaticModifier* Static(const char* name) { return GetStaticModifierDatabase()->Find(name); }
    static const CReligion* Religion(const char* name) { return GetReligionDatabase().Find(name); }
    static const CCulture* Culture(const char* name) { return GetCultureDatabase().Find(name); }

    // The country of aurelic faith, ostran culture and western technology
    // owns the provinces as cities of its faith and culture, with its
    // capital: the land the computer opponents' test worlds hand out.
    static void HoldCities(const char* tag, const std::vector<int32_t>& ids, int32_t capital) {
        CCountry& country = Country(tag);
        country.SetReligion(Religion("aurelic"));
        country.SetPrimaryCulture(Culture("ostran"));
        country.SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        for (int32_t id : ids) {
            P(id).SetOwner(Tag(tag), CKT7Date(), false, false);
            P(id).SetCitySize(CFixedPoint(2000000), false, false);
            P(id).SetReligion(Religion("aurelic"), false);
            P(id).SetCulture(Culture("ostran"), false);
        }
        country.SetCapitalId(capital);
    }

    // Owner (and controller) of each id, as history-free set-up does it.
    static void Own(const char* tag, std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) P(id).SetOwner(Tag(tag), CKT7Date(), false, false);
    }

    // The names of the modifier's sources, in the order added.
    static std::vector<std::string> SourceNames(const CModifier& modifier) {
        std::vector<std::string> names;
        for (const CModifier* source : modifier.GetSources()) {
            if (const auto* named = dynamic_cast<const CStaticModifier*>(source))
                names.push_back(named->GetName());
            else if (const auto* building = dynamic_cast<const CBuilding*>(source))
                names.push_back(building->GetName());
            else
                names.push_back("?");
        }
        return names;
    }

    TempDir m_dir;
    CScopedTextDatabase m_texts;
    CFakeGameStateView m_view;
    CRecordingMessagePresenter m_messages;
    CMap* m_map = nullptr;
};
