#pragma once
// A generated world of a preset with its generated history, written over the
// sample world in a test's folder; the start-up steps up to and with the
// databases: what the world-level game tests begin with, before they run the
// history (StartGeneratedHistory).
#include <gtest/gtest.h>

#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "history/HistoryDatabase.h"
#include "main/ApplicationInit.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "source/main/GeneratedWorldStart.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

// The history emptied, loaded and executed to the date (the defines' start
// date when none is given), as a new game does after the world has been
// reset.
inline void StartGeneratedHistory(const CKT7Date& date = CKT7Date()) {
    GetHistoryDatabase().Clear();
    GetHistoryDatabase().Load();
    ExecuteStartingHistory(date.GetYear() > 1 ? date : GetDefines()->GetStartDate());
}

// The world as a new game finds it before its history runs again: the
// provinces and countries reset (the countries hold rulers and leaders the
// history's changes own, so they go first), then the history emptied.
inline void ResetGeneratedHistoryWorld() {
    ResetProvinces();
    if (HasCountryDatabase()) {
        CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (CCountry* country = countries.GetCountryByIndex(index)) country->Reset();
    }
    ResetProvinces();
    GetHistoryDatabase().Clear();
}

// Call through ASSERT_NO_FATAL_FAILURE. The start-up object must outlive the
// test's use of the world: going away, it takes the text database with it.
// `summary` tells what the history holds.
inline void StartGeneratedHistoryWorld(const char* preset, const TempDir& dir, CStartUp& startUp,
                                       SWorldHistorySummary& summary, uint64_t seed = 1) {
    SWorldOptions options;
    SWorldFiles world, history;
    std::string error;
    ASSERT_TRUE(GetWorldPreset(preset, options));
    ASSERT_TRUE(GenerateWorld(options, world, error)) << error;
    ASSERT_GE(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
    // The history draws from its own stream: the game's is left alone.
    const int64_t draws = GameRandomDrawCount;
    ASSERT_TRUE(GenerateWorldHistory(dir.Path().string(), seed, history, summary, error)) << error;
    EXPECT_EQ(GameRandomDrawCount, draws);
    ASSERT_GE(WriteWorldHistory(history, dir.Path().string(), error), 0) << error;
    StartWorldDatabases(startUp);
}
