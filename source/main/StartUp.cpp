#include "main/StartUp.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <iterator>
#include <ostream>
#include <string_view>
#include <vector>

#include "commands/RegisterCommands.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LargePages.h"
#include "core/MemoryFile.h"
#include "core/Path.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Token.h"
#include "data/Keywords.h"
#include "data/Writer.h"
#include "chronicle/BackEndIdler.h"
#include "frontend/FrontEnd.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "gui/Application.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/SmallAvatarRepository.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameProvincePanel.h"
#include "ingame/NudgeIdler.h"
#include "history/HistoryDatabase.h"
#include "lobby/MetaserverInterface.h"
#include "metaserver/MetaServerCommands.h"
#include "main/ApplicationInit.h"
#include "main/BuildMap.h"
#include "main/Checksum.h"
#include "main/HistoryWiring.h"
#include "main/SpyActionWiring.h"
#include "main/LoadDatabases.h"
#include "main/ProgramOrders.h"
#include "main/StartSound.h"
#include "main/UiScript.h"
#include "platform/LinuxClock.h"
#include "map/Map.h"
#include "map/WorldBuilder.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Minimap.h"
#include "provinceview/ProvinceViewFactory.h"
#include "rules/GraphicalCultureType.h"
#include "script/keywords/ScriptKeywords.h"
#include "session/Discovery.h"
#include "session/LargeFile.h"
#include "session/MetaServerEndpoint.h"
#include "session/NetworkEndpoint.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "settings/Version.h"
#include "platform/InstanceLock.h"
#include "platform/LinuxCallStack.h"
#include "platform/LinuxSystem.h"
#include "platform/SdlWindowSystem.h"
#include "platform/gfx/GlGraphics.h"
#include "rules/DataFolders.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "text/Localisation.h"

const char* const kVersionDate = "Dec 13 2026";
const char* const kVersionTime = "00:00:00";

const std::array<const char*, CStartUp::LOG_FILE_COUNT> CStartUp::kLogFileNames = {
    "logs\\game.log",   "logs\\ai.log",   "logs\\setup.log", "logs\\error.log",
    "logs\\system.log", "logs\\memory.log", "logs\\time.log", "logs\\message.log",
    "logs\\text.log",   "logs\\random.log", "logs\\system_error.log",
};

CStartUp::CStartUp() = default;

CStartUp::~CStartUp() { TearDown(); }

bool CStartUp::AcquireInstanceLock() {
    if (!m_instanceLock) m_instanceLock = std::make_unique<CInstanceLock>();
    return m_instanceLock->IsHeld() || m_instanceLock->Acquire();
}

void CStartUp::StartSystem(std::unique_ptr<CSystem> system, std::shared_ptr<CCounterSource> counter) {
    if (system)
        SetSystem(std::move(system));
    else
        InstallLinuxSystem(std::move(counter));
    m_systemUp = true;
    m_programStartTime = static_cast<float>(GetSystem()->GetTime());
}

