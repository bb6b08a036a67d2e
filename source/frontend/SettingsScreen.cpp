/*
 * Runs a settings window of four tabs: stored values are loaded into widgets, the player's steps
 * are held as pending values, and Apply writes them back and saves them. The volumes work
 * differently, since Update copies their sliders into the settings while the screen runs, and
 * leaving therefore puts back a remembered set. LoadValues brings widgets, pending values and
 * remembered volumes into line when the window is built, at each Show and after a successful
 * Apply. The GUI may delete the window first, in which case the widget pointers are dropped and
 * later calls skip them.
 */
#include "frontend/SettingsScreen.h"

#include <algorithm>
#include <memory>

#include "core/Exception.h"
#include "frontend/FrontEnd.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Dialog.h"
#include "ingame/KT7Idler.h"
#include "rules/Settings.h"
#include "settings/GraphicsSettings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The sub-windows of the four tabs, in the tab buttons' order.
constexpr const char* kTabNames[4] = {"menu_settings_GAME", "menu_settings_VIDEO", "menu_settings_AUDIO",
                                      "menu_settings_CONTROLS"};
// The same index links a button here, a sub-window in kTabNames and a glue in m_tabs, so the three
// must keep one order.
constexpr const char* kTabButtons[4] = {"settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4"};
// The autosave intervals' localisation keys.
constexpr const char* kAutosaveKeys[CSettingsScreen::kAutosaveIntervalCount] = {"NEVER", "MONTHLY", "HALFYEAR",
                                                                                 "YEARLY", "FIVE_YEAR"};
constexpr const char* kInfoDialogType = "DefaultInfoDialog";
// The sample counts that are looked up, both ends included. Zero lies outside the range and is
// what NextMultisampling answers when it runs past either end.
constexpr int32_t kFewestSamples = 2;
constexpr int32_t kMostSamples = 16;

// The line number only labels the place of the lookup; callers pass small numbers of their own.
std::string ShownText(const CSettings& settings, int32_t line, const char* key) {
    return FormatText(GetText(MakeSourceLocation("settingsscreen", line), key), settings.GetTextVariantKey());
}

bool AnyMultisamplingSupported() {
    for (int32_t samples = kFewestSamples; samples <= kMostSamples; ++samples)
        if (CGraphicsSettings::GetMultisampleInfo(samples).supported) return true;
    return false;
}

// A missing slider yields the fallback. Callers pass the setting's present value, so writing the
// result back leaves that setting as it was.
float SliderValue(const CScrollbar* slider, float otherwise) { return slider ? slider->GetFloatValue() : otherwise; }

// The false lets observers hear of the change. For the gamma slider this runs OnGammaChanged; the
// other sliders have no observer from this screen.
void SetSlider(CScrollbar* slider, float value) {
    if (slider) slider->SetValue(value, false);
}

}  // namespace

// Tells the screen that the GUI is deleting its window. Hiding needs no reaction because the
// widgets live on. It holds a plain reference, so it must be taken off the window before the
// screen is gone.
class CSettingsScreen::CWindowWatch : public CWindowObserver {
public:
    explicit CWindowWatch(CSettingsScreen& screen) : m_screen(screen) {}
    void OnWindowHidden(CFixedWindow& /*window*/) override {}
    void OnWindowDeleted(CFixedWindow& /*window*/) override { m_screen.OnWindowDeleted(); }

private:
    CSettingsScreen& m_screen;
};

