// Forests on the map: where each block's trees stand (drawn from the map's
// own generator, after the terrain objects), 100 tree templates of four
// stacked squares each turned at random, a pool of 16 dynamic buffers that
// the visible blocks' trees are expanded into, and one shared index buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "graphics/GraphicsDevice.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "mapview/ProvinceManager.h"

namespace {

constexpr int32_t kVerticesPerTree = 16;
constexpr int32_t kIndicesPerTree = 24;
// The squares of a tree from the top: height and the u range of its tile.
constexpr float kSquareHeight[4] = {0.5f, 0.375f, 0.225f, 0.05f};
constexpr float kSquareLow[4] = {0.375f, 0.25f, 0.125f, 0.0f};

}  // namespace

// Scans the block's pixels row by row and gathers the accepted ones by tree type and local
// province before turning them into positions, so that FillTreePool can leave out one province's
// trees as a group. The result depends on the state of m_random, so the scan order decides which
// trees appear.
void CProvinceManager::PlaceBlockTrees(int32_t blockIndex) {
    SMapBlock& block = m_blocks[static_cast<size_t>(blockIndex)];
    const size_t types = static_cast<size_t>(m_treeTypeCount);
    block.treeProvinces.clear();
    block.treePositions.assign(types, {});
    block.treeVariants.assign(types, {});
    block.treeCount = 0;
    const SRect rect = GetBlockRect(blockIndex);
    const SVector2 centre = GetBlockCentre(blockIndex);
    const float centreX = centre.x, centreY = centre.y;
    struct STreePixel {
        int32_t x, y, level;
    };
    // Per type and local province, the pixels in the order met.
    std::vector<std::vector<std::vector<STreePixel>>> found(types);
    // Provinces get dense local numbers in the order their first accepted tree is met: trees met
    // in provinces 812, 40, 812 give 0, 1, 0. The tree types of a block share these numbers.
    std::map<int32_t, int32_t> localOf;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            const CProvinceTemplate* province = m_map->GetProvinceTemplateAt(x, y);
            const CTerrain* terrain = m_map->GetTerrainAt(x, y);
            if (!province || !terrain || terrain->GetTree().empty()) continue;
            const auto type = m_treeIndex.find(terrain->GetTree());
            const CTree* tree = m_map->FindTree(terrain->GetTree());
            if (type == m_treeIndex.end() || !tree) continue;
            const int32_t level = m_map->GetTerrainColorRank(x, y);
            if (level <= 0) continue;
            // The draw comes after the other tests, so a pixel that fails one of them uses up no
            // random number; moving a test across this line would shift the sequence for later
            // pixels. With a density of 0.3 a draw of 0.25 keeps the tree and 0.45 drops it.
            if (m_random.NextFloat() > tree->GetDensity()) continue;
            auto [local, added] = localOf.emplace(province->GetId(), static_cast<int32_t>(localOf.size()));
            if (added) block.treeProvinces[local->second] = province->GetId();
            auto& lists = found[static_cast<size_t>(type->second)];
            if (lists.size() <= static_cast<size_t>(local->second)) lists.resize(static_cast<size_t>(local->second) + 1);
            lists[static_cast<size_t>(local->second)].push_back({x, y, level});
        }
    for (size_t t = 0; t < types; ++t) {
        block.treePositions[t].resize(localOf.size());
        block.treeVariants[t].resize(localOf.size());
        for (size_t local = 0; local < found[t].size(); ++local)
            for (const STreePixel& pixel : found[t][local]) {
                const float px = static_cast<float>(pixel.x), py = static_cast<float>(pixel.y);
                // Positions are offsets from the block's centre, so drawing has to add the centre
                // again; the height is sampled at the map pixel itself.
                block.treePositions[t][local].push_back({px - centreX, GetHeight(px, py), py - centreY});
                // Level 1 gives variant 3 and level 4 gives variant 0; FillTreePool turns the
                // variant into a v offset of 0.25 a step.
                block.treeVariants[t][local].push_back(4 - pixel.level);
                ++block.treeCount;
            }
    }
    m_largestTreeCount = std::max(m_largestTreeCount, block.treeCount);
}

