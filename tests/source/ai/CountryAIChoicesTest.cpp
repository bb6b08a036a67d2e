// The opponent's monthly state choices and advisors on the harbour world:
// the weights, the idea with its historical weight and log line, one policy
// step (rated without touching the country's sliders), the government, the
// budget sliders, the capital, the centre of trade, the decision and the
// advisor; each with the opponents' draws it takes. Also the country's
// figures these choices weigh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "ai/CountryAI.h"
#include "commands/ConstructionCommands.h"
#include "commands/DecisionCommand.h"
#include "commands/EconomyCommands.h"
#include "commands/GovernanceCommands.h"
#include "commands/StandingCommands.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/CountryOrders.h"
#include "country/DistributionSetting.h"
#include "country/Ledger.h"
#include "data/Keywords.h"
#include "map/OwnerArea.h"
#include "rules/AdvisorType.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "script/OnAction.h"
#include "source/ai/AIWorld.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// `treasury = N` in these tests: holds unless the scope's country has the
// index N (several entries leave several countries out).
class CChoicesNotCountryTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        return scope.GetCountry().GetIndex() != GetValue().GetRaw() / 1000;
    }
};
std::unique_ptr<CTrigger> MakeChoicesNotCountry() { return std::make_unique<CChoicesNotCountryTrigger>(); }

// `base_tax = N` in these tests: the scope's province is N.
class CChoicesProvinceTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope& scope) const override { return scope.GetProvince() == GetValue().GetRaw() / 1000; }
};
std::unique_ptr<CTrigger> MakeChoicesProvince() { return std::make_unique<CChoicesProvinceTrigger>(); }

// The harbour world with the rules the choices read. Country indexes: VEL
// 4, ORM 5, TAM 6, KAL 7. The sliders: court and guild are worth 1.0 towards
// their right end (with 0.05 spies in the country's total, their only
// weight), nothing towards the left; harbour 10 (and a draw below 10)
// towards its left end, nothing towards the right. Governments: crown (the
// countries' own) may become richer (a better worth, the same term), swift
// (the same worth in half the term), unwed (no royal marriages), league (a
// republic), barred (not allowed by the technology), bounded (court at most
// 0, harbour at least -4); steady may become richer, unwed, league or barred
// only. Land technology gives two idea slots and a
// third at its next level; naval technology arms galleys from its first.
class CChoicesWorld : public CAIWorld {
protected:
    std::string TechnologyText() const override {
        // Every modifier here has the full length: the tables' own
        // definitions first (the world's read of the tables keeps them),
        // then the sliders, the governments that limit them, and the levels
        // that allow those.
        Read(Technology(false), [](CReader& r) { GetTechnologyDatabase().Read(r); });
        Read("court = { right_specific = { spy_efficiency = 0.1 } }\r\n"
             "guild = { right_specific = { spy_efficiency = 0.1 } }\r\n"
             "harbour = { left_specific = { tax_income = 0.2 } }\r\n",
             [](CReader& r) { LoadPolicyDatabase(r); });
        DestroyGovernmentDatabase();
        Read("crown = { monarchy = yes adm_efficiency = 1.0 prestige = 0.01 allowed_conversion = { richer = 1.0 "
             "unwed = 1.0 league = 1.0 barred = 1.0 swift = 1.0 bounded = 1.0 } }\r\n"
             "richer = { monarchy = yes adm_efficiency = 1.0 global_spy_defence = 0.1 }\r\n"
             "unwed = { monarchy = yes royal_marriage = no adm_efficiency = 0.25 prestige = 0.01 }\r\n"
             "league = { republic = yes adm_efficiency = 0.25 prestige = 0.01 }\r\n"
             "barred = { monarchy = yes adm_efficiency = 0.25 prestige = 0.01 }\r\n"
             "swift = { monarchy = yes adm_efficiency = 0.5 prestige = 0.01 }\r\n"
             "steady = { monarchy = yes adm_efficiency = 1.0 prestige = 0.01 allowed_conversion = { richer = 1.0 "
             "unwed = 1.0 league = 1.0 barred = 1.0 } }\r\n"
             "bounded = { monarchy = yes adm_efficiency = 1.0 maximum_policy = { court = 0 } "
             "minimum_policy = { harbour = -4 } }\r\n",
             [](CReader& r) { LoadGovernmentDatabase(GetGovernmentDatabase(), r); });
        return Technology(true);
    }
    static std::string Technology(bool governments) {
        return std::string("tables = {\r\n"
                           " land_tech = { technology = { id = 0 average_year = 1400 allowed_ideas = 2 ") +
               (governments ? "crown = yes richer = yes unwed = yes league = yes swift = yes steady = yes bounded = yes"
                            : "") +
               " }\r\n"
               "  technology = { id = 1 average_year = 1430 allowed_ideas = 3 } }\r\n"
               " naval_tech = { technology = { id = 0 average_year = 1400 galley_fire = 1.0 }\r\n"
               "  technology = { id = 1 average_year = 1430 } }\r\n"
               "}\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

    void SetUp() override {
        CAIWorld::SetUp();
        RegisterTriggerClass(KW_TREASURY, MakeChoicesNotCountry);
        RegisterTriggerClass(KW_BASE_TAX, MakeChoicesProvince);
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            CCountry& country = Country(tag);
            country.SetGovernment(Government("crown"), false);
            country.SetReligion(Religion("aurelic"));
            country.SetPrimaryCulture(Culture("ostran"));
            country.SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
            country.GetTechnologyStatus().RebuildBonuses();
            country.SetTreasury(CFixedPoint(100000));
        }
        for (const int32_t id : {A, B, C, D, E, F}) {
            P(id).SetCulture(Culture("ostran"), false);
            P(id).SetReligion(Religion("aurelic"), false);
            P(id).AddCore(Tag("VEL"), false);
        }
        Country("VEL").SetCapital(A, false);
        Settle();
    }
    void TearDown() override {
        GetDecisionManager().Clear();
        ClearTriggerRegistry();
        m_game.SetRevolutionTarget(CCountryTag());
        CAIWorld::TearDown();
        DestroyAdvisorTypeDatabase();
        DestroyGovernmentDatabase();
        DestroyPolicyDatabase();
        DestroyOnActionDatabase();
    }

