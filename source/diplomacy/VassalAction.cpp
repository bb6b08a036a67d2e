// Vassalage: the offer to a small, friendly, allied and married country and
// the end of a vassal relation (the overlord releasing, the vassal breaking
// away). Their texts, when they can be sent, how a computer-run recipient
// weighs an offer and what an answer or an end does.
#include <algorithm>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "rules/GameView.h"

namespace {

// The capital carries the empire's membership.
bool HasEmpireCapital(const CCountry& country) {
    // A country without a capital province counts as outside the empire.
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsInEmpire();
}

// Ends the relation in the link, if any; answers whether there was one.
bool EndTie(CRelation* relation) {
    // Null is accepted so that callers can pass a status link without testing it first.
    if (!relation) return false;
    RemoveGameRelation(relation);
    return true;
}

}  // namespace

// Requires a royal marriage, an alliance and a recipient at peace; the actor's own wars are not
// looked at. The comparison is strict, so a value of 189999 fails and 190000 passes.
bool CVassalAction::HasOfferTerms() const {
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    const CCountry* recipient = GetRecipientCountry();
    return status && recipient && status->HasRoyalMarriage() && status->HasAlliance() && !recipient->IsAtWar() &&
           status->GetValue() > CFixedPoint(189999);
}

bool CVassalAction::CanBeSent() const {
    if (!HasDiplomat()) return false;
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!status || !actor || !recipient) return false;
    // The bar depends on the direction: an offer fails if the recipient is already a subject, an
    // end fails while a truce holds.
    if (IsEstablish() ? recipient->IsSubject() : status->HasTruce()) return false;
    // Only an overlord releasing its vassal needs prestige of at least 0; a vassal breaking away
    // is not tested for it.
    if (!IsEstablish() && status->IsOverlordOf() && actor->GetPrestige() < CFixedPoint(0)) return false;
    // The offer's terms let an end through as well.
    if (HasOfferTerms()) return true;
    // Reached when the offer's terms do not hold. An offer is refused here, while an end needs a
    // vassal relation in one direction or the other.
    return !IsEstablish() && (status->IsOverlordOf() || status->IsVassalOf());
}

// For an end, the truce is tested before prestige, so an overlord barred by both is told of the
// truce. A missing status falls through to the text for a vassal breaking away.
std::string CVassalAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    if (IsEstablish()) return LocaliseActionKey(HasOfferTerms() ? "VASSALDESC" : "VASALINVALID");
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    const CCountry* actor = GetActorCountry();
    if (status && status->HasTruce()) return LocaliseActionKey("CANT_CANCEL_WITH_TRUCE");
    if (status && status->IsOverlordOf())
        return LocaliseActionKey(actor && actor->GetPrestige() < CFixedPoint(0) ? "CANCELVASSALNOPOSSPRES"
                                                                                : "CANCELVASSALDESC");
    return LocaliseActionKey("BREAKVASSALDESC");
}

std::string CVassalAction::GetDescription() const {
    if (IsEstablish()) return LocaliseWithRecipient("VASSALNEWDESC");
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    return LocaliseWithRecipient(status && status->IsOverlordOf() ? "VASSALCANCELDESC" : "VASSALBREAKDESC");
}

