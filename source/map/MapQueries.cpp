// The map's answers once it is built: provinces and heights under pixels,
// distances, picking, terrain and tree lookups.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <glm/glm.hpp>

#include "core/Bitmap.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/Path.h"
#include "data/Writer.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "system/Log.h"

CProvinceTemplate* CMap::GetProvinceTemplateAt(int32_t x, int32_t y) const { return GridAt(x, y); }

int32_t CMap::GetProvinceIdAt(int32_t x, int32_t y) const {
    x = WrapX(x);
    if (!m_provinceBitmap->Contains(x, y) || IsBorderColour(x, y)) return -1;
    const uint32_t rgb = m_provinceBitmap->GetRgb(x, y);
    return FindProvinceByColor(int32_t(rgb >> 16), int32_t((rgb >> 8) & 0xFF), int32_t(rgb & 0xFF));
}

uint8_t CMap::GetRiverValue(int32_t x, int32_t y) const {
    // Outside the river bitmap there is no river: the background value.
    x = WrapX(x);
    if (!m_riverBitmap->Contains(x, y)) return 255;
    return m_riverBitmap->GetIndex(x, y);
}

float CMap::GetPixelHeight(int32_t x, int32_t y) const {
    int32_t v = 0;
    if (x >= 0 && y >= 0 && x < m_width && y < m_height) v = m_topologyBitmap->GetIndex(x, y);
    const float a = static_cast<float>(v + 256) / 730.0f;
    return 2.0f * (a * a) * (static_cast<float>(v) / 10.0f);
}

namespace {

// True when the float truncates to an int32_t: finite and within range (a
// plain conversion of anything else is undefined).
bool FitsPixelIndex(float value) { return std::isfinite(value) && std::fabs(value) < 2147483648.0f; }

}  // namespace

float CMap::GetHeightAt(float x, float y) const {
    const float px = x + 0.5f;
    const float py = y + 0.5f;
    // A position no pixel index can hold lies off the map, where every pixel
    // height is 0. (Within the range i - 1 cannot overflow: i > INT32_MIN.)
    if (!FitsPixelIndex(px) || !FitsPixelIndex(py)) return 0.0f;
    const int32_t i = static_cast<int32_t>(px);
    const int32_t j = static_cast<int32_t>(py);
    const float fx = px - static_cast<float>(i);
    const float fy = py - static_cast<float>(j);
    const float a = GetPixelHeight(i - 1, j - 1) + (GetPixelHeight(i - 1, j) - GetPixelHeight(i - 1, j - 1)) * fy;
    const float b = GetPixelHeight(i, j - 1) + (GetPixelHeight(i, j) - GetPixelHeight(i, j - 1)) * fy;
    return a + (b - a) * fx;
}

CFixedPoint CMap::GetDistance(int32_t a, int32_t b) const {
    const CProvinceTemplate* ta = GetProvinceTemplate(a);
    const CProvinceTemplate* tb = GetProvinceTemplate(b);
    if (!ta || !tb) return CFixedPoint(0);
    int32_t dx = ta->GetCentre().x - tb->GetCentre().x;
    const int32_t dy = ta->GetCentre().y - tb->GetCentre().y;
    if (std::abs(dx) > m_width / 2) dx = m_width - std::abs(dx);
    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    return FixedFromFloat(distance);
}

glm::vec2 CMap::PickUnwrapped(float screenX, float screenY) const {
    const SPickCamera camera = m_screen->GetPickCamera();
    const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
    const glm::vec3 nearPoint = UnprojectPick(camera, inverse, screenX, screenY, 0.0f);
    const glm::vec3 direction = UnprojectPick(camera, inverse, screenX, screenY, 1.0f) - nearPoint;
    // The line through both points meets the plane y = 0 (a line parallel to
    // it meets it nowhere: the near point stands for it).
    glm::vec3 hit = nearPoint;
    if (direction.y != 0.0f) hit = nearPoint + direction * (-nearPoint.y / direction.y);
    return glm::vec2(camera.originX + hit.x, camera.originZ + hit.z);
}

glm::vec3 CMap::PickMapPosition(float screenX, float screenY) const {
    if (!m_screen) return glm::vec3(0.0f);
    const glm::vec2 raw = PickUnwrapped(screenX, screenY);
    // An empty viewport or a camera without an inverse meets the ground at
    // no number at all: the origin, as without a screen.
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return glm::vec3(0.0f);
    float mapX = raw.x;
    float mapZ = raw.y;
    const float width = static_cast<float>(m_width);
    const float height = static_cast<float>(m_height);
    if (mapX < 0.0f) mapX += width;
    else if (mapX >= width) mapX -= width;
    if (mapZ < 0.0f) mapZ += height;
    else if (mapZ >= height) mapZ -= height;
    return glm::vec3(mapX, 0.0f, mapZ);
}

