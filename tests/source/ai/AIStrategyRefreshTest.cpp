#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/ActiveMission.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/ProvinceTemplate.h"
#include "rules/Government.h"
#include "rules/Technology.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "script/Mission.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Land A..L (ids 1..12) in a row over the sea S (13); A has a port.
SMicroMap LongStripMap() {
    SMicroMap m;
    m.rows = {"AABBCCDDEEFFGGHHIIJJKKLL#", "AABBCCDDEEFFGGHHIIJJKKLL#", "SSSSSSSSSSSSSSSSSSSSSSSS#"};
    m.terrainRows = {"1111111111111111111111111", "1111111111111111111111111", "2222222222222222222222222"};
    m.NameProvinces("ABCDEFGHIJKLS");
    m.maxProvinces = 14;
    m.seaStarts = "13";
    m.positions = "1 = { port = { x = 1.0 y = 2.0 } }\r\n";
    return m;
}

// The strategy's world: the long strip, ten countries, a pagan faith, three
// governments of no weights (a crown, a tribe and a church), and the map's
// colonial bonus list when a test gives one.
class CRefreshWorld : public CProvinceWorld {
protected:
    SMicroMap Map() const override { return LongStripMap(); }
    std::vector<std::string> CountryTags() const override {
        return {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL", "AAA", "BBB", "CCC"};
    }
    std::string ReligionText() const override {
        return "solarite = { aurelic = { papacy = yes } vespine = { } }\r\nnightly = { umbral = { annex = yes } }\r\n";
    }
    // The map folder's colonial bonus list; none by default.
    virtual std::string ColonialBonusText() const { return {}; }
    std::string MapFolder() override {
        const std::string folder = Map().Write(m_dir);
        if (!ColonialBonusText().empty()) std::ofstream(folder + "/colonial_bonus.txt", std::ios::binary) << ColonialBonusText();
        return folder;
    }

    void SetUp() override {
        CProvinceWorld::SetUp();
        Read("crown = { }\r\ntribal_band = { }\r\nchurch = { religion = yes }\r\n",
             [this](CReader& r) { LoadGovernmentDatabase(m_governments, r); });
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL", "AAA", "BBB", "CCC"}) {
            Country(tag).SetGovernment(m_governments.Find("crown"), false);
            Country(tag).SetReligion(Religion("aurelic"));
            Country(tag).SetPrimaryCulture(Culture("ostran"));
            Country(tag).SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        }
    }
    void TearDown() override {
        ClearEmpireMembers();
        CProvinceWorld::TearDown();
        DestroyCreatedMonarchs();
    }

    // Owners by tag with their first province the capital; then the areas
    // and every total counted afresh.
    void Settle(std::initializer_list<std::pair<const char*, std::vector<int32_t>>> owners) {
        for (const auto& [tag, ids] : owners) {
            for (int32_t id : ids) P(id).SetOwner(Tag(tag), CKT7Date(), false, false);
            if (!ids.empty()) Country(tag).SetCapitalId(ids.front());
        }
        Recount();
    }
    static void Recount() {
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL", "AAA", "BBB", "CCC"}) Country(tag).UpdateProvinceTotals();
    }
    // A ruler of the skills.
    static void Rule(const char* tag, int32_t adm, int32_t dip, int32_t mil) {
        CMonarch* ruler = CreateMonarch();
        ruler->SetADM(adm);
        ruler->SetDIP(dip);
        ruler->SetMIL(mil);
        Country(tag).InstallRuler(ruler, false, true);
    }
    static CAIStrategy& Strategy(const char* tag) { return Country(tag).GetAIStrategy(); }
    static std::vector<std::pair<int32_t, int32_t>> Records(const std::vector<CProvinceValue>& list) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CProvinceValue& r : list) out.emplace_back(r.GetId(), r.GetValue());
        return out;
    }

    CGovernmentDatabase m_governments;
};

// --- the owner's counts and the colonising question -------------------------------------

TEST_F(CRefreshWorld, BorderProvincesCountOwnLandNextToAnotherOwner) {
    struct SCase {
        const char* name;
        std::vector<int32_t> vel, orm;
        int32_t borders;
    };
    const SCase cases[] = {
        {"no other owner", {1, 2, 3}, {}, 0},
        {"one shared border", {1, 2, 3}, {4}, 1},
        {"both sides of a province", {1, 3}, {2}, 2},
        {"unowned land between", {1, 2}, {4}, 0},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 12; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Settle({{"VEL", c.vel}, {"ORM", c.orm}});
        EXPECT_EQ(Strategy("VEL").CountBorderProvinces(), c.borders) << c.name;
    }
}

