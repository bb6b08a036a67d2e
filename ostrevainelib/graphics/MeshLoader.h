#pragma once
// Model files as the engine reads them: everything a .x file holds, on the
// CPU side, in plain lists. The drawing device keeps no readable copy of a
// mesh, so bounds, heights and picking read these lists.
//
// A file's meshes are split by material: mesh part i draws material i of its
// mesh, so a mesh with two materials comes back as two parts. Vertices keep
// the file's order within each part (only those the part's triangles use),
// positions in the mesh's own space; triangles are index triples into the
// part's vertices. A skinned mesh's bones name the frames that move them.
//
// The platform installs the reader (a library behind one source file of the
// GL back end). Until one is installed, as in headless runs on the null
// device, the null reader answers every file with an empty model: types that
// need one load without parts and draw nothing, as everything there does.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Matrix.h"

struct SMeshMaterial {
    SColorValue diffuse{1, 1, 1, 1};
    SColorValue ambient{0, 0, 0, 1};
    SColorValue specular{0, 0, 0, 1};
    SColorValue emissive{0, 0, 0, 1};
    float power = 0.0f;
    // As written in the file (any length); empty without a texture.
    std::string textureFile;
};

// One bone of a skinned mesh part: the frame that moves it, the matrix from
// the mesh's space into the bone's, and the vertices it moves with their weights.
struct SMeshBone {
    std::string name;
    SMatrix offset;
    std::vector<uint32_t> vertices;  // indexes into the part's vertices
    std::vector<float> weights;      // one a vertex
};

struct SMeshPartData {
    // The mesh in the file the part came from (its frame's mesh name) and the
    // frame that holds it (index into SMeshFile::frames, -1 when none does).
    std::string meshName;
    int32_t frame = -1;
    // Index into SMeshFile::materials (the part's material).
    int32_t material = 0;
    std::vector<SVector3> positions;
    std::vector<SVector3> normals;             // one a vertex, or empty
    std::vector<SVector2> textureCoordinates;  // one a vertex, or empty
    std::vector<uint32_t> indices;             // three a triangle
    std::vector<SMeshBone> bones;              // empty for a static part
};

// A node of the frame tree: its transformation relative to its parent (row
// vectors, the translation in the fourth row), children after their parent.
struct SMeshFrame {
    std::string name;
    SMatrix transform;
    int32_t parent = -1;
    std::vector<int32_t> parts;  // indexes into SMeshFile::parts
};

struct SQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

template <class T>
struct SAnimationKey {
    double time = 0.0;  // in ticks of the set
    T value{};
};

// The keys of one frame in one set.
struct SAnimationChannel {
    std::string frame;
    std::vector<SAnimationKey<SVector3>> positions;
    std::vector<SAnimationKey<SQuaternion>> rotations;
    std::vector<SAnimationKey<SVector3>> scales;
};

struct SAnimationSetData {
    std::string name;
    double ticks = 0.0;            // the length in ticks
    double ticksPerSecond = 0.0;   // as the file gives it (0: unknown)
    std::vector<SAnimationChannel> channels;
};

struct SMeshFile {
    std::vector<SMeshMaterial> materials;
    std::vector<SMeshPartData> parts;
    std::vector<SMeshFrame> frames;  // frames[0] is the root when there are any
    std::vector<SAnimationSetData> animationSets;
};

// Reads a model file (the path as the engine names it, already resolved);
// false with the reason in error when it cannot.
using FMeshLoader = bool (*)(const std::string& path, SMeshFile& file, std::string& error);
// The platform installs its reader; null puts the null reader back.
void SetMeshLoader(FMeshLoader loader);
FMeshLoader GetMeshLoader();
// Through the installed reader; the file is emptied first.
bool LoadMeshFile(const std::string& path, SMeshFile& file, std::string& error);
