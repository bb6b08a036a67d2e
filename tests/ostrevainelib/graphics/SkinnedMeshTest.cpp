// Skinned models on the recording device, read from model files the test's
// own reader hands out: the hierarchy and its containers, the blended mesh
// and both fallbacks, bones without frames, the animated mesh type's load,
// draw and pick, the skinned object's clock, poses, cross-fades and texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/Path.h"
#include "graphics/AllocateHierarchy.h"
#include "graphics/AnimatedMeshType.h"
#include "graphics/AnimationController.h"
#include "graphics/AnimationLibrary.h"
#include "graphics/Effect.h"
#include "graphics/MeshLoader.h"
#include "graphics/SkinnedMeshObject.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

constexpr float kSkinnedPi = 3.14159265f;
// A folder of more than 255 characters, none of its names longer than 60.
std::string LongFolder() {
    // The length is 10 characters for the start plus six times 61 (60 letters and a slash), 376 in
    // all, so a path buffer of 255 would cut it.
    std::string folder = "gfx/names/";
    for (int i = 0; i < 6; ++i) folder += std::string(60, char('a' + i)) + "/";
    return folder;
}

// Matched as a substring of captured log lines, so the spelling has to agree letter for letter
// with what the allocator writes.
const char* const kInfluenceLine = "To many influences!! Using software skinning instead!";

// Opened in binary so that the \r\n line ends survive unchanged. A file that cannot be opened
// gives an empty string and no error here.
std::string ReadCheckoutFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The model files the test reader knows, by path.
std::map<std::string, SMeshFile>& TestModels() {
    // A function-local static, because the reader below is handed over as a plain function pointer
    // and has no fixture to look in. It outlives a single test, which is why the fixture's
    // constructor clears it.
    static std::map<std::string, SMeshFile> models;
    return models;
}

// The lookup compares the exact path text, and models are registered with "/" even where a test's
// xFile is written with "\".
bool ReadTestModel(const std::string& path, SMeshFile& file, std::string& error) {
    auto found = TestModels().find(path);
    if (found == TestModels().end()) {
        // This text comes back in square brackets at the end of the load error line, where the
        // test of the unreadable model looks for it.
        error = "no such model";
        return false;
    }
    // A copy goes out, so whatever the loader changes in its file leaves the registered model as
    // it was for the next read.
    file = found->second;
    return true;
}

// A unit quaternion for a turn about z holds half the angle: for a quarter turn both z and w are
// sin(pi/4) = cos(pi/4) = 0.7071, and for no turn it is (0, 0, 0, 1).
SAnimationKey<SQuaternion> TurnKey(double ticks, float radians) {
    return {ticks, {0, 0, std::sin(radians / 2), std::cos(radians / 2)}};
}

// A set turning one frame about z from 0 to `radians` at the half of 4800
// ticks and back (4800 ticks a second).
SAnimationSetData TurnSet(const std::string& name, const std::string& frame, float radians) {
    SAnimationSetData set;
    set.name = name;
    set.ticks = 4800;
    set.ticksPerSecond = 4800;
    SAnimationChannel channel;
    channel.frame = frame;
    // The last key equals the first, so a looping set closes without a jump. With `radians` 0 the
    // three keys are the same and the set holds its frame still, which is how "idle" is made.
    channel.rotations = {TurnKey(0, 0), TurnKey(2400, radians), TurnKey(4800, 0)};
    set.channels.push_back(channel);
    return set;
}

// A strip two high along y, 0.2 wide: rows at y 0, 1, 2; Bone0 at the root
// moves the lower rows, Bone1 one up the upper ones, the middle row shared.
SMeshPartData StripPart(const std::string& texture) {
    SMeshPartData part;
    part.meshName = "Strip";
    part.frame = 0;
    // Left then right within a row gives vertex index row * 2 + side: 0 and 1 at the bottom, 2 and
    // 3 in the middle, 4 and 5 at the tip. The bone lists below and several tests rely on this
    // numbering.
    for (int row = 0; row < 3; ++row)
        for (int side = 0; side < 2; ++side) {
            part.positions.push_back({side ? 0.1f : -0.1f, float(row), 0});
            part.normals.push_back({0, 0, -1});
            // The v coordinate runs against y: 1 at the bottom row, 0.5 in the middle, 0 at the
            // tip.
            part.textureCoordinates.push_back({float(side), 1.0f - float(row) * 0.5f});
        }
    // Two triangles for the lower quad and two for the upper. Each of the four touches vertex 2 or
    // 3, which both bones share, so every face needs two bones.
    part.indices = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
    // The two lists run in parallel, a vertex index and its weight. Vertices 2 and 3 get 0.5 here
    // and 0.5 from Bone1, so the weights of each vertex add up to 1.
    SMeshBone bone0{"Bone0", SMatrix::Identity(), {0, 1, 2, 3}, {1, 1, 0.5f, 0.5f}};
    // The offset takes one off y because the Bone1 frame stands at y 1. At rest the two cancel and
    // the strip stays where its positions put it.
    SMeshBone bone1{"Bone1", MatrixTranslation(0, -1, 0), {2, 3, 4, 5}, {0.5f, 0.5f, 1, 1}};
    // The order here is the order of the container's bone matrices: index 1 is Bone1 in the tests.
    part.bones = {bone0, bone1};
    (void)texture;
    return part;
}

SMeshFile StripFile(const std::string& texture = "") {
    SMeshFile file;
    SMeshMaterial material;
    material.textureFile = texture;
    file.materials.push_back(material);
    // A frame is its name, its matrix relative to the parent, the parent's index in this list (-1
    // for none) and the parts it carries. Parents stand before their children.
    file.frames = {{"Root", SMatrix::Identity(), -1, {0}},
                   {"Bone0", SMatrix::Identity(), 0, {}},
                   {"Bone1", MatrixTranslation(0, 1, 0), 1, {}}};
    file.parts.push_back(StripPart(texture));
    // The order fixes the set numbers the tests use: "idle" is 0 and "swing" is 1, so a set added
    // from another file becomes 2, the next one 3.
    file.animationSets = {TurnSet("idle", "Bone0", 0.0f), TurnSet("swing", "Bone0", kSkinnedPi / 2)};
    return file;
}

// A file with motion and no mesh. Its set turns Bone1, a frame this file does not have itself but
// the strip does, so it is meant to be played on the strip's hierarchy.
SMeshFile ExtraFile() {
    SMeshFile file;
    file.frames = {{"Root", SMatrix::Identity(), -1, {}}};
    file.animationSets = {TurnSet("nod", "Bone1", kSkinnedPi / 4)};
    return file;
}

// A quad two wide and one high without bones, so it takes the unskinned way through the container
// code, with a caption texture as its one material.
SMeshFile BannerFile() {
    SMeshFile file;
    SMeshMaterial material;
    material.textureFile = "text.tga";
    file.materials.push_back(material);
    file.frames = {{"Banner", SMatrix::Identity(), -1, {0}}};
    SMeshPartData part;
    part.meshName = "Banner";
    part.frame = 0;
    part.positions = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}};
    part.indices = {0, 2, 3, 0, 3, 1};
    file.parts.push_back(part);
    return file;
}

// A static square two wide in the plane z = `depth` of its frame, centred
// on x = `across`, y = 0.
SMeshPartData SquarePart(const std::string& name, int32_t frame, float across, float depth) {
    SMeshPartData part;
    part.meshName = name;
    part.frame = frame;
    // Corners in the order bottom left, bottom right, top left, top right. With `across` 5 the
    // square spans x 4 to 6, and a ray along x = 0 misses it.
    part.positions = {{across - 1, -1, depth}, {across + 1, -1, depth}, {across - 1, 1, depth}, {across + 1, 1, depth}};
    part.indices = {0, 2, 3, 0, 3, 1};
    return part;
}

