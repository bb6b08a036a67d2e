#pragma once
// The running game: its date, the players and who controls each country,
// the game speed, the random snapshot the daily tick carries, the gameplay
// options, the unit deletion queue and the current screen, and the
// world-level records (the game's flags, the empire, the trade, the advisor
// pools, the relations, the rebel factions) with the id counters that a save
// carries. It answers the rules' game-state view. Its persistent block is the
// top level of a save: Save writes it, Load resets the game and reads one
// back (GameStateSave.cpp, GameStateReset.cpp). The clock and the daily,
// monthly and yearly work join it later (until then the day's work is a hook
// the running program installs).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ObjectId.h"
#include "game/GamePlaySettings.h"
#include "game/GraphStatistics.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"

class CAIEventLists;
class CAdvisorManagement;
class CCombatManager;
class CCommand;
class CCountryAI;
class CDiplomacy;
class CEmpire;
class CPapacy;
class CFlags;
class CGameRunCounts;
class CKT7Idler;
class CProvince;
class CRandomGenerator;
class CProvince;
class CRebelFaction;
class CRebelType;
class CReader;
class CReligion;
class CTradeManagement;
class CUnit;
class CWriter;

// One human player of the game.
struct SPlayerInfo {
    std::string name;
    int32_t machineId = -1;
    CCountryTag tag;
    // The first player assigned to the country.
    bool primaryLocal = false;
    // The local player's chat lines go to this player: the chat window's own
    // choice, kept out of saves, the wire and the state hash. Every player
    // is one until the chat window says otherwise, so a line typed before
    // any choice reaches everyone.
    bool chatRecipient = true;
};

// Who controls a country.
enum ECountryController : int32_t {
    CONTROLLER_COMPUTER = 0,
    CONTROLLER_LOCAL_HUMAN = 1,
    CONTROLLER_REMOTE_HUMAN = 2,
};

class CGameState : public CGameStateView, public CPersistent {
public:
    // The machine id a game without a session answers for this machine.
    static constexpr int32_t kLocalMachineWithoutSession = 1;
    static constexpr int32_t kGameplayOptionCount = CGamePlaySettings::kOptionCount;
    static constexpr int32_t kRequiredGameplayOptions = CGamePlaySettings::kRequiredOptions;
    static constexpr int32_t kFastestSpeed = 4;

    CGameState();
    ~CGameState() override;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // The rules' view.
    const CKT7Date& GetCurrentDate() const override { return m_date; }
    int32_t GetPlayerCountryIndex() const override;
    bool IsComputerControlled(int32_t countryIndex) const override;
    void ListHumanControlled(int32_t count, std::vector<int32_t>& out) const override;
    int32_t GetGameplayOption(int32_t option) const override;
    // The gameplay settings' discovery switch.
    bool IsDiscoveryOn() const override { return m_gamePlaySettings.IsDiscoveryOn(); }
    bool IsInGame() const override { return m_inGame; }
    // The fog of war is always on in a game: what the player's machine
    // hides is its own (the provinces' flags), never the simulation's.
    bool IsFogOfWarOn() const override { return true; }

    void SetCurrentDate(const CKT7Date& date) { m_date = date; }
    void SetInGame(bool inGame) { m_inGame = inGame; }

    // A tutorial runs: no event pass, no opponents' turns and no event
    // candidate lists; the computer's countries accept every offer the day
    // after it came. Set by the screen that starts a tutorial (before it
    // loads the tutorial's save, so a reset or a load keeps it) and cleared
    // when it leaves; never saved.
    bool IsTutorial() const override { return m_tutorial; }
    void SetTutorial(bool tutorial) { m_tutorial = tutorial; }
    // The chapter the chooser started (1-based; 0 none), kept beside the
    // flag and, like it, never saved.
    int32_t GetTutorialChapter() const { return m_tutorialChapter; }
    void SetTutorialChapter(int32_t chapter) { m_tutorialChapter = chapter; }

