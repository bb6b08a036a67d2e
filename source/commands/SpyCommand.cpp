/*
 * Sends a spy against a foreign province, from the text form of the order to its consequences.
 * IsValidInGame looks everything up afresh from the stored action, sender tag and province id, and
 * Execute does the same, so the order itself holds no country or province pointers. Execute first
 * makes its random draws, then changes the game state, then informs the local player, and last
 * books the spy and the cost. The state changes must not depend on who the local player is,
 * because only the messages and sounds differ between the two sides.
 */
#include "commands/SpyCommand.h"

#include <algorithm>
#include <cstdint>

#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "country/SpyAction.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "script/EventScope.h"
#include "system/Sound.h"

namespace {

// The random log's caller id of the spy's draws.
constexpr int32_t kSpyRandomCaller = 28;

// A percent chance holds when the draw's place in a hundred, from 1, lies
// below it: a chance of 1 never holds, one of 99 holds 98 times in 100.
bool SpyDrawHolds(int32_t chance) {
    // Clearing the sign bit keeps the remainder from going negative, so the place drawn lies
    // between 1 and 100.
    const int32_t draw = GetRandom(kSpyRandomCaller) & 0x7FFFFFFF;
    // With a chance of 30, places 1 to 29 hold and 30 fails; a chance of 100 still fails on place
    // 100, and only 101 or more is certain.
    return draw % 100 + 1 < chance;
}

// A sound that is still playing is not started again, so several spy results in quick succession
// do not pile up.
void PlaySpySound(bool success) {
    const int32_t sound = FindSound(success ? "spiesuccess" : "spiefailure", true);
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

// Without a game or a current screen the answer is false.
bool IsMultiplayerGame() {
    const CGameState* game = GetGameState();
    const CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr;
    return screen && screen->IsMultiplayer();
}

}  // namespace

CSpyCommand::CSpyCommand() : CGameCommand(KW_SEND_SPY) {}

CSpyCommand::CSpyCommand(const CSpyAction* action, const CCountryTag& sender, int32_t target)
    : CGameCommand(KW_SEND_SPY), m_action(action), m_sender(sender), m_target(target) {}

void CSpyCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_TARGET, m_target);
    // Without an action the key is left out, so the order read back has none either and is
    // refused.
    if (m_action) writer.WriteKeyword(KW_ACTION, m_action->GetTokenId());
    writer.WriteString(KW_COUNTRY, m_sender.GetText());
}

