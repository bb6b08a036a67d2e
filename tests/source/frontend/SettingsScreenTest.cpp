// The settings screen on a headless GUI: the steps of the video and game
// tabs, the gamma preview on the recording device, the volumes that act at
// once and come back with Back, Apply with and without a needed restart,
// a settings file that cannot be written, and a window that lacks widgets.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/SettingsScreen.h"
#include "game/GameState.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Dialog.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Settings.h"
#include "settings/GraphicsProbe.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Clock.h"

namespace {

// Drives the settings screen through a window described in GUI text: clicks and slider moves go
// in, and label texts, stored settings, the recorded gamma ramp, dialogs and log lines are
// checked. The fixture reads the texts and window types, installs a game state and a fixed
// graphics probe, and fills m_settings; Make then builds the screen from these, so a test that
// wants other starting values sets them before calling it. Dialogs land among the updateables of
// m_screen, the current screen of that state, where Dialogs and TearDown look for them. The game
// state, the probe and the multisample table outlive a test, so TearDown has to undo them.
const char* const kTexts =
    "#CODE;ENGLISH;\nNEVER;Never;\nMONTHLY;Monthly;\nHALFYEAR;Half-yearly;\nYEARLY;Yearly;\nFIVE_YEAR;Five years;\n"
    "SM_ALERT;Not saved;\nSM_WP;Could not write;\nRESTART_REQ;Restart;\nRESTART_REQ_DESC;Start again;\n";

// A slider of the range 0 .. max with its knob.
std::string Slider(const std::string& name, int32_t max) {
    // The knob's name is built twice, as the scrollbar's slider entry and as the nested button,
    // for example gamma_slider and gamma_slider_knob, and both must stay equal. The start value 50
    // differs from the four volumes of SetUp, so a slider that was not loaded shows up once its
    // value is stored.
    return "scrollbarType = { name = \"" + name + "\" size = { x = 100 y = 16 } maxValue = " + std::to_string(max) +
           " minValue = 0 stepSize = 1 startValue = 50 horizontal = 1 slider = \"" + name +
           "_knob\" guiButtonType = { name = \"" + name + "_knob\" } }\n";
}
std::string Buttons(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "guiButtonType = { name = \"" + name + "\" }\n";
    return text;
}
std::string Labels(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "textBoxType = { name = \"" + name + "\" }\n";
    return text;
}

// The settings window with every widget the screen uses; the gamma slider
// reaches 200 so that the screen's own clamp shows. Without `complete` the
// Apply button and the audio tab are left out.
std::string SettingsGui(const std::string& name, bool complete = true) {
    // The brace opened here is closed by the return at the end. The buttons added directly below
    // belong to the outer window, which is why the tests click them with a null tab.
    std::string text = "windowType = { name = \"" + name + "\" size = { x = 600 y = 500 }\n";
    text += Buttons({"BackButton", "settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4"});
    if (complete) text += Buttons({"ApplyButton"});
    text += "windowType = { name = \"menu_settings_GAME\" size = { x = 600 y = 400 }\n" +
            Buttons({"decrease_autosave_button", "increase_autosave_button"}) + Labels({"autosave_value"}) + "}\n";
    text += "windowType = { name = \"menu_settings_VIDEO\" size = { x = 600 y = 400 }\n" +
            Buttons({"decrease_resolution_button", "increase_resolution_button", "decrease_refreshrate_button",
                     "increase_refreshrate_button", "decrease_multisample_button", "increase_multisample_button"}) +
            Labels({"resolution_value", "refreshrate_value", "multisample_value"}) + Slider("gamma_slider", 200);
    for (const char* box : {"shadows_checkbox", "trees_checkbox", "water_checkbox", "onmap_checkbox"})
        text += std::string("checkboxType = { name = \"") + box + "\" }\n";
    // The video window is closed after the loop so that the four check boxes become its children;
    // the tests look them up on that tab.
    text += "}\n";
    if (complete)
        text += "windowType = { name = \"menu_settings_AUDIO\" size = { x = 600 y = 400 }\n" +
                Slider("mastervolume_slider", 100) + Slider("effectvolume_slider", 100) +
                Slider("musicvolume_slider", 100) + Slider("ambient_slider", 100) + "}\n";
    text += "windowType = { name = \"menu_settings_CONTROLS\" size = { x = 600 y = 400 }\n" +
            Slider("scrollspeed_slider", 100) + Slider("zoomspeed_slider", 100) + "}\n";
    return text + "}\n";
}

// The tests read Title and Description by these names to tell which message a dialog carries.
const char* const kInfoDialog =
    "kt7dialogtype = { name = \"DefaultInfoDialog\" size = { x = 300 y = 200 }\n"
    "  textBoxType = { name = \"Title\" } textBoxType = { name = \"Description\" }\n"
    "  guiButtonType = { name = \"AgreeButton\" } }\n";

class SettingsScreenTest : public ::testing::Test {
protected:
    // The order matters: the texts and types must be there before a screen is built, and the probe
    // before the graphics settings ask for the hardware.
    void SetUp() override {
        InitKeywordTable();
        // Apply's settings.txt is read back from this folder, and one test blocks that name here,
        // so the folder is entered before anything can be saved.
        m_dir.Enter();
        m_texts = std::make_unique<CScopedTextDatabase>(kTexts, 1);
        // One read holds both settings windows and the dialog. The windows repeat the names of
        // their inner widgets and are told apart by the outer name alone.
        ReadGui(SettingsGui("menu_settings") + SettingsGui("partial_settings", false) + kInfoDialog);
        m_before = GetGameState();
        SetGameState(&m_state);
        m_screen.SetGui(&m_gui);
        m_state.SetCurrentScreen(&m_screen);
        // Three display modes with their rates; the game runs at 1280x1024
        // and 75 Hz, with four samples, on an adapter that offers 2, 4 and 8.
        auto probe = std::make_unique<CFixedGraphicsProbe>();
        probe->sampleCounts = {2, 4, 8};
        probe->modes = {{1024, 768, 60}, {1024, 768, 75}, {1280, 1024, 60}, {1280, 1024, 75},
                        {1280, 1024, 85}, {1600, 1200, 60}};
        // The reference is taken before the move. Moving the pointer hands over ownership but
        // leaves the object where it is, so the reference stays good while the probe is installed,
        // whereas the local pointer is null afterwards.
        CFixedGraphicsProbe& fixed = *probe;
        SetGraphicsProbe(std::move(probe));
        CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
        graphics.ProbeHardware();
        graphics.EnumerateModes(&fixed);
        graphics.SetSize(1280, 1024);
        graphics.SetRefreshRate(75);
        graphics.SetMultisampling(4);
        // Four different values, so that a slider wired to the wrong volume cannot pass unnoticed.
        m_settings.SetMasterVolume(80.0f);
        m_settings.SetSoundFxVolume(70.0f);
        m_settings.SetMusicVolume(60.0f);
        m_settings.SetAmbientVolume(40.0f);
    }
    // Takes things down in reverse: the screen first, then the dialogs, then the GUI they were
    // built with, and last the global pointers.
    void TearDown() override {
        m_view.reset();
        // Close alone does not remove a dialog from the list; the following UpdateUpdateables
        // does. The loop ends when the list is empty, so an updateable of another kind that stayed
        // in it would keep the loop running.
        while (!m_screen.GetUpdateables().empty()) {
            for (const auto& updateable : m_screen.GetUpdateables())
                if (auto* dialog = dynamic_cast<CKT7Dialog*>(updateable.get())) dialog->Close();
            m_screen.UpdateUpdateables();
        }
        m_gui.DeleteAll();
        // m_state is a member and dies with the fixture, so the global pointer must go back to the
        // earlier state before that happens.
        m_state.SetCurrentScreen(nullptr);
        SetGameState(m_before);
        SetGraphicsProbe(nullptr);
        // The table is static and would otherwise carry the counts 2, 4 and 8 into the next test.
        CGraphicsSettings::ClearMultisampleTable();
    }
    // Wraps the types in the outer guitypes block and resolves them once the whole text is read. A
    // failed ASSERT leaves just this helper, skipping the resolving; as SetUp is the caller,
    // googletest then does not run the test body.
    void ReadGui(const std::string& types) {
        CInput reader = CInput::Text("guitypes = {\n" + types + "}\n", "settings.gui");
        m_gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty()) << reader->GetErrorText();
        m_gui.ResolveTypes();
    }
    CFrontendSettingsScreen& Make(CGraphics* graphics = nullptr) {
        // The old screen is destroyed first; assigning the new one alone would build it while the
        // old one still lived on the same GUI. The restart test calls Make repeatedly and depends
        // on this.
        m_view.reset();
        m_view = std::make_unique<CFrontendSettingsScreen>(nullptr, m_gui, graphics, m_settings);
        return *m_view;
    }
    // Text and Slider use the result unchecked, so they need a tab that the window type really
    // has; Click tests it first.
    CFixedWindow* Tab(const char* name) const { return m_view->GetWindow()->GetSubWindow(name); }
    // A null tab means the outer window, where Apply, Back and the tab buttons are. The ASSERTs
    // end this helper and not the calling test, which goes on with its own checks.
    void Click(const char* tab, const char* button) const {
        CFixedWindow* window = tab ? Tab(tab) : m_view->GetWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetButton(button), nullptr) << button;
        window->GetButton(button)->Click();
    }
    std::string Text(const char* tab, const char* label) const { return Tab(tab)->GetTextLabel(label)->GetText(); }
    // Within the fixture and its tests this name hides the free Slider function that writes GUI
    // text.
    CScrollbar* Slider(const char* tab, const char* name) const { return Tab(tab)->GetScrollbar(name); }
    // The pointers are borrowed from m_screen's list, so they must not be used after an
    // UpdateUpdateables that drops closed dialogs.
    std::vector<CKT7Dialog*> Dialogs() const {
        std::vector<CKT7Dialog*> dialogs;
        for (const auto& updateable : m_screen.GetUpdateables())
            if (auto* dialog = dynamic_cast<CKT7Dialog*>(updateable.get())) dialogs.push_back(dialog);
        return dialogs;
    }
    static std::string Title(const CKT7Dialog& dialog) { return dialog.GetWindow()->GetTextLabel("Title")->GetText(); }

    TempDir m_dir;
    std::unique_ptr<CScopedTextDatabase> m_texts;
    CKT7Gui m_gui{nullptr, nullptr};
    CGameState* m_before = nullptr;
    CGameState m_state;
    CKT7Idler m_screen;
    CSettings m_settings;
    std::unique_ptr<CFrontendSettingsScreen> m_view;
};

}  // namespace

