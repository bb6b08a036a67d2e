// Constructions: progress and the military queue, the four kinds'
// completions, the colonists' walk, the save rows and what a save may not
// bring in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "gui/TooltipData.h"
#include "map/ConstructionKinds.h"
#include "map/Port.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/map/NativeTypeStamp.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/BlobString.h"

namespace {

// Records what the map would show of constructions.
class CRecordingConstructionHook : public CRecordingGraphicalMap {
public:
    // Packs a call into one string such as "build@2(5,7)+bar", so a test can compare the whole
    // sequence of figures, order included, with one list.
    void ShowFigure(const CConstruction&, const std::string& figureType, const CProvince& province, int32_t x,
                    int32_t y, bool withBar) override {
        figures.push_back(figureType + "@" + std::to_string(province.GetId()) + "(" + std::to_string(x) + "," +
                          std::to_string(y) + (withBar ? ")+bar" : ")"));
    }
    void SetBarValue(const CConstruction&, uint16_t value) override { bars.push_back(value); }
    // Keeps the province where the current leg starts and the x position; the other arguments are
    // dropped.
    void PlaceWalker(const CConstruction&, const CProvince& legStart, float x, float, float, bool) override {
        walker.emplace_back(legStart.GetId(), x);
    }
    std::vector<std::string> figures;
    std::vector<uint16_t> bars;
    std::vector<std::pair<int32_t, float>> walker;
};

// A province world with one land and one ship type, a recording map, a known random sequence, and
// a religion and culture for VEL and ORM. The helpers add constructions that run from the world's
// date, and RunDays then moves that date on.
class CConstructionWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_infantry = AddUnitType("pikemen", 1, "type = infantry\r\n");
        m_ship = AddUnitType("carrack", 2, "type = big_ship\r\n");
        // The recording map has to be in place before a construction is added, because figures are
        // shown at that moment.
        InstallGraphicalMap(&m_hook);
        ResetConstructionQueries();
        // The missionary replay further down repeats the seed 77, so the two must change together.
        // Draws are counted from 0, and several tests expect an exact number of them.
        GameRandomSeed = 77;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        // A converted province takes the religion of the missionary's country and a new colony the
        // culture of its settlers, so both countries need one.
        for (const char* tag : {"VEL", "ORM"}) {
            Country(tag).SetReligion(Religion("aurelic"));
            Country(tag).SetPrimaryCulture(Culture("ostran"));
        }
    }
    // The order matters. Constructions go while the recording map is still installed, and the map
    // is uninstalled before the fixture that holds it is destroyed. The route finder is static and
    // would otherwise carry an injected path into the next test.
    void TearDown() override {
        CPathFind::SetColonistRouteFinder(nullptr);
        for (int32_t id = 1; id <= 9; ++id) P(id).DestroyConstructions();
        InstallGraphicalMap(nullptr);
        ResetConstructionQueries();
        CProvinceWorld::TearDown();
    }

    // The database owns the type; the returned pointer is for comparing and for setting up
    // constructions. The body is read as a unit file would be, and its type line decides whether
    // the construction raises an army or a navy.
    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    // Counts from the world's current date, which RunDays moves. After RunDays(2, 3), Day(1) is
    // the fourth day after the start.
    CKT7Date Day(int32_t days) const {
        CKT7Date date = m_view.date;
        date.AddDays(days);
        return date;
    }

    // The province takes ownership, so the returned pointer is good only until the construction
    // completes or is destroyed. Two constructions in one test need different ids.
    CMilitaryConstruction* AddMilitary(int32_t province, const char* tag, const CSubUnitDefinition* type, int32_t days,
                                       int32_t id = 1) {
        auto construction = std::make_unique<CMilitaryConstruction>();
        CMilitaryConstruction* raw = construction.get();
        raw->SetBuiltType(type);
        // The first id is for the unit, the second for its regiment or ship. The offset of 1000
        // keeps them apart: id 5 gives 43/5 and 43/1005.
        raw->SetIds(CId(43, id), CId(43, id + 1000));
        raw->SetCountry(Tag(tag));
        raw->SetDates(m_view.date, Day(days));
        // Type, country and dates are set before this call because the province shows the figure
        // as it takes the construction in.
        P(province).AddConstruction(std::move(construction));
        return raw;
    }

    CBuildingConstruction* AddBuilding(int32_t province, const char* tag, const char* building, int32_t days) {
        auto construction = std::make_unique<CBuildingConstruction>();
        CBuildingConstruction* raw = construction.get();
        raw->SetBuiltType(Building(building));
        raw->SetCountry(Tag(tag));
        raw->SetDates(m_view.date, Day(days));
        P(province).AddConstruction(std::move(construction));
        return raw;
    }

    // What a colony is "built from" is the province its settlers leave, so the origin goes where
    // other kinds put a building or unit type. With noFigure set it stands for a colony founded by
    // an effect.
    CColonyConstruction* AddColony(int32_t province, const char* tag, int32_t origin, int32_t days,
                                   bool noFigure = false) {
        auto construction = std::make_unique<CColonyConstruction>();
        CColonyConstruction* raw = construction.get();
        raw->SetBuiltType(&P(origin));
        raw->SetNoFigure(noFigure);
        raw->SetCountry(Tag(tag));
        raw->SetDates(m_view.date, Day(days));
        P(province).AddConstruction(std::move(construction));
        return raw;
    }

    CMissionaryConstruction* AddMissionary(int32_t province, const char* tag) {
        auto construction = std::make_unique<CMissionaryConstruction>();
        CMissionaryConstruction* raw = construction.get();
        raw->SetCountry(Tag(tag));
        // A missionary ends by converting and not by its date, so the end is put 1000 years of 365
        // days away, beyond the reach of these tests.
        raw->SetDates(m_view.date, Day(365000));
        P(province).AddConstruction(std::move(construction));
        return raw;
    }

    // Runs the province's constructions for the days after today.
    void RunDays(int32_t province, int32_t days) {
        // The date moves before the update, so the start day itself is not run. Ten days on a
        // construction of ten days make the last update fall on the due day.
        for (int32_t i = 0; i < days; ++i) {
            m_view.date.AddDays(1);
            P(province).UpdateConstructions(m_view.date);
        }
    }

    // Gives the types in the order the messages came, so comparing with a list of one also proves
    // that there was just one message.
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> names;
        for (const CMessage& message : m_messages.GetMessages()) names.push_back(message.GetType()->GetName());
        return names;
    }

    const CSubUnitDefinition* m_infantry = nullptr;
    const CSubUnitDefinition* m_ship = nullptr;
    CRecordingConstructionHook m_hook;
};

