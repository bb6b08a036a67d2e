// Terrain and trees, continents and regions, positions, ports, naval indices
// and climate, on micro-maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/Continent.h"
#include "map/Map.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "source/map/MicroMap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

// Each id gets a red part of id * 10 with green and blue at zero, so the row for id 2 reads
// "2;20;0;0;x;x". Red() must keep the same rule, because the letters of a micro-map find their
// province through this colour.
std::string TableDefinitions(int32_t count) {
    std::string text = "province;red;green;blue;x;x\r\n";
    for (int32_t id = 1; id <= count; ++id) text += std::to_string(id) + ";" + std::to_string(id * 10) + ";0;0;x;x\r\n";
    return text;
}

// Moves the red part into the top byte of a 0xRRGGBB value: id 2 gives 20 and so 0x140000. The red
// part fits its byte up to id 25 (250); from id 26 on it would spill out and no longer match the
// definition row.
uint32_t Red(int32_t id) { return static_cast<uint32_t>(id * 10) << 16; }

// Builds one map at a time in a temporary folder that lives as long as the test. Tests that build
// several maps destroy each one themselves, and TearDown then calls DestroyMap once more, so that
// call has to be harmless when no map is left.
class MapTablesTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyMap(); }
    // Writes the micro-map below m_dir and loads it from there. A test that wants to see files
    // saved by a previous map must not come through here, since this writes the micro-map's files
    // again.
    CMap* Build(const SMicroMap& micro) { return CreateMapFromFolder(micro.Write(m_dir)); }
    TempDir m_dir;
};

// Two provinces of 4 x 3 pixels side by side, A as id 1 and B as id 2. maxProvinces counts id 0
// too, so it is the highest id plus one.
SMicroMap TwoLand() {
    SMicroMap m;
    m.rows = {"AAAABBBB", "AAAABBBB", "AAAABBBB"};
    m.colours = {{'A', Red(1)}, {'B', Red(2)}};
    m.maxProvinces = 3;
    m.definitions = TableDefinitions(2);
    return m;
}

// GetRaw counts in thousandths, so 1.25 reads as 1250 and the floor of 0.01 as 10. The limit
// itself belongs to the raised side: "0.010" keeps its 10 but is still warned about, while "0.011"
// passes as 11 without a word. A negative cost ends at the floor as well.
TEST_F(MapTablesTest, MovementCostAtOrBelowOneHundredthIsRaised) {
    struct SCase {
        const char* text;
        int32_t raw;
        bool warned;
    };
    for (const SCase& c : {SCase{"0.005", 10, true}, SCase{"0.010", 10, true}, SCase{"0.011", 11, false},
                           SCase{"-2.0", 10, true}, SCase{"1.25", 1250, false}}) {
        SMicroMap m = TwoLand();
        m.terrainDefinitions = std::string("plains = { color = { 1 } movement_cost = ") + c.text + " }\r\n";
        // The capture has to exist before the map is built, because the lines under test are
        // logged while loading.
        CLogCapture capture;
        CMap* map = Build(m);
        ASSERT_NE(map->FindTerrain("plains"), nullptr);
        EXPECT_EQ(map->FindTerrain("plains")->GetMovementCost().GetRaw(), c.raw) << c.text;
        // The whole error channel is compared, so an accepted cost must leave it empty and a
        // raised one must log exactly this line.
        const std::vector<std::string> warnings =
            c.warned ? std::vector<std::string>{"WARNING: Terrain with movement_cost < 0.01 \n"} : std::vector<std::string>{};
        EXPECT_EQ(ChannelLines(capture, LOG_ERROR), warnings) << c.text;
        DestroyMap();
    }
}

