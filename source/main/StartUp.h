#pragma once
// The program's life as a sequence of steps: start-up in a fixed order, then
// teardown in a fixed order. Each step is its own call so later steps
// (settings, mods, the text database, the application) slot in between, and
// so tests can run them one by one in a folder of their own.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "main/ApplicationInit.h"
#include "main/Checksum.h"
#include "system/MachineInfo.h"

class CKT7Application;
class CCounterSource;
class CDirectorySettings;
class CHeadlessGameWatcher;
class CIdler;
class CInstanceLock;
struct SHeadlessGameResult;
struct SProgramOptions;
class CLogFileSink;
class CSystem;
class CVersion;

// The version line's text. Builds stay reproducible: the text is fixed here
// instead of taken from the build's date and time.
extern const char* const kVersionDate;
extern const char* const kVersionTime;

class CStartUp {
public:
    // The log files, in the order they are created.
    enum ELogFile {
        LOG_FILE_GAME,
        LOG_FILE_AI,
        LOG_FILE_SETUP,
        LOG_FILE_ERROR,
        LOG_FILE_SYSTEM,
        LOG_FILE_MEMORY,
        LOG_FILE_TIME,
        LOG_FILE_MESSAGE,
        LOG_FILE_TEXT,
        LOG_FILE_RANDOM,
        LOG_FILE_SYSTEM_ERROR,
        LOG_FILE_COUNT
    };
    static const std::array<const char*, LOG_FILE_COUNT> kLogFileNames;

    CStartUp();
    // Tears down whatever is still up.
    ~CStartUp();
    CStartUp(const CStartUp&) = delete;
    CStartUp& operator=(const CStartUp&) = delete;

    // The expansion's interface file: without it the data is incomplete.
    static constexpr const char* kExpansionFile = "gfx\\interface\\tesseran_interface\\cancel_cot.dds";
    // Video memory below this many MB gives a warning; start-up goes on.
    static constexpr int32_t kMinimumVideoMemory = 50;
    // Pixel shaders older than 2.0 stop start-up.
    static constexpr int32_t kMinimumPixelShaderVersion = 0x200;

    // The text a second copy of the program shows.
    static constexpr const char* kAlreadyRunningMessage =
        "An instance of this game is already running on this computer! Exiting.";

