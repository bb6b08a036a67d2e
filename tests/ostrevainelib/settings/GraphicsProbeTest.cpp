// The graphics settings' hardware probe, display modes, resolution and
// refresh-rate choice, on a probe of fixed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"

namespace {

// Settings read from a graphics block's body.
CGraphicsSettings ProbeTestSettings(const std::string& body) {
    // The blob is a named local declared before the reader, so it is destroyed after the reader
    // and the memory file that the reader's lexer owns. The body is the inside of a graphics
    // block, without the "graphics = {" around it.
    CBlob blob = BlobOf(body);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(blob, false)), "graphics");
    CGraphicsSettings settings;
    settings.Read(reader);
    return settings;
}

// Installs a fixed probe for one test and takes it away afterwards.
class GraphicsProbeTest : public ::testing::Test {
protected:
    // Ownership goes to the installed probe slot, so the raw pointer must be taken before the
    // move, which leaves made empty. Tests change the probe's answers through that pointer, even
    // after a settings object has been read. The multisample table is static and outlives a
    // settings object, so it is cleared here as well as at the end.
    GraphicsProbeTest() {
        auto made = std::make_unique<CFixedGraphicsProbe>();
        probe = made.get();
        SetGraphicsProbe(std::move(made));
        CGraphicsSettings::ClearMultisampleTable();
    }
    // Undoes both pieces of shared state, the installed probe and the static table, so that a
    // later test starts without them. A test may already have taken the probe away itself; setting
    // null again is then just a repeat.
    ~GraphicsProbeTest() override {
        SetGraphicsProbe(nullptr);
        CGraphicsSettings::ClearMultisampleTable();
    }

    // Compares the whole text, so the expected string needs the line's tabs, doubled spaces and
    // closing line feed exactly as logged.
    bool Logged(const std::string& text) const {
        return std::any_of(log.Lines().begin(), log.Lines().end(),
                           [&](const SCapturedLogLine& line) { return line.text == text; });
    }
    // Asking rfind to search from position 0 lets it match only at the very start, which makes
    // this a prefix test for lines whose remainder is of no interest.
    bool LoggedStart(const std::string& text) const {
        return std::any_of(log.Lines().begin(), log.Lines().end(),
                           [&](const SCapturedLogLine& line) { return line.text.rfind(text, 0) == 0; });
    }

    // Borrowed, not owned: the installed slot holds the object. After a test calls
    // SetGraphicsProbe(nullptr) this pointer must not be used again.
    CFixedGraphicsProbe* probe = nullptr;
    CLogCapture log;
};

}  // namespace