TEST_F(MapTablesTest, TerrainLinesColourClaimsAndRanks) {
    SMicroMap m = TwoLand();
    // A digit is the terrain index of its pixel and z is the blank index 255. The first row
    // therefore holds 1, 3, 7, 9, 5, 255, 1, 8, which puts a differently ranked or claimed index
    // under nearly every pixel checked below.
    m.terrainRows = {"13795z18", "3333zzz1", "11111111"};
    // Forest lists six colours to reach past the last rank, hills takes index 5 away from marsh,
    // empty claims nothing and wide claims only indices outside the range. The unknown block in
    // forest must add no line to the error channel.
    m.terrainDefinitions =
        "forest = { color = { 3 7 9 1 2 8 } tree = pine defender = 1 altitude = 2.5 has_texture = no "
        "objects = { rock = 0.5 bush = 2 } unknown = { a = b } }\r\n"
        "marsh = { color = { 5 } }\r\n"
        "hills = { color = { 5 255 } inland_sea = yes }\r\n"
        "empty = { }\r\n"
        "wide = { color = { -1 256 } }\r\n";
    m.trees = "pine = { texture = \"pine.dds\" tree_density = 0.5 }\r\nbirch = { texture = \"birch.dds\" }\r\n";
    CLogCapture capture;
    CMap* map = Build(m);

    // The number of colours in these lines is the number listed, not the number kept: wide reports
    // 2 although both of its indices are refused, and marsh reports 1 although hills takes it
    // over.
    const std::vector<std::string> setup = {
        "Tree #0 name = pine with texture pine.dds added.\n",
        "Tree #1 name = birch with texture birch.dds added.\n",
        "Terrain #0 name = forest with 6 colors assigned.\n",
        "Terrain #1 name = marsh with 1 colors assigned.\n",
        "Terrain #2 name = hills with 2 colors assigned.\n",
        "Terrain #3 name = empty with 0 colors assigned.\n",
        "Terrain #4 name = wide with 2 colors assigned.\n",
    };
    // The prefix "T" catches tree and terrain lines together, so the comparison also holds the
    // trees to being read before the terrains.
    EXPECT_EQ(LinesStartingWith(capture, LOG_SETUP, "T"), setup);
    const std::vector<std::string> errors = {
        "Terrain <hills> attempts to use index (5), which is already used.\n",
        "Terrain <empty> has no colors assigned to it.\n",
        "Terrain <wide> uses index (-1), which lies outside 0 - 255; ignored.\n",
        "Terrain <wide> uses index (256), which lies outside 0 - 255; ignored.\n",
    };
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR), errors);

    const CTerrain* forest = map->FindTerrain("forest");
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->GetTree(), "pine");
    EXPECT_EQ(forest->GetDefender(), 1);
    EXPECT_EQ(forest->GetAltitude(), 2.5f);
    EXPECT_FALSE(forest->HasTexture());
    ASSERT_EQ(forest->GetObjects().size(), 2u);
    EXPECT_EQ(forest->GetObjects()[1].name, "bush");
    EXPECT_EQ(forest->GetObjects()[1].value, 2.0f);
    EXPECT_EQ(map->FindTree("pine")->GetDensity(), 0.5f);
    // Birch gives no tree_density, so this is the default.
    EXPECT_EQ(map->FindTree("birch")->GetDensity(), 1.0f);
    EXPECT_EQ(map->FindTree("oak"), nullptr);

    // Ranks: index 3 -> 4, 7 -> 3, 9 -> 2, 1 -> 1, 8 (sixth colour) -> 0.
    EXPECT_EQ(map->GetTerrainColorRank(0, 1), 4);
    EXPECT_EQ(map->GetTerrainColorRank(2, 0), 3);
    EXPECT_EQ(map->GetTerrainColorRank(3, 0), 2);
    EXPECT_EQ(map->GetTerrainColorRank(0, 0), 1);
    EXPECT_EQ(map->GetTerrainColorRank(7, 0), 0);
    // Index 5 belongs to hills (read later); marsh claims nothing else.
    EXPECT_EQ(map->GetTerrainAt(4, 0), map->FindTerrain("hills"));
    // A lookup by name does not find a terrain that lost its only colour index, although the
    // definition itself is still in the list, as the next line shows.
    EXPECT_EQ(map->FindTerrain("marsh"), nullptr);
    // The index here is the place in the definition order, not a value from the terrain bitmap.
    // Five definitions fill 0 to 4, so 5 is already past the end and answers null, just as 300
    // does.
    EXPECT_EQ(map->GetTerrainByIndex(1)->GetName(), "marsh");
    EXPECT_EQ(map->GetTerrainByIndex(3)->GetName(), "empty");
    EXPECT_EQ(map->GetTerrainByIndex(5), nullptr);
    EXPECT_EQ(map->GetTerrainByIndex(300), nullptr);
    // Forest and hills are the two terrains left with a colour index; marsh lost its own, empty
    // listed none and wide had both refused.
    EXPECT_EQ(map->CountTerrainTypes(), 2);
    EXPECT_EQ(map->GetTerrainTypes(), (std::vector<CTerrain*>{map->FindTerrain("forest"), map->FindTerrain("hills")}));
    // The rectangle is x, y, width, height: columns 4 to 6 of rows 0 and 1. Row 0 holds 5, 255, 1
    // there and row 1 holds 255 three times, which gives the four pixels, row by row. The pixel
    // (4, 0) is left out although it belongs to hills too, because its index is 5 and not the
    // blank 255.
    EXPECT_EQ(map->GetBlankTerrainPixels({4, 0, 3, 2}), (std::vector<SPixel>{{5, 0}, {4, 1}, {5, 1}, {6, 1}}));

    // Pixel counts per terrain definition: A is all forest; B has 7 forest
    // and 5 hills (index 5 and the blank 255).
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetTerrainPixelCount(0), 12);
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetTerrainPixelCount(0), 7);
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetTerrainPixelCount(2), 5);
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetTerrainPixelCount(1), 0);
}

