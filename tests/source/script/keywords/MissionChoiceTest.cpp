#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "commands/ControlCommands.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Flags.h"
#include "script/EventScope.h"
#include "script/Mission.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

// Places the game's stream so that its draws ahead satisfy `accept`; the
// draw count starts at 0 there.
template <class Accept>
void PositionMissionStream(int32_t seed, Accept accept) {
    CRandomGenerator scan;
    scan.Seed(seed);
    std::vector<int32_t> window;
    int32_t skipped = 0;
    for (int32_t i = 0; i < 3; ++i) window.push_back(scan.Next() & 0x7FFFFFFF);
    while (!accept(window)) {
        window.erase(window.begin());
        window.push_back(scan.Next() & 0x7FFFFFFF);
        ++skipped;
    }
    GameRandomSeed = seed;
    ResetGameRandom();
    GameRandomGenerator.Skip(skipped);
    GameRandomDrawCount = 0;
}

// The strip world with the keyword classes: VEL holds A-C (1-3, capital 1),
// ORM D-E (4-5, capital 4); F-H (6-8) have no owner; S (9) is the sea. VEL is
// the local player's.
class MissionWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterScriptKeywords();
        Read("MISSIONDONEUS = { }\r\nMISSIONDONEOTHER = { }\r\nMISSIONFAILEDUS = { }\r\nNEWMISSIONUS = { }\r\n"
             "MISSIONCANCELUS = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(4, false);
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        GameRandomSeed = 5;
        ResetGameRandom();
        GameRandomDrawCount = 0;
        m_messages.Clear();
    }
    void TearDown() override {
        SetRandomLogEnabled(false);
        Country("VEL").Reset();
        Country("ORM").Reset();
        DestroyMissionDatabase();
        ClearScriptKeywords();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }
    void LoadMissions(const std::string& text) {
        m_dir.WriteFile("missions/m.txt", text);
        GetMissionDatabase().Load({m_dir / "missions/m.txt"});
    }
    static CEventScope HolderScope(const char* tag) {
        CEventScope scope(3);
        scope.SetCountry(Tag(tag));
        return scope;
    }
    // "<mission> <target tag> <province> <weight>" per candidate.
    static std::vector<std::string> CandidateLines(const std::vector<SMissionCandidate>& candidates) {
        std::vector<std::string> lines;
        for (const SMissionCandidate& c : candidates)
            lines.push_back(c.mission->GetName() + " " + c.country.GetText() + " " + std::to_string(c.province) + " " +
                            std::to_string(c.weight.GetRaw()));
        return lines;
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }
};

// Every kind offers its targets in its order; the allow block is asked in
// each target's scope, the chance weighs it there; the excluded name and the
// null mission are left out.
TEST_F(MissionWorld, EachKindOffersItsTargets) {
    Country("VEL").GetAIStrategy().AddRival(Tag("ORM"), 10);
    Country("VEL").GetAIStrategy().AddRival(Tag("KAL"), 10);  // no land: skipped
    LoadMissions("home = { chance = { factor = 2 } }\r\n"
                 "ours = { type = our_provinces allow = { NOT = { province_id = 2 } } }\r\n"
                 "border = { type = neighbor_provinces }\r\n"
                 "empty = { type = empty_provinces chance = { modifier = { factor = 3 province_id = 7 } } }\r\n"
                 "sea = { type = sea_zones }\r\n"
                 "rivals = { type = rival_countries allow = { owns = 4 } }\r\n"
                 "skipped = { type = our_provinces }\r\n");
    EXPECT_EQ(CandidateLines(CollectMissionCandidates(HolderScope("VEL"), "skipped")),
              (std::vector<std::string>{"home VEL 0 2000", "ours VEL 1 1000", "ours VEL 3 1000", "border VEL 4 1000",
                                        "empty VEL 6 1000", "empty VEL 7 3000", "empty VEL 8 1000", "sea VEL 9 1000",
                                        "rivals ORM 0 1000"}));
}

