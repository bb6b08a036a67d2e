// The graphics object made on a device from the settings, its default states,
// tint presets and gamma, and the lost device: on recording devices the test
// makes, with a probe of fixed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "support/LogCapture.h"
#include "system/Clock.h"

namespace {

// What the test's device maker does: how many creations fail first, and the
// device it made last with what it was asked.
struct SCreateTestMaker {
    // Counts down by one with each refused attempt; at 0 the maker starts to succeed. A value
    // above the number of attempts refuses them all.
    int32_t failures = 0;
    // Gets an entry for each attempt, refused ones included, so its size is the number of tries
    // and its last entry is what the latest try asked for.
    std::vector<SPresentParameters> asked;
    std::vector<int32_t> adapters;
    // Borrowed: the graphics object owns the device, so this pointer is valid only as long as that
    // object lives.
    CRecordingGraphicsDevice* made = nullptr;
};
// Global because the maker is a free function with no object to keep its state in. The fixture
// resets it before each test, and tests that loop over cases reset it again for each case.
SCreateTestMaker g_createTestMaker;

std::unique_ptr<CGraphicsDevice> MakeCreateTestDevice(const SDeviceCreation& creation, std::string& error) {
    g_createTestMaker.asked.push_back(creation.present);
    g_createTestMaker.adapters.push_back(creation.adapter);
    if (g_createTestMaker.failures > 0) {
        // A refusal uses up one failure and answers with null and an error text, the way a failed
        // creation is reported to the caller.
        --g_createTestMaker.failures;
        error = "refused";
        return nullptr;
    }
    // The device starts at 64 x 32, unlike any size the tests ask for, so a screen size of 1024 x
    // 768 cannot have come from here.
    auto device = std::make_unique<CRecordingGraphicsDevice>(64, 32);
    // Taken before the ownership moves to the caller, as the unique pointer is empty afterwards.
    g_createTestMaker.made = device.get();
    return device;
}

// The text with every number as one "#"; digits inside a word ("D3D") stay.
std::string MaskedNumbers(const std::string& text) {
    // The position is checked first because a run of digits can reach the end of the text, where
    // there is no character to look at.
    const auto letter = [&](size_t at) { return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])); };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters: isdigit and isalpha have undefined behaviour for negative values,
        // which a plain char can hold.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            out += text[i];
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // Digits stay when letters stand on both sides: the 3 of "D3D" is kept. In
        // "Resolution=1024x768" the first run follows "=" and the second is followed by no letter,
        // so the result is "Resolution=#x#".
        const bool inWord = i > 0 && letter(i - 1) && letter(end);
        out += inWord ? text.substr(i, end - i) : "#";
        // Goes back to the last digit of the run, since the loop's own step then moves to the
        // character after it.
        i = end - 1;
    }
    return out;
}

// A listener writing what it is told into the device's call list, so its
// place among the device calls shows.
class CCreateTestListener : public CLostDeviceInterface {
public:
    // Holds the device by reference, so the device has to outlive each notification sent to this
    // listener.
    CCreateTestListener(CRecordingGraphicsDevice& device, std::string name) : m_device(device), m_name(std::move(name)) {}
    void OnLostDevice() override {
        // The counter shows how often the loss was told; the recorded line shows where it fell
        // between the device's own calls.
        ++lost;
        m_device.Record("listener " + m_name + " lost");
    }
    void OnResetDevice() override {
        ++reset;
        m_device.Record("listener " + m_name + " reset");
    }
    int32_t lost = 0;
    int32_t reset = 0;

private:
    CRecordingGraphicsDevice& m_device;
    std::string m_name;
};