// Root without a mesh; its children A (square at z 8) and B (at z 6), and
// A's child C, one along z, its square at z 1 in its own space (2 in the
// model's). A square whose `across` is set lies beside the ray along z.
SMeshFile PickOrderFile(float acrossA, float acrossB, float acrossC) {
    SMeshFile file;
    file.materials.push_back(SMeshMaterial{});
    file.frames = {{"Root", SMatrix::Identity(), -1, {}},
                   {"A", SMatrix::Identity(), 0, {0}},
                   {"B", SMatrix::Identity(), 0, {1}},
                   {"C", MatrixTranslation(0, 0, 1), 1, {2}}};
    // The second argument is the frame's index in the list above, so it must agree with the part
    // numbers there: part 0 on A (1), part 1 on B (2), part 2 on C (3).
    file.parts = {SquarePart("A", 1, acrossA, 8), SquarePart("B", 2, acrossB, 6), SquarePart("C", 3, acrossC, 1)};
    return file;
}

class CSkinnedGraphics : public CGraphics {
public:
    // The clock reads the time through this pointer, so the number it points to has to outlive the
    // graphics object.
    explicit CSkinnedGraphics(double* now)
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600, std::make_unique<CManualClock>(now)) {}
    // The unchecked cast holds because the constructor above installs a recording device. With
    // another device type there it would be undefined behaviour.
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(GetDevice()); }
};

class SkinnedMeshTest : public ::testing::Test {
protected:
    // The members, `graphics` among them, already exist when this body runs. What the body sets up
    // is what a later Read depends on: the system, the folder, the files and the mesh loader.
    SkinnedMeshTest() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        // The tests name files relative to the working folder, so the temporary folder is entered
        // before anything is written or read.
        dir.Enter();
        for (const char* file : {"skinned.fx", "skinned.vert", "skinned.frag"})
            dir.WriteFile(std::string("gfx/FX/") + file, ReadCheckoutFile(std::string("data/gfx/FX/") + file));
        // 64 by 32 is the caption size the tests expect back. The other text.tga files some tests
        // write have other sizes, so a size tells which file was loaded.
        dir.WriteFile("gfx/models/text.tga", MakeTga(64, 32, 32, true, Checker(0xFFFFFFFFu, 0xFF000000u, 4)));
        dir.WriteFile("gfx/models/strip_color.tga", MakeTga(8, 8, 32, true, Checker(0xFFFF0000u, 0xFF00FF00u, 2)));
        // The pair strip_color and strip_normal share a stem. No material names the normal map, so
        // finding it shows that it was looked up by name.
        dir.WriteFile("gfx/models/strip_normal.tga", MakeTga(8, 8, 32, true, Checker(0xFF8080FFu, 0xFF8080FFu, 2)));
        dir.WriteFile(LongFolder() + "strip_color.tga", MakeTga(4, 4, 32, true, Checker(0xFFFFFFFFu, 0xFFFFFFFFu, 1)));
        // An effect that takes a normal map as well.
        std::string normals = ReadCheckoutFile("data/gfx/FX/skinned.fx");
        // The 14 characters of "tex0 = texture" are put back and followed by a tex1 line. If the
        // text is not in the file, find gives npos and replace throws std::out_of_range, so a
        // reworded skinned.fx stops the tests here.
        normals.replace(normals.find("tex0 = texture"), 14, "tex0 = texture\r\n\ttex1 = texture");
        dir.WriteFile("gfx/FX/normals.fx", normals);
        TestModels().clear();
        TestModels()["gfx/models/strip.x"] = StripFile();
        TestModels()["gfx/models/extra.x"] = ExtraFile();
        TestModels()["gfx/models/banner.x"] = BannerFile();
        SetMeshLoader(&ReadTestModel);
        SetSkinningLimits({});
        // The warning is written once a run, and all tests of this program share that memory.
        // Without the reset a test would see the line or not depending on what ran before it.
        CAllocateHierarchy::ResetInfluenceWarning();
    }
    // The objects go first, while the types, textures and system they refer to still exist. The
    // loader and the limits are shared by the whole program and are put back for the next test.
    ~SkinnedMeshTest() override {
        objects.clear();
        SetMeshLoader(nullptr);
        SetSkinningLimits({});
        ShutdownSystem();
    }

    // Reads one animated mesh type block and loads it.
    CAnimatedMeshType& Read(const std::string& body) {
        // A fresh name per call, M0, M1 and so on, so reading the same body twice makes two types
        // and the lookup below finds the new one.
        const std::string name = "M" + std::to_string(types++);
        // Overwritten by each call, so `errors` describes the latest read alone.
        errors = ReadFromText(graphics, "objectTypes = { animatedMeshType = { name = \"" + name + "\" " + body + " } }");
        auto* type = dynamic_cast<CAnimatedMeshType*>(graphics.Find3dObjectType(name));
        EXPECT_NE(type, nullptr) << body;
        // The load picks the skinning path, so limits and registered models have to be set before
        // Read is called.
        graphics.LoadAllTypes();
        return *type;
    }
    // The fixture keeps ownership and hands out a reference. It stays valid when the vector grows,
    // because only the unique_ptr moves and the object stays in place. It ends with
    // objects.clear().
    CSkinnedMeshObject& Make(CAnimatedMeshType& type) {
        std::unique_ptr<C3dObject> made = type.CreateObject();
        auto* object = dynamic_cast<CSkinnedMeshObject*>(made.get());
        EXPECT_NE(object, nullptr);
        objects.push_back(std::move(made));
        return *object;
    }
    // The first container on the root frame, which suits models whose first part hangs there. The
    // hierarchy owns it, so the reference lasts as long as the type keeps that hierarchy.
    SMeshContainer& StripContainer(CAnimatedMeshType& type) {
        return *type.GetHierarchy().GetRoot()->containers.front();
    }
    // Counts lines that contain the text, not occurrences: a line holding it twice counts once.
    int CountLines(const CLogCapture& log, const std::string& text) const {
        int count = 0;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.text.find(text) != std::string::npos) ++count;
        return count;
    }

    TempDir dir;
    // Declared before `graphics`, which takes its address. Members are destroyed in reverse order,
    // so the number is still there when the clock goes.
    double now = 0.0;
    CSkinnedGraphics graphics{&now};
    std::vector<SReaderError> errors;
    std::vector<std::unique_ptr<C3dObject>> objects;
    int types = 0;
};

const char* const kStripType = "xFile = \"gfx/models/strip.x\" effectFile = \"gfx/FX/skinned.fx\" effect = \"Skinned\"";

// ---------------------------------------------------------------------------
// Hierarchy and conversion

