#pragma once
// The headless game: a front end that posts what the set-up screen would
// (the player, the seed, the start) and an in-game screen that runs the game
// clock as fast as the frames come, autosaves, writes a line per game year
// and, at the end date, the final save. No window, no drawing, no sound.
//
// The game goes through the session exactly as a drawn game: the front end
// posts addplayer and set_controller (with a country to play), setrandom and
// startgame; the start runs inside startgame's execution, so every machine
// of a networked game starts at one point of the command stream, and only
// the switch of screens waits for the frame's end.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "gui/Idler.h"
#include "ingame/KT7Idler.h"
#include "ingame/RightClickMenu.h"
#include "ingame/SaveGame.h"
#include "ingame/ScreenMapFrame.h"
#include "rules/KT7Date.h"

class CGameState;
class CHeadlessLinkWatch;
class CKT7Application;
class CMessagePresenter;
class CSession;

// What a program that runs the headless game for its own ends (the
// simulation tool) adds to it, at fixed points of the game's own course:
// set-up commands before the start, steps around entering the game, a look
// at every day once its opponents are done, and the end. A text returned
// ends the run with exit 1 and that message.
class CHeadlessGameWatcher {
public:
    virtual ~CHeadlessGameWatcher() = default;
    // On the front end, after the seed and before startgame (a client of a
    // networked game: once it joined; the host posts the start).
    virtual void PostSetUp(CSession& session) { (void)session; }
    // Each frame of the front end before the start, once the sessions are
    // updated (outside command execution). seated: a host's players all hold
    // countries. Setting hold keeps a host from posting the start yet; a text
    // ends the run with it.
    virtual std::string FrontEndFrame(CSession& session, bool seated, bool& hold) {
        (void)session, (void)seated, (void)hold;
        return {};
    }
    // Inside the start, right before the game is entered (a new game's
    // history has been handed over, the opponents exist).
    virtual void BeforeEntering(CGameState& state, bool newGame) { (void)state, (void)newGame; }
    // Once the game has started; may move the end date.
    virtual std::string Started(CGameState& state, CKT7Date& endDate) { (void)state, (void)endDate; return {}; }
    // Once per game day, when its tick and its opponents' orders are done;
    // the clock waits for it. newMonth: the day began a month.
    virtual std::string DaySettled(CGameState& state, bool newMonth) { (void)state, (void)newMonth; return {}; }
    // The run ends (also when it fails), before the final save; called once.
    virtual void Ended(CGameState& state) { (void)state; }
    // Whether the end writes the final save.
    virtual bool WantsFinalSave() const { return true; }
    // Each frame a screen shows the graphical map (a windowed run), before
    // the frame is presented: drawn, its picture is in the back buffer;
    // not drawn while the device is lost.
    virtual std::string MapFrame(bool drawn) { (void)drawn; return {}; }
};

// Several watchers as one (a script's player and the orders file of one
// run), each told in the order added. The first text one returns ends the
// run; a host holds its start while any of them holds it, and the final
// save is written unless one of them declines it.
class CHeadlessWatcherList : public CHeadlessGameWatcher {
public:
    // A null watcher is left out.
    void Add(CHeadlessGameWatcher* watcher) {
        if (watcher) m_watchers.push_back(watcher);
    }
    // The one watcher the run needs: null for none, the only one, or the list.
    CHeadlessGameWatcher* Single() { return m_watchers.size() > 1 ? this : m_watchers.empty() ? nullptr : m_watchers[0]; }

    void PostSetUp(CSession& session) override;
    std::string FrontEndFrame(CSession& session, bool seated, bool& hold) override;
    void BeforeEntering(CGameState& state, bool newGame) override;
    std::string Started(CGameState& state, CKT7Date& endDate) override;
    std::string DaySettled(CGameState& state, bool newMonth) override;
    void Ended(CGameState& state) override;
    bool WantsFinalSave() const override;
    std::string MapFrame(bool drawn) override;

private:
    std::vector<CHeadlessGameWatcher*> m_watchers;
};

// How the headless player answers the offers made to its country: each
// accepted or declined the frame after its dialog opened, or left to
// decline itself two months after its date.
enum class EHeadlessAnswer { Wait, Accept, Decline };
// "accept", "decline" or "wait"; false for another word.
bool ParseHeadlessAnswer(const std::string& text, EHeadlessAnswer& answer);

