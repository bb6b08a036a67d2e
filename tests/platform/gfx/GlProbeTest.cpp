// The GL probe on SDL's offscreen driver (llvmpipe), and the choice of the
// display modes it offers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GlGraphics.h"

namespace {

// Fixture tests question a probe that SetUp has already opened, while the plain tests manage
// without it: one leaves its probe unopened, one feeds mode lists straight to
// ChooseGlDisplayModes, and one installs the global maker and probe and then clears them. Adapter
// 0 is the only adapter, so index 1 serves as the out-of-range case.
class GlProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video subsystem starts, so it must be set before Open;
        // the final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(probe.Open());
    }
    CGlGraphicsProbe probe;
};

TEST_F(GlProbeTest, OneAdapterNamedByTheRenderer) {
    EXPECT_EQ(probe.GetAdapterCount(), 1);
    const SAdapterIdentifier adapter = probe.GetAdapterIdentifier(0);
    EXPECT_NE(adapter.description.find("llvmpipe"), std::string::npos) << adapter.description;
    EXPECT_EQ(adapter.vendorId, 0u);
    // An index past the last adapter gives an empty description.
    EXPECT_EQ(probe.GetAdapterIdentifier(1).description, "");
    // llvmpipe tells no video memory: the settings then take their own figure.
    EXPECT_LT(probe.GetVideoMemoryBytes(), 0);
}

TEST_F(GlProbeTest, TestDeviceOffersShaderThreeOnGlsl330) {
    SProbeDeviceCaps caps;
    ASSERT_TRUE(probe.CreateTestDevice(0, true, caps));
    EXPECT_TRUE(caps.hardwareTransformAndLighting);
    EXPECT_EQ(caps.vertexShaderVersion, 0x300);
    EXPECT_EQ(caps.pixelShaderVersion, 0x300);
    EXPECT_EQ(caps.maxSimultaneousTextures, 8);
    EXPECT_FALSE(probe.CreateTestDevice(1, true, caps));
    probe.ReleaseTestDevice();
}

// Sample counts 2 up to the driver's most. llvmpipe lists only 4 for 32-bit
// colour, so a back buffer asked for 2 gets 4 (the driver rounds up).
TEST_F(GlProbeTest, SampleCountsRunFromTwoToTheDriversMost) {
    int32_t quality = 0;
    int32_t highest = 0;
    // The loop runs on past a refusal, so highest ends as the largest accepted count: with 4 as
    // the driver's most it ends at 4, and 5 must be refused below.
    for (int32_t samples = 2; samples <= 16; ++samples)
        if (probe.CheckMultisample(0, samples, true, quality)) highest = samples;
    EXPECT_GE(highest, 2);
    EXPECT_TRUE(probe.CheckMultisample(0, 2, true, quality));
    EXPECT_EQ(quality, 1);
    EXPECT_FALSE(probe.CheckMultisample(0, highest + 1, true, quality));
    // The accepted call left 1 here, so 0 shows that a refusal writes the quality too.
    EXPECT_EQ(quality, 0);
    EXPECT_FALSE(probe.CheckMultisample(1, 2, true, quality));
    ASSERT_FALSE(probe.GetDriverSampleCounts().empty());
    // Comparing the last element relies on the list ending with its largest count.
    EXPECT_EQ(probe.GetDriverSampleCounts().back(), highest);
}

// Offscreen lists one 0 x 0 mode: the desktop mode is offered instead.
TEST_F(GlProbeTest, OffscreenDisplayOffersItsDesktopMode) {
    const std::vector<SDisplayMode> modes = probe.GetDisplayModes();
    ASSERT_EQ(modes.size(), 1u);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(modes[0], (SDisplayMode{1024, 768, 60}));
    int32_t width = 0, height = 0;
    probe.GetDesktopSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST(GlProbe, ClosedProbeOffersNothing) {
    CGlGraphicsProbe probe;
    int32_t quality = 0;
    SProbeDeviceCaps caps;
    EXPECT_EQ(probe.GetAdapterCount(), 0);
    EXPECT_FALSE(probe.CheckMultisample(0, 2, true, quality));
    EXPECT_FALSE(probe.CreateTestDevice(0, true, caps));
}

struct SModeCase {
    const char* name;
    std::vector<SDisplayMode> modes;
    SDisplayMode desktop;
    std::vector<SDisplayMode> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const SModeCase& c, std::ostream* out) { *out << c.name; }

class GlDisplayModeTest : public ::testing::TestWithParam<SModeCase> {};

TEST_P(GlDisplayModeTest, UsableModesOrTheDesktop) {
    EXPECT_EQ(ChooseGlDisplayModes(GetParam().modes, GetParam().desktop), GetParam().expected);
}

// A listed 800 x 600 at 75 is kept, yet a desktop of that size is replaced by 1024 x 768 at 60. A
// listed rate of 30 is refused, while a desktop rate of 59 passes unchanged.
const SModeCase kModeCases[] = {
    {"modes_kept_refresh_zero_read_as_60",
     {{1280, 1024, 0}, {800, 600, 75}, {1024, 768, 85}},
     {1280, 1024, 60},
     {{1280, 1024, 60}, {800, 600, 75}, {1024, 768, 85}}},
    {"none_usable_desktop_offered", {{0, 0, 0}}, {1024, 768, 0}, {{1024, 768, 60}}},
    {"low_rates_only_desktop_offered", {{1280, 1024, 30}}, {1680, 1050, 59}, {{1680, 1050, 59}}},
    {"desktop_too_small_fixed_mode", {}, {800, 600, 60}, {{1024, 768, 60}}},
};
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, GlDisplayModeTest, ::testing::ValuesIn(kModeCases),
                         [](const ::testing::TestParamInfo<SModeCase>& info) { return std::string(info.param.name); });

// The program installs the GL maker and probe.
TEST(GlGraphicsInstall, MakerAndProbeInstalled) {
    InstallGlGraphics();
    EXPECT_EQ(GetGraphicsDeviceMaker(), &CreateGlGraphicsDevice);
    EXPECT_NE(dynamic_cast<CGlGraphicsProbe*>(GetGraphicsProbe()), nullptr);
    // Both globals outlive this test, so they are cleared for later tests in the same process.
    SetGraphicsProbe(nullptr);
    SetGraphicsDeviceMaker(nullptr);
}

}  // namespace
