// The .x reader on the committed sample models and on texts in memory: parts
// split by material, the file's own coordinates, frames parent first, skins,
// animation sets, texture names of any length, and failures with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/MeshLoader.h"
#include "platform/gfx/MeshReader.h"

namespace {

// Checks what the mesh reader puts into an SMeshFile, from sample models on disk through
// ReadMeshFile and from texts built here through ReadMeshMemory. Successful reads are compared
// with known counts, coordinates, bones and animation keys, while refused ones must give a reason
// and no parts. One test goes through LoadMeshFile instead, which uses whichever loader is
// installed. That loader is shared by the whole process, so the test puts the null one back when
// it ends.
std::string ModelPath(const std::string& name) { return std::string(KT7_SOURCE_DIR) + "/data/gfx/models/" + name; }

// A failed read is recorded but the file is still returned, since GoogleTest's ASSERT macros can't
// be used in a function that returns a value. Callers therefore assert the sizes before they
// index.
SMeshFile ReadModel(const std::string& name) {
    SMeshFile file;
    std::string error;
    EXPECT_TRUE(ReadMeshFile(ModelPath(name), file, error)) << error;
    return file;
}

// Gives the first frame of that name, or -1 when there is none, so the result has to be checked
// before it is used as an index.
int32_t FrameIndex(const SMeshFile& file, const std::string& name) {
    for (size_t i = 0; i < file.frames.size(); ++i)
        if (file.frames[i].name == name) return int32_t(i);
    return -1;
}

// A text .x file of one triangle whose material names the texture.
std::string TriangleWithTexture(const std::string& texture) {
    // One triangle, one material, and a list assigning face 0 to material 0. The texture name goes
    // between the quotes unescaped, so it must not contain a quote itself.
    return "xof 0303txt 0032\r\nMesh Tri {\r\n3;\r\n0.0;0.0;0.0;,\r\n0.0;1.0;0.0;,\r\n1.0;0.0;0.0;;\r\n1;\r\n"
           "3;0,1,2;;\r\nMeshMaterialList {\r\n1;\r\n1;\r\n0;\r\nMaterial M {\r\n1.0;1.0;1.0;1.0;;\r\n0.0;\r\n"
           "0.0;0.0;0.0;;\r\n0.0;0.0;0.0;;\r\nTextureFilename {\r\n\"" +
           texture + "\";\r\n}\r\n}\r\n}\r\n}\r\n";
}

}  // namespace

TEST(MeshReaderTest, CrateSplitsIntoOnePartPerMaterialInTheFilesCoordinates) {
    const SMeshFile crate = ReadModel("crate.x");
    ASSERT_EQ(crate.materials.size(), 2u);
    for (const SMeshMaterial& material : crate.materials) {
        EXPECT_EQ(material.textureFile, "crate_color.tga");
        EXPECT_FLOAT_EQ(material.diffuse.red, 1.0f);
        EXPECT_FLOAT_EQ(material.diffuse.alpha, 1.0f);
    }
    ASSERT_EQ(crate.parts.size(), 2u);
    EXPECT_EQ(crate.parts[0].material, 0);
    EXPECT_EQ(crate.parts[1].material, 1);
    // Top and bottom, then the four sides.
    EXPECT_EQ(crate.parts[0].indices.size(), 4u * 3u);
    // Each square side is two triangles: top and bottom make 4, the four sides make 8.
    EXPECT_EQ(crate.parts[1].indices.size(), 8u * 3u);
    // Positions, normals and texture coordinates run in parallel, one index addressing all three.
    // The sizes are asserted because the checks on the first triangle below index each array with
    // the same number.
    for (const SMeshPartData& part : crate.parts) {
        ASSERT_EQ(part.normals.size(), part.positions.size());
        ASSERT_EQ(part.textureCoordinates.size(), part.positions.size());
        for (const SVector3& p : part.positions) {
            EXPECT_FLOAT_EQ(std::fabs(p.x), 0.5f);
            EXPECT_FLOAT_EQ(std::fabs(p.y), 0.5f);
            EXPECT_FLOAT_EQ(std::fabs(p.z), 0.5f);
        }
    }
    // The first triangle is the top's, as written: (-0.5, 0.5, -0.5) at v = 1,
    // then (-0.5, 0.5, 0.5) at v = 0, normal up.
    const SMeshPartData& top = crate.parts[0];
    // Corners are reached through the index list, as a draw would reach them. A reader that
    // mirrored z would give 0.5 here first, and one that flipped v would swap the 1 and 0 below.
    const SVector3 first = top.positions[top.indices[0]];
    const SVector3 second = top.positions[top.indices[1]];
    EXPECT_FLOAT_EQ(first.z, -0.5f);
    EXPECT_FLOAT_EQ(second.z, 0.5f);
    EXPECT_FLOAT_EQ(top.textureCoordinates[top.indices[0]].y, 1.0f);
    EXPECT_FLOAT_EQ(top.textureCoordinates[top.indices[1]].y, 0.0f);
    EXPECT_FLOAT_EQ(top.normals[top.indices[0]].y, 1.0f);
    ASSERT_GE(FrameIndex(crate, "Crate"), 0);
    // The frame had to be found first: otherwise a part with frame -1 would match the -1
    // FrameIndex gives for a missing name.
    EXPECT_EQ(crate.parts[0].frame, FrameIndex(crate, "Crate"));
}

