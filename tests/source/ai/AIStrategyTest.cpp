#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Tags of a table no test loads: the country lists only look at the index.
CCountryTag StrategyTag(int32_t index) { return CCountryTag("C" + std::to_string(index), index); }

std::vector<int32_t> Indexes(const std::vector<CCountryValue>& list) {
    std::vector<int32_t> out;
    for (const CCountryValue& r : list) out.push_back(r.GetId().GetIndex());
    return out;
}

std::vector<int32_t> Values(const std::vector<CCountryValue>& list) {
    std::vector<int32_t> out;
    for (const CCountryValue& r : list) out.push_back(r.GetValue());
    return out;
}

TEST(AIStrategy, NewStrategyHasDefaults) {
    const CAIStrategy strategy(StrategyTag(3));
    EXPECT_EQ(strategy.GetOwner().GetIndex(), 3);
    EXPECT_TRUE(strategy.IsConsolidating());
    EXPECT_FALSE(strategy.IsInitialized());
    EXPECT_FALSE(strategy.IsStatic());
    EXPECT_EQ(strategy.GetPersonality(), 0);
    EXPECT_EQ(strategy.GetPreferredEmperor().GetText(), "---");
    for (int32_t category = -1; category <= CAIStrategy::kUnitCategoryCount; ++category)
        EXPECT_EQ(strategy.GetUnitWeight(category), 0) << category;
}

// Deltas sum per country; a record falling below 1 goes, a negative delta
// for an absent country makes none, and the own country never enters.
TEST(AIStrategy, CountryValuesSumAndDropBelowOne) {
    CAIStrategy strategy(StrategyTag(1));
    strategy.AddThreat(StrategyTag(2), 5);
    strategy.AddThreat(StrategyTag(2), -3);
    EXPECT_EQ(strategy.GetThreat(StrategyTag(2)), 2);
    strategy.AddThreat(StrategyTag(2), -2);
    EXPECT_EQ(strategy.GetThreat(StrategyTag(2)), 0);
    EXPECT_TRUE(strategy.GetThreatList().empty());

    strategy.AddThreat(StrategyTag(4), -3);
    strategy.AddThreat(StrategyTag(4), 0);
    strategy.AddThreat(StrategyTag(1), 9);
    EXPECT_TRUE(strategy.GetThreatList().empty());

    // A rise re-sorts the record ahead of the others.
    strategy.AddRival(StrategyTag(5), 3);
    strategy.AddRival(StrategyTag(6), 4);
    strategy.AddRival(StrategyTag(5), 2);
    EXPECT_EQ(Indexes(strategy.GetRivalList()), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(Values(strategy.GetRivalList()), (std::vector<int32_t>{5, 4}));
}

// Each list keeps at most its limit, dropping the lowest value; a record of
// equal value joins behind its equals, so with all values equal the one
// added last goes.
TEST(AIStrategy, CountryListsTrimToTheirLimits) {
    struct SCase {
        const char* list;
        void (CAIStrategy::*add)(const CCountryTag&, int32_t);
        const std::vector<CCountryValue>& (CAIStrategy::*get)() const;
        int32_t personality;
        size_t limit;
    };
    const SCase cases[] = {
        {"antagonize", &CAIStrategy::AddAntagonize, &CAIStrategy::GetAntagonizeList, 0, 7},
        {"rival", &CAIStrategy::AddRival, &CAIStrategy::GetRivalList, 0, 4},
        {"befriend", &CAIStrategy::AddBefriend, &CAIStrategy::GetBefriendList, 0, 7},
        {"befriend diplomat", &CAIStrategy::AddBefriend, &CAIStrategy::GetBefriendList, 3, 14},
        {"protect", &CAIStrategy::AddProtect, &CAIStrategy::GetProtectList, 1, 6},
        {"protect diplomat", &CAIStrategy::AddProtect, &CAIStrategy::GetProtectList, 3, 12},
        {"vassal", &CAIStrategy::AddVassal, &CAIStrategy::GetVassalList, 0, 10},
        {"military access", &CAIStrategy::AddMilitaryAccess, &CAIStrategy::GetMilitaryAccessList, 0, 10},
        {"threat", &CAIStrategy::AddThreat, &CAIStrategy::GetThreatList, 0, 30},
    };
    for (const SCase& c : cases) {
        CAIStrategy strategy(StrategyTag(100));
        strategy.SetPersonality(c.personality);
        for (int32_t i = 1; i <= 30; ++i) (strategy.*c.add)(StrategyTag(i), 2);
        const std::vector<CCountryValue>& list = (strategy.*c.get)();
        ASSERT_EQ(list.size(), c.limit) << c.list;
        EXPECT_EQ(list.back().GetId().GetIndex(), static_cast<int32_t>(c.limit)) << c.list;
        // A higher value still enters, at the head, and pushes the last out.
        (strategy.*c.add)(StrategyTag(40), 3);
        EXPECT_EQ(list.front().GetId().GetIndex(), 40) << c.list;
        EXPECT_EQ(list.size(), c.limit < 30 ? c.limit : 31u) << c.list;
    }
}

TEST(AIStrategy, UnitWeightsAndClear) {
    CAIStrategy strategy(StrategyTag(1));
    strategy.SetPersonality(CAIStrategy::kPersonalityMilitary);
    strategy.SetStatic(true);
    strategy.AddUnitWeight(CAIStrategy::kUnitGalley, 4);
    strategy.AddUnitWeight(CAIStrategy::kUnitGalley, -1);
    strategy.AddUnitWeight(7, 5);
    strategy.AddUnitWeight(-1, 5);
    EXPECT_EQ(strategy.GetUnitWeight(CAIStrategy::kUnitGalley), 3);
    strategy.AddExploreProvince(12, 3);
    strategy.AddCotProvince(12, 1);
    strategy.AddRival(StrategyTag(2), 1);
    strategy.SetPreferredEmperor(StrategyTag(2));
    strategy.SetArmy(12);

    strategy.Clear();
    EXPECT_EQ(strategy.GetUnitWeight(CAIStrategy::kUnitGalley), 0);
    EXPECT_EQ(strategy.GetExploreValue(12), 0);
    EXPECT_EQ(strategy.GetCotValue(12), 0);
    EXPECT_TRUE(strategy.GetRivalList().empty());
    EXPECT_EQ(strategy.GetPreferredEmperor().GetIndex(), 0);
    EXPECT_EQ(strategy.GetArmy(), 0);
    // What the strategy is stays.
    EXPECT_EQ(strategy.GetPersonality(), CAIStrategy::kPersonalityMilitary);
    EXPECT_TRUE(strategy.IsStatic());
    EXPECT_EQ(strategy.GetOwner().GetIndex(), 1);
}

// The province checks read the live provinces and countries (with the
// discovery switch on, so undiscovered provinces exist).
class AIStrategyWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_view.discoveryOn = true;
    }
};

