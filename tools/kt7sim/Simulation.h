#pragma once
// kt7sim: a headless run of the game's economy over a world folder laid out
// like data/. It loads the rules and the map as the program does, runs the
// seeded set-up of a new game, then runs the first of each month: the world
// market, every province's modifiers, every country's monthly pass and, on
// 1 January, the yearly pass. It dumps each country's books per month.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

struct SSimulationOptions {
    std::string world;  // the working folder (a copy of data/ or data/ itself)
    int32_t months = 12;
    uint32_t seed = 1;
};

// One run, step by step: the benchmark times the steps apart.
class CEconomySimulation {
public:
    CEconomySimulation();
    ~CEconomySimulation();
    CEconomySimulation(const CEconomySimulation&) = delete;
    CEconomySimulation& operator=(const CEconomySimulation&) = delete;

    // Enters the world folder, loads it as the program does and runs the
    // seeded set-up of a new game at the defines' start date. False, with the
    // reason in `error`, when the world does not load.
    bool Start(const SSimulationOptions& options, std::string& error);
    // The first of the next month: AdvanceMonth, then the steps in order.
    void RunMonth();
    void AdvanceMonth();
    void RunMarket();
    void RunProvinces();
    void RunCountries();
    // The advisor management's monthly pass, then on 1 January the yearly pass.
    void RunAdvisorsAndYear();
    // The month's lines of every country.
    void Dump(std::ostream& out) const;
    // Tears the world down; the destructor does it too.
    void Stop();

    int32_t GetProvinceCount() const;
    int32_t GetCountryCount() const;

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};

// Runs the simulation in the world folder and writes the dump to `out`. The
// process's working folder is the world folder afterwards. False, with the
// reason in `error`, when the world does not load.
bool RunSimulation(const SSimulationOptions& options, std::ostream& out, std::string& error);

// Reads "--world DIR --months N --seed S --dump FILE"; false with a message
// for anything else.
bool ParseSimulationArguments(int argc, const char* const* argv, SSimulationOptions& options, std::string& dump,
                              std::string& error);
