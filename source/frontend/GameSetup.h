#pragma once
// The game set-up screen, the front end's view 3: the start date (a bookmark
// or the date buttons), the country (a province of the map behind it, a
// bookmark's shield), the gameplay options, the panel that describes the
// chosen country, and the play button. It changes no game state itself:
// every choice is a set-up command posted to the front end's session, and
// the screen shows what the game state holds once the command has run on
// every machine. In a multiplayer game the same screen is the lobby: its
// players, kick, ban and the session's notifications are in
// GameSetupPlayers.cpp, the saved games and their transfer in
// GameSetupSaves.cpp, and a game arranged through the meta server
// (keep-alive, joining and leaving there, the launch, the host's check of
// its players) in GameSetupMeta.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndView.h"
#include "frontend/GameSetupOption.h"
#include "frontend/SavegameItem.h"
#include "game/GameState.h"
#include "gui/ChatBuffer.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/Lobby.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"
#include "session/Session.h"

class CBookmark;
class CButton;
class CChatMessage;
class CClock;
class CFixedWindow;
class CGameSetup;
class CGui;
class CGuiButton;
class CHumanItem;
class CKT7Application;
class CListboxWidget;
class CMetaGameInfo;

// One row of "bookmarks_list": the bookmark's name and date; its button
// posts selectbookmark with the bookmark.
class CBookmarkEntry : public CStandardlistboxItem {
public:
    CBookmarkEntry(CGui* gui, C2dObject* parent, const std::string& windowType, const CBookmark& bookmark,
                   CGameSetup& screen);
    ~CBookmarkEntry() override;

    void OnClick();
    // A joining machine's rows: the host chooses.
    void Disable();
    const CBookmark& GetBookmark() const { return *m_bookmark; }
    CButton* GetButton() const;

private:
    const CBookmark* m_bookmark;
    CButtonObserverGlue<CBookmarkEntry> m_glue;
    CGameSetup* m_screen;
};

class CGameSetup : public CFrontEndView, public CSessionInfoObserver, public CLobbyInterface {
public:
    static constexpr const char* kScreenContext = "gamesetup";
    static constexpr const char* kSinglePlayerName = "MrHuman";
    static constexpr int32_t kChatLineLimit = 100;

    // The screen window is the window "lobby" (not owned; null: every step
    // that needs it is skipped). The option window is made here.
    CGameSetup(CFrontEnd* owner, CFixedWindow* window);
    ~CGameSetup() override;

    // --- the view ------------------------------------------------------------
    void Activate() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void OnProvinceClicked(CProvince& province) override;
    void GetWidgetTooltip(STooltipData& record, CGuiObject* widget) override;
    void SelectBookmark(const CBookmark& bookmark) override;
    const std::string& GetBookmarkName() const override { return m_bookmarkName; }
    void ClearBookmark() override;
    void Reset() override;

    // --- the lobby (the players' rows come with the multiplayer set-up) -----
    void StartGame() override;
    // The host of a lobby game checks its players against the meta server's
    // record: the game list's answer to its "request" (kind 2) comes here
    // first; while a check is pending, the record of this game (found by its
    // identity) names who may stay, and every other player's row is kicked.
    // Without a pending check nothing happens.
    void TakeHostCheck(const CMetaGameList& games);
    void RefreshPlayerList(const SPlayerInfo& player) override;
    void OnPlayerConnected(const SPlayerInfo& player) override;
    void OnPlayerLeft(const SPlayerInfo& player) override;
    void RevertToSavedGame(bool clear) override;
    void OnSessionEvent(int32_t code) override;

    // --- the widgets' handlers -----------------------------------------------
    void OnDateButton(CButton& button);
    void OnBack();
    void OnPlay();
    void OnOwnShield();
    void OnShortcutShield(CButton& button);
    void OnChatEntered();
    void OpenOptions();
    void ApplyOptions();
    void CancelOptions();
    void StepOption(size_t option, int32_t step);
    void ShowNewGameTab();

