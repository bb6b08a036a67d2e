// The ground's layers on the recording device: what the terrain layer binds
// in the terrain map mode and in the others, the border pass's hard and soft
// pictures, the trees' alpha by zoom, the province highlight, and the reload
// of the map's shaders.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "mapview/ProvinceMapEntry.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "source/mapview/GroundWorldFixture.h"
#include "support/DiscOnlySystem.h"
#include "system/System.h"

namespace {

// P (plains, hills in its east) and Q of land over a strip of sea S.
SMicroMap LayerFiles() {
    SMicroMap m;
    m.NameProvinces("PQS");
    m.maxProvinces = 4;
    m.seaStarts = "3";
    m.terrainDefinitions = "plains = { color = { 1 } movement_cost = 1.0 }\r\n"
                           "ocean = { color = { 2 } movement_cost = 1.0 is_water = yes has_texture = no }\r\n"
                           "hills = { color = { 3 } movement_cost = 1.0 }\r\n";
    return m;
}

// The pictures of the map folder, each known by its width (a power of two,
// as the device keeps it).
struct SPicture {
    const char* file;
    int32_t width;
};
const SPicture kLayerPictures[] = {
    {"base.dds", 2},          {"colormap.dds", 4},         {"stripes.dds", 8},           {"terrainalpha.tga", 16},
    {"plains.dds", 32},       {"hills.dds", 64},           {"province_border.tga", 128}, {"province_border_hard.tga", 256},
    {"country_border.tga", 512}, {"country_border_hard.tga", 1024}, {"diag_border.tga", 2048},
    {"diag_border_hard.tga", 4096}};

// The map folder's pictures are found on the disc while the world is built.
struct SDiscSystemScope {
    SDiscSystemScope() { SetSystem(std::make_unique<CDiscOnlySystem>()); }
    ~SDiscSystemScope() { ShutdownSystem(); }
};

class MapLayersTest : public ::testing::Test {
protected:
    MapLayersTest()
        : world({"PPPPPPPPPPQQQQQQQQQQ", "PPPPPPPPPPQQQQQQQQQQ", "PPPPPPPPPPQQQQQQQQQQ", "SSSSSSSSSSSSSSSSSSSS"},
                {"11111113311111111111", "11111113311111111111", "11111111111111111111", "22222222222222222222"},
                LayerFiles(), {}, [](const TempDir& dir) {
                    for (const SPicture& picture : kLayerPictures) {
                        const std::string name = picture.file;
                        const auto colour = [](int32_t, int32_t) { return 0xFF808080u; };
                        dir.WriteFile("map/terrain/" + name,
                                      name.ends_with(".tga") ? MakeTga(picture.width, 1, 32, true, colour)
                                                             : MakeDdsArgb(picture.width, 1, 1, 1, colour));
                    }
                }) {}

    // The width of the texture a draw's program had under the name; 0 for none.
    static int32_t BoundWidth(const CRecordingGraphicsDevice::SRecordedDraw& draw, const std::string& name) {
        for (const SProgramParameter& parameter : draw.programParameters)
            if (parameter.name == name) return parameter.texture ? parameter.texture->GetWidth() : 0;
        return -1;
    }
    // The draws since the mark.
    std::vector<CRecordingGraphicsDevice::SRecordedDraw> DrawsSince(size_t mark) const {
        const auto& draws = world.recorder->GetDraws();
        return {draws.begin() + static_cast<std::ptrdiff_t>(mark), draws.end()};
    }