void CSpyCommand::ReadToken(CReader& reader, int32_t keyId) {
    std::string name;
    switch (keyId) {
        case KW_TARGET: reader.ReadInt(m_target); return;
        // An unknown name leaves no action: the order is refused.
        case KW_ACTION: m_action = reader.ReadString(name) ? GetSpyActionDatabase().Find(name) : nullptr; return;
        case KW_COUNTRY: m_sender = ReadCommandTag(reader); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CSpyCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSpyCommand>(*this);
}

CProvince* CSpyCommand::FindTarget() const { return FindOrderProvince(m_target); }

bool CSpyCommand::IsValidInGame() const {
    const CCountry* sender = FindOrderCountry(m_sender);
    const CProvince* target = FindTarget();
    if (!m_action || !sender || !target) return false;
    // The owner is asked for now, not when the order was given, as the province may have changed
    // hands since.
    const CCountryTag owner = target->GetOwnerTag();
    if (!FindOrderCountry(owner) || owner.IsSpecial() || owner == m_sender) return false;
    return sender->CanSendSpy(*m_action, *target);
}

std::string CSpyCommand::GetInvalidReason() const {
    if (!m_action) return "no such spy action";
    if (!FindTarget()) return "no such target province";
    // Shared by the remaining refusals: an unknown sender, an unsuitable owner, or a spy the
    // sender may not send.
    return "the spy cannot be sent there";
}

void CSpyCommand::Execute() {
    CCountry* sender = GetCountry(m_sender);
    CProvince* target = FindTarget();
    if (!m_action || !sender || !target) return;
    const CCountryTag ownerTag = target->GetOwnerTag();
    CCountry* owner = GetCountry(ownerTag);

    // The scope seeds and both chances are drawn unconditionally and before any test of the local
    // player, so the use of the random stream does not vary with who is watching.
    CEventScope senderScope(GetRandom(kSpyRandomCaller));
    senderScope.SetCountry(m_sender);
    CEventScope targetScope(GetRandom(kSpyRandomCaller));
    // The target scope keeps the sender as its THIS scope, so senderScope has to live until the
    // effect has run.
    targetScope.SetThisScope(&senderScope);
    targetScope.SetCountry(ownerTag);
    targetScope.SetProvince(target->GetId());

    // Discovery and success are independent: a discovered spy may still do its work, and an
    // undiscovered one may fail.
    const bool discovered = SpyDrawHolds(m_action->GetDiscoveryChance(m_sender, *target));
    const bool success = SpyDrawHolds(m_action->GetSuccessChance(m_sender, *target));

    MessageParameterList parameters;
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"TRUTH", LocaliseMessageKey(discovered ? "SPY_DISCOVERED" : "SPY_SECRET")});
    parameters.Append({"STATUS", LocaliseMessageKey(success ? "SPY_ACCOMPLISHED" : "SPY_FAILED")});

    if (discovered) {
        sender->ChangePrestige(m_action->GetPrestige());
        // Whole points become thousandths: a badboy of 2 is passed as 2000, just as the -25000
        // below is 25 points of relations.
        sender->ChangeBadboy(CFixedPoint(m_action->GetBadboy() * 1000));
        if (owner) {
            owner->ChangeRelation(m_sender, CFixedPoint(-25000));
            if (CDiplomacyStatus* status = owner->GetDiplomacyStatus(m_sender.GetIndex())) status->AddDistrust(1);
            // Only a human may be held to account by another human's war.
            if (!IsComputerControlled(m_sender.GetIndex()) && IsMultiplayerGame()) owner->AddCasusBelli(m_sender);
        }
    }

    if (success) m_action->ExecuteEffect(targetScope);

    const int32_t player = GetPlayerCountryIndex();
    // Validation refuses a sender's own province, so the local player is on one side at most.
    if (player >= 0 && ownerTag.IsValid() && player == ownerTag.GetIndex()) {
        if (discovered) PlaySpySound(success);
        CCountryTag first = m_sender;
        if (discovered) {
            parameters.Append({"COUNTRY", m_sender.GetName()});
        } else {
            parameters.Append({"COUNTRY", LocaliseMessageKey("SPY_UNKNOWN")});
            // An undiscovered sender must not leak through the message, so both the name and the
            // leading country tag are replaced.
            first = GetCountryDatabase()->FindTag("REB");
        }
        parameters.Append({"DESCR", m_action->GetDisplayName()});
        parameters.Append({"PROV", target->GetName()});
        ShowMessage(CMessage(FindMessageType("SPY_FOUND"), parameters, first, target, ownerTag));
    } else if (player >= 0 && player == m_sender.GetIndex()) {
        PlaySpySound(success);
        parameters.Append({"COUNTRY", ownerTag.GetName()});
        parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
        parameters.Append({"DESCR", m_action->GetDisplayName()});
        parameters.Append({"PROV", target->GetName()});
        ShowMessage(CMessage(FindMessageType("SPY_DONE"), parameters, m_sender, target, ownerTag));
    }

    sender->UseEnvoy(ENVOY_SPIES);
    // The product is made in 64 bits and capped: a cost of 50 gives 50000, while 3000000 would
    // give 3000000000, past the 32-bit limit, and is booked as INT32_MAX.
    const int64_t cost = static_cast<int64_t>(m_action->GetCost(m_sender, *target)) * 1000;
    sender->AddExpense(EXPENSE_SPIES, CFixedPoint(static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX))));
    GetCountryDayLog().SpySent(*sender, *target, *m_action, discovered, success);
}