    // One copy per working folder: takes the lock file there. Taken before
    // the log files are emptied, so a second copy never wipes the first one's
    // logs. False when another copy holds it.
    bool AcquireInstanceLock();
    // Installs the system object (the Linux one unless given, its clocks on
    // the counter when one is given) and takes the program's start time from
    // it.
    void StartSystem(std::unique_ptr<CSystem> system = nullptr, std::shared_ptr<CCounterSource> counter = nullptr);
    // Creates the eleven log files in the working folder's "logs" folder,
    // routes the channels that have a file and installs the router. The lines
    // of the other channels go to debugLog (the debugger output) when one is
    // given, which must outlive the logging, and are dropped otherwise. Throws
    // CFileException when a log file cannot be created.
    void StartLogging(std::ostream* debugLog = nullptr);
    // Notes on the Memory channel how much memory usage information there is.
    void ReportMemoryInfo();
    // Fills the data-file language's keyword table and starts the object-id
    // registry with prefix 1 (game set-up gives it the machine's prefix later).
    void StartDataLanguage();
    // Creates the user settings, reads "settings.txt" when it exists and
    // writes the machine report (the processor speed from the measure given).
    void LoadSettings(const std::function<int32_t()>& measureCpuSpeed = MeasureCpuSpeed);
    // Creates the data-folder settings: every folder the game's own.
    void CreateDataFolders();
    // Kernel Release: "Kt7 Version <date> : <time>".
    void LogVersion();
    // Loads the mod of that name and logs the outcome; on success the user
    // settings remember the mod. False when no mod was loaded (start-up then
    // goes on without one).
    bool LoadMod(const std::string& name);
    // Gathers the localisation tables into one buffer and builds the text
    // database from it, in the settings' language. False, with nothing built,
    // when the buffer is empty (the working folder is not the game's). A
    // table that cannot be read raises CFileException.
    bool BuildTextDatabase();
    // Whether the expansion's interface file is there; when it is not,
    // Kernel Release says which file is missing.
    bool CheckExpansionData();
    // The text stage's time (Timing) and memory growth (Memory) since
    // BuildTextDatabase began.
    void ReportTextDatabaseCost();
    // Reads the defines from "defines.txt" of the common folder (the mod's
    // copy when the mod replaces the folder, or extends it and has one).
    void LoadDefines();
    // Kernel Release "Creating application..."; creates the game's
    // application ("KT7", version "KT7 v3.1") and with it the main window
    // through the installed window system; its teardown destroys the
    // databases and the defines in their place. False, with the reason on
    // the Ostrevaine Error channel, when the window cannot be made.
    bool CreateApplication();
    // Below 50 MB of video memory: Kernel Release "ERROR, 128MB of video
    // memory is required, you have <n>." and false (a warning only).
    bool CheckVideoMemory(int32_t megabytes);
    // Below pixel shader 2.0 (major version in the high byte): Kernel
    // Release "ERROR, this game require PixelShader 2.0 or higher to run."
    // and false (start-up stops).
    bool CheckPixelShader(int32_t version);
    // Kernel Release "Init Application...".
    void LogInitApplication();
    // Kernel Release "App Init"; shows the window and makes the keyboard and
    // the mouse, which loads the cursors.
    void InitApplication();
    // The music and sound players (by the master volume; the silent ones
    // when silent), then the stage line.
    void StartSoundAndMusic(bool silent = false);
    // Kernel Release "Initialise Graphics..."; the game's graphics object
    // (made by the installed graphics factory, the game's own when none is
    // installed; on the null device) becomes the program's; "Graphics Done".
    // Then the graphical culture types. On the device: the graphics are made
    // on the device the installed maker makes for the main window, from the
    // graphics settings (throws CGraphicsDeviceFailure when there is none).
    // A types file that cannot be opened is logged as the databases' loads
    // log theirs and its CFileException passed on.
    void InitGraphics(bool onDevice = false);
    // The ".gfx" files into the graphics' type registries; then the
    // application's GUI manager (a new one) reads the ".gui" files (each
    // logged on Setup) and resolves their types once; each with its stage
    // line. Needs the application.
    void LoadInterfaceFiles();
    // LoadDatabases with the stage timer, which is marked afterwards so the
    // next stage line leaves its time out. Failures are passed on. The data
    // checksum (of that program file) is started first and read meanwhile.
    void LoadGameDatabases(const std::string& programFile = kChecksumProgramFile);
    // The rest of the initialisation: events, sound effects, flags, the game
    // state, the current screen (the front end when one is given; it is
    // owned from the call on, the application's once current, deleted when
    // a step before fails), the checksum (of that program file),
    // the bookmarks and the release record. The checksum LoadGameDatabases
    // started is finished when it is of the same program file, else taken
    // here.
    void FinishInit(const std::string& programFile, CIdler* frontEnd = nullptr);
    // Kernel Release "Run Application..."; the main loop, until the quit
    // message (posted by the loop itself after frames frames when frames > 0).
    void RunApplication(int32_t frames = 0);
    CKT7Application* GetApplication() const { return m_application.get(); }
    // Writes "settings.txt" back; a failure is logged on the Error channel
    // with the file's name and the shutdown goes on.
    void SaveSettings();
    // Clears the commands, deletes the application (which tears the game
    // down in its order), shuts the system down, removes the router, closes
    // the log files, then frees the text database, the keyword dictionary,
    // the data-folder settings and the id registry.
    void TearDown();

    // The application's release record: "Kt7 1.1" with data 667 and
    // executable 668 once the initialisation has ended (the data checksum is
    // the application's checksum record). Needs the application.
    const CVersion& GetReleaseRecord() const;

    // Seconds on the system clock right after the system was installed.
    float GetProgramStartTime() const { return m_programStartTime; }
    CLogFileSink* GetLogSink(ELogFile file) const { return m_sinks[file].get(); }

private:
    CStageTimer& Stages();

