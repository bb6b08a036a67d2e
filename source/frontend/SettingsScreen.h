#pragma once
// The settings screens: the front end's (view 2) and the in-game menu's,
// over one shared body of tabs (game, video, audio, controls).
//
// The sound tab's sliders act at once (the sound system reads the volumes
// every frame) and Back puts the volumes back as they were when the screen
// was shown or last applied; every other control acts only on Apply, which
// saves the settings file and says when a change needs a new start of the
// program (size, refresh rate and multisampling are only read then).
//
// A window, widget or type the interface files lack gives one Error line
// naming the type and the widget, and what needed it is skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/FrontEndView.h"
#include "gui/Observers.h"

class CButton;
class CCheckBox;
class CCheckBoxObservable;
class CFixedWindow;
class CGraphics;
class CGui;
class CScene;
class CScrollbar;
class CSettings;
class CTextLabel;

class CSettingsScreen {
public:
    // The autosave intervals the game tab steps through (0 never .. 4 five
    // years).
    static constexpr int32_t kAutosaveIntervalCount = 5;
    // Gamma slider values are clamped to this range; half of it is neutral.
    static constexpr float kGammaMaximum = 100.0f;
    static constexpr float kNeutralGamma = 50.0f;

    // The window of the type under the GUI's own scene when none is given;
    // the graphics may be null (no preview, no shadow resources).
    CSettingsScreen(CGui& gui, CGraphics* graphics, CSettings& settings, const std::string& windowType,
                    CScene* scene = nullptr);
    virtual ~CSettingsScreen();
    CSettingsScreen(const CSettingsScreen&) = delete;
    CSettingsScreen& operator=(const CSettingsScreen&) = delete;

    // The window with the current tab, the values loaded anew, in front.
    virtual void Show();
    // The window and every tab hidden; the current tab is kept.
    virtual void Hide();
    virtual bool IsShown() const { return m_shown; }
    // Every frame while shown: the volume sliders into the settings.
    virtual void Update();
    // Back, and the end of an Apply: each screen leaves its own way.
    virtual void Close() = 0;

    // The controls from the settings.
    void LoadValues();
    // The settings from the controls, but for size, refresh rate and
    // multisampling.
    void ApplyImmediate();

    // --- the controls' handlers -------------------------------------------
    void OnDecreaseResolution();
    void OnIncreaseResolution();
    void OnDecreaseRefreshRate();
    void OnIncreaseRefreshRate();
    void OnDecreaseMultisampling();
    void OnIncreaseMultisampling();
    void OnDecreaseAutosave();
    void OnIncreaseAutosave();
    // Tab 1 .. 4: game, video, audio, controls.
    void ShowTab(int32_t tab);
    void OnGammaChanged();
    void OnApply();
    void OnBack() { Close(); }

    // --- what the screen holds --------------------------------------------
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetCurrentTab() const { return m_currentTab; }
    int32_t GetResolutionIndex() const { return m_resolution; }
    int32_t GetRefreshRateIndex() const { return m_refreshRate; }
    int32_t GetChosenMultisampling() const { return m_multisampling; }
    int32_t GetChosenAutosave() const { return m_autosave; }
    bool GetPendingTrees() const { return m_pendingTrees; }
    bool GetPendingSimpleWater() const { return m_pendingSimpleWater; }

    // The texts the video tab shows: "1024x768", "60 Hz".
    static std::string ResolutionText(int32_t width, int32_t height);
    static std::string RefreshRateText(int32_t rate);
    // The next (previous) multisample count after the current one among the
    // supported ones, 0 standing between the highest and the lowest.
    static int32_t NextMultisampling(int32_t current, bool up);

protected:
    CGui& GetGui() const { return m_gui; }
    CSettings& GetSettings() const { return m_settings; }
    // The volumes as they were at the last Show or Apply back into the
    // settings (Back).
    void RestoreSavedVolumes();

private:
    struct SVolumes {
        float master = 0.0f;
        float effect = 0.0f;
        float music = 0.0f;
        float ambient = 0.0f;
    };

    // Hears the window's deletion by the GUI (the pointers then go).
    class CWindowWatch;
    void OnWindowDeleted();

    void OnTab1() { ShowTab(1); }
    void OnTab2() { ShowTab(2); }
    void OnTab3() { ShowTab(3); }
    void OnTab4() { ShowTab(4); }
    void OnShadowsToggled() { m_pendingShadows = !m_pendingShadows; }
    void OnTreesToggled() { m_pendingTrees = !m_pendingTrees; }
    // The box checked means detailed water: the flag is simpleWater.
    void OnWaterToggled() { m_pendingSimpleWater = !m_pendingSimpleWater; }

