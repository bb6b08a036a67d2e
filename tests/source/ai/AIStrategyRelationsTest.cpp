#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/Empire.h"
#include "map/CenterOfTrade.h"
#include "source/country/CountryRulesWorld.h"

namespace {

// Land A..P (ids 1..16) in a row over the sea Z (17); C has two crossings
// by sea, to G and to H.
SMicroMap RelationsStrip() {
    SMicroMap m;
    const std::string land = "#AABBCCDDEEFFGGHHIIJJKKLLMMNNOOPP#";
    m.rows = {std::string(34, '#'), land, land, "#" + std::string(32, 'Z') + "#"};
    m.terrainRows = {std::string(34, '1'), std::string(34, '1'), std::string(34, '1'), std::string(34, '2')};
    m.NameProvinces("ABCDEFGHIJKLMNOPZ");
    m.maxProvinces = 18;
    m.seaStarts = "17";
    m.adjacencies = "From;To;Type;Through;Comment\r\n3;7;sea;17;strait\r\n3;8;sea;17;strait\r\n-1;-1;;-1;end\r\n";
    return m;
}

// The relations world: VEL holds A and B (capital A), ORM C to E (capital
// E), TAM F to H (capital H), KAL J; five strong countries SAA .. SAE hold L
// to P, one each, with manpower 5, so that no one else rates 6. Everyone but
// the strong ones follows aurelic (papal, of the solarite group); they
// follow umbral (of the nightly group, annexable). Cultures: VEL and KAL
// ostran, ORM dravesh (both velmaric), TAM and the strong kelt (northern).
// Everyone has one regiment; every province has no base tax or manpower
// unless a test gives it some.
class AIRelationsWorld : public CCountryRulesWorld {
protected:
    std::vector<std::string> CountryTags() const override {
        return {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL", "SAA", "SAB", "SAC", "SAD", "SAE"};
    }
    std::string ReligionText() const override {
        return "solarite = { aurelic = { papacy = yes } vespine = { } }\r\nnightly = { umbral = { annex = yes } }\r\n";
    }
    SMicroMap Map() const override { return RelationsStrip(); }

    void SetUp() override {
        CCountryRulesWorld::SetUp();
        for (int32_t id = 1; id <= 16; ++id) {
            P(id).SetBaseTax(CFixedPoint(0), false);
            P(id).SetManpower(CFixedPoint(0), false);
            P(id).SetReligion(Religion("aurelic"), false);
        }
        Hold("VEL", {1, 2}, 1, "ostran");
        Hold("ORM", {3, 4, 5}, 5, "dravesh");
        Hold("TAM", {6, 7, 8}, 8, "kelt");
        Hold("KAL", {10}, 10, "ostran");
        for (int32_t k = 0; k < 5; ++k) {
            const std::string tag = std::string("SA") + static_cast<char>('A' + k);
            Hold(tag.c_str(), {12 + k}, 12 + k, "kelt");
            Country(tag.c_str()).SetReligion(Religion("umbral"));
            P(12 + k).SetReligion(Religion("umbral"), false);
            P(12 + k).SetManpower(FixedFromInt(5), false);
        }
        for (const char* tag : Playing()) AddUnit<CArmy, CRegiment>(tag, Country(tag).GetCapital(), {false});
        RecountAll();
    }

public:
    static std::vector<const char*> Playing() { return {"VEL", "ORM", "TAM", "KAL", "SAA", "SAB", "SAC", "SAD", "SAE"}; }
    // The country holds the provinces (their people its own) from a capital.
    static void Hold(const char* tag, std::initializer_list<int32_t> ids, int32_t capital, const char* culture) {
        CCountry& country = Country(tag);
        Own(tag, ids);
        for (int32_t id : ids) P(id).SetCulture(Culture(culture), false);
        country.SetCapitalId(capital);
        country.SetPrimaryCulture(Culture(culture));
        country.SetReligion(Religion("aurelic"));
        country.SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
    }
    static void RecountAll() {
        BuildOwnerAreas();
        for (const char* tag : Playing()) Country(tag).UpdateProvinceTotals();
    }
    static void Regiments(const char* tag, int32_t count) {
        AddUnit<CArmy, CRegiment>(tag, Country(tag).GetCapital(), std::vector<bool>(static_cast<size_t>(count), false));
    }
    static CDiplomacyStatus& Status(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }
    static CAIStrategy& Strategy(const char* tag, int32_t personality) {
        CAIStrategy& strategy = Country(tag).GetAIStrategy();
        strategy.Clear();
        strategy.SetPersonality(personality);
        return strategy;
    }
};

// --- conquest ----------------------------------------------------------------------------

TEST_F(AIRelationsWorld, ConquestScoresByBorderCultureFaithAndTrade) {
    struct SCase {
        const char* name;
        int32_t personality;
        int32_t province;
        const char* culture;
        const char* religion;
        bool core;
        bool centre;
        int32_t baseTaxRaw;
        int32_t expected;
    };
    // C borders VEL and has two crossings by sea (+20); G does not border.
    const SCase cases[] = {
        {"border, faith, group, crossings", 5, 3, "dravesh", "aurelic", false, false, 0, 34},
        {"another faith", 5, 3, "dravesh", "vespine", false, false, 0, 30},
        {"own people", 5, 3, "ostran", "aurelic", false, false, 0, 64},
        {"another group", 5, 3, "kelt", "aurelic", false, false, 0, 29},
        {"a core", 5, 3, "dravesh", "aurelic", true, false, 0, 54},
        {"colonial: crossings only", 4, 3, "ostran", "aurelic", false, false, 0, 20},
        {"capital: own people and crossings", 2, 3, "ostran", "aurelic", false, false, 0, 50},
        {"base tax, a half to the even", 5, 3, "dravesh", "aurelic", false, false, 2500, 36},
        {"base tax, a half up to the even", 5, 3, "dravesh", "aurelic", false, false, 3500, 38},
        {"centre of trade, owner has none", 5, 3, "dravesh", "aurelic", false, true, 0, 54},
        {"centre of trade twice for capital", 2, 3, "dravesh", "aurelic", false, true, 0, 60},
        {"far: own people", 5, 7, "ostran", "aurelic", false, false, 0, 30},
        {"far: own people, military", 1, 7, "ostran", "aurelic", false, false, 0, 30},
        {"far: the group, military", 1, 7, "dravesh", "aurelic", false, false, 0, 25},
        {"far: the group, balanced", 5, 7, "dravesh", "aurelic", false, false, 0, 0},
        {"far: own people, colonial", 4, 7, "ostran", "aurelic", false, false, 0, 0},
        {"far: a centre of trade is nothing", 5, 7, "kelt", "aurelic", false, true, 0, 0},
    };
    for (const SCase& c : cases) {
        CProvince& p = P(c.province);
        const CCulture* oldCulture = p.GetCulture();
        p.SetCulture(Culture(c.culture), false);
        p.SetReligion(Religion(c.religion), false);
        p.SetBaseTax(CFixedPoint(c.baseTaxRaw), false);
        if (c.core) p.AddCore(Tag("VEL"), false);
        CCenterOfTrade centre(&p);
        if (c.centre) p.SetCenterOfTrade(&centre);
        CAIStrategy& strategy = Strategy("VEL", c.personality);
        strategy.ComputeConquerTargets();
        EXPECT_EQ(strategy.GetConquerValue(c.province), c.expected) << c.name;
        p.SetCenterOfTrade(nullptr);
        if (c.core) p.RemoveCore(Tag("VEL"), false);
        p.SetBaseTax(CFixedPoint(0), false);
        p.SetReligion(Religion("aurelic"), false);
        p.SetCulture(oldCulture, false);
    }
}

TEST_F(AIRelationsWorld, ConquestNeedsTheCapitalsPeopleAndDiscovery) {
    // The capital of another people: no group or own-people terms at the
    // border, the far term stays.
    P(1).SetCulture(Culture("kelt"), false);
    P(3).SetCulture(Culture("ostran"), false);
    P(7).SetCulture(Culture("ostran"), false);
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.ComputeConquerTargets();
    EXPECT_EQ(strategy.GetConquerValue(3), 29);
    EXPECT_EQ(strategy.GetConquerValue(7), 30);
    // With discovery on only what VEL has seen counts.
    m_view.discoveryOn = true;
    P(7).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    strategy.Clear();
    strategy.ComputeConquerTargets();
    EXPECT_EQ(strategy.GetConquerValue(3), 0);
    EXPECT_EQ(strategy.GetConquerValue(7), 30);
    EXPECT_EQ(strategy.GetConquerList().size(), 1u);
}

// Many far provinces of VEL's people: 40 kept, 60 for a military realm.
// Land ids 1..80 in a row over the sea (81), each drawn by a character of
// its own in colour (id, 7, 0).
class AIRelationsLongWorld : public AIRelationsWorld {
protected:
    static constexpr int32_t kLand = 80;
    SMicroMap Map() const override {
        SMicroMap m;
        std::string land;
        std::string sea;
        m.definitions = "province;red;green;blue;x;x\r\n";
        char c = '!';
        for (int32_t id = 1; id <= kLand + 1; ++id, ++c) {
            while (c == '#' || c == '.') ++c;
            m.colours[c] = (static_cast<uint32_t>(id) << 16) | (7u << 8);
            m.definitions += std::to_string(id) + ";" + std::to_string(id) + ";7;0;x;x\r\n";
            (id <= kLand ? land : sea) += std::string(id <= kLand ? 2 : 2 * kLand, c);
        }
        const size_t width = land.size() + 2;
        m.rows = {std::string(width, '#'), "#" + land + "#", "#" + land + "#", "#" + sea + "#"};
        m.terrainRows = {std::string(width, '1'), std::string(width, '1'), std::string(width, '1'),
                         std::string(width, '2')};
        m.maxProvinces = kLand + 2;
        m.seaStarts = std::to_string(kLand + 1);
        return m;
    }
};

TEST_F(AIRelationsLongWorld, ConquestKeepsFortyOrSixty) {
    for (int32_t id = 17; id <= kLand; ++id) {
        P(id).SetOwner(Tag("ORM"), CKT7Date(), false, false);
        P(id).SetCulture(Culture("ostran"), false);
        P(id).SetBaseTax(FixedFromInt(id), false);  // the lower ids drop first
    }
    RecountAll();
    for (const auto& [personality, size] : {std::pair{5, 40u}, std::pair{1, 60u}}) {
        CAIStrategy& strategy = Strategy("VEL", personality);
        strategy.ComputeConquerTargets();
        const std::vector<CProvinceValue>& list = strategy.GetConquerList();
        ASSERT_EQ(list.size(), size) << personality;
        EXPECT_EQ(list.front().GetId(), kLand) << personality;
        EXPECT_EQ(list.front().GetValue(), 30 + kLand) << personality;
        EXPECT_EQ(list.back().GetId(), kLand + 1 - static_cast<int32_t>(size)) << personality;
    }
}

// Once the list is full a weaker province is dropped, but a province the
// list held before the walk still gets its score added.
TEST_F(AIRelationsLongWorld, FullConquestListStillRaisesAGoalItHeld) {
    for (int32_t id = 17; id <= kLand; ++id) {
        P(id).SetOwner(Tag("ORM"), CKT7Date(), false, false);
        P(id).SetCulture(Culture("ostran"), false);
        P(id).SetBaseTax(FixedFromInt(kLand + 1 - id), false);  // the higher ids drop first
    }
    RecountAll();
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.AddConquerProvince(kLand, 100);
    strategy.ComputeConquerTargets();
    const std::vector<CProvinceValue>& list = strategy.GetConquerList();
    ASSERT_EQ(list.size(), 40u);
    // The held goal: 100 and its own 30 + 1.
    EXPECT_EQ(list.front().GetId(), kLand);
    EXPECT_EQ(list.front().GetValue(), 131);
    EXPECT_EQ(list[1].GetId(), 17);
    EXPECT_EQ(list[1].GetValue(), 30 + kLand - 16);
    EXPECT_EQ(list.back().GetId(), 17 + 38);
    EXPECT_EQ(strategy.GetConquerValue(17 + 39), 0);
}

// --- threats -----------------------------------------------------------------------------

TEST_F(AIRelationsWorld, ThreatOfANeighbour) {
    struct SCase {
        const char* name;
        int32_t vlCapital;
        bool human;
        const char* lastWar;
        int32_t ormPersonality;
        int32_t ormExtraRegiments;
        int32_t expected;
    };
    // ORM: its group +25; the border 1 x 25 + 100, x 1.5 for VEL's capital
    // area = 187.5; strength ratio 1.
    const SCase cases[] = {
        {"computer-run", 1, false, "1.1.1", 0, 0, 212},
        {"capital on the border", 2, false, "1.1.1", 0, 0, 306},
        {"military personality", 1, false, "1.1.1", 1, 0, 225},
        {"human, no war for a century", 1, true, "1.1.1", 0, 0, 216},
        {"human, at war twenty years ago", 1, true, "1430.3.1", 0, 0, 238},
        {"stronger (last: the regiment stays)", 1, false, "1.1.1", 0, 1, 319},
    };
    for (const SCase& c : cases) {
        Country("VEL").SetCapitalId(c.vlCapital);
        m_view.humans = c.human ? std::vector<int32_t>{Tag("ORM").GetIndex()} : std::vector<int32_t>{};
        Status("ORM", "VEL").SetLastWar(CKT7Date(c.lastWar));
        Country("ORM").GetAIStrategy().SetPersonality(c.ormPersonality);
        if (c.ormExtraRegiments) Regiments("ORM", c.ormExtraRegiments);
        CAIStrategy& strategy = Strategy("VEL", 5);
        strategy.ComputeThreats();
        EXPECT_EQ(strategy.GetThreat(Tag("ORM")), c.expected) << c.name;
    }
    Country("VEL").SetCapitalId(1);
}

TEST_F(AIRelationsWorld, ThreatsSkipTheSmallAndTheBound) {
    // Four provinces against one: never a threat.
    Hold("VEL", {1, 2, 3, 4}, 1, "ostran");
    Hold("ORM", {5}, 5, "dravesh");
    RecountAll();
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.ComputeThreats();
    EXPECT_EQ(strategy.GetThreat(Tag("ORM")), 0);
    // Three against one: a threat.
    P(4).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    RecountAll();
    strategy.Clear();
    strategy.ComputeThreats();
    EXPECT_GT(strategy.GetThreat(Tag("ORM")), 0);
    // Its overlord fears no vassal.
    Relate<CVassal>("VEL", "ORM");
    strategy.Clear();
    strategy.ComputeThreats();
    EXPECT_EQ(strategy.GetThreat(Tag("ORM")), 0);
}

TEST_F(AIRelationsWorld, ThreatBeyondTheBorderWithinReach) {
    // TAM (capital F) is no neighbour: it counts only while larger and
    // stronger and within VEL's reach of 7 a province (14), scaled by how
    // near it is. Its badboy 10 is all its score, times its strength 2.5
    // against VEL's 1 once it has 4 regiments.
    Country("TAM").SetCapitalId(6);
    Country("TAM").ChangeBadboy(FixedFromInt(10));
    ASSERT_EQ(Country("VEL").GetCapitalDistance(Tag("TAM")), FixedFromInt(10));
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.ComputeThreats();
    EXPECT_EQ(strategy.GetThreat(Tag("TAM")), 0) << "no stronger";
    Regiments("TAM", 3);
    strategy.Clear();
    strategy.ComputeThreats();
    EXPECT_EQ(strategy.GetThreat(Tag("TAM")), 7);  // 25 x 4 / 14
    // Out of reach: capital H lies 14 away, nothing is left.
    Country("TAM").SetCapitalId(8);
    strategy.Clear();
    strategy.ComputeThreats();
    EXPECT_EQ(strategy.GetThreat(Tag("TAM")), 0);
}

TEST_F(AIRelationsWorld, ThreatsScaleDownOnceNormalized) {
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.ComputeThreats();
    ASSERT_EQ(strategy.GetThreat(Tag("ORM")), 212);
    strategy.AddThreat(Tag("KAL"), 1200);
    std::vector<CCountryValue> list = strategy.GetThreatList();
    CAIStrategy::Normalize(list, 400);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].GetValue(), 400);
    EXPECT_EQ(list[1].GetValue(), 71);  // 212 / 3
}

