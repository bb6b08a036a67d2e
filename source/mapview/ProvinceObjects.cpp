/*
 * Builds, for each land province, a triangle mesh over its pixels and the water beside them, and
 * measures picking rays against it; sea provinces get an object without a mesh. The types' create
 * methods make the objects, and the land constructor builds the mesh and its bounding sphere once,
 * from origin-relative pixels and map heights. HitTest then reads that mesh and IsEnabled the
 * sphere. Sea objects share one quad held by their type, so it must be loaded before DrawPickMesh
 * can show anything.
 */
#include "mapview/ProvinceObjects.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/Terrain.h"

namespace {

// Live objects of the process: a count for tests and the memory report, no
// game state.
std::atomic<int64_t> g_landObjects{0};
std::atomic<int64_t> g_seaObjects{0};

// A place without terrain counts as not water, so the pick mesh is not widened there.
bool IsWaterAt(const CMap& map, int32_t x, int32_t y) {
    const CTerrain* terrain = map.GetTerrainAt(x, y);
    return terrain && terrain->IsWater();
}

// Blank terrain (palette index 255, or none) is left out of every layer,
// the pick mesh too: a click there finds the ground.
bool IsBlankAt(const CMap& map, int32_t x, int32_t y) {
    const CTerrain* terrain = map.GetTerrainAt(x, y);
    // Only the terrain's first colour decides; a terrain with an empty colour list is not blank.
    return !terrain || (!terrain->GetColors().empty() && terrain->GetColors().front() == 255);
}

// The nearest crossing of the ray with the triangle, both faces; -1 for none.
float IntersectTriangle(const SVector3& origin, const SVector3& direction, const SVector3& a, const SVector3& b,
                        const SVector3& c) {
    // The Möller-Trumbore test: u and v are the hit's barycentric coordinates, and each range
    // check leaves early on a miss. A determinant near zero means the ray runs parallel to the
    // triangle or the triangle has no area. The result counts in lengths of direction, which need
    // not be a unit vector.
    const SVector3 edge1 = b - a;
    const SVector3 edge2 = c - a;
    const SVector3 p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    if (std::fabs(determinant) < 1e-12f) return -1.0f;
    const float inverse = 1.0f / determinant;
    const SVector3 t = origin - a;
    const float u = Dot(t, p) * inverse;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const SVector3 q = Cross(t, edge1);
    const float v = Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    const float distance = Dot(edge2, q) * inverse;
    return distance >= 0.0f ? distance : -1.0f;
}

}  // namespace

int32_t GetVisibilityMaskOf(const CGraphicalObject& object) {
    // The mask is an interface of its own that an object may derive from besides its graphical
    // base, so only a run-time cast finds it.
    const auto* masked = dynamic_cast<const CMapVisibilityMask*>(&object);
    return masked ? masked->GetVisibilityMask() : 0xFFFF;
}

CProvinceCollisionObject::CProvinceCollisionObject(C3dObjectType* type, CGraphics& graphics, const SPixel& origin,
                                                   int32_t provinceId)
    : C3dVisibleObject(type), m_graphics(&graphics), m_origin(origin), m_provinceId(provinceId) {}

CProvinceObject::CProvinceObject(CProvinceType* type, CGraphics& graphics, const std::vector<SPixel>& pixels,
                                 const SPixel& origin, const CMapCache& heights, const CMap& map, int32_t provinceId)
    : CProvinceCollisionObject(type, graphics, origin, provinceId) {
    // Vertices hold x and z relative to the origin but the map's height in y, so the move below
    // shifts x and z only. With origin (100, 50), pixel (3, 2) has its first corner at (3, h, 2),
    // which ends up at (103, h, 52).
    BuildPickMesh(pixels, heights, map);
    Translate({static_cast<float>(origin.x), 0.0f, static_cast<float>(origin.y)});
    // Counted last: if building the mesh throws, the destructor does not run and the count still
    // balances.
    ++g_landObjects;
}

CProvinceObject::~CProvinceObject() { --g_landObjects; }

int64_t CProvinceObject::GetLiveCount() { return g_landObjects.load(); }

