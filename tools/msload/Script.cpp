// A script, one step a line (blank lines and lines starting with "#" are
// passed over):
//
//   login NAME PASSWORD   the client of that name (connected at its first
//                         login) becomes the current one and logs in; prints
//                         "login NAME RESULT"
//   as NAME               the client of that name becomes the current one
//   expect TYPE SECONDS   waits for an answer of that type to the current
//                         client and prints it in its text form
//   launch-save FILE      sends "launch" for $GAME with the file as game data
//   wait SECONDS          serves every client for that long
//   pause TEXT            prints "pause TEXT" and serves every client until a
//                         line comes on the standard input
//   anything else         a message in its text form on one line, sent by the
//                         current client with its name and password digest
//
// "$GAME" stands for the identity of the last game announced to any client
// ("announcedone"), 0 before the first.
#include "Script.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerRecord.h"
#include "session/ClientEndpoint.h"
#include "session/CommandRegistry.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"

namespace {

// Runs a test script against a metaserver, one step per line, on one thread that both carries out
// the steps and serves the client sessions. RunScript wraps the client-bound message types in
// CRecordedAnswer, points g_script at the run state and hands each line to CScript::Step. Steps
// post messages on the current client's session, and ServeAll updates the sessions in turn,
// marking which one is being served. A wrapped message that executes during this is filed with
// that client, where "login" and "expect" look for it. The first step that does not return 0 ends
// the run.
const char* const kClientSession = "METASERVER_CLIENTSESSION";
constexpr CId kLoginClientId(45, 39);
using Clock = std::chrono::steady_clock;

struct SAnswer {
    std::string type;
    std::string text;
};

struct SScriptClient {
    std::string name;
    std::string password;
    std::unique_ptr<CSession> session;
    // Answers in order of arrival. An "expect" takes out the one it prints, and the others stay
    // for later steps.
    std::deque<SAnswer> answers;
    // -1 means no answer to the latest login yet, so the wait in "login" runs for as long as this
    // is negative.
    int loginResult = -1;
};

struct SScriptRun {
    // Held by pointer so that growth of the vector moves the pointers and not the clients:
    // serving, current and the results of Find stay valid when another client is added.
    std::vector<std::unique_ptr<SScriptClient>> clients;
    // The client whose session is being served, and the one that sends.
    SScriptClient* serving = nullptr;
    SScriptClient* current = nullptr;
    int32_t lastGame = 0;
};

// Lets CRecordedAnswer::Execute reach the run, since a message is handed no pointer to it. Null
// outside a run, and then messages are executed without being recorded.
SScriptRun* g_script = nullptr;

std::string TextOf(const CCommand& command) {
    CBlob text;
    {
        // The inner scope destroys the writer, and the file it owns, before the blob is read
        // below, so whatever they still write on closing is in the text.
        CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
        writer.WriteObject(command.GetCommandType(), command);
    }
    return std::string(reinterpret_cast<const char*>(text.GetData()), text.GetSize());
}

// A client-bound message that keeps a copy of itself, in its text form,
// with the client it reached before its receiver sees it.
class CRecordedAnswer final : public CCommand {
public:
    explicit CRecordedAnswer(std::unique_ptr<CCommand> inner)
        : CCommand(inner->GetCommandType(), inner->IsTargetAsynchronous()), m_inner(std::move(inner)) {}
    // The inner message is held by unique_ptr and cannot be shared, so a copy clones it.
    // CloneCommand depends on this, and each copy reads into a message of its own.
    CRecordedAnswer(const CRecordedAnswer& other) : CCommand(other), m_inner(other.m_inner->CloneCommand("")) {}
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CRecordedAnswer>(*this);
    }
    void Read(CReader& reader) override {
        m_inner->Read(reader);
        // The inner message did the reading, but the session deals with the wrapper, so the common
        // fields are copied outward to make both agree.
        SetTickStamp(m_inner->GetTickStamp());
        SetIdentity(m_inner->GetIdentity());
        SetMachineId(m_inner->GetMachineId());
        SetTargetHost(m_inner->GetTargetHost());
        SetTargetPort(m_inner->GetTargetPort());
    }
    void WriteMembers(CWriter& writer) const override { m_inner->WriteMembers(writer); }
    bool IsValid() const override { return m_inner->IsValid(); }
    std::string GetRefusalReason() const override { return m_inner->GetRefusalReason(); }
    void Execute() override {
        // Serving is set only inside ServeAll, so a message executed at another time is passed on
        // without being recorded.
        if (g_script && g_script->serving) {
            SScriptClient& client = *g_script->serving;
            if (const auto* login = dynamic_cast<const CLoginResponce*>(m_inner.get())) client.loginResult = login->result;
            if (const auto* done = dynamic_cast<const CAnnounceDone*>(m_inner.get()))
                g_script->lastGame = done->game.GetIdentity();
            // The type is kept as its keyword text because "expect" compares it with the word in
            // the script. The text is taken before the inner Execute below, which may change or
            // give away the contents.
            client.answers.push_back({GetTokenText(GetCommandType()), TextOf(*m_inner)});
        }
        m_inner->Execute();
    }

private:
    std::unique_ptr<CCommand> m_inner;
};