// Puts the test's device maker and probe in place before each test and takes them out afterwards.
// Both are global, so a test that skipped this would see the settings of another.
class GraphicsCreateTest : public ::testing::Test {
protected:
    GraphicsCreateTest() {
        // The record is shared by all tests of the program, so what an earlier one asked for has
        // to go first.
        g_createTestMaker = SCreateTestMaker{};
        SetGraphicsDeviceMaker(&MakeCreateTestDevice);
        auto made = std::make_unique<CFixedGraphicsProbe>();
        // The raw pointer is kept because the ownership moves away in the next line. It stays
        // usable until the destructor replaces the probe, so a test can change the answers at any
        // time before that.
        probe = made.get();
        SetGraphicsProbe(std::move(made));
        // The table is shared by all settings objects; sample counts learned from an earlier
        // test's probe would otherwise still be in it. The destructor clears it again for the same
        // reason.
        CGraphicsSettings::ClearMultisampleTable();
    }
    ~GraphicsCreateTest() override {
        SetGraphicsDeviceMaker(nullptr);
        SetGraphicsProbe(nullptr);
        CGraphicsSettings::ClearMultisampleTable();
    }

    // Settings read from a graphics block's text and probed.
    void Configure(const std::string& text) {
        ReadGraphicsTestSettings(settings, text);
        // Probing comes after reading, so it works on the values from the text. A test fills in
        // the probe's answers before it calls Configure.
        settings.ProbeHardware();
    }
    // Defined further down, after the includes of the reader classes it needs.
    static void ReadGraphicsTestSettings(CGraphicsSettings& settings, const std::string& text);

    std::unique_ptr<CGraphics> Make() {
        auto graphics = std::make_unique<CGraphics>(nullptr, settings, std::make_unique<CNullClock>());
        // Reached only when the construction did not throw; otherwise the member keeps its old
        // value. The pointer is borrowed from the returned graphics object and dies with it.
        device = g_createTestMaker.made;
        return graphics;
    }

    // The lines of a channel written since `from`, numbers masked.
    std::vector<std::string> Lines(uint32_t channel, size_t from = 0) const {
        // Passing the log's size taken before an action limits the result to the lines that action
        // wrote. Masking keeps the comparison to wording and order.
        std::vector<std::string> lines;
        for (size_t i = from; i < log.Lines().size(); ++i)
            if (log.Lines()[i].channel == channel) lines.push_back(MaskedNumbers(log.Lines()[i].text));
        return lines;
    }

    CFixedGraphicsProbe* probe = nullptr;
    CGraphicsSettings settings;
    CRecordingGraphicsDevice* device = nullptr;
    CLogCapture log;
};

}  // namespace

#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "support/BlobString.h"

// The reader owns the lexer and the lexer owns the memory file. The blob is declared before the
// reader, so it is destroyed after it and its bytes are there for the whole reading.
void GraphicsCreateTest::ReadGraphicsTestSettings(CGraphicsSettings& settings, const std::string& text) {
    CBlob blob = BlobOf(text);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(blob, false)), "graphics");
    settings.Read(reader);
}

