#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "source/script/ScriptTestWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// What the test's actions and the world saw, in order.
std::vector<std::string>& EventTestJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// "year = N" holds where the scope's country has index N or its province is N.
class CEventTestAtTrigger : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        return scope.GetCountry().GetIndex() == GetValue() || scope.GetProvince() == GetValue();
    }
};
std::unique_ptr<CTrigger> MakeEventTestAt() { return std::make_unique<CEventTestAtTrigger>(); }

// "stability = N" notes the option number it ran with and a draw of the
// scope's generator.
class CEventTestNoteEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t option) override {
        EventTestJournal().push_back("action " + std::to_string(GetValue() / 1000) + " option " + std::to_string(option) +
                                     " draw " + std::to_string(scope.Draw(1000)));
    }
};

// Countries 1 (AAA) and 3 (CCC) hold land, 2 (BBB) none; provinces 1 (AAA)
// and 3 (CCC) are owned, 0, 2 and 4 not.
class CEventTestWorld : public CEventWorld {
public:
    int64_t day = 1;
    int32_t GetCountryCount() const override { return 4; }
    CCountryTag GetCountryTag(int32_t index) const override {
        const char* tags[] = {"---", "AAA", "BBB", "CCC"};
        return index > 0 && index < 4 ? ScriptTestTag(tags[index]) : CCountryTag();
    }
    bool HoldsLand(int32_t index) const override { return index == 1 || index == 3; }
    int32_t GetProvinceCount() const override { return 5; }
    CCountryTag GetProvinceOwner(int32_t province) const override {
        if (province == 1) return ScriptTestTag("AAA");
        if (province == 3) return ScriptTestTag("CCC");
        return CCountryTag();
    }
    int64_t GetDayNumber() const override { return day; }
    void PresentEvent(CEvent& event, const CEventScope&, const CCountryTag& acting) override {
        EventTestJournal().push_back("present " + std::to_string(event.GetId().GetNumber()) + " to " + acting.GetText());
    }
};

class EventTest : public ::testing::Test {
protected:
    EventTest() {
        InitIds(0, 1);
        RegisterTriggerClass(KW_YEAR, MakeEventTestAt);
        RegisterEffectClass(KW_STABILITY, [] { return std::make_unique<CEventTestNoteEffect>(); });
        SetEventWorld(&m_world);
        EventTestJournal().clear();
        GameRandomSeed = 77;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }
    ~EventTest() override {
        SetEventWorld(nullptr);
        DestroyEventManager();
        ClearEffectRegistry();
        ClearTriggerRegistry();
        ShutdownIds();
    }

    // Reads the text as one event file; the number of events read.
    static int32_t Load(const std::string& text, const std::string& path = "events\\test.txt") {
        CInput input = CInput::Text(text, path);
        return GetEventManager().LoadFile(*input, path);
    }

    CScriptTestWorldInstall m_install;
    CEventTestWorld m_world;
};

constexpr const char* kEventTestFile =
    "country_event = { id = 101 title = \"T\" desc = \"D\" trigger = { year = 1 }\r\n"
    "  mean_time_to_happen = { days = 1 }\r\n"
    "  immediate = { stability = 9 }\r\n"
    "  option = { name = \"A\" stability = 1 } option = { name = \"B\" stability = 2 } }\r\n"
    "country_event = { id = 102 title = \"T\" desc = \"D\" is_triggered_only = yes option = { name = \"A\" } }\r\n"
    "country_event = { id = 103 title = \"T\" desc = \"D\" }\r\n"
    "province_event = { id = 201 title = \"T\" desc = \"D\" trigger = { year = 3 } option = { name = \"A\" } }\r\n"
    "province_event = { title = \"T\" desc = \"D\" option = { name = \"A\" } }\r\n";

}  // namespace

TEST_F(EventTest, ReadsOptionsInFileOrderAndRunsThemByNumber) {
    ASSERT_EQ(Load(kEventTestFile), 5);
    const CEvent& event = *GetEventManager().GetCountryEvents()[0];
    ASSERT_EQ(event.GetOptionCount(), 2);
    EXPECT_EQ(event.GetOptions()[1]->GetName(), "B");
    CEventScope scope(5);
    event.ExecuteOption(scope, 1);
    event.ExecuteOption(scope, -1);
    event.ExecuteOption(scope, 2);  // past the options: nothing
    ASSERT_EQ(EventTestJournal().size(), 2u);
    EXPECT_EQ(EventTestJournal()[0].substr(0, 17), "action 2 option 1");
    EXPECT_EQ(EventTestJournal()[1].substr(0, 17), "action 9 option 0");
    // The one without an id loads unregistered but still a province event.
    EXPECT_FALSE(GetEventManager().GetProvinceEvents()[1]->IsRegistered());
    EXPECT_TRUE(GetEventManager().IsProvinceEvent(*GetEventManager().GetProvinceEvents()[1]));
    EXPECT_FALSE(GetEventManager().IsProvinceEvent(event));
}

