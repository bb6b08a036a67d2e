#pragma once
// The lobby's list of open games: the games other users announced on the
// meta server that can still be joined (new ones and published saved
// lobbies), the creator and date of the selected one in an info box, a
// refresh button and a join button that hands the selected game to the
// meta-server screen. The receiver of "gamelist" under its fixed id.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "metaserver/ClientInterfaces.h"

class CFixedWindow;
class CLobbyHost;
class CListboxWidget;
class CMetaGameInfo;
class CMetaserverInterface;
class CSession;
struct CLoginCredentials;

// One game: "ChannelSelectionItem" (a channel row's look), its check box and
// label showing the game's name ("..." for a game without one). The row owns
// its copy of the record. A row marked as not selected unchecks its box.
class CGameSelectionOption : public CStandardlistboxItem {
public:
    static constexpr const char* kNoName = "...";

    CGameSelectionOption(CGui* gui, std::unique_ptr<CMetaGameInfo> game);
    ~CGameSelectionOption() override;
    void SelectOnClick();
    void SetSelected(bool selected) override;
    void Deselect() override;
    const CMetaGameInfo& GetGame() const { return *m_game; }

private:
    std::unique_ptr<CMetaGameInfo> m_game;
    CCheckBoxObserverGlue<CGameSelectionOption> m_glue;
};

class CGameList : public CGameHandlerInterface, public CChoiceObserver<CStandardlistboxItem> {
public:
    // Games in these states can be joined; no other is listed.
    static constexpr int32_t kNewGame = 0;
    static constexpr int32_t kPublishedSavedLobby = 5;
    // "request" for the open games.
    static constexpr int32_t kOpenGamesRequest = 2;

    // The credentials are the login handler's, read as they are.
    CGameList(CMetaserverInterface& screen, CSession* session, CLobbyHost& host, const CLoginCredentials* credentials,
              bool testMode);
    ~CGameList() override;
    CGameList(const CGameList&) = delete;
    CGameList& operator=(const CGameList&) = delete;

    void Show();
    void Hide();
    // The refresh button: the list emptied at once, the open games asked for.
    void RequestGameList();
    // The join button: the selected game to the screen (nothing without one).
    void JoinSelectedGame();
    // "gamelist": the set-up screen's host check sees it first, then the
    // joinable games become the rows, in the order received.
    void OnGameList(const CMetaGameList& games) override;
    void OnChoiceChanged(CChoice<CStandardlistboxItem>& choice) override;
    // The selected game's creator and date in the info box.
    void OnSelectionChanged();

    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetInfoWindow() const { return m_infoWindow; }
    CListboxWidget* GetList() const { return m_list; }
    std::string GetInfoText() const;

private:
    void SetInfo(const std::string& creator, const std::string& date) const;

    CListboxWidget* m_list = nullptr;
    CSession* m_session;
    CLobbyHost& m_host;
    const CLoginCredentials* m_credentials;
    CFixedWindow* m_window = nullptr;
    CMetaserverInterface& m_screen;
    CButtonObserverGlue<CGameList> m_refreshGlue;
    CButtonObserverGlue<CGameList> m_joinGlue;
    bool m_testMode;
    CFixedWindow* m_infoWindow = nullptr;
};
