#pragma once
// The meta server over a real store: a fresh database of either engine for
// each test (SQLite in a temporary file; PostgreSQL at KT7_PG_CONNINFO or in
// the throw-away cluster the test run starts), the application with it, and
// packets handled as the endpoint would hand them over, the answers kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../ostrevainelib/metaserver/MetaTestSupport.h"
#include "data/ObjectId.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerRecord.h"
#include "metaserver/MetaServerSchema.h"
#include "metaserver/MetaServerUser.h"
#include "platform/database/Database.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"

constexpr uint32_t kStoreHost = 0x0100007Fu;

struct SStoreCase {
    const char* engine;
    const char* game;
};

inline std::string StoreCaseName(const ::testing::TestParamInfo<SStoreCase>& info) {
    return std::string(info.param.engine) + "_" + info.param.game;
}

// The PostgreSQL connection of this run, or why there is none.
inline bool PostgresConninfo(std::string& conninfo, std::string& reason) {
    if (const char* given = std::getenv("KT7_PG_CONNINFO"); given && *given) {
        conninfo = given;
        return true;
    }
    std::ifstream file(std::string(KT7_PGTMP_DIR) + "/conninfo");
    if (!file || !std::getline(file, conninfo) || conninfo.empty()) {
        std::ifstream why(std::string(KT7_PGTMP_DIR) + "/reason");
        if (!why || !std::getline(why, reason)) reason = "no server was started (metaserver.pg_start) and KT7_PG_CONNINFO is unset";
        return false;
    }
    return true;
}

inline const char* const kStoreTables[] = {"users",
                                           "created_marlowick_games",
                                           "marlowick_stored_games",
                                           "users_in_marlowickgames",
                                           "marlowick_ladder",
                                           "lyric_users",
                                           "created_lyric_games"};

class CMetaStoreTest : public ::testing::TestWithParam<SStoreCase>, public CSession::CPostWatcher {
protected:
    void SetUp() override {
        const SStoreCase store = GetParam();
        try {
            if (std::string(store.engine) == "Sqlite") {
                m_file = ::testing::TempDir() + "metastore_" + std::to_string(::getpid()) + ".db";
                RemoveFiles();
                m_database = OpenSqliteDatabase(m_file);
            } else {
                std::string conninfo, reason;
                if (!PostgresConninfo(conninfo, reason)) GTEST_SKIP() << "PostgreSQL not reachable: " << reason;
                m_database = OpenPostgresDatabase(conninfo);
                for (const char* table : kStoreTables) m_database->Query(std::string("DROP TABLE IF EXISTS ") + table);
            }
        } catch (const CDatabaseException& failure) {
            if (std::string(store.engine) == "Sqlite") FAIL() << failure.Describe();
            GTEST_SKIP() << "PostgreSQL not reachable: " << failure.GetDescription();
        }
        InitIds(0, 1);
        m_savedRecord = GetMetaServerRecord();
        GetMetaServerRecord().game = store.game;
        CreateMetaServerTables(*m_database, store.game);
        m_hasher = MakePasswordHasher(1, 8);
        m_session = std::make_unique<CSession>("METASESSION", SESSION_MODE_META_SERVER,
                                               std::make_unique<CMetaServerEndpoint>(nullptr, "localhost", 0, 4));
        m_session->SetPostWatcher(this);
        m_application = std::make_unique<CMetaServerApplication>(64);
        m_application->SetMetaServerDatabase(m_database.get());
        m_application->SetPasswordHasher(m_hasher.get());
        m_application->SetMessageOfTheDay("Welcome");
    }
    void TearDown() override {
        if (!m_application) return;
        m_application.reset();
        m_session.reset();
        m_database.reset();
        GetMetaServerRecord() = m_savedRecord;
        ShutdownIds();
        RemoveFiles();
    }
    void RemoveFiles() {
        if (m_file.empty()) return;
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((m_file + suffix).c_str());
    }
    void OnPosted(const CCommand& command) override { m_posted.push_back(command.CloneCommand("")); }

    bool IsMarlowick() const { return std::string(GetParam().game) == "marlowick"; }
    bool IsSqlite() const { return std::string(GetParam().engine) == "Sqlite"; }
    std::string UsersTable() const { return GetMetaTables().users; }

