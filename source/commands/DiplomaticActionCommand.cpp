#include "commands/DiplomaticActionCommand.h"

#include <algorithm>

#include "commands/OrderProvince.h"
#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/CountryDayLog.h"
#include "country/DiplomaticAction.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "diplomacy/OpenProposals.h"
#include "ai/CountryAI.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

// A country of the table that plays: not "---", "XXX", the rebels, natives
// or pirates.
CCountry* RegularActionCountry(const CCountryTag& tag) {
    if (!tag.IsValid() || tag.IsSpecial()) return nullptr;
    return FindOrderCountry(tag);
}

// A game without a session (tests, tools) is its own authority.
bool IsActionAuthority(const CGameState* game) {
    const CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr;
    const CSession* session = screen ? screen->GetSession() : nullptr;
    return !session || session->IsAuthority();
}

// The country keeps a pending copy: one of this machine's opponents runs it,
// or it is this machine's player.
bool KeepsPendingCopy(const CGameState& game, const CCountryTag& tag) {
    if (tag.GetIndex() == game.GetPlayerCountryIndex()) return true;
    const auto& opponents = game.GetOpponents();
    return std::any_of(opponents.begin(), opponents.end(),
                       [&tag](const auto& opponent) { return opponent->GetTag() == tag; });
}

}  // namespace

CDiplomaticActionCommand::CDiplomaticActionCommand() : CGameCommand(KW_DIPLOMATICACTIONCOMMAND) {}

CDiplomaticActionCommand::CDiplomaticActionCommand(std::unique_ptr<CDiplomaticAction> action)
    : CGameCommand(KW_DIPLOMATICACTIONCOMMAND), m_action(std::move(action)) {}

CDiplomaticActionCommand::CDiplomaticActionCommand(const CDiplomaticActionCommand& other)
    : CGameCommand(other), m_action(other.m_action ? other.m_action->Clone() : nullptr),
      m_extraAction(other.m_extraAction) {}

CDiplomaticActionCommand::~CDiplomaticActionCommand() = default;

const CDiplomaticAction& CDiplomaticActionCommand::GetAction() const {
    if (m_action) return *m_action;
    return *GetNullDiplomaticAction();
}

int32_t CDiplomaticActionCommand::GetTallyKind() const {
    const int32_t kind = m_action ? m_action->GetActionType() : 0;
    return kind != 0 ? kind : GetCommandType();
}

void CDiplomaticActionCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    if (m_action) writer.WriteObject(m_action->GetActionType(), *m_action);
}

void CDiplomaticActionCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (!IsDiplomaticActionKeyword(keyId)) {
        CCommand::ReadToken(reader, keyId);
        return;
    }
    // The first action keyword makes the action; a command carries one.
    if (m_action || m_extraAction) {
        LogLine(LOG_ERROR, "diplomaticactioncommand", 1)
            << "A second action <" << GetTokenText(keyId) << "> in one diplomatic action command; skipped\n";
        reader.SkipBlock();
        m_extraAction = true;
        return;
    }
    m_action = CreateEmptyDiplomaticAction(keyId);
    reader.ReadObject(*m_action);
}

std::unique_ptr<CCommand> CDiplomaticActionCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDiplomaticActionCommand>(*this);
}

CCountryTag CDiplomaticActionCommand::GetActingCountry() const {
    const CDiplomaticAction& action = GetAction();
    return action.GetType() == 0 ? action.GetActor() : action.GetRecipient();
}

