// kt7sim started from the history of the default generated world: a start
// date reached by way of another date dumps the same as the start date
// reached straight (dates on both sides of the sample's dated entries and
// across the period), a year's run logs no Error line, and with the three
// history options at 1 rulers, leaders and advisors arrive on their own
// dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "country/CountryHistory.h"
#include "country/CountryProvinces.h"
#include "country/CountrySession.h"
#include "data/Keywords.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "kt7sim/Simulation.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "session/Session.h"
#include "military/Leader.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "source/main/GameDataCopy.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

// Keeps the Error-channel lines of the whole run (the history's, the country
// files' and the start's); the log system owns the manager, so the lines live
// in a buffer shared with the test.
class CKt7simHistoryLog : public CLogManager {
public:
    explicit CKt7simHistoryLog(std::shared_ptr<std::vector<std::string>> errors) : m_errors(std::move(errors)) {}
    void Write(uint32_t channel, const std::string& source, int32_t, const std::string& text) override {
        if (channel == LOG_ERROR) m_errors->push_back(source + ": " + text);
    }

private:
    std::shared_ptr<std::vector<std::string>> m_errors;
};

// The sample world's rules and countries with the default generated world
// and its history, made once for the suite.
class Kt7simHistoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        CopyGameData(*s_dir);
        SWorldOptions options;
        ASSERT_TRUE(GetWorldPreset("default", options));
        std::string error;
        const std::filesystem::path before = std::filesystem::current_path();
        ASSERT_TRUE(WriteWorldWithHistory(options, s_dir->Path().string(), error)) << error;
        std::filesystem::current_path(before);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override {
        m_errors = std::make_shared<std::vector<std::string>>();
        SetLogManager(new CKt7simHistoryLog(m_errors));
        m_before = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(m_before);
        SetLogManager(nullptr);
    }
    std::string Run(const std::string& start, const std::string& via, int32_t months = 0, uint32_t seed = 1) {
        SSimulationOptions options;
        options.world = s_dir->Path().string();
        options.months = months;
        options.seed = seed;
        options.start = start;
        options.via = via;
        // The run is the program's, whose logging takes the Error lines to
        // its debug log.
        options.debugLog = (s_dir->Path() / "kt7sim-debug.log").string();
        options.measureCpuSpeed = [] { return 1000; };
        std::ostringstream dump;
        std::string error;
        EXPECT_TRUE(RunSimulation(options, dump, error)) << error;
        std::ifstream debug(options.debugLog, std::ios::binary);
        for (std::string line; std::getline(debug, line);) {
            const size_t colon = line.find(':');
            const size_t text = line.find("]: ");
            if (line.rfind("Error[", 0) != 0 || colon == std::string::npos || text == std::string::npos) continue;
            m_errors->push_back(line.substr(6, colon - 6) + ": " + line.substr(text + 3) + "\n");
        }
        return dump.str();
    }
    std::string ErrorLines() const {
        std::string lines;
        for (const std::string& line : *m_errors) lines += line;
        return lines;
    }
    static TempDir* s_dir;
    std::shared_ptr<std::vector<std::string>> m_errors;
    std::filesystem::path m_before;
};

TempDir* Kt7simHistoryTest::s_dir = nullptr;

struct SViaCase {
    const char* name;
    const char* start;
    const char* via;
};

void PrintTo(const SViaCase& value, std::ostream* out) { *out << value.start << " via " << value.via; }

// The defines start on 1411.4.1; the sample war begins 1409.4.1, has its
// battle 1410.4.1, loses a defender 1410.10.1 and ends 1414.4.1; the ending
// alliance runs 1401.4.1 to 1412.4.1; the casus belli runs 1410.11.2 to
// 1411.11.3.
const SViaCase kViaCases[] = {
    {"StartByWayOfTheWarsBeginning", "1411.4.1", "1408.1.1"},
    {"AfterTheAllianceByWayOfTheBattle", "1413.1.1", "1410.5.1"},
    {"BeforeTheWarByWayOfItsEnd", "1409.1.1", "1415.1.1"},
    {"BetweenBattleAndDefenderLeaving", "1410.6.1", "1411.1.1"},
    {"InTheCasusBellisYearByWayOfItsEnd", "1411.4.1", "1412.1.1"},
    {"LateStartByWayOfEarlier", "1561.4.1", "1480.7.1"},
    {"EarlyStartByWayOfLater", "1450.1.1", "1690.12.1"},
};

