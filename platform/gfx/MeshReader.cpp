// The model reader on the model library: the only source that includes its
// headers. The library's own scene is turned into the engine's lists (parts
// split by material, the frame tree, skins, animation sets) and dropped.
#include "platform/gfx/MeshReader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "graphics/MeshLoader.h"
#include "platform/gfx/XFileCheck.h"

namespace {

// The library turns .x files into its right-handed, column-vector space;
// asking for left-handed output undoes that, so the lists hold the file's
// own numbers.
constexpr unsigned kMeshReadFlags =
    aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_ConvertToLeftHanded;

// Transposes by reading the source's sixteen floats at column * 4 + row. This relies on a1 to d4
// lying in one run of floats, row by row. The translation, in the last column there (a4, b4, c4),
// lands in the last row here: out.m[3][0] reads in[0 * 4 + 3], which is a4. Frame transforms and
// bone offsets both pass through here, so they share one convention.
SMatrix MeshMatrixOf(const aiMatrix4x4& m) {
    SMatrix out;
    const float* in = &m.a1;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column) out.m[row][column] = in[column * 4 + row];
    return out;
}

// The key, type and index arguments are filled by one AI_MATKEY macro, which expands to all three.
// A material without the property gets the fallback unchanged.
SColorValue MeshColourOf(const aiMaterial& material, const char* key, unsigned type, unsigned index,
                         const SColorValue& otherwise) {
    aiColor4D colour;
    if (material.Get(key, type, index, colour) != AI_SUCCESS) return otherwise;
    return {colour.r, colour.g, colour.b, colour.a};
}

// Whatever the caller's material already holds serves as the default: each property is replaced
// only when the library has it, so a missing one keeps its earlier value.
void ConvertMaterial(const aiMaterial& in, SMeshMaterial& out) {
    out.diffuse = MeshColourOf(in, AI_MATKEY_COLOR_DIFFUSE, out.diffuse);
    out.ambient = MeshColourOf(in, AI_MATKEY_COLOR_AMBIENT, out.ambient);
    out.specular = MeshColourOf(in, AI_MATKEY_COLOR_SPECULAR, out.specular);
    out.emissive = MeshColourOf(in, AI_MATKEY_COLOR_EMISSIVE, out.emissive);
    float power = 0.0f;
    if (in.Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) out.power = power;
    aiString texture;
    // Only the first diffuse texture is taken; with none, the file name stays as it was.
    if (in.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) out.textureFile.assign(texture.C_Str(), texture.length);
}

// Fills one part from one library mesh, which has a single material. On failure the part may be
// half filled, so the caller must drop it. Vertex order is kept, since face indices and bone
// weights refer to vertices by position.
bool ConvertMesh(const aiMesh& in, int32_t frame, int32_t materials, SMeshPartData& out, std::string& error) {
    // Widened to 64 bits so that a large unsigned index cannot turn negative and pass. With no
    // materials at all, every mesh is refused.
    if (int64_t(in.mMaterialIndex) >= materials) {
        error = "a mesh names a material the file does not have";
        return false;
    }
    out.meshName = in.mName.C_Str();
    out.frame = frame;
    out.material = int32_t(in.mMaterialIndex);
    const size_t count = in.mNumVertices;
    out.positions.reserve(count);
    for (size_t i = 0; i < count; ++i) out.positions.push_back({in.mVertices[i].x, in.mVertices[i].y, in.mVertices[i].z});
    // Normals, like the texture coordinates below, end up either empty or exactly as long as the
    // positions; a reader must test for empty before indexing.
    if (in.mNormals) {
        out.normals.reserve(count);
        for (size_t i = 0; i < count; ++i) out.normals.push_back({in.mNormals[i].x, in.mNormals[i].y, in.mNormals[i].z});
    }
    // Only the first coordinate set is kept, and only its x and y.
    if (in.mTextureCoords[0]) {
        out.textureCoordinates.reserve(count);
        for (size_t i = 0; i < count; ++i)
            out.textureCoordinates.push_back({in.mTextureCoords[0][i].x, in.mTextureCoords[0][i].y});
    }
    for (unsigned face = 0; face < in.mNumFaces; ++face) {
        const aiFace& f = in.mFaces[face];
        if (f.mNumIndices != 3) continue;  // points and lines left by the triangulation
        for (int32_t corner = 0; corner < 3; ++corner) {
            // Checked before the push, so every stored index lies within the positions. Each
            // accepted face adds three indices, keeping the list a multiple of three.
            if (f.mIndices[corner] >= count) {
                error = "a face names a vertex the mesh does not have";
                return false;
            }
            out.indices.push_back(f.mIndices[corner]);
        }
    }
    for (unsigned b = 0; b < in.mNumBones; ++b) {
        const aiBone& bone = *in.mBones[b];
        SMeshBone converted;
        converted.name = bone.mName.C_Str();
        converted.offset = MeshMatrixOf(bone.mOffsetMatrix);
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            // A weight for a vertex outside the mesh is skipped, not treated as an error. Vertex
            // and weight are pushed together, so entry k of one list always belongs to entry k of
            // the other.
            if (bone.mWeights[w].mVertexId >= count) continue;
            converted.vertices.push_back(bone.mWeights[w].mVertexId);
            converted.weights.push_back(bone.mWeights[w].mWeight);
        }
        out.bones.push_back(std::move(converted));
    }
    return true;
}