    // --- the steps the handlers share ---------------------------------------
    void OnConnected();
    void ShowStatusLine(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values = {});
    void OnOptionChanged(size_t option);
    void AddChatMessage(const CChatMessage& message);
    bool CanStart() const;
    void ReturnToInitialSession();
    void FillBookmarks();
    void ResetToStartDate();
    void UpdateDateLabels();
    void RefreshOptionWindow();
    void UpdateSelectedCountryPanel();
    void Launch();
    // The host's record of where each player plays from, for the in-game
    // lobby (every frame: the joiners may leave before the host launches).
    void KeepAddresses();

    // --- what the tests and the driver see ----------------------------------
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetOptionWindow() const { return m_optionWindow; }
    const CKT7Date& GetShownDate() const { return m_date; }
    const CKT7Date& GetEarliestDate() const { return m_earliest; }
    const CKT7Date& GetLatestDate() const { return m_latest; }
    const std::vector<CGuiButton*>& GetBookmarkShields() const { return m_bookmarkShields; }
    const std::vector<CGuiButton*>& GetWarShields() const { return m_warShields; }
    const std::vector<CGuiButton*>& GetAllyShields() const { return m_allyShields; }
    const std::vector<CCountryTag>& GetWarCountries() const { return m_warCountries; }
    const std::vector<CCountryTag>& GetAllyCountries() const { return m_allyCountries; }
    const CGameSetupOption& GetOption(size_t index) const { return m_options[index]; }
    CChatBuffer* GetChatBuffer() const { return m_chatBuffer.get(); }
    const SPlayerInfo& GetLocalPlayer() const { return m_localPlayer; }
    int32_t GetPanelRefreshes() const { return m_panelRefreshes; }
    // The screen's session: the front end's current one.
    CSession* GetSession() const;

private:
    CKT7Application* GetApplication() const;
    CGui* GetGui() const;
    CFixedWindow* SubWindow(const char* name) const;
    // A step that finds no widget or type logs one Error line.
    void Missing(const std::string& what) const;
    void Post(std::unique_ptr<CCommand> command) const;
    static bool IsMultiplayer();
    void RemoveBookmarkShields();
    void DropPanelShields();
    void FillPanel(const CCountryTag& tag);
    void FillShieldRow(const std::vector<CCountryTag>& countries, const char* positionType,
                       std::vector<CGuiButton*>& shields);
    // The world as the screen shows it after a date change: totals
    // recounted, the map's colours, the map mode the set-up shows.
    void RefreshWorld();
    void SetDateButtonsState(int32_t state);
    void PlaySetupSound(const char* name) const;
    const CCountry* FirstPlayerCountry() const;
    std::string WidgetTooltipText(CGuiObject* widget) const;

    CFixedWindow* m_window;
    CButtonObserverGlue<CGameSetup> m_ownShieldGlue;
    int32_t m_connected = 0;
    CButtonObserverGlue<CGameSetup> m_backGlue;
    CButtonObserverGlue<CGameSetup> m_playGlue;
    CButtonObserverGlue<CGameSetup> m_optionsGlue;
    CButtonObserverGlue<CGameSetup> m_cancelGlue;
    CButtonObserverGlue<CGameSetup> m_closeGlue;
    CButtonObserverGlue<CGameSetup> m_shortcutGlue;
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    CChatMessageObserverGlue<CGameSetup> m_chatGlue;
    CTextBufferObserverGlue<CGameSetup> m_editGlue;
    SPlayerInfo m_localPlayer;
    CButtonObserverGlue<CGameSetup> m_dateGlue;
    CKT7Date m_date;
    CKT7Date m_earliest;
    CKT7Date m_latest;
    std::vector<CGuiButton*> m_bookmarkShields;
    std::vector<CCountryTag> m_bookmarkCountries;
    std::vector<CCountryTag> m_warCountries;
    std::vector<CCountryTag> m_allyCountries;
    std::vector<CGuiButton*> m_warShields;
    std::vector<CGuiButton*> m_allyShields;
    bool m_panelRefresh = true;
    int32_t m_panelRefreshes = 0;
    CButtonObserverGlue<CGameSetup> m_newGameTabGlue;
    std::string m_bookmarkName;
    CFixedWindow* m_optionWindow = nullptr;
    std::array<CGameSetupOption, CGameState::kGameplayOptionCount> m_options;
    // Each option's prev and next arrows: the one handler, told the option
    // by the button it hears.
    CButtonObserverGlue<CGameSetup> m_arrowGlue;
    void OnArrow(CButton& button);

