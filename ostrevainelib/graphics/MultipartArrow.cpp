/*
 * Draws a route as an arrow made of ribbon segments, one for each drawn leg, with a head on the
 * last of them, and fills it as progress is added. Building the arrow creates the segments in
 * route order, and each turns its leg's points into a curved triangle strip while it is being
 * constructed, asking the arrow for ground heights. The head comes afterwards, because it needs to
 * know which segment is last and where that ribbon's running colour number ended. The arrow keeps
 * plain pointers to segments it has also added to the scene, so it deletes them through the
 * graphics object, and both graphics and scene must outlive it.
 */
#include "graphics/MultipartArrow.h"

#include <algorithm>

#include "graphics/ArrowType.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"

namespace {

constexpr const char* kArrowTechnique = "tec0";
constexpr const char* kArrowTexture = "tex0";
constexpr const char* kArrowState = "CurrentState";
constexpr const char* kArrowMatrix = "WorldViewProjectionMatrix";
constexpr const char* kArrowFirstColour = "vFirstColor";
constexpr const char* kArrowSecondColour = "vSecondColor";

SVector4 ArrowColour(const CColor& colour) {
    return {colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()};
}

}  // namespace

// ---------------------------------------------------------------------------
// Segments

CArrowSegment::CArrowSegment(CArrowType* type, CGraphics& graphics, const SArrowLeg& leg, CScene* scene,
                             int32_t legIndex, int32_t startIndex, CMultipartArrow* arrow, const SVector3& origin,
                             bool first, bool last)
    : C3dVisibleObject(type),
      m_arrowType(type),
      m_ownerScene(scene),
      m_graphics(graphics),
      m_arrow(arrow),
      m_points(leg.points),
      m_origin(origin),
      m_legIndex(legIndex),
      m_startIndex(startIndex) {
    const size_t n = m_points.size();
    // Shortens the end of the route in the segment's own copy of the points: the last point goes,
    // and the one two before it moves 30% towards its successor. Points at x = 0, 10, 20 become 3,
    // 10. At least two points remain, which the ribbon and the head both need.
    if (last && n >= 3) {
        SVector3& pulled = m_points[n - 3];
        pulled = m_points[n - 2] * 0.3f + pulled * 0.7f;
        m_points.pop_back();
    }
    // The ribbon and the head are built around the leg's origin: the segment
    // stands there.
    SetPosition3d(origin);
    BuildGeometry(first, last);
}

CArrowSegment::~CArrowSegment() = default;

