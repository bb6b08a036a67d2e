#pragma once
// The main menu (the front end's view 0) and the plain views that only show
// and hide the window they are built on (the multiplayer menu, the meta
// server and the tutorial chooser until their screens fill them in).
#include <array>
#include <memory>

#include "frontend/FrontEndView.h"

class CButton;
class CFixedWindow;
template <class T>
class CButtonObserverGlue;

// A view over one window: Show shows it, Hide hides it (none: nothing).
class CWindowView : public CFrontEndView {
public:
    CWindowView(CFrontEnd* owner, CFixedWindow* window) : CFrontEndView(owner), m_window(window) {}
    void Show() override;
    void Hide() override;
    CFixedWindow* GetWindow() const { return m_window; }

private:
    CFixedWindow* m_window;
};

class CFrontEndState : public CWindowView {
public:
    // The seven buttons of "mainmenu_panel", in the order their handlers
    // are registered.
    static const std::array<const char*, 7> kButtons;

    CFrontEndState(CFrontEnd* owner, CFixedWindow* mainMenu);
    ~CFrontEndState() override;

    // The window shows, its "nudge_button" stays hidden.
    void Show() override;

    void OnSettings();
    void OnSinglePlayer();
    void OnMultiPlayer();
    void OnNudge();
    void OnCredits();
    void OnTutorial();
    void OnExit();

private:
    CButton* FindButton(const char* name) const;

    std::array<std::unique_ptr<CButtonObserverGlue<CFrontEndState>>, 7> m_observers;
};
