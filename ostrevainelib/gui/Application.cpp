/*
 * Owns the main window, the input devices and the current idler, and runs the loop that drives
 * them. The constructor registers the object for the process and creates the window, Init then
 * replaces the null devices with real ones, and Run empties the message queue, passes on settings
 * and updates the idler on each pass. Window messages enter at StaticWindowProc, and WindowProc
 * turns mouse and key messages into input events for the idler. SetIdler only stores a request,
 * which Run carries out after the idler's update.
 */
#include "gui/Application.h"

#include <chrono>
#include <thread>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Graphics.h"
#include "gui/InputEvent.h"
#include "settings/SystemSettings.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {

// Returns a reference to the pointer so that callers can assign it. Being local, it is set up on
// first use and does not depend on the order of static initialisation.
CApplication*& ProcessApplication() {
    static CApplication* application = nullptr;
    return application;
}

void SleepMilliseconds(int32_t ms) {
    // Zero gives other threads a turn without a fixed wait; Run passes it while the window is
    // active.
    if (ms <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

CApplication* GetApplication() { return ProcessApplication(); }

// The null idler, mouse and keyboard are in place before the body creates the window. WindowProc
// uses all three without a null test and can be called as soon as a window exists.
CApplication::CApplication(CSystem* system, CSystemSettings* settings, const std::string& name,
                           const std::string& versionText)
    : m_version(versionText),
      m_engineVersion(versionText),
      m_idler(std::make_unique<CNullIdler>()),
      m_name(name),
      m_system(system),
      m_mouse(std::make_unique<CNullMouse>()),
      m_keyboard(std::make_unique<CNullKeyboard>()),
      m_settings(settings),
      m_sleep(SleepMilliseconds) {
    CreateMainWindow();
}

CApplication::~CApplication() {
    // The window goes first, while the idler and the devices still exist, because destroying it
    // can still send messages to WindowProc.
    if (m_window) GetWindowSystem()->DestroyMainWindow();
    m_window = nullptr;
    DeleteIdlers();
    // Cleared only if it still points here, so another application registered since then stays
    // registered.
    if (ProcessApplication() == this) ProcessApplication() = nullptr;
}

void CApplication::DeleteIdlers() {
    // The waiting idler may be the current one given again: delete it once.
    if (m_nextIdler && m_nextIdler != m_idler.get()) delete m_nextIdler;
    m_nextIdler = nullptr;
    m_idlerChangePending = false;
    m_idler.reset();
}

void CApplication::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NAME)
        reader.ReadString(m_name);
    else
        reader.SkipBlock();
}

CGraphicsSettings& CApplication::GetGraphicsSettings() const { return m_settings->GetGraphicsSettings(); }
CGuiSettings& CApplication::GetGuiSettings() const { return m_settings->GetGuiSettings(); }

void CApplication::CreateMainWindow() {
    // Registered before the window is made, since StaticWindowProc looks the application up for
    // messages that arrive during creation.
    ProcessApplication() = this;
    // One window per application, even when a read asks again.
    if (m_windowTried) return;
    // Set before the attempt, so a failed creation is not tried again either.
    m_windowTried = true;

    // A second copy of the program is turned away at the program entry (the
    // working folder's lock), before it could empty the first one's logs.
    const CGraphicsSettings& graphics = m_settings->GetGraphicsSettings();
    SWindowDescription description;
    description.title = m_name;
    description.width = graphics.GetWidth();
    description.height = graphics.GetHeight();
    description.fullScreen = graphics.IsFullScreen();
    if (!description.fullScreen) description.x = description.y = kWindowOffset;
    CWindowSystem* windows = GetWindowSystem();
    m_window = windows->CreateMainWindow(description, StaticWindowProc, this);
    if (!m_window) {
        // A windowless system is expected to give no window, so only the other case is logged. In
        // both cases Init returns false.
        if (!windows->IsWindowless())
            LogLine(LOG_OSTREVAINE_ERROR, "application", 3)
                << "Could not create the main window: " << windows->GetLastError() << "\n";
        return;
    }
    windows->ShowSystemCursor(false);
}

bool CApplication::Init() {
    // Without a window the null devices from the constructor stay in use.
    if (!m_window) return false;
    GetWindowSystem()->ShowMainWindow();
    const CGraphicsSettings& graphics = m_settings->GetGraphicsSettings();
    m_keyboard = m_system->CreateKeyboard();
    m_mouse = m_system->CreateMouse(m_window, graphics.IsFullScreen());
    m_mouse->SetPosition({0, 0});
    m_mouse->SetBounds({graphics.GetWidth(), graphics.GetHeight()});
    m_engineVersion.SetName("Brax 1.0");
    m_engineVersion.SetExecutable(668);
    m_engineVersion.SetData(667);
    return true;
}

