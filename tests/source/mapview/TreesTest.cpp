// Trees on the recording device: where they stand by the tree level of the
// pixel's palette index and the density, the block's variants, the pool's
// slots filled with templates that repeat after 100, the winter half of the
// texture, and a map without trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/ProvinceManager.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/mapview/GroundWorldFixture.h"

namespace {

// 60 x 8 pixels of one province: palette index 1 (first of the forest's
// colours: tree level 4) west of x = 10, index 5 (the fifth: no tree) to
// x = 20, index 2 (level 3, variant 1) beyond.
std::vector<std::string> TreeTerrain() {
    return std::vector<std::string>(8, std::string(10, '1') + std::string(10, '5') + std::string(40, '2'));
}

SMicroMap TreeFiles(bool trees) {
    SMicroMap m = LetterProvinces("A");
    m.terrainDefinitions = std::string("forest = { color = { 1 2 3 4 5 } movement_cost = 1.0") +
                           (trees ? " tree = \"leafwood\"" : "") + " }\r\n";
    m.trees = "leafwood = { texture = \"leafwood.dds\" tree_density = 1.000 }\r\n";
    return m;
}

std::vector<CProvinceManager::STreeVertex> PoolVertices(const CProvinceManager& manager, int32_t slot) {
    std::vector<CProvinceManager::STreeVertex> out;
    const auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(manager.GetTreePoolBuffer(slot)->GetBuffer());
    if (!buffer) return out;
    out.resize(buffer->GetData().size() / sizeof(CProvinceManager::STreeVertex));
    std::memcpy(out.data(), buffer->GetData().data(), out.size() * sizeof(CProvinceManager::STreeVertex));
    return out;
}

}  // namespace

TEST(TreesTest, TreesStandByTheirLevelAndFillAPoolSlotOfTheVisibleBlock) {
    CGroundWorld world(std::vector<std::string>(8, std::string(60, 'A')), TreeTerrain(), TreeFiles(true));
    CProvinceManager& manager = world.Manager();
    // Density 1.0: every pixel of a level above 0; the fifth colour none.
    EXPECT_EQ(world.Block(0).treeCount, (10 + 30) * 8);
    EXPECT_EQ(world.Block(1).treeCount, 10 * 8);
    EXPECT_EQ(manager.GetLargestTreeCount(), 320);
    ASSERT_EQ(world.Block(0).treePositions.size(), 1u);
    const std::vector<int32_t>& variants = world.Block(0).treeVariants[0][0];
    EXPECT_EQ(variants.front(), 0);
    EXPECT_EQ(variants[10], 1);  // row 0, x = 20: index 2
    EXPECT_EQ(manager.GetTreeIndices().GetIndexCount(), 24 * 320);

    world.Look(25.0f, 4.0f, 40.0f);
    const std::vector<int32_t> blocks = manager.GetTreePoolBlocks();
    ASSERT_EQ(blocks.size(), 16u);
    EXPECT_EQ(blocks[0], 0);
    const std::vector<CProvinceManager::STreeVertex> vertices = PoolVertices(manager, 0);
    ASSERT_EQ(vertices.size(), 16u * 320u);
    // Tree k takes template k mod 100: the 101st is template 0 again, at
    // its own place.
    const auto& templates = manager.GetTreeTemplates();
    ASSERT_EQ(templates.size(), 100u);
    const SVector3& at = world.Block(0).treePositions[0][0][100];
    EXPECT_FLOAT_EQ(vertices[100 * 16].x, templates[0][0].x + at.x);
    EXPECT_FLOAT_EQ(vertices[100 * 16].z, templates[0][0].z + at.z);
    EXPECT_FLOAT_EQ(vertices[100 * 16].v, templates[0][0].v + 0.25f * static_cast<float>(world.Block(0).treeVariants[0][0][100]));
    EXPECT_FLOAT_EQ(vertices[0].u, templates[0][0].u);
    // The top square of a template at 0.5, its tile's u from 0.375 to 0.5.
    EXPECT_FLOAT_EQ(templates[3][0].y, 0.5f);
    EXPECT_FLOAT_EQ(templates[3][0].u, 0.5f);
    EXPECT_FLOAT_EQ(templates[3][1].u, 0.375f);
    EXPECT_FLOAT_EQ(templates[3][15].y, 0.05f);
}