using ConstructionTest = CConstructionWorld;

// --- progress and the daily walk ------------------------------------------------------------

struct SProgressCase {
    const char* name;
    int32_t length;
    int32_t day;
    // Whole percent, truncated.
    int32_t progress;
    const char* start = nullptr;  // the start date; null: the world's date
};

class ConstructionProgressTest : public CConstructionWorld, public ::testing::WithParamInterface<SProgressCase> {};

TEST_P(ConstructionProgressTest, ProgressIsTheShareOfDaysPassed) {
    const SProgressCase& c = GetParam();
    // Must come before the construction is added, since AddBuilding and Day both count from the
    // world's date.
    if (c.start) m_view.date = CKT7Date(c.start);
    CBuildingConstruction* construction = AddBuilding(2, "VEL", "temple", c.length);
    // Calls the update directly instead of through the province. The province would complete the
    // construction on its due day, and the 100 could not be seen.
    construction->DailyUpdate(Day(c.day));
    EXPECT_EQ(construction->GetProgress(), c.progress);
    EXPECT_EQ(construction->GetTotalDays(), c.length);
}

INSTANTIATE_TEST_SUITE_P(Days, ConstructionProgressTest,
                         ::testing::Values(SProgressCase{"StartDay", 10, 0, 0}, SProgressCase{"Halfway", 10, 5, 50},
                                           SProgressCase{"DueDay", 10, 10, 100},
                                           SProgressCase{"ThirdTruncated", 3, 1, 33},
                                           // From 1450.12.27, due 1451.1.6: a year counts 365 days.
                                           SProgressCase{"AcrossNewYear", 10, 5, 50, "1450.12.27"},
                                           // No days at all: done, not a division by zero.
                                           SProgressCase{"NoDays", 0, 0, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nine of ten days give 90 percent and no temple. The tenth update completes the construction and
// takes it off the list instead of showing 100.
TEST_F(ConstructionTest, TheDueDayCompletesInsteadOfAdvancing) {
    Own("VEL", {2});
    AddBuilding(2, "VEL", "temple", 10);
    RunDays(2, 9);
    ASSERT_EQ(P(2).GetConstructions().GetCount(), 1);
    EXPECT_EQ(P(2).GetConstructions().GetFirst()->GetValue()->GetProgress(), 90);
    EXPECT_FALSE(P(2).HasBuilding(Building("temple")));
    RunDays(2, 1);
    EXPECT_FALSE(P(2).HasConstruction());
    EXPECT_TRUE(P(2).HasBuilding(Building("temple")));
}

// Just one unit is in training at a time, and the queue waits by having its dates moved. After
// three days the second one starts at day 3 and is due at day 7, still four days long. The
// building is outside the queue and reaches 3 of 10 days, 30 percent.
TEST_F(ConstructionTest, OnlyTheFirstMilitaryConstructionAdvancesTheOthersWaitWhole) {
    Own("VEL", {2});
    CMilitaryConstruction* first = AddMilitary(2, "VEL", m_infantry, 4, 1);
    CMilitaryConstruction* second = AddMilitary(2, "VEL", m_infantry, 4, 2);
    CBuildingConstruction* building = AddBuilding(2, "VEL", "temple", 10);
    const CKT7Date start = m_view.date;
    RunDays(2, 3);
    EXPECT_EQ(first->GetProgress(), 75);
    EXPECT_EQ(second->GetProgress(), 0);
    CKT7Date moved = start;
    moved.AddDays(3);
    EXPECT_EQ(second->GetStartDate(), moved);
    moved.AddDays(4);
    EXPECT_EQ(second->GetCompletionDate(), moved);
    EXPECT_EQ(second->DaysSinceStart(second->GetCompletionDate()), 4);
    EXPECT_EQ(building->GetProgress(), 30);
    RunDays(2, 1);
    // The first is done (and still held the second back that day); the
    // second now runs its four days while the building goes on.
    ASSERT_EQ(Country("VEL").GetUnits().size(), 1u);
    // The second unit's start came to rest at day 4, so after day 7 it has done three of four
    // days, 75 percent. Day 8 completes it and brings the building to 8 of 10 days.
    RunDays(2, 3);
    EXPECT_EQ(second->GetProgress(), 75);
    RunDays(2, 1);
    EXPECT_EQ(Country("VEL").GetUnits().size(), 2u);
    EXPECT_EQ(P(2).GetConstructions().GetCount(), 1);
    EXPECT_EQ(building->GetProgress(), 80);
}

// A completion that destroys every construction of the province (as a
// colony changing the owner may): the walk goes on over marked entries.
class CDestroyingConstruction : public CBuildingConstruction {
public:
    // Destroys the whole list, itself included, while the province is still walking over it.
    bool OnComplete() override {
        GetProvince()->DestroyConstructions();
        return true;
    }
};

// The fort is due the same day but stands behind the destroying construction. The walk must treat
// it as gone, so it is neither completed nor left in the list.
TEST_F(ConstructionTest, ACompletionThatDestroysEveryConstructionEndsTheWalkSafely) {
    Own("VEL", {2});
    auto destroying = std::make_unique<CDestroyingConstruction>();
    destroying->SetBuiltType(Building("temple"));
    destroying->SetCountry(Tag("VEL"));
    destroying->SetDates(m_view.date, Day(1));
    P(2).AddConstruction(std::move(destroying));
    AddBuilding(2, "VEL", "fort", 1);
    AddMissionary(2, "ORM");
    RunDays(2, 1);
    EXPECT_FALSE(P(2).HasConstruction());
    EXPECT_FALSE(P(2).HasBuilding(Building("fort")));
}

// --- military ---------------------------------------------------------------------------------

TEST_F(ConstructionTest, AMilitaryConstructionRaisesAnArmyOfOneRegiment) {
    Own("VEL", {2});
    // VEL is made the player so that the empty message list at the end means something: even the
    // player is not told of a finished unit.
    m_view.playerCountry = Tag("VEL").GetIndex();
    AddMilitary(2, "VEL", m_infantry, 1, 5);
    RunDays(2, 1);
    ASSERT_EQ(Country("VEL").GetUnits().size(), 1u);
    const CUnit& army = *Country("VEL").GetUnits().front();
    EXPECT_TRUE(army.IsArmy());
    EXPECT_EQ(army.GetId(), CId(43, 5));
    EXPECT_EQ(army.GetLocation(), &P(2));
    EXPECT_TRUE(P(2).GetUnits().Contains(&army));
    ASSERT_EQ(army.GetSubUnitCount(), 1);
    const CSubUnit& regiment = *army.GetSubUnits().GetFirst()->GetValue();
    EXPECT_TRUE(regiment.IsRegiment());
    EXPECT_EQ(regiment.GetId(), CId(43, 1005));
    EXPECT_EQ(regiment.GetType(), m_infantry);
    EXPECT_EQ(regiment.GetHome(), &P(2));
    EXPECT_EQ(regiment.GetOwner(), Tag("VEL"));
    EXPECT_FALSE(regiment.IsMercenary());
    // Raw values are thousandths, so this is 1000.000 men. The army's total below is raw 1000, or
    // 1.000, so it counts in full regiments and not in men.
    EXPECT_EQ(regiment.GetMaxStrength(), CFixedPoint(1000000));  // 1000 men
    EXPECT_EQ(army.GetTotalStrength(), CFixedPoint(1000));
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

struct SRaiseCase {
    const char* name;
    const char* tag;
    bool ownsProvince;
    // The units the country has once the construction is done; 0 means it ended without raising
    // any.
    size_t units;
};

class MilitaryRaiseTest : public CConstructionWorld, public ::testing::WithParamInterface<SRaiseCase> {};

// The country is given province 3 while the unit is trained in province 2, so owning a province
// anywhere is what counts. The construction leaves the list whether or not a unit comes of it.
TEST_P(MilitaryRaiseTest, OnlyACountryWithProvincesOrASpecialTagRaises) {
    const SRaiseCase& c = GetParam();
    if (c.ownsProvince) Own(c.tag, {3});
    AddMilitary(2, c.tag, m_infantry, 1);
    RunDays(2, 1);
    EXPECT_EQ(Country(c.tag).GetUnits().size(), c.units);
    EXPECT_FALSE(P(2).HasConstruction());
}

INSTANTIATE_TEST_SUITE_P(Tags, MilitaryRaiseTest,
                         ::testing::Values(SRaiseCase{"WithProvinces", "VEL", true, 1},
                                           SRaiseCase{"WithoutProvinces", "VEL", false, 0},
                                           SRaiseCase{"Rebels", "REB", false, 1},
                                           SRaiseCase{"Natives", "NAT", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, PiratesShowNoFigureAndWarnThePlayerOnce) {
    Own("VEL", {1, 3});
    m_view.playerCountry = Tag("VEL").GetIndex();
    // The test reads this message type in before the ship is done, with logging on, so that the
    // warning can be looked for by name.
    Read("PIRATES = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    // Replaces just the naval morale answer; the other queries keep their defaults. The new ship
    // must then carry 4.500.
    SetConstructionQueries({.navalMorale = [](const CCountry&) { return CFixedPoint(4500); }});
    AddMilitary(2, "PIR", m_ship, 1);
    EXPECT_TRUE(m_hook.figures.empty());
    RunDays(2, 1);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"PIRATES"});
    ASSERT_EQ(Country("PIR").GetUnits().size(), 1u);
    const CUnit& navy = *Country("PIR").GetUnits().front();
    EXPECT_TRUE(navy.IsNavy());
    EXPECT_EQ(navy.GetSubUnits().GetFirst()->GetValue()->GetMorale(), CFixedPoint(4500));
}

// Without a test's answer, the pirates' new ship has their own naval morale.
TEST_F(ConstructionTest, PirateShipsTakeThePiratesNavalMorale) {
    Read("PIRATES = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    // No query is set in this test, so the ship's 2.500 can come only from the modifier of the
    // pirates' own country.
    Country("PIR").GetTotalModifier().SetValue(MODIFIER_NAVAL_MORALE, CFixedPoint(2500));
    AddMilitary(2, "PIR", m_ship, 1);
    RunDays(2, 1);
    ASSERT_EQ(Country("PIR").GetUnits().size(), 1u);
    const CUnit& navy = *Country("PIR").GetUnits().front();
    EXPECT_EQ(navy.GetSubUnits().GetFirst()->GetValue()->GetMorale(), CFixedPoint(2500));
}

// Figures stand relative to the province's unit position: units in training one pixel to the left,
// buildings and missionaries two to the left and one down. The missionary is the one without a
// progress bar.
TEST_F(ConstructionTest, FiguresStandLeftOfTheProvinceMilitaryOnesLess) {
    Own("VEL", {2});
    AddMilitary(2, "VEL", m_infantry, 3);
    AddMilitary(2, "VEL", m_ship, 3);
    AddBuilding(2, "VEL", "temple", 3);
    AddMissionary(2, "ORM");
    const CProvinceTemplate& t = *P(2).GetTemplate();
    // Measured from the point the province's map object stands at, which
    // here (a mean on the map's first row) is not its centre.
    ASSERT_NE(t.GetPixelOrigin(), t.GetCentre());
    const int32_t x = t.GetUnitPosition().x - t.GetPixelOrigin().x;
    const int32_t y = t.GetUnitPosition().y - t.GetPixelOrigin().y;
    // Builds the same text as the recording map's ShowFigure; the two formats must stay alike.
    const auto at = [](const char* type, int32_t px, int32_t py, bool bar) {
        return std::string(type) + "@2(" + std::to_string(px) + "," + std::to_string(py) + (bar ? ")+bar" : ")");
    };
    EXPECT_EQ(m_hook.figures, (std::vector<std::string>{
                                  at("build_army", x - 1, y, true), at("build_navy", x - 1, y, true),
                                  at("build", x - 2, y + 1, true), at("solarite_missionary", x - 2, y + 1, false)}));
}

// The tooltip counts the units waiting behind the one in training. Three in province 2 make "2
// queued", even when asked of the second. A single one in province 3 shows no count, and neither
// does a call without a province, which has no queue to look at.
TEST_F(ConstructionTest, TheQueueTooltipCountsTheMilitaryConstructionsWaiting) {
    CScopedTextDatabase texts(
        "CODE;ENGLISH;\r\nMIL_CONST_TIP;$TYPE$ on $DATE$;\r\n"
        "CURRENTLY_QUEUED;$SIZE$ queued;\r\npikemen;Pikemen;\r\n",
        GetSettings().GetLanguage());
    Own("VEL", {2});
    CMilitaryConstruction* single = AddMilitary(3, "VEL", m_infantry, 3);
    EXPECT_EQ(single->GetTooltip(&P(3)).header.find("queued"), std::string::npos);
    AddMilitary(2, "VEL", m_infantry, 3, 1);
    CMilitaryConstruction* second = AddMilitary(2, "VEL", m_infantry, 3, 2);
    AddMilitary(2, "VEL", m_infantry, 3, 3);
    const std::string header = second->GetTooltip(&P(2)).header;
    // The unit type is shown by its text, "Pikemen", and not by its key; 7 is the length of that
    // word.
    EXPECT_EQ(header.substr(0, 7), "Pikemen");
    EXPECT_NE(header.find("\n2 queued"), std::string::npos) << header;
    EXPECT_EQ(second->GetTooltip(nullptr).header.find("queued"), std::string::npos);
}

// --- buildings --------------------------------------------------------------------------------

struct SBuildingDoneCase {
    const char* name;
    bool player;
    size_t messages;
};

class BuildingDoneTest : public CConstructionWorld, public ::testing::WithParamInterface<SBuildingDoneCase> {};

// The temple is built in both cases, so the difference in messages comes from who the player is
// and not from whether the construction finished.
TEST_P(BuildingDoneTest, OnlyThePlayerHearsOfABuildingDone) {
    Read("BUILDING_DONE = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    Own("VEL", {2});
    m_view.playerCountry = Tag(GetParam().player ? "VEL" : "ORM").GetIndex();
    AddBuilding(2, "VEL", "temple", 2);
    RunDays(2, 2);
    EXPECT_TRUE(P(2).HasBuilding(Building("temple")));
    EXPECT_EQ(m_messages.GetMessages().size(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Owners, BuildingDoneTest,
                         ::testing::Values(SBuildingDoneCase{"Player", true, 1}, SBuildingDoneCase{"Other", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- missionaries -----------------------------------------------------------------------------

TEST_F(ConstructionTest, AMissionaryInAProvinceOfItsReligionEndsWithoutADraw) {
    Own("ORM", {2});
    // The province already has VEL's religion from SetUp, so the missionary has nothing to do. It
    // is dropped on its first day, before a random number is drawn.
    P(2).SetReligion(Religion("aurelic"), false);
    AddMissionary(2, "VEL");
    RunDays(2, 1);
    EXPECT_FALSE(P(2).HasConstruction());
    EXPECT_EQ(GameRandomDrawCount, 0);
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

// A missionary draws twice a day only when the first draw passes. With a chance of zero it fails
// each day, so 2000 days make 2000 draws and the missionary stays at work.
TEST_F(ConstructionTest, AChanceOfZeroNeverConvertsAndDrawsOnceADay) {
    Own("ORM", {2});
    P(2).SetReligion(Religion("umbral"), false);
    AddMissionary(2, "VEL");
    RunDays(2, 2000);
    EXPECT_EQ(P(2).GetReligion(), Religion("umbral"));
    EXPECT_TRUE(P(2).HasConstruction());
    EXPECT_EQ(GameRandomDrawCount, 2000);
}

TEST_F(ConstructionTest, ASeededMissionaryConvertsOnTheDayItsTwoDrawsPass) {
    Read("MISSSUCC = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    Own("ORM", {2});
    // ORM owns the province and VEL sent the missionary, so the message expected here goes to the
    // owner of the converted province.
    m_view.playerCountry = Tag("ORM").GetIndex();
    P(2).SetReligion(Religion("umbral"), false);
    // Raw 1000 is 1.000, a chance that the first draw cannot miss.
    SetConstructionQueries({.missionaryChance = [](const CCountry&, const CProvince&) { return CFixedPoint(1000); }});
    AddMissionary(2, "VEL");
    // A chance of 1.000 passes every first draw: two draws a day, and the
    // day the second is a multiple of 365 converts.
    int32_t days = 0;
    // The limit of 5000 days ends the test with a failure, instead of a loop without end, should
    // the conversion not come.
    while (P(2).HasConstruction() && days < 5000) {
        RunDays(2, 1);
        ++days;
    }
    ASSERT_FALSE(P(2).HasConstruction());
    EXPECT_EQ(GameRandomDrawCount, 2 * days);
    EXPECT_EQ(P(2).GetReligion(), Religion("aurelic"));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MISSSUCC"});
    // The same seed converts on the same day.
    CRandomGenerator replay;
    // Replays the game's sequence from the same seed. The first number of each day is the chance
    // draw, thrown away because it passes; the second converts when it divides by 365. An extra
    // draw anywhere in the daily update would shift the sequence and fail the test.
    replay.Seed(77);
    int32_t expected = 0;
    for (int32_t day = 1;; ++day) {
        replay.Next();
        if (replay.Next() % 365 == 0) {
            expected = day;
            break;
        }
    }
    EXPECT_EQ(days, expected);
}

// --- colonies ---------------------------------------------------------------------------------

TEST_F(ConstructionTest, AColonyOfTheEffectAlwaysSettlesSilently) {
    // The message type is logged and VEL is the player, so the empty message list below shows that
    // the colony itself keeps silent, not that nobody would have heard.
    Read("COLSUCCESS = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    m_view.playerCountry = Tag("VEL").GetIndex();
    Own("VEL", {2});
    P(4).SetCitySize(CFixedPoint(0), false, false);
    // With zero days the colony is due on the day it is added. RunDays first updates it a day
    // later, which must still complete it.
    AddColony(4, "VEL", 2, 0, true);
    EXPECT_TRUE(m_hook.figures.empty());
    // A colony without a figure is not entered in the country's list of colonies under way, unlike
    // the one in the test of chances below.
    EXPECT_TRUE(Country("VEL").GetColoniesUnderWay().empty());
    RunDays(4, 1);
    EXPECT_EQ(P(4).GetOwnerTag(), Tag("VEL"));
    // Settlers add raw 100000, or 100.000, to a city of 0.
    EXPECT_EQ(P(4).GetCitySize(), CFixedPoint(100000));
    EXPECT_EQ(P(4).GetCulture(), Culture("ostran"));
    EXPECT_TRUE(m_messages.GetMessages().empty());
    // The draw is made all the same.
    EXPECT_EQ(GameRandomDrawCount, 1);
}

struct SColonyCase {
    const char* name;
    // In thousandths: 1000 is certain and 0 is impossible.
    int32_t chance;
    bool owned;
    // The owner expected afterwards; "---" is the empty tag of a province nobody owns.
    const char* owner;
    int32_t citySize;
};

class ColonySettleTest : public CConstructionWorld, public ::testing::WithParamInterface<SColonyCase> {};

// A success adds 100.000 to the city of 5.000, making 105.000; a failure leaves 5.000 and no
// owner. In a province that is already owned the city grows, but the owner's prestige stays as it
// was.
TEST_P(ColonySettleTest, TheChanceDecidesAndAnOwnedProvinceOnlyGrows) {
    const SColonyCase& c = GetParam();
    Own("VEL", {2});
    if (c.owned) Own("VEL", {4});
    P(4).SetCitySize(CFixedPoint(5000), false, false);
    // Copied into a local so that the lambda captures a plain number.
    const int32_t chance = c.chance;
    SetConstructionQueries(
        {.colonistChance = [chance](const CCountry&, const CProvince&) { return CFixedPoint(chance); }});
    const CFixedPoint prestige = Country("VEL").GetPrestige();
    AddColony(4, "VEL", 2, 3);
    // The colony is listed with its country while it runs and must leave the list at its end,
    // whether it succeeds or fails.
    EXPECT_EQ(Country("VEL").GetColoniesUnderWay().size(), 1u);
    RunDays(4, 3);
    EXPECT_TRUE(Country("VEL").GetColoniesUnderWay().empty());
    EXPECT_EQ(P(4).GetOwnerTag().GetText(), c.owner);
    EXPECT_EQ(P(4).GetCitySize().GetRaw(), c.citySize);
    if (c.owned) { EXPECT_EQ(Country("VEL").GetPrestige(), prestige); }
}

INSTANTIATE_TEST_SUITE_P(Chances, ColonySettleTest,
                         ::testing::Values(SColonyCase{"Certain", 1000, false, "VEL", 105000},
                                           // GetRandom is never negative: a chance of 0 never settles.
                                           SColonyCase{"Never", 0, false, "---", 5000},
                                           SColonyCase{"OwnedGrowsOnly", 1000, true, "VEL", 105000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, AFailedColonyRaisesNativesOnlyWhereSomeoneStands) {
    Own("VEL", {2});
    // A human player's colonists meet natives drawn by 20: hostileness 20
    // always rises where it may.
    m_view.playerCountry = Tag("VEL").GetIndex();
    CNativeTypeStamp natives("pikemen", {4});
    P(4).SetNativeSize(CFixedPoint(2000), false);
    // No colonist chance is set in this test, so both colonies below fail and the natives' part is
    // reached.
    P(4).SetNativeHostileness(20, false);
    AddColony(4, "VEL", 2, 1);
    RunDays(4, 1);
    // Nobody stands there and nobody owns it: one draw, no natives.
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_TRUE(Country("NAT").GetUnits().empty());
    // The natives need someone to rise against. An army in the province is enough, even though
    // nobody owns it.
    CArmy guest;
    guest.SetOwner(Tag("VEL"));
    guest.SetLocation(&P(4));
    AddColony(4, "VEL", 2, 1);
    RunDays(4, 1);
    // The first colony made one draw, for its chance. The second made two, for its chance and the
    // natives' roll, which brings the count to 3.
    EXPECT_EQ(GameRandomDrawCount, 3);
    ASSERT_EQ(Country("NAT").GetUnits().size(), 1u);
    EXPECT_EQ(Country("NAT").GetUnits()[0]->GetLocation(), &P(4));
    // The army is a local variable, so it has to leave the province before it is destroyed;
    // otherwise the province would keep a pointer to it.
    guest.SetLocation(nullptr);
}

TEST_F(ConstructionTest, NativesOfHostilenessZeroNeverRise) {
    // VEL owns the target as well, so the natives' roll is made without an army standing there.
    Own("VEL", {2, 4});
    CNativeTypeStamp natives("pikemen", {4});
    P(4).SetNativeSize(CFixedPoint(2000), false);
    P(4).SetNativeHostileness(0, false);
    // Every colony fails, so each one draws its chance and the natives' roll.
    SetConstructionQueries({.colonistChance = [](const CCountry&, const CProvince&) { return CFixedPoint(0); }});
    for (int32_t i = 0; i < 50; ++i) {
        AddColony(4, "VEL", 2, 1);
        RunDays(4, 1);
    }
    // Two draws for each of the 50 failed colonies. The count proves that the natives were rolled
    // for and lost, not passed over.
    EXPECT_EQ(GameRandomDrawCount, 100);
    EXPECT_TRUE(Country("NAT").GetUnits().empty());
}

TEST_F(ConstructionTest, ASettledCityAbsorbsItsNatives) {
    Own("VEL", {2});
    P(4).SetCitySize(CFixedPoint(950000), false, false);
    P(4).SetNativeSize(CFixedPoint(300), false);
    SetConstructionQueries({.colonistChance = [](const CCountry&, const CProvince&) { return CFixedPoint(1000); }});
    AddColony(4, "VEL", 2, 1);
    RunDays(4, 1);
    EXPECT_TRUE(P(4).IsCity());
    // In whole people this is 950 living there, 100 new settlers and 30 natives, 1080 in all. A
    // raw native size of 300 counts a hundredfold in the city, and nothing is left of it
    // afterwards.
    EXPECT_EQ(P(4).GetCitySize(), CFixedPoint(950000 + 100000 + 30000));
    EXPECT_EQ(P(4).GetNativeSize(), CFixedPoint(0));
}

// The walk over an injected path of n provinces: the leg reached at each
// progress and the share of the leg walked.
struct SWalkCase {
    const char* name;
    int32_t provinces;
    int32_t progress;
    // Counted from 0: leg 0 starts at the origin, leg 1 at the first province of the path.
    int32_t leg;
    int32_t legLength;
};

class ColonyWalkTest : public ::testing::TestWithParam<SWalkCase> {};

// The functions are static and work on numbers alone, so this fixture needs no world. With four
// provinces a leg is 100 / 4 = 25 percent long: 24 is still leg 0, 25 starts leg 1 and 50 starts
// leg 2.
TEST_P(ColonyWalkTest, LegsDivideTheWalk) {
    const SWalkCase& c = GetParam();
    EXPECT_EQ(CColonyConstruction::LegOfProgress(c.progress, c.provinces), c.leg);
    EXPECT_EQ(CColonyConstruction::LegLength(c.provinces), c.legLength);
}

INSTANTIATE_TEST_SUITE_P(Paths, ColonyWalkTest,
                         ::testing::Values(SWalkCase{"OneProvinceWholeWay", 1, 99, 0, 100},
                                           SWalkCase{"FourBeforeFirst", 4, 24, 0, 25},
                                           SWalkCase{"FourAt25", 4, 25, 1, 25}, SWalkCase{"FourAt50", 4, 50, 2, 25},
                                           SWalkCase{"FourAt75", 4, 75, 3, 25},
                                           // Over 100 provinces 100 / n is 0: p x n / 100, legs of at least 1.
                                           SWalkCase{"Long150", 150, 50, 75, 1}, SWalkCase{"Long300", 300, 99, 297, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, TheColonistWalksTheInjectedPathLegByLeg) {
    Own("VEL", {1});
    // Must be set before the colony is added, because the path is already there when AddColony
    // returns. It leaves out the origin, province 1, and ends at the target, province 5.
    CPathFind::SetColonistRouteFinder([](const CCountryTag&, int32_t, int32_t, std::vector<int32_t>& path) {
        path = {2, 3, 4, 5};
        return true;
    });
    // With 100 days to go, a day is one percent, so the numbers of days below can be read as
    // progress.
    CColonyConstruction* colony = AddColony(5, "VEL", 1, 100);
    EXPECT_EQ(colony->GetPath(), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(colony->GetWalkerProvince(), &P(1));
    RunDays(5, 24);
    EXPECT_EQ(colony->GetReachedStep(), 0);
    // Day 24 is still in leg 0, 24 of its 25 percent walked. One more day starts leg 1 at province
    // 2 with a fraction of 0.
    EXPECT_FLOAT_EQ(colony->GetLegFraction(), 24.0f / 25.0f);
    RunDays(5, 1);
    EXPECT_EQ(colony->GetReachedStep(), 1);
    EXPECT_EQ(colony->GetWalkerProvince(), &P(2));
    EXPECT_FLOAT_EQ(colony->GetLegFraction(), 0.0f);
    // Day 75 starts leg 3. A leg after the first starts at the path entry one before its own
    // number, so entry 2, province 4.
    RunDays(5, 50);
    EXPECT_EQ(colony->GetReachedStep(), 3);
    EXPECT_EQ(colony->GetWalkerProvince(), &P(4));
    EXPECT_EQ(colony->GetShownProgress(), 75);
}

// --- the save rows ----------------------------------------------------------------------------

TEST_F(ConstructionTest, AllFourKindsWriteReadAndWriteTheSame) {
    Own("VEL", {2});
    // The mercenary province is set on the first unit alone, so the rows cover a unit with one and
    // a unit without.
    AddMilitary(2, "VEL", m_infantry, 30, 1)->SetMercenaryProvince(&P(3));
    AddMilitary(2, "VEL", m_ship, 30, 2);
    AddBuilding(2, "VEL", "fort", 40);
    AddColony(2, "VEL", 3, 50);
    AddMissionary(2, "ORM");
    // The second pass writes in binary what the first pass read from text, so a loss in either
    // format would show in the comparison.
    for (const bool binary : {false, true}) {
        const CBlob bytes = WriteToBlob(P(2), binary);
        // Reading adds to the constructions the province has, so the old ones go first; otherwise
        // the count would be above 5.
        P(2).DestroyConstructions();
        CInput input = CInput::Of(bytes, binary);
        P(2).Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        ASSERT_EQ(P(2).GetConstructions().GetCount(), 5) << (binary ? "binary" : "text");
        EXPECT_EQ(StringOf(WriteToBlob(P(2), binary)), StringOf(bytes)) << (binary ? "binary" : "text");
    }
    // The kinds must come back in the order they were added, since that order is also the military
    // queue.
    std::vector<int32_t> kinds;
    for (const CConstruction* c : P(2).GetConstructions()) kinds.push_back(c->GetType());
    EXPECT_EQ(kinds, (std::vector<int32_t>{KW_MILITARY_CONSTRUCTION, KW_MILITARY_CONSTRUCTION, KW_BUILDING_CONSTRUCTION,
                                           KW_COLONY_CONSTRUCTION, KW_MISSIONARY_CONSTRUCTION}));
    const auto* mercenaries =
        dynamic_cast<const CMilitaryConstruction*>(P(2).GetConstructions().GetFirst()->GetValue());
    ASSERT_NE(mercenaries, nullptr);
    EXPECT_EQ(mercenaries->GetMercenaryProvince(), &P(3));
    EXPECT_EQ(mercenaries->GetUnitId(), CId(43, 1));
    // Day still counts from the start date here, because this test does not run any days.
    EXPECT_EQ(mercenaries->GetCompletionDate(), Day(30));
}

// The construction is written on its own, without a province or a country. The row must leave the
// key out instead of writing an empty tag.
TEST_F(ConstructionTest, TheEmptyTagWritesNoCountry) {
    auto construction = std::make_unique<CMissionaryConstruction>();
    construction->SetDates(m_view.date, Day(3));
    const std::string text = StringOf(WriteToBlob(*construction, false));
    EXPECT_EQ(text.find("country"), std::string::npos) << text;
}

struct SRefusalCase {
    const char* name;
    const char* row;
    // A part of the log line that names the fault; the same line must also say "refused".
    const char* logged;
};

class ConstructionRefusalTest : public CConstructionWorld, public ::testing::WithParamInterface<SRefusalCase> {};

// Months and days in these blocks count from 0, so month 6 and day 1 are the 2nd of July. The text
// is a fragment without braces, to be put inside a construction's block.
const char* const kRefusalDates =
    "start_date = { year = 1450 month = 5 day = 1 } date = { year = 1450 month = 6 day = 1 } ";

// The row is read as part of province 2's own block. A refused row leaves no construction behind,
// not even a half-filled one.
TEST_P(ConstructionRefusalTest, AFaultyRowIsRefusedWithALogLine) {
    const SRefusalCase& c = GetParam();
    CLogCapture capture;
    Read(std::string(c.row), [](CReader& r) { P(2).Read(r); });
    EXPECT_FALSE(P(2).HasConstruction());
    bool logged = false;
    // Looks for one line with both texts, so a refusal on one line and the name of the fault on
    // another would not pass.
    for (const SCapturedLogLine& line : capture.Lines())
        logged =
            logged || (line.text.find("refused") != std::string::npos && line.text.find(c.logged) != std::string::npos);
    EXPECT_TRUE(logged) << c.logged;
}

// Provinces run to 9, so 10 is the first one outside. An id of 0 with type 0 is the null id and
// counts as missing. Building 0 is refused as well as 99, which lies past the table.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConstructionRefusalTest,
    ::testing::Values(
        SRefusalCase{"UnknownUnitType",
                     "military_construction = { type = \"nothing\" unit = { id = 1 type = 43 } regiment = { id = 2 "
                     "type = 43 } }",
                     "unit type 'nothing'"},
        SRefusalCase{"NoUnitType",
                     "military_construction = { unit = { id = 1 type = 43 } regiment = { id = 2 type = 43 } }",
                     "no unit type"},
        SRefusalCase{"NoUnitId", "military_construction = { type = \"pikemen\" regiment = { id = 2 type = 43 } }",
                     "no unit id"},
        SRefusalCase{
            "NullRegimentId",
            "military_construction = { type = \"pikemen\" unit = { id = 1 type = 43 } regiment = { id = 0 type = 0 } }",
            "no regiment id"},
        SRefusalCase{"MercenaryNegative",
                     "military_construction = { type = \"pikemen\" unit = { id = 1 type = 43 } regiment = { id = 2 "
                     "type = 43 } mercenary = -3 }",
                     "mercenary province -3"},
        SRefusalCase{"MercenaryPastTheEnd",
                     "military_construction = { type = \"pikemen\" unit = { id = 1 type = 43 } regiment = { id = 2 "
                     "type = 43 } mercenary = 10 }",
                     "mercenary province 10"},
        SRefusalCase{"BuildingOutside", "building_construction = { building = 99 }", "building 99"},
        SRefusalCase{"BuildingNull", "building_construction = { building = 0 }", "building 0"},
        SRefusalCase{"UnknownCountry", "missionary_construction = { country = \"QQQ\" }", "country 'QQQ'"},
        SRefusalCase{"DateBeforeYearZero", "missionary_construction = { start_date = { year = -5 month = 0 day = 1 } }",
                     "date outside the calendar"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, ABadOriginFallsBackToTheTargetAndStrangeBlocksArePassedOver) {
    // The unknown block holds a "from" and a "date" of its own. If the reader stepped into it
    // instead of passing over it, they could be taken for the colony's.
    Read(std::string("colony_construction = { ") + kRefusalDates +
             "mystery = { from = 3 date = { year = 1 } } from = 99 country = \"VEL\" }",
         [](CReader& r) { P(2).Read(r); });
    ASSERT_EQ(P(2).GetConstructions().GetCount(), 1);
    const auto* colony = dynamic_cast<const CColonyConstruction*>(P(2).GetConstructions().GetFirst()->GetValue());
    ASSERT_NE(colony, nullptr);
    // Province 99 does not exist, so the colony starts from its target, province 2. A bad origin
    // is repaired where other bad references refuse the row.
    EXPECT_EQ(colony->GetBuiltType(), &P(2));
    EXPECT_EQ(colony->GetCompletionDate(), CKT7Date("1450.7.2"));
    EXPECT_EQ(colony->GetCountry(), Tag("VEL"));
}

// --- units in a province ----------------------------------------------------------------------

TEST_F(ConstructionTest, WithoutAScreenEveryUnitGoesToTheTail) {
    // VEL is the player, so the order below shows that even the player's own army joins at the
    // tail.
    m_view.playerCountry = Tag("VEL").GetIndex();
    CArmy first;
    first.SetOwner(Tag("ORM"));
    CArmy mine;
    mine.SetOwner(Tag("VEL"));
    first.SetLocation(&P(2));
    mine.SetLocation(&P(2));
    EXPECT_EQ(P(2).GetUnitDisplayOrder(), (std::vector<CUnit*>{&first, &mine}));
    // Moves the army to the front and keeps the other one; the list must not come to hold it
    // twice.
    P(2).ShowUnitFirst(&mine);
    EXPECT_EQ(P(2).GetUnitDisplayOrder(), (std::vector<CUnit*>{&mine, &first}));
    // Both armies are local variables and have to leave the province before they are destroyed.
    // The first removal also shows that the rest of the order is kept.
    mine.SetLocation(nullptr);
    EXPECT_EQ(P(2).GetUnitDisplayOrder(), (std::vector<CUnit*>{&first}));
    first.SetLocation(nullptr);
}

// A navy in port is listed twice, in the port and in the province around it. Moving on to province
// 9 must clear the port's list, not just the province's.
TEST_F(ConstructionTest, ANavyInALandProvinceLiesInItsPort) {
    CNavy navy;
    navy.SetOwner(Tag("VEL"));
    navy.SetLocation(&P(1));
    ASSERT_TRUE(P(1).HasPort());
    EXPECT_TRUE(P(1).GetPort()->GetUnits().Contains(&navy));
    EXPECT_TRUE(P(1).GetUnits().Contains(&navy));
    navy.SetLocation(&P(9));
    EXPECT_TRUE(P(1).GetPort()->GetUnits().IsEmpty());
    EXPECT_TRUE(P(9).GetUnits().Contains(&navy));
    navy.SetLocation(nullptr);
}

}  // namespace

// --- recruitable unit types -------------------------------------------------------------------

namespace {

// Adds eight land types whose strength can be told from their names, so the expected order of a
// list can be read off directly.
class RecruitableTypesTest : public CConstructionWorld {
protected:
    void SetUp() override {
        CConstructionWorld::SetUp();
        // Strength is the sum of the seven combat values: 1 .. 8.
        for (int32_t strength = 1; strength <= 8; ++strength) {
            // Strengths 1 to 4 are infantry, 5 and 6 cavalry, 7 and 8 artillery. Maneuver is the
            // one combat value given, so it alone makes up the sum.
            const std::string category = strength <= 4 ? "infantry" : strength <= 6 ? "cavalry" : "artillery";
            // The indexes run from 11 to 18, clear of 1 and 2, which the base fixture has given to
            // its own two types.
            m_types.push_back(
                AddUnitType(("type" + std::to_string(strength)).c_str(), 10 + strength,
                            ("type = " + category + " maneuver = " + std::to_string(strength) + "\r\n").c_str()));
        }
    }
    // Takes a strength from 1 to 8, not an index; there is no range check.
    const CSubUnitDefinition* Type(int32_t strength) const { return m_types[static_cast<size_t>(strength - 1)]; }
    std::vector<std::string> Names(const std::vector<const CSubUnitDefinition*>& types) const {
        std::vector<std::string> names;
        for (const CSubUnitDefinition* type : types) names.push_back(type->GetName());
        return names;
    }
    std::vector<const CSubUnitDefinition*> m_types;
};

// VEL controls province 2 and holds a core, so its types 1 and 5 lead although they are the
// weakest. The slots left go to ORM's types by strength, 8 before 4.
TEST_F(RecruitableTypesTest, TheControllersCoreTypesComeFirst) {
    Own("VEL", {2});
    P(2).AddCore(Tag("VEL"), false);
    P(2).AddCore(Tag("ORM"), false);
    Country("VEL").SetPreferredUnitType(UNIT_INFANTRY, Type(1));
    Country("VEL").SetPreferredUnitType(UNIT_CAVALRY, Type(5));
    Country("ORM").SetPreferredUnitType(UNIT_INFANTRY, Type(4));
    Country("ORM").SetPreferredUnitType(UNIT_ARTILLERY, Type(8));
    std::vector<const CSubUnitDefinition*> types;
    P(2).GetRecruitableLandTypes(types);
    EXPECT_EQ(Names(types), (std::vector<std::string>{"type1", "type5", "type8", "type4"}));
    EXPECT_TRUE(P(2).CanRecruitUnitType(Type(4)));
    // Type 2 is nobody's preferred type here; that it exists in the database is not enough.
    EXPECT_FALSE(P(2).CanRecruitUnitType(Type(2)));
}

// VEL controls the province but has no core, so none of its types come first. The three core
// holders prefer six types between them for four slots, and infantry 3 and 2 are left out.
TEST_F(RecruitableTypesTest, WithoutTheControllersCoreEveryCategoryKeepsASlot) {
    Own("VEL", {2});
    for (const char* tag : {"ORM", "TAM", "KAL"}) P(2).AddCore(Tag(tag), false);
    Country("ORM").SetPreferredUnitType(UNIT_INFANTRY, Type(4));
    Country("TAM").SetPreferredUnitType(UNIT_INFANTRY, Type(3));
    Country("KAL").SetPreferredUnitType(UNIT_INFANTRY, Type(2));
    Country("KAL").SetPreferredUnitType(UNIT_CAVALRY, Type(5));
    Country("ORM").SetPreferredUnitType(UNIT_CAVALRY, Type(6));
    Country("TAM").SetPreferredUnitType(UNIT_ARTILLERY, Type(7));
    std::vector<const CSubUnitDefinition*> types;
    P(2).GetRecruitableLandTypes(types);
    // Strongest first: 7, 6, 5, 4 fill the slots and cover every category;
    // the weaker infantry never gets in.
    EXPECT_EQ(Names(types), (std::vector<std::string>{"type7", "type6", "type5", "type4"}));
}

TEST_F(RecruitableTypesTest, ShipsOnlyInAnOwnedPort) {
    Own("VEL", {1, 2});
    Country("VEL").SetPreferredUnitType(UNIT_BIG_SHIP, m_ship);
    std::vector<const CSubUnitDefinition*> types;
    P(1).GetRecruitableShipTypes(types);
    EXPECT_EQ(types, std::vector<const CSubUnitDefinition*>{m_ship});
    // The vector still holds the ship from the call before. It has to come back empty, so the
    // method replaces the list it is given and does not add to it.
    P(2).GetRecruitableShipTypes(types);
    EXPECT_TRUE(types.empty());
    EXPECT_TRUE(P(1).CanRecruitUnitType(m_ship));
}

// What the right-click menu offers: every core holder's preferred land
// types, the controller's first when it holds a core, each type once and
// none dropped; ships only from an owner with a port.
TEST_F(RecruitableTypesTest, BuildableRegimentsAndShips) {
    Country("VEL").SetPreferredUnitType(UNIT_INFANTRY, Type(1));
    Country("VEL").SetPreferredUnitType(UNIT_CAVALRY, Type(5));
    Country("VEL").SetPreferredUnitType(UNIT_BIG_SHIP, m_ship);
    Country("ORM").SetPreferredUnitType(UNIT_INFANTRY, Type(1));
    Country("ORM").SetPreferredUnitType(UNIT_ARTILLERY, Type(8));
    Country("TAM").SetPreferredUnitType(UNIT_INFANTRY, Type(3));
    Country("TAM").SetPreferredUnitType(UNIT_CAVALRY, Type(6));
    using FNames = std::vector<std::string>;
    const struct {
        const char* name;
        int32_t province;
        const char* owner;
        const char* controller;
        // The order matters: cores are added in this order, and the regiments of holders other
        // than the controller follow it.
        std::vector<const char*> cores;
        FNames regiments;
        FNames ships;
    } cases[] = {
        {"controller's core first", 1, "VEL", "VEL", {"ORM", "VEL"}, {"type1", "type5", "type8"}, {"carrack"}},
        {"other cores once each", 1, "VEL", "VEL", {"TAM", "ORM"}, {"type3", "type6", "type1", "type8"}, {"carrack"}},
        {"occupier without a core", 1, "VEL", "ORM", {"VEL"}, {"type1", "type5"}, {"carrack"}},
        {"no port", 2, "VEL", "VEL", {"VEL", "TAM"}, {"type1", "type5", "type3", "type6"}, {}},
        {"no owner", 1, "XXX", "XXX", {"ORM"}, {"type1", "type8"}, {}},
        {"no core", 2, "VEL", "VEL", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProvince& province = P(c.province);
        // The cases share provinces 1 and 2, so owner, controller and cores are all set afresh.
        // Old cores are removed before the new ones are added, or the order of the case before
        // would remain.
        province.SetOwner(Tag(c.owner), CKT7Date(), false, false);
        province.SetController(Tag(c.controller), CKT7Date(), false);
        for (const char* tag : {"VEL", "ORM", "TAM"}) province.RemoveCore(Tag(tag), false);
        for (const char* tag : c.cores) province.AddCore(Tag(tag), false);
        EXPECT_EQ(Names(province.GetBuildableRegiments()), c.regiments);
        EXPECT_EQ(Names(province.GetBuildableShips()), c.ships);
    }
}

}  // namespace
