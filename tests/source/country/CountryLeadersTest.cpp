/*
 * Tests the names a country gives to regiments and ships, the early exits of the mercenary refill,
 * and the recording of a leader. The names already taken come from units raised through Raise, and
 * the tests swap in small text databases so that a pattern with or without a number can be tried.
 * Where the path taken matters more than the result, the global count of random draws is set to
 * zero just before the call and compared after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CountryTestSupport.h"
#include "country/CountryHistory.h"
#include "country/PossibleMercenary.h"
#include "data/Random.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/UnitType.h"

namespace {

class CountryLeadersTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadCountries("REB = { graphical_culture = latingfx }\n"
                      "VEL = { graphical_culture = latingfx leader_names = { Brand } ship_names = { Swan Heron Crane } }\n");
    }
    void TearDown() override {
        // MercenaryRefillBounds fills the global defines, so they are dropped here, before the
        // base fixture takes down the rest.
        DestroyDefines();
        CCountryFixture::TearDown();
    }

    // An army (or navy) of the country whose subunits bear the names.
    void Raise(CCountry& country, bool navy, std::initializer_list<const char*> names, bool mercenary = false) {
        std::unique_ptr<CUnit> unit;
        if (navy) unit = std::make_unique<CNavy>();
        else unit = std::make_unique<CArmy>();
        for (const char* name : names) {
            std::unique_ptr<CSubUnit> sub;
            if (navy) sub = std::make_unique<CShip>();
            else sub = std::make_unique<CRegiment>();
            sub->SetName(name);
            sub->SetMercenary(mercenary);
            unit->AddSubUnit(std::move(sub));
        }
        country.AddUnit(std::move(unit));
    }

    const CSubUnitDefinition& Definition(const char* name) { return *GetSubUnitDefinitionDatabase().Find(name); }

    CFakeGameStateView m_view{CKT7Date("1500.6.1")};
};

struct SOrdinalCase {
    int32_t number;
    const char* key;
};

TEST_F(CountryLeadersTest, OrdinalSuffixesAreSpecialOnlyForElevenToThirteen) {
    // The special range is the number itself, not its last two digits: 11, 12 and 13 take TH,
    // while 111 and 113 go by their last digit and take ST and RD.
    for (const SOrdinalCase& c : {SOrdinalCase{1, "ST"}, {2, "ND"}, {3, "RD"}, {4, "TH"}, {11, "TH"}, {12, "TH"},
                                  {13, "TH"}, {21, "ST"}, {22, "ND"}, {111, "ST"}, {113, "RD"}}) {
        EXPECT_STREQ(CCountry::GetOrdinalSuffixKey(c.number), c.key) << c.number;
    }
}

TEST_F(CountryLeadersTest, RegimentNamesSkipTakenNumbers) {
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nREGIMENT_NAME;$NUM$$ORDER$ Foot;\r\nST;st;\r\nND;nd;\r\nRD;rd;\r\nTH;th;\r\n",
                              GetSettings().GetLanguage());
    CCountry& vel = Country("VEL");
    Raise(vel, false, {"1st Foot", "2nd Foot", "3rd Foot"});
    EXPECT_EQ(vel.GenerateRegimentName(Definition("footmen"), nullptr, false), "4th Foot");
}

// A company name that never changes with the number is taken after one try
// per regiment and one more, with the one draw of a company.
TEST_F(CountryLeadersTest, UnnumberedCompanyNameEndsTheSearch) {
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nMERCENARY_NAME;Free Company;\r\n", GetSettings().GetLanguage());
    CCountry& vel = Country("VEL");
    Raise(vel, false, {"Free Company", "Free Company"});
    GameRandomDrawCount = 0;
    EXPECT_EQ(vel.GenerateRegimentName(Definition("footmen"), nullptr, true), "Free Company");
    EXPECT_EQ(GameRandomDrawCount, 1);
}

TEST_F(CountryLeadersTest, ShipNamesFallBackToTheDefinition) {
    CCountry& vel = Country("VEL");
    Raise(vel, true, {"Swan", "Crane"});
    // Swan and Crane are taken, so Heron is the single free name, and the search has to end on it
    // whichever names the random picks hit first.
    EXPECT_EQ(vel.GenerateRegimentName(Definition("carrack"), nullptr, false), "Heron");
    Raise(vel, true, {"Heron"});
    GameRandomDrawCount = 0;
    // Three random picks, the list in order, no provinces: the type's name.
    EXPECT_EQ(vel.GenerateRegimentName(Definition("carrack"), nullptr, false), "carrack");
    EXPECT_EQ(GameRandomDrawCount, 3);
}

struct SRefillCase {
    const char* name;
    int32_t limit;
    int32_t prestige;
    int32_t mercenaries;
    int32_t draws;
};

// Without a capital no company is found; the draws show how far it got.
TEST_F(CountryLeadersTest, MercenaryRefillBounds) {
    for (const SRefillCase& c : {SRefillCase{"pool_full", 0, 0, 0, 0}, SRefillCase{"never_refills", 5, -1000, 10, 1}}) {
        SCOPED_TRACE(c.name);
        std::string values;
        // The values of the block are read by position: 32 zeros push the limit to index 32, the
        // one value the two rows vary. With a limit of 0 and no mercenaries the pool counts as
        // full before the roll, so no draw is made; with 5 the roll is made once.
        for (int32_t i = 0; i < 32; ++i) values += "0.000 ";
        values += std::to_string(c.limit) + ".000";
        CInput defines = CInput::Text("military = { " + values + " }\r\n", "defines.txt");
        GetDefines()->Read(*defines);
        CCountry& vel = Country("VEL");
        // ChangePrestige adds to what is there, and the same country serves both rows, so the
        // present value is subtracted to land exactly on the row's: -1000 is -1.000.
        vel.ChangePrestige(CFixedPoint(c.prestige) - vel.GetPrestige());
        Raise(vel, false, {}, true);
        for (int32_t i = 0; i < c.mercenaries; ++i) Raise(vel, false, {"Band"}, true);
        // The count is cleared after the units are raised, so it holds the draws of the refill
        // alone.
        GameRandomDrawCount = 0;
        vel.UpdateMercenaryPool();
        EXPECT_EQ(GameRandomDrawCount, c.draws);
        EXPECT_TRUE(vel.GetMercenaryOffers().empty());
    }
}

TEST_F(CountryLeadersTest, RecordedLeaderEntersTheHistory) {
    CCountry& vel = Country("VEL");
    CLeader leader;
    leader.SetName("Brand");
    vel.AddLeader(&leader, CKT7Date("1499.1.1"), true);
    ASSERT_EQ(vel.GetLeaders().size(), 1u);
    EXPECT_EQ(leader.GetActivationDate(), CKT7Date("1499.1.1"));
    EXPECT_FALSE(vel.GetHistory().IsEmpty());
    // The country is given the address of a local object, which dies at the end of this body,
    // before TearDown runs. It has to leave the country's list first, or the list would keep a
    // dangling pointer.
    vel.RemoveLeader(&leader);
}

}  // namespace
