#include "worldgen/WorldCheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "map/Continent.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "map/RiverTrace.h"
#include "map/Terrain.h"
#include "map/WorldBuilder.h"
#include "system/Log.h"

namespace {

constexpr int32_t kBlockSize = 50;
constexpr int32_t kProvincesPerBlock = 60;
constexpr int32_t kLandPixelLimit = 10922;
constexpr int32_t kIdLimit = 4096;

// Keeps the Error-channel lines of the load. The log system owns the
// manager, so the lines live in a buffer shared with the check.
class CCheckLog : public CLogManager {
public:
    CCheckLog() : m_errors(std::make_shared<std::vector<std::string>>()) {}
    void Write(uint32_t channel, const std::string&, int32_t, const std::string& text) override {
        if (channel == LOG_ERROR) m_errors->push_back(text);
    }
    std::shared_ptr<std::vector<std::string>> m_errors;
};

void Inspect(const CMap& map, SWorldCheckResult& result) {
    auto problem = [&](const std::string& text) { result.problems.push_back(text); };
    int32_t count = map.GetProvinceCount();
    result.provinces = count;
    result.navalCount = map.GetNavalCount();
    if (count > kIdLimit) problem("max_provinces " + std::to_string(count) + " gives ids of 4096 or more");

    bool sea = false, lake = false, island = false, port = false, inlandPort = false;
    bool strait = false, impassable = false, river = false;
    for (int32_t id = 1; id < count; ++id) {
        const CProvinceTemplate* t = map.GetProvinceTemplate(id);
        if (!t) {
            problem("province " + std::to_string(id) + " has no template");
            continue;
        }
        int64_t pixels = int64_t(t->GetPixels().size());
        if (pixels == 0) problem("province " + std::to_string(id) + " has no pixels");
        if (t->IsLand() && pixels >= kLandPixelLimit)
            problem("land province " + std::to_string(id) + " has " + std::to_string(pixels) + " pixels");
        if (t->HasPortSeaProvince()) {
            port = true;
            if (t->GetNavalIndex() < 0) problem("the port of province " + std::to_string(id) + " has no naval index");
            // A port on an inland sea: its position on the inland sea's
            // terrain, the sea a zone of its own that is no lake.
            const SFloatPoint& at = t->GetPortPosition();
            const CTerrain* terrain = map.GetTerrainAt(int32_t(at.x), int32_t(at.y));
            const CProvinceTemplate* water = map.GetProvinceTemplate(t->GetPortSeaProvinceId());
            if (terrain && terrain->IsInlandSea() && water && !water->IsLake()) inlandPort = true;
        }
        if (t->IsSea()) sea = true;
        if (t->IsSea() && t->GetLakeFlag()) lake = true;
        // An island touches only sea (a crossing over a strait aside).
        if (t->IsLand() && t->GetNumNeighbors() > 0) {
            bool alone = true;
            for (const SNeighbor& n : t->GetNeighbors()) {
                const CProvinceTemplate* other = map.GetProvinceTemplate(n.id);
                if (n.kind != NEIGHBOR_SEA && other && other->IsLand()) alone = false;
            }
            island = island || alone;
        }
        for (const SNeighbor& n : t->GetNeighbors()) {
            if (n.kind == NEIGHBOR_SEA && n.through > 0) strait = true;
            if (n.kind == NEIGHBOR_IMPASSABLE) impassable = true;
            if (n.kind == NEIGHBOR_RIVER) river = true;
        }
    }
    if (!sea) problem("no sea province");
    if (!lake) problem("no lake");
    if (!island) problem("no island");
    if (!port) problem("no port");
    if (!inlandPort) problem("no port on an inland sea");
    if (!strait) problem("no strait");
    if (!impassable) problem("no impassable border");
    if (!river) problem("no river crossing");

    // The regions are disjoint groups of up to six provinces, but for one
    // province that lies in three of them (the map modes show the first two).
    std::map<int32_t, int32_t> regionsOf;
    for (const auto& region : map.GetRegions())
        for (int32_t id : region->GetProvinces()) ++regionsOf[id];
    int32_t shared = 0;
    for (const auto& [id, regions] : regionsOf) {
        if (regions == 1) continue;
        if (regions == 3 && shared == 0) shared = id;
        else problem("province " + std::to_string(id) + " lies in " + std::to_string(regions) + " regions");
    }
    if (shared == 0) problem("no province lies in three regions");
    for (const auto& region : map.GetRegions()) {
        const std::vector<int32_t>& ids = region->GetProvinces();
        const bool withShared = std::find(ids.begin(), ids.end(), shared) != ids.end();
        if (int32_t(ids.size()) > (withShared ? 7 : 6))
            problem("region " + region->GetName() + " holds " + std::to_string(ids.size()) + " provinces");
    }

    int32_t w = map.GetWidth(), h = map.GetHeight();
    // Land runs on across the east-west seam, but no province does: its
    // centre, the mean of its pixels, would lie across the map from it.
    bool wrap = false;
    std::set<int32_t> west, across;
    for (int32_t y = 0; y < h; ++y)
        if (const CProvinceTemplate* t = map.GetProvinceTemplateAt(0, y)) west.insert(t->GetId());
    for (int32_t y = 0; y < h; ++y) {
        const CProvinceTemplate* westTemplate = map.GetProvinceTemplateAt(0, y);
        const CProvinceTemplate* east = map.GetProvinceTemplateAt(w - 1, y);
        wrap = wrap || (westTemplate && east && westTemplate->IsLand() && east->IsLand());
        if (east && west.count(east->GetId())) across.insert(east->GetId());
    }
    if (!wrap) problem("no land runs across the east-west seam");
    for (int32_t id : across)
        problem("province " + std::to_string(id) + " has pixels in both the first and the last column");
    // The blank terrain index is the map's "nothing here" (no corner
    // height, no ground texture): no sea may stand on it.
    std::set<int32_t> blankSeas;
    for (const SPixel& pixel : map.GetBlankTerrainPixels(SRect{0, 0, w, h}))
        if (const CProvinceTemplate* t = map.GetProvinceTemplateAt(pixel.x, pixel.y); t && t->IsSea())
            blankSeas.insert(t->GetId());
    for (int32_t id : blankSeas)
        problem("sea province " + std::to_string(id) + " stands on the blank terrain index 255");

    for (int32_t by = 0; by < h; by += kBlockSize)
        for (int32_t bx = 0; bx < w; bx += kBlockSize) {
            std::set<int32_t> ids;
            for (int32_t y = by; y < std::min(h, by + kBlockSize); ++y)
                for (int32_t x = bx; x < std::min(w, bx + kBlockSize); ++x)
                    if (const CProvinceTemplate* t = map.GetProvinceTemplateAt(x, y)) ids.insert(t->GetId());
            if (int32_t(ids.size()) > kProvincesPerBlock)
                problem("the block at (" + std::to_string(bx) + "," + std::to_string(by) + ") holds " +
                        std::to_string(ids.size()) + " provinces");
        }
}

// Every river, traced from its source as the map draws it, reaches water or
// flows into another river: a river ending on land (or one of a single
// pixel) shows that the bitmap lost its course.
void InspectRivers(const CMap& map, SWorldCheckResult& result) {
    const int32_t w = map.GetWidth(), h = map.GetHeight();
    CRiverVisits visited(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (map.GetRiverValue(x, y) != kRiverSourceValue) continue;
            ++result.rivers;
            visited.Add(x, y);
            std::vector<SRiverPoint> river{{x, y, 1}};
            if (TraceRiver(map, river, visited) == ERiverEnd::Land)
                result.problems.push_back("the river from (" + std::to_string(x) + "," + std::to_string(y) +
                                          ") ends on land after " + std::to_string(river.size()) + " points");
        }
    if (result.rivers == 0) result.problems.push_back("no river");
}

// After the headless world marked the coasts: only a coastal province may
// have a port.
void InspectPorts(const CMap& map, SWorldCheckResult& result) {
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvinceTemplate* t = map.GetProvinceTemplate(id);
        if (t && t->HasPortSeaProvince() && !t->IsCoastal())
            result.problems.push_back("province " + std::to_string(id) + " has a port but is not coastal");
    }
}

}  // namespace

