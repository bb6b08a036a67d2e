#pragma once
// The meta server program's settings file: who the server is, which game's
// tables it serves, its channels and message of the day, how many clients it
// takes and what a stored password costs to hash.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "metaserver/MetaServerRecords.h"
#include "settings/Version.h"

class CMetaServerRecord : public CPersistent {
public:
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Reads the file; false when it cannot be opened.
    bool ReadFile(const std::string& fileName);

    // Whether the game name can stand in a table name (letters, digits, "_").
    static bool IsValidGameName(const std::string& game);
    // The game's own tables and ours differ only for another game.
    bool IsMarlowick() const { return game == "marlowick"; }

    std::vector<CMetaServerChannel> channels;
    std::string name = "metaserver";
    std::string address = "localhost";
    std::string game = "marlowick";
    int32_t port = 1636;
    CVersion version;
    std::string motd;
    int32_t maxClients = 10000;
    int32_t passwordOps = 2;
    int32_t passwordMemoryKib = 19456;
    int32_t maxMessageBytes = 1048576;
};

CMetaServerRecord& GetMetaServerRecord();
