// The end-of-game chronicle over the history test world: the reign records'
// consolidation, how wars lie against reigns, what the gathering takes from
// the histories, the sentences and the paragraph. The text table holds
// templates that show which one was taken and what filled it; the word
// lists are left out, so a word shows its own key (the variant drawn).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chronicle/BackEndData.h"
#include "chronicle/ChronicleGather.h"
#include "chronicle/ChronicleText.h"
#include "country/CountryTexts.h"
#include "data/Random.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "source/history/HistoryWorld.h"

namespace {

// Templates begin with a mark of their own (GOV, R1, W3_1), so a test can tell from the first
// letters which one was taken, and the placeholders after it show what was filled in. Placeholder
// names must match the spelling the sentence code replaces: $MONRACHTITLE$ comes out as "Queen" in
// the state religion test, so respelling it here would break that test. The value of AND carries
// its own trailing blank, which the province list relies on.
const char* const kTable =
    "#CODE;ENGLISH;\r\n"
    "AND;and ;\r\n"
    "bg_new_gov;GOV $GOVERNMENT$ $MONARCHNAME$ $ADJECTIVE2$;\r\n"
    "bg_decision_taken;DEC $WHICH$ $ADJECTIVE2$;\r\n"
    "bg_emperor;EMP $YEAR$ $MONARCHTITLE$ $MONARCHNAME$;\r\n"
    "bg_elector;ELE $YEAR$;\r\n"
    "bg_slider_1;POL $ADJECTIVE$ $SLIDERNAME$;\r\n"
    "bg_sbuilding_1;B1 $SBUILDINGNAME$ $PROVINCE$ $DESCRIPTIVEADJECTIVE$ $CONSTRUCTIONADJECTIVE$;\r\n"
    "bg_sbuilding_2;B2 $SBUILDINGNAME$ $PROVINCE$ $DESCRIPTIVEAJECTIVE2$ $CONSTRUCTIONADJECTIVE2$;\r\n"
    "bg_rel1;R1 $YEAR$ $MONARCHNAME$ $RELIGION$;\r\n"
    "bg_rel2;R2 $YEAR$ $MONARCHNAME$ $RELIGION$ [$MONRACHTITLE$];\r\n"
    "bg_rel3;R3 $YEAR$ $MONARCHNAME$ $RELIGION$ [$MONRACHTITLE$];\r\n"
    "bg_rel4;R4 $YEAR$ $MONARCHNAME$ $RELIGION$ [$MONRACHTITLE$];\r\n"
    "RELIGION_CHANGE_PROVINCE_GOOD;GOOD $DATE$ $PROVINCE$;\r\n"
    "RELIGION_CHANGE_PROVINCE_BAD;BAD $DATE$ $PROVINCE$ $RELIGION$;\r\n"
    "bg_pl_1;PL1 $PRONOUN$ $PROVINCE$ $GAINED$.;\r\n"
    "bg_pl_2;PL2 $MONARCHNAME$ $PROVINCE$ $GAINED$.;\r\n"
    "bg_pl_gained;won;\r\n"
    "bg_pl_lost;lost;\r\n"
    "bg_pl_his;his;\r\n"
    "bg_pl_her;her;\r\n"
    "bg_idle_1;IDLE1 $MONARCHNAME$ $ADJECTIVE1$;\r\n"
    "bg_idle_2;IDLE2 $MONARCHNAME$ $ADJECTIVE2$ $ADJECTIVE3$ $PRONOUN2$;\r\n"
    "bg_regent;REGENCY;\r\n"
    "bg_year;year;\r\n"
    "bg_years;years;\r\n"
    "bg_war_3_1;W3_1 $WARNAME$;\r\n"
    "bg_war_3_2;W3_2 $WARNAME$;\r\n"
    "bg_war_A_1;WA_1 $WARNAME$;\r\n"
    "bg_war_A_2;WA_2 $WARNAME$;\r\n"
    "bg_war_A_3;WA_3 $WARNAME$;\r\n"
    "bg_war_5_1;W5_1 $YEAR$;\r\n"
    "bg_war_5_2;W5_2 $WARNAME$;\r\n"
    "bg_war_5_3;W5_3 $WARNAME$;\r\n"
    "bg_war_1_1;W1_1 $NUMBEROF$ $YEARS$ $RESULT1$;\r\n"
    "bg_war_1_2;W1_2 $RESULT2$;\r\n"
    "bg_war_1_3;W1_3 $NUMBEROF$ $YEARS$ $RESULT3$;\r\n"
    "court_balance_left;Court;\r\n"
    "court_balance_right;Estates;\r\n";

// Fixture that puts the text table, the end date 1400.1.1 and a human-played VEL on top of the
// history world. Tests fill the histories with text first and gather or tell afterwards.
class ChronicleTest : public CHistoryWorld {
protected:
    // Aurelic, umbral and lumenite, the faiths used below, sit in three different groups. Renaming
    // one of them breaks the tests that look it up by key.
    std::string ReligionText() const override {
        return "solarite = { aurelic = { } vespine = { } }\r\nnightly = { umbral = { } }\r\n"
               "christian = { lumenite = { } }\r\n";
    }

    // The base must come first, since the game used here belongs to the world it builds. The date
    // set is the end of the chronicle: the last ruler's reign is measured up to 1400.1.1, and a
    // war still running then has run past it.
    void SetUp() override {
        CHistoryWorld::SetUp();
        m_texts = std::make_unique<CScopedTextDatabase>(kTable, 1);
        m_game->SetCurrentDate(CKT7Date("1400.1.1"));
        m_game->SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    }

