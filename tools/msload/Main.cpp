// msload: a load of lobby clients against a running kt7metaserver, all in one
// process and one thread. Each client is a session of its own (its own port)
// as the lobby screen's; the receivers of the client interfaces credit the
// client whose session is being updated.
//
//   msload [--settings FILE] [--host ADDRESS] [--port P] --clients N
//          [--channels C] [--lines L] [--timeout SECONDS]
//   msload [--settings FILE] --db LOCATION --clients N --add-users
//   msload [--settings FILE] [--host ADDRESS] [--port P] --script FILE [--timeout SECONDS]
//
// Users are "load0" ... with the passwords "pw0" ...; --add-users makes them
// (the settings' game and hash costs) and ends. A run logs every client in,
// joins it to channel "load<i mod C>", has each say L lines, has the even
// clients announce a game (password "g<i>") and each odd one join its
// neighbour's (client 1 first tries a wrong password on client 2's game),
// lists the games, and logs everybody out. It prints the figures and "lost
// N": the expected answers that never came (or came twice or out of order);
// exit 0 only for "lost 0". --script runs a few named clients step by step
// instead (see Script.cpp): tests drive the server with it.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/ChatMessage.h"
#include "data/ObjectId.h"
#include "metaserver/ClientInterfaces.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerRecord.h"
#include "metaserver/MetaServerSchema.h"
#include "platform/LinuxSystem.h"
#include "Script.h"
#include "platform/database/Database.h"
#include "session/ClientEndpoint.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

const char* const kClientSession = "METASERVER_CLIENTSESSION";
// Both sides of the login use this id: CLoginReceiver registers under it, and each CRequestLogin
// carries it, so the answer finds the receiver. The two must stay equal.
constexpr CId kLoginClientId(45, 39);

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one client has been told so far. The receivers fill it in while that client's session is
// updated; the phases in main then compare it with what should have arrived. It holds a
// unique_ptr, so it can be moved but not copied.
struct SClient {
    std::string name;
    std::string password;
    std::unique_ptr<CSession> session;
    // Stays -1 until an answer comes, which is how main tells a login still pending from a refused
    // one. Main counts only 1 as success.
    int loginResult = -1;
    uint32_t id = 0;
    bool motd = false;
    std::string channel;
    // The users this client believes are in its channel: name lists add to it, and join and leave
    // notices change it one by one. Being a set, it does not grow when a name is reported twice.
    std::set<std::string> members;
    bool joinedChannel = false;
    // The next line expected from each sender, and the lines seen twice or
    // out of order.
    std::map<std::string, int> nextLine;
    int disorder = 0;
    // The identity the server gave this client's game, or -1 while none has come. Odd clients
    // never announce, so theirs stays -1.
    int announced = -1;
    std::vector<std::string> gameList;
    bool listed = false;
    int notConnected = 0;
    // Counts every receiver call for this client, whatever the message. The difference across the
    // chat phase gives the outgoing message rate.
    size_t received = 0;
};

struct SRun {
    std::vector<SClient> clients;
    // The index of the client being updated. PumpAll leaves it equal to clients.size(), so
    // Current() is valid only inside a session's Update, when the receivers are called.
    size_t current = 0;
    // Send times of the pending requests, by client: chat lines by number,
    // the channel join and the list request.
    std::vector<std::map<int, Clock::time_point>> lineSent;
    std::vector<Clock::time_point> joinSent, listSent;
    std::vector<double> chatLatency, joinLatency, listLatency;
    SClient& Current() { return clients[current]; }
};

// Global because the receivers' methods are not told which session a message came from; they look
// it up here through the current index.
SRun g_run;

struct CLoginReceiver : TLoginInterface {
    CLoginReceiver() { SetId(kLoginClientId); }
    void OnLoginResponse(uint8_t result, uint32_t userId, uint8_t) override {
        g_run.Current().loginResult = result;
        g_run.Current().id = userId;
        ++g_run.Current().received;
    }
};