// Creates the window, attaches the glues, looks up the widgets and loads the values last, because
// LoadValues writes to those widgets and relies on the gamma observer being in place. If the
// window cannot be created, the rest is skipped.
CSettingsScreen::CSettingsScreen(CGui& gui, CGraphics* graphics, CSettings& settings, const std::string& windowType,
                                 CScene* scene)
    : m_decreaseResolution(this, &CSettingsScreen::OnDecreaseResolution),
      m_increaseResolution(this, &CSettingsScreen::OnIncreaseResolution),
      m_decreaseRefreshRate(this, &CSettingsScreen::OnDecreaseRefreshRate),
      m_increaseRefreshRate(this, &CSettingsScreen::OnIncreaseRefreshRate),
      m_decreaseMultisampling(this, &CSettingsScreen::OnDecreaseMultisampling),
      m_increaseMultisampling(this, &CSettingsScreen::OnIncreaseMultisampling),
      m_graphics(graphics),
      m_gui(gui),
      m_settings(settings),
      m_windowType(windowType),
      m_apply(this, &CSettingsScreen::OnApply),
      m_back(this, &CSettingsScreen::OnBack),
      m_tabs{{this, &CSettingsScreen::OnTab1},
             {this, &CSettingsScreen::OnTab2},
             {this, &CSettingsScreen::OnTab3},
             {this, &CSettingsScreen::OnTab4}},
      m_shadowsGlue(this),
      m_treesGlue(this),
      m_gammaGlue(this, &CSettingsScreen::OnGammaChanged),
      m_waterGlue(this),
      m_decreaseAutosave(this, &CSettingsScreen::OnDecreaseAutosave),
      m_increaseAutosave(this, &CSettingsScreen::OnIncreaseAutosave) {
    // Either event of a check box flips its pending flag.
    m_shadowsGlue.SetOnChecked(&CSettingsScreen::OnShadowsToggled);
    m_shadowsGlue.SetOnUnchecked(&CSettingsScreen::OnShadowsToggled);
    m_treesGlue.SetOnChecked(&CSettingsScreen::OnTreesToggled);
    m_treesGlue.SetOnUnchecked(&CSettingsScreen::OnTreesToggled);
    m_waterGlue.SetOnChecked(&CSettingsScreen::OnWaterToggled);
    m_waterGlue.SetOnUnchecked(&CSettingsScreen::OnWaterToggled);

    // The GUI says itself which window type it lacks.
    m_window = scene ? gui.CreateWindow(windowType, scene) : gui.CreateWindowInOwnScene(windowType);
    if (!m_window) return;
    m_watch = std::make_unique<CWindowWatch>(*this);
    m_window->AddObserver(m_watch.get());

    m_backButton = Bind(m_window, "BackButton", m_back);
    m_applyButton = Bind(m_window, "ApplyButton", m_apply);
    for (int32_t tab = 0; tab < 4; ++tab) Bind(m_window, kTabButtons[tab], m_tabs[tab]);
    CFixedWindow* game = Tab(kTabNames[0]);
    CFixedWindow* video = Tab(kTabNames[1]);
    CFixedWindow* audio = Tab(kTabNames[2]);
    CFixedWindow* controls = Tab(kTabNames[3]);
    Bind(video, "decrease_resolution_button", m_decreaseResolution);
    Bind(video, "increase_resolution_button", m_increaseResolution);
    Bind(video, "decrease_refreshrate_button", m_decreaseRefreshRate);
    Bind(video, "increase_refreshrate_button", m_increaseRefreshRate);
    // These two buttons are kept, unlike the other step buttons, because LoadValues switches them
    // on or off.
    m_multisampleDown = Bind(video, "decrease_multisample_button", m_decreaseMultisampling);
    m_multisampleUp = Bind(video, "increase_multisample_button", m_increaseMultisampling);
    Bind(game, "decrease_autosave_button", m_decreaseAutosave);
    Bind(game, "increase_autosave_button", m_increaseAutosave);
    // The video tab is the one open at first. If the window type lacks it, no tab is shown until a
    // tab button is pressed.
    m_currentTab = video;

    m_window->Show();
    // Hiding all sub-windows after the window is shown, then showing one, leaves a single tab
    // visible whatever showing the window did to its children.
    m_window->HideSubWindows();
    if (m_currentTab) m_currentTab->Show();

    m_autosaveText = Label(game, "autosave_value");
    // The value indexes kAutosaveKeys, so a stored number outside the table is pulled to its
    // nearest end: -1 becomes 0, which is NEVER.
    m_autosave = std::clamp(settings.GetAutosaveInterval(), 0, kAutosaveIntervalCount - 1);
    WriteAutosaveText();

    m_resolutionText = Label(video, "resolution_value");
    m_refreshRateText = Label(video, "refreshrate_value");
    m_multisampleText = Label(video, "multisample_value");
    m_trees = CheckBox(video, "trees_checkbox");
    m_shadows = CheckBox(video, "shadows_checkbox");
    m_gamma = Slider(video, "gamma_slider");
    m_water = CheckBox(video, "water_checkbox");
    // This box gets no observer and has no pending flag; ApplyImmediate reads its state directly.
    m_onMap = CheckBox(video, "onmap_checkbox");
    if (m_trees) m_trees->AddObserver(&m_treesGlue);
    if (m_shadows) m_shadows->AddObserver(&m_shadowsGlue);
    if (m_gamma) m_gamma->AddObserver(&m_gammaGlue);
    if (m_water) m_water->AddObserver(&m_waterGlue);

    m_masterVolume = Slider(audio, "mastervolume_slider");
    m_effectVolume = Slider(audio, "effectvolume_slider");
    m_musicVolume = Slider(audio, "musicvolume_slider");
    m_ambientVolume = Slider(audio, "ambient_slider");
    m_scrollSpeed = Slider(controls, "scrollspeed_slider");
    m_zoomSpeed = Slider(controls, "zoomspeed_slider");

    LoadValues();
}

