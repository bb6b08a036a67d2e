#pragma once
// The game's application object: the engine application with what the game
// needs around its screens. It owns the game session (a local one, until a
// multiplayer set-up gives it another) and the running game state, resets
// the world for a new game, creates the graphical map once at a game's
// launch and hands every screen that becomes current to the map. Deleting it
// tears the game down in a fixed order (see the destructor).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontend/FrontEndHooks.h"
#include "gui/Application.h"
#include "settings/Version.h"

class CClock;
class CGameState;
class CGraphics;
class CGuiSettings;
class CGraphicalMap;
class CKT7Gui;
class CKT7Date;
class CSession;
class CSystem;
class CSystemSettings;

// The name of the checksum record: the version the game's network sessions
// carry, whose data number is the checksum.
extern const char* const kGameChecksumRecordName;

class CKT7Application : public CApplication {
public:
    // The local session every game starts with.
    static constexpr const char* kInitialSessionName = "InitialSession";
    // A master volume below this switches sound off.
    static constexpr float kSoundOffVolume = -0.01f;

    // The engine application ("KT7", "KT7 v3.1", which makes the main
    // window), the own version record "Kt7 1.1", the initial local session,
    // the clock, and a game state of its own, installed as the running one.
    CKT7Application(CSystem* system, CSystemSettings* settings);
    // In this order: the clock, the game session (never the meta-server
    // session), the owner areas, the sound and music players, the history
    // (its hook), the databases and the map (the installed teardown), the
    // game state, the login texts, the GUI, the graphics; the engine
    // application last.
    ~CKT7Application() override;

    const CVersion& GetVersion() const override { return m_ownVersion; }
    // The version's name for this run only (kt7game --version-text).
    void SetVersionName(const std::string& name) { m_ownVersion.SetName(name); }
    bool IsSoundOff() const { return m_soundOff; }

    // --- sessions ----------------------------------------------------------
    CSession* GetSession() const { return m_session.get(); }
    // Takes the session over and deletes the previous one; the current
    // session given again changes nothing.
    void SetSession(CSession* session);
    // Never owned: the meta-server client keeps it.
    CSession* GetMetaServerSession() const { return m_metaServerSession; }
    void SetMetaServerSession(CSession* session) { m_metaServerSession = session; }
    // Once per frame by the screens: the game session outside the
    // simulation flag, then the meta-server session with the flag on.
    void UpdateSessions();
    void SetMetaServerUserName(const std::string& name) { m_metaServerUserName = name; }
    void SetMetaServerUserText(const std::string& text) { m_metaServerUserText = text; }
    const std::string& GetMetaServerUserName() const { return m_metaServerUserName; }
    const std::string& GetMetaServerUserText() const { return m_metaServerUserText; }

    // --- the interface -----------------------------------------------------
    // The GUI manager for the graphics and the GUI settings, replacing (and
    // deleting) any earlier one; it goes before the graphics at teardown.
    CKT7Gui& CreateGui(CGraphics* graphics, const CGuiSettings* settings);
    CKT7Gui* GetGui() const { return m_gui.get(); }

    // --- the game ----------------------------------------------------------
    CGameState* GetGameState() const { return m_gameState.get(); }
    // The world back to a new game: the game state reset (with `full` the
    // players and controllers too), the object counters from 1, the owner
    // areas rebuilt, the history read again and run to the start date.
    void NewGame(bool full);
    // Notes where the first game of the program starts numbering its
    // run-time ids (the units, loans and agents it makes); every later new
    // game starts from there again, as a fresh program would.
    void MarkFirstGameIds();
    // A game has started since the last reset (every launch marks it, the
    // reset clears it): the front end a game comes back to resets it first.
    bool HasGameStartedSinceReset() const { return m_gameStartedSinceReset; }
    void MarkGameStarted() { m_gameStartedSinceReset = true; }

    // The map's clean-up (the provinces' pixel lists released) with its
    // Timing lines; with the world (graphical runs, before the front end)
    // the 3D map is built first from the map and the headless world through
    // the graphics factory, and kept until the application ends. Only the
    // first call does anything. Throws what the world's creation throws.
    void CreateGraphicalMap(bool withWorld = false);
    bool HasGraphicalMap() const { return m_graphicalMapCreated; }

    // The history's steps of a new game; nothing until the history database
    // installs them. Run executes the history between two dates.
    struct SHistoryHooks {
        std::function<void()> reload;
        std::function<void(const CKT7Date& from, const CKT7Date& to)> run;
        std::function<void()> clear;
        // The in-game screen's hand-over of the history to a game not loaded
        // from a save (the game objects share the dated entries).
        std::function<void()> transfer;
    };
    void SetHistoryHooks(SHistoryHooks hooks) { m_historyHooks = std::move(hooks); }
    const SHistoryHooks& GetHistoryHooks() const { return m_historyHooks; }
    // --- what outlives the front end ---------------------------------------
    // The multiplayer mode the menus chose (EMultiplayerMode); it belongs to
    // the running program, not to a game, and survives a new game.
    int32_t GetMultiplayerMode() const { return m_multiplayerMode; }
    void SetMultiplayerMode(int32_t mode) { m_multiplayerMode = mode; }
    // The program's additions to every front end's screens.
    SFrontEndHooks& GetFrontEndHooks() { return m_frontEndHooks; }

    // The program's databases, the map and the defines; run by the teardown
    // in its place (the program installs it).
    void SetDatabaseTeardown(std::function<void()> teardown) { m_databaseTeardown = std::move(teardown); }

protected:
    // Every screen that becomes current is handed to the map (null for a
    // screen that shows none), so the map never keeps a screen that is gone.
    void OnIdlerSwitched(CIdler* idler) override;

private:
    void StageLine(const char* text);

    CVersion m_ownVersion;
    bool m_graphicalMapCreated = false;
    std::unique_ptr<CGraphicalMap> m_graphicalMap;
    std::unique_ptr<CClock> m_clock;
    double m_stageMark = 0.0;
    std::unique_ptr<CSession> m_session;
    CSession* m_metaServerSession = nullptr;
    std::string m_metaServerUserName;
    std::string m_metaServerUserText;
    bool m_soundOff = false;
    std::unique_ptr<CGameState> m_gameState;
    SHistoryHooks m_historyHooks;
    int32_t m_firstGameIdCounter = -1;
    std::function<void()> m_databaseTeardown;
    std::unique_ptr<CKT7Gui> m_gui;
    int32_t m_multiplayerMode = 0;
    bool m_gameStartedSinceReset = false;
    SFrontEndHooks m_frontEndHooks;
};

// The six counters a save stores back to 1 (monarchs, cardinals, leaders,
// advisors, then rebel factions and units). First every registered monarch,
// cardinal, leader and advisor numbered below its counter that no country
// and no advisor pool holds gives up its id, so the objects numbered from 1
// again never meet an old one; the objects themselves stay with their
// owners (the histories).
void ResetObjectCounters(CGameState& state);