TEST(MeshReaderTest, SwingHasItsBonesFramesAndSets) {
    const SMeshFile swing = ReadModel("swing.x");
    const int32_t root = FrameIndex(swing, "Root"), bone0 = FrameIndex(swing, "Bone0"), bone1 = FrameIndex(swing, "Bone1");
    ASSERT_GE(root, 0);
    // A parent comes before its children, so one forward pass over the frames can combine each
    // transform with its parent's.
    ASSERT_GT(bone0, root);
    ASSERT_GT(bone1, bone0);
    EXPECT_EQ(swing.frames[size_t(bone0)].parent, root);
    EXPECT_EQ(swing.frames[size_t(bone1)].parent, bone0);
    // Row 3 of the matrix holds the translation, so Bone1 sits one unit up y from Bone0.
    EXPECT_FLOAT_EQ(swing.frames[size_t(bone1)].transform.m[3][1], 1.0f);

    ASSERT_EQ(swing.parts.size(), 1u);
    const SMeshPartData& strip = swing.parts[0];
    EXPECT_EQ(strip.indices.size(), 4u * 3u);
    ASSERT_EQ(strip.bones.size(), 2u);
    EXPECT_EQ(strip.bones[0].name, "Bone0");
    EXPECT_EQ(strip.bones[1].name, "Bone1");
    // The offset takes mesh space into the bone's space and undoes that unit: a vertex at y = 2
    // lies at y = 1 as Bone1 sees it.
    EXPECT_FLOAT_EQ(strip.bones[1].offset.m[3][1], -1.0f);
    // Every vertex's weights add up to one; the top row follows Bone1 alone.
    std::vector<float> sums(strip.positions.size(), 0.0f);
    // Each bone lists vertex numbers with a weight for each. Adding them up per vertex also
    // catches a vertex no bone holds, whose sum stays 0.
    for (const SMeshBone& bone : strip.bones) {
        ASSERT_EQ(bone.vertices.size(), bone.weights.size());
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            sums[bone.vertices[i]] += bone.weights[i];
            if (strip.positions[bone.vertices[i]].y == 2.0f) {
                EXPECT_EQ(bone.name, "Bone1");
            }
        }
    }
    for (float sum : sums) EXPECT_NEAR(sum, 1.0f, 1e-6f);

    ASSERT_EQ(swing.animationSets.size(), 2u);
    EXPECT_EQ(swing.animationSets[0].name, "idle");
    EXPECT_EQ(swing.animationSets[1].name, "swing");
    const SAnimationSetData& set = swing.animationSets[1];
    // 4800 ticks at 4800 a second make the set one second long, so the middle key at tick 2400
    // falls at half a second.
    EXPECT_DOUBLE_EQ(set.ticks, 4800.0);
    EXPECT_DOUBLE_EQ(set.ticksPerSecond, 4800.0);
    ASSERT_EQ(set.channels.size(), 1u);
    EXPECT_EQ(set.channels[0].frame, "Bone0");
    ASSERT_EQ(set.channels[0].rotations.size(), 3u);
    const SQuaternion& half = set.channels[0].rotations[1].value;
    EXPECT_DOUBLE_EQ(set.channels[0].rotations[1].time, 2400.0);
    // As the file writes it: w, x, y, z = cos 30, 0, 0, sin 30.
    EXPECT_NEAR(half.z, 0.5f, 1e-5f);
    // A quaternion holds half the angle, so cos 30 and sin 30 mean a turn of 60 degrees about z.
    // Reading w as the last number or negating the axis would fail here.
    EXPECT_NEAR(half.w, 0.8660254f, 1e-5f);
}

// A file with no mesh still reads successfully. Its channel refers to the frame by name, not by
// index, so the set can be matched to a model from another file, such as swing.x with its own
// Bone1.
TEST(MeshReaderTest, AnimationFileWithoutMeshGivesItsSet) {
    const SMeshFile extra = ReadModel("swing_extra.x");
    EXPECT_TRUE(extra.parts.empty());
    ASSERT_EQ(extra.animationSets.size(), 1u);
    EXPECT_EQ(extra.animationSets[0].name, "nod");
    ASSERT_EQ(extra.animationSets[0].channels.size(), 1u);
    EXPECT_EQ(extra.animationSets[0].channels[0].frame, "Bone1");
    ASSERT_EQ(extra.animationSets[0].channels[0].positions.size(), 2u);
    EXPECT_FLOAT_EQ(extra.animationSets[0].channels[0].positions[0].value.y, 1.0f);
}

