/*
 * Loads a skinned model as a frame hierarchy with an animation controller, then draws and picks
 * it. LoadResources ties the parts together by address: the controller writes the frames' own
 * matrices, and the mesh containers point at the frames' combined matrices. A draw therefore shows
 * whatever pose was last advanced and passed through UpdateFrameMatrices, and since the type's
 * objects share these frames, each must pose them just before its own Render. Static meshes,
 * device-blended meshes and meshes skinned on the processor take separate paths in DrawContainer
 * and DrawSoftware.
 */
#include "graphics/AnimatedMeshType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/AnimationController.h"
#include "graphics/AnimationLibrary.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/SkinnedMeshObject.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"

namespace {

// The source name under which this type's log lines appear; the number beside it in LogLine
// differs for each message.
constexpr const char* kAnimatedMeshSource = "AnimatedMeshType";
// One effect parameter for each of the four bone places of a combination. Only the first is tested
// to decide whether an effect takes bones, so an effect that has Bone0 is taken to have the other
// three.
constexpr const char* kBoneParameters[4] = {"Bone0", "Bone1", "Bone2", "Bone3"};

SMaterial AnimatedDeviceMaterial(const SMeshMaterial& material) {
    SMaterial out;
    out.diffuse = material.diffuse;
    out.ambient = material.ambient;
    out.specular = material.specular;
    out.emissive = material.emissive;
    out.power = material.power;
    return out;
}

// The folder of a path: up to and including its last "\", else its last "/".
std::string AnimatedDirectory(const std::string& path) {
    // The separator is kept, so a file name can be appended directly: "gfx\a\b.x" gives "gfx\a\",
    // and a bare "b.x" gives an empty string. A backslash wins even when a slash follows it, so
    // "gfx\a/b.x" gives "gfx\".
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The nearest t >= 0 at which origin + t * direction meets a triangle, or -1.
float AnimatedRayTriangles(const SMeshPartData& mesh, const SVector3& origin, const SVector3& direction) {
    // Möller-Trumbore test on each index triple. For the triangle (0,0,0), (1,0,0), (0,1,0) and a
    // ray from (0.25,0.25,-5) along +z, the determinant is -1, u and v are 0.25 and t is 5. The
    // result counts in lengths of the direction vector, so it is a distance only for a unit
    // direction.
    float best = -1.0f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // A triple that points past the positions is skipped, and the loop bound already drops an
        // incomplete triple at the end.
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size()) continue;
        const SVector3 edge1 = mesh.positions[b] - mesh.positions[a];
        const SVector3 edge2 = mesh.positions[c] - mesh.positions[a];
        const SVector3 p = Cross(direction, edge2);
        const float determinant = Dot(edge1, p);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area; dividing by it would give useless values. Its sign is not tested, so triangles
        // are hit from either side.
        if (std::fabs(determinant) < 1e-12f) continue;
        const float inverse = 1.0f / determinant;
        const SVector3 s = origin - mesh.positions[a];
        const float u = Dot(s, p) * inverse;
        if (u < 0.0f || u > 1.0f) continue;
        const SVector3 q = Cross(s, edge1);
        const float v = Dot(direction, q) * inverse;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float t = Dot(edge2, q) * inverse;
        // A negative best means no hit so far, which is why it is tested before the comparison:
        // otherwise no t could be smaller than -1.
        if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
    }
    return best;
}

}  // namespace

CAnimatedMeshType::CAnimatedMeshType(CGraphics& graphics)
    : m_effectHandler(&graphics.GetEffectHandler()),
      m_animationLibrary(&graphics.GetAnimationLibrary()),
      m_graphics(graphics) {
    m_textureHandler = &graphics.GetTextureHandler();
}

// Defaulted here rather than in the header, where CAnimationController is only forward declared:
// destroying the unique_ptr to it needs the complete type.
CAnimatedMeshType::~CAnimatedMeshType() = default;

void CAnimatedMeshType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_XFILE: reader.ReadString(m_xFile); break;
        case KW_EFFECT: reader.ReadString(m_effectName); break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        case KW_XANIMATIONFILE: reader.ReadString(m_xAnimationFile); break;
        default: C3dObjectType::ReadToken(reader, keyId); break;
    }
}