TEST_F(AIStrategyWorld, ConquerOnlyDiscoveredForeignProvinces) {
    Own("VEL", {1, 2});
    Own("ORM", {3, 4});
    for (int32_t id : {1, 3}) P(id).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    for (int32_t id : {1, 3, 4}) strategy.AddConquerProvince(id, 5);
    EXPECT_EQ(strategy.GetConquerValue(1), 0);  // its own
    EXPECT_EQ(strategy.GetConquerValue(3), 5);
    EXPECT_EQ(strategy.GetConquerValue(4), 0);  // not discovered
}

TEST_F(AIStrategyWorld, ColonizeUnownedOrOwnColony) {
    Own("VEL", {1, 2});
    Own("ORM", {3});
    P(2).SetCitySize(CFixedPoint(200000), false, false);
    P(1).SetCitySize(CFixedPoint(2000000), false, false);
    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    for (int32_t id : {1, 2, 3, 5}) strategy.AddColonizeProvince(id, 4);
    std::vector<int32_t> ids;
    for (const CProvinceValue& r : strategy.GetColonizeList()) ids.push_back(r.GetId());
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 5}));
}

TEST_F(AIStrategyWorld, ConvertProvinceAndCountryByReligion) {
    Own("VEL", {1});
    Own("ORM", {2});
    Country("VEL").SetReligion(Religion("aurelic"));
    Country("ORM").SetReligion(Religion("umbral"));
    Country("TAM").SetReligion(Religion("aurelic"));
    P(1).SetReligion(Religion("aurelic"), false);
    P(2).SetReligion(Religion("umbral"), false);
    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    strategy.AddConvertProvince(1, 3);
    strategy.AddConvertProvince(2, 3);
    EXPECT_EQ(strategy.GetConvertProvinceList().size(), 1u);
    EXPECT_EQ(strategy.GetConvertProvinceList().front().GetId(), 2);

    // Umbral lists no religion its followers may convert to.
    strategy.AddConvertCountry(Tag("ORM"), 2);
    strategy.AddConvertCountry(Tag("TAM"), 2);
    EXPECT_TRUE(strategy.GetConvertList().empty());
}

