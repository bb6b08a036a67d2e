// The province's map tooltip for the local player in every map mode, byte
// for byte, with terra incognita, the colonial and ship supply ranges and
// the relation keys in their order. In the expected texts '~' stands for the
// colour byte 0xA7.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "country/Relation.h"
#include "gui/TooltipData.h"
#include "map/CenterOfTrade.h"
#include "rules/Culture.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "source/map/ProvinceTextWorld.h"
#include "support/LogCapture.h"
#include "support/SampleLocalisationTables.h"
#include "support/SourceDir.h"
#include "text/Localisation.h"

namespace {

// Puts the provinces of a small test world into a chosen state, asks one of them for its tooltip
// and compares header and text exactly. The answer depends on shared state as it stands at the
// call: the player's country and the game flags in m_view, the map mode and front end flag in
// m_screen, and the countries and provinces themselves. The base fixture makes Velmar the player,
// one derived fixture starts a running game with a colonial range, and another takes diplomatic
// links from a parameter table. The last test needs no fixture and checks the text tables alone.
std::string Coloured(std::string text) {
    for (char& c : text)
        if (c == '~') c = '\xA7';
    return text;
}

class ProvinceTooltipTest : public CProvinceTextWorld {
protected:
    // The base set-up comes first because looking up VEL needs the countries it loads. A case may
    // replace the player afterwards.
    void SetUp() override {
        CProvinceTextWorld::SetUp();
        m_view.playerCountry = Tag("VEL").GetIndex();
    }

public:
    // The mode stays set in m_screen after the call. It is a plain number, so a case can also pass
    // one that names no mode.
    STooltipData Tip(int32_t id, int32_t mode) {
        m_screen.mapMode = mode;
        return P(id).GetTooltip();
    }
    // A is a city with Velmar's core and a port: it sends colonists and ships.
    static void HomePort() {
        // CFixedPoint counts in thousandths, so this is a city size of 1000.
        P(1).SetCitySize(CFixedPoint(1000000), false, false);
        P(1).AddCore(Tag("VEL"), false);
    }
};

TEST_F(ProvinceTooltipTest, UndiscoveredIsTerraIncognitaOutsideTheFrontEnd) {
    // Discovery has to be switched on for the unknown texts to appear. Both modes then give the
    // same two texts, without the province's name.
    m_view.discoveryOn = true;
    for (const int32_t mode : {MAP_MODE_POLITICAL, MAP_MODE_RELATIONS}) {
        const STooltipData tip = Tip(3, mode);
        EXPECT_EQ(tip.header, "Unknown");
        EXPECT_EQ(tip.text, "Unmapped");
    }
    // Discovery stays on here, so the front end flag alone brings the name back.
    m_screen.frontEnd = true;
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, "PROV3") << "the bookmark map shows it";
    m_screen.frontEnd = false;
    // With the front end flag off again, it is the discovery by the player's country that reveals
    // the province.
    P(3).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, "PROV3");
}

TEST_F(ProvinceTooltipTest, TerrainModeShowsWinterFortAndTheTerrainShares) {
    ReadInto(P(1), "winter = 2\r\n");
    STooltipData tip = Tip(1, MAP_MODE_TERRAIN);
    EXPECT_EQ(tip.header, "PROV1 (Velmar) - ( @VEL)\nWinter\nFort: none");
    EXPECT_EQ(tip.text, Coloured("plains: ~G75.00~W%\nforest: ~Y25.00~W%\n"));
    // Exactly a tenth is not above 10.
    tip = Tip(4, MAP_MODE_TERRAIN);
    // The colour letter follows the share: 75 and 90 take G, 25 takes Y, and 10 falls to the small
    // g.
    EXPECT_EQ(tip.text, Coloured("plains: ~G90.00~W%\nforest: ~g10.00~W%\n"));
    m_screen.frontEnd = true;
    EXPECT_EQ(Tip(1, MAP_MODE_TERRAIN).header, "PROV1 (Velmar) - ( @VEL)\nWinter") << "no fort on the front end";
}