// Loads in a fixed order: the effect first, since its parameters limit how the allocator may
// prepare the meshes, then the hierarchy, the controller over its frames, the matrices, the bounds
// and the bone pointers. A failed read leaves no frames and no controller, so HasGeometry stays
// false and a later call tries again.
void CAnimatedMeshType::LoadResources(CGraphics& graphics) {
    // The hierarchy lives until the type goes: a load after a release keeps
    // it, so objects still moving its frames never lose them.
    if (HasGeometry()) return;
    m_textTexture = nullptr;
    m_textureHandler = &graphics.GetTextureHandler();
    CGraphicsDevice& device = graphics.GetDevice();
    CShaderEffect* effect = nullptr;
    if (!m_effectFile.empty()) {
        // Without a name of its own the effect goes under its path, so types
        // naming one file share it.
        std::string name = m_effectName;
        if (name.empty()) {
            name = m_effectFile;
            std::replace(name.begin(), name.end(), '\\', '/');
            // The derived name is stored back because Render looks the effect up by m_effectName;
            // left empty, it would send each draw to the fixed pipeline.
            m_effectName = name;
        }
        effect = m_effectHandler->GetEffect(m_effectHandler->FindEffect(ResolvePath(m_effectFile), name, device));
    }
    m_effect = effect;

    // The device blends a combination's bones only through an effect that takes them.
    SSkinningLimits limits = GetSkinningLimits();
    // With no blend matrices on offer the allocator is told to prepare the skinned meshes for
    // blending without the device.
    if (!effect || !effect->HasParameter(kBoneParameters[0])) limits.blendMatrices = 0;
    CAllocateHierarchy allocator(&device, effect, m_textureHandler, AnimatedDirectory(m_xFile), limits);
    std::vector<SAnimationSetData> sets;
    std::string error;
    m_hierarchy = SFrameHierarchy{};
    m_controller.reset();
    if (!allocator.LoadHierarchy(ResolvePath(m_xFile), m_hierarchy, sets, error)) {
        m_hierarchy = SFrameHierarchy{};
        LogLine(LOG_ERROR, kAnimatedMeshSource, 1) << "Error opeing file: " << m_xFile << " [" << error << "]\n";
        return;
    }
    m_textWidth = allocator.GetTextWidth();
    m_textHeight = allocator.GetTextHeight();

    // The controller moves the frames' own matrices, one output a named frame.
    m_controller = std::make_unique<CAnimationController>(uint32_t(m_hierarchy.frames.size()), uint32_t(sets.size()), 2,
                                                          CAnimationController::kDefaultMaxEvents);
    for (const auto& frame : m_hierarchy.frames)
        if (!frame->name.empty()) m_controller->RegisterOutput(frame->name, &frame->transformation);
    for (const SAnimationSetData& set : sets) m_controller->RegisterAnimationSet(CAnimationSet::FromFile(set));

    // Must come before ComputeBounds, which places the vertices with the combined matrices this
    // call fills in.
    m_hierarchy.UpdateFrameMatrices(SMatrix::Identity());
    ComputeBounds();
    BindBones();
    // Comes last because the added sets go into m_controller, which must already exist.
    if (!m_xAnimationFile.empty()) AddAnimationFile(m_xAnimationFile);
}

// Points the containers at the combined matrices instead of copying them, so an update of the
// frames reaches the next draw without binding again. It expects boneMatrices to have a place for
// each bone already.
void CAnimatedMeshType::BindBones() {
    for (const auto& frame : m_hierarchy.frames) {
        for (const auto& container : frame->containers) {
            container->frameMatrix = &frame->combinedTransform;
            if (!container->IsSkinned()) continue;
            // Each container on its own: a bone without a frame keeps only
            // its own container from being drawn.
            const std::vector<SMeshBone>& bones = container->loadedMesh.bones;
            for (size_t b = 0; b < bones.size(); ++b) {
                const SFrame* bone = m_hierarchy.FindFrame(bones[b].name);
                container->boneMatrices[b] = bone ? &bone->combinedTransform : nullptr;
                // The flag also limits the log to one line for a container, however many of its
                // bones lack a frame.
                if (!bone && !container->missingBone) {
                    container->missingBone = true;
                    LogLine(LOG_ERROR, kAnimatedMeshSource, 2)
                        << "Error: the bone " << bones[b].name << " of the mesh " << container->name << " in " << m_xFile
                        << " names no frame; the mesh is not drawn\n";
                }
            }
        }
    }
}

