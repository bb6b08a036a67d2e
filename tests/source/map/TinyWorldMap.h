#pragma once
// The generator's tiny world written into a test's folder, for fixtures that
// start on a whole generated map; answers the map folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "worldgen/WorldGen.h"

inline std::string WriteTinyWorldMap(const std::filesystem::path& folder) {
    SWorldOptions options;
    SWorldFiles world;
    std::string error;
    EXPECT_TRUE(GetWorldPreset("tiny", options));
    EXPECT_TRUE(GenerateWorld(options, world, error)) << error;
    EXPECT_GE(WriteWorldFiles(world, folder.string(), error), 0) << error;
    return (folder / "map").string();
}