// A block where a terrain value belongs is recorded and passed over whole:
// its closing brace does not end the type's block, the entries after it stay
// the type's own and no entry of it becomes a terrain type.
TEST_F(MapTablesTest, ABlockWhereATerrainValueBelongsIsPassedOverWhole) {
    using Objects = std::vector<std::pair<std::string, float>>;
    struct SCase {
        const char* entry;  // placed before movement_cost in the first type's block
        Objects objects;
    };
    // The entries cover a block in place of a number, a word, a flag, a colour and an object's
    // value. The nested ones need the reader to count braces, since stopping at the first closing
    // brace would leave the outer one to end the wrong block. Valid neighbours of a bad object,
    // such as bush = 2, must survive.
    const SCase cases[] = {
        {"objects = { rock = { 1 2 } bush = 2 }", {{"bush", 2.0f}}},
        {"objects = { rock = { a = { 1 } } bush = 2 }", {{"bush", 2.0f}}},
        {"objects = { rock = 0.5 bush = { } }", {{"rock", 0.5f}}},
        {"altitude = { 5 }", {}},
        {"defender = { 3 movement_cost = 9 }", {}},
        {"tree = { pine }", {}},
        {"is_water = { yes }", {}},
        {"movement_cost = { 7 }", {}},
        {"color = { { 4 } }", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.entry);
        SMicroMap m = TwoLand();
        // The entry stands between valid ones on purpose. If its closing brace ended plains early,
        // movement_cost and has_texture would be read at the top level, and the cost, the texture
        // flag or the list of names would come out wrong.
        m.terrainDefinitions = std::string("plains = { color = { 1 } ") + c.entry +
                               " movement_cost = 1.5 has_texture = no }\r\nhills = { color = { 2 } }\r\n";
        CLogCapture capture;
        CMap* map = Build(m);
        std::vector<std::string> names;
        for (const auto& terrain : map->GetTerrainList()) names.push_back(terrain->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"plains", "hills"}));
        const CTerrain* plains = map->FindTerrain("plains");
        ASSERT_NE(plains, nullptr);
        // For the nested colour block this shows that the refused 4 neither joins nor replaces the
        // colour read before it.
        EXPECT_EQ(plains->GetColors(), std::vector<int32_t>{1});
        EXPECT_EQ(plains->GetMovementCost().GetRaw(), 1500);
        EXPECT_FALSE(plains->HasTexture());
        EXPECT_FALSE(plains->IsWater());
        EXPECT_EQ(plains->GetAltitude(), 0.0f);
        EXPECT_EQ(plains->GetDefender(), 0);
        EXPECT_EQ(plains->GetTree(), "");
        Objects objects;
        for (const CTerrain::SObject& object : plains->GetObjects()) objects.emplace_back(object.name, object.value);
        EXPECT_EQ(objects, c.objects);
        ASSERT_NE(map->FindTerrain("hills"), nullptr);
        EXPECT_EQ(map->FindTerrain("hills")->GetColors(), std::vector<int32_t>{2});
        // The refusal goes to this channel and not to LOG_ERROR. Only the first line is checked,
        // so further lines for the same block are allowed.
        const std::vector<std::string> logged = ChannelLines(capture, LOG_OSTREVAINE_ERROR);
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged[0].find("Malformed token: {"), std::string::npos) << logged[0];
        DestroyMap();
    }
}

