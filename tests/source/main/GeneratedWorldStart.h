#pragma once
// A generated world of a preset written over the sample world in a test's
// folder, then the start-up steps up to and with the databases (which build
// the map): what the world-level game tests begin with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"

// The start-up steps up to and with the databases over the world folder the
// test has entered. Call through ASSERT_NO_FATAL_FAILURE.
inline void StartWorldDatabases(CStartUp& startUp, std::shared_ptr<CCounterSource> counter = nullptr) {
    startUp.StartSystem(nullptr, std::move(counter));
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    ASSERT_TRUE(startUp.BuildTextDatabase());
    startUp.LoadDefines();
    LoadDatabases();
    ASSERT_NE(GetMap(), nullptr);
}

// Call through ASSERT_NO_FATAL_FAILURE. The start-up object must outlive the
// test's use of the world: going away, it takes the text database with it.
// A counter, when given, is the system's clock (a test's stepped one).
inline void StartGeneratedWorld(const char* preset, const TempDir& dir, CStartUp& startUp,
                                std::shared_ptr<CCounterSource> counter = nullptr) {
    SWorldOptions options;
    SWorldFiles world;
    std::string error;
    ASSERT_TRUE(GetWorldPreset(preset, options));
    ASSERT_TRUE(GenerateWorld(options, world, error)) << error;
    ASSERT_GE(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
    StartWorldDatabases(startUp, std::move(counter));
}
