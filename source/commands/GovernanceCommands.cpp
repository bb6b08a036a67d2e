/*
 * Carries out what a country orders about its ideas, policy sliders, form of government, rebels'
 * demands, missionaries and the title of defender. A command travels as keys and names, which
 * ReadToken turns back into values and pointers to shared rules objects. IsValidInGame then tests
 * it against the present game, and Execute changes the state, relying on that test for ranges,
 * costs and permissions and repeating only a few checks. The changes must come out alike on every
 * machine, while messages depend on the local player and must not influence them.
 */
#include "commands/GovernanceCommands.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "map/ConstructionKinds.h"
#include "map/RebelManager.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "script/EventScope.h"
#include "script/OnAction.h"

namespace {

// Sending a missionary and claiming the defender title are both booked under this category.
constexpr int32_t kMissionaryExpenseCategory = 7;
// The draw seeding a moved policy slider's on-action scope.
constexpr int32_t kPolicyScopeCaller = 27;
// A missionary's end lies a thousand years of 365 days away: the province's
// own daily work decides when it succeeds.
constexpr int64_t kMissionaryDays = 365000;


// An idea slot can be empty in two ways, as a null pointer or as the null idea, and both must
// count as empty.
bool IsRealIdea(const CIdea* idea) { return idea && idea != GetNullIdea(); }

// The local player's own form, or the onlookers' when the player knows the
// acting country's capital; none otherwise.
const char* GovernanceMessageType(const CCountry& country, const char* own, const char* other) {
    // The answer differs from machine to machine, so it may choose a message but must never steer
    // a change of game state.
    const int32_t player = GetPlayerCountryIndex();
    if (player < 0) return nullptr;
    if (country.GetTag().GetIndex() == player) return own;
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(player) ? other : nullptr;
}

void ShowGovernanceMessage(const char* type, const MessageParameterList& parameters, const CCountryTag& tag) {
    ShowMessage(CMessage(FindMessageType(type), parameters, tag, nullptr, CCountryTag()));
}

// Today plus a government's term between policy changes.
CKT7Date NextPolicyDate(const CGovernment& government, const CCountry& country) {
    // The raw term is in thousandths of a year. A term of 10 years is raw 10000, and 10000 *
    // 365000 / 1000 / 1000 gives 3650 days; raw 1500 gives 547, the half day being dropped. The
    // first product passes the 32-bit range, hence the 64-bit type.
    const int64_t term = government.GetPolicyChangeInterval(country).GetRaw();
    CKT7Date date = GetCurrentGameDate();
    date.AddDays(term * 365000 / 1000 / 1000);
    return date;
}

}  // namespace

// --- changeidea ------------------------------------------------------------------------------------

CChangeIdea::CChangeIdea(const CCountryTag& tag, const CIdea* idea, int32_t slot)
    : CCountryCommand(KW_CHANGEIDEA, tag), m_idea(idea), m_slot(slot) {}

void CChangeIdea::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_VALUE, m_slot);
    writer.WriteString(KW_IDEA, m_idea ? m_idea->GetName() : std::string());
}

void CChangeIdea::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_VALUE: reader.ReadInt(m_slot); return;
        case KW_IDEA: {
            std::string name;
            reader.ReadString(name);
            // The command keeps a pointer into the idea database and does not own it. Whatever the
            // lookup gives for an unknown name, IsValidInGame accepts neither null nor the null
            // idea.
            m_idea = GetIdeaDatabase().Find(name);
            return;
        }
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CChangeIdea::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeIdea>(*this);
}

bool CChangeIdea::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    if (!country || !IsRealIdea(m_idea)) return false;
    const auto& slots = country->GetIdeas();
    // Execute indexes the slot table without a test of its own, so this check is what keeps a slot
    // number from a peer inside it. The sign is tested first because a negative number would turn
    // into a huge one in the cast.
    if (m_slot < 0 || static_cast<size_t>(m_slot) >= slots.size()) return false;
    // The slot table holds one place per idea of the game; only the first
    // slots the government technology opens may be filled.
    if (m_slot >= country->GetTechnology().GetAllowedIdeas()) return false;
    // The screen offered it long ago: still not held, still allowed, and a
    // held idea is only replaced at 0 stability or more.
    if (country->HasIdea(m_idea) || !m_idea->IsAllowedFor(GetTag())) return false;
    // Filling an empty slot asks nothing of stability; only replacing a real idea does.
    return !IsRealIdea(slots[static_cast<size_t>(m_slot)]) || country->GetStability().GetRaw() >= 0;
}