TEST_F(GraphicsCreateTest, ConstructionLogsItsStepsAndEndsInABlackFrame) {
    probe->modes = {{1024, 768, 60}, {1280, 1024, 60}};
    Configure("fullScreen = no\r\nmultisampling = 2\r\nrefreshRate = 75\r\n");
    // Taken after Configure, so lines written while reading and probing are not counted as steps
    // of the construction.
    const size_t first = log.Lines().size();
    auto graphics = Make();
    ASSERT_NE(device, nullptr);
    // The constructor makes the object reachable through GetGraphics, and its destruction at the
    // end of the test has to undo that.
    EXPECT_EQ(GetGraphics(), graphics.get());
    EXPECT_EQ(Lines(3, first), (std::vector<std::string>{
                                   "Direct3D Created\n",
                                   "Usable res: # # #\n",
                                   "Usable res: # # #\n",
                                   "Using multisampling: #\n",
                                   "Creating device with: D3DCREATE_HARDWARE_VERTEXPROCESSING\n\tFullscreen=no\n"
                                   "\tResolution=#x#\n",
                                   "Done creating device.\n",
                               }));
    EXPECT_TRUE(Lines(0x1000, first).empty());
    // A window: its client size, no refresh rate, the setting's rate untouched.
    ASSERT_EQ(g_createTestMaker.asked.size(), 1u);
    const SPresentParameters& asked = g_createTestMaker.asked[0];
    // Size and rate are 0 in a window even though the settings say 75 Hz; that setting must come
    // through unchanged. The 2 is the multisampling, followed by the windowed flag, the rate and
    // the vsync choice.
    EXPECT_EQ(asked, (SPresentParameters{0, 0, 2, true, 0, true}));
    EXPECT_EQ(graphics->GetPresentParameters(), asked);
    EXPECT_EQ(settings.GetRefreshRate(), 75);
    // The device was asked for 0 x 0, but the graphics object still reports the size from its
    // settings.
    int32_t width = 0, height = 0;
    graphics->GetScreenSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    // The frame ends the calls: the default view's matrices and viewport, then black.
    const std::vector<std::string>& calls = device->GetCalls();
    ASSERT_GE(calls.size(), 4u);
    // Construction ends with one complete black frame, so the last four calls are exactly this and
    // nothing may follow the Present.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (std::vector<std::string>{"BeginScene", "Clear 3 0xFF000000 1 0", "EndScene", "Present"}));
    // Gives the position of the first call starting with the prefix, or the length of the list
    // when there is none.
    const auto order = [&](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
               calls.begin();
    };
    // ALPHAREF 8 stands for the whole block of default states: first those, then the gamma, then
    // the view with its viewport.
    EXPECT_LT(order("SetRenderState ALPHAREF 8"), order("SetGammaRamp"));
    EXPECT_LT(order("SetGammaRamp"), order("SetViewport"));
    EXPECT_EQ(device->GetState().viewport, (SViewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    std::vector<uint32_t> pixels;
    // Width and height are overwritten here with the size of the back buffer, so the screen size
    // had to be checked before.
    ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height));
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0xFF000000u; }));

    graphics.reset();
    EXPECT_EQ(GetGraphics(), nullptr);
}

TEST_F(GraphicsCreateTest, FullScreenAsksForTheSizeAndKeepsTheRateInUse) {
    // The rate is looked up by the height in the settings, 1000, which no mode has. It therefore
    // stays 0, although the size chosen for the device, 1280 x 1024, is listed with 60.
    probe->modes = {{1024, 768, 85}, {1024, 768, 70}, {1280, 1024, 60}};
    Configure("fullScreen = yes\r\nrefreshRate = 0\r\nsize = { x = 1280 y = 1000 }\r\n");
    auto graphics = Make();
    ASSERT_EQ(g_createTestMaker.asked.size(), 1u);
    // No mode is 1000 high: the 1280 wide one; the rate of 0 takes the lowest of the height setting's.
    EXPECT_EQ(g_createTestMaker.asked[0], (SPresentParameters{1280, 1024, 2, false, 0, true}));
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const SCapturedLogLine& l) {
        return l.text.find("\tFullscreen=yes\n\tRefreshRate=0\n\tResolution=1280x1024\n") != std::string::npos;
    }));
}

TEST_F(GraphicsCreateTest, TheDefaultRefreshRateIsStoredBackInFullScreen) {
    probe->modes = {{1024, 768, 85}, {1024, 768, 70}};
    Configure("fullScreen = yes\r\nrefreshRate = 0\r\n");
    auto graphics = Make();
    // Both modes have the default height of 768, and the lower of 85 and 70 wins. The same value
    // is written back, so the settings show the rate in use instead of 0.
    EXPECT_EQ(g_createTestMaker.asked[0].refreshRate, 70);
    EXPECT_EQ(settings.GetRefreshRate(), 70);
}

