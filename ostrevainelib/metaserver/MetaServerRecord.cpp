/*
 * Reads and writes the server's settings as keyed values, and holds the one record that the
 * program shares. ReadFile puts a reader over the text file, and ReadToken then stores each value
 * by its key. WriteMembers uses the same keys, so a new setting needs a line in both. A key that
 * the file lacks leaves its member at the value it had.
 */
#include "metaserver/MetaServerRecord.h"

#include <memory>

#include "core/TextFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "system/System.h"

namespace {

// These ids are looked up at run time, so they cannot be case labels, and ReadToken compares them
// after its switch.
struct SRecordKeys {
    int32_t maxClients = GetTokenId("max_clients");
    int32_t passwordOps = GetTokenId("password_ops");
    int32_t passwordMemoryKib = GetTokenId("password_memory_kib");
    int32_t maxMessageBytes = GetTokenId("max_message_bytes");
};

// Built at the first call, not during static initialisation, when what GetTokenId relies on might
// not be set up yet.
const SRecordKeys& Keys() {
    static const SRecordKeys keys;
    return keys;
}

}  // namespace

CMetaServerRecord& GetMetaServerRecord() {
    static CMetaServerRecord record;
    return record;
}

// Plain ASCII ranges keep the answer the same in every locale. For example, my_game2 passes, while
// my-game and an empty name do not.
bool CMetaServerRecord::IsValidGameName(const std::string& game) {
    if (game.empty()) return false;
    for (char c : game) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool CMetaServerRecord::ReadFile(const std::string& fileName) {
    if (!GetSystem()->FileExists(fileName)) return false;
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CTextFile>(fileName, false)), fileName);
    Read(reader);
    return true;
}

void CMetaServerRecord::WriteMembers(CWriter& writer) const {
    writer.WriteObjectList(KW_CHANNELLIST, KW_CHANNEL, channels);
    writer.WriteString(KW_NAME, name);
    writer.WriteString(KW_ADDRESS, address);
    writer.WriteString(KW_GAME, game);
    writer.WriteInt(KW_PORT, port);
    writer.WriteObject(KW_VERSION, version);
    writer.WriteString(KW_MOTD, motd);
    writer.WriteInt(Keys().maxClients, maxClients);
    writer.WriteInt(Keys().passwordOps, passwordOps);
    writer.WriteInt(Keys().passwordMemoryKib, passwordMemoryKib);
    writer.WriteInt(Keys().maxMessageBytes, maxMessageBytes);
}

void CMetaServerRecord::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_CHANNELLIST:
        // Each channel is appended, so reading a second file adds to the list and does not replace
        // it.
        reader.ReadObjectList([&](int32_t) -> CPersistent* { return &channels.emplace_back(); });
        return;
    case KW_NAME:
        reader.ReadString(name);
        return;
    case KW_ADDRESS:
        reader.ReadString(address);
        return;
    case KW_GAME:
        reader.ReadString(game);
        return;
    case KW_PORT:
        reader.ReadInt(port);
        return;
    case KW_VERSION:
        reader.ReadObject(version);
        return;
    case KW_MOTD:
        reader.ReadString(motd, true);
        return;
    default:
        break;
    }
    const SRecordKeys& keys = Keys();
    if (keyId == keys.maxClients) {
        reader.ReadInt(maxClients);
    } else if (keyId == keys.passwordOps) {
        reader.ReadInt(passwordOps);
    } else if (keyId == keys.passwordMemoryKib) {
        reader.ReadInt(passwordMemoryKib);
    } else if (keyId == keys.maxMessageBytes) {
        reader.ReadInt(maxMessageBytes);
    } else {
        // Keys that are not this record's own go to the base class.
        CPersistent::ReadToken(reader, keyId);
    }
}
