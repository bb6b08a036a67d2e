// The trade agreement: its texts, how a computer-run recipient weighs a
// proposal and what an answer or a cancellation does.
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"

// War is a reason only against a proposal; a cancellation between countries at war gets its
// ordinary text. As with the marriage, the fallback is a description rather than a refusal.
std::string CTradeAgreementAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    if (IsEstablish() && IsAtWarWith(GetActor(), GetRecipient())) return LocaliseActionKey("WEWAR");
    // An agreement in force is not named here: the proposal just cannot go.
    return LocaliseActionKey(IsEstablish() ? "TRADEDESC" : "CANCELTRADEDESC");
}

std::string CTradeAgreementAction::GetDescription() const {
    return LocaliseWithRecipient(IsEstablish() ? "TRADENEWDESC" : "CANCELTRADENEWDESC");
}

// Unlike the marriage score, this one is not clamped, so it can be negative. A missing country or
// a war between the two gives 0 at once.
int32_t CTradeAgreementAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return 0;
    const CDiplomacyStatus* theirs = FindTermStatus(GetRecipient(), GetActor());
    if (theirs && theirs->HasWar()) return 0;
    // Relations of -200, 0 and 200 start the score at 0, 25 and 50.
    int32_t s = (TermRelation(theirs) + 200) / 8;
    // The recipient's existing agreements weigh four times as much as the actor's: at a relation
    // of 0, two of them already bring 25 down to -15.
    s -= 20 * recipient->GetNumOfTradeAgreements();
    s += 5 * actor->GetNumOfTradeAgreements();
    if (!TermSameReligionGroup(*actor, *recipient)) s -= 20;
    if (actor->GetTradeEfficiency() > recipient->GetTradeEfficiency()) s += 10;
    const CAIStrategy& strategy = recipient->GetAIStrategy();
    s += strategy.GetProtect(GetActor()) / 4;
    s -= strategy.GetBefriend(GetActor()) / 4;
    s += 2 * TermRulerDIP(*actor);
    s += TermSkill(*actor, 2.0f);
    s -= TermWhole(recipient->GetCapitalDistance(GetActor())) / 20;
    return s;
}

// A cancellation is told by IsEstablish() alone and acts whatever the type is. A proposal acts
// only on type 2 or 1; with another type it changes no relation or prestige.
void CTradeAgreementAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    const std::vector<SMessageParameter> actors = {{"ACTORS", actor->GetName()}};
    if (!IsEstablish()) {
        CDiplomacyStatus* status = FindTermStatus(a, r);
        CRelation* agreement = status ? status->GetTradeAgreement() : nullptr;
        // The answer to a cancellation finds it gone: nothing more to end.
        if (agreement) {
            // Prestige and relation are charged only when an agreement was found, so resolving the
            // cancellation again costs nothing more.
            actor->ChangePrestige(CFixedPoint(-10));
            RemoveGameRelation(agreement);
            actor->ChangeRelation(r, CFixedPoint(-25000));
            ShowDiplomaticOutcome(a, r, {"WEBRKTRADE", "BRKTRADEUS", "BRKTRADEOTH"}, "MESSAGE_HEAD_CHAN", actors);
        }
    } else if (GetType() == 2) {
        actor->ChangePrestige(CFixedPoint(10));
        CRelation* agreement = CreateTermRelation<CTradeAgreement>(a, r, GetDate());
        // Stores the new relation in the actor's status towards the recipient, the same link the
        // cancellation branch reads when this actor later cancels.
        if (CDiplomacyStatus* status = FindTermStatus(a, r)) status->SetTradeAgreement(agreement);
        actor->ChangeRelation(r, CFixedPoint(20000));
        ShowDiplomaticOutcome(a, r, {"ACTRAWITHUS", "WETRADEAG", "OTHERTRADEAG"}, "MESSAGE_HEAD_CHAN", actors);
    } else if (GetType() == 1) {
        actor->ChangeRelation(r, CFixedPoint(-20000));
        ShowDiplomaticOutcome(a, r, {"DETRAWITHUS", "WEDETRA", "DETRAWITHOTHER"}, "MESSAGE_HEAD_CHAN", actors);
    }
    // Sits outside the branches, so it runs for each outcome once both countries exist.
    QueueTermMapRefresh();
}
