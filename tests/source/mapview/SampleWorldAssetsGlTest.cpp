// The sample world's map assets on the offscreen GL device, read from the
// data folder as the game reads them: the loading and province-name fonts and
// the province object types of the interface files, the map's effects with
// the techniques and parameters the map sets, the sea drawn from its colour
// map, the loading pictures and the loading text shown on the loading screen,
// the loading texts in every language, and the reed model every generated world carries.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/BitmapFont.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "graphics/TextureImage.h"
#include "graphics/VertexAnimation.h"
#include "mapview/KT7Graphics.h"
#include "mapview/ProvinceObjects.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "GlDataWindow.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "support/DiscOnlySystem.h"
#include "support/SampleLocalisationTables.h"
#include "support/TempDir.h"
#include "system/System.h"
#include "text/Localisation.h"
#include "worldgen/WorldGen.h"

namespace {

constexpr int32_t kAssetsGlWidth = 256;
constexpr int32_t kAssetsGlHeight = 192;

int32_t AssetsChannel(uint32_t argb, int32_t shift) { return int32_t((argb >> shift) & 0xFF); }

class SampleWorldAssetsGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        std::unique_ptr<CGlGraphicsDevice> device = m_gl.Open("map assets", kAssetsGlWidth, kAssetsGlHeight, error);
        ASSERT_NE(device, nullptr) << error;
        graphics = std::make_unique<CKT7Graphics>(std::move(device), kAssetsGlWidth, kAssetsGlHeight);
    }
    void TearDown() override {
        graphics.reset();
        m_gl.Close();
    }

    // Reads an interface file into the graphics; the reader's complaints.
    std::string ReadInterfaceFile(const std::string& path) {
        CReader reader(std::make_unique<CTextLexer>(path), path);
        graphics->Read(reader);
        std::string errors;
        for (const SReaderError& error : reader.GetErrors()) errors += error.GetText() + "\n";
        return errors;
    }

    std::vector<uint32_t> ReadBack() {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(graphics->GetDevice().ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(width, kAssetsGlWidth);
        EXPECT_EQ(height, kAssetsGlHeight);
        return pixels;
    }

    CGlDataWindow m_gl;
    std::unique_ptr<CKT7Graphics> graphics;
};

TEST_F(SampleWorldAssetsGlTest, TheInterfaceFilesGiveTheMapsFontsAndProvinceTypes) {
    EXPECT_EQ(ReadInterfaceFile("interface/fonts.gfx"), "");
    EXPECT_EQ(ReadInterfaceFile("interface/map.gfx"), "");
    struct SFontCase {
        const char* name;
        int32_t pixelSize;
    };
    for (const SFontCase& c : {SFontCase{"Loading_Font", 20}, SFontCase{"tahoma_60", 60}}) {
        SCOPED_TRACE(c.name);
        const auto* font = dynamic_cast<const CBitmapFont*>(graphics->GetFont(c.name));
        ASSERT_NE(font, nullptr);
        EXPECT_GT(font->GetGlyphCount(), 200);
        EXPECT_GE(font->GetLineHeight(), c.pixelSize);
        EXPECT_NE(graphics->GetTextureHandler().GetTexture(font->GetTextureHandle()), nullptr);
    }
    EXPECT_NE(dynamic_cast<CProvinceType*>(graphics->Find3dObjectType("Provinces")), nullptr);
    EXPECT_NE(dynamic_cast<CProvinceWaterType*>(graphics->Find3dObjectType("ProvinceWater")), nullptr);
}

