// The map build from micro-maps: definitions, pixel scan, bounding boxes,
// colour lookup, adjacency (pixels and file), centres and distances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "source/map/MicroMap.h"
#include "system/Log.h"

namespace {

// Colours are packed as 0xRRGGBB, so red 10 is 10 * 65536 = 0x0A0000. The reds rise in steps of
// ten to match Definitions(), which gives id n the red n * 10; a colour changed here alone would
// no longer be found in the definitions.
constexpr uint32_t kRed1 = 0x0A0000;  // 10;0;0
constexpr uint32_t kRed2 = 0x140000;  // 20;0;0
constexpr uint32_t kRed3 = 0x1E0000;  // 30;0;0
constexpr uint32_t kRed4 = 0x280000;  // 40;0;0
constexpr uint32_t kRed5 = 0x320000;  // 50;0;0

// The header uses up record 0, so a table with n provinces needs maxProvinces = n + 1 for its last
// line to be read.
const char* const kHeader = "province;red;green;blue;x;x\r\n";

// Writes the header and then one line for each id from 1 to count, for example "3;30;0;0;x;x" for
// id 3. The red component is id * 10, so count can go up to 25 (red 250) before a component passes
// the limit of 255.
std::string Definitions(int32_t count) {
    std::string text = kHeader;
    for (int32_t id = 1; id <= count; ++id) text += std::to_string(id) + ";" + std::to_string(id * 10) + ";0;0;x;x\r\n";
    return text;
}

// The map is reached through global functions such as GetProvince() as well as through the pointer
// from Build(), so a map left over from one test would be visible to the next.
class MapBuildTest : public ::testing::Test {
protected:
    // Runs before m_dir is destroyed, so the map goes before its folder. Tests that call
    // DestroyMap() themselves in a loop reach this with no map left, so a second call in a row has
    // to be harmless.
    void TearDown() override { DestroyMap(); }

    // Writes the micro-map to disk first and then builds from that folder, so the file parsers are
    // tested along with the build. The pointer is not null even when the build is refused; such a
    // map answers false to IsBuilt(). Tests must not delete it or use it after DestroyMap().
    CMap* Build(const SMicroMap& micro) {
        const std::string folder = micro.Write(m_dir);
        CMap* map = CreateMapFromFolder(folder);
        return map;
    }

    TempDir m_dir;
};

// An 8 x 4 map cut into quarters of 4 x 2 = 8 pixels: ids 1 and 2 on top, 3 and 4 below. Tests
// change single fields of the returned copy, and several of their expected counts rest on these
// sizes.
SMicroMap FourProvinces() {
    SMicroMap m;
    m.rows = {"AAAABBBB", "AAAABBBB", "CCCCDDDD", "CCCCDDDD"};
    m.colours = {{'A', kRed1}, {'B', kRed2}, {'C', kRed3}, {'D', kRed4}};
    m.maxProvinces = 5;
    m.definitions = Definitions(4);
    return m;
}

TEST_F(MapBuildTest, HeaderLineIsTheRecordOfProvinceZeroAndOnlyMaxRecordsAreRead) {
    SMicroMap m = FourProvinces();
    m.maxProvinces = 4;  // header, 1, 2, 3: the line of id 4 is never read
    CLogCapture capture;
    CMap* map = Build(m);
    ASSERT_TRUE(map->IsBuilt());
    EXPECT_EQ(map->GetProvinceColor(0), 0);
    EXPECT_EQ(map->GetProvinceColor(3), 30 * 65536);
    // An unknown colour gives 0, not -1, so this result alone does not tell "not found" from
    // province 0.
    EXPECT_EQ(map->FindProvinceByColor(40, 0, 0), 0);
    // D's pixels belong to province 0.
    EXPECT_EQ(map->GetProvinceIdAt(6, 3), 0);
    EXPECT_EQ(map->GetProvinceTemplateAt(6, 3), map->GetProvinceTemplate(0));
    EXPECT_EQ(map->GetProvinceTemplate(0)->GetPixels().size(), 8u);
}

// B's pixels are painted in A's colour, so all 8 + 8 = 16 pixels go to province 1. Province 2
// still has its template, only without pixels.
TEST_F(MapBuildTest, AColourListedTwiceBelongsToTheFirstId) {
    SMicroMap m = FourProvinces();
    m.definitions = std::string(kHeader) + "1;10;0;0;x;x\r\n2;10;0;0;x;x\r\n3;30;0;0;x;x\r\n4;40;0;0;x;x\r\n";
    m.colours['B'] = kRed1;
    CMap* map = Build(m);
    EXPECT_EQ(map->FindProvinceByColor(10, 0, 0), 1);
    EXPECT_EQ(map->GetProvinceIdAt(7, 0), 1);
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetPixels().size(), 16u);
    EXPECT_TRUE(map->GetProvinceTemplate(2)->GetPixels().empty());
}