void CStartUp::StartLogging(std::ostream* debugLog) {
    // Dumps asked for by "CALL_STACK" lines walk the stack the Linux way.
    InstallLinuxCallStack();

    // Lines written while the files open still have nowhere to go.
    auto router = std::make_unique<CLogRouter>();
    for (int i = 0; i < LOG_FILE_COUNT; ++i) m_sinks[i] = std::make_unique<CLogFileSink>(ResolvePath(kLogFileNames[i]));
    // The debugger output is for whoever asked for it: without a stream
    // those channels have no sink and their lines are dropped.
    SetDefaultLogSink(debugLog ? new CDebugOutputSink(*debugLog) : nullptr);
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

void CStartUp::LoadSettings(const std::function<int32_t()>& measureCpuSpeed) {
    GetSettings().Load(CSystemSettings::kFileName, GetSystem()->GetMachineInfo(), measureCpuSpeed);
}

void CStartUp::CreateDataFolders() {
    CreateDirectorySettings();
    m_dataFoldersUp = true;
}

void CStartUp::LogVersion() {
    LogLine(LOG_KERNEL_RELEASE, "main", 11) << "Kt7 Version " << kVersionDate << " : " << kVersionTime << "\n";
}

bool CStartUp::LoadMod(const std::string& name) {
    if (GetDirectorySettings()->LoadMod(name)) {
        LogLine(LOG_KERNEL_RELEASE, "main", 12) << "\tMod: " << name << "\n";
        GetSettings().SetModName(name);
        return true;
    }
    LogLine(LOG_KERNEL_RELEASE, "main", 12) << "\tFailed to load mod: " << name << "\n";
    return false;
}

bool CStartUp::BuildTextDatabase() {
    m_textProbe.Start();
    m_textStart = GetSystem()->GetTime();
    CBlob buffer = GatherLocalisationTables(*GetDirectorySettings());
    if (buffer.IsEmpty()) return false;
    LogLine(LOG_KERNEL_RELEASE, "main", 13) << "Init Text Database\n";
    CreateTextDatabase(buffer, GetSettings().GetLanguage());
    m_textDatabaseUp = true;
    LogLine(LOG_KERNEL_RELEASE, "main", 13) << "Text Database Done\n";
    return true;
}

bool CStartUp::CheckExpansionData() {
    if (GetSystem()->FileExists(kExpansionFile)) return true;
    LogLine(LOG_KERNEL_RELEASE, "main", 14) << "The expansion's data is missing: " << ResolvePath(kExpansionFile) << "\n";
    return false;
}

void CStartUp::ReportTextDatabaseCost() {
    const float elapsed = static_cast<float>(GetSystem()->GetTime() - m_textStart);
    const float growth = m_textProbe.GetGrowth();
    LogLine(LOG_TIMING, "main", 15) << "Loading text.csv took " << elapsed << " seconds...";
    LogLine(LOG_MEMORY, "main", 15) << "text.csv takes " << static_cast<int32_t>(growth) << "KB memory.";
}

void CStartUp::LoadDefines() {
    // A replaced common folder is read from the mod; an extended one gives
    // the mod's copy when it has one.
    const std::string path = GetDirectorySettings()->ResolveFile(CDirectorySettings::FOLDER_COMMON, "defines.txt");
    LogLine(LOG_KERNEL_RELEASE, "kt7application", 2) << "Initialise Defines\n";
    m_definesUp = true;
    GetDefines()->Load(path);
    // The initialisation's clock starts here.
    m_stages = std::make_unique<CStageTimer>();
}

bool CStartUp::CreateApplication() {
    LogLine(LOG_KERNEL_RELEASE, "main", 16) << "Creating application...\n";
    m_application = std::make_unique<CKT7Application>(GetSystem(), &GetSettings());
    // The persons and units the databases and the history make are numbered
    // from 1, also in a program started again in the same process.
    m_application->GetGameState()->ResetObjectCounters();
    InstallHistoryHooks(*m_application);
    // The databases, the map and the defines go in the application's
    // teardown, after the history and before the game state.
    m_application->SetDatabaseTeardown([this] {
        // The history database goes whole (not only emptied): the next
        // start makes it afresh with its own combined war history.
        DestroyHistoryDatabase();
        DestroyDatabases();
        if (m_definesUp) {
            DestroyDefines();
            m_definesUp = false;
        }
    });
    return m_application->GetWindow() != nullptr;
}

bool CStartUp::CheckVideoMemory(int32_t megabytes) {
    // The threshold is well below the 128 MB the message names.
    if (megabytes >= kMinimumVideoMemory) return true;
    LogLine(LOG_KERNEL_RELEASE, "main", 17) << "ERROR, 128MB of video memory is required, you have " << megabytes
                                            << ".\n";
    return false;
}

bool CStartUp::CheckPixelShader(int32_t version) {
    if (version >= kMinimumPixelShaderVersion) return true;
    LogLine(LOG_KERNEL_RELEASE, "main", 18) << "ERROR, this game require PixelShader 2.0 or higher to run.\n";
    return false;
}

void CStartUp::LogInitApplication() { LogLine(LOG_KERNEL_RELEASE, "main", 19) << "Init Application...\n"; }

void CStartUp::InitApplication() {
    LogLine(LOG_KERNEL_RELEASE, "kt7application", 3) << "App Init\n";
    m_application->Init();
    LoadCursorFiles(*m_application->GetMouse(), *GetDirectorySettings());
}

CStageTimer& CStartUp::Stages() {
    // The defines start the clock; a step run on its own starts it itself.
    if (!m_stages) m_stages = std::make_unique<CStageTimer>();
    return *m_stages;
}

void CStartUp::StartSoundAndMusic(bool silent) {
    StartSound(GetSettings().GetMasterVolume(), silent);
    Stages().Stage("Initiliasing Music & Sound<");
}

void CStartUp::InitGraphics(bool onDevice) {
    LogLine(LOG_KERNEL_RELEASE, "kt7application", 6) << "Initialise Graphics...\n";
    // The program's graphics come through the game's factory; a test may
    // have installed its own.
    if (!GetGameGraphicsFactory()) InstallGameGraphicsFactory(MakeKT7MapGraphicsFactory());
    if (!GetInGameViewFactory()) InstallInGameViewFactory(MakeProvinceViewFactory());
    // The screens a game hands over to: the chronicle at its end, the front
    // end when it is left.
    InstallChronicleScreenMaker(MakeChronicleScreen);
    InstallFrontEndScreenMaker(MakeFrontEndScreen);
    void* window = m_application ? m_application->GetWindow() : nullptr;
    if (onDevice && window)
        SetGraphics(GetGameGraphicsFactory()->CreateGraphics(window, GetSettings().GetGraphicsSettings()));
    else
        SetGraphics(GetGameGraphicsFactory()->CreateGraphics());
    m_graphicsUp = true;
    m_graphicsOnDevice = onDevice && window;
    // The 3D world finishes the headless world's build in graphical runs.
    SetWorldFinishDeferred(m_graphicsOnDevice);
    LogLine(LOG_KERNEL_RELEASE, "kt7application", 6) << "Graphics Done\n";
    // Countries and native types name these types.
    try {
        LoadGraphicalCultureTypes();
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "kt7application", 340) << "File exception:\n" << e.GetDescription();
        throw;
    }
}

void CStartUp::LoadInterfaceFiles() {
    const CDirectorySettings& folders = *GetDirectorySettings();
    for (const std::string& path : GatherInterfaceFiles(folders, ".gfx")) GetGameGraphicsFactory()->ReadTypeFile(path);
    Stages().Stage("Loading .gfx files <");
    ShowLoadingScreen("LOADING_MAP_SPRITES", true);
    if (m_graphicsOnDevice) LoadMapSprites();
    Stages().Stage("Loading Animanted Map-Sprites<");
    ShowLoadingScreen("LOADING_GUI_DEF", false);
    // The GUI manager comes after the graphics, in every mode.
    CKT7Gui& gui = m_application->CreateGui(GetGraphics(), &GetSettings().GetGuiSettings());
    // The map view's widgets the game's screens ask for by kind.
    RegisterMinimapCreator(gui);
    for (const std::string& listed : GatherInterfaceFiles(folders, ".gui")) {
        const std::string path = ResolvePath(listed);
        gui.ReadFile(path);
        LogLine(LOG_SETUP, "kt7application", 10) << "Loaded GUI Definition File: " << path << "\n";
    }
    gui.ResolveTypes();
    Stages().Stage("Loading GUI <");
}

void CStartUp::LoadGameDatabases(const std::string& programFile) {
    InstallSpyActionLoad();
    m_checksum.reset();
    if (const CDirectorySettings* folders = GetDirectorySettings())
        m_checksum = std::make_unique<CDataChecksum>(*folders, programFile);
    LoadDatabases(Stages());
    Stages().Mark();
}