// --- antagonize and rivals ------------------------------------------------------------------

TEST_F(AIRelationsWorld, AntagonizeANeighbour) {
    struct SCase {
        const char* name;
        int32_t personality;
        const char* ormReligion;
        int32_t wantedInOrm;
        bool historicalFriend;
        bool casusBelli;
        bool lucky;
        int32_t expected;
    };
    // The border 1 x 100 + 25, x 1.25 for VEL's capital area: 156.25.
    const SCase cases[] = {
        {"balanced", 5, "aurelic", 0, false, false, false, 156},
        {"with conquest interest 40 over 3 provinces", 5, "aurelic", 40, false, false, false, 236},
        {"colonial, same faith: a quarter of the border", 4, "aurelic", 40, false, false, false, 39},
        {"colonial, another faith", 4, "vespine", 0, false, false, false, 181},
        {"diplomat: no border term", 3, "aurelic", 0, false, false, false, 0},
        {"historical friend", 5, "aurelic", 0, true, false, false, 0},
        {"historical friend with a cause", 5, "aurelic", 0, true, true, false, 206},
        {"lucky", 5, "aurelic", 0, false, false, true, 39},
    };
    for (const SCase& c : cases) {
        Country("ORM").SetReligion(Religion(c.ormReligion));
        if (c.historicalFriend) Country("VEL").AddHistoricalFriend(Tag("ORM"));
        Status("VEL", "ORM").SetImplicitCasusBelli(c.casusBelli);
        Country("ORM").SetLucky(c.lucky);
        CAIStrategy& strategy = Strategy("VEL", c.personality);
        if (c.wantedInOrm) strategy.AddConquerProvince(3, c.wantedInOrm);
        strategy.ComputeAntagonizeAndRivals();
        EXPECT_EQ(strategy.GetAntagonize(Tag("ORM")), c.expected) << c.name;
        if (c.historicalFriend) Country("VEL").RemoveHistoricalFriend(Tag("ORM"));
    }
}