    void Receive(const CCommand& message, uint16_t port) {
        SReceivedPacket packet;
        packet.address = kStoreHost;
        packet.port = port;
        packet.bytes = EncodeCommandFrame(message);
        packet.sessionName = "METASESSION";
        dynamic_cast<CMetaServerEndpoint&>(m_session->GetEndpoint()).GetRawInbox().push_back(std::move(packet));
        m_application->ProcessInbox(*m_session);
    }
    // The answers since the last call.
    std::vector<std::unique_ptr<CCommand>> Take() { return std::exchange(m_posted, {}); }
    // The types of the answers since the last call, with their target ports.
    std::vector<std::string> TakeTypes() {
        std::vector<std::string> types;
        for (const auto& posted : Take())
            types.push_back(GetTokenText(posted->GetCommandType()) + "@" + std::to_string(posted->GetTargetPort()));
        return types;
    }
    template <class T>
    std::vector<T*> Of(const std::vector<std::unique_ptr<CCommand>>& posted) {
        std::vector<T*> found;
        for (const auto& command : posted)
            if (auto* typed = dynamic_cast<T*>(command.get())) found.push_back(typed);
        return found;
    }

    // A user row in the table's own layout (the password as stored).
    void InsertUser(const std::string& name, const std::string& stored, const std::string& type = "",
                    const std::string& status = "normal", int idletime = 0, const std::string& salt = "") {
        if (IsMarlowick()) {
            m_database->Query("INSERT INTO users (username, password, idletime, type, status) VALUES (?, ?, ?, ?, ?)",
                              name, stored, idletime, type, status);
        } else {
            m_database->Query("INSERT INTO " + UsersTable() +
                                  " (username, password, type, status, idletime, salt) VALUES (?, ?, ?, ?, ?, ?)",
                              name, stored, type, status, idletime, salt);
        }
    }
    void AddUser(const std::string& name, const std::string& password, const std::string& type = "") {
        AddMetaServerUser(*m_database, *m_hasher, GetParam().game, name, type, password);
    }
    std::string StoredPassword(const std::string& name) {
        return m_database->Query("SELECT password FROM " + UsersTable() + " WHERE username = ?", name).GetValue(0, 0);
    }
    std::string IdleTime(const std::string& name) {
        return m_database->Query("SELECT idletime FROM " + UsersTable() + " WHERE username = ?", name).GetValue(0, 0);
    }
    // The login code of a requestlogin from the port.
    int Login(const std::string& name, const std::string& password, uint16_t port) {
        Receive(CRequestLogin(name, password, CId(45, 39)), port);
        const auto posted = Take();
        const auto answers = Of<CLoginResponce>(posted);
        return answers.size() == 1 ? answers[0]->result : -1;
    }
    // Every table's rows, in a fixed order, as one text.
    std::string Dump() {
        std::string out;
        for (const char* table : kStoreTables) {
            if (!IsMarlowick() || std::string(table).find("lyric") == std::string::npos) {
                out += std::string(table) + ":";
                const CQueryResult rows = m_database->Query(std::string("SELECT * FROM ") + table + " ORDER BY 1");
                for (const auto& row : rows.GetRows())
                    for (const auto& cell : row) out += cell + "|";
                out += "\n";
            }
        }
        return out;
    }

    std::string m_file;
    std::unique_ptr<CMetaServerDatabase> m_database;
    std::unique_ptr<CPasswordHasher> m_hasher;
    CMetaCommandsRegistered m_registered;
    CMetaServerRecord m_savedRecord;
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CMetaServerApplication> m_application;
    std::vector<std::unique_ptr<CCommand>> m_posted;
};

// The suite on SQLite and on PostgreSQL, each for "marlowick" and "lyric".
#define KT7_INSTANTIATE_STORES(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Sqlite, Suite,                                                                    \
                             ::testing::Values(SStoreCase{"Sqlite", "marlowick"}, SStoreCase{"Sqlite", "lyric"}), \
                             StoreCaseName);                                                                   \
    INSTANTIATE_TEST_SUITE_P(Postgres, Suite,                                                                  \
                             ::testing::Values(SStoreCase{"Postgres", "marlowick"},                            \
                                               SStoreCase{"Postgres", "lyric"}),                               \
                             StoreCaseName)