// A setting that is not offered drops to 2 with a logged line, as 6 does on {2, 4, 8}, while 32
// lies above the highest and becomes 8 with no such line. With nothing offered, 2 ends as 0. Zero
// and an offered 4 stay as they are.
TEST_F(GraphicsProbeTest, TheMultisamplingSettingIsCorrectedToWhatTheAdapterOffers) {
    const struct {
        const char* name;
        std::vector<int32_t> offered;
        int32_t setting;
        int32_t expected;
        bool notSupportedLine;
    } cases[] = {
        {"six on two four eight becomes two", {2, 4, 8}, 6, 2, true},
        {"thirty-two becomes the highest silently", {2, 4, 8}, 32, 8, false},
        {"zero stays zero", {2, 4}, 0, 0, false},
        {"none offered: two becomes none", {}, 2, 0, true},
        {"four offered stays", {2, 4, 8}, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one installed probe, so each probing must go by the current answers. Row
        // three offers 2 samples and row four offers none, yet row four expects 2 to be refused.
        probe->sampleCounts = c.offered;
        CGraphicsSettings settings = ProbeTestSettings("multisampling = " + std::to_string(c.setting) + "\r\n");
        // The log keeps growing over the rows. The search below starts at this index and so looks
        // at this row's lines alone.
        const size_t before = log.Lines().size();
        settings.ProbeHardware();
        EXPECT_EQ(settings.GetMultisamplingSetting(), c.expected);
        EXPECT_EQ(settings.GetMultisampling(), c.expected);
        const std::string line =
            "\t" + std::to_string(c.setting) + " samples NOT supported, yet set as option. Changing to 2 samples.\n";
        const bool found = std::any_of(log.Lines().begin() + long(before), log.Lines().end(),
                                       [&](const SCapturedLogLine& l) { return l.text == line; });
        EXPECT_EQ(found, c.notSupportedLine);
        // Support is read from the static table that probing fills, not from the settings object.
        // For the row with nothing offered this loop has no rounds.
        for (int32_t samples : c.offered) EXPECT_TRUE(CGraphicsSettings::GetMultisampleInfo(samples).supported);
        EXPECT_FALSE(CGraphicsSettings::GetMultisampleInfo(3).supported);
    }
    // A lookup clamps to the table's rows.
    EXPECT_EQ(CGraphicsSettings::GetMultisampleInfo(1).samples, 2);
    // The lowest row is 2 samples and the highest 16, so a lookup of 1 gives the first row and 40
    // the last, with no failure for a count out of range.
    EXPECT_EQ(CGraphicsSettings::GetMultisampleInfo(40).samples, 16);
}

// Index 3 is past the adapters the probe has, so the setting falls back to 0 before the device is
// made.
TEST_F(GraphicsProbeTest, AnAdapterPastTheCountIsLoggedAndBecomesZero) {
    CGraphicsSettings settings = ProbeTestSettings("adapter = 3\r\n");
    settings.ProbeHardware();
    EXPECT_EQ(settings.GetAdapter(), 0);
    EXPECT_TRUE(Logged("Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0.\n"));
    EXPECT_TRUE(Logged("Using Adapter [0]:\n"));
    // Entry 0 of the calls is "Open", so entry 1 is the first thing asked of the opened system. It
    // names adapter 0, which shows that the correction came before the device creation and not
    // after it.
    EXPECT_EQ(probe->calls[1], "CreateTestDevice 0 hardware");
}

// Follows one complete successful probing: the values kept in the settings, the lines logged on
// the way and the exact calls made on the probe.
TEST_F(GraphicsProbeTest, TheProbeLogsAndKeepsWhatTheTestDeviceOffers) {
    probe->videoMemoryBytes = -1;  // the system cannot say
    probe->caps.maxAnisotropy = 4;
    CGraphicsSettings settings = ProbeTestSettings("anisotropicFiltering = 9\r\n");
    settings.ProbeHardware();
    EXPECT_TRUE(settings.HasProbed());
    // A byte count of -1 means the amount is unknown, and 134 MB is what the settings then report
    // and log.
    EXPECT_EQ(settings.GetVideoMemory(), 134);
    // The major version sits in the high byte and the minor in the low one: 0x300 is logged as 3.0
    // below.
    EXPECT_EQ(settings.GetPixelShaderVersion(), 0x300);
    EXPECT_EQ(settings.GetVertexShaderVersion(), 0x300);
    EXPECT_EQ(settings.GetBehaviorFlags(), CGraphicsSettings::kHardwareVertexProcessing);
    // The file asks for 9 and the device offers at most 4, so the lower of the two is kept.
    EXPECT_EQ(settings.GetAnisotropicFiltering(), 4);
    EXPECT_TRUE(settings.IsInstancingSupported());
    for (const char* line : {"Graphic Adapters: \n", "\t0: Fixed adapter\n", "Checking for multi-sampling support:\n",
                             "\t2 samples supported.\n", "Using Adapter [0]:\n",
                             "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].\n",
                             "Graphics device: Fixed adapter\n", "Instancing supported.\n",
                             "Video memory amount: 134MB\n", "Support for T&L found.\n",
                             "\tAnisotropic filtering set to: 4\n", "Vertex Shader version: 3.0\n",
                             "Pixel Shader version: 3.0\n"})
        EXPECT_TRUE(Logged(line)) << line;
    // Just the beginning is compared, as the dump is one long log entry that goes on after the
    // vendor.
    EXPECT_TRUE(LoggedStart("\n\n\nDumping all gfx info:\nDeviceIdentifier:\t\nVendorId:\t0\n"));
    // The whole list is compared, so order and number count: the test device is released before
    // the graphics system is closed, and no further call is made.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Open", "CreateTestDevice 0 hardware", "ReleaseTestDevice",
                                                      "Close"}));
}