// Measures the vertices in the pose the frames have at the load, each placed by its own frame's
// matrix and not by its bones; later animation does not change the result. The sphere is centred
// on the mean of the points, not the middle of the box: points at x = 0, 0 and 6 give centre 2 and
// radius 4, while the box spans 0 to 6.
void CAnimatedMeshType::ComputeBounds() {
    std::vector<SVector3> points;
    for (const auto& frame : m_hierarchy.frames)
        for (const auto& container : frame->containers)
            for (const SVector3& position : container->loadedMesh.positions)
                points.push_back(TransformCoord(position, frame->combinedTransform));
    m_sphereCentre = {};
    m_sphereRadius = 0.0f;
    m_boxMax = m_boxMin = {};
    // A model without vertices keeps a zero sphere and box; front() and the division by the count
    // below need at least one point.
    if (points.empty()) return;
    SVector3 sum, low = points.front(), high = points.front();
    for (const SVector3& p : points) {
        sum = sum + p;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    m_sphereCentre = sum * (1.0f / float(points.size()));
    for (const SVector3& p : points) m_sphereRadius = std::max(m_sphereRadius, Length(p - m_sphereCentre));
    m_boxMax = {high.x, high.y, high.z, 1.0f};
    m_boxMin = {low.x, low.y, low.z, 1.0f};
}

// The copy has the same capacities as the type's controller, including any room gained from added
// files.
std::unique_ptr<CAnimationController> CAnimatedMeshType::CloneController() const {
    if (!m_controller) return nullptr;
    return m_controller->Clone(m_controller->GetMaxOutputs(), m_controller->GetMaxAnimationSets(),
                               m_controller->GetMaxTracks(), m_controller->GetMaxEvents());
}

// Each object made here raises the count that ReleaseInstance lowers again.
std::unique_ptr<C3dObject> CAnimatedMeshType::CreateObject() {
    if (m_controller) m_controller->AdvanceTime(0.0);
    auto object = std::make_unique<CSkinnedMeshObject>(this, m_textureHandler);
    ++m_instances;
    return object;
}

void CAnimatedMeshType::UpdateFrameMatrices(const SMatrix& parent) { m_hierarchy.UpdateFrameMatrices(parent); }

// May replace the controller behind the reference, so a raw pointer taken from it earlier must be
// fetched again afterwards. If a registration fails midway, the sets registered before it stay.
bool CAnimatedMeshType::AddAnimationSets(std::unique_ptr<CAnimationController>& controller,
                                         const CAnimationController& source) {
    if (!controller) return false;
    const uint32_t count = source.GetAnimationSetCount();
    const uint32_t registered = controller->GetAnimationSetCount();
    // The free room is unsigned and relies on the registered count not exceeding the maximum. With
    // a maximum of 1, 1 registered and 2 to add, the room is 0, so the clone gets a maximum of 3.
    if (controller->GetMaxAnimationSets() - registered < count) {
        auto grown = controller->Clone(controller->GetMaxOutputs(), registered + count, 2, controller->GetMaxEvents());
        if (!grown) return false;
        // Swapped in only once the clone exists, so a failed clone leaves the caller's controller
        // as it was.
        controller = std::move(grown);
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto set = source.GetAnimationSet(int32_t(i));
        if (!set || !controller->RegisterAnimationSet(std::move(set))) return false;
    }
    return true;
}

void CAnimatedMeshType::CrossFadeTo(CAnimationController& controller, int32_t& currentTrack, uint32_t index) {
    if (index >= controller.GetAnimationSetCount()) return;
    // Tracks 0 and 1 take turns, so the controller must have at least two.
    const int32_t newTrack = currentTrack == 0 ? 1 : 0;
    const double now = controller.GetTime();
    controller.SetTrackAnimationSet(newTrack, int32_t(index));
    // Events left over from an earlier fade would otherwise still fire, and could disable the
    // track that is now fading in.
    controller.UnkeyAllTrackEvents(currentTrack);
    controller.UnkeyAllTrackEvents(newTrack);
    // The old track stays enabled until its weight has reached 0. With now at 5.0, both tracks
    // play from 5.0 to 6.0 and the old one is switched off at 6.0.
    controller.KeyTrackEnable(currentTrack, false, now + 1.0);
    controller.KeyTrackSpeed(currentTrack, 0.0f, now, 1.0);
    controller.KeyTrackWeight(currentTrack, 0.0f, now, 1.0);
    controller.SetTrackEnable(newTrack, true);
    controller.KeyTrackSpeed(newTrack, 1.0f, now, 1.0);
    controller.KeyTrackWeight(newTrack, 1.0f, now, 1.0);
    currentTrack = newTrack;
}

// Works on the type's own controller, so clones taken earlier do not receive the new sets. The
// count of added files is raised before the sets are registered and then serves as the set index:
// with one set in the model, the first added file fades to set 1.
bool CAnimatedMeshType::AddAnimationFile(const std::string& name) {
    CAnimationController* source = m_animationLibrary ? m_animationLibrary->FindAnimation(name) : nullptr;
    if (!source || !m_controller) return false;
    ++m_addedFiles;
    if (!AddAnimationSets(m_controller, *source)) return false;
    m_lastSource = source;
    CrossFadeTo(*m_controller, m_currentTrack, uint32_t(m_addedFiles));
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

void CAnimatedMeshType::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    if (!HasGeometry()) return;
    CShaderEffect* effect = m_effectName.empty() ? nullptr : m_effectHandler->GetEffectByName(m_effectName);
    if (effect) {
        const std::vector<std::string> techniques = effect->GetTechniqueNames();
        // An effect without a technique cannot be drawn with, so it is dropped and the containers
        // use the fixed pipeline.
        if (techniques.empty()) effect = nullptr;
        else effect->SetTechnique(techniques.front());
    }
    for (const auto& frame : m_hierarchy.frames)
        for (const auto& container : frame->containers) DrawContainer(device, effect, *frame, *container);
}

void CAnimatedMeshType::DrawContainer(CGraphicsDevice& device, CShaderEffect* effect, const SFrame& frame,
                                      SMeshContainer& container) {
    // This test stands before the front() calls, which need a drawable container to hold at least
    // one material and one texture entry.
    if (!container.drawable || container.missingBone) return;
    const SMeshMaterial& material = container.materials.front();
    const CDeviceTexture* texture = container.textures.front();
    // Meshes whose material names this file show the caption texture when one is set, otherwise
    // the texture they were loaded with.
    const bool caption = CAllocateHierarchy::FileNamePart(material.textureFile) == "text.tga";
    if (caption && m_textTexture) texture = m_textTexture;
    device.SetMaterial(AnimatedDeviceMaterial(material));
    if (effect) {
        const SColorValue& diffuse = material.diffuse;
        effect->SetVector(device, "MaterialDiffuse", {diffuse.red, diffuse.green, diffuse.blue, diffuse.alpha});
        effect->SetFloat(device, "Textured", texture ? 1.0f : 0.0f);
    }

    // Device blending needs both a container prepared for it and an effect that takes bones now.
    // The effect is looked up afresh for each draw, so the answer found at the load is not relied
    // on.
    if (container.IsSkinned() && !(container.IsDeviceBlended() && effect && effect->HasParameter(kBoneParameters[0]))) {
        DrawSoftware(device, effect, container, texture);
        return;
    }

    device.SetIndices(container.indexBuffer.get());
    if (!container.IsSkinned()) {
        device.SetStreamSource(container.vertexBuffer.get(), int32_t(sizeof(SSkinnedVertex)));
        device.SetVertexFormat(kSkinnedVertexFormat);
        const int32_t vertices = int32_t(container.staticVertices.size());
        const int32_t faces = int32_t(container.indices.size() / 3);
        // A static caption mesh uses the fixed pipeline even when there is an effect.
        if (!effect || caption) {
            device.SetTransform(TRANSFORM_WORLD, frame.combinedTransform);
            device.SetTexture(0, texture);
            device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, vertices, 0, faces);
            return;
        }
        effect->SetVector(device, "LightDirection", {0, 0, 1, 1});
        effect->SetMatrix(device, "WorldMatrix", frame.combinedTransform);
        // The effect is shared, so the count is set to zero explicitly; a value left by a skinned
        // draw would make it expect bones here.
        effect->SetFloat(device, "BoneCount", 0.0f);
        if (texture) effect->SetTexture(device, "tex0", texture);
        const int32_t passes = effect->Begin(device);
        for (int32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(device, pass);
            device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, vertices, 0, faces);
            effect->EndPass(device);
        }
        effect->End(device);
        return;
    }

    // Blended on the device: each combination with its bones' matrices.
    device.SetStreamSource(container.vertexBuffer.get(), int32_t(sizeof(SBlendedVertex)));
    device.SetVertexFormat(kBlendedVertexFormat);
    effect->SetVector(device, "LightDirection", {0, 0, 1, 1});
    effect->SetMatrix(device, "WorldMatrix", frame.combinedTransform);
    if (texture) effect->SetTexture(device, "tex0", texture);
    const int32_t passes = effect->Begin(device);
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(device, pass);
        for (const SBoneCombination& combination : container.boneCombinations) {
            int32_t used = 0;
            for (size_t place = 0; place < 4; ++place) {
                // A combination may list fewer than four bones or mark places as unused; such
                // places get the identity so that no matrix of the previous combination remains.
                const bool inUse = place < combination.bones.size() && combination.bones[place] != kUnusedBone;
                effect->SetMatrix(device, kBoneParameters[place],
                                  inUse ? GetBoneTransform(container, combination.bones[place]) : SMatrix::Identity());
                // Holds the last place in use plus one, not the number of bones: with places 0 and
                // 2 in use it is 3, so that place 2 is still covered.
                if (inUse) used = int32_t(place) + 1;
            }
            effect->SetFloat(device, "BoneCount", float(used));
            // The matrices change inside an open pass, so they have to be committed before the
            // draw that uses them.
            effect->CommitChanges(device);
            device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, int32_t(combination.vertexStart), 0,
                                        int32_t(combination.vertexCount), int32_t(combination.faceStart * 3),
                                        int32_t(combination.faceCount));
        }
        effect->EndPass(device);
    }
    effect->End(device);
    effect->SetFloat(device, "BoneCount", 0.0f);
}

