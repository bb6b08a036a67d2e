#pragma once
// The engine's application object: the one main window, the keyboard and
// mouse, the current screen (idler) and the main loop that drives everything
// on the program's single thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/Persistent.h"
#include "gui/Idler.h"
#include "gui/Observable.h"
#include "settings/Version.h"
#include "system/Input.h"
#include "system/WindowSystem.h"

class CGraphicsSettings;
class CGuiSettings;
class CSystem;
class CSystemSettings;

class CApplicationObserver {
public:
    virtual ~CApplicationObserver() = default;
    // The main loop has ended.
    virtual void OnApplicationEnded() = 0;
};

class CApplicationClassObservable {};
using CApplicationObservable = CObservable<CApplicationObserver, CApplicationClassObservable>;

class CApplication : public CPersistent, public CApplicationObservable {
public:
    // The window's position in windowed mode.
    static constexpr int32_t kWindowOffset = 30;

    // Builds both version records from versionText, installs a null idler and
    // placeholder devices, and creates the main window.
    CApplication(CSystem* system, CSystemSettings* settings, const std::string& name, const std::string& versionText);
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    void Write(CWriter&) const override {}
    void WriteMembers(CWriter&) const override {}
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override { CreateMainWindow(); }

    // Registers this application as the one receiving the window messages and
    // makes the main window (once; GetWindow stays null when it failed).
    void CreateMainWindow();
    // Shows the window, creates the real keyboard and mouse and sets the
    // engine version. False when there is no window.
    virtual bool Init();
    // Called by Run before the loop.
    virtual void BeforeRun() {}
    // The main loop; returns when the quit message has been seen.
    void Run();
    // Asks for the idler (owned from now on) to become current at the end of
    // the frame. A null idler is refused.
    void SetIdler(CIdler* idler);
    // The window procedure.
    int64_t WindowProc(const SWindowMessage& message);

    CMouse* GetMouse() const { return m_mouse.get(); }
    CKeyboard* GetKeyboard() const { return m_keyboard.get(); }
    void* GetWindow() const { return m_window; }
    CSystemSettings* GetSettings() const { return m_settings; }
    CGraphicsSettings& GetGraphicsSettings() const;
    CGuiSettings& GetGuiSettings() const;
    virtual const CVersion& GetVersion() const { return m_engineVersion; }
    // The first version record, which carries the data checksum.
    CVersion& GetChecksumRecord() { return m_version; }
    // The second: the engine's version until the game's initialisation sets
    // its own release.
    CVersion& GetReleaseRecord() { return m_engineVersion; }
    const CVersion& GetReleaseRecord() const { return m_engineVersion; }
    CIdler* GetIdler() const { return m_idler.get(); }
    const std::string& GetName() const { return m_name; }
    bool IsActive() const { return m_active; }

    // Seams for scripted runs and tests: how the loop sleeps (milliseconds),
    // and a number of frames after which the loop posts the quit message
    // itself (0: never).
    void SetSleepFunction(std::function<void(int32_t)> sleep) { m_sleep = std::move(sleep); }
    void SetFrameLimit(int32_t frames) { m_frameLimit = frames; }

protected:
    // The idler has just become current (the one it replaced is gone), before
    // it is attached and entered.
    virtual void OnIdlerSwitched(CIdler* /*idler*/) {}
    // Deletes the waiting and the current idler. A derived application calls
    // it first in its destructor: a screen leaving reads the application's
    // parts (game, GUI, graphics), which must still stand then.
    void DeleteIdlers();

private:
    static int64_t StaticWindowProc(void* context, const SWindowMessage& message);
    void MouseEvent(const SWindowMessage& message, int32_t kind, int32_t button);
    void KeyEvent(const CKeyEvent& key, int64_t lParam);
    void PushVolumes();
    void SwitchIdler();

    CVersion m_version;
    CVersion m_engineVersion;
    std::unique_ptr<CIdler> m_idler;
    bool m_idlerChangePending = false;
    std::string m_name;
    void* m_window = nullptr;
    bool m_windowTried = false;
    CSystem* m_system;
    // The idler waiting to become current: owned, unless it is the current
    // idler given again.
    CIdler* m_nextIdler = nullptr;
    std::unique_ptr<CMouse> m_mouse;
    std::unique_ptr<CKeyboard> m_keyboard;
    CSystemSettings* m_settings;
    bool m_quit = false;
    bool m_active = true;

    float m_lastEffectsVolume = -1.0f;
    float m_lastMusicVolume = -1.0f;
    std::function<void(int32_t)> m_sleep;
    int32_t m_frameLimit = 0;
    int32_t m_frames = 0;
};

// The application whose window procedure receives the messages; null before
// the first CApplication::CreateMainWindow and after that application is gone.
CApplication* GetApplication();