TEST_F(ProvinceTooltipTest, PoliticalModeShowsBothFlagsOfAnOccupiedProvince) {
    // Only control changes hands. The name in brackets stays the owner's, and the flags read
    // controller first, then owner.
    P(2).SetController(Tag("ORM"), CKT7Date("1450.1.1"), false);
    EXPECT_EQ(Tip(2, MAP_MODE_POLITICAL).header, "PROV2 (Velmar) - ( @ORM/@VEL)");
    // In political mode the fort line needs a running game, which is why the header above lacks
    // it. The level 2000 below is 2 in thousandths.
    m_view.inGame = true;
    Local(2).SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(2000));
    EXPECT_EQ(Tip(2, MAP_MODE_POLITICAL).header, "PROV2 (Velmar) - ( @ORM/@VEL)\nFort: 2");
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, "PROV3\nFort: none") << "unowned land";
    EXPECT_EQ(Tip(4, MAP_MODE_POLITICAL).text, "");
}

TEST_F(ProvinceTooltipTest, ReligionModeNamesTheStateReligionWhenItDiffers) {
    P(2).SetReligion(GetReligionDatabase().Find("aurelic"), false);
    // The province is aurelic and its owner umbral, so a second line names the state's faith.
    // Giving both the same faith below drops that line and leaves the rest.
    Country("VEL").SetReligion(GetReligionDatabase().Find("umbral"));
    EXPECT_EQ(Tip(2, MAP_MODE_RELIGION).header, "PROV2 (Velmar)\nFaith: aurelic\nState faith: umbral\nFort: none");
    Country("VEL").SetReligion(GetReligionDatabase().Find("aurelic"));
    EXPECT_EQ(Tip(2, MAP_MODE_RELIGION).header, "PROV2 (Velmar)\nFaith: aurelic\nFort: none");
    EXPECT_EQ(Tip(5, MAP_MODE_RELIGION).header, "PROV5") << "sea";
}

TEST_F(ProvinceTooltipTest, EmpireModeMarksMembers) {
    EXPECT_EQ(Tip(2, MAP_MODE_EMPIRE).header, "PROV2 (Velmar)\nFort: none");
    P(2).JoinEmpire(false);
    EXPECT_EQ(Tip(2, MAP_MODE_EMPIRE).header, "PROV2 (Velmar)\nEmpire\nFort: none");
}

TEST_F(ProvinceTooltipTest, TradeModeShowsThePlayersMerchantsAtTheCentre) {
    CCenterOfTrade center(&P(1));
    // Province 2 trades in a centre that stands in province 1, hence the two names in the header.
    P(2).SetCenterOfTrade(&center);
    CCoTMerchant* record = center.GetMerchantRecord(Tag("VEL").GetIndex());
    // The record is used through its pointer from here on, so the test must stop if there is none.
    ASSERT_NE(record, nullptr);
    record->SetMerchantCount(3);
    // 41200 thousandths print as an income of 41.20. The figure after "Value" is another one and
    // stays 0.00.
    record->SetValue(CFixedPoint(41200));
    CKT7Date arrival("1450.7.2");
    record->AddEnroute(arrival);
    // With two merchants under way the text gives their count and one date, 1450.7.2, which is
    // both the first added and the earlier.
    record->AddEnroute(CKT7Date("1450.8.1"));
    const STooltipData tip = Tip(2, MAP_MODE_TRADE);
    EXPECT_EQ(tip.header, "PROV2 (Velmar) - trades in PROV1");
    EXPECT_EQ(tip.text, "Value 0.00 merchants 3 income 41.20\n2 coming from " + arrival.ToDisplayString());
    record->ClearEnroute();
    EXPECT_EQ(Tip(2, MAP_MODE_TRADE).text, "Value 0.00 merchants 3 income 41.20");
    // The centre is a local of this test, so the province must let go of it before the body ends.
    // The header loses its trade part as well.
    P(2).SetCenterOfTrade(nullptr);
    EXPECT_EQ(Tip(2, MAP_MODE_TRADE).header, "PROV2 (Velmar)");
    EXPECT_EQ(Tip(2, MAP_MODE_TRADE).text, "") << "no centre, no text";
}