TEST_F(MapBuildTest, AShortDefinitionLineNeverSwallowsTheNextLine) {
    SMicroMap m = FourProvinces();
    // Line 2 ends after its fourth field, line 3 lacks fields, line 4 has a
    // negative colour: each stays one record, and the next line is still read.
    m.definitions = std::string(kHeader) + "1;10;0;0\r\n2;20\r\n3;-30;0;0;x\r\n4;40;0;0;x;x\r\n"
                    "5;0;2147483647;0;x\r\n";
    // The header and five lines make six records; with 5 here, the line with the oversized
    // component would not be read.
    m.maxProvinces = 6;
    CLogCapture capture;
    CMap* map = Build(m);
    EXPECT_EQ(map->GetProvinceColor(1), 10 * 65536);
    EXPECT_EQ(map->GetProvinceColor(2), 0);
    EXPECT_EQ(map->GetProvinceColor(3), 0);
    EXPECT_EQ(map->GetProvinceColor(4), 40 * 65536);
    EXPECT_EQ(map->GetProvinceIdAt(7, 3), 4);
    EXPECT_EQ(map->GetProvinceColor(5), 0);
    const std::vector<std::string> expected = {
        "Definitions line 3 has 2 fields where id;red;green;blue are needed; skipped\n",
        "Definitions line 4 gives province 3 a negative colour component; skipped\n",
        "Definitions line 6 gives province 5 a colour component above 255; skipped\n",
    };
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "Definitions"), expected);
}

// The table holds 1 to 4096 records: 0 and 4097 lie just outside either end, and -3 covers a
// negative count.
TEST_F(MapBuildTest, MaxProvincesOutsideTheTableIsRefused) {
    for (int32_t max : {0, -3, 4097}) {
        SMicroMap m = FourProvinces();
        m.maxProvinces = max;
        CLogCapture capture;
        CMap* map = Build(m);
        EXPECT_FALSE(map->IsBuilt()) << max;
        EXPECT_EQ(map->GetProvinceCount(), 0);
        EXPECT_EQ(ChannelLines(capture, LOG_ERROR),
                  std::vector<std::string>{"max_provinces = " + std::to_string(max) +
                                           " lies outside 1 .. 4096; the map is not built\n"});
        // Without a built table there is no province 0 to fall back on, so the lookup answers null
        // here, unlike on a built map.
        EXPECT_EQ(GetProvince(1), nullptr);
        // Each turn ends its own map, so the next value starts without one.
        DestroyMap();
    }
}

TEST_F(MapBuildTest, BlackAndWhitePixelsBelongToNoProvince) {
    SMicroMap m = FourProvinces();
    m.rows = {"A.#ABBBB", "AAAABBBB", "CCCCDDDD", "CCCCDDDE"};
    // A colour that is neither black nor white but has no definition falls to province 0, whereas
    // black and white pixels give -1. Code that tests for "no province" must keep the two cases
    // apart.
    m.colours['E'] = 0x010203;  // missing from the definitions
    CMap* map = Build(m);
    EXPECT_EQ(map->GetProvinceIdAt(1, 0), -1);
    EXPECT_EQ(map->GetProvinceIdAt(2, 0), -1);
    EXPECT_EQ(map->GetProvinceTemplateAt(1, 0), nullptr);
    EXPECT_EQ(map->GetProvinceIdAt(7, 3), 0);
    // Two of A's eight pixels were overpainted in the top row, which leaves 2 + 4 = 6.
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetPixels().size(), 6u);
}