    // --- the players of a network game (GameSetupPlayers.cpp) ---------------
public:
    // The host's kick and ban: the machine dropped (banned first), its
    // player removed on every machine and a line about it in every chat log.
    void Kick(const SPlayerInfo& player);
    void Ban(const SPlayerInfo& player);
    // The row whose button was clicked (none: nothing).
    void OnKickButton(CButton& button);
    void OnBanButton(CButton& button);
    // The rows of "multiplayer_list" in order (none without the list).
    std::vector<CHumanItem*> GetPlayerRows() const;

private:
    CListboxWidget* GetPlayerList() const;
    void UpdatePlayerCount();
    // Every row deleted, its kick and ban buttons let go first.
    void DropPlayerRows();
    void DeleteRow(CHumanItem* row);
    // "lastplayer" and a joiner's "lasthost" into settings.txt.
    void RememberPlayerAndHost();
    void PostLostPlayers(CSession& session);
    void OpenKickedDialog(bool banned);
    // The kick or ban of the row whose button it is.
    void KickRowOf(CButton& button, bool ban);

    CButtonObserverGlue<CGameSetup> m_kickGlue;
    CButtonObserverGlue<CGameSetup> m_banGlue;

    // --- the saved games and their transfer (GameSetupSaves.cpp) -----------
public:
    // The saved-game tab: the save folder's saves, oldest first.
    void ShowSavedGameTab();
    // A row's box was checked: that save is chosen (every other box cleared
    // quietly), the bookmark dropped, and the save loaded or sent.
    void OnSaveGameChecked(CCheckBoxObservable& box);
    // Single player loads the chosen save; a host reads, compresses and
    // sends it to every joined machine and loads it once all hold it.
    void PrepareSaveTransfer();
    // The host's step for a player who joined while a save is held.
    void SendSaveToLateJoiner(const SPlayerInfo& player);
    // The reset command: the save dropped, the world a new game again.
    void OnResetGame(bool flag);
    // The large-file handler's operations.
    void OnTransferProgress(int32_t machineId, float fraction, bool done);
    void OnIncomingTransfer(std::unique_ptr<CLargeFile> created, CLargeFile& transfer);
    // A chosen save's shield: its country picked as by a click on its
    // capital, and the map centred there.
    void PickSavedCountry(CProvince& capital);
    // The save's path in the save folder (the mod's while a mod is active).
    static std::string GetSavePath(const std::string& name);

    bool IsSaveTransferInProgress() const { return m_saveTransferInProgress; }
    const std::string& GetSaveName() const { return m_saveName; }
    int32_t GetSaveChecksum() const { return m_saveChecksum; }
    const CBlob* GetRawSave() const { return m_rawSave.get(); }
    const CBlob* GetCompressedSave() const { return m_compressedSave.get(); }
    // The progress text last shown for the machine's row (empty: none).
    std::string GetSaveProgressText(int32_t machineId) const;
    // How the host's sending transfers are made (TCP unless a test says).
    using FSaveTransferMaker = std::function<std::unique_ptr<CLargeFile>(int32_t machineId)>;
    void SetSaveTransferMaker(FSaveTransferMaker maker) { m_makeSaveTransfer = std::move(maker); }
    CListboxWidget* GetSaveGamesList() const;

private:
    struct SSaveSend {
        int32_t machine = -1;
        std::unique_ptr<CLargeFile> transfer;
    };
    void UpdateSaveTransfer();
    void UpdateHostTransfers();
    void UpdateReceivedSave(CSession& session);
    // The rows, the transfers and the held server go (the screen's end).
    void CloseSavedGames();
    void ReportTransferError(CLargeFile& transfer);
    // The one reset, then the bytes loaded; on failure the world is a new
    // game again. Every load of this screen goes through it.
    bool LoadSaveHere(const CBlob& bytes, bool compressed, CBlob* text, std::string& error);
    void SetMouseCursor(int32_t cursor) const;
    void ShowSaveProgress(int32_t machineId, const std::string& text);
    void SelectChosenSaveRows();
    void StartSaveSend(int32_t machineId);
    void DropSaveTransfers();