    std::unique_ptr<CInstanceLock> m_instanceLock;
    std::unique_ptr<CKT7Application> m_application;
    float m_programStartTime = 0.0f;
    bool m_systemUp = false;
    bool m_loggingUp = false;
    bool m_dataLanguageUp = false;
    bool m_dataFoldersUp = false;
    bool m_textDatabaseUp = false;
    bool m_definesUp = false;
    bool m_graphicsUp = false;
    // The graphics draw on a device (a window, offscreen too), not the null one.
    bool m_graphicsOnDevice = false;
    CMemoryProbe m_textProbe;
    double m_textStart = 0.0;
    std::unique_ptr<CStageTimer> m_stages;
    std::unique_ptr<CDataChecksum> m_checksum;
    std::array<std::unique_ptr<CLogFileSink>, LOG_FILE_COUNT> m_sinks;
};

// The mod name of a command line: everything after the first "-mod " to the
// end of the line, without blanks, tabs and line feeds at either end; empty
// without the option.
std::string ParseModArgument(const std::string& commandLine);
// The program's arguments joined by blanks into one command line (the
// program's own path first).
std::string JoinCommandLine(int argc, const char* const* argv);

// Takes the program's own options ("--frames N", "--debug-log FILE",
// "--headless", "--world DIR", the game's "--seed N", "--play TAG",
// "--until DATE", "--load SAVE", "--save PATH", "--orders FILE", "--host
// PORT", "--players N", "--join ADDRESS:PORT" and the headless game's
// "--realtime")
// out of the arguments and joins the rest into the command line. False, with
// the reason in error, for an option without a valid value, or a game option
// without "--headless".
bool ParseProgramArguments(int argc, const char* const* argv, SProgramOptions& options, std::string& error);

// Joins the "*.csv" tables of the localisation folder into one buffer: the
// game's tables whose names (compared exactly) the active mod's folder lacks,
// then the mod's (with a replacing mod only the mod's). A table whose last
// line has no line feed gets one. A table that cannot be read raises
// CFileException.
CBlob GatherLocalisationTables(const CDirectorySettings& folders);

