// Cold and warm start of the generator's tiny world: the first start searches
// every neighbour path and sea path and writes the caches; the second reads
// them without a single search, leaving the path caches and navaldist.bin
// untouched and rewriting map.bin and cache/time with the same bytes. A cold
// start on several workers makes the caches and the log of one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "map/Map.h"
#include "map/MapWorkers.h"
#include "source/map/MicroMap.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "map/WorldBuilder.h"
#include "military/PathFind.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SCacheFile {
    std::string bytes;
    fs::file_time_type time;
};

std::map<std::string, SCacheFile> Snapshot(const fs::path& folder) {
    std::map<std::string, SCacheFile> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = {ReadAll(entry.path()), fs::last_write_time(entry.path())};
    }
    return files;
}

class TinyWorldCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        SWorldOptions options;
        ASSERT_TRUE(GetWorldPreset("tiny", options));
        SWorldFiles world;
        std::string error;
        ASSERT_TRUE(GenerateWorld(options, world, error)) << error;
        ASSERT_GE(WriteWorldFiles(world, m_dir.Path().string(), error), 0) << error;
        m_folder = m_dir / "map";
    }
    void TearDown() override {
        StopMapAndWorld();
        SetMapWorkerCount(0);
    }

    CMap* Start() { return StartMapAndWorld(m_folder); }

    TempDir m_dir;
    std::string m_folder;
};

TEST_F(TinyWorldCacheTest, ColdThenWarmStart) {
    int64_t pixels = GetPixelPathSearchCount();
    int64_t seas = CPathFind::GetSeaSearchCount();
    CMap* map = nullptr;
    {
        CLogCapture capture;
        map = Start();
        ASSERT_TRUE(map->IsBuilt());
        for (const auto& line : capture.Lines()) {
            if (line.channel == LOG_ERROR) ADD_FAILURE() << line.text;
        }
    }
    EXPECT_TRUE(map->AreCachesStale());
    EXPECT_GT(GetPixelPathSearchCount(), pixels);
    EXPECT_GT(CPathFind::GetSeaSearchCount(), seas);
    const int32_t n = map->GetNavalCount();
    ASSERT_GT(n, 0);
    const fs::path cache = fs::path(m_folder) / "cache";
    EXPECT_EQ(fs::file_size(cache / "navaldist.bin"), static_cast<uintmax_t>(n) * n * 4);
    int32_t pathCaches = 0;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) pathCaches += fs::exists(cache / (std::to_string(id) + "-paths.bin"));
    EXPECT_EQ(pathCaches, map->GetProvinceCount() - 1);

    // Every land province with a port starts its path to a sea neighbour at
    // the port.
    int32_t portPaths = 0;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        const CProvinceTemplate* t = map->GetProvinceTemplate(id);
        if (!t->IsLand() || !t->HasPortSeaProvince()) continue;
        for (int32_t i = 0; i < t->GetNumNeighbors(); ++i) {
            const CProvinceTemplate* other = map->GetProvinceTemplate(t->GetNeighbor(i));
            if (!other || !other->IsSea() || t->GetNeighborPath(i).points.empty()) continue;
            EXPECT_EQ(t->GetNeighborPath(i).points.front(), t->GetPortPosition().ToPixel()) << id;
            ++portPaths;
        }
    }
    EXPECT_GT(portPaths, 0);

    std::map<int32_t, int32_t> distances;
    for (int32_t a = 1; a < map->GetProvinceCount(); ++a) distances[a] = map->GetNavalDistance(a, 1).GetRaw();
    const auto before = Snapshot(cache);

    pixels = GetPixelPathSearchCount();
    seas = CPathFind::GetSeaSearchCount();
    map = Start();
    EXPECT_FALSE(map->AreCachesStale());
    EXPECT_EQ(GetPixelPathSearchCount(), pixels);
    EXPECT_EQ(CPathFind::GetSeaSearchCount(), seas);
    const auto after = Snapshot(cache);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, file] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name).bytes, file.bytes) << name;
        if (name != "time" && name != "map.bin") {
            EXPECT_EQ(after.at(name).time, file.time) << name;
        }
    }
    for (int32_t a = 1; a < map->GetProvinceCount(); ++a) EXPECT_EQ(map->GetNavalDistance(a, 1).GetRaw(), distances[a]);

    // Touching the rivers leaves the caches fresh; touching the definitions
    // makes them stale.
    const fs::file_time_type stamp = fs::last_write_time(cache / "time");
    fs::last_write_time(fs::path(m_folder) / "rivers.bmp", stamp + std::chrono::seconds(2));
    EXPECT_FALSE(Start()->AreCachesStale());
    fs::last_write_time(fs::path(m_folder) / "definition.csv",
                        fs::last_write_time(cache / "time") + std::chrono::seconds(2));
    pixels = GetPixelPathSearchCount();
    EXPECT_TRUE(Start()->AreCachesStale());
    EXPECT_GT(GetPixelPathSearchCount(), pixels);
}

TEST_F(TinyWorldCacheTest, AnyNumberOfWorkersMakesTheCachesAndTheLogOfOne) {
    struct SColdStart {
        std::map<std::string, std::string> files;
        std::vector<std::string> log;  // every line but the timings
    };
    auto coldStart = [this](int32_t workers) {
        SetMapWorkerCount(workers);
        const fs::path cache = fs::path(m_folder) / "cache";
        fs::remove_all(cache);
        SColdStart start;
        {
            CLogCapture capture;
            EXPECT_TRUE(Start()->AreCachesStale());
            for (const SCapturedLogLine& line : capture.Lines()) {
                if (line.channel != LOG_TIMING) start.log.push_back(line.Summary());
            }
        }
        for (const auto& [name, file] : Snapshot(cache)) start.files[name] = file.bytes;
        return start;
    };
    // The first start in a process also adds the map's missing text keys to the
    // text database; only later starts are comparable line by line.
    coldStart(1);
    const SColdStart one = coldStart(1);
    ASSERT_GT(one.files.size(), 3u);
    ASSERT_FALSE(one.log.empty());
    for (int32_t workers : {2, 3, 8}) {
        const SColdStart many = coldStart(workers);
        ASSERT_EQ(many.files.size(), one.files.size()) << workers;
        for (const auto& [name, bytes] : one.files) {
            ASSERT_TRUE(many.files.count(name)) << name;
            EXPECT_TRUE(many.files.at(name) == bytes) << name << " with " << workers << " workers";
        }
        EXPECT_EQ(many.log, one.log) << workers;
    }
}

}  // namespace