TEST_F(MapTablesTest, ABlockWhereATreeValueBelongsIsPassedOverWhole) {
    // Each bad block carries the other key inside it. Reading the first one's contents would set
    // the density to 0.2 or leave x.dds to be overwritten, and ending pine at the inner brace
    // would turn the valid texture entry into a tree of its own.
    for (const char* entry : {"tree_density = { 0.2 texture = \"x.dds\" }", "texture = { \"x.dds\" tree_density = 0.2 }"}) {
        SCOPED_TRACE(entry);
        SMicroMap m = TwoLand();
        m.trees = std::string("pine = { ") + entry + " texture = \"pine.dds\" }\r\nbirch = { }\r\n";
        CLogCapture capture;
        CMap* map = Build(m);
        std::vector<std::string> names;
        for (const CTree* tree : map->GetTrees()) names.push_back(tree->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"pine", "birch"}));
        ASSERT_NE(map->FindTree("pine"), nullptr);
        EXPECT_EQ(map->FindTree("pine")->GetTexture(), "pine.dds");
        // Neither entry gives a usable density, so the default of 1 has to remain; a 0.2 here
        // would have come from inside the refused block.
        EXPECT_EQ(map->FindTree("pine")->GetDensity(), 1.0f);
        EXPECT_FALSE(ChannelLines(capture, LOG_OSTREVAINE_ERROR).empty());
        DestroyMap();
    }
}

TEST_F(MapTablesTest, TerrainBitmapIndexWithoutTerrainIsReported) {
    SMicroMap m = TwoLand();
    // The odd indices are the 4 in column 3 of row 1 and the 8 in column 7 of row 2; the messages
    // name them as <x, y>.
    m.terrainRows = {"11111111", "11141111", "11111118"};
    CLogCapture capture;
    CMap* map = Build(m);
    const std::vector<std::string> expected = {"Terrain bitmap has invalid color at <3, 1>.\n",
                                               "Terrain bitmap has invalid color at <7, 2>.\n"};
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "Terrain bitmap"), expected);
    EXPECT_EQ(map->GetTerrainAt(3, 1), nullptr);
    // An index that no terrain claims has rank 4, the same as a terrain's first colour. The rank
    // alone cannot tell the two apart; GetTerrainAt can.
    EXPECT_EQ(map->GetTerrainColorRank(3, 1), 4);
}

TEST_F(MapTablesTest, MoreThanTheTerrainSlotsAreRefused) {
    SMicroMap m = TwoLand();
    m.terrainDefinitions = "plains = { color = { 1 } }\r\n";
    // Plains takes slot 0 and t1 to t255 fill slots 1 to 255, so t256 is the 257th definition and
    // the first one without a slot.
    for (int32_t i = 1; i < 257; ++i) m.terrainDefinitions += "t" + std::to_string(i) + " = { }\r\n";
    CLogCapture capture;
    CMap* map = Build(m);
    EXPECT_EQ(map->GetTerrainList().size(), 256u);
    // The search is narrowed to t256 because the terrains without colours log to the same channel.
    const std::vector<std::string> refused = LinesStartingWith(capture, LOG_ERROR, "Terrain <t256>");
    EXPECT_EQ(refused, std::vector<std::string>{"Terrain <t256> is beyond the 256 terrain types the map can hold; ignored.\n"});
    EXPECT_EQ(map->GetTerrainByIndex(255)->GetName(), "t255");
}

// Sea 2 (open), sea 4 (the lake continent), sea 5 (land all round); land 1, 3, 6.
SMicroMap Harbours() {
    // The letters do not follow the ids at the end: E is province 6 and F is province 5. F is a
    // single pixel at (1, 3) inside C, which is what closes it in, while D borders B from below
    // and so touches the open sea.
    SMicroMap m;
    m.rows = {"AAAABBBBBB", "AAAABBBBBB", "CCCCDDDEEE", "CFCCDDDEEE"};
    m.colours = {{'A', Red(1)}, {'B', Red(2)}, {'C', Red(3)}, {'D', Red(4)}, {'E', Red(6)}, {'F', Red(5)}};
    m.maxProvinces = 7;
    m.definitions = TableDefinitions(6);
    m.seaStarts = "2 4 5";
    // Province 4 is listed in two continents on purpose, and the first one listed keeps it. Each
    // map built from this therefore logs one error, which tests reading the whole error channel
    // have to allow for.
    m.continents = "lake = { 4 }\r\nwest = { 1 3 4 }\r\nnowhere = { }\r\n";
    // Region west names province 1 twice and province 9, which is beyond the six defined ones, to
    // show how repeated and unknown ids are counted.
    m.regions = "west = { 1 1 9 }\r\nnorth = { 1 2 }\r\n";
    m.terrainRows = {"1111222222", "1111222222", "1111333111", "1211333111"};
    m.terrainDefinitions =
        "plains = { color = { 1 } movement_cost = 1.0 }\r\n"
        "ocean = { color = { 2 } is_water = yes }\r\n"
        "inland = { color = { 3 } is_water = yes }\r\n";
    return m;
}