// Every call keeps the building's cost back, even with a delta of 0; the
// thousandths go to the nearest whole ducat, a half to the even one.
TEST_F(AIStrategyWorld, BuildingKeepsItsCostBack) {
    Read("temple = { cost = 50.5 }\r\nfort = { cost = 51.5 }\r\n", [](CReader& r) { GetBuildingDatabase()->Load(r); });
    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    strategy.AddBuildingProvince("temple", 3, 0);
    EXPECT_EQ(strategy.GetTreasury(), 50);
    EXPECT_TRUE(strategy.GetBuildingList().empty());
    strategy.AddBuildingProvince("fort", 3, 2);
    EXPECT_EQ(strategy.GetTreasury(), 102);
    strategy.AddBuildingProvince("temple", 3, 1);
    strategy.AddBuildingProvince("fort", 0, 1);
    EXPECT_EQ(strategy.GetNamedValue("fort", 3), 2);
    EXPECT_EQ(strategy.GetNamedValue("temple", 3), 1);
    EXPECT_EQ(strategy.GetNamedValue("fort", 0), 1);
    EXPECT_EQ(strategy.GetNamedValue("temple", 0), 0);
    // An unknown building keeps nothing back but is still wanted.
    strategy.AddBuildingProvince("tower", 3, 1);
    EXPECT_EQ(strategy.GetTreasury(), 50 + 52 + 50 + 52);
    EXPECT_EQ(strategy.GetNamedValue("tower", 3), 1);
}

// The hard strategy's goals enter through the same checks and limits.
TEST_F(AIStrategyWorld, MergeAppliesChecks) {
    Own("VEL", {1});
    Own("ORM", {3});
    P(3).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    CAIStrategy hard(Tag("KAL"));
    hard.AddConquerProvince(3, 5);
    hard.AddConquerProvince(1, 6);
    hard.AddExploreProvince(7, 2);
    hard.AddRival(Tag("VEL"), 3);
    hard.AddRival(Tag("ORM"), 2);
    for (int32_t i = 1; i <= 5; ++i) hard.AddVassal(StrategyTag(20 + i), i);
    hard.AddUnitWeight(CAIStrategy::kUnitInfantry, 5);
    P(1).Discover(Tag("KAL"), CKT7Date("1450.1.1"), false, false);
    P(3).Discover(Tag("KAL"), CKT7Date("1450.1.1"), false, false);
    hard.AddConquerProvince(1, 6);
    hard.AddConquerProvince(3, 5);

    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    strategy.Merge(hard);
    strategy.Merge(hard);
    EXPECT_EQ(strategy.GetConquerValue(3), 10);
    EXPECT_EQ(strategy.GetConquerValue(1), 0);  // VEL's own
    EXPECT_EQ(strategy.GetExploreValue(7), 4);
    EXPECT_EQ(Indexes(strategy.GetRivalList()), (std::vector<int32_t>{Tag("ORM").GetIndex()}));
    EXPECT_EQ(strategy.GetVassalList().size(), 5u);
    EXPECT_EQ(strategy.GetUnitWeight(CAIStrategy::kUnitInfantry), 0);
}

}  // namespace