TEST_F(SkinnedMeshTest, FramesLinkAsTheFileNestsThemAndCombineDownwards) {
    CAnimatedMeshType& type = Read(kStripType);
    EXPECT_TRUE(errors.empty());
    SFrameHierarchy& hierarchy = type.GetHierarchy();
    ASSERT_EQ(hierarchy.frames.size(), 3u);
    SFrame* root = hierarchy.GetRoot();
    EXPECT_EQ(root->name, "Root");
    ASSERT_NE(root->firstChild, nullptr);
    EXPECT_EQ(root->firstChild->name, "Bone0");
    EXPECT_EQ(root->firstChild->firstChild->name, "Bone1");
    // The given matrix is applied above the root. Bone1 has (0, 1, 0) of its own and its parents
    // add nothing, so with (5, 0, 0) it ends at (5, 1, 0).
    hierarchy.UpdateFrameMatrices(MatrixTranslation(5, 0, 0));
    EXPECT_EQ(hierarchy.FindFrame("Bone1")->combinedTransform, MatrixTranslation(5, 1, 0));
    // The bones point at their frames' combined matrices.
    SMeshContainer& strip = StripContainer(type);
    EXPECT_EQ(strip.boneMatrices[1], &hierarchy.FindFrame("Bone1")->combinedTransform);
    // The bone's offset comes before its frame's matrix: (0, -1, 0) followed by (5, 1, 0) leaves
    // (5, 0, 0), the plain move of the model.
    EXPECT_EQ(GetBoneTransform(strip, 1), MatrixTranslation(5, 0, 0));
}

// One pair of limits and the path expected for it. With both flags false the container takes the
// middle path, software vertex processing; `lines` is how often the warning is logged.
struct SLimitsCase {
    SSkinningLimits limits;
    bool softwareSkinning;
    bool deviceBlended;
    int lines;
};

TEST_F(SkinnedMeshTest, TheLimitsChooseDeviceBlendingSoftwareProcessingOrSoftwareSkinning) {
    // The pairs are influences a vertex, then blend matrices. The strip needs two of both: {2, 2}
    // just fits, {4, 1} fails on matrices and goes to software processing silently, {1, 4} fails
    // on influences and goes to software skinning with the warning.
    const SLimitsCase cases[] = {
        {{4, 4}, false, true, 0},
        // A face of the strip's middle band uses both bones: over one blend matrix.
        {{4, 1}, false, false, 0},
        {{2, 2}, false, true, 0},
        // Two bones a face do not fit one influence a vertex.
        {{1, 1}, true, false, 1},
        {{1, 4}, true, false, 1},
    };
    for (const SLimitsCase& c : cases) {
        // Without this the second case that falls back to software skinning would log nothing, as
        // the line comes once a run.
        CAllocateHierarchy::ResetInfluenceWarning();
        SetSkinningLimits(c.limits);
        CLogCapture log;
        SMeshContainer& strip = StripContainer(Read(kStripType));
        SCOPED_TRACE(std::to_string(c.limits.influencesPerVertex) + " " + std::to_string(c.limits.blendMatrices));
        EXPECT_TRUE(strip.drawable);
        EXPECT_EQ(strip.softwareSkinning, c.softwareSkinning);
        EXPECT_EQ(strip.IsDeviceBlended(), c.deviceBlended);
        EXPECT_EQ(CountLines(log, kInfluenceLine), c.lines);
        if (!c.softwareSkinning) {
            EXPECT_EQ(strip.maxFaceInfluences, 2u);
            // One attribute group stands for one bone combination on the blended paths. The
            // software-skinned path below keeps the plain attribute table instead: one material,
            // so one entry with all four faces.
            EXPECT_EQ(strip.attributeGroupCount, strip.boneCombinations.size());
        } else {
            ASSERT_EQ(strip.attributeTable.size(), 1u);
            EXPECT_EQ(strip.attributeTable[0].faceCount, 4u);
        }
    }
}

TEST_F(SkinnedMeshTest, OneCombinationOverTheMatrixLimitSwitchesTheWholeContainer) {
    // Two quads apart: one under Bone0 alone, the other under Bone1 and
    // Bone2; with two influences a face and one matrix a draw, the first
    // combination fits and the second does not.
    SMeshFile file = StripFile();
    SMeshPartData& part = file.parts[0];
    part.positions.clear();
    // Corners 0 to 3 make the first quad and 4 to 7 the second, moved three along x, so the quads
    // share no vertex and can fall into separate combinations.
    for (int quad = 0; quad < 2; ++quad)
        for (int corner = 0; corner < 4; ++corner)
            part.positions.push_back({float(corner % 2) + 3.0f * float(quad), float(corner / 2), 0});
    part.normals.assign(8, {0, 0, -1});
    part.textureCoordinates.assign(8, {});
    part.indices = {0, 2, 3, 0, 3, 1, 4, 6, 7, 4, 7, 5};
    // Bone1 holds the second quad's left corners and Bone2 its right ones, so both of that quad's
    // triangles need two matrices, while the first quad needs one.
    part.bones = {{"Bone0", SMatrix::Identity(), {0, 1, 2, 3}, {1, 1, 1, 1}},
                  {"Bone1", SMatrix::Identity(), {4, 6}, {1, 1}},
                  {"Bone2", SMatrix::Identity(), {5, 7}, {1, 1}}};
    // Parent 1 is Bone0. A bone needs a frame of its name, or the container would be marked as
    // missing a bone and this test would check something else.
    file.frames.push_back({"Bone2", SMatrix::Identity(), 1, {}});
    TestModels()["gfx/models/three.x"] = file;
    SetSkinningLimits({2, 1});
    SMeshContainer& container =
        *Read("xFile = \"gfx/models/three.x\" effectFile = \"gfx/FX/skinned.fx\"").GetHierarchy().GetRoot()->containers[0];
    ASSERT_EQ(container.boneCombinations.size(), 2u);
    EXPECT_EQ(container.boneCombinations[0].CountBones(), 1);
    // The index of the first combination that does not fit. Combination 0 would fit on the device
    // by itself, yet the whole container moves to the software buffer and gets no device vertex
    // buffer.
    EXPECT_EQ(container.firstSoftwareGroup, 1u);
    EXPECT_FALSE(container.IsDeviceBlended());
    EXPECT_EQ(container.vertexBuffer, nullptr);
    EXPECT_NE(container.softwareBuffer, nullptr);
}

TEST_F(SkinnedMeshTest, TheSoftwareSkinningLineIsWrittenOnceARun) {
    SetSkinningLimits({1, 1});
    CLogCapture log;
    // Two separate types each fall back to software skinning, and still one line is logged: the
    // memory of it belongs to the allocator class, not to a type.
    Read(kStripType);
    Read(kStripType);
    EXPECT_EQ(CountLines(log, kInfluenceLine), 1);
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find(kInfluenceLine) != std::string::npos) {
            // The record's channel, file name and line number are compared too, so changing what
            // is passed to the log along with this message fails here.
            EXPECT_EQ(line.channel, uint32_t(LOG_KERNEL_RELEASE));
            EXPECT_EQ(line.file, "AllocateHierarchy");
            EXPECT_EQ(line.line, 348);
        }
}

TEST_F(SkinnedMeshTest, BlendedVerticesCarryTheirCombinationsWeights) {
    SMeshContainer& strip = StripContainer(Read(kStripType));
    for (const SBoneCombination& combination : strip.boneCombinations) {
        for (uint32_t i = 0; i < combination.vertexCount; ++i) {
            // A combination owns the run of vertices from vertexStart on. A source vertex used by
            // two combinations is copied into both, with weights placed for each one's own bones.
            const SBlendedVertex& vertex = strip.blendedVertices[combination.vertexStart + i];
            float weights[4];
            UnpackBlendWeights(vertex.weights, weights);
            EXPECT_NEAR(weights[0] + weights[1] + weights[2] + weights[3], 1.0f, 1e-6f);
            // The middle row (y 1) is half Bone0, half Bone1; the others whole.
            for (int p = 0; p < 4; ++p) {
                // Unused places carry weight zero and need not name a bone. A place with weight
                // must lie within the combination's bone list, which the next check demands before
                // indexing it.
                if (weights[p] == 0.0f) continue;
                ASSERT_LT(size_t(p), combination.bones.size());
                const uint32_t bone = combination.bones[size_t(p)];
                // The exact float comparison works because the row heights are whole numbers
                // copied unchanged from the part.
                const float expected = vertex.position.y == 1.0f ? 0.5f : 1.0f;
                // The weights are unpacked from a packed form and may be slightly off 0.5, hence
                // the wide tolerance.
                EXPECT_NEAR(weights[p], expected, 0.01f) << bone;
            }
        }
    }
}