// Copies the key times unscaled, in ticks, and passes only the values through the converter. A
// channel with no keys of a kind leaves that list empty.
template <class TIn, class TOut, class TConvert>
void ConvertKeys(const TIn* keys, unsigned count, std::vector<SAnimationKey<TOut>>& out, TConvert convert) {
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) out.push_back({keys[i].mTime, convert(keys[i].mValue)});
}

bool ConvertScene(const aiScene& scene, SMeshFile& file, std::string& error) {
    const int32_t materials = int32_t(scene.mNumMaterials);
    // A null material still takes a default entry, so the meshes' material indices need no
    // remapping.
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        file.materials.emplace_back();
        if (scene.mMaterials[i]) ConvertMaterial(*scene.mMaterials[i], file.materials.back());
    }
    // Frames parent first; each frame's meshes become parts in the order the
    // frame lists them, those of one mesh by material.
    std::vector<bool> used(scene.mNumMeshes, false);
    // Held in a std::function so that the lambda can call itself by name. Since a frame is
    // appended before its children, a parent's index is always lower than its child's, and the
    // root's parent is -1.
    std::function<bool(const aiNode&, int32_t, int32_t)> walk = [&](const aiNode& node, int32_t parent,
                                                                   int32_t depth) -> bool {
        // The root is at depth 0, so 257 levels pass and the next one fails; this bounds the
        // recursion on the stack.
        if (depth > 256) {
            error = "the frames nest too deeply";
            return false;
        }
        const int32_t index = int32_t(file.frames.size());
        file.frames.push_back({node.mName.C_Str(), MeshMatrixOf(node.mTransformation), parent, {}});
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            const unsigned mesh = node.mMeshes[m];
            // A mesh listed by several frames becomes a part of the first one reached only.
            // Indices out of range and null meshes are passed over without an error.
            if (mesh >= scene.mNumMeshes || used[mesh] || !scene.mMeshes[mesh]) continue;
            used[mesh] = true;
            SMeshPartData part;
            if (!ConvertMesh(*scene.mMeshes[mesh], index, materials, part, error)) return false;
            file.frames[size_t(index)].parts.push_back(int32_t(file.parts.size()));
            file.parts.push_back(std::move(part));
        }
        for (unsigned c = 0; c < node.mNumChildren; ++c)
            if (node.mChildren[c] && !walk(*node.mChildren[c], index, depth + 1)) return false;
        return true;
    };
    // A scene without a root gives no frames or parts but still succeeds, and its animations are
    // converted.
    if (scene.mRootNode && !walk(*scene.mRootNode, -1, 0)) return false;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        const aiAnimation& animation = *scene.mAnimations[a];
        SAnimationSetData set;
        set.name = animation.mName.C_Str();
        set.ticks = animation.mDuration;
        set.ticksPerSecond = animation.mTicksPerSecond;
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            SAnimationChannel converted;
            // The channel is tied to its frame by name alone; nothing here checks that such a
            // frame exists.
            converted.frame = channel.mNodeName.C_Str();
            auto vector = [](const aiVector3D& v) { return SVector3{v.x, v.y, v.z}; };
            ConvertKeys(channel.mPositionKeys, channel.mNumPositionKeys, converted.positions, vector);
            ConvertKeys(channel.mScalingKeys, channel.mNumScalingKeys, converted.scales, vector);
            // The library hands rotation keys back with w negated (the
            // inverse turn for the file's row vectors): given back as written.
            ConvertKeys(channel.mRotationKeys, channel.mNumRotationKeys, converted.rotations,
                        [](const aiQuaternion& q) { return SQuaternion{q.x, q.y, q.z, -q.w}; });
            set.channels.push_back(std::move(converted));
        }
        file.animationSets.push_back(std::move(set));
    }
    return true;
}

// The importer owns the scene, so it must outlive this call; the lists are copies and do not
// depend on it afterwards. On any failure the file is left empty and the error is set.
bool Finish(const aiScene* scene, Assimp::Importer& importer, SMeshFile& file, std::string& error) {
    file = SMeshFile{};
    if (!scene) {
        error = importer.GetErrorString();
        if (error.empty()) error = "the file could not be read";
        return false;
    }
    if (!ConvertScene(*scene, file, error)) {
        file = SMeshFile{};
        return false;
    }
    return true;
}

}  // namespace

// Reads the whole file in binary mode, then takes the same path as bytes in memory, with "x" as
// the format hint.
bool ReadMeshFile(const std::string& path, SMeshFile& file, std::string& error) {
    file = SMeshFile{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the file cannot be opened";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadMeshMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "x", file, error);
}

// The text check applies whatever the hint says; the hint only goes to the library. The bytes need
// to last only for the call.
bool ReadMeshMemory(const uint8_t* bytes, size_t size, const char* hint, SMeshFile& file, std::string& error) {
    file = SMeshFile{};
    // The library trusts the file's indices: they are checked first.
    if (!CheckXFileText(bytes, size, error)) return false;
    Assimp::Importer importer;
    return Finish(importer.ReadFileFromMemory(bytes, size, kMeshReadFlags, hint), importer, file, error);
}

// Registers the path version as the engine's mesh loader.
void InstallMeshReader() { SetMeshLoader(&ReadMeshFile); }
