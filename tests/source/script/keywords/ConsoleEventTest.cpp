// The console's event word on the sample world's console events (a country
// event and a province event whose triggers have several lines), VEL played
// in a game without network: the trigger's conditions a line each, the
// immediate block carried out where the posted command executes, and the
// targets that are no country or province the event can run for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountrySession.h"
#include "data/Lexer.h"
#include "data/Reader.h"
#include "game/GameState.h"
#include "ingame/Console.h"
#include "ingame/ConsoleCommands.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "rules/Flags.h"
#include "script/EventManager.h"
#include "session/Session.h"
#include "source/script/keywords/ConditionWorld.h"

namespace {

using FWords = std::vector<std::string>;

class ConsoleEventTest : public CConditionWorld {
protected:
    void SetUp() override {
        CConditionWorld::SetUp();
        AddThreePlayers();
        m_game.SetInGame(true);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        Country("VEL").SetCapital(2, false);
        SetSession(&m_session);
        m_game.SetCurrentScreen(&m_local);
        const std::string path = std::string(KT7_SOURCE_DIR) + "/data/events/console_events.txt";
        CReader reader(std::make_unique<CTextLexer>(path), path);
        ASSERT_EQ(GetEventManager().LoadFile(reader, path), 2);
    }
    void TearDown() override {
        m_game.SetCurrentScreen(nullptr);
        SetSession(nullptr);
        DestroyEventManager();
        CConditionWorld::TearDown();
    }
    FWords Line(const std::string& line) {
        const size_t before = m_console.GetLines().size();
        RunConsoleWords(m_console, SplitString(line, ' '));
        return FWords(m_console.GetLines().begin() + static_cast<std::ptrdiff_t>(before), m_console.GetLines().end());
    }

    CSession m_session{"InitialSession", SESSION_MODE_LOCAL, nullptr};
    CKT7Idler m_local{&m_session, [] { return 0.0; }};
    CConsole m_console{nullptr, nullptr};
};

TEST_F(ConsoleEventTest, ACountryEventShowsItsConditionsAndRunsItsImmediateBlockWhenItsCommandExecutes) {
    const FWords replies = Line("event 9301");
    // One line per condition, the text's last line feed an empty line, then
    // the report.
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[3], "");
    EXPECT_EQ(replies[4], "Executed #9301");
    EXPECT_FALSE(Country("VEL").GetFlags().HasFlag("court_audit_announced"));
    m_session.Update();
    EXPECT_TRUE(Country("VEL").GetFlags().HasFlag("court_audit_announced"));
    // For another country by its tag.
    EXPECT_EQ(Line("event 9301 ORM").back(), "Executed #9301");
    m_session.Update();
    EXPECT_TRUE(Country("ORM").GetFlags().HasFlag("court_audit_announced"));
}

TEST_F(ConsoleEventTest, AProvinceEventRunsInTheCapitalOrTheProvinceGiven) {
    const CFixedPoint tax = P(2).GetBaseTax();
    ASSERT_EQ(Line("event 9302").back(), "Executed #9302");
    m_session.Update();
    EXPECT_EQ(P(2).GetBaseTax().GetRaw() - tax.GetRaw(), 1000);
    const CFixedPoint other = P(4).GetBaseTax();
    ASSERT_EQ(Line("event 9302 4").back(), "Executed #9302");
    m_session.Update();
    EXPECT_EQ(P(4).GetBaseTax().GetRaw() - other.GetRaw(), 1000);
}

TEST_F(ConsoleEventTest, TargetsTheEventCannotRunForAreRefused) {
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"event 9301 XYZ", "Target tag is invalid."},  {"event 9301 4", "Target tag is invalid."},
        {"event 9302 99", "Target tag is invalid."},   {"event 9302 -1", "Target tag is invalid."},
        {"event 9302 KAL", "Target tag is invalid."},  {"event 9300", "There is no event with ID #9300"},
        {"event x", "There is no event with ID #0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Line(c.line), FWords{c.reply}) << c.line;
    m_session.Update();
    EXPECT_FALSE(Country("VEL").GetFlags().HasFlag("court_audit_announced"));
}

}  // namespace