TEST_F(SkinnedMeshTest, BothSoftwarePathsMoveTheVerticesAsTheBonesDo) {
    CAnimatedMeshType& type = Read(kStripType);
    SMeshContainer& strip = StripContainer(type);
    // Bone0 turned a quarter about z: the tip row goes to x -2.
    type.GetHierarchy().FindFrame("Bone0")->transformation = MatrixRotationZ(kSkinnedPi / 2);
    // The skinning functions read the combined matrices through the container's pointers. Without
    // this step they would still see the matrices from before the turn.
    type.UpdateFrameMatrices(SMatrix::Identity());
    std::vector<SSkinnedVertex> skinned, blended;
    SkinVertices(strip, skinned);
    BlendVertices(strip, blended);
    ASSERT_EQ(skinned.size(), 6u);
    // A quarter turn about z takes (x, y) to (-y, x), so vertex 4 at (-0.1, 2) goes to (-2, -0.1)
    // and vertex 2 at (-0.1, 1) to x -1. Bone1 hangs under Bone0 and turns with it, so the shared
    // middle row is not pulled apart.
    EXPECT_NEAR(skinned[4].position.x, -2.0f, 1e-5f);
    EXPECT_NEAR(skinned[4].position.y, -0.1f, 1e-5f);
    EXPECT_NEAR(skinned[2].position.x, -1.0f, 1e-5f);
    // The blended vertices are copies per combination: each matches its source.
    for (const SBoneCombination& combination : strip.boneCombinations)
        for (uint32_t i = 0; i < combination.vertexCount; ++i) {
            const SBlendedVertex& in = strip.blendedVertices[combination.vertexStart + i];
            const SVector3 out = blended[combination.vertexStart + i].position;
            // The copies carry no source index, so the source is found by its position. The
            // strip's six positions differ, so one vertex matches.
            for (size_t v = 0; v < 6; ++v)
                if (strip.loadedMesh.positions[v] == in.position) {
                    EXPECT_NEAR(out.x, skinned[v].position.x, 0.01f);
                    EXPECT_NEAR(out.y, skinned[v].position.y, 0.01f);
                }
        }
}

TEST_F(SkinnedMeshTest, ABoneWithoutItsFrameKeepsOnlyItsContainerUndrawnLoggedOnce) {
    SMeshFile file = StripFile();
    SMeshPartData second = file.parts[0];
    second.meshName = "Lost";
    second.bones[1].name = "Nowhere";
    // The broken part goes in front, so the test shows that a missing bone does not spoil the
    // container handled after it. Both parts name frame 0, hence two containers on the root.
    file.parts.insert(file.parts.begin(), second);
    TestModels()["gfx/models/lost.x"] = file;
    CLogCapture log;
    CAnimatedMeshType& type = Read("xFile = \"gfx/models/lost.x\" effectFile = \"gfx/FX/skinned.fx\" effect = \"Skinned\"");
    EXPECT_EQ(CountLines(log, "Nowhere"), 1);
    const auto& containers = type.GetHierarchy().GetRoot()->containers;
    ASSERT_EQ(containers.size(), 2u);
    EXPECT_TRUE(containers[0]->missingBone);
    EXPECT_FALSE(containers[1]->missingBone);
    // The container after it still has its bones and is drawn; the lost one never.
    EXPECT_NE(containers[1]->boneMatrices[1], nullptr);
    CSkinnedMeshObject& object = Make(type);
    graphics.Recorder().ClearCalls();
    // Three draws, to show that the missing bone is neither drawn nor logged again per frame: the
    // count of lines is still 1 afterwards.
    for (int frame = 0; frame < 3; ++frame)
        object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    EXPECT_EQ(graphics.Recorder().GetDraws().size(), 3u * containers[1]->boneCombinations.size());
    EXPECT_EQ(CountLines(log, "Nowhere"), 1);
}

TEST_F(SkinnedMeshTest, MaterialTexturesLoadBesideTheFileWithTheirNormalMapsInTheEffect) {
    TestModels()["gfx/models/strip.x"] = StripFile("strip_color.tga");
    CAnimatedMeshType& type = Read("xFile = \"gfx/models/strip.x\" effectFile = \"gfx/FX/normals.fx\"");
    SMeshContainer& strip = StripContainer(type);
    CTextureHandler& textures = graphics.GetTextureHandler();
    // The material's bare file name is rewritten to the path it was loaded from, the model's
    // folder in front.
    EXPECT_EQ(strip.materials[0].textureFile, "gfx/models/strip_color.tga");
    EXPECT_EQ(strip.textures[0], textures.FindTexture("gfx/models/strip_color.tga"));
    EXPECT_NE(textures.FindTexture("gfx/models/strip_normal.tga"), nullptr);
    // A missing texture leaves the material untextured and its name cleared.
    TestModels()["gfx/models/bare.x"] = StripFile("absent.tga");
    SMeshContainer& bare = *Read("xFile = \"gfx/models/bare.x\"").GetHierarchy().GetRoot()->containers[0];
    EXPECT_EQ(bare.textures[0], nullptr);
    EXPECT_EQ(bare.materials[0].textureFile, "");
    // The type's end gives the references back.
    const int32_t handle = textures.GetTextureHandle("gfx/models/strip_color.tga");
    // The count is compared with what it was before, since the strip type read above already holds
    // a reference to the same texture.
    const int32_t before = textures.GetReferenceCount(handle);
    {
        CAllocateHierarchy allocator(&graphics.GetDevice(), nullptr, &textures, "gfx/models/");
        // The container takes one reference of its own and gives it back when the scope closes.
        // Locals end in reverse order, so it goes before the allocator that made it.
        auto container = allocator.CreateMeshContainer("again", StripPart(""), {StripFile("strip_color.tga").materials[0]});
        EXPECT_EQ(textures.GetReferenceCount(handle), before + 1);
    }
    EXPECT_EQ(textures.GetReferenceCount(handle), before);
}

TEST_F(SkinnedMeshTest, TexturePathsAreNotCutAt255Characters) {
    const std::string folder = LongFolder();
    ASSERT_GT(folder.size(), 255u);
    // The allocator gets the folder directly, so no model file is needed. The full path is 376 +
    // 15 = 391 characters, and the constructor has written the texture there.
    CAllocateHierarchy allocator(&graphics.GetDevice(), nullptr, &graphics.GetTextureHandler(), folder);
    SMeshMaterial material;
    material.textureFile = "strip_color.tga";
    auto container = allocator.CreateMeshContainer("long", StripPart(""), {material});
    EXPECT_NE(container->textures[0], nullptr);
    EXPECT_EQ(container->materials[0].textureFile, folder + "strip_color.tga");
}