TEST_F(AIRelationsWorld, AntagonizeAlliesOverlordsAndTheStrongest) {
    CAIStrategy& strategy = Strategy("VEL", 5);
    // An ally of trust 5: 156.25 - 50.
    Relate<CAlliance>("VEL", "ORM");
    Status("VEL", "ORM").SetTrust(5);
    strategy.ComputeAntagonizeAndRivals();
    EXPECT_EQ(strategy.GetAntagonize(Tag("ORM")), 106);
    ClearGameRelations();
    // Its overlord, of relative size 1.25: + (2.1 - 1.25) x 300.
    Relate<CVassal>("ORM", "VEL");
    Country("VEL").UpdateDependencyFlags();
    strategy.Clear();
    strategy.ComputeAntagonizeAndRivals();
    EXPECT_EQ(strategy.GetAntagonize(Tag("ORM")), 411);
    // A far country rated 6 that is no weaker: + 100; then another faith
    // +25, another group +50, half VEL's size + 50 x 0.75.
    EXPECT_EQ(strategy.GetAntagonize(Tag("SAA")), 212);
}

TEST_F(AIRelationsWorld, RivalsOfComparableSize) {
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.ComputeAntagonizeAndRivals();
    // ORM: rel (1 + 1.5) / 2 = 1.25; 100 neighbour + 25 group + 25 = 150,
    // divided by 1.25.
    EXPECT_EQ(strategy.GetRival(Tag("ORM")), 120);
    // KAL: rel (1 + 0.5) / 2 = 0.75; far; own people 25 + group 25 + 25,
    // times 0.75.
    EXPECT_EQ(strategy.GetRival(Tag("KAL")), 56);
    // Both capital-minded: + 100.
    Country("ORM").GetAIStrategy().SetPersonality(CAIStrategy::kPersonalityCapital);
    Strategy("VEL", 2).ComputeAntagonizeAndRivals();
    EXPECT_EQ(strategy.GetRival(Tag("ORM")), 200);
    // KAL too small beside VEL's army: rel (2/14 + 0.5) / 2 below 0.34.
    Regiments("VEL", 12);
    CAIStrategy& again = Strategy("VEL", 5);
    again.ComputeAntagonizeAndRivals();
    EXPECT_EQ(again.GetRival(Tag("KAL")), 0);
}

