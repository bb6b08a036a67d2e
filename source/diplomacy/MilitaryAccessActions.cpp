// Military access: the request to pass through another's land (and giving
// that up) and the offer of one's own land (and revoking it). Their texts,
// when they can be sent, how a computer-run recipient weighs them and what
// an answer or a cancellation does.
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/GameView.h"

namespace {

// Used by the Resolve methods to spare two computer-run countries some of the relation losses. One
// player on either side is enough for the loss to apply.
bool BothComputerRun(const CDiplomaticAction& action) {
    return IsComputerControlled(action.GetActor().GetIndex()) && IsComputerControlled(action.GetRecipient().GetIndex());
}

// What trust and distrust of R towards A add to a figure.
int32_t TrustTerm(const CDiplomacyStatus& theirs) { return 2 * theirs.GetTrust() - 10 * theirs.GetDistrust(); }

}  // namespace

// --- the request ----------------------------------------------------------------------------------------

bool CMilitaryAccessAction::HasTroopsInside() const {
    // Goes by who owns the province a unit stands in, not by who controls it. Units without a
    // location are passed over, and a missing actor counts as having no troops there.
    const CCountry* actor = GetActorCountry();
    if (!actor) return false;
    for (const auto& unit : actor->GetUnits()) {
        const CProvince* location = unit ? unit->GetLocation() : nullptr;
        if (location && location->GetOwnerTag() == GetRecipient()) return true;
    }
    return false;
}

// Asking needs access to be absent and giving up needs it to be present, so at most one of the two
// can be sent at a time. Troops still inside block the giving up, as they would be left in land
// they may no longer cross.
bool CMilitaryAccessAction::CanBeSent() const {
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    if (!HasDiplomat() || !status || status->HasWar()) return false;
    if (IsEstablish()) return !status->GetMilitaryAccess();
    return status->GetMilitaryAccess() && !HasTroopsInside();
}

std::string CMilitaryAccessAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    // A give-up without access to give up reads as the request.
    if (IsEstablish() || !status || !status->GetMilitaryAccess())
        return LocaliseActionKey(status && status->HasWar() ? "ISATWAR" : "MILACCDESC");
    // The same troop test as in CanBeSent, so the tooltip names the reason that blocks the button.
    return LocaliseActionKey(HasTroopsInside() ? "CANCELMILACCDESC_NOPES_TROOPS" : "CANCELMILACCDESC");
}

std::string CMilitaryAccessAction::GetDescription() const {
    return LocaliseWithRecipient(IsEstablish() ? "MILACCNEWDESC" : "CANCELMILACCNEWDESC");
}

int32_t CMilitaryAccessAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    const CDiplomacyStatus* theirs = GetStatus(GetRecipient(), GetActor());
    // Missing data and war both score 0, before any bonus below can lift the score.
    if (!actor || !recipient || !theirs || theirs->HasWar()) return 0;
    const int32_t v = TermRelation(theirs);
    int32_t s = 0;
    // A relation above -50 counts directly: 20 gives 70 and -49 gives 1. From -50 down the start
    // is 0, unless half the asker's provinces outnumber the recipient's. At -60, with 30 provinces
    // against 14, it is 140 / 5 + 5 = 33.
    if (v > -50)
        s = v + 50;
    else if (static_cast<int32_t>(actor->GetProvinces().size()) / 2 > static_cast<int32_t>(recipient->GetProvinces().size()))
        // A much larger asker is let through for fear, even when disliked.
        s = (v + 200) / 5 + 5;
    const CAIStrategy& strategy = recipient->GetAIStrategy();
    // Each value is halved on its own, so odd ones lose their fraction before the sum. Protect 30,
    // antagonize 0 and befriend 11 give 15 + 0 - 5 = 10.
    s += strategy.GetProtect(GetActor()) / 2 + strategy.GetAntagonize(GetActor()) / 2 -
         strategy.GetBefriend(GetActor()) / 2;
    // One point of distrust outweighs several of trust: trust 3 and distrust 1 give 6 - 10 = -4.
    s += TrustTerm(*theirs);
    if (theirs->HasAlliance()) s += 50;
    s += 2 * TermRulerDIP(*actor) + TermSkill(*actor, 2.0f);
    return s;
}

