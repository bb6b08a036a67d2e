#pragma once
// What the in-game screen of a networked game does when machines drop out.
// Players lost: the window "player_lost_window" names them ("A, B"), and
// the authority alone takes each off its country ("addplayer" with value
// 0, "set_controller" to "---" with the country as other, so the computer
// runs it), pauses a running game once and tells the chat; the lost
// countries wait for the window's "AI" button, which hands them to the
// computer for good (once: a second press posts nothing). Another machine
// shows the same window and posts nothing, for the authority's commands
// reach it anyway and its own would be refused. The server lost: the screen
// pauses itself, forced and locally (no command can reach anyone), and the
// window offers only save and "AI".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "rules/CountryTag.h"
#include "session/Session.h"

class CButton;
class CFixedWindow;
class CKT7Idler;
struct SPlayerInfo;

class CMultiplayerHandler : public CSessionInfoObserver {
public:
    // The window is made hidden through the screen's GUI and the handler
    // hears the screen's session; openSave runs the save button's steps (the
    // menu toggled, then the save panel).
    CMultiplayerHandler(CKT7Idler& screen, std::function<void()> openSave);
    ~CMultiplayerHandler() override;
    CMultiplayerHandler(const CMultiplayerHandler&) = delete;
    CMultiplayerHandler& operator=(const CMultiplayerHandler&) = delete;

    // SESSION_EVENT_CLIENTS_DISCONNECTED and SESSION_EVENT_SERVER_LOST; any
    // other event leaves everything as it is.
    void OnSessionEvent(int32_t event) override;

    void OnContinue();
    void OnSave();
    void OnAI();

    CFixedWindow* GetWindow() const { return m_window; }
    // The countries the "AI" button hands over, in the order lost.
    const std::vector<CCountryTag>& GetLostCountries() const { return m_lostCountries; }

private:
    void OnPlayersLost();
    void OnServerLost();
    void SetWindowText(const char* name, const std::string& text);
    void Bind(const char* name, void (CMultiplayerHandler::*handler)());
    CSession* Session() const;
    // The local player's name, as the pause commands carry it.
    std::string LocalPlayerName() const;

    CKT7Idler& m_screen;
    CSession* m_session = nullptr;
    std::function<void()> m_openSave;
    CFixedWindow* m_window = nullptr;
    struct SBinding {
        CButton* button;
        std::unique_ptr<CButtonObserverGlue<CMultiplayerHandler>> glue;
    };
    std::vector<SBinding> m_bindings;
    std::vector<SPlayerInfo> m_pendingPlayers;
    std::vector<CCountryTag> m_lostCountries;
};