TEST_F(CRefreshWorld, ColonisingWantsTargetsFourProvincesAndAQuickGroup) {
    struct SCase {
        const char* name;
        int32_t provinces;
        const char* group;
        bool target;
        bool colonises;
    };
    const SCase cases[] = {
        {"four provinces", 4, "western", true, true},
        {"three provinces never", 3, "western", true, false},
        {"a slow technology group", 4, "eastern", true, false},
        {"nothing to colonise", 4, "western", false, false},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 12; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        std::vector<int32_t> land;
        for (int32_t id = 1; id <= c.provinces; ++id) land.push_back(id);
        Settle({{"VEL", land}});
        Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup(c.group), false);
        CAIStrategy& strategy = Strategy("VEL");
        strategy.Clear();
        if (c.target) strategy.AddColonizeProvince(12, 5);
        EXPECT_EQ(strategy.CanColonise(), c.colonises) << c.name;
    }
}

// The colony targets the refresh gathers are every unowned or own land
// province the country may settle, found beside any of its cities, not only
// beside the capital.
TEST_F(CRefreshWorld, ColonyTargetsAreEveryProvinceTheCountryMaySettle) {
    struct SCase {
        const char* name;
        std::vector<int32_t> cities, colonies;
        const char* group;
        std::vector<int32_t> targets;  // empty: as the province-by-province answer only
    };
    const SCase cases[] = {
        {"one city", {1}, {}, "western", {2}},
        {"an own colony beside the city", {1}, {2}, "western", {2}},
        {"a colony beyond the city settles nothing", {1}, {4}, "western", {2}},
        {"a run of cities", {1, 2, 3}, {}, "eastern", {4}},
        {"two cities apart", {1, 6}, {}, "western", {}},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 12; ++id) {
            P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
            P(id).SetCitySize(CFixedPoint(0), false, false);
        }
        std::vector<int32_t> land = c.cities;
        land.insert(land.end(), c.colonies.begin(), c.colonies.end());
        Settle({{"VEL", land}});
        for (int32_t id : c.cities) P(id).SetCitySize(CFixedPoint(2000000), false, false);
        for (int32_t id : c.colonies) P(id).SetCitySize(CFixedPoint(500000), false, false);
        Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup(c.group), false);
        Recount();
        CAIStrategy& strategy = Strategy("VEL");
        strategy.CollectColonyTargets();
        std::vector<int32_t> collected;
        for (const CProvince* province : strategy.GetColonyTargets()) collected.push_back(province->GetId());
        std::vector<int32_t> valid;
        for (int32_t id = 1; id <= 12; ++id) {
            const bool free = !P(id).GetOwnerTag().IsValid() || P(id).GetOwnerTag() == Tag("VEL");
            if (free && Country("VEL").IsValidColonyTarget(id)) valid.push_back(id);
        }
        EXPECT_EQ(collected, valid) << c.name;
        if (!c.targets.empty()) {
            EXPECT_EQ(collected, c.targets) << c.name;
        }
    }
}

// --- the personality ------------------------------------------------------------------

TEST_F(CRefreshWorld, PersonalityByTheLargestShare) {
    struct SCase {
        const char* name;
        int32_t provinces;
        const char* government;
        int32_t adm, dip, mil;  // -1: no ruler
        int32_t diplomats, merchants;  // thousandths
        bool colonyTarget;
        int32_t personality;
    };
    const SCase cases[] = {
        {"every score 0: balanced", 2, "crown", -1, 0, 0, 0, 0, false, 5},
        // A tribe's military counts whole: 2 of 4 reaches the half.
        {"a tribe at war's edge", 2, "tribal_band", 0, 1, 1, 0, 0, false, 1},
        {"one province halves it", 1, "tribal_band", 0, 1, 1, 0, 0, false, 3},
        {"a crown halves it too", 2, "crown", 0, 1, 1, 0, 0, false, 3},
        {"a church stays balanced", 2, "church", 0, 0, 9, 0, 0, false, 5},
        // ADM counts for the capital and, with 5 provinces, the colonies.
        {"under 5 provinces no colonies", 4, "crown", 1, 0, 0, 0, 0, true, 2},
        {"5 provinces settle", 5, "crown", 1, 0, 0, 0, 0, true, 4},
        // Diplomacy at 0.45 of the whole: enough beside colonies (0.4),
        // not without them (0.5), where the capital's 0.55 wins.
        {"0.45 with colonies", 5, "crown", 1, 0, 0, 7500, 3500, true, 3},
        {"0.45 without colonies", 2, "crown", -1, 0, 0, 4500, 5500, false, 2},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 12; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        std::vector<int32_t> land;
        for (int32_t id = 1; id <= c.provinces; ++id) land.push_back(id);
        Settle({{"VEL", land}});
        CCountry& vel = Country("VEL");
        vel.SetGovernment(m_governments.Find(c.government), false);
        vel.InstallRuler(nullptr, false, true);
        if (c.adm >= 0) Rule("VEL", c.adm, c.dip, c.mil);
        vel.GetTotalModifier().SetValue(MODIFIER_DIPLOMATS, CFixedPoint(c.diplomats));
        vel.GetTotalModifier().SetValue(MODIFIER_MERCHANTS, CFixedPoint(c.merchants));
        CAIStrategy& strategy = Strategy("VEL");
        strategy.Clear();
        if (c.colonyTarget) strategy.AddColonizeProvince(12, 5);
        strategy.ChoosePersonality();
        EXPECT_EQ(strategy.GetPersonality(), c.personality) << c.name;
    }
}