    static const CGovernment* Government(const char* name) { return GetGovernmentDatabase().Find(name); }
    static const CIdea* Idea(const char* name) { return GetIdeaDatabase().Find(name); }
    static const CTechnologyTable* Table(const std::string& name) {
        for (const CTechnologyTable* table : GetTechnologyDatabase().GetTables())
            if (table && table->GetName() == name) return table;
        return nullptr;
    }

    // The owner areas and the countries' totals after the land changed.
    static void Settle() {
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }
    // The country's spies in its total modifier: the weight of
    // spy_efficiency in every rating.
    static void SetSpies(const char* tag, int32_t raw) {
        Country(tag).GetTotalModifier().SetValue(MODIFIER_SPIES, CFixedPoint(raw));
    }

    // The commands of one type the opponents posted (each marked as theirs).
    template <class T>
    std::vector<const T*> Posted() const {
        std::vector<const T*> posted;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* typed = dynamic_cast<const T*>(command.get())) {
                EXPECT_TRUE(command->IsMarked());
                posted.push_back(typed);
            }
        return posted;
    }
    size_t PostedCount() const { return m_session.GetPostedCommands().size(); }

    // The draws one call of the routine takes.
    template <class Routine>
    int64_t CountDraws(Routine&& routine) {
        const int64_t before = m_game.GetAIRandomDraws();
        routine();
        return m_game.GetAIRandomDraws() - before;
    }

    // The AI lines written while the routine ran.
    template <class Routine>
    std::vector<std::string> AILines(Routine&& routine) {
        CLogCapture capture;
        routine();
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_AI) lines.push_back(line.text);
        return lines;
    }
};

// --- the country's figures -------------------------------------------------------------------

// Regiments of the armies only, in thousandths; the capital's own area.
TEST_F(CChoicesWorld, ArmySizeCountsTheArmiesRegimentsAndTheCapitalAreaHoldsTheCapital) {
    AddUnit<CArmy>("VEL", "Host", A, 0, {m_foot, m_foot, m_foot});
    Army("VEL", "Guard", B, 0);
    Navy("VEL", "Fleet", S, 0, {m_warship, m_warship});
    EXPECT_EQ(Country("VEL").GetArmySize().GetRaw(), 4000);
    EXPECT_EQ(Country("ORM").GetArmySize().GetRaw(), 0);
    const COwnerArea* area = Country("VEL").GetCapitalArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area, P(A).GetOwnerArea());
    EXPECT_EQ(Country("ORM").GetCapitalArea(), nullptr);
}

// No colonists and no land overseas: 0; else 400, 100 more per colonist a
// year, at most 1000.
TEST_F(CChoicesWorld, ColonialRatingFromColonists) {
    const struct {
        int32_t colonists;
        int32_t rating;
    } cases[] = {{0, 0}, {500, 450}, {1000, 500}, {4000, 800}, {20000, 1000}, {-1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colonists);
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_COLONISTS, CFixedPoint(c.colonists));
        EXPECT_EQ(Country("VEL").GetColonialRating(), c.rating);
    }
}