// --- faith solidarity ---------------------------------------------------------------------

TEST_F(AIRelationsWorld, FaithSolidarity) {
    struct SCase {
        const char* name;
        const char* ormReligion;
        const char* date;
        const char* papacy;
        int32_t expected;
    };
    // ORM's neighbour TAM is of another group with 3 regiments (+1 = 4)
    // against ORM's 1 (+1): 4 x 100 / 2.
    const SCase cases[] = {
        {"beset", "aurelic", "1450.6.1", "", 200},
        {"another faith", "vespine", "1450.6.1", "", 0},
        {"after the faiths' year", "aurelic", "1651.1.1", "", 100},
        {"the besieger holds the papacy", "aurelic", "1450.6.1", "TAM", 400},
        {"it holds the papacy itself", "aurelic", "1450.6.1", "ORM", 400},
    };
    Hold("TAM", {6, 7, 8}, 8, "kelt");
    Country("TAM").SetReligion(Religion("umbral"));
    Regiments("TAM", 2);
    RecountAll();
    for (const SCase& c : cases) {
        Country("ORM").SetReligion(Religion(c.ormReligion));
        m_view.date = CKT7Date(c.date);
        GetPapacy().SetController(*c.papacy ? Tag(c.papacy) : CCountryTag());
        EXPECT_EQ(Strategy("VEL", 5).GetFaithSolidarity(Tag("ORM")), c.expected) << c.name;
    }
    // Far beyond VEL's reach (7 a province): nothing.
    GetPapacy().SetController(CCountryTag());
    Hold("TAM", {11}, 11, "kelt");
    Country("TAM").SetReligion(Religion("umbral"));
    RecountAll();
    EXPECT_EQ(Strategy("VEL", 5).GetFaithSolidarity(Tag("KAL")), 0);
}