TEST_F(EventTest, YesNoKeysHoldOnlyForYes) {
    struct SCase {
        const char* text;
        bool triggeredOnly;
        bool major;
    } cases[] = {
        {"is_triggered_only = yes major = yes", true, true},
        {"is_triggered_only = no major = no", false, false},
        {"is_triggered_only = maybe major = 1", false, false},
        {"is_triggered_only = yes is_triggered_only = no", false, false},
    };
    for (const SCase& c : cases) {
        CEvent event;
        EXPECT_TRUE(ReadFromText(event, c.text).empty()) << c.text;
        EXPECT_EQ(event.IsTriggeredOnly(), c.triggeredOnly) << c.text;
        EXPECT_EQ(event.IsMajor(), c.major) << c.text;
    }
}

TEST_F(EventTest, ErrorCasesAreLoggedAndReadingStaysInStep) {
    CLogCapture capture;
    const int32_t count = Load(
        "country_event = { id = 7 flavour = { a = { b = 1 } } option = { name = \"A\" } }\r\n"
        "bogus_entry = { country_event = { id = 8 } }\r\n"
        "country_event = { id = 9 title = \"T\" desc = \"D\" option = { name = \"A\" } }\r\n");
    EXPECT_EQ(count, 2);
    ASSERT_EQ(GetEventManager().GetCountryEvents().size(), 2u);
    // The unknown key's block went whole: the event after it read its id.
    EXPECT_EQ(GetEventManager().GetCountryEvents()[1]->GetId().GetNumber(), 9);
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("Unknown key flavour in event #7"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Event #7 is missing a title in events\\test.txt"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("Event #7 is missing a desc in events\\test.txt"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("Corrupt Event Table Entry - bogus_entry in events\\test.txt"), std::string::npos) << errors[3];
}

TEST_F(EventTest, LoadLogsEachFileOnSetup) {
    TempDir dir;
    dir.Enter();
    std::ofstream("a.txt", std::ios::binary) << kEventTestFile;
    std::ofstream("b.txt", std::ios::binary) << "country_event = { id = 300 title = \"T\" desc = \"D\" option = { name = \"A\" } }\r\n";
    CLogCapture capture;
    GetEventManager().Load({"a.txt", "b.txt", "missing.txt"});
    std::vector<std::string> setup;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_SETUP) setup.push_back(line.text);
    ASSERT_EQ(setup.size(), 3u);
    EXPECT_NE(setup[0].find("Events loaded a.txt' #5"), std::string::npos) << setup[0];
    EXPECT_NE(setup[1].find("Events loaded b.txt' #1"), std::string::npos) << setup[1];
    EXPECT_NE(setup[2].find("Events loaded missing.txt' #0"), std::string::npos) << setup[2];
}

TEST_F(EventTest, CandidatesSkipLandlessOwnersTriggeredOnlyAndOptionlessEvents) {
    Load(kEventTestFile);
    const int32_t before = GameRandomDrawCount;
    GetEventManager().UpdateCandidates();
    // One seed drawn for the pass; triggers draw nothing.
    EXPECT_EQ(GameRandomDrawCount - before, 1);
    EXPECT_EQ(GetEventManager().GetCountryCandidates(1).size(), 1u);
    EXPECT_TRUE(GetEventManager().GetCountryCandidates(2).empty());
    EXPECT_TRUE(GetEventManager().GetCountryCandidates(3).empty());
    // 201 holds at province 3; the id-less event (empty trigger) at both
    // owned provinces; none at unowned ones.
    EXPECT_EQ(GetEventManager().GetProvinceCandidates(1).size(), 1u);
    EXPECT_EQ(GetEventManager().GetProvinceCandidates(3).size(), 2u);
    EXPECT_TRUE(GetEventManager().GetProvinceCandidates(2).empty());
    EXPECT_TRUE(GetEventManager().GetProvinceCandidates(-1).empty());
    EXPECT_TRUE(GetEventManager().GetProvinceCandidates(99).empty());
    // A reset or load lets them go: the next pass draws its seed and fires
    // nothing until the monthly rebuild.
    GetEventManager().ClearCandidates();
    m_world.day = 1;
    EventTestJournal().clear();
    const int32_t cleared = GameRandomDrawCount;
    GetEventManager().DailyPass();
    EXPECT_EQ(GameRandomDrawCount - cleared, 1);
    EXPECT_TRUE(EventTestJournal().empty());
}

