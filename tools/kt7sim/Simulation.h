#pragma once
// kt7sim: the game program itself, always headless, over a world folder laid
// out like data/ (RunSimulation runs the program's whole start-up, so the
// world's logs are written as the game writes them). What it adds to the
// game's own course: the set-up moves the history to --start (by way of
// --via) before the start, a new game gets the centres of trade it wants
// (at least one) before it is entered and travelling merchants of every
// country that holds land after; each day is looked at once its opponents
// are done, and after each month's first day the countries start their
// constructions, the trade, the constructions and the provinces' unit lists
// are checked and each country's books and every centre of trade dumped.
// The save at the end is the game's, so it holds neither the world folder
// nor a random stream (a loaded run's stream starts afresh from its seed).
//
// CEconomySimulation is the same run in steps, set up without the program
// (its own start of the rules, the map and a new game) for the benchmarks,
// the fuzz targets and the tests that time or break single steps.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kt7sim/ScriptCases.h"

class CCommand;
class CTradeManagement;

struct SSimulationOptions {
    std::string world;  // the working folder (a copy of data/ or data/ itself)
    int32_t months = 12;
    // With 0 or more: the run ends that many days after the start instead
    // (months then only say when the set-up's merchants arrive by).
    int32_t days = -1;
    uint32_t seed = 1;
    // The set-up's travelling merchants arrive within this many months
    // (not the run's months: a shorter run is the start of a longer one).
    int32_t merchantMonths = 12;
    // A save of a run over `world` to start from instead of the seeded
    // set-up (the loaded run's stream starts from `seed`, drawn from its
    // start), and the file the run is saved to at its end. Empty: none.
    std::string load;
    std::string save;
    // With --load: the loaded game written here as read, before the game is
    // entered, with the save's own player seated unless `play` names one.
    std::string resave;
    // The event log's file (empty: none) and the country the local player
    // plays (empty: none; its messages enter the event log and it sends
    // merchants automatically).
    std::string events;
    std::string play;
    // "accept", "decline" or "wait" (the default): how the player answers
    // the offers made to its country.
    std::string answer;
    // Condition cases evaluated after the set-up, with their results file.
    SSimulationScriptFiles script;
    // The game's start date (empty: the defines' start) and a date the
    // set-up goes to first (empty: none).
    std::string start;
    std::string via;
    // The program's debug log ("--debug-log FILE", "-" for the messages
    // stream): the lines of the channels without a log file (Error lines
    // among them). Empty: dropped.
    std::string debugLog;
    // "--random-log" (no value): every draw of the game's stream and the
    // units' and combats' diagnostic lines on the Random channel, which goes
    // to the debug log.
    bool randomLog = false;
    // Commands in text form with the day to post each (ingame/PlayerOrders.h);
    // empty: none.
    std::string orders;
    // The hash log (HashLog.h): a line per executed daily tick. Empty: none.
    std::string hashLog;
    // "--notice-log FILE": a line per settled day, the date and whether the
    // screen shows the autosave's notice ("DATE saving" or "DATE -").
    // Empty: none.
    std::string noticeLog;
    // The opponents' view (AIDump.h), written on each month's first day once
    // its opponents are done and what they posted has run. Empty: none.
    std::string aiDump;
    // "--ai-slice SECONDS|one|unlimited": the real seconds of the opponents'
    // turns a frame runs (one: one opponent a frame, unlimited: all at once);
    // unset: the game's own slice.
    std::optional<double> aiSlice;
    // A networked game: hosted on the loopback port (0: a free one, printed)
    // and started once `players` players hold countries, or joined at
    // "ADDRESS:PORT". The simulation's own monthly constructions, which no
    // command carries, are left out of a networked game.
    int32_t hostPort = -1;
    int32_t players = 1;
    std::string join;
    // The TCP port a host sends the save of --load on and a joiner takes it
    // from (0 on a host: a free one, printed); -1: the game's setting.
    int32_t transferPort = -1;
    // The machine report's processor speed measure; empty: none (the report
    // says 0 MHz; the game's own measure busy-waits a second).
    std::function<int32_t()> measureCpuSpeed;
    // "--before SEED:MONTHS", repeatable: plain headless games played first in
    // the same program run, one after the other, each a new game of the seed
    // for the months; the run above follows the last one's end.
    struct SEarlierGame {
        int32_t seed = 1;
        int32_t months = 0;
    };
    std::vector<SEarlierGame> before;
    // "--chronicle FILE": the end-of-game chronicle of the played country
    // (--play) written at the run's end, one ruler after the other. Empty:
    // none.
    std::string chronicle;
    // "--plain" (no value): the game's own course alone, as kt7game
    // --headless plays it: no centres of trade made before the start, no
    // travelling merchants of the set-up, no monthly constructions and no
    // played country sending its merchants by itself. What those add draws
    // from the game stream and takes object ids, so only a plain run holds
    // the state the game holds from the same seed and orders.
    bool plain = false;
};

// One run, step by step: the benchmarks time the steps apart.
class CEconomySimulation {
public:
    CEconomySimulation();
    ~CEconomySimulation();
    CEconomySimulation(const CEconomySimulation&) = delete;
    CEconomySimulation& operator=(const CEconomySimulation&) = delete;

