// The game's map code over the generator's tiny world: the setup log lines of
// terrain, trees, continents, regions, bounding boxes and adjacency against a
// golden excerpt, and a clean load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/Map.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "worldgen/WorldGen.h"

namespace {

const std::string kGolden = std::string(KT7_SOURCE_DIR) + "/tests/tools/worldmap/tiny_world_setup.golden";

bool IsExcerptLine(const std::string& text) {
    for (const char* prefix : {"Terrain #", "Tree #", "Continent #", "Region #", "Bounding Box of ", "Adjacencies for "}) {
        if (text.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

TEST(TinyWorldMapTest, SetupLogMatchesTheGoldenExcerpt) {
    SWorldOptions options;
    ASSERT_TRUE(GetWorldPreset("tiny", options));
    SWorldFiles world;
    std::string error;
    ASSERT_TRUE(GenerateWorld(options, world, error)) << error;
    TempDir dir;
    ASSERT_GE(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;

    std::string excerpt;
    std::vector<std::string> errors;
    {
        CLogCapture capture;
        CMap* map = CreateMapFromFolder(dir / "map");
        ASSERT_TRUE(map->IsBuilt());
        for (const auto& line : capture.Lines()) {
            if (line.channel == LOG_SETUP && IsExcerptLine(line.text)) excerpt += line.text;
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        }
        DestroyMap();
    }
    EXPECT_EQ(errors, std::vector<std::string>{});

    std::ifstream in(kGolden, std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // To renew the excerpt after a deliberate change: KT7_WRITE_EXCERPT=<file>.
    if (const char* out = std::getenv("KT7_WRITE_EXCERPT")) std::ofstream(out, std::ios::binary) << excerpt;
    EXPECT_EQ(golden, excerpt);
}

}  // namespace