// Each map effect builds on the device with every technique the map picks
// and every parameter it sets; the water piece's technique stays the first,
// so the objects that pick none still draw with it.
TEST_F(SampleWorldAssetsGlTest, TheMapsEffectsBuildWithTheirTechniquesAndParameters) {
    struct SEffectCase {
        const char* file;
        const char* firstTechnique;
        std::vector<std::string> techniques;
        std::vector<std::string> parameters;
    };
    const std::vector<std::string> colourMap = {"MapWidth",      "MapHeight",      "BorderWidth",
                                                "BorderHeight",  "ColorMapHeight", "ColorMapWidth",
                                                "ColorMapTextureHeight", "ColorMapTextureWidth"};
    std::vector<std::string> water = {"tex0",           "tex1",           "tex2",          "tex3",
                                      "tex4",           "Time",           "vAlpha",        "WorldViewProjectionMatrix",
                                      "WorldMatrix",    "CameraPosition", "LightPosition", "LightDirection"};
    water.insert(water.end(), colourMap.begin(), colourMap.end());
    std::vector<std::string> terrain = {"tex0",       "tex1",     "tex2",           "tex3",
                                        "WorldViewProjectionMatrix", "WorldMatrix", "ViewMatrix",
                                        "ProjectionMatrix", "LightDirection"};
    terrain.insert(terrain.end(), colourMap.begin(), colourMap.end());
    const SEffectCase cases[] = {
        {"gfx/FX/water.fx", "Water", {"Water", "WaterShader_2_0", "WaterShader_1_1"}, water},
        {"gfx/FX/terrain_2_0.fx",
         "TerrainShader_Graphical",
         {"TerrainShader_Graphical", "TerrainShader_General", "TerrainShader_Border", "BeachShader_Graphical",
          "BeachShader_General", "PTIShader", "TreeShader"},
         terrain},
        {"gfx/FX/mapobject.fx", "MapObjectShader", {"MapObjectShader"}, {}},
    };
    for (const SEffectCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        bool opened = false;
        std::unique_ptr<CShaderEffect> effect = CShaderEffect::Load(c.file, graphics->GetDevice(), error, opened);
        ASSERT_NE(effect, nullptr) << error;
        EXPECT_EQ(effect->GetTechnique(), c.firstTechnique);
        for (const std::string& technique : c.techniques) EXPECT_TRUE(effect->HasTechnique(technique)) << technique;
        for (const std::string& parameter : c.parameters) EXPECT_TRUE(effect->HasParameter(parameter)) << parameter;
    }
}

// The sea over a map of 2 x 1 pixels whose colour map fills the left half of
// a texture of 4 x 1 texels (red, green, then blue the map never reaches),
// the wave and tile textures middle grey, the light straight above and the
// camera off to the side: both techniques show the map's left pixel red and
// its right one green, half as strong over black at vAlpha 0.5.
TEST_F(SampleWorldAssetsGlTest, TheSeaTakesItsColourMapAsOpaqueAsAsked) {
    TempDir pictures;
    pictures.WriteFile("colour.dds", MakeDdsArgb(4, 1, 1, 1, [](int32_t x, int32_t) {
                           return x == 0 ? 0xFFFF0000u : x == 1 ? 0xFF00FF00u : 0xFF0000FFu;
                       }));
    pictures.WriteFile("grey.dds", MakeDdsArgb(4, 4, 1, 1, [](int32_t, int32_t) { return 0xFF808080u; }));
    CTextureHandler& textures = graphics->GetTextureHandler();
    const CDeviceTexture* colour = textures.GetTexture(textures.LoadTexture(pictures / "colour.dds", true));
    const CDeviceTexture* grey = textures.GetTexture(textures.LoadTexture(pictures / "grey.dds", true));
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(grey, nullptr);
    std::string error;
    bool opened = false;
    CGraphicsDevice& device = graphics->GetDevice();
    std::unique_ptr<CShaderEffect> effect = CShaderEffect::Load("gfx/FX/water.fx", device, error, opened);
    ASSERT_NE(effect, nullptr) << error;
    for (const char* technique : {"WaterShader_2_0", "WaterShader_1_1"}) {
        SCOPED_TRACE(technique);
        ASSERT_TRUE(effect->SetTechnique(technique));
        device.BeginScene();
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device.SetRenderState(RS_ALPHABLENDENABLE, 1);
        device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        device.SetVertexFormat(FVF_XYZ | FVF_TEX2);
        ASSERT_EQ(effect->Begin(device), 1);
        effect->BeginPass(device, 0);
        effect->SetMatrix(device, "WorldViewProjectionMatrix", SMatrix::Identity());
        effect->SetFloat(device, "Time", 0.0f);
        effect->SetFloat(device, "vAlpha", 0.5f);
        effect->SetFloat(device, "MapWidth", 2.0f);
        effect->SetFloat(device, "MapHeight", 1.0f);
        effect->SetFloat(device, "ColorMapWidth", 2.0f);
        effect->SetFloat(device, "ColorMapHeight", 1.0f);
        effect->SetFloat(device, "ColorMapTextureWidth", 4.0f);
        effect->SetFloat(device, "ColorMapTextureHeight", 1.0f);
        effect->SetVector(device, "LightDirection", {0.0f, 1.0f, 0.0f, 0.0f});
        effect->SetVector(device, "CameraPosition", {1.0f, 0.0f, 0.0f, 1.0f});
        effect->SetTexture(device, "tex0", grey);
        effect->SetTexture(device, "tex1", grey);
        effect->SetTexture(device, "tex3", colour);
        effect->SetTexture(device, "tex4", grey);
        effect->CommitChanges(device);
        // The whole view: position, tile coordinates, map pixel.
        const float quad[4][7] = {{-1, -1, 0.5f, 0, 0, 0, 1},
                                  {-1, 1, 0.5f, 0, 4, 0, 0},
                                  {1, 1, 0.5f, 4, 4, 2, 0},
                                  {1, -1, 0.5f, 4, 0, 2, 1}};
        device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, quad, sizeof quad[0]);
        effect->EndPass(device);
        effect->End(device);
        device.SetRenderState(RS_ALPHABLENDENABLE, 0);
        device.EndScene();
        const std::vector<uint32_t> pixels = ReadBack();
        ASSERT_EQ(pixels.size(), size_t(kAssetsGlWidth * kAssetsGlHeight));
        // The map pixels' centres: a quarter and three quarters across.
        const uint32_t left = pixels[size_t(kAssetsGlHeight / 2 * kAssetsGlWidth + kAssetsGlWidth / 4)];
        const uint32_t right = pixels[size_t(kAssetsGlHeight / 2 * kAssetsGlWidth + kAssetsGlWidth * 3 / 4)];
        const int32_t expected[2][3] = {{128, 0, 0}, {0, 128, 0}};
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(AssetsChannel(side ? right : left, 16 - 8 * channel), expected[side][channel], 12)
                    << (side ? "right" : "left") << " channel " << channel;
    }
}

