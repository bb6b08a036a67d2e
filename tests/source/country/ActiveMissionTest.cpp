/*
 * Checks how a country's mission is chosen by weighted draw, saved, ended, cancelled and
 * announced, with scripted answers standing in for mission scripts. The fixture hands its fake
 * scripts and its message recorder to the code under test through global setters, and a test
 * steers the outcome by changing their fields between calls. Some tests call Choose on a bare
 * mission to count draws; the daily, cancelling and announcing tests go through the country's
 * UpdateMission. The random stream and its draw counter are global too, so they are reset before
 * the calls being measured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CountryTestSupport.h"
#include "country/ActiveMission.h"
#include "country/CountryProvinces.h"
#include "data/Random.h"

namespace {

// Mission scripts a test sets up: the candidates offered, which missions
// succeed or abort, and the effects applied (by name).
class CFakeMissionScripts : public CMissionScripts {
public:
    // Searches the same list that is offered, so emptying `candidates` also makes a saved mission
    // name unknown when it is read back.
    bool IsRealMission(const std::string& name) const override {
        for (const SMissionCandidate& candidate : candidates)
            if (candidate.mission == name) return true;
        return false;
    }
    // The country is ignored, so whichever one asks is offered the same list. Order is kept, which
    // matters because a total weight below a tenth takes the first one offered.
    std::vector<SMissionCandidate> CollectCandidates(const CCountryTag&, const std::string& excluded) const override {
        std::vector<SMissionCandidate> offered;
        for (const SMissionCandidate& candidate : candidates)
            if (candidate.mission != excluded) offered.push_back(candidate);
        return offered;
    }
    bool IsSuccessful(const CActiveMission&) const override { return succeeds; }
    bool ShouldAbortByScript(const CActiveMission&) const override { return aborts; }
    void ApplyEffect(const CActiveMission& mission) const override { effects.push_back(mission.GetName()); }

    std::vector<SMissionCandidate> candidates;
    bool succeeds = false;
    bool aborts = false;
    // Mutable because ApplyEffect is const in the interface yet has to record the call.
    mutable std::vector<std::string> effects;
};

// Places the game's stream so that its draws ahead satisfy `accept`; the
// draw count starts at 0 there.
template <class Accept>
void PositionMissionStream(int32_t seed, Accept accept) {
    // Searches with a generator of its own, then replays the position on the game's stream. If
    // draws 1 to 3 and 2 to 4 are refused and 3 to 5 accepted, `skipped` is 2 and the game draws
    // number 3 next. `accept` must hold for some window of the seed, as nothing else ends the
    // loop.
    CRandomGenerator scan;
    scan.Seed(seed);
    std::vector<int32_t> window;
    int32_t skipped = 0;
    // Clearing the top bit keeps the values non-negative, so a remainder taken in `accept` is
    // never below 0.
    for (int32_t i = 0; i < 3; ++i) window.push_back(scan.Next() & 0x7FFFFFFF);
    while (!accept(window)) {
        window.erase(window.begin());
        window.push_back(scan.Next() & 0x7FFFFFFF);
        ++skipped;
    }
    GameRandomSeed = seed;
    ResetGameRandom();
    // The skip counts from the start of the seed's sequence, so it has to follow the reset.
    GameRandomGenerator.Skip(skipped);
    GameRandomDrawCount = 0;
}

class ActiveMissionTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadCountries("REB = { graphical_culture = latingfx }\n"
                      "VEL = { graphical_culture = latingfx }\n"
                      "ORM = { graphical_culture = latingfx }\n");
        CInput types = CInput::Text(
            "MISSIONDONEUS = { log = yes }\nMISSIONDONEOTHER = { log = yes }\n"
            "MISSIONFAILEDUS = { log = yes }\nNEWMISSIONUS = { log = yes }\n",
            "messagetypes.txt");
        GetMessageHandler()->ReadMessageTypes(*types);
        GetMessageHandler()->SetPresenter(&m_messages);
        SetMissionScripts(&m_scripts);
        // Both countries need land, because the daily step aborts a mission whose target country
        // owns no province.
        GetCountryProvinces(Country("VEL").GetTag()).AddOwned(3);
        GetCountryProvinces(Country("ORM").GetTag()).AddOwned(4);
        GameRandomSeed = 5;
        ResetGameRandom();
        GameRandomDrawCount = 0;
    }
    void TearDown() override {
        // The scripts and the recorder are members of the fixture, so the global pointers to them
        // are cleared before it is destroyed.
        SetMissionScripts(nullptr);
        GetMessageHandler()->SetPresenter(nullptr);
        ClearCountryProvinces();
        CCountryFixture::TearDown();
    }

    // `weight` is the raw fixed-point value in thousandths: 1000 is 1.0, or ten tenths, and 50 is
    // 0.05, less than one tenth.
    SMissionCandidate Candidate(const char* mission, int32_t weight, const char* target = "VEL",
                                int32_t province = 0) {
        return {mission, Country(target).GetTag(), province, CFixedPoint(weight)};
    }
    // Keeps the order of arrival, so one comparison with a list checks count, types and order.
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> names;
        for (const CMessage& message : m_messages.GetMessages()) names.push_back(message.GetType()->GetName());
        return names;
    }

    CFakeMissionScripts m_scripts;
    CRecordingMessagePresenter m_messages;
    CFakeGameStateView m_view{CKT7Date("1500.6.1")};
};

// The pick walks tenths of weight: weights 1.0 and 3.0 give 40 tenths, a
// number below 10 takes the first, 10 up to 39 the second.
TEST_F(ActiveMissionTest, ThePickWalksTenthsOfWeight) {
    const std::vector<SMissionCandidate> candidates = {Candidate("a", 1000), Candidate("b", 3000)};
    struct SCase {
        int64_t number;
        size_t taken;
    };
    // 40 lies past the last tenth, and the pick then falls back to index 0 instead of running off
    // the list.
    for (const SCase& c : {SCase{0, 0}, SCase{9, 0}, SCase{10, 1}, SCase{39, 1}, SCase{40, 0}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CActiveMission::PickCandidate(candidates, c.number), c.taken);
    }
}

// Draws: the two scope seeds always; the pick only with candidates whose
// weights reach a tenth; a total below a tenth takes the first.
TEST_F(ActiveMissionTest, TheChoiceDrawsTheSeedsAndThePickOnlyWhenWeighed) {
    struct SCase {
        const char* name;
        std::vector<std::pair<const char*, int32_t>> candidates;
        const char* chosen;
        int32_t draws;
    };
    // Weights 50 and 40 total 0.09, so no third draw is taken. A lone candidate of weight 1.0
    // still costs the third draw, although its outcome is fixed.
    const SCase cases[] = {
        {"no_candidates", {}, "no_mission", 2},
        {"below_a_tenth_takes_the_first", {{"small", 50}, {"smaller", 40}}, "small", 2},
        {"a_single_weighed_candidate", {{"only", 1000}}, "only", 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scripts.candidates.clear();
        for (const auto& [mission, weight] : c.candidates) m_scripts.candidates.push_back(Candidate(mission, weight));
        CActiveMission mission;
        // The counter runs on from the case before, so it restarts just ahead of the call it
        // measures.
        GameRandomDrawCount = 0;
        mission.Choose(Country("VEL").GetTag(), "");
        EXPECT_EQ(mission.GetName(), c.chosen);
        EXPECT_EQ(GameRandomDrawCount, c.draws);
        EXPECT_EQ(mission.GetHolder().GetText(), "VEL");
        EXPECT_EQ(mission.GetStartDate(), m_view.date);
    }
}

TEST_F(ActiveMissionTest, TheDrawPicksByWeightAndTheTargetIsKept) {
    m_scripts.candidates = {Candidate("raid", 1000, "ORM"), Candidate("build", 3000, "VEL", 3)};
    for (const auto& [remainder, chosen] : {std::pair{5, "raid"}, std::pair{25, "build"}}) {
        SCOPED_TRACE(chosen);
        // The first two draws go to the scope seeds, so w[2] is the pick. With 40 tenths in all,
        // remainder 5 falls in raid's 0 to 9 and 25 in build's 10 to 39.
        PositionMissionStream(11, [r = remainder](const std::vector<int32_t>& w) { return w[2] % 40 == r; });
        CActiveMission mission;
        mission.Choose(Country("VEL").GetTag(), "");
        EXPECT_EQ(GameRandomDrawCount, 3);
        EXPECT_EQ(mission.GetName(), chosen);
        const bool raid = std::string(chosen) == "raid";
        EXPECT_EQ(mission.GetTargetCountry().GetText(), raid ? "ORM" : "VEL");
        EXPECT_EQ(mission.GetTargetProvince(), raid ? 0 : 3);
        EXPECT_EQ(mission.GetHolder().GetText(), "VEL");
    }
}

TEST_F(ActiveMissionTest, AMissionWritesAndReadsBack) {
    m_scripts.candidates = {Candidate("raid", 1000, "ORM")};
    CActiveMission mission;
    mission.Choose(Country("VEL").GetTag(), "");
    const std::string written = WriteText(mission);
    EXPECT_NE(written.find("type=\"raid\""), std::string::npos) << written;
    // No "owner" key is written, yet the holder must still come back as VEL below.
    EXPECT_EQ(written.find("owner"), std::string::npos) << written;

    CActiveMission read;
    CInput input = CInput::Text(written);
    read.Read(*input);
    EXPECT_TRUE(read.HasMission());
    EXPECT_EQ(read.GetName(), "raid");
    EXPECT_EQ(read.GetTargetCountry().GetText(), "ORM");
    EXPECT_EQ(read.GetHolder().GetText(), "VEL");
    EXPECT_EQ(read.GetScopeSeed(), mission.GetScopeSeed());
    EXPECT_EQ(read.GetParentSeed(), mission.GetParentSeed());
    EXPECT_EQ(read.GetStartDate(), mission.GetStartDate());

    // A name the missions no longer know leaves none held.
    m_scripts.candidates.clear();
    CActiveMission unknown;
    CInput again = CInput::Text(written);
    unknown.Read(*again);
    EXPECT_FALSE(unknown.HasMission());
}

// The daily step: success wins over abort, the effect runs only on success,
// the player hears of its own missions only; a target country without land
// aborts the mission.
TEST_F(ActiveMissionTest, TheDailyStepEndsMissionsAndChoosesTheNext) {
    struct SCase {
        const char* name;
        bool succeeds;
        bool aborts;
        bool player;
        bool targetLosesLand;
        const char* last;
        std::vector<std::string> messages;
        int32_t effects;
    };
    const SCase cases[] = {
        {"success_of_the_player", true, false, true, false, "raid", {"MISSIONDONEUS"}, 1},
        {"success_beats_abort", true, true, true, false, "raid", {"MISSIONDONEUS"}, 1},
        {"abort_of_the_player", false, true, true, false, "raid", {"MISSIONFAILEDUS"}, 0},
        {"abort_of_another_is_never_told", false, true, false, false, "raid", {}, 0},
        {"target_without_land_aborts", false, false, true, true, "raid", {"MISSIONFAILEDUS"}, 0},
        {"still_running", false, false, true, false, "", {}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& vel = Country("VEL");
        // Clears the last mission left by the case before, which would otherwise satisfy or spoil
        // the check on GetLastMission.
        vel.Reset();
        // Gives back the province that the case without land takes away.
        GetCountryProvinces(Country("ORM").GetTag()).AddOwned(4);
        m_view.playerCountry = c.player ? vel.GetTag().GetIndex() : Country("ORM").GetTag().GetIndex();
        m_scripts.candidates = {Candidate("raid", 1000, "ORM")};
        m_scripts.succeeds = m_scripts.aborts = false;
        m_scripts.effects.clear();
        // This first update only makes the choice; the flags set afterwards decide what the second
        // one does with the mission.
        vel.UpdateMission();
        ASSERT_TRUE(vel.GetActiveMission().HasMission());
        // Drops the announcement of the new mission, so that only messages from the second update
        // are compared.
        m_messages.Clear();

        m_scripts.succeeds = c.succeeds;
        m_scripts.aborts = c.aborts;
        if (c.targetLosesLand) GetCountryProvinces(Country("ORM").GetTag()).RemoveOwned(4);
        GameRandomDrawCount = 0;
        vel.UpdateMission();
        // `last` doubles as the flag for an ended mission: it is filled in exactly for the cases
        // that should leave none active.
        const bool ended = std::string(c.last) != "";
        EXPECT_EQ(vel.GetActiveMission().HasMission(), !ended);
        EXPECT_EQ(vel.GetLastMission(), c.last);
        EXPECT_EQ(MessageTypes(), c.messages);
        EXPECT_EQ(static_cast<int32_t>(m_scripts.effects.size()), c.effects);
        // Ending takes no draw; the choice comes the next day.
        EXPECT_EQ(GameRandomDrawCount, 0);
    }
}

// A cancelled mission stays out of the choice until 1,825 days have passed
// since the cancellation: 1,824 days later it is still excluded.
TEST_F(ActiveMissionTest, ACancelledMissionIsExcludedForFiveYears) {
    for (const auto& [days, chosen] : {std::pair{1824, "build"}, std::pair{1825, "raid"}}) {
        SCOPED_TRACE(days);
        CCountry& vel = Country("VEL");
        vel.Reset();
        m_scripts.candidates = {Candidate("raid", 50, "ORM")};
        // The round before moved the date on, so each round starts again from the same day.
        m_view.date = CKT7Date("1500.6.1");
        vel.UpdateMission();
        ASSERT_EQ(vel.GetActiveMission().GetName(), "raid");
        vel.CancelMission();
        EXPECT_EQ(vel.GetLastMission(), "raid");

        // 50 and 40 total less than a tenth, so the first one offered wins without a pick draw.
        // Raid therefore returns as soon as it is offered again, and build wins only while raid is
        // left out.
        m_scripts.candidates = {Candidate("raid", 50, "ORM"), Candidate("build", 40)};
        m_view.date.AddDays(days);
        vel.UpdateMission();
        EXPECT_EQ(vel.GetActiveMission().GetName(), chosen);
    }
}

TEST_F(ActiveMissionTest, TheNewMissionIsToldToItsPlayerOnly) {
    m_scripts.candidates = {Candidate("raid", 1000, "ORM")};
    m_view.playerCountry = Country("ORM").GetTag().GetIndex();
    // VEL goes first and must leave the recorder empty, so the message found later can only come
    // from ORM's own update.
    Country("VEL").UpdateMission();
    EXPECT_TRUE(MessageTypes().empty());
    Country("ORM").UpdateMission();
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"NEWMISSIONUS"});
}

}  // namespace