class Kt7simHistoryViaTest : public Kt7simHistoryTest, public ::testing::WithParamInterface<SViaCase> {};

TEST_P(Kt7simHistoryViaTest, ByWayOfAnotherDateDumpsTheSameAsStraight) {
    // The whole dump: the countries' start as well as what history sets.
    const std::string straight = Run(GetParam().start, "");
    const std::string byWay = Run(GetParam().start, GetParam().via);
    ASSERT_NE(straight.find("\nhistory " + std::string(GetParam().start) + "\n"), std::string::npos);
    EXPECT_EQ(byWay, straight);
    EXPECT_EQ(ErrorLines(), "");
}

INSTANTIATE_TEST_SUITE_P(Dates, Kt7simHistoryViaTest, ::testing::ValuesIn(kViaCases),
                         [](const ::testing::TestParamInfo<SViaCase>& info) { return std::string(info.param.name); });

TEST_F(Kt7simHistoryTest, AYearFromTheStartAndOneLaterLogsNoErrorLine) {
    EXPECT_FALSE(Run("", "", 12, 7).empty());
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_FALSE(Run("1561.4.1", "", 12, 3).empty());
    EXPECT_EQ(ErrorLines(), "");
}

// A centre of trade the generated history founds after the start stands in
// its province on a start dated after it.
TEST_F(Kt7simHistoryTest, ACentreOfTradeFoundedInTheHistoryStandsOnALaterStart) {
    int32_t firstYear = 0, province = 0;
    for (const auto& file : std::filesystem::directory_iterator(s_dir->Path() / "history" / "provinces")) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("cot = yes");
        if (at == std::string::npos) continue;
        const size_t opened = text.rfind(" = {", at);
        ASSERT_NE(opened, std::string::npos) << file.path();
        const size_t line = text.rfind('\n', opened);
        const int32_t year = std::atoi(text.c_str() + (line == std::string::npos ? 0 : line + 1));
        if (firstYear == 0 || year < firstYear) {
            firstYear = year;
            province = std::atoi(file.path().filename().string().c_str());
        }
    }
    ASSERT_GT(firstYear, 1411) << "no centre of trade founded after the start";
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = s_dir->Path().string();
    options.months = 0;
    options.start = std::to_string(firstYear + 1) + ".1.1";
    std::string error;
    ASSERT_TRUE(simulation.Start(options, error)) << error;
    const CProvince* centre = GetMap()->GetMapProvince(province);
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(centre->GetCenterOfTrade(), nullptr) << province;
    EXPECT_EQ(centre->GetCenterOfTrade()->GetLocation(), centre) << province;
    simulation.Stop();
    EXPECT_EQ(ErrorLines(), "");
}