// Both pictures of the loading folder load, in name order, and the loading
// screen shows the current one across the view's width with its top and
// bottom eighths cut off: the frame's 8 x 8 blocks have the means of the
// picture sampled at the same points.
TEST_F(SampleWorldAssetsGlTest, TheLoadingPicturesFillTheLoadingScreen) {
    ASSERT_EQ(graphics->GetLoadingPictureNames(), (std::vector<std::string>{"load_1.dds", "load_2.dds"}));
    for (int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const std::string path = std::string(CKT7Graphics::kLoadingScreenFolder) + "/" +
                                 graphics->GetLoadingPictureNames()[size_t(index)];
        ASSERT_NE(graphics->GetTextureHandler().GetTexture(graphics->GetLoadingPictureHandle(size_t(index))), nullptr);
        std::filesystem::path file = std::filesystem::current_path() / path;
        std::string bytes(std::filesystem::file_size(file), '\0');
        {
            std::FILE* in = std::fopen(file.c_str(), "rb");
            ASSERT_NE(in, nullptr);
            ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
            std::fclose(in);
        }
        STextureImage image;
        ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, image), "");
        ASSERT_EQ(image.format, FORMAT_DXT1);
        const STextureLevel& level = image.levels.front();
        ASSERT_EQ(level.width, 512);
        ASSERT_EQ(level.height, 512);
        ASSERT_EQ(level.bytes.size(), size_t(128 * 128 * 8));
        std::vector<uint32_t> picture(size_t(512 * 512));
        for (int32_t block = 0; block < 128 * 128; ++block) {
            uint32_t decoded[16];
            DecodeDxtBlock(FORMAT_DXT1, level.bytes.data() + size_t(block) * 8, decoded);
            for (int32_t i = 0; i < 16; ++i)
                picture[size_t((block / 128 * 4 + i / 4) * 512 + block % 128 * 4 + i % 4)] = decoded[i];
        }

        graphics->DrawLoadingScreen("", true, index > 0);
        ASSERT_EQ(graphics->GetLoadingPictureIndex(), index);
        const std::vector<uint32_t> pixels = ReadBack();
        ASSERT_EQ(pixels.size(), size_t(kAssetsGlWidth * kAssetsGlHeight));
        // The picture's texel nearest to where each screen pixel's centre falls.
        auto texel = [&](int32_t sx, int32_t sy, int32_t channel) {
            const double u = (sx + 0.5) / kAssetsGlWidth;
            const double v = 0.125 + 0.75 * (sy + 0.5) / kAssetsGlHeight;
            const int32_t tx = std::min(511, int32_t(u * 512)), ty = std::min(511, int32_t(v * 512));
            return AssetsChannel(picture[size_t(ty) * 512 + size_t(tx)], 16 - 8 * channel);
        };
        int32_t worst = 0;
        for (int32_t by = 0; by < kAssetsGlHeight; by += 8)
            for (int32_t bx = 0; bx < kAssetsGlWidth; bx += 8)
                for (int32_t channel = 0; channel < 3; ++channel) {
                    int32_t shown = 0, painted = 0;
                    for (int32_t y = by; y < by + 8; ++y)
                        for (int32_t x = bx; x < bx + 8; ++x) {
                            shown += AssetsChannel(pixels[size_t(y * kAssetsGlWidth + x)], 16 - 8 * channel);
                            painted += texel(x, y, channel);
                        }
                    worst = std::max(worst, std::abs(shown - painted) / 64);
                }
        EXPECT_LE(worst, 12);
    }
}