TEST_F(MapTablesTest, ContinentAndRegionLinesAndAssignment) {
    CLogCapture capture;
    CMap* map = Build(Harbours());
    // The counts are again the ids as listed. Continent west says 3 although province 4 stays with
    // lake, and region west says 3 for 1, 1 and 9.
    const std::vector<std::string> setup = {
        "Continent #0 name = lake with 1province assigned.\n",
        "Continent #1 name = west with 3province assigned.\n",
        "Continent #2 name = nowhere with 0province assigned.\n",
        "Region #0 name = west with 3province assigned.\n",
        "Region #1 name = north with 2province assigned.\n",
    };
    // Continent and region lines are collected one kind after the other, so the order between the
    // two kinds is not checked.
    std::vector<std::string> groups = LinesStartingWith(capture, LOG_SETUP, "Continent");
    for (const std::string& line : LinesStartingWith(capture, LOG_SETUP, "Region")) groups.push_back(line);
    EXPECT_EQ(groups, setup);
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "Province"),
              std::vector<std::string>{"Province #4 assigned to multiple continents.\n"});

    EXPECT_EQ(GetProvince(4)->GetContinent(), map->FindContinent("lake"));
    EXPECT_EQ(GetProvince(3)->GetContinent(), map->FindContinent("west"));
    EXPECT_EQ(GetProvince(2)->GetContinent(), nullptr);
    EXPECT_TRUE(map->GetProvinceTemplate(4)->GetLakeFlag());
    EXPECT_NE(map->FindRegion("west"), nullptr);
    // A continent and a region may share a name without being the same object. Both pointers are
    // brought to one type so that they can be compared.
    EXPECT_NE(static_cast<CContinent*>(map->FindRegion("west")), static_cast<CContinent*>(map->FindContinent("west")));
    EXPECT_EQ(map->FindRegion("lake"), nullptr);
    // Regions add up where a continent is exclusive: a province keeps every region that lists it,
    // in reading order and with repeats.
    EXPECT_EQ(GetProvince(1)->GetRegions(),
              (std::vector<CRegion*>{map->FindRegion("west"), map->FindRegion("west"), map->FindRegion("north")}));
}

TEST_F(MapTablesTest, ALakeClaimedByAnotherContinentFirstIsNoLake) {
    SMicroMap m = Harbours();
    // The reverse of the order in Harbours(): west now claims province 4 first, so lake comes too
    // late to set the flag. Without the flag only the surroundings count, and the border with sea
    // 2 makes it open sea with a naval index.
    m.continents = "west = { 4 }\r\nlake = { 4 }\r\n";
    CMap* map = Build(m);
    EXPECT_EQ(GetProvince(4)->GetContinent(), map->FindContinent("west"));
    EXPECT_FALSE(map->GetProvinceTemplate(4)->GetLakeFlag());
    EXPECT_FALSE(map->GetProvinceTemplate(4)->IsLake());  // it touches the open sea 2
    EXPECT_NE(map->GetProvinceTemplate(4)->GetNavalIndex(), -1);
}

TEST_F(MapTablesTest, PortsProbeCumulativelyAndNavalIndicesGoToPortsFirst) {
    SMicroMap m = Harbours();
    // The position is truncated to a pixel and then walked east, south, west and north, each step
    // from where the last one ended. For province 3, (3.5, 2.5) becomes (3, 2) and the first step
    // already meets sea 4.
    m.positions =
        "3 = { port = { x = 3.5 y = 2.5 } }\r\n"   // probe (4,2) is sea 4
        "1 = { port = { x = 2.0 y = 1.0 } }\r\n"   // (3,1) land, (3,2) land, (2,2), (2,1): no sea
        "6 = { port = { x = 9.2 y = 3.0 } }\r\n";  // east edge: (0,3) wraps to land, then off the map
    CMap* map = Build(m);
    const CProvinceTemplate* three = map->GetProvinceTemplate(3);
    EXPECT_EQ(three->GetPortSeaProvinceId(), 4);
    EXPECT_EQ(three->GetPortTerrain(), map->FindTerrain("inland"));
    // The index goes to the land province that has the port, not to the sea in front of it; sea 4
    // itself still ends with -1 below.
    EXPECT_EQ(three->GetNavalIndex(), 0);
    ASSERT_TRUE(GetProvince(3)->HasPort());
    EXPECT_EQ(GetProvince(3)->GetPort()->GetSeaProvince(), 4);

    EXPECT_FALSE(map->GetProvinceTemplate(1)->HasPortSeaProvince());
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetNavalIndex(), -1);
    EXPECT_FALSE(GetProvince(1)->HasPort());
    EXPECT_EQ(map->GetProvinceTemplate(6)->GetNavalIndex(), -1);

    // Then the open seas by id; 4 (lake continent) and 5 (land all round) get none.
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetNavalIndex(), 1);
    EXPECT_EQ(map->GetProvinceTemplate(4)->GetNavalIndex(), -1);
    EXPECT_TRUE(map->GetProvinceTemplate(5)->IsLake());
    EXPECT_EQ(map->GetProvinceTemplate(5)->GetNavalIndex(), -1);
    // One index for the port of province 3 and one for sea 2. Ports that found no sea use up no
    // number.
    EXPECT_EQ(map->GetNavalCount(), 2);
}