// The history's casus belli, dated in the year before the start, stands at
// the defines' start between two neighbours neither allied nor at war with
// each other; on a start after its days it has ended.
TEST_F(Kt7simHistoryTest, TheHistorysCasusBelliStandsAtTheStartBetweenNeighbours) {
    std::ifstream in(s_dir->Path() / "history" / "diplomacy" / "relations.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("casus_belli = {");
    ASSERT_NE(at, std::string::npos);
    auto quoted = [&text, at](const std::string& key) {
        const size_t begin = text.find(key + " = \"", at) + key.size() + 4;
        return text.substr(begin, text.find('"', begin) - begin);
    };
    const CKT7Date ends(quoted("end_date"));
    for (const std::string& start : {std::string(), ends.ToString()}) {
        SCOPED_TRACE(start.empty() ? "the defines' start" : start);
        CEconomySimulation simulation;
        SSimulationOptions options;
        options.world = s_dir->Path().string();
        options.months = 0;
        options.start = start;
        std::string error;
        ASSERT_TRUE(simulation.Start(options, error)) << error;
        const CCountry* holder = GetCountry(GetCountryDatabase()->FindTag(quoted("first")));
        const CCountry* target = GetCountry(GetCountryDatabase()->FindTag(quoted("second")));
        ASSERT_TRUE(holder && target);
        const CDiplomacyStatus* status = holder->GetDiplomacyStatus(target->GetTag().GetIndex());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->HasCasusBelli(), start.empty());
        if (start.empty()) {
            EXPECT_TRUE(holder->IsNeighbour(target->GetTag().GetIndex()));
            EXPECT_FALSE(status->HasAlliance());
            EXPECT_FALSE(status->HasWar());
        }
        simulation.Stop();
    }
    EXPECT_EQ(ErrorLines(), "");
}

// The one country whose history moves its capital (to its seat abroad)
// starts at peace with its capital alone in an owner area, and a heartland
// of five provinces or more, more than four times that area, holding a
// fortified province of its people and faith under its core; it holds
// eight provinces or more, so the capital's area is at most an eighth of
// them, and no province of it is held by another or under siege: what the
// computer needs to move its capital home.
TEST_F(Kt7simHistoryTest, TheSeatAbroadStartsApartFromItsLargerHeartland) {
    std::string tag;
    for (const auto& file : std::filesystem::directory_iterator(s_dir->Path() / "history" / "countries")) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("\tcapital = ") == std::string::npos) continue;
        EXPECT_TRUE(tag.empty()) << "a second country moves its capital: " << file.path();
        tag = file.path().filename().string().substr(0, 3);
    }
    ASSERT_FALSE(tag.empty());
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = s_dir->Path().string();
    options.months = 0;
    std::string error;
    ASSERT_TRUE(simulation.Start(options, error)) << error;
    const CCountry* country = GetCountry(GetCountryDatabase()->FindTag(tag));
    ASSERT_NE(country, nullptr);
    const CProvince* capital = GetMap()->GetMapProvince(country->GetCapital());
    ASSERT_TRUE(capital && capital->GetOwnerArea());
    EXPECT_FALSE(country->IsAtWar());
    EXPECT_GE(country->GetNumOfProvinces(), 8);
    EXPECT_EQ(capital->GetOwnerArea()->GetProvinces().size(), 1u);
    bool heartland = false;
    for (const COwnerArea* area : GetCountryProvinces(country->GetTag()).GetOwnerAreas()) {
        if (area == capital->GetOwnerArea() || area->GetProvinces().size() <= 4) continue;
        for (const CProvince* province : area->GetProvinces())
            heartland = heartland || (province->GetCulture() == country->GetPrimaryCulture() &&
                                      province->GetReligion() == country->GetReligion() &&
                                      province->HasCore(country->GetTag()) && province->GetFortLevel() != 0);
    }
    EXPECT_TRUE(heartland) << tag;
    for (int32_t id : country->GetProvinces()) {
        const CProvince* province = GetMap()->GetMapProvince(id);
        ASSERT_NE(province, nullptr);
        EXPECT_EQ(province->GetCurrentController().GetIndex(), country->GetTag().GetIndex()) << id;
        EXPECT_FALSE(province->IsUnderSiege() || province->HasCombat()) << id;
    }
    simulation.Stop();
    EXPECT_EQ(ErrorLines(), "");
}

// The first change of the type dated after the start among the histories'
// dated blocks, with its date.
template <class TChange, class THistory>
std::pair<TChange*, CKT7Date> FirstChangeAfter(const THistory* history, int32_t type, const CKT7Date& start) {
    if (!history) return {nullptr, CKT7Date()};
    for (const auto& block : history->GetChildren()) {
        if (block->GetDate() <= start) continue;
        for (const auto& change : block->GetChildren())
            if (change->GetType() == type) return {static_cast<TChange*>(change.get()), block->GetDate()};
        if (block->GetType() == type) return {static_cast<TChange*>(block.get()), block->GetDate()};
    }
    return {nullptr, CKT7Date()};
}

bool Kt7simAdvisorPlaced(const CAdvisor* advisor) {
    if (GetGameState()->GetAdvisors().IsInAnyPool(advisor)) return true;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const auto& hired = table.GetCountryByIndex(index)->GetAdvisors();
        if (std::find(hired.begin(), hired.end(), advisor) != hired.end()) return true;
    }
    return false;
}

