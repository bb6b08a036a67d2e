// kt7sim's run: the game program's own start-up and headless game, with
// the simulation's additions at the points the headless game offers them.
#include "kt7sim/Simulation.h"
#include "kt7sim/SimulationSetUp.h"

#include "kt7sim/AIDump.h"
#include "kt7sim/DiplomacyTally.h"
#include "kt7sim/EventLog.h"
#include "game/HashLog.h"
#include "kt7sim/ScriptEffectCases.h"
#include "kt7sim/SimulationHistory.h"
#include "ingame/PlayerOrders.h"
#include "kt7sim/SaveTransfer.h"
#include "kt7sim/WorldInvariants.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "chronicle/ChronicleGather.h"
#include "commands/SetupCommands.h"
#include "core/Exception.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "ingame/HeadlessGame.h"
#include "ingame/KT7Idler.h"
#include "main/HistoryWiring.h"
#include "main/StartUp.h"
#include "map/TradeManagement.h"
#include "rules/Defines.h"
#include "rules/KT7Date.h"
#include "session/LocalEndpoint.h"
#include "session/Session.h"

namespace {

class CSimulationWatcher : public CHeadlessGameWatcher {
public:
    CSimulationWatcher(const SSimulationOptions& options, std::ostream& out, CSimSaveTransfer* saveTransfer,
                       std::ostream* progress)
        : m_options(options), m_out(out), m_saveTransfer(saveTransfer), m_progress(progress) {}
    ~CSimulationWatcher() override {
        CloseEvents();
        CloseHashLog();
    }

    void PostSetUp(CSession& session) override {
        m_session = &session;
        if (m_saveTransfer) m_saveTransfer->Attach(session);
        // The orders are read once the registry knows the game's commands.
        if (!m_options.orders.empty()) {
            std::vector<SPlayerOrder> orders;
            if (!ReadPlayerOrders(m_options.orders, orders, m_failure)) return;
            m_orders = CPlayerOrderQueue(std::move(orders));
        }
        // The played country sends its merchants by itself (a local game's
        // choice: no command carries it to the other machines).
        if (!m_options.play.empty() && !IsNetworked() && !m_options.plain) {
            const CCountryTag tag = GetCountryDatabase()->FindTag(m_options.play);
            if (CCountry* country = tag.IsValid() ? GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()) : nullptr)
                country->SetAutoSendMerchants(true);
        }
        if (!m_options.events.empty()) {
            m_eventFile.open(m_options.events, std::ios::binary);
            if (m_eventFile)
                m_events = std::make_unique<CSimEventLog>(m_eventFile);
            else
                m_failure = "cannot write " + m_options.events;
        }
        // The run's diplomacy is counted by the event log when there is
        // one, else by a tally of its own.
        if (!m_events) m_diplomacy = std::make_unique<CSimDiplomacyTally>();
        // The set-up screen's date choice: the history to the via date and
        // back to the start (the defines' when none is given); the host's.
        if (!session.IsAuthority()) return;
        if (!m_options.via.empty()) session.PostCommand(std::make_unique<CSetHistoryDate>(CKT7Date(m_options.via)));
        if (!m_options.start.empty() || !m_options.via.empty())
            session.PostCommand(std::make_unique<CSetHistoryDate>(
                m_options.start.empty() ? GetDefines()->GetStartDate() : CKT7Date(m_options.start)));
    }

    std::string FrontEndFrame(CSession& session, bool seated, bool& hold) override {
        return m_saveTransfer ? m_saveTransfer->FrontEndFrame(session, seated, hold) : std::string();
    }

    void BeforeEntering(CGameState& state, bool newGame) override {
        if (!newGame) {
            std::string error;
            if (!m_options.resave.empty() && !state.Save(m_options.resave, error)) m_failure = error;
            return;
        }
        if (m_options.plain) return;
        // The centres are chosen from the countries' settled totals: their
        // trade efficiency counts the technology the history left them (the
        // game's start builds the same bonuses again).
        const CCountryDatabase& table = *GetCountryDatabase();
        for (int32_t index = 1; index < table.GetCount(); ++index)
            if (CCountry* country = table.GetCountryByIndex(index)) {
                country->UpdateProvinceTotals();
                country->GetTechnologyStatus().RebuildBonuses();
                country->RebuildModifiers();
            }
        MakeSimulationCentres(state.GetTrade());
        m_newGame = true;
    }