// Only types listed here are wrapped. An answer of another type still executes as usual, but
// "expect" would never find it.
constexpr int32_t kClientBoundTypes[] = {KW_LOGINRESPONCE,   KW_CHANNELLISTREPLY, KW_CHANNELUSERLIST, KW_DISTRIBUTECHAT,
                                         KW_CHATUSERSCHANGE, KW_GAMELIST,         KW_ANNOUNCEDONE,    KW_GAMELAUNCHED,
                                         KW_ALLUSERLIST,     KW_FINDUSERRESPONCE, KW_NOTCONNECTED,    KW_MOTD,
                                         KW_STARTOWN,        KW_SENDGAME};

// Replaces each registered prototype with a recording wrapper around a clone of it; types without
// a prototype are skipped. Call it once: a second call would wrap the wrappers and file each
// answer twice.
void RecordAnswers() {
    for (int32_t type : kClientBoundTypes)
        if (const CCommand* prototype = FindCommandPrototype(type))
            RegisterCommand(std::make_unique<CRecordedAnswer>(prototype->CloneCommand("")));
}

void ServeAll(SScriptRun& run) {
    for (const auto& client : run.clients) {
        // Set before Update, because messages that arrive are executed inside it and file
        // themselves with this client.
        run.serving = client.get();
        client->session->Update();
    }
    run.serving = nullptr;
}

void ServeFor(SScriptRun& run, double seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    // The test comes last, so even "wait 0" serves every client once. The sleep of 1 ms keeps the
    // loop from taking a whole processor.
    do {
        ServeAll(run);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Clock::now() < end);
}

std::string Replaced(std::string line, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement is not itself searched. With
    // "$GAME $GAME" and 12, the first match is at 0, the next search starts at 2 and finds 3,
    // giving "12 12". An empty search text would match without end.
    for (size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + with.size()))
        line.replace(at, what.size(), with);
    return line;
}

// The server-bound message of a text form, or null (the reason in error).
std::unique_ptr<CCommand> ReadMessage(const std::string& text, std::string& error) {
    // Declared before the reader built over it, so it is destroyed after it.
    CBlob bytes;
    bytes.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "script");
    std::unique_ptr<CCommand> command;
    if (reader.NextToken()) {
        const int32_t type = reader.GetKeyToken().GetType();
        // Checked before anything is created, so a script cannot send an answer type as if it were
        // a request.
        if (!IsServerBoundMessage(type)) {
            error = "not a message a client sends";
            return nullptr;
        }
        command = CCommandFactory().CreateCommand(reader, type);
        if (command) reader.ReadObject(*command);
    }
    if (!command) {
        error = "no message";
        return nullptr;
    }
    // A message object may exist although its members were misread, so the reader's errors are
    // checked before it is handed out.
    if (!reader.HasNoErrors()) {
        error = reader.GetErrorText();
        return nullptr;
    }
    return command;
}

class CScript {
public:
    CScript(std::string host, int port, double timeout) : m_host(std::move(host)), m_port(port), m_timeout(timeout) {}

