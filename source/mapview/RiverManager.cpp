/*
 * Turns the river bitmap into ribbon strips once, in the constructor, and draws those that meet
 * the view on each Render. TraceRivers fills m_rivers, BuildRiverGeometry makes vertices and a box
 * from each river, and these go into m_buffers and m_boxes, so one index means the same river in
 * the three lists. The random generator is shared state: it must be seeded first and the rivers
 * built in traced order for the ribbons to repeat.
 */
#include "mapview/RiverManager.h"

#include <cstring>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "map/Map.h"
#include "map/Terrain.h"
#include "mapview/BorderManager.h"
#include "mapview/MapCamera.h"
#include "mapview/MapMath.h"
#include "mapview/ProvinceManager.h"

namespace {

// The order fixes the handle indices: Render binds 0 to tex0, 1 to tex1 and 2 to tex3.
const char* const kRiverTextures[3] = {"terrain/river_body.tga", "terrain/river_movement.tga",
                                       "terrain/colormap_water.dds"};
// The spline's tension term: (1 - (-0.4)) / 2.
constexpr float kTension = 0.7f;
// A vertex at most this high on both ends keeps its side's place: the
// ribbon lies flat where it runs out over the water.
constexpr float kFlatHeight = 0.151f;

struct SControl {
    SVector3 position;
    float width = 0.0f;
};

// The cardinal spline through b and c, a and d the points around them.
SControl Spline(const SControl& a, const SControl& b, const SControl& c, const SControl& d, float t) {
    const float s = kTension;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The weights add up to 1. At t = 0 only b counts and at t = 1 only c, so the curve passes
    // through both; at t = 0.5 they are -0.0875, 0.5875, 0.5875 and -0.0875. The negative outer
    // weights let position and width overshoot a little.
    const float wa = -s * t + 2.0f * s * t2 - s * t3;
    const float wb = 1.0f + (s - 3.0f) * t2 + (2.0f - s) * t3;
    const float wc = s * t + (3.0f - 2.0f * s) * t2 + (s - 2.0f) * t3;
    const float wd = -s * t2 + s * t3;
    SControl out;
    out.position = a.position * wa + b.position * wb + c.position * wc + d.position * wd;
    out.width = a.width * wa + b.width * wb + c.width * wc + d.width * wd;
    return out;
}

}  // namespace

CRiverManager::CRiverManager(CProvinceManager& manager, CGraphics& graphics, int32_t /*blockWidth*/,
                             int32_t /*blockHeight*/, int32_t /*blocksAcross*/, int32_t /*blocksDown*/)
    : m_manager(&manager), m_graphics(&graphics), m_map(&manager.GetMap()) {
    m_random.Seed(42);
    TraceRivers();
    CGraphicsDevice& device = graphics.GetDevice();
    for (const std::vector<SRiverPoint>& river : m_rivers) {
        SRect box;
        const std::vector<SVertex> vertices = BuildRiverGeometry(river, box);
        auto buffer = std::make_unique<CGeometryBuffer>(true, true);
        if (!vertices.empty() &&
            buffer->CreateVertices(device, static_cast<int32_t>(vertices.size()), sizeof(SVertex), kVertexFormat,
                                   false, false)) {
            if (uint8_t* bytes = buffer->LockVertices()) {
                std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(SVertex));
                buffer->UnlockVertices();
            }
        }
        // Pushed even when no vertices were made, which keeps the buffers in step with the boxes
        // and rivers.
        m_buffers.push_back(std::move(buffer));
        m_boxes.push_back(box);
    }
    CTextureHandler& textures = graphics.GetTextureHandler();
    for (int32_t i = 0; i < 3; ++i) m_textures[i] = textures.LoadTexture(manager.ResolveMapFile(kRiverTextures[i]), true);
    CEffectHandler& effects = graphics.GetEffectHandler();
    effects.FindEffect(manager.ResolveGfxFile("FX/river.fx"), "RiverShader", device);
    m_effect = effects.GetEffectByName("RiverShader");
}

CRiverManager::~CRiverManager() {
    m_buffers.clear();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    for (int32_t& handle : m_textures) {
        if (handle >= 0) textures.ReleaseTexture(handle);
        handle = -1;
    }
}

void CRiverManager::TraceRivers() {
    // One visited list for all rivers: a junction is taken only once.
    CRiverVisits visited(m_map->GetWidth(), m_map->GetHeight());
    // The row by row scan decides the rivers' order, and with it the jitter each one gets.
    for (int32_t y = 0; y < m_map->GetHeight(); ++y)
        for (int32_t x = 0; x < m_map->GetWidth(); ++x) {
            if (m_map->GetRiverValue(x, y) != kRiverSourceValue) continue;
            visited.Add(x, y);
            std::vector<SRiverPoint> river{{x, y, 1}};
            TraceRiver(*m_map, river, visited);
            m_rivers.push_back(std::move(river));
        }
}