// The first country of the country table that owns provinces (by the
// provinces' owners: before the start the countries' own lists may not be
// filled yet); empty when none does.
std::string FindFirstLandedCountry();

struct SHeadlessGameResult;

// A drawn screen's look at each frame for the watcher: a complaint fails the
// run with it (exit 1) and ends the program; nothing more once it failed.
std::function<void(bool drawn)> WatchDrawnFrames(CHeadlessGameWatcher& watcher, SHeadlessGameResult& result);
// The same screen's look at each settled game day, before its next tick.
std::function<void(CGameState& state, bool newMonth)> WatchDrawnDays(CHeadlessGameWatcher& watcher,
                                                                     SHeadlessGameResult& result);
class CInGameIdler;
struct SHeadlessGameOptions;
// A windowed game's in-game screen as the run's options want it (the end
// date, the watcher's look at its frames and days, the final save), before
// the game starts on it; and, once started, the result's start and the
// watcher told of it (which may move the end date).
void PrepareDrawnGame(CInGameIdler& drawn, const SHeadlessGameOptions& options, SHeadlessGameResult& result);
void ReportDrawnGameStart(CInGameIdler& drawn, const SHeadlessGameOptions& options, SHeadlessGameResult& result);

// What a headless run is asked to do.
struct SHeadlessGameOptions {
    // The country the local player ("MrHuman", machine 1) plays; empty: the
    // computer runs every country and the player can never lose.
    std::string play;
    // The player's answer to the offers its country receives.
    EHeadlessAnswer answer = EHeadlessAnswer::Wait;
    // The game's random seed (also the computer opponents' own generator's).
    int32_t seed = 0;
    // A save to start from (LoadSaveFile); empty: a new game.
    std::string load;
    // The final save's path; empty: the save folder's "final.kt7".
    std::string save;
    // The game ends on this date; the defines' end date when not set.
    bool hasEndDate = false;
    CKT7Date endDate;
    // With 0 or more: the game ends that many months after its start instead.
    int32_t months = -1;
    // The game follows another in the same program run: its front end starts
    // from a new game, as the front end does that a finished game returns to.
    bool followsAnotherGame = false;
    // At the end of a finished game: starts the program's next game (true),
    // else the program ends. Empty: the program ends.
    std::function<bool()> next;
    // The clock gets the frame's real seconds instead of a day's length per
    // frame.
    bool realtime = false;
    // The system clock's seconds when the program started (for the time to
    // the first tick).
    double programStartTime = 0.0;
    // The program's additions to the run (kept by the caller); null: none.
    CHeadlessGameWatcher* watcher = nullptr;
    // A windowed player's game: the start makes the drawn in-game screen
    // (InGameIdler.h) instead of the headless one, and a new game without
    // a country to play plays the first country of the country table that
    // holds provinces.
    bool drawn = false;
    // A networked game. With hostPort 0 or above the game is hosted on that
    // loopback port (0: a free one; "Hosting on 127.0.0.1:<port>" names it)
    // and starts once `players` players hold countries; with join
    // ("ADDRESS:PORT") the host there is joined and starts the game. At the
    // end date a host stops its clock and serves until its clients have left;
    // a client leaves.
    int32_t hostPort = -1;
    std::string join;
    int32_t players = 1;
};

// What came of it, for the program's summary and exit code.
struct SHeadlessGameResult {
    bool launched = false;
    bool finished = false;
    // 0, or 1 when the load or the final save failed (message says why).
    int32_t exitCode = 0;
    std::string message;
    CKT7Date startDate;
    CKT7Date endDate;
    int64_t days = 0;
    int32_t autosaves = 0;
    std::string finalSave;
    // FNV-1a (64 bits) of the final save's bytes, in hexadecimal; empty
    // when none was written.
    std::string finalSaveHash;
    // Real seconds from the launch to the end.
    double wallSeconds = 0.0;
    // Real seconds from the program's start to the first day's tick, spent
    // reading the save (--load) and writing the final save; -1 when none.
    double firstTickSeconds = -1.0;
    double loadSeconds = -1.0;
    double finalSaveSeconds = -1.0;
    // The game's run counts as the summary's block (GameRunCounts.h): one
    // "key value" line each, taken at the end (also of a failed run).
    std::string runCounts;
};