// Mixes the vertices on the processor into softwareVertices, copies them to a dynamic buffer and
// draws that with the container's index buffer. The container keeps both, and the next draw writes
// over them.
void CAnimatedMeshType::DrawSoftware(CGraphicsDevice& device, CShaderEffect* effect, SMeshContainer& container,
                                     const CDeviceTexture* texture) {
    if (container.softwareSkinning) SkinVertices(container, container.softwareVertices);
    else BlendVertices(container, container.softwareVertices);
    const int64_t bytes = int64_t(container.softwareVertices.size() * sizeof(SSkinnedVertex));
    // The buffer is kept between draws and replaced only when it is missing or too small.
    if (!container.softwareBuffer || container.softwareBuffer->GetSize() < bytes) {
        container.softwareBuffer = device.CreateVertexBuffer(bytes, USAGE_DYNAMIC | USAGE_WRITEONLY,
                                                             kSkinnedVertexFormat, POOL_DEFAULT);
        if (!container.softwareBuffer) return;
    }
    if (uint8_t* data = container.softwareBuffer->Lock()) {
        if (bytes > 0) std::memcpy(data, container.softwareVertices.data(), size_t(bytes));
        container.softwareBuffer->Unlock();
    }
    device.SetStreamSource(container.softwareBuffer.get(), int32_t(sizeof(SSkinnedVertex)));
    device.SetIndices(container.indexBuffer.get());
    device.SetVertexFormat(kSkinnedVertexFormat);
    // The vertices stand in the world already.
    auto drawRanges = [&] {
        // Follows the same flag as the mixing above: the vertices from SkinVertices are divided by
        // the attribute table, those from BlendVertices by the bone combinations. Starts are in
        // faces and the draw wants indices, so face 10 becomes index 30.
        if (container.softwareSkinning) {
            for (const SAttributeRange& range : container.attributeTable)
                device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, int32_t(range.vertexStart), 0,
                                            int32_t(range.vertexCount), int32_t(range.faceStart * 3),
                                            int32_t(range.faceCount));
        } else {
            for (const SBoneCombination& combination : container.boneCombinations)
                device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, int32_t(combination.vertexStart), 0,
                                            int32_t(combination.vertexCount), int32_t(combination.faceStart * 3),
                                            int32_t(combination.faceCount));
        }
    };
    if (!effect) {
        device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
        device.SetTexture(0, texture);
        drawRanges();
        return;
    }
    effect->SetVector(device, "LightDirection", {0, 0, 1, 1});
    effect->SetMatrix(device, "WorldMatrix", SMatrix::Identity());
    effect->SetFloat(device, "BoneCount", 0.0f);
    if (texture) effect->SetTexture(device, "tex0", texture);
    const int32_t passes = effect->Begin(device);
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(device, pass);
        drawRanges();
        effect->EndPass(device);
    }
    effect->End(device);
}