void CStartUp::FinishInit(const std::string& programFile, CIdler* frontEnd) {
    // The front end is ours from the call: a step that fails before the
    // application takes it must not leave it behind.
    std::unique_ptr<CIdler> owned(frontEnd);
    ShowLoadingScreen("LOAD_EVENTS", false);
    LoadEventFiles();
    Stages().Stage("Loading Events <");
    ShowLoadingScreen("LOADING_SOUNDS", false);
    LoadSoundEffects();
    Stages().Stage("Loading Soundeffects <");
    LoadFlagFiles();
    Stages().Stage("Loading Flags <");
    SetUpStartingGameState();
    // A graphical run builds its 3D world before the first screen shows it.
    if (m_graphicsOnDevice) m_application->CreateGraphicalMap(true);
    MakeFrontEndCurrent(*m_application, owned.release());
    Stages().Stage("Idler Initialised <");
    ShowLoadingScreen("CREATING_CHKSUM", true);
    if (m_checksum && m_checksum->GetProgramFile() == programFile)
        m_checksum->Finish(m_application->GetChecksumRecord());
    else
        CreateChecksum(m_application->GetChecksumRecord(), *GetDirectorySettings(), programFile);
    m_checksum.reset();
    LoadBookmarkFile();
    CVersion& release = m_application->GetReleaseRecord();
    release = CVersion("Kt7 1.1");
    release.SetData(667);
    release.SetExecutable(668);
}

const CVersion& CStartUp::GetReleaseRecord() const { return m_application->GetReleaseRecord(); }

void CStartUp::RunApplication(int32_t frames) {
    LogLine(LOG_KERNEL_RELEASE, "main", 20) << "Run Application...\n";
    m_application->SetFrameLimit(frames);
    m_application->Run();
}

void CStartUp::SaveSettings() {
    try {
        GetSettings().Save(CSystemSettings::kFileName);
    } catch (const CException& e) {
        // A settings file that cannot be written must not stop the shutdown,
        // but the person whose settings are lost is told where to look.
        LogLine(LOG_ERROR, "main", 21) << "Could not save the settings to " << CSystemSettings::kFileName << ": "
                                       << e.GetDescription() << "\n";
    }
}

void CStartUp::TearDown() {
    SetWorldFinishDeferred(false);
    // A checksum still being read is waited for: its folders go below.
    m_checksum.reset();
    // The command prototypes go first: nothing can arrive any more.
    ClearCommands();
    // The condition and action classes go with them.
    ClearScriptKeywords();
    // The application tears the game down in its order (sessions, owner
    // areas, sound, history, databases and map, defines, game state,
    // graphics), then its window, keyboard and mouse go.
    m_application.reset();
    // What was made without an application (steps run on their own).
    if (m_definesUp) {
        DestroyDefines();
        m_definesUp = false;
    }
    StopSound();
    if (m_graphicsUp) {
        // The unit models' repository goes with the graphics whose types it made.
        DestroySmallAvatarRepository();
        SetGraphics(nullptr);
        m_graphicsUp = false;
    }
    m_stages.reset();
    ShutdownWindowSystem();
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
    if (m_textDatabaseUp) {
        SetTextDatabase(nullptr);
        m_textDatabaseUp = false;
    }
    // The data folders, then the id registry go last. The keyword dictionary
    // stays: the names the data added keep their ids for the process, so a
    // program started again in it finds them as it left them (objects made
    // once per process, the rules' null entries, hold such ids).
    if (m_dataFoldersUp) {
        DestroyDirectorySettings();
        m_dataFoldersUp = false;
    }
    if (m_dataLanguageUp) {
        ShutdownIds();
        m_dataLanguageUp = false;
    }
    // Another copy may start from here on.
    m_instanceLock.reset();
}

std::string ParseModArgument(const std::string& commandLine) {
    const size_t option = commandLine.find("-mod ");
    if (option == std::string::npos) return {};
    // From the blank after the option to the end of the line.
    std::string name = commandLine.substr(option + 4);
    const char* const blanks = "\n\t ";
    const size_t first = name.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of(blanks);
    return name.substr(first, last - first + 1);
}

namespace {

// year.month.day with a month from 1 to 12 and a day from 1 to 31.
bool IsProgramDateText(const std::string& text) {
    int year = 0;
    int month = 0;
    int day = 0;
    char end = 0;
    return std::sscanf(text.c_str(), "%d.%d.%d%c", &year, &month, &day, &end) == 3 && month >= 1 && month <= 12 &&
           day >= 1 && day <= 31;
}

// A host takes at most this many players, its own among them (its clients
// and itself).
constexpr long kMaxProgramPlayers = 17;

// The options with a text value; the value must not be empty.
struct SProgramTextOption {
    const char* name;
    std::string SProgramOptions::*field;
    // Only a headless game reads it (a windowed player answers and keeps
    // time by hand).
    bool headlessOnly;
};
const SProgramTextOption kProgramTextOptions[] = {
    {"--world", &SProgramOptions::world, false}, {"--play", &SProgramOptions::play, false},
    {"--until", &SProgramOptions::until, false}, {"--load", &SProgramOptions::load, false},
    {"--save", &SProgramOptions::save, false},   {"--answer", &SProgramOptions::answer, true},
    {"--ui-script", &SProgramOptions::uiScript, false},
    {"--orders", &SProgramOptions::orders, false},
    {"--hash-log", &SProgramOptions::hashLog, false},
    {"--join", &SProgramOptions::join, false},
    {"--placement-tag", &SProgramOptions::placementTag, false},
    {"--discovery-base", &SProgramOptions::discoveryBase, false},
    {"--version-text", &SProgramOptions::versionText, false},
    {"--bind", &SProgramOptions::bindAddress, false},
};

}  // namespace

