#include "kt7sim/Simulation.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/Conversions.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "data/Random.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/WorldMarket.h"
#include "map/WorldSetup.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "system/System.h"

namespace {

// The running game as the simulation sees it: its date, no human player and
// the default gameplay options (normal difficulty).
class CSimulationGameView : public CGameStateView {
public:
    CSimulationGameView() { options[GAMEPLAY_DIFFICULTY] = 2; }
    const CKT7Date& GetCurrentDate() const override { return date; }
    int32_t GetGameplayOption(int32_t option) const override {
        return option >= 0 && option < static_cast<int32_t>(options.size()) ? options[static_cast<size_t>(option)] : 0;
    }
    bool IsInGame() const override { return true; }

    CKT7Date date;
    std::array<int32_t, 14> options{};
};

void WriteSimTable(std::ostream& out, const char* name, const CLedger::Table& table) {
    out << "  " << name << " =";
    for (CFixedPoint value : table) out << ' ' << FixedPointToString(value);
    out << "\n";
}

void DumpSimCountry(std::ostream& out, const CCountry& country) {
    out << country.GetTag().GetText() << " treasury = " << FixedPointToString(country.GetTreasury())
        << " income = " << FixedPointToString(country.GetEstimatedMonthlyIncome())
        << " current = " << FixedPointToString(country.GetCurrentIncome())
        << " inflation = " << FixedPointToString(country.GetInflation())
        << " prestige = " << FixedPointToString(country.GetPrestige())
        << " stability = " << FixedPointToString(country.GetStability())
        << " manpower = " << FixedPointToString(country.GetManpower()) << " cores =";
    for (int32_t id : country.GetCoreProvinces()) out << ' ' << id;
    out << " accepted =";
    for (const CCulture* culture : country.GetAcceptedCultures()) out << ' ' << culture->GetKey();
    out << "\n";
    WriteSimTable(out, "income", country.GetLedger().GetLastMonthIncome());
    WriteSimTable(out, "expense", country.GetLedger().GetLastMonthExpense());
}

// Countries from index 1 up, the placeholder left out.
template <class Work>
void ForEachSimCountry(Work&& work) {
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index)
        if (CCountry* country = table.GetCountryByIndex(index)) work(*country);
}

}  // namespace

bool ParseSimulationArguments(int argc, const char* const* argv, SSimulationOptions& options, std::string& dump,
                              std::string& error) {
    auto number = [&error](std::string_view text, auto& value) {
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (code != std::errc() || end != text.data() + text.size()) {
            error = "not a number: " + std::string(text);
            return false;
        }
        return true;
    };
    for (int i = 1; i < argc; i += 2) {
        const std::string_view key = argv[i];
        if (i + 1 >= argc) {
            error = "no value after " + std::string(key);
            return false;
        }
        const char* value = argv[i + 1];
        if (key == "--world") {
            options.world = value;
        } else if (key == "--dump") {
            dump = value;
        } else if (key == "--months") {
            if (!number(value, options.months)) return false;
        } else if (key == "--seed") {
            if (!number(value, options.seed)) return false;
        } else {
            error = "unknown argument " + std::string(key);
            return false;
        }
    }
    if (options.world.empty() || dump.empty()) {
        error = "--world and --dump are needed";
        return false;
    }
    if (options.months < 0) {
        error = "--months must not be negative";
        return false;
    }
    return true;
}

struct CEconomySimulation::SState {
    CStartUp startUp;
    CSimulationGameView view;
    CSession session{true};
    // The advisor pools the game state will hold, one per technology group
    // of the loaded rules.
    std::unique_ptr<CAdvisorManagement> advisors;
    bool running = false;
};

CEconomySimulation::CEconomySimulation() = default;

CEconomySimulation::~CEconomySimulation() { Stop(); }

