// The embargo: its texts and what placing or lifting it does.
#include "country/Country.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"

// Tries the envoy's text first, then the subject text, then the plain text for placing or lifting.
// The last one is an ordinary description, so a non-empty result does not mean that the embargo is
// blocked.
std::string CEmbargoAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    // Shown for lifting too, although a subject may lift its embargo.
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    if (status && (status->IsInUnionUnder() || status->IsVassalOf())) return LocaliseActionKey("EMBARGOSUBJECT");
    return LocaliseActionKey(IsEstablish() ? "ISSUEEMBARGODESC" : "CANCELEMBARGO");
}

std::string CEmbargoAction::GetDescription() const {
    return LocaliseWithRecipient(IsEstablish() ? "EMBARGONEWDESC" : "REVOKEEMBARGONEWDESC");
}

void CEmbargoAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    CDiplomacyStatus* status = FindTermStatus(GetActor(), GetRecipient());
    // All three lookups are tested before anything is written, so an embargo is applied whole or
    // not at all.
    if (!actor || !recipient || !status) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (IsEstablish()) {
        status->SetTradeRefusal(true);
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
        // Relation changes are in thousandths: placing asks for -25 points and lifting for +15, so
        // a full round trip costs 10.
        actor->ChangeRelation(r, CFixedPoint(-25000));
        ShowDiplomaticOutcome(a, r, {"OWNTRADEREFUSAL", "TRADEREFUSAL", "TRADEREFUSALOTHER"});
    } else {
        status->SetTradeRefusal(false);
        actor->ChangeRelation(r, CFixedPoint(15000));
        ShowDiplomaticOutcome(a, r, {"OWNTRADEALLOW", "TRADEALLOW", "TRADEALLOWOTHER"});
    }
    QueueTermMapRefresh();
}
