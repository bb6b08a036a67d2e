// A ladder game end to end: kt7metaserver over its store, msload's scripted
// clients. Pilot announces a ladder game, smith and rook join, pilot
// launches it with a saved game and reports smith the winner and rook a
// drawer; smith's ladder figures are found; a ban is refused from smith and
// taken from warden; what smith sends for pilot's game changes nothing. The
// script pauses where the store is looked at. On SQLite and on PostgreSQL.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "MetaServerStoreSupport.h"

namespace {

// A pid of -1 means there is no child to end, and -1 in a descriptor means nothing to close. Start
// returns these defaults when a pipe cannot be made, and Finish puts them back, so TearDown can
// tell a process still running from one already waited for.
struct SProcess {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
};

// The program with its standard input on one pipe and its output (and
// error) on another.
SProcess Start(const std::vector<std::string>& arguments) {
    int input[2], output[2];
    if (pipe(input) != 0) return {};
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Gone with the test, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Output and error share one pipe, so a failure message lands in the text ReadUntil
        // collects. The four original descriptors are closed afterwards: a child that kept the
        // write end of its own input would never see that input end.
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and Finish hands 127 to the caller as the exit status.
        _exit(127);
    }
    // The parent drops the child's ends. While the parent held output[1] open, a read on output[0]
    // would not report the end of output and the loop in Finish would not stop.
    close(input[0]);
    close(output[1]);
    return {pid, input[1], output[0]};
}

// Reads until the text read so far holds the marker (or the output ends, or
// 30 s pass).
bool ReadUntil(int fd, std::string& text, const std::string& marker) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::array<char, 4096> buffer;
    // The text is kept from call to call. One read may bring more than the marker; the rest stays
    // for the next call, which returns at once if its own marker is already there. Each marker
    // therefore has to differ from what was read before.
    while (text.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // Waiting 100 ms at a time brings a silent child back to the deadline check. A read of 0
        // bytes or an error ends the loop, and the final search decides the answer.
        if (poll(&ready, 1, 100) == 0) continue;
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        text.append(buffer.data(), static_cast<size_t>(got));
    }
    return text.find(marker) != std::string::npos;
}