TEST_F(SkinnedMeshTest, TheCaptionTextureRecordsItsSizeAndIsReplacedByTheObjectsTexture) {
    CAnimatedMeshType& type = Read("xFile = \"gfx/models/banner.x\" effectFile = \"gfx/FX/skinned.fx\"");
    EXPECT_EQ(type.GetTextWidth(), 64);
    EXPECT_EQ(type.GetTextHeight(), 32);
    // The last backslash first, else the last slash.
    EXPECT_EQ(CAllocateHierarchy::FileNamePart("a/b\\text.tga"), "text.tga");
    // Here a slash follows the backslash and the result is still the bare name, so the cut falls
    // after whichever separator comes last. The model's folder is found by a different rule,
    // tested further down.
    EXPECT_EQ(CAllocateHierarchy::FileNamePart("a\\b/text.tga"), "text.tga");
    EXPECT_EQ(CAllocateHierarchy::FileNamePart("a/b/text.tga"), "text.tga");
    EXPECT_EQ(CAllocateHierarchy::FileNamePart("a\\text.tga"), "text.tga");
    EXPECT_EQ(CAllocateHierarchy::FileNamePart("text.tga"), "text.tga");
    CSkinnedMeshObject& object = Make(type);
    // SetName takes a texture path: it loads that texture for the object, and the draw then puts
    // it where the caption would be.
    object.SetName("gfx/models/strip_color.tga");
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    const auto& draws = graphics.Recorder().GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Drawn by the fixed pipeline with the object's texture in the caption's place.
    EXPECT_EQ(draws[0].program, 0);
    EXPECT_EQ(draws[0].state.textures[0], graphics.GetTextureHandler().FindTexture("gfx/models/strip_color.tga"));
}

// ---------------------------------------------------------------------------
// The type

TEST_F(SkinnedMeshTest, AModelThatCannotBeReadDrawsAndPicksNothing) {
    CLogCapture log;
    CAnimatedMeshType& type = Read("xFile = \"gfx/models/none.x\"");
    EXPECT_EQ(CountLines(log, "Error opeing file: gfx/models/none.x [no such model]"), 1);
    EXPECT_FALSE(type.HasGeometry());
    CSkinnedMeshObject& object = Make(type);
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    EXPECT_TRUE(graphics.Recorder().GetDraws().empty());
    // -1 is the answer for a miss, and a type without geometry gives it as well.
    EXPECT_FLOAT_EQ(type.IntersectRay({0, 1, -5}, {0, 0, 1}, 0, false), -1.0f);
}

TEST_F(SkinnedMeshTest, TheDeviceDrawsEachCombinationWithItsBonesMatrices) {
    CAnimatedMeshType& type = Read(kStripType);
    CSkinnedMeshObject& object = Make(type);
    object.SetLocalMatrix(MatrixTranslation(0, 0, 3));
    object.SetWorldMatrix(MatrixTranslation(0, 0, 3));
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    const SMeshContainer& strip = StripContainer(type);
    const auto& draws = graphics.Recorder().GetDraws();
    ASSERT_EQ(draws.size(), strip.boneCombinations.size());
    // Draws come in the order of the combinations, so draw i is checked against combination i:
    // where its vertices start and how many faces it has.
    for (size_t i = 0; i < draws.size(); ++i) {
        const SBoneCombination& combination = strip.boneCombinations[i];
        EXPECT_NE(draws[i].program, 0);
        EXPECT_EQ(draws[i].call.kind, SDrawCall::DRAW_INDEXED);
        EXPECT_EQ(draws[i].call.startVertex, int32_t(combination.vertexStart));
        EXPECT_EQ(draws[i].call.primitiveCount, int32_t(combination.faceCount));
        EXPECT_EQ(draws[i].state.vertexFormat, kBlendedVertexFormat);
        std::map<std::string, SProgramParameter> parameters;
        for (const SProgramParameter& p : draws[i].programParameters) parameters[p.name] = p;
        EXPECT_FLOAT_EQ(parameters["BoneCount"].values[0], float(combination.CountBones()));
        // Bone1's matrix: its offset (one down) times its frame (one up, three in).
        for (int place = 0; place < combination.CountBones(); ++place) {
            // Both bones stand where the mesh does: one's offset undoes its frame's place.
            const auto& values = parameters["Bone" + std::to_string(place)].values;
            // For Bone1, (0, -1, 0), then (0, 1, 0), then the world's (0, 0, 3) leaves (0, 0, 3).
            // Bone0 has nothing to undo and gives the same, so one expected matrix serves both
            // places.
            const SMatrix expected = MatrixTranslation(0, 0, 3);
            // The sixteen values are stored row by row: value k is row k / 4, column k % 4. The
            // translation is therefore in values 12, 13 and 14.
            for (int k = 0; k < 16; ++k) EXPECT_NEAR(values[size_t(k)], expected.m[k / 4][k % 4], 1e-5f) << place;
        }
    }
}

TEST_F(SkinnedMeshTest, SoftwareSkinnedContainersDrawTheirMovedVerticesInTheWorld) {
    // One influence a vertex is too few for the strip's shared row, so this selects software
    // skinning. It has to come before the read.
    SetSkinningLimits({1, 1});
    CAnimatedMeshType& type = Read(kStripType);
    CSkinnedMeshObject& object = Make(type);
    object.SetWorldMatrix(MatrixTranslation(10, 0, 0));
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    const auto& draws = graphics.Recorder().GetDraws();
    // No split by bones on this path: the strip has one material, so it takes one draw.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.vertexFormat, kSkinnedVertexFormat);
    const SMeshContainer& strip = StripContainer(type);
    const auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(strip.softwareBuffer.get());
    ASSERT_NE(buffer, nullptr);
    SSkinnedVertex tip;
    // The buffer holds raw bytes, so the vertex is copied out. Index 5 is the right tip corner,
    // (0.1, 2) in the model, and with the world's ten along x it is stored at 10.1: the vertices
    // are already in world space.
    std::memcpy(&tip, buffer->GetData().data() + 5 * sizeof(SSkinnedVertex), sizeof(tip));
    EXPECT_NEAR(tip.position.x, 10.1f, 1e-5f);
    EXPECT_NEAR(tip.position.y, 2.0f, 1e-5f);
}