bool ParseProgramArguments(int argc, const char* const* argv, SProgramOptions& options, std::string& error) {
    std::vector<const char*> rest;
    std::string gameOption;
    bool playersGiven = false;
    for (int i = 0; i < argc; ++i) {
        const SProgramTextOption* textOption = nullptr;
        for (const SProgramTextOption& candidate : kProgramTextOptions)
            if (i > 0 && std::string_view(argv[i]) == candidate.name) textOption = &candidate;
        if (textOption) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = std::string(textOption->name) + " needs a value";
                return false;
            }
            options.*(textOption->field) = argv[++i];
            if (textOption->headlessOnly) gameOption = textOption->name;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--realtime") {
            options.realtime = true;
            gameOption = "--realtime";
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--seed") {
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            char* end = nullptr;
            const long long seed = value ? std::strtoll(value, &end, 10) : 0;
            if (!value || *value == '\0' || *end != '\0' || seed < INT32_MIN || seed > INT32_MAX) {
                error = std::string("--seed needs a whole number") + (value ? std::string(", not ") + value : "");
                return false;
            }
            options.hasSeed = true;
            options.seed = static_cast<int32_t>(seed);
            ++i;
            continue;
        }
        // A networked game's host port (0: a free one) and its player count.
        if (i > 0 && (std::string_view(argv[i]) == "--host" || std::string_view(argv[i]) == "--players")) {
            const bool host = std::string_view(argv[i]) == "--host";
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            char* end = nullptr;
            const long number = value ? std::strtol(value, &end, 10) : -1;
            const long least = host ? 0 : 1;
            const long most = host ? 65535 : kMaxProgramPlayers;
            if (!value || *value == '\0' || *end != '\0' || number < least || number > most) {
                error = std::string(argv[i]) + (host ? " needs a port (0 for a free one, at most 65535)"
                                                     : " needs a number of players (1 to " +
                                                           std::to_string(kMaxProgramPlayers) + ")") +
                        (value ? std::string(", not ") + value : "");
                return false;
            }
            (host ? options.hostPort : options.players) = static_cast<int32_t>(number);
            if (!host) playersGiven = true;
            ++i;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--fixed-clock") {
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            char* end = nullptr;
            const double seconds = value ? std::strtod(value, &end) : 0.0;
            if (!value || *value == '\0' || *end != '\0' || !(seconds > 0.0) || seconds > 60.0) {
                error = std::string("--fixed-clock needs the seconds of a frame (above 0, at most 60)") +
                        (value ? std::string(", not ") + value : "");
                return false;
            }
            options.fixedClock = seconds;
            ++i;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--debug-log") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = "--debug-log needs a file name (- for the console)";
                return false;
            }
            options.debugLog = argv[++i];
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--random-log") {
            options.randomLog = true;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--headless") {
            options.headless = true;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--placement") {
            options.placement = true;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--print-version") {
            options.printVersion = true;
            continue;
        }
        if (i > 0 && (std::string_view(argv[i]) == "--session-port" || std::string_view(argv[i]) == "--meta-port")) {
            const bool session = std::string_view(argv[i]) == "--session-port";
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            char* end = nullptr;
            const long port = value ? std::strtol(value, &end, 10) : 0;
            // The session port's two neighbours above it must be ports too.
            const long highest = session ? 65533 : 65535;
            if (!value || *value == '\0' || *end != '\0' || port < 1 || port > highest) {
                error = std::string(argv[i]) + " needs a port from 1 to " + std::to_string(highest) +
                        (value ? std::string(", not ") + value : "");
                return false;
            }
            (session ? options.sessionPort : options.metaPort) = static_cast<int32_t>(port);
            ++i;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--lobby-test-mode") {
            options.lobbyTestMode = true;
            continue;
        }
        if (i > 0 && std::string_view(argv[i]) == "--frames") {
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            char* end = nullptr;
            const long frames = value ? std::strtol(value, &end, 10) : 0;
            if (!value || *value == '\0' || *end != '\0' || frames <= 0 || frames > INT32_MAX) {
                error = std::string("--frames needs a positive number of frames") + (value ? std::string(", not ") + value : "");
                return false;
            }
            options.frames = static_cast<int32_t>(frames);
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (uint32_t bound = 0; !options.bindAddress.empty() && !ParseDottedAddress(options.bindAddress, bound)) {
        error = "--bind needs a local address of four dotted numbers, not " + options.bindAddress;
        return false;
    }
    if (!gameOption.empty() && !options.headless) {
        error = gameOption + " plays a headless game: it needs --headless";
        return false;
    }
    if (options.headless && options.placement) {
        error = "--placement places the map's objects in the window: it cannot run with --headless";
        return false;
    }
    if (!options.placementTag.empty() && !options.placement) {
        error = "--placement-tag names the placement screen's country: it needs --placement";
        return false;
    }
    if (options.headless && !options.uiScript.empty()) {
        error = "--ui-script drives the window: it cannot run with --headless";
        return false;
    }
    if (options.hostPort >= 0 && !options.join.empty()) {
        error = "--host and --join exclude each other";
        return false;
    }
    if (playersGiven && options.hostPort < 0) {
        error = "--players counts a host's players: it needs --host";
        return false;
    }
    // A host counts the players that hold countries, its own among them; a
    // joiner's country is its own to name.
    if ((options.hostPort >= 0 || !options.join.empty()) && options.play.empty()) {
        error = std::string(options.hostPort >= 0 ? "--host" : "--join") + " needs --play";
        return false;
    }
    if (EHeadlessAnswer answer; !options.answer.empty() && !ParseHeadlessAnswer(options.answer, answer)) {
        error = "--answer needs accept, decline or wait, not " + options.answer;
        return false;
    }
    if (!options.until.empty() && !IsProgramDateText(options.until)) {
        error = "--until needs a date as year.month.day, not " + options.until;
        return false;
    }
    options.commandLine = JoinCommandLine(static_cast<int>(rest.size()), rest.data());
    return true;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i) line += ' ';
        line += argv[i];
    }
    return line;
}