// Checks each chat line for order and measures how long a client's own line takes to come back.
// Messages that are not a numbered line of a user count as received and are otherwise ignored.
struct CChatReceiver : CMessageHandlerInterface {
    CChatReceiver() { SetId(kMessageHandlerId); }
    void OnChatMessage(const CChatMessage& message, bool) override {
        SClient& client = g_run.Current();
        ++client.received;
        const std::string text = message.GetText();
        const size_t nameStart = text.find("\xA7Y");
        const size_t nameEnd = text.find("\xA7W: ");
        if (nameStart != 0 || nameEnd == std::string::npos) return;
        const std::string sender = text.substr(2, nameEnd - 2);
        const std::string line = text.substr(nameEnd + 4);
        if (line.rfind("line ", 0) != 0) return;
        const int number = std::atoi(line.c_str() + 5);
        // A sender not heard before starts at 0, since operator[] makes a zero entry.
        int& next = client.nextLine[sender];
        // Expecting restarts after the number just seen, so one fault is not counted again for
        // every later line. After 0, 1 a second 1 adds one to disorder and 2 is then right again;
        // after 0, 1 a jump to 3 adds one and 4 is expected next.
        if (number != next) ++client.disorder;
        next = number + 1;
        // Only the sender's own copy is timed, as the send time is kept under the sender's index.
        // Erasing the entry means a repeated line gives no second figure.
        if (sender == client.name) {
            auto& sent = g_run.lineSent[g_run.current];
            auto found = sent.find(number);
            if (found != sent.end()) {
                g_run.chatLatency.push_back(std::chrono::duration<double>(Clock::now() - found->second).count());
                sent.erase(found);
            }
        }
    }
};

struct CChannelReceiver : TChannelHandlerInterface {
    CChannelReceiver() { SetId(kChannelHandlerId); }
    void OnChannelList(const std::vector<CMetaServerChannel*>&) override { ++g_run.Current().received; }
    void OnChannelUsers(const std::vector<std::string>& names, const std::string& channel) override {
        SClient& client = g_run.Current();
        ++client.received;
        // Lists of other channels are left out, or their users would spoil the member count that
        // main waits for.
        if (channel != client.channel) return;
        client.members.insert(names.begin(), names.end());
        // Only the first list of the client's channel gives a join latency; later ones just add
        // names.
        if (!client.joinedChannel)
            g_run.joinLatency.push_back(
                std::chrono::duration<double>(Clock::now() - g_run.joinSent[g_run.current]).count());
        client.joinedChannel = true;
    }
    void OnUserChanged(const std::string& user, const std::string& channel, bool joined) override {
        SClient& client = g_run.Current();
        ++client.received;
        if (channel != client.channel) return;
        if (joined) {
            client.members.insert(user);
        } else {
            client.members.erase(user);
        }
    }
};

struct CGameReceiver : CGameHandlerInterface {
    CGameReceiver() { SetId(kGameHandlerId); }
    // Turns each game into one line of text such as "7 game0: load0 load1", in the same form main
    // builds for its expected games. A change to the form here must be made there too. The old
    // list is cleared first, so only the latest answer is compared.
    void OnGameList(const CMetaGameList& games) override {
        SClient& client = g_run.Current();
        ++client.received;
        client.gameList.clear();
        for (const CMetaGameInfo* game : games) {
            std::string line = std::to_string(game->GetIdentity()) + " " + game->GetName() + ":";
            for (const auto& player : game->GetPlayers()) line += " " + player;
            client.gameList.push_back(line);
        }
        // Repeated requests do not reset listSent, so only the first answer is timed.
        if (!client.listed)
            g_run.listLatency.push_back(
                std::chrono::duration<double>(Clock::now() - g_run.listSent[g_run.current]).count());
        client.listed = true;
    }
};

struct CAnnounceReceiver : CGameLaunchInterface {
    CAnnounceReceiver() { SetId(kGameLaunchId); }
    void OnGameAnnounced(const CMetaGameInfo& game) override {
        ++g_run.Current().received;
        g_run.Current().announced = game.GetIdentity();
    }
};

