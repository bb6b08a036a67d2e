#pragma once
// Skinned model hierarchies: the frames and mesh containers of a model file,
// and the allocator that builds them for one load.
//
// The allocator names and initialises frames, copies each container's
// materials, finds each material's texture beside the model file (the
// folder of the file prepended), binds the diffuse texture and the normal
// map to the type's effect, records the size of the caption texture
// "text.tga" and turns skinned containers into blended meshes the device can
// draw: vertices grouped in bone combinations, each drawn with the matrices
// of its few bones (the skinned effect blends them per vertex).
//
// Two limits decide what the device does (the skinned effect's own; tests
// lower them to play both fallbacks through):
// - influences per vertex: a face needing more bones than a blended vertex
//   can weigh cannot be blended; the container is skinned in software from
//   its bones' own weights, and the process logs once "To many influences!!
//   Using software skinning instead!";
// - blend matrices per bone combination: one combination using more bones
//   than the device takes in one draw switches the whole container to
//   software processing (its blended vertices transformed on the CPU).
//
// A conversion that fails otherwise leaves the container without a mesh to
// draw, logged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"
#include "graphics/MeshLoader.h"

class CDeviceTexture;
class CShaderEffect;
class CTextureHandler;

struct SSkinningLimits {
    int32_t influencesPerVertex = 4;
    int32_t blendMatrices = 4;
};
const SSkinningLimits& GetSkinningLimits();
void SetSkinningLimits(const SSkinningLimits& limits);

// An unused bone place of a combination.
constexpr uint32_t kUnusedBone = 0xFFFFFFFFu;

// A vertex of a blended mesh: position, normal, the weights of the
// combination's bones packed as a device colour (first bone in red, then
// green, blue and alpha; they add up to 255), texture coordinates.
struct SBlendedVertex {
    SVector3 position;
    SVector3 normal;
    uint32_t weights = 0;
    SVector2 coordinates;
};
constexpr uint32_t kBlendedVertexFormat = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;

// A vertex as the software paths and static containers draw it.
struct SSkinnedVertex {
    SVector3 position;
    SVector3 normal;
    SVector2 coordinates;
};
constexpr uint32_t kSkinnedVertexFormat = FVF_XYZ | FVF_NORMAL | FVF_TEX1;

// Faces drawn together with one set of bones: its triangles are
// faceCount triples from index faceStart * 3, its vertices vertexCount from
// vertexStart (the triangles' indices count from there).
struct SBoneCombination {
    int32_t attribute = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    std::vector<uint32_t> bones;  // maxFaceInfluences places, kUnusedBone where none

    // The places in use.
    int32_t CountBones() const;
};

// The faces of one material, for software skinning.
struct SAttributeRange {
    int32_t attribute = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

struct SMeshContainer {
    SMeshContainer() = default;
    ~SMeshContainer();
    SMeshContainer(const SMeshContainer&) = delete;
    SMeshContainer& operator=(const SMeshContainer&) = delete;

    std::string name;
    // The mesh as read: picking, bounds and software skinning read it.
    SMeshPartData loadedMesh;
    std::vector<SMeshMaterial> materials;      // at least one
    std::vector<CDeviceTexture*> textures;     // one a material, null without
    std::vector<int32_t> textureHandles;       // references given back at destruction
    CTextureHandler* textureHandler = nullptr;

    // What is drawn: a static container's vertices, or a skinned one's
    // blended or software-skinned mesh. Without `drawable` nothing is.
    bool drawable = false;
    std::vector<SSkinnedVertex> staticVertices;
    std::vector<SBlendedVertex> blendedVertices;
    std::vector<uint16_t> indices;
    std::unique_ptr<CVertexBuffer> vertexBuffer;
    std::unique_ptr<CIndexBuffer> indexBuffer;
    // The software paths' vertices, written before each draw.
    std::unique_ptr<CVertexBuffer> softwareBuffer;
    std::vector<SSkinnedVertex> softwareVertices;

    std::vector<SAttributeRange> attributeTable;  // software skinning only
    uint32_t attributeGroupCount = 0;
    uint32_t maxFaceInfluences = 0;
    std::vector<SBoneCombination> boneCombinations;
    // The bones' frames' combined matrices (the type fills them), and the
    // matrices from the mesh into each bone.
    std::vector<const SMatrix*> boneMatrices;
    std::vector<SMatrix> boneOffsets;
    // The combined matrix of the frame holding the container: vertices no
    // bone moves go with it.
    const SMatrix* frameMatrix = nullptr;
    bool softwareSkinning = false;
    uint32_t firstSoftwareGroup = 0;
    // A bone of the container names no frame: it is not drawn.
    bool missingBone = false;