// The map is a cylinder for province lookups: x = -1 becomes 7 and x = 8 becomes 0, while y
// outside 0..3 finds nothing. "Nothing" differs by lookup: null, -1, river value 255 or height 0.
TEST_F(MapBuildTest, LookupsOutsideTheMapAnswerNoneAndXWraps) {
    CMap* map = Build(FourProvinces());
    EXPECT_EQ(map->GetProvinceTemplateAt(0, -1), nullptr);
    EXPECT_EQ(map->GetProvinceTemplateAt(0, 4), nullptr);
    EXPECT_EQ(map->GetProvinceIdAt(3, 4), -1);
    EXPECT_EQ(map->GetProvinceIdAt(-1, 0), 2);  // x wraps to the east edge
    EXPECT_EQ(map->GetProvinceTemplateAt(8, 2), map->GetProvinceTemplate(3));
    EXPECT_EQ(map->GetRiverValue(0, 99), 255);
    EXPECT_EQ(map->GetPixelHeight(0, 99), 0.0f);
    // The terrain lookup finds nothing at x = -1, where the province lookup above wrapped round to
    // province 2.
    EXPECT_EQ(map->GetTerrainAt(-1, 0), nullptr);
}

// The second corner is exclusive: A fills x 0..3 and y 0..1 and gives (4,2). The gaps in the rows
// of B and C do not shrink their boxes, because the other row of each still reaches the full
// width. Province 0 has no pixels and gets an empty box at the origin.
TEST_F(MapBuildTest, BoundingBoxLinesForEveryId) {
    SMicroMap m = FourProvinces();
    m.rows = {"AAAA.BB.", "AAAABBBB", "CCC.DDDD", "CCCCDDDD"};
    CLogCapture capture;
    Build(m);
    const std::vector<std::string> expected = {
        "Bounding Box of 0 => (0,0) - (0,0)\n", "Bounding Box of 1 => (0,0) - (4,2)\n",
        "Bounding Box of 2 => (4,0) - (8,2)\n", "Bounding Box of 3 => (0,2) - (4,4)\n",
        "Bounding Box of 4 => (4,2) - (8,4)\n",
    };
    EXPECT_EQ(LinesStartingWith(capture, LOG_SETUP, "Bounding Box"), expected);
}

// A and B are parted by a gap at x 4 and 5 and meet only across the map edge. E fills the top row
// and F the bottom one, so they would become neighbours if y wrapped as well.
TEST_F(MapBuildTest, AdjacencyWrapsEastToWestButNotOverThePoles) {
    SMicroMap m;
    m.rows = {"EEEEEEEE", "AAAA..BB", "FFFFFFFF"};
    m.colours = {{'A', kRed1}, {'B', kRed2}, {'E', kRed3}, {'F', kRed4}};
    m.maxProvinces = 5;
    m.definitions = Definitions(4);
    CLogCapture capture;
    CMap* map = Build(m);
    EXPECT_TRUE(map->GetProvinceTemplate(1)->IsNeighbor(2));  // A at x 0, B at x 7
    EXPECT_TRUE(map->GetProvinceTemplate(2)->IsNeighbor(1));
    EXPECT_FALSE(map->GetProvinceTemplate(3)->IsNeighbor(4));
    // The strings fix the order of each neighbour list, not just its content: province 1 lists the
    // one beside it (2), then the one below (4), then the one above (3). A list with entries ends
    // in a space, "NONE" does not.
    const std::vector<std::string> expected = {
        "Adjacencies for 0 ==> NONE\n", "Adjacencies for 1 ==> 2 4 3 \n", "Adjacencies for 2 ==> 1 4 3 \n",
        "Adjacencies for 3 ==> 1 2 \n",  "Adjacencies for 4 ==> 1 2 \n",
    };
    EXPECT_EQ(LinesStartingWith(capture, LOG_SETUP, "Adjacencies"), expected);
}

