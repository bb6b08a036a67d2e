/*
 * Turns a loaded mesh file into a tree of frames carrying mesh containers ready to draw, and holds
 * the software routines that move skinned vertices. BuildHierarchy makes and links the frames,
 * then hands each mesh part to CreateMeshContainer, which loads textures and builds either a
 * static mesh or a skinned one. Skinned parts go through GenerateSkinnedMesh, which first tries to
 * sort faces into small bone combinations and falls back to one undivided mesh when a face needs
 * too many bones. SkinVertices works from the loaded mesh and BlendVertices from the combinations;
 * both take their matrices from GetBoneTransform, so bone pointers and frame matrices must be
 * current before either runs.
 */
#include "graphics/AllocateHierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/Effect.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// CAllocateHierarchy does not read these directly; it goes by the limits handed to its
// constructor.
SSkinningLimits g_skinningLimits;
// Shared by all loaders, so the influence warning is written once however many meshes cause it,
// until ResetInfluenceWarning.
bool g_influenceWarningWritten = false;

constexpr const char* kAllocateHierarchySource = "AllocateHierarchy";
// Index buffers hold 16-bit numbers, so 0 to 65535 is the reach of one index.
constexpr uint32_t kMaxIndexedVertices = 65536;

// Each vertex's normal: the given one, else the sum of its faces' normals.
std::vector<SVector3> HierarchyNormals(const SMeshPartData& mesh) {
    // Given normals count only when there is one for each position; a partial set is passed over
    // and all are worked out from the faces.
    if (mesh.normals.size() == mesh.positions.size()) return mesh.normals;
    std::vector<SVector3> normals(mesh.positions.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= normals.size() || b >= normals.size() || c >= normals.size()) continue;
        // The cross product is left at its full length, twice the triangle's area, so large faces
        // pull the shared normal harder than small ones: legs of 2 and 3 at a right angle add a
        // vector of length 6.
        const SVector3 n = Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        for (uint32_t v : {a, b, c}) normals[v] = normals[v] + n;
    }
    for (SVector3& n : normals) n = Normalize(n);
    return normals;
}

SVector2 HierarchyCoordinates(const SMeshPartData& mesh, size_t vertex) {
    return vertex < mesh.textureCoordinates.size() ? mesh.textureCoordinates[vertex] : SVector2{};
}

// Weights 0 to 1 as four bytes adding up to 255 (the largest takes the rounding).
uint32_t PackBlendWeights(const float weights[4]) {
    float total = 0.0f;
    for (int32_t i = 0; i < 4; ++i) total += std::max(weights[i], 0.0f);
    // Without a positive weight there is nothing to divide by. The four zero bytes tell
    // BlendVertices that the vertex follows its frame instead of a bone.
    if (total <= 0.0f) return 0;
    int32_t bytes[4];
    int32_t sum = 0, largest = 0;
    for (int32_t i = 0; i < 4; ++i) {
        bytes[i] = int32_t(std::lround(std::max(weights[i], 0.0f) / total * 255.0f));
        sum += bytes[i];
        if (bytes[i] > bytes[largest]) largest = i;
    }
    // Rounding each byte alone can miss 255. Weights 1, 1, 0, 0 give 127.5 twice, rounded to 128
    // and 128, a sum of 256; the first of the equal largest takes the -1, leaving 127 and 128.
    bytes[largest] += 255 - sum;
    // Red, green, blue, alpha of a device colour (alpha in the top byte).
    return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) | uint32_t(bytes[3]) << 24;
}