// A null window means that it was never created or that OnWindowDeleted has run, and then no
// widget is left to detach from.
CSettingsScreen::~CSettingsScreen() {
    if (!m_window) return;
    UnbindAll();
    if (m_trees) m_trees->RemoveObserver(&m_treesGlue);
    if (m_shadows) m_shadows->RemoveObserver(&m_shadowsGlue);
    if (m_gamma) m_gamma->RemoveObserver(&m_gammaGlue);
    if (m_water) m_water->RemoveObserver(&m_waterGlue);
    // The watch comes off before Destroy, so that deleting the window does not call back into a
    // screen that is itself being destroyed.
    m_window->RemoveObserver(m_watch.get());
    m_window->Hide();
    // Its widgets go with it (the manager deletes them).
    m_window->Destroy();
}

// Forgets the pointers without removing observers, because the buttons listed in m_bound no longer
// exist to be called. With m_window null, the destructor has nothing to do and Show, Hide and
// ShowTab leave the window alone.
void CSettingsScreen::OnWindowDeleted() {
    // The GUI took the window and its widgets away first.
    m_bound.clear();
    m_window = nullptr;
    m_currentTab = nullptr;
    m_shadows = m_trees = m_water = m_onMap = nullptr;
    m_gamma = m_masterVolume = m_effectVolume = m_musicVolume = m_ambientVolume = nullptr;
    m_scrollSpeed = m_zoomSpeed = nullptr;
    m_applyButton = m_backButton = m_multisampleDown = m_multisampleUp = nullptr;
    m_autosaveText = m_resolutionText = m_refreshRateText = m_multisampleText = nullptr;
    m_shown = false;
}

// --- lookups ----------------------------------------------------------------------------------------------

void CSettingsScreen::Missing(const char* kind, const char* name) const {
    LogLine(LOG_ERROR, "settingsscreen", 1) << "The window type \"" << m_windowType << "\" has no " << kind << " \""
                                            << name << "\"\n";
}

// A missing tab is logged here once. The widget lookups then receive a null window and return null
// silently, so a lost tab does not also log each widget it would have held.
CFixedWindow* CSettingsScreen::Tab(const char* name) const {
    CFixedWindow* tab = m_window ? m_window->GetSubWindow(name) : nullptr;
    if (m_window && !tab) Missing("sub-window", name);
    return tab;
}

CButton* CSettingsScreen::Button(CFixedWindow* window, const char* name) const {
    if (!window) return nullptr;
    CButton* button = window->GetButton(name);
    if (!button) Missing("button", name);
    return button;
}

CCheckBox* CSettingsScreen::CheckBox(CFixedWindow* window, const char* name) const {
    if (!window) return nullptr;
    CCheckBox* box = window->GetCheckBox(name);
    if (!box) Missing("check box", name);
    return box;
}

CScrollbar* CSettingsScreen::Slider(CFixedWindow* window, const char* name) const {
    if (!window) return nullptr;
    CScrollbar* slider = window->GetScrollbar(name);
    if (!slider) Missing("slider", name);
    return slider;
}

CTextLabel* CSettingsScreen::Label(CFixedWindow* window, const char* name) const {
    if (!window) return nullptr;
    CTextLabel* label = window->GetTextLabel(name);
    if (!label) Missing("text box", name);
    return label;
}