TEST_F(ProvinceTooltipTest, RegionModeListsRegionsAndTheContinent) {
    // Regions come one to a line with a dash, and the continent follows without one.
    EXPECT_EQ(Tip(1, MAP_MODE_REGION).header, "PROV1 (Velmar)\n - heartland\n - borderland\nWest");
    EXPECT_EQ(Tip(5, MAP_MODE_REGION).header, "PROV5");
}

TEST_F(ProvinceTooltipTest, CultureModeNamesGroupAndCulture) {
    P(2).SetCulture(Culture("kelt"), false);
    EXPECT_EQ(Tip(2, MAP_MODE_CULTURE).header, "PROV2 (Velmar)\nnorthern (kelt)");
    EXPECT_EQ(Tip(3, MAP_MODE_CULTURE).header, "PROV3") << "no culture";
}

TEST_F(ProvinceTooltipTest, AModeOutsideTheEightAddsNothing) {
    // The eight modes are numbered 0 to 7, so 8 and -1 lie just outside at either end. The name
    // and owner remain, with no flags and no fort line.
    EXPECT_EQ(Tip(2, 8).header, "PROV2 (Velmar)");
    EXPECT_EQ(Tip(2, -1).header, "PROV2 (Velmar)");
}

// The relations a case links, removed after it.
using TooltipRelations = std::vector<std::unique_ptr<CRelation>>;

struct SRelationCase {
    // Becomes the end of the test's name, where GoogleTest accepts no spaces or punctuation.
    const char* name;
    // Called in the test body and not while the table is built, since the country tags can be
    // looked up only once the set-up has loaded the countries.
    std::function<void(TooltipRelations&)> make;
    const char* shown;
};

class ProvinceTooltipRelationTest : public ProvinceTooltipTest, public ::testing::WithParamInterface<SRelationCase> {};

// Ormand looks at Velmar's province.
TEST_P(ProvinceTooltipRelationTest, FirstRelationHeld) {
    // Replaces Velmar, the player of the base set-up, so that the owner is a foreign country.
    m_view.playerCountry = Tag("ORM").GetIndex();
    TooltipRelations relations;
    GetParam().make(relations);
    EXPECT_EQ(Tip(2, MAP_MODE_RELATIONS).header, std::string("PROV2 (Velmar)\n Velmar: ") + GetParam().shown + "\nFort: none");
    // Undoes the links in reverse order while the vector still owns them and the world still
    // stands. The check above is an EXPECT, so a wrong header does not skip this.
    for (auto it = relations.rbegin(); it != relations.rend(); ++it) (*it)->OnRemove();
}

// Makes a relation of type T, which the caller's list owns. Both parties are set before OnCreate
// puts it into force. The order of the tags matters for one-sided relations: the first is the
// senior of a union, the overlord of a vassal or the giver of a guarantee.
template <class T>
void Link(TooltipRelations& relations, const char* first, const char* second) {
    relations.push_back(std::make_unique<T>());
    relations.back()->Init(ProvinceTooltipTest::Tag(first), ProvinceTooltipTest::Tag(second), CKT7Date("1450.1.1"));
    relations.back()->OnCreate();
}

using TT = ProvinceTooltipTest;