// The share of the neighbours of another faith, in thousandths.
TEST_F(CChoicesWorld, ReligiousWarRatingIsTheShareOfNeighboursOfOtherFaiths) {
    EXPECT_EQ(Country("VEL").GetReligiousWarRating(), 0);  // no neighbour
    Own("ORM", {B});
    Own("TAM", {D});
    Country("ORM").SetReligion(Religion("umbral"));
    Settle();
    ASSERT_EQ(Country("VEL").GetNeighbors().size(), 2u);
    EXPECT_EQ(Country("VEL").GetReligiousWarRating(), 500);
    Country("TAM").SetReligion(Religion("vespine"));
    EXPECT_EQ(Country("VEL").GetReligiousWarRating(), 1000);
    Country("ORM").SetReligion(Religion("aurelic"));
    Country("TAM").SetReligion(Religion("aurelic"));
    EXPECT_EQ(Country("VEL").GetReligiousWarRating(), 0);
}

// --- weights -------------------------------------------------------------------------------

// Every weight 1.0; without a port the two modifiers of the naval table
// (its first level arms galleys) weigh nothing. No draw.
TEST_F(CChoicesWorld, WeightsWithoutAPortDropTheNavalTable) {
    Own("ORM", {E});
    Settle();
    ASSERT_GE(Country("VEL").GetNumOfPorts(), 1);
    ASSERT_EQ(Country("ORM").GetNumOfPorts(), 0);
    const CTechnologyTable* naval = Table("naval_tech");
    const CTechnologyTable* land = Table("land_tech");
    ASSERT_TRUE(naval && land);
    for (const char* tag : {"VEL", "ORM"}) {
        SCOPED_TRACE(tag);
        CCountryAI opponent(Tag(tag));
        EXPECT_EQ(CountDraws([&] { opponent.ResetWeights(); }), 0);
        const CModifier& weights = opponent.GetWeights();
        const bool portless = std::string(tag) == "ORM";
        for (size_t i = 0; i < weights.GetCount(); ++i) {
            const int32_t index = static_cast<int32_t>(i);
            const bool navalIndex =
                index == naval->GetInvestmentModifierIndex() || index == naval->GetCostModifierIndex();
            EXPECT_EQ(weights.GetValue(index).GetRaw(), portless && navalIndex ? 0 : 1000) << index;
        }
        EXPECT_EQ(weights.GetValue(land->GetInvestmentModifierIndex()).GetRaw(), 1000);
    }
}

// --- ideas ---------------------------------------------------------------------------------

// The ideas: plain and twice (prestige: worth 50) for VEL and ORM; blank
// (worth 0), small and small_later (worth 2 with 0.02 spies) for TAM; revolt
// (prestige, a casus belli on governments) for KAL.
class CChoicesIdeaWorld : public CChoicesWorld {
protected:
    void SetUp() override {
        CChoicesWorld::SetUp();
        Read("court = {\r\n"
             " plain = { trigger = { treasury = 6 treasury = 7 } prestige = 0.01 }\r\n"
             " twice = { trigger = { treasury = 6 treasury = 7 } prestige = 0.01 }\r\n"
             " blank = { trigger = { treasury = 4 treasury = 5 treasury = 7 } }\r\n"
             " small = { trigger = { treasury = 4 treasury = 5 treasury = 7 } spy_efficiency = 0.1 }\r\n"
             " small_later = { trigger = { treasury = 4 treasury = 5 treasury = 7 } spy_efficiency = 0.1 }\r\n"
             " revolt = { trigger = { treasury = 4 treasury = 5 treasury = 6 } cb_on_government_enemies = yes "
             "prestige = 0.01 }\r\n"
             "}\r\n",
             LoadIdeaDatabase);
        Read("historical_ideas = { twice twice plain }\r\n", [](CReader& r) { Country("VEL").Read(r); });
        Read("historical_ideas = { plain twice twice }\r\n", [](CReader& r) { Country("ORM").Read(r); });
        Country("KAL").SetGovernment(Government("league"), false);
        SetSpies("TAM", 20);
    }
};