// Weights 1.0 and 3.0 give 40 tenths: a number below 10 takes the first,
// 10 up to 39 the second.
TEST_F(MissionWorld, ThePickWalksTenthsOfWeight) {
    LoadMissions("a = { }\r\nb = { chance = { factor = 3 } }\r\n");
    const std::vector<SMissionCandidate> candidates = CollectMissionCandidates(HolderScope("VEL"), "");
    ASSERT_EQ(candidates.size(), 2u);
    const std::pair<int64_t, size_t> cases[] = {{0, 0}, {9, 0}, {10, 1}, {39, 1}, {40, 0}};
    for (const auto& [number, taken] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(PickMissionCandidate(candidates, number), taken);
    }
    SetRandomLogEnabled(true);
    CLogCapture capture;
    CEventScope scope = HolderScope("VEL");
    PickMission(scope, "");
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.file == "activemission") lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"VEL is looking at missions - #40 weight & 2 missions. \n",
                                               "a with VEL # 10.000\n", "b with VEL # 30.000\n"}));
}

// Draws: the two scope seeds always; the pick only with candidates whose
// weights reach a tenth; a total below a tenth takes the first.
TEST_F(MissionWorld, TheChoiceDrawsTheSeedsAndThePickOnlyWhenWeighed) {
    struct SCase {
        const char* name;
        const char* missions;
        const char* chosen;
        int32_t draws;
    };
    const SCase cases[] = {
        {"no_candidates", "never = { allow = { always = no } }\r\n", "no_mission", 2},
        {"below_a_tenth_takes_the_first",
         "small = { chance = { modifier = { factor = 0.05 always = yes } } }\r\n"
         "smaller = { chance = { modifier = { factor = 0.04 always = yes } } }\r\n",
         "small", 2},
        {"a_single_weighed_candidate", "only = { }\r\n", "only", 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadMissions(c.missions);
        CActiveMission mission;
        GameRandomDrawCount = 0;
        mission.Choose(Tag("VEL"), "");
        EXPECT_EQ(mission.GetName(), c.chosen);
        EXPECT_EQ(GameRandomDrawCount, c.draws);
        EXPECT_EQ(mission.GetHolder().GetText(), "VEL");
        EXPECT_EQ(mission.GetStartDate(), m_game.GetCurrentDate());
    }
}

// The target is kept: a country target becomes the scope's country while
// `this` stays the holder; a province target keeps the holder as the scope's
// country and notes the province's owner.
TEST_F(MissionWorld, TheDrawPicksByWeightAndTheTargetIsKept) {
    Country("VEL").GetAIStrategy().AddRival(Tag("ORM"), 10);
    LoadMissions("raid = { type = rival_countries }\r\n"
                 "build = { type = neighbor_provinces chance = { factor = 3 } }\r\n");
    for (const auto& [remainder, chosen] : {std::pair{5, "raid"}, std::pair{25, "build"}}) {
        SCOPED_TRACE(chosen);
        PositionMissionStream(11, [r = remainder](const std::vector<int32_t>& w) { return w[2] % 40 == r; });
        CActiveMission mission;
        mission.Choose(Tag("VEL"), "");
        EXPECT_EQ(GameRandomDrawCount, 3);
        EXPECT_EQ(mission.GetName(), chosen);
        const bool raid = std::string(chosen) == "raid";
        EXPECT_EQ(mission.GetTargetCountry().GetText(), raid ? "ORM" : "VEL");
        EXPECT_EQ(mission.GetTargetProvince(), raid ? 0 : 4);
        EXPECT_EQ(mission.GetOwner().GetText(), raid ? "---" : "ORM");
        EXPECT_EQ(mission.GetHolder().GetText(), "VEL");
        EXPECT_EQ(mission.GetScope().GetThisCountry().GetText(), "VEL");
    }
}

// The save block round-trips, the this-scope re-pointed at the read parent;
// an unknown key is passed over whole; a name no longer known leaves none.
TEST_F(MissionWorld, AMissionWritesAndReadsBack) {
    Country("VEL").GetAIStrategy().AddRival(Tag("ORM"), 10);
    LoadMissions("raid = { type = rival_countries }\r\n");
    CActiveMission mission;
    mission.Choose(Tag("VEL"), "");
    const std::string written = WriteText(mission);
    EXPECT_NE(written.find("type=\"raid\""), std::string::npos) << written;
    EXPECT_EQ(written.find("owner"), std::string::npos) << written;

    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        auto read = std::make_unique<CActiveMission>();
        EXPECT_TRUE(ReadFromBlob(*read, WriteToBlob(mission, binary), binary).empty());
        // A copy re-points its own this-scope; the original may go.
        const CActiveMission copy(*read);
        read.reset();
        EXPECT_TRUE(copy.HasMission());
        EXPECT_EQ(copy.GetName(), "raid");
        EXPECT_EQ(copy.GetTargetCountry().GetText(), "ORM");
        EXPECT_EQ(copy.GetHolder().GetText(), "VEL");
        EXPECT_EQ(copy.GetScope().GetThisCountry().GetText(), "VEL");
        EXPECT_EQ(copy.GetScopeSeed(), mission.GetScopeSeed());
        EXPECT_EQ(copy.GetParentSeed(), mission.GetParentSeed());
        EXPECT_EQ(copy.GetStartDate(), mission.GetStartDate());
    }

    CActiveMission odd;
    const auto errors = ReadFromText(odd, "junk = { type = \"raid\" } type = \"raid\" note = 3\n");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(odd.GetName(), "raid");

    LoadMissions("other = { }\r\n");
    CActiveMission unknown;
    ReadFromText(unknown, written);
    EXPECT_FALSE(unknown.HasMission());
}

