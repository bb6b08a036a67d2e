#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/CountryAI.h"
#include "commands/ControlCommands.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "game/GameState.h"
#include "rules/KT7Date.h"
#include "script/Mission.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

// Each country has one day a month: the day (from 0) equal to its index
// modulo the month's length.
TEST(CountryAIMonthlyDayTest, TheIndexModuloTheMonthsLength) {
    const struct {
        int32_t index;
        const char* date;
        bool monthly;
    } cases[] = {
        {45, "1450.1.15", true},   // 31 days: day 14
        {45, "1450.1.14", false},
        {45, "1450.4.16", true},   // 30 days: day 15
        {45, "1450.4.15", false},
        {45, "1450.2.18", true},   // February: day 17
        {30, "1450.1.31", true},   // 31 days: day 30
        {30, "1450.4.1", true},    // 30 days: day 0
        {30, "1450.4.30", false},
        {30, "1450.2.3", true},    // February: day 2
        {0, "1450.7.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.date);
        EXPECT_EQ(CCountryAI::IsMonthlyDay(c.index, CKT7Date(c.date)), c.monthly);
    }
}

namespace {

// VEL is the local human's; ORM and TAM are the computer's, with opponents;
// what they post goes to a recording session.
class CountryAIWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        m_game.SetCountryController(Tag("TAM"), CONTROLLER_COMPUTER);
        m_game.StartAI();
        m_dir.WriteFile("missions/m.txt", "raid = { }\r\n");
        GetMissionDatabase().Load({m_dir / "missions/m.txt"});
    }
    void TearDown() override {
        m_screen.SetSession(nullptr);
        m_game.ClearOpponents();
        Country("ORM").Reset();
        DestroyMissionDatabase();
        CCommandWorld::TearDown();
    }
    CCountryAI& Opponent(const char* tag) {
        for (const auto& opponent : m_game.GetOpponents())
            if (opponent->GetTag() == Tag(tag)) return *opponent;
        ADD_FAILURE() << "no opponent for " << tag;
        return *m_game.GetOpponents().front();
    }
    // The first day from `from` on that is the country's monthly day.
    static CKT7Date MonthlyDayFrom(const CCountryTag& tag, CKT7Date from) {
        while (!CCountryAI::IsMonthlyDay(tag.GetIndex(), from)) from.AddDays(1);
        return from;
    }
    std::vector<std::string> PostedCancels() const {
        std::vector<std::string> tags;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* cancel = dynamic_cast<const CCancelMissionCommand*>(command.get()))
                tags.push_back(cancel->GetCountryTag().GetText());
        return tags;
    }

    CRecordingSession m_session;
};

}  // namespace

// On its monthly day a computer country gives up a mission chosen more than
// 9,125 days before: not on the 9,125th day itself, not on another day of
// the month, not without a mission, not without land.
TEST_F(CountryAIWorld, AMissionOlderThanTwentyFiveYearsIsCancelledOnTheMonthlyDay) {
    const struct {
        const char* name;
        int32_t age;          // days since the mission was chosen
        bool monthlyDay;
        bool holdsMission;
        bool holdsLand;
        bool cancelled;
    } cases[] = {
        {"older", 9126, true, true, true, true},
        {"9125 days", 9125, true, true, true, false},
        {"other day", 9126, false, true, true, false},
        {"no mission", 9126, true, false, true, false},
        {"no land", 9126, true, true, false, false},
    };
    const CKT7Date base("1470.3.1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CCountry& orm = Country("ORM");
        orm.Reset();
        Own("ORM", {4, 5});
        CKT7Date today = MonthlyDayFrom(Tag("ORM"), base);
        if (!c.monthlyDay) today.AddDays(1);
        CKT7Date chosen = today;
        chosen.AddDays(-c.age);
        m_game.SetCurrentDate(chosen);
        if (c.holdsMission) orm.GetActiveMission().Choose(Tag("ORM"), "");
        ASSERT_EQ(orm.GetActiveMission().HasMission(), c.holdsMission);
        if (!c.holdsLand) Own("VEL", {4, 5});
        m_game.SetCurrentDate(today);
        Opponent("ORM").DailyTurn();
        EXPECT_EQ(PostedCancels(), c.cancelled ? std::vector<std::string>{"ORM"} : std::vector<std::string>{});
    }
}

// The posted command's own check still applies: a country that cancelled
// within five years keeps its old mission.
TEST_F(CountryAIWorld, TheCancelCommandsOwnCheckDecides) {
    CCountry& orm = Country("ORM");
    CKT7Date today = MonthlyDayFrom(Tag("ORM"), CKT7Date("1470.3.1"));
    CKT7Date chosen = today;
    chosen.AddDays(-9200);
    m_game.SetCurrentDate(chosen);
    orm.GetActiveMission().Choose(Tag("ORM"), "");
    CKT7Date recentCancel = today;
    recentCancel.AddDays(-100);
    m_game.SetCurrentDate(recentCancel);
    orm.CancelMission();
    m_game.SetCurrentDate(chosen);
    orm.GetActiveMission().Choose(Tag("ORM"), "");
    m_game.SetCurrentDate(today);
    Opponent("ORM").DailyTurn();
    ASSERT_EQ(m_session.GetPostedCommands().size(), 1u);
    EXPECT_FALSE(Run(*m_session.GetPostedCommands()[0], 1));
    EXPECT_TRUE(orm.GetActiveMission().HasMission());
}
