#include "kt7sim/Simulation.h"

#include "ingame/HeadlessGame.h"
#include "kt7sim/SimulationHistory.h"
#include "kt7sim/SimulationSetUp.h"

#include "kt7sim/EventLog.h"
#include "kt7sim/ScriptEffectCases.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "ai/AIStrategy.h"
#include "core/Blob.h"
#include "core/Conversions.h"
#include "core/MemoryFile.h"
#include "core/Exception.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Writer.h"
#include "game/EventFiring.h"
#include "game/GameState.h"
#include "ingame/BuildingRatings.h"
#include "ingame/KT7Idler.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "script/keywords/ScriptKeywords.h"
#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "map/WorldMarket.h"
#include "map/OwnerArea.h"
#include "map/ProvinceTemplate.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/GraphicalCultureType.h"
#include "rules/KT7Date.h"
#include "rules/TriggeredModifiers.h"
#include "rules/UnitType.h"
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
    out << " triggered =";
    for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) out << ' ' << modifier->GetName();
    out << "\n";
    WriteSimTable(out, "income", country.GetLedger().GetLastMonthIncome());
    WriteSimTable(out, "expense", country.GetLedger().GetLastMonthExpense());
}

// A country's computed strategy as its save writes it, one line per key.
void DumpSimStrategy(std::ostream& out, const CCountry& country) {
    CBlob text;
    {
        CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
        writer.WriteObject(KW_AI, country.GetAIStrategy());
    }
    out << country.GetTag().GetText() << ' ';
    for (size_t i = 0; i < text.GetSize(); ++i)
        if (text.GetData()[i] != '\r') out << static_cast<char>(text.GetData()[i]);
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

// --- constructions --------------------------------------------------------------------

// The stream's caller id of the countries' construction decisions.
constexpr int32_t kSimConstructionRandomCaller = 0;
// Each month a country with land draws once from this many: draws 0 to 3
// start a construction of one kind (colony, building, military, missionary)
// when the country has a place for it and the money, any other draw none.
constexpr int32_t kSimConstructionChoices = 16;
// A missionary works until it converts; its due day is a year away.
constexpr int32_t kSimMissionaryDays = 365;

// Constructions started by kind since the simulation started (the kinds'
// keywords are consecutive: colony, building, military, missionary).
std::array<int32_t, 4> g_simStarted{};

CProvince* SimProvinceAt(int32_t id) {
    const CMap& map = *GetMap();
    return id >= 0 && id < map.GetProvinceCount() ? map.GetMapProvince(id) : nullptr;
}

// A draw of 0 .. count - 1 to choose among candidates (no draw for one).
size_t SimConstructionPick(size_t count) {
    return count > 1 ? static_cast<size_t>(GetRandom(kSimConstructionRandomCaller)) % count : 0;
}

// Pays the cost when the treasury holds it.
bool SimPay(CCountry& country, CFixedPoint cost) {
    if (country.GetTreasury() < cost) return false;
    country.SetTreasury(country.GetTreasury() - cost);
    return true;
}

// The creators' order: the kind is made, given its subject, its country
// and its dates (today to the due day), then added to the province.
void SimAddConstruction(std::unique_ptr<CConstruction> construction, CCountry& country, CProvince& province,
                        int32_t days) {
    ++g_simStarted[static_cast<size_t>(construction->GetType() - KW_COLONY_CONSTRUCTION)];
    const CKT7Date& today = GetCurrentGameDate();
    CKT7Date due = today;
    due.AddDays(std::max(days, 0));
    construction->SetCountry(country.GetTag());
    construction->SetDates(today, due);
    province.AddConstruction(std::move(construction));
}

// Whether the country holds and controls the province.
bool SimHolds(const CCountry& country, const CProvince& province) {
    return province.GetOwnerTag() == country.GetTag() && province.GetControllerTag() == country.GetTag();
}

// Colonists from an owned province to an unowned land neighbour the country
// may colonise.
void SimStartColony(CCountry& country) {
    std::vector<std::pair<CProvince*, CProvince*>> candidates;  // (origin, target)
    std::vector<int32_t> seen;
    for (int32_t id : country.GetProvinces()) {
        CProvince* origin = SimProvinceAt(id);
        if (!origin || !origin->GetTemplate()) continue;
        for (const SNeighbor& n : origin->GetTemplate()->GetNeighbors()) {
            CProvince* target = SimProvinceAt(n.id);
            if (!target || target->HasOwner() || !target->IsLand()) continue;
            if (std::find(seen.begin(), seen.end(), n.id) != seen.end()) continue;
            seen.push_back(n.id);
            if (country.IsValidColonyTarget(n.id)) candidates.emplace_back(origin, target);
        }
    }
    if (candidates.empty()) return;
    const auto [origin, target] = candidates[SimConstructionPick(candidates.size())];
    if (!SimPay(country, country.GetColonizationCost(target->GetId()))) return;
    auto colony = std::make_unique<CColonyConstruction>();
    colony->SetBuiltType(origin);
    SimAddConstruction(std::move(colony), country, *target, country.GetColonistTravelTime(target->GetId()));
}

// A building the country may build in one of its provinces and can pay for.
void SimStartBuilding(CCountry& country) {
    const CBuildingDatabase& buildings = *GetBuildingDatabase();
    std::vector<std::pair<CProvince*, const CBuilding*>> candidates;
    for (int32_t id : country.GetProvinces()) {
        CProvince* province = SimProvinceAt(id);
        if (!province || !SimHolds(country, *province)) continue;
        for (size_t index = 1; index < buildings.GetCount(); ++index) {
            const CBuilding* building = buildings.GetByIndex(static_cast<int64_t>(index));
            if (building && building->IsValid() && country.CanBuildBuilding(*building, id) &&
                country.GetBuildingCost(*building) <= country.GetTreasury())
                candidates.emplace_back(province, building);
        }
    }
    if (candidates.empty()) return;
    const auto [province, building] = candidates[SimConstructionPick(candidates.size())];
    if (!SimPay(country, country.GetBuildingCost(*building))) return;
    auto construction = std::make_unique<CBuildingConstruction>();
    construction->SetBuiltType(building);
    SimAddConstruction(std::move(construction), country, *province, building->GetTime());
}

// A regiment of a type the capital recruits; its unit and regiment ids
// are drawn as the posting machine draws them for its order.
void SimStartMilitary(CCountry& country) {
    CProvince* capital = SimProvinceAt(country.GetCapital());
    if (!capital || !SimHolds(country, *capital)) return;
    std::vector<const CSubUnitDefinition*> types;
    capital->GetRecruitableLandTypes(types);
    // A country whose capital names no type of its own raises any land type.
    if (types.empty()) {
        const CSubUnitDefinitionDatabase& table = GetSubUnitDefinitionDatabase();
        for (size_t index = 0; index < table.GetCount(); ++index) {
            const CSubUnitDefinition* type = table.GetByIndex(static_cast<int64_t>(index));
            if (type && type->IsValid() && type->IsLand()) types.push_back(type);
        }
    }
    if (types.empty()) return;
    const CSubUnitDefinition* type = types[SimConstructionPick(types.size())];
    if (!SimPay(country, country.GetUnitCost(type->GetCategory(), false))) return;
    const CId unit = CreateNewId();
    const CId regiment = CreateNewId();
    auto construction = std::make_unique<CMilitaryConstruction>();
    construction->SetBuiltType(type);
    construction->SetIds(unit, regiment);
    SimAddConstruction(std::move(construction), country, *capital,
                       country.GetUnitBuildTime(type->GetCategory(), capital->GetId(), false));
}

// A missionary to an owned province of another religion. A country whose
// land all follows its religion (the seeded world's, and colonies settle in
// the colonists' faith) sends one to any of its provinces without civil
// work, where it ends on its first day.
void SimStartMissionary(CCountry& country) {
    std::vector<CProvince*> candidates;
    std::vector<CProvince*> ownFaith;
    for (int32_t id : country.GetProvinces()) {
        CProvince* province = SimProvinceAt(id);
        if (!province || !SimHolds(country, *province) || province->HasCivilConstruction()) continue;
        (province->GetReligion() != country.GetReligion() ? candidates : ownFaith).push_back(province);
    }
    if (candidates.empty()) candidates.swap(ownFaith);
    if (candidates.empty()) return;
    CProvince* province = candidates[SimConstructionPick(candidates.size())];
    if (!SimPay(country, country.GetMissionaryCost(province->GetId()))) return;
    SimAddConstruction(std::make_unique<CMissionaryConstruction>(), country, *province, kSimMissionaryDays);
}

// "SEED:MONTHS": an earlier game of the run.
bool ReadEarlierGame(std::string_view text, std::vector<SSimulationOptions::SEarlierGame>& games, std::string& error) {
    const size_t colon = text.find(':');
    SSimulationOptions::SEarlierGame game;
    const std::string_view seed = text.substr(0, colon);
    const std::string_view months = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    const auto [seedEnd, seedCode] = std::from_chars(seed.data(), seed.data() + seed.size(), game.seed);
    const auto [monthsEnd, monthsCode] = std::from_chars(months.data(), months.data() + months.size(), game.months);
    if (months.empty() || seedCode != std::errc() || seedEnd != seed.data() + seed.size() || monthsCode != std::errc() ||
        monthsEnd != months.data() + months.size() || game.months < 0) {
        error = "not SEED:MONTHS: " + std::string(text);
        return false;
    }
    games.push_back(game);
    return true;
}

// "one", "unlimited" or a number of seconds, not negative.
bool ReadSimulationAISlice(std::string_view text, std::optional<double>& slice, std::string& error) {
    if (text == "one") {
        // Any time passed exceeds it: the slice stops after each opponent.
        slice = -1.0;
        return true;
    }
    if (text == "unlimited") {
        slice = std::numeric_limits<double>::infinity();
        return true;
    }
    double seconds = 0.0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (code != std::errc() || end != text.data() + text.size() || !(seconds >= 0.0)) {
        error = "--ai-slice needs seconds, one or unlimited, not " + std::string(text);
        return false;
    }
    slice = seconds;
    return true;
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
    // A number of days or players: not negative.
    auto count = [&error, &number](std::string_view text, int32_t& value) {
        if (!number(text, value)) return false;
        if (value >= 0) return true;
        error = "not a count: " + std::string(text);
        return false;
    };
    for (int i = 1; i < argc; i += 2) {
        const std::string_view key = argv[i];
        // The options without a value.
        if (key == "--random-log" || key == "--plain") {
            (key == "--plain" ? options.plain : options.randomLog) = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            error = "no value after " + std::string(key);
            return false;
        }
        const char* value = argv[i + 1];
        // One line per option.
        if (key == "--world") options.world = value;
        else if (key == "--dump") dump = value;
        else if (key == "--load") options.load = value;
        else if (key == "--save") options.save = value;
        else if (key == "--resave") options.resave = value;
        else if (key == "--months") { if (!number(value, options.months)) return false; }
        else if (key == "--days") { if (!count(value, options.days)) return false; }
        else if (key == "--seed") { if (!number(value, options.seed)) return false; }
        else if (key == "--events") options.events = value;
        else if (key == "--play") options.play = value;
        else if (key == "--answer") {
            EHeadlessAnswer answer;
            if (!ParseHeadlessAnswer(value, answer)) {
                error = "--answer needs accept, decline or wait, not " + std::string(value);
                return false;
            }
            options.answer = value;
        }
        else if (key == "--debug-log") options.debugLog = value;
        else if (key == "--orders") options.orders = value;
        else if (key == "--hash-log") options.hashLog = value;
        else if (key == "--notice-log") options.noticeLog = value;
        else if (key == "--ai-dump") options.aiDump = value;
        else if (key == "--ai-slice") { if (!ReadSimulationAISlice(value, options.aiSlice, error)) return false; }
        else if (key == "--host") { if (!count(value, options.hostPort)) return false; }
        else if (key == "--join") options.join = value;
        else if (key == "--players") { if (!count(value, options.players)) return false; }
        else if (key == "--transfer-port") { if (!count(value, options.transferPort)) return false; if (options.transferPort > 65535) { error = "not a port: " + std::string(value); return false; } }
        else if (key == "--chronicle") options.chronicle = value;
        else if (key == "--before") { if (!ReadEarlierGame(value, options.before, error)) return false; }
        else if (key == "--start" || key == "--via") { if (!ReadSimulationHistoryDate(value, key == "--start" ? options.start : options.via, error)) return false; }
        else if (ReadSimulationScriptArgument(std::string(key), value, options.script)) continue;
        else {
            error = "unknown argument " + std::string(key);
            return false;
        }
    }
    // A save holds the game, not the world folder it was played on.
    if (options.world.empty()) {
        error = options.load.empty() ? "--world is needed" : "--load needs the save's --world";
        return false;
    }
    if (options.script.script.empty() != options.script.out.empty()) {
        error = "--script and --out go together";
        return false;
    }
    if (options.hostPort >= 0 && !options.join.empty()) {
        error = "--host and --join exclude each other";
        return false;
    }
    // A host counts the players that hold countries, its own among them.
    if ((options.hostPort >= 0 || !options.join.empty()) && options.play.empty()) {
        error = "--host and --join need --play";
        return false;
    }
    if (!options.resave.empty() && options.load.empty()) {
        error = "--resave needs --load";
        return false;
    }
    if (dump.empty() && options.save.empty() && options.resave.empty() && options.events.empty() &&
        options.script.out.empty() && options.hashLog.empty() && options.aiDump.empty() && options.chronicle.empty() &&
        options.noticeLog.empty()) {
        error = "--dump, --save, --resave, --events, --hash-log, --notice-log, --ai-dump, --chronicle or --out is needed";
        return false;
    }
    // The chronicle tells the played country.
    if (!options.chronicle.empty() && options.play.empty()) {
        error = "--chronicle needs --play";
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
    // The first fault the trade or province check found in a month ("" while
    // none).
    std::string tradeFault;
    // The event log (--events) and its file.
    std::ofstream eventFile;
    std::unique_ptr<CSimEventLog> events;
    bool running = false;
};

CEconomySimulation::CEconomySimulation() = default;

CEconomySimulation::~CEconomySimulation() { Stop(); }

bool CEconomySimulation::Start(const SSimulationOptions& options, std::string& error) {
    Stop();
    std::string world = options.world;
    std::error_code code;
    world = std::filesystem::absolute(world, code).lexically_normal().string();
    if (!world.empty() && world.back() == '/') world.pop_back();
    std::filesystem::current_path(world, code);
    if (code) {
        error = "cannot enter " + world + ": " + code.message();
        return false;
    }
    m_state = std::make_unique<SState>();
    g_simStarted.fill(0);
    CStartUp& startUp = m_state->startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    RegisterCommands();
    RegisterScriptKeywords();
    startUp.CreateDataFolders();
    if (!startUp.BuildTextDatabase()) {
        error = "the texts of " + options.world + " do not load";
        ShutdownSystem();
        m_state.reset();
        return false;
    }
    startUp.LoadDefines();
    m_state->running = true;
    try {
        // The program loads these with its graphics, before the databases:
        // the countries and native types name them.
        LoadGraphicalCultureTypes();
        LoadDatabases();
    } catch (const CException& e) {
        error = "the rules of " + options.world + " do not load: " + e.GetDescription();
        Stop();
        return false;
    }
    if (!GetMap() || !GetMap()->IsBuilt()) {
        error = "the map of " + options.world + " does not load";
        Stop();
        return false;
    }

    CGameState& game = m_state->game;
    SetGameState(&game);
    // A new game's state: every country to the computer, the map's and the
    // cultures' colours, the world's gameplaysettings.txt when it has one.
    game.SetupNewGame();
    game.SetCurrentDate(GetDefines()->GetStartDate());
    game.SetInGame(true);
    SetTradeManagement(&game.GetTrade());
    m_state->session = std::make_unique<CSession>("InitialSession", SESSION_MODE_LOCAL, nullptr);
    m_state->screen.SetSession(m_state->session.get());
    game.SetCurrentScreen(&m_state->screen);
    SetSession(m_state->session.get());
    if (options.aiSlice) game.SetAISliceSeconds(*options.aiSlice);
    // The opponents' own generator and the computer's event choices come
    // from the seed, as in the program: without it they would start from
    // the clock and two runs of one seed would differ.
    game.SeedAIRandom(static_cast<int32_t>(options.seed));
    SeedEventChoiceRandom(static_cast<int32_t>(options.seed));
    if (!StartSimPlay(options, error)) {
        Stop();
        return false;
    }
    if (!options.load.empty()) {
        if (LoadSave(options.load, options.seed, error)) {
            // Entering the loaded game as every machine does (it draws); a
            // load that runs no month only reads the save and writes it back.
            if (options.months > 0) StartSimGame(false, game.GetAdvisors(), nullptr);
            UpdateBuildingRatings(game);
            game.StartAI();
            return true;
        }
        Stop();
        return false;
    }

    PostOwnCommand(std::make_unique<CSetRandomSeed>(static_cast<int32_t>(options.seed), 0));
    SetUpSimulationHistory(options.start, options.via,
                           [this](std::unique_ptr<CCommand> command) { PostOwnCommand(std::move(command)); });
    ForEachSimCountry([](CCountry& country) {
        country.UpdateProvinceTotals();
        country.RebuildModifiers();
    });

    // The trade: the centres, entering the new game as the game does (the
    // countries' start places their merchants, the game's month runs once),
    // the travelling merchants; then every country's opponent.
    CTradeManagement& trade = game.GetTrade();
    MakeSimCentres(trade);
    StartSimGame(true, game.GetAdvisors(), [&game] { game.MonthlyUpdate(); });
    const CKT7Date& today = game.GetCurrentDate();
    CKT7Date end = today;
    end.AddMonths(std::max(options.merchantMonths, 1));
    const int64_t days = (static_cast<int64_t>(end.GetTimeCount()) - static_cast<int64_t>(today.GetTimeCount())) /
                         CGregorianDate::kMicrosecondsPerDay;
    SendSimMerchants(trade, today, static_cast<int32_t>(days));
    // The buildings' worth at the start, as the in-game screen rates them:
    // nothing of an earlier game in the process remains.
    UpdateBuildingRatings(game);
    game.StartAI();
    return true;
}

bool CEconomySimulation::StartSimPlay(const SSimulationOptions& options, std::string& error) {
    if (!options.play.empty()) {
        const CCountryTag tag = GetCountryDatabase()->FindTag(options.play);
        CCountry* country = tag.IsValid() ? GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()) : nullptr;
        if (!country) {
            error = "no country " + options.play + " to play";
            return false;
        }
        m_state->game.SetCountryController(tag, CONTROLLER_LOCAL_HUMAN);
        country->SetAutoSendMerchants(true);
    }
    if (!options.events.empty()) {
        m_state->eventFile.open(options.events, std::ios::binary);
        if (!m_state->eventFile) {
            error = "cannot write " + options.events;
            return false;
        }
        m_state->events = std::make_unique<CSimEventLog>(m_state->eventFile);
    }
    return true;
}

bool CEconomySimulation::LoadSave(const std::string& file, uint32_t seed, std::string& error) {
    CGameState& game = m_state->game;
    // The game state's load resets the world first (provinces, countries,
    // trade, pools, relations) and relinks the trade; a failed load leaves a
    // fresh game.
    if (!game.LoadSaveFile(file)) {
        error = "the save " + file + " does not load (the game log says why)";
        return false;
    }
    // What a loaded game settles before its first day: the provinces'
    // modifiers and owner areas, each country's totals and modifiers.
    CMap& map = *GetMap();
    for (int32_t id = 0; id < map.GetProvinceCount(); ++id)
        if (CProvince* province = map.GetMapProvince(id)) province->UpdateModifiers();
    BuildOwnerAreas();
    ForEachSimCountry([](CCountry& country) {
        country.UpdateProvinceTotals();
        country.UpdateTriggeredModifiers();
        country.RebuildModifiers();
        country.UpdateMaxManpower();
    });
    // A save holds no random stream: the loaded game's comes from the seed
    // posted as the game posts one, drawn from its start.
    PostOwnCommand(std::make_unique<CSetRandomSeed>(static_cast<int32_t>(seed), 0));
    return true;
}

bool CEconomySimulation::Save(const std::string& file, std::string& error) const {
    return m_state->game.Save(file, error);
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

void CEconomySimulation::RunTradeDay() { m_state->game.GetTrade().DailyUpdate(); }

void CEconomySimulation::RunCountryDays() {
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 0; index < table.GetCount(); ++index)
        if (CCountry* country = table.GetCountryByIndex(index)) country->UpdateDaily();
}

void CEconomySimulation::RunProvinceDays() {
    CMap& map = *GetMap();
    for (int32_t id = 0; id < map.GetProvinceCount(); ++id)
        if (CProvince* province = map.GetMapProvince(id)) province->DailyUpdate();
}

bool CEconomySimulation::RunDay() {
    // The clock posts the tick as the game's frame does once a day has
    // gathered; its execution runs the game's day, month and year. The
    // opponents' queue is run empty and what the day posted goes out before
    // the next tick.
    CGameState& game = m_state->game;
    CSession& session = *m_state->session;
    const int32_t month = game.GetCurrentDate().GetMonth();
    ++m_state->ownCommands;
    game.AdvanceTime(CGameState::GetDayLength(game.GetGameSpeed()));
    session.Update();
    while (!game.GetOpponentQueue().empty() || game.IsOutboxHeld() || game.GetOutboxSize() > 0) {
        game.RunAISlice();
        session.Update();
    }
    const bool newMonth = game.GetCurrentDate().GetMonth() != month;
    if (m_state->events) m_state->events->EndDay(newMonth);
    if (!newMonth) return false;
    // The month's checks and the countries' orders of the month.
    if (m_state->tradeFault.empty()) m_state->tradeFault = CheckTradeParts(false);
    if (m_state->tradeFault.empty()) m_state->tradeFault = CheckProvinces();
    RunConstructions();
    return true;
}

void CEconomySimulation::RunMonth() {
    while (!RunDay()) {
    }
}

void CEconomySimulation::RunMarket() { UpdateTradeGoods(); }

void CEconomySimulation::RunTrade() { m_state->game.GetTrade().MonthlyUpdate(); }

void CEconomySimulation::RunProvinces() {
    CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (CProvince* province = map.GetMapProvince(id)) province->MonthlyUpdate();
}

void CEconomySimulation::RunConstructions() { RunSimulationConstructions(); }

void RunSimulationConstructions() {
    ForEachSimCountry([](CCountry& country) {
        if (country.GetProvinces().empty()) return;
        switch (GetRandom(kSimConstructionRandomCaller) % kSimConstructionChoices) {
            case 0: SimStartColony(country); break;
            case 1: SimStartBuilding(country); break;
            case 2: SimStartMilitary(country); break;
            case 3: SimStartMissionary(country); break;
            default: break;
        }
    });
}

void CEconomySimulation::RunCountries() {
    ForEachSimCountry([](CCountry& country) { country.UpdateMonthly(); });
}

void CEconomySimulation::RunAdvisorsAndYear() {
    m_state->game.GetAdvisors().MonthlyUpdate();
    if (m_state->game.GetCurrentDate().GetMonth() == 0) ForEachSimCountry([](CCountry& country) { country.UpdateYearly(); });
}

void CEconomySimulation::RunMonthWork() {
    RunMarket();
    RunTrade();
    // Checked before the provinces' month changes their trade values.
    if (m_state->tradeFault.empty()) m_state->tradeFault = CheckTrade();
    RunProvinces();
    if (m_state->tradeFault.empty()) m_state->tradeFault = CheckProvinces();
    // The orders of the month come before the countries' pass, which counts
    // what is under way.
    RunConstructions();
    RunCountries();
    RunAdvisorsAndYear();
}

std::string CEconomySimulation::CheckProvinces() const { return CheckSimulationProvinces(); }

std::string CheckSimulationProvinces() {
    const CMap& map = *GetMap();
    const CKT7Date& today = GetCurrentGameDate();
    const std::string when = " on " + today.ToString();
    for (int32_t id = 0; id < map.GetProvinceCount(); ++id) {
        const CProvince* province = map.GetMapProvince(id);
        if (!province) continue;
        for (const CConstruction* construction : province->GetConstructions())
            if (construction->GetType() != KW_MISSIONARY_CONSTRUCTION &&
                !(construction->GetCompletionDate() > today))
                return "province " + std::to_string(id) + " keeps a construction due on " +
                       construction->GetCompletionDate().ToString() + when;
        const std::vector<CUnit*>& listed = province->GetUnits().GetUnits();
        auto& shown = const_cast<CProvince*>(province)->GetUnitDisplayOrder();
        bool agree = listed.size() == shown.size();
        for (const CUnit* unit : listed)
            if (std::count(shown.begin(), shown.end(), unit) != 1 || std::count(listed.begin(), listed.end(), unit) != 1)
                agree = false;
        if (!agree)
            return "province " + std::to_string(id) + " lists " + std::to_string(listed.size()) + " units and shows " +
                   std::to_string(shown.size()) + " otherwise" + when;
    }
    return {};
}

std::string CEconomySimulation::CheckTrade() const { return CheckTradeParts(true); }

std::string CEconomySimulation::CheckTradeParts(bool values) const { return CheckSimulationTrade(values); }

std::string CheckSimulationTrade(bool values) {
    const CTradeManagement& trade = *GetTradeManagement();
    const CMap& map = *GetMap();
    const std::string when = " on " + GetCurrentGameDate().ToString();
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
        if (values && value != centre->GetValue())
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

std::array<int32_t, 4> CEconomySimulation::GetStartedConstructions() const { return g_simStarted; }

const std::string& CEconomySimulation::GetTradeFault() const { return m_state->tradeFault; }

CTradeManagement* CEconomySimulation::GetTrade() const { return m_state ? &m_state->game.GetTrade() : nullptr; }

void CEconomySimulation::Dump(std::ostream& out) const {
    // Every valid posted command took an identity.
    const auto& endpoint = static_cast<const CLocalEndpoint&>(m_state->session->GetEndpoint());
    DumpSimulationMonth(out, static_cast<int64_t>(endpoint.GetNextIdentity()) - 1 - m_state->ownCommands);
}

namespace {

std::string SimObjectId(const CId& id) { return std::to_string(id.GetType()) + "." + std::to_string(id.GetNumber()); }

int32_t SimProvinceId(const CProvince* province) { return province ? province->GetId() : 0; }

// One line a unit, then one a sub-unit: what a save keeps of them that two
// processes must agree on (stranded flags and combat links are not saved).
// An embarked army names the fleet that carries it.
void DumpSimUnit(std::ostream& out, const CUnit& unit) {
    out << "unit " << unit.GetOwner().GetText() << ' ' << (unit.IsArmy() ? "army" : "navy") << ' '
        << SimObjectId(unit.GetId()) << " \"" << unit.GetName() << "\" at " << SimProvinceId(unit.GetLocation())
        << " previous " << SimProvinceId(unit.GetPreviousProvince()) << " leader ";
    if (unit.HasLeader())
        out << SimObjectId(unit.GetLeader()->GetId()) << " \"" << unit.GetLeader()->GetName() << '"';
    else
        out << '-';
    out << " friend " << (unit.GetFriendTag().IsValid() ? unit.GetFriendTag().GetText() : std::string("-"));
    out << " path";
    for (int32_t id : unit.GetPath()) out << ' ' << id;
    out << " progress " << FixedPointToString(unit.GetMovementProgress());
    if (const auto* army = dynamic_cast<const CArmy*>(&unit); army && army->GetCarrier())
        out << " aboard " << SimObjectId(army->GetCarrier()->GetId());
    out << "\n";
    for (const CSubUnit* sub : unit.GetSubUnits())
        out << "  " << (sub->GetType() ? sub->GetType()->GetName() : std::string("?")) << ' '
            << FixedPointToString(sub->GetStrength()) << ' ' << FixedPointToString(sub->GetMorale()) << " home "
            << SimProvinceId(sub->GetHome()) << "\n";
}

}  // namespace

void DumpSimulationStrategies(std::ostream& out) {
    out << "strategies " << GetCurrentGameDate().ToString() << "\n";
    ForEachSimCountry([&out](const CCountry& country) { DumpSimStrategy(out, country); });
}

void DumpSimulationMonth(std::ostream& out, int64_t posted) {
    out << "month " << GetCurrentGameDate().ToString() << " draws " << GameRandomDrawCount << "\n";
    // The strategies once a year, beside the one at the start.
    if (GetCurrentGameDate().GetDayOfYear() == 0) DumpSimulationStrategies(out);
    ForEachSimCountry([&out](const CCountry& country) { DumpSimCountry(out, country); });
    if (const CTradeManagement* trade = GetTradeManagement())
        for (const auto& centre : trade->GetCentersOfTrade()) DumpSimCentre(out, *centre);
    out << "posted " << posted << "\n";
    ForEachSimCountry([&out](const CCountry& country) {
        for (const auto& unit : country.GetUnits()) DumpSimUnit(out, *unit);
    });
}

void MakeSimulationCentres(CTradeManagement& trade) { MakeSimCentres(trade); }

void SendSimulationMerchants(const CTradeManagement& trade, int32_t months) {
    const CKT7Date& today = GetCurrentGameDate();
    CKT7Date end = today;
    end.AddMonths(std::max(months, 1));
    const int64_t days = (static_cast<int64_t>(end.GetTimeCount()) - static_cast<int64_t>(today.GetTimeCount())) /
                         CGregorianDate::kMicrosecondsPerDay;
    SendSimMerchants(trade, today, static_cast<int32_t>(days));
}

void CEconomySimulation::Stop() {
    if (!m_state) return;
    if (m_state->running) {
        if (m_state->events) m_state->events->End();
        m_state->events.reset();
        // The opponents first, then what refers to provinces and countries.
        m_state->game.ClearOpponents();
        m_state->game.GetAdvisors().ClearPools();
        SetTradeManagement(nullptr);
        m_state->game.GetTrade().Clear();
        DestroyNullCenter();
        ClearGameRelations();
        ResetConstructionQueries();
        SetSession(nullptr);
        m_state->game.SetCurrentScreen(nullptr);
        SetGameState(nullptr);
        m_state->session.reset();
        ResetProvinces();
        DestroyDatabases();
    }
    ClearCommands();
    ClearScriptKeywords();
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
        if (relative.filename().string().rfind("flagfiles.", 0) == 0) continue;  // the flag atlas cache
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