// The resolution wraps at both ends and always starts the new resolution at
// its first rate; the rate wraps within the chosen resolution.
TEST_F(SettingsScreenTest, ResolutionAndRateStepsWrapAndTheRateRestarts) {
    Make();
    // The six modes make three sizes, and 1280x1024 is the second, hence index 1. Its rates are
    // 60, 75 and 85, so 75 Hz has index 1 too.
    EXPECT_EQ(m_view->GetResolutionIndex(), 1);
    EXPECT_EQ(m_view->GetRefreshRateIndex(), 1);
    struct SStep {
        const char* button;
        const char* resolution;
        const char* rate;
    };
    // Each row continues from the one before. The rate goes 75, 85, wraps to 60 and back to 85;
    // 1600x1200 has one rate, so a rate step there stays at 60. The last row returns to 1280x1024
    // at 60 Hz and not at the 75 Hz the test began with, because a size change forgets the earlier
    // rate.
    const SStep steps[] = {
        {"increase_refreshrate_button", "1280x1024", "85 Hz"},
        {"increase_refreshrate_button", "1280x1024", "60 Hz"},
        {"decrease_refreshrate_button", "1280x1024", "85 Hz"},
        {"increase_resolution_button", "1600x1200", "60 Hz"},
        {"increase_refreshrate_button", "1600x1200", "60 Hz"},
        {"increase_resolution_button", "1024x768", "60 Hz"},
        {"increase_refreshrate_button", "1024x768", "75 Hz"},
        {"decrease_resolution_button", "1600x1200", "60 Hz"},
        {"decrease_resolution_button", "1280x1024", "60 Hz"},
    };
    EXPECT_EQ(Text("menu_settings_VIDEO", "resolution_value"), "1280x1024");
    EXPECT_EQ(Text("menu_settings_VIDEO", "refreshrate_value"), "75 Hz");
    for (const SStep& step : steps) {
        Click("menu_settings_VIDEO", step.button);
        EXPECT_EQ(Text("menu_settings_VIDEO", "resolution_value"), step.resolution) << step.button;
        EXPECT_EQ(Text("menu_settings_VIDEO", "refreshrate_value"), step.rate) << step.button;
    }
}