// ---------------------------------------------------------------------------
// Picking

float CAnimatedMeshType::IntersectRay(const SVector3& origin, const SVector3& direction, int32_t,
                                      bool orthographic) const {
    if (!HasGeometry()) return -1.0f;
    // The frames' matrices below the object (its world left out): the ray
    // comes in the object's own space.
    std::vector<SMatrix> local(m_hierarchy.frames.size());
    for (size_t i = 0; i < m_hierarchy.frames.size(); ++i) {
        // One pass is enough only if a parent stands before its children in the list, since its
        // entry in local must already be filled. A negative index marks a frame without a parent.
        const int32_t up = m_hierarchy.parents[i];
        local[i] = up >= 0 ? m_hierarchy.frames[i]->transformation * local[size_t(up)]
                           : m_hierarchy.frames[i]->transformation;
    }
    auto indexOf = [this](const SFrame* frame) {
        for (size_t i = 0; i < m_hierarchy.frames.size(); ++i)
            if (m_hierarchy.frames[i].get() == frame) return i;
        return size_t(0);
    };
    std::vector<const SFrame*> stack = {m_hierarchy.GetRoot()};
    while (!stack.empty()) {
        const SFrame* frame = stack.back();
        stack.pop_back();
        if (!frame->containers.empty()) {
            SMatrix inverse;
            // A frame whose matrix has no inverse, such as one scaled to zero, has its meshes
            // skipped, but the walk still goes on to its children and siblings.
            if (Inverse(local[indexOf(frame)], inverse)) {
                // The ray's parameter is the same in the frame's space. A
                // pick on a flat view looks straight in from in front of
                // the frame's meshes, whatever the view's direction.
                SVector3 from = TransformCoord(origin, inverse);
                SVector3 along = TransformNormal(direction, inverse);
                if (orthographic) {
                    // The distance is then counted in the frame's own units: a mesh at z = 0 is
                    // met at t = 10.
                    from.z = -10.0f;
                    along = {0.0f, 0.0f, 1.0f};
                }
                for (const auto& container : frame->containers) {
                    const float t = AnimatedRayTriangles(container->loadedMesh, from, along);
                    // The search ends at the first container that is hit, so a nearer mesh in a
                    // later container or frame is not looked for.
                    if (t >= 0.0f) return t;
                }
            }
        }
        // The stack gives back the last entry first, so pushing the child before the sibling makes
        // the siblings come first.
        if (frame->firstChild) stack.push_back(frame->firstChild);
        if (frame->sibling) stack.push_back(frame->sibling);
    }
    return -1.0f;
}