// value = w + a draw below max(1, v / 3); w = v times 4 for each entry of
// the idea in the first two (the slots) of the historical list, times 2
// after; a later idea of an equal value wins; the revolution target itself
// values the government casus belli at 100 even as a republic. One draw
// per idea weighed; the idea goes into the slot after the ideas held.
TEST_F(CChoicesIdeaWorld, IdeasWeighWorthHistoryAndADraw) {
    const struct {
        const char* tag;
        const char* target;
        const char* chosen;
        std::map<std::string, std::string> weights;
    } cases[] = {
        {"VEL", nullptr, "twice", {{"plain", "(100+d16)"}, {"twice", "(800+d16)"}}},
        {"ORM", nullptr, "twice", {{"plain", "(200+d16)"}, {"twice", "(400+d16)"}}},
        {"TAM", nullptr, "small_later", {{"blank", "(0+d1)"}, {"small", "(2+d1)"}, {"small_later", "(2+d1)"}}},
        {"KAL", "VEL", "revolt", {{"revolt", "(50+d16)"}}},
        {"KAL", "KAL", "revolt", {{"revolt", "(100+d33)"}}},
    };
    ASSERT_EQ(Country("VEL").GetFreeIdeaSlots(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.target ? std::string(" against ") + c.target : ""));
        m_game.SetRevolutionTarget(c.target ? Tag(c.target) : CCountryTag());
        m_session.ClearPostedCommands();
        CCountryAI opponent(Tag(c.tag));
        int64_t draws = 0;
        const std::vector<std::string> lines = AILines([&] { draws = CountDraws([&] { opponent.ChooseIdea(); }); });
        EXPECT_EQ(draws, static_cast<int64_t>(c.weights.size()));
        std::map<std::string, std::string> weights;
        for (const std::string& line : lines) {
            const size_t considers = line.find(" considers ");
            const size_t worth = line.find(" to be worth ");
            const size_t open = line.find('(');
            ASSERT_TRUE(considers != std::string::npos && worth != std::string::npos && open != std::string::npos)
                << line;
            weights[line.substr(considers + 11, worth - considers - 11)] =
                line.substr(open, line.find(')') - open + 1);
        }
        EXPECT_EQ(weights, c.weights);
        const auto ideas = Posted<CChangeIdea>();
        ASSERT_EQ(ideas.size(), 1u);
        EXPECT_EQ(ideas[0]->GetIdea(), Idea(c.chosen));
        EXPECT_EQ(ideas[0]->GetSlot(), 0);
    }
}