    // Players. FindPlayer answers the default entry (machine id -1) when no
    // entry has the machine id.
    const std::vector<SPlayerInfo>& GetPlayers() const { return m_players; }
    SPlayerInfo& FindPlayer(int32_t machineId);
    const SPlayerInfo* FindPlayerEntry(int32_t machineId) const;
    // The entry of this machine (the current screen's session), or null.
    const SPlayerInfo* GetLocalPlayer() const;
    void AddPlayer(const std::string& name, int32_t machineId);
    void RemovePlayer(int32_t machineId);
    // The first entry of the name, or null (the in-game lobby knows its
    // returning players by name: their machines are new).
    SPlayerInfo* FindPlayerByName(const std::string& name);
    // Every entry holding the machine id holds none (-1) from now on.
    void ReleaseMachineId(int32_t machineId);
    bool HavePlayersChanged() const { return m_playersChanged; }
    void ClearPlayersChanged() { m_playersChanged = false; }
    // A player's country changed (set_controller).
    void MarkPlayersChanged() { m_playersChanged = true; }

    // Controllers (ECountryController) by country index; 0 for a country
    // never set. Setting the local human also makes the country the player
    // tag.
    int32_t GetCountryController(const CCountryTag& country) const;
    void SetCountryController(const CCountryTag& country, int32_t controller);
    const CCountryTag& GetPlayerTag() const { return m_playerTag; }
    // The local country alone, before its controller command arrives (the
    // tutorial's start).
    void SetPlayerTag(const CCountryTag& country) { m_playerTag = country; }
    // The diplomacy view shows each opponent's personality (the console's
    // view_ai): this machine's display flag, kept out of saves and hashes.
    bool IsAIViewOn() const { return m_aiView; }
    void SetAIViewOn() { m_aiView = true; }
    // The country passes to the computer.
    void SetAIControl(const CCountryTag& country);
    // Every country to the computer, every players entry to the empty tag.
    void ClearAllControllers();
    // A new game from scratch: no players, every country to the computer,
    // no player tag.
    void ClearControllers();

    // The game's machine id on this machine (the current screen's session;
    // 1 without one).
    int32_t GetLocalMachineId() const;

    // The random snapshot: the game stream's seed and draw count as of the
    // last daily tick or random-seed command.
    void SaveRandomState();
    int32_t GetRandomSeed() const { return m_randomSeed; }
    int32_t GetRandomCount() const { return m_randomCount; }

    int32_t GetGameSpeed() const { return m_speed; }
    // Clamped to 0 .. 4.
    void SetGameSpeed(int32_t speed);

    // Options in their order; at least the first 13 are needed (false, and
    // nothing changed, with fewer), the 14th is taken when given.
    bool SetGameplayOptions(const std::vector<int32_t>& options);
    CGamePlaySettings& GetGamePlaySettings() { return m_gamePlaySettings; }
    const CGamePlaySettings& GetGamePlaySettings() const { return m_gamePlaySettings; }