TEST(MeshReaderTest, BannerNamesItsTexture) {
    const SMeshFile banner = ReadModel("banner.x");
    ASSERT_EQ(banner.materials.size(), 1u);
    EXPECT_EQ(banner.materials[0].textureFile, "text.tga");
    ASSERT_EQ(banner.parts.size(), 1u);
    EXPECT_EQ(banner.parts[0].indices.size(), 6u);
}

// Texture names are kept whole, past 255 characters.
TEST(MeshReaderTest, LongTextureNamesAreNotCut) {
    // 300 letters and the 10 of the ending make 310 characters.
    const std::string name = std::string(300, 'a') + "_color.tga";
    const std::string text = TriangleWithTexture(name);
    SMeshFile file;
    std::string error;
    ASSERT_TRUE(ReadMeshMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "x", file, error)) << error;
    ASSERT_EQ(file.materials.size(), 1u);
    EXPECT_EQ(file.materials[0].textureFile, name);
}

TEST(MeshReaderTest, FailuresSayWhy) {
    SMeshFile file;
    std::string error;
    EXPECT_FALSE(ReadMeshFile(ModelPath("no_such_model.x"), file, error));
    EXPECT_FALSE(error.empty());
    // The text promises three vertices and stops after two numbers of the first.
    const std::string junk = "xof 0303txt 0032\r\nMesh {\r\n3;\r\n0.0;0.0;";
    // Cleared so that the reason checked below can only come from the second read.
    error.clear();
    EXPECT_FALSE(ReadMeshMemory(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), "x", file, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(file.parts.empty());
}

// The engine reads through whatever the platform installed; the null reader
// answers an empty model.
TEST(MeshReaderTest, InstalledReaderServesTheEngine) {
    SMeshFile file;
    std::string error;
    // With no loader set the call still succeeds, so success alone doesn't show that anything was
    // read. The part counts before and after installing the reader tell the two apart.
    SetMeshLoader(nullptr);
    EXPECT_TRUE(LoadMeshFile(ModelPath("crate.x"), file, error));
    EXPECT_TRUE(file.parts.empty());
    EXPECT_TRUE(file.materials.empty());
    InstallMeshReader();
    EXPECT_TRUE(LoadMeshFile(ModelPath("crate.x"), file, error)) << error;
    EXPECT_EQ(file.parts.size(), 2u);
    SetMeshLoader(nullptr);
}

// The library reads indices unchecked: such files are refused before it sees
// them, with the reason.
TEST(MeshReaderTest, FilesWhoseIndicesDoNotFitAreRefused) {
    // Three vertices and a face count of one, with the mesh left open: each case adds the face
    // itself and, except for the unclosed one, the closing brace.
    const std::string head = "xof 0303txt 0032\r\nMesh Tri {\r\n3;\r\n0.0;0.0;0.0;,\r\n0.0;1.0;0.0;,\r\n1.0;0.0;0.0;;\r\n1;\r\n";
    struct SCase {
        const char* label;
        std::string text;
        bool read;
    };
    // The first case is the control, showing that the shared head reads when the rest fits. With
    // three vertices the valid indices are 0 to 2, so a skin weight on vertex 3 is already one too
    // far. Likewise a single normal allows only index 0, and two texture coordinates leave the
    // third vertex without one.
    const SCase cases[] = {
        {"fits", head + "3;0,1,2;;\r\n}\r\n", true},
        {"face past the vertices", head + "3;0,265535,2;;\r\n}\r\n", false},
        {"normal face of another size",
         head + "3;0,1,2;;\r\nMeshNormals {\r\n1;\r\n0.0;0.0;1.0;;\r\n1;\r\n4;0,0,0,0;;\r\n}\r\n}\r\n", false},
        {"normal past the normals", head + "3;0,1,2;;\r\nMeshNormals {\r\n1;\r\n0.0;0.0;1.0;;\r\n1;\r\n3;0,0,1;;\r\n}\r\n}\r\n",
         false},
        {"fewer texture coordinates", head + "3;0,1,2;;\r\nMeshTextureCoords {\r\n2;\r\n0.0;0.0;,\r\n1.0;1.0;;\r\n}\r\n}\r\n",
         false},
        {"skin weight past the vertices",
         head + "3;0,1,2;;\r\nSkinWeights {\r\n\"B\";\r\n1;\r\n3;\r\n1.0;\r\n1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\r\n}\r\n}\r\n", false},
        {"unclosed", head + "3;0,1,2;;\r\n", false},
        {"binary", "xof 0303bin 0032" + std::string(40, '\0'), false},
    };
    for (const SCase& c : cases) {
        // Fresh for each case, so a refusal can't pass on a reason left by the case before, nor
        // fail on parts left by the one that reads.
        SMeshFile file;
        std::string error;
        // The size is passed along with the pointer, so the zero bytes of the binary case count as
        // content and don't end the text.
        const bool read = ReadMeshMemory(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), "x", file, error);
        EXPECT_EQ(read, c.read) << c.label << ": " << error;
        if (!c.read) {
            EXPECT_FALSE(error.empty()) << c.label;
            EXPECT_TRUE(file.parts.empty()) << c.label;
        }
    }
}