// A neighbour it is on bad terms with feeds the military score by a
// twentieth of the relation's depth.
TEST_F(CRefreshWorld, HostileNeighbourFeedsTheMilitaryScore) {
    Settle({{"VEL", {1, 2}}, {"ORM", {3}}});
    Country("VEL").SetGovernment(m_governments.Find("tribal_band"), false);
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_DIPLOMATS, CFixedPoint(3000));
    // Military: 1 border province + 40 / 20 = 3 of 6: military.
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetValue(CFixedPoint(-40000));
    Strategy("VEL").ChoosePersonality();
    EXPECT_EQ(Strategy("VEL").GetPersonality(), 1);
    // At -20 it is 2 of 5: not the half.
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetValue(CFixedPoint(-20000));
    Strategy("VEL").ChoosePersonality();
    EXPECT_EQ(Strategy("VEL").GetPersonality(), 3);
}

// A fixed strategy keeps the scripted personality, or is balanced.
TEST_F(CRefreshWorld, StaticStrategyKeepsTheScriptedPersonality) {
    Settle({{"VEL", {1, 2}}});
    Rule("VEL", 0, 9, 0);
    CAIStrategy& strategy = Strategy("VEL");
    strategy.SetStatic(true);
    strategy.ChoosePersonality();
    EXPECT_EQ(strategy.GetPersonality(), 5);
    Country("VEL").GetHardAIStrategy().SetPersonality(1);
    strategy.ChoosePersonality();
    EXPECT_EQ(strategy.GetPersonality(), 1);
    strategy.SetStatic(false);
    strategy.ChoosePersonality();
    EXPECT_EQ(strategy.GetPersonality(), 3);
}

// --- the colonial bonus list of the map --------------------------------------------------

class CRefreshBonusWorld : public CRefreshWorld {
protected:
    std::string ColonialBonusText() const override { return "provinces = { 2 5 0 13 99 5 }\r\n"; }
    bool IsExpectedSetUpError(const std::string& text) const override {
        return text.find("colonial bonus") != std::string::npos;
    }
};

// Land ids of the map only (0, the sea 13 and 99 are left out with an Error
// line, a repeat once); each one owned adds 15 to the colonial score.
TEST_F(CRefreshBonusWorld, BonusProvincesLeanTowardsColonies) {
    EXPECT_EQ(GetMap()->GetColonialBonusProvinces(), (std::vector<int32_t>{2, 5}));
    Settle({{"VEL", {1, 2, 3, 4, 5}}});
    Rule("VEL", 0, 9, 0);  // diplomacy 18
    CAIStrategy& strategy = Strategy("VEL");
    strategy.AddColonizeProvince(12, 5);
    // Colonial 30 x 1.75 = 52.5 of 70.5: colonial.
    strategy.ChoosePersonality();
    EXPECT_EQ(strategy.GetPersonality(), 4);
    P(5).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    P(6).SetOwner(Tag("VEL"), CKT7Date(), false, false);
    Recount();
    // 15 x 1.75 = 26.25 of 44.25: still more than 0.4 of it.
    strategy.ChoosePersonality();
    EXPECT_EQ(strategy.GetPersonality(), 4);
    P(2).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    P(7).SetOwner(Tag("VEL"), CKT7Date(), false, false);
    Recount();
    strategy.ChoosePersonality();
    EXPECT_EQ(strategy.GetPersonality(), 3);
}