// Multisampling walks the supported counts with 0 between the highest and
// the lowest; a count outside the table counts as its first entry.
TEST_F(SettingsScreenTest, MultisamplingPassesZeroBetweenHighestAndLowest) {
    Make();
    EXPECT_EQ(m_view->GetChosenMultisampling(), 4);
    EXPECT_EQ(Text("menu_settings_VIDEO", "multisample_value"), "4");
    const char* const up = "increase_multisample_button";
    const char* const down = "decrease_multisample_button";
    // The counts form the ring 0, 2, 4, 8. Starting at 4, the walk crosses the 8 to 0 edge upwards
    // and the 0 to 8 edge downwards, and ends at 4 again.
    const std::pair<const char*, int32_t> walk[] = {{up, 8}, {up, 0}, {up, 2}, {up, 4}, {down, 2},
                                                     {down, 0}, {down, 8}, {down, 4}};
    for (const auto& [button, samples] : walk) {
        Click("menu_settings_VIDEO", button);
        EXPECT_EQ(m_view->GetChosenMultisampling(), samples) << button;
        EXPECT_EQ(Text("menu_settings_VIDEO", "multisample_value"), std::to_string(samples));
    }
    struct SCase {
        int32_t current;
        bool up;
        int32_t next;
    };
    // 3 and 16 are not offered by the adapter but still step to the nearest offered neighbour: 3
    // goes to 4 or 2, and 16 goes down to 8. 1 and 32 behave as if they were 2, so up gives 4 and
    // down gives 0; for 32 this means that up does not wrap to 0.
    const SCase cases[] = {{3, true, 4}, {3, false, 2}, {1, true, 4}, {1, false, 0}, {32, true, 4}, {16, false, 8}};
    for (const SCase& c : cases)
        EXPECT_EQ(CSettingsScreen::NextMultisampling(c.current, c.up), c.next) << c.current << " " << c.up;
}