SPixel CMap::PickPixel(float screenX, float screenY) const {
    if (!m_screen) return {};
    const glm::vec2 raw = PickUnwrapped(screenX, screenY);
    // A ray near the horizon meets the ground further away than any pixel
    // index; an empty viewport or a camera without an inverse gives no
    // number at all. Either is off the map: no pixel.
    if (!FitsPixelIndex(raw.x) || !FitsPixelIndex(raw.y)) return {};
    int32_t x = static_cast<int32_t>(raw.x);
    int32_t y = static_cast<int32_t>(raw.y);
    if (x < 0) x += m_width;
    else if (x >= m_width) x -= m_width;
    if (y < 0) y += m_height;
    else if (y >= m_height) y -= m_height;
    if (x < 0 || y < 0) return {};
    // Still beyond the far edges after the one wrap: kept on the map.
    if (x >= m_width) x = m_width - 1;
    if (y >= m_height) y = m_height - 1;
    return {x, y};
}

void CMap::SetIdler(CMapScreen* screen) {
    m_screen = screen;
    for (auto& province : m_mapProvinces) province->SetIdler(screen);
}

void CMap::ReleasePixelLists() {
    LogLine(LOG_TIMING, "map", 900) << "clean\n";
    for (auto& t : m_templates) {
        LogLine(LOG_TIMING, "map", 903) << "i\n";
        t->ReleasePixels();
    }
}

bool CMap::WritePositions() {
    const std::string target = ResolvePath(m_positionsPath);
    const std::string temporary = target + ".tmp";
    std::string failure;
    try {
        CWriter writer(temporary, false, false, 1);
        for (size_t id = 1; id < m_templates.size(); ++id) m_templates[id]->WritePositionsEntry(writer);
        CFile& file = writer.GetFile();
        if (!file.Flush() || !file.IsGood()) failure = "the file did not take every byte";
    } catch (const CException& e) {
        failure = e.GetDescription();
    }
    if (failure.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) failure = "it cannot be replaced";
    if (failure.empty()) return true;
    std::remove(temporary.c_str());
    LogLine(LOG_ERROR, "map", 141) << "The positions file " << m_positionsPath << " was not written: " << failure
                                   << "\n";
    return false;
}

// ------------------------------------------------------------------- terrain

CTerrain* CMap::GetTerrainAt(int32_t x, int32_t y) const {
    if (!m_terrainBitmap->Contains(x, y)) return nullptr;
    return m_terrainByColour[m_terrainBitmap->GetIndex(x, y)];
}

CTerrain* CMap::GetTerrainByIndex(int32_t n) const {
    if (n < 0 || n >= kTerrainSlots) return nullptr;
    return m_terrainByDefinition[static_cast<size_t>(n)];
}

CTerrain* CMap::FindTerrain(const std::string& name) const {
    for (CTerrain* terrain : m_terrainByColour) {
        if (terrain && terrain->GetName() == name) return terrain;
    }
    return nullptr;
}

std::vector<CTerrain*> CMap::GetTerrainTypes() const {
    std::vector<CTerrain*> types;
    for (CTerrain* terrain : m_terrainByColour) {
        if (!terrain) continue;
        bool known = false;
        for (CTerrain* seen : types) known = known || seen == terrain;
        if (!known) types.push_back(terrain);
    }
    return types;
}

int32_t CMap::CountTerrainTypes() const { return static_cast<int32_t>(GetTerrainTypes().size()); }

int32_t CMap::GetTerrainColorRank(int32_t x, int32_t y) const {
    const CTerrain* terrain = GetTerrainAt(x, y);
    // A pixel no type claims ranks like a type without colours.
    if (!terrain || terrain->GetColors().empty()) return 4;
    const int32_t index = m_terrainBitmap->GetIndex(x, y);
    const std::vector<int32_t>& colors = terrain->GetColors();
    for (size_t position = 0; position < colors.size(); ++position) {
        if (colors[position] == index) return std::max(0, 4 - static_cast<int32_t>(position));
    }
    return 0;
}

std::vector<SPixel> CMap::GetBlankTerrainPixels(const SRect& rect) const {
    std::vector<SPixel> pixels;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            if (m_terrainBitmap->Contains(x, y) && m_terrainBitmap->GetIndex(x, y) == 255) pixels.push_back({x, y});
        }
    }
    return pixels;
}

CTree* CMap::FindTree(const std::string& name) const {
    for (const auto& tree : m_trees) {
        if (tree->GetName() == name) return tree.get();
    }
    return nullptr;
}

std::vector<CTree*> CMap::GetTrees() const {
    std::vector<CTree*> trees;
    for (const auto& tree : m_trees) trees.push_back(tree.get());
    return trees;
}

CContinent* CMap::FindContinent(const std::string& name) const {
    for (const auto& continent : m_continents) {
        if (continent->GetName() == name) return continent.get();
    }
    return nullptr;
}

CRegion* CMap::FindRegion(const std::string& name) const {
    for (const auto& region : m_regions) {
        if (region->GetName() == name) return region.get();
    }
    return nullptr;
}