TEST_F(Kt7simHistoryTest, WithTheHistoryOptionsOnRulersLeadersAndAdvisorsArriveOnTheirDates) {
    const std::filesystem::path settings = s_dir->Path() / "gameplaysettings.txt";
    s_dir->WriteFile("gameplaysettings.txt", "gameplaysettings = { setgameplayoptions = { 1 1 1 0 0 0 0 0 2 0 1 0 0 0 } }\r\n");
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = s_dir->Path().string();
    options.months = 24;
    std::string error;
    ASSERT_TRUE(simulation.Start(options, error)) << error;
    const CKT7Date start = GetGameState()->GetCurrentDate();
    CHistoryDatabase& history = GetHistoryDatabase();

    // The first ruler, leader and advisor due after the start, anywhere.
    std::pair<CMonarchChange*, CKT7Date> ruler{nullptr, CKT7Date()};
    std::pair<CLeaderChange*, CKT7Date> leader{nullptr, CKT7Date()};
    const CCountry* rulerCountry = nullptr;
    const CCountry* leaderCountry = nullptr;
    for (int32_t index = 1; index < history.GetCountryHistoryCount(); ++index) {
        const auto r = FirstChangeAfter<CMonarchChange>(history.GetCountryHistory(index), KW_MONARCH, start);
        if (r.first && (!ruler.first || r.second < ruler.second)) {
            ruler = r;
            rulerCountry = GetCountryDatabase()->GetCountryByIndex(index);
        }
        const auto l = FirstChangeAfter<CLeaderChange>(history.GetCountryHistory(index), KW_LEADER, start);
        if (l.first && (!leader.first || l.second < leader.second)) {
            leader = l;
            leaderCountry = GetCountryDatabase()->GetCountryByIndex(index);
        }
    }
    std::pair<CAdvisorChange*, CKT7Date> advisor{nullptr, CKT7Date()};
    for (int32_t id = 1; id < history.GetProvinceHistoryCount(); ++id)
        for (const auto& entry : history.GetProvinceHistory(id)->GetChildren())
            if (entry->GetType() == KW_ADVISOR && entry->GetDate() > start &&
                (!advisor.first || entry->GetDate() < advisor.second))
                advisor = {static_cast<CAdvisorChange*>(entry.get()), entry->GetDate()};
    ASSERT_NE(ruler.first, nullptr);
    ASSERT_NE(leader.first, nullptr);
    ASSERT_NE(advisor.first, nullptr);

    auto runUntil = [&simulation](const CKT7Date& date) {
        while (GetGameState()->GetCurrentDate() < date) simulation.RunDay();
    };
    auto hasLeader = [](const CCountry* country, const CLeader* wanted) {
        const auto& leaders = country->GetLeaders();
        return std::any_of(leaders.begin(), leaders.end(),
                           [wanted](const CLeader* leader) { return leader->GetName() == wanted->GetName(); });
    };
    struct SDue {
        CKT7Date date;
        std::function<bool()> arrived;
        const char* what;
    };
    std::vector<SDue> due = {
        {ruler.second, [&] { return rulerCountry->GetMonarch() == ruler.first->GetMonarch(); }, "ruler"},
        {leader.second, [&] { return hasLeader(leaderCountry, leader.first->GetLeader()); }, "leader"},
        {advisor.second, [&] { return Kt7simAdvisorPlaced(&advisor.first->GetAdvisor()); }, "advisor"},
    };
    std::sort(due.begin(), due.end(), [](const SDue& a, const SDue& b) { return a.date < b.date; });
    for (const SDue& one : due) {
        CKT7Date before = one.date;
        before.AddDays(-1);
        runUntil(before);
        EXPECT_FALSE(one.arrived()) << one.what << " before " << one.date.ToString();
        runUntil(one.date);
        EXPECT_TRUE(one.arrived()) << one.what << " on " << one.date.ToString();
    }
    const std::string errors = ErrorLines();
    simulation.Stop();
    std::filesystem::remove(settings);
    EXPECT_EQ(errors, "");
}

}  // namespace
