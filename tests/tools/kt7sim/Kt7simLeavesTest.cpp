// The sample world's conditions on the default world: evaluating and
// describing every condition of the triggered modifiers, the decisions and
// the advisor chances, for every country and every owned province, leaves the
// game as it was (its save, its flags and variables, the game's random
// stream). Conditions are asked on one machine only (tooltips) and by every
// machine alike, so asking must never change what the game is.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Flags.h"
#include "rules/TriggeredModifiers.h"
#include "rules/Variables.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "source/main/GameDataCopy.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

// Opened in binary so the bytes come back without newline translation, as the before and after
// saves are compared byte for byte.
std::string ReadLeavesSave(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every flag and variable the game holds: the game's, each country's, each
// province's.
int64_t CountLeavesMarks() {
    // The total means nothing by itself; the test compares one taken before the asking with one
    // taken after. Null table entries and null provinces add nothing.
    int64_t marks = GetGameState()->GetFlags().GetCount();
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (country) marks += country->GetFlags().GetCount() + country->GetVariables().GetCount();
    }
    const CMap& map = *GetMap();
    for (int32_t id = 0; id < map.GetProvinceCount(); ++id) {
        CProvince* province = map.GetMapProvince(id);
        if (province) marks += province->GetFlags().GetCount() + province->GetVariables().GetCount();
    }
    return marks;
}

// The sample world's condition blocks.
std::vector<const CAndTrigger*> CollectSampleConditions() {
    // The pointers are borrowed from the rules' databases, which keep ownership, so the list must
    // not be used after those are gone.
    std::vector<const CAndTrigger*> blocks;
    const CTriggeredModifierDatabase& triggered = *GetTriggeredModifierDatabase();
    for (size_t i = 0; i < triggered.GetCount(); ++i) blocks.push_back(&triggered.GetByIndex(i)->GetCondition());
    for (const auto category : {CDecisionManager::COUNTRY_DECISIONS, CDecisionManager::RELIGION_DECISIONS,
                                CDecisionManager::PROVINCE_DECISIONS}) {
        for (const auto& decision : GetDecisionManager().GetDecisions(category)) {
            // A decision gives two blocks, so ten decisions add twenty.
            blocks.push_back(&decision->GetPotential());
            blocks.push_back(&decision->GetAllow());
        }
    }
    const CAdvisorTypeDatabase& advisors = GetAdvisorTypeDatabase();
    for (size_t i = 0; i < advisors.GetCount(); ++i)
        for (const auto& modifier : advisors.GetByIndex(i)->GetChanceDefinition().GetModifiers())
            blocks.push_back(modifier.get());
    return blocks;
}

// Takes a baseline of save, marks and random draws after one month, asks every condition
// everywhere, then takes the same three again and expects no difference.
TEST(Kt7simLeavesTest, AskingTheSampleConditionsChangesNothing) {
    TempDir dir;
    CopyGameData(dir);
    SWorldFiles history;
    SWorldHistorySummary summary;
    std::string error;
    ASSERT_TRUE(GenerateWorldHistory(dir.Path().string(), 1, history, summary, error)) << error;
    ASSERT_GE(WriteWorldHistory(history, dir.Path().string(), error), 0) << error;

    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.seed = 1;
    CEconomySimulation simulation;
    // Set up before Start so that the errors logged while the script files load are captured too.
    CLogCapture capture;
    // The result is kept rather than asserted here, so that a failed start still reaches Stop and
    // the return to the earlier working directory.
    const bool started = simulation.Start(options, error);
    // Every key of the sample conditions names a condition.
    std::vector<std::string> unknown;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR && line.file == "trigger") unknown.push_back(line.text);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
    std::string saveBefore, saveAfter;
    int64_t marksBefore = 0, marksAfter = 0;
    int32_t drawsBefore = 0, drawsAfter = 0;
    size_t blocks = 0, asked = 0, held = 0;
    if (started) {
        // The month runs before the baseline, so its own draws and changes count on both sides.
        simulation.RunMonth();
        const std::filesystem::path save = dir.Path() / "purity.kt7";
        ASSERT_TRUE(simulation.Save(save.string(), error)) << error;
        // Read into memory now, because the second save is written over the same file.
        saveBefore = ReadLeavesSave(save);
        marksBefore = CountLeavesMarks();
        // Read after the first save, and again before the second, so only draws made while asking
        // can move the count.
        drawsBefore = GameRandomDrawCount;

        const std::vector<const CAndTrigger*> conditions = CollectSampleConditions();
        blocks = conditions.size();
        const CCountryDatabase& table = *GetCountryDatabase();
        int32_t seed = 1;
        for (int32_t index = 1; index < table.GetCount(); ++index) {
            const CCountry* country = table.GetCountryByIndex(index);
            if (!country || country->GetProvinces().empty()) continue;
            // Place 0 comes ahead of the owned provinces: a country with 3 provinces is asked at 4
            // places, which with 40 conditions makes 160 asks.
            std::vector<int32_t> places{0};
            places.insert(places.end(), country->GetProvinces().begin(), country->GetProvinces().end());
            for (const int32_t province : places) {
                for (const CAndTrigger* condition : conditions) {
                    // Both scopes of an ask share one seed, and the next ask gets the next number:
                    // 1 and 1, then 2 and 2. The scope holds the address of start, so both live in
                    // the same pass of the loop.
                    CEventScope start(seed);
                    start.SetCountry(country->GetTag());
                    start.SetProvince(province);
                    CEventScope scope(seed++);
                    scope.SetCountry(country->GetTag());
                    scope.SetProvince(province);
                    scope.SetThisScope(&start);
                    held += condition->Evaluate(scope) ? 1 : 0;
                    // The texts are thrown away; the calls are made for what they might change,
                    // once with each value of the flag.
                    condition->ConditionTreeText(scope, false, 0);
                    condition->ConditionTreeText(scope, true, 0);
                    ++asked;
                }
            }
        }
        drawsAfter = GameRandomDrawCount;
        marksAfter = CountLeavesMarks();
        ASSERT_TRUE(simulation.Save(save.string(), error)) << error;
        saveAfter = ReadLeavesSave(save);
    }
    simulation.Stop();
    std::filesystem::current_path(before);
    ASSERT_TRUE(started) << error;
    // These floors keep the comparisons below from passing merely because little or nothing was
    // asked.
    ASSERT_GT(blocks, 30u);
    ASSERT_GT(asked, 1000u);
    // Some asks must hold and some must fail, which shows that the conditions were really told
    // apart.
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, asked);
    EXPECT_EQ(drawsAfter, drawsBefore);
    EXPECT_EQ(marksAfter, marksBefore);
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of two whole
    // saves.
    EXPECT_TRUE(saveAfter == saveBefore) << "the save changed";
}

}  // namespace