TEST_F(MapTablesTest, PortProbesAreCumulative) {
    SMicroMap m;
    // From (2,0): (3,0) is land, (3,1) is sea; (2,1) is land, so a probe
    // that restarted from p each time would find no sea.
    m.rows = {"AAAA", "AAAB", "AAAB"};
    m.colours = {{'A', Red(1)}, {'B', Red(2)}};
    m.maxProvinces = 3;
    m.definitions = TableDefinitions(2);
    m.seaStarts = "2";
    m.positions = "1 = { port = { x = 2 y = 0 } }\r\n";
    CMap* map = Build(m);
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetPortSeaProvinceId(), 2);
    // The port gets its index although the sea it faces gets none, so a port's index does not
    // depend on the sea having one.
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetNavalIndex(), 0);
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetNavalIndex(), -1);  // a sea with land all round
}

TEST_F(MapTablesTest, PositionsAreReadAndBadOnesRefused) {
    SMicroMap m = Harbours();
    // The unit of province 1 is on the map but in province 2, and its manufactory is off the map,
    // which is 10 pixels wide. Provinces 2 and 4 give only a text position. Ids 0 and 7 lie just
    // outside the valid 1 to 6.
    m.positions =
        "1 = { city = { x = 1.5 y = 0.5 } city_nudge = 0.3 unit = { x = 5 y = 0 } trade = { x = 2 y = 1 }\r\n"
        "      manufactory = { x = 99 y = 1 } text_rotation = 0.7 port_rotation = 1.5 mystery = { a = 1 } }\r\n"
        "2 = { text_position = { x = 6.5 y = 1.5 } text_scale = 2.0 }\r\n"
        "4 = { text_position = { x = 0.5 y = 0.5 } }\r\n"
        "0 = { city = { x = 1 y = 1 } }\r\n"
        "7 = { city = { x = 1 y = 1 } }\r\n";
    CLogCapture capture;
    CMap* map = Build(m);
    const CProvinceTemplate* one = map->GetProvinceTemplate(1);
    EXPECT_EQ(one->GetCityPosition(), (SFloatPoint{1.5f, 0.5f}));
    EXPECT_EQ(one->GetCityNudge(), 0.3f);
    // A unit position in the wrong province is reported but kept, unlike one outside the map,
    // which is ignored.
    EXPECT_EQ(one->GetUnitPosition(), (SPixel{5, 0}));
    EXPECT_EQ(one->GetTradePosition(), (SFloatPoint{2.0f, 1.0f}));
    EXPECT_EQ(one->GetManufactoryPosition(), (SFloatPoint{1.0f, 1.0f}));  // the default stays
    EXPECT_EQ(one->GetTextRotation(), 0.7f);
    EXPECT_EQ(one->GetTextScale(), 1.0f);
    EXPECT_EQ(one->GetPortRotation(), 1.5f);
    const CProvinceTemplate* two = map->GetProvinceTemplate(2);
    EXPECT_EQ(two->GetTextPosition(), (SFloatPoint{6.5f, 1.5f}));
    // Without a unit entry the unit position follows the text position, truncated: (6.5, 1.5)
    // gives (6, 1). For province 4 it gives (0, 0), which lies in province 1 and so brings the
    // seazone message.
    EXPECT_EQ(two->GetUnitPosition(), (SPixel{6, 1}));
    EXPECT_EQ(two->GetTextScale(), 2.0f);
    EXPECT_EQ(map->GetProvinceTemplate(4)->GetUnitPosition(), (SPixel{0, 0}));

    const std::vector<std::string> expected = {
        "Unit position outside province for #1 PROV1\n",
        "Position manufactory of province #1 lies outside the map (99, 1); ignored\n",
        "Unit position outside province for seazone #4 PROV4\n",
        "Positions of province 0, which does not exist; skipped\n",
        "Positions of province 7, which does not exist; skipped\n",
    };
    std::vector<std::string> errors = ChannelLines(capture, LOG_ERROR);
    // This relies on Harbours() logging its continent error before any positions are read. If that
    // conflict is ever taken out of the micro-map, this line has to go too, or it would drop a
    // real entry or erase from an empty list.
    errors.erase(errors.begin());  // province 4 in two continents
    EXPECT_EQ(errors, expected);
}