// The line as written: country, idea, value, w and spread, two blanks, then
// the idea's sum over every choice so far divided by the choices made (an
// idea worth 0 always averages 0). An idea the country holds, or may not
// take, is not weighed and costs no draw.
TEST_F(CChoicesIdeaWorld, TheIdeaLogLine) {
    CCountryAI opponent(Tag("TAM"));
    std::vector<std::string> lines = AILines([&] { opponent.ChooseIdea(); });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Ideas: Tamsel considers blank to be worth 0(0+d1)  Average = 0");
    EXPECT_EQ(lines[1].rfind("Ideas: Tamsel considers small to be worth 2(2+d1)  Average = ", 0), 0u) << lines[1];
    Country("TAM").SetIdeaSlot(Idea("small"), 0, false);
    int64_t draws = 0;
    lines = AILines([&] { draws = CountDraws([&] { opponent.ChooseIdea(); }); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("Ideas: Tamsel considers small_later to be worth 2(2+d1)  Average = ", 0), 0u);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(Posted<CChangeIdea>().back()->GetSlot(), 1);
}

// --- policies --------------------------------------------------------------------------------

class CChoicesPolicyWorld : public CChoicesWorld {
protected:
    void SetUp() override {
        CChoicesWorld::SetUp();
        // The capital asks for 2.0 manpower and half of 4.0 tax: four
        // regiments keep order.
        P(A).SetManpower(CFixedPoint(2000), false);
        P(A).SetBaseTax(CFixedPoint(4000), false);
        AddUnit<CArmy>("VEL", "Host", A, 0, {m_foot, m_foot, m_foot, m_foot});
    }
    static void SetPositions(const std::vector<int32_t>& positions) {
        for (size_t i = 0; i < positions.size(); ++i) Country("VEL").GetPolicies()[i]->SetPosition(positions[i]);
    }
    static std::vector<int32_t> Positions() {
        std::vector<int32_t> positions;
        for (const auto& policy : Country("VEL").GetPolicies()) positions.push_back(policy->GetPosition());
        return positions;
    }
};

// The procedure the choice follows, on the live sliders as the rules first
// wrote it (each set to its end, rated, set back): the slider and position
// chosen (-1 for none).
std::pair<int32_t, int32_t> ReferencePolicyChoice(CGameState& game) {
    CCountry& country = *GetCountry(GetCountryDatabase()->FindTag("VEL"));
    const CGovernment* government = country.GetGovernment();
    float best = 0.0f;
    std::pair<int32_t, int32_t> chosen{-1, 0};
    for (size_t i = 0; i < country.GetPolicies().size(); ++i) {
        CPolicy& policy = *country.GetPolicies()[i];
        const int32_t p = policy.GetPosition();
        bool barLeft = false;
        bool barRight = false;
        for (const SPolicyLimiter& limiter : government->GetPolicyLimiters()) {
            if (limiter.policyIndex != static_cast<int32_t>(i)) continue;
            if (limiter.isMaximum && limiter.limit <= p) barRight = true;
            if (!limiter.isMaximum && limiter.limit >= p) barLeft = true;
        }
        for (const int32_t end : {-5, 5}) {
            if (end < 0 ? (p < -4 || barLeft) : (p >= 5 || barRight)) continue;
            policy.SetPosition(end);
            const float r = 20.0f * static_cast<float>(policy.RateForCountry(country, -1.0f).GetRaw()) / 1000.0f;
            const int32_t spread = std::max(1, static_cast<int32_t>(r));
            const float value = r + static_cast<float>(game.GetAIRandom() % spread);
            if (value > best) {
                best = value;
                chosen = {static_cast<int32_t>(i), end < 0 ? p - 1 : p + 1};
            }
        }
        policy.SetPosition(p);
    }
    return chosen;
}

// A slider at an end is weighed only towards the other; a limit of the
// government bars the step beyond it; the earlier of equal candidates stays
// and only a move worth more than 0 is made. One draw per step weighed.
// The choice is the procedure's, drawn alike; the country's sliders never
// move, not even while the lines are written.
TEST_F(CChoicesPolicyWorld, OnePolicyStepAsTheProcedureChoosesWithoutTouchingTheSliders) {
    const struct {
        const char* name;
        const char* government;
        std::vector<int32_t> positions;
        int64_t draws;
        int32_t slider;  // -1: none
        int32_t position;
    } cases[] = {
        {"the harbour's left end is worth most", "crown", {0, 0, 0}, 6, 2, -1},
        {"harbour at its left end: court before guild", "crown", {0, 0, -5}, 5, 0, 1},
        {"court at its right end: guild", "crown", {5, 0, -5}, 4, 1, 1},
        {"nothing worth more than 0", "crown", {5, 5, -5}, 3, -1, 0},
        {"court held at 0, harbour above -4", "bounded", {0, 3, -4}, 4, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        Country("VEL").SetGovernment(Government(c.government), false);
        SetPositions(c.positions);
        SetSpies("VEL", 50);
        CCountryAI opponent(Tag("VEL"));
        const std::vector<int32_t> before = Positions();

        // The sliders as every log line is written.
        std::vector<std::vector<int32_t>> seen;
        class CWatch : public CLogManager {
        public:
            explicit CWatch(std::vector<std::vector<int32_t>>& seen) : m_seen(seen) {}
            void Write(uint32_t, const std::string&, int32_t, const std::string&) override {
                m_seen.push_back(Positions());
            }
            std::vector<std::vector<int32_t>>& m_seen;
        };
        m_game.SeedAIRandom(77);
        SetLogManager(new CWatch(seen));
        const int64_t draws = CountDraws([&] { opponent.ChoosePolicy(); });
        SetLogManager(nullptr);
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(Positions(), before);
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.draws) + (c.slider >= 0 ? 1 : 0));
        for (const auto& positions : seen) EXPECT_EQ(positions, before);

        m_game.SeedAIRandom(77);
        const std::pair<int32_t, int32_t> reference = ReferencePolicyChoice(m_game);
        EXPECT_EQ(reference.first, c.slider);
        const auto posted = Posted<CChangePolicies>();
        if (c.slider < 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        std::vector<int32_t> expected = before;
        expected[static_cast<size_t>(c.slider)] = c.position;
        EXPECT_EQ(posted[0]->GetPositions(), expected);
        EXPECT_EQ(reference.second, c.position);
    }
}

// Too few regiments for the capital, a war, or a change too soon: no step
// is weighed at all.
TEST_F(CChoicesPolicyWorld, NoStepWithoutTheArmyOrBeforeTheDate) {
    SetSpies("VEL", 50);
    CCountryAI opponent(Tag("VEL"));
    P(A).SetBaseTax(CFixedPoint(4002), false);  // 2001 + 2000 manpower: above four regiments
    EXPECT_EQ(CountDraws([&] { opponent.ChoosePolicy(); }), 0);
    P(A).SetBaseTax(CFixedPoint(4000), false);
    CKT7Date later = GetCurrentGameDate();
    later.AddDays(1);
    Country("VEL").SetNextPolicyChangeDate(later);
    EXPECT_EQ(CountDraws([&] { opponent.ChoosePolicy(); }), 0);
    Country("VEL").SetNextPolicyChangeDate(GetCurrentGameDate());
    EXPECT_EQ(CountDraws([&] { opponent.ChoosePolicy(); }), 6);
    EXPECT_EQ(Posted<CChangePolicies>().size(), 1u);
}

// The decided line names the slider and its new position.
TEST_F(CChoicesPolicyWorld, TheDecidedLine) {
    SetPositions({0, 0, -5});
    SetSpies("VEL", 50);
    CCountryAI opponent(Tag("VEL"));
    const std::vector<std::string> lines = AILines([&] { opponent.ChoosePolicy(); });
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Policies: Velmar considers going towards court_right to be worth 1");
    EXPECT_EQ(lines.back(), "Policies DECIDED: Velmar sets court to 1");
}

// --- government ------------------------------------------------------------------------------

// A better worth per year of term and a strictly shorter term, of the same
// kind, allowed and reachable; never below 0 stability or while a
// revolution goes on. No draw.
TEST_F(CChoicesWorld, GovernmentOfTheSameKindWithABetterWorthPerYear) {
    const struct {
        const char* name;
        const char* current;
        int32_t stability;
        const char* target;
        const char* chosen;  // null: none posted
    } cases[] = {
        {"swift beats the crown", "crown", 1000, nullptr, "swift"},
        {"swift has nowhere to go", "swift", 1000, nullptr, nullptr},
        {"richer has the same term, the others are of another kind or barred", "steady", 1000, nullptr, nullptr},
        {"below 0 stability", "crown", -1000, nullptr, nullptr},
        {"a revolution goes on", "crown", 1000, "ORM", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CCountry& vel = Country("VEL");
        vel.SetGovernment(Government(c.current), false);
        vel.ChangeStability(CFixedPoint(c.stability) - vel.GetStability());
        m_game.SetRevolutionTarget(c.target ? Tag(c.target) : CCountryTag());
        CCountryAI opponent(Tag("VEL"));
        EXPECT_EQ(CountDraws([&] { opponent.ChooseGovernment(); }), 0);
        const auto posted = Posted<CChangeFoG>();
        if (!c.chosen) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->GetGovernment(), Government(c.chosen));
    }
}

// --- investment --------------------------------------------------------------------------------

// Running costs of 10 a month (June: 7 months left to pay, 70).
class CChoicesInvestmentWorld : public CChoicesWorld {
protected:
    void SetUp() override {
        CChoicesWorld::SetUp();
        // An army and a fleet: the strategy wants nothing now.
        Army("VEL", "Host", A, 0);
        Navy("VEL", "Fleet", S, 0, {m_warship, m_warship});
        Settle();
        CLedger& ledger = Country("VEL").GetLedger();
        ledger.Reset();
        ledger.AddExpense(EXPENSE_ARMY_MAINTENANCE, CFixedPoint(10000));
        ledger.NewMonth();
    }
    static void SetShares(const std::vector<int32_t>& shares) {
        const auto& sliders = Country("VEL").GetDistribution();
        for (size_t i = 0; i < shares.size(); ++i) sliders[i]->SetShare(CFixedPoint(shares[i]));
    }
    static std::vector<int32_t> Raw(const std::vector<CFixedPoint>& shares) {
        std::vector<int32_t> raw;
        for (const CFixedPoint share : shares) raw.push_back(share.GetRaw());
        return raw;
    }
};

// Sliders: treasury, stability, land, naval. Without income the costs take
// everything; with money for the year the treasury gets nothing and the
// land table (whose next level brings an idea slot) the rest; a country in
// crisis consolidating puts the rest into stability. A change of 0.01 is
// no change. No draw.
TEST_F(CChoicesInvestmentWorld, BudgetShares) {
    ASSERT_EQ(Country("VEL").GetDistribution().size(), 4u);
    ASSERT_FALSE(Country("VEL").GetAIStrategy().ShouldMerchantsWait());
    const struct {
        const char* name;
        int32_t treasury;
        int32_t income;
        int32_t stability;
        std::vector<int32_t> current;
        std::vector<int32_t> posted;  // empty: none
    } cases[] = {
        {"no income: all to the treasury", 50000, 0, 1000, {250, 250, 250, 250}, {1000, 0, 0, 0}},
        {"a loss counts as no income", 50000, -5000, 1000, {250, 250, 250, 250}, {1000, 0, 0, 0}},
        {"moves of 0.01 stay", 50000, 0, 1000, {990, 10, 0, 10}, {}},
        {"a move of 0.011 is made", 50000, 0, 1000, {989, 0, 0, 0}, {1000, 0, 0, 0}},
        {"half the income to costs", 50000, 20000, 1000, {250, 250, 250, 250}, {500, 0, 500, 0}},
        {"money for the year", 70001, 20000, 1000, {250, 250, 250, 250}, {0, 0, 1000, 0}},
        {"consolidating in crisis", 70001, 20000, -1000, {250, 250, 250, 250}, {0, 1000, 0, 0}},
    };
    m_game.SetCurrentDate(CKT7Date("1450.6.1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CCountry& vel = Country("VEL");
        vel.SetTreasury(CFixedPoint(c.treasury));
        vel.SetEstimatedMonthlyIncome(CFixedPoint(c.income));
        vel.ChangeStability(CFixedPoint(c.stability) - vel.GetStability());
        vel.GetAIStrategy().SetConsolidate(c.stability < 0);
        SetShares(c.current);
        CCountryAI opponent(Tag("VEL"));
        EXPECT_EQ(CountDraws([&] { opponent.ChooseInvestment(); }), 0);
        const auto posted = Posted<CChangeInvestmentCommand>();
        if (c.posted.empty()) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(Raw(posted[0]->GetShares()), c.posted);
    }
}

// --- capital ---------------------------------------------------------------------------------

// Land A..G (ids 1..7) in one row and H (8) apart: VEL's capital H alone,
// C (3) a fortified core with 5.0 tax in the larger area.
class CChoicesCapitalWorld : public CChoicesWorld {
protected:
    SMicroMap Map() const override {
        SMicroMap m;
        m.rows = {"AABBCCDDEEFFGG##HH#", "AABBCCDDEEFFGG##HH#"};
        m.NameProvinces("ABCDEFGH");
        m.maxProvinces = 9;
        return m;
    }
    void SetUp() override {
        CChoicesWorld::SetUp();
        P(3).AddBuilding(Building("fort"), false);
        P(3).SetBaseTax(CFixedPoint(5000), false);
        P(3).UpdateModifiers();
        Restore();
    }
    static void Restore() {
        Own("VEL", {1, 2, 3, 4, 5, 6, 7, 8});
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).SetCulture(Culture("ostran"), false);
            P(id).SetReligion(Religion("aurelic"), false);
            P(id).AddCore(Tag("VEL"), false);
        }
        Country("VEL").SetCapital(8, false);
        Settle();
    }
};