TEST_F(GraphicsCreateTest, MultisamplingIsLoweredToWhatTheVideoMemoryHolds) {
    // Two limits apply in turn. The memory first caps the count, 8 down to 6 in the first row;
    // then the highest count the hardware offers within that cap is taken, so with 2, 4 and 8 on
    // offer the second row ends at 4. When not even 2 fits, multisampling is off, with a message
    // of its own and no "Using" line.
    const struct {
        const char* name;
        int32_t setting;
        int64_t memoryBytes;
        std::vector<int32_t> offered;
        int32_t expected;
        std::vector<std::string> lines;
    } cases[] = {
        {"eight at 100 MB gives six", 8, 100000000, {2, 3, 4, 5, 6, 7, 8}, 6,
         {"Multisampling level was lowered because your graphics card doesn't have enough memory.\n",
          "Using multisampling: #\n"}},
        {"six not offered: the next lower", 8, 100000000, {2, 4, 8}, 4,
         {"Multisampling level was lowered because your graphics card doesn't have enough memory.\n",
          "Using multisampling: #\n"}},
        {"enough memory: as set", 4, 1000000000, {2, 4}, 4, {"Using multisampling: #\n"}},
        {"a setting of 0", 0, 1000000000, {2, 4}, 0, {"Not using multisampling.\n"}},
        {"too little memory for two", 2, 60000000, {2, 4}, 0,
         {"Multisampling disabled because your graphics card doesn't have enough memory.\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_createTestMaker = SCreateTestMaker{};
        // The probe's answers are set before Configure, which is where they are read into the
        // settings.
        probe->videoMemoryBytes = c.memoryBytes;
        probe->sampleCounts = c.offered;
        // A default object replaces the settings of the previous case, whose lowered count could
        // otherwise show up in this one.
        settings = CGraphicsSettings();
        Configure("fullScreen = no\r\nmultisampling = " + std::to_string(c.setting) + "\r\n");
        const size_t first = log.Lines().size();
        auto graphics = Make();
        EXPECT_EQ(g_createTestMaker.asked[0].multiSamples, c.expected);
        std::vector<std::string> lines;
        for (const std::string& line : Lines(3, first))
            if (line.find("ultisampling") != std::string::npos) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(GraphicsCreateTest, FullScreenTriesTheDesktopSizeOnceMore) {
    // The settings ask for 1024 x 768 at 75, which is a listed mode, so the first attempt is
    // refused by the maker alone. The second uses the desktop size and the lowest rate listed for
    // it, 60 rather than 85.
    probe->modes = {{1024, 768, 75}, {1280, 1024, 85}, {1280, 1024, 60}};
    probe->desktopWidth = 1280;
    probe->desktopHeight = 1024;
    Configure("fullScreen = yes\r\nrefreshRate = 75\r\n");
    // Exactly one refusal: the second attempt succeeds, and a third would show up in the count of
    // attempts.
    g_createTestMaker.failures = 1;
    const size_t first = log.Lines().size();
    auto graphics = Make();
    ASSERT_EQ(g_createTestMaker.asked.size(), 2u);
    EXPECT_EQ(g_createTestMaker.asked[1], (SPresentParameters{1280, 1024, 2, false, 60, true}));
    // The size and rate of the second attempt are written back to the settings.
    EXPECT_EQ(settings.GetWidth(), 1280);
    EXPECT_EQ(settings.GetRefreshRate(), 60);
    // The error channel has the short line without a size. The longer line with the desktop
    // resolution is searched for in the whole log, with its numbers unmasked.
    EXPECT_EQ(Lines(0x1000, first),
              (std::vector<std::string>{"Failed!  Trying desktop resolution and default refresh!\n"}));
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const SCapturedLogLine& l) {
        return l.text == "Failed!  Trying desktop resolution: 1280x1024  and default refresh.\n";
    }));
    // The graphics' own size stays what it chose first.
    int32_t width = 0, height = 0;
    graphics->GetScreenSize(width, height);
    EXPECT_EQ(width, 1024);
}

TEST_F(GraphicsCreateTest, NoDeviceAtAllIsAFailureAndLeavesNoGraphics) {
    // In a window there is one attempt. Full screen adds the one with the desktop size, which
    // makes two.
    const struct {
        const char* name;
        const char* text;
        size_t tries;
    } cases[] = {{"in a window", "fullScreen = no\r\n", 1}, {"in full screen", "fullScreen = yes\r\n", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_createTestMaker = SCreateTestMaker{};
        // More refusals than there are attempts, so the construction cannot succeed by trying once
        // more.
        g_createTestMaker.failures = 5;
        settings = CGraphicsSettings();
        Configure(c.text);
        try {
            auto graphics = Make();
            // Reached only if the constructor returned; without this line a missing exception
            // would go unnoticed.
            ADD_FAILURE() << "made without a device";
        } catch (const CGraphicsDeviceFailure& failure) {
            EXPECT_EQ(failure.GetDescription(), "Failed to create a graphics device.\nExiting.");
        }
        EXPECT_EQ(g_createTestMaker.asked.size(), c.tries);
        // The destructor does not run for an object whose constructor throws, so the failing
        // constructor itself must leave no pointer to the dead object behind.
        EXPECT_EQ(GetGraphics(), nullptr);
    }
}

TEST_F(GraphicsCreateTest, UnsupportedShadowsAreSwitchedOffAndNeitherReleasedNorMade) {
    Configure("fullScreen = no\r\nshadows = yes\r\n");
    auto graphics = Make();  // the recording device offers no pixel shader
    // The setting itself is switched off, so later code that asks the settings does not expect
    // shadows either.
    EXPECT_FALSE(settings.GetShadows());
    EXPECT_FALSE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const SCapturedLogLine& l) {
        return l.text.find("shadowmapping") != std::string::npos;
    }));
    device->ClearCalls();
    // A reset makes the graphics object's own device resources again. With shadows off, it must
    // create no texture.
    EXPECT_TRUE(graphics->Reset(1024, 768, 60, true));
    EXPECT_TRUE(device->GetCalls("CreateTexture").empty());
}