// The black columns at both ends matter: without them, provinces 1 and 5 would touch across the
// east-west edge.
SMicroMap Strip() {
    // Five provinces in a row: 1 2 3 4 5 (each touches only its neighbours).
    SMicroMap m;
    m.rows = {"#AABBCCDDEE#", "#AABBCCDDEE#"};
    m.colours = {{'A', kRed1}, {'B', kRed2}, {'C', kRed3}, {'D', kRed4}, {'E', kRed5}};
    m.maxProvinces = 6;
    m.definitions = Definitions(5);
    return m;
}

// A pair that already touches keeps its place in the list and only changes its kind, as 1;2 does
// from land to river. A distant pair is appended to the lists of both provinces. The empty line is
// passed over, and the line starting with -1 ends the reading.
TEST_F(MapBuildTest, AdjacencyFileChangesTouchingPairsAndAddsDistantOnes) {
    SMicroMap m = Strip();
    m.adjacencies =
        "From;To;Type;Through;Comment\r\n"
        "1;2;river;0;ford\r\n"
        "\r\n"
        "1;3;sea;4;strait\r\n"
        "2;5;impassable;0;wall\r\n"
        "3;5;other;0;x\r\n"
        "-1;-1;;-1;end\r\n"
        "4;5;sea;1;never read\r\n";
    CMap* map = Build(m);
    const CProvinceTemplate* one = map->GetProvinceTemplate(1);
    const CProvinceTemplate* two = map->GetProvinceTemplate(2);
    // An entry holds the kind, the neighbour's id and the province crossed, so the strait from 1
    // to 3 carries 4 as its last value.
    EXPECT_EQ(one->GetNeighbors(), (std::vector<SNeighbor>{{NEIGHBOR_RIVER, 2, 0}, {NEIGHBOR_SEA, 3, 4}}));
    EXPECT_EQ(two->GetNeighbors(),
              (std::vector<SNeighbor>{{NEIGHBOR_RIVER, 1, 0}, {NEIGHBOR_LAND, 3, 0}, {NEIGHBOR_IMPASSABLE, 5, 0}}));
    // Pixel neighbours 2 and 4 come first, then the file's additions in file order. The type
    // "other" gives a plain land border to 5.
    EXPECT_EQ(map->GetProvinceTemplate(3)->GetNeighbors(),
              (std::vector<SNeighbor>{{NEIGHBOR_LAND, 2, 0}, {NEIGHBOR_LAND, 4, 0}, {NEIGHBOR_SEA, 1, 4}, {NEIGHBOR_LAND, 5, 0}}));
    // An impassable entry stays in the neighbour list, so being listed does not mean that a unit
    // can cross; path code has to ask this question separately.
    EXPECT_FALSE(two->IsPassableNeighbor(5));
    EXPECT_TRUE(two->IsPassableNeighbor(1));
    // The argument is an index into the list, not an id: province 4 has 3 at index 0 and 5 at
    // index 1. The border is still land because the sea line for 4;5 comes after the end mark.
    EXPECT_EQ(map->GetProvinceTemplate(4)->GetNeighborEntry(1), (SNeighbor{NEIGHBOR_LAND, 5, 0}));
}