// Attaches the glue and records the pair, so that UnbindAll can undo it. Only buttons are
// recorded; the check boxes and the gamma slider are detached one by one in the destructor.
CButton* CSettingsScreen::Bind(CFixedWindow* window, const char* name, CButtonObserver& glue) {
    CButton* button = Button(window, name);
    if (!button) return nullptr;
    button->AddObserver(&glue);
    m_bound.emplace_back(button, &glue);
    return button;
}

void CSettingsScreen::UnbindAll() {
    for (auto& [button, glue] : m_bound) button->RemoveObserver(glue);
    m_bound.clear();
}

// --- showing ----------------------------------------------------------------------------------------------

void CSettingsScreen::Show() {
    if (m_window) {
        m_window->Show();
        m_window->HideSubWindows();
        if (m_currentTab) m_currentTab->Show();
    }
    // Reloading drops resolution, refresh rate, multisampling and check box changes left from an
    // earlier visit that ended without Apply.
    LoadValues();
    if (m_window) {
        m_window->BringToTop();
        m_gui.BringToFront(m_window);
    }
    m_shown = true;
}

// Hiding alone does not put the volumes back; the front end's Close calls RestoreSavedVolumes for
// that.
void CSettingsScreen::Hide() {
    m_shown = false;
    if (!m_window) return;
    m_window->HideSubWindows();
    m_window->Hide();
}

// Tabs count from 1, so 2 picks index 1, menu_settings_VIDEO. The new tab is looked up before the
// old one is hidden, so a missing sub-window leaves the present tab on view.
void CSettingsScreen::ShowTab(int32_t tab) {
    if (!m_window || tab < 1 || tab > 4) return;
    CFixedWindow* chosen = m_window->GetSubWindow(kTabNames[tab - 1]);
    if (!chosen) return;
    if (m_currentTab) m_currentTab->Hide();
    m_currentTab = chosen;
    m_currentTab->Show();
}

// Makes slider movements take effect at once, without Apply. With the sound off nothing is copied,
// since the sliders may show a clamped value that would overwrite the silent one.
void CSettingsScreen::Update() {
    if (m_soundOff) return;
    m_settings.SetMasterVolume(SliderValue(m_masterVolume, m_settings.GetMasterVolume()));
    m_settings.SetSoundFxVolume(SliderValue(m_effectVolume, m_settings.GetSoundFxVolume()));
    m_settings.SetMusicVolume(SliderValue(m_musicVolume, m_settings.GetMusicVolume()));
    m_settings.SetAmbientVolume(SliderValue(m_ambientVolume, m_settings.GetAmbientVolume()));
}

// Undoes what Update wrote since the last LoadValues or Apply. Both refresh m_saved, so volumes
// that were applied are not undone.
void CSettingsScreen::RestoreSavedVolumes() {
    m_settings.SetMasterVolume(m_saved.master);
    m_settings.SetSoundFxVolume(m_saved.effect);
    m_settings.SetMusicVolume(m_saved.music);
    m_settings.SetAmbientVolume(m_saved.ambient);
}

// --- values -----------------------------------------------------------------------------------------------

void CSettingsScreen::CurrentScreenSize(int32_t& width, int32_t& height) const {
    // The size in use wins over the stored one, because after Apply the settings may already hold
    // the size meant for the next start.
    if (m_graphics) {
        m_graphics->GetScreenSize(width, height);
        return;
    }
    m_settings.GetGraphicsSettings().GetSize(width, height);
}

// Zero means either the first mode or no match, and it is also the answer for an empty list. Users
// of the index must therefore still compare it with the list's size.
int32_t CSettingsScreen::FindCurrentMode() const {
    int32_t width = 0, height = 0;
    CurrentScreenSize(width, height);
    const std::vector<SDisplayModeEntry>& modes = m_settings.GetGraphicsSettings().GetModes();
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].width == width && modes[i].height == height) return static_cast<int32_t>(i);
    return 0;
}

