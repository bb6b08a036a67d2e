// Static mesh types and their parts on the recording device, with models
// handed in by a loader of the test's own: the keys, effects shared by name
// or left out, the missing-file line, the "textureFile" slots, the normal map
// rules, the tint, the 22 shader parameters, bounds, the view test, picking,
// heights and the mesh vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/DeviceMesh.h"
#include "graphics/Effect.h"
#include "graphics/MeshType.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

// Keeps a table of models by path that stands in for mesh files, so the tests can state a model's
// geometry and materials in code. A test puts a model in the table, reads a mesh type naming its
// path and loads it; the loader below hands out a copy. What the type then draws, binds and logs
// is read back from the recording device, the texture handler and the log capture. The table and
// the installed loader are shared by the whole program, so the fixture clears and resets them
// around each test. Textures and the effect are real files, in a temporary folder and the source
// tree.
std::map<std::string, SMeshFile>& Models() {
    static std::map<std::string, SMeshFile> models;
    return models;
}

// A path matches just as written, with no change of slashes or case. On a miss the file is left
// untouched and the error text is what the mesh type puts in brackets in its log line.
bool LoadTestModel(const std::string& path, SMeshFile& file, std::string& error) {
    auto found = Models().find(path);
    if (found == Models().end()) {
        error = "no such file";
        return false;
    }
    file = found->second;
    return true;
}

// Every colour differs from the others, so a test of the shader values notices two of them being
// swapped.
SMeshMaterial Material(const std::string& texture) {
    SMeshMaterial material;
    material.diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    material.ambient = {0.1f, 0.2f, 0.3f, 1.0f};
    material.specular = {0.4f, 0.5f, 0.6f, 1.0f};
    material.emissive = {0.7f, 0.8f, 0.9f, 1.0f};
    material.power = 12.0f;
    material.textureFile = texture;
    return material;
}

// A cube from -1 to 1 (its eight corners, twelve triangles), one part per
// material: the first material gets the top and bottom, the second the rest.
SMeshFile Cube(const std::vector<std::string>& textures) {
    SMeshFile file;
    for (const std::string& texture : textures) file.materials.push_back(Material(texture));
    std::vector<SVector3> corners;
    // The three low bits of the index choose the sign of x, y and z: corner 5 is binary 101, so
    // (1, -1, 1).
    for (int32_t i = 0; i < 8; ++i) corners.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    const std::vector<std::vector<uint32_t>> faces = {{2, 3, 7, 2, 7, 6}, {0, 4, 5, 0, 5, 1}, {1, 5, 7, 1, 7, 3},
                                                      {0, 2, 6, 0, 6, 4}, {4, 6, 7, 4, 7, 5}, {0, 1, 3, 0, 3, 2}};
    for (size_t m = 0; m < file.materials.size(); ++m) {
        SMeshPartData part;
        part.material = int32_t(m);
        part.positions = corners;
        // The first two faces are the top and bottom. With two materials, part 0 takes faces 0 and
        // 1 (four triangles) and part 1 the other four (eight triangles); a single material takes
        // all twelve.
        for (size_t f = 0; f < faces.size(); ++f)
            if ((f < 2) == (m == 0) || file.materials.size() == 1)
                part.indices.insert(part.indices.end(), faces[f].begin(), faces[f].end());
        file.parts.push_back(part);
    }
    return file;
}

std::string MeshEffectPath() { return std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/mesh.fx"; }

class MeshTypeTest : public ::testing::Test {
protected:
    // The system, the slot hint, the mesh loader and the model table outlive a single test, so
    // they are set afresh here before the graphics is built.
    void SetUp() override {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        CTextureHandler::SetSlotHint(0);
        SetMeshLoader(&LoadTestModel);
        Models().clear();
        // The names matter: a normal map's name is derived from the colour texture's, so
        // crate_color.tga has a partner beside it and text.tga has none.
        dir.WriteFile("models/crate_color.tga", MakeTga(4, 4, 32, true, Checker(0xFFFF0000u, 0xFF00FF00u, 2)));
        dir.WriteFile("models/crate_normal.tga", MakeTga(4, 4, 32, true, Checker(0xFF8080FFu, 0xFF8080FFu, 2)));
        dir.WriteFile("models/text.tga", MakeTga(64, 32, 32, true, Checker(0xFF30A030u, 0xFFFFFFFFu, 4)));
        graphics = std::make_unique<CGraphics>(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600,
                                               std::make_unique<CManualClock>(&now));
    }
    void TearDown() override {
        // The graphics goes first, while the system it was built under is still there.
        graphics.reset();
        SetMeshLoader(nullptr);
        Models().clear();
        ShutdownSystem();
    }

    // The cast holds because SetUp builds the graphics on a recording device.
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice()); }
    // No model file is written; the path serves as the key into the table. Using a name twice
    // replaces the earlier model.
    std::string Model(const std::string& name, const SMeshFile& file) {
        const std::string path = dir / ("models/" + name);
        Models()[path] = file;
        return path;
    }
    CMeshType* Read(const std::string& block) {
        const auto errors = ReadFromText(*graphics, "objectTypes = { meshType = { " + block + " } }\n");
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().message);
        // The block must contain the name written exactly as name = "...", since the text is
        // searched for that form; 8 is the length of the part up to and including the quote.
        std::string name = block.substr(block.find("name = \"") + 8);
        name = name.substr(0, name.find('"'));
        return dynamic_cast<CMeshType*>(graphics->Find3dObjectType(name));
    }
    // Gives the handle for a name, with the capture taking any log lines of the lookup. It must
    // add no reference: the test of two types calls it and still expects the count to end at 0.
    int32_t Handle(const std::string& name) {
        CLogCapture quiet;
        return graphics->GetTextureHandler().GetTextureHandle(name);
    }

    double now = 0.0;
    TempDir dir;
    std::unique_ptr<CGraphics> graphics;
};

