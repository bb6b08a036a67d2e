// kt7sim over the tiny generated world with the sample world's rules and
// countries: 13 months from seed 1 give the committed dump byte for byte,
// and its arguments are checked. (Two separate processes over the default
// world are compared by the kt7sim.default_world_twice test.)
//
// A few numbers of the golden dump as they were checked by hand on the
// seeded set-up that came before the world's history (the dump now starts
// from the tiny world's generated history, so its figures differ; first
// month, 1411.5.1;
// seven budget sliders of 1/7 each, 0.143; the defines start on 1411.4.1):
// - PAP: income 0.641 is the month's tax 0.45 plus export duties 0.191 (the
//   income table's categories 0 and 12).
// - Inflation 0.019 everywhere: starting inflation is country define 6
//   (0.100) x (0 years + (month 3 - 1) / 12 = 0.166) = 0.016, then the
//   month's treasury share 0.143 / 12 = 0.011, x 0.330 for a computer-run
//   country at normal difficulty = 0.003.
// - PAP's manpower 0.083 is one month (1 / 12) of its single province's
//   manpower of 1.
// - The tiny world wants no centre of trade, so the set-up makes one, at 16
//   (ORH's, with ORH's one merchant): ORH's trade income 0.022 (the income
//   table's category 1) is a twelfth of the record's yearly 0.264 in the
//   centre's line.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "data/Random.h"
#include "kt7sim/Simulation.h"
#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/Building.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TriggeredModifiers.h"
#include "source/main/GameDataCopy.h"
#include "source/map/TinyWorldMap.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

