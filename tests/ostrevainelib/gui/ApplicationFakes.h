/*
 * Stands in for what an application talks to, and records the calls so that tests can compare them
 * afterwards. The window system keeps the window procedure and context given at creation and
 * passes dispatched messages to them, while unhandled messages come back through its default
 * processing. The device system makes the keyboard and mouse, gives them away and keeps plain
 * pointers for the tests. Idlers and players write to logs the test owns and passes by reference,
 * so those logs must outlive them.
 */
#pragma once
// Recording stand-ins for the application's surroundings: a window system
// with a working queue and one window, input devices and players that note
// what they are told, and an idler that logs every call.
#include <memory>
#include <string>
#include <vector>

#include "gui/Application.h"
#include "gui/InputEvent.h"
#include "settings/SystemSettings.h"
#include "system/NullSystem.h"
#include "system/Sound.h"
#include "system/WindowSystem.h"

// Every call of every idler, in order, as "name:call".
using CCallLog = std::vector<std::string>;

// Several idlers may share one log, which shows the order of calls between them as well as within
// each. The destructor writes to it too.
class CRecordingIdler : public CIdler {
public:
    CRecordingIdler(std::string name, CCallLog& log) : m_name(std::move(name)), m_log(log) {}
    ~CRecordingIdler() override {
        Note("deleted");
        // Runs while the idler's own members still exist, but after "deleted" is noted.
        if (onDeleted) onDeleted();
    }
    void Update() override {
        Note("update");
        // Lets a test act in the middle of a frame, for example by setting another idler.
        if (onUpdate) onUpdate();
    }
    void Attach(CMouse* mouse, CKeyboard* keyboard) override {
        Note("attach");
        attachedMouse = mouse;
        attachedKeyboard = keyboard;
    }
    void Enter() override { Note("enter"); }
    void Leave() override { Note("leave"); }
    void OnEntered() override { Note("entered"); }
    void HandleInput(CInputEvent& event) override {
        // Keys are noted as key and message, such as "key 13,258", and mouse events as kind and
        // button, such as "mouse 3,1".
        if (event.GetClass() == CInputEvent::CLASS_KEY)
            Note("key " + std::to_string(event.GetKeyEvent().GetKey()) + "," +
                 std::to_string(event.GetKeyEvent().GetMessage()));
        else
            Note("mouse " + std::to_string(event.GetKind()) + "," + std::to_string(event.GetButton()));
    }

    std::function<void()> onUpdate;
    // Called as the idler is deleted (a screen leaves in its destructor).
    std::function<void()> onDeleted;
    CMouse* attachedMouse = nullptr;
    CKeyboard* attachedKeyboard = nullptr;

private:
    void Note(const std::string& call) { m_log.push_back(m_name + ":" + call); }
    std::string m_name;
    CCallLog& m_log;
};

class CFakeWindowSystem : public CNullWindowSystem {
public:
    void* CreateMainWindow(const SWindowDescription& d, FWindowProc proc, void* context) override {
        // Checked before anything is stored, so a refused window leaves the description and
        // procedure untouched.
        if (failCreate) return nullptr;
        description = d;
        m_proc = proc;
        m_context = context;
        // The window handle just has to be non-null and comparable, so the object's own address
        // serves.
        return this;
    }
    void DestroyMainWindow() override { ++destroyed; }
    void ShowMainWindow() override { ++shown; }
    int64_t DispatchMessage(const SWindowMessage& message) override {
        return m_proc ? m_proc(m_context, message) : 0;
    }
    int64_t DefaultProcessing(const SWindowMessage& message) override {
        defaulted.push_back(message.message);
        // A mark that differs from the 0 the tests expect for handled messages, so the result
        // shows that default processing answered.
        return 77;
    }
    void ShowSystemCursor(bool show) override { cursorShown = show; }
    std::string GetLastError() override { return "refused by the test"; }
    // It makes windows, so a refused one is a failure.
    bool IsWindowless() const override { return false; }

    bool failCreate = false;
    SWindowDescription description;
    int shown = 0;
    int destroyed = 0;
    // Starts as shown, so a hidden cursor proves that a call was made.
    bool cursorShown = true;
    std::vector<uint32_t> defaulted;

private:
    FWindowProc m_proc = nullptr;
    void* m_context = nullptr;
};

class CRecordingKeyboard : public CNullKeyboard {
public:
    bool HandleMessage(int32_t message, int32_t key, int64_t) override {
        // The event takes the key first, the reverse of this method's parameters.
        handled.push_back({key, message});
        return true;
    }
    bool IsControlDown() override { return controlDown; }
    bool controlDown = false;
    std::vector<CKeyEvent> handled;
};

class CRecordingMouse : public CNullMouse {
public:
    void SetSpeed(int32_t speed) override { speeds.push_back(speed); }
    bool HandleMessage(uint32_t message, uint64_t, int64_t) override {
        messages.push_back(message);
        return true;
    }
    void SetCursor(int32_t index) override { cursors.push_back(index); }
    // Fixed, whatever SetCursor was given, so setting the current cursor again shows up as a 7.
    int32_t GetCursor() override { return 7; }
    void SetPosition(SPoint p) override { position = p; }
    void SetBounds(SPoint b) override { bounds = b; }
    std::vector<int32_t> speeds;
    std::vector<uint32_t> messages;
    std::vector<int32_t> cursors;
    // Outside the values the tests expect, so a position set to (0, 0) can be told from one not
    // set.
    SPoint position{-1, -1};
    SPoint bounds{-1, -1};
};

// Makes the recording devices and remembers them.
class CDeviceSystem : public CNullSystem {
public:
    std::unique_ptr<CKeyboard> CreateKeyboard() override {
        auto made = std::make_unique<CRecordingKeyboard>();
        // Not owned: the pointer goes stale when the caller destroys the device. It stays null as
        // long as no keyboard was asked for.
        keyboard = made.get();
        return made;
    }
    std::unique_ptr<CMouse> CreateMouse(void* window, bool fullScreen) override {
        mouseWindow = window;
        mouseFullScreen = fullScreen;
        auto made = std::make_unique<CRecordingMouse>();
        mouse = made.get();
        return made;
    }
    CRecordingKeyboard* keyboard = nullptr;
    CRecordingMouse* mouse = nullptr;
    void* mouseWindow = nullptr;
    bool mouseFullScreen = true;
};

class CRecordingSound : public CNullSound {
public:
    explicit CRecordingSound(std::vector<std::string>& log) : m_log(log) {}
    // Six decimals, as in "effects 0.500000". Sound and music can share a log, which then shows
    // their order.
    void SetEffectsVolume(float x) override { m_log.push_back("effects " + std::to_string(x)); }
    void Update(double) override { ++updates; }
    int updates = 0;

private:
    std::vector<std::string>& m_log;
};

class CRecordingMusic : public CNullMusic {
public:
    explicit CRecordingMusic(std::vector<std::string>& log) : m_log(log) {}
    bool SetVolume(float x) override {
        m_log.push_back("music " + std::to_string(x));
        return true;
    }

private:
    std::vector<std::string>& m_log;
};
