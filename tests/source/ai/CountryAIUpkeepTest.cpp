// The opponent's upkeep routines on the harbour world: the maintenance
// sliders and the colonial slider, leaders paired with units, enemy colonies
// burnt or seized, newer preferred unit types, and the three kinds of
// disbanding. Each routine is called on VEL's opponent and judged by the
// commands it posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "ai/CountryAI.h"
#include "ai/Front.h"
#include "commands/ColonyCommands.h"
#include "commands/ConstructionCommands.h"
#include "commands/EconomyCommands.h"
#include "commands/LeaderCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/CountryOrders.h"
#include "country/Ledger.h"
#include "country/Monarch.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Leader.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "source/ai/AIUnitDeletion.h"
#include "source/ai/AIWorld.h"
#include "support/LogCapture.h"

namespace {

// The opponent with the state choices, which are not under test here, left
// out: its day runs the king and the upkeep routines only.
class CUpkeepOnlyAI : public CCountryAI {
public:
    using CCountryAI::CCountryAI;
    void ResetWeights() override {}
    void ChooseIdea() override {}
    void ChoosePolicy() override {}
    void ChooseGovernment() override {}
    void ChooseInvestment() override {}
    void ChooseCapital() override {}
    void CreateCenterOfTrade() override {}
    void TakeDecision() override {}
    void ChooseAdvisor() override {}
};

std::string UpkeepFixedText(int32_t raw) {
    const int32_t magnitude = std::abs(raw);
    return std::string(raw < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." +
           std::to_string(1000 + magnitude % 1000).substr(1);
}

// VEL holds A to F and is run by its opponent; VEL's primary culture is of
// the velmaric group. The religion vespine may be annexed.
class CountryAIUpkeepWorld : public CAIWorld {
protected:
    std::string ReligionText() const override {
        return "solarite = { aurelic = { } vespine = { annex = yes } }\r\nnightly = { umbral = { } }\r\n";
    }

    void SetUp() override {
        CAIWorld::SetUp();
        Country("VEL").SetPrimaryCulture(Culture("ostran"));
        m_ai = std::make_unique<CUpkeepOnlyAI>(Tag("VEL"));
        m_rebelType.SetArea(ERebelArea::Nation);
    }
    void TearDown() override {
        m_ai.reset();
        ClearForces();
        m_game.ClearRebelFactions();
        ClearGameWars();
        for (const char* tag : {"VEL", "ORM"}) {
            SetAtWar(Tag("VEL"), Tag(tag), false);
            Country(tag).UpdateWarStatus();
        }
        for (int32_t id = 1; id <= F; ++id)
            if (P(id).GetTemplate()) P(id).GetTemplate()->SetTropical(false);
        CAIWorld::TearDown();
        DestroyDefines();
    }

    // Units, leaders and the ruler's leader gone, the posted commands
    // forgotten.
    void ClearForces() {
        CCountry& vel = Country("VEL");
        if (m_monarch) {
            vel.RemoveLeader(m_monarch->GetLeader());
            vel.InstallRuler(GetNullMonarch(), false, false);
            m_monarch.reset();
        }
        for (const auto& leader : m_leaders) vel.RemoveLeader(leader.get());
        m_leaders.clear();
        for (const char* tag : {"VEL", "ORM"}) DeleteCountryUnits(Country(tag));
        HeldCombats().clear();
        m_session.ClearPostedCommands();
    }

    void War(const char* a, const char* b, bool atWar = true) {
        SetAtWar(Tag(a), Tag(b), atWar);
        Country(a).UpdateWarStatus();
        Country(b).UpdateWarStatus();
    }

    // One value of a defines list ("economy", "country"), the rest kept.
    static void SetDefine(const std::string& list, size_t index, int32_t raw) {
        const CDefines& d = *GetDefines();
        const bool economy = list == "economy";
        const size_t count = economy ? CDefines::kEconomyCount : CDefines::kCountryCount;
        std::string text = list + " = {";
        for (size_t i = 0; i < count; ++i) {
            const CFixedPoint kept = economy ? d.GetEconomyValue(i) : d.GetCountryValue(i);
            text += " " + UpkeepFixedText(i == index ? raw : kept.GetRaw());
        }
        Read(text + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        ASSERT_EQ((economy ? d.GetEconomyValue(index) : d.GetCountryValue(index)).GetRaw(), raw);
    }

    // A rebel faction of VEL's own nation: active against VEL.
    void AddRebels() {
        auto faction = std::make_unique<CRebelFaction>();
        faction->SetType(&m_rebelType);
        faction->SetCountry(Tag("VEL"));
        m_game.AddRebelFaction(std::move(faction));
    }

    // The opponent's monthly day in June 1450 runs (so it counts the rebel
    // factions); what it posted is forgotten.
    void RunMonthlyDay() {
        CKT7Date day("1450.6.1");
        while (!CCountryAI::IsMonthlyDay(Tag("VEL").GetIndex(), day)) day.AddDays(1);
        m_game.SetCurrentDate(day);
        m_ai->DailyTurn();
        m_session.ClearPostedCommands();
    }

    // Its subunits named "<unit>/<position>".
    static void NameSubUnits(CUnit& unit) {
        int32_t i = 0;
        for (CSubUnit* sub : unit.GetSubUnits()) sub->SetName(unit.GetName() + "/" + std::to_string(i++));
    }
    // An army of VEL's of foot regiments at the strengths (thousandths).
    CArmy& Host(const char* name, int32_t at, const std::vector<int32_t>& strengths,
                const CSubUnitDefinition* type = nullptr) {
        std::vector<const CSubUnitDefinition*> types(strengths.size(), type ? type : m_foot);
        CArmy& army = AddUnit<CArmy>("VEL", name, at, 0, types);
        size_t i = 0;
        for (CSubUnit* sub : army.GetSubUnits()) sub->SetStrength(CFixedPoint(strengths[i++]));
        NameSubUnits(army);
        return army;
    }
    CNavy& Fleet(const char* name, int32_t at, std::vector<const CSubUnitDefinition*> ships) {
        CNavy& navy = AddUnit<CNavy>("VEL", name, at, 0, std::move(ships));
        NameSubUnits(navy);
        return navy;
    }
    // The unit fights (the test holds the battle).
    static void Engage(CUnit& unit) {
        auto battle = std::make_shared<CSiegeCombat>();
        HeldCombats().push_back(battle);
        unit.SetBattle(battle);
    }

    CLeader& Leader(const char* name, int32_t kind, int32_t shock, int32_t fire) {
        m_leaders.push_back(std::make_unique<CLeader>());
        CLeader& leader = *m_leaders.back();
        SetUpLeader(leader, name, kind, shock, fire);
        Country("VEL").AddLeader(&leader);
        return leader;
    }
    // VEL's ruler, leading armies as a general.
    CLeader& MonarchLeader(const char* name, int32_t shock, int32_t fire) {
        m_monarch = std::make_unique<CMonarch>();
        auto owned = std::make_unique<CLeader>();
        SetUpLeader(*owned, name, CLeader::GENERAL, shock, fire);
        CLeader& leader = *owned;
        m_monarch->SetLeader(std::move(owned));
        Country("VEL").InstallRuler(m_monarch.get(), false, false);
        Country("VEL").AddLeader(&leader);
        return leader;
    }
    static void SetUpLeader(CLeader& leader, const char* name, int32_t kind, int32_t shock, int32_t fire) {
        leader.SetName(name);
        leader.SetType(kind);
        leader.SetSkills(0, fire, shock, 0);
        AssignLeaderId(leader);
    }

    // What was posted: "maintenance <land> <naval>", "colonial <share>",
    // "assign <unit> <leader>", "burn <unit>", "seize <unit>", "prefer
    // <type>", "disband <subunit>" or "other".
    std::vector<std::string> Posted() const {
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            const CCommand* c = command.get();
            if (const auto* m = dynamic_cast<const CChangeMaintenanceCommand*>(c))
                posted.push_back("maintenance " + std::to_string(m->GetLand().GetRaw()) + " " +
                                 std::to_string(m->GetNaval().GetRaw()));
            else if (const auto* colonial = dynamic_cast<const CChangeColonialMaintenanceCommand*>(c))
                posted.push_back("colonial " + std::to_string(colonial->GetShare().GetRaw()));
            else if (const auto* assign = dynamic_cast<const CAssignLeaderCommand*>(c))
                posted.push_back("assign " + assign->GetUnit().GetSourceText() + " " +
                                 LeaderName(assign->GetLeaderId()));
            else if (const auto* burn = dynamic_cast<const CBurnColonyCommand*>(c))
                posted.push_back("burn " + burn->GetUnit().GetSourceText());
            else if (const auto* seize = dynamic_cast<const CSeizeColonyCommand*>(c))
                posted.push_back("seize " + seize->GetUnit().GetSourceText());
            else if (const auto* prefer = dynamic_cast<const CChangePreferedUnit*>(c))
                posted.push_back("prefer " + (prefer->GetUnit() ? prefer->GetUnit()->GetName() : std::string("?")));
            else if (const auto* disband = dynamic_cast<const CDisbandRegimentCommand*>(c))
                posted.push_back("disband " + disband->GetSubUnit().GetSourceText());
            else
                posted.push_back("other");
        }
        return posted;
    }
    // Only the posted commands of one kind ("maintenance", "disband", ...).
    std::vector<std::string> Posted(const std::string& kind) const {
        std::vector<std::string> posted;
        for (const std::string& line : Posted())
            if (line.rfind(kind + " ", 0) == 0) posted.push_back(line);
        return posted;
    }
    static std::string LeaderName(const CId& id) {
        for (const CLeader* leader : Country("VEL").GetLeaders())
            if (leader->GetId() == id) return leader->GetName();
        return "?";
    }

    std::unique_ptr<CUpkeepOnlyAI> m_ai;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
    std::unique_ptr<CMonarch> m_monarch;
    CRebelType m_rebelType{"patriots"};
};

}  // namespace

// --- maintenance -------------------------------------------------------------------------------

// Full land and naval maintenance drop to land 0.25 in peace; war, a war
// target, or rebels while the army is below full bring both back to 1.0.
// Rebels do not lower a full army again, nor do they raise a navy alone.
TEST_F(CountryAIUpkeepWorld, TheArmyIsKeptAtAQuarterInPeaceOnly) {
    const struct {
        const char* name;
        int32_t land;
        int32_t naval;
        bool atWar;
        bool warTarget;
        bool rebels;
        std::vector<std::string> posted;
    } cases[] = {
        {"full in peace", 1000, 1000, false, false, false, {"maintenance 250 1000"}},
        {"quarter in peace", 250, 1000, false, false, false, {}},
        {"quarter at war", 250, 1000, true, false, false, {"maintenance 1000 1000"}},
        {"quarter with a war target", 250, 1000, false, true, false, {"maintenance 1000 1000"}},
        {"quarter with rebels", 250, 1000, false, false, true, {"maintenance 1000 1000"}},
        {"full at war", 1000, 1000, true, false, false, {}},
        {"full with a war target", 1000, 1000, false, true, false, {}},
        {"full with rebels", 1000, 1000, false, false, true, {}},
        {"navy low with rebels", 1000, 500, false, false, true, {}},
        {"navy low in peace", 1000, 500, false, false, false, {}},
        {"navy low at war", 1000, 500, true, false, false, {"maintenance 1000 1000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_game.ClearRebelFactions();
        if (c.rebels) AddRebels();
        RunMonthlyDay();
        ASSERT_EQ(m_ai->GetRebelCount(), c.rebels ? 1 : 0);
        War("VEL", "ORM", c.atWar);
        if (c.warTarget)
            m_ai->GetAIKing()->SetWarTarget(Tag("ORM"), 1.0f);
        else
            m_ai->GetAIKing()->RemoveWarTarget(Tag("ORM").GetIndex());
        Country("VEL").SetLandAndNavalMaintenance(CFixedPoint(c.land), CFixedPoint(c.naval));
        m_ai->UpdateMaintenance();
        EXPECT_EQ(Posted("maintenance"), c.posted);
        m_session.ClearPostedCommands();
    }
}

// Day by day: the change is posted on the first day of peace, nothing more
// once it has been made, and full maintenance returns with a war.
TEST_F(CountryAIUpkeepWorld, TheQuarterComesTheNextDayAndGoesWithAWar) {
    CCountry& vel = Country("VEL");
    m_game.SetCurrentDate(CKT7Date("1450.6.20"));
    m_ai->DailyTurn();
    ASSERT_EQ(Posted("maintenance"), std::vector<std::string>{"maintenance 250 1000"});
    EXPECT_EQ(vel.GetLandMaintenance(), CFixedPoint(1000)) << "only the command changes the slider";
    vel.SetLandAndNavalMaintenance(CFixedPoint(250), CFixedPoint(1000));
    m_session.ClearPostedCommands();
    m_game.SetCurrentDate(CKT7Date("1450.6.21"));
    m_ai->DailyTurn();
    EXPECT_TRUE(Posted("maintenance").empty());
    War("VEL", "ORM");
    m_game.SetCurrentDate(CKT7Date("1450.6.22"));
    m_ai->DailyTurn();
    EXPECT_EQ(Posted("maintenance"), std::vector<std::string>{"maintenance 1000 1000"});
}

// The colonial slider: nothing without colonial upkeep; otherwise 0.65 of the
// monthly income over the upkeep (0.8 for a colonial personality), at most
// 1.0 and at least the floor that the tropical colonies' growth sets
// ((100 - growth) / 100, at least 0.15), posted outside a band of 0.05 or
// when 1.0 is reached. A strategy that needs regiments only lowers the
// slider to the floor.
TEST_F(CountryAIUpkeepWorld, TheColonialSliderFollowsTheIncomeAboveTheFloor) {
    SetDefine("economy", 13, 12000);  // 1.0 a month per colony
    SetDefine("country", 12, 60000);  // a tropical colony's base growth
    const struct {
        const char* name;
        bool colony;
        bool tropical;
        int32_t globalGrowth;
        int32_t localGrowth;
        int32_t income;
        int32_t current;
        int32_t personality;
        bool needsRegiments;
        std::vector<std::string> posted;
    } cases[] = {
        {"no colony", false, false, 0, 0, 1000, 500, 0, false, {}},
        {"the share in the band", true, false, 0, 0, 1000, 620, 0, false, {}},
        {"the share above the band", true, false, 0, 0, 1000, 500, 0, false, {"colonial 650"}},
        {"the share below the band", true, false, 0, 0, 500, 1000, 0, false, {"colonial 325"}},
        {"a colonial personality", true, false, 0, 0, 1000, 500, 4, false, {"colonial 800"}},
        {"the floor 0.15", true, false, 0, 0, 100, 1000, 0, false, {"colonial 150"}},
        {"1.0 reached within the band", true, false, 0, 0, 10000, 970, 0, false, {"colonial 1000"}},
        {"1.0 held", true, false, 0, 0, 10000, 1000, 0, false, {}},
        {"a tropical colony's floor", true, true, 0, 0, 100, 1000, 0, false, {"colonial 400"}},
        {"growth lowers the floor", true, true, 100, 50, 100, 1000, 0, false, {"colonial 250"}},
        {"regiments needed: down to the floor", true, true, 0, 0, 10000, 500, 0, true, {"colonial 400"}},
        {"regiments needed: never up", true, true, 0, 0, 10000, 400, 0, true, {}},
        {"regiments needed: the floor 0.15", true, false, 0, 0, 10000, 1000, 0, true, {"colonial 150"}},
    };
    CCountry& vel = Country("VEL");
    vel.SetLandAndNavalMaintenance(CFixedPoint(250), CFixedPoint(1000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearForces();
        // A large army: the strategy wants no more regiments.
        if (!c.needsRegiments) Host("Host", A, std::vector<int32_t>(60, 1000));
        vel.UpdateProvinceTotals();
        P(B).SetCitySize(CFixedPoint(c.colony ? 5000 : 2000000), false, false);
        ASSERT_EQ(P(B).IsColony(), c.colony);
        P(B).GetTemplate()->SetTropical(c.tropical);
        const_cast<CModifier&>(P(B).GetModifiers())
            .SetValue(MODIFIER_LOCAL_COLONIAL_GROWTH, CFixedPoint(c.localGrowth));
        vel.GetTotalModifier().SetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH, CFixedPoint(c.globalGrowth));
        vel.SetEstimatedMonthlyIncome(CFixedPoint(c.income));
        vel.SetColonialMaintenance(CFixedPoint(c.current));
        vel.GetAIStrategy().SetPersonality(c.personality);
        ASSERT_EQ(vel.GetAIStrategy().NeedsRegiments(), c.needsRegiments);
        m_ai->UpdateMaintenance();
        EXPECT_EQ(Posted(), c.posted);
    }
}

// --- leaders -----------------------------------------------------------------------------------

namespace {

struct SUpkeepLeader {
    const char* name;
    int32_t kind;
    int32_t shock;
    int32_t fire;
    bool monarch;
    const char* leads;  // the unit it leads, "" for none
};

struct SUpkeepUnit {
    const char* name;
    bool navy;
    std::vector<int32_t> strengths;
    bool inBattle;
    bool atSea = false;  // a fleet out at sea, else in the port of A
};

}  // namespace

// Each pair of leader and unit of its kind is worth (shock + fire) x the
// unit's strength, the ruler's again x the strength, x 1.2 where the leader
// already leads; the best pairs are made first, equal ones in the order
// found, and a pair already made posts nothing but takes both out.
TEST_F(CountryAIUpkeepWorld, LeadersGoToTheUnitsTheyAreWorthMostTo) {
    constexpr int32_t G = CLeader::GENERAL;
    const struct {
        const char* name;
        std::vector<SUpkeepLeader> leaders;
        std::vector<SUpkeepUnit> units;
        std::vector<std::string> posted;
    } cases[] = {
        // M-X 2 x 3 x 3 = 18 beats G-X 12.
        {"the ruler by strength squared",
         {{"G", G, 2, 2, false, ""}, {"M", G, 1, 1, true, ""}},
         {{"X", false, {1000, 1000, 1000}, false}, {"Y", false, {1000, 1000}, false}},
         {"assign X M", "assign Y G"}},
        {"a general of the same skills",
         {{"G", G, 2, 2, false, ""}, {"M", G, 1, 1, false, ""}},
         {{"X", false, {1000, 1000, 1000}, false}, {"Y", false, {1000, 1000}, false}},
         {"assign X G", "assign Y M"}},
        // G stays at X unposted, so H goes to Y, not X.
        {"an existing pairing",
         {{"G", G, 2, 2, false, "X"}, {"H", G, 1, 2, false, ""}},
         {{"X", false, {1000, 1000, 1000}, false}, {"Y", false, {1000, 1000}, false}},
         {"assign Y H"}},
        // 4 x 2.6 x 1.2 = 12.48 against 4 x 3 = 12.
        {"x 1.2 keeps the leader",
         {{"G", G, 2, 2, false, "Y"}},
         {{"X", false, {1000, 1000, 1000}, false}, {"Y", false, {1000, 1000, 600}, false}},
         {}},
        // 4 x 2.4 x 1.2 = 11.52.
        {"x 1.2 is not enough",
         {{"G", G, 2, 2, false, "Y"}},
         {{"X", false, {1000, 1000, 1000}, false}, {"Y", false, {1000, 1000, 400}, false}},
         {"assign X G"}},
        {"equal values in the order found",
         {{"G1", G, 1, 1, false, ""}, {"G2", G, 1, 1, false, ""}},
         {{"X", false, {1000}, false}, {"Y", false, {1000}, false}},
         {"assign X G1", "assign Y G2"}},
        {"admirals lead fleets; conquistadors and explorers nothing",
         {{"C", CLeader::CONQUISTADOR, 3, 3, false, ""},
          {"E", CLeader::EXPLORER, 3, 3, false, ""},
          {"G", G, 1, 1, false, ""},
          {"A", CLeader::ADMIRAL, 1, 1, false, ""}},
         {{"N", true, {1000}, false}, {"X", false, {1000}, false}},
         {"assign X G", "assign N A"}},
        // A fleet at sea may not change its admiral: it is no candidate,
        // and its admiral stays with it however much more another is worth.
        {"a fleet at sea keeps its admiral and takes none",
         {{"A", CLeader::ADMIRAL, 3, 3, false, "Out"}, {"B", CLeader::ADMIRAL, 1, 1, false, ""}},
         {{"Out", true, {1000}, false, true}, {"Big", true, {1000, 1000, 1000}, false}, {"Far", true, {1000}, false, true}},
         {"assign Big B"}},
        {"units in battle and their leaders sit out",
         {{"G", G, 3, 3, false, "Z"}, {"H", G, 1, 1, false, ""}},
         {{"Z", false, {1000}, true}, {"X", false, {1000, 1000}, true}, {"Y", false, {1000}, false}},
         {"assign Y H"}},
        {"a leader without shock and fire", {{"G", G, 0, 0, false, ""}}, {{"X", false, {1000}, false}}, {}},
        {"no unit", {{"G", G, 2, 2, false, ""}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearForces();
        for (const SUpkeepUnit& u : c.units) {
            CUnit* unit = nullptr;
            if (u.navy) {
                unit = &Fleet(u.name, u.atSea ? S : A,
                              std::vector<const CSubUnitDefinition*>(u.strengths.size(), m_warship));
            } else {
                unit = &Host(u.name, A, u.strengths);
            }
            if (u.inBattle) Engage(*unit);
        }
        for (const SUpkeepLeader& l : c.leaders) {
            CLeader& leader =
                l.monarch ? MonarchLeader(l.name, l.shock, l.fire) : Leader(l.name, l.kind, l.shock, l.fire);
            for (const auto& unit : Country("VEL").GetUnits())
                if (unit->GetName() == l.leads) unit->SetLeader(&leader);
        }
        m_ai->AssignLeaders();
        EXPECT_EQ(Posted(), c.posted);
    }
}

// --- enemy colonies ----------------------------------------------------------------------------

// ORM holds E (bordering A over the strait) and F (reached only by sea);
// VEL's armies AtE and AtF stand there and hold them. A colony, or any town
// of an owner whose faith may be annexed, that is not the owner's capital
// and whose owner is at war with VEL is seized when it borders VEL, is of
// VEL's culture group or VEL is run by the computer; otherwise a colony is
// burnt. Burning comes first.
TEST_F(CountryAIUpkeepWorld, EnemyColoniesAreSeizedOrBurnt) {
    const struct {
        const char* name;
        bool human;
        bool atWar;
        bool colonies;
        const char* ownerReligion;
        const char* cultureOfF;
        bool heldByVel;
        bool capitalF;
        std::vector<std::string> posted;
    } cases[] = {
        {"run by the computer", false, true, true, "aurelic", "kelt", true, false, {"seize AtE", "seize AtF"}},
        {"run by a human", true, true, true, "aurelic", "kelt", true, false, {"burn AtF", "seize AtE"}},
        {"of the human's culture group",
         true,
         true,
         true,
         "aurelic",
         "dravesh",
         true,
         false,
         {"seize AtE", "seize AtF"}},
        {"towns", true, true, false, "aurelic", "kelt", true, false, {}},
        {"towns of an annexable faith", true, true, false, "vespine", "kelt", true, false, {"seize AtE", "seize AtF"}},
        {"at peace", false, false, true, "aurelic", "kelt", true, false, {}},
        {"held by the owner", false, true, true, "aurelic", "kelt", false, false, {}},
        {"the owner's capital", true, true, true, "aurelic", "kelt", true, true, {"seize AtE"}},
    };
    Own("ORM", {E, F});
    ASSERT_TRUE(P(E).BordersCountry(Tag("VEL")));
    ASSERT_FALSE(P(F).BordersCountry(Tag("VEL")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearForces();
        m_game.SetCountryController(Tag("VEL"), c.human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        War("VEL", "ORM", c.atWar);
        Country("ORM").SetReligion(Religion(c.ownerReligion));
        Country("ORM").SetCapitalId(c.capitalF ? F : 0);
        P(F).SetCulture(Culture(c.cultureOfF), false);
        for (const int32_t id : {E, F}) {
            P(id).SetCitySize(CFixedPoint(c.colonies ? 5000 : 2000000), false, false);
            P(id).SetController(Tag(c.heldByVel ? "VEL" : "ORM"), CKT7Date(), false);
        }
        Host("AtE", E, {1000});
        Host("AtF", F, {1000});
        m_ai->HandleOccupiedColonies();
        EXPECT_EQ(Posted(), c.posted);
    }
}

// The order goes to the first of VEL's units standing in the province (not
// the unit that found it), once per province; a unit in battle holds
// nothing for the routine.
TEST_F(CountryAIUpkeepWorld, TheFirstOwnUnitThereTakesTheColony) {
    Own("ORM", {E, F});
    War("VEL", "ORM");
    for (const int32_t id : {E, F}) {
        P(id).SetCitySize(CFixedPoint(5000), false, false);
        P(id).SetController(Tag("VEL"), CKT7Date(), false);
    }
    // Late comes first among VEL's units but arrives in F after Early.
    CArmy& late = Host("Late", 0, {1000});
    AddUnit<CArmy>("ORM", "Garrison", F, 0, {m_foot});
    Host("Early", F, {1000});
    late.SetLocation(&P(F));
    Engage(Host("Busy", E, {1000}));
    m_ai->HandleOccupiedColonies();
    EXPECT_EQ(Posted(), std::vector<std::string>{"seize Early"});
}

// --- preferred units ---------------------------------------------------------------------------

// Each historical unit type the technology enables replaces a preferred type
// of its category that rates lower; none at war. The technology enables
// aipike (infantry 1), aimusket (infantry 2) and aiknight (cavalry 3), not
// aifuture (infantry 9); the list names a type that does not exist.
TEST_F(CountryAIUpkeepWorld, NewerHistoricalTypesArePreferred) {
    m_dir.WriteFile("common/units/aipike.txt", "type = infantry offensive_morale = 1\r\n");
    m_dir.WriteFile("common/units/aimusket.txt", "type = infantry offensive_fire = 2\r\n");
    m_dir.WriteFile("common/units/aiknight.txt", "type = cavalry offensive_shock = 3\r\n");
    CTechnology level(0);
    Read("enable = aipike enable = aimusket enable = aiknight\r\n", [&level](CReader& r) { level.Read(r); });
    CCountry& vel = Country("VEL");
    AddUnitType("aifuture", 20, "type = infantry offensive_fire = 9\r\n");
    {
        CLogCapture unknown;
        Read("historical_units = { nosuchunit aifuture aipike aimusket aiknight }\r\n",
             [&vel](CReader& r) { vel.Read(r); });
    }
    // After the read, which rebuilds the technology's bonuses from the levels.
    vel.GetTechnologyStatus().Accumulate(level);
    ASSERT_EQ(vel.GetHistoricalUnits().size(), 4u);
    const CSubUnitDefinition* pike = GetSubUnitDefinitionDatabase().Find("aipike");
    const CSubUnitDefinition* musket = GetSubUnitDefinitionDatabase().Find("aimusket");
    const CSubUnitDefinition* knight = GetSubUnitDefinitionDatabase().Find("aiknight");
    ASSERT_TRUE(pike && musket && knight);
    vel.SetPreferredUnitType(UNIT_CAVALRY, knight);
    const struct {
        const char* name;
        const CSubUnitDefinition* infantry;
        bool atWar;
        std::vector<std::string> posted;
    } cases[] = {
        {"an older type", pike, false, {"prefer aimusket"}},
        {"the newest", musket, false, {}},
        {"none preferred", GetNullSubUnitDefinition(), false, {"prefer aipike", "prefer aimusket"}},
        {"at war", pike, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        War("VEL", "ORM", c.atWar);
        vel.SetPreferredUnitType(UNIT_INFANTRY, c.infantry);
        m_ai->UpdatePreferredUnits();
        EXPECT_EQ(Posted(), c.posted);
    }
}

// --- disbanding --------------------------------------------------------------------------------

// The first ship rated below the preferred type of its category, in a fleet
// without transports and outside battle, is disbanded; one a month, none at
// war or with a war target.
TEST_F(CountryAIUpkeepWorld, OneOutdatedShipAMonth) {
    const CSubUnitDefinition* old = AddUnitType("aioldship", 21, "type = big_ship hull_size = 10\r\n");
    CCountry& vel = Country("VEL");
    vel.SetPreferredUnitType(UNIT_BIG_SHIP, m_warship);
    const struct {
        const char* name;
        bool atWar;
        bool warTarget;
        bool engaged;
        std::vector<std::string> posted;
    } cases[] = {
        {"in peace", false, false, false, {"disband Old/1"}},
        {"that fleet in battle", false, false, true, {"disband Older/0"}},
        {"at war", true, false, false, {}},
        {"with a war target", false, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearForces();
        Fleet("Carrier", S, {old, m_transport});
        Fleet("Modern", S, {m_warship});
        CNavy& mixed = Fleet("Old", S, {m_warship, old, old});
        Fleet("Older", T, {old});
        if (c.engaged) Engage(mixed);
        War("VEL", "ORM", c.atWar);
        if (c.warTarget)
            m_ai->GetAIKing()->SetWarTarget(Tag("ORM"), 1.0f);
        else
            m_ai->GetAIKing()->RemoveWarTarget(Tag("ORM").GetIndex());
        m_ai->DisbandOutdatedShips();
        EXPECT_EQ(Posted(), c.posted);
    }

    // Over a whole month of days only the monthly day disbands.
    ClearForces();
    War("VEL", "ORM", false);
    m_ai->GetAIKing()->RemoveWarTarget(Tag("ORM").GetIndex());
    Fleet("Old", S, {old, old});
    Fleet("Older", S, {old});
    for (CKT7Date day("1450.7.1"); day < CKT7Date("1450.8.1"); day.AddDays(1)) {
        m_game.SetCurrentDate(day);
        m_ai->DailyTurn();
    }
    EXPECT_EQ(Posted("disband"), std::vector<std::string>{"disband Old/0"});
}

// Every mercenary regiment of an army outside battle goes, unless at war,
// with a war target or with a rebel faction active against the country.
TEST_F(CountryAIUpkeepWorld, MercenariesAreLetGoInQuietTimes) {
    const struct {
        const char* name;
        bool atWar;
        bool warTarget;
        bool rebels;
        std::vector<std::string> posted;
    } cases[] = {
        {"quiet", false, false, false, {"disband One/0", "disband Three/1"}},
        {"at war", true, false, false, {}},
        {"with a war target", false, true, false, {}},
        {"with rebels", false, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearForces();
        m_game.ClearRebelFactions();
        if (c.rebels) AddRebels();
        CArmy& one = Host("One", A, {1000, 1000});
        CArmy& two = Host("Two", B, {1000});
        CArmy& three = Host("Three", C, {1000, 1000});
        CNavy& fleet = Fleet("Fleet", S, {m_warship});
        for (CSubUnit* sub : {one.GetSubUnits().GetFirst()->GetValue(), two.GetSubUnits().GetFirst()->GetValue(),
                              three.GetSubUnits().GetLast()->GetValue(), fleet.GetSubUnits().GetFirst()->GetValue()})
            sub->SetMercenary(true);
        Engage(two);
        War("VEL", "ORM", c.atWar);
        if (c.warTarget)
            m_ai->GetAIKing()->SetWarTarget(Tag("ORM"), 1.0f);
        else
            m_ai->GetAIKing()->RemoveWarTarget(Tag("ORM").GetIndex());
        m_ai->DisbandMercenaries();
        EXPECT_EQ(Posted(), c.posted);
    }
}

// The regiment whose type has the lowest sum of the six ratings (offensive
// and defensive morale, fire and shock) goes; manoeuvre does not count and
// a later equal sum does not replace the first.
TEST_F(CountryAIUpkeepWorld, TheWeakestRegimentByTheSixRatings) {
    const CSubUnitDefinition* plain = AddUnitType("aiplain", 30, "type = infantry\r\n");
    const struct {
        const char* rating;
        const char* weakest;
    } cases[] = {
        {"offensive_morale", "Second/0"}, {"defensive_morale", "Second/0"}, {"offensive_fire", "Second/0"},
        {"defensive_fire", "Second/0"},   {"offensive_shock", "Second/0"},  {"defensive_shock", "Second/0"},
        {"maneuver", "First/0"},
    };
    CCountry& vel = Country("VEL");
    int32_t index = 31;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        ClearForces();
        const CSubUnitDefinition* rated =
            AddUnitType((std::string("ai") + c.rating).c_str(), index++,
                        (std::string("type = infantry ") + c.rating + " = 1\r\n").c_str());
        Host("First", A, {1000}, rated);
        Host("Second", B, {1000}, plain);
        vel.SetEstimatedMonthlyIncome(CFixedPoint(0));
        m_ai->DisbandWeakestRegiment();
        EXPECT_EQ(Posted(), std::vector<std::string>{std::string("disband ") + c.weakest});
    }
}

// The weakest regiment goes only when the upkeep at full maintenance and
// the year's interest reach 0.9 of the monthly income (an income of 0 lets
// it pass, a negative one stops it) and the army costs at least 0.33 of the
// fleet and the interest; never at war, with a war target, or in an army
// standing where a front holds the owner area.
TEST_F(CountryAIUpkeepWorld, TheWeakestRegimentGoesWhenTheUpkeepEatsTheIncome) {
    SetDefine("economy", 11, 12000);
    const CSubUnitDefinition* strong = AddUnitType("aistrong", 40, "type = infantry offensive_fire = 3\r\n");
    const CSubUnitDefinition* weak = AddUnitType("aiweak", 41, "type = infantry offensive_fire = 1\r\n");
    CCountry& vel = Country("VEL");
    ASSERT_NE(P(A).GetOwnerArea(), P(F).GetOwnerArea());
    const struct {
        const char* name;
        int32_t incomePerMille;    // the income in thousandths of the land upkeep; -1: 0, -2: negative
        int32_t interestPerMille;  // the year's interest in thousandths of the land upkeep
        bool atWar;
        bool warTarget;
        bool front;
        std::vector<std::string> posted;
    } cases[] = {
        {"the upkeep is the income", 1000, 0, false, false, false, {"disband Weak/0"}},
        {"0.9 of the income", 1111, 0, false, false, false, {"disband Weak/0"}},
        {"below 0.9 of the income", 1112, 0, false, false, false, {}},
        {"an income of 0", -1, 0, false, false, false, {"disband Weak/0"}},
        {"a negative income", -2, 0, false, false, false, {}},
        {"interest counts towards 0.9", 2000, 1000, false, false, false, {"disband Weak/0"}},
        {"the army a third of the interest", 4000, 3000, false, false, false, {"disband Weak/0"}},
        {"the army less than 0.33 of the interest", 4000, 3100, false, false, false, {}},
        {"at war", 1000, 0, true, false, false, {}},
        {"with a war target", 1000, 0, false, true, false, {}},
        {"a front holds the weak army's area", 1000, 0, false, false, true, {"disband Strong/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearForces();
        vel.GetLedger().Reset();
        Host("Weak", A, {1000, 1000}, weak);
        Host("Strong", F, {1000}, strong);
        const int32_t land = vel.GetLandMaintenanceCost(CFixedPoint(1000)).GetRaw();
        ASSERT_GT(land, 0);
        ASSERT_EQ(vel.GetNavalMaintenanceCost(CFixedPoint(1000)).GetRaw(), 0);
        const int64_t income = c.incomePerMille == -1   ? 0
                               : c.incomePerMille == -2 ? -1000
                                                        : static_cast<int64_t>(land) * c.incomePerMille / 1000;
        vel.SetEstimatedMonthlyIncome(CFixedPoint(static_cast<int32_t>(income)));
        vel.GetLedger().AddExpense(EXPENSE_INTEREST, CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(land) *
                                                                                      c.interestPerMille / 1000)));
        War("VEL", "ORM", c.atWar);
        CAIKing& king = *m_ai->GetAIKing();
        if (c.warTarget)
            king.SetWarTarget(Tag("ORM"), 1.0f);
        else
            king.RemoveWarTarget(Tag("ORM").GetIndex());
        if (c.front) king.CreateFront(P(A).GetOwnerArea()).AddFrontProvince(P(A));
        m_ai->DisbandWeakestRegiment();
        EXPECT_EQ(Posted(), c.posted);
        // The next case builds a new opponent, without the front.
        m_ai = std::make_unique<CUpkeepOnlyAI>(Tag("VEL"));
    }
}

// An opponent made for the country before the old one is torn down keeps
// the armies its agents took: the old king lets go only of what its own
// tree held (else the new holder would never hear of the army's deletion).
TEST_F(CountryAIUpkeepWorld, ATornDownOpponentLeavesItsSuccessorsArmies) {
    CArmy& army = Host("Host", A, {1000, 1000});
    m_ai = std::make_unique<CUpkeepOnlyAI>(Tag("VEL"));
    const CAIAgent* holder = army.GetAIAgent();
    ASSERT_NE(holder, nullptr);
    std::vector<const CAIAgent*> tree = {m_ai->GetAIKing()};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const CAIAgent* child : tree[i]->GetChildren()) tree.push_back(child);
    EXPECT_NE(std::find(tree.begin(), tree.end(), holder), tree.end());
}

// The routines only post: they draw no number and change nothing on their
// own.
TEST_F(CountryAIUpkeepWorld, TheRoutinesPostAndChangeNothing) {
    CCountry& vel = Country("VEL");
    CArmy& army = Host("Host", A, {1000, 1000});
    army.GetSubUnits().GetFirst()->GetValue()->SetMercenary(true);
    Leader("G", CLeader::GENERAL, 2, 2);
    Own("ORM", {F});
    P(F).SetCitySize(CFixedPoint(5000), false, false);
    P(F).SetController(Tag("VEL"), CKT7Date(), false);
    Host("AtF", F, {1000});
    const int64_t draws = m_game.GetAIRandomDraws();
    m_ai->UpdateMaintenance();
    m_ai->AssignLeaders();
    m_ai->DisbandMercenaries();
    War("VEL", "ORM");
    m_ai->HandleOccupiedColonies();
    EXPECT_EQ(Posted(),
              (std::vector<std::string>{"maintenance 250 1000", "assign Host G", "disband Host/0", "seize AtF"}));
    EXPECT_EQ(m_game.GetAIRandomDraws(), draws);
    EXPECT_EQ(vel.GetLandMaintenance(), CFixedPoint(1000));
    EXPECT_FALSE(army.HasLeader());
    EXPECT_EQ(army.GetSubUnitCount(), 2);
    EXPECT_EQ(P(F).GetOwnerTag(), Tag("ORM"));
}
