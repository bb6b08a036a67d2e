#pragma once
// The running game: its date, the players and who controls each country,
// the game speed, the random snapshot the daily tick carries, the gameplay
// options, the unit deletion queue and the current screen. It answers the
// rules' game-state view. This is the least the commands need; the world
// records, the clock and the daily, monthly and yearly work join it later
// (until then the day's work is a hook the running program installs).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/ObjectId.h"
#include "rules/CountryTag.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"

class CKT7Idler;
class CUnit;

// One human player of the game.
struct SPlayerInfo {
    std::string name;
    int32_t machineId = -1;
    CCountryTag tag;
    // The first player assigned to the country.
    bool primaryLocal = false;
    bool secondFlag = false;
};

// Who controls a country.
enum ECountryController : int32_t {
    CONTROLLER_COMPUTER = 0,
    CONTROLLER_LOCAL_HUMAN = 1,
    CONTROLLER_REMOTE_HUMAN = 2,
};

class CGameState : public CGameStateView {
public:
    // The machine id a game without a session answers for this machine.
    static constexpr int32_t kLocalMachineWithoutSession = 1;
    static constexpr int32_t kGameplayOptionCount = 14;
    static constexpr int32_t kRequiredGameplayOptions = 13;
    static constexpr int32_t kFastestSpeed = 4;

    CGameState();
    ~CGameState() override;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // The rules' view.
    const CKT7Date& GetCurrentDate() const override { return m_date; }
    int32_t GetPlayerCountryIndex() const override;
    bool IsComputerControlled(int32_t countryIndex) const override;
    int32_t GetGameplayOption(int32_t option) const override;
    bool IsInGame() const override { return m_inGame; }

    void SetCurrentDate(const CKT7Date& date) { m_date = date; }
    void SetInGame(bool inGame) { m_inGame = inGame; }

    // Players. FindPlayer answers the default entry (machine id -1) when no
    // entry has the machine id.
    const std::vector<SPlayerInfo>& GetPlayers() const { return m_players; }
    SPlayerInfo& FindPlayer(int32_t machineId);
    const SPlayerInfo* FindPlayerEntry(int32_t machineId) const;
    // The entry of this machine (the current screen's session), or null.
    const SPlayerInfo* GetLocalPlayer() const;
    void AddPlayer(const std::string& name, int32_t machineId);
    void RemovePlayer(int32_t machineId);
    bool HavePlayersChanged() const { return m_playersChanged; }
    void ClearPlayersChanged() { m_playersChanged = false; }

    // Controllers (ECountryController) by country index; 0 for a country
    // never set. Setting the local human also makes the country the player
    // tag.
    int32_t GetCountryController(const CCountryTag& country) const;
    void SetCountryController(const CCountryTag& country, int32_t controller);
    const CCountryTag& GetPlayerTag() const { return m_playerTag; }
    // The country passes to the computer.
    void SetAIControl(const CCountryTag& country);
    // Every country to the computer, every players entry to the empty tag.
    void ClearAllControllers();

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

    // One game day with the out-of-sync check of the carried random state,
    // then the day's work (the installed hook; its arguments say whether a
    // month and a year began) and the queued deletions.
    void DailyTick(int32_t seed, int32_t count);
    using DayWork = std::function<void(bool newMonth, bool newYear)>;
    void SetDayWork(DayWork work) { m_dayWork = std::move(work); }
    bool HasShownOutOfSync() const { return m_outOfSyncShown; }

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

private:
    void DeleteQueuedUnits();
    // The computer opponents' notice of a deleted army or navy; empty until
    // the opponents come.
    void OnUnitDeletedForOpponents(const CUnit& unit);

    CKT7Date m_date;
    bool m_inGame = false;
    std::vector<SPlayerInfo> m_players;
    SPlayerInfo m_defaultPlayer;
    bool m_playersChanged = false;
    std::vector<int32_t> m_controllers;
    CCountryTag m_playerTag;
    int32_t m_randomSeed = 0;
    int32_t m_randomCount = 0;
    int32_t m_speed = 0;
    std::array<int32_t, kGameplayOptionCount> m_options{};
    DayWork m_dayWork;
    bool m_outOfSyncShown = false;
    std::deque<CId> m_deletionQueue;
    bool m_deletingUnit = false;
    int32_t m_synchronisedIdCounter = 0;
    CKT7Idler* m_screen = nullptr;
    bool m_leaderConversionPending = false;
};

// The running game (null: none). Installing one installs it as the rules'
// game-state view too; the caller keeps it alive while it is installed.
void SetGameState(CGameState* state);
CGameState* GetGameState();
