// The royal marriage: its texts, when it can be sent, how a computer-run
// recipient weighs a proposal and what an answer or a break does.
#include <algorithm>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

// The same tests guard a proposal and a break, since IsEstablish() is not consulted. Missing
// countries and a missing diplomat are rejected first, so the later tests can dereference both
// pointers. Both governments must allow the marriage and neither side may be a subject.
bool CRoyalMarriageAction::CanBeSent() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient || !HasDiplomat()) return false;
    if (!TermAllowsRoyalMarriage(*recipient) || !TermAllowsRoyalMarriage(*actor)) return false;
    if (!TermSameReligionGroup(*actor, *recipient)) return false;
    if (IsEnvoyUnderWay() || actor->IsSubject() || recipient->IsSubject()) return false;
    if (IsAtWarWith(GetActor(), GetRecipient())) return false;
    return HasDiplomat();
}

std::string CRoyalMarriageAction::GetTitle() const {
    return LocaliseActionKey(IsEstablish() ? "MARREQTITLE" : "BREAKRMTITLE");
}

// The first matching reason wins, so an actor that is both a subject and at war with the recipient
// gets the SUBJECT text. When nothing matches, the ordinary description of the action is returned,
// so a filled string does not by itself mean a refusal.
std::string CRoyalMarriageAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (actor && actor->IsSubject()) return LocaliseActionKey("SUBJECT");
    if (IsAtWarWith(GetActor(), GetRecipient())) return LocaliseActionKey("MARWAR");
    if (recipient && !TermAllowsRoyalMarriage(*recipient)) return LocaliseActionKey("THEY_CANT_GOV_RM");
    if (actor && !TermAllowsRoyalMarriage(*actor)) return LocaliseActionKey("WE_CANT_GOV_RM");
    if (recipient && recipient->IsSubject()) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "MAR_THEY_SUBJ");
        text.AddString("LORD", recipient->GetOverlord().GetName());
        return FormatText(text, GetSettings().GetTextVariantKey());
    }
    // A pair of two religion groups has no text of its own.
    return IsEstablish() ? LocaliseActionKey("RMDESCR") : LocaliseWithRecipient("BREAKRMDESCR");
}

std::string CRoyalMarriageAction::GetDescription() const {
    return LocaliseWithRecipient(IsEstablish() ? "MARNEWDESC" : "BREAKMARNEWDESC");
}

// The score is a sum of independent terms, held between 1 and 99. A missing country gives 1, the
// same as the lowest score.
int32_t CRoyalMarriageAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return 1;
    const CDiplomacyStatus* theirs = FindTermStatus(GetRecipient(), GetActor());
    const CAIStrategy& strategy = recipient->GetAIStrategy();
    const int32_t protect = strategy.GetProtect(GetActor());
    const int32_t befriend = strategy.GetBefriend(GetActor());

    // Maps a relation of -200 to 200 onto 0 to 100. It feeds both the sum and the floor at the
    // end: a relation of 120 gives v = 80, so a total below 30 is raised to 30, while a relation
    // of 0 gives 50 and no floor.
    const int32_t v = (TermRelation(theirs) + 200) / 4;
    // Each quotient is truncated on its own: protect 4 and befriend 3 add 1 - 0 = 1. Befriend
    // lowers the score here.
    int32_t s = protect / 4 - befriend / 4 + v;
    // A missing status counts as having no casus belli and earns the bonus.
    if (!theirs || !theirs->HasCasusBelli()) s += 10;
    if (actor->GetProvinces().size() < recipient->GetProvinces().size()) s += 10;
    if (actor->IsAtWar()) s -= 5;
    // Three outcomes: a shared culture group adds 20 whatever protect is, a foreign one costs 30
    // when protect is below 1, and a foreign one with protect of 1 or more changes nothing.
    if (TermSameCultureGroup(*actor, *recipient))
        s += 20;
    else if (protect < 1)
        s -= 30;
    if (TermSameReligion(*actor, *recipient)) s += 5;
    if (recipient->IsNeighbour(GetActor().GetIndex())) s += 5;
    // Both divisions truncate: a raw distance of 42000 becomes -42, then -8.
    s += (recipient->GetCapitalDistance(GetActor()).GetRaw() / -1000) / 5;
    s += 4 * TermRulerDIP(*actor);
    s += TermSkill(*actor, 4.0f);
    s -= actor->GetNumOfRoyalMarriages();
    s -= recipient->GetNumOfRoyalMarriages();
    const CProvince* actorCapital = actor->GetCapitalProvince();
    if (GetEmpire().GetEmperor() == GetRecipient() && actorCapital && actorCapital->IsInEmpire()) s += 10;
    // A good relation sets a floor.
    if (v > 50 && s <= v - 50) s = v - 50;
    return std::clamp(s, 1, 99);
}

// Type 2 carries an acceptance and type 1 a rejection, and both return early. What remains is the
// action as first sent, where only a break has anything to do.
void CRoyalMarriageAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (GetType() == 2) {
        if (!IsEstablish()) return;
        CreateTermRelation<CRoyalMarriage>(a, r, GetDate());
        // The marriage already exists at this point; both countries' totals are recounted after it
        // so that they see the new relation.
        actor->ChangeRelation(r, CFixedPoint(25000));
        actor->ChangePrestige(CFixedPoint(10));
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
        ShowDiplomaticOutcome(a, r, {"ROYMARACCEPT", "ROYMARWEACCEPT", "ROYMARACCEPTOTHER"});
        return;
    }
    if (GetType() == 1) {
        actor->ChangeRelation(r, CFixedPoint(-10000));
        actor->ChangePrestige(CFixedPoint(-10));
        ShowDiplomaticOutcome(a, r, {"ROYMARREJECT", "ROYMARWEREJECT", "ROYMARREJECTOTHER"});
        return;
    }
    // A proposal waits for its answer; a break needs none.
    if (IsEstablish()) return;
    actor->ChangePrestige(CFixedPoint(-10));
    actor->LoseStability(CFixedPoint(1000));
    // The link is reached through the recipient's status towards the actor. Either the status or
    // the marriage may be null, and then only the removal is skipped: the prestige, stability and
    // relation costs still apply.
    if (CDiplomacyStatus* status = FindTermStatus(r, a))
        if (CRelation* marriage = status->GetRoyalMarriage()) RemoveGameRelation(marriage);
    actor->ChangeRelation(r, CFixedPoint(-30000));
    actor->UpdateProvinceTotals();
    recipient->UpdateProvinceTotals();
    ShowDiplomaticOutcome(a, r, {"ROYMARWEBREAK", "ROYMAROTHERBREAKUS", "ROYMAROTHERBREAK"});
}