TEST_F(MapTablesTest, ClimateLastValueWinsAndUnknownIdsAreSkipped) {
    SMicroMap m = Harbours();
    // Province 3 goes from mild to severe and province 6 from severe to normal, so the last value
    // wins in both directions and not the harsher one. The unknown 9 and 0 stand before the 6 to
    // show that skipping them does not end the list.
    m.climate =
        "tropical = { 1 2 }\r\nmild_winter = { 3 }\r\nsevere_winter = { 3 6 }\r\nnormal_winter = { 9 0 6 }\r\n"
        "arctic = { 1 }\r\n";
    CLogCapture capture;
    CMap* map = Build(m);
    EXPECT_TRUE(map->GetProvinceTemplate(1)->IsTropical());
    EXPECT_FALSE(map->GetProvinceTemplate(3)->IsTropical());
    EXPECT_EQ(map->GetProvinceTemplate(3)->GetWinterSeverity(), 3);
    EXPECT_EQ(map->GetProvinceTemplate(6)->GetWinterSeverity(), 2);
    // Neither tropical nor arctic touches the winter value, which stays 0.
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetWinterSeverity(), 0);
    const std::vector<std::string> expected = {"Climate lists province 9, which does not exist; skipped\n",
                                               "Climate lists province 0, which does not exist; skipped\n"};
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "Climate"), expected);
}

TEST_F(MapTablesTest, IslandsAndLakes) {
    CMap* map = Build(Harbours());
    EXPECT_FALSE(map->GetProvinceTemplate(1)->IsIsland());  // touches land 3
    EXPECT_FALSE(map->GetProvinceTemplate(1)->IsLake());
    EXPECT_FALSE(map->GetProvinceTemplate(2)->IsLake());
    // Sea 4 is a lake through the flag from its continent even though it borders sea 2, while sea
    // 5 is one because only land surrounds it.
    EXPECT_TRUE(map->GetProvinceTemplate(4)->IsLake());
    EXPECT_TRUE(map->GetProvinceTemplate(5)->IsLake());
    // Having one land province all round does not make a sea an island.
    EXPECT_FALSE(map->GetProvinceTemplate(5)->IsIsland());
}

// The built map notes each template's surroundings once; a template changed
// afterwards is answered from its neighbours as they are now.
TEST_F(MapTablesTest, IslandsAndLakesFollowAChangedTemplate) {
    CMap* map = Build(Harbours());
    CProvinceTemplate& lake = *map->GetProvinceTemplate(5);
    ASSERT_TRUE(lake.IsLake());
    // Gives the enclosed sea 5 the open sea 2 as a neighbour, which ends its being a lake. The
    // answer must change at once, without settling again.
    lake.AddNeighbor(NEIGHBOR_LAND, 2, 0);
    EXPECT_FALSE(lake.IsLake());
    // The flag is enough by itself, whatever the neighbours are.
    lake.SetLakeFlag(true);
    EXPECT_TRUE(lake.IsLake());
    // Noted again, the new answer holds.
    lake.SetLakeFlag(false);
    // The flag is off again but the added neighbour remains, so noting the surroundings anew must
    // give no lake and must not bring back the answer from loading.
    map->SettleTemplateSurroundings();
    EXPECT_FALSE(lake.IsLake());
    EXPECT_FALSE(map->GetProvinceTemplate(1)->IsIsland());
    EXPECT_TRUE(map->GetProvinceTemplate(4)->IsLake());
}

}  // namespace