TEST_F(MeshTypeTest, TwoTypesNamingOneEffectFileShareTheEffectUnderTheSlashedPath) {
    const std::string crate = Model("crate.x", Cube({"", ""}));
    std::string backslashed = MeshEffectPath();
    // Turning the last slash round gives a path that differs from the plain one as text, so
    // finding the slashed name afterwards shows that it was converted.
    backslashed.replace(backslashed.rfind('/'), 1, "\\");
    CMeshType* first = Read("name = \"first\" xFile = \"" + crate + "\" effectFile = \"" + backslashed + "\"");
    CMeshType* second = Read("name = \"second\" xFile = \"" + crate + "\" effectFile = \"" + backslashed + "\"");
    ASSERT_TRUE(first && second);
    graphics->LoadAllTypes();
    EXPECT_EQ(first->GetEffectName(), MeshEffectPath());
    EXPECT_EQ(graphics->GetEffectHandler().GetCount(), 1);
    ASSERT_EQ(first->GetParts().size(), 2u);
    ASSERT_EQ(second->GetParts().size(), 2u);
    // Checked on its own because the comparison below would also hold for two null effects.
    EXPECT_NE(first->GetParts()[0]->GetEffect(), nullptr);
    EXPECT_EQ(first->GetParts()[0]->GetEffect(), second->GetParts()[1]->GetEffect());
    EXPECT_EQ(first->GetParts()[0]->GetEffectHandle(), second->GetParts()[0]->GetEffectHandle());
    // Every parameter the engine hands a part is declared by the sample effect.
    for (size_t i = 0; i < kMeshParameterNames.size(); ++i) EXPECT_TRUE(first->GetParts()[0]->HasParameter(i)) << i;
    // Part i draws material i; ids are the program's, one up each.
    EXPECT_EQ(first->GetParts()[1]->GetSubset(), 1);
    EXPECT_EQ(first->GetParts()[1]->GetId(), first->GetParts()[0]->GetId() + 1);
}