TEST_F(GraphicsCreateTest, DefaultRenderStatesAreTheOnesEveryPassStartsFrom) {
    CRecordingGraphicsDevice* recording = new CRecordingGraphicsDevice();
    // The graphics object owns the device from here on; the raw pointer is for looking at the
    // calls and is valid as long as the object is.
    CGraphics graphics(std::unique_ptr<CGraphicsDevice>(recording), 1024, 768, std::make_unique<CNullClock>());
    // The flag is merely stored. It takes effect when the default states set the fill mode.
    graphics.SetWireframe(true);
    graphics.SetDefaultRenderStates();
    std::vector<std::string> expected = {
        "SetRenderState ALPHABLENDENABLE 1", "SetRenderState ALPHATESTENABLE 1", "SetRenderState ALPHAREF 8",
        "SetRenderState ALPHAFUNC 7",        "SetRenderState CULLMODE 1",        "SetRenderState LIGHTING 0",
        "SetRenderState DITHERENABLE 0",     "SetTextureStageState 0 TEXCOORDINDEX 0",
        "SetRenderState SRCBLEND 2",         "SetRenderState DESTBLEND 1"};
    const std::vector<std::string>& calls = recording->GetCalls();
    ASSERT_GE(calls.size(), expected.size() + 2);
    // Compared from the very first recorded call, so neither constructing on a given device nor
    // SetWireframe may call the device before the default states do.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(expected.size())), expected);
    EXPECT_EQ(calls[expected.size()].rfind("SetMaterial", 0), 0u);
    // Fill mode 2 is wireframe. It follows the material directly, and setting the states again
    // with the flag off gives solid.
    EXPECT_EQ(calls[expected.size() + 1], "SetRenderState FILLMODE 2");
    EXPECT_EQ(recording->GetState().material, SMaterial{});
    for (int32_t stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(recording->GetTextureStageState(stage, TSS_COLORARG1), uint32_t(TA_TEXTURE));
        EXPECT_EQ(recording->GetTextureStageState(stage, TSS_COLORARG2), uint32_t(TA_CURRENT));
        EXPECT_EQ(recording->GetTextureStageState(stage, TSS_ALPHAARG1), uint32_t(TA_TEXTURE));
        EXPECT_EQ(recording->GetTextureStageState(stage, TSS_ALPHAARG2), uint32_t(TA_CURRENT));
        // Stage 0 combines the texture with the current colour, and stages 1 to 3 are switched
        // off. Their arguments are still set, so a later change of the operation finds known ones.
        const uint32_t op = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
        EXPECT_EQ(recording->GetTextureStageState(stage, TSS_COLOROP), op);
        EXPECT_EQ(recording->GetTextureStageState(stage, TSS_ALPHAOP), op);
    }
    graphics.SetWireframe(false);
    graphics.SetDefaultRenderStates();
    EXPECT_EQ(recording->GetRenderState(RS_FILLMODE), uint32_t(FILL_SOLID));
}

