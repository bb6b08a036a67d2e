/*
 * Builds the full list of expected paths in the generator's order, then compares two generator
 * runs with each other and with the committed data files. Paths are matched first as one vector;
 * after that each file is checked by index for equal bytes and for its line ends and characters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

// Two runs make the same bytes and the committed animations are what the
// generator makes now; text files of the data: CR LF lines, printable ASCII.
TEST(UnitAnimFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SMeshGenFile> first = MakeUnitAnimFiles();
    const std::vector<SMeshGenFile> second = MakeUnitAnimFiles();
    std::vector<std::string> paths;
    for (const SMeshGenFile& file : first) paths.push_back(file.path);
    // The soldiers' sets, three animations each, then the hulls (a carrack's
    // fire besides), the siege camp, the colonist and the map objects.
    std::vector<std::string> expected;
    // The set is the outer loop, so latingfx_2 gives its _idle, _walk and _fire paths before
    // northgfx_3 starts: 11 sets make 33 paths.
    for (const char* set : {"latingfx_2", "northgfx_3", "latingfx_1", "steppegfx_1", "coastgfx_1", "coastgfx_2",
                            "northgfx_1", "northgfx_2", "hillgfx_1", "hillgfx_2", "plainsgfx_1"})
        for (const char* animation : {"_idle", "_walk", "_fire"})
            expected.push_back(std::string("gfx/anims/") + set + animation + ".qmra");
    for (const char* name : {"caravel_idle", "caravel_walk", "dezoduvi_1_vuva", "cog_idle", "cog_walk",
                             "cog_transport_idle", "cog_transport_walk", "coastal_galley_idle", "coastal_galley_walk",
                             "carrack_idle", "carrack_walk", "carrack_fire", "seige_idle", "seige_walk", "seige_fire",
                             "colonist_idle", "colonist_walk"})
        expected.push_back(std::string("gfx/anims/") + name + ".qmra");
    // Size runs outside fort, giving 1_1, 1_2, 1_3, 2_1 and so on up to 3_3, nine paths in all.
    for (int size = 1; size <= 3; ++size)
        for (int fort = 1; fort <= 3; ++fort)
            expected.push_back("gfx/models/latingfx_city_" + std::to_string(size) + "_" + std::to_string(fort) + ".qmra");
    for (const char* name : {"northgfx_city_1_1", "steppegfx_city_1_1", "plainsgfx_city_1_1", "hillgfx_city_1_1",
                             "coastgfx_city_1_1", "latingfx_colony_1", "northgfx_colony_1", "steppegfx_colony_1",
                             "plainsgfx_colony_1", "hillgfx_colony_1", "coastgfx_colony_1", "capital", "cot", "harbour",
                             "harbour_ships", "harbour_shipyard", "harbour_shipyard_ships", "harbour_blockade",
                             "manufactory_weaving_mill", "barley_sacks", "river_salt", "pale_wool", "amber_resin", "gold"})
        expected.push_back(std::string("gfx/models/") + name + ".qmra");
    // Order counts as well as content, so a file added to the generator needs its name at the same
    // place in the lists above.
    EXPECT_EQ(paths, expected);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files whole; the trace
        // names the path.
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        // Binary mode keeps CR LF as stored. A file that can't be opened reads as empty and so
        // fails against any generated bytes.
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run meshgen data and commit its output";
        for (size_t at = 0; at < first[i].bytes.size(); ++at) {
            const char c = first[i].bytes[at];
            if (c == '\n') {
                // The at > 0 test comes first so that a file starting with LF fails without
                // reading before its start.
                ASSERT_TRUE(at > 0 && first[i].bytes[at - 1] == '\r') << "bare LF at " << at;
            }
            // Tabs and bytes from 0x7F up fail too, whether char is signed or not. ASSERT ends the
            // test at the first bad byte instead of reporting thousands.
            ASSERT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c <= '~')) << "byte " << int(c) << " at " << at;
        }
    }
}
