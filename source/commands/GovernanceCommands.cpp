#include "commands/GovernanceCommands.h"

#include <cstdint>
#include <memory>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/Technology.h"

namespace {

constexpr int32_t kMissionaryExpenseCategory = 7;

CCountry* FindGovernanceCountry(const CCountryTag& tag) {
    if (!tag.IsValid() || tag.GetText() == "XXX") return nullptr;
    return GetCountry(tag);
}

// The immediate revolt roll of a replaced idea, every province's risk
// raised by the extra points. Waits for the rebels' revolt roll; until then
// the stability loss alone stands.
void RollIdeaChangeRevolts(CCountry&, int32_t) {}

bool IsRealIdea(const CIdea* idea) { return idea && idea != GetNullIdea(); }

// The local player's own form, or the onlookers' when the player knows the
// acting country's capital; none otherwise.
const char* GovernanceMessageType(const CCountry& country, const char* own, const char* other) {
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
    const CCountry* country = FindGovernanceCountry(GetTag());
    if (!country || !IsRealIdea(m_idea)) return false;
    const auto& slots = country->GetIdeas();
    if (m_slot < 0 || static_cast<size_t>(m_slot) >= slots.size()) return false;
    // The screen offered it long ago: still not held, still allowed, and a
    // held idea is only replaced at 0 stability or more.
    if (country->HasIdea(m_idea) || !m_idea->IsAllowedFor(GetTag())) return false;
    return !IsRealIdea(slots[static_cast<size_t>(m_slot)]) || country->GetStability().GetRaw() >= 0;
}

void CChangeIdea::Execute() {
    CCountry* country = FindGovernanceCountry(GetTag());
    if (!country) return;
    if (IsRealIdea(country->GetIdeas()[static_cast<size_t>(m_slot)])) {
        const int32_t before = country->GetStability().GetRaw();
        country->LoseStability(CFixedPoint::FromRaw(3000));
        RollIdeaChangeRevolts(*country, (3000 - before) / 1000);
    }
    country->SetIdeaSlot(m_idea, m_slot, true);
    country->RebuildModifiers();
    country->UpdateMaxManpower();
    const char* type = GovernanceMessageType(*country, "NEWIDEAWE", "NEWIDEAOTHER");
    if (!type) return;
    MessageParameterList parameters = country->UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
    parameters.Append({"IDEA", m_idea->GetDisplayName()});
    parameters.Append({"COUNTRY", country->GetName()});
    ShowGovernanceMessage(type, parameters, GetTag());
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
    const CCountry* country = FindGovernanceCountry(GetTag());
    if (!country || !m_government || m_government == GetNullGovernment()) return false;
    const CGovernment* present = country->GetGovernment();
    if (!present || present == m_government) return false;
    if (country->GetMonarch() && country->GetMonarch()->IsRegent()) return false;
    return country->GetTechnology().AllowsGovernment(*m_government) && present->CanConvertTo(*m_government);
}

void CChangeFoG::Execute() {
    CCountry* country = FindGovernanceCountry(GetTag());
    if (!country || !m_government) return;
    const CGovernment& present = *country->GetGovernment();
    if (!present.IsRepublic() && m_government->IsRepublic()) {
        const int32_t count = GetCountryDatabase()->GetCount();
        for (int32_t index = 1; index < count; ++index) {
            if (index == GetTag().GetIndex()) continue;
            const CCountry* other = GetCountryDatabase()->GetCountryByIndex(index);
            const CDiplomacyStatus* status = other ? other->GetDiplomacyStatus(GetTag().GetIndex()) : nullptr;
            if (status && status->GetRoyalMarriageLink()) RemoveGameRelation(status->GetRoyalMarriageLink());
        }
    }
    int64_t cost = 2 * int64_t{present.GetConversionValue(*m_government).GetRaw()};
    if (cost < 1000) cost = 1000;
    if (IsComputerControlled(GetTag().GetIndex())) cost = 1000;
    country->SetGovernment(m_government, true);
    country->LoseStability(CFixedPoint::FromRaw(static_cast<int32_t>(cost / 1000 * 1000)));
    country->SetNextPolicyChangeDate(NextPolicyDate(*m_government, *country));
    country->RebuildModifiers();
    country->UpdateMaxManpower();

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

// --- claimdefender ---------------------------------------------------------------------------------

CClaimDefender::CClaimDefender(const CCountryTag& tag) : CCountryCommand(KW_CLAIMDEFENDER, tag) {}

std::unique_ptr<CCommand> CClaimDefender::CloneCommand(const std::string&) const {
    return std::make_unique<CClaimDefender>(*this);
}

bool CClaimDefender::IsValidInGame() const {
    const CCountry* country = FindGovernanceCountry(GetTag());
    return country && country->CanClaimDefender();
}

void CClaimDefender::Execute() {
    CCountry* country = FindGovernanceCountry(GetTag());
    if (!country || !country->GetReligion()) return;
    // The religion records are shared rules objects; the title is game state.
    const_cast<CReligion*>(country->GetReligion())->SetDefender(GetTag());
    country->RebuildModifiers();
    country->UpdateMaxManpower();
    if (!IsComputerControlled(GetTag().GetIndex()))
        country->AddExpense(kMissionaryExpenseCategory, country->GetDefenderOfFaithCost());
    const char* type = GovernanceMessageType(*country, "CLAIM_DEFENDER", "CLAIM_DEFENDER_OTHER");
    if (!type) return;
    MessageParameterList parameters;
    if (std::string(type) == "CLAIM_DEFENDER_OTHER") parameters.Append({"COUNTRY", country->GetName()});
    ShowGovernanceMessage(type, parameters, GetTag());
}
