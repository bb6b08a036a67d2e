#include "kt7sim/Simulation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "core/Conversions.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "map/WorldMarket.h"
#include "map/WorldSetup.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "session/LocalEndpoint.h"
#include "session/Session.h"
#include "system/System.h"

namespace {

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

// The stream's caller id of the set-up's merchant draws.
constexpr int32_t kSimTradeRandomCaller = 0;
// Travelling merchants a country sends at the set-up: one, and one more for
// every few provinces it holds, up to a cap.
constexpr int32_t kSimMerchantsPerProvinces = 3;
constexpr int32_t kSimMostMerchantsSent = 8;

// A draw of 0 .. count - 1 from the game's stream (0 for an empty range).
int32_t SimTradeDraw(int32_t count) { return count > 0 ? GetRandom(kSimTradeRandomCaller) % count : 0; }

// The centres a new game starts with: a world with history files names
// them, the seeded world has none, so the set-up makes as many as the
// management wants, each from the best candidate as its month makes one,
// and at least one, so that a world too small to want one has trade too.
void MakeSimCentres(CTradeManagement& trade) {
    const int32_t wanted = std::max(trade.GetWantedCenterCount(), 1);
    while (static_cast<int32_t>(trade.GetCentersOfTrade().size()) < wanted) {
        const size_t before = trade.GetCentersOfTrade().size();
        trade.BuildCandidates();
        trade.CreateFromBestCandidate();
        if (trade.GetCentersOfTrade().size() == before) break;
        trade.AssignAllProvinces();
    }
    trade.AssignAllProvinces();
    trade.AssignColours();
}

// Every country that holds land sends travelling merchants, from index 1
// up: each to the centre its capital trades in or, every other one, to a
// centre drawn at random; each arrives on a day drawn within the run, so the
// days have arrivals, placements and competitions to do throughout.
void SendSimMerchants(const CTradeManagement& trade, const CKT7Date& start, int32_t days) {
    const auto& centres = trade.GetCentersOfTrade();
    if (centres.empty()) return;
    ForEachSimCountry([&](const CCountry& country) {
        const int32_t provinces = static_cast<int32_t>(country.GetProvinces().size());
        if (provinces == 0) return;
        const CMap& map = *GetMap();
        const int32_t capitalId = country.GetCapital();
        const CProvince* capital =
            capitalId > 0 && capitalId < map.GetProvinceCount() ? map.GetMapProvince(capitalId) : nullptr;
        const CCenterOfTrade* home = capital ? capital->GetCenterOfTrade() : nullptr;
        const int32_t sent = std::min(1 + provinces / kSimMerchantsPerProvinces, kSimMostMerchantsSent);
        for (int32_t i = 0; i < sent; ++i) {
            const CCenterOfTrade* centre = home && home->IsValid() && i % 2 == 0
                                               ? home
                                               : centres[static_cast<size_t>(SimTradeDraw(static_cast<int32_t>(centres.size())))].get();
            CKT7Date arrival = start;
            arrival.AddDays(1 + SimTradeDraw(days));
            if (CCoTMerchant* record = centre->GetMerchantRecord(country.GetTag().GetIndex())) record->AddEnroute(arrival);
        }
    });
}

void DumpSimCentre(std::ostream& out, const CCenterOfTrade& centre) {
    const CProvince* location = centre.GetLocation();
    out << "cot " << (location ? location->GetId() : 0) << " value = " << FixedPointToString(centre.GetValue())
        << " stagnation = " << FixedPointToString(centre.GetStagnation()) << " provinces = "
        << centre.GetProvinces().size() << " merchants = " << centre.GetTotalMerchants();
    int32_t travelling = 0;
    for (int32_t index = 0; index < centre.GetRecordCount(); ++index) {
        const CCoTMerchant& record = *centre.GetMerchantRecord(index);
        travelling += static_cast<int32_t>(record.GetEnroute().size());
        if (record.GetMerchantCount() > 0)
            out << ' ' << record.GetTag().GetText() << ' ' << record.GetMerchantCount() << ' '
                << FixedPointToString(record.GetValue());
    }
    out << " enroute = " << travelling << "\n";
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
    // The running game: its date, no human player and the default gameplay
    // options (normal difficulty).
    CGameState game;
    // A game without network: the random seed and every day are commands
    // through its frame, as a networked game would receive them.
    std::unique_ptr<CSession> session;
    CKT7Idler screen;
    // The commands the simulation posted itself (the seed and the days);
    // the others are the countries' orders.
    uint32_t ownCommands = 0;
    // The advisor pools the game state will hold, one per technology group
    // of the loaded rules.
    std::unique_ptr<CAdvisorManagement> advisors;
    // The trade management the game state will hold.
    std::unique_ptr<CTradeManagement> trade;
    // The first fault the trade check found right after a month's trade
    // step ("" while none).
    std::string tradeFault;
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
    RegisterCommands();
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

    CGameState& game = m_state->game;
    game.SetCurrentDate(GetDefines()->GetStartDate());
    game.SetInGame(true);
    SetGameState(&game);
    m_state->session = std::make_unique<CSession>("InitialSession", SESSION_MODE_LOCAL, nullptr);
    m_state->screen.SetSession(m_state->session.get());
    game.SetCurrentScreen(&m_state->screen);
    SetSession(m_state->session.get());
    game.SetDayWork([this](bool newMonth, bool) {
        RunTradeDay();
        if (newMonth) RunMonthWork();
    });
    PostOwnCommand(std::make_unique<CSetRandomSeed>(static_cast<int32_t>(options.seed), 0));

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

    // The trade: its colours for the centres and the culture groups, the
    // centres and the travelling merchants.
    m_state->trade = std::make_unique<CTradeManagement>();
    CTradeManagement& trade = *m_state->trade;
    SetTradeManagement(&trade);
    trade.LoadColours();
    trade.ColourCultureGroups();
    MakeSimCentres(trade);
    const CKT7Date& today = game.GetCurrentDate();
    CKT7Date end = today;
    end.AddMonths(std::max(options.months, 1));
    const int64_t days = (static_cast<int64_t>(end.GetTimeCount()) - static_cast<int64_t>(today.GetTimeCount())) /
                         CGregorianDate::kMicrosecondsPerDay;
    SendSimMerchants(trade, today, static_cast<int32_t>(days));
    return true;
}

void CEconomySimulation::PostOwnCommand(std::unique_ptr<CCommand> command) {
    ++m_state->ownCommands;
    m_state->session->PostCommand(std::move(command));
    m_state->session->Update();
}

void CEconomySimulation::AdvanceMonth() {
    CKT7Date next = m_state->game.GetCurrentDate();
    next.AddMonths(1);
    next.SetDay(0);
    m_state->game.SetCurrentDate(next);
}

bool CEconomySimulation::AdvanceDay() {
    CKT7Date next = m_state->game.GetCurrentDate();
    const int32_t month = next.GetMonth();
    next.AddDays(1);
    m_state->game.SetCurrentDate(next);
    return next.GetMonth() != month;
}

void CEconomySimulation::RunTradeDay() { m_state->trade->DailyUpdate(); }

bool CEconomySimulation::RunDay() {
    // The day's work runs inside the tick's execution (the game state's day
    // work above).
    const CGameState& game = m_state->game;
    const int32_t month = game.GetCurrentDate().GetMonth();
    PostOwnCommand(std::make_unique<CDailyTickCommand>(game.GetRandomSeed(), game.GetRandomCount()));
    return game.GetCurrentDate().GetMonth() != month;
}

void CEconomySimulation::RunMonth() {
    while (!RunDay()) {
    }
}

void CEconomySimulation::RunMarket() { UpdateTradeGoods(); }

void CEconomySimulation::RunTrade() { m_state->trade->MonthlyUpdate(); }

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
    if (m_state->game.GetCurrentDate().GetMonth() == 0) ForEachSimCountry([](CCountry& country) { country.UpdateYearly(); });
}