std::vector<CRiverManager::SVertex> CRiverManager::BuildRiverGeometry(const std::vector<SRiverPoint>& river,
                                                                      SRect& box) {
    std::vector<SVertex> vertices;
    if (river.empty()) {
        box = SRect{};
        return vertices;
    }
    // Moving the left edge adds the distance to the width, so the right edge stays put. With x
    // values 5, 3, 8 the box goes from x 5, width 1 to x 3, width 3, then to width 5.
    box = SRect{river[0].x, river[0].y, 1, 1};
    for (size_t i = 1; i < river.size(); ++i) {
        const SRiverPoint& p = river[i];
        if (p.x < box.x) {
            box.width += box.x - p.x;
            box.x = p.x;
        }
        if (p.x > box.x + box.width) box.width = p.x - box.x;
        if (p.y < box.y) {
            box.height += box.y - p.y;
            box.y = p.y;
        }
        if (p.y > box.y + box.height) box.height = p.y - box.y;
    }
    const size_t n = river.size();
    if (n < 2) return vertices;

    // Control points -1 .. n: the river's points with one mirrored before
    // the first and one after the last.
    std::vector<SControl> controls(n + 2);
    for (size_t i = 0; i < n; ++i)
        controls[i + 1] = {{static_cast<float>(river[i].x), 0.0f, static_cast<float>(river[i].y)},
                           static_cast<float>(river[i].width)};
    // The mirrored points give the end segments their fourth control: a river starting at x 10, 11
    // gets 9 before it. The width there is fixed at 1, while the one after the end continues the
    // last step, so 3, 4 leads to 5.
    controls[0] = {controls[1].position * 2.0f - controls[2].position, 1.0f};
    controls[n + 1] = {controls[n].position * 2.0f - controls[n - 1].position,
                       controls[n].width * 2.0f - controls[n - 1].width};

    auto heightAt = [this](const SVector3& p) { return m_manager->GetHeight(p.x - 1.0f, p.z - 1.0f) + 0.2f; };
    auto wet = [this](const SVector3& p) {
        const CTerrain* terrain =
            m_map->GetTerrainAt(static_cast<int32_t>(p.x + 0.5f), static_cast<int32_t>(p.z + 0.5f));
        return !terrain || terrain->IsWater();
    };
    // A side that has touched water stays latched for the rest of the river, even where later
    // samples lie on land.
    bool leftLatch = false;
    bool rightLatch = false;
    int32_t computed = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const SControl& a = controls[i];
        const SControl& b = controls[i + 1];
        const SControl& c = controls[i + 2];
        const SControl& d = controls[i + 3];
        // t runs from 0 to 1 with both ends included, so a segment's last sample lies where the
        // next segment starts. At k = 6 the point ahead uses t = 7 / 6, past c on the same cubic,
        // to get a direction.
        for (int32_t k = 0; k < kSamplesPerSegment; ++k) {
            const float t = static_cast<float>(k) / 6.0f;
            const SControl here = Spline(a, b, c, d, t);
            const SControl ahead = Spline(a, b, c, d, static_cast<float>(k + 1) / 6.0f);
            SVector3 direction = ahead.position - here.position;
            NormalizeVector(direction);
            SVector3 side{-direction.z, 0.0f, direction.x};
            NormalizeVector(side);
            // This is the full breadth, not half of it: width 3 gives 0.5 before the jitter, and
            // each edge lies 0.25 from the centre.
            float half = 0.1f * here.width + 0.2f;
            half += 0.1f * m_random.NextFloat() - 0.05f;
            const SVector3 left = here.position + side * (half * 0.5f);
            const SVector3 right = here.position - side * (half * 0.5f);

            float hLeft = heightAt(left);
            const float hCentre = heightAt(here.position);
            float hRight = heightAt(right);
            const bool leftWet = wet(left);
            const bool rightWet = wet(right);
            if (leftLatch || leftWet) hLeft = 0.0f;
            if (hLeft < 0.15f) hLeft = 0.15f;
            if (rightLatch || rightWet) hRight = 0.0f;
            if (hRight < 0.15f) hRight = 0.15f;
            // Until both sides are latched, neither edge lies below the centre: at a centre height
            // of 0.9, a wet left edge goes to 0.15 and back up to 0.9 while the right is dry.
            if (!(leftLatch && rightLatch)) {
                if (hCentre > hLeft) hLeft = hCentre;
                if (hCentre > hRight) hRight = hCentre;
            }
            // Updated after the centre test, so the sample that completes the pair of latches is
            // still lifted, and the ribbon can drop from the next one on.
            leftLatch = leftLatch || leftWet;
            rightLatch = rightLatch || rightWet;

            // The skipped sample has already drawn its random number and updated the latches. The
            // copied pair keeps its place and second texture coordinates.
            if (k == 0 && vertices.size() >= 3) {
                // A later segment starts where the last one ended.
                SVertex first = vertices[vertices.size() - 2];
                SVertex second = vertices[vertices.size() - 1];
                first.u0 = 1.0f;
                first.v0 = 0.5f;
                second.u0 = 0.0f;
                second.v0 = 0.5f;
                vertices.push_back(first);
                vertices.push_back(second);
                continue;
            }
            const bool firstSegment = i == 0;
            // Along the first segment v0 climbs from 0 to 6 / 14, about 0.43; later samples hold
            // 0.5.
            const float v0 = firstSegment ? static_cast<float>(k) / 14.0f : 0.5f;
            auto append = [&](const SVector3& at, float height, float u, int32_t m) {
                SVertex vertex{at.x, height, at.z, u, v0, u, static_cast<float>(m) / 7.0f};
                // Left and right alternate, so two entries back is the same side's previous
                // vertex. The 0.15 floor is under the limit, so a side resting on it stays at its
                // first flat place while its texture coordinates go on.
                if (vertices.size() >= 2) {
                    const SVertex& before = vertices[vertices.size() - 2];
                    if (before.y <= kFlatHeight && height <= kFlatHeight) {
                        vertex.x = before.x;
                        vertex.y = before.y;
                        vertex.z = before.z;
                    }
                }
                vertices.push_back(vertex);
            };
            // Copied pairs are not counted: the first segment ends with 12 and 13, and the second
            // goes on with 14 and 15, giving v1 = 2 and 15 / 7.
            append(left, hLeft, 1.0f, computed);
            append(right, hRight, 0.0f, computed + 1);
            computed += 2;
        }
    }
    return vertices;
}