std::string CDiplomaticActionCommand::FindRefusal() const {
    if (m_extraAction) return "more than one action";
    if (!m_action) return "no action";
    const CDiplomaticAction& action = *m_action;
    if (action.GetType() < 0 || action.GetType() > 2) return "answer out of range";
    if (!action.HasValidTerms()) return "terms out of range";
    const CCountryTag& actor = action.GetActor();
    const CCountryTag& recipient = action.GetRecipient();
    const CCountryTag enemy = action.GetEnemy();
    const bool hasEnemy = action.GetActionType() == KW_CALLACTION;
    CCountry* actorCountry = RegularActionCountry(actor);
    if (!actorCountry || !RegularActionCountry(recipient)) return "actor or recipient is no regular country";
    if (hasEnemy && !RegularActionCountry(enemy)) return "enemy is no regular country";
    if (actor == recipient || (hasEnemy && (enemy == actor || enemy == recipient))) return "a country twice";
    const CKT7Date& today = GetCurrentGameDate();
    if (action.GetType() == 0) {
        if (actorCountry->IsDiplomatEnRoute(recipient.GetIndex())) return "the actor's envoy is on the way";
        CKT7Date latest = action.GetDate();
        latest.AddMonths(1);
        if (action.GetDate() > today || latest < today) return "proposal dated outside the last month";
        if (!action.CanBeSent()) return "the proposal cannot be sent";
    } else {
        std::unique_ptr<CDiplomaticAction> proposal = action.Clone();
        proposal->SetType(0);
        if (!proposal->NeedsAnswer()) return "an answer to an action that needs none";
        if (!GetGameDiplomacy().GetOpenProposals().FindMatch(action)) return "an answer to no open proposal";
    }
    if (!action.IsPossible()) return "the action no longer fits";
    return std::string();
}

bool CDiplomaticActionCommand::IsValidInGame() const { return FindRefusal().empty(); }

std::string CDiplomaticActionCommand::GetInvalidReason() const {
    const std::string reason = FindRefusal();
    return reason.empty() ? CGameCommand::GetInvalidReason() : reason;
}

void CDiplomaticActionCommand::Execute() {
    if (!m_action || !m_action->IsPossible()) return;
    CDiplomaticAction& action = *m_action;
    CCountry* actor = FindOrderCountry(action.GetActor());
    CCountry* recipient = FindOrderCountry(action.GetRecipient());
    if (!actor || !recipient) return;
    CGameState* game = GetGameState();
    const CKT7Date today = GetCurrentGameDate();

    // The envoy is away a month from the proposal's date; a call sends none.
    if (action.GetType() == 0 && action.GetActionType() != KW_CALLACTION) {
        if (CDiplomacyStatus* status = actor->GetDiplomacyStatus(action.GetRecipient().GetIndex())) {
            CKT7Date back = action.GetDate();
            back.AddMonths(1);
            status->SetLastSendDiplomat(back);
        }
        actor->UseEnvoy(ENVOY_DIPLOMATS);
    }
    // The proposal is kept once resolved: a kind may give it what its answer
    // binds (a loan offer its loan's id).
    COpenProposals& open = GetGameDiplomacy().GetOpenProposals();
    action.Resolve();

    // The envoy brings news of home: a recipient that does not know the
    // actor's capital learns it. The test is on the pair the discovery
    // changes (asking whether the actor knew the recipient's capital posted
    // discoveries the recipient had made already), and it follows the
    // resolution, which may reveal the capital itself (a declaration of war
    // shows each enemy the other's): a discovery posted before it would be
    // refused once it came to execute.
    if (game && IsActionAuthority(game)) {
        const CProvince* ours = actor->GetCapitalProvince();
        if (recipient->GetCapitalProvince() && ours && !ours->IsDiscoveredBy(action.GetRecipient()))
            game->PostAuthorityCommand(std::make_unique<CDiscoverCommand>(action.GetRecipient(), ours->GetId()));
    }
    if (action.GetType() == 0 && action.NeedsAnswer()) open.Record(action, today);
    if (action.GetType() != 0) open.RemoveMatch(action);
    GetCountryDayLog().DiplomaticActionExecuted(action);
    if (CGameRunCounts* counts = GetGameRunCounts()) counts->CountDiplomaticAction(action);

    if (game) {
        const CCountryTag& keeper = action.GetType() == 0 ? action.GetRecipient() : action.GetActor();
        CCountry* country = action.GetType() == 0 ? recipient : actor;
        if (KeepsPendingCopy(*game, keeper)) {
            std::unique_ptr<CDiplomaticAction> copy = action.Clone();
            copy->SetDate(today);
            country->AddPendingDiplomaticAction(std::move(copy));
        }
        if (game->IsInGame())
            if (CKT7Idler* screen = game->GetCurrentScreen()) screen->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
    }
}