TEST_F(SettingsScreenTest, WithoutMultisamplingItsButtonsAreDisabledAndTheValueIs0) {
    // Must come after SetUp, which filled the table, and before Make. The settings still ask for 4
    // samples, yet the label has to show 0.
    CGraphicsSettings::ClearMultisampleTable();
    Make();
    EXPECT_EQ(Text("menu_settings_VIDEO", "multisample_value"), "0");
    for (const char* name : {"decrease_multisample_button", "increase_multisample_button"})
        EXPECT_FALSE(Tab("menu_settings_VIDEO")->GetButton(name)->IsEnabled()) << name;
    EXPECT_TRUE(Tab("menu_settings_VIDEO")->GetButton("increase_resolution_button")->IsEnabled());
}

// The slider previews at once through the device's gamma ramp (value / 50,
// after the screen's clamp to 0 .. 100); Apply stores the clamped value.
TEST_F(SettingsScreenTest, GammaPreviewsOnTheDeviceAndApplyStoresTheClampedValue) {
    CGraphics graphics(std::make_unique<CRecordingGraphicsDevice>(1280, 1024), 1280, 1024);
    // The cast holds because the graphics object was given exactly this device type in the line
    // above.
    const auto& device = static_cast<const CRecordingGraphicsDevice&>(graphics.GetDevice());
    // The ramp's top entry for a factor (the graphics clamp it to 0.1 .. 1.9).
    const auto top = [](float factor) { return static_cast<uint16_t>(std::min<int64_t>(int64_t(factor * 65535.0f), 65535)); };
    m_settings.GetGraphicsSettings().SetGamma(30.0f);
    Make(&graphics);
    // Building the screen already sends the stored gamma to the device: 30 / 50 = 0.6, and 0.6 *
    // 65535 gives 39321 as the top entry.
    EXPECT_EQ(device.GetGammaRamp().red[255], top(0.6f));
    CScrollbar* gamma = Slider("menu_settings_VIDEO", "gamma_slider");
    ASSERT_NE(gamma, nullptr);
    gamma->SetValue(75.0f, true);
    // 75 / 50 = 1.5 would give about 98302, which no 16-bit entry can hold, so the expected value
    // stops at 65535.
    EXPECT_EQ(device.GetGammaRamp().red[255], top(1.5f));
    // The preview changes the device and leaves the stored 30 alone until Apply.
    EXPECT_EQ(m_settings.GetGraphicsSettings().GetGamma(), 30.0f);
    // 150 fits the slider's range of 200. The screen cuts it to 100, which is factor 2.0, and the
    // graphics then limit that to 1.9.
    gamma->SetValue(150.0f, true);
    EXPECT_EQ(device.GetGammaRamp().red[255], top(1.9f));
    Click(nullptr, "ApplyButton");
    // The stored value is the screen's 100, neither the raw 150 nor the 95 that the device limit
    // of 1.9 would correspond to.
    EXPECT_EQ(m_settings.GetGraphicsSettings().GetGamma(), 100.0f);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SettingsScreenTest, AutosaveStepsWrapAndApplyWritesTheInterval) {
    m_settings.SetAutosaveInterval(AUTOSAVE_FIVE_YEAR);
    Make();
    EXPECT_EQ(Text("menu_settings_GAME", "autosave_value"), "Five years");
    // Five years is the last choice, so one step up wraps to Never. The two steps down then pass
    // Five years and end at Yearly.
    Click("menu_settings_GAME", "increase_autosave_button");
    EXPECT_EQ(Text("menu_settings_GAME", "autosave_value"), "Never");
    Click("menu_settings_GAME", "decrease_autosave_button");
    Click("menu_settings_GAME", "decrease_autosave_button");
    EXPECT_EQ(Text("menu_settings_GAME", "autosave_value"), "Yearly");
    // Nothing changes before Apply.
    EXPECT_EQ(m_settings.GetAutosaveInterval(), AUTOSAVE_FIVE_YEAR);
    // From Yearly up to Five years and on to Never, so the applied value differs from the one the
    // test began with.
    Click("menu_settings_GAME", "increase_autosave_button");
    Click("menu_settings_GAME", "increase_autosave_button");
    Click(nullptr, "ApplyButton");
    EXPECT_EQ(m_settings.GetAutosaveInterval(), AUTOSAVE_NEVER);
    // The file holds the keyword NEVER, not the translated label Never that the screen shows.
    EXPECT_NE(m_dir.ReadFile("settings.txt").find("autosave=\"NEVER\""), std::string::npos) << m_dir.ReadFile("settings.txt");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(m_view->IsShown());
}