    // --- the clock and the daily tick (GameClock.cpp) ----------------------
    // Real seconds the opponents' daily turns may take in one frame.
    static constexpr double kOpponentSliceSeconds = 0.02;
    // Real seconds a game day lasts at the speed (clamped to 0 .. 4).
    static float GetDayLength(int32_t speed);
    // A frame's real seconds while the game runs. On the authority, once a
    // day's length has gathered, the opponents' queue is empty and their
    // outbox has been posted, the next daily tick is posted (at most one per
    // call, the rest dropped); a held tick keeps the seconds gathered.
    void AdvanceTime(float seconds);
    float GetClockAccumulator() const { return m_clockAccumulator; }
    // A slice of this length runs every queued opponent in one frame.
    static constexpr double kUnlimitedSliceSeconds = 1e300;
    // Every frame, paused or not: queued opponents take their daily turns
    // until more than the slice's seconds of system time have passed since it
    // began (checked after each, so at least one runs; a slice of 0 or less
    // runs exactly one, kUnlimitedSliceSeconds all without reading the
    // clock); once the queue is empty, the outbox is posted in order.
    void RunAISlice(double sliceSeconds);
    // The same with the game's slice setting.
    void RunAISlice() { RunAISlice(m_aiSliceSeconds); }
    // The same, with `beforeOutbox` run in the frame the queue empties, after
    // the last opponent's turn and before the outbox is posted: a scripted
    // player acting there posts what it would post while the opponents wait,
    // in the same order, whatever the slice.
    void RunAISlice(const std::function<void()>& beforeOutbox);
    // The slice's turns alone: takes opponents from the queue's head and
    // runs their daily turns as RunAISlice does; answers how many ran.
    static int32_t RunOpponentTurns(std::deque<CCountryAI*>& queue, double sliceSeconds);
    // The slice the frames use (kOpponentSliceSeconds unless a test or tool
    // sets another: one opponent a frame, or unlimited). The results never
    // depend on it, only how many frames a day takes.
    double GetAISliceSeconds() const { return m_aiSliceSeconds; }
    void SetAISliceSeconds(double seconds) { m_aiSliceSeconds = seconds; }
    // A command of the authority's own game logic (debts, loans, the
    // opponents' orders): from a tick until the tick's opponents are done it
    // waits in the outbox, so the results never depend on how the turns fell
    // into frames; one posted while the session executes a command (an
    // opponent hearing of what a flushed order did) waits there too and goes
    // out with the next slice, the next tick held until then; otherwise it
    // goes to the current screen's session.
    void PostAuthorityCommand(std::unique_ptr<CCommand> command);
    // An order of a computer opponent: marked for the session's count of
    // the opponents' commands, then posted as the authority's own.
    void PostOpponentCommand(std::unique_ptr<CCommand> command);
    // The proposals the opponents answered in this game (not saved).
    int64_t GetOpponentAnswers() const { return m_opponentAnswers; }
    void CountOpponentAnswer() { ++m_opponentAnswers; }
    // What this game came to while played (not saved; afresh on entering a
    // new or loaded game, GameRunCounts.h).
    CGameRunCounts& GetRunCounts() { return *m_runCounts; }
    const CGameRunCounts& GetRunCounts() const { return *m_runCounts; }
    size_t GetOutboxSize() const { return m_outbox.size(); }
    // What waits in the outbox, in posting order.
    const std::vector<std::unique_ptr<CCommand>>& GetOutbox() const { return m_outbox; }
    bool IsOutboxHeld() const { return m_outboxHeld; }
    // One game day: the date moves on, the carried random state is checked
    // against the snapshot (an out-of-sync day is logged twice, takes the
    // carried state and tells the player once per game), a new snapshot is
    // taken, then the daily work, on a new month the monthly work, on a new
    // year the yearly work, and the queued deletions.
    void DailyTick(int32_t seed, int32_t count);
    bool HasShownOutOfSync() const { return m_outOfSyncShown; }
    // The authority marked the game's end (not saved: a game loaded goes on).
    // From the mark every order is refused, on every machine alike.
    void MarkGameEnded() { m_gameEnded = true; }
    bool HasGameEnded() const { return m_gameEnded; }
    // A stand-in for the day's work (its arguments say whether a month and
    // a year began): while one is installed the tick runs it in place of the
    // daily, monthly and yearly work, for tools that run a part of the world.
    using DayWork = std::function<void(bool newMonth, bool newYear)>;
    void SetDayWork(DayWork work) { m_dayWork = std::move(work); }
    // Called at the very end of every daily tick: a tool's look at the state
    // every machine holds at that point of the command stream.
    using TickObserver = std::function<void()>;
    void SetTickObserver(TickObserver observer) { m_tickObserver = std::move(observer); }
    // The steps of the tick (virtual: tests watch their order).
    virtual void DailyUpdate();
    virtual void MonthlyUpdate();
    virtual void YearlyUpdate();
    // The month's world market and building counts.
    void UpdateTradeGoods();
    // The yearly series of every country (saved under "income_statistics",
    // "nation_size_statistics", "inflation_statistics") and the years sampled
    // in this run.
    CGraphStatistics& GetIncomeStatistics() { return m_incomeStatistics; }
    CGraphStatistics& GetNationSizeStatistics() { return m_nationSizeStatistics; }
    CGraphStatistics& GetInflationStatistics() { return m_inflationStatistics; }
    const CGraphStatistics& GetIncomeStatistics() const { return m_incomeStatistics; }
    const CGraphStatistics& GetNationSizeStatistics() const { return m_nationSizeStatistics; }
    const CGraphStatistics& GetInflationStatistics() const { return m_inflationStatistics; }
    int32_t GetStatisticsYears() const { return m_statisticsYears; }