// This file has no -1 line, so reading also stops at the end of the file. Each refused line is
// skipped alone, and the last line still takes effect after four bad ones.
TEST_F(MapBuildTest, AShortOrBadAdjacencyLineNeverSwallowsTheNextLine) {
    SMicroMap m = Strip();
    m.adjacencies =
        "From;To;Type;Through;Comment\r\n"
        "1;3;sea;2\r\n"       // four fields: complete, the next line stays its own
        "1;4\r\n"             // too short
        "2;9;sea;0;x\r\n"     // 9 does not exist
        "2;4;sea;77;x\r\n"    // neither does the province crossed
        "0;4;sea;0;x\r\n"     // province 0 takes no part
        "1;5;impassable;0;x\r\n";
    CLogCapture capture;
    CMap* map = Build(m);
    EXPECT_TRUE(map->GetProvinceTemplate(1)->IsNeighbor(3));
    EXPECT_FALSE(map->GetProvinceTemplate(1)->IsNeighbor(4));
    EXPECT_FALSE(map->GetProvinceTemplate(2)->IsNeighbor(4));
    // Index 0 is province 4, the pixel neighbour; the file's entry for 1 follows it.
    EXPECT_EQ(map->GetProvinceTemplate(5)->GetNeighborEntry(1), (SNeighbor{NEIGHBOR_IMPASSABLE, 1, 0}));
    // The bracketed ids are from, to and through, without the type. A through value of 0 is
    // accepted as it stands, but 0 as an end of the pair is refused.
    const std::vector<std::string> expected = {
        "Adjacency line 3 has 2 fields where from;to;type;through are needed; skipped\n",
        "Adjacency line 4 names a province that does not exist (2;9;0); skipped\n",
        "Adjacency line 5 names a province that does not exist (2;4;77); skipped\n",
        "Adjacency line 6 names no province; skipped\n",
    };
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR), expected);
}

// The division drops the remainder: A's x values add up to 7 and 7 / 4 gives 1, its y values to 5
// and 5 / 4 gives 1.
TEST_F(MapBuildTest, CentreIsTheIntegerMeanAndPositionsDefaultToTheNearestPixel) {
    SMicroMap m;
    // A: pixels (1,1) (2,1) (3,1) (1,2): mean (1,1) + rest -> centre (1, 1);
    // B: (5,1) (6,1) (6,2) (7,2): sums 24/4 = 6, 6/4 = 1 -> centre (6, 1).
    m.rows = {"........", ".AAA.BB.", ".A....BB"};
    m.colours = {{'A', kRed1}, {'B', kRed2}};
    m.maxProvinces = 4;
    m.definitions = Definitions(3);
    CMap* map = Build(m);
    const CProvinceTemplate* b = map->GetProvinceTemplate(2);
    EXPECT_EQ(b->GetCentre(), (SPixel{6, 1}));
    EXPECT_EQ(b->GetDefaultPosition(), (SPixel{6, 1}));
    EXPECT_EQ(b->GetUnitPosition(), (SPixel{6, 1}));
    EXPECT_EQ(b->GetCityPosition(), (SFloatPoint{6.0f, 1.0f}));
    EXPECT_EQ(b->GetTextPosition(), (SFloatPoint{6.0f, -1.0f}));
    EXPECT_EQ(b->GetTextScale(), 1.0f);
    // Pixels are relative to the centre now.
    EXPECT_EQ(b->GetPixels().front(), (SPixel{-1, 0}));
    // No pixels: centre and default position (1, 1).
    const CProvinceTemplate* empty = map->GetProvinceTemplate(3);
    EXPECT_EQ(empty->GetCentre(), (SPixel{1, 1}));
    EXPECT_EQ(empty->GetDefaultPosition(), (SPixel{1, 1}));
}

// The pixels are relative to their mean, which is the centre except where
// the centre became (1, 1): the pixel origin places them on the map again.
TEST_F(MapBuildTest, PixelOriginPlacesTheRelativePixelsOnTheMap) {
    SMicroMap m;
    // A: mean (5, 1) is its centre; B: mean (1, 0) lies on row 0, so the
    // centre is (1, 1) but the pixels stay relative to (1, 0); C: mean
    // (0, 1) on column 0; D has no pixels.
    m.rows = {"BBB.....", "C....AA.", "C....AA."};
    m.colours = {{'A', kRed1}, {'B', kRed2}, {'C', kRed3}};
    m.maxProvinces = 5;
    m.definitions = Definitions(4);
    CMap* map = Build(m);
    // Centre and origin are listed apart because they differ as soon as a mean has a zero
    // coordinate.
    struct SCase {
        int32_t id;
        SPixel centre, origin;
    };
    for (const SCase& c : {SCase{1, {5, 1}, {5, 1}}, SCase{2, {1, 1}, {1, 0}}, SCase{3, {1, 1}, {0, 1}},
                           SCase{4, {1, 1}, {0, 0}}}) {
        const CProvinceTemplate* t = map->GetProvinceTemplate(c.id);
        EXPECT_EQ(t->GetCentre(), c.centre) << c.id;
        EXPECT_EQ(t->GetPixelOrigin(), c.origin) << c.id;
        // Adding the centre instead of the origin would fail for B: its pixel (0,0) is stored as
        // (-1,0), and the centre (1,1) would put it at (0,1), which belongs to C. D has no pixels,
        // so for it only the two checks above count.
        for (const SPixel& p : t->GetPixels())
            EXPECT_EQ(map->GetProvinceIdAt(t->GetPixelOrigin().x + p.x, t->GetPixelOrigin().y + p.y), c.id) << c.id;
    }
}