// A block naming a mission the missions no longer know holds the null
// mission: every getter answers (no null is reached) and the block writes and
// reads back the same.
TEST_F(MissionWorld, AMissionNoLongerKnownIsSafeToAsk) {
    LoadMissions("raid = { type = our_provinces }\r\n");
    CActiveMission mission;
    mission.Choose(Tag("VEL"), "");
    ASSERT_TRUE(mission.HasMission());
    const std::string written = WriteText(mission);

    LoadMissions("other = { }\r\n");
    CActiveMission unknown;
    ReadFromText(unknown, written);
    ASSERT_FALSE(unknown.HasMission());
    EXPECT_EQ(unknown.GetMission(), &GetNullMission());
    EXPECT_EQ(unknown.GetName(), GetNullMission().GetName());
    (void)unknown.GetTitle();
    (void)unknown.GetDescription();
    (void)unknown.GetHeader();
    (void)unknown.GetTargetText();
    (void)unknown.GetEffectText();
    (void)unknown.IsSuccessful();
    (void)unknown.ShouldAbort();
    const CActiveMission copy(unknown);
    EXPECT_FALSE(copy.HasMission());
    CActiveMission again;
    ReadFromText(again, WriteText(unknown));
    EXPECT_EQ(WriteText(again), WriteText(unknown));
}