// Needs a command that IsValidInGame has passed, since slot and idea are used here as they stand.
// The old idea must be looked at before SetIdeaSlot overwrites it, as only a replacement costs
// stability and risks revolts.
void CChangeIdea::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    if (!country) return;
    if (IsRealIdea(country->GetIdeas()[static_cast<size_t>(m_slot)])) {
        // Read before the loss, so the risk follows the stability the country had when it gave the
        // order. At +1 the raw value is 1000 and the risk (3000 - 1000) / 1000 = 2; at 0 it is 3,
        // and at +3 it is 0. The loss itself is three points.
        const int32_t before = country->GetStability().GetRaw();
        country->LoseStability(CFixedPoint::FromRaw(3000));
        // The lower the stability was, the likelier the provinces rise:
        // every province's risk is raised by the whole points below +3.
        GetRebelManager().RollRevolts(*country, (3000 - before) / 1000);
    }
    country->SetIdeaSlot(m_idea, m_slot, true);
    country->RebuildModifiers();
    country->UpdateMaxManpower();
    const char* type = GovernanceMessageType(*country, "NEWIDEAWE", "NEWIDEAOTHER");
    // All changes of state are done by now, so leaving here skips nothing but the message.
    if (!type) return;
    MessageParameterList parameters = country->UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
    parameters.Append({"IDEA", m_idea->GetDisplayName()});
    parameters.Append({"COUNTRY", country->GetName()});
    ShowGovernanceMessage(type, parameters, GetTag());
}

// --- changepolicies --------------------------------------------------------------------------------

CChangePolicies::CChangePolicies(const CCountryTag& tag, std::vector<int32_t> positions)
    : CCountryCommand(KW_CHANGEPOLICIES, tag), m_positions(std::move(positions)) {}

void CChangePolicies::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    // An empty list leaves its key out, so the reader's list stays empty too, and IsValidInGame
    // refuses it for any country that has sliders.
    if (!m_positions.empty()) writer.WriteIntList(KW_DATA, m_positions);
}

void CChangePolicies::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_DATA) {
        // Without this, numbers from an earlier data key could stay in the list and spoil its
        // length.
        m_positions.clear();
        reader.ReadIntList(m_positions);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangePolicies::CloneCommand(const std::string&) const {
    return std::make_unique<CChangePolicies>(*this);
}

bool CChangePolicies::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    if (!country || !country->CanChangePolicy()) return false;
    // A peer's list shorter or longer than the sliders would be read past
    // its end or leave sliders unset.
    return m_positions.size() == country->GetPolicies().size();
}

void CChangePolicies::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    // The length is tested again because the loop below uses one index for both the list and the
    // sliders.
    if (!country || m_positions.size() != country->GetPolicies().size()) return;
    // The last slider that moves decides, even when its side has no actions.
    const COnActionList* actions = nullptr;
    // Each new position is compared with the old one before it is stored. If three sliders go from
    // 0, 0, 0 to -1, 0, 1, the first picks its left actions, the second changes nothing and the
    // third replaces the choice with its right actions, so only the third slider's actions can
    // fire.
    for (size_t i = 0; i < m_positions.size(); ++i) {
        CPolicy& policy = *country->GetPolicies()[i];
        const CPolicyDefinition* definition = policy.GetDefinition();
        if (m_positions[i] < policy.GetPosition()) actions = definition ? definition->GetLeftActions() : nullptr;
        else if (m_positions[i] > policy.GetPosition()) actions = definition ? definition->GetRightActions() : nullptr;
        policy.SetPosition(m_positions[i]);
    }
    // The waiting time starts anew even if the list moved no slider. A country without a
    // government keeps its old date.
    if (const CGovernment* government = country->GetGovernment())
        country->SetNextPolicyChangeDate(NextPolicyDate(*government, *country));
    // A side with nothing to fire draws nothing, not even the scope's seed.
    if (actions && actions->GetTotalWeight() > 0) {
        CEventScope scope(GetRandom(kPolicyScopeCaller));
        scope.SetCountry(GetTag());
        GetOnActionDatabase().Fire(actions->GetName(), scope);
    }
    // Done after the on-action has fired, so that the rebuilt values also take in what its events
    // changed in the country.
    country->RebuildModifiers();
    country->UpdateMaxManpower();
}