    std::string Started(CGameState& state, CKT7Date& endDate) override {
        if (!m_failure.empty()) return m_failure;
        if (m_saveTransfer) m_saveTransfer->End();
        if (m_newGame) SendSimulationMerchants(state.GetTrade(), m_options.merchantMonths);
        if (m_events) m_events->Begin();
        m_firstIdentity = NextIdentity();
        std::string error;
        if (!m_options.script.script.empty() && !RunSimulationScriptCases(m_options.script, error)) return error;
        if (m_options.months == 0) {
            if (m_out) {
                DumpSimulationSetUp(m_out);
                DumpSimulationHistory(m_out);
                DumpScriptHeldState(m_out);
            }
        }
        // Months end on their first days: the run ends on the first of the
        // month that many months on (at once for none); days count from the
        // start.
        endDate = state.GetCurrentDate();
        if (m_options.days >= 0) {
            endDate.AddDays(m_options.days);
        } else if (m_options.months > 0) {
            endDate.SetDay(0);
            endDate.AddMonths(m_options.months);
        }
        if (m_out && (m_options.months > 0 || m_options.days > 0)) DumpSimulationStrategies(m_out);
        PostOrders(state.GetCurrentDate());
        if (m_options.aiSlice) state.SetAISliceSeconds(*m_options.aiSlice);
        // The chronicle's file is opened now, so that one that cannot be
        // written fails the run instead of passing unnoticed at its end.
        if (!m_options.chronicle.empty()) {
            m_chronicleFile.open(m_options.chronicle, std::ios::binary);
            if (!m_chronicleFile) return "cannot write " + m_options.chronicle;
        }
        if (!m_options.aiDump.empty()) {
            m_aiDumpFile.open(m_options.aiDump, std::ios::binary);
            if (!m_aiDumpFile) return "cannot write " + m_options.aiDump;
        }
        if (!m_options.noticeLog.empty()) {
            m_noticeFile.open(m_options.noticeLog, std::ios::binary);
            if (!m_noticeFile) return "cannot write " + m_options.noticeLog;
        }
        if (!m_options.hashLog.empty()) {
            m_hashFile.open(m_options.hashLog, std::ios::binary);
            if (!m_hashFile) return "cannot write " + m_options.hashLog;
            m_hashState = &state;
            // Each line goes out whole at once: others may follow the log.
            state.SetTickObserver([this] { m_hashFile << MakeSimulationHashLine(*m_hashState) << "\n" << std::flush; });
        }
        return {};
    }

    std::string DaySettled(CGameState& state, bool newMonth) override {
        // Each day came with its tick.
        ++m_days;
        if (m_noticeFile.is_open()) {
            const CKT7Idler* screen = state.GetCurrentScreen();
            m_noticeFile << state.GetCurrentDate().ToString()
                         << (screen && screen->IsAutosaveNoticeShown() ? " saving" : " -") << "\n" << std::flush;
        }
        PostOrders(state.GetCurrentDate());
        if (m_events) m_events->EndDay(newMonth);
        // A war target may come and go within a month: every day tells the
        // kings whose targets changed.
        if (m_aiDumpFile.is_open()) {
            WriteSimulationAIWarTargetChanges(m_aiDumpFile, state, m_warTargetsWritten);
            if (!m_aiDumpFile) return "cannot write " + m_options.aiDump;
        }
        if (!newMonth) {
            if (!IsNetworked()) WatchSimulationDay();
            return {};
        }
        // A networked machine may see its days only in bursts, so a month's
        // first day is no fixed point there: the checks and the simulation's
        // own constructions are a local game's.
        std::string fault;
        if (!IsNetworked()) {
            fault = CheckSimulationTrade(false);
            if (fault.empty()) fault = CheckSimulationProvinces();
            if (fault.empty()) fault = CheckSimulationWorld();
            if (!m_options.plain) RunSimulationConstructions();
        }
        if (m_out) DumpSimulationMonth(m_out, NextIdentity() - m_firstIdentity - m_days - m_ordersPosted);
        // The month's first day is settled: its opponents are done and what
        // they posted has run, however the turns fell into frames.
        if (m_aiDumpFile.is_open()) {
            WriteSimulationAIDump(m_aiDumpFile, state);
            if (!m_aiDumpFile && fault.empty()) fault = "cannot write " + m_options.aiDump;
        }
        return fault;
    }

    void Ended(CGameState& state) override {
        // The chronicle of the end the game came to, before its final save.
        if (m_chronicleFile.is_open()) {
            m_chronicleFile << TellChronicle();
            m_chronicleFile.close();
        }
        // The tally first: closing the event log ends its count.
        if (m_progress) WriteSimulationAITally(*m_progress, state, m_session, GetDiplomacy());
        CloseEvents();
        CloseHashLog();
        if (m_aiDumpFile.is_open()) m_aiDumpFile.close();
    }

    bool WantsFinalSave() const override { return !m_options.save.empty(); }

private:
    // The orders due by the date, in file order, through the session.
    void PostOrders(const CKT7Date& today) {
        if (!m_session) return;
        for (std::unique_ptr<CCommand>& command : m_orders.Take(today)) {
            m_session->PostCommand(std::move(command));
            ++m_ordersPosted;
        }
    }