// The start date is kept whether it comes as the date's block or as the
// dotted text other save records write; a text that is no date leaves the
// default date and does not stop the rest of the block. Dates before year 0
// are kept like any other; a date the block form cannot hold (a time of day,
// which only a raw count gives) is logged and leaves the default date, so
// that what is read writes and reads back the same.
TEST_F(MissionWorld, TheStartDateReadsFromItsBlockOrItsDottedText) {
    struct SCase {
        const char* name;
        const char* value;
        int32_t year, month, day;  // month and day from 0
        size_t errors;
    };
    const SCase cases[] = {
        {"dotted text", "\"1460.3.1\"", 1460, 2, 0, 0},
        {"bare dotted", "1461.12.31", 1461, 11, 30, 0},
        {"day running on", "\"1460.2.30\"", 1460, 2, 1, 0},
        {"block", "{ year = 1460 month = 2 day = 0 }", 1460, 2, 0, 0},
        {"first day before year 0", "\"-1.1.1\"", -1, 0, 0, 0},
        {"no date", "\"soon\"", 1, 0, 0, 0},
        {"text past the first day before year 0", "-64.03.9", -64, 2, 8, 0},
        {"quoted text past it", "\"-1450.1.2\"", -1450, 0, 1, 0},
        {"block past it", "{ year = -64 month = 2 day = 8 }", -64, 2, 8, 0},
        {"a time of day", "{ lower = 5 upper = 1073741824 }", 1, 0, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CActiveMission mission;
        const auto errors = ReadFromText(mission, std::string("start_date = ") + c.value + " owner = \"ORM\"\n");
        EXPECT_EQ(errors.size(), c.errors);
        EXPECT_EQ(mission.GetStartDate().GetYear(), c.year);
        EXPECT_EQ(mission.GetStartDate().GetMonth(), c.month);
        EXPECT_EQ(mission.GetStartDate().GetDayOfMonth(), c.day);
        EXPECT_EQ(mission.GetOwner().GetText(), "ORM");
        // Written back in the block form, it reads the same, in both forms.
        for (bool binary : {false, true}) {
            CActiveMission again;
            EXPECT_TRUE(ReadFromBlob(again, WriteToBlob(mission, binary), binary).empty());
            EXPECT_EQ(again.GetStartDate(), mission.GetStartDate());
        }
    }
}

// The daily step: success wins over abort, the effect runs only on success,
// the player hears of its own missions only; a target country without land
// aborts the mission.
TEST_F(MissionWorld, TheDailyStepEndsMissionsAndChoosesTheNext) {
    struct SCase {
        const char* name;
        bool succeeds;
        bool aborts;
        bool player;
        bool targetLosesLand;
        const char* last;
        std::vector<std::string> messages;
        bool effect;
    };
    const SCase cases[] = {
        {"success_of_the_player", true, false, true, false, "raid", {"MISSIONDONEUS"}, true},
        {"success_beats_abort", true, true, true, false, "raid", {"MISSIONDONEUS"}, true},
        {"success_of_another_known", true, false, false, false, "raid", {"MISSIONDONEOTHER"}, true},
        {"abort_of_the_player", false, true, true, false, "raid", {"MISSIONFAILEDUS"}, false},
        {"abort_of_another_is_never_told", false, true, false, false, "raid", {}, false},
        {"target_without_land_aborts", false, false, true, true, "raid", {"MISSIONFAILEDUS"}, false},
        {"still_running", false, false, true, false, "", {}, false},
    };
    LoadMissions("raid = { type = rival_countries success = { has_country_flag = win }\r\n"
                 "  abort = { has_country_flag = lose } effect = { set_country_flag = rewarded } }\r\n");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& vel = Country("VEL");
        vel.Reset();
        Country("ORM").Reset();
        Own("ORM", {4, 5});
        Country("ORM").SetCapital(4, false);
        vel.GetAIStrategy().AddRival(Tag("ORM"), 10);
        // ORM's player knows VEL's capital.
        if (!c.player) P(1).Discover(Tag("ORM"), m_game.GetCurrentDate(), false, false);
        m_game.SetCountryController(Tag(c.player ? "ORM" : "VEL"), CONTROLLER_COMPUTER);
        m_game.SetCountryController(Tag(c.player ? "VEL" : "ORM"), CONTROLLER_LOCAL_HUMAN);
        vel.UpdateMission();
        ASSERT_TRUE(vel.GetActiveMission().HasMission());
        m_messages.Clear();

        // The conditions ask the mission's scope: the target country.
        if (c.succeeds) Country("ORM").GetFlags().SetFlag("win");
        if (c.aborts) Country("ORM").GetFlags().SetFlag("lose");
        if (c.targetLosesLand) Own("KAL", {4, 5});
        GameRandomDrawCount = 0;
        vel.UpdateMission();
        const bool ended = std::string(c.last) != "";
        EXPECT_EQ(vel.GetActiveMission().HasMission(), !ended);
        EXPECT_EQ(vel.GetLastMission(), c.last);
        EXPECT_EQ(MessageTypes(), c.messages);
        EXPECT_EQ(Country("ORM").GetFlags().HasFlag("rewarded"), c.effect);
        // Ending takes no draw; the choice comes the next day.
        EXPECT_EQ(GameRandomDrawCount, 0);
    }
}