    bool IsSkinned() const { return !loadedMesh.bones.empty(); }
    // Every combination on the device.
    bool IsDeviceBlended() const { return !softwareSkinning && firstSoftwareGroup >= attributeGroupCount; }
};

struct SFrame {
    std::string name;
    SMatrix transformation;
    SMatrix combinedTransform;
    std::vector<std::unique_ptr<SMeshContainer>> containers;
    SFrame* sibling = nullptr;
    SFrame* firstChild = nullptr;
};

// The frames of one model; the first is the root. Parents come before
// their children.
struct SFrameHierarchy {
    std::vector<std::unique_ptr<SFrame>> frames;
    std::vector<int32_t> parents;

    SFrame* GetRoot() const { return frames.empty() ? nullptr : frames.front().get(); }
    // The first frame of the name, or null.
    SFrame* FindFrame(const std::string& name) const;
    // Each frame's combined matrix: its own times its parent's (the root's
    // parent is the given matrix).
    void UpdateFrameMatrices(const SMatrix& parent);
};

class CAllocateHierarchy {
public:
    // The effect may be null; the directory ends in its separator (or is empty).
    CAllocateHierarchy(CGraphicsDevice* device, CShaderEffect* effect, CTextureHandler* textureHandler,
                       std::string directory, const SSkinningLimits& limits = GetSkinningLimits());

    std::unique_ptr<SFrame> CreateFrame(const std::string& name) const;
    // A container of the mesh part and the file's materials (the part's own
    // one first).
    std::unique_ptr<SMeshContainer> CreateMeshContainer(const std::string& name, const SMeshPartData& mesh,
                                                        const std::vector<SMeshMaterial>& materials);
    // Builds the blended mesh of a skinned container (nothing for a static one).
    void GenerateSkinnedMesh(SMeshContainer& container) const;

    // A model file as frames and containers; false with the reason when the
    // file cannot be read. The animation sets are handed back.
    bool LoadHierarchy(const std::string& path, SFrameHierarchy& hierarchy,
                       std::vector<SAnimationSetData>& animationSets, std::string& error);
    // The same from a model already read. Whatever its indexes say, every
    // frame and container is placed: a parent that does not come before its
    // child makes the frame another root, a part naming no frame goes to the
    // root, a material index outside the list gives the all-zero material.
    void BuildHierarchy(SMeshFile file, SFrameHierarchy& hierarchy, std::vector<SAnimationSetData>& animationSets);

    // The part after the last separator ("\" or "/"), else the whole.
    static std::string FileNamePart(const std::string& path);
    // The software-skinning line is written once a process; tests start again.
    static void ResetInfluenceWarning();

    uint16_t GetTextWidth() const { return m_textWidth; }
    uint16_t GetTextHeight() const { return m_textHeight; }
    int32_t GetDiffuseHandle() const { return m_diffuseHandle; }
    int32_t GetNormalHandle() const { return m_normalHandle; }

private:
    bool BuildStaticMesh(SMeshContainer& container) const;
    bool BuildBlendedMesh(SMeshContainer& container, int32_t& problem) const;
    void BuildSoftwareMesh(SMeshContainer& container) const;

    uint16_t m_textWidth = 0;
    uint16_t m_textHeight = 0;
    CGraphicsDevice* m_device;
    CShaderEffect* m_effect;
    CTextureHandler* m_textureHandler;
    int32_t m_diffuseHandle = -1;
    int32_t m_normalHandle = -1;
    std::string m_directory;
    SSkinningLimits m_limits;
};

// Software skinning: the container's vertices moved by its bones (each
// bone's offset times its frame's combined matrix), weighted by the bones'
// own weights; a vertex no bone moves goes with the container's frame.
void SkinVertices(const SMeshContainer& container, std::vector<SSkinnedVertex>& out);
// Software processing: the blended vertices of each combination moved by
// that combination's bones as a device would.
void BlendVertices(const SMeshContainer& container, std::vector<SSkinnedVertex>& out);
// The matrix of bone b: its offset times its frame's combined matrix
// (identity for a bone without frame).
SMatrix GetBoneTransform(const SMeshContainer& container, size_t bone);
// The four weights of a blended vertex, each 0 to 1.
void UnpackBlendWeights(uint32_t packed, float weights[4]);
