// The frame: beginning and ending the device scene, presenting, the 3D pass
// of a view over a scene's queue, the screen layer with its strips, the top
// layer, drawing a queue with given matrices, and the frame rate.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Light.h"
#include "graphics/ObjectType.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "system/Clock.h"

namespace {

using FrameQueuedParts = std::vector<std::pair<CGraphicalObject*, CMeshPart*>>;

// Opaque black: the top byte is alpha at 255, red, green and blue are 0.
constexpr uint32_t kFrameClearColour = 0xFF000000u;

// Stage 0 modulates texture and current colour and alpha; stage 1 is off;
// blending by source alpha.
void SetFrameStageStates(CGraphicsDevice& device) {
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    // With blending on, a source alpha of 0.25 gives a quarter of the new colour and three
    // quarters of what is already there. The switch is part of this call, so a caller's earlier
    // value of RS_ALPHABLENDENABLE does not survive it.
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(1, TSS_ALPHAARG1, TA_TEXTURE);
}

// A mesh object waits for the opaque ones when it is transparent or drawn
// over; otherwise its parts join the batch of their texture handle.
void QueueFrameMeshObject(CGraphicalObject* object, const std::vector<CMeshPart*>& parts,
                          std::map<int32_t, FrameQueuedParts>& batches, std::vector<CGraphicalObject*>& transparent,
                          std::vector<CGraphicalObject*>& drawOver) {
    // Transparency is asked first, so an object that is both transparent and drawn on top lands in
    // the transparent list only. Both lists keep the queue's order.
    if (object->IsTransparent()) {
        transparent.push_back(object);
    } else if (object->GetDrawOnTop()) {
        drawOver.push_back(object);
    } else {
        // An object is split by texture: parts with handles 3 and 7 go into two batches and are
        // drawn at different moments, which is why each entry carries its object along.
        for (CMeshPart* part : parts)
            if (part) batches[part->GetTextureHandle()].emplace_back(object, part);
    }
}

SVector3 FrameColourOf(const SColorValue& colour) { return {colour.red, colour.green, colour.blue}; }

// The 2D world matrix: the parent's, its position row carried through the
// object's local matrix, at depth -1.
SMatrix Frame2dWorld(const SMatrix& parent, const SMatrix& local) {
    // Rotation and scale come from the parent alone; the local matrix only acts on the position. A
    // parent at (100, 50) with a local matrix that moves by (10, -5) gives (110, 45). Depth is
    // overwritten, so nesting never adds up; -1 is just inside the 0 to 1 range of the
    // right-handed projection of Set2dStates.
    SMatrix world = parent;
    world.SetTranslation(TransformCoord(parent.GetTranslation(), local));
    world.m[3][2] = -1.0f;
    return world;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scene and present

void CGraphics::BeginScene(bool clear) {
    // The counts belong to one device scene: a pass called with ownScene true zeroes what the pass
    // before it counted.
    m_3dDrawn = 0;
    m_2dDrawn = 0;
    m_device->BeginScene();
    if (clear) Clear();
}

void CGraphics::Clear() { m_device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kFrameClearColour, 1.0f, 0); }

// Keeps the picture but forgets its depths, so what is drawn next is not hidden by it. The colour
// argument has no effect without CLEAR_TARGET.
void CGraphics::ClearDepth() { m_device->Clear(CLEAR_ZBUFFER, 0, 1.0f, 0); }

void CGraphics::EndScene() { m_device->EndScene(); }

// The frame is counted before the readiness check, so frames that are never shown count too. Once
// a loss clears the flag, later calls stop here until CheckLostDevice or a successful reset raises
// it again.
void CGraphics::Present() {
    ++m_frameCount;
    if (!m_deviceReady) return;
    if (m_device->Present() == DEVICE_LOST) m_deviceReady = false;
}

// Takes effect at the next 3D pass, which copies both factors into the context its meshes draw
// with.
void CGraphics::SetMeshLightFactors(float first, float second) {
    m_meshLightFactors[0] = first;
    m_meshLightFactors[1] = second;
}

// Keeps the bare pointer, so the strip must be removed before it is destroyed, or RenderScreen
// reads freed memory. Duplicates are not filtered: a strip added twice is drawn twice and needs
// two removals.
void CGraphics::AddStrip(CStripRecord* strip) {
    if (strip) m_strips.push_back(strip);
}

// Takes out the first match and keeps the others in order, since that is the order they are drawn
// in. A strip not in the list gives false.
bool CGraphics::RemoveStrip(CStripRecord* strip) {
    auto found = std::find(m_strips.begin(), m_strips.end(), strip);
    if (found == m_strips.end()) return false;
    m_strips.erase(found);
    return true;
}

void CGraphics::UpdateFramesPerSecond() {
    ++m_framesCounted;
    const double nowMs = Now() * 1000.0;
    const double elapsed = nowMs - m_framesSinceMs;
    // The rate is measured over the time that really passed: 90 calls in 1500 ms give 90 * 1000 /
    // 1500 = 60. Until more than a second has gone by the old rate stands, which also keeps the
    // divisor away from zero.
    if (elapsed > 1000.0) {
        m_framesPerSecond = float(double(m_framesCounted) * 1000.0 / elapsed);
        m_framesCounted = 0;
        m_framesSinceMs = nowMs;
    }
}

// ---------------------------------------------------------------------------
// 3D pass

void CGraphics::RenderScene(CRenderView& view, CScene& scene, bool ownScene) {
    // Begun without clearing, so the pass draws over what the target holds. With ownScene false
    // the caller must already have begun the scene, and ends it.
    if (ownScene) BeginScene(false);
    RenderScene3d(view, scene);
    if (ownScene) EndScene();
    // Counts calls, not presented frames: two views rendered per frame double the rate, and an
    // empty queue counts as well.
    UpdateFramesPerSecond();
}

// Objects without mesh parts draw themselves during the walk over the queue; mesh objects are only
// sorted there and follow as batches, then transparent, then draw-over. An empty queue returns
// before any device state is touched.
void CGraphics::RenderScene3d(CRenderView& view, CScene& scene) {
    const std::deque<CGraphicalObject*>& queue = scene.GetQueue();
    if (queue.empty()) return;
    CGraphicsDevice& device = *m_device;
    const CCamera& camera = view.GetCamera();
    // Set only for the length of the pass and nulled at its end, so the pointer does not outlast
    // the caller's view. A new early return below this line would have to null it too.
    m_currentView = &view;
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_ANISOTROPIC);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_LINEAR);
    device.SetViewport(view.GetViewport());
    device.SetTransform(TRANSFORM_VIEW, camera.GetViewMatrix());
    device.SetTransform(TRANSFORM_PROJECTION, camera.GetProjectionMatrix());
    device.SetTexture(0, nullptr);
    SetFrameStageStates(device);

    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    // Fixed-function lighting without a light would leave only ambient and emissive colour, so a
    // count of 0 turns lighting and specular off.
    const bool lit = scene.SetLights(device) > 0;
    device.SetRenderState(RS_LIGHTING, lit ? 1 : 0);
    device.SetRenderState(RS_SPECULARENABLE, lit ? 1 : 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);

    if (m_effectHandler) m_effectHandler->SetViewAndProjection(device, camera.GetViewMatrix(), camera.GetProjectionMatrix());

    // Parts batch by texture handle, ascending; transparent and draw-over
    // objects wait for the opaque ones.
    std::map<int32_t, FrameQueuedParts> batches;
    std::vector<CGraphicalObject*> transparent;
    std::vector<CGraphicalObject*> drawOver;
    for (CGraphicalObject* object : queue) {
        if (!object || !object->IsShown()) continue;
        // Counts shown objects, not parts: an object of five parts adds one, even if its meshes
        // are not found later.
        ++m_3dDrawn;
        const std::vector<CMeshPart*>* parts = object->GetMeshParts();
        if (!parts || parts->empty()) {
            device.SetTransform(TRANSFORM_WORLD, object->GetWorldMatrix());
            const bool onTop = object->GetDrawOnTop();
            // Such an object may need other depth and blending states than its neighbours in the
            // queue. Both are read first and put back after Render, so the next object starts from
            // the same states.
            const uint32_t depth = device.GetRenderState(RS_ZENABLE);
            if (onTop) device.SetRenderState(RS_ZENABLE, 0);
            const uint32_t blending = device.GetRenderState(RS_ALPHABLENDENABLE);
            device.SetRenderState(RS_ALPHABLENDENABLE, 1);
            object->BeforeDraw();
            object->Render(*this, device, object->GetWorldMatrix(), object->GetTime(), 0, 0);
            if (onTop) device.SetRenderState(RS_ZENABLE, depth);
            device.SetRenderState(RS_ALPHABLENDENABLE, blending);
        } else {
            QueueFrameMeshObject(object, *parts, batches, transparent, drawOver);
        }
    }

    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    SMeshRenderContext context;
    context.view = camera.GetViewMatrix();
    context.projection = camera.GetProjectionMatrix();
    const std::vector<CLight*> lights = scene.GetLights();
    // Only the first light reaches the mesh context, however many lights SetLights gave the
    // device.
    if (!lights.empty() && lights.front()) {
        // Without a light the context keeps zero colours and no direction.
        const SLight& light = lights.front()->GetLight();
        context.lightDirection = Normalize(light.direction);
        context.lightDiffuse = FrameColourOf(light.diffuse);
        context.lightAmbient = FrameColourOf(light.ambient);
    }
    context.lightFactors[0] = m_meshLightFactors[0];
    context.lightFactors[1] = m_meshLightFactors[1];
    SetFrameStageStates(device);

    for (const auto& [handle, parts] : batches) {
        // The texture is set once per batch, which is the gain of grouping: 300 parts with one
        // handle need one call here.
        device.SetTexture(0, m_textureHandler->GetTexture(handle));
        for (const auto& [object, part] : parts) {
            device.SetTransform(TRANSFORM_WORLD, object->GetWorldMatrix());
            // The batch holds the object's own part, but what draws is the mesh found under its
            // id; without one the part is skipped. The transparent and draw-over lists below draw
            // their parts directly, with no such look-up.
            CMeshPart* mesh = GetMesh(part->GetMeshId());
            if (!mesh) continue;
            // Every part draws with its own object's world matrix.
            context.world = object->GetWorldMatrix();
            // Runs once per part, not once per object, and a preparation of 0 counts as having
            // one.
            if (mesh->GetPreparation() >= 0) object->BeforeDraw();
            if (object->HasMeshTechniqueName()) {
                // Held in a local because BeginDraw gets its address; the copy has to live until
                // that call returns.
                const std::string technique = object->GetMeshTechniqueName();
                mesh->BeginDraw(device, *m_textureHandler, context, &technique);
            } else {
                mesh->BeginDraw(device, *m_textureHandler, context, nullptr);
            }
            mesh->Draw(*this, device, *m_textureHandler, context, object->GetColor(), object->IsColorSet());
        }
    }

    // Transparent objects over the opaque ones, unlit and blended; then the
    // draw-over objects without blending, in front of everything.
    auto drawWhole = [&](const std::vector<CGraphicalObject*>& objects) {
        // Goes through the objects in queue order without sorting by distance, so overlapping
        // transparent objects blend in the order they were queued. The parts pointer needs no null
        // check: only objects with a non-empty part list were put in these lists.
        for (CGraphicalObject* object : objects) {
            device.SetTransform(TRANSFORM_WORLD, object->GetWorldMatrix());
            context.world = object->GetWorldMatrix();
            for (CMeshPart* part : *object->GetMeshParts()) {
                if (!part) continue;
                part->BeginDraw(device, *m_textureHandler, context, nullptr);
                part->Draw(*this, device, *m_textureHandler, context, object->GetColor(), object->IsColorSet());
            }
        }
    };
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_SPECULARENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    drawWhole(transparent);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    // With the depth test off, the draw-over objects cover whatever stands nearer, and among
    // themselves the later one wins. This must come after the transparent objects, which still
    // need the test to stay behind opaque ones.
    device.SetRenderState(RS_ZENABLE, 0);
    drawWhole(drawOver);

    // Depth testing is set to on, not to its value before the pass; lighting and blending are left
    // off.
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetTexture(0, nullptr);
    m_currentView = nullptr;
}