TEST_F(SkinnedMeshTest, ThePickHitsTheModelInItsOwnSpace) {
    CAnimatedMeshType& type = Read(kStripType);
    EXPECT_NEAR(type.IntersectRay({0, 1.5f, -5}, {0, 0, 1}, 0, false), 5.0f, 1e-5f);
    // The answer is counted in lengths of the direction, not in units: with a direction two long,
    // the plane five away is reached at 2.5.
    EXPECT_NEAR(type.IntersectRay({0, 1.5f, -5}, {0, 0, 2}, 0, false), 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(type.IntersectRay({1, 1.5f, -5}, {0, 0, 1}, 0, false), -1.0f);
    // The sphere is centred on the box, from (-0.1, 0, 0) to (0.1, 2, 0), so its radius is half
    // the diagonal, about 1.005.
    EXPECT_NEAR(type.GetSphereRadius(), Length({0.1f, 1.0f, 0.0f}), 1e-5f);
    EXPECT_EQ(type.GetBoundingBoxMax(), (SVector4{0.1f, 2, 0, 1}));
}

// The first mesh met in the frames' order ends the search, even where a
// later one lies nearer: a frame's own mesh, then its siblings, then its
// children. The flat pick starts at z = -10 of each frame's space and looks
// along +z whatever direction it is given.
TEST_F(SkinnedMeshTest, PicksTryOwnMeshThenSiblingsThenChildrenAndTheFirstHitEnds) {
    // From z -5 the squares at 8, 6 and 2 in the model's space lie 13, 11 and 7 away. The flat
    // pick counts from -10 of the hit frame's own space: 18 and 16 for A and B, and 11 for C,
    // whose square is at z 1 there.
    const struct {
        const char* name;
        float acrossA, acrossB, acrossC;
        float distance;  // from (0, 0, -5) along +z
        float flat;      // from z = -10 of the frame hit
    } cases[] = {
        {"own mesh before its nearer sibling and child", 0, 0, 0, 13, 18},
        {"sibling before the nearer child", 5, 0, 0, 11, 16},
        {"child last", 5, 5, 0, 7, 11},
        {"nothing", 5, 5, 5, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is replaced for each case. Read makes a new type every time, so the new file
        // is picked up and not the previous case's hierarchy.
        TestModels()["gfx/models/order.x"] = PickOrderFile(c.acrossA, c.acrossB, c.acrossC);
        CAnimatedMeshType& type = Read("xFile = \"gfx/models/order.x\"");
        EXPECT_FLOAT_EQ(type.IntersectRay({0, 0, -5}, {0, 0, 1}, 0, false), c.distance);
        // The start lies beyond the squares and the direction points along -y, so an ordinary ray
        // would miss. The hits show that the flat pick uses neither that z nor that direction.
        EXPECT_FLOAT_EQ(type.IntersectRay({0, 0, 40}, {0, -1, 0}, 0, true), c.flat);
    }
}

// Materials' textures are looked for in the model's folder: the file's path
// up to its last "\", or its last "/" when it has no "\".
TEST_F(SkinnedMeshTest, TheModelsFolderEndsAtItsLastBackslashElseItsLastSlash) {
    // Two more textures of the same name, one in each of the other folders the cases lead to, so
    // the material finds a file whichever folder the path is cut to.
    dir.WriteFile("gfx/strip_color.tga", MakeTga(4, 4, 32, true, Checker(0xFF0000FFu, 0xFF0000FFu, 1)));
    dir.WriteFile("strip_color.tga", MakeTga(4, 4, 32, true, Checker(0xFF00FFFFu, 0xFF00FFFFu, 1)));
    TestModels()["gfx/models/strip.x"] = StripFile("strip_color.tga");
    TestModels()["strip.x"] = StripFile("strip_color.tga");
    const struct {
        const char* xFile;
        const char* texture;
    } cases[] = {
        {"gfx/models/strip.x", "gfx/models/strip_color.tga"},
        {"gfx\\models\\strip.x", "gfx\\models\\strip_color.tga"},
        {"gfx\\models/strip.x", "gfx\\strip_color.tga"},
        {"strip.x", "strip_color.tga"},
    };
    // The mixed case shows the rule: in "gfx\models/strip.x" the last backslash stands after
    // "gfx", so "models/" is dropped and the texture comes from "gfx\". The separators stay as
    // written in the stored name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xFile);
        SMeshContainer& strip = StripContainer(Read(std::string("xFile = \"") + c.xFile + "\""));
        EXPECT_EQ(strip.materials[0].textureFile, c.texture);
        EXPECT_NE(strip.textures[0], nullptr);
    }
}

// A caption material records its size and leaves the effect's tex0 and tex1
// as they were (the other materials' textures, or what a screen set), for a
// model in a folder, in one written with "\" with the caption in a
// sub-folder, and for a model named without any folder.
struct SSkinnedCaptionCase {
    // Becomes the ending of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* label;
    const char* xFile;
    const char* caption;
    int32_t width;
    int32_t height;
};

class SkinnedCaptionTest : public SkinnedMeshTest, public ::testing::WithParamInterface<SSkinnedCaptionCase> {};

TEST_P(SkinnedCaptionTest, RecordsItsSizeAndLeavesTheEffectsTexturesAlone) {
    const SSkinnedCaptionCase& c = GetParam();
    // Together with the constructor's 64 by 32 file there are now three captions of different
    // sizes, so the recorded size shows which folder was searched.
    dir.WriteFile("gfx/models/labels/text.tga", MakeTga(32, 16, 32, true, Checker(0xFFFFFFFFu, 0xFF000000u, 4)));
    dir.WriteFile("text.tga", MakeTga(16, 8, 32, true, Checker(0xFFFFFFFFu, 0xFF000000u, 4)));
    SMeshFile file = BannerFile();
    file.materials[0].textureFile = c.caption;
    std::string model = c.xFile;
    // The test reader knows its models by paths with "/", so the key is changed to match while the
    // xFile below keeps its backslashes.
    std::replace(model.begin(), model.end(), '\\', '/');
    TestModels()[model] = file;
    // The effect the type will share, its textures set beforehand.
    CGraphicsDevice& device = graphics.GetDevice();
    CEffectHandler& effects = graphics.GetEffectHandler();
    // Found under the same path and name the type will use, so both share one effect. With an
    // effect of its own, this test would say nothing about what the type's load does to the
    // textures.
    CShaderEffect* effect =
        effects.GetEffect(effects.FindEffect(ResolvePath("gfx/FX/normals.fx"), "gfx/FX/normals.fx", device));
    ASSERT_NE(effect, nullptr);
    CTextureHandler& textures = graphics.GetTextureHandler();
    const CDeviceTexture* diffuse = textures.GetTexture(textures.LoadTexture("gfx/models/strip_color.tga", true));
    const CDeviceTexture* normal = textures.GetTexture(textures.LoadTexture("gfx/models/strip_normal.tga", true));
    ASSERT_TRUE(diffuse && normal);
    // Set before the type is read, since it is the load that handles the materials' textures and
    // could overwrite these two.
    effect->SetTexture(device, "tex0", diffuse);
    effect->SetTexture(device, "tex1", normal);

    CAnimatedMeshType& type = Read(std::string("xFile = \"") + c.xFile + "\" effectFile = \"gfx/FX/normals.fx\"");
    EXPECT_EQ(type.GetTextWidth(), c.width);
    EXPECT_EQ(type.GetTextHeight(), c.height);
    // Begin gives the number of passes. The program's parameters are looked at within the pass and
    // after CommitChanges, which hands the effect's values on to the program.
    ASSERT_GT(effect->Begin(device), 0);
    effect->BeginPass(device, 0);
    effect->CommitChanges(device);
    ASSERT_NE(device.GetProgram(), nullptr);
    const SProgramParameter* tex0 = device.GetProgram()->FindParameter("tex0");
    const SProgramParameter* tex1 = device.GetProgram()->FindParameter("tex1");
    ASSERT_TRUE(tex0 && tex1);
    EXPECT_EQ(tex0->texture, diffuse);
    EXPECT_EQ(tex1->texture, normal);
    // Closed in the reverse order of opening, the pass before the effect.
    effect->EndPass(device);
    effect->End(device);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkinnedCaptionTest,
    ::testing::Values(SSkinnedCaptionCase{"InTheModelsFolder", "gfx/models/banner.x", "text.tga", 64, 32},
                      SSkinnedCaptionCase{"InASubFolder", "gfx\\models\\labelled.x", "labels/text.tga", 32, 16},
                      SSkinnedCaptionCase{"ModelWithoutAFolder", "banner.x", "text.tga", 16, 8}),
    [](const ::testing::TestParamInfo<SSkinnedCaptionCase>& info) { return std::string(info.param.label); });

// A caption named in a sub-folder written with "/" inside a model folder
// written with "\" is still the caption: its size is kept and the object's
// texture is drawn in its place.
TEST_F(SkinnedMeshTest, ACaptionAfterMixedSeparatorsIsStillTheCaption) {
    dir.WriteFile("gfx/models/labels/text.tga", MakeTga(32, 16, 32, true, Checker(0xFFFFFFFFu, 0xFF000000u, 4)));
    SMeshFile file = BannerFile();
    // The joined path is "gfx\models\labels/text.tga". A cut at the last backslash alone would
    // leave "labels/text.tga", which is not the caption's name.
    file.materials[0].textureFile = "labels/text.tga";
    TestModels()["gfx/models/labelled.x"] = file;
    CAnimatedMeshType& type = Read("xFile = \"gfx\\models\\labelled.x\"");
    EXPECT_EQ(type.GetTextWidth(), 32);
    EXPECT_EQ(type.GetTextHeight(), 16);
    CSkinnedMeshObject& object = Make(type);
    object.SetName("gfx/models/strip_color.tga");
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    const auto& draws = graphics.Recorder().GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.textures[0], graphics.GetTextureHandler().FindTexture("gfx/models/strip_color.tga"));
}