template <class Vertex>
std::unique_ptr<CVertexBuffer> HierarchyVertexBuffer(CGraphicsDevice& device, const std::vector<Vertex>& vertices,
                                                     uint32_t fvf, bool dynamic) {
    const int64_t bytes = int64_t(vertices.size() * sizeof(Vertex));
    // As in Direct3D 9, dynamic usage does not go with the managed pool, so the one flag picks
    // usage and pool together. Dynamic buffers are for vertices reworked by software skinning; the
    // others are filled once here.
    auto buffer = device.CreateVertexBuffer(bytes, dynamic ? USAGE_DYNAMIC | USAGE_WRITEONLY : USAGE_WRITEONLY, fvf,
                                            dynamic ? POOL_DEFAULT : POOL_MANAGED);
    if (!buffer) return nullptr;
    if (uint8_t* data = buffer->Lock()) {
        if (bytes > 0) std::memcpy(data, vertices.data(), size_t(bytes));
        buffer->Unlock();
    }
    return buffer;
}

std::unique_ptr<CIndexBuffer> HierarchyIndexBuffer(CGraphicsDevice& device, const std::vector<uint16_t>& indices) {
    auto buffer = device.CreateIndexBuffer(int32_t(indices.size()), USAGE_WRITEONLY, POOL_MANAGED);
    if (!buffer) return nullptr;
    if (uint16_t* data = buffer->Lock()) {
        std::copy(indices.begin(), indices.end(), data);
        buffer->Unlock();
    }
    return buffer;
}

// BuildBlendedMesh reports through these values why it gave up. Just the influence case leads on
// to BuildSoftwareMesh; after CONVERSION_FAILED the container stays undrawable.
enum EConversionProblem { CONVERSION_OK, CONVERSION_TOO_MANY_INFLUENCES, CONVERSION_FAILED };

}  // namespace

// Position 12, normal 12, packed weights 4 and coordinates 8 bytes. The vertices are copied into
// the buffer as raw memory, so a new member or padding would no longer match the format given to
// the device.
static_assert(sizeof(SBlendedVertex) == 36, "the blended vertex format's stride");
static_assert(sizeof(SSkinnedVertex) == 32, "the skinned vertex format's stride");

const SSkinningLimits& GetSkinningLimits() { return g_skinningLimits; }

void SetSkinningLimits(const SSkinningLimits& limits) { g_skinningLimits = limits; }

void CAllocateHierarchy::ResetInfluenceWarning() { g_influenceWarningWritten = false; }

// Combinations are padded with kUnusedBone to a common length, so the size of the list is not the
// number of bones in use.
int32_t SBoneCombination::CountBones() const {
    return int32_t(std::count_if(bones.begin(), bones.end(), [](uint32_t bone) { return bone != kUnusedBone; }));
}

// Each entry stands for one successful LoadTexture and gets one release, also when a handle is
// listed twice. The handler is not owned and must outlive the container.
SMeshContainer::~SMeshContainer() {
    if (!textureHandler) return;
    for (int32_t handle : textureHandles) textureHandler->ReleaseTexture(handle);
}

// Names need not be unique: the first match in file order wins, and null means no frame has the
// name.
SFrame* SFrameHierarchy::FindFrame(const std::string& name) const {
    for (const auto& frame : frames)
        if (frame->name == name) return frame.get();
    return nullptr;
}

// One forward pass is enough because a parent stands before its children in the list, which
// BuildHierarchy ensures. For a chain 0, 1, 2 the last frame gets T2 * T1 * T0 * parent; with
// another order a child would read its parent's matrix from the previous update.
void SFrameHierarchy::UpdateFrameMatrices(const SMatrix& parent) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const int32_t up = parents[i];
        const SMatrix& above = up >= 0 ? frames[size_t(up)]->combinedTransform : parent;
        frames[i]->combinedTransform = frames[i]->transformation * above;
    }
}

// ---------------------------------------------------------------------------
// CAllocateHierarchy

CAllocateHierarchy::CAllocateHierarchy(CGraphicsDevice* device, CShaderEffect* effect, CTextureHandler* textureHandler,
                                       std::string directory, const SSkinningLimits& limits)
    : m_device(device),
      m_effect(effect),
      m_textureHandler(textureHandler),
      m_directory(std::move(directory)),
      m_limits(limits) {}