// Closes its input, reads its output to the end and waits for it.
int Finish(SProcess& process) {
    // The order matters: closing the input tells the child that nothing more comes, and draining
    // the output keeps it from blocking on a full pipe. Only then can waitpid return. A child that
    // does not end by itself must be signalled before this call.
    if (process.in >= 0) close(process.in);
    if (process.out >= 0) {
        std::array<char, 4096> buffer;
        while (read(process.out, buffer.data(), buffer.size()) > 0) {
        }
        close(process.out);
    }
    process.in = process.out = -1;
    int status = 0;
    waitpid(process.pid, &status, 0);
    process.pid = -1;
    // Death by a signal gives -1, so it cannot pass for a clean exit of 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, so the log can be polled before it exists.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The test swaps @SAVE and @FORGED for file paths; $GAME goes to msload as written. Each pause
// label is also a marker the test waits for with ReadUntil, so the two must be changed together.
const char* const kScript =
    "# pilot's ladder game, joined by smith and rook\n"
    "login pilot sky\n"
    "announce={ game={ name=\"Ladder\" creator=\"pilot\" ladder=yes type=3 } type=yes }\n"
    "expect announcedone 20\n"
    "login smith iron\n"
    "joingame={ game=\"pilot\" password=\"\" type=yes }\n"
    "login rook tower\n"
    "joingame={ game=\"pilot\" password=\"\" type=yes }\n"
    "wait 0.3\n"
    "as pilot\n"
    "request={ type=2 }\n"
    "expect gamelist 20\n"
    "launch-save @SAVE\n"
    "expect gamelaunched 20\n"
    "pause launched\n"
    "updategamestatus={ status=2 identity=$GAME winner=\"smith\" userslist={ \"rook\" } }\n"
    "wait 0.3\n"
    "pause result\n"
    "as smith\n"
    "finduser={ user=\"smith\" type=1 }\n"
    "expect finduserresponce 20\n"
    "banuser={ user=\"rook\" type=yes }\n"
    "wait 0.5\n"
    "pause refused ban\n"
    "login warden keys\n"
    "banuser={ user=\"rook\" type=yes }\n"
    "expect finduserresponce 20\n"
    "login rook tower\n"
    "pause banned\n"
    "as smith\n"
    "launch-save @FORGED\n"
    "updategamestatus={ status=3 identity=$GAME winner=\"\" userslist={ } }\n"
    "changeowner={ newowner=\"smith\" game=$GAME }\n"
    "wait 1\n"
    "pause forbidden\n";

class MetaLadder : public CMetaStoreTest {
protected:
    void TearDown() override {
        // Matters when an ASSERT has left the test early. The kill comes before Finish, which
        // would otherwise wait on a live process, and the directory goes only after the server
        // that logs into it. After a full run both pids are -1 and the loop does nothing.
        for (SProcess* process : {&m_script, &m_server}) {
            if (process->pid <= 0) continue;
            kill(process->pid, SIGKILL);
            Finish(*process);
        }
        if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
        CMetaStoreTest::TearDown();
    }
    std::string Location() const {
        if (IsSqlite()) return "sqlite:" + m_file;
        std::string conninfo, reason;
        PostgresConninfo(conninfo, reason);
        return "postgresql:" + conninfo;
    }
    // One newline releases one pause. ASSERT macros return without a value, so a helper using one
    // must be void.
    void Continue() { ASSERT_EQ(write(m_script.in, "\n", 1), 1); }
    std::string Cell(const std::string& statement, const std::string& value) {
        return m_database->Query(statement, value).GetValue(0, 0);
    }
    std::string LadderRow(const std::string& name) {
        // Joins the five figures in the order selected: "1/1/0/1/0" is one game started, one
        // finished, none won, one lost, none drawn. A player without a ladder row is expected to
        // give an empty string.
        const CQueryResult rows = m_database->Query(
            "SELECT started, finnished, won, lost, draw FROM marlowick_ladder, users WHERE \"user\" = users.id AND "
            "username = ?",
            name);
        std::string out;
        for (const auto& cell : rows.GetRow(0)) out += (out.empty() ? "" : "/") + cell;
        return out;
    }

    std::string m_dir;
    SProcess m_server, m_script;
};

TEST_P(MetaLadder, ALadderGameFromAnnounceToResult) {
    // mkdtemp writes the final name over the X's, so this must be a writable array. m_dir is set
    // only after success, so TearDown removes only a directory made here.
    char pattern[] = "/tmp/kt7ladderXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    const std::string settings = m_dir + "/metaserver.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before a
    // program reads it. With port 0 the real port has to be read from the server's output below.
    std::ofstream(settings) << "name = \"ladder test\"\r\nport = 0\r\ngame = \"marlowick\"\r\npassword_ops = 1\r\n"
                               "password_memory_kib = 8\r\n";
    const struct {
        const char* name;
        const char* password;
        const char* type;
    } users[] = {{"pilot", "sky", ""}, {"smith", "iron", "vextral"}, {"warden", "keys", "administrator"},
                 {"rook", "tower", ""}};
    for (const auto& user : users) {
        std::vector<std::string> arguments = {KT7_METASERVER_PROGRAM, "--settings", settings, "--db", Location(),
                                              "--add-user", user.name};
        if (*user.type) {
            arguments.push_back("--type");
            arguments.push_back(user.type);
        }
        SProcess adder = Start(arguments);
        const std::string password = std::string(user.password) + "\n";
        const ssize_t written = write(adder.in, password.data(), password.size());
        // Finish comes before the check of the write: adder is local and unknown to TearDown, so
        // it must be waited for before an ASSERT can leave the test.
        EXPECT_EQ(Finish(adder), 0) << user.name;
        ASSERT_EQ(written, static_cast<ssize_t>(password.size())) << user.name;
    }
    std::string save;
    // 3000 bytes in which every byte value occurs, zero included, so handling the save as plain
    // text would show. The i / 256 term shifts each block by one: byte 0 is 0, byte 256 is (1792 +
    // 1) & 0xFF = 1.
    for (int i = 0; i < 3000; ++i) save.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    std::ofstream(m_dir + "/save.bin", std::ios::binary) << save;
    std::ofstream(m_dir + "/forged.bin", std::ios::binary) << "forged state";
    std::string script = kScript;
    script.replace(script.find("@SAVE"), 5, m_dir + "/save.bin");
    script.replace(script.find("@FORGED"), 7, m_dir + "/forged.bin");
    std::ofstream(m_dir + "/ladder.txt", std::ios::binary) << script;

    m_server = Start({KT7_METASERVER_PROGRAM, "--settings", settings, "--db", Location(), "--log-dir", m_dir});
    std::string served;
    ASSERT_TRUE(ReadUntil(m_server.out, served, "\n")) << served;
    const size_t at = served.find("on port ");
    ASSERT_NE(at, std::string::npos) << served;
    // 8 is the length of "on port "; atoi stops at the first character after the digits.
    const std::string port = std::to_string(std::atoi(served.c_str() + at + 8));
    m_script = Start({KT7_MSLOAD_PROGRAM, "--settings", settings, "--port", port, "--script", m_dir + "/ladder.txt",
                      "--timeout", "20"});
    std::string out;

    // The launch: answered, the saved game kept, three members with their
    // first ladder rows.
    ASSERT_TRUE(ReadUntil(m_script.out, out, "pause launched\n")) << out;
    EXPECT_NE(out.find("gamelaunched={"), std::string::npos) << out;
    const std::string id = Cell("SELECT id FROM created_marlowick_games WHERE creator = ?", "pilot");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Cell("SELECT status FROM created_marlowick_games WHERE id = ?", id), "RUNNING_LOBBY");
    CBlob stored;
    ASSERT_TRUE(stored.AppendFromBase64(Cell("SELECT games FROM marlowick_stored_games WHERE id = ?", id)));
    EXPECT_EQ(StringOfBlob(stored), save);
    EXPECT_EQ(Cell("SELECT COUNT(*) FROM users_in_marlowickgames WHERE game = ?", id), "3");
    for (const char* name : {"pilot", "smith", "rook"}) EXPECT_EQ(LadderRow(name), "1/0/0/0/0") << name;
    EXPECT_EQ(LadderRow("warden"), "");
    Continue();

    // The result: counted, a calculator made and dropped within the second.
    ASSERT_TRUE(ReadUntil(m_script.out, out, "pause result\n")) << out;
    // The result names smith as winner and rook in the list. Pilot is in neither, so the finished
    // game counts as his loss.
    EXPECT_EQ(LadderRow("pilot"), "1/1/0/1/0");
    EXPECT_EQ(LadderRow("smith"), "1/1/1/0/0");
    EXPECT_EQ(LadderRow("rook"), "1/1/0/0/1");
    EXPECT_EQ(Cell("SELECT status FROM created_marlowick_games WHERE id = ?", id), "FINNISHED");
    const std::string smithId = Cell("SELECT id FROM users WHERE username = ?", "smith");
    // The log file's lines end in CR LF.
    const std::string made = "Calculator: Creating calculator. Winner is " + smithId + "\r\n";
    const std::string dropped = "Calculator: dropped, winner " + smithId + "\r\n";
    // The server writes the drop in its own time: a loaded machine may take
    // seconds, so the wait is long and the drop must have come.
    const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string log = FileText(m_dir + "/metaserver.log");
    while (log.find(dropped) == std::string::npos && std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log = FileText(m_dir + "/metaserver.log");
    }
    ASSERT_NE(log.find(made), std::string::npos) << log;
    ASSERT_NE(log.find(dropped), std::string::npos) << log;
    EXPECT_GT(log.find(dropped), log.find(made)) << log;
    // Taken while the script is paused and after the calculator is dropped, so a later difference
    // can only come from smith's lookup or his refused ban.
    const std::string before = Dump();
    Continue();

    // Smith's figures; his ban is refused.
    ASSERT_TRUE(ReadUntil(m_script.out, out, "pause refused ban\n")) << out;
    const size_t found = out.find("finduserresponce={");
    ASSERT_NE(found, std::string::npos) << out;
    // Cut at the pause marker so that only this answer is searched. The last figure includes the
    // closing brace, which pins type=1 as the final field.
    const std::string answer = out.substr(found, out.find("pause refused ban") - found);
    for (const char* figure : {"name=\"smith\"", "started=1", "finish=1", "win=1", "loss=0", "draw=0", "score=1000",
                               "rank=1", "type=1\n}"})
        EXPECT_NE(answer.find(figure), std::string::npos) << figure << " in " << answer;
    EXPECT_EQ(Dump(), before);
    Continue();

    // Warden's ban: rook is out, and his next login is refused.
    ASSERT_TRUE(ReadUntil(m_script.out, out, "pause banned\n")) << out;
    EXPECT_EQ(Cell("SELECT status FROM users WHERE username = ?", "rook"), "ban");
    EXPECT_EQ(Cell("SELECT idletime FROM users WHERE username = ?", "rook"), "0");
    EXPECT_NE(out.find("login rook 5\n"), std::string::npos) << out;
    // Smith's answer is still in the text, so the search starts just past it to find the one
    // warden got.
    const size_t banAnswer = out.find("finduserresponce={", found + 1);
    ASSERT_NE(banAnswer, std::string::npos) << out;
    EXPECT_NE(out.find("name=\"rook\"", banAnswer), std::string::npos);
    EXPECT_NE(out.find("status=1", banAnswer), std::string::npos);
    // The ban changed rook's row, so the earlier dump no longer serves; this one is the base for
    // the last step.
    const std::string banned = Dump();
    Continue();

    // Smith launches, sets the state of and takes pilot's game: nothing.
    ASSERT_TRUE(ReadUntil(m_script.out, out, "pause forbidden\n")) << out;
    EXPECT_EQ(Dump(), banned);
    Continue();
    ASSERT_TRUE(ReadUntil(m_script.out, out, "script done\n")) << out;
    EXPECT_EQ(Finish(m_script), 0) << out;
    kill(m_server.pid, SIGINT);
    // Finish throws away what it reads, so the closing output is collected first, to be shown if
    // the exit status is wrong.
    ReadUntil(m_server.out, served, "kt7metaserver: stopped");
    EXPECT_EQ(Finish(m_server), 0) << served;
    log = FileText(m_dir + "/metaserver.log");
    // An unchanged dump would also fit requests that never arrived. These log lines show that the
    // server received each one and turned it down.
    for (const std::string& refused : {std::string("banuser of rook ignored: not sent by a logged-in administrator"),
                                      "User smith may not launch game " + id,
                                      "User smith may not set the state of game " + id,
                                      "User smith may not give game " + id + " to smith"})
        EXPECT_NE(log.find(refused), std::string::npos) << refused << "\n" << log;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(LadderSqlite, MetaLadder, ::testing::Values(SStoreCase{"Sqlite", "marlowick"}),
                         StoreCaseName);
INSTANTIATE_TEST_SUITE_P(LadderPostgres, MetaLadder, ::testing::Values(SStoreCase{"Postgres", "marlowick"}),
                         StoreCaseName);
