#include "platform/LinuxProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "core/Path.h"

extern char** environ;

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == '\\') {
            // Backslashes count as escapes only in front of a quote.
            size_t run = 0;
            while (i + run < commandLine.size() && commandLine[i + run] == '\\') ++run;
            if (i + run < commandLine.size() && commandLine[i + run] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    i += run;  // past the escaped quote
                } else {
                    i += run - 1;  // the quote itself is read next
                }
            } else {
                current.append(run, '\\');
                i += run - 1;
            }
            inArgument = true;
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

CLinuxProcess::CLinuxProcess(const std::string& commandLine) { Spawn(SplitCommandLine(commandLine)); }

CLinuxProcess::CLinuxProcess(std::vector<std::string> arguments) { Spawn(std::move(arguments)); }

CLinuxProcess::~CLinuxProcess() {
    // A program that has ended already is collected so that it leaves no zombie.
    Reap(false);
}

void CLinuxProcess::Spawn(std::vector<std::string> arguments) {
    if (arguments.empty() || arguments[0].empty()) return;
    // A program named with a folder part is found the way files are.
    if (arguments[0].find_first_of("/\\") != std::string::npos) arguments[0] = ResolvePath(arguments[0]);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Open files are not inherited (standard input, output and error are).
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result == 0) m_pid = pid;
}

void CLinuxProcess::Reap(bool wait) {
    if (m_pid == 0 || m_ended) return;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return;  // still running
    m_ended = true;           // ended, or collected elsewhere: never signal that id again
    if (result == m_pid) m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CLinuxProcess::IsRunning() {
    Reap(false);
    return m_pid != 0 && !m_ended;
}

void CLinuxProcess::Terminate() {
    if (!IsRunning()) return;
    kill(m_pid, SIGKILL);
    Reap(true);
}
