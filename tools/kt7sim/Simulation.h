#pragma once
// kt7sim: a headless run of the game's economy over a world folder laid out
// like data/. It loads the rules and the map as the program does, runs the
// seeded set-up of a new game with its trade (the centres a new game wants,
// at least one, and travelling merchants of every country that holds land), then runs day
// by day, the random seed and each day posted as commands through a local
// session as the game posts them: each day the trade management's arrivals, and on the first of each
// month the world market, the trade management's month, every province's
// modifiers, every country's monthly pass and, on 1 January, the yearly pass.
// Each month it checks the trade and dumps each country's books and
// every centre of trade.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

class CCommand;
class CTradeManagement;

struct SSimulationOptions {
    std::string world;  // the working folder (a copy of data/ or data/ itself)
    int32_t months = 12;
    uint32_t seed = 1;
};

// One run, step by step: the benchmarks time the steps apart.
class CEconomySimulation {
public:
    CEconomySimulation();
    ~CEconomySimulation();
    CEconomySimulation(const CEconomySimulation&) = delete;
    CEconomySimulation& operator=(const CEconomySimulation&) = delete;

    // Enters the world folder, loads it as the program does and runs the
    // seeded set-up of a new game at the defines' start date; the travelling
    // merchants arrive within the options' months. False, with the reason in
    // `error`, when the world does not load.
    bool Start(const SSimulationOptions& options, std::string& error);
    // The next day: a daily tick posted through the local session, whose
    // execution moves the date on and runs RunTradeDay and, when the day
    // begins a month, RunMonthWork. True when a month began.
    bool RunDay();
    // Days until the first of the next month has run.
    void RunMonth();
    // One day on; true when the new day begins a month.
    bool AdvanceDay();
    // The trade management's daily step (every centre's arrivals).
    void RunTradeDay();
    // The month's steps in order: RunMarket, RunTrade, RunProvinces,
    // RunCountries, RunAdvisorsAndYear.
    void RunMonthWork();
    // The first of the next month at once, without the days between (the
    // month benchmark's step).
    void AdvanceMonth();
    void RunMarket();
    // The trade management's monthly step between the market and the
    // provinces.
    void RunTrade();
    void RunProvinces();
    void RunCountries();
    // The advisor management's monthly pass, then on 1 January the yearly pass.
    void RunAdvisorsAndYear();
    // What must hold of the trade right after a month's trade step (RunMonthWork
    // checks it there, before the provinces' modifiers change their trade
    // values): every owned province in
    // exactly one centre's list (and trading there), no province in a list
    // twice or unowned, each centre's total of merchants the sum of its
    // records and its value the sum of its provinces' trade values, every
    // record from 0 to the monopoly count and every total at most the places
    // of a centre. "" when all hold, else the first fault.
    std::string CheckTrade() const;
    // The first fault CheckTrade found in a month of the run; "" while none.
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
    // Posts one of the simulation's own commands through the session and
    // executes it.
    void PostOwnCommand(std::unique_ptr<CCommand> command);

    struct SState;
    std::unique_ptr<SState> m_state;
};

// Runs the simulation in the world folder and writes the dump to `out`,
// checking the trade after every month. The process's working folder is the
// world folder afterwards. False, with the reason in `error`, when the world
// does not load or a check fails (the dump then ends with that month).
bool RunSimulation(const SSimulationOptions& options, std::ostream& out, std::string& error);

// Copies a game data folder (data/ of the checkout) into `to`, leaving out
// what a run writes there: settings.txt, the logs, the lock file and the map
// caches. False, with the reason in `error`, when a file cannot be copied.
bool CopySimulationData(const std::string& from, const std::string& to, std::string& error);

// Reads "--world DIR --months N --seed S --dump FILE"; false with a message
// for anything else.
bool ParseSimulationArguments(int argc, const char* const* argv, SSimulationOptions& options, std::string& dump,
                              std::string& error);