namespace {

// A new strategy writes its flags and personality and nothing else.
TEST_F(AIStrategyWorld, NewStrategyWritesFlagsOnly) {
    const CAIStrategy strategy(Tag("VEL"));
    EXPECT_EQ(WriteText(strategy),
              "initialized=no\nconsolidate=yes\nstatic=no\npersonality=balanced\nhre_interest=no\n"
              "papacy_interest=no\n}\n");
}

// Every list, count and weight written is read back the same, records in
// their order; a second write is byte-identical.
TEST_F(AIStrategyWorld, SaveRoundTripsEveryEntry) {
    const std::string text =
        "initialized=yes consolidate=no static=yes personality=diplomacy hre_interest=yes papacy_interest=yes "
        "treasury=120 army=8 navy=3 preferred_emperor=\"ORM\" "
        "colonize_prov={ id=7 value=5 } conquer_prov={ id=3 value=40 } conquer_prov={ id=4 value=40 } "
        "cot_prov={ id=2 value=1 } explore_prov={ id=8 value=9 } convert_prov={ id=5 value=2 } "
        "building_prov={ key=\"temple\" id=4 value=10 } threat={ id=\"ORM\" value=5 } "
        "antagonize={ id=\"TAM\" value=3 } befriend={ id=\"KAL\" value=7 } protect={ id=\"TAM\" value=2 } "
        "convert={ id=\"KAL\" value=1 } rival={ id=\"ORM\" value=4 } vassal={ id=\"TAM\" value=6 } "
        "military_access={ id=\"KAL\" value=2 } infantry=3 transport=1";
    CAIStrategy read(Tag("VEL"));
    EXPECT_TRUE(ReadFromText(read, text).empty());
    const std::string written = WriteText(read);
    CAIStrategy again(Tag("VEL"));
    EXPECT_TRUE(ReadFromText(again, written).empty());
    EXPECT_EQ(WriteText(again), written);
    EXPECT_EQ(again.GetPersonality(), CAIStrategy::kPersonalityDiplomacy);
    EXPECT_EQ(again.GetConquerList().size(), 2u);
    EXPECT_EQ(again.GetConquerList()[0].GetId(), 3);  // equal values keep their order
    EXPECT_EQ(again.GetNamedValue("temple", 4), 10);
    EXPECT_EQ(again.GetThreat(Tag("ORM")), 5);
    EXPECT_EQ(again.GetUnitWeight(CAIStrategy::kUnitTransport), 1);
    EXPECT_EQ(again.GetPreferredEmperor().GetIndex(), Tag("ORM").GetIndex());
    EXPECT_NE(written.find("treasury=120"), std::string::npos);
}

// Unknown personality words are balanced, unreadable weights 0, an
// emperor naming no country is not written, and a block where a value
// belongs is passed over without losing the entries after it.
TEST_F(AIStrategyWorld, OddSavedValues) {
    CAIStrategy strategy(Tag("VEL"));
    ReadFromText(strategy,
                 "personality=foo infantry=abc preferred_emperor=\"XXX\" cavalry={ 1 } navy=2 colour=yes");
    EXPECT_EQ(strategy.GetPersonality(), CAIStrategy::kPersonalityBalanced);
    EXPECT_EQ(strategy.GetUnitWeight(CAIStrategy::kUnitInfantry), 0);
    EXPECT_EQ(strategy.GetUnitWeight(CAIStrategy::kUnitCavalry), 0);
    EXPECT_EQ(strategy.GetNavy(), 2);
    EXPECT_EQ(WriteText(strategy).find("preferred_emperor"), std::string::npos);
}

// The refresh clears the computed strategy and takes in the hard
// strategy's goals that pass the checks (a fixed strategy: no judgement of
// its own is added). A country refreshes only with land and a capital.
TEST_F(AIStrategyWorld, RefreshRebuildsFromTheHardStrategy) {
    Own("VEL", {1, 2});
    Own("ORM", {5});
    Country("VEL").SetCapitalId(1);
    BuildOwnerAreas();
    CAIStrategy& computed = Country("VEL").GetAIStrategy();
    computed.SetStatic(true);
    computed.AddRival(Tag("TAM"), 9);
    Country("VEL").GetHardAIStrategy().AddRival(Tag("ORM"), 4);
    computed.Refresh();
    EXPECT_EQ(computed.GetRival(Tag("TAM")), 0);
    EXPECT_EQ(computed.GetRival(Tag("ORM")), 4);
    EXPECT_TRUE(computed.IsInitialized());
}

}  // namespace