class CChatBuffer;
class CChatMessage;
class CChatMessageObserver;

// The headless in-game screen: per frame the sessions, the end date, the
// autosave handshake, the game clock and the opponents' slice, then the
// map's refreshes the frame asked for. It keeps the map mode shown and the
// province its panel shows.
//
// A windowed run hands the frame's events to the GUI first; a right click
// on the map that no widget took opens the map's right-click menu for the
// province under the mouse, and a left click there closes it.
class CHeadlessInGame : public CIdler, public CKT7Idler, public CRightClickMenuOwner {
public:
    CHeadlessInGame(CKT7Application& application, const SHeadlessGameOptions& options, SHeadlessGameResult& result,
                    std::ostream& progress);
    ~CHeadlessInGame() override;

    // The game's start, run by the front end inside startgame's execution:
    // the screen becomes the game's current screen, the computer takes the
    // countries nobody plays, and a new or loaded game is entered.
    void StartGameSteps();

    void Update() override;
    void Attach(CMouse* mouse, CKeyboard* keyboard) override { m_mapFrame.Attach(mouse, keyboard); }
    void HandleInput(CInputEvent& event) override { m_mapFrame.HandleInput(event); }
    void Enter() override {}
    void Leave() override;
    // The graphical map's camera when there is one.
    SPickCamera GetPickCamera() const override;

    void OnNewDay() override;
    void OnNewMonth() override;
    void OnNewYear() override;

    // The map mode shown (EMapMode): terrain from the start.
    int32_t GetMapMode() const override { return m_mapMode; }
    // Switches to the mode (EMapMode 0 .. 7; false, nothing done, for
    // another): keeps it, sets the rendering options' mask and map-mode word
    // of the mode (MapModes.h) and, with a graphical map, runs the mode's
    // entry point, then (but for terrain) hands the colours to the drawing.
    // Choosing the mode shown colours it anew.
    bool SetMapMode(int32_t mode);
    // The province the screen's province panel shows (0 while it is closed);
    // a province shown in the diplomatic mode colours the map anew as seen
    // from it.
    int32_t GetShownProvince() const override { return m_shownProvince; }
    void SetShownProvince(int32_t provinceId);

    // The right-click menu's owner: the screen's GUI, the menu window (made
    // at the first right click when the interface has its type), the
    // session and the player.
    CGui& GetMenuGui() override { return GetGui(); }
    CFixedWindow* GetMenuWindow() override { return m_menuWindow; }
    CSession* GetMenuSession() override { return GetSession(); }
    CCountryTag GetMenuPlayerTag() const override { return GetPlayerTag(); }
    // The menu for the province, opened at the screen point (kept inside
    // the screen); false when it stays hidden (no window, no province or
    // nothing to offer).
    bool OpenRightClickMenu(int32_t provinceId, SGuiPoint mouse);
    // Before the screen draws a widget of its own: the pictures of the
    // screens' sprite types are loaded, once (the map loaded the object
    // types it places). Until then a windowed run shows the map alone.
    void LoadScreenPictures();

protected:
    // The colours of the political, religious, empire, trade and diplomatic
    // modes follow the game at the next flush; terrain, region and culture
    // stay as they were coloured.
    void OnMapColoursChanged() override;

private:
    // The game's part of the frame.
    void UpdateGame();
    // No opponent waits for its turn and what they posted has been
    // executed: the game's state no longer depends on how frames fell.
    bool IsDaySettled() const;
    // The watcher's look at a settled day it has not seen; false while the
    // day is not settled yet (the clock then waits).
    bool WatchDay();
    void EndWatching();
    // The game's run counts into the result, for the summary.
    void KeepRunCounts();
    void Fail(const std::string& message);
    void Finish(const std::string& why);
    // The program's next game if it has one, else the program's end.
    void EndOrPlayNext();
    // A host's care of its machines: one that connected after the start is
    // dropped (it would replay the start at the wrong point); true while a
    // client is still there. A client's: the run fails once the host
    // dropped it or was lost; false.
    bool ServeMachines();
    // The player's answer to each offer dialog opened before this frame.
    void AnswerOffers();
    // The scripted player's steps of a frame: its answers, the deadlines of
    // its open windows and what reached it. While the authority's opponents
    // take a day's turns they wait for the frame the last turn ends in, just
    // before the opponents' orders go out: its orders then reach the session
    // in the same place among theirs whatever the slice, so the game never
    // depends on how many frames the turns took.
    void RunPlayerSteps();
    void WriteYearLine();
    double WallClock() const;
    // A chat line that reached this machine, in the player's message log
    // when it is the player's to see.
    void OnChatMessage(const CChatMessage& message);