    // The window's (or a tab's) widget; null, with one Error line, when it
    // lacks it.
    CFixedWindow* Tab(const char* name) const;
    CButton* Button(CFixedWindow* window, const char* name) const;
    CCheckBox* CheckBox(CFixedWindow* window, const char* name) const;
    CScrollbar* Slider(CFixedWindow* window, const char* name) const;
    CTextLabel* Label(CFixedWindow* window, const char* name) const;
    void Missing(const char* kind, const char* name) const;
    CButton* Bind(CFixedWindow* window, const char* name, CButtonObserver& glue);
    void UnbindAll();

    void WriteVideoTexts();
    void WriteAutosaveText();
    void CurrentScreenSize(int32_t& width, int32_t& height) const;
    // The mode of the current screen size (0 when none is).
    int32_t FindCurrentMode() const;
    // The refresh rate's index among the mode's rates (0 when not there).
    int32_t FindRate(int32_t mode, int32_t rate) const;
    void SetEnabled(CButton* button, bool enabled);
    void EnableApplyAndBack(bool enabled);
    void ShowDialog(const char* titleKey, const char* descriptionKey, bool toFront);

    bool m_shown = false;
    CButtonObserverGlue<CSettingsScreen> m_decreaseResolution;
    CButtonObserverGlue<CSettingsScreen> m_increaseResolution;
    CButtonObserverGlue<CSettingsScreen> m_decreaseRefreshRate;
    CButtonObserverGlue<CSettingsScreen> m_increaseRefreshRate;
    CButtonObserverGlue<CSettingsScreen> m_decreaseMultisampling;
    CButtonObserverGlue<CSettingsScreen> m_increaseMultisampling;
    int32_t m_resolution = 0;
    int32_t m_refreshRate = 0;
    int32_t m_multisampling = 0;
    CGraphics* m_graphics;
    CGui& m_gui;
    CSettings& m_settings;
    std::string m_windowType;
    CButtonObserverGlue<CSettingsScreen> m_apply;
    CButtonObserverGlue<CSettingsScreen> m_back;
    CButtonObserverGlue<CSettingsScreen> m_tabs[4];
    CCheckBoxObserverGlue<CSettingsScreen> m_shadowsGlue;
    CCheckBoxObserverGlue<CSettingsScreen> m_treesGlue;
    CScrollbarObserverGlue<CSettingsScreen> m_gammaGlue;
    CCheckBoxObserverGlue<CSettingsScreen> m_waterGlue;
    CCheckBox* m_shadows = nullptr;
    CCheckBox* m_trees = nullptr;
    CCheckBox* m_water = nullptr;
    CCheckBox* m_onMap = nullptr;
    CScrollbar* m_gamma = nullptr;
    bool m_pendingShadows = false;
    bool m_pendingTrees = false;
    bool m_pendingSimpleWater = false;
    CScrollbar* m_masterVolume = nullptr;
    CScrollbar* m_effectVolume = nullptr;
    CScrollbar* m_musicVolume = nullptr;
    CFixedWindow* m_currentTab = nullptr;
    CScrollbar* m_scrollSpeed = nullptr;
    CScrollbar* m_zoomSpeed = nullptr;
    CScrollbar* m_ambientVolume = nullptr;
    CFixedWindow* m_window = nullptr;
    int32_t m_autosave = 0;
    CButtonObserverGlue<CSettingsScreen> m_decreaseAutosave;
    CButtonObserverGlue<CSettingsScreen> m_increaseAutosave;
    SVolumes m_saved;
    // The settings asked for no sound at all when the values were loaded:
    // the volume sliders are locked and the volumes left alone.
    bool m_soundOff = false;
    CButton* m_applyButton = nullptr;
    CButton* m_backButton = nullptr;
    CButton* m_multisampleDown = nullptr;
    CButton* m_multisampleUp = nullptr;
    CTextLabel* m_autosaveText = nullptr;
    CTextLabel* m_resolutionText = nullptr;
    CTextLabel* m_refreshRateText = nullptr;
    CTextLabel* m_multisampleText = nullptr;
    // Every button a glue was registered with, to let go of them again.
    std::vector<std::pair<CButton*, CButtonObserver*>> m_bound;
    std::unique_ptr<CWindowWatch> m_watch;
};

// The front end's settings (view 2): shown and hidden as the front end
// switches its views; Back returns to the main menu.
class CFrontendSettingsScreen : public CSettingsScreen, public CFrontEndView {
public:
    static constexpr const char* kWindowType = "menu_settings";

    // On the front end's GUI, the current graphics and the game's settings.
    explicit CFrontendSettingsScreen(CFrontEnd* owner);
    // The same on what is given (tests).
    CFrontendSettingsScreen(CFrontEnd* owner, CGui& gui, CGraphics* graphics, CSettings& settings);

    void Show() override { CSettingsScreen::Show(); }
    void Hide() override { CSettingsScreen::Hide(); }
    void Update() override { CSettingsScreen::Update(); }
    // Hidden, the volumes back, the main menu.
    void Close() override;
};