TEST_F(MeshTypeTest, EffectWithoutEffectFileMakesFixedFunctionParts) {
    // The "effect" key alone names no file to load, so the part has neither an effect nor a handle
    // and the effect handler stays empty.
    CMeshType* type = Read("name = \"plain\" xFile = \"" + Model("crate.x", Cube({""})) + "\" effect = \"Lit\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    ASSERT_EQ(type->GetParts().size(), 1u);
    EXPECT_EQ(type->GetParts()[0]->GetEffect(), nullptr);
    EXPECT_EQ(type->GetParts()[0]->GetEffectHandle(), -1);
    EXPECT_EQ(graphics->GetEffectHandler().GetCount(), 0);
}

// The missing model's one line, word for word; the type stays registered,
// empty, and its picks and heights answer none.
TEST_F(MeshTypeTest, MissingFileLogsOneLineAndLeavesAnEmptyType) {
    // Opened before the read, so the single line has to cover both reading and loading.
    CLogCapture log;
    CMeshType* type = Read("name = \"gone\" xFile = \"gfx\\models\\gone.x\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, uint32_t(LOG_OSTREVAINE_ERROR));
    EXPECT_EQ(log.Lines()[0].text, "Error opeing file: gfx\\models\\gone.x [no such file]\n");
    EXPECT_TRUE(type->GetParts().empty());
    // -1 is the answer for no hit and for no height.
    EXPECT_EQ(type->IntersectRay({0, 0, -5}, {0, 0, 1}, 0, false), -1.0f);
    EXPECT_EQ(type->GetHeightAt(0, 0), -1.0f);
    EXPECT_EQ(graphics->Find3dObjectType("gone"), type);
}

TEST_F(MeshTypeTest, TextureFilesReplaceEveryPartsSlotsInOrder) {
    // The larger text texture is given first and the crate colour second, so the slots must follow
    // the order of the keys. The cube's materials name no textures, which leaves slots 2 and 3 at
    // -1.
    const std::string color = dir / "models/crate_color.tga", text = dir / "models/text.tga";
    CMeshType* type = Read("name = \"crate\" xFile = \"" + Model("crate.x", Cube({"", ""})) + "\" textureFile = \"" +
                           text + "\" textureFile = \"" + color + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    ASSERT_EQ(type->GetTextureHandles().size(), 2u);
    for (const auto& part : type->GetParts()) {
        EXPECT_EQ(part->GetTextureSlot(0), Handle(text));
        EXPECT_EQ(part->GetTextureSlot(1), Handle(color));
        EXPECT_EQ(part->GetTextureSlot(2), -1);
        EXPECT_EQ(part->GetTextureSlot(3), -1);
    }
    // Text.tga is kept at its own size.
    uint32_t width = 0, height = 0;
    graphics->GetTextureHandler().GetTextureSize(Handle(text), width, height);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 32u);
}

// The references behind the "textureFile" slots: every part holds its own to
// each name it draws, the material texture a name takes the place of is given
// back, and the type's own to every name (a fifth too) go with its resources
// or with the type. Afterwards the handler counts what it counted before, and
// nothing was released twice.
struct SMeshTextureFileCase {
    const char* label;
    int32_t materials;  // each with "crate_color.tga", found beside the model with its normal map
    int32_t names;      // "textureFile" keys, each a texture of its own
    bool typeEnds;      // the type is destroyed instead of releasing its resources
};

class MeshTextureFileTest : public MeshTypeTest, public ::testing::WithParamInterface<SMeshTextureFileCase> {};

TEST_P(MeshTextureFileTest, EveryReferenceIsGivenBackOnce) {
    const SMeshTextureFileCase& c = GetParam();
    std::string keys;
    for (int32_t i = 0; i < c.names; ++i) {
        const std::string name = "models/skin" + std::to_string(i) + ".tga";
        // The colours differ from file to file, so the skins are not copies of one picture.
        dir.WriteFile(name, MakeTga(4, 4, 32, true, Checker(0xFF000000u + uint32_t(i), 0xFFFFFFFFu, 2)));
        keys += " textureFile = \"" + (dir / name) + "\"";
    }
    const std::string crate = Model("crate.x", Cube(std::vector<std::string>(size_t(c.materials), "crate_color.tga")));
    CTextureHandler& textures = graphics->GetTextureHandler();
    // Counts are taken for all the handler's handles, not just the ones expected, so a reference
    // left on an unforeseen texture shows up too.
    auto counts = [&textures] {
        std::vector<int32_t> all;
        for (int32_t handle = 0; handle < CTextureHandler::kMaxTextures; ++handle)
            all.push_back(textures.GetReferenceCount(handle));
        return all;
    };
    const std::vector<int32_t> before = counts();
    CLogCapture log;
    // Built by hand and never registered with the graphics, so the test owns it and can destroy it
    // at a chosen moment.
    auto type = std::make_unique<CMeshType>();
    ASSERT_TRUE(
        ReadFromText(*type, "xFile = \"" + crate + "\" effectFile = \"" + MeshEffectPath() + "\"" + keys).empty());
    type->LoadResources(*graphics);
    ASSERT_EQ(type->GetParts().size(), size_t(c.materials));
    for (const auto& part : type->GetParts())
        for (int32_t slot = 0; slot < std::min(c.names, 4); ++slot)
            EXPECT_EQ(textures.GetTexture(part->GetTextureSlot(slot)),
                      textures.FindTexture(dir / ("models/skin" + std::to_string(slot) + ".tga")));
    // The shared effect follows the slots, never left on a texture given back
    // (one name leaves slot 1 the material's normal map).
    CShaderEffect& effect = *type->GetParts()[0]->GetEffect();
    // The effect is run by hand without drawing: technique, Begin, the pass, then CommitChanges.
    // The program's parameters are read after the commit, while the pass is still open.
    effect.SetTechnique(type->GetParts()[0]->GetTechnique());
    ASSERT_GT(effect.Begin(Recorder()), 0);
    effect.BeginPass(Recorder(), 0);
    effect.CommitChanges(Recorder());
    EXPECT_EQ(Recorder().GetProgram()->FindParameter("tex0")->texture, textures.FindTexture(dir / "models/skin0.tga"));
    EXPECT_EQ(Recorder().GetProgram()->FindParameter("tex1")->texture,
              textures.FindTexture(dir / (c.names > 1 ? "models/skin1.tga" : "models/crate_normal.tga")));
    effect.EndPass(Recorder());
    effect.End(Recorder());
    // Both ways out must balance the counts: releasing the resources of a type that lives on, or
    // destroying one that was never released.
    if (c.typeEnds) type.reset();
    else type->ReleaseResources(*graphics);
    // Equality with the counts from before the type existed catches a reference kept as well as
    // one given back too often.
    EXPECT_EQ(counts(), before);
    for (const SCapturedLogLine& line : log.Lines())
        EXPECT_NE(line.channel, uint32_t(LOG_OSTREVAINE_ERROR)) << line.text;
}

// One name over two parts leaves slot 1 with the material's normal map, so replaced and kept
// textures are released together. Five names go one past the four slots. Both run with each way of
// ending the type.
INSTANTIATE_TEST_SUITE_P(Cases, MeshTextureFileTest,
                         ::testing::Values(SMeshTextureFileCase{"OneNameOverTwoParts", 2, 1, false},
                                           SMeshTextureFileCase{"OneNameOverTwoPartsTypeEnds", 2, 1, true},
                                           SMeshTextureFileCase{"FiveNames", 1, 5, false},
                                           SMeshTextureFileCase{"FiveNamesTypeEnds", 1, 5, true}),
                         [](const ::testing::TestParamInfo<SMeshTextureFileCase>& info) {
                             return std::string(info.param.label);
                         });

// Two types naming one texture each hold it: the first one's release leaves
// the second drawing it.
TEST_F(MeshTypeTest, ATextureFileOfTwoTypesOutlivesTheFirstRelease) {
    const std::string text = dir / "models/text.tga";
    // The first type has two parts and the second has one, so the texture is held by several
    // owners at once.
    CMeshType* first = Read("name = \"first\" xFile = \"" + Model("crate.x", Cube({"", ""})) + "\" textureFile = \"" +
                            text + "\"");
    CMeshType* second = Read("name = \"second\" xFile = \"" + Model("box.x", Cube({""})) + "\" textureFile = \"" +
                             text + "\"");
    ASSERT_TRUE(first && second);
    graphics->LoadAllTypes();
    CTextureHandler& textures = graphics->GetTextureHandler();
    const int32_t handle = Handle(text);
    const CDeviceTexture* texture = textures.GetTexture(handle);
    // Needed before the comparison after the release, which two null textures would pass.
    ASSERT_NE(texture, nullptr);
    CLogCapture log;
    first->ReleaseForMode(*graphics, CObjectType::LOAD_ALWAYS);
    EXPECT_EQ(textures.GetTexture(handle), texture);
    EXPECT_GT(textures.GetReferenceCount(handle), 0);
    // The box of 10 x 10 along z holds the cube placed at z 10, so the view test lets the draw
    // through.
    Recorder().SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    Recorder().SetTransform(TRANSFORM_PROJECTION, MatrixOrthoLH(10.0f, 10.0f, 0.1f, 100.0f));
    const size_t drawn = Recorder().GetDraws().size();
    second->Render(*graphics, Recorder(), MatrixTranslation(0, 0, 10), 0, 0, 0);
    ASSERT_EQ(Recorder().GetDraws().size(), drawn + 1);
    // The texture is read from the state recorded with the draw, so it was still bound when the
    // second type used it.
    EXPECT_EQ(Recorder().GetDraws().back().state.textures[0], texture);
    second->ReleaseForMode(*graphics, CObjectType::LOAD_ALWAYS);
    // With both types released no reference is left, which also shows that the first release took
    // no more than its own.
    EXPECT_EQ(textures.GetReferenceCount(handle), 0);
    for (const SCapturedLogLine& line : log.Lines())
        EXPECT_NE(line.channel, uint32_t(LOG_OSTREVAINE_ERROR)) << line.text;
}

// Which textures a part loads from its material: a name that exists as
// written loads it and its normal map always; any other is taken relative to
// the model, each only for the effect's own parameter; under 9 characters no
// normal map; no texture, no slots.
struct SPartTextureCase {
    const char* label;
    const char* material;  // "@" stands for the models folder
    // Decides whether the type is read with an effect file or draws its parts without one.
    bool effect;
    // For both slots an empty string means that the slot must stay at -1.
    const char* slot0;
    const char* slot1;
};

class MeshPartTextureTest : public MeshTypeTest, public ::testing::WithParamInterface<SPartTextureCase> {};

TEST_P(MeshPartTextureTest, LoadsTheTexturesItsRulesName) {
    const SPartTextureCase& c = GetParam();
    // The folder is a new temporary one for each test, so the table of cases cannot hold its path.
    // One "@" is replaced; a text without it comes back unchanged.
    auto expand = [this](std::string text) {
        if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir / "models");
        return text;
    };
    const std::string crate = Model("crate.x", Cube({expand(c.material)}));
    CMeshType* type = Read(std::string("name = \"crate\" xFile = \"") + crate + "\"" +
                           (c.effect ? " effectFile = \"" + MeshEffectPath() + "\"" : ""));
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    ASSERT_EQ(type->GetParts().size(), 1u);
    const CStaticMeshPart& part = *type->GetParts()[0];
    // The first character tells an empty expectation from a name: at the end of the string it is
    // zero and -1 is expected.
    EXPECT_EQ(part.GetTextureSlot(0), *c.slot0 ? Handle(expand(c.slot0)) : -1);
    EXPECT_EQ(part.GetTextureSlot(1), *c.slot1 ? Handle(expand(c.slot1)) : -1);
    EXPECT_EQ(part.GetTextureSlot(2), -1);
    EXPECT_EQ(part.GetTextureSlot(3), -1);
}

// Slot 1 is filled in just the two rows that have an effect file and the colour texture. Without
// an effect it stays empty, and "text.tga" has eight characters, one short of the nine a normal
// map name needs.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshPartTextureTest,
    ::testing::Values(
        SPartTextureCase{"AsWrittenWithEffect", "@/crate_color.tga", true, "@/crate_color.tga", "@/crate_normal.tga"},
        SPartTextureCase{"AsWrittenFixed", "@/crate_color.tga", false, "@/crate_color.tga", ""},
        SPartTextureCase{"BesideTheModelWithEffect", "crate_color.tga", true, "@/crate_color.tga", "@/crate_normal.tga"},
        SPartTextureCase{"BesideTheModelFixed", "crate_color.tga", false, "@/crate_color.tga", ""},
        SPartTextureCase{"ShortNameHasNoNormalMap", "text.tga", true, "@/text.tga", ""},
        SPartTextureCase{"NoTexture", "", true, "", ""}),
    [](const ::testing::TestParamInfo<SPartTextureCase>& info) { return std::string(info.param.label); });