std::string ReadKt7simGolden(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The history of the world folder's map, as the build writes the default
// world's (seed 1).
void WriteKt7simHistory(const TempDir& dir) {
    SWorldFiles history;
    SWorldHistorySummary summary;
    std::string error;
    EXPECT_TRUE(GenerateWorldHistory(dir.Path().string(), 1, history, summary, error)) << error;
    EXPECT_GE(WriteWorldHistory(history, dir.Path().string(), error), 0) << error;
}

// The sample world's data with the tiny generated world as its map, and its
// history.
void MakeKt7simTinyWorld(const TempDir& dir) {
    CopyGameData(dir);
    WriteTinyWorldMap(dir.Path());
    WriteKt7simHistory(dir);
}

// The dump of the tiny world's months from seed 1 (false, with the error,
// when the run fails).
bool RunKt7simTinyWorld(int32_t months, std::string& dump, std::string& error) {
    TempDir dir;
    MakeKt7simTinyWorld(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.months = months;
    options.seed = 1;
    options.measureCpuSpeed = [] { return 1000; };
    std::ostringstream out;
    const bool ran = RunSimulation(options, out, error);
    std::filesystem::current_path(before);
    dump = out.str();
    return ran;
}

TEST(Kt7simTest, TinyWorldThirteenMonthsMatchTheGoldenDump) {
    std::string dump;
    std::string error;
    ASSERT_TRUE(RunKt7simTinyWorld(13, dump, error)) << error;

    const std::filesystem::path golden = std::filesystem::path(KT7_SOURCE_DIR) / "tests/tools/kt7sim/tiny-13.dump";
    if (std::getenv("KT7SIM_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadKt7simGolden(golden));
}

// The lines of one country's strategy in the dump's strategies of a date,
// without its "<tag> ai={" line; a block runs to the next line that begins
// with a tag or a dump section.
std::vector<std::string> Kt7simStrategyLines(const std::string& dump, const std::string& date, const std::string& tag) {
    std::istringstream in(dump);
    std::string line;
    bool inDate = false;
    bool inBlock = false;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        const bool section = line.rfind("strategies ", 0) == 0 || line.rfind("month ", 0) == 0;
        const bool tagged = line.size() > 4 && line[3] == ' ' && std::isupper(static_cast<unsigned char>(line[0]));
        if (section) inDate = line == "strategies " + date;
        if (section || tagged) {
            if (inBlock) return lines;
            inBlock = inDate && line == tag + " ai={";
            continue;
        }
        if (inBlock) lines.push_back(line);
    }
    return lines;
}

// The dump's strategy sections, each from its "strategies <date>" line to
// the first line that is neither a country's "<tag> ai={" nor inside one.
std::string Kt7simStrategySections(const std::string& dump) {
    std::istringstream in(dump);
    std::string line;
    std::string kept;
    bool inSection = false;
    while (std::getline(in, line)) {
        const bool tagged = line.size() > 4 && line[3] == ' ' && std::isupper(static_cast<unsigned char>(line[0]));
        if (line.rfind("strategies ", 0) == 0)
            inSection = true;
        else if (line.rfind("month ", 0) == 0 || (tagged && line.compare(3, std::string::npos, " ai={") != 0))
            inSection = false;
        if (inSection) kept += line + "\n";
    }
    return kept;
}

// The block's "<key>=<value>" entry; empty when it has none.
std::string Kt7simStrategyEntry(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// The province records of a list in the block ("<list>={", "    id=", "    value="), in order.
std::vector<std::pair<int32_t, int32_t>> Kt7simStrategyRecords(const std::vector<std::string>& lines,
                                                               const std::string& list) {
    std::vector<std::pair<int32_t, int32_t>> records;
    for (size_t i = 0; i + 2 < lines.size(); ++i)
        if (lines[i] == list + "={" && lines[i + 1].rfind("    id=", 0) == 0 && lines[i + 2].rfind("    value=", 0) == 0)
            records.emplace_back(std::stoi(lines[i + 1].substr(7)), std::stoi(lines[i + 2].substr(10)));
    return records;
}

// Ten years of the tiny world from seed 1 give the committed strategies byte
// for byte: every country's strategy at the start and each 1 January. Two
// strategies at the start (1411.4.1), worked out by hand from the world's
// history, rules and map (the land neighbours below are those of the tiny
// map's province picture; 24 .. 31 are sea):
// - OST (Ostra, the one province 22, ostran, gloaming; land neighbours 14,
//   17, 18, 23): its government temple_rule is a religious one, which holds
//   the personality at balanced, that year and every year after. No interest
//   in the empire (one province, none of its three holdings) or the papacy
//   (gloaming has no papacy; one province). Provinces to take, in order:
//   6 (ORH's, ostran, base tax 4, not bordering) 30 for the primary culture +
//   4 = 34; 8 (PAP's capital, ostran, tax 3, not bordering) 30 + 3 = 33; 1
//   (BRA's one province, ostran, tax 1, not bordering) 30 + 1 = 31; 18
//   (MIR's, kellun of ostran's velmaric group, gloaming, tax 4, bordering
//   22) 5 for the border + 4 for the faith + 5 for the group = 14, + 4 = 18.
//   PAP's island 16 (ostran, tax 9) is not among them: only riverland
//   countries have discovered it, Ostra is steppe. DRV's, KEL's and VEL's
//   dravesh provinces 13, 19, 21 are of the group but not bordering, which
//   gives a balanced country nothing; TAM's 4 is foreign and not bordering.
//   No protection goals: one province.
// - TAM (Tamsar, the one province 4, base tax 6; land neighbours 1, 2, 5, 7,
//   all unowned): crown_rule, ruler Kelotan II (ADM 6, DIP 3, MIL 9, from
//   1409.7.26), the base merchants 1, diplomats 1 and spies 0.5 (no advisor
//   or faith of its own adds to them). Military 2 x 9, no bordering province
//   and no neighbour, halved for one province and halved again for a
//   government that is not tribal: 4.5. Capital 2 x 6 + 5 (crown_rule's
//   0.05 global tax x 100) + 1 merchant = 18. Diplomacy 2 x 3 + 1 + 3 x 0.5
//   = 8.5. Colonial 0 (under five provinces). 18 of 31 is 0.58, at least the
//   half: capital. So no interest in the empire or the papacy (a capital
//   personality wants neither), and nothing to take: no foreign province
//   borders it, none is tamsari, it holds no cores. One province: no
//   protection, and too few provinces to colonise.
TEST(Kt7simTest, TinyWorldTenYearsMatchTheGoldenDumpAndTheStrategiesWorkedOutByHand) {
    std::string dump;
    std::string error;
    ASSERT_TRUE(RunKt7simTinyWorld(120, dump, error)) << error;

    const std::vector<std::string> ost = Kt7simStrategyLines(dump, "1411.4.1", "OST");
    ASSERT_FALSE(ost.empty());
    EXPECT_EQ(Kt7simStrategyEntry(ost, "initialized"), "yes");
    EXPECT_EQ(Kt7simStrategyEntry(ost, "personality"), "balanced");
    EXPECT_EQ(Kt7simStrategyEntry(ost, "hre_interest"), "no");
    EXPECT_EQ(Kt7simStrategyEntry(ost, "papacy_interest"), "no");
    EXPECT_EQ(Kt7simStrategyRecords(ost, "conquer_prov"),
              (std::vector<std::pair<int32_t, int32_t>>{{6, 34}, {8, 33}, {1, 31}, {18, 18}}));
    EXPECT_EQ(Kt7simStrategyEntry(ost, "protect"), "");
    for (int32_t year = 1412; year <= 1421; ++year)
        EXPECT_EQ(Kt7simStrategyEntry(Kt7simStrategyLines(dump, std::to_string(year) + ".1.1", "OST"), "personality"),
                  "balanced")
            << year;

    const std::vector<std::string> tam = Kt7simStrategyLines(dump, "1411.4.1", "TAM");
    ASSERT_FALSE(tam.empty());
    EXPECT_EQ(Kt7simStrategyEntry(tam, "initialized"), "yes");
    EXPECT_EQ(Kt7simStrategyEntry(tam, "personality"), "capital");
    EXPECT_EQ(Kt7simStrategyEntry(tam, "hre_interest"), "no");
    EXPECT_EQ(Kt7simStrategyEntry(tam, "papacy_interest"), "no");
    EXPECT_EQ(Kt7simStrategyEntry(tam, "conquer_prov"), "");
    EXPECT_EQ(Kt7simStrategyEntry(tam, "protect"), "");
    EXPECT_EQ(Kt7simStrategyEntry(tam, "colonize_prov"), "");

    // The golden holds the strategies only: the monthly books are the
    // thirteen-month golden's, and a copy of them here would change with
    // every rule of the economy.
    const std::string strategies = Kt7simStrategySections(dump);
    const std::filesystem::path golden = std::filesystem::path(KT7_SOURCE_DIR) / "tests/tools/kt7sim/tiny-120.strategies";
    if (std::getenv("KT7SIM_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << strategies;
    EXPECT_EQ(strategies, ReadKt7simGolden(golden));
}

// Fifty years of the tiny world from seed 3 give the committed event log
// byte for byte. Checked by hand in it: regnal numbers follow the names'
// numbers ("Halumir #2" reigns as Halumir III, "Orousin #4" as Orousin V),
// a female entry ("Draaemel #1") gives a queen, skills lie within 3 .. 9,
// the union's junior (MIR) takes its senior's (KEL) new ruler the same day,
// the empire elects again when the emperor's (PAP) ruler dies, the republic
// (VEL) holds a term election every 4 x 365 days from the first day and
// death elections grow frequent as its unchanged ruler's reign ages, and
// each loan falling due is answered once.
TEST(Kt7simTest, TinyWorldFiftyYearsMatchTheGoldenEventLog) {
    TempDir dir;
    MakeKt7simTinyWorld(dir);
    std::string error;

    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.months = 600;
    options.seed = 3;
    options.events = (dir.Path() / "e.txt").string();
    options.measureCpuSpeed = [] { return 1000; };
    std::ostringstream dump;
    const bool ran = RunSimulation(options, dump, error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran) << error;

    const std::string log = ReadKt7simGolden(dir.Path() / "e.txt");
    const std::filesystem::path golden = std::filesystem::path(KT7_SOURCE_DIR) / "tests/tools/kt7sim/tiny-600.events";
    if (std::getenv("KT7SIM_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << log;
    EXPECT_EQ(log, ReadKt7simGolden(golden));
}

// A started simulation of the tiny world, the working folder given back on
// teardown.
class Kt7simTradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeKt7simTinyWorld(m_dir);
        m_before = std::filesystem::current_path();
        SSimulationOptions options;
        options.world = m_dir.Path().string();
        options.months = 12;
        options.seed = 1;
        std::string error;
        ASSERT_TRUE(m_simulation.Start(options, error)) << error;
    }
    void TearDown() override {
        m_simulation.Stop();
        std::filesystem::current_path(m_before);
    }

    static int32_t Kt7simTravelling(const CTradeManagement& trade) {
        int32_t travelling = 0;
        for (const auto& centre : trade.GetCentersOfTrade())
            for (int32_t index = 0; index < centre->GetRecordCount(); ++index)
                travelling += static_cast<int32_t>(centre->GetMerchantRecord(index)->GetEnroute().size());
        return travelling;
    }

    TempDir m_dir;
    std::filesystem::path m_before;
    CEconomySimulation m_simulation;
};

// The set-up makes the centres the world wants (the tiny world wants none
// and gets one) and sends merchants that arrive within the run; a year of days brings them all in, and each
// arrival draws (a placement or a competition), while the month's check
// holds throughout.
TEST_F(Kt7simTradeTest, TheSetUpGivesTheYearTradeToDoAndTheChecksHold) {
    const CTradeManagement& trade = *m_simulation.GetTrade();
    ASSERT_EQ(GetTradeManagement(), &trade);
    ASSERT_EQ(trade.GetWantedCenterCount(), 0);
    ASSERT_EQ(trade.GetCentersOfTrade().size(), 1u);
    const int32_t sent = Kt7simTravelling(trade);
    EXPECT_GT(sent, 0);
    const int32_t drawsBefore = GameRandomDrawCount;
    int32_t days = 0;
    for (int32_t month = 0; month < 12; ++month) {
        do ++days;
        while (!m_simulation.RunDay());
        EXPECT_EQ(m_simulation.GetTradeFault(), "") << "month " << month;
    }
    EXPECT_GE(days, 365);
    EXPECT_EQ(Kt7simTravelling(trade), 0) << "every merchant arrived within the run";
    EXPECT_GE(GameRandomDrawCount - drawsBefore, sent) << "at least one draw per arrival";
    int32_t placed = 0;
    for (const auto& centre : trade.GetCentersOfTrade()) placed += centre->GetTotalMerchants();
    EXPECT_GT(placed, static_cast<int32_t>(trade.GetCentersOfTrade().size()))
        << "arrivals took places beside the merchant each centre starts with";
}

// Twenty years on the default world start constructions of every kind (the
// tiny world's countries never have the money; the cheapest building a
// country may raise from the start costs 200, years of a small country's
// savings), and each month's trade and province checks hold throughout.
TEST(Kt7simTest, ConstructionsOfEveryKindStartOnTheDefaultWorld) {
    TempDir dir;
    CopyGameData(dir);
    WriteKt7simHistory(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    CEconomySimulation simulation;
    std::string error;
    const bool started = simulation.Start(options, error);
    std::string fault;
    std::array<int32_t, 4> kinds{};
    if (started) {
        for (int32_t month = 0; month < 240 && fault.empty(); ++month) {
            simulation.RunMonth();
            fault = simulation.GetTradeFault();
        }
        kinds = simulation.GetStartedConstructions();
    }
    simulation.Stop();
    std::filesystem::current_path(before);
    ASSERT_TRUE(started) << error;
    EXPECT_EQ(fault, "");
    for (size_t kind = 0; kind < kinds.size(); ++kind) EXPECT_GT(kinds[kind], 0) << "kind " << kind;
}

TEST_F(Kt7simTradeTest, TheProvinceCheckFindsAnOverdueConstruction) {
    m_simulation.RunMonth();
    ASSERT_EQ(m_simulation.CheckProvinces(), "");
    const CMap& map = *GetMap();
    CProvince* province = nullptr;
    for (int32_t id = 1; id < map.GetProvinceCount() && !province; ++id)
        if (map.GetMapProvince(id)->HasOwner()) province = map.GetMapProvince(id);
    ASSERT_NE(province, nullptr);
    auto building = std::make_unique<CBuildingConstruction>();
    building->SetBuiltType(GetBuildingDatabase()->GetByIndex(1));
    building->SetCountry(province->GetOwnerTag());
    CKT7Date yesterday = GetCurrentGameDate();
    yesterday.AddDays(-1);
    building->SetDates(yesterday, yesterday);
    province->AddConstruction(std::move(building));
    EXPECT_NE(m_simulation.CheckProvinces().find("keeps a construction due on"), std::string::npos)
        << m_simulation.CheckProvinces();
    province->DestroyConstructions();
    EXPECT_EQ(m_simulation.CheckProvinces(), "");
}

// The check names each kind of broken trade it is there to catch.
struct SKt7simTradeFaultCase {
    const char* name;
    void (*breakTrade)(CCenterOfTrade& centre);
    const char* fault;
};

class Kt7simTradeFaultTest : public Kt7simTradeTest, public ::testing::WithParamInterface<SKt7simTradeFaultCase> {};

TEST_P(Kt7simTradeFaultTest, IsFound) {
    m_simulation.RunMonth();
    ASSERT_EQ(m_simulation.CheckTrade(), "");
    CCenterOfTrade& centre = *m_simulation.GetTrade()->GetCentersOfTrade().front();
    GetParam().breakTrade(centre);
    EXPECT_NE(m_simulation.CheckTrade().find(GetParam().fault), std::string::npos) << m_simulation.CheckTrade();
}

// The record of the centre's own location's owner.
CCoTMerchant& Kt7simOwnRecord(CCenterOfTrade& centre) {
    return *centre.GetMerchantRecord(centre.GetLocation()->GetOwnerTag().GetIndex());
}

// The last province of the centre's list.
CProvince* Kt7simMember(CCenterOfTrade& centre) { return centre.GetProvinces().back(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Kt7simTradeFaultTest,
    ::testing::Values(
        SKt7simTradeFaultCase{"ProvinceInNoList", [](CCenterOfTrade& c) { c.RemoveProvince(Kt7simMember(c)); },
                              "centres' lists"},
        SKt7simTradeFaultCase{"ProvinceTwiceInAList", [](CCenterOfTrade& c) { c.AddProvince(Kt7simMember(c)); },
                              "centres' lists"},
        SKt7simTradeFaultCase{"ProvinceTradingElsewhere",
                              [](CCenterOfTrade& c) { Kt7simMember(c)->SetCenterOfTrade(GetNullCenter()); },
                              "trades elsewhere"},
        SKt7simTradeFaultCase{"TotalNotTheRecords",
                              [](CCenterOfTrade& c) {
                                  Kt7simOwnRecord(c).SetMerchantCount(Kt7simOwnRecord(c).GetMerchantCount() + 1);
                              },
                              "merchants, its records"},
        SKt7simTradeFaultCase{"RecordAboveTheMonopoly",
                              [](CCenterOfTrade& c) {
                                  Kt7simOwnRecord(c).SetMerchantCount(CCenterOfTrade::GetMonopolyCount() + 1);
                                  c.RecountMerchants();
                              },
                              "merchants of"},
        SKt7simTradeFaultCase{"TotalAboveThePlaces",
                              [](CCenterOfTrade& c) {
                                  for (int32_t i = 1; i < c.GetRecordCount(); ++i)
                                      c.GetMerchantRecord(i)->SetMerchantCount(CCenterOfTrade::GetMonopolyCount());
                                  c.RecountMerchants();
                              },
                              "merchants on"},
        SKt7simTradeFaultCase{"ValueNotTheProvinces",
                              [](CCenterOfTrade& c) {
                                  for (CProvince* province : c.GetProvinces())
                                      if (province->GetTradeValue() > CFixedPoint(0)) {
                                          province->SetTradeGoods(nullptr, false);
                                          return;
                                      }
                              },
                              "its provinces"}),
    [](const auto& info) { return std::string(info.param.name); });

// The test's stand-in for the river trade network's condition (three ports
// or more): the number of home ports of the province totals.
bool Kt7simRiverTradeHolds(const CTriggeredModifier& modifier, const CCountryTag& tag) {
    const CCountry* country = GetCountry(tag);
    return modifier.GetName() == "river_trade_network" && country && country->GetNumOfPorts() >= 3;
}

// On the default world some countries, not all, hold the sample world's
// river trade network once its condition can be asked, and it enters their
// total modifier.
TEST(Kt7simTest, TheRiverTradeNetworkHoldsForSomeCountriesOfTheDefaultWorld) {
    TempDir dir;
    CopyGameData(dir);
    WriteKt7simHistory(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    SetTriggeredConditionHook(Kt7simRiverTradeHolds);
    SSimulationOptions options;
    options.world = dir.Path().string();
    CEconomySimulation simulation;
    std::string error;
    const bool started = simulation.Start(options, error);
    int32_t holding = 0;
    int32_t owning = 0;
    if (started) {
        const CCountryDatabase& table = *GetCountryDatabase();
        for (int32_t index = 1; index < table.GetCount(); ++index) {
            const CCountry* country = table.GetCountryByIndex(index);
            if (!country || country->GetProvinces().empty()) continue;
            ++owning;
            if (country->GetTriggeredModifiers().empty()) continue;
            ++holding;
            EXPECT_EQ(country->GetTriggeredModifiers()[0]->GetName(), "river_trade_network");
            EXPECT_GT(country->GetTotalModifier().GetValue(MODIFIER_MERCHANT_PLACEMENT_CHANCE), CFixedPoint(0));
        }
    }
    simulation.Stop();
    SetTriggeredConditionHook(nullptr);
    std::filesystem::current_path(before);
    ASSERT_TRUE(started) << error;
    EXPECT_GT(holding, 0);
    EXPECT_LT(holding, owning);
}

// A save is the game state's: it holds no random stream, so a loaded run's
// stream is the one its seed posts, from the first draw (the saved run had
// drawn thousands), and the date is the save's.
TEST(Kt7simTest, ALoadedRunsStreamStartsFromItsSeed) {
    TempDir dir;
    MakeKt7simTinyWorld(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    const std::string save = (dir.Path() / "two-months.txt").string();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.months = 2;
    options.seed = 1;
    options.save = save;
    std::ostringstream dump;
    std::string error;
    const bool ran = RunSimulation(options, dump, error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran) << error;
    EXPECT_EQ(ReadKt7simGolden(save).find("\nseed="), std::string::npos);

    options.load = save;
    options.save.clear();
    options.months = 0;
    options.seed = 5;
    CEconomySimulation simulation;
    const bool started = simulation.Start(options, error);
    const int32_t seed = GameRandomSeed;
    const int32_t draws = GameRandomDrawCount;
    const std::string date = GetCurrentGameDate().ToString();
    simulation.Stop();
    std::filesystem::current_path(before);
    ASSERT_TRUE(started) << error;
    EXPECT_EQ(seed, 5);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(date, "1411.6.1");
}

// A world folder without a map is refused at start-up with the reason, where
// the run used to go on and fall over in its first month.
TEST(Kt7simTest, AWorldWithoutAMapIsRefused) {
    TempDir dir;
    CopyGameData(dir);
    std::filesystem::remove_all(dir.Path() / "map");
    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.months = 2;
    options.seed = 1;
    options.measureCpuSpeed = [] { return 1000; };
    std::ostringstream dump;
    std::string error;
    const bool ran = RunSimulation(options, dump, error);
    std::filesystem::current_path(before);
    EXPECT_FALSE(ran);
    EXPECT_EQ(error, "kt7game: start-up stopped: no map was built from map/default.map; a game needs one");
    EXPECT_EQ(dump.str(), "");
}

struct SKt7simArgumentsCase {
    const char* name;
    std::vector<const char*> argv;
    bool valid;
};

class Kt7simArgumentsTest : public ::testing::TestWithParam<SKt7simArgumentsCase> {};

TEST_P(Kt7simArgumentsTest, AreReadOrRefused) {
    std::vector<const char*> argv{"kt7sim"};
    argv.insert(argv.end(), GetParam().argv.begin(), GetParam().argv.end());
    SSimulationOptions options;
    std::string dump;
    std::string error;
    EXPECT_EQ(ParseSimulationArguments(static_cast<int>(argv.size()), argv.data(), options, dump, error),
              GetParam().valid)
        << error;
    if (GetParam().valid) {
        EXPECT_TRUE(options.world == "w" || options.load == "s");
        EXPECT_TRUE(dump == "d" || options.save == "s" || options.save == "t" || options.events == "e");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Kt7simArgumentsTest,
    ::testing::Values(
        SKt7simArgumentsCase{"Full", {"--world", "w", "--months", "13", "--seed", "1", "--dump", "d"}, true},
        SKt7simArgumentsCase{"SaveAndDump", {"--world", "w", "--months", "13", "--dump", "d", "--save", "s"}, true},
        SKt7simArgumentsCase{"LoadAndDump", {"--world", "w", "--load", "s", "--months", "0", "--dump", "d"}, true},
        SKt7simArgumentsCase{"LoadWithoutWorld", {"--load", "s", "--months", "0", "--save", "t"}, false},
        SKt7simArgumentsCase{"NoWorldNoLoad", {"--months", "13", "--dump", "d"}, false},
        SKt7simArgumentsCase{"NoDumpNoSave", {"--world", "w", "--months", "13"}, false},
        SKt7simArgumentsCase{"NotANumber", {"--world", "w", "--months", "x", "--dump", "d"}, false},
        SKt7simArgumentsCase{"NegativeMonths", {"--world", "w", "--months", "-1", "--dump", "d"}, false},
        SKt7simArgumentsCase{"Unknown", {"--world", "w", "--dump", "d", "--speed", "4"}, false},
        SKt7simArgumentsCase{"MissingValue", {"--world", "w", "--dump"}, false},
        SKt7simArgumentsCase{"EventsAlone", {"--world", "w", "--months", "1", "--events", "e"}, true},
        SKt7simArgumentsCase{"EventsAndPlay", {"--world", "w", "--events", "e", "--play", "ORH"}, true},
        SKt7simArgumentsCase{"PlayWithoutOutput", {"--world", "w", "--play", "ORH"}, false},
        SKt7simArgumentsCase{"DebugLog", {"--world", "w", "--dump", "d", "--debug-log", "l"}, true},
        SKt7simArgumentsCase{"DebugLogWithoutValue", {"--world", "w", "--dump", "d", "--debug-log"}, false},
        SKt7simArgumentsCase{"DaysAndOrders", {"--world", "w", "--days", "30", "--orders", "o", "--dump", "d"}, true},
        SKt7simArgumentsCase{"NegativeDays", {"--world", "w", "--days", "-1", "--dump", "d"}, false},
        SKt7simArgumentsCase{"PlainFirst", {"--plain", "--world", "w", "--orders", "o", "--save", "s"}, true},
        SKt7simArgumentsCase{"PlainLast", {"--world", "w", "--save", "s", "--plain"}, true},
        SKt7simArgumentsCase{"Host", {"--world", "w", "--host", "0", "--players", "2", "--play", "A", "--hash-log", "h", "--dump", "d"}, true},
        SKt7simArgumentsCase{"Join", {"--world", "w", "--join", "127.0.0.1:7", "--play", "B", "--dump", "d"}, true},
        SKt7simArgumentsCase{"HostAndJoin", {"--world", "w", "--host", "0", "--join", "127.0.0.1:7", "--play", "A", "--dump", "d"}, false},
        SKt7simArgumentsCase{"HostWithoutPlay", {"--world", "w", "--host", "0", "--dump", "d"}, false},
        SKt7simArgumentsCase{"NegativePlayers", {"--world", "w", "--host", "0", "--players", "-2", "--play", "A", "--dump", "d"}, false},
        SKt7simArgumentsCase{"TransferPort", {"--world", "w", "--join", "127.0.0.1:7", "--transfer-port", "65535", "--play", "B", "--dump", "d"}, true},
        SKt7simArgumentsCase{"TransferPortAbove65535", {"--world", "w", "--join", "127.0.0.1:7", "--transfer-port", "65536", "--play", "B", "--dump", "d"}, false},
        SKt7simArgumentsCase{"NegativeTransferPort", {"--world", "w", "--host", "0", "--transfer-port", "-1", "--play", "A", "--dump", "d"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