// The computed strategy is made anew (the hard one's goals merged afresh)
// when a mission is chosen, done or given up; not while one runs, not when
// none could be chosen, not on a cancel (the next day's choice does it).
// VEL holds its capital's area, without which no strategy is made; fixed,
// so that it holds the merged goals alone.
TEST_F(MissionWorld, TheStrategyIsMadeAnewWhenAMissionIsChosenOrEnds) {
    BuildOwnerAreas();
    const struct {
        const char* name;
        const char* missions;
        const char* flag;  // set on VEL before the step; "cancel" cancels instead
        bool chooseFirst;
        bool refreshed;
    } cases[] = {
        {"chosen", "raid = { success = { has_country_flag = win } }", "", false, true},
        {"none to choose", "raid = { allow = { OR = { } } }", "", false, false},
        {"still running", "raid = { success = { has_country_flag = win } }", "", true, false},
        {"done", "raid = { success = { has_country_flag = win } }", "win", true, true},
        {"given up", "raid = { success = { has_country_flag = win } abort = { has_country_flag = lose } }", "lose",
         true, true},
        {"cancelled", "raid = { success = { has_country_flag = win } }", "cancel", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& vel = Country("VEL");
        vel.Reset();
        vel.SetCapital(1, false);
        LoadMissions(std::string(c.missions) + "\r\n");
        if (c.chooseFirst) {
            vel.UpdateMission();
            ASSERT_TRUE(vel.GetActiveMission().HasMission());
        }
        vel.GetHardAIStrategy().AddRival(Tag("ORM"), 10);
        CAIStrategy& computed = vel.GetAIStrategy();
        computed.Clear();
        computed.SetInitialized(false);
        computed.SetStatic(true);
        if (std::string(c.flag) == "cancel") {
            CCancelMissionCommand cancel(Tag("VEL"));
            ASSERT_TRUE(Run(cancel, 1));
        } else {
            if (*c.flag) vel.GetFlags().SetFlag(c.flag);
            vel.UpdateMission();
        }
        EXPECT_EQ(computed.IsInitialized(), c.refreshed);
        EXPECT_EQ(computed.GetRivalList().size(), c.refreshed ? 1u : 0u);
        vel.GetHardAIStrategy().Clear();
    }
}

// A cancelled mission stays out of the choice until 1,825 days have passed
// since the cancellation: 1,824 days later it is still excluded. A second
// cancel within those days is refused.
TEST_F(MissionWorld, ACancelledMissionIsExcludedForFiveYears) {
    LoadMissions("raid = { chance = { factor = 5 } }\r\nbuild = { chance = { factor = 0 } }\r\n");
    for (const auto& [days, chosen] : {std::pair{1824, "build"}, std::pair{1825, "raid"}}) {
        SCOPED_TRACE(days);
        CCountry& vel = Country("VEL");
        vel.Reset();
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        vel.UpdateMission();
        ASSERT_EQ(vel.GetActiveMission().GetName(), "raid");
        m_messages.Clear();
        CCancelMissionCommand cancel(Tag("VEL"));
        ASSERT_TRUE(Run(cancel, 1));
        EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MISSIONCANCELUS"});
        EXPECT_EQ(vel.GetLastMission(), "raid");
        EXPECT_FALSE(vel.GetActiveMission().HasMission());

        CKT7Date later = m_game.GetCurrentDate();
        later.AddDays(days);
        m_game.SetCurrentDate(later);
        vel.UpdateMission();
        EXPECT_EQ(vel.GetActiveMission().GetName(), chosen);
        CCancelMissionCommand again(Tag("VEL"));
        EXPECT_EQ(Run(again, 1), days >= 1825);
    }
}

TEST_F(MissionWorld, TheNewMissionIsToldToItsPlayerOnly) {
    LoadMissions("home = { }\r\n");
    Country("ORM").UpdateMission();
    EXPECT_TRUE(MessageTypes().empty());
    Country("VEL").UpdateMission();
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"NEWMISSIONUS"});
}

}  // namespace