TEST_F(EventTest, DayParityChoosesTheHalfAndDrawsOnlyForHoldingTriggers) {
    Load(kEventTestFile);
    GetEventManager().UpdateCandidates();
    // Odd: countries, AAA's one candidate; even: provinces, three candidates
    // at provinces 1 and 3. The pass's seed plus one float per candidate
    // whose trigger holds.
    const struct {
        int64_t day;
        int32_t draws;
    } cases[] = {{1, 2}, {2, 4}, {1999, 2}, {-4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        m_world.day = c.day;
        const int32_t before = GameRandomDrawCount;
        GetEventManager().DailyPass();
        EXPECT_EQ(GameRandomDrawCount - before, c.draws);
    }
}

TEST_F(EventTest, ACandidateFiresWhenItsChanceIsAboveTheDraw) {
    Load(kEventTestFile);
    GetEventManager().UpdateCandidates();
    m_world.day = 1;
    // Mean time 1 day over the two days tested: p = 0.75. Each seed's float
    // draw is looked at first, then the stream is wound back.
    int32_t fired = 0;
    int32_t missed = 0;
    for (int32_t seed = 1; seed <= 24; ++seed) {
        GameRandomSeed = seed;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        GetRandom(kEventRandomCaller);
        const float draw = GetRandomFloat(kEventRandomCaller);
        GameRandomDrawCount = 0;
        RestoreGameRandom();
        EventTestJournal().clear();
        GetEventManager().DailyPass();
        const bool expected = 0.75f > draw;
        EXPECT_EQ(!EventTestJournal().empty(), expected) << "seed " << seed << " draw " << draw;
        if (expected) {
            ASSERT_EQ(EventTestJournal().size(), 2u);
            EXPECT_EQ(EventTestJournal()[0], "present 101 to AAA");
        }
        (expected ? fired : missed) += 1;
    }
    // Both ways were seen.
    EXPECT_GT(fired, 0);
    EXPECT_GT(missed, 0);
}

TEST_F(EventTest, AFailedTriggerOnTheDayDrawsNothing) {
    Load(kEventTestFile);
    GetEventManager().UpdateCandidates();
    // AAA is still a candidate of 101, but the day's test finds the trigger
    // false: no float is drawn for it.
    const std::vector<CEvent*> candidates = GetEventManager().GetCountryCandidates(1);
    ASSERT_EQ(candidates.size(), 1u);
    // Give AAA's index another meaning: the test world now answers CCC there.
    class CSwapped : public CEventTestWorld {
    public:
        CCountryTag GetCountryTag(int32_t index) const override {
            return index == 1 ? ScriptTestTag("CCC") : CEventTestWorld::GetCountryTag(index);
        }
    } swapped;
    swapped.day = 3;
    SetEventWorld(&swapped);
    const int32_t before = GameRandomDrawCount;
    GetEventManager().DailyPass();
    EXPECT_EQ(GameRandomDrawCount - before, 1);
    EXPECT_TRUE(EventTestJournal().empty());
}

TEST_F(EventTest, FireAnswersBeforeTheImmediateBlockAndNamesTheOwnerOfAProvinceScope) {
    Load(kEventTestFile);
    std::vector<std::string> observed;
    GetEventManager().SetFireObserver(
        [&observed](const CEvent& event, const CEventScope&) { observed.push_back(std::to_string(event.GetId().GetNumber())); });
    CEventScope scope(5);
    scope.SetProvince(3);
    GetEventManager().Fire(*GetEventManager().GetCountryEvents()[0], scope);
    ASSERT_EQ(EventTestJournal().size(), 2u);
    EXPECT_EQ(EventTestJournal()[0], "present 101 to CCC");
    EXPECT_EQ(EventTestJournal()[1].substr(0, 17), "action 9 option 0");
    EXPECT_EQ(observed, std::vector<std::string>{"101"});
    // Without a world only the immediate block runs.
    SetEventWorld(nullptr);
    EventTestJournal().clear();
    GetEventManager().Fire(*GetEventManager().GetCountryEvents()[0], scope);
    ASSERT_EQ(EventTestJournal().size(), 1u);
    EXPECT_EQ(EventTestJournal()[0].substr(0, 17), "action 9 option 0");
}