TEST(MeshPartNamesTest, NormalMapDropsNineAddsNormalKeepsTheLastFour) {
    // The last nine characters, "color.tga", go; "normal" is added and then the original ".tga",
    // with folder and prefix kept.
    EXPECT_EQ(CStaticMeshPart::NormalMapName("gfx/crate_color.tga"), "gfx/crate_normal.tga");
    EXPECT_EQ(CStaticMeshPart::NormalMapName("abcolor.dds"), "abnormal.dds");
    // Exactly nine characters is the shortest name that works; the eight of "text.tga" below give
    // an empty name.
    EXPECT_EQ(CStaticMeshPart::NormalMapName("color.tga"), "normal.tga");
    EXPECT_EQ(CStaticMeshPart::NormalMapName("text.tga"), "");
}

// The draw of one part through the effect with a known context: every
// parameter's value against matrices multiplied by hand.
TEST_F(MeshTypeTest, PartHandsTheEffectItsTwentyTwoValues) {
    CMeshType* type = Read("name = \"crate\" xFile = \"" + Model("crate.x", Cube({"crate_color.tga"})) +
                           "\" effectFile = \"" + MeshEffectPath() + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    ASSERT_EQ(type->GetParts().size(), 1u);
    CStaticMeshPart& part = *type->GetParts()[0];
    // The technique index carries a packed colour. 0x80FF4020 is alpha 0x80, red 0xFF, green 0x40
    // and blue 0x20, and it must arrive as HighAmbient in the order red, green, blue, alpha.
    part.SetTechniqueIndex(int32_t(0x80FF4020u));
    SMeshRenderContext context;
    // Move, turn and perspective do not commute, so a product taken in the wrong order gives other
    // numbers.
    context.world = MatrixTranslation(1, 2, 3);
    context.view = MatrixRotationY(0.5f) * MatrixTranslation(0, 0, 10);
    context.projection = MatrixPerspectiveFovLH(1.0f, 1.25f, 1.0f, 100.0f);
    context.lightDirection = {0, -1, 0};
    context.lightDiffuse = {1, 0.5f, 0.25f};
    context.lightAmbient = {0.2f, 0.3f, 0.4f};
    // The first two factors come out as FogStart and FogEnd.
    context.lightFactors[0] = 50.0f;
    context.lightFactors[1] = 90.0f;
    // The camera position handed to the effect is that of the current view, so one is set for the
    // draw and cleared afterwards.
    graphics->SetCurrentView(&graphics->GetDefaultView());
    Recorder().ClearCalls();
    part.BeginDraw(Recorder(), graphics->GetTextureHandler(), context, nullptr);
    part.Draw(*graphics, Recorder(), graphics->GetTextureHandler(), context, CColor(1, 1, 1, 1), true);
    graphics->SetCurrentView(nullptr);
    ASSERT_FALSE(Recorder().GetDraws().empty());
    const auto& draw = Recorder().GetDraws().back();
    EXPECT_EQ(draw.call.kind, SDrawCall::DRAW_INDEXED);
    // The single part holds the whole cube: 36 indices, three to a triangle.
    EXPECT_EQ(draw.call.primitiveCount, 12);
    // A parameter that is not found gives an empty list, which then fails the size comparison
    // instead of passing unnoticed.
    auto value = [&](const std::string& name) -> std::vector<float> {
        for (const SProgramParameter& parameter : draw.programParameters)
            if (parameter.name == name) return {parameter.values.begin(), parameter.values.begin() + parameter.count};
        return {};
    };
    // Written out here so the expected products do not depend on the matrix operator of the code
    // under test.
    auto multiply = [](const SMatrix& a, const SMatrix& b) {
        std::vector<float> out(16, 0.0f);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k) out[size_t(r * 4 + c)] += a.m[r][k] * b.m[k][c];
        return out;
    };
    auto flat = [](const SMatrix& m) { return std::vector<float>(&m.m[0][0], &m.m[0][0] + 16); };
    auto expectNear = [](const std::vector<float>& actual, const std::vector<float>& expected, const char* name) {
        // Stops the helper before the loop could read past the shorter list; the test itself goes
        // on to the next parameter.
        ASSERT_EQ(actual.size(), expected.size()) << name;
        for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << name << " " << i;
    };
    SMatrix worldView;
    const std::vector<float> wv = multiply(context.world, context.view);
    for (int i = 0; i < 16; ++i) worldView.m[i / 4][i % 4] = wv[size_t(i)];
    const SVector3 eye = graphics->GetDefaultView().GetCamera().GetEye();
    expectNear(value("CameraPosition"), {eye.x, eye.y, eye.z, 1}, "CameraPosition");
    // Three-part values reach the shader as four numbers with 1 in the last place, the direction
    // included.
    expectNear(value("LightDirection"), {0, -1, 0, 1}, "LightDirection");
    expectNear(value("LightColor"), {1, 0.5f, 0.25f, 1}, "LightColor");
    expectNear(value("LightAmbient"), {0.2f, 0.3f, 0.4f, 1}, "LightAmbient");
    expectNear(value("FogStart"), {50}, "FogStart");
    expectNear(value("FogEnd"), {90}, "FogEnd");
    expectNear(value("HighAmbient"), {255 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 0x80 / 255.0f}, "HighAmbient");
    expectNear(value("Ambient"), {0.1f, 0.2f, 0.3f, 1}, "Ambient");
    expectNear(value("Specular"), {0.4f, 0.5f, 0.6f, 1}, "Specular");
    expectNear(value("Diffuse"), {0.5f, 0.25f, 1, 1}, "Diffuse");
    expectNear(value("Emissive"), {0.7f, 0.8f, 0.9f, 1}, "Emissive");
    expectNear(value("Power"), {12}, "Power");
    expectNear(value("BlendColor"), {1, 1, 1, 1}, "BlendColor");
    expectNear(value("WorldMatrix"), flat(context.world), "WorldMatrix");
    expectNear(value("ViewMatrix"), flat(context.view), "ViewMatrix");
    expectNear(value("ProjectionMatrix"), flat(context.projection), "ProjectionMatrix");
    expectNear(value("WorldViewMatrix"), wv, "WorldViewMatrix");
    // The order is world, view, projection, as a point is a row on the left of the product.
    expectNear(value("WorldViewProjectionMatrix"), multiply(worldView, context.projection), "WorldViewProjectionMatrix");
    // Slot 0 is the diffuse texture, slot 1 its normal map; tex2 and tex3 stay unbound.
    const CTextureHandler& textures = graphics->GetTextureHandler();
    EXPECT_EQ(draw.state.program->FindParameter("tex0")->texture, textures.GetTexture(part.GetTextureSlot(0)));
    EXPECT_EQ(draw.state.program->FindParameter("tex1")->texture, textures.GetTexture(part.GetTextureSlot(1)));
    EXPECT_NE(draw.state.program->FindParameter("tex0")->texture, nullptr);
    EXPECT_EQ(draw.state.program->FindParameter("tex2"), nullptr);
    EXPECT_EQ(draw.state.program->FindParameter("tex3"), nullptr);
}