void CRiverManager::Render(CMapCamera& camera, CRenderView& view, float time) {
    m_lastDrawn = 0;
    CGraphicsDevice& device = m_graphics->GetDevice();
    // With depth writes off, the ribbons leave no depth that could hide what is drawn later.
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    float cx = 0.0f;
    float cy = 0.0f;
    camera.GetPosition(cx, cy);
    if (m_effect) {
        CTextureHandler& textures = m_graphics->GetTextureHandler();
        m_effect->SetTechnique("RiverShader");
        m_effect->Begin(device);
        m_effect->BeginPass(device, 0);
        // Moves the camera's place to the origin; AbsoluteWorldMatrix stays the identity, as the
        // vertices are already in map coordinates.
        m_effect->SetMatrix(device, "WorldMatrix", MatrixTranslation(-cx, 0.0f, -cy));
        m_effect->SetMatrix(device, "ViewMatrix", view.GetCamera().GetViewMatrix());
        m_effect->SetMatrix(device, "ProjectionMatrix", view.GetCamera().GetProjectionMatrix());
        m_effect->SetTexture(device, "tex0", textures.GetTexture(m_textures[0]));
        m_effect->SetTexture(device, "tex1", textures.GetTexture(m_textures[1]));
        const CBorderManager* borders = m_manager->GetBorderManager();
        m_effect->SetTexture(device, "tex2", borders ? borders->GetBorderTexture() : nullptr);
        m_effect->SetTexture(device, "tex3", textures.GetTexture(m_textures[2]));
        m_effect->SetMatrix(device, "AbsoluteWorldMatrix", SMatrix::Identity());
        m_effect->SetFloat(device, "vTime", time);
        m_effect->CommitChanges(device);

        const int32_t w = camera.GetViewWidth();
        const int32_t h = camera.GetViewHeight();
        // The view's window in map pixels: centre 100 and width 80 give left 60, and a box passes
        // in x when it begins at 140 or before and ends at 60 or after.
        const int32_t left = static_cast<int32_t>(cx - static_cast<float>(w / 2));
        const int32_t top = static_cast<int32_t>(cy - static_cast<float>(h / 2));
        device.SetVertexFormat(kVertexFormat);
        for (size_t i = 0; i < m_buffers.size(); ++i) {
            const SRect& box = m_boxes[i];
            if (!(w + left >= box.x && box.x + box.width >= left && h + top >= box.y && box.y + box.height >= top))
                continue;
            if (m_buffers[i]->GetVertexCount() < 3) continue;
            m_buffers[i]->Draw(device);
            ++m_lastDrawn;
        }
        m_effect->EndPass(device);
        m_effect->End(device);
    }
    // Both are set to 1 whatever they were on entry, also when there is no effect.
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
}