TEST(TreesTest, AProvinceInWinterShowsTheRightHalfOfTheTexture) {
    CGroundWorld world(std::vector<std::string>(8, std::string(60, 'A')), TreeTerrain(), TreeFiles(true));
    CProvinceManager& manager = world.Manager();
    // A save's winter level, whatever the climate allows.
    CInput input = CInput::Text("winter=2\n}\n", "save");
    world.map->GetMapProvince(1)->Read(*input);
    ASSERT_EQ(world.map->GetMapProvince(1)->GetWinter(), 2);
    world.Look(25.0f, 4.0f, 40.0f);
    const std::vector<CProvinceManager::STreeVertex> vertices = PoolVertices(manager, 0);
    ASSERT_FALSE(vertices.empty());
    EXPECT_FLOAT_EQ(vertices[0].u, manager.GetTreeTemplates()[0][0].u + 0.5f);
}

TEST(TreesTest, AMapWithoutTreesMakesNoPoolBuffers) {
    CGroundWorld world(std::vector<std::string>(8, std::string(60, 'A')), TreeTerrain(), TreeFiles(false));
    CProvinceManager& manager = world.Manager();
    EXPECT_EQ(manager.GetLargestTreeCount(), 0);
    EXPECT_EQ(manager.GetTreePoolBuffer(0)->GetVertexCount(), 0);
    EXPECT_EQ(manager.GetTreeIndices().GetIndexCount(), 0);
    world.Look(25.0f, 4.0f, 40.0f);
    EXPECT_EQ(manager.GetTreePoolBlocks()[0], -1);
}

TEST(TreesTest, TheSameMapGivesTheSameTrees) {
    // Half the forest's density: which pixels get a tree follows the stream.
    SMicroMap files = TreeFiles(true);
    files.trees = "leafwood = { texture = \"leafwood.dds\" tree_density = 0.500 }\r\n";
    uint64_t first = 0;
    for (int32_t run = 0; run < 2; ++run) {
        CGroundWorld world(std::vector<std::string>(8, std::string(60, 'A')), TreeTerrain(), files);
        uint64_t hash = 1469598103934665603ull;
        auto add = [&hash](const void* data, size_t size) {
            for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
        };
        for (const SMapBlock& block : world.Manager().GetBlocks())
            for (size_t t = 0; t < block.treePositions.size(); ++t)
                for (size_t local = 0; local < block.treePositions[t].size(); ++local) {
                    add(block.treePositions[t][local].data(), block.treePositions[t][local].size() * sizeof(SVector3));
                    add(block.treeVariants[t][local].data(), block.treeVariants[t][local].size() * sizeof(int32_t));
                }
        for (const auto& shape : world.Manager().GetTreeTemplates())
            add(shape.data(), shape.size() * sizeof(CProvinceManager::STreeVertex));
        if (run == 0) first = hash;
        else EXPECT_EQ(hash, first);
        EXPECT_LT(world.Block(0).treeCount, 320);
        EXPECT_GT(world.Block(0).treeCount, 0);
    }
    // The trees as first placed: a change to the draws or their order shows.
    EXPECT_EQ(first, 12240355514818813421ull) << first;
}