TEST_F(CRefreshWorld, NoBonusListNoBonus) { EXPECT_TRUE(GetMap()->GetColonialBonusProvinces().empty()); }

// --- colonisation ---------------------------------------------------------------------------

// The score of colonising L (12), next to K (11), on the coast: base tax x 10,
// +20 for own, +40 for pagan, -20 for foreign neighbours, +40 for any land
// neighbour, +20 coastal; x 0.1 tropical; hostile natives x 0.75 per size
// step passed; handed over with the fraction dropped.
TEST_F(CRefreshWorld, ColonisationScores) {
    struct SCase {
        const char* name;
        const char* neighbour;  // owner of K
        const char* faith;      // its religion
        bool tropical;
        int32_t hostility;
        int32_t natives;  // whole
        int32_t value;    // 0: no record
    };
    const SCase cases[] = {
        {"own neighbour", "VEL", "aurelic", false, 0, 0, 80},
        {"pagan neighbour", "ORM", "umbral", false, 0, 0, 100},
        {"foreign neighbour", "ORM", "aurelic", false, 0, 0, 40},
        {"unowned neighbour", nullptr, "aurelic", false, 0, 0, 60},
        {"tropical", "VEL", "aurelic", true, 0, 0, 8},
        {"peaceful natives", "VEL", "aurelic", false, 4, 2500, 80},
        {"hostile, 600", "VEL", "aurelic", false, 5, 600, 60},
        // 80 x 0.75^3 = 33.75: 33, not 34.
        {"hostile, 1600", "VEL", "aurelic", false, 5, 1600, 33},
        {"hostile, 2500", "VEL", "aurelic", false, 5, 2500, 25},
        // 8 x 0.75^4 = 2.53: 2.
        {"tropical and hostile", "VEL", "aurelic", true, 9, 2500, 2},
        // 4 x 0.316 = 1.27: 1.
        {"foreign, tropical and hostile", "ORM", "aurelic", true, 9, 2500, 1},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 12; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Settle({{"VEL", {1, 2, 3, 4}}});
        if (c.neighbour) P(11).SetOwner(Tag(c.neighbour), CKT7Date(), false, false);
        Country("ORM").SetReligion(Religion(c.faith));
        P(12).GetTemplate()->SetTropical(c.tropical);
        P(12).SetNativeHostileness(c.hostility, false);
        P(12).SetNativeSize(FixedFromInt(c.natives), false);
        CAIStrategy& strategy = Strategy("VEL");
        strategy.Clear();
        strategy.SetColonyTargets({&P(12)});
        strategy.ComputeColonizeTargets();
        const std::vector<std::pair<int32_t, int32_t>> expected =
            c.value > 0 ? std::vector<std::pair<int32_t, int32_t>>{{12, c.value}}
                        : std::vector<std::pair<int32_t, int32_t>>{};
        EXPECT_EQ(Records(strategy.GetColonizeList()), expected) << c.name;
    }
    // K between two foreign provinces: (40 - 40 + 20) x 0.1 x 0.316 = 0.63,
    // below 1: nothing.
    P(11).SetOwner(CCountryTag(), CKT7Date(), false, false);
    P(10).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    P(12).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    Recount();
    P(11).GetTemplate()->SetTropical(true);
    P(11).SetNativeHostileness(9, false);
    P(11).SetNativeSize(FixedFromInt(2500), false);
    CAIStrategy& strategy = Strategy("VEL");
    strategy.Clear();
    strategy.SetColonyTargets({&P(11)});
    strategy.ComputeColonizeTargets();
    EXPECT_TRUE(strategy.GetColonizeList().empty());
    P(11).GetTemplate()->SetTropical(false);
    P(12).GetTemplate()->SetTropical(false);
}

