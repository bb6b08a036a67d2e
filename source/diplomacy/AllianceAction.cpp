// The alliance: its texts, when an offer or a cancellation can be sent, how
// a computer-run recipient weighs an offer and what an answer or a
// cancellation does.
#include <algorithm>
#include <cmath>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "rules/Defines.h"
#include "rules/GameView.h"

namespace {

// Allies of the country that are not bound to it as overlord or subject.
int32_t CountFreeAllies(const CCountry& country) {
    int32_t count = 0;
    for (const CCountryTag& ally : country.GetAllies()) {
        const CDiplomacyStatus* status = FindTermStatus(ally, country.GetTag());
        // The bond is read from the ally's side, and an ally without a status towards the country
        // is left out of the count.
        if (status && !status->GetDependency()) ++count;
    }
    return count;
}

// The nearest integer, halves away from zero.
int32_t RoundAllianceTerm(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

bool CAllianceAction::CanBeSent() const {
    if (!HasDiplomat() || IsEnvoyUnderWay() || !HasDiplomat()) return false;
    // An offer is judged by IsPossible alone from here on; the tests below apply to cancelling an
    // existing alliance.
    if (IsEstablish()) return IsPossible();
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!status || !actor || !recipient) return false;
    return !status->HasUnion() && status->HasAlliance() && !status->HasWar() && !actor->IsAtWar() &&
           !recipient->IsAtWar() && !actor->IsSubject();
}

std::string CAllianceAction::GetRefusalReason() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (IsEstablish()) {
        std::string envoy = GetEnvoyRefusal();
        if (!envoy.empty()) return envoy;
        if (IsAtWarWith(GetActor(), GetRecipient())) return LocaliseActionKey("WEWAR");
        if (actor && actor->IsSubject()) return LocaliseActionKey("SUBJECT");
        // A subject recipient blocks the offer only if its overlord is somebody other than the
        // actor, so an overlord may ally with its own subject.
        if (recipient && recipient->IsSubject() && !(recipient->GetOverlord() == GetActor()))
            return LocaliseActionKey("THEY_SUBJECT");
        return LocaliseActionKey("OFFERALLIANCEDESC");
    }
    // A cancellation sends nobody: no envoy checks.
    if (actor && actor->IsAtWar()) return LocaliseActionKey("WEWAR");
    if (recipient && recipient->IsAtWar()) return LocaliseActionKey("THEYATWAR");
    if (actor && actor->IsSubject()) return LocaliseActionKey("SUBJECT");
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    if (status && status->HasUnion()) return LocaliseActionKey("UNION_NO_CANCEL");
    return LocaliseActionKey("CANCELALLIANCEDESC");
}

std::string CAllianceAction::GetDescription() const {
    return LocaliseWithRecipient(IsEstablish() ? "ALLIANCENEWDESC" : "BREAKALLIANCENEWDESC");
}