    // Undoes SetUp in reverse: wars and text table go while the world still stands. The table is
    // reset by hand because a member would otherwise be destroyed only after the base's TearDown
    // has run.
    void TearDown() override {
        ClearGameWars();
        m_texts.reset();
        CHistoryWorld::TearDown();
    }

    // Parses history text into any persistent object, on top of what it already holds. The ASSERT
    // needs a void function and leaves only this helper, so after a parse error the calling test
    // still runs on, marked as failed.
    static void ReadHistory(CPersistent& history, const std::string& text) {
        CInput input = CInput::Text(text, "chronicle-test");
        history.Read(*input);
        ASSERT_TRUE(input->HasNoErrors()) << input->GetErrorText();
    }

    // VEL's history, applied from before its first change to the game's date.
    void SetVelmarHistory(const std::string& text) {
        ReadHistory(Country("VEL").GetHistory(), text);
        Country("VEL").GetHistory().ApplyBetween(CKT7Date("-1.1.1"), m_game->GetCurrentDate());
    }

    // Rulers A (1300), B (1350) and C (1380) of VEL, the tag before 1320 ORM.
    void SetThreeRulers(const std::string& more = "") {
        // Gives reigns of 1300 to 1350, 1350 to 1380 and 1380 to the game's date, the last one a
        // regency with the name in parentheses. The court balance goes up to 2 and back to 0
        // inside the first reign, so its two moves, +2 and -2, cancel out. Dated blocks in "more"
        // are appended to the same text and applied with it.
        SetVelmarHistory(
            "1300.1.1 = { monarch = { name = \"Alda\" female = yes } }\r\n"
            "1310.1.1 = { court_balance = 2 }\r\n"
            "1320.1.1 = { changed_tag_from = ORM }\r\n"
            "1330.1.1 = { court_balance = 0 }\r\n"
            "1350.1.1 = { monarch = { name = \"Bero\" } }\r\n"
            "1380.1.1 = { monarch = { name = \"(Cado)\" regent = yes } }\r\n" + more);
    }

    // Reads the war's history before handing the war over. Ownership passes to the list of running
    // or of ended wars, so the returned pointer is only borrowed and must not be deleted or used
    // after TearDown.
    CWar* AddWar(const std::string& history, bool running) {
        auto war = std::make_unique<CWar>();
        ReadHistory(war->GetHistory(), history);
        CWar* added = running ? AddGameWar(std::move(war)) : AddPreviousGameWar(std::move(war));
        added->SetName(running ? "Running War" : "Ended War");
        return added;
    }

    // The chronicle is keyed by the ruler's id number, while "ruler" is a position in
    // GetAllMonarchs, 0 being the first. A ruler without an entry makes at() throw. The reference
    // points into the map passed in, so that map must be kept in a variable for as long as the
    // record is used.
    const CBackEndData& ReignOf(const ChronicleMap& chronicle, size_t ruler) {
        const int32_t key = Country("VEL").GetAllMonarchs()[ruler]->GetId().GetNumber();
        return chronicle.at(key);
    }

    // Takes gained before lost, but the CBackEndWar constructor wants the lost list first. The
    // lists just repeat one province number, 1 for lost and 2 for gained, as only their lengths
    // matter to the results tested with it.
    static CBackEndWar War(int32_t kind, const char* start, const char* end, int32_t gained = 0, int32_t lost = 0) {
        return CBackEndWar("Some War", CKT7Date(start), CKT7Date(end), std::vector<int32_t>(static_cast<size_t>(lost), 1),
                           std::vector<int32_t>(static_cast<size_t>(gained), 2), kind);
    }