// An own colony is worth nothing when its people are of the primary culture,
// 1000 when not; slow growth (below 10) adds (10 - growth) x 10 + 50.
TEST_F(CRefreshWorld, OwnColonyScores) {
    struct SCase {
        const char* name;
        const char* culture;
        int32_t globalGrowth;  // thousandths
        int32_t value;
    };
    const SCase cases[] = {
        {"own people", "ostran", 0, 0},
        {"other people", "kelt", 0, 1000},
        // Growth -95 + 100 = 5: +100.
        {"own people, slow", "ostran", -950, 100},
        {"other people, slow", "kelt", -950, 1100},
    };
    for (const SCase& c : cases) {
        Settle({{"VEL", {1, 2, 3, 4, 12}}});
        P(12).SetCitySize(CFixedPoint(500000), false, false);
        ASSERT_TRUE(P(12).IsColony());
        P(12).SetCulture(Culture(c.culture), false);
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH, CFixedPoint(c.globalGrowth));
        CAIStrategy& strategy = Strategy("VEL");
        strategy.Clear();
        strategy.SetColonyTargets({&P(12)});
        strategy.ComputeColonizeTargets();
        const std::vector<std::pair<int32_t, int32_t>> expected =
            c.value > 0 ? std::vector<std::pair<int32_t, int32_t>>{{12, c.value}}
                        : std::vector<std::pair<int32_t, int32_t>>{};
        EXPECT_EQ(Records(strategy.GetColonizeList()), expected) << c.name;
    }
}

// After scoring, the list keeps 10 for a colonial country, 8 for a capital
// one, 5 otherwise, the lowest going.
TEST_F(CRefreshWorld, ColonisationListTrimsByPersonality) {
    const std::pair<int32_t, size_t> cases[] = {{4, 9}, {2, 8}, {5, 5}, {1, 5}};
    for (const auto& [personality, kept] : cases) {
        CAIStrategy& strategy = Strategy("VEL");
        strategy.Clear();
        strategy.SetColonyTargets({});
        strategy.SetPersonality(personality);
        for (int32_t id = 1; id <= 9; ++id) strategy.AddColonizeProvince(id, 100 - id);
        strategy.ComputeColonizeTargets();
        ASSERT_EQ(strategy.GetColonizeList().size(), kept) << personality;
        EXPECT_EQ(strategy.GetColonizeList().back().GetId(), static_cast<int32_t>(kept)) << personality;
    }
}

// --- reaching detached land -------------------------------------------------------------------

// VEL holds A and F; ORM (B), TAM (C, D) and KAL (E) lie between. Without a
// harbour in F the way over land earns 200, plus the crossed area's
// provinces; a country VEL does not border costs 50.
TEST_F(CRefreshWorld, MilitaryAccessAlongTheChainToDetachedLand) {
    Settle({{"VEL", {1, 6}}, {"ORM", {2}}, {"TAM", {3, 4}}, {"KAL", {5}}});
    CAIStrategy& strategy = Strategy("VEL");
    strategy.ComputeMilitaryAccess();
    EXPECT_EQ(strategy.GetMilitaryAccess(Tag("ORM")), 351);
    EXPECT_EQ(strategy.GetMilitaryAccess(Tag("TAM")), 302);
    EXPECT_EQ(strategy.GetMilitaryAccess(Tag("KAL")), 351);
    // One area only: nothing to reach.
    strategy.Clear();
    P(6).SetOwner(Tag("KAL"), CKT7Date(), false, false);
    P(6).SetController(Tag("KAL"), CKT7Date(), false);
    Recount();
    strategy.ComputeMilitaryAccess();
    EXPECT_TRUE(strategy.GetMilitaryAccessList().empty());
}

// --- interests and scripted goals --------------------------------------------------------------

