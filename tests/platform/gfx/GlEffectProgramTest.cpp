// Effect passes' programs on the GL device: GLSL 330 sources, their
// parameters, and the render states that still apply around them.
#include "tests/platform/gfx/GlTestWindow.h"

#include "graphics/Matrix.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlack = 0xFF000000u;

constexpr const char* kEffectVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 Position;\n"
    "layout(location = 3) in vec2 TexCoord0;\n"
    "uniform mat4 ViewMatrix;\n"
    "uniform mat4 ProjectionMatrix;\n"
    "out vec2 coord;\n"
    "void main()\n"
    "{\n"
    "    coord = TexCoord0;\n"
    "    gl_Position = ProjectionMatrix * ViewMatrix * vec4(Position, 1.0);\n"
    "}\n";

constexpr const char* kColourFragment =
    "#version 330 core\n"
    "uniform vec4 Colour;\n"
    "out vec4 result;\n"
    "void main() { result = Colour; }\n";

constexpr const char* kTextureFragment =
    "#version 330 core\n"
    "in vec2 coord;\n"
    "uniform sampler2D Diffuse;\n"
    "uniform float Scale;\n"
    "layout(location = 0) out vec4 result;\n"
    "void main() { result = texture(Diffuse, coord) * Scale; }\n";

class GlEffectProgramTest : public GlDeviceTest {
protected:
    std::unique_ptr<CDeviceProgram> Make(const char* fragment) {
        std::string error;
        auto program = device->CreateProgram(kEffectVertex, fragment, error);
        EXPECT_NE(program, nullptr) << error;
        EXPECT_EQ(error, "");
        return program;
    }
    void SetColour(float r, float g, float b, float a) {
        const float colour[4] = {r, g, b, a};
        device->SetProgramFloats("Colour", colour, 4);
    }
};

// The matrices arrive as the engine made them: a translation in the view's
// fourth row moves the quad right, and the top of clip space is the top row.
TEST_F(GlEffectProgramTest, PassDrawsWithItsParametersAndMatrices) {
    auto program = Make(kColourFragment);
    ASSERT_NE(program, nullptr);
    device->Clear(CLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetProgram(program.get());
    SetColour(0.0f, 1.0f, 0.0f, 1.0f);
    device->SetProgramMatrix("ViewMatrix", MatrixTranslation(1.0f, 0.0f, 0.0f));
    device->SetProgramMatrix("ProjectionMatrix", SMatrix::Identity());
    device->SetProgramMatrix("NotInTheSources", SMatrix::Identity());
    DrawQuad(-1, 1, 0, 0, kRed);  // the top-left quarter, moved to the top-right one
    SetColour(0.0f, 0.0f, 1.0f, 1.0f);
    device->SetProgramMatrix("ViewMatrix", SMatrix::Identity());
    DrawQuad(-1, 0, 0, -1, kRed);  // the bottom-left quarter, blue now
    device->SetProgram(nullptr);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    DrawQuad(0, 0, 1, -1, kRed);  // fixed function again
    const auto pixels = ReadPixels();
    EXPECT_EQ(Pixel(pixels, 16, 16), kBlack);
    EXPECT_EQ(Pixel(pixels, 48, 16), 0xFF00FF00u);
    EXPECT_EQ(Pixel(pixels, 16, 48), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pixels, 48, 48), kRed);
}

TEST_F(GlEffectProgramTest, TextureParameterIsSampledWithTheStageSamplerStates) {
    auto program = Make(kTextureFragment);
    ASSERT_NE(program, nullptr);
    auto texture = MakeTexture(2, 2, {kRed, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    device->SetProgram(program.get());
    device->SetProgramMatrix("ViewMatrix", SMatrix::Identity());
    device->SetProgramMatrix("ProjectionMatrix", SMatrix::Identity());
    device->SetProgramTexture("Diffuse", texture.get());
    const float half = 0.5f;
    device->SetProgramFloats("Scale", &half, 1);
    DrawFullQuad(kRed);
    const auto pixels = ReadPixels();
    EXPECT_TRUE(RgbNear(Pixel(pixels, 16, 16), 0xFF800000u, 1));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 48, 16), 0xFF008000u, 1));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 16, 48), 0xFF000080u, 1));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 48, 48), 0xFF808080u, 1));
}

// The render states' alpha test and blending apply to a pass's colour.
TEST_F(GlEffectProgramTest, AlphaTestAndBlendingApplyToPasses) {
    auto program = Make(kColourFragment);
    ASSERT_NE(program, nullptr);
    device->Clear(CLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetProgram(program.get());
    device->SetProgramMatrix("ViewMatrix", SMatrix::Identity());
    device->SetProgramMatrix("ProjectionMatrix", SMatrix::Identity());
    device->SetRenderState(RS_ALPHATESTENABLE, 1);
    device->SetRenderState(RS_ALPHAREF, 8);
    device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    SetColour(1.0f, 1.0f, 1.0f, 7.0f / 255.0f);
    DrawQuad(-1, 1, 0, -1, kRed);  // dropped
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    SetColour(1.0f, 1.0f, 1.0f, 128.0f / 255.0f);
    DrawQuad(0, 1, 1, -1, kRed);  // kept, half over black
    const auto pixels = ReadPixels();
    EXPECT_TRUE(RgbNear(Pixel(pixels, 16, 32), kBlack, 0));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 48, 32), 0xFF808080u, 1));
}

class GlEffectDepthTest : public GlEffectProgramTest, public ::testing::WithParamInterface<bool> {};

// A pass's depth runs 0 to 1 as the fixed function's does, with the driver's
// clip control or with the device's remap: below 0 is clipped.
TEST_P(GlEffectDepthTest, DepthBelowZeroIsClipped) {
    MakeDevice(0, kSide, GetParam());
    auto program = Make(kColourFragment);
    ASSERT_NE(program, nullptr);
    device->Clear(CLEAR_TARGET, kBlack, 1.0f, 0);
    device->SetProgram(program.get());
    SetColour(1.0f, 0.0f, 0.0f, 1.0f);
    device->SetProgramMatrix("ViewMatrix", SMatrix::Identity());
    device->SetProgramMatrix("ProjectionMatrix", SMatrix::Identity());
    device->SetRenderState(RS_ZENABLE, 0);
    DrawQuad(-1, 1, 0, -1, kRed, -0.25f);
    DrawQuad(0, 1, 1, -1, kRed, 0.25f);
    const auto pixels = ReadPixels();
    EXPECT_EQ(Pixel(pixels, 16, 32), kBlack);
    EXPECT_EQ(Pixel(pixels, 48, 32), kRed);
}
INSTANTIATE_TEST_SUITE_P(ClipControl, GlEffectDepthTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "clip_control" : "remapped");
                         });

// Sources that do not build give no program and the compiler's log.
TEST_F(GlEffectProgramTest, BrokenSourcesGiveTheGlslLog) {
    std::string error;
    EXPECT_EQ(device->CreateProgram(kEffectVertex, "#version 330 core\nout vec4 result;\nvoid main() { result = 1; }\n",
                                    error),
              nullptr);
    EXPECT_NE(error.find("error"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(device->CreateProgram("#version 330 core\nvoid main() { gl_Position = undeclared; }\n", kColourFragment,
                                    error),
              nullptr);
    EXPECT_NE(error.find("undeclared"), std::string::npos) << error;
}

}  // namespace
