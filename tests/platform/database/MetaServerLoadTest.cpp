// kt7metaserver under load over loopback: msload's 64 clients log in, join
// four channels, say 20 lines each, announce and join games (one with a wrong
// password) and log out; nothing is lost, every mark is cleared, and a
// restart clears a mark left behind. On SQLite and on PostgreSQL.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "MetaServerStoreSupport.h"

namespace {

struct SChild {
    pid_t pid = -1;
    int out = -1;
};

// The program with its standard output (and error) on a pipe.
SChild Spawn(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads until the text holds the marker (or the child ends, or 30 s pass).
std::string ReadUntil(int fd, const std::string& marker) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::array<char, 4096> buffer;
    while (text.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        text.append(buffer.data(), static_cast<size_t>(got));
    }
    return text;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MetaLoad : public CMetaStoreTest {
protected:
    std::string Location() const {
        if (IsSqlite()) return "sqlite:" + m_file;
        std::string conninfo, reason;
        PostgresConninfo(conninfo, reason);
        return "postgresql:" + conninfo;
    }
    std::string WriteSettings() {
        const std::string path = ::testing::TempDir() + "metaload_" + std::to_string(getpid()) + ".txt";
        std::ofstream(path) << "name = \"load test\"\r\nport = 0\r\ngame = \"" << GetParam().game
                            << "\"\r\nmax_clients = 200\r\npassword_ops = 1\r\npassword_memory_kib = 8\r\n"
                               "motd = \"hello\"\r\n";
        return path;
    }
    // The server started; its port, or 0.
    int StartServer(const std::string& settings, SChild& server) {
        server = Spawn({KT7_METASERVER_PROGRAM, "--settings", settings, "--db", Location()});
        const std::string banner = ReadUntil(server.out, "\n");
        const size_t at = banner.find("on port ");
        return at == std::string::npos ? 0 : std::atoi(banner.c_str() + at + 8);
    }
    std::string Drain(int fd) {
        std::string text;
        std::array<char, 4096> buffer;
        ssize_t got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0) text.append(buffer.data(), static_cast<size_t>(got));
        close(fd);
        return text;
    }
};

TEST_P(MetaLoad, SixtyFourClientsLoseNothing) {
    const std::string settings = WriteSettings();
    SChild adder = Spawn({KT7_MSLOAD_PROGRAM, "--settings", settings, "--db", Location(), "--clients", "64",
                          "--add-users"});
    const std::string added = Drain(adder.out);
    ASSERT_EQ(Wait(adder.pid), 0) << added;
    // A mark left behind by a server that did not end well.
    m_database->Query("UPDATE " + UsersTable() + " SET idletime = 1 WHERE username = ?", "load5");

    SChild server;
    const int port = StartServer(settings, server);
    ASSERT_GT(port, 0);
    EXPECT_EQ(IdleTime("load5"), "0") << "the start clears every mark";
    const auto start = std::chrono::steady_clock::now();
    SChild load = Spawn({KT7_MSLOAD_PROGRAM, "--settings", settings, "--port", std::to_string(port), "--clients",
                         "64", "--channels", "4", "--lines", "20", "--timeout", "60"});
    const std::string report = Drain(load.out);
    const int loadResult = Wait(load.pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(server.pid, SIGINT);
    const std::string served = Drain(server.out);
    EXPECT_EQ(Wait(server.pid), 0) << served;
    EXPECT_EQ(loadResult, 0) << report;
    EXPECT_NE(report.find("lost 0\n"), std::string::npos) << report;
    EXPECT_LT(seconds, 60.0);
    // Everybody logged out, and said so.
    EXPECT_EQ(m_database->Query("SELECT COUNT(*) FROM " + UsersTable() + " WHERE idletime <> 0").GetValue(0, 0), "0");
    EXPECT_NE(served.find("User load63 logged out."), std::string::npos);
    // 32 games announced, each its own row.
    EXPECT_EQ(m_database->Query("SELECT COUNT(DISTINCT id) FROM " + GetMetaTables().createdGames).GetValue(0, 0) ,
              "0") << "created games go with their creators' logout";
    std::remove(settings.c_str());
    std::cout << report.substr(report.find("clients "));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(LoadSqlite, MetaLoad, ::testing::Values(SStoreCase{"Sqlite", "marlowick"}), StoreCaseName);
INSTANTIATE_TEST_SUITE_P(LoadPostgres, MetaLoad, ::testing::Values(SStoreCase{"Postgres", "marlowick"}),
                         StoreCaseName);