// Gives the rate's position within one mode's list, or 0 if the mode or rate is not there. With
// rates 60, 75 and 144, a rate of 75 gives 1 and a rate of 120 gives 0.
int32_t CSettingsScreen::FindRate(int32_t mode, int32_t rate) const {
    const std::vector<SDisplayModeEntry>& modes = m_settings.GetGraphicsSettings().GetModes();
    if (mode < 0 || static_cast<size_t>(mode) >= modes.size()) return 0;
    const std::vector<int32_t>& rates = modes[static_cast<size_t>(mode)].refreshRates;
    const auto found = std::find(rates.begin(), rates.end(), rate);
    return found == rates.end() ? 0 : static_cast<int32_t>(found - rates.begin());
}

// The resolution is found before the refresh rate, because a rate index means something only
// within its mode. The texts follow once all three video values are set.
void CSettingsScreen::LoadValues() {
    CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
    CMapRenderingOptions& map = m_settings.GetMapRenderingOptions();
    m_resolution = FindCurrentMode();
    m_refreshRate = FindRate(m_resolution, graphics.GetRefreshRate());
    m_multisampling = graphics.GetMultisampling();
    const bool multisampling = AnyMultisamplingSupported();
    // With no supported sample count, a step either way could only give 0, so both buttons are
    // switched off.
    SetEnabled(m_multisampleDown, multisampling);
    SetEnabled(m_multisampleUp, multisampling);
    WriteVideoTexts();

    // Told, so the preview shows the stored gamma.
    SetSlider(m_gamma, graphics.GetGamma());

    // Set without telling the observers, because the toggle handlers would take the change for a
    // click and flip the pending flag.
    const auto setQuiet = [](CCheckBox* box, bool checked) {
        if (!box) return;
        if (checked)
            box->SetCheckedQuiet();
        else
            box->ClearQuiet();
    };
    setQuiet(m_shadows, graphics.GetShadows());
    setQuiet(m_trees, map.GetRenderTrees());
    // The box shows the opposite of the setting: it is checked when simple water is off. The
    // pending flag below keeps the setting's own sense.
    setQuiet(m_water, !map.GetSimpleWater());
    setQuiet(m_onMap, map.GetOnMap());
    m_pendingShadows = graphics.GetShadows();
    m_pendingTrees = map.GetRenderTrees();
    m_pendingSimpleWater = map.GetSimpleWater();

    SetSlider(m_masterVolume, m_settings.GetMasterVolume());
    SetSlider(m_effectVolume, m_settings.GetSoundFxVolume());
    SetSlider(m_musicVolume, m_settings.GetMusicVolume());
    SetSlider(m_ambientVolume, m_settings.GetAmbientVolume());
    // What Back puts back: the settings' own values, so a silenced game
    // stays silent however the sliders clamp them.
    m_saved = {m_settings.GetMasterVolume(), m_settings.GetSoundFxVolume(), m_settings.GetMusicVolume(),
               m_settings.GetAmbientVolume()};
    // Decided from the setting, not from the slider. While the sound is off the sliders are locked
    // and neither Update nor ApplyImmediate changes the volumes.
    m_soundOff = m_settings.GetMasterVolume() < CSystemSettings::kSilentMasterVolume;
    for (CScrollbar* slider : {m_masterVolume, m_effectVolume, m_musicVolume, m_ambientVolume}) {
        if (!slider) continue;
        if (m_soundOff)
            slider->Lock();
        else
            slider->Unlock();
    }

    SetSlider(m_scrollSpeed, m_settings.GetScrollSpeed());
    SetSlider(m_zoomSpeed, m_settings.GetZoomSpeed());
}