// A changed province's update refills the tree slots of every block its
// list's rectangles meet, not only the last province's: A (block 0) and B
// (block 2) change, C between them does not.
TEST(TreesTest, AnUpdateRefillsTheSlotsOfEveryChangedProvincesBlocks) {
    std::vector<std::string> rows(8, std::string(50, 'A') + std::string(50, 'C') + std::string(10, 'B'));
    SMicroMap files = TreeFiles(true);
    SMicroMap letters = LetterProvinces("ACB");
    files.colours = letters.colours;
    files.definitions = letters.definitions;
    files.maxProvinces = letters.maxProvinces;
    CGroundWorld world(rows, std::vector<std::string>(8, std::string(110, '1')), files);
    CProvinceManager& manager = world.Manager();
    world.Look(55.0f, 4.0f, 40.0f);
    ASSERT_EQ(manager.GetTreePoolBlocks()[0], 0);
    ASSERT_EQ(manager.GetTreePoolBlocks()[2], 2);
    const float before0 = PoolVertices(manager, 0)[0].u;
    const float before2 = PoolVertices(manager, 2)[0].u;
    for (int32_t id : {1, 3}) {
        CInput input = CInput::Text("winter=1\n}\n", "save");
        world.map->GetMapProvince(id)->Read(*input);
    }
    manager.ApplyMapUpdates(0x8, {1, 3});
    EXPECT_FLOAT_EQ(PoolVertices(manager, 0)[0].u, before0 + 0.5f);
    EXPECT_FLOAT_EQ(PoolVertices(manager, 2)[0].u, before2 + 0.5f);
}

namespace {

// The world x view x projection a draw's program had; empty for none.
std::vector<float> DrawnMatrix(const CRecordingGraphicsDevice::SRecordedDraw& draw) {
    for (const SProgramParameter& parameter : draw.programParameters)
        if (parameter.name == "WorldViewProjectionMatrix")
            return std::vector<float>(parameter.values.begin(), parameter.values.begin() + parameter.count);
    return {};
}

}  // namespace

// The terrain shader places every vertex by world x view x projection: the
// trees of a pool slot and a block's blank patch take their own block's, as
// the block's land does, whatever block was drawn last.
TEST(TreesTest, TreesAndTheBlankPatchArePlacedByTheirOwnBlocksMatrix) {
    std::vector<std::string> terrain(8, std::string(110, '1'));
    terrain[3][5] = 'z';
    terrain[3][60] = 'z';
    // A province to a block: each block's land has its own vertices.
    SMicroMap files = TreeFiles(true);
    const SMicroMap letters = LetterProvinces("ABC");
    files.colours = letters.colours;
    files.definitions = letters.definitions;
    files.maxProvinces = letters.maxProvinces;
    files.terrainDefinitions += "wasteland = { color = { 255 } movement_cost = 2.0 }\r\n";
    CGroundWorld world(std::vector<std::string>(8, std::string(50, 'A') + std::string(50, 'B') + std::string(10, 'C')),
                       terrain, files);
    CProvinceManager& manager = world.Manager();
    world.Look(55.0f, 4.0f, 40.0f);
    ASSERT_EQ(manager.GetVisibleBlocks().size(), 3u);

    // Each block's land, then the layers, the land last drawn between them.
    std::map<int32_t, std::vector<float>> land;
    std::map<const void*, int32_t> streams;
    for (int32_t b = 0; b < 3; ++b) streams[world.Block(b).landVertices.GetBuffer()] = b;
    size_t mark = world.recorder->GetDraws().size();
    manager.DrawTerrain();
    for (size_t i = mark; i < world.recorder->GetDraws().size(); ++i) {
        const auto& draw = world.recorder->GetDraws()[i];
        const auto found = streams.find(draw.state.stream);
        if (found != streams.end()) land[found->second] = DrawnMatrix(draw);
    }
    ASSERT_EQ(land.size(), 3u);
    EXPECT_NE(land[0], land[1]);

    std::map<const void*, int32_t> layers;
    const std::vector<int32_t> slots = manager.GetTreePoolBlocks();
    for (int32_t slot = 0; slot < CProvinceManager::kTreePoolSize; ++slot)
        if (slots[size_t(slot)] >= 0) layers[manager.GetTreePoolBuffer(slot)->GetBuffer()] = slots[size_t(slot)];
    for (int32_t b = 0; b < 2; ++b) {
        ASSERT_FALSE(world.Block(b).ptiMesh.IsEmpty()) << b;
        layers[world.Block(b).ptiMesh.GetBuffer()] = b;
    }
    mark = world.recorder->GetDraws().size();
    manager.DrawTrees();
    manager.DrawPtiMeshes();
    int32_t drawn = 0;
    for (size_t i = mark; i < world.recorder->GetDraws().size(); ++i) {
        const auto& draw = world.recorder->GetDraws()[i];
        const auto found = layers.find(draw.state.stream);
        ASSERT_NE(found, layers.end()) << "draw " << i - mark;
        EXPECT_EQ(DrawnMatrix(draw), land[found->second]) << "draw " << i - mark << " of block " << found->second;
        ++drawn;
    }
    // Three blocks of trees and two blank patches.
    EXPECT_EQ(drawn, 5);
}