    // 0, 1 or 2 as RunScript.
    int Step(const std::string& line) {
        // Only the verb is taken here. Each branch reads its own arguments from the rest of the
        // stream, and a line with no known verb is parsed again as a whole message.
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "login") {
            std::string name, password;
            words >> name;
            // The password is the rest of the line, so it may hold spaces, and it is empty if
            // nothing follows the name.
            std::getline(words >> std::ws, password);
            if (name.empty()) return Fault("login needs a name");
            SScriptClient* client = Find(name);
            if (!client && !(client = Connect(name, password))) return 1;
            // A client that logs in again may use another password; later messages take their
            // credentials from here.
            client->password = password;
            // Reset before the request is posted; otherwise the result of an earlier login would
            // end the wait at once.
            client->loginResult = -1;
            m_run.current = client;
            client->session->PostCommand(std::make_unique<CRequestLogin>(name, password, kLoginClientId));
            // Taken after Connect, so time spent connecting does not count against the login.
            const Clock::time_point deadline = Deadline(m_timeout);
            while (client->loginResult < 0 && Clock::now() < deadline) ServeAll(m_run);
            std::cout << "login " << name << " " << client->loginResult << std::endl;
            // Any result of 0 or more counts as an answer and the script goes on, whatever the
            // number says. Only silence until the deadline, printed as -1, fails the step.
            return client->loginResult < 0 ? 1 : 0;
        }
        if (verb == "as") {
            std::string name;
            words >> name;
            if (!(m_run.current = Find(name))) return Fault("no client " + name);
            return 0;
        }
        if (verb == "expect") {
            std::string type;
            double seconds = 0;
            words >> type >> seconds;
            if (!m_run.current) return Fault("expect before any login");
            const Clock::time_point deadline = Deadline(seconds);
            for (;;) {
                // Stored answers are searched before the clock is checked, so one that came during
                // an earlier step counts, and one from the last round of serving is not missed.
                // With 0 seconds the queue is searched once and nothing is served.
                auto& answers = m_run.current->answers;
                for (auto it = answers.begin(); it != answers.end(); ++it) {
                    if (it->type != type) continue;
                    std::cout << it->text << std::flush;
                    // Erasing makes a second "expect" of the same type need a second answer. It
                    // also invalidates the iterator, hence the return straight after.
                    answers.erase(it);
                    return 0;
                }
                if (Clock::now() >= deadline) break;
                ServeAll(m_run);
            }
            std::cerr << "msload: line " << m_line << ": no " << type << " within " << seconds << " s" << std::endl;
            return 1;
        }
        if (verb == "launch-save") {
            std::string fileName;
            std::getline(words >> std::ws, fileName);
            std::ifstream file(fileName, std::ios::binary);
            if (!file) return Fault("cannot read " + fileName);
            // The extra parentheses around the first argument keep this from being parsed as a
            // function declaration.
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (!m_run.current) return Fault("launch-save before any login");
            auto data = std::make_unique<CBlob>();
            data->Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            m_run.current->session->PostCommand(std::make_unique<CLaunch>(std::move(data), m_run.lastGame,
                                                                          m_run.current->name,
                                                                          m_run.current->password));
            ServeAll(m_run);
            return 0;
        }
        if (verb == "wait") {
            double seconds = 0;
            words >> seconds;
            ServeFor(m_run, seconds);
            return 0;
        }
        if (verb == "pause") {
            std::string text;
            std::getline(words >> std::ws, text);
            // std::endl flushes, so whoever reads the output sees the pause before the program
            // starts waiting.
            std::cout << "pause " << text << std::endl;
            WaitForInputLine();
            return 0;
        }
        if (!m_run.current) return Fault("a message before any login");
        std::string error;
        std::unique_ptr<CCommand> message =
            ReadMessage(Replaced(line, "$GAME", std::to_string(m_run.lastGame)), error);
        if (!message) return Fault(error);
        // Only message types derived from CVerifiedCommand get the current client's name and
        // digest; others are sent as written.
        if (auto* verified = dynamic_cast<CVerifiedCommand*>(message.get()))
            verified->SetCredentials(m_run.current->name, MD5Hex(m_run.current->password));
        m_run.current->session->PostCommand(std::move(message));
        ServeAll(m_run);
        return 0;
    }

    void SetLine(size_t line) { m_line = line; }

    // Call it last: it destroys the clients, and current still points at one of them afterwards,
    // so no Step may follow.
    void End() {
        // What was posted last leaves before the connections close.
        for (int round = 0; round < 20; ++round) ServeAll(m_run);
        for (const auto& client : m_run.clients) client->session->Disconnect(100);
        m_run.clients.clear();
    }

    SScriptRun& Run() { return m_run; }