struct SProgramOptions {
    // The command line without the options below.
    std::string commandLine;
    // "--frames N": the main loop posts the quit message after N frames.
    int32_t frames = 0;
    // "--headless": no window and no sound device; the main loop runs on
    // the null window system, so no display is needed. A headless run plays
    // a game: its front end posts the player, the seed and the start, and
    // its in-game screen runs the clock to the end date.
    bool headless = false;
    // "--print-version": writes the checksum record that the game's network
    // sessions carry (the program file and the data of the working folder,
    // and of the mod) as a settings "version" block to the progress stream,
    // and ends (exit 0) without a window.
    bool printVersion = false;
    // A windowed run that plays as a headless one does (the map demo): the
    // same front end and in-game screen, which then draw the graphical map
    // every frame; no sound device. The game options below apply as with
    // --headless.
    bool playWindowed = false;
    // A windowed run's window (and back buffer) size, windowed, in place of
    // the settings' for this run only (0: the settings'); settings.txt keeps
    // its own.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    // The counter every clock of the run reads (a tool steps its frames'
    // time by hand); null: the monotonic one.
    std::shared_ptr<CCounterSource> clockCounter;
    // "--world DIR": the working folder (entered before anything else; the
    // files named by the other options are taken from where the program
    // started).
    std::string world;
    // "--seed N": the game's random seed; without it the clock's seconds.
    bool hasSeed = false;
    int32_t seed = 0;
    // "--play TAG": the country the local player plays.
    std::string play;
    // "--answer accept|decline|wait": how the player answers the offers made
    // to its country (wait: each declines itself two months after its date).
    std::string answer;
    // "--until DATE" (year.month.day): the game's end; the defines' end date
    // without it.
    std::string until;
    // "--load SAVE": the save the game starts from.
    std::string load;
    // "--save PATH": the final save; the save folder's "final.kt7" without it.
    std::string save;
    // "--placement": the developer placement screen is the first screen (no
    // game runs); "--placement-tag TAG": the country it gives the land to
    // (the first country holding provinces without it).
    bool placement = false;
    std::string placementTag;
    // "--ui-script FILE": a windowed game driven by the script's lines
    // (UiScript.h); the program ends with the script.
    std::string uiScript;
    // "--orders FILE": the player's orders, posted on their days as kt7sim
    // posts them (ProgramOrders.h), headless or windowed.
    std::string orders;
    // "--hash-log FILE": kt7sim's hash line after every daily tick
    // (HashLog.h), headless or windowed.
    std::string hashLog;
    // "--fixed-clock S": every clock of the run on one counter stepped S
    // seconds a frame; the loop does not sleep. 0: the real clocks.
    double fixedClock = 0.0;
    // "--realtime": the clock gets the frame's real seconds, not a day's
    // length per frame.
    bool realtime = false;
    // "--random-log": random logging on: every draw of the game's stream,
    // and what the draws decided (revolts, lucky nations...), is written on
    // the Random channel, whose lines go where --debug-log sends them.
    bool randomLog = false;
    // "--debug-log FILE": the lines of the channels without a log file go to
    // FILE (emptied first), or to the debug output stream for "-". Without
    // it they are dropped, so the console shows only the program's own lines.
    std::string debugLog;
    // Message boxes are shown only where there is a display and never when
    // this is false; the messages always go to the debug output too.
    bool showMessageBoxes = true;
    // What the graphics hardware reports: video memory in MB and the pixel
    // shader version (major in the high byte). The null graphics the game
    // draws with report 128 MB and 2.0.
    int32_t videoMemory = 128;
    int32_t pixelShaderVersion = 0x200;
    // Where a headless game's result is copied when the program ends
    // (benchmarks); null: nowhere.
    SHeadlessGameResult* headlessResult = nullptr;
    // What a tool running the headless game adds to it (kept by the caller);
    // null: nothing.
    CHeadlessGameWatcher* headlessWatcher = nullptr;
    // Headless games played before the game above in the same program run,
    // in order, each from a front end that starts afresh when the one before
    // has ended (as the front end does that a finished game returns to): a
    // new game of the seed for the months, or the save continued for them.
    // Their final saves go where the game's own does without --save.
    struct SEarlierGame {
        int32_t seed = 1;
        int32_t months = 0;
        std::string load;
    };
    std::vector<SEarlierGame> earlierGames;
    // "--host PORT --players N" / "--join ADDRESS:PORT" (both with --play),
    // headless or windowed: a networked game hosted on that loopback port
    // (0: a free one) and started once that many players hold countries, or
    // joined at "ADDRESS:PORT". -1 and empty: a local game.
    int32_t hostPort = -1;
    int32_t players = 1;
    std::string join;
    // "--session-port P": the set-up lobby's session port (the in-game
    // lobby's is P + 1, the save transfers' P + 2); -1: the defaults
    // 1632, 1633, 1634. Never saved.
    int32_t sessionPort = -1;
    // "--discovery-base TEXT": the address text the local-network search
    // makes its candidates from ("127.0.0." in tests); empty: this machine's.
    std::string discoveryBase;
    // "--bind ADDRESS": the local address a joining machine's transport binds
    // to (loopback tests tell machines apart by it); empty: any.
    std::string bindAddress;
    // "--meta-port N": the meta server's port for this process; -1: 1636.
    int32_t metaPort = -1;
    // "--lobby-test-mode": the lobby's offline test login exists only then.
    bool lobbyTestMode = false;
    // "--version-text TEXT": the name of the program's own version for this
    // run (a test's host of another version); empty: the program's.
    std::string versionText;
    // The program file the data checksum sums: the running program.
    std::string programFile = kChecksumProgramFile;
    // The machine report's processor speed measure (one second of busy waiting).
    std::function<int32_t()> measureCpuSpeed = MeasureCpuSpeed;
    // Installs the graphics probe and device maker of a windowed run; the GL
    // ones without it (tests install their own).
    std::function<void()> installGraphics;
};

// The whole program: start-up, teardown. Progress lines go to progress; the
// messages for the person running the program go to debugOutput (and the
// channels without a log file with "--debug-log -"). Returns the exit code:
// 0 after a normal end, 1 when start-up stops.
int RunProgram(const SProgramOptions& options, std::ostream& progress, std::ostream& debugOutput);