// The loading text in the loading font stands in its band, 108 pixels above
// the screen's bottom and 100 high, centred across the screen: the pixels it
// changes on the picture lie there, balanced about the middle column.
TEST_F(SampleWorldAssetsGlTest, TheLoadingTextStandsCentredInItsBand) {
    EXPECT_EQ(ReadInterfaceFile("interface/fonts.gfx"), "");
    graphics->DrawLoadingScreen("", true, false);
    const std::vector<uint32_t> bare = ReadBack();
    graphics->DrawLoadingScreen("Creating the world", true, false);
    const std::vector<uint32_t> texted = ReadBack();
    ASSERT_EQ(bare.size(), texted.size());
    int32_t changed = 0, outside = 0;
    int64_t columns = 0;
    for (int32_t y = 0; y < kAssetsGlHeight; ++y)
        for (int32_t x = 0; x < kAssetsGlWidth; ++x) {
            const size_t at = size_t(y * kAssetsGlWidth + x);
            if (bare[at] == texted[at]) continue;
            ++changed;
            columns += x;
            if (y < kAssetsGlHeight - 108 || y >= kAssetsGlHeight - 8) ++outside;
        }
    ASSERT_GT(changed, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(double(columns) / changed, kAssetsGlWidth / 2.0, 8.0);
}

// Every key the start-up's and the world's loading screens show has a text of
// its own in every language column of the sample world's tables.
TEST(SampleWorldLoadingTextsTest, EveryLoadingKeyHasATextInEveryLanguage) {
    const std::string tables = SampleWorldLocalisationTables();
    const char* const keys[] = {"LOADING_DATABASES", "INIT_MAP_LOGIC",     "LOADING_HISTORY", "LOADING_MAP_SPRITES",
                                "LOADING_GUI_DEF",   "LOAD_EVENTS",        "LOADING_SOUNDS",  "CREATING_CHKSUM",
                                "CREATING_PROVINCE", "CREATING_THE_WORLD", "CREATING_TEXTS",  "CREATING_TREES",
                                "CREATING_BORDERS",  "CREATING_RIVERS",    "MAP_PROPERLY_INIT"};
    for (int32_t language = 1; !GetLanguageName(language).empty(); ++language) {
        SCOPED_TRACE(GetLanguageName(language));
        CScopedTextDatabase texts(tables, language);
        for (const char* key : keys) {
            EXPECT_TRUE(GetTextDatabase()->HasKey(key)) << key;
            const std::string shown = Show(Text(key));
            EXPECT_FALSE(shown.empty()) << key;
            EXPECT_NE(shown, key);
        }
    }
}

// The reed every generated world carries reads as the map reads its map
// objects: one frame of whole triangles, standing on the ground within a
// unit of its origin.
TEST(SampleWorldModelsTest, TheWorldsReedReadsAsAMapObject) {
    SWorldOptions options;
    ASSERT_TRUE(GetWorldPreset("tiny", options));
    SWorldFiles world;
    std::string error;
    ASSERT_TRUE(GenerateWorld(options, world, error)) << error;
    const auto reed = world.files.find("map/terrain/mapobjects/reed.qmra");
    ASSERT_NE(reed, world.files.end());
    TempDir dir;
    dir.WriteFile("reed.qmra", reed->second);
    CVertexAnimation model;
    ASSERT_TRUE(model.ReadText(dir / "reed.qmra"));
    ASSERT_EQ(model.frames.size(), 1u);
    const CVertexAnimationFrame& frame = *model.frames.front();
    ASSERT_GT(frame.GetVertexCount(), 0);
    ASSERT_FALSE(frame.indices.empty());
    EXPECT_EQ(frame.indices.size() % 3, 0u);
    for (uint16_t index : frame.indices) EXPECT_LT(index, frame.GetVertexCount());
    float lowest = 1.0f;
    for (int32_t v = 0; v < frame.GetVertexCount(); ++v) {
        const float* vertex = &frame.vertices[size_t(v) * CVertexAnimationFrame::kFloatsPerVertex];
        lowest = std::min(lowest, vertex[1]);
        for (int32_t axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(vertex[axis]), 1.0f) << v;
    }
    EXPECT_NEAR(lowest, 0.0f, 0.05f);
}

}  // namespace