namespace {

TEST_F(MapTablesTest, WrittenPositionsReadBack) {
    CMap* map = Build(Harbours());
    CProvinceTemplate* one = map->GetProvinceTemplate(1);
    // Positions are written to one decimal, so 2.26 and 0.74 become 2.3 and 0.7. The rounded
    // values also go back into the template, so that the running map and the file agree.
    one->SetCityPosition({2.26f, 0.74f});
    one->SetTextRotation(0.5f);
    map->GetProvinceTemplate(2)->SetCityPosition({7.0f, 1.0f});  // a sea province: never written
    map->WritePositions();
    EXPECT_EQ(one->GetCityPosition(), (SFloatPoint{2.3f, 0.7f}));
    const std::string written = m_dir.ReadFile("map/positions.txt");
    EXPECT_EQ(written,
              "#PROV1\r\n1 = {\r\n"
              "    city={\r\n        x=2.300000\r\n        y=0.700000\r\n    }\r\n\r\n"
              "    text_rotation=0.500000\r\n    text_scale=1.000000\r\n}\r\n\r\n");

    DestroyMap();
    // Loads the folder directly instead of through Build, which would write the micro-map's files
    // again. The template is looked up anew because the earlier pointer belonged to the destroyed
    // map.
    map = CreateMapFromFolder(m_dir / "map");
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetCityPosition(), (SFloatPoint{2.3f, 0.7f}));
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetTextRotation(), 0.5f);
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetTextScale(), 1.0f);
}

}  // namespace

namespace {

// What the positions file holds after one change to a fresh map.
struct SPositionsCase {
    // Becomes the last part of the test's name, so it must be unique and hold only characters that
    // gtest accepts there.
    const char* name;
    int32_t province;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(CProvinceTemplate&);
    const char* written;
};

// MapTablesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PositionsFileTest : public MapTablesTest, public ::testing::WithParamInterface<SPositionsCase> {};

TEST_P(PositionsFileTest, AnEntryForEveryChangeThatWouldOtherwiseBeLost) {
    const SPositionsCase& c = GetParam();
    CMap* map = Build(Harbours());
    c.change(*map->GetProvinceTemplate(c.province));
    ASSERT_TRUE(map->WritePositions());
    EXPECT_EQ(m_dir.ReadFile("map/positions.txt"), c.written);
    // The temporary file beside the target must be gone after a successful write as well.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "map/positions.txt.tmp"));
    // What was written is what the next start reads.
    const float scale = map->GetProvinceTemplate(c.province)->GetTextScale();
    DestroyMap();
    map = CreateMapFromFolder(m_dir / "map");
    EXPECT_EQ(map->GetProvinceTemplate(c.province)->GetTextScale(), scale);
}

// A changed scale is written alone, whereas a changed rotation brings the scale with it, as
// WrittenPositionsReadBack shows. Whether something changed is judged by its value: setting the
// scale to its default of 1 writes no entry.
const SPositionsCase kPositionsCases[] = {
    {"AScaleAloneIsWritten", 1, [](CProvinceTemplate& t) { t.SetTextScale(1.5f); },
     "#PROV1\r\n1 = {\r\n    text_scale=1.500000\r\n}\r\n\r\n"},
    {"ASeaProvincesScaleIsWritten", 2, [](CProvinceTemplate& t) { t.SetTextScale(0.5f); },
     "#PROV2\r\n2 = {\r\n    text_scale=0.500000\r\n}\r\n\r\n"},
    {"AScaleOfOneIsNoChange", 1, [](CProvinceTemplate& t) { t.SetTextScale(1.0f); }, ""},
    // Only the name's placing counts at sea.
    {"ASeaProvinceWithItsDefaultsGetsNone", 2,
     [](CProvinceTemplate& t) {
         t.SetCityPosition({7.0f, 1.0f});
         t.SetCityNudge(0.5f);
         t.SetTradePosition({7.0f, 1.0f});
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, PositionsFileTest, ::testing::ValuesIn(kPositionsCases),
                         [](const ::testing::TestParamInfo<SPositionsCase>& info) { return std::string(info.param.name); });

// A positions file that cannot be replaced (here a folder stands in its
// place) is reported, and nothing of the attempt stays behind.
TEST_F(MapTablesTest, APositionsFileThatCannotBeWrittenIsReported) {
    CMap* map = Build(Harbours());
    // Without a change there would be no entry to write for this province.
    map->GetProvinceTemplate(1)->SetTextRotation(0.5f);
    // The file has to go first, because a folder cannot be created under a name that a file holds.
    std::filesystem::remove(m_dir / "map/positions.txt");
    std::filesystem::create_directories(m_dir / "map/positions.txt");
    // Opened only after the build, so that the continent error of Harbours() does not count among
    // the errors below.
    CLogCapture capture;
    EXPECT_FALSE(map->WritePositions());
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("positions"), std::string::npos) << errors[0];
    EXPECT_FALSE(std::filesystem::exists(m_dir / "map/positions.txt.tmp"));
}

}  // namespace
