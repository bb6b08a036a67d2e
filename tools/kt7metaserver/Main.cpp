// kt7metaserver: the lobby server. Players' lobby clients log in, chat in its
// channels and announce, list and join games; accounts and games live in an
// SQL store (SQLite by default, or PostgreSQL).
//
//   kt7metaserver [--settings FILE] [--db sqlite:PATH|postgresql:CONNINFO]
//                 [--init-db] [--add-user NAME [--type T]] [--log-dir DIR]
//
// --init-db makes the tables of the settings' game; --add-user adds a user
// whose password is the first line of the standard input (T: "admin",
// "vextral" or ordinary when left out); either ends the program when done.
// Otherwise it serves until SIGINT or SIGTERM, then logs everybody out;
// ladder calculators queued by reported results are dropped once a second.
// Log channel 4 goes to DIR/metaserver.log with --log-dir, else to stderr.
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include "data/ObjectId.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerRecord.h"
#include "metaserver/MetaServerSchema.h"
#include "metaserver/MetaServerUser.h"
#include "platform/LinuxSystem.h"
#include "platform/database/Database.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/LogRouter.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

// The log file's lines, each ended: the meta server's texts carry no line end.
class CLineFileSink : public CLogManager {
public:
    explicit CLineFileSink(const std::string& fileName) : m_file(fileName) {}
    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override {
        if (!text.empty() && text.back() == '\n') {
            m_file.Write(channel, sourceFile, line, text);
        } else {
            m_file.Write(channel, sourceFile, line, text + "\n");
        }
    }

private:
    CLogFileSink m_file;
};

struct SOptions {
    std::string settings = "metaserver.txt";
    bool settingsGiven = false;
    std::string database = "sqlite:metaserver.db";
    bool initDatabase = false;
    std::string addUser;
    std::string type;
    std::string logDir;
};

int Usage(const std::string& error) {
    std::cerr << "kt7metaserver: " << error << "\n"
              << "usage: kt7metaserver [--settings FILE] [--db sqlite:PATH|postgresql:CONNINFO]\n"
              << "                     [--init-db] [--add-user NAME [--type T]] [--log-dir DIR]\n";
    return 2;
}

bool ParseOptions(int argc, char** argv, SOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (option == "--settings") {
            if (!value(options.settings)) return false;
            options.settingsGiven = true;
        } else if (option == "--db") {
            if (!value(options.database)) return false;
        } else if (option == "--init-db") {
            options.initDatabase = true;
        } else if (option == "--add-user") {
            if (!value(options.addUser)) return false;
            if (options.addUser.empty()) {
                error = "--add-user needs a name";
                return false;
            }
        } else if (option == "--type") {
            if (!value(options.type)) return false;
        } else if (option == "--log-dir") {
            if (!value(options.logDir)) return false;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    if (!options.type.empty() && options.addUser.empty()) {
        error = "--type belongs to --add-user";
        return false;
    }
    return true;
}

int Serve(const CMetaServerRecord& record, CMetaServerDatabase& database, const CPasswordHasher& hasher) {
    SMetaServerSettings& settings = GetMetaServerSettings();
    settings.port = static_cast<uint16_t>(record.port);
    settings.peerCount = record.maxClients;
    settings.maxMessageBytes = static_cast<size_t>(record.maxMessageBytes > 0 ? record.maxMessageBytes : 1);
    InitIds(0, 1);
    RegisterMetaServerCommands();
    auto endpoint = std::make_unique<CMetaServerEndpoint>(nullptr, record.address, settings.port, settings.peerCount);
    CMetaServerEndpoint* meta = endpoint.get();
    auto session = std::make_unique<CSession>("METASESSION", SESSION_MODE_META_SERVER, std::move(endpoint),
                                              record.version, record.address);
    if (!session->Connect(0)) {
        std::cerr << "kt7metaserver: cannot listen on " << record.address << " port " << settings.port << "\n";
        return 1;
    }
    auto application = std::make_unique<CMetaServerApplication>();
    application->SetMetaServerDatabase(&database);
    application->SetPasswordHasher(&hasher);
    for (const CMetaServerChannel& channel : record.channels)
        application->AddChannel(
            std::make_unique<CMetaServerChannel>(channel.GetName(), channel.GetType(), channel.GetPassword()));
    application->SetMessageOfTheDay(record.motd);
    // Nobody is logged in before the server runs, whatever a server that
    // ended without logging its users out left behind.
    ResetMetaServerIdleTimes(database, record.game);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "kt7metaserver: " << record.name << " serving " << record.game << " on port " << meta->GetPort()
              << std::endl;
    // Queued ladder calculators are dropped once a second: the scores are
    // not worked out here, and the queue would grow without end.
    auto nextDrop = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!g_stop) {
        session->Update();
        application->ProcessInbox(*session);
        if (std::chrono::steady_clock::now() >= nextDrop) {
            application->DropLadderCalculators();
            nextDrop = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
    }
    while (!application->GetUsers().empty()) application->LogOut(application->GetUsers().front().second);
    application.reset();
    session.reset();
    std::cout << "kt7metaserver: stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return Usage(error);

    SetSystem(std::make_unique<CLinuxSystem>());
    // The log manager owns the router.
    SetLogManager(new CLogRouter);
    std::unique_ptr<CLogManager> metaSink;
    try {
        if (options.logDir.empty()) {
            metaSink = std::make_unique<CDebugOutputSink>(std::cerr);
        } else {
            metaSink = std::make_unique<CLineFileSink>(options.logDir + "/metaserver.log");
        }
    } catch (const CException& failure) {
        std::cerr << "kt7metaserver: " << failure.GetDescription() << "\n";
        return 1;
    }
    RegisterLogSink(LOG_METASERVER, metaSink.get());

    CMetaServerRecord& record = GetMetaServerRecord();
    if (!record.ReadFile(options.settings) && options.settingsGiven) {
        std::cerr << "kt7metaserver: cannot read the settings file " << options.settings << "\n";
        return 1;
    }
    if (!CMetaServerRecord::IsValidGameName(record.game)) {
        std::cerr << "kt7metaserver: the game \"" << record.game
                  << "\" names tables: it may hold only letters, digits and _\n";
        return 1;
    }
    int result = 0;
    try {
        std::unique_ptr<CMetaServerDatabase> database = OpenMetaServerDatabase(options.database);
        std::unique_ptr<CPasswordHasher> hasher = MakePasswordHasher(record.passwordOps, record.passwordMemoryKib);
        if (options.initDatabase) {
            CreateMetaServerTables(*database, record.game);
            std::cout << "kt7metaserver: the tables of " << record.game << " are ready" << std::endl;
        }
        if (!options.addUser.empty()) {
            std::string password;
            std::getline(std::cin, password);
            if (!password.empty() && password.back() == '\r') password.pop_back();
            AddMetaServerUser(*database, *hasher, record.game, options.addUser, options.type, password);
            std::cout << "kt7metaserver: user " << options.addUser << " added" << std::endl;
        }
        if (!options.initDatabase && options.addUser.empty()) result = Serve(record, *database, *hasher);
    } catch (const CException& failure) {
        std::cerr << "kt7metaserver: " << failure.GetDescription() << "\n";
        result = 1;
    }
    SetLogManager(nullptr);
    return result;
}
