/*
 * Decides who may send a command and puts a refusal into words. IsValid runs three tests in a
 * fixed order: the sender's rule, the game's end, then the class's own IsValidInGame.
 * GetRefusalReason walks the same order to name the test that failed, so a new sender rule needs a
 * case in both switches. A rule without a case is refused.
 */
#include "commands/GameCommand.h"

#include <string>

#include "data/ObjectId.h"
#include "data/Reader.h"
#include "game/GameState.h"

bool IsAuthorityMachine(int32_t machineId) { return machineId == kAuthorityMachineId; }

// The whole player list is searched because several entries may share a country. With machines 2
// and 3 both on one tag, 3 is accepted and the authority, machine 1, is refused; with no entry on
// that tag, or no game state, only machine 1 is accepted.
bool DoesMachineHoldCountry(int32_t machineId, const CCountryTag& country) {
    if (!country.IsValid()) return false;
    const CGameState* state = GetGameState();
    bool heldByAnyone = false;
    if (state) {
        for (const SPlayerInfo& player : state->GetPlayers()) {
            if (!(player.tag == country)) continue;
            if (player.machineId == machineId) return true;
            heldByAnyone = true;
        }
    }
    return !heldByAnyone && IsAuthorityMachine(machineId);
}

bool CGameCommand::IsSenderAllowed() const {
    const int32_t sender = GetMachineId();
    switch (GetSenderRule()) {
        case SENDER_AUTHORITY:
            return IsAuthorityMachine(sender);
        case SENDER_AUTHORITY_OR_NAMED_MACHINE:
            // The zero test keeps an unstamped sender from matching a command that names machine
            // 0.
            return IsAuthorityMachine(sender) || (sender != 0 && sender == GetNamedMachine());
        case SENDER_COUNTRY_HOLDER:
            return DoesMachineHoldCountry(sender, GetActingCountry());
        case SENDER_COUNTRY_HOLDER_OR_AUTHORITY:
            return IsAuthorityMachine(sender) || DoesMachineHoldCountry(sender, GetActingCountry());
        case SENDER_AUTHORITY_OR_PLAYER: {
            if (IsAuthorityMachine(sender)) return true;
            const CGameState* state = GetGameState();
            return sender != 0 && state && state->FindPlayerEntry(sender) != nullptr;
        }
        case SENDER_ANY_MACHINE:
            return sender != 0;
        case SENDER_RULE_NONE:
            break;
    }
    return false;
}

namespace {

bool HasGameEndedHere() {
    const CGameState* state = GetGameState();
    return state && state->HasGameEnded();
}

}  // namespace

bool CGameCommand::IsValid() const { return IsSenderAllowed() && !HasGameEndedHere() && IsValidInGame(); }

// Meant for a command that IsValid has refused: once sender and game end pass, the class's reason
// is returned without running IsValidInGame.
std::string CGameCommand::GetRefusalReason() const {
    if (IsSenderAllowed()) return HasGameEndedHere() ? "the game has ended" : GetInvalidReason();
    const std::string country = GetActingCountry().GetText();
    switch (GetSenderRule()) {
        case SENDER_AUTHORITY:
            return "only the authority may send it";
        case SENDER_AUTHORITY_OR_NAMED_MACHINE:
            return "only the authority or the machine it names (" + std::to_string(GetNamedMachine()) +
                   ") may send it";
        case SENDER_COUNTRY_HOLDER:
            return "only the machine whose player holds " + country + " may send it";
        case SENDER_COUNTRY_HOLDER_OR_AUTHORITY:
            return "only the authority or the machine whose player holds " + country + " may send it";
        case SENDER_AUTHORITY_OR_PLAYER:
            return "only the authority or a machine with a player may send it";
        case SENDER_ANY_MACHINE:
            return "it names no sending machine";
        case SENDER_RULE_NONE:
            break;
    }
    return "its kind names no sender rule";
}

bool CGameCommand::IsCarriedIdFree(const CId& id) const {
    const int32_t sender = GetMachineId();
    // For sender 3 the id must be of type 4712 + 3 = 4715, so one machine cannot use ids from
    // another's range.
    return sender > 0 && id.GetType() == kRunTimeIdBaseType + sender && id.GetNumber() > 0 &&
           FindObjectById(id) == nullptr;
}

CCountryTag ReadCommandTag(CReader& reader) {
    std::string text;
    reader.ReadString(text);
    return FindCountryTag(text);
}
