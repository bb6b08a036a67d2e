#pragma once
// The main window on SDL2. SDL events become exactly the window messages the
// application's window procedure understands: key downs with the classic
// virtual-key codes (system key downs while Alt is held), characters in code
// page 1252, button, double-click and wheel messages with window-relative
// points, activation, cursor and destroy messages.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "system/WindowSystem.h"

union SDL_Event;
struct SDL_Window;

class CSdlWindowSystem : public CWindowSystem {
public:
    CSdlWindowSystem();
    ~CSdlWindowSystem() override;

    void* CreateMainWindow(const SWindowDescription& description, FWindowProc proc, void* context) override;
    void DestroyMainWindow() override;
    void ShowMainWindow() override;
    bool PeekMessage(SWindowMessage& message) override;
    int64_t DispatchMessage(const SWindowMessage& message) override;
    int64_t DefaultProcessing(const SWindowMessage&) override { return 0; }
    void PostMessage(const SWindowMessage& message) override { m_queue.push_back(message); }
    void ShowSystemCursor(bool show) override;
    bool ShowMessageBox(const std::string& caption, const std::string& text) override;
    std::string GetLastError() override { return m_lastError; }

    // Turns one SDL event into its window messages, at the end of the queue.
    void Translate(const SDL_Event& event);
    void SetMessageBoxesAllowed(bool allowed) { m_messageBoxesAllowed = allowed; }
    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    bool m_videoUp = false;
    SDL_Window* m_window = nullptr;
    FWindowProc m_proc = nullptr;
    void* m_context = nullptr;
    std::deque<SWindowMessage> m_queue;
    std::string m_lastError;
    bool m_messageBoxesAllowed = true;
};

// The virtual-key code of an SDL key, or -1 for a key without one.
int32_t VirtualKeyFromSdl(int32_t sdlKey);
// The code page 1252 bytes of a UTF-8 text; characters the code page lacks
// (and malformed sequences) are dropped.
std::string Utf8ToCodePage1252(std::string_view utf8);
// True when windows can be seen: a display is there and SDL is not asked for
// its offscreen or dummy video driver.
bool HasDisplay();
// A message box with an OK button when there is a display; false when none was shown.
bool ShowPlatformMessageBox(const std::string& caption, const std::string& text);
// Makes a CSdlWindowSystem and installs it with SetWindowSystem.
void InstallSdlWindowSystem();