    SDiscSystemScope disc;
    CGroundWorld world;
};

TEST_F(MapLayersTest, TheTerrainMapModeBindsTerrainTexturesAndTheOthersTheColours) {
    struct SCase {
        int32_t mode;
        const char* technique;
        float bias;
        // Widths bound to tex1 (per terrain ordinal drawn), tex2, tex3, tex4.
        std::vector<int32_t> tex1;
        int32_t tex2, tex3, tex4;
    };
    const SCase cases[] = {
        // Plains and then hills; the winter texture (256 x 16) and the terrain alpha.
        {0, "TerrainShader_Graphical", -1.5f, {32, 64}, 256, 16, 4},
        // Stripes; the two colour textures (256 x 16).
        {1, "TerrainShader_General", -2.5f, {8, 8}, 256, 256, 4},
    };
    world.Look(10.0f, 2.0f, 50.0f);
    const SMapBlock& block = world.Block(0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.technique);
        world.Manager().SetMapMode(c.mode);
        const size_t mark = world.recorder->GetDraws().size();
        world.Manager().DrawTerrain();
        EXPECT_EQ(world.Manager().GetTerrainEffect()->GetTechnique(), c.technique);
        const auto draws = DrawsSince(mark);
        ASSERT_EQ(draws.size(), 2u);
        const CGeometryBuffer* terrain[2] = {block.terrainBuffers[0].get(), block.terrainBuffers[2].get()};
        for (size_t i = 0; i < 2; ++i) {
            const auto& draw = draws[i];
            EXPECT_EQ(draw.state.indices, terrain[i]->GetIndexBuffer()) << i;
            EXPECT_EQ(draw.state.stream, block.landVertices.GetBuffer()) << i;
            EXPECT_EQ(BoundWidth(draw, "tex0"), 2) << i;
            EXPECT_EQ(BoundWidth(draw, "tex1"), c.tex1[i]) << i;
            EXPECT_EQ(BoundWidth(draw, "tex2"), c.tex2) << i;
            EXPECT_EQ(BoundWidth(draw, "tex3"), c.tex3) << i;
            EXPECT_EQ(BoundWidth(draw, "tex4"), c.tex4) << i;
            for (int32_t stage = 0; stage < 2; ++stage)
                EXPECT_EQ(std::bit_cast<float>(draw.state.samplerStates[size_t(stage)][SAMP_MIPMAPLODBIAS]), c.bias);
            EXPECT_EQ(draw.state.renderStates[RS_ALPHABLENDENABLE], 0u);
        }
        // The bias is taken back and blending left for the next layer.
        EXPECT_EQ(world.recorder->GetState().samplerStates[0][SAMP_MIPMAPLODBIAS], 0u);
        EXPECT_EQ(world.recorder->GetState().samplerStates[1][SAMP_MIPMAPLODBIAS], 0u);
        EXPECT_EQ(world.recorder->GetRenderState(RS_DESTBLEND), BLEND_INVSRCALPHA);
    }
}

// At zoom 60 and below the hard border pictures, above it the soft ones.
TEST_F(MapLayersTest, TheBorderPassTakesTheHardPicturesUpToZoomSixty) {
    struct SCase {
        float zoom;
        int32_t country, province, diagonal;
    };
    for (const SCase& c : {SCase{60.0f, 1024, 256, 4096}, SCase{60.5f, 512, 128, 2048}}) {
        SCOPED_TRACE(c.zoom);
        world.Look(10.0f, 2.0f, c.zoom);
        const size_t mark = world.recorder->GetDraws().size();
        world.Manager().DrawTerrainBorders();
        const auto draws = DrawsSince(mark);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].state.indices, world.Block(0).borderIndices.GetIndexBuffer());
        EXPECT_EQ(BoundWidth(draws[0], "tex6"), c.country);
        EXPECT_EQ(BoundWidth(draws[0], "tex5"), c.province);
        EXPECT_EQ(BoundWidth(draws[0], "tex1"), c.diagonal);
        EXPECT_EQ(draws[0].state.renderStates[RS_ALPHABLENDENABLE], 1u);
    }
}

// The trees' alpha: full to zoom 30, then falling; none above zoom 100.
TEST_F(MapLayersTest, TreesFadeWithTheZoomAndAreGoneAboveOneHundred) {
    struct SCase {
        float zoom;
        int32_t alpha;
    };
    for (const SCase& c : {SCase{30.0f, 255}, SCase{70.0f, 127}, SCase{100.0f, 31}, SCase{100.01f, 0}}) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(CProvinceManager::GetTreeAlpha(c.zoom), c.alpha);
        world.Look(10.0f, 2.0f, c.zoom);
        world.recorder->ClearCalls();
        world.Manager().DrawTrees();
        const std::vector<std::string> alphas = world.recorder->GetCalls("SetProgramFloats vAlpha");
        if (c.alpha == 0) {
            EXPECT_TRUE(alphas.empty());
        } else {
            ASSERT_EQ(alphas.size(), 1u);
            EXPECT_NEAR(std::stof(alphas[0].substr(std::string("SetProgramFloats vAlpha ").size())),
                        static_cast<float>(c.alpha) / 255.0f, 1e-5f);
        }
    }
}