    // --- computer opponents (GameControllers.cpp) --------------------------
    // At the game's start, on the authority only: every country without a
    // human gets its opponent.
    void StartAI();
    // The country has an opponent on this machine (the authority's own
    // choices only; shared logic asks IsComputerControlled).
    bool HasAI(const CCountryTag& country) const;
    const std::vector<std::unique_ptr<CCountryAI>>& GetOpponents() const { return m_opponents; }
    const std::deque<CCountryAI*>& GetOpponentQueue() const { return m_opponentQueue; }
    // A human controller entry whose player is not in the game passes to the
    // computer (the front end's launch).
    void DropAbsentHumans();
    // The subscriber lists of the game events the opponents' agents hear of
    // (empty wherever no agent exists).
    CAIEventLists& GetAIEventLists() { return *m_aiEventLists; }
    // A human takes the country: on the authority its opponent leaves the
    // queue, is shut down and deleted (nothing of it answers the country's
    // offers or events any more). Nothing when it has none.
    void StopAI(const CCountryTag& country);
    // Every opponent leaves the queue, then is shut down and deleted; the
    // outbox is dropped and the clock starts afresh (a reset's step: nothing
    // of a finished game may post into the next).
    void ClearOpponents();

    // --- a new game (NewGameSetup.cpp) -------------------------------------
    // Once at start-up: the statistics, a reset, the controllers, the
    // empire, the colours of regions and culture groups, then
    // gameplaysettings.txt read as a game-state block.
    void SetupNewGame();
    // The gameplay settings file the set-up reads: with a mod only the mod's
    // own folder, else mod/ before the working folder; "" when none exists.
    static std::string FindGamePlaySettingsFile();

    // Units to delete after the day's work, in queueing order; an id whose
    // object has gone by then is dropped.
    void QueueUnitDeletion(const CUnit& unit);
    const std::deque<CId>& GetDeletionQueue() const { return m_deletionQueue; }
    // Takes the unit out of everything that refers to it, then destroys it
    // (natives' men go back to the province's natives). A unit its country
    // does not list is logged and left to its holder.
    void DeleteUnit(CUnit& unit);
    // True only while a unit object is being destroyed by DeleteUnit.
    bool IsDeletingUnit() const { return m_deletingUnit; }

    // Ids of objects made inside synchronised execution without a carried
    // id: every machine advances this counter alike (type 4712, prefix 0).
    CId CreateSynchronisedId();
    int32_t GetSynchronisedIdCounter() const { return m_synchronisedIdCounter; }

    // A ruler's conversion into a general is under way (one at a time).
    bool IsLeaderConversionPending() const { return m_leaderConversionPending; }
    void SetLeaderConversionPending(bool pending) { m_leaderConversionPending = pending; }

    CKT7Idler* GetCurrentScreen() const { return m_screen; }
    void SetCurrentScreen(CKT7Idler* screen) { m_screen = screen; }