// Takes ownership of the idler but leaves the current one alone, so an idler can ask for its
// successor from its own Update without being deleted while it runs. If A and then B are set
// before the switch, A is deleted and B is entered.
void CApplication::SetIdler(CIdler* idler) {
    if (!idler) {
        LogLine(LOG_OSTREVAINE_ERROR, "application", 4) << "SetIdler without an idler refused\n";
        return;
    }
    m_idlerChangePending = true;
    // A waiting idler that is not taken is deleted, unless it is the current
    // one given again (that one stays with the application).
    if (m_nextIdler && m_nextIdler != idler && m_nextIdler != m_idler.get()) delete m_nextIdler;
    m_nextIdler = idler;
}

void CApplication::SwitchIdler() {
    // Leave runs before the waiting pointer is taken, so an idler set from inside Leave is the one
    // that gets entered.
    if (m_idler) m_idler->Leave();
    CIdler* next = m_nextIdler;
    m_nextIdler = nullptr;
    // Resetting a unique_ptr to the pointer it already holds would delete the object. The current
    // idler given again is kept and just goes through Leave and Enter.
    if (next != m_idler.get()) m_idler.reset(next);
    // Cleared before the new idler's methods run. A SetIdler call made in Enter then stays pending
    // for the next pass instead of being wiped out.
    m_idlerChangePending = false;
    OnIdlerSwitched(m_idler.get());
    m_idler->Attach(m_mouse.get(), m_keyboard.get());
    m_idler->Enter();
    m_idler->OnEntered();
}

void CApplication::PushVolumes() {
    // The settings are percentages. A master volume of 80 and an effects volume of 50 give 0.8 *
    // 0.5 = 0.4.
    const float master = m_settings->GetMasterVolume() * 0.01f;
    const float effects = master * (m_settings->GetSoundFxVolume() * 0.01f);
    const float music = master * (m_settings->GetMusicVolume() * 0.01f);
    // Sent only on a change, as this runs on every pass. Exact comparison is enough because
    // unchanged settings give the same result again.
    if (effects != m_lastEffectsVolume) GetSound()->SetEffectsVolume(effects);
    if (music != m_lastMusicVolume) GetMusic()->SetVolume(music);
    m_lastEffectsVolume = effects;
    m_lastMusicVolume = music;
}

void CApplication::Run() {
    CWindowSystem* windows = GetWindowSystem();
    BeforeRun();
    while (!m_quit) {
        const CGraphics* graphics = GetGraphics();
        // Waits longer while the graphics device is not ready and a little while the window is
        // inactive. Messages are still handled after either wait.
        if (graphics && !graphics->IsDeviceReady())
            m_sleep(100);
        else
            m_sleep(m_active ? 0 : 50);

        // The quit message comes out of the queue after every other message.
        bool quitSeen = false;
        SWindowMessage message;
        while (windows->PeekMessage(message)) {
            if (message.message == WM_MSG_QUIT)
                quitSeen = true;
            else
                windows->DispatchMessage(message);
        }
        if (quitSeen) {
            // Leaves before the updates below, so the idler gets no further Update after a quit;
            // its Leave still runs after the loop.
            m_quit = true;
            break;
        }

        PushVolumes();
        GetSound()->Update(GetSystem()->GetTime());
        // Maps 0 to 100 onto 1 to 5, and the cast drops the fraction: 50 gives 3, while 30 gives
        // 2.2 and so 2.
        const float speed = (m_settings->GetMouseSpeed() * 0.01f) * 4.0f + 1.0f;
        m_mouse->SetSpeed(static_cast<int32_t>(speed));

        if (m_idler) m_idler->Update();
        // Comes after Update has returned, when no method of the old idler is still running from
        // this loop.
        if (m_idlerChangePending) SwitchIdler();

        // A limit of zero or less means none, and the passes are then not counted. The equality
        // posts the quit message once; the next pass takes it from the queue.
        if (m_frameLimit > 0 && ++m_frames == m_frameLimit) windows->PostQuitMessage(0);
    }
    if (m_idler) m_idler->Leave();
    NotifyObservers([](CApplicationObserver* observer) { observer->OnApplicationEnded(); });
}

int64_t CApplication::StaticWindowProc(void* context, const SWindowMessage& message) {
    // The registered application takes precedence; the context given at window creation serves
    // only when none is registered.
    CApplication* application = GetApplication();
    if (!application) application = static_cast<CApplication*>(context);
    return application->WindowProc(message);
}

void CApplication::MouseEvent(const SWindowMessage& message, int32_t kind, int32_t button) {
    // The mouse takes the message first, so the event built from it reflects this message.
    m_mouse->HandleMessage(message.message, message.wParam, message.lParam);
    CInputEvent event;
    event.InitMouse(m_mouse.get(), kind, button);
    m_idler->HandleInput(event);
}

void CApplication::KeyEvent(const CKeyEvent& key, int64_t lParam) {
    CInputEvent event;
    event.InitKey(key);
    // The other way round from MouseEvent: the idler handles the key while the keyboard object has
    // not yet been given the message.
    m_idler->HandleInput(event);
    m_keyboard->HandleMessage(key.GetMessage(), key.GetKey(), lParam);
}