// The nearest pixel is replaced only by one that is strictly nearer, so the scan order decides a
// tie. A comparison that accepted equal distances would give (3,2).
TEST_F(MapBuildTest, DefaultPositionTiesGoToTheFirstPixel) {
    SMicroMap m;
    // Pixels (1,2) and (3,2): centre (2, 2) is not a pixel; both lie 1 away.
    m.rows = {".....", ".....", ".A.A.", "....."};
    m.colours = {{'A', kRed1}};
    m.maxProvinces = 2;
    m.definitions = Definitions(1);
    CMap* map = Build(m);
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetCentre(), (SPixel{2, 2}));
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetDefaultPosition(), (SPixel{1, 2}));
}

// A and B lie 4980 columns apart directly but 5000 - 4980 = 20 across the edge, and the shorter
// way counts. The raw value is in thousandths, hence 20000. The top row stays empty because a mean
// on row 0 would move the centre to (1,1) and spoil the distances.
TEST_F(MapBuildTest, DistanceWrapsEastToWest) {
    SMicroMap m;
    std::string row(5000, '.');
    row[10] = 'A';
    row[4990] = 'B';
    std::string south(5000, '.');
    south[2500] = 'C';
    m.rows = {std::string(5000, '.'), row, std::string(5000, '.'), std::string(5000, '.'), south};
    m.colours = {{'A', kRed1}, {'B', kRed2}, {'C', kRed3}};
    m.maxProvinces = 4;
    m.definitions = Definitions(3);
    CMap* map = Build(m);
    EXPECT_EQ(map->GetDistance(1, 2).GetRaw(), 20000);
    EXPECT_EQ(map->GetDistance(2, 1).GetRaw(), 20000);
    // dx = 2490 (not wrapped), dy = 3: sqrt gives 2490.0018.
    EXPECT_EQ(map->GetDistance(1, 3).GetRaw(), 2490002);
    // An id outside the table gives distance 0, the same as no distance at all, so callers cannot
    // detect a bad id from the result.
    EXPECT_EQ(map->GetDistance(1, 99).GetRaw(), 0);
}

TEST_F(MapBuildTest, GetProvinceOutsideTheTableLogsAndAnswersProvinceZero) {
    CMap* map = Build(FourProvinces());
    // Starts only after the build, so the expected lines hold nothing but the messages of the
    // lookups below.
    CLogCapture capture;
    EXPECT_EQ(GetProvince(-1), map->GetMapProvince(0));
    // With five records the last valid id is 4, which makes 5 the first one outside.
    EXPECT_EQ(GetProvince(5), map->GetMapProvince(0));
    EXPECT_EQ(GetProvince(4), map->GetMapProvince(4));
    const std::vector<std::string> expected = {"Province -1 referenced but does nor exist\n",
                                               "Province 5 referenced but does nor exist\n"};
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR), expected);
    EXPECT_EQ(GetProvince(4)->GetTemplate(), map->GetProvinceTemplate(4));
}

// An unknown key costs one message and nothing else; the build carries on.
TEST_F(MapBuildTest, UnknownMapKeyIsLogged) {
    SMicroMap m = FourProvinces();
    m.extraDefaultMap = "colour_scheme = \"x\"\r\n";
    CLogCapture capture;
    CMap* map = Build(m);
    EXPECT_TRUE(map->IsBuilt());
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR),
              std::vector<std::string>{"Unknown field 'colour_scheme' in mapfile\n"});
}