// Returns 0 as soon as a hard condition fails; otherwise the sum goes out unclamped and may be
// negative.
int32_t CVassalAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return 0;
    const CDiplomacyStatus* theirs = GetStatus(GetRecipient(), GetActor());
    if (!theirs || theirs->HasWar() || theirs->GetDependency()) return 0;
    // The count is made signed because it enters 10 - 10 * recipientProvinces below, which must be
    // able to go negative.
    const int32_t recipientProvinces = static_cast<int32_t>(recipient->GetProvinces().size());
    // Rejecting 0 also protects the division by this count that follows.
    if (recipientProvinces == 0 || recipientProvinces > 3) return 0;

    // The recipient's ruler weighs more than the actor's: with equal skill terms and a diplomacy
    // of 6 on both sides the base is 30 - 42 = -12.
    const int32_t base = 5 * TermRulerDIP(*actor) + TermSkill(*actor, 5.0f) - 7 * TermRulerDIP(*recipient) -
                         TermSkill(*recipient, 5.0f);
    // How far A outweighs R in land, arms and income: each at least threefold.
    const double g = static_cast<double>(actor->GetProvinces().size()) / recipientProvinces;
    // The small addend keeps the division defined when the recipient has no strength. If neither
    // side has any, the ratio is 1 and the offer fails the threefold test.
    const double h =
        (actor->GetMilitaryStrength() + 0.001) / (static_cast<double>(recipient->GetMilitaryStrength()) + 0.001);
    const double e = (actor->GetEstimatedMonthlyIncome().GetRaw() / 1000.0 + 0.001) /
                     (recipient->GetEstimatedMonthlyIncome().GetRaw() / 1000.0 + 0.001);
    if (g < 3.0 || h < 3.0 || e < 3.0) return 0;
    // Ratios of 4, 5 and 6 average 5, which leaves x = 2 and adds 10 points. The cap of 5 limits
    // this part to 25 points, however lopsided the pair.
    const double x = std::min((g + h + e) / 3 - 3.0, 5.0);
    // The cast truncates the whole sum towards zero: 7.5 with a base of -10 gives -2, not -3.
    int32_t s = static_cast<int32_t>(x * 5.0 + base);

    if (!recipient->IsNeighbour(GetActor().GetIndex()))
        s += (recipient->GetCapitalDistance(GetActor()).GetRaw() / -1000) / 10;
    // One province costs nothing, two cost 10 and three cost 20.
    s += 10 - 10 * recipientProvinces;
    if (IsComputerControlled(GetActor().GetIndex())) s += 30;
    // A stable recipient is harder to win: a raw stability of 2000 takes off 10, and -2000 adds
    // 10. Fractions are dropped, so 1500 takes off 5.
    s += 5 * (recipient->GetStability().GetRaw() / -1000);
    // The actor's stability counts only when negative, and only in whole thousands of the raw
    // value: -2000 takes off 20, -500 nothing.
    if (actor->GetStability() < CFixedPoint(0)) s += 10 * (actor->GetStability().GetRaw() / 1000);
    s -= 10 * theirs->GetDistrust();
    s += 2 * theirs->GetTrust();
    return s;
}

void CVassalAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag a = GetActor();
    const CCountryTag r = GetRecipient();
    if (GetType() == 2 && IsEstablish()) {
        actor->ChangePrestige(CFixedPoint(20));
        // The loop below skips both parties, so this new relation and the pair's own alliance are
        // left alone.
        CreateTermRelation<CVassal>(a, r, GetDate());
        // The empire's members mind a member's new lord; the vassal keeps no
        // alliance, warning or guarantee of its own with a third country.
        const bool recipientInEmpire = HasEmpireCapital(*recipient);
        const CCountryDatabase& countries = *GetCountryDatabase();
        // Index 0 is never visited; the walk covers 1 up to the count, exclusive.
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            CCountry* other = countries.GetCountryByIndex(index);
            if (!other || index == a.GetIndex() || index == r.GetIndex()) continue;
            // Comes before the status test, so a member country counts even if it has no status
            // towards the new vassal.
            if (recipientInEmpire && HasEmpireCapital(*other)) actor->ChangeRelation(other->GetTag(), CFixedPoint(-25000));
            CDiplomacyStatus* status = other->GetDiplomacyStatus(r.GetIndex());
            if (!status) continue;
            bool ended = EndTie(status->GetAlliance());
            // EndTie stands on the left of || so that it is called each time. With ended first, a
            // removed alliance would short-circuit the test and leave the warning in place.
            ended = EndTie(status->GetWarning()) || ended;
            ended = EndTie(status->GetGuarantee()) || ended;
            // Its list of allies is counted with its totals.
            if (ended) other->UpdateProvinceTotals();
        }
        // Both parties are recounted after the loop, once the vassal's outside ties are gone.
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
        ShowDiplomaticOutcome(a, r, {"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER"});
    } else if (GetType() == 1 && IsEstablish()) {
        actor->ChangeRelation(r, CFixedPoint(-30000));
        ShowDiplomaticOutcome(a, r, {"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER"});
    } else if (!IsEstablish()) {
        actor->ChangePrestige(CFixedPoint(-100));
        ShowDiplomaticOutcome(a, r, {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"});
        // The side is decided while the dependency still stands, since it is removed further down.
        // Moving that removal above this test would take away the relation the choice rests on.
        if (actor->GetOverlord() == r) {
            // The vassal breaks away.
            actor->LoseStability(CFixedPoint(3000));
            actor->ChangeRelation(r, CFixedPoint(-100000));
            actor->ChangeBadboy(CFixedPoint(2000));
        } else {
            // A releasing overlord loses half the relation a breaking vassal does, and no
            // stability or badboy change applies.
            actor->ChangeRelation(r, CFixedPoint(-50000));
        }
        // The totals that follow must be recounted after this removal.
        if (CDiplomacyStatus* status = GetStatus(a, r)) EndTie(status->GetDependency());
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
    }
    QueueTermMapRefresh();
}
