#pragma once
// The base of the game's modal dialogs: one dialog window built by the name
// of its dialog window type ("kt7dialogtype") and shown at once, its
// "AgreeButton" and "DeclineButton" (where the window has them) wired to
// OnAgree and OnDecline, which close it by default. It lives among its
// screen's updateables while it is active (valid and not finished); the
// screen deletes it the frame it is not. A type name that names no dialog
// window type leaves the dialog without a window: one Error line, and the
// dialog is invalid, so it goes the next frame.
//
// A subclass overrides OnAgree and OnDecline to act (by posting a command
// through the screen's session), and IsValid to end when what it asks about
// is gone.
#include <cstdint>
#include <string>

#include "gui/DialogGui.h"
#include "gui/FixedWindow.h"
#include "gui/Observers.h"

class CCountryTag;
class CKT7DialogGui;
class CKT7Idler;

class CKT7Dialog : public CUpdateable, private CWindowObserver {
public:
    CKT7Dialog(CKT7Idler& owner, const std::string& windowType);
    // Lets go of the buttons and closes the window.
    ~CKT7Dialog() override;
    CKT7Dialog(const CKT7Dialog&) = delete;
    CKT7Dialog& operator=(const CKT7Dialog&) = delete;

    // The screen's frame: IsActive.
    bool Update() override { return IsActive(); }
    // Valid (with a window) and not finished.
    virtual bool IsActive() const;
    virtual void OnAgree() { Close(); }
    virtual void OnDecline() { Close(); }
    // Whether what the dialog is about still exists; here whether the window
    // does.
    virtual bool IsValid() const { return m_window != nullptr; }
    // The window at an offset from the screen's centre, each a signed 16-bit
    // value.
    virtual void SetPosition(int32_t x, int32_t y);
    // The window's middle on the screen's middle: its top left corner half
    // the screen's room beyond its size in from the screen's.
    void CentreOnScreen();
    // Draws the window over (under) the other windows; over also raises its
    // elements in the manager's list, under sends them to its end.
    virtual void BringToFront();
    virtual void SendToBack();
    // The window's place on the screen (x, and y counted downwards).
    virtual void GetPosition(int32_t& x, int32_t& y) const;
    virtual void Show();
    virtual void Hide();
    // "Title" and "Description".
    virtual void SetTitle(const std::string& text);
    virtual void SetDescription(const std::string& text);

    // Finished: the screen deletes the dialog on its next update.
    void Close() { m_finished = true; }
    bool IsFinished() const { return m_finished; }
    // The "LeftShield" and "RightShield" show the country.
    void SetLeftShield(const CCountryTag& country);
    void SetRightShield(const CCountryTag& country);

    // Null when the type named none, or once the GUI deleted the window.
    CKT7DialogGui* GetWindow() const { return m_window; }
    CKT7Idler& GetOwner() const { return m_owner; }

protected:
    // The base bindings, which a subclass may move between buttons.
    CButtonObserver& GetAgreeObserver() { return m_agreeObserver; }
    CButtonObserver& GetDeclineObserver() { return m_declineObserver; }

private:
    void OnWindowHidden(CFixedWindow& /*window*/) override {}
    void OnWindowDeleted(CFixedWindow& window) override;
    void CallAgree() { OnAgree(); }
    void CallDecline() { OnDecline(); }

    CKT7DialogGui* m_window = nullptr;
    CKT7Idler& m_owner;
    CButtonObserverGlue<CKT7Dialog> m_agreeObserver;
    CButtonObserverGlue<CKT7Dialog> m_declineObserver;
    bool m_finished = false;
};