// --- friends, vassals, protection ---------------------------------------------------------

class AIRelationsFriendsWorld : public AIRelationsWorld {
protected:
    void SetUp() override {
        AIRelationsWorld::SetUp();
        // VEL A to C, stronger than ORM (D, E), which it may vassalize.
        Hold("VEL", {1, 2, 3}, 1, "ostran");
        Hold("ORM", {4, 5}, 5, "dravesh");
        P(1).SetManpower(FixedFromInt(1), false);
        RecountAll();
    }
};

TEST_F(AIRelationsFriendsWorld, BefriendAndVassalize) {
    struct SCase {
        const char* name;
        int32_t personality;
        bool historicalFriend;
        bool vassal;
        bool elector;
        int32_t tamThreat;
        int32_t befriend;
        int32_t vassalValue;
    };
    // ORM is a candidate (2 provinces below 4.5): v = 5 x 3 - 5 x 2 = 5.
    const SCase cases[] = {
        {"diplomat: a vassal to be", 3, false, false, false, 0, 0, 10},
        {"historical friend", 5, true, false, false, 0, 430, 0},
        {"its vassal", 3, false, true, false, 0, 40, 10},
        {"an elector", 3, false, false, true, 0, 130, 10},
        {"a common threat", 5, false, false, false, 300, 280, 0},
    };
    for (const SCase& c : cases) {
        if (c.historicalFriend) Country("VEL").AddHistoricalFriend(Tag("ORM"));
        if (c.vassal) {
            Relate<CVassal>("VEL", "ORM");
            Country("ORM").UpdateDependencyFlags();
        }
        if (c.elector) GetEmpire().AddElector(Tag("ORM"));
        CAIStrategy& strategy = Strategy("VEL", c.personality);
        strategy.SetHREInterest(c.elector);
        if (c.tamThreat) strategy.AddThreat(Tag("TAM"), c.tamThreat);
        strategy.ComputeFriendsAndVassals();
        EXPECT_EQ(strategy.GetBefriend(Tag("ORM")), c.befriend) << c.name;
        EXPECT_EQ(strategy.GetVassal(Tag("ORM")), c.vassalValue) << c.name;
        if (c.historicalFriend) Country("VEL").RemoveHistoricalFriend(Tag("ORM"));
        ClearGameRelations();
        Country("ORM").UpdateDependencyFlags();
        GetEmpire().RemoveElector(Tag("ORM"));
        strategy.SetHREInterest(false);
    }
}