TEST_F(GraphicsCreateTest, TintPresetsSetTheirStages) {
    // The order of the fields is the order of the values in the table below: the colour operation
    // with its two arguments, then the same for alpha.
    struct SStage {
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    };
    const uint32_t D = TOP_DISABLE, M = TOP_MODULATE, A = TOP_ADD, S1 = TOP_SELECTARG1;
    const uint32_t T = TA_TEXTURE, C = TA_CURRENT, F = TA_TFACTOR;
    // Modulate picks multiplying instead of adding for the tint's colour operation. Second moves
    // the colour tint to stage 1 and leaves the alpha tint in stage 0. Replace makes stage 0 take
    // the texture's colour alone, and it wins over modulate, which is also set in that row.
    const struct {
        const char* name;
        bool modulate, second, replace;
        SStage stage0, stage1;
    } cases[] = {
        // After ResetTintStages: stage 0 modulates texture and current, stage 1 off.
        {"add", false, false, false, {A, C, F, M, C, F}, {M, T, C, D, T, C}},
        {"modulate", true, false, false, {M, C, F, M, C, F}, {M, T, C, D, T, C}},
        {"second stage add", false, true, false, {M, T, C, M, T, F}, {A, C, F, D, T, C}},
        {"second stage modulate", true, true, false, {M, T, C, M, T, F}, {M, C, F, D, T, C}},
        {"replace", true, false, true, {S1, T, C, M, T, F}, {M, T, C, D, T, C}},
    };
    CRecordingGraphicsDevice* recording = new CRecordingGraphicsDevice();
    CGraphics graphics(std::unique_ptr<CGraphicsDevice>(recording), 1024, 768, std::make_unique<CNullClock>());
    graphics.SetDefaultRenderStates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each preset starts from the reset stages. Without this, arguments left by the previous
        // row, such as the texture factor in stage 1, would remain where the next preset sets
        // none.
        graphics.ResetTintStages();
        EXPECT_EQ(recording->GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
        graphics.SetTintStages(0xFFFF0000u, c.modulate, c.second, c.replace);
        EXPECT_EQ(recording->GetRenderState(RS_TEXTUREFACTOR), 0xFFFF0000u);
        EXPECT_EQ(recording->GetRenderState(RS_ALPHABLENDENABLE), 1u);
        // Stage 2 has to stay off because it ends the chain after the two stages in use.
        EXPECT_EQ(recording->GetTextureStageState(2, TSS_COLOROP), D);
        const SStage* expected[] = {&c.stage0, &c.stage1};
        for (int32_t stage = 0; stage < 2; ++stage) {
            SCOPED_TRACE(stage);
            const SStage& e = *expected[stage];
            EXPECT_EQ(recording->GetTextureStageState(stage, TSS_COLOROP), e.colorOp);
            EXPECT_EQ(recording->GetTextureStageState(stage, TSS_COLORARG1), e.colorArg1);
            EXPECT_EQ(recording->GetTextureStageState(stage, TSS_COLORARG2), e.colorArg2);
            EXPECT_EQ(recording->GetTextureStageState(stage, TSS_ALPHAOP), e.alphaOp);
            EXPECT_EQ(recording->GetTextureStageState(stage, TSS_ALPHAARG1), e.alphaArg1);
            EXPECT_EQ(recording->GetTextureStageState(stage, TSS_ALPHAARG2), e.alphaArg2);
        }
    }
}