TEST_F(CRefreshWorld, EmpireInterestWantsMoreThanFiveStatesAndAStake) {
    struct SCase {
        const char* name;
        int32_t personality;
        int32_t states;  // countries with their capital in the empire, VEL's included
        bool capitalInEmpire;
        bool interest;
    };
    const SCase cases[] = {
        {"six states", 5, 6, true, true},
        {"five states", 5, 5, true, false},
        {"capital outside, 4 provinces", 5, 7, false, false},
        {"a capital-minded country", 2, 6, true, false},
        {"a colonial country", 4, 6, true, false},
    };
    for (const SCase& c : cases) {
        ClearEmpireMembers();
        for (int32_t id = 1; id <= 12; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        // VEL 1..4, then six one-province countries from 5.
        Settle({{"VEL", {1, 2, 3, 4}}, {"ORM", {5}}, {"TAM", {6}}, {"KAL", {7}}, {"AAA", {8}}, {"BBB", {9}}, {"CCC", {10}}});
        int32_t states = c.states;
        if (c.capitalInEmpire) {
            AddEmpireProvince(1);
            --states;
        }
        for (int32_t id = 5; states > 0; ++id, --states) AddEmpireProvince(id);
        Country("VEL").GetHardAIStrategy().SetPersonality(c.personality);
        CAIStrategy& strategy = Strategy("VEL");
        strategy.SetStatic(true);  // the personality as given
        strategy.ChoosePersonality();
        strategy.RefreshGoals();
        strategy.SetStatic(false);
        EXPECT_EQ(strategy.HasHREInterest(), c.interest) << c.name;
    }
    Country("VEL").GetHardAIStrategy().SetPersonality(0);
}

TEST_F(CRefreshWorld, PapacyInterestWantsThePapalFaithAndFiveProvinces) {
    struct SCase {
        const char* name;
        const char* faith;
        int32_t provinces;
        int32_t personality;
        bool interest;
    };
    const SCase cases[] = {
        {"papal, 5 provinces", "aurelic", 5, 5, true},
        {"papal, 4 provinces", "aurelic", 4, 5, false},
        {"another faith", "vespine", 5, 5, false},
        {"capital-minded", "aurelic", 5, 2, false},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 12; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        std::vector<int32_t> land;
        for (int32_t id = 1; id <= c.provinces; ++id) land.push_back(id);
        Settle({{"VEL", land}});
        Country("VEL").SetReligion(Religion(c.faith));
        CAIStrategy& strategy = Strategy("VEL");
        strategy.SetPersonality(c.personality);
        strategy.RefreshGoals();
        EXPECT_EQ(strategy.HasPapacyInterest(), c.interest) << c.name;
    }
}

// A condition that never holds and, asked what it lacks, wants the centre
// of trade in province 1 with the weight it is given.
class CWantsTradeTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope&) const override { return false; }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope&, bool, int32_t weight) const override {
        strategy.AddCotProvince(1, weight);
    }
};
std::unique_ptr<CTrigger> MakeWantsTrade() { return std::make_unique<CWantsTradeTrigger>(); }

class CRefreshDecisionWorld : public CRefreshWorld {
protected:
    void SetUp() override {
        CRefreshWorld::SetUp();
        RegisterTriggerClass(KW_TREASURY, MakeWantsTrade);
        // Weights 1.0 (30), 0.5 (15) and 0.15 (4.5: 4, half to even); one
        // of weight 0 and one whose potential fails give nothing.
        CInput input = CInput::Text(
            "country_decisions = {\r\n"
            " full = { allow = { treasury = 1 } ai_will_do = { factor = 1 } }\r\n"
            " half = { allow = { treasury = 1 } ai_will_do = { factor = 1 modifier = { factor = 0.5 } } }\r\n"
            " some = { allow = { treasury = 1 } ai_will_do = { factor = 1 modifier = { factor = 0.15 } } }\r\n"
            " none = { allow = { treasury = 1 } ai_will_do = { factor = 0 } }\r\n"
            " never = { potential = { treasury = 1 } allow = { treasury = 1 } ai_will_do = { factor = 1 } }\r\n"
            "}\r\n",
            "decisions.txt");
        GetDecisionManager().LoadFile(*input, "decisions.txt");
    }
    void TearDown() override {
        GetDecisionManager().Clear();
        ClearTriggerRegistry();
        CRefreshWorld::TearDown();
    }
};

// A decision's allow block feeds the goals with 30 x its weight, to the
// nearest (half to even); a player's country and a fixed strategy get none.
TEST_F(CRefreshDecisionWorld, DecisionGoalsForTheComputerOnly) {
    Settle({{"VEL", {1, 2}}});
    struct SCase {
        const char* name;
        bool human;
        bool fixed;
        int32_t wanted;
    };
    const SCase cases[] = {
        {"computer-run", false, false, 30 + 15 + 4},
        {"a player's", true, false, 0},
        {"fixed", false, true, 0},
    };
    for (const SCase& c : cases) {
        m_view.playerCountry = c.human ? Tag("VEL").GetIndex() : -1;
        CAIStrategy& strategy = Strategy("VEL");
        strategy.SetStatic(c.fixed);
        strategy.Refresh();
        EXPECT_EQ(strategy.GetCotValue(1), c.wanted) << c.name;
    }
    Strategy("VEL").SetStatic(false);
    m_view.playerCountry = -1;
}

// The test's `owned_by = THIS`: the scope's province belongs to the mission's
// holder; while it does not, the province is a goal to conquer.
class COwnedByHolderTrigger : public CTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CProvince* province = scope.GetProvince() ? GetProvince(scope.GetProvince()) : nullptr;
        return province && province->GetOwnerTag().GetIndex() == scope.GetThisCountry().GetIndex();
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (!negated && !Evaluate(scope)) strategy.AddConquerProvince(scope.GetProvince(), weight);
    }
};
std::unique_ptr<CTrigger> MakeOwnedByHolder() { return std::make_unique<COwnedByHolderTrigger>(); }