// Writes the values that need no restart into the settings in memory. OnApply deals with the
// display mode and multisampling and does the saving.
void CSettingsScreen::ApplyImmediate() {
    CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
    CMapRenderingOptions& map = m_settings.GetMapRenderingOptions();
    graphics.SetShadows(m_pendingShadows);
    // The graphics' shadow resources must follow the flag. Without a graphics object only the
    // setting changes.
    if (m_graphics) {
        if (m_pendingShadows)
            m_graphics->CreateShadowResources();
        else
            m_graphics->ReleaseShadowResources();
    }
    map.SetRenderTrees(m_pendingTrees);
    map.SetSimpleWater(m_pendingSimpleWater);
    m_settings.SetAutosaveInterval(m_autosave);
    if (m_gamma) {
        // The settings store the slider's own scale, while the graphics receive it divided by the
        // neutral value, so a slider at kNeutralGamma passes 1.0.
        const float gamma = std::clamp(m_gamma->GetFloatValue(), 0.0f, kGammaMaximum);
        graphics.SetGamma(gamma);
        if (m_graphics) m_graphics->SetGamma(gamma / kNeutralGamma);
    }
    // The sliders are copied first and then remembered. Otherwise closing the screen would bring
    // back the volumes from before Apply.
    if (!m_soundOff) {
        Update();
        m_saved = {m_settings.GetMasterVolume(), m_settings.GetSoundFxVolume(), m_settings.GetMusicVolume(),
                   m_settings.GetAmbientVolume()};
    }
    m_settings.SetScrollSpeed(SliderValue(m_scrollSpeed, m_settings.GetScrollSpeed()));
    m_settings.SetZoomSpeed(SliderValue(m_zoomSpeed, m_settings.GetZoomSpeed()));
    if (m_onMap) map.SetOnMap(m_onMap->IsChecked());
}

// Previews the slider on the running graphics. The gamma setting itself is written by
// ApplyImmediate.
void CSettingsScreen::OnGammaChanged() {
    if (!m_gamma || !m_graphics) return;
    m_graphics->SetGamma(std::clamp(m_gamma->GetFloatValue(), 0.0f, kGammaMaximum) / kNeutralGamma);
}

// --- steps ------------------------------------------------------------------------------------------------