// --- changefog -------------------------------------------------------------------------------------

CChangeFoG::CChangeFoG(const CCountryTag& tag, const CGovernment* government)
    : CCountryCommand(KW_CHANGEFOG, tag), m_government(government) {}

void CChangeFoG::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteString(KW_GOVERNMENT, m_government ? m_government->GetName() : std::string());
}

void CChangeFoG::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GOVERNMENT) {
        std::string name;
        reader.ReadString(name);
        m_government = GetGovernmentDatabase().Find(name);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangeFoG::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeFoG>(*this);
}

bool CChangeFoG::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    if (!country || !m_government || m_government == GetNullGovernment()) return false;
    const CGovernment* present = country->GetGovernment();
    if (!present || present == m_government) return false;
    // A regent may not change the form of government, but a country with no monarch at all passes
    // this test.
    if (country->GetMonarch() && country->GetMonarch()->IsRegent()) return false;
    return country->GetTechnology().AllowsGovernment(*m_government) && present->CanConvertTo(*m_government);
}

void CChangeFoG::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    if (!country || !m_government) return;
    // Bound before SetGovernment, because both the republic test and the cost compare the old form
    // with the new one.
    const CGovernment& present = *country->GetGovernment();
    // Royal marriages end only on the step from a non-republic to a republic; a change between two
    // republics or two monarchies leaves them alone.
    if (!present.IsRepublic() && m_government->IsRepublic()) {
        const int32_t count = GetCountryDatabase()->GetCount();
        for (int32_t index = 1; index < count; ++index) {
            if (index == GetTag().GetIndex()) continue;
            const CCountry* other = GetCountryDatabase()->GetCountryByIndex(index);
            // The marriage is looked up from the other country's side. The loop walks country
            // indices and not a list of relations, so removing a relation on the way does not
            // disturb it.
            const CDiplomacyStatus* status = other ? other->GetDiplomacyStatus(GetTag().GetIndex()) : nullptr;
            if (status && status->GetRoyalMarriage()) RemoveGameRelation(status->GetRoyalMarriage());
        }
    }
    // The cost is twice the conversion value, at least one point, cut to whole points when it is
    // taken. A value of 1.7 gives raw 3400 and costs 3 points; 0.3 gives 600, which is raised to
    // 1000 and costs 1. A computer-controlled country pays 1 point whatever the value.
    int64_t cost = 2 * int64_t{present.GetConversionValue(*m_government).GetRaw()};
    if (cost < 1000) cost = 1000;
    if (IsComputerControlled(GetTag().GetIndex())) cost = 1000;
    country->SetGovernment(m_government, true);
    country->LoseStability(CFixedPoint::FromRaw(static_cast<int32_t>(cost / 1000 * 1000)));
    // The term is that of the new government, and it is worked out after SetGovernment, when the
    // country already has its new form.
    country->SetNextPolicyChangeDate(NextPolicyDate(*m_government, *country));
    country->RebuildModifiers();
    country->UpdateMaxManpower();

    // GovernanceMessageType would stay silent about an undiscovered capital even with discovery
    // off, so the choice is made separately here.
    const int32_t player = GetPlayerCountryIndex();
    const char* type = nullptr;
    if (player >= 0 && GetTag().GetIndex() == player) type = "NEWFOGWE";
    else if (player >= 0) {
        const CProvince* capital = country->GetCapitalProvince();
        // Silent only while discovery is on and the capital is unknown.
        if (!IsDiscoveryOn() || (capital && capital->IsDiscoveredBy(player))) type = "NEWFOGOTHER";
    }
    if (!type) return;
    MessageParameterList parameters = country->UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
    parameters.Append({"FOG", m_government->GetDisplayName()});
    parameters.Append({"COUNTRY", country->GetName()});
    ShowGovernanceMessage(type, parameters, GetTag());
}