    CButtonObserverGlue<CGameSetup> m_savedGameTabGlue{this, &CGameSetup::ShowSavedGameTab};
    CCheckBoxObserverGlue<CGameSetup> m_saveCheckGlue{this, &CGameSetup::OnSaveGameChecked};
    std::string m_saveName;
    // The CRC-32 of the chosen save's bytes; -1 while none is chosen.
    int32_t m_saveChecksum = -1;
    // The host's save as read (the bytes sent and loaded), and compressed.
    std::unique_ptr<CBlob> m_rawSave;
    std::unique_ptr<CBlob> m_compressedSave;
    bool m_saveTransferInProgress = false;
    bool m_noTransferSent = true;
    bool m_holdingTransferServer = false;
    std::vector<SSaveSend> m_saveSends;
    // A joiner's: the transfer coming in, or the bytes of its own copy of
    // the announced save when they match.
    std::unique_ptr<CLargeFile> m_incomingSave;
    std::unique_ptr<CBlob> m_localSave;
    std::vector<std::pair<int32_t, std::string>> m_saveProgress;
    FSaveTransferMaker m_makeSaveTransfer;
    CSetupSaveHandler m_saveHandler{*this};

    // --- a game arranged through the meta server (GameSetupMeta.cpp) -------
public:
    // The keep-alive clock (the program's by the platform; a test's own
    // turned by hand): stopped at zero until a visit with a meta-server
    // session starts it. The host's checks run on it too.
    void SetKeepAliveClock(std::unique_ptr<CClock> clock);
    CSession* GetMetaServerSession() const { return m_metaSession; }
    bool IsHostCheckPending() const { return m_hostCheckPending; }
    // Seconds after a player's arrival on a lobby game's host before the
    // host asks the server who may play; seconds between keep-alives.
    static constexpr double kHostCheckDelay = 5.0;
    static constexpr double kKeepAliveInterval = 10.0;

private:
    void MakeKeepAliveClock();
    // Entry: the application's meta-server session taken (none: nothing
    // of this side runs this visit) and the keep-alive clock started.
    void EnterMetaServerGame();
    // A joiner has joined the set-up session: it joins the game on the
    // server too, with the password the player typed.
    void JoinMetaServerGame();
    // Back: the clock reset; the host removes the game there, a joiner
    // leaves it.
    void LeaveMetaServerGame();
    // Kicked, banned or the host lost: out of the game on the server.
    void QuitMetaServerGame();
    void UpdateMetaServerGame();
    // Another machine's player arrived: the host checks in a few seconds.
    void ScheduleHostCheck(const SPlayerInfo& player);
    // Play: true when the meta server was asked to launch (then nothing
    // else is posted; its answer starts the game).
    bool LaunchThroughMetaServer();
    // The meta-server session's current game, or null.
    const CMetaGameInfo* GetMetaGame() const;
    void PostToMetaServer(std::unique_ptr<CCommand> command) const;
    // The user name and password kept from the meta-server login.
    const std::string& GetMetaUserName() const;
    const std::string& GetMetaUserText() const;

    CSession* m_metaSession = nullptr;
    std::unique_ptr<CClock> m_keepAliveClock;
    double m_lastKeepAlive = 0.0;
    // The keep-alive clock's times at which the host's next checks fall due.
    std::vector<double> m_hostChecksDue;
    bool m_hostCheckPending = false;
};