int64_t CApplication::WindowProc(const SWindowMessage& message) {
    CWindowSystem* windows = GetWindowSystem();
    switch (message.message) {
        case WM_MSG_DESTROY:
            windows->PostQuitMessage(0);
            return 0;
        case WM_MSG_ACTIVATE:
            // As in Win32, 0 means deactivated, 1 activated and 2 activated by a click. Other
            // values leave m_active unchanged.
            if (message.wParam == 0)
                m_active = false;
            else if (message.wParam == 1 || message.wParam == 2)
                m_active = true;
            return windows->DefaultProcessing(message);
        case WM_MSG_ACTIVATEAPP:
        case WM_MSG_SETCURSOR:
            m_mouse->SetCursor(m_mouse->GetCursor());
            return 0;
        case WM_MSG_GETMINMAXINFO: {
            if (!message.lParam) return windows->DefaultProcessing(message);
            // The platform's window frame lies outside the client size it is given.
            const CGraphicsSettings& graphics = m_settings->GetGraphicsSettings();
            const int32_t dx = graphics.GetWidth() < 0 ? -graphics.GetWidth() : graphics.GetWidth();
            const int32_t dy = graphics.GetHeight() < 0 ? -graphics.GetHeight() : graphics.GetHeight();
            if (dx > 0) {
                auto* info = reinterpret_cast<SMinMaxInfo*>(message.lParam);
                // Equal minimum and maximum sizes keep the user from resizing the window. With a
                // width of 0 the structure is left as the platform filled it.
                info->minTrackWidth = info->maxTrackWidth = dx;
                info->minTrackHeight = info->maxTrackHeight = dy;
            }
            return 0;
        }
        case WM_MSG_LBUTTONDOWN:
        case WM_MSG_NCLBUTTONDOWN:
            // In Win32 a non-client press with 2 is on the title bar, and default processing lets
            // the user drag the window. A client press has the left button's flag, 1, set and so
            // never equals 2.
            if (message.wParam == 2) return windows->DefaultProcessing(message);
            MouseEvent(message, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
            return 0;
        case WM_MSG_LBUTTONUP:
        case WM_MSG_NCLBUTTONUP:
            MouseEvent(message, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
            return 0;
        case WM_MSG_LBUTTONDBLCLK:
        case WM_MSG_NCLBUTTONDBLCLK:
            MouseEvent(message, CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT);
            return 0;
        case WM_MSG_RBUTTONDOWN:
        case WM_MSG_NCRBUTTONDOWN:
            MouseEvent(message, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_RIGHT);
            return 0;
        case WM_MSG_RBUTTONUP:
        case WM_MSG_NCRBUTTONUP:
            MouseEvent(message, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_RIGHT);
            return 0;
        case WM_MSG_RBUTTONDBLCLK:
        case WM_MSG_NCRBUTTONDBLCLK:
            MouseEvent(message, CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_RIGHT);
            return 0;
        case WM_MSG_MBUTTONDOWN:
        case WM_MSG_NCMBUTTONDOWN:
            MouseEvent(message, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_MIDDLE);
            return 0;
        case WM_MSG_MBUTTONUP:
        case WM_MSG_NCMBUTTONUP:
            MouseEvent(message, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_MIDDLE);
            return 0;
        case WM_MSG_MBUTTONDBLCLK:
        case WM_MSG_NCMBUTTONDBLCLK:
            MouseEvent(message, CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_MIDDLE);
            return 0;
        case WM_MSG_MOUSEWHEEL:
            // Either direction gives the same kind and button; the raw message with the wheel
            // movement has gone to m_mouse by then.
            MouseEvent(message, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_WHEEL);
            return 0;
        case WM_MSG_KEYDOWN: {
            const CKeyEvent key(static_cast<int32_t>(message.wParam), CKeyEvent::kKeyDown);
            // Each key press is reported by one of two messages. Command keys and anything pressed
            // with Control are taken here; the rest wait for the character message.
            if (IsCommandKey(key) || m_keyboard->IsControlDown()) KeyEvent(key, message.lParam);
            return 0;
        }
        case WM_MSG_CHAR: {
            // With Control held the key-down message has already reported the press, so its
            // character is dropped.
            if (m_keyboard->IsControlDown()) return 0;
            const CKeyEvent key(static_cast<int32_t>(message.wParam), CKeyEvent::kCharacter);
            if (!IsCommandKey(key)) KeyEvent(key, message.lParam);
            return 0;
        }
        case WM_MSG_SYSKEYDOWN:
            // 13 is the Enter key, so this catches Alt+Enter. Other system keys, such as Alt+F4,
            // are left to the platform.
            if (message.wParam == 13 && (message.lParam & kAltHeldBit)) {
                KeyEvent(CKeyEvent(13, CKeyEvent::kSystemKeyDown), message.lParam);
                return 0;
            }
            return windows->DefaultProcessing(message);
        default:
            return windows->DefaultProcessing(message);
    }
}