    // --- the world-level records ---
    CFlags& GetFlags();
    CEmpire& GetEmpire();
    CPapacy& GetPapacy();
    const CPapacy& GetPapacy() const;
    CDiplomacy& GetDiplomacy();
    // Every running battle and siege.
    CCombatManager& GetCombatManager() { return *m_combats; }
    // The trade management the save holds (the running program installs it
    // as the game's with SetTradeManagement).
    CTradeManagement& GetTrade();
    // The advisor pools, made on first use (one pool per technology group
    // of the rules loaded by then).
    CAdvisorManagement& GetAdvisors() const;
    const CCountryTag& GetRevolutionTarget() const { return m_revolutionTarget; }
    // Stored as it is (no history entry).
    void SetRevolutionTarget(const CCountryTag& tag) { m_revolutionTarget = tag; }

    // Rebel factions in the order made; the list owns them. A new faction
    // gets the next number of the rebel counter (type 40).
    CRebelFaction& AddRebelFaction(std::unique_ptr<CRebelFaction> faction);
    // Ends every faction (each hands its provinces back) and empties the list.
    void ClearRebelFactions();
    const std::vector<std::unique_ptr<CRebelFaction>>& GetRebelFactions() const { return m_rebelFactions; }
    // The faction services (GameStateRebels.cpp). A new faction of the type
    // (or, when the type frees no nation there, of the type the province
    // would raise) rises in the province and raises its first army.
    CRebelFaction* CreateRebelFaction(CProvince& province, const CRebelType& type, int32_t size,
                                      const std::string& leader, const CCountryTag& friendTag);
    // The faction of the type freeing the nation the type would free there;
    // otherwise the last of the type at home in the province by its area.
    CRebelFaction* FindRebelFaction(const CProvince& province, const CRebelType& type) const;
    CRebelFaction* FindRebelFactionOfUnit(const CUnit& unit) const;
    CRebelFaction* FindRebelFactionInProvince(const CProvince& province) const;
    // Appends the factions rebelling against the country, in list order.
    void CollectRebelFactions(const CCountryTag& tag, std::vector<CRebelFaction*>& list) const;

    // --- the world's own processes ------------------------------------------
    // Up to eight computer countries get the lucky mark, by the gameplay
    // option luck (0 historical then random, 1 random, 2 none; LuckyNations.cpp).
    void ChooseLuckyNations();
    // The first daily step: succession wars whose cause has gone become
    // ordinary; wars three years old without occupation (revolutionary or
    // occupied ones after ten years) end in a white peace (WhitePeace.cpp).
    void UpdateSuccessionWars();
    // Some province owned by a country of the owners is controlled by a
    // country of the holders (not by its own owner).
    static bool HoldsProvincesOf(const std::vector<CCountryTag>& owners, const std::vector<CCountryTag>& holders);
    // "A", "A and B", "A ,B and C" (the localised AND).
    static std::string ListCountryNames(const std::vector<CCountryTag>& tags);
    // Contradictions between provinces, countries and relations, each a line
    // on the error log; only the accepted cultures are brought up to date
    // (ConsistencyCheck.cpp).
    void CheckConsistency();
    // The pirates' day (PirateSeas.cpp): on the authority, idle pirate
    // fleets are sent on as move orders through the outbox; then, with the
    // blockade technology, a new fleet may put to sea off a rich port.
    void UpdatePirates();
    // The sea zone of the best owned port for new pirates (null: none).
    CProvince* ChoosePirateSeaZone();
    // The sea zones where pirates last appeared, oldest first (at most 10).
    const std::vector<int32_t>& GetRecentPirateZones() const { return m_recentPirateZones; }
    void NotePirateZone(int32_t seaZone);

    // The country of the first tag takes the second (GameStateTagChange.cpp):
    // the two countries change places and every record follows its country
    // (what named the first tag names the second and the reverse; the
    // players and controllers too, alike on every machine); the country left
    // under the first takes its identity. Two equal tags, a tag of no
    // country, the placeholder, the rebels, natives or pirates on either
    // side: nothing but an Error line.
    void ChangeTag(const CCountryTag& from, const CCountryTag& to);