TEST_F(GraphicsCreateTest, GammaIsAScaledRampClampedToItsRange) {
    // The gammas are on a scale where 50 is neutral, and an entry is its index * 257 * gamma / 50,
    // cut to a whole number and capped at 65535. At 50, entry 128 gives 32896. At 5, entry 255
    // gives 6553.5, so 6553. At 95, entry 100 comes out just below 48830 in floating point, so
    // 48829, and entry 255 hits the cap.
    const struct {
        float gamma;
        int32_t entry;
        uint16_t expected;
    } cases[] = {
        {50.0f, 1, 257},      {50.0f, 255, 65535}, {50.0f, 128, 32896}, {2.0f, 255, 6553},  // acts as 5
        {5.0f, 255, 6553},    {100.0f, 100, 48829}, {100.0f, 255, 65535},                      // acts as 95
        {25.0f, 255, 32767},
    };
    CRecordingGraphicsDevice* recording = new CRecordingGraphicsDevice();
    CGraphics graphics(std::unique_ptr<CGraphicsDevice>(recording), 1024, 768, std::make_unique<CNullClock>());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gamma) + " entry " + std::to_string(c.entry));
        // SetGamma takes a factor with 1 as neutral, so the table's value is divided by 50. The
        // values 2 and 100 become 0.04 and 2, beyond the range, and are clamped to 0.1 and 1.9.
        graphics.SetGamma(c.gamma / 50.0f);
        const SGammaRamp& ramp = recording->GetGammaRamp();
        EXPECT_EQ(ramp.red[size_t(c.entry)], c.expected);
        // All three channels get the same ramp, so checking red entry by entry is enough.
        EXPECT_EQ(ramp.green, ramp.red);
        EXPECT_EQ(ramp.blue, ramp.red);
    }
}

TEST_F(GraphicsCreateTest, ALostDeviceSleepsOnceAndEveryListenerSeesOneLossAndOneReset) {
    Configure("fullScreen = yes\r\n");
    auto graphics = Make();
    std::vector<int32_t> sleeps;
    // Records the requested time instead of waiting, so the test does not stop for the second.
    graphics->SetSleepFunction([&](int32_t ms) { sleeps.push_back(ms); });
    CCreateTestListener a(*device, "a"), b(*device, "b");
    graphics->AddLostDeviceListener(&a);
    graphics->AddLostDeviceListener(&b);
    EXPECT_TRUE(graphics->CheckLostDevice());

    device->SimulateDeviceLoss();
    device->ClearCalls();
    // One step is taken per call. The first sees the lost device, sleeps 1000 ms and tells the
    // listeners nothing. The second releases, resets and restores, yet still returns false, so
    // that frame is skipped. The third returns true and drawing goes on.
    EXPECT_FALSE(graphics->CheckLostDevice());  // lost: one sleep, nothing drawn
    EXPECT_FALSE(graphics->IsDeviceReady());
    EXPECT_EQ(sleeps, std::vector<int32_t>{1000});
    EXPECT_EQ(a.lost, 0);
    EXPECT_FALSE(graphics->CheckLostDevice());  // resettable: released, reset, restored
    EXPECT_TRUE(graphics->IsDeviceReady());
    EXPECT_TRUE(graphics->WasReset());
    EXPECT_TRUE(graphics->CheckLostDevice());  // drawn again
    EXPECT_EQ(sleeps, std::vector<int32_t>{1000});
    EXPECT_EQ(a.lost, 1);
    EXPECT_EQ(b.lost, 1);
    EXPECT_EQ(a.reset, 1);
    EXPECT_EQ(b.reset, 1);
    std::vector<std::string> order;
    // ALPHAREF 8 marks each time the default states are set; the other device calls would only
    // hide the order that matters.
    for (const std::string& call : device->GetCalls())
        if (call.rfind("listener", 0) == 0 || call.rfind("Reset", 0) == 0 || call == "SetRenderState ALPHAREF 8")
            order.push_back(call);
    // Listeners must let go of their resources before the Reset, because Direct3D 9 refuses it
    // while resources of the default pool exist. They hear of the reset once the default states
    // are back, and the states are set again afterwards, which covers whatever the listeners
    // changed.
    EXPECT_EQ(order, (std::vector<std::string>{"listener a lost", "listener b lost", "Reset 1024x768 fullscreen",
                                               "SetRenderState ALPHAREF 8", "listener a reset", "listener b reset",
                                               "SetRenderState ALPHAREF 8"}));
    int32_t width = 0, height = 0;
    graphics->GetScreenSize(width, height);
    EXPECT_EQ(width, 1024);
    // Both listeners are declared after the graphics object and so are destroyed before it.
    // Removing them here keeps it from holding pointers to dead objects.
    graphics->RemoveLostDeviceListener(&a);
    graphics->RemoveLostDeviceListener(&b);
}