SWorldCheckResult CheckWorldFolder(const std::string& folder) {
    SWorldCheckResult result;
    auto* log = new CCheckLog;
    std::shared_ptr<std::vector<std::string>> errors = log->m_errors;
    SetLogManager(log);
    CMap* map = CreateMapFromFolder(folder + "/map");
    const bool built = map && map->IsBuilt();
    if (built) {
        // The pixel lists first: the headless world releases them.
        Inspect(*map, result);
        InspectRivers(*map, result);
        BuildHeadlessWorld(*map);
        InspectPorts(*map, result);
    }
    result.errorLines = *errors;
    for (const std::string& line : *errors) result.problems.push_back("error logged: " + line);
    if (!built) result.problems.push_back("the map of " + folder + " was not built");
    DestroyHeadlessWorld();
    DestroyMap();
    SetLogManager(nullptr);
    return result;
}

bool CheckWorld(const std::string& folder, std::ostream& out) {
    SWorldCheckResult result = CheckWorldFolder(folder);
    for (const std::string& text : result.problems) {
        out << "worldgen: " << text;
        if (text.empty() || text.back() != '\n') out << "\n";
    }
    if (!result.problems.empty()) return false;
    out << "worldgen: " << folder << " passed: " << result.provinces << " province ids, " << result.navalCount
        << " naval indices, " << result.rivers
        << " rivers\n";
    return true;
}