// Evaluates a cardinal spline between point interval and the next one, relative to the origin. The
// four weights add up to 1 and give exactly p1 at t = 0 and p2 at t = 1, so neighbouring intervals
// meet. The interval must lie in 0 .. n - 2; t may pass 1, which continues the same cubic.
SVector3 CArrowSegment::SplinePoint(int32_t interval, float t) const {
    const int32_t n = int32_t(m_points.size());
    const SVector3 p1 = m_points[size_t(interval)] - m_origin;
    const SVector3 p2 = m_points[size_t(interval + 1)] - m_origin;
    // Before the first point the mirror of the second through it; after the
    // last one the last interval continued.
    const SVector3 p0 = interval > 0 ? m_points[size_t(interval - 1)] - m_origin : p1 - (p2 - p1);
    const SVector3 p3 = interval + 2 < n ? m_points[size_t(interval + 2)] - m_origin : p2 + (p2 - p1);
    const float s = (1.0f - kTension) * 0.5f;
    const float t2 = t * t, t3 = t2 * t;
    return p0 * (-s * t3 + 2.0f * s * t2 - s * t) + p1 * ((2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f) +
           p2 * ((s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t) + p3 * (s * t3 - s * t2);
}

float CArrowSegment::TerrainHeight(const SVector3& relative) const {
    if (!m_arrow) return 0.0f;
    // Vertices are relative to the origin, while heights are asked for at scene positions, so the
    // origin is added back.
    return m_arrow->GetHeight(relative.x + m_origin.x, relative.z + m_origin.z);
}

// Rebuilds the strip from nothing: a left and a right vertex for each curve sample, then a colour
// for each vertex. With fewer than two points, or when the start index passes every interval, no
// ribbon is left.
void CArrowSegment::BuildGeometry(bool first, bool /*last*/) {
    m_positions.clear();
    m_coordinates.clear();
    m_colours.clear();
    m_ribbon.reset();
    m_stripes = 0;
    const int32_t n = int32_t(m_points.size());
    if (n < 2) return;
    const float width = m_arrowType ? m_arrowType->GetSize() : 0.0f;
    const float step = 1.0f / float(kSubdivisions);
    for (int32_t interval = 0; interval + 1 < n; ++interval) {
        // Intervals are counted from 1: those below the start index are passed.
        if (interval + 1 < m_startIndex) continue;
        for (int32_t k = 0; k <= kSubdivisions; ++k) {
            if (k == 0 && m_positions.size() > 2) {
                // The interval goes on from the last pair: no gap in the ribbon.
                const SVector3 left = m_positions[m_positions.size() - 2];
                // Both vertices are read before either is appended; after the first push_back the
                // same index would give the left one again.
                const SVector3 right = m_positions[m_positions.size() - 1];
                m_positions.push_back(left);
                m_coordinates.push_back({1.0f, 0.5f});
                m_positions.push_back(right);
                m_coordinates.push_back({0.0f, 0.5f});
                continue;
            }
            const float t = float(k) * step;
            const SVector3 point = SplinePoint(interval, t);
            // The direction is the difference to the next sample. At k = kSubdivisions that sample
            // lies just past the interval's end, where SplinePoint still gives a value.
            const SVector3 d = Normalize(SplinePoint(interval, t + step) - point);
            // The direction turned by 90 degrees in the ground plane: (1, 0, 0) gives (0, 0, 1).
            const SVector3 side = Normalize(SVector3{-d.z, 0.0f, d.x});
            SVector3 left = point + side * (width * 0.5f);
            SVector3 right = point - side * (width * 0.5f);
            // Both edges take the higher of the two heights, which keeps the ribbon level across
            // its width and lifts its lower side on a slope.
            const float height = std::max(TerrainHeight(left), TerrainHeight(right)) + kHeightAboveTerrain;
            left.y = height;
            right.y = height;
            m_positions.push_back(left);
            m_coordinates.push_back({1.0f, 0.5f});
            m_positions.push_back(right);
            m_coordinates.push_back({0.0f, 0.5f});
        }
    }
    const int32_t m = int32_t(m_positions.size());
    // The number of vertex pairs that share one running number, chosen so that the number never
    // passes 256 however long the ribbon is. 600 vertices are 300 pairs, so p is 2 and the number
    // ends at 150.
    const int32_t p = (m / 2) / 256 + 1;
    int32_t counter = 0;
    for (int32_t k = 0; k < m; ++k) {
        // Only the first drawn segment starts with transparent vertices; the running number goes
        // into the colour bits below the alpha.
        const uint32_t alpha = first && k < kTransparentVertices ? 0u : 0xFF000000u;
        m_colours.push_back(alpha | (uint32_t(counter) & 0x00FFFFFFu));
        // Counting up after an odd vertex keeps the two vertices of a pair on the same number. The
        // first pair has 0 to itself, and groups of p pairs follow.
        if (k > 0 && (k - 1) % (2 * p) == 0) ++counter;
    }
    m_stripes = counter;
    if (m >= 3) {
        SStripGeometry geometry;
        geometry.positions = m_positions;
        geometry.textureCoordinates = m_coordinates;
        geometry.colours = m_colours;
        m_ribbon = m_graphics.CreateStrip(geometry);
    }
}

// Must run after BuildGeometry, since the head's colour carries on the ribbon's number from
// m_stripes.
void CArrowSegment::BuildHead() {
    m_head.reset();
    m_headPositions.clear();
    m_headCoordinates.clear();
    const size_t n = m_points.size();
    if (n < 2) return;
    // The head lies on the points as they are, without the terrain; it is
    // placed around the origin as the ribbon is.
    const SVector3 a = m_points[n - 1] - m_origin;
    const SVector3 b = m_points[n - 2] - m_origin;
    const SVector3 d = Normalize(b - a);
    const SVector3 s{d.z, 0.0f, -d.x};
    const float w = m_arrowType ? m_arrowType->GetSize() : 0.0f;
    const SVector3 c = a + d * 0.5f;
    // Two triangles that share the edge from c to a tip 2w to the side, with their bases on the
    // line through the last two points. For a = (0, 0, 0), b = (1, 0, 0) and w = 1, the base runs
    // from x = -1 to x = 2 and the tip is (0.5, 0, -2).
    m_headPositions = {c, b + d * w, c + s * (2.0f * w), a - d * w, c, c + s * (2.0f * w)};
    m_headCoordinates = {{0.5f, 0.0f}, {0.85f, 0.0f}, {0.85f, 1.0f}, {0.15f, 0.0f}, {0.5f, 0.0f}, {0.15f, 1.0f}};
    STexturedStripGeometry geometry;
    geometry.positions = m_headPositions;
    geometry.normals.assign(m_headPositions.size(), SVector3{0.0f, 1.0f, 0.0f});
    geometry.matrix = GetLocalMatrix();
    geometry.colour = 0xFF000000u | (uint32_t(m_stripes) & 0x00FFFFFFu);
    geometry.secondTexture = m_arrowType ? m_arrowType->GetTextureFile() : std::string();
    geometry.textureCoordinates = m_headCoordinates;
    m_head = m_graphics.CreateTexturedStrip(geometry);
}

void CArrowSegment::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    CRenderView* view = graphics.GetCurrentView();
    if (!view || !m_arrowType) return;
    CShaderEffect* effect = m_arrowType->GetArrowEffect();
    if (!effect || (!m_ribbon && !m_head)) return;
    PrepareRender();
    // Depth writing is off for the whole arrow and turned on again at the end, so any early return
    // has to stay above this line.
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    effect->SetTechnique(kArrowTechnique);
    effect->SetFloat(device, kArrowState, GetCurrentState());
    const CCamera& camera = view->GetCamera();
    effect->SetMatrix(device, kArrowMatrix, GetWorldMatrix() * camera.GetViewMatrix() * camera.GetProjectionMatrix());
    effect->SetVector(device, kArrowFirstColour, ArrowColour(m_arrowType->GetColor()));
    effect->SetVector(device, kArrowSecondColour, ArrowColour(m_arrowType->GetColorTwo()));
    CTextureHandler& textures = graphics.GetTextureHandler();
    const int32_t passes = effect->Begin(device);
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(device, pass);
        // Set again in every pass, because drawing the head leaves its own picture in this
        // parameter.
        effect->SetTexture(device, kArrowTexture, textures.FindTexture(m_arrowType->GetBodyTexture()));
        effect->CommitChanges(device);
        if (m_ribbon && m_ribbon->buffer) {
            device.SetStreamSource(m_ribbon->buffer.get(), m_ribbon->stride);
            device.SetVertexFormat(m_ribbon->vertexFormat);
            device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, int32_t(m_ribbon->vertexCount) - 2);
        }
        if (m_head && m_head->buffer) {
            // The head shows its own picture, blended by its alpha.
            device.SetRenderState(RS_ALPHABLENDENABLE, 1);
            effect->SetTexture(device, kArrowTexture, textures.GetTexture(m_head->textures[1]));
            effect->CommitChanges(device);
            device.SetStreamSource(m_head->buffer.get(), m_head->stride);
            device.SetVertexFormat(m_head->vertexFormat);
            // The six head vertices are separate triangles, so they are drawn as a list of two and
            // not as a strip like the ribbon.
            device.DrawPrimitive(PRIM_TRIANGLELIST, 0, int32_t(m_head->vertexCount) / 3);
            device.SetRenderState(RS_ALPHABLENDENABLE, 0);
        }
        effect->CommitChanges(device);
        effect->EndPass(device);
    }
    effect->End(device);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
}

