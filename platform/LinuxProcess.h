#pragma once
// A program started with posix_spawn from an argument list, never through a
// shell. The parent's environment and working folder are passed on; its open
// files are not.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "system/Process.h"

// Splits a command line into arguments: blanks and tabs separate them outside
// double quotes; a pair of double quotes groups (and is dropped), "" gives an
// empty argument, \" gives a quote and \\ before a quote gives a backslash;
// other backslashes stay as they are (folder separators).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

class CLinuxProcess : public CProcess {
public:
    // Starts the command line at once; a failed start leaves an object that is not running.
    explicit CLinuxProcess(const std::string& commandLine);
    explicit CLinuxProcess(std::vector<std::string> arguments);
    // Leaves a running program running.
    ~CLinuxProcess() override;
    CLinuxProcess(const CLinuxProcess&) = delete;
    CLinuxProcess& operator=(const CLinuxProcess&) = delete;

    void Terminate() override;
    bool IsRunning() override;

    // 0 when the start failed.
    pid_t GetProcessId() const { return m_pid; }
    // The exit status once the program has ended and been polled; -1 for a
    // program ended by a signal.
    std::optional<int> GetExitStatus() const { return m_exitStatus; }

private:
    void Spawn(std::vector<std::string> arguments);
    void Reap(bool wait);

    pid_t m_pid = 0;
    bool m_ended = false;
    std::optional<int> m_exitStatus;
};
