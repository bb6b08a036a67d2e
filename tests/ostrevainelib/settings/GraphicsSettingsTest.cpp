/*
 * Checks how the graphics block of settings.txt is read, corrected and written back, going through
 * CSystemSettings and real files in a temporary folder. A test writes the text, reads it into a
 * fresh settings object and then looks at the getters, the captured log or the saved file. Size
 * and shadow size are corrected while reading, so the getters already give the corrected values.
 * The saved text is compared byte for byte, with CRLF line ends and a fixed key order.
 */
#include <gtest/gtest.h>

#include <string>

#include "ostrevainelib/settings/SettingsTestSupport.h"
#include "settings/SystemSettings.h"
#include "support/LogCapture.h"

namespace {

using GraphicsSettingsTest = SettingsDiscTest;

// The graphics block of a file after reading the given block body and saving.
std::string GraphicsBlockAfter(const std::string& text) {
    // Reads and saves over the same file in a folder of its own, then cuts the graphics block out
    // of the result.
    CSystemSettings settings;
    std::string file = WithCrLf(text);
    TempDir dir;
    dir.WriteFile("settings.txt", file);
    settings.ReadFile(dir / "settings.txt");
    settings.Save(dir / "settings.txt");
    const std::string all = dir.ReadFile("settings.txt");
    const size_t begin = all.find("graphics={");
    // The closing brace is found by the key that follows the block, since the size block inside
    // has a brace of its own. The 3 added below takes in that brace with its carriage return and
    // line feed. A change of the key order on saving would break this search.
    const size_t end = all.find("}\r\nsound_fx_volume");
    return all.substr(begin, end - begin + 3);
}

}  // namespace

// Width and height are raised separately, each with its own warning, the width's first.
TEST_F(GraphicsSettingsTest, SmallSizeIsRaisedWithBothWarnings) {
    CLogCapture log;
    WriteSettings("graphics = { size = { x = 800 y = 600 } }\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_EQ(settings.GetGraphicsSettings().GetWidth(), 1024);
    EXPECT_EQ(settings.GetGraphicsSettings().GetHeight(), 768);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].channel, 0x1000u);
    EXPECT_EQ(log.Lines()[0].text, "Resolution width to low. Setting it to 1024.\n");
    EXPECT_EQ(log.Lines()[1].channel, 0x1000u);
    EXPECT_EQ(log.Lines()[1].text, "Resolution height to low. Setting it to 768.\n");
}