int32_t CAllianceAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return 0;
    const CDiplomacyStatus* theirs = FindTermStatus(GetRecipient(), GetActor());
    const int32_t a = TermRelation(theirs);
    // The relation is already truncated, so a value between -1 and 0 counts as 0 and passes.
    if (a < 0) return 0;

    // Strength: provinces and regiments of the actor against the recipient's.
    const double actorProvinces = static_cast<double>(actor->GetProvinces().size());
    const int32_t recipientCount = static_cast<int32_t>(recipient->GetProvinces().size());
    // A recipient without provinces counts as holding one.
    const int32_t recipientProvinces = std::max(recipientCount, 1);
    const double p = actorProvinces / static_cast<double>(recipientProvinces);
    // Only the divisor is raised to 1: an actor without regiments brings 0.
    const double e = std::max(TermCountRegiments(*recipient), 1);
    const double m = TermCountRegiments(*actor);
    const double f = (m / e + p) * 0.5;
    // The strength ratio averages regiments and provinces. With 3 provinces against 10 and 6
    // regiments against 20, both ratios are 0.3, so f is 0.3 and the offer scores 0 whatever the
    // relation.
    if (f < 0.34) return 0;

    // The base runs from the relation: 0 gives 33, 100 gives 66.
    int32_t s = (a + 100) / 3;
    const CDefines* defines = GetDefines();
    const int32_t crusadeEnd = defines ? TermWhole(defines->GetDiplomacyValue(11)) : 0;
    if (GetCurrentGameDate().GetYear() < crusadeEnd && !TermSameReligionGroup(*recipient, *actor)) s -= 20;
    if (TermSameReligion(*recipient, *actor)) s += 20;

    const CAIStrategy& strategy = recipient->GetAIStrategy();
    const int32_t protect = strategy.GetProtect(GetActor());
    const int32_t befriend = strategy.GetBefriend(GetActor());
    const int32_t antagonize = strategy.GetAntagonize(GetActor());
    // The early return above keeps f at 0.34 or more, so the division is sound. With protect 100,
    // befriend 40 and f 0.5, g is 80 and care is 10; above f 4.0 the befriend weight drops out
    // entirely.
    const int32_t g = f > 4.0 ? 0 : RoundAllianceTerm(befriend / f);
    const int32_t care = (protect - g) / 2;
    s += care;
    // This can only raise the score: a rival weight larger than the antagonize weight is ignored.
    if (antagonize - strategy.GetRival(GetActor()) > 0) s += antagonize - strategy.GetRival(GetActor());
    if (theirs && theirs->HasRoyalMarriage()) s += 10;
    if (actor->IsAtWar()) s /= 2;
    // These bonuses come after the halving for war and before the cap at 100, so a vassal or union
    // partner normally starts the remaining steps from 100.
    if (theirs && theirs->IsVassalOf()) s += 999;
    if (theirs && theirs->HasUnion()) s += 999;
    // Without a positive care the distance counts against the offer. At distance 300 with 4
    // recipient provinces the term is -300 / 20 = -15; the province count is held between 1 and
    // 10, so the divisor stays between 5 and 50.
    if (care >= 1)
        s += antagonize / 10;
    else
        s += (recipient->GetCapitalDistance(GetActor()).GetRaw() / -1000) / (5 * std::min(recipientProvinces, 10));
    // The cap must precede the ally deductions. A score of 1040 becomes 100, and three free allies
    // between the two countries bring it to 40; capping afterwards would hide them.
    s = std::min(s, 100);
    s -= 20 * CountFreeAllies(*recipient);
    s -= 20 * CountFreeAllies(*actor);
    s += TermRulerDIP(*actor);
    const int32_t trust = theirs ? theirs->GetNetTrust() : 0;
    // Trust scales the whole sum: 0 leaves it unchanged, 10 multiplies it by 1.5 and -20 reduces
    // it to 0. The result is not capped again, so it may exceed 100.
    const double factor = (trust + 20) / 20.0;
    return RoundAllianceTerm(factor * static_cast<double>(s + TermSkill(*actor, 2.0f)));
}

void CAllianceAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (!IsEstablish()) {
        // The relation is looked up from the actor's side alone and removed through the game's
        // list; the penalties below apply even if no alliance is found.
        if (CDiplomacyStatus* status = FindTermStatus(a, r))
            if (CRelation* alliance = status->GetAlliance()) RemoveGameRelation(alliance);
        recipient->ChangeRelation(a, CFixedPoint(-50000));
        actor->ChangePrestige(CFixedPoint(-10));
        ShowDiplomaticOutcome(a, r, {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"});
        actor->ChangeRelation(r, CFixedPoint(-30000));
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
    } else if (GetType() == 2) {
        // Type 2 is the accepted offer and type 1 the rejected one. The alliance starts on the
        // action's date, and any other type only reaches the map refresh.
        CreateTermRelation<CAlliance>(a, r, GetDate());
        actor->ChangePrestige(CFixedPoint(10));
        actor->ChangeRelation(r, CFixedPoint(15000));
        ShowDiplomaticOutcome(a, r, {"MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER"});
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
    } else if (GetType() == 1) {
        actor->ChangeRelation(r, CFixedPoint(-5000));
        ShowDiplomaticOutcome(a, r, {"MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER"});
    }
    QueueTermMapRefresh();
}