// The sound sliders act every frame; Back puts back what the last Show or
// Apply loaded.
TEST_F(SettingsScreenTest, VolumesActEveryFrameAndBackRestoresTheLoadedOnes) {
    Make();
    m_view->Show();
    Slider("menu_settings_AUDIO", "mastervolume_slider")->SetValue(30.0f, true);
    Slider("menu_settings_AUDIO", "musicvolume_slider")->SetValue(20.0f, true);
    // Moving the sliders is not enough; this frame carries their values into the settings, which
    // the next two checks rely on.
    m_view->Update();
    EXPECT_EQ(m_settings.GetMasterVolume(), 30.0f);
    EXPECT_EQ(m_settings.GetMusicVolume(), 20.0f);
    Click(nullptr, "BackButton");
    EXPECT_FALSE(m_view->IsShown());
    EXPECT_EQ(m_settings.GetMasterVolume(), 80.0f);
    EXPECT_EQ(m_settings.GetMusicVolume(), 60.0f);

    // Applied volumes are the ones Back returns to.
    m_view->Show();
    Slider("menu_settings_AUDIO", "ambient_slider")->SetValue(10.0f, true);
    // No Update ran since the slider moved, so Apply has to read the sliders itself.
    Click(nullptr, "ApplyButton");
    EXPECT_EQ(m_settings.GetAmbientVolume(), 10.0f);
    m_view->Show();
    Slider("menu_settings_AUDIO", "ambient_slider")->SetValue(90.0f, true);
    m_view->Update();
    EXPECT_EQ(m_settings.GetAmbientVolume(), 90.0f);
    Click(nullptr, "BackButton");
    // 10 is the value of the last Apply; the 40 from SetUp is no longer what Back returns to.
    EXPECT_EQ(m_settings.GetAmbientVolume(), 10.0f);
    EXPECT_EQ(m_settings.GetSoundFxVolume(), 70.0f);
}

