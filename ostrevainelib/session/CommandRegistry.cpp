#include "session/CommandRegistry.h"

#include "core/HashTable.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "session/Command.h"
#include "system/Log.h"

namespace {

// Keyed by the type keyword, 511 buckets; the newest prototype of a type is
// found first.
CHashTable<std::unique_ptr<CCommand>>& CommandPrototypes() {
    static CHashTable<std::unique_ptr<CCommand>> table(CHashTable<std::unique_ptr<CCommand>>::kDatabaseBuckets);
    return table;
}

}  // namespace

void RegisterCommand(std::unique_ptr<CCommand> prototype) {
    if (!prototype) return;
    const auto type = static_cast<uint32_t>(prototype->GetCommandType());
    CommandPrototypes().Add(type, std::move(prototype));
}

void ClearCommandRegistry() { CommandPrototypes().Clear(); }

size_t GetRegisteredCommandCount() { return CommandPrototypes().GetCount(); }

const CCommand* FindCommandPrototype(int32_t type) {
    const auto* found = CommandPrototypes().Find(static_cast<uint32_t>(type), [type](const std::unique_ptr<CCommand>& p) {
        return p->GetCommandType() == type;
    });
    return found ? found->get() : nullptr;
}

std::unique_ptr<CCommand> CCommandFactory::CreateCommand(CReader& reader, int32_t type) const {
    const CCommand* prototype = FindCommandPrototype(type);
    if (!prototype) return nullptr;
    return prototype->CloneCommand(reader.GetName());
}

std::unique_ptr<CPersistent> CCommandFactory::CreateForKey(CReader& reader, int32_t keyId) {
    return CreateCommand(reader, keyId);
}

void ReadCommandList(CReader& reader, CCommandList& list, const CCommandFactory& factory) {
    while (!reader.AtBlockEnd()) {
        if (!reader.NextToken()) continue;
        const int32_t key = reader.GetKeyToken().GetType();
        std::unique_ptr<CCommand> command = factory.CreateCommand(reader, key);
        if (command) {
            reader.ReadObject(*command);
            list.push_back(std::move(command));
            continue;
        }
        // The wrapping block of a game state: its commands follow as entries.
        if (key == KW_COMMANDLIST && reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) continue;
        // A type this program does not know: its members must not be taken
        // for entries of the list, or every later command would be lost.
        LogLine(LOG_MESSAGING_DEBUG, "server", __LINE__)
            << "Unknown command " << reader.GetKeyToken().GetString() << " skipped in " << reader.GetName();
        reader.SkipBlock();
    }
    reader.Advance();
}