// A colour that is not white tints inside each pass and is put back after;
// white changes no tint state.
TEST_F(MeshTypeTest, OnlyAColourThatIsNotWhiteTints) {
    CMeshType* type = Read("name = \"crate\" xFile = \"" + Model("crate.x", Cube({""})) + "\" effectFile = \"" +
                           MeshEffectPath() + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    CStaticMeshPart& part = *type->GetParts()[0];
    SMeshRenderContext context;
    Recorder().ClearCalls();
    part.Draw(*graphics, Recorder(), graphics->GetTextureHandler(), context, CColor(1, 1, 1, 1), true);
    // No call at all may be recorded, not even one that sets the factor to white.
    EXPECT_TRUE(Recorder().GetCalls("SetRenderState TEXTUREFACTOR").empty());
    Recorder().ClearCalls();
    const size_t drawsBefore = Recorder().GetDraws().size();
    part.Draw(*graphics, Recorder(), graphics->GetTextureHandler(), context, CColor(1, 0, 0, 1), true);
    ASSERT_EQ(Recorder().GetDraws().size(), drawsBefore + 1);
    // The state stored with the draw shows the tint as opaque red, while the same state read from
    // the device afterwards is white again.
    EXPECT_EQ(Recorder().GetDraws().back().state.renderStates[RS_TEXTUREFACTOR], 0xFFFF0000u);
    // Green is 0 for red but would be 1 for white, so this value tells the two apart.
    EXPECT_EQ(Recorder().GetDraws().back().state.program->FindParameter("BlendColor")->values[1], 0.0f);
    EXPECT_EQ(Recorder().GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
}

TEST_F(MeshTypeTest, RayMissesHitsAtTheOriginAndMeasuresAlongTheGivenDirection) {
    CMeshType* type = Read("name = \"cube\" xFile = \"" + Model("cube.x", Cube({""})) + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    // The ray runs at y 5, above the cube's top at 1.
    EXPECT_EQ(type->IntersectRay({0, 5, -5}, {0, 0, 1}, 0, false), -1.0f);
    // The front face is 4 units away and the direction is 2 long, so the answer is 2: a multiple
    // of the direction given, not a distance.
    EXPECT_FLOAT_EQ(type->IntersectRay({0, 0, -5}, {0, 0, 2}, 0, false), 2.0f);
    // A ray starting on the face answers 0, which callers must keep apart from the -1 of a miss.
    EXPECT_FLOAT_EQ(type->IntersectRay({0, 0, -1}, {0, 0, 1}, 0, false), 0.0f);
    // From inside, the far wall.
    EXPECT_FLOAT_EQ(type->IntersectRay({0, 0, 0}, {1, 0, 0}, 0, false), 1.0f);
}

TEST_F(MeshTypeTest, BoundsAreTheBoxAndTheCentroidSphere) {
    SMeshFile file = Cube({""});
    // Moving the cube by 2 along x gives a box from 1 to 3 and a centre at 2, so a sphere fixed at
    // the model's origin would fail.
    for (SVector3& p : file.parts[0].positions) p = p + SVector3{2, 0, 0};
    CMeshType* type = Read("name = \"cube\" xFile = \"" + Model("cube.x", file) + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    EXPECT_EQ(type->GetBoundingBoxMin().x, 1.0f);
    EXPECT_EQ(type->GetBoundingBoxMax().x, 3.0f);
    EXPECT_EQ(type->GetBoundingBoxMax().w, 1.0f);
    EXPECT_EQ(type->GetSphereCentre().x, 2.0f);
    // The radius reaches the corners: each is 1 away along all three axes, so the square root of
    // 3.
    EXPECT_FLOAT_EQ(type->GetSphereRadius(), std::sqrt(3.0f));
}

// The view test through a box of 10 x 10 looking along z: the sphere first,
// then the box's corners against each plane.
struct SViewCase {
    const char* label;
    float x;
    bool inside;
};

class MeshViewTest : public MeshTypeTest, public ::testing::WithParamInterface<SViewCase> {};

TEST_P(MeshViewTest, SphereThenBox) {
    CMeshType* type = Read("name = \"cube\" xFile = \"" + Model("cube.x", Cube({""})) + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    // The box reaches from -5 to 5 in x and y; the cubes are placed at z 10, between its near and
    // far planes.
    const SMatrix projection = MatrixOrthoLH(10.0f, 10.0f, 0.1f, 100.0f);
    EXPECT_EQ(type->IsInViewOf(MatrixTranslation(GetParam().x, 0, 10), SMatrix::Identity(), projection),
              GetParam().inside);
}

// At -5.5 the cube spans -6.5 to -4.5 and crosses the edge at -5. At -6.2 it ends at -5.2,
// outside, though the sphere reaches about -4.47. At -7 the sphere itself stops near -5.27.
INSTANTIATE_TEST_SUITE_P(Cases, MeshViewTest,
                         ::testing::Values(SViewCase{"Centre", 0.0f, true}, SViewCase{"AcrossTheEdge", -5.5f, true},
                                           // The sphere (radius 1.73) still reaches in; every corner is out.
                                           SViewCase{"SphereInBoxOut", -6.2f, false},
                                           SViewCase{"SphereOut", -7.0f, false}),
                         [](const ::testing::TestParamInfo<SViewCase>& info) { return std::string(info.param.label); });

// Render tests with the device's matrices: an instance outside draws nothing.
TEST_F(MeshTypeTest, RenderDrawsOnlyWhatTheDevicesViewHolds) {
    CMeshType* type = Read("name = \"cube\" xFile = \"" + Model("cube.x", Cube({"", ""})) + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    Recorder().SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    Recorder().SetTransform(TRANSFORM_PROJECTION, MatrixOrthoLH(10.0f, 10.0f, 0.1f, 100.0f));
    const size_t before = Recorder().GetDraws().size();
    type->Render(*graphics, Recorder(), MatrixTranslation(-20, 0, 10), 0, 0, 0);
    EXPECT_EQ(Recorder().GetDraws().size(), before);
    type->Render(*graphics, Recorder(), MatrixTranslation(0, 0, 10), 0, 0, 0);
    // One draw for each of the two parts.
    EXPECT_EQ(Recorder().GetDraws().size(), before + 2);
}

TEST_F(MeshTypeTest, HeightIsTheNearestVertexsAndALaterOneWinsATie) {
    SMeshFile file;
    file.materials.push_back(Material(""));
    SMeshPartData part;
    // Seen from above, the first two corners are both 1 away from (0, 0). The later one wins,
    // giving height 7.
    part.positions = {{1, 5, 0}, {-1, 7, 0}, {0, 9, 3}};
    part.indices = {0, 1, 2};
    file.parts.push_back(part);
    CMeshType* type = Read("name = \"tri\" xFile = \"" + Model("tri.x", file) + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    EXPECT_EQ(type->GetHeightAt(0, 0), 7.0f);
    // The point is 0.1 from the corner at x 1, whose height of 5 is returned as it is, with no
    // blending across the triangle.
    EXPECT_EQ(type->GetHeightAt(0.9f, 0), 5.0f);
    EXPECT_EQ(type->GetHeightAt(0, 2.9f), 9.0f);
}

// The parts go to the mesh vector once per load; released parts leave it,
// and the next load's parts are handed out again.
TEST_F(MeshTypeTest, PartsAreHandedOutOncePerLoad) {
    CMeshType* type = Read("name = \"cube\" xFile = \"" + Model("cube.x", Cube({"", ""})) + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    ASSERT_EQ(type->GetParts().size(), 2u);
    // Loading has already given the parts to the graphics, so the two calls below must add
    // nothing.
    EXPECT_TRUE(type->ArePartsHandedOut());
    const int32_t firstId = type->GetParts()[0]->GetMeshId();
    EXPECT_EQ(graphics->GetMesh(firstId), type->GetParts()[0].get());
    std::vector<CMeshPart*> list;
    type->AddPartsTo(list);
    type->AddPartsTo(list);
    EXPECT_TRUE(list.empty());
    // Clearing the mark allows one more round. The second call finds it set again, so the list has
    // two parts and not four.
    type->SetPartsHandedOut(false);
    type->AddPartsTo(list);
    type->AddPartsTo(list);
    EXPECT_EQ(list.size(), 2u);

    type->ReleaseForMode(*graphics, CObjectType::LOAD_ALWAYS);
    // The id must stop resolving once the part is released, or the graphics would return a
    // destroyed part.
    EXPECT_EQ(graphics->GetMesh(firstId), nullptr);
    // The second load makes parts of its own, and they are found under their ids, so the release
    // must also have cleared the mark.
    graphics->LoadAllTypes();
    ASSERT_EQ(type->GetParts().size(), 2u);
    EXPECT_EQ(graphics->GetMesh(type->GetParts()[1]->GetMeshId()), type->GetParts()[1].get());
}

// The 3D pass draws each object's parts with that object's world matrix.
TEST_F(MeshTypeTest, EveryObjectsPartsDrawWithItsOwnWorldMatrix) {
    CMeshType* type = Read("name = \"cube\" xFile = \"" + Model("cube.x", Cube({""})) + "\" effectFile = \"" +
                           MeshEffectPath() + "\"");
    ASSERT_TRUE(type);
    graphics->LoadAllTypes();
    CScene scene;
    CRenderView& view = graphics->GetDefaultView();
    view.GetCamera().SetPosition({0, 0, -20});
    std::vector<C3dObject*> objects;
    for (float x : {-2.0f, 2.0f}) {
        C3dObject* object = graphics->Create3dObject("cube", scene);
        ASSERT_TRUE(object);
        object->Show();
        object->SetLocalMatrix(MatrixTranslation(x, 0, 0));
        // The scene is rendered without an update step in the test, so the world matrix is set by
        // hand along with the local one.
        object->SetWorldMatrix(MatrixTranslation(x, 0, 0));
        // Objects are queued in the order they are stored, and the loop below expects draw i to
        // belong to object i.
        scene.QueueObject(object);
        objects.push_back(object);
    }
    const size_t before = Recorder().GetDraws().size();
    graphics->RenderScene(view, scene, true);
    ASSERT_EQ(Recorder().GetDraws().size(), before + 2);
    for (size_t i = 0; i < 2; ++i) {
        const SProgramParameter* world = nullptr;
        for (const SProgramParameter& parameter : Recorder().GetDraws()[before + i].programParameters)
            if (parameter.name == "WorldMatrix") world = &parameter;
        // Stops here if the draw carried no such parameter, before the pointer is used.
        ASSERT_TRUE(world);
        // Value 12 is row 3, column 0 of the matrix stored row by row: the x of the translation,
        // -2 for the first object and 2 for the second.
        EXPECT_EQ(world->values[12], objects[i]->GetWorldMatrix().m[3][0]) << i;
    }
}

}  // namespace
