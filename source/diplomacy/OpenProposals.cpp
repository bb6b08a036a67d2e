/*
 * Keeps at most one waiting proposal per slot and pairs an answer with it only when the establish
 * flag, the date and the terms agree too. ReadToken ends in Record as well, so a loaded proposal
 * passes the same OnOpened test and the same replacement rule as a new one. Lookups scan the list
 * in order, and WriteMembers saves that order.
 */
#include "diplomacy/OpenProposals.h"

#include <algorithm>
#include <string>

#include "country/DiplomaticAction.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "rules/KT7Date.h"
#include "system/Log.h"

namespace {

// The same slot: kind, ordered pair and enemy.
bool IsSameSlot(const CDiplomaticAction& a, const CDiplomaticAction& b) {
    return a.GetActionType() == b.GetActionType() && a.GetActor() == b.GetActor() &&
           a.GetRecipient() == b.GetRecipient() && a.GetEnemy() == b.GetEnemy();
}

// Stricter than the slot test: once a proposal of day 5 has replaced one of day 3 in the slot, an
// answer dated day 3 finds nothing.
bool IsAnswerTo(const CDiplomaticAction& proposal, const CDiplomaticAction& answer) {
    return IsSameSlot(proposal, answer) && proposal.IsEstablish() == answer.IsEstablish() &&
           proposal.GetDate() == answer.GetDate() && proposal.HasSameTerms(answer);
}

}  // namespace

COpenProposals::COpenProposals() = default;
COpenProposals::~COpenProposals() = default;

bool COpenProposals::Record(const CDiplomaticAction& proposal, const CKT7Date& today) {
    std::unique_ptr<CDiplomaticAction> copy = proposal.Clone();
    // The date is set on the copy and before OnOpened, so the caller's proposal stays unchanged.
    copy->SetDate(today);
    if (!copy->OnOpened(today)) return false;
    for (auto& held : m_proposals) {
        if (IsSameSlot(*held, *copy)) {
            // The assignment destroys the older proposal, so a pointer FindMatch returned for it
            // must not be used afterwards.
            held = std::move(copy);
            return true;
        }
    }
    m_proposals.push_back(std::move(copy));
    return true;
}

const CDiplomaticAction* COpenProposals::FindMatch(const CDiplomaticAction& answer) const {
    for (const auto& held : m_proposals)
        if (IsAnswerTo(*held, answer)) return held.get();
    return nullptr;
}

CDiplomaticAction* COpenProposals::FindMatch(const CDiplomaticAction& answer) {
    for (const auto& held : m_proposals)
        if (IsAnswerTo(*held, answer)) return held.get();
    return nullptr;
}

void COpenProposals::RemoveMatch(const CDiplomaticAction& answer) {
    const auto found = std::find_if(m_proposals.begin(), m_proposals.end(),
                                    [&answer](const auto& held) { return IsAnswerTo(*held, answer); });
    if (found != m_proposals.end()) m_proposals.erase(found);
}

void COpenProposals::DropImpossible() {
    std::erase_if(m_proposals, [](const auto& held) { return !held->IsPossible(); });
}

void COpenProposals::DropNaming(const CCountryTag& tag) {
    std::erase_if(m_proposals, [&tag](const auto& held) {
        return held->GetActor() == tag || held->GetRecipient() == tag || held->GetEnemy() == tag;
    });
}

void COpenProposals::Clear() { m_proposals.clear(); }

void COpenProposals::WriteMembers(CWriter& writer) const {
    for (const auto& held : m_proposals) writer.WriteObject(held->GetActionType(), *held);
}

void COpenProposals::ReadToken(CReader& reader, int32_t keyId) {
    std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyId);
    if (!action) {
        CPersistent::ReadToken(reader, keyId);
        return;
    }
    reader.ReadObject(*action);
    const CCountryTag& actor = action->GetActor();
    const CCountryTag& recipient = action->GetRecipient();
    // The tests run left to right, so Record is reached only by an action that passed the others.
    // It gets the saved date as today, which keeps the original day and lets answers still match
    // after loading.
    if (action->GetType() != 0 || !action->NeedsAnswer() || !actor.IsValid() || !recipient.IsValid() ||
        actor == recipient || !action->HasValidTerms() || !Record(*action, action->GetDate())) {
        LogLine(LOG_ERROR, "Diplomacy", 130) << "Open proposal <" << GetTokenText(keyId) << "> from "
                                             << actor.GetText() << " to " << recipient.GetText()
                                             << " is no open proposal; dropped";
    }
}