// Seventeen blocks in view and sixteen pool slots: the first sixteen of the
// view's queue take a slot each and the seventeenth has none until a block
// with a slot leaves the view.
TEST(TreesTest, TheSeventeenthVisibleBlockWaitsForAFreedSlot) {
    // 20 x 4 blocks of forest, seen through a window four times as wide as
    // it is high.
    CGroundWorld world(std::vector<std::string>(200, std::string(1000, 'A')),
                       std::vector<std::string>(200, std::string(1000, '1')), TreeFiles(true));
    // The map camera takes its aspect from the screen it is made for.
    CKT7Graphics wide(std::make_unique<CRecordingGraphicsDevice>(2048, 512), 2048, 512);
    world.camera = std::make_unique<CMapCamera>(wide, world.map->GetWidth(), world.map->GetHeight());
    world.view = world.graphics->CreateView(0, 2048u | (512u << 16), world.camera->GetCamera().GetEye(),
                                            world.camera->GetCamera().GetLookAt(), world.camera->GetCamera().GetUp(),
                                            false, 0.785f, 4.0f, 8.0f, 250.0f, true);
    world.holder->SetCamera(world.camera.get());
    world.holder->SetView(world.view);
    CProvinceManager& manager = world.Manager();
    float zoom = 40.0f;
    for (; zoom < 100.0f && manager.GetVisibleBlocks().size() < 17; zoom += 1.0f) world.Look(500.0f, 100.0f, zoom);
    const std::vector<int32_t> visible(manager.GetVisibleBlocks().begin(), manager.GetVisibleBlocks().end());
    ASSERT_GE(visible.size(), 17u) << "at zoom " << zoom;
    // The first sixteen in queue order, each once; the rest wait.
    const std::vector<int32_t> held = manager.GetTreePoolBlocks();
    std::vector<int32_t> sorted = held;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> expected(visible.begin(), visible.begin() + 16);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    const int32_t waiting = visible[16];
    EXPECT_EQ(std::count(held.begin(), held.end(), waiting), 0);

    // The queue runs row by row: south a little at a time until a block of
    // the top rows, which hold the slots, has left the view. The waiting
    // block, still in view, has a slot then, and every slot's block is in
    // view.
    bool lost = false;
    for (float y = 101.0f; y < 150.0f && !lost; y += 1.0f) {
        world.Look(500.0f, y, zoom - 1.0f);
        const auto& now = manager.GetVisibleBlocks();
        lost = std::any_of(held.begin(), held.end(),
                           [&](int32_t block) { return std::find(now.begin(), now.end(), block) == now.end(); });
    }
    ASSERT_TRUE(lost);
    const auto& now = manager.GetVisibleBlocks();
    ASSERT_NE(std::find(now.begin(), now.end(), waiting), now.end());
    const std::vector<int32_t> after = manager.GetTreePoolBlocks();
    EXPECT_EQ(std::count(after.begin(), after.end(), waiting), 1);
    for (int32_t block : after)
        if (block >= 0) { EXPECT_NE(std::find(now.begin(), now.end(), block), now.end()) << block; }
}
