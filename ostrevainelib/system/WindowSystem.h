#pragma once
// The platform's window services as the application uses them: one main
// window, a message queue polled without blocking, the system cursor and
// message boxes. The platform installs its implementation at start-up; until
// then GetWindowSystem hands out a CNullWindowSystem, which makes no window
// but keeps a working message queue.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "system/WindowMessages.h"

struct SWindowMessage {
    uint32_t message = WM_MSG_NONE;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// WM_MSG_GETMINMAXINFO's lParam points at one of these.
struct SMinMaxInfo {
    int32_t minTrackWidth = 0;
    int32_t minTrackHeight = 0;
    int32_t maxTrackWidth = 0;
    int32_t maxTrackHeight = 0;
};

struct SWindowDescription {
    std::string title;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreen = false;
};

class CWindowSystem {
public:
    // Handles the window procedure's messages.
    using FWindowProc = int64_t (*)(void* context, const SWindowMessage& message);

    virtual ~CWindowSystem() = default;

    // Makes the main window (hidden until ShowMainWindow); every message of
    // the window goes to proc. The window handle, or null when the window
    // cannot be made (GetLastError then says why).
    virtual void* CreateMainWindow(const SWindowDescription& description, FWindowProc proc, void* context) = 0;
    virtual void DestroyMainWindow() = 0;
    virtual void ShowMainWindow() = 0;
    // Takes the next message off the queue; false when the queue is empty.
    // Messages of the window are sent to its procedure by DispatchMessage.
    virtual bool PeekMessage(SWindowMessage& message) = 0;
    virtual int64_t DispatchMessage(const SWindowMessage& message) = 0;
    // The platform's own handling of a message the window procedure leaves to it.
    virtual int64_t DefaultProcessing(const SWindowMessage& message) = 0;
    virtual void PostMessage(const SWindowMessage& message) = 0;
    void PostQuitMessage(int32_t code) { PostMessage({WM_MSG_QUIT, static_cast<uint64_t>(code), 0}); }
    virtual void ShowSystemCursor(bool show) = 0;
    // True when a message box was shown.
    virtual bool ShowMessageBox(const std::string& caption, const std::string& text) = 0;
    virtual std::string GetLastError() { return {}; }
    // True when there is no window to make at all (a headless run): the
    // missing main window is then expected, not a failure.
    virtual bool IsWindowless() const { return false; }
};

// No window: CreateMainWindow fails; posted messages come back out of the queue.
class CNullWindowSystem : public CWindowSystem {
public:
    void* CreateMainWindow(const SWindowDescription&, FWindowProc, void*) override { return nullptr; }
    void DestroyMainWindow() override {}
    void ShowMainWindow() override {}
    bool PeekMessage(SWindowMessage& message) override;
    int64_t DispatchMessage(const SWindowMessage&) override { return 0; }
    int64_t DefaultProcessing(const SWindowMessage&) override { return 0; }
    void PostMessage(const SWindowMessage& message) override { m_queue.push_back(message); }
    void ShowSystemCursor(bool) override {}
    bool ShowMessageBox(const std::string&, const std::string&) override { return false; }
    std::string GetLastError() override { return "no window system"; }
    bool IsWindowless() const override { return true; }

private:
    std::deque<SWindowMessage> m_queue;
};

// The installed window system; installs a CNullWindowSystem when none is. Never null.
CWindowSystem* GetWindowSystem();
// Installs the window system, deleting the one installed before.
void SetWindowSystem(std::unique_ptr<CWindowSystem> windowSystem);
void ShutdownWindowSystem();