// Draws the queue in the same order as the 3D pass but sets no textures, lights or render states
// and leaves the draw counts alone. The effect is neither begun nor ended here; that stays with
// the caller. Without an effect, the view and projection given are not used.
void CGraphics::RenderSceneWithMatrices(CScene& scene, const SMatrix& view, const SMatrix& projection, CShaderEffect* effect,
                                        int32_t drawFlag) {
    const std::deque<CGraphicalObject*>& queue = scene.GetQueue();
    if (queue.empty()) return;
    CGraphicsDevice& device = *m_device;
    if (effect) effect->SetMatrix(device, "ProjectionMatrix", projection);
    // Every draw sets its world transform first, and the effect its
    // world-view matrix.
    auto prepare = [&](const SMatrix& world) {
        device.SetTransform(TRANSFORM_WORLD, world);
        if (effect) {
            // World comes first because vectors are rows here. The commit hands the new matrix to
            // a pass already running; without it the draw would use the previous object's matrix.
            effect->SetMatrix(device, "WorldViewMatrix", world * view);
            effect->CommitChanges(device);
        }
    };
    std::map<int32_t, FrameQueuedParts> batches;
    std::vector<CGraphicalObject*> transparent;
    std::vector<CGraphicalObject*> drawOver;
    for (CGraphicalObject* object : queue) {
        if (!object || !object->IsShown()) continue;
        const std::vector<CMeshPart*>* parts = object->GetMeshParts();
        if (!parts || parts->empty()) {
            prepare(object->GetWorldMatrix());
            object->RenderWithMatrices(*this, drawFlag);
        } else {
            QueueFrameMeshObject(object, *parts, batches, transparent, drawOver);
        }
    }
    // The handle is not used: the grouping only fixes the order of the draws.
    for (const auto& [handle, parts] : batches) {
        for (const auto& [object, part] : parts) {
            CMeshPart* mesh = GetMesh(part->GetMeshId());
            if (!mesh) continue;
            prepare(object->GetWorldMatrix());
            mesh->DrawWithMatrices(*this, drawFlag);
        }
    }
    for (const std::vector<CGraphicalObject*>* objects : {&transparent, &drawOver}) {
        for (CGraphicalObject* object : *objects) {
            for (CMeshPart* part : *object->GetMeshParts()) {
                if (!part) continue;
                prepare(object->GetWorldMatrix());
                part->DrawWithMatrices(*this, drawFlag);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// 2D layers

void CGraphics::Begin2d() { Set2dStates(true); }

void CGraphics::Set2dStates(bool depthWritesOff) {
    CGraphicsDevice& device = *m_device;
    const CCamera& camera = m_defaultView->GetCamera();
    device.SetViewport(m_defaultView->GetViewport());
    device.SetTransform(TRANSFORM_VIEW, camera.GetViewMatrix());
    device.SetTransform(TRANSFORM_PROJECTION, camera.GetProjectionMatrix());
    device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    // The device puts pixel centres half a pixel inside their corners, where
    // the layers' coordinates expect them on the corners: the box moves half
    // a pixel right and down, so quads placed at +0.5 meet the pixel edges
    // and point-sampled texels land one to one.
    SMatrix projection = MatrixOrthoRH(float(m_width), float(m_height), 0.0f, 1.0f);
    // The projection scales x by 2 / width, so half a pixel is 1 / width: 0.00125 at a width of
    // 800. The y shift is subtracted because y points up in clip space. A size of 0 skips the
    // division.
    if (m_width > 0) projection.m[3][0] += 1.0f / float(m_width);
    if (m_height > 0) projection.m[3][1] -= 1.0f / float(m_height);
    device.SetTransform(TRANSFORM_PROJECTION, projection);
    device.SetTexture(0, nullptr);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_LIGHTING, 0);
    // Without a depth test the draw order alone decides what is on top, which Collect2dObjects
    // relies on.
    device.SetRenderState(RS_ZENABLE, 0);
    if (depthWritesOff) device.SetRenderState(RS_ZWRITEENABLE, 0);
    // Point filtering stays set after the layer; the 3D pass sets its own filters when it starts.
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
}

void CGraphics::RenderScreen(bool ownScene) {
    CGraphicsDevice& device = *m_device;
    if (ownScene) BeginScene(false);
    Begin2d();
    // Only this method empties the hit list; RenderTopLayer appends to it. The screen therefore
    // has to be rendered before the top layer, or the top layer's hits are lost.
    m_hitList.clear();
    m_renderList.clear();
    Collect2dObjects(m_screenRoot->GetWorldMatrix(), m_screenRoot->GetFirstChild());
    DrawRenderList();
    for (CStripRecord* strip : m_strips) {
        // A strip of n vertices makes n - 2 triangles, 4 giving 2, so fewer than 3 would ask for
        // none or a negative number.
        if (!strip || !strip->buffer || strip->vertexCount < 3) continue;
        device.SetStreamSource(strip->buffer.get(), strip->stride);
        device.SetVertexFormat(strip->vertexFormat);
        device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, strip->vertexCount - 2);
    }
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    if (ownScene) EndScene();
}

void CGraphics::RenderTopLayer(bool ownScene) {
    CGraphicsDevice& device = *m_device;
    if (ownScene) BeginScene(false);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    // Begin2d's settings, with depth writes left as they are.
    Set2dStates(false);
    // The render list is shared with RenderScreen and must be emptied, or the screen's objects
    // would be drawn again.
    m_renderList.clear();
    Collect2dObjects(m_topRoot->GetWorldMatrix(), m_topRoot->GetFirstChild());
    DrawRenderList();
    device.SetRenderState(RS_ZENABLE, 1);
    if (ownScene) EndScene();
}

// Walks depth first with each parent ahead of its children, so children are drawn over parents and
// later siblings over earlier ones. The root itself is neither drawn nor tested.
void CGraphics::Collect2dObjects(const SMatrix& matrix, CGraphicalObject* first) {
    for (CGraphicalObject* object = first; object; object = object->GetNextSibling()) {
        // Done for hidden objects as well, because their children's matrices are built from it.
        object->SetWorldMatrix(Frame2dWorld(matrix, object->GetLocalMatrix()));
        if (object->IsVisible()) {
            ++m_2dDrawn;
            object->UpdateTechnique();
            m_renderList.push_back(object);
            // Visibility is asked again after UpdateTechnique, so an object hidden by then is not
            // picked although it is already listed for drawing. The hit list follows the draw
            // order: the topmost hit is the last.
            if (object->IsVisible() &&
                (object->HitTest(m_pickX, m_pickY, SMatrix::Identity(), {}, 0, false) != 0.0f || object->IsPickAll()))
                m_hitList.push_back(object);
        }
        // Hidden parents still lead to their children.
        if (object->GetFirstChild()) Collect2dObjects(object->GetWorldMatrix(), object->GetFirstChild());
    }
}

// Neighbours with the same effect and technique share one pass. Objects using A, A, B, none, A
// start a pass three times after the first: A once for two, B, then A again, so list order decides
// the cost.
void CGraphics::DrawRenderList() {
    CGraphicsDevice& device = *m_device;
    // Not null exactly while a pass is open; each branch below keeps this true.
    CShaderEffect* current = nullptr;
    std::string currentTechnique;
    for (CGraphicalObject* object : m_renderList) {
        CShaderEffect* effect = object->GetEffect();
        if (effect) {
            std::string technique = object->GetTechniqueName();
            if (effect != current || technique != currentTechnique) {
                if (current) {
                    current->EndPass(device);
                    current->End(device);
                }
                effect->SetTechnique(technique);
                effect->Begin(device);
                effect->BeginPass(device, 0);
                current = effect;
                currentTechnique = std::move(technique);
            }
        } else if (current) {
            // An object without effect must not be drawn inside the pass of the one before it.
            current->EndPass(device);
            current->End(device);
            current = nullptr;
            currentTechnique.clear();
        }
        // Objects with an effect get their world matrix only as Render's argument.
        if (!current) device.SetTransform(TRANSFORM_WORLD, object->GetWorldMatrix());
        object->Render(*this, device, object->GetWorldMatrix(), object->GetTime(), object->GetValue(), 0);
    }
    // The last pass has no successor to close it.
    if (current) {
        current->EndPass(device);
        current->End(device);
    }
}