std::string CSettingsScreen::ResolutionText(int32_t width, int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string CSettingsScreen::RefreshRateText(int32_t rate) { return std::to_string(rate) + " Hz"; }

void CSettingsScreen::WriteVideoTexts() {
    const std::vector<SDisplayModeEntry>& modes = m_settings.GetGraphicsSettings().GetModes();
    int32_t width = 0, height = 0, rate = m_settings.GetGraphicsSettings().GetRefreshRate();
    // Without a list of modes the screen shows what is in use.
    CurrentScreenSize(width, height);
    // The cast turns a negative index into a huge number, so this one test catches both ends as
    // well as an empty list.
    if (static_cast<size_t>(m_resolution) < modes.size()) {
        const SDisplayModeEntry& mode = modes[static_cast<size_t>(m_resolution)];
        width = mode.width;
        height = mode.height;
        // A mode that lists no refresh rates leaves the stored rate in the text.
        if (static_cast<size_t>(m_refreshRate) < mode.refreshRates.size())
            rate = mode.refreshRates[static_cast<size_t>(m_refreshRate)];
    }
    if (m_resolutionText) m_resolutionText->SetText(ResolutionText(width, height));
    if (m_refreshRateText) m_refreshRateText->SetText(RefreshRateText(rate));
    if (m_multisampleText) m_multisampleText->SetText(std::to_string(m_multisampling));
}

void CSettingsScreen::WriteAutosaveText() {
    // The index stays within the table because the constructor clamps it and both step methods
    // wrap at the ends.
    if (m_autosaveText) m_autosaveText->SetText(ShownText(m_settings, 2, kAutosaveKeys[m_autosave]));
}

void CSettingsScreen::OnDecreaseResolution() {
    const int32_t count = static_cast<int32_t>(m_settings.GetGraphicsSettings().GetModes().size());
    if (count == 0) return;
    // Steps wrap around: with three modes, going down from 0 leads to 2.
    m_resolution = m_resolution <= 0 ? count - 1 : m_resolution - 1;
    // The old rate index belonged to the mode just left, so the new mode starts at its first rate.
    m_refreshRate = 0;
    WriteVideoTexts();
}

void CSettingsScreen::OnIncreaseResolution() {
    const int32_t count = static_cast<int32_t>(m_settings.GetGraphicsSettings().GetModes().size());
    if (count == 0) return;
    // The upper end wraps too: with three modes, 2 is followed by 0.
    m_resolution = m_resolution >= count - 1 ? 0 : m_resolution + 1;
    m_refreshRate = 0;
    WriteVideoTexts();
}

void CSettingsScreen::OnDecreaseRefreshRate() {
    const std::vector<SDisplayModeEntry>& modes = m_settings.GetGraphicsSettings().GetModes();
    // Rates exist only within a listed mode, so without one there is nothing to step through.
    if (static_cast<size_t>(m_resolution) >= modes.size()) return;
    const int32_t count = static_cast<int32_t>(modes[static_cast<size_t>(m_resolution)].refreshRates.size());
    if (count == 0) return;
    // Moves within the chosen mode's own list: with 60, 75 and 144, going down from 60 arrives at
    // 144.
    m_refreshRate = m_refreshRate <= 0 ? count - 1 : m_refreshRate - 1;
    WriteVideoTexts();
}

void CSettingsScreen::OnIncreaseRefreshRate() {
    const std::vector<SDisplayModeEntry>& modes = m_settings.GetGraphicsSettings().GetModes();
    if (static_cast<size_t>(m_resolution) >= modes.size()) return;
    const int32_t count = static_cast<int32_t>(modes[static_cast<size_t>(m_resolution)].refreshRates.size());
    if (count == 0) return;
    // Past the last rate the walk returns to the first, so 144 in that list is followed by 60.
    m_refreshRate = m_refreshRate >= count - 1 ? 0 : m_refreshRate + 1;
    WriteVideoTexts();
}

// Cycles through the supported counts with 0 as one more stop. If 2, 4 and 8 are supported, going
// up gives 0, 2, 4, 8, 0 and going down gives 0, 8, 4, 2, 0. If none is supported the answer is 0.
int32_t CSettingsScreen::NextMultisampling(int32_t current, bool up) {
    const auto supported = [](int32_t samples) { return CGraphicsSettings::GetMultisampleInfo(samples).supported; };
    if (up) {
        // From 0 the walk starts before the first entry; a count the table
        // does not hold counts as its first entry.
        int32_t from = kFewestSamples - 1;
        // A count of 32 lies outside the range and is treated as 2, so the search upwards begins
        // at 3.
        if (current != 0) from = current >= kFewestSamples && current <= kMostSamples ? current : kFewestSamples;
        for (int32_t samples = from + 1; samples <= kMostSamples; ++samples)
            if (supported(samples)) return samples;
        return 0;
    }
    // Going down from 0 wraps to the highest supported count, so the search runs from the top.
    if (current == 0) {
        for (int32_t samples = kMostSamples; samples >= kFewestSamples; --samples)
            if (supported(samples)) return samples;
        return 0;
    }
    // An unknown count becomes 2 here as well; the loop then starts at 1, below the range, and the
    // answer is 0.
    const int32_t from = current >= kFewestSamples && current <= kMostSamples ? current : kFewestSamples;
    for (int32_t samples = from - 1; samples >= kFewestSamples; --samples)
        if (supported(samples)) return samples;
    return 0;
}

// Only the pending count and its text change; the settings receive it in OnApply.
void CSettingsScreen::OnDecreaseMultisampling() {
    m_multisampling = NextMultisampling(m_multisampling, false);
    WriteVideoTexts();
}

void CSettingsScreen::OnIncreaseMultisampling() {
    m_multisampling = NextMultisampling(m_multisampling, true);
    WriteVideoTexts();
}

void CSettingsScreen::OnDecreaseAutosave() {
    // Wraps from the first interval to the last. The choice reaches the settings through
    // ApplyImmediate.
    m_autosave = m_autosave <= 0 ? kAutosaveIntervalCount - 1 : m_autosave - 1;
    WriteAutosaveText();
}

void CSettingsScreen::OnIncreaseAutosave() {
    m_autosave = m_autosave >= kAutosaveIntervalCount - 1 ? 0 : m_autosave + 1;
    WriteAutosaveText();
}

// --- apply ------------------------------------------------------------------------------------------------

void CSettingsScreen::SetEnabled(CButton* button, bool enabled) {
    // Null is accepted, so callers need not check for buttons the window type lacks.
    if (!button) return;
    if (enabled)
        button->Enable();
    else
        button->Disable();
}

void CSettingsScreen::EnableApplyAndBack(bool enabled) {
    SetEnabled(m_backButton, enabled);
    SetEnabled(m_applyButton, enabled);
}

// The dialog needs a current screen to live on; without one the message is only logged. Ownership
// passes to that screen, so anything done to the dialog must come before the move.
void CSettingsScreen::ShowDialog(const char* titleKey, const char* descriptionKey, bool toFront) {
    CGameState* state = GetGameState();
    CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
    if (!screen) {
        LogLine(LOG_ERROR, "settingsscreen", 3) << "No screen shows the dialog " << titleKey << "\n";
        return;
    }
    auto dialog = std::make_unique<CKT7Dialog>(*screen, kInfoDialogType);
    dialog->SetTitle(ShownText(m_settings, 4, titleKey));
    dialog->SetDescription(ShownText(m_settings, 5, descriptionKey));
    if (toFront) dialog->BringToFront();
    screen->AddUpdateable(std::move(dialog));
}

// Applies the immediate values, stores those for the next start, saves, reports and closes. A
// failed save stops before the reload and Close, so the screen stays open with the player's
// choices.
void CSettingsScreen::OnApply() {
    ApplyImmediate();

    // Size, refresh rate and multisampling are read at the next start only.
    CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
    bool restart = false;
    // Compared before it is overwritten, since the difference is what calls for the restart
    // message.
    if (m_multisampling != graphics.GetMultisampling()) {
        restart = true;
        graphics.SetMultisampling(m_multisampling);
    }
    const std::vector<SDisplayModeEntry>& modes = graphics.GetModes();
    if (static_cast<size_t>(m_resolution) < modes.size()) {
        const int32_t currentMode = FindCurrentMode();
        // The stored rate is looked up in the chosen mode's list, because the same index can stand
        // for different rates in two modes. If 75 is stored and the list is 60 and 75, this gives
        // 1, so choosing 60 at index 0 counts as a change.
        const int32_t currentRate = FindRate(m_resolution, graphics.GetRefreshRate());
        if (m_resolution != currentMode || m_refreshRate != currentRate) {
            restart = true;
            const SDisplayModeEntry& mode = modes[static_cast<size_t>(m_resolution)];
            graphics.SetSize(mode.width, mode.height);
            // For a mode without listed rates the new size is stored and the old rate is kept.
            if (static_cast<size_t>(m_refreshRate) < mode.refreshRates.size())
                graphics.SetRefreshRate(mode.refreshRates[static_cast<size_t>(m_refreshRate)]);
        }
    }

    bool saved = true;
    try {
        // Only a CException counts as a failed save; other exceptions leave this method.
        m_settings.Save();
    } catch (const CException& failure) {
        saved = false;
        LogLine(LOG_ERROR, "settingsscreen", 6) << failure.Describe() << "\n";
    }
    // Both buttons are off while a dialog is set up, and each way out below must switch them on
    // again.
    EnableApplyAndBack(false);
    if (!saved) {
        // The values stay applied in memory; the player may try again.
        ShowDialog("SM_ALERT", "SM_WP", false);
        EnableApplyAndBack(true);
        return;
    }
    if (restart) ShowDialog("RESTART_REQ", "RESTART_REQ_DESC", true);
    EnableApplyAndBack(true);
    // The reload makes m_saved the applied volumes, and so must come before Close, which in the
    // front end writes m_saved back into the settings.
    LoadValues();
    Close();
}

// --- the front end's screen -------------------------------------------------------------------------------

CFrontendSettingsScreen::CFrontendSettingsScreen(CFrontEnd* owner)
    : CFrontendSettingsScreen(owner, owner->GetGui(), ::GetGraphics(), ::GetSettings()) {}

// Takes its parts as arguments. The shorter constructor reads the GUI from the owner and so needs
// one that is not null, whereas Close checks for it.
CFrontendSettingsScreen::CFrontendSettingsScreen(CFrontEnd* owner, CGui& gui, CGraphics* graphics, CSettings& settings)
    : CSettingsScreen(gui, graphics, settings, kWindowType), CFrontEndView(owner) {}

// The class is named in the call to choose the settings screen's Hide, as the front-end view base
// has one too. The volumes are put back on each close, which changes nothing after a successful
// Apply.
void CFrontendSettingsScreen::Close() {
    CSettingsScreen::Hide();
    RestoreSavedVolumes();
    if (GetOwner()) GetOwner()->ShowView(CFrontEnd::VIEW_MAIN_MENU);
}