void CEconomySimulation::RunMonthWork() {
    RunMarket();
    RunTrade();
    // Checked before the provinces' modifiers change their trade values.
    if (m_state->tradeFault.empty()) m_state->tradeFault = CheckTrade();
    RunProvinces();
    RunCountries();
    RunAdvisorsAndYear();
}

std::string CEconomySimulation::CheckTrade() const {
    const CTradeManagement& trade = *m_state->trade;
    const CMap& map = *GetMap();
    const std::string when = " on " + m_state->game.GetCurrentDate().ToString();
    const auto name = [](const CCenterOfTrade& centre) {
        return "centre " + std::to_string(centre.GetLocation() ? centre.GetLocation()->GetId() : 0);
    };
    // First the lists: how many hold each province, and whom they hold.
    std::vector<int32_t> lists(static_cast<size_t>(map.GetProvinceCount()), 0);
    for (const auto& centre : trade.GetCentersOfTrade()) {
        for (const CProvince* province : centre->GetProvinces()) {
            const int32_t id = province->GetId();
            if (id < 0 || id >= map.GetProvinceCount())
                return name(*centre) + " lists province " + std::to_string(id) + when;
            ++lists[static_cast<size_t>(id)];
            if (!province->HasOwner()) return name(*centre) + " lists unowned province " + std::to_string(id) + when;
            if (province->GetCenterOfTrade() != centre.get())
                return "province " + std::to_string(id) + " is in the list of " + name(*centre) +
                       " but trades elsewhere" + when;
        }
    }
    if (!trade.GetCentersOfTrade().empty()) {
        for (int32_t id = 0; id < map.GetProvinceCount(); ++id) {
            const CProvince* province = map.GetMapProvince(id);
            const int32_t count = lists[static_cast<size_t>(id)];
            if (province && province->HasOwner() && count != 1)
                return "owned province " + std::to_string(id) + " is in " + std::to_string(count) + " centres' lists" +
                       when;
        }
    }
    // Then each centre's sums and bounds.
    const int32_t places = CCenterOfTrade::GetPlaceCount();
    const int32_t monopoly = CCenterOfTrade::GetMonopolyCount();
    for (const auto& centre : trade.GetCentersOfTrade()) {
        CFixedPoint value;
        for (const CProvince* province : centre->GetProvinces()) value = value + province->GetTradeValue();
        if (value != centre->GetValue())
            return name(*centre) + " has value " + FixedPointToString(centre->GetValue()) + ", its provinces " +
                   FixedPointToString(value) + when;
        int32_t sum = 0;
        for (int32_t index = 0; index < centre->GetRecordCount(); ++index) {
            const CCoTMerchant& record = *centre->GetMerchantRecord(index);
            if (record.GetMerchantCount() < 0 || record.GetMerchantCount() > monopoly)
                return name(*centre) + " holds " + std::to_string(record.GetMerchantCount()) + " merchants of " +
                       std::string(record.GetTag().GetText()) + when;
            sum += record.GetMerchantCount();
        }
        if (sum != centre->GetTotalMerchants())
            return name(*centre) + " counts " + std::to_string(centre->GetTotalMerchants()) +
                   " merchants, its records " + std::to_string(sum) + when;
        if (sum > places) return name(*centre) + " holds " + std::to_string(sum) + " merchants" + when;
    }
    return {};
}