// The word shown says what the owner is to Ormand: a guarantee from Ormand to Velmar reads
// Guarded, the reverse Guarding. The cases with two ties fix which one wins: war over alliance,
// marriage over alliance, comradeship over union.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProvinceTooltipRelationTest,
    ::testing::Values(
        SRelationCase{"Neutral", [](TooltipRelations&) {}, "Neutral"},
        SRelationCase{"AtWarEvenWhenAllied",
                      [](TooltipRelations& r) {
                          Link<CAlliance>(r, "ORM", "VEL");
                          SetAtWar(TT::Tag("ORM"), TT::Tag("VEL"), true);
                      },
                      "War"},
        SRelationCase{"OwnerLeadsAUnionOverUs", [](TooltipRelations& r) { Link<CUnion>(r, "VEL", "ORM"); }, "Our senior"},
        SRelationCase{"WeLeadAUnionOverTheOwner", [](TooltipRelations& r) { Link<CUnion>(r, "ORM", "VEL"); }, "Our junior"},
        SRelationCase{"OwnerIsOurVassal", [](TooltipRelations& r) { Link<CVassal>(r, "ORM", "VEL"); }, "Our vassal"},
        SRelationCase{"OwnerIsOurOverlord", [](TooltipRelations& r) { Link<CVassal>(r, "VEL", "ORM"); }, "Our overlord"},
        SRelationCase{"RoyalMarriageBeforeAlliance",
                      [](TooltipRelations& r) {
                          // The alliance is linked first, so showing the earliest link would give
                          // Allied instead.
                          Link<CAlliance>(r, "ORM", "VEL");
                          Link<CRoyalMarriage>(r, "ORM", "VEL");
                      },
                      "Married"},
        SRelationCase{"ComradeInArmsBeforeUnion",
                      [](TooltipRelations& r) {
                          Link<CUnion>(r, "VEL", "ORM");
                          // Comradeship is a flag in Ormand's own status towards Velmar, not a
                          // relation, so nothing goes into the list. The union alone would read
                          // "Our senior".
                          TT::Country("ORM").GetDiplomacyStatus(TT::Tag("VEL").GetIndex())->SetComradeInArms(true);
                      },
                      "War ally"},
        SRelationCase{"Alliance", [](TooltipRelations& r) { Link<CAlliance>(r, "VEL", "ORM"); }, "Allied"},
        SRelationCase{"WeGuaranteeTheOwner", [](TooltipRelations& r) { Link<CGuarantee>(r, "ORM", "VEL"); }, "Guarded"},
        SRelationCase{"TheOwnerGuaranteesUs", [](TooltipRelations& r) { Link<CGuarantee>(r, "VEL", "ORM"); }, "Guarding"}),
    [](const ::testing::TestParamInfo<SRelationCase>& info) { return std::string(info.param.name); });

TEST_F(ProvinceTooltipTest, RelationsModeOnlyForOwnedLand) {
    EXPECT_EQ(Tip(3, MAP_MODE_RELATIONS).header, "PROV3");
    EXPECT_EQ(Tip(5, MAP_MODE_RELATIONS).header, "PROV5");
}

// --- ranges while a game runs ----------------------------------------------------------------

class ProvinceTooltipRangeTest : public ProvinceTooltipTest {
protected:
    void SetUp() override {
        ProvinceTooltipTest::SetUp();
        // Turns on the range lines, and with them the fort line of political mode.
        m_view.inGame = true;
        // Colonial range 3.0.
        ReadInto(Country("VEL").GetTechnologyStatus(), "range = 3\r\n");
    }
};

TEST_F(ProvinceTooltipRangeTest, ColonialRangeNamesTheHomeNeighbourButKeepsThePortDistance) {
    HomePort();
    // A's port is 4 away from E; B, in the capital's area, borders E.
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, Coloured("PROV3\nRange: ~R4~W/3 <= PROV2\n\nFort: none"));
    // 500 is 0.5, which lifts the range from 3 to 3 x 1.5 = 4.5. The distance of 4 no longer
    // exceeds it, so R turns to Y.
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_RANGE, CFixedPoint(500));
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, Coloured("PROV3\nRange: ~Y4~W/4 <= PROV2\n\nFort: none"))
        << "a range of 4.5 is not exceeded; shown without decimals";
}

TEST_F(ProvinceTooltipRangeTest, WithoutAPortTheDistanceIsTheLargestInRed) {
    // 99999 stands in for a distance when no port can send. The neighbour is still named, as that
    // does not depend on the port.
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, Coloured("PROV3\nRange: ~R99999~W/3 <= PROV2\n\nFort: none"));
}