    std::unique_ptr<CScopedTextDatabase> m_texts;
};

// --- records ------------------------------------------------------------------------------

TEST_F(ChronicleTest, ConsolidatesPoliciesAndProvinces) {
    // Empty lists must pass through consolidation without gaining entries.
    CBackEndData reign;
    reign.Consolidate();
    EXPECT_TRUE(reign.m_policies.empty());
    EXPECT_TRUE(reign.m_gained.empty());

    // Policy 5 appears twice, 3 and -3, and ends as one entry of 0, which is kept rather than
    // dropped. The entries come out ordered by policy number, so 2 stands before 5 although it was
    // added later.
    reign.m_policies = {SBEPolicy(3, 5), SBEPolicy(1, 2), SBEPolicy(-3, 5)};
    // Province 3 is both gained and lost and leaves both lists, while the doubled 7 shrinks to one
    // entry. What stays is 7 gained and 9 lost.
    reign.m_gained = {7, 3, 7};
    reign.m_lost = {9, 3};
    reign.Consolidate();
    ASSERT_EQ(reign.m_policies.size(), 2u);
    EXPECT_EQ(reign.m_policies[0].m_policy, 2);
    EXPECT_EQ(reign.m_policies[0].m_value, 1);
    EXPECT_EQ(reign.m_policies[1].m_policy, 5);
    EXPECT_EQ(reign.m_policies[1].m_value, 0);
    EXPECT_EQ(reign.m_gained, std::vector<int32_t>{7});
    EXPECT_EQ(reign.m_lost, std::vector<int32_t>{9});
    // The weight is provinces gained less provinces lost, here 3 - 5 = -2. It is what later picks
    // the result word.
    EXPECT_EQ(War(3, "1400.1.1", "1401.1.1", 3, 5).GetWeight(), -2);
}

// --- how wars lie against reigns ------------------------------------------------------------

TEST_F(ChronicleTest, WarReignsByTheFourTests) {
    // Each reign ends on the day the next begins, so a succession day belongs to two of them. The
    // rulers may be null because the dates alone decide.
    const std::vector<SChronicleReign> reigns = {
        {nullptr, CKT7Date("1300.1.1"), CKT7Date("1320.1.1")},
        {nullptr, CKT7Date("1320.1.1"), CKT7Date("1350.1.1")},
        {nullptr, CKT7Date("1350.1.1"), CKT7Date("1400.1.1")},
    };
    // The kinds are 0 begun attacking, 1 ended within, 2 spanning, 3 begun and ended within, 4
    // begun defending. Equal start and end dates stand for a war with a single dated block, which
    // counts as a hundred years long: 1301 then runs to 1401, past the last reign's end in 1400,
    // hence 4, 2, 2 and not a 3. A war begun on 1320.1.1 gets 0 from the reign ending that day and
    // 3 from the one starting on it.
    struct SCase {
        const char* what;
        const char* start;
        const char* end;
        bool attacker;
        std::vector<int32_t> kinds;  // per reign, -1: not told
    } cases[] = {
        {"begun and ended within", "1325.1.1", "1330.1.1", false, {-1, 3, -1}},
        {"begun within, running on, attacking", "1340.1.1", "1360.1.1", true, {-1, 0, 1}},
        {"begun within, running on, defending", "1340.1.1", "1360.1.1", false, {-1, 4, 1}},
        {"spanning a reign", "1310.1.1", "1390.1.1", true, {0, 2, 1}},
        {"one block: a hundred years", "1360.1.1", "1360.1.1", false, {-1, -1, 4}},
        {"one block before a long reign ends", "1301.1.1", "1301.1.1", false, {4, 2, 2}},
        {"begun on a succession day", "1320.1.1", "1325.1.1", true, {0, 3, -1}},
    };
    for (const SCase& c : cases) {
        std::vector<int32_t> kinds(reigns.size(), -1);
        for (size_t i = 0; i < reigns.size(); ++i) {
            // Asking with one reign at a time shows which reign gave which kind, and an empty
            // answer leaves the -1 in place.
            const std::vector<SChronicleReign> one = {reigns[i]};
            const auto found = GetWarReigns(one, CKT7Date(c.start), CKT7Date(c.end), c.attacker);
            if (!found.empty()) kinds[i] = found.front().second;
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
        // With all reigns in one call the answer must hold just the reigns that are told, so its
        // size is the number of kinds that are not -1. The attacking war of 1310 to 1390, for
        // example, gives 3.
        EXPECT_EQ(GetWarReigns(reigns, CKT7Date(c.start), CKT7Date(c.end), c.attacker).size(),
                  static_cast<size_t>(std::count_if(c.kinds.begin(), c.kinds.end(), [](int32_t k) { return k >= 0; })))
            << c.what;
    }
}

// --- the country's past ---------------------------------------------------------------------

TEST_F(ChronicleTest, TagAtDateAndRulerStarts) {
    // changed_tag_from names the tag being left, so the country is ORM up to 1320, TAM up to 1340
    // and VEL after that. The undated ruler and the one of year 1 are there for the edge of the
    // start dates.
    SetVelmarHistory(
        "monarch = { name = \"Undated\" }\r\n"
        "1.1.1 = { monarch = { name = \"Year One\" } }\r\n"
        "1300.1.1 = { monarch = { name = \"Alda\" } }\r\n"
        "1320.1.1 = { changed_tag_from = ORM }\r\n"
        "1340.1.1 = { changed_tag_from = TAM }\r\n");
    const CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetTagAtDate(CKT7Date("1310.1.1")).GetIndex(), Tag("ORM").GetIndex());
    // On the day of the change the old tag still holds; the new one counts from the day after.
    EXPECT_EQ(vel.GetTagAtDate(CKT7Date("1320.1.1")).GetIndex(), Tag("ORM").GetIndex());
    EXPECT_EQ(vel.GetTagAtDate(CKT7Date("1320.1.2")).GetIndex(), Tag("TAM").GetIndex());
    EXPECT_EQ(vel.GetTagAtDate(CKT7Date("1340.1.2")).GetIndex(), Tag("VEL").GetIndex());

    const std::vector<CMonarch*> rulers = vel.GetAllMonarchs();
    ASSERT_EQ(rulers.size(), 3u);
    // A ruler from an undated line has no date of his own and gets 1.1.1, the same as the one
    // really dated so. The stranger below, who is not in the history at all, falls back to that
    // date too.
    EXPECT_EQ(vel.FindMonarchStartDate(rulers[0]).ToString(), "1.1.1");
    EXPECT_EQ(vel.FindMonarchStartDate(rulers[1]).ToString(), "1.1.1");
    EXPECT_EQ(vel.FindMonarchStartDate(rulers[2]).ToString(), "1300.1.1");
    CMonarch stranger;
    EXPECT_EQ(vel.FindMonarchStartDate(&stranger).ToString(), "1.1.1");
}

TEST_F(ChronicleTest, RulerTitleFollowsTheHistory) {
    // The title is put together from the government in force and the ruler's sex on the date asked
    // for. Both change in one block on 1320.1.1, and that day already gives the new title, unlike
    // the tag, which changes a day later.
    SetVelmarHistory(
        "government = crown_rule\r\n"
        "1300.1.1 = { monarch = { name = \"Alda\" female = yes } }\r\n"
        "1320.1.1 = { government = temple_rule monarch = { name = \"Bero\" } }\r\n");
    const CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetRulerTitle(CKT7Date("1310.1.1")), "crown_rule_ruler_female");
    EXPECT_EQ(vel.GetRulerTitle(CKT7Date("1320.1.1")), "temple_rule_ruler");
    EXPECT_EQ(vel.GetRulerTitle(CKT7Date("1399.1.1")), vel.GetRulerTitle());
}