CBlob GatherLocalisationTables(const CDirectorySettings& folders) {
    const int32_t folder = CDirectorySettings::FOLDER_LOCALISATION;
    const std::string modFolder = folders.GetModFolderPath(folder);
    const std::string gameFolder = folders.GetFolderName(folder);
    const int32_t mode = folders.GetFolderMode(folder);

    CStringList modTables;
    if (mode != CDirectorySettings::MODE_UNTOUCHED) {
        modTables = GetSystem()->ListFiles(modFolder, ".csv", false);
        if (!modTables.empty()) LogLine(LOG_KERNEL_RELEASE, "main", 13) << "Collecting files (GAME_NOTHING)\n";
    }
    CStringList gameTables;
    if (mode != CDirectorySettings::MODE_REPLACE) {
        // Names are compared exactly: a mod table whose name differs only in
        // letter case does not hide the game's.
        const CStringList names = GetSystem()->ListFiles(gameFolder, ".csv", false);
        if (!names.empty()) LogLine(LOG_KERNEL_RELEASE, "main", 13) << "Collecting files (GAME_REPLACE)\n";
        for (const std::string& name : names)
            if (std::find(modTables.begin(), modTables.end(), name) == modTables.end()) gameTables.push_back(name);
    }

    std::vector<std::string> paths;
    for (const std::string& name : gameTables) paths.push_back(gameFolder + "\\" + name);
    for (const std::string& name : modTables) paths.push_back(modFolder + "\\" + name);

    LogLine(LOG_KERNEL_RELEASE, "main", 13) << "Blobing files\n";
    CBlob buffer;
    for (const std::string& path : paths) {
        CDiscFile file(ResolvePath(path), 1, false);
        CBlob table;
        file.ReadAll(table);
        AppendTextTable(buffer, table);
    }
    return buffer;
}

namespace {

// A windowed run probes the graphics hardware while it reads the settings and
// draws on the platform's device; a headless one has neither. Whatever was
// installed goes with the run.
class CStartUpGraphicsBackEnd {
public:
    explicit CStartUpGraphicsBackEnd(const SProgramOptions& options) {
        Uninstall();
        if (options.headless) return;
        if (options.installGraphics)
            options.installGraphics();
        else
            InstallGlGraphics();
    }
    ~CStartUpGraphicsBackEnd() { Uninstall(); }
    CStartUpGraphicsBackEnd(const CStartUpGraphicsBackEnd&) = delete;
    CStartUpGraphicsBackEnd& operator=(const CStartUpGraphicsBackEnd&) = delete;

private:
    static void Uninstall() {
        SetGraphicsProbe(nullptr);
        SetGraphicsDeviceMaker(nullptr);
    }
};

// A file the start-up cannot do without did not open (logged where it was
// caught): the person running the program is told and everything made so far
// goes down in order.
int StopForMissingFile(const CFileException& e, CStartUp& startUp, const SProgramOptions& options,
                       std::ostream& debugOutput) {
    debugOutput << "File exception:\n" << e.GetDescription() << "\n";
    if (options.showMessageBoxes) ShowPlatformMessageBox("File exception!", e.GetDescription());
    startUp.TearDown();
    return 1;
}

// No graphics device: the message for the person running the program.
void ReportGraphicsDeviceFailure(const CGraphicsDeviceFailure& failure, const SProgramOptions& options,
                                 std::ostream& debugOutput) {
    debugOutput << failure.GetDescription() << "\n";
    if (options.showMessageBoxes) ShowPlatformMessageBox("Error", failure.GetDescription());
}

// The files the options name are taken from where the program started; then
// the world folder becomes the working folder. False, with the reason, when
// it cannot be entered.
bool EnterProgramWorld(SProgramOptions& options, std::string& error) {
    if (options.world.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code code;
    for (std::string* file : {&options.load, &options.save, &options.debugLog, &options.uiScript, &options.orders,
                               &options.hashLog})
        if (!file->empty() && *file != "-") *file = fs::absolute(*file, code).string();
    fs::current_path(options.world, code);
    if (code) {
        error = "cannot enter the world folder " + options.world + ": " + code.message();
        return false;
    }
    return true;
}

SHeadlessGameOptions MakeHeadlessGameOptions(const SProgramOptions& options) {
    SHeadlessGameOptions game;
    game.play = options.play;
    ParseHeadlessAnswer(options.answer, game.answer);
    // Without a seed the clock's seconds, as the set-up screen takes them;
    // the summary prints it, so the run can be played again.
    game.seed = options.hasSeed ? options.seed : static_cast<int32_t>(std::time(nullptr));
    game.load = options.load;
    game.save = options.save;
    game.realtime = options.realtime;
    game.watcher = options.headlessWatcher;
    game.hostPort = options.hostPort;
    game.players = options.players;
    game.join = options.join;
    if (!options.until.empty()) {
        game.hasEndDate = true;
        game.endDate = CKT7Date(options.until);
    }
    return game;
}

void WriteHeadlessSummary(const SHeadlessGameOptions& game, const SHeadlessGameResult& result, std::ostream& progress) {
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.3f", result.wallSeconds);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f",
                  result.wallSeconds > 0.0 ? static_cast<double>(result.days) / result.wallSeconds : 0.0);
    progress << "kt7game: summary seed " << game.seed << " start " << result.startDate.ToString() << " end "
             << (result.finished ? result.endDate.ToString() : std::string("-")) << " days " << result.days
             << " draws " << GameRandomDrawCount << " save "
             << (result.finalSave.empty() ? std::string("-") : ResolvePath(result.finalSave)) << " hash "
             << (result.finalSaveHash.empty() ? std::string("-") : result.finalSaveHash) << " wall " << wall
             << " days/s " << rate << " autosaves " << result.autosaves << "\n";
    // Then what the game came to, a "key value" line each.
    progress << result.runCounts;
}

}  // namespace

namespace {

// The checksum record alone: no lock, log files, text database or window.
int PrintVersionBlock(const SProgramOptions& options, std::ostream& out, std::ostream& debugOutput) {
    CStartUp startUp;
    try {
        startUp.StartSystem(nullptr, nullptr);
        startUp.StartDataLanguage();
        startUp.CreateDataFolders();
        const std::string modName = ParseModArgument(options.commandLine);
        if (!modName.empty() && !startUp.LoadMod(modName)) {
            debugOutput << "kt7game: mod not loaded: " << modName << "\n";
            startUp.TearDown();
            return 1;
        }
        CVersion record(kGameChecksumRecordName);
        CreateChecksum(record, *GetDirectorySettings(), options.programFile);
        CBlob text;
        {
            CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
            writer.WriteObject(KW_VERSION, record);
        }
        out.write(reinterpret_cast<const char*>(text.GetData()), static_cast<std::streamsize>(text.GetSize()));
        out.flush();
    } catch (const CException& e) {
        debugOutput << "kt7game: " << e.Describe() << "\n";
        startUp.TearDown();
        return 1;
    }
    startUp.TearDown();
    return 0;
}

}  // namespace