// A capital outside any owner area (here unowned E) names no neighbour: the
// sea S, in no area either, must not count as home.
TEST_F(ProvinceTooltipRangeTest, ACapitalWithoutAnAreaNamesNoNeighbour) {
    Country("VEL").SetCapitalId(3);
    // With neither a neighbour nor a port the whole range line is left out, even in a running
    // game.
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, "PROV3\nFort: none");
    HomePort();
    // Once there is a port, its own province fills the place of the missing neighbour.
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, Coloured("PROV3\nRange: ~R4~W/3 <= PROV1\n\nFort: none"));
}

TEST_F(ProvinceTooltipRangeTest, ShipSupplyRangeAndPatrol) {
    HomePort();
    ReadInto(P(5), "patrol = 3\r\n");
    // 2.828 on the map from A's port (the envoys' way knows no sea: 2000)
    // against military define 36 (0.5) x 3.0.
    EXPECT_EQ(Tip(5, MAP_MODE_POLITICAL).header, Coloured("PROV5\nShips: ~R3~W/1.5 <= PROV2\n patrol 3"));
    // A count of zero swaps the patrol line for a text of its own, set off by an empty line.
    ReadInto(P(5), "patrol = 0\r\n");
    EXPECT_EQ(Tip(5, MAP_MODE_POLITICAL).header, Coloured("PROV5\nShips: ~R3~W/1.5 <= PROV2\n\nNo patrol"));
}

TEST_F(ProvinceTooltipRangeTest, NoRangesOutsideTheGame) {
    HomePort();
    // The port is ready, so the flag alone keeps the range lines away.
    m_view.inGame = false;
    EXPECT_EQ(Tip(3, MAP_MODE_POLITICAL).header, "PROV3");
    EXPECT_EQ(Tip(5, MAP_MODE_POLITICAL).header, "PROV5");
}

}  // namespace

namespace {

// The sample world's tables give every key the province's tooltip and
// explanation texts ask for, and the new table repeats no key of another.
TEST(ProvinceTextKeysTest, TheSampleWorldLocalisesEveryKey) {
    const std::string joined = SampleWorldLocalisationTables();
    // The capture must exist before the tables are loaded, because duplicate keys are reported in
    // the log during loading.
    CLogCapture capture;
    CScopedTextDatabase texts(joined, 1);
    for (const SCapturedLogLine& line : capture.Lines())
        EXPECT_EQ(line.text.find("Duplicate text-key"), std::string::npos) << line.text;
    // Each key is checked with EXPECT, so one run names all that are absent.
    for (const char* key :
         {"BASE", "SUPPLY_OWNER", "SUPPLY_ALLIED", "SUPPLY_ACCESS", "SUPPLY_CONTROLLER", "SUPPLY_CONTROLLER_ALLIANCE",
          "SUPPLY_SIEGE", "FROM_TECHNOLOGY", "CANT_SEE_UNDER_FOW", "LIKELY_REBELS", "NATIONALISM_LASTS", "DIRECT_TAX",
          "DIRECT_TAX2", "NO_TARIFF_HERE", "TARIFF_EFF", "NO_OVERSEAS_PRODINCOME", "PROV_PROD_GOLD", "PROV_PROD_GOODS",
          "PROV_PROD_EFF", "PROV_PROD_TOTAL", "TERRA_INCOGNITA", "TI_DESC", "LEDGER_COLONIAL_RANGE", "SHIP_SUPPLY_RANGE",
          "PATROL_COUNTER", "SHIP_NO_PATROL", "FORT_LEVEL", "none", "MILD_WINTER", "NORMAL_WINTER", "SEVERE_WINTER",
          "PROVIRO_REL", "PROVIRO_SREL", "PROVIRO_EMPIRE", "PROVIRO_COT", "OL_COT_DESC", "OL_ENROUTE_COT_DESC",
          "ATWARWITHUS", "OURWARALLY", "LEADUNIONSUS", "INUNIONUS", "OURVASSAL", "LEADVASSALWE", "ROYALMARRIAGEWE",
          "ALLIEDWITHTHEM", "WEGUARANTEED", "THEYGUARANTING", "NEUTRAL", "MINIMUM_REVOLT_RISK"})
        EXPECT_TRUE(GetTextDatabase()->HasKey(key)) << key;
}

}  // namespace