TEST_F(ChronicleTest, ProvinceListText) {
    const std::string a = P(1).GetName(), b = P(2).GetName(), c = P(3).GetName();
    // Commas join all but the last two names, and the AND text joins those. An empty list gives an
    // empty string, not a lone joining word.
    EXPECT_EQ(MakeProvinceListText({}), "");
    EXPECT_EQ(MakeProvinceListText({1}), a);
    EXPECT_EQ(MakeProvinceListText({1, 2}), a + " and " + b);
    EXPECT_EQ(MakeProvinceListText({1, 2, 3}), a + ", " + b + " and " + c);
    // No repeat is passed over: the chronicle's lists hold none.
    EXPECT_EQ(MakeProvinceListText({1, 1}), a + " and " + a);
}

// --- gathering --------------------------------------------------------------------------------

TEST_F(ChronicleTest, GathersOwnershipByTheTagOfEachDate) {
    SetThreeRulers();
    // 1: owned by an undated line only; 2: conquered and lost again; 3:
    // handed to "XXX" and built in after; 4: held under the tag before 1320.
    ReadHistory(P(1).GetHistory(), "owner = \"VEL\"\r\n1310.1.1 = { fort = yes }\r\n1325.1.1 = { temple = yes }\r\n");
    // The province histories are read but not applied: the gathering walks the dated entries
    // themselves. Province 2 comes to VEL in 1330 and leaves in 1340, both under Alda, so it is in
    // her gained and her lost list until consolidation.
    ReadHistory(P(2).GetHistory(),
                "1305.1.1 = { owner = \"TAM\" }\r\n1330.1.1 = { owner = \"VEL\" }\r\n1340.1.1 = { owner = \"TAM\" }\r\n");
    // Going to "XXX" in 1330 counts as a loss, yet the mill of 1335 is still expected among VEL's
    // buildings.
    ReadHistory(P(3).GetHistory(),
                "1321.1.1 = { owner = \"VEL\" }\r\n1330.6.1 = { owner = \"XXX\" }\r\n1335.1.1 = { mill = yes }\r\n");
    // ORM's gain of 1310 counts because VEL bore that tag then. The move to KAL in 1325 is no
    // loss, since by then the tag is VEL and the owner given up is ORM.
    ReadHistory(P(4).GetHistory(), "1310.1.1 = { owner = \"ORM\" }\r\n1325.1.1 = { owner = \"KAL\" }\r\n"
                                   "1360.1.1 = { owner = \"TAM\" religion = umbral }\r\n");
    ChronicleMap chronicle = GatherChronicle();
    ASSERT_EQ(chronicle.size(), 3u);
    CBackEndData first = ReignOf(chronicle, 0);
    // The fort of 1310 is left out: province 1 is owned by "VEL" while the country's tag on that
    // date is ORM. The temple of 1325 and the mill of 1335 remain.
    ASSERT_EQ(first.m_buildings.size(), 2u);
    EXPECT_EQ(first.m_buildings[0].m_province, 1);
    EXPECT_EQ(first.m_buildings[1].m_province, 3);
    // The lists follow the dates and not the province numbers: gains in 1310, 1321 and 1330,
    // losses in 1330 and 1340.
    EXPECT_EQ(first.m_gained, (std::vector<int32_t>{4, 3, 2}));
    EXPECT_EQ(first.m_lost, (std::vector<int32_t>{3, 2}));
    // The policy moved +2 and -2 in the one reign.
    ASSERT_EQ(first.m_policies.size(), 2u);
    EXPECT_EQ(first.m_policies[0].m_value, 2);
    EXPECT_EQ(first.m_policies[1].m_value, -2);
    // Provinces 3 and 2 were won and lost in the same reign and cancel, which leaves 4. The two
    // policy moves become one entry, 2 - 2 = 0.
    first.Consolidate();
    EXPECT_EQ(first.m_gained, std::vector<int32_t>{4});
    EXPECT_TRUE(first.m_lost.empty());
    ASSERT_EQ(first.m_policies.size(), 1u);
    EXPECT_EQ(first.m_policies[0].m_value, 0);
    // Province 4 in 1360 was not VEL's: nothing of it in the second reign.
    const CBackEndData& second = ReignOf(chronicle, 1);
    EXPECT_TRUE(second.m_gained.empty() && second.m_lost.empty() && second.m_provinceReligions.empty());
}

