// A windowed run probes the graphics hardware while it reads the settings and
// draws on the platform's device (the GL one, offscreen here); a headless run
// knows neither. No device at the probe, or none from the graphics'
// construction, ends the program with the message and exit code 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "main/StartUp.h"
#include "settings/GraphicsProbe.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

// Fails as a device maker does, with null and a reason; the second failure case looks for that
// reason in the system log.
std::unique_ptr<CGraphicsDevice> RefuseStartUpTestDevice(const SDeviceCreation&, std::string& error) {
    error = "refused by the test";
    return nullptr;
}

class GraphicsDeviceStartUpTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
    }
    // Clears both streams first because one test runs the program twice: text left from the first
    // run could satisfy the second run's search for the exit message.
    int RunWith(SProgramOptions options) {
        progress.str("");
        debug.str("");
        return RunProgram(options, progress, debug);
    }
    bool SystemLogHas(const std::string& text) {
        return dir.ReadFile("logs/system.log").find(text) != std::string::npos;
    }
};

}  // namespace

TEST_F(GraphicsDeviceStartUpTest, AWindowedRunProbesAndDrawsOnTheGlDevice) {
    SProgramOptions options = QuickOptions("", 3);
    ASSERT_EQ(RunWith(options), 0) << debug.str();
    // Each line is looked for by itself, so their order in the log is not checked.
    for (const char* line : {"Initialise Graphics...", "Using Adapter [0]:", "Pixel Shader version: 3.0",
                             "Usable res: 1024 768 60", "Direct3D Created", "Done creating device.", "Graphics Done"})
        EXPECT_TRUE(SystemLogHas(line)) << line;
    // Only lines naming graphics count here; the error log need not be empty.
    EXPECT_EQ(dir.ReadFile("logs/system_error.log").find("graphics"), std::string::npos)
        << dir.ReadFile("logs/system_error.log");
    // The probe and the maker went with the run.
    EXPECT_EQ(GetGraphicsProbe(), nullptr);
    EXPECT_EQ(GetGraphicsDeviceMaker(), nullptr);
    EXPECT_EQ(GetGraphics(), nullptr);
}

TEST_F(GraphicsDeviceStartUpTest, AHeadlessRunProbesNothingAndDrawsNowhere) {
    SProgramOptions options = QuickOptions("", 3);
    options.headless = true;
    ASSERT_EQ(RunWith(options), 0) << debug.str();
    // This line is logged without a device too, so it marks the end of the graphics step, while
    // the two lines below belong to a windowed run only.
    EXPECT_TRUE(SystemLogHas("Graphics Done"));
    EXPECT_FALSE(SystemLogHas("Graphic Adapters"));
    EXPECT_FALSE(SystemLogHas("Direct3D Created"));
}

TEST_F(GraphicsDeviceStartUpTest, NoDeviceEndsTheProgramWithTheMessageAndExitCodeOne) {
    const struct {
        const char* name;
        // Chooses the stage that fails: false stops the run at the probe, true lets it pass the
        // probe and reach the refusing maker.
        bool probeMakesDevice;
        // The line end is part of the text: the first case's line stops right after the full stop,
        // so it cannot match the second case's line, where the reason follows.
        const char* systemLogLine;
    } cases[] = {
        {"no test device at the probe", false, "Failed to create a device.\r\n"},
        {"no device from the graphics' construction", true, "Failed to create a device. refused by the test\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SProgramOptions options = QuickOptions("", 3);
        const bool makesDevice = c.probeMakesDevice;
        // Run by the program in place of the platform's own installation, so the probe and maker
        // set here are the ones start-up uses.
        options.installGraphics = [makesDevice] {
            auto probe = std::make_unique<CFixedGraphicsProbe>();
            // Both kinds of device are set alike, so that in the first case neither hardware nor
            // software can get the run past the probe.
            probe->hardwareDevice = makesDevice;
            probe->softwareDevice = makesDevice;
            SetGraphicsProbe(std::move(probe));
            SetGraphicsDeviceMaker(&RefuseStartUpTestDevice);
        };
        // An EXPECT, so a failure in the first case still lets the second run.
        EXPECT_EQ(RunWith(options), 1);
        EXPECT_NE(debug.str().find("Failed to create a graphics device.\nExiting.\n"), std::string::npos)
            << debug.str();
        EXPECT_TRUE(SystemLogHas(c.systemLogLine));
        EXPECT_FALSE(SystemLogHas("Graphics Done"));
        // A failed start must clear its globals as a full run does, or the next case would begin
        // with the last one's probe.
        EXPECT_EQ(GetGraphics(), nullptr);
        EXPECT_EQ(GetGraphicsProbe(), nullptr);
    }
}