struct CServerReceiver : CServerInterface {
    CServerReceiver() { SetId(kServerInterfaceId); }
    void OnNotConnected() override {
        ++g_run.Current().received;
        ++g_run.Current().notConnected;
    }
    void OnMessageOfTheDay(const std::string&) override {
        ++g_run.Current().received;
        g_run.Current().motd = true;
    }
};

// Updates every session once, setting the current index before each so that the receivers credit
// the right client. It needs all sessions to exist, so it cannot be used while clients are still
// connecting.
void PumpAll() {
    for (g_run.current = 0; g_run.current < g_run.clients.size(); ++g_run.current)
        g_run.clients[g_run.current].session->Update();
}

// Pumps until the condition holds for every client or the time is up.
template <class Condition>
bool PumpUntil(Condition condition, Clock::time_point deadline) {
    for (;;) {
        PumpAll();
        bool all = true;
        // Stops at the first client that is not ready, so the condition must not rely on being
        // called for all of them.
        for (size_t i = 0; i < g_run.clients.size() && all; ++i) all = condition(i, g_run.clients[i]);
        if (all) return true;
        if (Clock::now() > deadline) return false;
    }
}

// Takes the values by copy because it sorts them. The index is rounded down: 200 values give index
// 198, the second largest, and a single value gives index 0. No samples give 0.
double Percentile99(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// Each client has a port of its own and so an open descriptor; 1000 clients ask for 1064. Only the
// soft limit is changed, and a hard limit below the need is reported before any connection is
// tried. If the limit cannot be read, the run goes ahead.
bool RaiseFileLimit(size_t clients, std::string& error) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return true;
    const rlim_t wanted = static_cast<rlim_t>(clients + 64);
    if (limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) {
        error = std::to_string(clients) + " clients need " + std::to_string(wanted) +
                " open files, above the hard limit of " + std::to_string(limit.rlim_max);
        return false;
    }
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        error = "cannot raise the open-file limit to " + std::to_string(wanted);
        return false;
    }
    return true;
}

int Usage(const std::string& error) {
    std::cerr << "msload: " << error << "\n"
              << "usage: msload [--settings FILE] [--host ADDRESS] [--port P] --clients N [--channels C]\n"
              << "              [--lines L] [--timeout SECONDS]\n"
              << "       msload [--settings FILE] --db LOCATION --clients N --add-users\n"
              << "       msload [--settings FILE] [--host ADDRESS] [--port P] --script FILE [--timeout SECONDS]\n";
    return 2;
}

}  // namespace