// A path without a separator comes back whole; one that ends in a separator gives an empty name.
std::string CAllocateHierarchy::FileNamePart(const std::string& path) {
    // Whichever separator comes last: a model in a folder written with "\"
    // may name its caption in a sub-folder written with "/".
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::unique_ptr<SFrame> CAllocateHierarchy::CreateFrame(const std::string& name) const {
    auto frame = std::make_unique<SFrame>();
    frame->name = name;
    return frame;
}

// A container is returned in every case. If its buffers cannot be made, the failure is logged and
// the frame still has the container with its materials and loaded mesh.
std::unique_ptr<SMeshContainer> CAllocateHierarchy::CreateMeshContainer(const std::string& name,
                                                                        const SMeshPartData& mesh,
                                                                        const std::vector<SMeshMaterial>& materials) {
    auto container = std::make_unique<SMeshContainer>();
    container->name = name;
    // The container keeps its own copy of the mesh, since GenerateSkinnedMesh and SkinVertices
    // read it again after loading.
    container->loadedMesh = mesh;
    container->textureHandler = m_textureHandler;
    container->materials = materials;
    if (container->materials.empty()) {
        // A mesh without materials draws with one all-zero material.
        SMeshMaterial none;
        none.diffuse = none.ambient = {0, 0, 0, 0};
        container->materials.push_back(none);
    }
    // Textures run parallel to materials by index; a slot stays null when its material has no file
    // to load.
    container->textures.assign(container->materials.size(), nullptr);

    for (size_t i = 0; i < container->materials.size(); ++i) {
        SMeshMaterial& material = container->materials[i];
        // An emptied file name marks a material without a texture, whether none was named, the
        // file is missing or there is no handler.
        if (material.textureFile.empty() || !m_textureHandler) {
            material.textureFile.clear();
            continue;
        }
        // Texture names of any length (no 255-character limit).
        const std::string full = m_directory + material.textureFile;
        if (!GetSystem()->FileExists(full)) {
            material.textureFile.clear();
            continue;
        }
        m_diffuseHandle = m_textureHandler->LoadTexture(full, true);
        // Negative handles are kept out of the list, as the destructor releases whatever is in it.
        if (m_diffuseHandle >= 0) container->textureHandles.push_back(m_diffuseHandle);
        container->textures[i] = m_textureHandler->GetTexture(m_diffuseHandle);
        material.textureFile = full;
        // The caption texture is a special case: its size is noted for later use and the effect's
        // textures stay as they are.
        if (FileNamePart(full) == "text.tga") {
            if (const CDeviceTexture* text = container->textures[i]) {
                m_textWidth = uint16_t(text->GetWidth());
                m_textHeight = uint16_t(text->GetHeight());
            }
        } else if (m_effect && m_device) {
            // The effect is shared: the last material's textures win.
            if (m_effect->HasParameter("tex1") && full.size() >= 9) {
                // The last nine characters give way to "normal" plus the old four-character
                // ending: "tankcolor.tga" becomes "tanknormal.tga". The length test above keeps
                // both subtractions from wrapping below zero on a short path.
                const std::string normal = full.substr(0, full.size() - 9) + "normal" + full.substr(full.size() - 4);
                m_normalHandle = m_textureHandler->LoadTexture(normal, true);
                if (m_normalHandle >= 0) container->textureHandles.push_back(m_normalHandle);
                m_effect->SetTexture(*m_device, "tex1", m_textureHandler->GetTexture(m_normalHandle));
            }
            if (m_effect->HasParameter("tex0"))
                m_effect->SetTexture(*m_device, "tex0", m_textureHandler->GetTexture(m_diffuseHandle));
        }
    }

    if (container->IsSkinned()) {
        container->boneOffsets.reserve(mesh.bones.size());
        for (const SMeshBone& bone : mesh.bones) container->boneOffsets.push_back(bone.offset);
        // One pointer per bone, in the order of boneOffsets. While a pointer is null,
        // GetBoneTransform answers with the identity matrix.
        container->boneMatrices.assign(mesh.bones.size(), nullptr);
        GenerateSkinnedMesh(*container);
    } else if (!BuildStaticMesh(*container)) {
        LogLine(LOG_ERROR, kAllocateHierarchySource, 1) << "Error: the mesh " << name << " cannot be made; it is not drawn\n";
    }
    return container;
}

bool CAllocateHierarchy::BuildStaticMesh(SMeshContainer& container) const {
    const SMeshPartData& mesh = container.loadedMesh;
    // More positions than a 16-bit index can reach would make the narrowing below lose bits. With
    // this limit and the range check in the loop, the cast keeps each index exact.
    if (!m_device || mesh.positions.size() > kMaxIndexedVertices) return false;
    const std::vector<SVector3> normals = HierarchyNormals(mesh);
    container.staticVertices.clear();
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        container.staticVertices.push_back({mesh.positions[v], normals[v], HierarchyCoordinates(mesh, v)});
    container.indices.clear();
    for (uint32_t index : mesh.indices) {
        if (index >= mesh.positions.size()) return false;
        container.indices.push_back(uint16_t(index));
    }
    container.vertexBuffer = HierarchyVertexBuffer(*m_device, container.staticVertices, kSkinnedVertexFormat, false);
    container.indexBuffer = HierarchyIndexBuffer(*m_device, container.indices);
    container.drawable = container.vertexBuffer && container.indexBuffer;
    return container.drawable;
}

void CAllocateHierarchy::GenerateSkinnedMesh(SMeshContainer& container) const {
    if (!container.IsSkinned()) return;
    // Results of an earlier run are dropped first, because the builders append to these lists and
    // take each combination's start from their current size. That is what lets a container be
    // converted again.
    container.drawable = false;
    container.vertexBuffer.reset();
    container.indexBuffer.reset();
    container.softwareBuffer.reset();
    container.boneCombinations.clear();
    container.blendedVertices.clear();
    container.indices.clear();
    container.attributeTable.clear();
    container.softwareSkinning = false;

    int32_t problem = CONVERSION_OK;
    if (BuildBlendedMesh(container, problem)) {
        // The first combination using more bones than the device blends:
        // from there on (and so for the whole container) software processing.
        uint32_t group = 0;
        // With bone counts 2, 2, 3 and a device that blends 2 matrices, the loop stops at group 2
        // and the whole container goes to the software buffer. If all groups fit,
        // firstSoftwareGroup equals the group count.
        while (group < container.attributeGroupCount &&
               container.boneCombinations[group].CountBones() <= m_limits.blendMatrices)
            ++group;
        container.firstSoftwareGroup = group;
        if (group < container.attributeGroupCount) {
            // BlendVertices writes one result per blended vertex in the same order, so this size
            // matches and the index buffer serves both kinds of vertex buffer.
            container.softwareVertices.resize(container.blendedVertices.size());
            container.softwareBuffer =
                HierarchyVertexBuffer(*m_device, container.softwareVertices, kSkinnedVertexFormat, true);
        } else {
            container.vertexBuffer =
                HierarchyVertexBuffer(*m_device, container.blendedVertices, kBlendedVertexFormat, false);
        }
        container.indexBuffer = HierarchyIndexBuffer(*m_device, container.indices);
        // One of the two vertex buffers has been attempted, depending on the branch above; either
        // will do, but the indices are always needed.
        container.drawable = (container.vertexBuffer || container.softwareBuffer) && container.indexBuffer;
    } else if (problem == CONVERSION_TOO_MANY_INFLUENCES) {
        if (!g_influenceWarningWritten) {
            g_influenceWarningWritten = true;
            LogLine(LOG_KERNEL_RELEASE, kAllocateHierarchySource, 348)
                << "To many influences!! Using software skinning instead!\n";
        }
        container.softwareSkinning = true;
        BuildSoftwareMesh(container);
    }
    // One test after all branches covers a refused conversion, a refused software mesh and a
    // buffer the device did not create.
    if (!container.drawable)
        LogLine(LOG_ERROR, kAllocateHierarchySource, 2)
            << "Error: the skinned mesh " << container.name << " cannot be converted; it is not drawn\n";
}

bool CAllocateHierarchy::BuildBlendedMesh(SMeshContainer& container, int32_t& problem) const {
    // Set before the first check, so that each early return reports a failure unless it names
    // another reason.
    problem = CONVERSION_FAILED;
    const SMeshPartData& mesh = container.loadedMesh;
    if (!m_device || mesh.indices.size() % 3 != 0) return false;
    const size_t vertexCount = mesh.positions.size();
    for (uint32_t index : mesh.indices)
        if (index >= vertexCount) return false;

    // Each vertex's bones and weights (vertices outside the mesh and weights
    // not above 0 are passed over).
    std::vector<std::vector<std::pair<uint32_t, float>>> influences(vertexCount);
    for (size_t b = 0; b < mesh.bones.size(); ++b) {
        const SMeshBone& bone = mesh.bones[b];
        for (size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i)
            if (bone.vertices[i] < vertexCount && bone.weights[i] > 0.0f)
                influences[bone.vertices[i]].emplace_back(uint32_t(b), bone.weights[i]);
    }
    const size_t faceCount = mesh.indices.size() / 3;
    std::vector<std::vector<uint32_t>> faceBones(faceCount);
    // Starts at 1 so that a mesh whose vertices have no weights still gets combinations with one
    // place.
    uint32_t maxInfluences = 1;
    for (size_t f = 0; f < faceCount; ++f) {
        std::vector<uint32_t>& bones = faceBones[f];
        for (int32_t corner = 0; corner < 3; ++corner)
            for (const auto& [bone, weight] : influences[mesh.indices[f * 3 + size_t(corner)]]) bones.push_back(bone);
        // Sorting lets unique drop repeated bones and is also what set_union below requires. The
        // count is per face, not per vertex: corners on bones {0, 1}, {1, 2} and {2} make three
        // influences.
        std::sort(bones.begin(), bones.end());
        bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
        maxInfluences = std::max(maxInfluences, uint32_t(bones.size()));
    }
    // A negative limit is raised to 0 before the conversion to unsigned, where -1 would become a
    // huge number and let everything pass. Four is the hard ceiling, since a vertex packs its
    // weights into four bytes.
    if (maxInfluences > uint32_t(std::max(m_limits.influencesPerVertex, 0)) || maxInfluences > 4) {
        problem = CONVERSION_TOO_MANY_INFLUENCES;
        return false;
    }

    // Faces in order join the current combination while its bones fit the
    // places of a blended vertex.
    std::vector<std::vector<size_t>> groups;
    std::vector<std::vector<uint32_t>> groupBones;
    for (size_t f = 0; f < faceCount; ++f) {
        std::vector<uint32_t> joined;
        if (!groups.empty())
            std::set_union(groupBones.back().begin(), groupBones.back().end(), faceBones[f].begin(), faceBones[f].end(),
                           std::back_inserter(joined));
        // With two places, faces on {0}, {0, 1}, {1} and {2} form two groups: the first three
        // share {0, 1}, and the fourth would make it three bones. Only the last group is tried,
        // which keeps the file's face order. A face always fits a group of its own, as
        // maxInfluences is the largest face's count.
        if (groups.empty() || joined.size() > maxInfluences) {
            groups.push_back({f});
            groupBones.push_back(faceBones[f]);
        } else {
            groups.back().push_back(f);
            groupBones.back() = std::move(joined);
        }
    }

    const std::vector<SVector3> normals = HierarchyNormals(mesh);
    for (size_t g = 0; g < groups.size(); ++g) {
        SBoneCombination combination;
        // Starts are taken before this group adds anything. Faces are counted in triangles, so the
        // first index is at three times faceStart.
        combination.faceStart = uint32_t(container.indices.size() / 3);
        combination.faceCount = uint32_t(groups[g].size());
        combination.vertexStart = uint32_t(container.blendedVertices.size());
        combination.bones = groupBones[g];
        combination.bones.resize(maxInfluences, kUnusedBone);
        // Numbering begins afresh for each combination. A vertex used by two groups is stored
        // twice, because the place of its weights depends on the group's bones.
        std::vector<int32_t> local(vertexCount, -1);
        for (size_t f : groups[g]) {
            for (int32_t corner = 0; corner < 3; ++corner) {
                const uint32_t v = mesh.indices[f * 3 + size_t(corner)];
                if (local[v] < 0) {
                    // The limit holds for each combination, not for the whole mesh, as the stored
                    // indices count from vertexStart.
                    if (container.blendedVertices.size() - combination.vertexStart >= kMaxIndexedVertices) return false;
                    local[v] = int32_t(container.blendedVertices.size() - combination.vertexStart);
                    float weights[4] = {0, 0, 0, 0};
                    for (const auto& [bone, weight] : influences[v]) {
                        // The search cannot miss: the vertex's bones are in its face's set, and
                        // that set is in the group's. In a group on bones {2, 5}, a weight on bone
                        // 5 lands in place 1.
                        const auto place = std::find(combination.bones.begin(), combination.bones.end(), bone);
                        // Added, not assigned, so a bone that lists the same vertex twice
                        // contributes both weights.
                        weights[place - combination.bones.begin()] += weight;
                    }
                    container.blendedVertices.push_back(
                        {mesh.positions[v], normals[v], PackBlendWeights(weights), HierarchyCoordinates(mesh, v)});
                }
                container.indices.push_back(uint16_t(local[v]));
            }
        }
        combination.vertexCount = uint32_t(container.blendedVertices.size()) - combination.vertexStart;
        container.boneCombinations.push_back(std::move(combination));
    }
    container.attributeGroupCount = uint32_t(container.boneCombinations.size());
    container.maxFaceInfluences = maxInfluences;
    problem = CONVERSION_OK;
    return true;
}

// Keeps the loaded mesh's vertices and faces in their order as a single range, so that the results
// of SkinVertices, one per loaded vertex, fit the indices directly. GenerateSkinnedMesh has
// cleared drawable beforehand, so an early return leaves it false.
void CAllocateHierarchy::BuildSoftwareMesh(SMeshContainer& container) const {
    const SMeshPartData& mesh = container.loadedMesh;
    if (!m_device || mesh.positions.size() > kMaxIndexedVertices || mesh.indices.size() % 3 != 0) return;
    for (uint32_t index : mesh.indices) {
        if (index >= mesh.positions.size()) {
            container.indices.clear();
            return;
        }
        container.indices.push_back(uint16_t(index));
    }
    SAttributeRange range;
    range.faceCount = uint32_t(mesh.indices.size() / 3);
    range.vertexCount = uint32_t(mesh.positions.size());
    container.attributeTable = {range};
    container.attributeGroupCount = 1;
    container.softwareVertices.resize(mesh.positions.size());
    container.softwareBuffer = HierarchyVertexBuffer(*m_device, container.softwareVertices, kSkinnedVertexFormat, true);
    container.indexBuffer = HierarchyIndexBuffer(*m_device, container.indices);
    container.drawable = container.softwareBuffer && container.indexBuffer;
}

// When the file cannot be loaded, hierarchy and animationSets are left as they were.
bool CAllocateHierarchy::LoadHierarchy(const std::string& path, SFrameHierarchy& hierarchy,
                                       std::vector<SAnimationSetData>& animationSets, std::string& error) {
    SMeshFile file;
    if (!LoadMeshFile(path, file, error)) return false;
    BuildHierarchy(std::move(file), hierarchy, animationSets);
    return true;
}

void CAllocateHierarchy::BuildHierarchy(SMeshFile file, SFrameHierarchy& hierarchy,
                                        std::vector<SAnimationSetData>& animationSets) {
    // Frames from an earlier load are destroyed here with their containers, so pointers to them
    // must not be used afterwards.
    hierarchy = SFrameHierarchy{};
    // Frames as the file lists them; a parent index that does not come
    // before its child makes the frame another root.
    for (size_t i = 0; i < file.frames.size(); ++i) {
        const SMeshFrame& source = file.frames[i];
        auto frame = CreateFrame(source.name);
        frame->transformation = source.transform;
        // Frame 3 naming parent 5 becomes a root with -1. This keeps each parent index below its
        // child's, on which UpdateFrameMatrices depends.
        const int32_t parent = source.parent >= 0 && size_t(source.parent) < i ? source.parent : -1;
        hierarchy.frames.push_back(std::move(frame));
        hierarchy.parents.push_back(i == 0 ? -1 : parent);
    }
    // A file without frames gets one nameless root, so that frames[0] exists for the linking below
    // and mesh parts have somewhere to hang.
    if (hierarchy.frames.empty()) {
        hierarchy.frames.push_back(CreateFrame(""));
        hierarchy.parents.push_back(-1);
    }
    // The tree's links: children in file order; further roots follow the first.
    std::vector<SFrame*> lastChild(hierarchy.frames.size(), nullptr);
    SFrame* lastRoot = hierarchy.frames[0].get();
    for (size_t i = 1; i < hierarchy.frames.size(); ++i) {
        SFrame* frame = hierarchy.frames[i].get();
        const int32_t parent = hierarchy.parents[i];
        if (parent < 0) {
            lastRoot->sibling = frame;
            lastRoot = frame;
            continue;
        }
        SFrame* above = hierarchy.frames[size_t(parent)].get();
        if (SFrame* previous = lastChild[size_t(parent)]) previous->sibling = frame;
        else above->firstChild = frame;
        lastChild[size_t(parent)] = frame;
    }
    for (const SMeshPartData& part : file.parts) {
        // A part whose frame index is out of range is attached to the first frame and not dropped.
        const size_t frame = part.frame >= 0 && size_t(part.frame) < hierarchy.frames.size() ? size_t(part.frame) : 0;
        std::vector<SMeshMaterial> materials;
        // A part has at most one material. An index out of range leaves the list empty, and
        // CreateMeshContainer then supplies its all-zero material.
        if (part.material >= 0 && size_t(part.material) < file.materials.size())
            materials.push_back(file.materials[size_t(part.material)]);
        hierarchy.frames[frame]->containers.push_back(CreateMeshContainer(part.meshName, part, materials));
    }
    animationSets = std::move(file.animationSets);
}

// ---------------------------------------------------------------------------
// Software paths

SMatrix GetBoneTransform(const SMeshContainer& container, size_t bone) {
    // A bone out of range or without a matrix leaves the vertex where the mesh has it. Otherwise
    // the offset applies first and the bone's current matrix second; the order of the product
    // matters.
    if (bone >= container.boneMatrices.size() || bone >= container.boneOffsets.size() || !container.boneMatrices[bone])
        return SMatrix::Identity();
    return container.boneOffsets[bone] * *container.boneMatrices[bone];
}

// Reverses the byte order of PackBlendWeights: 0x007F8000 gives 127 / 255 and 128 / 255, then two
// zeros. The order must change in both functions together.
void UnpackBlendWeights(uint32_t packed, float weights[4]) {
    weights[0] = float((packed >> 16) & 0xFF) / 255.0f;
    weights[1] = float((packed >> 8) & 0xFF) / 255.0f;
    weights[2] = float(packed & 0xFF) / 255.0f;
    weights[3] = float((packed >> 24) & 0xFF) / 255.0f;
}

// Goes bone by bone over the loaded mesh at full weight precision, so a vertex may have any number
// of influences, unlike in BlendVertices.
void SkinVertices(const SMeshContainer& container, std::vector<SSkinnedVertex>& out) {
    const SMeshPartData& mesh = container.loadedMesh;
    const size_t count = mesh.positions.size();
    const std::vector<SVector3> normals = HierarchyNormals(mesh);
    std::vector<SVector3> positions(count), turned(count);
    std::vector<float> totals(count, 0.0f);
    // Used just for vertices that no bone moves; they follow the mesh's frame.
    const SMatrix frame = container.frameMatrix ? *container.frameMatrix : SMatrix::Identity();
    for (size_t b = 0; b < mesh.bones.size(); ++b) {
        const SMeshBone& bone = mesh.bones[b];
        const SMatrix transform = GetBoneTransform(container, b);
        for (size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i) {
            const uint32_t v = bone.vertices[i];
            const float w = bone.weights[i];
            if (v >= count || w <= 0.0f) continue;
            positions[v] = positions[v] + TransformCoord(mesh.positions[v], transform) * w;
            turned[v] = turned[v] + TransformNormal(normals[v], transform) * w;
            totals[v] += w;
        }
    }
    out.resize(count);
    for (size_t v = 0; v < count; ++v) {
        if (totals[v] > 0.0f) {
            // Weights need not add up to 1: with 0.5 and 0.3 the sum is scaled by 1.25, or the
            // vertex would be drawn towards the origin. The normal needs no such step, since
            // Normalize removes its length.
            out[v].position = positions[v] * (1.0f / totals[v]);
            out[v].normal = Normalize(turned[v]);
        } else {
            out[v].position = TransformCoord(mesh.positions[v], frame);
            out[v].normal = Normalize(TransformNormal(normals[v], frame));
        }
        out[v].coordinates = HierarchyCoordinates(mesh, v);
    }
}

void BlendVertices(const SMeshContainer& container, std::vector<SSkinnedVertex>& out) {
    out.resize(container.blendedVertices.size());
    const SMatrix frame = container.frameMatrix ? *container.frameMatrix : SMatrix::Identity();
    for (const SBoneCombination& combination : container.boneCombinations) {
        SMatrix transforms[4];
        const size_t places = std::min<size_t>(combination.bones.size(), 4);
        // Padded places keep the matrix they were made with. It has no effect, because no weight
        // was ever packed into such a place.
        for (size_t p = 0; p < places; ++p)
            if (combination.bones[p] != kUnusedBone) transforms[p] = GetBoneTransform(container, combination.bones[p]);
        for (uint32_t i = 0; i < combination.vertexCount; ++i) {
            const size_t v = size_t(combination.vertexStart) + i;
            if (v >= container.blendedVertices.size()) break;
            const SBlendedVertex& in = container.blendedVertices[v];
            float weights[4];
            UnpackBlendWeights(in.weights, weights);
            SVector3 position, normal;
            float total = 0.0f;
            for (size_t p = 0; p < places; ++p) {
                if (weights[p] <= 0.0f) continue;
                position = position + TransformCoord(in.position, transforms[p]) * weights[p];
                normal = normal + TransformNormal(in.normal, transforms[p]) * weights[p];
                total += weights[p];
            }
            // The packed bytes add up to 255 or are all zero, so the division merely evens out
            // float rounding, and a total of 0 means a vertex without bones that takes the frame's
            // matrix.
            out[v].position = total > 0.0f ? position * (1.0f / total) : TransformCoord(in.position, frame);
            out[v].normal = Normalize(total > 0.0f ? normal : TransformNormal(in.normal, frame));
            out[v].coordinates = in.coordinates;
        }
    }
}