void CArrowSegment::RenderWithMatrices(CGraphics& graphics, int32_t) {
    // Render ignores the matrix it is given and uses the segment's own world matrix, so the
    // identity serves as a filler.
    Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
}

// ---------------------------------------------------------------------------
// The arrow

CMultipartArrow::CMultipartArrow(CArrowType* type, CGraphics& graphics, CScene& scene, std::vector<SArrowLeg> route,
                                 std::vector<SVector3> origins, int32_t startIndex, bool openEnd)
    : m_type(type),
      m_graphics(graphics),
      m_scene(scene),
      m_route(std::move(route)),
      m_origins(std::move(origins)),
      m_startIndex(startIndex),
      m_openEnd(openEnd) {}

CMultipartArrow::~CMultipartArrow() {
    HideAll();
    for (CArrowSegment* segment : m_segments) m_graphics.Delete3dObject(segment, &m_scene);
    m_segments.clear();
}

float CMultipartArrow::GetHeight(float, float) const { return 0.0f; }

// Appends to m_segments without clearing it, so it is meant to run once. Legs that are not drawn
// or have no origin get no segment.
void CMultipartArrow::Build() {
    bool first = true;
    const size_t legs = std::min(m_route.size(), m_origins.size());
    for (size_t i = 0; i < legs; ++i) {
        if (!m_route[i].drawn) continue;
        // Judged by the place in the route, not among the drawn legs: if the final leg is not
        // drawn, no segment is shortened, yet the last one made still gets the head.
        const bool last = !m_openEnd && i + 1 == m_route.size();
        auto* segment = new CArrowSegment(m_type, m_graphics, m_route[i], &m_scene, int32_t(i), m_startIndex, this,
                                          m_origins[i], first, last);
        first = false;
        m_scene.AddObject(segment);
        m_segments.push_back(segment);
    }
    if (!m_segments.empty()) m_segments.back()->BuildHead();
}

void CMultipartArrow::ShowAll() {
    for (CArrowSegment* segment : m_segments) segment->Show();
}

void CMultipartArrow::HideAll() {
    for (CArrowSegment* segment : m_segments) segment->Hide();
}

// Each segment stands for 100 units of the running total. A total of 250 over four segments fills
// them 100, 100, 50 and 0; a total below zero fills none.
void CMultipartArrow::AddProgress(int32_t amount) {
    m_progress += amount;
    int32_t k = 1;
    for (CArrowSegment* segment : m_segments) {
        const int32_t rest = m_progress - 100 * (k - 1);
        segment->SetFill(m_progress > 100 * k ? 100 : rest >= 0 ? rest : 0);
        ++k;
    }
}

void CMultipartArrow::RemoveFirst() {
    if (m_segments.empty()) return;
    CArrowSegment* first = m_segments.front();
    first->Hide();
    // Taken off the list before it is deleted, so the list never holds a dead pointer.
    m_segments.pop_front();
    m_graphics.Delete3dObject(first, &m_scene);
    // The total counts from the front segment, so it starts again at 0 for the new one and the
    // remaining fills are emptied to match.
    m_progress = 0;
    for (CArrowSegment* segment : m_segments) segment->SetFill(0);
}