TEST_F(ChronicleTest, GathersWarsOverEveryReignTheyTouch) {
    SetThreeRulers();
    // Province 5 passes from TAM to VEL on the very day the ended war closes. That last day must
    // still count, and the gain shows in the war's record in all three reigns, not only in the one
    // where it happened.
    ReadHistory(P(5).GetHistory(), "1305.1.1 = { owner = \"TAM\" }\r\n1390.1.1 = { owner = \"VEL\" }\r\n");
    AddWar("1310.1.1 = { add_attacker = \"ORM\" add_defender = \"TAM\" }\r\n"
           "1390.1.1 = { rem_attacker = \"VEL\" rem_defender = \"TAM\" }\r\n",
           false);
    AddWar("1385.1.1 = { add_attacker = \"VEL\" add_defender = \"KAL\" }\r\n1386.1.1 = { add_defender = \"TAM\" }\r\n",
           true);
    // A war of others is none of the chronicle's.
    AddWar("1330.1.1 = { add_attacker = \"TAM\" add_defender = \"KAL\" }\r\n", false);
    const size_t ended = GetPreviousGameWars().size();
    const size_t running = GetGameWars().size();

    // The second pass shows that gathering leaves nothing behind that would change the next one.
    // The records are references into this pass's map, so they must not be carried out of the
    // loop.
    for (int pass = 0; pass < 2; ++pass) {
        ChronicleMap chronicle = GatherChronicle();
        const CBackEndData& a = ReignOf(chronicle, 0);
        const CBackEndData& b = ReignOf(chronicle, 1);
        const CBackEndData& c = ReignOf(chronicle, 2);
        ASSERT_EQ(a.m_wars.size(), 1u);
        ASSERT_EQ(b.m_wars.size(), 1u);
        ASSERT_EQ(c.m_wars.size(), 2u);
        // Joined as ORM, the tag before 1320: an attacker though it has left.
        EXPECT_EQ(a.m_wars[0].m_kind, CBackEndWar::BEGUN_ATTACKING);
        EXPECT_EQ(b.m_wars[0].m_kind, CBackEndWar::SPANNING);
        EXPECT_EQ(c.m_wars[0].m_kind, CBackEndWar::ENDED_WITHIN);
        for (const CBackEndData* reign : {&a, &b, &c}) {
            EXPECT_EQ(reign->m_wars[0].m_gained, std::vector<int32_t>{5});
            EXPECT_TRUE(reign->m_wars[0].m_lost.empty());
        }
        // Still running: it runs past the last reign's end.
        EXPECT_EQ(c.m_wars[1].m_kind, CBackEndWar::BEGUN_ATTACKING);
        EXPECT_EQ(c.m_wars[1].m_name, "Running War");
    }
    // The game's lists are as they were: no war in two lists.
    EXPECT_EQ(GetPreviousGameWars().size(), ended);
    EXPECT_EQ(GetGameWars().size(), running);
}

TEST_F(ChronicleTest, DeedsOnTheCurrentDateBelongToNoReign) {
    // Three decisions probe the edges: one in 1299, before the first ruler, one inside the last
    // reign, and one on the game's date itself. Only the middle one may be told.
    SetThreeRulers("1390.1.1 = { decision = \"told\" }\r\n1400.1.1 = { decision = \"late\" }\r\n");
    ReadHistory(Country("VEL").GetHistory(), "1299.1.1 = { decision = \"early\" }\r\n");
    const ChronicleMap chronicle = GatherChronicle();
    const CBackEndData& c = ReignOf(chronicle, 2);
    ASSERT_EQ(c.m_decisions.size(), 1u);
    EXPECT_EQ(c.m_decisions[0].m_name, "told");
    EXPECT_TRUE(ReignOf(chronicle, 0).m_decisions.empty());
}

// --- sentences --------------------------------------------------------------------------------

TEST_F(ChronicleTest, PolicySentenceBySizeAndSign) {
    // The size of the move picks the word list: 0 and 1 take the first, 3 the second, 4 the third.
    // The sign picks the end of the scale named: a negative value the left one (Court), zero and
    // above the right one (Estates).
    struct SCase {
        int32_t value;
        const char* list;
        const char* end;
    } cases[] = {{0, "bg_slider_1_", "Estates"}, {-1, "bg_slider_1_", "Court"},
                 {-4, "bg_slider_3_", "Court"}, {3, "bg_slider_2_", "Estates"}};
    for (const SCase& c : cases) {
        const std::string told =
            SBEPolicy(c.value, GetPolicyDatabase().Find("court_balance")->GetIndex()).GetChronicleText("Ann", "Queen");
        // The comparison stops before the list's final number, because that number is drawn. The 4
        // is the length of "POL ".
        EXPECT_EQ(told.substr(0, 4 + std::string(c.list).size()), std::string("POL ") + c.list) << c.value;
        EXPECT_EQ(told.substr(told.size() - std::string(c.end).size()), c.end) << c.value;
    }
}

TEST_F(ChronicleTest, StateReligionFormsByTheFaithAtTheEnd) {
    CCountry& vel = Country("VEL");
    const std::string lumenite = Religion("lumenite")->GetDisplayName();
    const std::string aurelic = Religion("aurelic")->GetDisplayName();
    // The new faith comes first and the old one second, both as display names.
    const CBackEndReligion toLumenite(lumenite, aurelic, CKT7Date("1350.1.1"));
    const CBackEndReligion toAurelic(aurelic, lumenite, CKT7Date("1360.1.1"));
    // The form depends on the faith the country holds when the sentence is built, not on the date
    // of the change. With lumenite at the end, the change to it reads R1 and the change away R2;
    // with aurelic at the end the same two records read R4 and R3.
    vel.SetReligion(Religion("lumenite"));
    EXPECT_EQ(toLumenite.GetChronicleText("Ann", "Queen"), "R1 1350 Ann " + lumenite);
    EXPECT_EQ(toAurelic.GetChronicleText("Ann", "Queen"), "R2 1360 Ann " + aurelic + " [Queen]");
    vel.SetReligion(Religion("aurelic"));
    EXPECT_EQ(toAurelic.GetChronicleText("Ann", "Queen"), "R3 1360 Ann " + aurelic + " [Queen]");
    EXPECT_EQ(toLumenite.GetChronicleText("Ann", "Queen"), "R4 1350 Ann " + lumenite + " [Queen]");

    const CKT7Date day("1370.3.5");
    const std::string date = ChronicleDate(day);
    // This leans on aurelic having been set as the state religion above: a province turning to it
    // is GOOD, one turning to umbral is BAD. An index that names no religion gives an empty
    // sentence.
    EXPECT_EQ(CBackEndProvinceReligion(Religion("aurelic")->GetIndex(), 2, day).GetChronicleText("", ""),
              "GOOD " + date + " " + P(2).GetName());
    EXPECT_EQ(CBackEndProvinceReligion(Religion("umbral")->GetIndex(), 2, day).GetChronicleText("", ""),
              "BAD " + date + " " + P(2).GetName() + " " + Religion("umbral")->GetDisplayName());
    EXPECT_EQ(CBackEndProvinceReligion(9999, 2, day).GetChronicleText("", ""), "");
}