const std::string& CEconomySimulation::GetTradeFault() const { return m_state->tradeFault; }

CTradeManagement* CEconomySimulation::GetTrade() const { return m_state ? m_state->trade.get() : nullptr; }

void CEconomySimulation::Dump(std::ostream& out) const {
    out << "month " << m_state->game.GetCurrentDate().ToString() << " draws " << GameRandomDrawCount << "\n";
    ForEachSimCountry([&out](const CCountry& country) { DumpSimCountry(out, country); });
    for (const auto& centre : m_state->trade->GetCentersOfTrade()) DumpSimCentre(out, *centre);
    // Every valid posted command took an identity.
    const auto& endpoint = static_cast<const CLocalEndpoint&>(m_state->session->GetEndpoint());
    out << "posted " << endpoint.GetNextIdentity() - 1 - m_state->ownCommands << "\n";
}

void CEconomySimulation::Stop() {
    if (!m_state) return;
    if (m_state->running) {
        m_state->advisors.reset();
        SetTradeManagement(nullptr);
        m_state->trade.reset();
        DestroyNullCenter();
        ClearGameRelations();
        SetSession(nullptr);
        m_state->game.SetCurrentScreen(nullptr);
        SetGameState(nullptr);
        m_state->session.reset();
        ResetProvinces();
        DestroyDatabases();
    }
    ClearCommands();
    ShutdownSystem();
    m_state.reset();
}

int32_t CEconomySimulation::GetProvinceCount() const { return GetMap() ? GetMap()->GetProvinceCount() : 0; }

int32_t CEconomySimulation::GetCountryCount() const { return GetCountryDatabase()->GetCount(); }

bool CopySimulationData(const std::string& from, const std::string& to, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path source(from);
    std::error_code code;
    for (fs::recursive_directory_iterator it(source, code), end; !code && it != end; it.increment(code)) {
        const fs::path relative = it->path().lexically_relative(source);
        const std::string top = relative.begin()->string();
        if (top == "logs" || top == "kt7game.lock" || top.rfind("settings.txt", 0) == 0) continue;
        if (relative.string().rfind("map/cache", 0) == 0) continue;
        if (it->is_directory())
            fs::create_directories(fs::path(to) / relative, code);
        else
            fs::copy_file(it->path(), fs::path(to) / relative, fs::copy_options::overwrite_existing, code);
        if (code) {
            error = "cannot copy " + it->path().string() + ": " + code.message();
            return false;
        }
    }
    if (code) error = "cannot read " + from + ": " + code.message();
    return !code;
}

bool RunSimulation(const SSimulationOptions& options, std::ostream& out, std::string& error) {
    CEconomySimulation simulation;
    if (!simulation.Start(options, error)) return false;
    for (int32_t month = 0; month < options.months; ++month) {
        simulation.RunMonth();
        simulation.Dump(out);
        error = simulation.GetTradeFault();
        if (!error.empty()) {
            simulation.Stop();
            return false;
        }
    }
    simulation.Stop();
    return true;
}