TEST_F(GraphicsCreateTest, AFailedResetIsTriedAgainEachFrame) {
    Configure("fullScreen = yes\r\n");
    auto graphics = Make();
    int32_t sleeps = 0;
    graphics->SetSleepFunction([&](int32_t) { ++sleeps; });
    CCreateTestListener a(*device, "a");
    graphics->AddLostDeviceListener(&a);
    device->SimulateDeviceLoss();
    device->SetResetResult(false);
    // This call only notices the loss and sleeps. The loop after it makes one reset attempt per
    // call, hence the three recorded.
    EXPECT_FALSE(graphics->CheckLostDevice());
    for (int32_t frame = 0; frame < 3; ++frame) EXPECT_FALSE(graphics->CheckLostDevice());
    EXPECT_EQ(device->GetCalls("Reset").size(), 3u);
    // Listeners are told of a reset only when it has succeeded, so they never rebuild resources on
    // a device that is still unusable.
    EXPECT_EQ(a.reset, 0);
    EXPECT_FALSE(graphics->IsDeviceReady());
    device->SetResetResult(true);
    // The reset succeeds in this call, but the answer is false as in the ordinary case, and the
    // next call gives the go-ahead.
    EXPECT_FALSE(graphics->CheckLostDevice());
    EXPECT_TRUE(graphics->CheckLostDevice());
    EXPECT_EQ(a.reset, 1);
    // Failed resets do not sleep; the single one comes from the first call after the loss.
    EXPECT_EQ(sleeps, 1);
    graphics->RemoveLostDeviceListener(&a);
}

TEST_F(GraphicsCreateTest, FullScreenToWindowedKeepsTheBackBufferAndTheVsyncChoice) {
    Configure("fullScreen = yes\r\nsize = { x = 1280 y = 1024 }\r\nvsync = no\r\n");
    probe->modes = {{1280, 1024, 60}};
    // The modes changed after Configure had already probed, so the list is read once more by hand
    // before the graphics object is made.
    settings.EnumerateModes(probe);
    auto graphics = Make();
    CCreateTestListener a(*device, "a");
    graphics->AddLostDeviceListener(&a);
    device->ClearCalls();
    // The last argument asks for a window. The back buffer still keeps 1280 x 1024 instead of the
    // 800 x 600 given, the rate becomes 0 as for any window, and vsync stays off as set.
    EXPECT_TRUE(graphics->Reset(800, 600, 75, false));
    EXPECT_EQ(device->GetPresentParameters(), (SPresentParameters{1280, 1024, 2, true, 0, false}));
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [](const SCapturedLogLine& l) { return l.text == "Reset occurred.\n"; }));
    // The reset on request sets the default states before the listeners hear of it.
    std::vector<std::string> order;
    for (const std::string& call : device->GetCalls())
        if (call.rfind("listener", 0) == 0 || call == "SetRenderState ALPHAREF 8") order.push_back(call);
    // As after a lost device, the listeners are told of the loss first, and the default states are
    // set both before and after they hear of the reset.
    EXPECT_EQ(order, (std::vector<std::string>{"listener a lost", "SetRenderState ALPHAREF 8", "listener a reset",
                                               "SetRenderState ALPHAREF 8"}));
    int32_t width = 0, height = 0;
    graphics->GetScreenSize(width, height);
    EXPECT_EQ(width, 1280);

    device->SetResetResult(false);
    const size_t first = log.Lines().size();
    EXPECT_FALSE(graphics->Reset(1280, 1024, 60, true));
    // E_FAIL is a negative number when printed as signed; the mask replaces its digits and leaves
    // the minus sign, hence "-#".
    EXPECT_EQ(Lines(0x1000, first), (std::vector<std::string>{"Reset failed.  HRESULT: -#   E_FAIL\n"}));
    // The listener is destroyed before the graphics object, so it has to be taken off the list
    // first.
    graphics->RemoveLostDeviceListener(&a);
}