TEST_F(ChronicleTest, WarVariantsNeverRepeatTheLastOne) {
    // N = 2 alternates whatever comes first.
    int32_t previous = 0;
    const std::string first = War(CBackEndWar::SPANNING, "1350.1.1", "1390.1.1").GetChronicleText("Ann", "", previous);
    const std::string second = War(CBackEndWar::SPANNING, "1351.1.1", "1390.1.1").GetChronicleText("Ann", "", previous);
    EXPECT_NE(first.substr(0, 4), second.substr(0, 4));
    EXPECT_EQ(std::set<std::string>({first.substr(0, 4), second.substr(0, 4)}),
              std::set<std::string>({"W3_1", "W3_2"}));
    // N = 3 never twice in a row.
    previous = 0;
    std::string last;
    // The start year changes from war to war to move the draw. After the call "previous" holds the
    // variant just told, so it must agree with the number in the sentence.
    for (int32_t year = 1300; year < 1340; ++year) {
        const std::string told =
            War(CBackEndWar::BEGUN_ATTACKING, (std::to_string(year) + ".1.1").c_str(), "1390.1.1").GetChronicleText("Ann", "", previous);
        EXPECT_NE(told.substr(0, 4), last) << year;
        EXPECT_EQ(told.substr(0, 4), "WA_" + std::to_string(previous));
        last = told.substr(0, 4);
    }
    // After variant 2 of another kind, a war of kind 2 must take variant 1.
    for (int32_t year = 1300; year < 1310; ++year) {
        // Set anew in each round, since the call overwrites it. With two variants and 2 barred,
        // only 1 is left whatever the draw.
        previous = 2;
        EXPECT_EQ(War(CBackEndWar::SPANNING, (std::to_string(year) + ".1.1").c_str(), "1390.1.1")
                      .GetChronicleText("Ann", "", previous)
                      .substr(0, 4),
                  "W3_1");
        EXPECT_EQ(previous, 1);
    }
    // A kind outside 0 to 4 tells nothing and keeps the variant.
    previous = 3;
    EXPECT_EQ(War(7, "1350.1.1", "1390.1.1").GetChronicleText("Ann", "", previous), "");
    EXPECT_EQ(previous, 3);
}