    // The next numbers of the saved counters (cardinals and rebel factions;
    // monarchs, leaders, advisors and units keep theirs with their classes).
    int32_t GetNextCardinalNumber() const { return m_nextCardinal; }
    void SetNextCardinalNumber(int32_t number) { m_nextCardinal = number; }
    // The rebel counter is the rebel manager's (one for factions, their
    // armies and regiments).
    int32_t GetNextRebelNumber() const;
    void SetNextRebelNumber(int32_t number);
    void SetSynchronisedIdCounter(int32_t counter) { m_synchronisedIdCounter = counter; }

    // --- the save block ---
    // Writes the game as a save (text); false, with the reason,
    // when the file cannot be written.
    bool Save(const std::string& file, std::string& error) const;
    // Resets the game and reads a save from the reader. False when the file
    // fails or the input ends inside a block: the game is then reset again
    // (a half-read game is never played on) and the failure logged.
    bool Load(CReader& reader);
    // Load from a disc file read as text. A file that does not open with a
    // save's header is refused with an Error line and read no further.
    bool LoadSaveFile(const std::string& path);
    // The file opens with a save's header: the date, then the player's
    // country, as every save is written. An empty file (a full disc, a write
    // cut off before its first line) or one with anything else first has
    // none; a file that cannot be opened throws the program's exception.
    static bool HasSaveHeader(const std::string& path);
    // The same for the reader's first two keys (the reader is used up).
    static bool HasSaveHeader(CReader& reader);
    // The country the header names as the save's player; empty for a file
    // without the header and for a save played by nobody ("---").
    static std::string ReadSavePlayer(const std::string& path);
    // Empties the game for a new one or a load: rebel factions, provinces,
    // countries, trade, advisors, relations, wars, the empire, the religions'
    // defenders and late dates. Players, controllers, date, deletion queue
    // and gameplay options stay.
    void Reset();
    // The saved counters back to 1 and every object the counters numbered
    // forgotten (before a save is read).
    void ResetObjectCounters();
    bool IsLoadedFromSave() const { return m_loadedFromSave; }
    // The ledger's sort memory: the column key and direction the player last
    // sorted each of its 30 pages by. Empty and false in every new or loaded
    // game, never saved nor hashed; a page outside 0..29 reads empty and
    // stores nothing.
    static constexpr int32_t kLedgerPages = 30;
    const std::string& GetLedgerSortColumn(int32_t page) const;
    bool IsLedgerSortAscending(int32_t page) const;
    void SetLedgerSort(int32_t page, const std::string& column, bool ascending);

    // The computer opponents' own generator, apart from the game's stream
    // (seeded from the clock; a save written by hand may seed it).
    int32_t GetAIRandom();
    void SeedAIRandom(int32_t seed);
    // How many numbers the opponents' generator has given (tests count a
    // routine's draws by it).
    int64_t GetAIRandomDraws() const { return m_aiRandomDraws; }
    // The generator of the computer's event choices, the authority's own
    // like the opponents' (seeded from the clock until a program seeds it).
    int32_t GetEventChoiceRandom();
    void SeedEventChoiceRandom(int32_t seed);
    void ClearLoadedFromSave() { m_loadedFromSave = false; }

    void WriteMembers(CWriter& writer) const override;
    // Each province and country is read from its first block only: a later
    // block of the same is logged and passed over (merged into the first, its
    // lists and objects would come twice, and the save written from that
    // would not read back the same).
    void Read(CReader& reader) override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Ids from a save must lie in 1 .. 2^31 - 2: a crafted or transferred
    // save must not overflow a counter or drive a sweep.
    static constexpr int32_t kHighestSavedNumber = 0x7FFFFFFE;
    static bool IsSavedNumberInRange(int64_t number) { return number >= 1 && number <= kHighestSavedNumber; }

private:
    void RunAISlice(double sliceSeconds, const std::function<void()>* beforeOutbox);
    struct SLedgerSort {
        std::string column;
        bool ascending = false;
    };
    std::array<SLedgerSort, kLedgerPages> m_ledgerSorts{};
    // The save's keys that are neither a fixed key nor handled above: a
    // province id, a country tag or a religion name.
    void ReadOtherKey(CReader& reader);
    void ReadSavedCounter(CReader& reader, int32_t keyId);
    void ReadIdRow(CReader& reader);
    void ReadGameplaySettings(CReader& reader);
    void ReadReligionRow(CReader& reader, CReligion& religion);
    void WriteIdRows(CWriter& writer) const;
    void WriteGameplaySettings(CWriter& writer) const;
    void WriteReligionRows(CWriter& writer) const;