    // Enters the world folder, loads it as the program does and sets a new
    // game up from the world's history at the start date (the travelling
    // merchants arriving within the options' merchant months), or reads the
    // options' save. False, with the reason in `error`, when the world or
    // the save does not load.
    bool Start(const SSimulationOptions& options, std::string& error);
    // Writes the game state's save (text form). False, with the reason,
    // when the file cannot be written.
    bool Save(const std::string& file, std::string& error) const;
    // The next day: the clock's daily tick through the local session, the
    // opponents' turns and what the day posted; on a new month the checks
    // and RunConstructions. True when a month began.
    bool RunDay();
    // Days until the first of the next month has run.
    void RunMonth();
    // One day on; true when the new day begins a month.
    bool AdvanceDay();
    // The trade management's daily step (every centre's arrivals).
    void RunTradeDay();
    // Every country's day, index 0 up (the placeholder included).
    void RunCountryDays();
    // Every province's day, id 0 up.
    void RunProvinceDays();
    // The month's steps of the economy alone, for the benchmarks: RunMarket,
    // RunTrade, RunProvinces, RunConstructions, RunCountries,
    // RunAdvisorsAndYear.
    void RunMonthWork();
    // The first of the next month at once, without the days between (the
    // month benchmark's step).
    void AdvanceMonth();
    void RunMarket();
    // The trade management's monthly step between the market and the
    // provinces.
    void RunTrade();
    // Every province's month, id 1 up.
    void RunProvinces();
    void RunCountries();
    // The advisor management's monthly pass, then on 1 January the yearly pass.
    void RunAdvisorsAndYear();
    // The countries' orders of the month, index 1 up: each that holds land
    // draws once and may start a construction of one kind (colonists to an
    // unowned neighbour it may colonise, a building it may build, a regiment
    // in its capital with ids drawn as the posting machine draws them, a
    // missionary to an owned city of another religion) when it can pay.
    void RunConstructions();
    // What must hold of the trade right after a month's trade step: every
    // owned province in exactly one centre's list (and trading there), no
    // province in a list twice or unowned, each centre's total of merchants
    // the sum of its records and its value the sum of its provinces' trade
    // values, every record from 0 to the monopoly count and every total at
    // most the places of a centre. "" when all hold, else the first fault.
    std::string CheckTrade() const;
    // What must hold of the provinces after a month's work: no construction
    // but a missionary is still there on or after its due day, and a
    // province's unit list and its display order hold the same units once.
    // "" when all hold, else the first fault.
    std::string CheckProvinces() const;
    // Constructions the run started (a load starts counting afresh) by kind:
    // colonies, buildings, military, missionaries.
    std::array<int32_t, 4> GetStartedConstructions() const;
    // The first fault CheckTrade or CheckProvinces found in a month of the
    // run; "" while none.
    const std::string& GetTradeFault() const;
    // The month's lines of every country and every centre of trade.
    void Dump(std::ostream& out) const;
    // Tears the world down; the destructor does it too.
    void Stop();

    int32_t GetProvinceCount() const;
    int32_t GetCountryCount() const;
    // The simulation's trade management (null before Start).
    CTradeManagement* GetTrade() const;

private:
    // CheckTrade, the centres' values left out with `values` false: after
    // the game's whole month (which runs the provinces' month right after
    // the trade's) the provinces' trade values have moved on.
    std::string CheckTradeParts(bool values) const;
    // Posts one of the simulation's own commands through the session and
    // executes it.
    void PostOwnCommand(std::unique_ptr<CCommand> command);
    // Loads the save through the game state, settles what a loaded game
    // settles and posts the seed of the loaded game's stream.
    bool LoadSave(const std::string& file, uint32_t seed, std::string& error);
    // Hands the played country to the local player and opens the event log.
    bool StartSimPlay(const SSimulationOptions& options, std::string& error);

    struct SState;
    std::unique_ptr<SState> m_state;
};

// Runs the game program headless in the world folder (its start-up, logs
// and teardown) with the simulation's additions and writes the dump to
// `out`, checking the trade and the provinces after every month, and saves
// it at the end when the options name a save. The program's progress lines
// go to `progress` and its messages to `messages` (both dropped when null).
// The process's working folder is the world folder afterwards. False, with
// the reason in `error`, when the world does not load or a check fails (the
// dump then ends with that month).
bool RunSimulation(SSimulationOptions options, std::ostream& out, std::string& error,
                   std::ostream* progress = nullptr, std::ostream* messages = nullptr);

// The simulation's steps on the running game (RunSimulation's and
// CEconomySimulation's): the centres a new game wants (at least one), the
// travelling merchants arriving within that many months, the countries'
// constructions of the month, the checks (CheckTrade, CheckProvinces; the
// centres' values left out with `values` false) and the month's dump lines
// with the count of orders the countries posted.
void MakeSimulationCentres(CTradeManagement& trade);
void SendSimulationMerchants(const CTradeManagement& trade, int32_t months);
void RunSimulationConstructions();
std::string CheckSimulationTrade(bool values);
std::string CheckSimulationProvinces();
void DumpSimulationMonth(std::ostream& out, int64_t posted);
// Every country's computed strategy, as saved, under the date.
void DumpSimulationStrategies(std::ostream& out);

// Copies a game data folder (data/ of the checkout) into `to`, leaving out
// what a run writes there: settings.txt, the logs, the lock file and the map
// caches. False, with the reason in `error`, when a file cannot be copied.
bool CopySimulationData(const std::string& from, const std::string& to, std::string& error);

// Reads "--world DIR --load FILE --months N --seed S --dump FILE --save FILE
// --start DATE --via DATE": the world (also with a save to load), a dump or a
// save to write, the history's start date and a date to pass first; false
// with a message for anything else. The files are taken as they are (RunSimulation makes
// them absolute before entering the world folder).
bool ParseSimulationArguments(int argc, const char* const* argv, SSimulationOptions& options, std::string& dump,
                              std::string& error);