TEST_F(GraphicsSettingsTest, LargeSizeIsKeptWithoutWarning) {
    CLogCapture log;
    WriteSettings("graphics = { size = { x = 1920 y = 1080 } }\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_EQ(settings.GetGraphicsSettings().GetWidth(), 1920);
    EXPECT_EQ(settings.GetGraphicsSettings().GetHeight(), 1080);
    EXPECT_TRUE(log.Lines().empty());
}

// Values up to zero give 256, larger ones are capped at 4096 and then rounded up: 257 becomes 512,
// 3000 becomes 4096, and 1 stays, being a power of two. The cap has to come before the rounding,
// because the next power of two above 2147483647 does not fit an int32_t.
TEST_F(GraphicsSettingsTest, ShadowSizeIsClampedAndRoundedUpToAPowerOfTwo) {
    const struct {
        int32_t given;
        int32_t expected;
    } cases[] = {{3000, 4096}, {1500, 2048}, {-5, 256}, {0, 256}, {1, 1}, {256, 256},
                 {257, 512},   {4096, 4096}, {5000, 4096}, {2147483647, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The rule is tested directly and then through the file, which shows that reading applies
        // it.
        EXPECT_EQ(CGraphicsSettings::NormaliseShadowSize(c.given), c.expected);
        WriteSettings("graphics = { shadowSize = " + std::to_string(c.given) + " }\n");
        CSystemSettings settings;
        settings.ReadFile("settings.txt");
        EXPECT_EQ(settings.GetGraphicsSettings().GetShadowSize(), c.expected);
    }
}

// Adapter, vsync and the debug monitor switch are written only when they differ from the default,
// so a plain file ends its block at gamma.
TEST_F(GraphicsSettingsTest, OptionalKeysAreWrittenOnlyWhenUnusual) {
    const struct {
        const char* body;
        const char* expectedTail;  // the block's lines after gamma
    } cases[] = {
        {"", ""},
        {"adapter = 1", "adapter=1\r\n"},
        {"vsync = no", "vsync=no\r\n"},
        {"vsync = yes", ""},
        {"debugmonitor = yes", "debugmonitor=yes\r\n"},
        // With another adapter the debug monitor switch is left out.
        {"debugmonitor = yes adapter = 2", "adapter=2\r\n"},
        {"adapter = 1 vsync = no", "adapter=1\r\nvsync=no\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string block = GraphicsBlockAfter(std::string("graphics = { ") + c.body + " }\n");
        const std::string gammaLine = "gamma=50.000000\r\n";
        const size_t at = block.find(gammaLine);
        // Must stop the test here: adding the length to npos would wrap round to a small offset
        // and cut from the wrong place.
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(block.substr(at + gammaLine.size()), std::string(c.expectedTail) + "}\r\n");
    }
}

// Uses values that differ from the defaults, so a key that was not read would show.
TEST_F(GraphicsSettingsTest, EveryKeyIsReadAndWrittenBack) {
    WriteSettings(
        "graphics = {\n"
        "    size = { x = 1280 y = 1024 }\n"
        "    refreshRate = 75\n"
        "    fullScreen = no\n"
        "    shadows = yes\n"
        "    shadowSize = 1024\n"
        "    multisampling = 4\n"
        "    anisotropicFiltering = 8\n"
        "    gamma = 42.5\n"
        "    adapter = 1\n"
        "    vsync = no\n"
        "}\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    const CGraphicsSettings& g = settings.GetGraphicsSettings();
    EXPECT_EQ(g.GetRefreshRate(), 75);
    EXPECT_FALSE(g.IsFullScreen());
    EXPECT_TRUE(g.GetShadows());
    EXPECT_EQ(g.GetMultisamplingSetting(), 4);
    EXPECT_EQ(g.GetAnisotropicFiltering(), 8);
    // 42.5 has an exact binary form, so an equality test on the float is sound.
    EXPECT_EQ(g.GetGamma(), 42.5f);
    EXPECT_EQ(g.GetAdapter(), 1);
    EXPECT_FALSE(g.GetVsync());
    settings.Save();
    EXPECT_NE(ReadBack().find(WithCrLf(
                  "graphics={\n"
                  "size={\n"
                  "    x=1280\n"
                  "    y=1024\n"
                  "}\n"
                  "\n"
                  "refreshRate=75\n"
                  "fullScreen=no\n"
                  "shadows=yes\n"
                  "shadowSize=1024\n"
                  "multisampling=4\n"
                  "anisotropicFiltering=8\n"
                  "gamma=42.500000\n"
                  "adapter=1\n"
                  "vsync=no\n"
                  "}\n")),
              std::string::npos);
}

// The old keys, among them one with a block as its value, are passed over in silence, whereas
// bloom is reported and reading goes on to gamma.
TEST_F(GraphicsSettingsTest, OldKeysAreAcceptedOthersAreUnexpected) {
    CLogCapture log;
    WriteSettings("graphics = { firstRun = yes userAnisotropy = 4 anti_alias_geometry = { 1 } dynamic_lights = no }\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_TRUE(log.Lines().empty());

    WriteSettings("graphics = { bloom = yes gamma = 40 }\n");
    CSystemSettings other;
    other.ReadFile("settings.txt");
    EXPECT_EQ(other.GetGraphicsSettings().GetGamma(), 40.0f);
    // The block reports it, and the file's top level once more.
    ASSERT_GE(log.Lines().size(), 1u);
    // The same capture serves both halves. It was empty after the first, so entry 0 belongs to the
    // second file.
    EXPECT_NE(log.Lines()[0].text.find("Unexpected token: bloom"), std::string::npos);
}