void CProvinceObject::BuildPickMesh(const std::vector<SPixel>& pixels, const CMapCache& heights, const CMap& map) {
    // Widen into the sea: the water beside each pixel (right, left, below,
    // above), then the diagonals whose two sides are both water; a pixel
    // added by several land pixels is listed each time.
    std::vector<SPixel> own;
    own.reserve(pixels.size());
    // Blank pixels go before the widening, so they add no water beside them either.
    for (const SPixel& p : pixels)
        if (!IsBlankAt(map, m_origin.x + p.x, m_origin.y + p.y)) own.push_back(p);
    std::vector<SPixel> list;
    for (const SPixel& p : own) {
        const int32_t x = m_origin.x + p.x;
        const int32_t y = m_origin.y + p.y;
        const bool right = IsWaterAt(map, x + 1, y);
        const bool left = IsWaterAt(map, x - 1, y);
        const bool below = IsWaterAt(map, x, y + 1);
        const bool above = IsWaterAt(map, x, y - 1);
        if (right) list.push_back({p.x + 1, p.y});
        if (left) list.push_back({p.x - 1, p.y});
        if (below) list.push_back({p.x, p.y + 1});
        if (above) list.push_back({p.x, p.y - 1});
        // A lone land pixel with water on all four sides gives 4 neighbours and 4 diagonals; with
        // itself that is 9 cells, 18 triangles and 54 vertices.
        if (right && below) list.push_back({p.x + 1, p.y + 1});
        if (left && below) list.push_back({p.x - 1, p.y + 1});
        if (right && above) list.push_back({p.x + 1, p.y - 1});
        if (left && above) list.push_back({p.x - 1, p.y - 1});
    }
    list.insert(list.end(), own.begin(), own.end());

    // Heights sit on pixel corners, so a map of W x H pixels has (W + 1) x (H + 1) of them.
    const int32_t columns = heights.GetWidth() + 1;
    const int32_t rows = heights.GetHeight() + 1;
    // Corners off the grid (a widened pixel past the map's edge) stand at 0.
    auto height = [&](int32_t c, int32_t r) {
        return c >= 0 && r >= 0 && c < columns && r < rows ? heights.GetVertexHeight(c, r) : 0.0f;
    };
    m_vertices.clear();
    m_vertices.reserve(list.size() * 6);
    for (const SPixel& p : list) {
        const int32_t X = m_origin.x + p.x;
        const int32_t Y = m_origin.y + p.y;
        const float x = static_cast<float>(p.x);
        const float y = static_cast<float>(p.y);
        // Each pixel is split along the diagonal from its (x + 1, y) corner to its (x, y + 1)
        // corner. Neighbouring cells read the same corner heights, so the surface has no gaps.
        m_vertices.push_back({x, height(X, Y), y});
        m_vertices.push_back({x + 1, height(X + 1, Y), y});
        m_vertices.push_back({x, height(X, Y + 1), y + 1});
        m_vertices.push_back({x + 1, height(X + 1, Y), y});
        m_vertices.push_back({x + 1, height(X + 1, Y + 1), y + 1});
        m_vertices.push_back({x, height(X, Y + 1), y + 1});
    }
    // The sphere: the vertices' mean and the farthest vertex from it.
    if (m_vertices.empty()) return;
    double sx = 0, sy = 0, sz = 0;
    for (const SVector3& v : m_vertices) {
        sx += v.x;
        sy += v.y;
        sz += v.z;
    }
    const double n = static_cast<double>(m_vertices.size());
    m_centre = {static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n)};
    float radius = 0.0f;
    // Pixels listed twice pull the mean towards themselves, but the radius is measured from that
    // mean, so the sphere still encloses every vertex.
    for (const SVector3& v : m_vertices) radius = std::max(radius, Length(v - m_centre));
    m_radius = radius;
}

