#pragma once
// The program's one command registry: a prototype per type keyword, from
// which every machine rebuilds the commands it reads (frames, the game state
// sent to joining machines). The game registers its prototypes at start-up
// and clears them at teardown; the engine knows no command class itself.
// (Command.h comes along: a list of commands is no use without it.)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "session/Command.h"

class CReader;

using CCommandList = std::vector<std::unique_ptr<CCommand>>;

// Takes ownership. A second prototype of a type shadows the first.
void RegisterCommand(std::unique_ptr<CCommand> prototype);
// Deletes every prototype.
void ClearCommandRegistry();
size_t GetRegisteredCommandCount();
// The newest prototype of the type, or null.
const CCommand* FindCommandPrototype(int32_t type);

// Builds commands from the registry: a clone of the type's prototype, still
// holding the prototype's members until it reads its block. An unknown type
// gives nothing and records nothing. Holds no state.
class CCommandFactory : public CKeyHandler {
public:
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CreateCommand(CReader& reader, int32_t type) const;
};

// Reads commands from the current block to its end into the list (appended
// after what it holds), then takes the closing brace. A "commandlist" block
// is entered, so a game state reads whole; an entry whose type has no
// prototype is logged and passed over with its block, and the commands after
// it are still read.
void ReadCommandList(CReader& reader, CCommandList& list, const CCommandFactory& factory);