// A capital alone in a small area moves to the best fortified core of the
// far larger area; nothing with one owner area, while land is held by
// others, or without a fortified core of the primary culture. No draw.
TEST_F(CChoicesCapitalWorld, TheCapitalMovesToTheLargerArea) {
    ASSERT_EQ(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().size(), 2u);
    ASSERT_EQ(P(3).GetFortLevel(), 1);
    CCountryAI opponent(Tag("VEL"));
    EXPECT_EQ(CountDraws([&] { opponent.ChooseCapital(); }), 0);
    const auto posted = Posted<CMoveCapitalCommand>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetLocation(), 3);

    const struct {
        const char* name;
        void (*change)();
    } cases[] = {
        {"not of the primary culture", [] { P(3).SetCulture(Culture("kelt"), false); }},
        {"no core", [] { P(3).RemoveCore(Tag("VEL"), false); }},
        {"another holds land", [] { P(5).SetController(Tag("ORM"), CKT7Date(), false); }},
        {"one owner area", [] {
             Own("ORM", {8});
             Country("VEL").SetCapital(1, false);
             Settle();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore();
        c.change();
        m_session.ClearPostedCommands();
        EXPECT_EQ(CountDraws([&] { opponent.ChooseCapital(); }), 0);
        EXPECT_TRUE(Posted<CMoveCapitalCommand>().empty());
    }
    Restore();
}

// --- centre of trade -------------------------------------------------------------------------

// Among the cities where a centre may be founded: tax, 25 for the primary
// culture (10 for its group), 60 for a port, 5 for a core; the order goes
// out through the opponents' outbox. No draw.
TEST_F(CChoicesWorld, TheCentreOfTradeGoesToTheBestCity) {
    P(A).SetCitySize(CFixedPoint(1000000), false, false);
    P(B).SetCitySize(CFixedPoint(1000000), false, false);
    // The founding costs 500 (economy define 32).
    Country("VEL").SetTreasury(CFixedPoint(1000000));
    const struct {
        const char* name;
        int32_t taxB;
        const char* cultureB;
        int32_t chosen;
    } cases[] = {
        {"the port wins: 91 against 70", 40000, "ostran", A},
        {"a rich town beats it: 92", 62000, "ostran", B},
        {"of the group only: 77", 62000, "dravesh", A},
    };
    CCountryAI opponent(Tag("VEL"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        P(A).SetBaseTax(CFixedPoint(1000), false);
        P(B).SetBaseTax(CFixedPoint(c.taxB), false);
        P(B).SetCulture(Culture(c.cultureB), false);
        ASSERT_TRUE(Country("VEL").CanCreateCoT(A));
        EXPECT_EQ(CountDraws([&] { opponent.CreateCenterOfTrade(); }), 0);
        const auto posted = Posted<CCreateCoTCommand>();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->GetProvince(), c.chosen);
    }
    // No city: nothing.
    m_session.ClearPostedCommands();
    P(A).SetCitySize(CFixedPoint(500000), false, false);
    P(B).SetCitySize(CFixedPoint(500000), false, false);
    opponent.CreateCenterOfTrade();
    EXPECT_EQ(PostedCount(), 0u);
}

// --- decisions ---------------------------------------------------------------------------------

// The first country decision the country may take and wants, else the
// first province decision in the first province it owns and controls; one
// draw seeds the scope.
TEST_F(CChoicesWorld, TheFirstDecisionTakenOnly) {
    const struct {
        const char* name;
        const char* decisions;
        const char* chosen;  // null: none
        int32_t province;
    } cases[] = {
        {"first of two", "country_decisions = { first = { ai_will_do = { factor = 1 } } "
                         "second = { ai_will_do = { factor = 1 } } }", "first", 0},
        {"not offered, not allowed, not wanted",
         "country_decisions = { hidden = { potential = { treasury = 4 } ai_will_do = { factor = 1 } } "
         "refused = { allow = { treasury = 4 } ai_will_do = { factor = 1 } } "
         "unwanted = { ai_will_do = { factor = 0 } } taken = { ai_will_do = { factor = 1 } } }",
         "taken", 0},
        {"a province decision at C", "country_decisions = { unwanted = { ai_will_do = { factor = 0 } } } "
                                     "province_decisions = { at_c = { potential = { base_tax = 3 } "
                                     "ai_will_do = { factor = 1 } } at_any = { ai_will_do = { factor = 0 } } }",
         "at_c", C},
        {"nothing wanted", "province_decisions = { at_nowhere = { potential = { base_tax = 5 } "
                           "ai_will_do = { factor = 1 } } }", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetDecisionManager().Clear();
        CInput input = CInput::Text(c.decisions, "decisions.txt");
        GetDecisionManager().LoadFile(*input, "decisions.txt");
        m_session.ClearPostedCommands();
        CCountryAI opponent(Tag("VEL"));
        EXPECT_EQ(CountDraws([&] { opponent.TakeDecision(); }), 1);
        const auto posted = Posted<CExecuteDecisionCommand>();
        if (!c.chosen) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->GetDecisionName(), c.chosen);
        EXPECT_EQ(posted[0]->GetScope().GetCountry(), Tag("VEL"));
        EXPECT_EQ(posted[0]->GetScope().GetProvince(), c.province);
    }
}

// --- advisors ----------------------------------------------------------------------------------

// Advisors of the type sage are worth their skill.
class CChoicesAdvisorWorld : public CChoicesWorld {
protected:
    void SetUp() override {
        CChoicesWorld::SetUp();
        Read("sage = { tax_income = 1.0 }\r\n",
             [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
        m_pool = m_game.GetAdvisors().GetPool(Tag("VEL"));
        ASSERT_NE(m_pool, nullptr);
    }
    void TearDown() override {
        ClearCourt();
        m_advisors.clear();
        CChoicesWorld::TearDown();
    }
    // Nobody at court or in the pool.
    void ClearCourt() {
        for (CAdvisor* advisor : std::vector<CAdvisor*>(Country("VEL").GetAdvisors()))
            Country("VEL").RemoveAdvisor(advisor);
        if (m_pool) m_pool->Clear();
    }
    CAdvisor& Make(int32_t skill) {
        m_advisors.push_back(std::make_unique<CAdvisor>());
        CAdvisor& advisor = *m_advisors.back();
        advisor.SetType(GetAdvisorTypeDatabase().Find("sage"));
        advisor.SetSkill(skill);
        advisor.UpdateModifier();
        advisor.CreateId();
        return advisor;
    }

    CAdvisorPool* m_pool = nullptr;
    std::vector<std::unique_ptr<CAdvisor>> m_advisors;
};

// The best hireable advisor of the pool takes the next free seat; with a
// full court he replaces the least worth only when worth more than 1.25
// times as much. One born at home counts 1.1 times. No draw.
TEST_F(CChoicesAdvisorWorld, AdvisorsFillTheCourtOrReplaceTheLeast) {
    const struct {
        const char* name;
        std::vector<int32_t> court;
        std::vector<int32_t> pool;
        int32_t treasury;
        bool firstAtHome;
        int32_t hired;  // the pool's index, -1: none
        int32_t slot;
    } cases[] = {
        {"an empty court takes the best", {}, {2, 3}, 100000, false, 1, 0},
        {"the third seat", {5, 6}, {2, 3, 1}, 100000, false, 1, 2},
        {"no money: nobody is hireable", {}, {2, 3}, 0, false, -1, 0},
        {"a full court keeps the least (1.25 times is not above)", {4, 5, 4}, {5}, 100000, false, -1, 0},
        {"born at home: 5.5 is above", {4, 5, 4}, {5}, 100000, true, 0, 0},
        {"a full court replaces the first least", {6, 4, 4}, {6, 5}, 100000, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCourt();
        m_session.ClearPostedCommands();
        Country("VEL").SetTreasury(CFixedPoint(c.treasury));
        for (const int32_t skill : c.court) Country("VEL").AddAdvisor(&Make(skill));
        std::vector<CAdvisor*> pool;
        for (const int32_t skill : c.pool) {
            pool.push_back(&Make(skill));
            m_pool->Append(pool.back());
        }
        if (c.firstAtHome) pool.front()->SetLocation(A);
        CCountryAI opponent(Tag("VEL"));
        EXPECT_EQ(CountDraws([&] { opponent.ChooseAdvisor(); }), 0);
        const auto posted = Posted<CChangeAdvisorCommand>();
        if (c.hired < 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->GetAdvisor(), pool[static_cast<size_t>(c.hired)]->GetId());
        EXPECT_EQ(posted[0]->GetIndex(), c.slot);
    }
}

}  // namespace