TEST_F(ChronicleTest, WarYearsAndResults) {
    // Years 0: never the third form; the first says "0 year".
    std::set<std::string> forms;
    // Nothing but the start day differs between rounds, and "previous" starts from 0 each time, so
    // the days alone bring out the different forms. No full year passes before 1350.12.31, which
    // is why the count is 0.
    for (int32_t day = 1; day < 60; ++day) {
        int32_t previous = 0;
        const CKT7Date start(("1350.1." + std::to_string(day)).c_str());
        const std::string told = CBackEndWar("W", start, CKT7Date("1350.12.31"), {}, {}, CBackEndWar::WITHIN)
                                     .GetChronicleText("Ann", "", previous);
        forms.insert(told.substr(0, 4));
        if (told.substr(0, 4) == "W1_1") {
            // Nothing gained and nothing lost is a weight of 0, and that has the fixed word 4.
            EXPECT_EQ(told, "W1_1 0 year bg_result1_4");
        }
    }
    EXPECT_EQ(forms, std::set<std::string>({"W1_1", "W1_2"}));

    // The weight decides the word: above 0 one of words 1 to 3 is drawn, 0 gives word 4, -1 word
    // 5, -2 word 6 and -5 word 7. When more is lost than gained, forms 2 and 3 also take their
    // word from the first list, so the three entries are the same there.
    struct SCase {
        int32_t gained;
        int32_t lost;
        std::vector<std::string> words;  // by form 1, 2, 3; a list prefix for a drawn word
    } cases[] = {
        {1, 0, {"bg_result1_", "bg_result2_", "bg_result3_"}},
        {2, 2, {"bg_result1_4", "bg_result2_4", "bg_result3_4"}},
        {0, 1, {"bg_result1_5", "bg_result1_5", "bg_result1_5"}},
        {1, 3, {"bg_result1_6", "bg_result1_6", "bg_result1_6"}},
        {0, 5, {"bg_result1_7", "bg_result1_7", "bg_result1_7"}},
    };
    for (const SCase& c : cases) {
        std::set<int32_t> seen;
        for (int32_t day = 1; day < 60; ++day) {
            int32_t previous = 0;
            const CKT7Date start(("1350.1." + std::to_string(day)).c_str());
            const std::string told = CBackEndWar("W", start, CKT7Date("1352.6.1"),
                                                 std::vector<int32_t>(static_cast<size_t>(c.lost), 1),
                                                 std::vector<int32_t>(static_cast<size_t>(c.gained), 2),
                                                 CBackEndWar::ENDED_WITHIN)
                                         .GetChronicleText("Ann", "", previous);
            seen.insert(previous);
            // The W1 templates end with the result, so the last word of the sentence is the key
            // that was chosen.
            const std::string word = told.substr(told.rfind(' ') + 1);
            // "previous" now holds the form taken, 1 to 3, and so picks the expected word at that
            // number less one. An expectation ending in an underscore is only the start of a key
            // whose number is drawn.
            const std::string& expected = c.words[static_cast<size_t>(previous - 1)];
            if (expected.back() == '_') {
                ASSERT_EQ(word.substr(0, expected.size()), expected) << told;
                EXPECT_GE(word.back(), '1');
                EXPECT_LE(word.back(), '3');
            } else {
                EXPECT_EQ(word, expected) << told;
            }
            // The second form's template has no year count. From January 1350 to 1352.6.1 two full
            // years pass.
            if (previous != 2) {
                EXPECT_NE(told.find(" 2 years "), std::string::npos) << told;
            }
        }
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(ChronicleTest, AMissingWordShowsItsKeyAndIsAdded) {
    // Must be checked before the lookup, because asking for the word is what adds its key to the
    // table.
    ASSERT_FALSE(GetTextDatabase()->HasKey("bg_no_such_word"));
    EXPECT_EQ(ChronicleWord("bg_no_such_word"), "bg_no_such_word");
    EXPECT_TRUE(GetTextDatabase()->HasKey("bg_no_such_word"));
    // The sentence around a missing word is built all the same.
    CBackEndData reign;
    // A mill is shown on the map and therefore gets a sentence; a hidden building such as the
    // temple would give none.
    reign.m_buildings.emplace_back(Building("mill")->GetIndex(), 2);
    CRandomGenerator idle = MakeChronicleGenerator(1);
    const std::string text = reign.BuildReignText("Ann", "Queen", false, false, idle);
    EXPECT_TRUE(text.substr(0, 3) == "B1 " || text.substr(0, 3) == "B2 ") << text;
    EXPECT_NE(text.find(" bg_ca_"), std::string::npos) << text;
}

// The sentences whose records fix no seed of their own draw from one made
// from the ruler's name and what the record names.
TEST_F(ChronicleTest, GovernmentDecisionAndProvincesWordsAreSeeded) {
    // Repeats the code's own draw from a fresh generator: one draw of 1 to n, put behind the
    // list's prefix. Another draw made before it in the sentence code would change the expected
    // word.
    auto word = [](uint32_t seed, const char* prefix, int32_t n) {
        CRandomGenerator generator = MakeChronicleGenerator(seed);
        return prefix + std::to_string(DrawChronicleVariant(generator, n));
    };
    EXPECT_EQ(SBEGovernmentChange("Crown", "Old").GetChronicleText("Ann", ""),
              "GOV Crown Ann " + word(3 + ChronicleByteSum("Crown"), "bg_da_1_", 5));
    EXPECT_EQ(SBEDecision("feast").GetChronicleText("Ann", ""),
              "DEC feast " + word(3 + ChronicleByteSum("feast"), "bg_dec_tak_1_", 5));
    CBackEndData reign;
    reign.m_gained = {4};
    reign.m_lost = {6};
    CRandomGenerator idle = MakeChronicleGenerator(1);
    const std::string text = reign.BuildReignText("Ann", "", true, false, idle);
    // Both province numbers, 4 and 6, go into the seed, and a single draw of two decides both
    // sentences. They take opposite forms: if the gains name the ruler (PL2), the losses use the
    // pronoun (PL1), and the other way round. "her" comes from the female flag passed above.
    CRandomGenerator coin = MakeChronicleGenerator(3 + 4 + 6);
    const bool odd = DrawChronicleVariant(coin, 2) == 2;
    const std::string gained = odd ? "PL2 Ann " + P(4).GetName() + " won." : "PL1 her " + P(4).GetName() + " won.";
    const std::string lost = odd ? "PL1 her " + P(6).GetName() + " lost." : "PL2 Ann " + P(6).GetName() + " lost.";
    // No blank stands between the gained and the lost sentence, only the end marks follow.
    EXPECT_EQ(text, gained + lost + "  \n  \n");
}

// --- the paragraph -----------------------------------------------------------------------------

TEST_F(ChronicleTest, ParagraphLimitsAndOrder) {
    // Each kind of record is overfilled to show its limit. Of 10 wars 8 are told, all 12 decisions
    // are, of three governments only the last and of two crownings only the first. Nine buildings
    // go in, the hidden temple first, and seven mills are told.
    CBackEndData reign;
    for (int32_t i = 0; i < 10; ++i) reign.m_wars.push_back(War(CBackEndWar::SPANNING, "1300.1.1", "1390.1.1"));
    for (int32_t i = 0; i < 12; ++i) reign.AddDecision("d" + std::to_string(i));
    reign.AddGovernmentChange("G1", "");
    reign.AddGovernmentChange("G2", "");
    reign.AddGovernmentChange("G3", "");
    reign.AddEmperor(true, CKT7Date("1340.1.1"));
    reign.AddEmperor(true, CKT7Date("1345.1.1"));
    // The temple is not shown on the map, the mill is.
    const int32_t temple = Building("temple")->GetIndex();
    const int32_t mill = Building("mill")->GetIndex();
    reign.m_buildings.emplace_back(temple, 1);
    for (int32_t i = 0; i < 8; ++i) reign.m_buildings.emplace_back(mill, 1 + i % 8);
    CRandomGenerator idle = MakeChronicleGenerator(1);
    const std::string text = reign.BuildReignText("Ann", "Queen", false, false, idle);

    auto count = [&text](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("W3_"), 8u);
    EXPECT_EQ(count("DEC "), 12u);
    EXPECT_EQ(count("GOV "), 1u);
    EXPECT_NE(text.find("GOV G3 "), std::string::npos);
    EXPECT_EQ(count("EMP "), 1u);
    EXPECT_NE(text.find("EMP 1340 Queen Ann"), std::string::npos);
    EXPECT_EQ(count(" B1 ") + count(" B2 "), 7u);
    // Wars first, then buildings, government, decisions, the crowning; one
    // blank between sentences and the end marks after the last one's blank.
    EXPECT_LT(text.rfind("W3_"), text.find(" B"));
    EXPECT_LT(text.rfind(" B"), text.find("GOV"));
    EXPECT_LT(text.find("GOV"), text.find("DEC"));
    EXPECT_LT(text.rfind("DEC"), text.find("EMP"));
    // The first double blank may come only at the very end: one blank after the last sentence and
    // the six characters of the end marks make 7.
    EXPECT_EQ(text.find("  "), text.size() - 7);
    // The leading "n" is the end of "Ann", the last word of the crowning sentence, which proves
    // that nothing is told after it.
    EXPECT_EQ(text.substr(text.size() - 8), "n   \n  \n");
}

TEST_F(ChronicleTest, EmptyReignsAndRegents) {
    // A building not on the map leaves just a blank and no sentence, so the reign still counts as
    // empty and the idle text follows it. For a regent the regency text takes the idle text's
    // place.
    struct SCase {
        const char* what;
        bool onlyHiddenBuilding;
        bool regent;
        const char* name;
        std::string start;  // what the text begins with
    } cases[] = {
        {"nothing recorded", false, false, "Ann", "IDLE"},
        {"only a building not on the map", true, false, "Ann", " IDLE"},
        {"a regent with nothing", false, true, "(Ann)", "REGENCY  \n  \n"},
        {"a regent's hidden building", true, true, "(Ann)", " REGENCY  \n  \n"},
    };
    for (const SCase& c : cases) {
        CBackEndData reign;
        if (c.onlyHiddenBuilding) reign.m_buildings.emplace_back(Building("temple")->GetIndex(), 1);
        CRandomGenerator idle = MakeChronicleGenerator(1);
        const std::string text = reign.BuildReignText(c.name, "Queen", true, c.regent, idle);
        EXPECT_EQ(text.substr(0, c.start.size()), c.start) << c.what;
        EXPECT_EQ(text.substr(text.size() - 6), "  \n  \n") << c.what;
        if (c.regent) {
            // Building the text also writes to the record: a regent's name loses its first and
            // last character, the parentheses, and the title passed in is dropped.
            EXPECT_EQ(reign.m_name, "Ann") << c.what;
            EXPECT_EQ(reign.m_title, "") << c.what;
        }
    }
    // The idle words come from the name: the same in every build.
    CRandomGenerator one = MakeChronicleGenerator(1);
    CRandomGenerator two = MakeChronicleGenerator(1);
    EXPECT_EQ(CBackEndData().BuildReignText("Ann", "", false, false, one),
              CBackEndData().BuildReignText("Ann", "", false, false, two));
    // A regent's name of one character becomes empty.
    CBackEndData regent;
    // With a gained province the reign is not empty, so the short name is tried on the path that
    // tells deeds. Cutting two characters from "X" must end in an empty name and not run below
    // zero length.
    regent.m_gained = {3};
    CRandomGenerator idle = MakeChronicleGenerator(1);
    regent.BuildReignText("X", "Queen", false, true, idle);
    EXPECT_EQ(regent.m_name, "");
}

TEST_F(ChronicleTest, TellingTwiceGivesTheSameAndDrawsNothingOfTheGame) {
    SetThreeRulers();
    ReadHistory(P(2).GetHistory(), "1305.1.1 = { owner = \"TAM\" }\r\n1390.1.1 = { owner = \"VEL\" mill = yes }\r\n");
    AddWar("1310.1.1 = { add_attacker = \"ORM\" add_defender = \"TAM\" }\r\n"
           "1390.1.1 = { rem_attacker = \"VEL\" rem_defender = \"TAM\" }\r\n",
           false);
    // One draw after the reset takes the game's generator off its starting state, so a telling
    // that reset it would be noticed as well as one that drew from it.
    ResetGameRandom();
    GetRandom(1);
    const int32_t seed = GameRandomSeed;
    const int32_t draws = GameRandomDrawCount;
    const std::string first = TellChronicle();
    const std::string second = TellChronicle();
    EXPECT_EQ(first, second);
    EXPECT_EQ(GameRandomSeed, seed);
    EXPECT_EQ(GameRandomDrawCount, draws);
    // Two rulers from 1300 on are listed; the regent without parentheses.
    EXPECT_EQ(first.substr(0, 6), "Alda\r\n");
    EXPECT_NE(first.find("\nCado\r\n"), std::string::npos) << first;
    // The regent is still ruling at the end, so nothing follows the dash after the start date.
    EXPECT_NE(first.find(ChronicleDate(CKT7Date("1380.1.1")) + " - \r\n"), std::string::npos) << first;
}

}  // namespace