    void DeleteQueuedUnits();
    // The tutorial's day in place of the opponents' turns: every country
    // the computer runs accepts each offer waiting for its answer.
    void AcceptTutorialOffers();
    // The clock's steps (GameClock.cpp): the factions' day and month (a
    // finished faction leaves the list) and the year's statistics points.
    void UpdateRebelFactionsDaily();
    void UpdateRebelFactionsMonthly();
    void AddYearlyStatistics();

    CKT7Date m_date;
    bool m_inGame = false;
    bool m_aiView = false;
    bool m_tutorial = false;
    int32_t m_tutorialChapter = 0;
    std::vector<SPlayerInfo> m_players;
    SPlayerInfo m_defaultPlayer;
    bool m_playersChanged = false;
    std::vector<int32_t> m_controllers;
    CCountryTag m_playerTag;
    int32_t m_randomSeed = 0;
    int32_t m_randomCount = 0;
    int32_t m_speed = 0;
    CGamePlaySettings m_gamePlaySettings;
    DayWork m_dayWork;
    TickObserver m_tickObserver;
    // The clock and the opponents.
    float m_clockAccumulator = 0.0f;
    // Before the opponents: their agents leave the lists as they go.
    std::unique_ptr<CAIEventLists> m_aiEventLists;
    std::vector<std::unique_ptr<CCountryAI>> m_opponents;
    std::deque<CCountryAI*> m_opponentQueue;
    std::vector<std::unique_ptr<CCommand>> m_outbox;
    bool m_outboxHeld = false;
    double m_aiSliceSeconds = kOpponentSliceSeconds;
    int64_t m_opponentAnswers = 0;
    std::unique_ptr<CGameRunCounts> m_runCounts;
    CGraphStatistics m_incomeStatistics;
    CGraphStatistics m_nationSizeStatistics;
    CGraphStatistics m_inflationStatistics;
    int32_t m_statisticsYears = 0;
    bool m_outOfSyncShown = false;
    bool m_gameEnded = false;
    std::deque<CId> m_deletionQueue;
    bool m_deletingUnit = false;
    int32_t m_synchronisedIdCounter = 0;
    CKT7Idler* m_screen = nullptr;
    bool m_leaderConversionPending = false;

    std::unique_ptr<CFlags> m_flags;
    CCountryTag m_revolutionTarget;
    std::unique_ptr<CEmpire> m_empire;
    std::unique_ptr<CPapacy> m_papacy;
    std::unique_ptr<CDiplomacy> m_diplomacy;
    std::unique_ptr<CCombatManager> m_combats;
    std::unique_ptr<CTradeManagement> m_trade;
    // Made on first use, also by a save (hence mutable).
    mutable std::unique_ptr<CAdvisorManagement> m_advisors;
    std::vector<std::unique_ptr<CRebelFaction>> m_rebelFactions;
    std::vector<int32_t> m_recentPirateZones;
    int32_t m_nextCardinal = 1;
    bool m_loadedFromSave = false;
    std::unique_ptr<CRandomGenerator> m_aiRandom;
    int64_t m_aiRandomDraws = 0;
    std::unique_ptr<CRandomGenerator> m_eventChoiceRandom;
    // While a save is read: the province ids and country indexes whose block
    // has been read.
    std::vector<bool> m_provinceBlocksRead;
    std::vector<bool> m_countryBlocksRead;
};

// The running game (null: none). Installing one installs it as the rules'
// game-state view too; the caller keeps it alive while it is installed.
void SetGameState(CGameState* state);
CGameState* GetGameState();
