#pragma once
// The program's life as a sequence of steps: start-up in a fixed order, then
// teardown in a fixed order. Each step is its own call so later steps
// (settings, mods, the text database, the application) slot in between, and
// so tests can run them one by one in a folder of their own.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>

class CLogFileSink;
class CSystem;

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

    // Lines of channels without a log file go to debugOutput, which must
    // outlive the logging.
    explicit CStartUp(std::ostream& debugOutput);
    // Tears down whatever is still up.
    ~CStartUp();
    CStartUp(const CStartUp&) = delete;
    CStartUp& operator=(const CStartUp&) = delete;

    // Installs the system object (the Linux one unless given) with its clock
    // and takes the program's start time from it.
    void StartSystem(std::unique_ptr<CSystem> system = nullptr);
    // Creates the eleven log files in the working folder's "logs" folder,
    // routes the channels that have a file and installs the router. Throws
    // CFileException when a log file cannot be created.
    void StartLogging();
    // Notes on the Memory channel how much memory usage information there is.
    void ReportMemoryInfo();
    // Fills the data-file language's keyword table and starts the object-id
    // registry with prefix 1 (game set-up gives it the machine's prefix later).
    void StartDataLanguage();
    // Shuts the system down, removes the router, then closes the log files.
    void TearDown();

    // Seconds on the system clock right after the system was installed.
    float GetProgramStartTime() const { return m_programStartTime; }
    CLogFileSink* GetLogSink(ELogFile file) const { return m_sinks[file].get(); }

private:
    std::ostream& m_debugOutput;
    float m_programStartTime = 0.0f;
    bool m_systemUp = false;
    bool m_loggingUp = false;
    bool m_dataLanguageUp = false;
    std::array<std::unique_ptr<CLogFileSink>, LOG_FILE_COUNT> m_sinks;
};

// The whole program: start-up, teardown. Progress lines go to progress. Returns
// the exit code: 0 after a normal end, 1 when start-up stops.
int RunProgram(std::ostream& progress, std::ostream& debugOutput);