// Hardware processing is tried first, its failure is logged, and the software device then counts
// as a success. The default-made caps stand for a device without shaders, anisotropic filtering,
// T&L or instancing, which is logged but does not stop the probing.
TEST_F(GraphicsProbeTest, SoftwareVertexProcessingIsTriedWhenHardwareFails) {
    probe->hardwareDevice = false;
    probe->caps = SProbeDeviceCaps{};
    CGraphicsSettings settings = ProbeTestSettings("");
    settings.ProbeHardware();
    EXPECT_EQ(settings.GetBehaviorFlags(), CGraphicsSettings::kSoftwareVertexProcessing);
    EXPECT_TRUE(Logged("Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software.\n"));
    EXPECT_TRUE(Logged("Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING].\n"));
    EXPECT_TRUE(Logged("Pixel Shader not supported!\n"));
    EXPECT_TRUE(Logged("Support for Anisotropic filtering  not found.\n"));
    EXPECT_TRUE(Logged("No support for T&L!  This will have a huge impact on performance...\n"));
    EXPECT_FALSE(settings.IsInstancingSupported());
}

// When both kinds of device fail, ProbeHardware throws, and the description is chosen by the
// adapter count: with two adapters it adds the hint to write adapter=1 in settings.txt.
TEST_F(GraphicsProbeTest, NoDeviceAtTheProbeIsAFailureWithTheMessageForThePerson) {
    const struct {
        const char* name;
        bool opens;
        int32_t adapters;
        const char* message;
    } cases[] = {
        {"one adapter", true, 1, "Failed to create a graphics device.\nExiting."},
        {"two adapters", true, 2,
         "Failed to create a graphics device.\nThis might be because you have more than one screen/graphics "
         "card.\nYou could try to write adapter=1 in the settings.txt file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->opens = c.opens;
        probe->hardwareDevice = false;
        probe->softwareDevice = false;
        probe->adapters.resize(size_t(c.adapters));
        CGraphicsSettings settings = ProbeTestSettings("");
        try {
            settings.ProbeHardware();
            // Reached only if nothing was thrown. It records a failure without leaving the test,
            // so the remaining row still runs.
            ADD_FAILURE() << "no failure";
        } catch (const CGraphicsDeviceFailure& failure) {
            EXPECT_EQ(failure.GetDescription(), c.message);
        }
        EXPECT_TRUE(Logged("Failed to create a device.\n"));
        // The throw must leave the settings marked as not probed, so a caller that catches it can
        // tell that no hardware values were taken.
        EXPECT_FALSE(settings.HasProbed());
    }
}

// A system that will not open is logged and ends the probing quietly, unlike a failed device,
// which throws. The unusual multisampling value 6 survives because there are no offered counts to
// correct it against, and an unsuccessful "Open" is not followed by "Close".
TEST_F(GraphicsProbeTest, WithoutAGraphicsSystemNothingIsKnown) {
    probe->opens = false;
    CGraphicsSettings settings = ProbeTestSettings("multisampling = 6\r\n");
    settings.ProbeHardware();
    EXPECT_FALSE(settings.HasProbed());
    EXPECT_EQ(settings.GetMultisamplingSetting(), 6);
    EXPECT_EQ(settings.GetPixelShaderVersion(), 0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Open"});
    EXPECT_TRUE(Logged("Graphics hardware probe: the graphics system could not be opened.\n"));
}

// With no probe installed ProbeHardware returns without a log line, so even adapter 4 and
// multisampling 6, which probing could correct, keep the file's values.
TEST_F(GraphicsProbeTest, WithoutAProbeNothingIsAskedOrChanged) {
    SetGraphicsProbe(nullptr);
    CGraphicsSettings settings = ProbeTestSettings("multisampling = 6\r\nadapter = 4\r\n");
    settings.ProbeHardware();
    EXPECT_EQ(settings.GetMultisamplingSetting(), 6);
    EXPECT_EQ(settings.GetAdapter(), 4);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GraphicsProbeTest, ModesAreFilteredLoggedAndGroupedBySize) {
    // Five modes fall out: 800x600, 1023 wide and 767 high are under the 1024x768 minimum, and
    // 1280x960 is refused for its 49 Hz. The other four make two sizes.
    probe->modes = {{1024, 768, 60}, {1280, 1024, 75}, {1024, 768, 85}, {800, 600, 60},
                    {1023, 768, 60}, {1024, 767, 60}, {1280, 960, 49}, {1280, 1024, 60}};
    CGraphicsSettings settings;
    settings.EnumerateModes(probe);
    // Sizes stand in the order they first appeared, and so do the rates within a size: 1280x1024
    // keeps {75, 60} unsorted. Code that wants the lowest rate therefore cannot just take the
    // first.
    EXPECT_EQ(settings.GetModes(), (std::vector<SDisplayModeEntry>{{1024, 768, {60, 85}}, {1280, 1024, {75, 60}}}));
    EXPECT_TRUE(Logged("Usable res: 1024 768 60\n"));
    EXPECT_FALSE(Logged("Usable res: 800 600 60\n"));
    settings.EnumerateModes(probe);  // filled afresh
    EXPECT_EQ(settings.GetModes().size(), 2u);
}

// A mode of the wanted height is looked for first, taking the nearest width: for 1280x768 the 1360
// is 80 away and 1152 is 128 away, so 1360 wins. Without that height the width is kept and the
// nearest height taken, so 1280x1024 becomes 1280x960. With neither, as for 1920x1080, the size
// stays and an error is logged.
TEST_F(GraphicsProbeTest, TheResolutionChoiceTakesTheNearestUsableSize) {
    const struct {
        const char* name;
        std::vector<SDisplayModeEntry> modes;
        int32_t width, height, refresh;
        // Picks the rate rule. False takes the rate closest to the set one: for 75 out of {60, 72,
        // 85} that is 72, and on a tie the first listed. True takes the smallest rate below 1000,
        // or 60 if there is none.
        bool lowest;
        int32_t chosenWidth, chosenHeight, chosenRefresh;
        bool errorLine;
    } cases[] = {
        {"no mode of that height: the width's nearest height", {{1280, 960, {60}}, {1152, 864, {60}}}, 1280, 1024, 60,
         false, 1280, 960, 60, false},
        {"exact size, closest rate", {{1024, 768, {60, 72, 85}}}, 1024, 768, 75, false, 1024, 768, 72, false},
        {"equal distances: the first", {{1024, 768, {70, 80}}}, 1024, 768, 75, false, 1024, 768, 70, false},
        {"rate 0 stays under the closest rule", {{1024, 768, {85}}}, 1024, 768, 0, false, 1024, 768, 0, false},
        {"the height's nearest width", {{1152, 768, {60}}, {1360, 768, {60}}}, 1280, 768, 60, false, 1360, 768, 60,
         false},
        {"lowest rule: the smallest rate", {{1024, 768, {85, 60, 75}}}, 1024, 768, 85, true, 1024, 768, 60, false},
        {"lowest rule: none below 1000 gives 60", {{1024, 768, {1000, 1200}}}, 1024, 768, 85, true, 1024, 768, 60,
         false},
        {"nothing near: the size asked for and an error", {{1024, 768, {60}}}, 1920, 1080, 60, false, 1920, 1080, 60,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicsSettings settings;
        settings.SetModes(c.modes);
        settings.SetRefreshRate(c.refresh);
        // Both are passed by reference: they go in as the wanted size and come out as the chosen
        // one, hence copies of the constant row.
        int32_t width = c.width, height = c.height;
        const size_t before = log.Lines().size();
        settings.SelectResolution(width, height, c.lowest);
        EXPECT_EQ(width, c.chosenWidth);
        EXPECT_EQ(height, c.chosenHeight);
        EXPECT_EQ(settings.GetRefreshRate(), c.chosenRefresh);
        // Counts just the lines this call added, so a successful choice must be silent.
        EXPECT_EQ(log.Lines().size() - before, c.errorLine ? 1u : 0u);
        if (c.errorLine) {
            EXPECT_EQ(log.Lines().back().text, "The resolution \"1920x1080\" (or something similar) isn't supported "
                                               "by your screen. Please change resolution in settings.txt.\n");
        }
    }
}

// Nothing is read from a file, so the configured size is the default 1024x768. A rate of 0 means
// not yet chosen; 85 is already set and is kept even though the modes do not list it.
TEST_F(GraphicsProbeTest, TheDefaultRefreshRateTakesTheConfiguredHeightsLowest) {
    const struct {
        const char* name;
        int32_t refresh;
        std::vector<SDisplayModeEntry> modes;
        int32_t expected;
    } cases[] = {
        {"rate 0 takes the height's lowest", 0, {{1280, 1024, {50}}, {1024, 768, {75, 70}}, {1152, 768, {55}}}, 70},
        {"no mode of that height: stays 0", 0, {{1280, 1024, {60}}}, 0},
        {"a set rate is left alone", 85, {{1024, 768, {60}}}, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicsSettings settings;
        settings.SetModes(c.modes);
        settings.SetRefreshRate(c.refresh);
        settings.ChooseDefaultRefreshRate();
        EXPECT_EQ(settings.GetRefreshRate(), c.expected);
    }
}