    const CSimDiplomacyTally* GetDiplomacy() const {
        if (m_events) return m_events.get();
        return m_diplomacy.get();
    }

    bool IsNetworked() const { return m_options.hostPort >= 0 || !m_options.join.empty(); }

    // The identity the session gives the next command it executes.
    int64_t NextIdentity() const {
        if (!m_session) return 0;
        if (IsNetworked()) return static_cast<int64_t>(m_session->GetLastIdentity()) + 1;
        return static_cast<int64_t>(static_cast<const CLocalEndpoint&>(m_session->GetEndpoint()).GetNextIdentity());
    }

    void CloseHashLog() {
        if (!m_hashState) return;
        m_hashState->SetTickObserver(nullptr);
        m_hashState = nullptr;
        m_hashFile.close();
    }

    void CloseEvents() {
        if (!m_events) return;
        m_events->End();
        m_events.reset();
        m_eventFile.close();
    }

    const SSimulationOptions& m_options;
    std::ostream& m_out;
    CSession* m_session = nullptr;
    std::ofstream m_eventFile;
    std::unique_ptr<CSimEventLog> m_events;
    std::unique_ptr<CSimDiplomacyTally> m_diplomacy;
    std::string m_failure;
    bool m_newGame = false;
    int64_t m_firstIdentity = 0;
    int64_t m_days = 0;
    CPlayerOrderQueue m_orders;
    std::ofstream m_hashFile;
    std::ofstream m_noticeFile;
    CGameState* m_hashState = nullptr;
    int64_t m_ordersPosted = 0;
    CSimSaveTransfer* m_saveTransfer = nullptr;
    std::ostream* m_progress = nullptr;
    std::ofstream m_aiDumpFile;
    std::ofstream m_chronicleFile;
    // Per opponent's tag: the war targets the AI dump last wrote for it.
    SimAIWarTargetsWritten m_warTargetsWritten;
};

}  // namespace

bool RunSimulation(SSimulationOptions options, std::ostream& out, std::string& error, std::ostream* progress,
                   std::ostream* messages) {
    // The files are named from the folder the run starts in (the program
    // takes its own --load, --save and --debug-log so).
    std::error_code code;
    for (std::string* file : {&options.events, &options.script.script, &options.script.out, &options.resave, &options.orders,
                              &options.hashLog, &options.noticeLog, &options.aiDump, &options.chronicle})
        if (!file->empty()) *file = std::filesystem::absolute(*file, code).string();

    // A host hands its save to the joiners, which load the same bytes; the
    // host then loads them too instead of the file at its start.
    std::unique_ptr<CSimSaveTransfer> saveTransfer;
    const bool hosting = options.hostPort >= 0;
    if (hosting && !options.load.empty()) options.load = std::filesystem::absolute(options.load, code).string();
    if (hosting || !options.join.empty())
        saveTransfer = std::make_unique<CSimSaveTransfer>(hosting ? options.load : std::string(), options.transferPort, progress);

    // The history's loads, as the program's entry installs them.
    InstallHistoryLoads();
    CSimulationWatcher watcher(options, out, saveTransfer.get(), progress);
    SProgramOptions program;
    program.commandLine = "kt7sim";
    program.headless = true;
    program.showMessageBoxes = false;
    program.world = options.world;
    program.hasSeed = true;
    program.seed = static_cast<int32_t>(options.seed);
    program.play = options.play;
    // The save written again as read keeps the save's player: unless the
    // run names another, the save's own country is seated as a windowed
    // load seats it (a run of nobody's would write no player).
    if (program.play.empty() && !options.resave.empty() && !options.load.empty()) {
        try {
            program.play = CGameState::ReadSavePlayer(options.load);
        } catch (const CException&) {
        }
    }
    program.answer = options.answer;
    program.load = hosting ? std::string() : options.load;
    program.save = options.save;
    program.debugLog = options.debugLog;
    program.randomLog = options.randomLog;
    // The machine report's second of busy waiting is the game's; a
    // simulation run reports the processor speed as not measured (0) unless
    // its caller measures it.
    program.measureCpuSpeed = options.measureCpuSpeed;
    program.headlessWatcher = &watcher;
    program.hostPort = options.hostPort;
    program.players = options.players;
    program.join = options.join;
    for (const SSimulationOptions::SEarlierGame& earlier : options.before)
        program.earlierGames.push_back({earlier.seed, earlier.months, std::string()});

    std::ostringstream dropped;
    std::ostringstream said;
    const int exitCode = RunProgram(program, progress ? *progress : dropped, messages ? *messages : said);
    if (exitCode == 0) return true;
    error = messages ? "the game program stopped with exit code " + std::to_string(exitCode) : said.str();
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
}