// --- execute_rebel_acceptance_command --------------------------------------------------------------

// The scope's this-scope is itself, never the scope it was copied from.
CExecuteRebelAcceptanceCommand::CExecuteRebelAcceptanceCommand(const CEventScope& scope)
    : CGameCommand(KW_EXECUTE_REBEL_ACCEPTANCE_COMMAND), m_scope(scope) {
    m_scope.SetThisScope(nullptr);
}

// Written by hand because a plain member copy would carry over the this-scope pointer, which could
// then lead to a scope that no longer exists. CloneCommand goes through this constructor.
CExecuteRebelAcceptanceCommand::CExecuteRebelAcceptanceCommand(const CExecuteRebelAcceptanceCommand& other)
    : CGameCommand(other), m_scope(other.m_scope) {
    m_scope.SetThisScope(nullptr);
}

void CExecuteRebelAcceptanceCommand::WriteMembers(CWriter& writer) const {
    CGameCommand::WriteMembers(writer);
    writer.WriteObject(KW_SCOPE, m_scope);
}

void CExecuteRebelAcceptanceCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_SCOPE) {
        reader.ReadObject(m_scope);
        return;
    }
    CGameCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CExecuteRebelAcceptanceCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CExecuteRebelAcceptanceCommand>(*this);
}

namespace {

// The faction of the game's list holding the id; null for any other id.
CRebelFaction* FindAcceptedRebelFaction(const CId& id) {
    const CGameState* game = GetGameState();
    // The id's type is tested before the search, and only factions in the game's own list can be
    // found, so the id of a faction that is gone gives null. The list keeps ownership of what is
    // returned.
    if (!game || id.IsNull() || id.GetType() != CRebelFaction::kIdType) return nullptr;
    for (const auto& faction : game->GetRebelFactions())
        if (faction && faction->GetId() == id) return faction.get();
    return nullptr;
}

}  // namespace

bool CExecuteRebelAcceptanceCommand::IsValidInGame() const {
    // A forged or late order gives in to nothing: the faction must rise in
    // the country, which may negotiate now (a second order of the same day
    // finds the waiting period begun), and the demands must be acceptable.
    const CRebelFaction* faction = FindAcceptedRebelFaction(m_scope.GetRebelFactionId());
    return FindOrderCountry(m_scope.GetCountry()) && faction &&
           faction->CanAcceptDemands(m_scope.GetCountry(), m_scope);
}

void CExecuteRebelAcceptanceCommand::Execute() {
    CRebelFaction* faction = FindAcceptedRebelFaction(m_scope.GetRebelFactionId());
    CCountry* country = FindOrderCountry(m_scope.GetCountry());
    if (!faction || !country) return;
    // Whether a machine enters this block depends on its local player, so the block may change
    // only its own locals.
    if (const char* type = GovernanceMessageType(*country, "REBELACCEPTANCEUS", "REBELACCEPTANCEOTHER")) {
        const CCountryTag& tag = m_scope.GetCountry();
        MessageParameterList parameters;
        if (tag.IsValid()) parameters.Append({"COUNTRY", tag.GetName()});
        parameters.Append({"REBELS", faction->GetName()});
        // What giving in does, told before it is done; written from a copy,
        // so the text's draws leave the command's scope as every machine
        // has it.
        CEventScope told(m_scope);
        told.SetThisScope(nullptr);
        parameters.Append({"DESC", faction->GetType() ? faction->GetType()->GetDemandsAcceptedText(told) : ""});
        ShowGovernanceMessage(type, parameters, tag);
    }
    // Every machine evaluates the demands with the same numbers.
    m_scope.Reseed();
    country->SetLastRebelAcceptance();
    faction->OnDemandsAccepted(m_scope);
}

// --- send_missionary -------------------------------------------------------------------------------

CSendMissionaryCommand::CSendMissionaryCommand(const CCountryTag& tag, int32_t location, bool cancel)
    : CCountryCommand(KW_SEND_MISSIONARY, tag), m_location(location), m_cancel(cancel) {}

void CSendMissionaryCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_LOCATION, m_location);
    writer.WriteBool(KW_CANCEL, m_cancel);
}

void CSendMissionaryCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LOCATION: reader.ReadInt(m_location); return;
        case KW_CANCEL: reader.ReadBool(m_cancel); return;
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CSendMissionaryCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSendMissionaryCommand>(*this);
}

namespace {

// The first missionary at work in the province (of the country, when given).
CConstruction* FindMissionaryAtWork(const CProvince& province, const CCountryTag* country) {
    // Takes the first match in the province's order. The province owns the construction, so the
    // pointer is of no use once DestroyConstruction has been called with it.
    for (CConstruction* construction : province.GetConstructions())
        if (construction->GetType() == KW_MISSIONARY_CONSTRUCTION &&
            (!country || construction->GetCountry() == *country))
            return construction;
    return nullptr;
}

}  // namespace

bool CSendMissionaryCommand::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    const CProvince* province = FindOrderProvince(m_location);
    if (!country || !province) return false;
    // Only the country's own missionary may be called back.
    if (m_cancel) return FindMissionaryAtWork(*province, &GetTag()) != nullptr;
    if (province->HasCivilConstruction()) return false;
    // Only whole envoys count: raw 999 gives 0 and is refused, raw 1000 gives 1 and is enough.
    if (country->GetEnvoys(ENVOY_MISSIONARIES).GetRaw() / 1000 <= 0) return false;
    return country->GetTreasury() >= country->GetMissionaryCost(m_location);
}

void CSendMissionaryCommand::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    CProvince* province = FindOrderProvince(m_location);
    if (!country || !province) return;
    // Calling back removes the construction and returns; this branch itself gives back neither the
    // envoy nor the money.
    if (m_cancel) {
        if (CConstruction* missionary = FindMissionaryAtWork(*province, &GetTag()))
            province->DestroyConstruction(missionary);
        province->UpdateModifiers();
        return;
    }
    auto missionary = std::make_unique<CMissionaryConstruction>();
    missionary->SetCountry(GetTag());
    CKT7Date end = GetCurrentGameDate();
    end.AddDays(kMissionaryDays);
    missionary->SetDates(GetCurrentGameDate(), end);
    // Ownership passes to the province here and the local pointer is empty afterwards, so country
    // and dates have to be set before this line.
    province->AddConstruction(std::move(missionary));
    province->UpdateModifiers();
    country->UseEnvoy(ENVOY_MISSIONARIES);
    country->AddExpense(kMissionaryExpenseCategory, country->GetMissionaryCost(m_location));
}

// --- claimdefender ---------------------------------------------------------------------------------

CClaimDefender::CClaimDefender(const CCountryTag& tag) : CCountryCommand(KW_CLAIMDEFENDER, tag) {}

std::unique_ptr<CCommand> CClaimDefender::CloneCommand(const std::string&) const {
    return std::make_unique<CClaimDefender>(*this);
}

bool CClaimDefender::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    return country && country->CanClaimDefender();
}

void CClaimDefender::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    // A country without a religion has no record to hold the title, so nothing is changed and
    // nothing is paid.
    if (!country || !country->GetReligion()) return;
    // The religion records are shared rules objects; the title is game state.
    const_cast<CReligion*>(country->GetReligion())->SetDefender(GetTag());
    country->RebuildModifiers();
    country->UpdateMaxManpower();
    // Only a country that is not computer-controlled pays for the title.
    if (!IsComputerControlled(GetTag().GetIndex()))
        country->AddExpense(kMissionaryExpenseCategory, country->GetDefenderOfFaithCost());
    const char* type = GovernanceMessageType(*country, "CLAIM_DEFENDER", "CLAIM_DEFENDER_OTHER");
    if (!type) return;
    MessageParameterList parameters;
    // The text is compared, not the pointer, and only the onlookers' form is given the country's
    // name.
    if (std::string(type) == "CLAIM_DEFENDER_OTHER") parameters.Append({"COUNTRY", country->GetName()});
    ShowGovernanceMessage(type, parameters, GetTag());
}