// A skin of more bones than a fixed scratch of 256 would hold: every bone
// has its matrix, the last one's included, on the device and in software.
TEST_F(SkinnedMeshTest, ASkinOfThreeHundredBonesMovesByItsLastBone) {
    constexpr int kBones = 300;
    SMeshFile file = StripFile();
    // The strip's own frames are dropped. The 300 bones are added in the loop as direct children
    // of the root, so frame b + 1 belongs to bone b.
    file.frames = {{"Root", SMatrix::Identity(), -1, {0}}};
    SMeshPartData& part = file.parts[0];
    part.bones.clear();
    for (int b = 0; b < kBones; ++b) {
        const std::string name = "B" + std::to_string(b);
        file.frames.push_back({name, SMatrix::Identity(), 0, {}});
        // Only the last bone moves the strip: seven along z.
        if (b + 1 < kBones) part.bones.push_back({name, SMatrix::Identity(), {}, {}});
        else part.bones.push_back({name, MatrixTranslation(0, 0, 7), {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}});
    }
    // The strip's sets turn Bone0, a frame that this model no longer has.
    file.animationSets.clear();
    TestModels()["gfx/models/many.x"] = file;
    CAnimatedMeshType& type =
        Read("xFile = \"gfx/models/many.x\" effectFile = \"gfx/FX/skinned.fx\" effect = \"Skinned\"");
    SMeshContainer& skin = StripContainer(type);
    ASSERT_EQ(skin.boneMatrices.size(), size_t(kBones));
    SFrame* last = type.GetHierarchy().FindFrame("B299");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(skin.boneMatrices[kBones - 1], &last->combinedTransform);
    EXPECT_FALSE(skin.missingBone);

    CSkinnedMeshObject& object = Make(type);
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    std::vector<SSkinnedVertex> moved;
    SkinVertices(skin, moved);
    ASSERT_EQ(moved.size(), 6u);
    // The strip lies at z 0 and its full weight is on B299, whose offset moves it by 7, while the
    // frames stay at the origin.
    for (const SSkinnedVertex& vertex : moved) EXPECT_FLOAT_EQ(vertex.position.z, 7.0f);
    // The device draws with the last bone's matrix.
    const auto& draws = graphics.Recorder().GetDraws();
    ASSERT_FALSE(draws.empty());
    bool found = false;
    // Parameters are named by a bone's place in its combination, not by its number in the skin, so
    // the last bone is recognised by its matrix: 16 values with the z translation, value 14, equal
    // to 7.
    for (const auto& draw : draws)
        for (const SProgramParameter& p : draw.programParameters)
            if (p.name.rfind("Bone", 0) == 0 && p.name != "BoneCount" && p.values.size() == 16 && p.values[14] == 7.0f)
                found = true;
    EXPECT_TRUE(found);
}