// The highlight draws the province's own indices 0.01 above its block,
// brightened by 0x18 a channel; a province without land indices (the sea)
// or one not in a visible block draws nothing.
TEST_F(MapLayersTest, TheHighlightDrawsTheProvincesOwnQuadsRaised) {
    world.Look(10.0f, 2.0f, 50.0f);
    const SMapBlock& block = world.Block(0);
    for (int32_t id : {3, 99}) {
        const size_t mark = world.recorder->GetDraws().size();
        world.Manager().DrawProvinceHighlight(id, true);
        EXPECT_TRUE(DrawsSince(mark).empty()) << id;
    }
    const size_t mark = world.recorder->GetDraws().size();
    world.Manager().DrawProvinceHighlight(2, true);
    const auto draws = DrawsSince(mark);
    ASSERT_EQ(draws.size(), 1u);
    size_t position = 0;
    while (block.provinces[position]->GetProvinceId() != 2) ++position;
    EXPECT_EQ(draws[0].state.indices, block.provinceBuffers[position]->GetIndexBuffer());
    EXPECT_EQ(draws[0].state.renderStates[RS_TEXTUREFACTOR], 0xFF181818u);
    EXPECT_EQ(draws[0].state.renderStates[RS_SRCBLEND], BLEND_ONE);
    EXPECT_EQ(draws[0].state.renderStates[RS_DESTBLEND], BLEND_ONE);
    EXPECT_EQ(draws[0].state.stageStates[0][TSS_COLOROP], TOP_SELECTARG2);
    EXPECT_EQ(draws[0].state.stageStates[0][TSS_COLORARG2], TA_TFACTOR);
    const SVector3 raised = draws[0].state.transforms[TRANSFORM_WORLD].GetTranslation();
    const SVector3 at = block.world.GetTranslation();
    EXPECT_FLOAT_EQ(raised.y, at.y + 0.01f);
    EXPECT_FLOAT_EQ(raised.x, at.x);
    EXPECT_EQ(world.recorder->GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(world.recorder->GetTextureStageState(0, TSS_COLOROP), TOP_MODULATE);
}

// The frame draws the land first, the water over it and then the border
// pass (option bit 0x2) over both.
TEST_F(MapLayersTest, TheFrameDrawsTheLandThenTheWaterThenTheBorderPass) {
    struct SCase {
        uint32_t flags;
        const char* order;  // L land, W water, B border pass
    };
    for (const SCase& c : {SCase{0xFFFF, "LLWB"}, SCase{0xFFFF & ~0x2u, "LLW"}, SCase{0xFFFF & ~0x100u, "LLB"}}) {
        SCOPED_TRACE(c.order);
        world.Manager().PinOptionFlags(c.flags);
        world.Look(10.0f, 2.0f, 50.0f);
        const size_t mark = world.recorder->GetDraws().size();
        world.holder->Render(*world.camera, *world.view);
        const SMapBlock& block = world.Block(0);
        std::string order;
        for (const auto& draw : DrawsSince(mark)) {
            if (draw.call.kind == SDrawCall::DRAW_USER_VERTICES) order += 'W';
            else if (draw.state.indices && draw.state.indices == block.borderIndices.GetIndexBuffer()) order += 'B';
            else if (draw.state.stream == block.landVertices.GetBuffer()) order += 'L';
        }
        EXPECT_EQ(order, c.order);
    }
}

// The reload builds the terrain and water effects anew and fetches the
// same names in the same order as world creation did.
TEST_F(MapLayersTest, ReloadingTheShadersTwiceLeavesTheSameHandles) {
    CProvinceManager& manager = world.Manager();
    const std::vector<CProvinceManager::SEffectHandle> created = manager.GetEffectHandles();
    ASSERT_GE(created.size(), 24u);
    const char* const terrainOrder[] = {"tex0", "tex1", "tex2", "tex3", "WorldViewProjectionMatrix", "WorldMatrix",
                                        "ViewMatrix", "ProjectionMatrix", "LightDirection", "TerrainShader_Graphical",
                                        "TerrainShader_General", "TerrainShader_Border", "TreeShader", "PTIShader",
                                        "BeachShader_Graphical", "BeachShader_General", "ColorMapHeight", "ColorMapWidth",
                                        "ColorMapTextureHeight", "ColorMapTextureWidth", "MapWidth", "MapHeight",
                                        "BorderWidth", "BorderHeight"};
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(created[i].effect, "TerrainShader");
        EXPECT_EQ(created[i].name, terrainOrder[i]);
        EXPECT_TRUE(created[i].present) << terrainOrder[i];
    }
    manager.ReloadShaders();
    const std::vector<CProvinceManager::SEffectHandle> once = manager.GetEffectHandles();
    CShaderEffect* effect = manager.GetTerrainEffect();
    manager.ReloadShaders();
    EXPECT_EQ(manager.GetEffectHandles(), once);
    EXPECT_EQ(once, created);
    // The effects in use are the rebuilt ones.
    EXPECT_NE(manager.GetTerrainEffect(), effect);
    EXPECT_EQ(manager.GetTerrainEffect(), world.graphics->GetEffectHandler().GetEffectByName("TerrainShader"));
    EXPECT_EQ(manager.GetWaterEffect(), world.graphics->GetEffectHandler().GetEffectByName("WaterShader"));
}

}  // namespace