// Places the trees of every block first, because the largest count sizes the index buffer and the
// part of a pool buffer that FillTreePool clears. The template angles come from the same generator
// afterwards, so swapping the two steps would change both.
void CProvinceManager::CreateProvinceTrees() {
    m_largestTreeCount = 0;
    for (size_t b = 0; b < m_blocks.size(); ++b) PlaceBlockTrees(static_cast<int32_t>(b));

    m_treePool.clear();
    for (int32_t i = 0; i < kTreePoolSize; ++i) {
        auto slot = std::make_unique<STreeSlot>();
        slot->firstVertex.assign(static_cast<size_t>(m_treeTypeCount), 0);
        slot->vertexCount.assign(static_cast<size_t>(m_treeTypeCount), 0);
        m_treePool.push_back(std::move(slot));
    }
    CreateTreePoolBuffers();

    // A map without trees needs no index buffer either.
    m_treeIndices.Clear();
    CGraphicsDevice& device = m_graphics->GetDevice();
    if (m_largestTreeCount > 0 && m_treeIndices.CreateIndices(device, kIndicesPerTree * m_largestTreeCount, true))
        if (uint16_t* out = m_treeIndices.LockIndices()) {
            for (int32_t t = 0; t < m_largestTreeCount; ++t)
                for (int32_t q = 0; q < 4; ++q) {
                    // Tree 2, square 1 starts at vertex 16 * 2 + 4 = 36 and gets the indices 36,
                    // 37, 38, 38, 39, 36. The pattern does not depend on the block, so one buffer
                    // can serve the pool.
                    const uint16_t b = static_cast<uint16_t>(kVerticesPerTree * t + 4 * q);
                    const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                              static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
                    std::copy(quad, quad + 6, out + t * kIndicesPerTree + q * 6);
                }
            m_treeIndices.UnlockIndices();
        }

    m_treeTemplates.assign(kTreeTemplates, {});
    for (std::vector<STreeVertex>& tree : m_treeTemplates) {
        const float angle = m_random.NextFloat() * 2.0f * 3.1415927f;
        const float c = std::cos(angle), s = std::sin(angle);
        // The corners lie 1.2 from the tree's axis, a quarter turn apart: at angle 0 they are (0,
        // -1.2), (-1.2, 0), (0, 1.2) and (1.2, 0). One angle serves all four squares, which keeps
        // them aligned.
        const float corners[4][2] = {{1.2f * s, -1.2f * c}, {-1.2f * c, -1.2f * s}, {-1.2f * s, 1.2f * c}, {1.2f * c, 1.2f * s}};
        for (int32_t q = 0; q < 4; ++q) {
            const float low = kSquareLow[q], high = low + 0.125f, y = kSquareHeight[q];
            tree.push_back({corners[0][0], y, corners[0][1], high, 0.0f});
            tree.push_back({corners[1][0], y, corners[1][1], low, 0.0f});
            tree.push_back({corners[2][0], y, corners[2][1], low, 0.25f});
            tree.push_back({corners[3][0], y, corners[3][1], high, 0.25f});
        }
    }
}

std::vector<int32_t> CProvinceManager::GetTreePoolBlocks() const {
    std::vector<int32_t> blocks;
    for (const auto& slot : m_treePool) blocks.push_back(slot->block);
    return blocks;
}

const CGeometryBuffer* CProvinceManager::GetTreePoolBuffer(int32_t slot) const {
    return slot >= 0 && slot < static_cast<int32_t>(m_treePool.size()) ? &m_treePool[static_cast<size_t>(slot)]->buffer
                                                                        : nullptr;
}

