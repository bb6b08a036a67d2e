/*
 * Supplies the fixture for the country query tests and free helpers for their case tables. SetUp
 * builds on CTradeWorld: it publishes the fake view through g_queryView, installs the text
 * database, settles ownership and capitals, and only then works out the figures that rest on them.
 * TearDown withdraws the view and session and clears the papacy, empire, wars and relations, which
 * live outside the fixture and would otherwise reach the next test. The free functions forward to
 * static members, so a lambda in a table can arrange the world by tag or province id.
 */
#pragma once
// The country query tests' world: the strip framed in black with ports at A
// (1) and H (8), a technology with merchants (and the monopoly at level 1),
// VEL holding A to C (capital B) and ORM G and H (capital H), all cities,
// and the sample world's localisation of the queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "country/CountryQueryHooks.h"
#include "country/CountrySession.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/Construction.h"
#include "rules/Defines.h"
#include "source/map/TradeWorld.h"
#include "support/RecordingSession.h"

// A file that cannot be opened gives an empty string and no error, so a wrong KT7_SOURCE_DIR shows
// up later as missing texts. Binary mode keeps the line ends as they are stored.
inline std::string SampleLocalisation() {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/localisation/countryqueries.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The running test's game view, for the arrangements of the case tables.
inline CFakeGameStateView* g_queryView = nullptr;
// Null outside the span from SetUp to TearDown, so call it from a running test and do not keep the
// pointer.
inline CFakeGameStateView* CountryQueriesTestView() { return g_queryView; }

class CountryQueriesTest : public CTradeWorld {
protected:
    std::string TechnologyText() const override {
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 merchants = yes range = 10 land_morale = 1.5 }\r\n"
               "  technology = { id = 1 average_year = 1420 monopoly = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    // The strip framed in black, so that every province has a centre of its
    // own: A .. H (ids 1 .. 8) two pixels apart, over the sea S (id 9).
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        // The letters fill columns 1 to 16, two each: A takes 1 and 2, H takes 15 and 16. The
        // ports' x of 2.0 and 15.0 below rely on that, and terrainRows must keep the same shape,
        // with 2 under the S row.
        m.rows = {"##################", "#AABBCCDDEEFFGGHH#", "#AABBCCDDEEFFGGHH#", "#SSSSSSSSSSSSSSSS#"};
        m.terrainRows = {"111111111111111111", "111111111111111111", "111111111111111111",
                         "122222222222222221"};
        m.positions = "1 = { port = { x = 2.0 y = 3.0 } }\r\n8 = { port = { x = 15.0 y = 3.0 } }\r\n";
        return m;
    }

    void SetUp() override {
        CTradeWorld::SetUp();
        g_queryView = &m_view;
        m_sample = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\nREB;Rebels;\r\n" +
                SampleLocalisation(),
            GetSettings().GetLanguage());
        Own("VEL", {1, 2, 3});
        Own("ORM", {7, 8});
        for (int32_t id : {1, 2, 3, 7, 8}) P(id).SetCitySize(CFixedPoint(2000000), false, false);
        Country("VEL").SetCapitalId(2);
        Country("ORM").SetCapitalId(8);
        // Runs after the owners, city sizes and capitals are set; a test that changes owners later
        // has to refresh these results itself. TAM and KAL are included although they own nothing
        // here.
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            Country(tag).GetTechnologyStatus().RebuildBonuses();
            Country(tag).UpdateProvinceTotals();
        }
        // The session stays owned by the fixture; only its pointer is registered, so TearDown has
        // to withdraw it before m_session dies.
        SetSession(m_session.Get());
    }

    void TearDown() override {
        g_queryView = nullptr;
        SetSession(nullptr);
        SetColonyConstructionTextReader(nullptr);
        GetPapacy().SetController(CCountryTag());
        GetEmpire().Clear();
        ClearWarsAndAccess();
        ClearGameRelations();
        // Dropped by hand because the member would otherwise live until the fixture's destructor,
        // after the base has been torn down.
        m_sample.reset();
        CTradeWorld::TearDown();
    }

public:
    static CFixedPoint Fixed(int32_t raw) { return CFixedPoint(raw); }
    static int32_t Step() { return GetMap()->GetDistance(1, 2).GetRaw(); }
    template <class T>
    static CRelation* Relate(const char* first, const char* second) {
        // Tags and start date are set before ownership moves to the game relations. The returned
        // pointer does not own the relation and dangles once ClearGameRelations has run.
        auto relation = std::make_unique<T>();
        relation->Init(Tag(first), Tag(second), CKT7Date("1440.1.1"));
        return AddGameRelation(std::move(relation));
    }
    // Sends the whole list through the reader again with one entry replaced by raw, in
    // thousandths. A list name other than "military" takes the diplomacy count and values. An
    // index past the end replaces nothing.
    static void SetDefinesValue(const char* list, size_t index, int32_t raw) {
        const size_t count = std::string(list) == "military" ? CDefines::kMilitaryCount : CDefines::kDiplomacyCount;
        std::string text = std::string(list) + " = {";
        for (size_t i = 0; i < count; ++i) {
            const CFixedPoint v = std::string(list) == "military" ? GetDefines()->GetMilitaryValue(i)
                                                                  : GetDefines()->GetDiplomacyValue(i);
            const int32_t value = i == index ? raw : v.GetRaw();
            // Adding 1000 and cutting the first digit keeps the leading zeros of the fraction: 50
            // gives 1050, then "050", written as 0.050.
            text += " " + std::to_string(value / 1000) + "." + std::to_string(1000 + std::abs(value) % 1000).substr(1);
        }
        Read(text + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
    }

    std::unique_ptr<CScopedTextDatabase> m_sample;
    CRecordingSession m_session;
};

// The fixture's helpers for the arrangements of the case tables.
inline CProvince& P(int32_t id) { return CProvinceWorld::P(id); }
inline CCountryTag Tag(const char* text) { return CProvinceWorld::Tag(text); }
inline CCountry& Country(const char* text) { return CProvinceWorld::Country(text); }
inline const CReligion* Religion(const char* name) { return CProvinceWorld::Religion(name); }
inline void SetEconomyValue(size_t index, int32_t raw) { CTradeWorld::SetEconomyValue(index, raw); }
template <class T>
CRelation* Relate(const char* first, const char* second) {
    return CountryQueriesTest::Relate<T>(first, second);
}

// One table row; arrange receives the fixture so that it can reach the public members, such as
// m_session and SetDefinesValue.
struct SRefusalCase {
    const char* name;
    std::function<void(CountryQueriesTest&)> arrange;
    int32_t province;
    const char* expected;
};

// A construction of a kind, under way until 1460.
class CTestConstruction : public CConstruction {
public:
    CTestConstruction(int32_t type, const char* tag) : m_type(type) {
        SetCountry(CProvinceWorld::Tag(tag));
        SetDates(CKT7Date("1450.1.1"), CKT7Date("1460.1.1"));
    }
    int32_t GetType() const override { return m_type; }
    bool IsMilitary() const override { return m_type == KW_MILITARY_CONSTRUCTION; }
    // Reports success and touches nothing, as does OnComplete, so the construction can be queried
    // without altering the map.
    bool CreateMapObject() override { return true; }
    bool OnComplete() override { return true; }

private:
    int32_t m_type;
};