    CKT7Application& m_application;
    SHeadlessGameOptions m_options;
    SHeadlessGameResult& m_result;
    std::ostream& m_progress;
    CKT7Date m_endDate;
    double m_lastFrame = -1.0;
    double m_startWall = 0.0;
    double m_yearWall = 0.0;
    int64_t m_yearDays = 0;
    // The last day the watcher saw, and whether it has been told the end.
    CKT7Date m_watchedDate;
    bool m_watchEnded = false;
    // The authority has posted the game's end mark.
    bool m_endMarked = false;
    bool m_playerStepsDue = false;
    // A host's machines at the start, and those dropped since.
    std::vector<int32_t> m_startMachines;
    std::vector<int32_t> m_droppedMachines;
    std::unique_ptr<CHeadlessLinkWatch> m_link;
    // The played country's messages, to the debug log (null: nobody plays).
    std::unique_ptr<CMessagePresenter> m_messages;
    // The game's chat: every machine keeps the buffer its chat commands
    // name, and its lines go to the player's message log.
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    std::unique_ptr<CChatMessageObserver> m_chatObserver;
    // The clicks on the map no widget took.
    void HandleMapClicks(CList<CInputEvent>& events, CMouse& mouse);

    int32_t m_mapMode = MAP_MODE_TERRAIN;
    int32_t m_shownProvince = 0;
    CFixedWindow* m_menuWindow = nullptr;
    bool m_menuTried = false;
    bool m_picturesLoaded = false;
    CScreenMapFrame m_mapFrame;
};

// The headless front end: posts the set-up commands on entering, and
// launches the game when startgame executes.
class CHeadlessFrontEnd : public CIdler, public CKT7Idler {
public:
    CHeadlessFrontEnd(CKT7Application& application, const SHeadlessGameOptions& options, SHeadlessGameResult& result,
                      std::ostream& progress);
    ~CHeadlessFrontEnd() override;

    void Update() override;
    void Attach(CMouse* mouse, CKeyboard* keyboard) override { m_mapFrame.Attach(mouse, keyboard); }
    void HandleInput(CInputEvent& event) override { m_mapFrame.HandleInput(event); }
    // The save is read (a failure ends the run with exit 1), then the
    // player, the seed and the start are posted. With a graphical map the
    // front end shows the owners' colours and asks for the whole map's
    // refresh at its first frame.
    void Enter() override;
    void Leave() override;
    bool IsFrontEnd() const override { return true; }
    // The graphical map's camera when there is one.
    SPickCamera GetPickCamera() const override;
    // The hovered widget's tooltip through the front end's hook; no game
    // set-up screen answers yet.
    void GetHoverTooltip(STooltipData& record) override;

    // startgame's execution: the graphical map, absent humans to the
    // computer, the launch lines, the in-game screen's game steps; the new
    // screen becomes current at the frame's end.
    void StartGame() override;

private:
    // The entry's own steps, before the loading pictures are released.
    void EnterGame();
    void Fail(const std::string& message);
    // A networked game's session in place of the local one: a host bound to
    // its port, or a client that joined and caught up. False, with the run
    // failed, when it cannot be made.
    bool OpenNetworkSession();
    // The local player and its country (--play), through the session.
    void PostOwnPlayer();
    // The seed, the watcher's set-up and the start.
    void PostStart();
    // The players that hold a country.
    int32_t CountSeatedPlayers() const;
    // The frame's own work, before the map's.
    void UpdateFrontEnd();

    CKT7Application& m_application;
    SHeadlessGameOptions m_options;
    SHeadlessGameResult& m_result;
    std::ostream& m_progress;
    bool m_launched = false;
    // A host waits for its players before it posts the start.
    bool m_awaitingPlayers = false;
    std::unique_ptr<CHeadlessLinkWatch> m_link;
    CScreenMapFrame m_mapFrame;
};