// The network options hold for this process only: they go into the
// settings the sessions read, which are never written to a file.
void ApplyNetworkOptions(const SProgramOptions& options) {
    if (options.sessionPort > 0) {
        GetNetworkSettings().sessionPort = static_cast<uint16_t>(options.sessionPort);
        GetNetworkSettings().lobbyPort = static_cast<uint16_t>(options.sessionPort + 1);
        GetLargeFileSettings().port = static_cast<uint16_t>(options.sessionPort + 2);
    }
    if (!options.discoveryBase.empty()) GetDiscoverySettings().base = options.discoveryBase;
    if (options.metaPort > 0) GetMetaServerSettings().port = static_cast<uint16_t>(options.metaPort);
    uint32_t bound = 0;
    if (!options.bindAddress.empty() && ParseDottedAddress(options.bindAddress, bound))
        GetNetworkSettings().clientBindAddress = bound;
}

int RunProgram(const SProgramOptions& givenOptions, std::ostream& progress, std::ostream& debugOutput) {
    // The start fills a few hundred megabytes of fresh memory on a large
    // map (pictures, provinces, histories, countries); in large pages that
    // costs a fault per 2 MB instead of one per 4 KB.
    ReserveLargePageHeap(size_t(1) << 30);
    SProgramOptions options = givenOptions;
    std::string worldError;
    if (!EnterProgramWorld(options, worldError)) {
        debugOutput << "kt7game: " << worldError << "\n";
        return 1;
    }
    if (options.printVersion) return PrintVersionBlock(options, progress, debugOutput);
    ApplyNetworkOptions(options);
    // A scripted player: its lines, and the frame clock they count on.
    std::unique_ptr<CUiScriptRun> script;
    if (!options.uiScript.empty()) {
        std::vector<std::string> lines;
        if (!ReadUiScript(options.uiScript, lines)) {
            debugOutput << "kt7game: cannot read the script " << options.uiScript << "\n";
            return 1;
        }
        script = std::make_unique<CUiScriptRun>(std::move(lines), options.fixedClock, progress);
    }
    std::unique_ptr<CProgramOrders> orders;
    if (!options.orders.empty()) orders = std::make_unique<CProgramOrders>(options.orders);
    std::unique_ptr<CProgramHashLog> hashLog;
    if (!options.hashLog.empty()) hashLog = std::make_unique<CProgramHashLog>(options.hashLog);
    // The caller's watcher, the script's player and the orders all watch
    // the one game.
    CHeadlessWatcherList watchers;
    watchers.Add(options.headlessWatcher);
    watchers.Add(script.get());
    watchers.Add(orders.get());
    watchers.Add(hashLog.get());
    options.headlessWatcher = watchers.Single();
    std::shared_ptr<CSteppedCounter> steppedClock;
    if (options.fixedClock > 0.0 && !options.clockCounter) {
        steppedClock = std::make_shared<CSteppedCounter>();
        options.clockCounter = steppedClock;
    }
    // Declared first so it outlives the logging that writes to it.
    std::ofstream debugFile;
    // Random logging stays a run's own: whoever called (a test) gets the
    // switch back as it was.
    struct SRandomLogSwitch {
        bool before = IsRandomLogEnabled();
        void Enable() { SetRandomLogEnabled(true); }
        ~SRandomLogSwitch() { SetRandomLogEnabled(before); }
    } randomLog;
    CStartUp startUp;
    if (!startUp.AcquireInstanceLock()) {
        // The first copy's logs stay as they are: nothing has been opened yet.
        debugOutput << CStartUp::kAlreadyRunningMessage << "\n";
        if (options.showMessageBoxes) ShowPlatformMessageBox("Error", CStartUp::kAlreadyRunningMessage);
        return 1;
    }
    std::ostream* debugLog = nullptr;
    if (options.debugLog == "-") {
        debugLog = &debugOutput;
    } else if (!options.debugLog.empty()) {
        debugFile.open(options.debugLog, std::ios::out | std::ios::trunc);
        if (!debugFile) {
            debugOutput << "kt7game: start-up stopped: the debug log " << options.debugLog << " cannot be written\n";
            return 1;
        }
        debugLog = &debugFile;
    }
    CStartUpGraphicsBackEnd graphicsBackEnd(options);
    double programStart = 0.0;
    // The settings' own window, put back before they are written: width,
    // height, full screen (none while the run keeps the settings' window).
    std::array<int32_t, 3> savedWindow{};
    const auto saveSettings = [&startUp, &savedWindow] {
        if (savedWindow[0] > 0) {
            CGraphicsSettings& graphics = GetSettings().GetGraphicsSettings();
            graphics.SetSize(savedWindow[0], savedWindow[1]);
            graphics.SetFullScreen(savedWindow[2] != 0);
        }
        startUp.SaveSettings();
    };
    try {
        BuildMathTables();
        startUp.StartSystem(nullptr, options.clockCounter);
        programStart = GetSystem()->GetTime();
        progress << "kt7game: system object and clock started\n";
        startUp.StartLogging(debugLog);
        if (options.randomLog) randomLog.Enable();
        progress << "kt7game: " << CStartUp::LOG_FILE_COUNT << " log files opened in logs/\n";
        startUp.ReportMemoryInfo();
        startUp.StartDataLanguage();
        RegisterCommands();
        // The meta server's answers are taken only on the lobby client's session.
        SetMetaClientSessionName(CMetaserverInterface::kClientSessionName);
        RegisterScriptKeywords();
        progress << "kt7game: keyword table filled, id registry started\n";
        startUp.LoadSettings(options.measureCpuSpeed);
        progress << "kt7game: settings read\n";
        if (options.windowWidth > 0 && options.windowHeight > 0) {
            CGraphicsSettings& graphics = GetSettings().GetGraphicsSettings();
            savedWindow = {graphics.GetWidth(), graphics.GetHeight(), graphics.IsFullScreen() ? 1 : 0};
            graphics.SetSize(options.windowWidth, options.windowHeight);
            graphics.SetFullScreen(false);
        }
    } catch (const CGraphicsDeviceFailure& failure) {
        // The probe made no test device: the program cannot draw. (The other
        // system ended here with exit code 0, as if all were well.)
        ReportGraphicsDeviceFailure(failure, options, debugOutput);
        return 1;
    } catch (const CException& e) {
        // Logging may not be up yet: the person running the program sees it.
        debugOutput << "kt7game: start-up stopped: " << e.Describe() << "\n";
        return 1;
    }

    startUp.CreateDataFolders();
    const std::string modName = ParseModArgument(options.commandLine);
    startUp.LogVersion();
    if (!modName.empty()) {
        const bool loaded = startUp.LoadMod(modName);
        progress << "kt7game: " << (loaded ? "mod loaded: " : "mod not loaded: ") << modName << "\n";
    }

    try {
        if (!startUp.BuildTextDatabase()) {
            debugOutput << "The working directory doesn't seem to be correct.\n";
            return 1;
        }
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "main", 13) << "File exception: " << e.GetDescription();
        debugOutput << "File exception: " << e.GetDescription() << "\n";
        return 1;
    }
    progress << "kt7game: text database built\n";
    // Without the expansion's files the game would fail later, somewhere
    // less clear: say so now and stop.
    if (!startUp.CheckExpansionData()) {
        const std::string message =
            "The expansion's data is missing (" + ResolvePath(CStartUp::kExpansionFile) + "); the game cannot start.";
        debugOutput << "kt7game: " << message << "\n";
        if (options.showMessageBoxes) ShowPlatformMessageBox("Error", message);
        startUp.TearDown();
        return 1;
    }
    startUp.ReportTextDatabaseCost();

    // A headless run never opens a window: the null window system only
    // carries the loop's messages, so no display is needed.
    if (options.headless)
        SetWindowSystem(std::make_unique<CNullWindowSystem>());
    else
        InstallSdlWindowSystem();
    if (!startUp.CreateApplication() && !options.headless) {
        const std::string reason = GetWindowSystem()->GetLastError();
        debugOutput << "kt7game: the main window could not be created: " << reason << "\n";
        if (options.showMessageBoxes) ShowPlatformMessageBox("Error", "The main window could not be created: " + reason);
        return 1;
    }
    progress << (options.headless ? "kt7game: headless, no window\n" : "kt7game: main window created\n");

    // What the probe found, where it found a device; the null graphics'
    // fixed answers otherwise.
    const CGraphicsSettings& graphicsSettings = GetSettings().GetGraphicsSettings();
    const bool probed = !options.headless && graphicsSettings.HasProbed();
    const int32_t videoMemory = probed ? graphicsSettings.GetVideoMemory() : options.videoMemory;
    const int32_t pixelShaderVersion = probed ? graphicsSettings.GetPixelShaderVersion() : options.pixelShaderVersion;
    if (!startUp.CheckVideoMemory(videoMemory)) {
        const std::string message =
            "128MB of video memory is required to run this game!\n However the game will start but this may cause "
            "instability and reduced graphics preformance.";
        debugOutput << message << "\n";
        if (options.showMessageBoxes) ShowPlatformMessageBox("Warning", message);
    }
    if (!startUp.CheckPixelShader(pixelShaderVersion)) {
        const std::string message = "This game require PixelShader 2.0 or higher to run.";
        debugOutput << message << "\n";
        if (options.showMessageBoxes) ShowPlatformMessageBox("Error", message);
        startUp.TearDown();
        return 1;
    }

    startUp.LogInitApplication();
    startUp.LoadDefines();
    progress << "kt7game: defines read\n";
    startUp.InitApplication();
    startUp.StartSoundAndMusic(options.headless || options.playWindowed);
    // The program's own window plays the drawn game.
    const bool drawnGame = !options.headless && !options.playWindowed;
    try {
        startUp.InitGraphics(!options.headless);
    } catch (const CGraphicsDeviceFailure& failure) {
        // Every creation failed: the program cannot draw.
        ReportGraphicsDeviceFailure(failure, options, debugOutput);
        startUp.TearDown();
        return 1;
    } catch (const CFileException& e) {
        return StopForMissingFile(e, startUp, options, debugOutput);
    }
    startUp.LoadInterfaceFiles();
    try {
        startUp.LoadGameDatabases(options.programFile);
    } catch (const CFileException& e) {
        return StopForMissingFile(e, startUp, options, debugOutput);
    } catch (...) {
        debugOutput << "Unknown error while loading files!\n";
        if (options.showMessageBoxes) ShowPlatformMessageBox("Unknown exception!", "Unknown error while loading files!");
        startUp.TearDown();
        return 1;
    }
    // A headless run starts a game at once, and a game without a map would
    // run until the first step that walks the provinces: stop here instead.
    if (!GetMap()) {
        const std::string message = "no map was built from " + GetDefaultMapFileName() + "; a game needs one";
        LogLine(LOG_ERROR, "main", 14) << "Start-up stopped: " << message << "\n";
        debugOutput << "kt7game: start-up stopped: " << message << "\n";
        startUp.TearDown();
        return 1;
    }
    // A headless run plays: its front end is the first screen.
    // The earlier games first, each handing over to the next at its end; the
    // last is the program's own game.
    CKT7Application& application = *startUp.GetApplication();
    std::vector<SHeadlessGameOptions> games;
    for (const SProgramOptions::SEarlierGame& earlier : options.earlierGames) {
        SHeadlessGameOptions played;
        played.seed = earlier.seed;
        played.months = earlier.months;
        played.load = earlier.load;
        games.push_back(std::move(played));
    }
    games.push_back(MakeHeadlessGameOptions(options));
    games.back().drawn = drawnGame;
    games.front().programStartTime = programStart;
    std::vector<SHeadlessGameResult> results(games.size());
    for (size_t index = 1; index < games.size(); ++index) {
        games[index].followsAnotherGame = true;
        games[index - 1].next = [&application, &games, &results, &progress, index] {
            application.SetIdler(new CHeadlessFrontEnd(application, games[index], results[index], progress));
            return true;
        };
    }
    const SHeadlessGameOptions& game = games.back();
    SHeadlessGameResult& result = results.back();
    // A script's load: the screen goes, and a front end of the program's
    // game makes the game new and plays the save; what it comes to is the
    // program's result.
    if (script && drawnGame)
        script->SetLoadGame([&application, &game, &result, &progress](const std::string& path) {
            SHeadlessGameOptions loaded = game;
            loaded.load = path;
            loaded.followsAnotherGame = true;
            loaded.next = {};
            result = SHeadlessGameResult();
            application.SetIdler(new CHeadlessFrontEnd(application, loaded, result, progress));
            return std::string();
        });
    CIdler* frontEnd = nullptr;
    if (drawnGame && options.placement) {
        // The placement screen comes first: no session, no clock, no tick.
        auto* placement = new CNudgeIdler(application, options.placementTag);
        if (steppedClock) {
            application.SetSleepFunction([steppedClock, step = options.fixedClock](int32_t) { steppedClock->Step(step); });
        } else {
            placement->SetSleep(
                [](int32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
        }
        if (CHeadlessGameWatcher* watcher = options.headlessWatcher)
            placement->SetFrameWatcher(WatchDrawnFrames(*watcher, result));
        frontEnd = placement;
    } else if (drawnGame && (!options.play.empty() || !options.load.empty())) {
        // A country or a save to play: the set-up commands go as the set-up
        // screen would post them, then the drawn in-game screen plays at the
        // window's pace (on a fixed clock: a step a frame, without sleeping).
        frontEnd = new CHeadlessFrontEnd(application, games.front(), results.front(), progress);
        if (steppedClock)
            application.SetSleepFunction([steppedClock, step = options.fixedClock](int32_t) { steppedClock->Step(step); });
    } else if (drawnGame) {
        // The player's own start: the front end's menus. Every front end of
        // the run (and the game each launches) gets the run's additions.
        SFrontEndHooks& hooks = application.GetFrontEndHooks();
        hooks.programStartTime = programStart;
        hooks.lobbyTestMode = options.lobbyTestMode;
        if (!options.versionText.empty()) application.SetVersionName(options.versionText);
        hooks.seed = [seed = game.seed] { return seed; };
        if (CHeadlessGameWatcher* watcher = options.headlessWatcher)
            hooks.frameWatcher = WatchDrawnFrames(*watcher, result);
        hooks.prepareGame = [&game, &result](CInGameIdler& drawn) { PrepareDrawnGame(drawn, game, result); };
        hooks.gameStarted = [&game, &result](CInGameIdler& drawn) { ReportDrawnGameStart(drawn, game, result); };
        frontEnd = new CFrontEnd(application);
        if (steppedClock)
            application.SetSleepFunction([steppedClock, step = options.fixedClock](int32_t) { steppedClock->Step(step); });
    } else if (options.playWindowed) {
        // The loop never sleeps: the frames come as fast as they are drawn.
        frontEnd = new CHeadlessFrontEnd(application, games.front(), results.front(), progress);
        application.SetSleepFunction([](int32_t) {});
    } else if (options.headless) {
        frontEnd = new CHeadlessFrontEnd(application, games.front(), results.front(), progress);
        // Nothing to wait for without a window: the loop never sleeps, and
        // while the days go on (a day takes a frame or two: its tick, its
        // opponents) it goes straight on. Only once the date has stood still
        // for a few frames (the start, a peer's orders awaited) does it give
        // the processor to whatever else is waiting.
        application.SetSleepFunction([&application, last = CKT7Date(), still = 0](int32_t) mutable {
            const CGameState* state = application.GetGameState();
            if (state && !(state->GetCurrentDate() == last)) {
                last = state->GetCurrentDate();
                still = 0;
                return;
            }
            if (++still > 3) std::this_thread::yield();
        });
    }
    try {
        startUp.FinishInit(options.programFile, frontEnd);
    } catch (const CException& e) {
        // The world's creation (or a later step) failed: nothing can be shown.
        LogLine(LOG_ERROR, "main", 15) << "Start-up stopped: " << e.GetDescription() << "\n";
        debugOutput << "kt7game: start-up stopped: " << e.GetDescription() << "\n";
        startUp.TearDown();
        return 1;
    } catch (const std::exception& e) {
        LogLine(LOG_ERROR, "main", 15) << "Start-up stopped: " << e.what() << "\n";
        debugOutput << "kt7game: start-up stopped: " << e.what() << "\n";
        startUp.TearDown();
        return 1;
    }

    startUp.RunApplication(options.frames);
    progress << "kt7game: main loop ended\n";
    if (script && !script->IsDone() && result.exitCode == 0) {
        result.exitCode = 1;
        result.message = "the program ended before the script did";
    }
    if (result.launched) WriteHeadlessSummary(game, result, progress);
    if (options.headlessResult) *options.headlessResult = result;
    // An earlier game that failed ended the program there.
    const auto failed = std::find_if(results.begin(), results.end(),
                                     [](const SHeadlessGameResult& played) { return played.exitCode != 0; });
    if (failed != results.end()) {
        debugOutput << "kt7game: " << failed->message << "\n";
        saveSettings();
        startUp.TearDown();
        return failed->exitCode;
    }

    saveSettings();
    progress << "kt7game: settings written\n";
    startUp.TearDown();
    progress << "kt7game: shut down\n";
    return 0;
}
