#include "main/StartUp.h"

#include <iterator>
#include <ostream>

#include "core/Exception.h"
#include "data/ObjectId.h"
#include "data/Token.h"
#include "platform/LinuxCallStack.h"
#include "platform/LinuxSystem.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "system/System.h"

const std::array<const char*, CStartUp::LOG_FILE_COUNT> CStartUp::kLogFileNames = {
    "logs\\game.log",   "logs\\ai.log",   "logs\\setup.log", "logs\\error.log",
    "logs\\system.log", "logs\\memory.log", "logs\\time.log", "logs\\message.log",
    "logs\\text.log",   "logs\\random.log", "logs\\system_error.log",
};

CStartUp::CStartUp(std::ostream& debugOutput) : m_debugOutput(debugOutput) {}

CStartUp::~CStartUp() { TearDown(); }

void CStartUp::StartSystem(std::unique_ptr<CSystem> system) {
    if (system)
        SetSystem(std::move(system));
    else
        InstallLinuxSystem();
    m_systemUp = true;
    m_programStartTime = static_cast<float>(GetSystem()->GetTime());
}

void CStartUp::StartLogging() {
    // Dumps asked for by "CALL_STACK" lines walk the stack the Linux way.
    InstallLinuxCallStack();

    // Lines written while the files open still have nowhere to go.
    auto router = std::make_unique<CLogRouter>();
    for (int i = 0; i < LOG_FILE_COUNT; ++i) m_sinks[i] = std::make_unique<CLogFileSink>(kLogFileNames[i]);
    SetDefaultLogSink(new CDebugOutputSink(m_debugOutput));
    RegisterLogSink(LOG_KERNEL_RELEASE, m_sinks[LOG_FILE_SYSTEM].get());
    RegisterLogSink(LOG_GAME, m_sinks[LOG_FILE_GAME].get());
    RegisterLogSink(LOG_OSTREVAINE_ERROR, m_sinks[LOG_FILE_SYSTEM_ERROR].get());
    RegisterLogSink(LOG_SETUP, m_sinks[LOG_FILE_SETUP].get());
    SetLogManager(router.release());
    m_loggingUp = true;
}

void CStartUp::ReportMemoryInfo() {
    LogLine(LOG_MEMORY, "main", 5) << "Not compiled with _DEBUG. Memory usage info will be limited.";
}

void CStartUp::StartDataLanguage() {
    InitKeywordTable();
    InitIds(0, 1);
    m_dataLanguageUp = true;
}

void CStartUp::TearDown() {
    // The system goes first, so what it reports on its way out is still logged.
    if (m_systemUp) {
        ShutdownSystem();
        m_systemUp = false;
    }
    if (m_loggingUp) {
        SetLogManager(nullptr);  // deletes the router and its sink table
        SetDefaultLogSink(nullptr);
        m_loggingUp = false;
    }
    // The files close with their sinks.
    static constexpr ELogFile kCloseOrder[] = {
        LOG_FILE_GAME,   LOG_FILE_AI,     LOG_FILE_SETUP,   LOG_FILE_SYSTEM_ERROR, LOG_FILE_ERROR, LOG_FILE_SYSTEM,
        LOG_FILE_MEMORY, LOG_FILE_TIME,   LOG_FILE_MESSAGE, LOG_FILE_TEXT,         LOG_FILE_RANDOM,
    };
    static_assert(std::size(kCloseOrder) == LOG_FILE_COUNT);
    for (ELogFile file : kCloseOrder) m_sinks[file].reset();
    // The keyword dictionary, then the id registry, go last.
    if (m_dataLanguageUp) {
        ClearTokenDictionary();
        ShutdownIds();
        m_dataLanguageUp = false;
    }
}

int RunProgram(std::ostream& progress, std::ostream& debugOutput) {
    CStartUp startUp(debugOutput);
    try {
        startUp.StartSystem();
        progress << "kt7game: system object and clock started\n";
        startUp.StartLogging();
        progress << "kt7game: " << CStartUp::LOG_FILE_COUNT << " log files opened in logs/\n";
        startUp.ReportMemoryInfo();
        startUp.StartDataLanguage();
        progress << "kt7game: keyword table filled, id registry started\n";
    } catch (const CException& e) {
        // Logging may not be up yet: the person running the program sees it.
        debugOutput << "kt7game: start-up stopped: " << e.Describe() << "\n";
        return 1;
    }
    startUp.TearDown();
    progress << "kt7game: shut down\n";
    return 0;
}