// Releases the slots of blocks no longer visible, then gives free slots to visible blocks that
// have none, as far as they last. A block that already holds a slot is not written again here, so
// its winter look and left-out provinces stay as they were when it took the slot.
void CProvinceManager::FillTreePool() {
    if (m_treePool.empty() || m_largestTreeCount <= 0) return;
    std::vector<STreeSlot*> free;
    // Slots already free are gathered before the release below; in the other order a slot just
    // released would be listed twice and handed to two blocks.
    for (const auto& slot : m_treePool)
        if (slot->block < 0) free.push_back(slot.get());
    for (const auto& slot : m_treePool)
        if (slot->block >= 0 &&
            (slot->block >= static_cast<int32_t>(m_blocks.size()) || !m_blocks[static_cast<size_t>(slot->block)].visible)) {
            slot->block = -1;
            free.push_back(slot.get());
        }
    size_t next = 0;
    for (int32_t index : m_visibleBlocks) {
        if (next >= free.size()) break;
        const bool held = std::any_of(m_treePool.begin(), m_treePool.end(),
                                      [index](const std::unique_ptr<STreeSlot>& slot) { return slot->block == index; });
        if (held) continue;
        STreeSlot& slot = *free[next++];
        slot.block = index;
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        // Leaves out provinces whose map state is 2. The counting and the writing loop both ask
        // this, and their answers have to agree or the ranges would not match the vertices.
        auto kept = [&](size_t local) {
            const auto found = block.treeProvinces.find(static_cast<int32_t>(local));
            const CProvinceTemplate* province =
                found == block.treeProvinces.end() ? nullptr : m_map->GetProvinceTemplate(found->second);
            return !province || province->GetMapState() != 2;
        };
        int32_t running = 0;
        for (size_t t = 0; t < block.treePositions.size() && t < slot.firstVertex.size(); ++t) {
            int32_t trees = 0;
            for (size_t local = 0; local < block.treePositions[t].size(); ++local)
                if (kept(local)) trees += static_cast<int32_t>(block.treePositions[t][local].size());
            // Types lie one after another: 3 trees of type 0 and 5 of type 1 give ranges that
            // start at 0 and 48 and hold 48 and 80 vertices.
            slot.firstVertex[t] = running;
            slot.vertexCount[t] = trees * kVerticesPerTree;
            running += trees * kVerticesPerTree;
        }
        auto* out = reinterpret_cast<STreeVertex*>(slot.buffer.LockVertices());
        if (!out) continue;
        // Clears room for the largest block, not just for this one, so trees left over from the
        // slot's previous block shrink to a point and draw nothing.
        std::memset(out, 0, static_cast<size_t>(m_largestTreeCount) * kVerticesPerTree * sizeof(STreeVertex));
        int32_t k = 0;
        for (size_t t = 0; t < block.treePositions.size(); ++t)
            for (size_t local = 0; local < block.treePositions[t].size(); ++local) {
                if (!kept(local)) continue;
                const auto found = block.treeProvinces.find(static_cast<int32_t>(local));
                const CProvince* province =
                    found == block.treeProvinces.end() ? nullptr : m_map->GetMapProvince(found->second);
                // A winter level above 0 moves the tile by half the texture, whatever the level:
                // the top square's u goes from 0.375 .. 0.5 to 0.875 .. 1.
                const float winter = province && province->GetWinter() > 0 ? 0.5f : 0.0f;
                for (size_t i = 0; i < block.treePositions[t][local].size(); ++i, ++k) {
                    const SVector3& at = block.treePositions[t][local][i];
                    const float variant = 0.25f * static_cast<float>(block.treeVariants[t][local][i]);
                    // k runs on across types and provinces in the order the ranges were counted;
                    // trees 0 and 100 of a block share a template.
                    const std::vector<STreeVertex>& shape = m_treeTemplates[static_cast<size_t>(k % kTreeTemplates)];
                    for (int32_t v = 0; v < kVerticesPerTree; ++v) {
                        STreeVertex vertex = shape[static_cast<size_t>(v)];
                        vertex.x += at.x;
                        vertex.y += at.y;
                        vertex.z += at.z;
                        vertex.u += winter;
                        vertex.v += variant;
                        out[k * kVerticesPerTree + v] = vertex;
                    }
                }
            }
        slot.buffer.UnlockVertices();
    }
}