// A game without sound keeps its negative master volume: the sliders are
// locked and neither the frames, Apply nor Back bring sound back.
TEST_F(SettingsScreenTest, ANegativeMasterVolumeLocksTheSlidersAndStays) {
    // Set before the screen is built and shown, so that loading already sees a game without sound.
    m_settings.SetMasterVolume(-1.0f);
    Make();
    m_view->Show();
    for (const char* name : {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"})
        EXPECT_TRUE(Slider("menu_settings_AUDIO", name)->IsLocked()) << name;
    m_view->Update();
    EXPECT_EQ(m_settings.GetMasterVolume(), -1.0f);
    Click(nullptr, "ApplyButton");
    EXPECT_EQ(m_settings.GetMasterVolume(), -1.0f);
    EXPECT_TRUE(m_settings.IsSoundOff());
    m_settings.SetMasterVolume(80.0f);
    // The same screen object is shown again without a new Make, so Show has to decide the lock
    // afresh from the current volume.
    m_view->Show();
    EXPECT_FALSE(Slider("menu_settings_AUDIO", "mastervolume_slider")->IsLocked());
}

// Size, rate and multisampling need a new start: Apply stores them and says
// so; other changes close the screen without a dialog.
TEST_F(SettingsScreenTest, ApplyAsksForARestartOnlyForTheModeAndMultisampling) {
    struct SCase {
        const char* button;
        bool restart;
    };
    // The null button stands for an Apply with nothing changed. The next three each alter one
    // value that needs a new start, and the last alters one that does not.
    const SCase cases[] = {{nullptr, false},
                           {"increase_resolution_button", true},
                           {"increase_refreshrate_button", true},
                           {"increase_multisample_button", true},
                           {"shadows_checkbox", false}};
    for (const SCase& c : cases) {
        CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
        // The previous pass may have stored another mode or sample count. Without this reset, a
        // step would begin from that value and the cases would depend on each other.
        graphics.SetSize(1280, 1024);
        graphics.SetRefreshRate(75);
        graphics.SetMultisampling(4);
        Make();
        m_view->Show();
        if (c.button && std::string(c.button) == "shadows_checkbox")
            Tab("menu_settings_VIDEO")->GetCheckBox(c.button)->Check();
        else if (c.button)
            Click("menu_settings_VIDEO", c.button);
        Click(nullptr, "ApplyButton");
        const std::vector<CKT7Dialog*> dialogs = Dialogs();
        ASSERT_EQ(dialogs.size(), c.restart ? 1u : 0u) << (c.button ? c.button : "nothing");
        if (c.restart) {
            EXPECT_EQ(Title(*dialogs[0]), "Restart");
        }
        // The screen closes in both kinds of case; the restart dialog does not hold it open.
        EXPECT_FALSE(m_view->IsShown());
        // The dialogs are closed and dropped here, otherwise the next pass would count them as its
        // own.
        for (CKT7Dialog* dialog : dialogs) dialog->Close();
        m_screen.UpdateUpdateables();
    }
    // The last restart stored the next start's values.
    EXPECT_TRUE(m_settings.GetGraphicsSettings().GetShadows());
    // The multisample case chose 8, but the last pass set 4 again before its Apply, so 4 is what
    // remains.
    EXPECT_EQ(m_settings.GetGraphicsSettings().GetMultisamplingSetting(), 4);
}

TEST_F(SettingsScreenTest, AppliedModeAndSamplesAreStoredForTheNextStart) {
    Make();
    Click("menu_settings_VIDEO", "increase_resolution_button");
    Click("menu_settings_VIDEO", "decrease_multisample_button");
    Click(nullptr, "ApplyButton");
    const CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
    EXPECT_EQ(graphics.GetWidth(), 1600);
    EXPECT_EQ(graphics.GetHeight(), 1200);
    // The step to 1600x1200 restarted the rate at that size's first entry, so 60 is stored in
    // place of 75.
    EXPECT_EQ(graphics.GetRefreshRate(), 60);
    EXPECT_EQ(graphics.GetMultisamplingSetting(), 2);
    const std::string file = m_dir.ReadFile("settings.txt");
    EXPECT_NE(file.find("x=1600"), std::string::npos) << file;
}

// A settings file that cannot be written: the alert, the screen stays with
// Apply and Back usable, the values stay applied in memory.
TEST_F(SettingsScreenTest, AFailedSaveAlertsAndTheScreenStays) {
    // A directory of that name cannot be opened as a file for writing, which makes the save fail
    // without touching any permissions.
    std::filesystem::create_directory(m_dir.Path() / "settings.txt");
    Make();
    m_view->Show();
    Click("menu_settings_GAME", "increase_autosave_button");
    CLogCapture log;
    Click(nullptr, "ApplyButton");
    const std::vector<CKT7Dialog*> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Title(*dialogs[0]), "Not saved");
    EXPECT_EQ(dialogs[0]->GetWindow()->GetTextLabel("Description")->GetText(), "Could not write");
    EXPECT_TRUE(m_view->IsShown());
    EXPECT_TRUE(m_view->GetWindow()->GetButton("ApplyButton")->IsEnabled());
    EXPECT_TRUE(m_view->GetWindow()->GetButton("BackButton")->IsEnabled());
    // One step up has to reach Five years, so this also relies on new settings starting at Yearly.
    EXPECT_EQ(m_settings.GetAutosaveInterval(), AUTOSAVE_FIVE_YEAR);
}

TEST_F(SettingsScreenTest, TabsShowOneSubWindowAtATime) {
    Make();
    m_view->Show();
    EXPECT_EQ(m_view->GetCurrentTab(), Tab("menu_settings_VIDEO"));
    Click(nullptr, "settings_tab_3");
    EXPECT_TRUE(Tab("menu_settings_AUDIO")->IsVisible());
    EXPECT_FALSE(Tab("menu_settings_VIDEO")->IsVisible());
    // Hide takes the outer window away but must leave the chosen tab alone, since the next Show is
    // expected to bring the audio tab back and not the video tab a new screen opens with.
    m_view->Hide();
    EXPECT_FALSE(m_view->GetWindow()->IsVisible());
    // The tab survives hiding.
    m_view->Show();
    EXPECT_TRUE(Tab("menu_settings_AUDIO")->IsVisible());
    EXPECT_FALSE(Tab("menu_settings_GAME")->IsVisible());
}

// The check boxes load quietly and flip their pending flags on either event
// (water checked means detailed, so simpleWater flips the other way).
TEST_F(SettingsScreenTest, CheckBoxesFlipPendingFlagsAndApplyStoresThem) {
    // Set before Make so that the water box loads unchecked. The later Check then turns the
    // pending flag to false.
    m_settings.GetMapRenderingOptions().SetSimpleWater(true);
    Make();
    EXPECT_FALSE(Tab("menu_settings_VIDEO")->GetCheckBox("water_checkbox")->IsChecked());
    Tab("menu_settings_VIDEO")->GetCheckBox("water_checkbox")->Check();
    Tab("menu_settings_VIDEO")->GetCheckBox("trees_checkbox")->Uncheck();
    Tab("menu_settings_VIDEO")->GetCheckBox("onmap_checkbox")->Uncheck();
    EXPECT_FALSE(m_view->GetPendingSimpleWater());
    EXPECT_FALSE(m_view->GetPendingTrees());
    // The box has changed the pending flag alone; the settings keep their old value until Apply.
    EXPECT_TRUE(m_settings.GetMapRenderingOptions().GetSimpleWater());
    Click(nullptr, "ApplyButton");
    EXPECT_FALSE(m_settings.GetMapRenderingOptions().GetSimpleWater());
    EXPECT_FALSE(m_settings.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_FALSE(m_settings.GetMapRenderingOptions().GetOnMap());
}

// What the window lacks is one Error line each, naming the type and the
// widget; the rest of the screen works.
TEST_F(SettingsScreenTest, AMissingWidgetIsOneErrorLineAndItsStepIsSkipped) {
    // The capture must exist before the screen is built, because the missing widgets are reported
    // during construction.
    CLogCapture log;
    CSettingsScreen* screen = nullptr;
    // Deriving from the base class lets the test pass its own window type name. Close just hides,
    // so the effect of Apply can be read from IsShown.
    struct CPartial : CSettingsScreen {
        using CSettingsScreen::CSettingsScreen;
        void Close() override { Hide(); }
    };
    CPartial partial(m_gui, nullptr, m_settings, "partial_settings");
    screen = &partial;
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    // Comparing the whole vector fixes both number and order. The missing audio tab costs a single
    // line, with none for the four sliders inside it.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "The window type \"partial_settings\" has no button \"ApplyButton\"\n",
                          "The window type \"partial_settings\" has no sub-window \"menu_settings_AUDIO\"\n"}));
    screen->Show();
    screen->Update();
    // With no audio sliders to read, a frame must leave the volume at the 80 of SetUp.
    EXPECT_EQ(m_settings.GetMasterVolume(), 80.0f);
    // Called directly because this window has no Apply button to click.
    screen->OnApply();
    EXPECT_FALSE(screen->IsShown());

    // No window type at all: the GUI's one line, and a screen that shows nothing.
    CLogCapture none;
    CPartial missing(m_gui, nullptr, m_settings, "no_such_window");
    size_t lines = 0;
    // The comparison counts as 1 or 0, so this sums the Error lines.
    for (const SCapturedLogLine& line : none.Lines()) lines += line.channel == LOG_ERROR;
    EXPECT_EQ(lines, 1u);
    missing.Show();
    missing.Update();
    // The shown state is kept by the screen itself, so it turns true although there is no window
    // behind it, and Show and Update must both cope with that.
    EXPECT_TRUE(missing.IsShown());
}