bool CEconomySimulation::Start(const SSimulationOptions& options, std::string& error) {
    Stop();
    std::error_code code;
    std::filesystem::current_path(options.world, code);
    if (code) {
        error = "cannot enter " + options.world + ": " + code.message();
        return false;
    }
    m_state = std::make_unique<SState>();
    CStartUp& startUp = m_state->startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    if (!startUp.BuildTextDatabase()) {
        error = "the texts of " + options.world + " do not load";
        ShutdownSystem();
        m_state.reset();
        return false;
    }
    startUp.LoadDefines();
    LoadDatabases();
    m_state->running = true;
    if (!GetMap() || !GetMap()->IsBuilt()) {
        error = "the map of " + options.world + " does not load";
        Stop();
        return false;
    }

    GameRandomSeed = static_cast<int32_t>(options.seed);
    GameRandomDrawCount = 0;
    ResetGameRandom();
    m_state->view.date = GetDefines()->GetStartDate();
    SetGameStateView(&m_state->view);
    SetSession(&m_state->session);

    m_state->advisors = std::make_unique<CAdvisorManagement>();
    SWorldSetupOptions setup;
    setup.seed = options.seed;
    SetUpSeededWorld(setup);
    ClearGameRelations();
    // What entering a new game settles for every country: its totals, the
    // triggered modifiers that hold, its modifiers, manpower and inflation.
    ForEachSimCountry([](CCountry& country) {
        country.UpdateProvinceTotals();
        country.UpdateTriggeredModifiers();
        country.RebuildModifiers();
        country.UpdateMaxManpower();
        country.ApplyStartingInflation();
    });
    return true;
}

void CEconomySimulation::AdvanceMonth() {
    CKT7Date next = m_state->view.date;
    next.AddMonths(1);
    next.SetDay(0);
    m_state->view.date = next;
}

void CEconomySimulation::RunMarket() { UpdateTradeGoods(); }

void CEconomySimulation::RunProvinces() {
    // The provinces' monthly update comes later; until then each rebuilds
    // its modifiers.
    CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (CProvince* province = map.GetMapProvince(id)) province->UpdateModifiers();
}

void CEconomySimulation::RunCountries() {
    ForEachSimCountry([](CCountry& country) { country.UpdateMonthly(); });
}

void CEconomySimulation::RunAdvisorsAndYear() {
    m_state->advisors->MonthlyUpdate();
    if (m_state->view.date.GetMonth() == 0) ForEachSimCountry([](CCountry& country) { country.UpdateYearly(); });
}

void CEconomySimulation::RunMonth() {
    AdvanceMonth();
    RunMarket();
    RunProvinces();
    RunCountries();
    RunAdvisorsAndYear();
}

void CEconomySimulation::Dump(std::ostream& out) const {
    out << "month " << m_state->view.date.ToString() << " draws " << GameRandomDrawCount << "\n";
    ForEachSimCountry([&out](const CCountry& country) { DumpSimCountry(out, country); });
    out << "posted " << m_state->session.GetPostedCommands().size() << "\n";
}

void CEconomySimulation::Stop() {
    if (!m_state) return;
    if (m_state->running) {
        m_state->advisors.reset();
        ClearGameRelations();
        SetSession(nullptr);
        SetGameStateView(nullptr);
        ResetProvinces();
        DestroyDatabases();
    }
    ShutdownSystem();
    m_state.reset();
}

int32_t CEconomySimulation::GetProvinceCount() const { return GetMap() ? GetMap()->GetProvinceCount() : 0; }

int32_t CEconomySimulation::GetCountryCount() const { return GetCountryDatabase()->GetCount(); }

bool RunSimulation(const SSimulationOptions& options, std::ostream& out, std::string& error) {
    CEconomySimulation simulation;
    if (!simulation.Start(options, error)) return false;
    for (int32_t month = 0; month < options.months; ++month) {
        simulation.RunMonth();
        simulation.Dump(out);
    }
    simulation.Stop();
    return true;
}