// A block where the map file wants a file name or a number is logged and
// passed over whole: its entries are not taken for the file's own, and its
// closing brace does not end the file before the fields after it.
TEST_F(MapBuildTest, ABlockWhereAMapFieldValueBelongsIsPassedOverWhole) {
    // One key that takes a file name, one that takes a number and one whose own file is needed
    // later for the terrain lookup.
    for (const char* key : {"region", "max_provinces", "terrain_definition"}) {
        SCOPED_TRACE(key);
        SMicroMap m = FourProvinces();
        m.extraDefaultMap = std::string(key) + " = { climate = \"none.txt\" max_provinces = 2 }\r\n" +
                            "colour_scheme = \"x\"\r\n";
        CLogCapture capture;
        CMap* map = Build(m);
        EXPECT_TRUE(map->IsBuilt());
        // The max_provinces = 2 inside the block would show up here if it were taken for the
        // file's own field.
        EXPECT_EQ(map->GetProvinceCount(), 5);
        EXPECT_NE(map->FindTerrain("plains"), nullptr);
        // The message about colour_scheme proves that reading went on behind the block's closing
        // brace.
        const std::vector<std::string> expected = {
            "Field '" + std::string(key) + "' in mapfile holds a block where a value belongs; skipped\n",
            "Unknown field 'colour_scheme' in mapfile\n"};
        EXPECT_EQ(ChannelLines(capture, LOG_ERROR), expected);
        DestroyMap();
    }
}

TEST_F(MapBuildTest, PixelHeightFormula) {
    SMicroMap m = FourProvinces();
    m.topology = 255;
    CMap* map = Build(m);
    EXPECT_NEAR(map->GetPixelHeight(0, 0), 24.99f, 1e-4f);
    // 511 / 730 is 0.7, so the height is 2 * 0.49 * 25.5 = 24.99.
    const float a = 511.0f / 730.0f;
    // This comparison is exact, so the order of the float operations, with a * a taken first, has
    // to match the map's own formula; regrouping either side can change the last bit.
    EXPECT_EQ(map->GetPixelHeight(0, 0), 2.0f * (a * a) * 25.5f);
    // Heights do not wrap in x: one column west of the map is 0, not the height of the east edge.
    EXPECT_EQ(map->GetPixelHeight(-1, 0), 0.0f);
    // Inside, every pixel the same: the bilinear height is that height.
    EXPECT_EQ(map->GetHeightAt(3.0f, 2.0f), map->GetPixelHeight(0, 0));
}

}  // namespace

TEST_F(MapBuildTest, AnIndexBitmapOfTheWrongDepthIsNotUsed) {
    // A 24-bit river picture is refused: the map answers as without rivers
    // (not as if every pixel held river index 0, which would turn every land
    // border into a river crossing).
    const std::string folder = FourProvinces().Write(m_dir);
    // The picture has the map's own size of 8 x 4, so its depth is the only reason to refuse it.
    const std::vector<uint8_t> bytes = CBitmap(8, 4, 24).SaveToBytes();
    // The string is made from the byte range because bitmap data contains zero bytes, at which a C
    // string would end.
    m_dir.WriteFile("map/rivers.bmp", std::string(bytes.begin(), bytes.end()));
    CLogCapture capture;
    CMap* map = CreateMapFromFolder(folder);
    ASSERT_TRUE(map->IsBuilt());
    EXPECT_EQ(map->GetRiverValue(0, 0), 255);
    EXPECT_EQ(map->GetRiverValue(7, 3), 255);
    const CProvinceTemplate* a = map->GetProvinceTemplate(1);
    // Stops the test if the neighbour is missing, since the next line uses the index to read the
    // list.
    ASSERT_GE(a->GetNeighborIndex(2), 0);
    EXPECT_EQ(a->GetNeighborEntry(a->GetNeighborIndex(2)).kind, NEIGHBOR_LAND);
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "The bitmap"),
              std::vector<std::string>{"The bitmap " + folder + "/rivers.bmp has 24 bits per pixel, not 8; not used\n"});
}