// The decisions above, and VEL holding a mission read from a save: to take
// the unowned province E (5), succeeding once VEL owns it.
class CRefreshMissionWorld : public CRefreshDecisionWorld {
protected:
    void SetUp() override {
        CRefreshDecisionWorld::SetUp();
        RegisterTriggerClass(KW_OWNED_BY, MakeOwnedByHolder);
        CInput missions = CInput::Text("take = { type = empty_provinces success = { owned_by = THIS } }\r\n", "m.txt");
        ASSERT_EQ(GetMissionDatabase().LoadFile(*missions, "m.txt"), 1);
        Settle({{"VEL", {1, 2}}});
        Read("type = \"take\"\r\nscope = { country = \"VEL\" province = 5 seed = 7 }\r\n"
             "parent_scope = { country = \"VEL\" seed = 8 }\r\nstart_date = \"1450.1.1\"\r\n",
             [](CReader& r) { Country("VEL").GetActiveMission().Read(r); });
        ASSERT_EQ(Country("VEL").GetActiveMission().GetName(), "take");
    }
    void TearDown() override {
        Country("VEL").GetActiveMission() = CActiveMission();
        DestroyMissionDatabase();
        CRefreshDecisionWorld::TearDown();
    }
};

// A computer-run country's mission names its goals with 600 each; a fixed
// strategy keeps them (it skips only the decisions); a player's country gets
// neither mission nor decision goals, though its strategy is refreshed.
TEST_F(CRefreshMissionWorld, MissionGoalsForTheComputerOnly) {
    struct SCase {
        const char* name;
        bool human;
        bool fixed;
        int32_t conquer;
        int32_t decisions;
    };
    const SCase cases[] = {
        {"computer-run", false, false, 600, 30 + 15 + 4},
        {"fixed", false, true, 600, 0},
        {"a player's", true, false, 0, 0},
    };
    for (const SCase& c : cases) {
        m_view.playerCountry = c.human ? Tag("VEL").GetIndex() : -1;
        CAIStrategy& strategy = Strategy("VEL");
        strategy.SetStatic(c.fixed);
        strategy.SetRefreshDate(CKT7Date("1400.1.1"));
        strategy.Refresh();
        EXPECT_EQ(strategy.GetRefreshDate(), CKT7Date("1450.6.1")) << c.name;
        EXPECT_EQ(strategy.GetConquerValue(5), c.conquer) << c.name;
        EXPECT_EQ(strategy.GetCotValue(1), c.decisions) << c.name;
    }
    Strategy("VEL").SetStatic(false);
    m_view.playerCountry = -1;
    // Once VEL holds E the success holds and names nothing.
    Settle({{"VEL", {1, 2, 5}}});
    Strategy("VEL").Refresh();
    EXPECT_EQ(Strategy("VEL").GetConquerValue(5), 0);
}

// --- the whole refresh --------------------------------------------------------------------------

// Without land or without a capital area the strategy stays as it was: not
// cleared, not stamped, not initialised.
TEST_F(CRefreshWorld, RefreshStopsWithoutLandOrCapitalArea) {
    CAIStrategy& strategy = Strategy("VEL");
    const CKT7Date before = strategy.GetRefreshDate();
    strategy.AddThreat(Tag("ORM"), 7);
    strategy.Refresh();  // no land
    EXPECT_EQ(strategy.GetThreat(Tag("ORM")), 7);
    EXPECT_FALSE(strategy.IsInitialized());
    Settle({{"VEL", {1, 2}}});
    Country("VEL").SetCapitalId(0);  // no capital area
    strategy.Refresh();
    EXPECT_EQ(strategy.GetThreat(Tag("ORM")), 7);
    EXPECT_FALSE(strategy.IsInitialized());
    EXPECT_EQ(strategy.GetRefreshDate(), before);
    Country("VEL").SetCapitalId(1);
    strategy.Refresh();
    EXPECT_EQ(strategy.GetThreat(Tag("ORM")), 0);
    EXPECT_TRUE(strategy.IsInitialized());
    EXPECT_EQ(strategy.GetRefreshDate(), CKT7Date("1450.6.1"));
    EXPECT_EQ(strategy.GetPersonality(), 5);
}