TEST_F(AIRelationsFriendsWorld, NoFriendshipSkipped) {
    Country("VEL").AddHistoricalFriend(Tag("ORM"));
    Country("VEL").AddHistoricalFriend(Tag("KAL"));
    CAIStrategy& strategy = Strategy("VEL", 5);
    strategy.ComputeFriendsAndVassals();
    ASSERT_EQ(strategy.GetBefriend(Tag("ORM")), 430);
    // KAL holds one province and is no candidate: skipped.
    EXPECT_EQ(strategy.GetBefriend(Tag("KAL")), 0);
    // Of another faith group before the faiths' year.
    Country("ORM").SetReligion(Religion("umbral"));
    strategy.Clear();
    strategy.ComputeFriendsAndVassals();
    EXPECT_EQ(strategy.GetBefriend(Tag("ORM")), 0);
    Country("ORM").SetReligion(Religion("aurelic"));
    // Another's subject.
    Relate<CVassal>("TAM", "ORM");
    Country("ORM").UpdateDependencyFlags();
    strategy.Clear();
    strategy.ComputeFriendsAndVassals();
    EXPECT_EQ(strategy.GetBefriend(Tag("ORM")), 0);
    ClearGameRelations();
    Country("ORM").UpdateDependencyFlags();
    // A neighbour whose land VEL wants, with a cause for war.
    Status("VEL", "ORM").SetImplicitCasusBelli(true);
    strategy.Clear();
    strategy.AddConquerProvince(4, 10);
    strategy.ComputeFriendsAndVassals();
    EXPECT_EQ(strategy.GetBefriend(Tag("ORM")), 0);
}