private:
    // Returns 2 so that a step can report and leave in one statement.
    int Fault(const std::string& what) {
        std::cerr << "msload: line " << m_line << ": " << what << std::endl;
        return 2;
    }
    static Clock::time_point Deadline(double seconds) {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    SScriptClient* Find(const std::string& name) {
        for (const auto& client : m_run.clients)
            if (client->name == name) return client.get();
        return nullptr;
    }
    // Returns null if the session does not reach the running state. The new client joins the run
    // only once it does, so the ServeAll calls made meanwhile never update a half-connected
    // session, and a failed one is simply destroyed on return.
    SScriptClient* Connect(const std::string& name, const std::string& password) {
        auto client = std::make_unique<SScriptClient>();
        client->name = name;
        client->password = password;
        client->session = std::make_unique<CSession>(
            kClientSession, SESSION_MODE_CLIENT,
            std::make_unique<CClientEndpoint>(nullptr, m_host, static_cast<uint16_t>(m_port), 1, 0, 0),
            GetMetaServerRecord().version);
        // The clients already in are served while this one connects: one
        // left silent would be dropped by the server.
        SNetworkSettings& network = GetNetworkSettings();
        network.sleep = [this](int32_t milliseconds) {
            ServeAll(m_run);
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        };
        const bool connected = client->session->Connect(0);
        // A connection can be made and the session still not come up, so the state is checked
        // below as well.
        if (connected) client->session->Synchronise();
        // The settings are global and the hook holds this object's address, so it is removed
        // before either way out.
        network.sleep = nullptr;
        if (!connected || client->session->GetState() != SESSION_RUNNING) {
            std::cerr << "msload: line " << m_line << ": " << name << " could not connect to " << m_host << ":"
                      << m_port << std::endl;
            return nullptr;
        }
        m_run.clients.push_back(std::move(client));
        // The local pointer is empty after the move, so the address comes from the vector.
        return m_run.clients.back().get();
    }
    void WaitForInputLine() {
        std::string line;
        for (;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            // The wait of at most 1 ms also paces the serving: each time no input is ready, the
            // clients get one round.
            if (poll(&input, 1, 1) > 0) {
                char c = 0;
                // Reads single bytes straight from the descriptor, so nothing beyond the newline
                // is swallowed: two lines typed ahead release two pauses. End of input or a read
                // error ends the pause too.
                const ssize_t got = read(STDIN_FILENO, &c, 1);
                if (got <= 0 || c == '\n') return;
                continue;
            }
            ServeAll(m_run);
        }
    }

    SScriptRun m_run;
    std::string m_host;
    int m_port;
    double m_timeout;
    size_t m_line = 0;
};

}  // namespace

int RunScript(const std::string& fileName, const std::string& host, int port, double timeout) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        std::cerr << "msload: cannot read the script " << fileName << std::endl;
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // The file is opened in binary mode, so the carriage return of a CRLF line ending is taken
        // off here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    RegisterMetaServerCommands();
    // Must follow the registration above, since it wraps the prototypes it finds there, and must
    // come before any client connects for its answers to be recorded.
    RecordAnswers();
    SetMetaClientSessionName(kClientSession);
    SNetworkSettings& network = GetNetworkSettings();
    network.clientServiceMilliseconds = 0;
    network.connectSleepMilliseconds = 1;
    CScript script(host, port, timeout);
    // Points into the script object, so it is cleared below while that object still exists.
    g_script = &script.Run();
    int result = 0;
    for (size_t i = 0; i < lines.size() && result == 0; ++i) {
        const std::string& line = lines[i];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Set before the step so that its error messages name the line as an editor counts it,
        // from 1, with blank and comment lines included.
        script.SetLine(i + 1);
        result = script.Step(line.substr(first));
    }
    // Runs after a failed step as well, so the sessions are disconnected either way. g_script is
    // still set, because End serves the clients and their answers are still being filed.
    script.End();
    g_script = nullptr;
    // Printed only when every step returned 0, so its absence from the output marks a run that
    // stopped early.
    if (result == 0) std::cout << "script done" << std::endl;
    return result;
}