float CProvinceObject::HitTest(int32_t, int32_t, const SMatrix& view, const SVector3& direction, int32_t, bool) {
    if (!m_enabled) return -1.0f;
    // The ray is brought into the mesh's space rather than every vertex into the view's. It starts
    // at the view's origin, which the inverse carries to its translation. The direction is not
    // normalised afterwards, so distances stay in view-space terms and compare between objects,
    // whatever their world matrices.
    SMatrix inverse;
    if (!Inverse(m_world * view, inverse)) return -1.0f;
    const SVector3 origin = inverse.GetTranslation();
    const SVector3 ray = TransformNormal(direction, inverse);
    float best = -1.0f;
    for (size_t i = 0; i + 2 < m_vertices.size(); i += 3) {
        const float d = IntersectTriangle(origin, ray, m_vertices[i], m_vertices[i + 1], m_vertices[i + 2]);
        if (d >= 0.0f && (best < 0.0f || d < best)) best = d;
    }
    return best;
}

bool CProvinceObject::IsEnabled(const CRenderView* view) const {
    if (!view) return true;
    // Only the centre is transformed, so the radius holds as long as the world matrix does not
    // enlarge the object.
    return view->IsSphereVisible(TransformCoord(m_centre, m_world), m_radius);
}

CProvinceWaterObject::CProvinceWaterObject(CProvinceWaterType* type, CGraphics& graphics, const SPixel& origin,
                                           int32_t provinceId)
    : CProvinceCollisionObject(type, graphics, origin, provinceId) {
    Translate({static_cast<float>(origin.x), 0.3f, static_cast<float>(origin.y)});
    ++g_seaObjects;
}

CProvinceWaterObject::~CProvinceWaterObject() { --g_seaObjects; }

int64_t CProvinceWaterObject::GetLiveCount() { return g_seaObjects.load(); }

void CProvinceWaterObject::DrawPickMesh(CGraphicsDevice& device) {
    // The object keeps its type as the general base, hence the cast back; with another type
    // nothing is drawn.
    if (auto* type = dynamic_cast<CProvinceWaterType*>(m_type)) type->DrawQuad(device);
}

std::unique_ptr<CProvinceObject> CProvinceType::CreateProvinceObject(const std::vector<SPixel>& pixels,
                                                                     const SPixel& origin, const CMapCache& heights,
                                                                     const CMap& map, int32_t provinceId) {
    // Pixels, heights and map are read only during this call; later changes to them do not reach
    // the finished mesh.
    return std::make_unique<CProvinceObject>(this, *m_graphics, pixels, origin, heights, map, provinceId);
}

void CProvinceWaterType::LoadResources(CGraphics& graphics) {
    CGraphicsDevice& device = graphics.GetDevice();
    m_quad.SetManaged(true);
    if (m_quad.CreateVertices(device, 4, 12, FVF_XYZ, false, false) && m_quad.CreateIndices(device, 6, true)) {
        // Four corners of three floats, 48 bytes in all, matching the 4 vertices of 12 bytes
        // created above. They are centred on zero, reaching 10 to each side.
        const float vertices[12] = {-10, 0.35f, -10, -10, 0.35f, 10, 10, 0.35f, 10, 10, 0.35f, -10};
        if (uint8_t* bytes = m_quad.LockVertices()) {
            std::memcpy(bytes, vertices, sizeof(vertices));
            m_quad.UnlockVertices();
        }
        if (uint16_t* indices = m_quad.LockIndices()) {
            // Two triangles, 0-1-2 and 2-3-0, sharing the diagonal between corners 0 and 2.
            const uint16_t order[6] = {0, 1, 2, 2, 3, 0};
            std::memcpy(indices, order, sizeof(order));
            m_quad.UnlockIndices();
        }
    }
    m_loaded = true;
}

void CProvinceWaterType::ReleaseResources(CGraphics&) {
    m_quad.Clear();
    m_loaded = false;
}

void CProvinceWaterType::DrawQuad(CGraphicsDevice& device) {
    if (m_quad.IsEmpty()) return;
    device.SetVertexFormat(FVF_XYZ);
    m_quad.Draw(device);
}

void CProvinceWaterType::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    // The world matrix passed in is not applied here, so the device must already hold the right
    // transform.
    DrawQuad(device);
}

std::unique_ptr<CProvinceWaterObject> CProvinceWaterType::CreateWaterObject(const SPixel& origin,
                                                                           int32_t provinceId) {
    return std::make_unique<CProvinceWaterObject>(this, *m_graphics, origin, provinceId);
}