// Returns 2 for a bad command line, 1 for a failed set-up or a run with losses or a timeout, and 0
// otherwise. A script's result is passed on unchanged.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::string settings, host = "127.0.0.1", database, script;
    // The port stays -1 unless --port is given, so that the settings' port can be used once they
    // are read.
    int port = -1, clients = 0, channels = 1, lines = 10;
    double timeout = 60.0;
    bool addUsers = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // Tested before the check for a value, as it is the one option without one and may stand
        // last.
        if (option == "--add-users") {
            addUsers = true;
        } else if (!hasValue) {
            return Usage("unknown option or missing value: " + option);
        } else if (option == "--settings") {
            settings = argv[++i];
        } else if (option == "--host") {
            host = argv[++i];
        } else if (option == "--db") {
            database = argv[++i];
        } else if (option == "--port") {
            port = std::atoi(argv[++i]);
        } else if (option == "--clients") {
            clients = std::atoi(argv[++i]);
        } else if (option == "--channels") {
            channels = std::atoi(argv[++i]);
        } else if (option == "--lines") {
            lines = std::atoi(argv[++i]);
        } else if (option == "--script") {
            script = argv[++i];
        } else if (option == "--timeout") {
            timeout = std::atof(argv[++i]);
        } else {
            return Usage("unknown option " + option);
        }
    }
    // atoi gives 0 for text that is no number, so "--clients abc" ends here too. Zero lines are
    // allowed and leave the chat phase with nothing to wait for. A script names its own clients,
    // so the counts do not matter to it.
    if (script.empty() && (clients < 1 || channels < 1 || lines < 0)) return Usage("--clients and --channels must be at least 1");
    SetSystem(std::make_unique<CLinuxSystem>());
    SetLogManager(new CNullLogManager);
    // The settings must be read before anything below uses the record: hash costs and game for the
    // new users, port and version for the sessions.
    CMetaServerRecord& record = GetMetaServerRecord();
    if (!settings.empty() && !record.ReadFile(settings)) {
        std::cerr << "msload: cannot read " << settings << "\n";
        return 1;
    }
    if (addUsers) {
        try {
            auto store = OpenMetaServerDatabase(database);
            auto hasher = MakePasswordHasher(record.passwordOps, record.passwordMemoryKib);
            for (int i = 0; i < clients; ++i)
                AddMetaServerUser(*store, *hasher, record.game, "load" + std::to_string(i), "",
                                  "pw" + std::to_string(i));
        } catch (const CException& failure) {
            std::cerr << "msload: " << failure.GetDescription() << "\n";
            return 1;
        }
        std::cout << "msload: " << clients << " users added" << std::endl;
        return 0;
    }
    std::string error;
    // With --script and no --clients the count is 0, so only the fixed 64 are asked for.
    if (!RaiseFileLimit(static_cast<size_t>(clients), error)) {
        std::cerr << "msload: " << error << "\n";
        return 1;
    }
    if (port < 0) port = record.port;
    InitIds(0, 1);
    // Leaves before the receivers below are made, so the load run's bookkeeping in g_run plays no
    // part in a script.
    if (!script.empty()) {
        const int result = RunScript(script, host, port, timeout);
        SetLogManager(nullptr);
        return result;
    }
    RegisterMetaServerCommands();
    SetMetaClientSessionName(kClientSession);
    SNetworkSettings& network = GetNetworkSettings();
    network.clientServiceMilliseconds = 0;
    network.connectSleepMilliseconds = 1;
    // These register themselves in their constructors and must outlive the last session update, so
    // they are locals of main rather than of a phase.
    CLoginReceiver loginReceiver;
    CChatReceiver chatReceiver;
    CChannelReceiver channelReceiver;
    CGameReceiver gameReceiver;
    CAnnounceReceiver announceReceiver;
    CServerReceiver serverReceiver;

    const Clock::time_point start = Clock::now();
    // Counted from before the first connection, so the time spent connecting comes out of the same
    // allowance as the later phases.
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    // All four vectors get their full size before any session is updated: the receivers index them
    // by client, and the references to clients taken below must not be moved by growth.
    g_run.clients.resize(static_cast<size_t>(clients));
    g_run.lineSent.resize(g_run.clients.size());
    g_run.joinSent.resize(g_run.clients.size());
    g_run.listSent.resize(g_run.clients.size());
    // While one client connects, those already in are served: a client
    // left silent for seconds would be dropped by its host.
    size_t connectedClients = 0;
    // Takes the place of the network code's waiting. Only the first connectedClients sessions are
    // updated, since the later ones do not exist or are still being connected. With none connected
    // there is nothing to serve, and it really sleeps.
    network.sleep = [&connectedClients](int32_t milliseconds) {
        for (g_run.current = 0; g_run.current < connectedClients; ++g_run.current)
            g_run.clients[g_run.current].session->Update();
        if (connectedClients == 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    // connectedClients moves on only after client i has been admitted: while client 3 connects it
    // is 3, and the hook serves clients 0 to 2.
    for (size_t i = 0; i < g_run.clients.size(); ++i, connectedClients = i) {
        SClient& client = g_run.clients[i];
        client.name = "load" + std::to_string(i);
        client.password = "pw" + std::to_string(i);
        // With 3 channels, client 7 goes to "load1". The same remainder is used below for channel
        // sizes and for finding a channel's members.
        client.channel = "load" + std::to_string(static_cast<int>(i) % channels);
        client.session = std::make_unique<CSession>(
            kClientSession, SESSION_MODE_CLIENT,
            std::make_unique<CClientEndpoint>(nullptr, host, static_cast<uint16_t>(port), 1, 0, 0), record.version);
        if (!client.session->Connect(0)) {
            std::cerr << "msload: client " << i << " could not connect to " << host << ":" << port << "\n";
            return 1;
        }
        client.session->Synchronise();
        // A successful Connect is not yet admission; the session must also be running after
        // Synchronise. One client failing ends the whole run, as the expected counts assume that
        // all are in.
        if (client.session->GetState() != SESSION_RUNNING) {
            std::cerr << "msload: client " << i << " was not admitted by " << host << ":" << port << "\n";
            return 1;
        }
    }
    // From here PumpAll serves every client. The hook also refers to a local of main, so it must
    // not stay in the shared settings.
    network.sleep = nullptr;
    const double connected = SecondsSince(start);
    size_t sent = 0;
    // Every request of the run goes through here so that the count of sent messages is right. It
    // only posts; answers arrive in a later pump.
    const auto post = [&](size_t i, std::unique_ptr<CCommand> message) {
        g_run.clients[i].session->PostCommand(std::move(message));
        ++sent;
    };

    // Progress goes to stderr, which keeps stdout for the figures alone.
    const auto phase = [&](const char* what) {
        std::fprintf(stderr, "msload: %s at %.3f s\n", what, SecondsSince(start));
    };
    phase("connected");
    // Logins.
    const Clock::time_point loginStart = Clock::now();
    for (size_t i = 0; i < g_run.clients.size(); ++i)
        post(i, std::make_unique<CRequestLogin>(g_run.clients[i].name, g_run.clients[i].password, kLoginClientId));
    // The message of the day is awaited as well as the login answer. If only the former is
    // missing, nothing is added to lost, but ok turns false and the exit code is 1.
    bool ok = PumpUntil([](size_t, const SClient& c) { return c.loginResult >= 0 && c.motd; }, deadline);
    const double loginSeconds = SecondsSince(loginStart);
    size_t lost = 0;
    for (const SClient& client : g_run.clients) lost += client.loginResult == 1 ? 0 : 1;

    phase("logged in");
    // Channels: everybody in before anybody speaks.
    for (size_t i = 0; i < g_run.clients.size(); ++i) {
        const SClient& c = g_run.clients[i];
        g_run.joinSent[i] = Clock::now();
        // Carries the id from the login answer, so this phase has to follow the logins.
        post(i, std::make_unique<CUserMessage>("/join " + c.channel, c.id, c.name, c.password));
    }
    std::vector<size_t> channelSize(static_cast<size_t>(channels), 0);
    // Clients are dealt out in turn: 5 clients on 2 channels give sizes 3 and 2.
    for (size_t i = 0; i < g_run.clients.size(); ++i) ++channelSize[i % static_cast<size_t>(channels)];
    // The wait stands before "&& ok" here and in the later phases, so it still runs when an
    // earlier phase timed out. Waiting for the full member count, not just for the client's own
    // join, makes sure no line is said before all its listeners are there.
    ok = PumpUntil(
             [&](size_t i, const SClient& c) {
                 return c.joinedChannel && c.members.size() == channelSize[i % static_cast<size_t>(channels)];
             },
             deadline) &&
         ok;
    for (size_t i = 0; i < g_run.clients.size(); ++i)
        if (!g_run.clients[i].joinedChannel ||
            g_run.clients[i].members.size() != channelSize[i % static_cast<size_t>(channels)])
            ++lost;

    phase("in the channels");
    // Chat: every line to every member once, in its sender's order.
    const Clock::time_point chatStart = Clock::now();
    // Taken after the joins, so that login and channel traffic stays out of the chat rate.
    size_t receivedBefore = 0;
    for (const SClient& c : g_run.clients) receivedBefore += c.received;
    for (int line = 0; line < lines; ++line) {
        for (size_t i = 0; i < g_run.clients.size(); ++i) {
            const SClient& c = g_run.clients[i];
            // Set before posting, so the entry is there when the client's own line comes back.
            g_run.lineSent[i][line] = Clock::now();
            post(i, std::make_unique<CUserMessage>("line " + std::to_string(line), c.id, c.name, c.password));
        }
        // One pump per round mixes sending with receiving, instead of queuing all lines first.
        PumpAll();
    }
    // Steps through the members of client i's channel, itself included: with 7 clients and 3
    // channels, client 4 checks 1 and 4. After 10 lines the last number is 9, so each sender's
    // next must be 10. A gap in the middle can still end at 10; that shows in disorder instead.
    const auto allLines = [&](size_t i, const SClient& c) {
        for (size_t j = i % static_cast<size_t>(channels); j < g_run.clients.size(); j += static_cast<size_t>(channels)) {
            auto found = c.nextLine.find(g_run.clients[j].name);
            if (lines > 0 && (found == c.nextLine.end() || found->second != lines)) return false;
        }
        return true;
    };
    ok = PumpUntil(allLines, deadline) && ok;
    const double chatSeconds = SecondsSince(chatStart);
    size_t receivedAfter = 0;
    for (size_t i = 0; i < g_run.clients.size(); ++i) {
        const SClient& c = g_run.clients[i];
        receivedAfter += c.received;
        // Every misplaced line counts by itself, while an unfinished channel counts once per
        // client, however many lines are missing.
        lost += static_cast<size_t>(c.disorder);
        if (!allLines(i, c)) ++lost;
    }

    phase("chatted");
    // Games: the even clients announce, the odd ones join their neighbour's.
    for (size_t i = 0; i < g_run.clients.size(); i += 2) {
        const SClient& c = g_run.clients[i];
        CMetaGameInfo game(1, 0, 0, "game" + std::to_string(i), c.name, false, "g" + std::to_string(i), SMetaDateTime{});
        post(i, std::make_unique<CAnnounce>(game, true, c.name, c.password));
    }
    // Odd clients pass at once, having announced nothing.
    ok = PumpUntil([](size_t i, const SClient& c) { return i % 2 == 1 || c.announced >= 0; }, deadline) && ok;
    std::set<int> ids;
    size_t creators = 0;
    for (size_t i = 0; i < g_run.clients.size(); i += 2) {
        ++creators;
        if (g_run.clients[i].announced >= 0) ids.insert(g_run.clients[i].announced);
    }
    // Identities go into a set, so a missing answer and one shared by two games both count as
    // lost: 3 creators with identities 4, 5 and 5 add one.
    lost += creators - ids.size();
    // Needs a client 2 to exist. No answer is awaited here; the list comparison shows the outcome,
    // since client 2's game is expected to hold only load2 and load3.
    if (g_run.clients.size() > 2) {
        // A wrong password: refused.
        const SClient& c = g_run.clients[1];
        post(1, std::make_unique<CJoinGame>(g_run.clients[2].name, "wrong", true, c.name, c.password));
    }
    for (size_t i = 1; i < g_run.clients.size(); i += 2) {
        const SClient& c = g_run.clients[i];
        post(i, std::make_unique<CJoinGame>(g_run.clients[i - 1].name, "g" + std::to_string(i - 1), true, c.name,
                                            c.password));
    }
    // The list after the joins. A client's own messages arrive in order,
    // but its neighbour's join may still be on the way when its list is
    // answered: a list short of the joins is asked for again (the first
    // answer's latency counts) until every list holds them or time is up.
    std::set<std::string> expectedGames;
    for (size_t i = 0; i < g_run.clients.size(); i += 2) {
        std::string line = std::to_string(g_run.clients[i].announced) + " game" + std::to_string(i) + ": load" +
                           std::to_string(i);
        // With an odd number of clients the last game has no neighbour to join it and lists its
        // creator alone.
        if (i + 1 < g_run.clients.size()) line += " load" + std::to_string(i + 1);
        expectedGames.insert(line);
    }
    // Compared as sets, so the order of the games does not matter, but their text and number must
    // match exactly. A game on the server from outside this run would therefore make every list
    // fail.
    const auto listComplete = [&expectedGames](const SClient& c) {
        return c.listed && std::set<std::string>(c.gameList.begin(), c.gameList.end()) == expectedGames;
    };
    // Gives the joins a head start, so that fewer first lists come back short.
    for (int round = 0; round < 20; ++round) PumpAll();
    for (size_t i = 0; i < g_run.clients.size(); ++i) {
        const SClient& c = g_run.clients[i];
        g_run.listSent[i] = Clock::now();
        post(i, std::make_unique<CRequest>(2, c.name, c.password));
    }
    ok = PumpUntil([](size_t, const SClient& c) { return c.listed; }, deadline) && ok;
    // At most 50 rounds of up to 200 ms, about 10 s, and never past the deadline. Only clients
    // whose list is still incomplete ask again.
    for (int ask = 0; ask < 50 && Clock::now() < deadline; ++ask) {
        bool again = false;
        for (size_t i = 0; i < g_run.clients.size(); ++i) {
            SClient& c = g_run.clients[i];
            if (listComplete(c)) continue;
            again = true;
            c.gameList.clear();
            post(i, std::make_unique<CRequest>(2, c.name, c.password));
        }
        if (!again) break;
        // A round that ends short leaves ok as it was, since the next one asks again and lists
        // still short at the end count as lost. A success cannot hide an earlier timeout: that
        // would mean the deadline had passed, and the loop would not have been entered.
        ok = PumpUntil([&listComplete](size_t, const SClient& c) { return listComplete(c); },
                       std::min(deadline, Clock::now() + std::chrono::milliseconds(200))) ||
             ok;
    }
    for (const SClient& c : g_run.clients)
        if (!listComplete(c)) ++lost;

    phase("listed");
    // Logouts.
    for (size_t i = 0; i < g_run.clients.size(); ++i)
        post(i, std::make_unique<CLogout>(g_run.clients[i].name, g_run.clients[i].password));
    // No answer to a logout is awaited, so a fixed number of pumps sends them out and takes in
    // what still arrives.
    for (int round = 0; round < 50; ++round) PumpAll();
    // Read after those pumps so that a not-connected answer to the logout counts too, along with
    // any from earlier phases.
    for (const SClient& c : g_run.clients) lost += static_cast<size_t>(c.notConnected);
    for (SClient& c : g_run.clients) c.session->Disconnect(100);
    const double total = SecondsSince(start);

    // Messages in are the lines said: 100 clients with 10 lines make 1000. Messages out are all
    // receiver calls during the chat, so they grow with the size of the channels.
    const double chatIn = static_cast<double>(lines) * static_cast<double>(g_run.clients.size());
    std::printf("clients %d channels %d lines %d\n", clients, channels, lines);
    std::printf("connected in %.3f s, logins %.1f/s\n", connected, static_cast<double>(clients) / loginSeconds);
    std::printf("chat: %.1f messages in/s, %.1f out/s\n", chatIn / chatSeconds,
                static_cast<double>(receivedAfter - receivedBefore) / chatSeconds);
    std::printf("p99 latency: chat %.2f ms, list %.2f ms, join %.2f ms\n", Percentile99(g_run.chatLatency) * 1000.0,
                Percentile99(g_run.listLatency) * 1000.0, Percentile99(g_run.joinLatency) * 1000.0);
    std::printf("messages sent %zu in %.3f s%s\n", sent, total, ok ? "" : " (timed out)");
    std::printf("lost %zu\n", lost);
    std::fflush(stdout);
    // The sessions belong to a global and would otherwise live until after main has returned, when
    // the receivers are gone. They are destroyed here while receivers and log manager still exist.
    g_run.clients.clear();
    SetLogManager(nullptr);
    // Both are needed: a wait can time out without anything being counted as lost.
    return lost == 0 && ok ? 0 : 1;
}