// The hard strategy's goals come through on every refresh, for a player's
// country too.
TEST_F(CRefreshWorld, RefreshMergesTheHardGoalsForEveryone) {
    Settle({{"VEL", {1, 2}}, {"ORM", {3}}});
    Country("VEL").GetHardAIStrategy().AddBefriend(Tag("ORM"), 30);
    for (const bool human : {false, true}) {
        m_view.playerCountry = human ? Tag("VEL").GetIndex() : -1;
        Strategy("VEL").Refresh();
        EXPECT_EQ(Strategy("VEL").GetBefriend(Tag("ORM")), 30) << human;
    }
    m_view.playerCountry = -1;
}

// A recount in play judges a strategy afresh only once it is 20 whole years
// old; a game being set up or loaded recounts without it. A new government
// in play is judged at once.
TEST_F(CRefreshWorld, RefreshFollowsAgeAndGovernmentInPlay) {
    Settle({{"VEL", {1, 2}}});
    CAIStrategy& strategy = Strategy("VEL");
    struct SCase {
        const char* name;
        bool inGame;
        const char* stamped;
        bool refreshed;
    };
    const SCase cases[] = {
        // Whole years of 365 days since the calendar's origin, each date on
        // its own: the calendar's years and these part a day in four years.
        {"19 years old", true, "1431.6.1", false},
        {"21 years old", true, "1429.6.1", true},
        {"21 years old, not in play", false, "1429.6.1", false},
    };
    for (const SCase& c : cases) {
        m_view.inGame = c.inGame;
        strategy.SetInitialized(false);
        strategy.SetRefreshDate(CKT7Date(c.stamped));
        Country("VEL").UpdateProvinceTotals();
        EXPECT_EQ(strategy.IsInitialized(), c.refreshed) << c.name;
        EXPECT_EQ(strategy.GetRefreshDate(), CKT7Date(c.refreshed ? "1450.6.1" : c.stamped)) << c.name;
    }
    for (const bool inGame : {false, true}) {
        m_view.inGame = inGame;
        strategy.SetInitialized(false);
        Country("VEL").SetGovernment(m_governments.Find("tribal_band"), false);
        EXPECT_EQ(strategy.IsInitialized(), inGame) << inGame;
    }
    m_view.inGame = false;
}

// --- the monthly consolidation --------------------------------------------------------------------

TEST_F(CRefreshWorld, ConsolidationWeighsWoesAndManpower) {
    Settle({{"VEL", {1, 2, 3}}});
    CCountry& vel = Country("VEL");
    CAIStrategy& strategy = Strategy("VEL");
    // Nothing to build or grow here: those would add 51.
    ASSERT_FALSE(strategy.WantsBuildingNow());
    ASSERT_FALSE(strategy.HasColonyToGrow());
    strategy.SetPersonality(5);
    // d = 30 with nothing wrong; m = 100 with no manpower at all: 130.
    strategy.SetConsolidate(false);
    strategy.UpdateConsolidate();
    EXPECT_TRUE(strategy.IsConsolidating());
    struct SCase {
        const char* name;
        int32_t stability;  // thousandths
        int32_t badboy;     // thousandths
        int32_t personality;
        bool consolidate;
    };
    // With full manpower m = 0, and d = 30 + weighted badboy - 10 x stability.
    const SCase cases[] = {
        {"calm", 0, 0, 5, false},
        // 30 + 42 x 0.5 = 51 > 50.
        {"a bad name", 0, 42000, 5, true},
        // 30 + 40 x 0.5 = 50: not above.
        {"a bad name at the edge", 0, 40000, 5, false},
        // Weighed a quarter by a military country: 40.5.
        {"a bad name, military", 0, 42000, 1, false},
        // Weighed whole by a diplomat: 72.
        {"a bad name, diplomat", 0, 42000, 3, true},
        // Stability -2.5 counts as -2 (half to even): 30 + 20 + 1 = 51.
        {"unsettled", -2500, 2000, 5, true},
    };
    for (const SCase& c : cases) {
        vel.ChangeStability(CFixedPoint(c.stability) - vel.GetStability());
        vel.ChangeBadboy(CFixedPoint(c.badboy) - vel.GetBadboy());
        vel.SetManpower(std::max(vel.GetMaxManpower(), CFixedPoint(1000)));
        strategy.SetPersonality(c.personality);
        strategy.UpdateConsolidate();
        EXPECT_EQ(strategy.IsConsolidating(), c.consolidate) << c.name;
    }
    // A player's country is left alone.
    strategy.SetConsolidate(true);
    m_view.playerCountry = Tag("VEL").GetIndex();
    strategy.UpdateConsolidate();
    EXPECT_TRUE(strategy.IsConsolidating());
    m_view.playerCountry = -1;
}

}  // namespace