TEST_F(AIRelationsWorld, Protect) {
    struct SCase {
        const char* name;
        std::vector<int32_t> vel;
        std::vector<int32_t> orm;
        const char* ormCulture;
        bool casusBelli;
        int32_t expected;
    };
    const SCase cases[] = {
        {"a neighbour of the group", {1, 2, 3}, {4, 5}, "dravesh", false, 50},
        {"with a cause for war", {1, 2, 3}, {4, 5}, "dravesh", true, 75},
        {"own people, one province", {1, 2, 3}, {4}, "ostran", false, 110},
        {"a tiny neighbour of another group", {1, 2, 3, 4, 5}, {6}, "kelt", false, 35},
        {"a one-province protector", {1}, {3}, "ostran", false, 0},
    };
    Regiments("VEL", 3);  // 4 against each one's 1
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 9; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        for (int32_t id : c.vel) P(id).SetOwner(Tag("VEL"), CKT7Date(), false, false);
        for (int32_t id : c.orm) P(id).SetOwner(Tag("ORM"), CKT7Date(), false, false);
        Country("ORM").SetCapitalId(c.orm.front());
        Country("ORM").SetPrimaryCulture(Culture(c.ormCulture));
        RecountAll();
        Status("VEL", "ORM").SetImplicitCasusBelli(c.casusBelli);
        CAIStrategy& strategy = Strategy("VEL", 5);
        strategy.ComputeProtect();
        EXPECT_EQ(strategy.GetProtect(Tag("ORM")), c.expected) << c.name;
        if (c.vel.size() == 1) {
            EXPECT_TRUE(strategy.GetProtectList().empty()) << c.name;
        }
    }
}

// The border length counts the pairs of provinces, not the neighbours.
TEST_F(AIRelationsWorld, BorderLengthCountsPairs) {
    EXPECT_EQ(Country("VEL").GetBorderLength(Tag("ORM")), FixedFromInt(1));
    EXPECT_EQ(Country("ORM").GetBorderLength(Tag("TAM")), FixedFromInt(3));  // E-F and the two crossings
    EXPECT_EQ(Country("VEL").GetBorderLength(Tag("TAM")), CFixedPoint(0));
    EXPECT_TRUE(P(2).BordersCountry(Tag("ORM")));
    EXPECT_FALSE(P(1).BordersCountry(Tag("ORM")));
    EXPECT_TRUE(P(3).BordersCountry(Tag("TAM")));  // by sea
}

}  // namespace