// Type 2 is an accepted request and type 1 a declined one. Giving up needs no answer, so its
// branch runs whatever the type is.
void CMilitaryAccessAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CDiplomacyStatus* ours = GetStatus(GetActor(), GetRecipient());
    CDiplomacyStatus* theirs = GetStatus(GetRecipient(), GetActor());
    if (!actor || !ours || !theirs) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (GetType() == 2 && IsEstablish()) {
        // The flag goes on the asker's own status, as the asker is the one who may now pass
        // through.
        ours->SetMilitaryAccess(true);
        actor->ChangeRelation(r, CFixedPoint(10000));
        ShowDiplomaticOutcome(a, r, {"ACCMILUS", "WEACCMIL", "ACCMILOTHER"});
    } else if (GetType() == 1 && IsEstablish()) {
        // The loss is skipped between two computer-run countries, but the message is still sent.
        if (!BothComputerRun(*this)) actor->ChangeRelation(r, CFixedPoint(-10000));
        ShowDiplomaticOutcome(a, r, {"DECMILUS", "WEDECMIL", "DECMILOTHER"});
    } else if (!IsEstablish()) {
        // The distrust is put on the other side's status, so it weighs on the actor's next request
        // through TrustTerm.
        theirs->AddDistrust(1);
        actor->ChangeRelation(r, CFixedPoint(-20000));
        ours->SetMilitaryAccess(false);
        ShowDiplomaticOutcome(a, r, {"WECANTHEIRMIL", "CANCMILUS", "CANMILOTHE"});
    }
    QueueTermMapRefresh();
}

// --- the offer ------------------------------------------------------------------------------------------

std::string COfferMilitaryAccessAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    // The revoke's title serves as its tooltip.
    return LocaliseActionKey(IsEstablish() ? "OFFERMILACCDESC" : "REVOKEMILACCTITLE");
}

std::string COfferMilitaryAccessAction::GetDescription() const {
    return LocaliseWithRecipient(IsEstablish() ? "OFFERMILACCNEWDESC" : "REVOKEMILACCNEWDESC");
}

int32_t COfferMilitaryAccessAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    const CDiplomacyStatus* theirs = GetStatus(GetRecipient(), GetActor());
    if (!actor || !recipient || !theirs || theirs->HasWar()) return 0;
    const CAIStrategy& strategy = recipient->GetAIStrategy();
    // A relation of 0 starts at 200 / 4 = 50. Strategy values count by a quarter, not by half as
    // for the request, and neither an alliance nor the asker's size plays a part.
    int32_t s = (TermRelation(theirs) + 200) / 4 + strategy.GetProtect(GetActor()) / 4 -
                strategy.GetBefriend(GetActor()) / 4;
    s += TrustTerm(*theirs);
    s += 2 * TermRulerDIP(*actor) + TermSkill(*actor, 2.0f);
    return s;
}

void COfferMilitaryAccessAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CDiplomacyStatus* ours = GetStatus(GetActor(), GetRecipient());
    CDiplomacyStatus* theirs = GetStatus(GetRecipient(), GetActor());
    if (!actor || !ours || !theirs) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (GetType() == 2 && IsEstablish()) {
        // The recipient's status gets the flag, because here it is the actor's land that is
        // opened. The request sets the actor's own.
        theirs->SetMilitaryAccess(true);
        actor->ChangeRelation(r, CFixedPoint(10000));
        ShowDiplomaticOutcome(a, r, {"OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER"});
    } else if (GetType() == 1 && IsEstablish()) {
        // Unlike a declined request, a declined offer costs the 10 points between two computer-run
        // countries too.
        actor->ChangeRelation(r, CFixedPoint(-10000));
        ShowDiplomaticOutcome(a, r, {"OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER"});
    } else if (!IsEstablish()) {
        // Only the relation loss depends on who plays. Unlike giving up one's own access, a
        // revocation adds no distrust.
        if (!BothComputerRun(*this)) actor->ChangeRelation(r, CFixedPoint(-20000));
        // Access ends both ways, also what R gave A by another action.
        theirs->SetMilitaryAccess(false);
        ours->SetMilitaryAccess(false);
        ShowDiplomaticOutcome(a, r, {"WECANMIL", "CANCMILUS", "CANMILOTHE"});
    }
    QueueTermMapRefresh();
}