TEST_F(SkinnedMeshTest, ALoadAfterAReleaseKeepsTheHierarchyItsObjectsMove) {
    CAnimatedMeshType& type = Read(kStripType);
    CSkinnedMeshObject& object = Make(type);
    // The object moves the frames of this hierarchy, so a load that built a new one would leave it
    // moving frames that are no longer drawn. The same root pointer after the load shows that it
    // was kept.
    const SFrame* root = type.GetHierarchy().GetRoot();
    EXPECT_TRUE(type.ReleaseForMode(graphics, 0));
    EXPECT_TRUE(type.LoadForMode(graphics, 0));
    EXPECT_EQ(type.GetHierarchy().GetRoot(), root);
    object.Advance(0.25f);
    object.Update();
    graphics.Recorder().ClearCalls();
    object.Render(graphics, graphics.GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    EXPECT_FALSE(graphics.Recorder().GetDraws().empty());
}

TEST_F(SkinnedMeshTest, InstancesCountInAndOutNeverBelowZero) {
    CAnimatedMeshType& type = Read(kStripType);
    for (int i = 0; i < 3; ++i) Make(type);
    EXPECT_EQ(type.GetInstanceCount(), 3);
    // Destroying an object gives its count back by itself. The extra ReleaseInstance below has
    // nothing to take away and leaves the count at 0.
    objects.clear();
    EXPECT_EQ(type.GetInstanceCount(), 0);
    type.ReleaseInstance();
    EXPECT_EQ(type.GetInstanceCount(), 0);
}

TEST_F(SkinnedMeshTest, TwoAddedFilesCrossFadeToSetOneThenSetTwoOnTracksOneThenZero) {
    CAnimatedMeshType& type = Read(kStripType);
    ASSERT_TRUE(type.AddAnimationFile("gfx/models/extra.x"));
    EXPECT_EQ(type.GetCurrentTrack(), 1);
    // The set that starts is numbered by how many files have been added, not by where the new set
    // landed: after the first file it is set 1, the strip's own "swing", while "nod" has become
    // set 2.
    EXPECT_EQ(type.GetController()->GetTrackDescription(1).set, 1);
    ASSERT_TRUE(type.AddAnimationFile("gfx/models/extra.x"));
    EXPECT_EQ(type.GetCurrentTrack(), 0);
    EXPECT_EQ(type.GetController()->GetTrackDescription(0).set, 2);
    // Two sets from the strip and one from each addition. The same file added twice adds its set
    // twice, and a file that cannot be read changes nothing, the count of added files included.
    EXPECT_EQ(type.GetController()->GetAnimationSetCount(), 4u);
    EXPECT_FALSE(type.AddAnimationFile("gfx/models/none.x"));
    EXPECT_EQ(type.GetAddedFiles(), 2);
}

// ---------------------------------------------------------------------------
// The object

TEST_F(SkinnedMeshTest, SetTimesFirstCallStartsTheClockAndAdvanceReplacesThePendingStep) {
    CSkinnedMeshObject& object = Make(Read(kStripType));
    // -1 stands for a clock that has not started. The first SetTime then takes the time over with
    // no step, so an object first shown at second 5 does not leap five seconds.
    EXPECT_FLOAT_EQ(object.GetTime(), -1.0f);
    object.SetTime(5.0f);
    EXPECT_FLOAT_EQ(object.GetTime(), 5.0f);
    EXPECT_FLOAT_EQ(object.GetPendingStep(), 0.0f);
    object.SetTime(5.25f);
    EXPECT_FLOAT_EQ(object.GetPendingStep(), 0.25f);
    object.Advance(0.5f);  // replaces, not adds
    EXPECT_FLOAT_EQ(object.GetPendingStep(), 0.5f);
    EXPECT_FLOAT_EQ(object.GetTime(), 5.75f);
    object.Update();
    // Only the 0.5 of Advance reaches the controller. The 0.25 pending from SetTime was replaced,
    // though it stays in the object's own time: 5.25 + 0.5 = 5.75.
    EXPECT_DOUBLE_EQ(object.GetController()->GetTime(), 0.5);
    EXPECT_FLOAT_EQ(object.GetPendingStep(), 0.0f);
    // A new object's first Advance starts its clock at the step.
    CSkinnedMeshObject& other = Make(*dynamic_cast<CAnimatedMeshType*>(object.GetType()));
    other.Advance(0.5f);
    // The clock starts at the step and the step is then added: 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(other.GetTime(), 1.0f);
}

TEST_F(SkinnedMeshTest, TwoSetAnimationCallsFadeOnTracksOneThenZero) {
    CAnimatedMeshType& type = Read(kStripType);
    CSkinnedMeshObject& object = Make(type);
    // The type's own controller is left as it was.
    const CAnimationController& controller = *type.GetController();
    const struct {
        int32_t track;
        int32_t set;
    } steps[] = {{1, 1}, {0, 2}};
    for (const auto& step : steps) {
        ASSERT_TRUE(object.SetAnimation("gfx/models/extra.x"));
        // Fetched again after each SetAnimation, because the call may put a larger clone in the
        // controller's place and a reference from before would point at the old one.
        CAnimationController& current = *object.GetController();
        EXPECT_EQ(object.GetCurrentTrack(), step.track);
        EXPECT_EQ(current.GetTrackDescription(step.track).set, step.set);
        // Half of the one-second fade: the new track's weight has risen to 0.5, and the old one's
        // weight and speed have both fallen to 0.5.
        object.Advance(0.5f);
        object.Update();
        EXPECT_FLOAT_EQ(current.GetTrackDescription(0).weight, 0.5f);
        EXPECT_FLOAT_EQ(current.GetTrackDescription(1).weight, 0.5f);
        EXPECT_FLOAT_EQ(current.GetTrackDescription(1 - step.track).speed, 0.5f);
        EXPECT_TRUE(current.GetTrackDescription(1 - step.track).enabled);
        // The old track goes off a second after the call.
        object.Advance(0.5f);
        object.Update();
        EXPECT_FALSE(current.GetTrackDescription(1 - step.track).enabled);
        // One more second, so the next round begins with the fade finished and a single track
        // playing.
        object.Advance(1.0f);
        object.Update();
    }
    // Each call added the file's set, cloning the controller to grow.
    EXPECT_EQ(object.GetController()->GetAnimationSetCount(), 4u);
    EXPECT_EQ(object.GetController()->GetMaxAnimationSets(), 4u);
    // The object grew a clone of its own from two places to four. The type's controller still has
    // two, so other objects of the type are not affected.
    EXPECT_EQ(controller.GetMaxAnimationSets(), 2u);
    EXPECT_FALSE(object.SetAnimation("gfx/models/none.x"));
    EXPECT_EQ(object.GetAddedSets(), 2);
}

TEST_F(SkinnedMeshTest, APoseStandsJustBeforeItsQuarterOfTheCurrentTracksSet) {
    CAnimatedMeshType& type = Read(kStripType);
    CSkinnedMeshObject& object = Make(type);
    object.SetAnimation("gfx/models/extra.x");  // track 1 plays set 1 ("swing", 1 s)
    object.SetValue(2);
    EXPECT_EQ(object.GetValue(), 2);
    object.Update();
    // Pose 2 of a one-second set: 2 * 0.25 s less a thousandth is 0.499 s, just short of the key
    // at half time.
    EXPECT_NEAR(object.GetController()->GetTrackDescription(1).position, 1.0 * 2 * 0.25 - 0.001, 1e-9);
    // Once the fade is over, Bone0 stands at (almost) its quarter turn.
    object.Advance(1.0f);
    object.Update();
    // A step of zero moves no time, but the update runs once more with the fade already over.
    object.Advance(0.0f);
    object.Update();
    const SMatrix& bone = type.GetHierarchy().FindFrame("Bone0")->transformation;
    // 0.499 s is 0.998 of the way to the key at 0.5 s, so the angle is 0.998 of a quarter turn and
    // its cosine, the matrix's first element, about 0.003.
    EXPECT_NEAR(bone.m[0][0], std::cos(kSkinnedPi / 2 * (1 - 0.002f)), 1e-3f);
}

TEST_F(SkinnedMeshTest, PlayOnceUsesTrackZeroUnlessItPlaysSetZero) {
    CSkinnedMeshObject& object = Make(Read(kStripType));
    object.SetAnimation("gfx/models/extra.x");  // current track 1
    CAnimationController& controller = *object.GetController();
    // The set asked for decides the track: set 2 goes to track 0, while set 0 below goes to track
    // 1.
    object.PlayOnce(2);
    EXPECT_EQ(controller.GetTrackDescription(0).set, 2);
    EXPECT_TRUE(controller.GetTrackDescription(0).enabled);
    object.PlayOnce(0);
    EXPECT_EQ(controller.GetTrackDescription(1).set, 0);
    // It slows and fades over its period and stops at its end.
    object.Advance(0.5f);
    object.Update();
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(1).weight, 0.5f);
    object.Advance(0.5f);
    object.Update();
    EXPECT_FALSE(controller.GetTrackDescription(1).enabled);
    // After one SetAnimation the controller has sets 0 to 2. A number past the end leaves both
    // tracks as they are, so track 0 still has set 2.
    object.PlayOnce(9);  // no such set: nothing
    EXPECT_EQ(controller.GetTrackDescription(0).set, 2);
}

TEST_F(SkinnedMeshTest, SetNamesTextureReferenceIsGivenBackByNameAtDestruction) {
    CAnimatedMeshType& type = Read(kStripType);
    CTextureHandler& textures = graphics.GetTextureHandler();
    {
        // A local object instead of Make, so that its destructor runs at the closing brace and the
        // texture can be looked up right after it.
        CSkinnedMeshObject object(&type, &textures);
        EXPECT_TRUE(object.SetName("gfx/models/text.tga"));
        EXPECT_EQ(object.GetTexture(), textures.FindTexture("gfx/models/text.tga"));
        // The object holds the one reference, so giving it back removes the texture from the
        // handler, as the lookup after the scope shows.
        EXPECT_EQ(textures.GetReferenceCount(textures.GetTextureHandle("gfx/models/text.tga")), 1);
    }
    EXPECT_EQ(textures.FindTexture("gfx/models/text.tga"), nullptr);
}

TEST_F(SkinnedMeshTest, TheLibraryReadsAFileOnceAndRemembersAFailure) {
    CAnimationLibrary& library = graphics.GetAnimationLibrary();
    CAnimationController* first = library.FindAnimation("gfx/models/extra.x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAnimationSetCount(), 1u);
    EXPECT_EQ(first->GetAnimationSet(0)->GetName(), "nod");
    // The same pointer comes back, so callers share one controller per file.
    EXPECT_EQ(library.FindAnimation("gfx/models/extra.x"), first);
    CLogCapture log;
    EXPECT_EQ(library.FindAnimation("gfx/models/none.x"), nullptr);
    EXPECT_EQ(library.FindAnimation("gfx/models/none.x"), nullptr);
    // Two failed lookups but one line: the second is answered from memory without trying the file
    // again.
    EXPECT_EQ(log.Lines().size(), 1u);
    // A model without sets gives none either.
    EXPECT_EQ(library.FindAnimation("gfx/models/banner.x"), nullptr);
}

}  // namespace
