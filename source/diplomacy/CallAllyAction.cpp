// The call to arms: a country at war asks another to join it against one
// enemy. When it can be made, its texts, how a computer-run recipient weighs
// it, the union partner that answers at once, and what the answer does: the
// recipient joins the caller's side and breaks with the enemies, or
// dishonours the call and pays for it in trust, bonds and prestige.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "session/Command.h"
#include "session/Session.h"

namespace {

// The war that links the two (status(from -> to)), if any.
CWar* CallWar(const CCountryTag& from, const CCountryTag& to) {
    // The war hangs on the first country's status, so a missing country or status simply reads as
    // no war.
    const CDiplomacyStatus* status = FindTermStatus(from, to);
    return status ? status->GetWar() : nullptr;
}

// The two stand on opposite sides of a war of the game.
bool CallEnemies(const CCountryTag& first, const CCountryTag& second) {
    // Searches every war of the game, so two countries count as enemies even where the status
    // between them records no war.
    for (const auto& war : GetGameWars()) {
        if ((war->IsAttacker(first) && war->IsDefender(second)) || (war->IsDefender(first) && war->IsAttacker(second)))
            return true;
    }
    return false;
}

// Ends the relation in the link, if any; answers whether there was one.
bool EndCallTie(CRelation* relation) {
    // A missing tie is no error: callers may pass whatever the status holds, and the answer tells
    // them whether something was really ended.
    if (!relation) return false;
    RemoveGameRelation(relation);
    return true;
}

// The alliance, the warning and the guarantee of the status, in this order.
void EndFriendlyTies(CDiplomacyStatus* status) {
    if (!status) return;
    EndCallTie(status->GetAlliance());
    EndCallTie(status->GetWarning());
    EndCallTie(status->GetGuarantee());
}

bool CallHasEmpireCapital(const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsInEmpire();
}

// The capital of the country is known to the other.
bool KnowsCapitalOf(const CCountryTag& knower, const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(knower);
}

// Neither the empty tag nor "XXX", "REB", "NAT" or "PIR".
bool IsRegularCallTag(const CCountryTag& tag) { return tag.IsValid() && !tag.IsSpecial(); }

// The stability cost of R declaring on the enemy today.
CFixedPoint JoiningCost(const CCountryTag& recipient, const CCountryTag& versus, bool casusBelliWaived,
                        std::string* text = nullptr) {
    // The declaration is a local object used only to price the step: it is asked for its cost and
    // explanatory lines, then discarded without being sent. The date is today's, not that of the
    // call.
    CDeclareWarAction declaration(recipient, versus, false, GetCurrentGameDate());
    CFixedPoint cost;
    std::string lines;
    declaration.GetStabilityCost(cost, lines, casusBelliWaived);
    if (text) *text = lines;
    return cost;
}

// The months since year 0 of the date.
int32_t CallMonths(const CKT7Date& date) { return date.GetYear() * 12 + date.GetMonth(); }

// The localised names of the tags joined with ", ".
std::string JoinNames(const std::vector<CCountryTag>& tags) {
    std::string list;
    for (const CCountryTag& tag : tags) {
        // The separator goes in before every name but the first, so an empty vector gives an empty
        // string.
        if (!list.empty()) list += ", ";
        list += tag.GetName();
    }
    return list;
}

}  // namespace

CCallAllyAction::CCallAllyAction(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus,
                                 const CKT7Date& date)
    : CDiplomaticAction(actor, recipient, date), m_versus(versus) {}

KT7_DIPLOMATIC_ACTION_BASICS(CCallAllyAction, KW_CALLACTION)
bool CCallAllyAction::NeedsAnswer() const { return GetType() == 0; }
std::string CCallAllyAction::GetShortKey() const { return "CALL"; }

// Both enemy tests are needed: one reads the status between enemy and recipient, the other
// searches the war list. After that the caller must itself be at war with the enemy, and the
// recipient must not yet belong to that war on either side.
bool CCallAllyAction::IsPossible() const {
    const CDiplomacyStatus* enemyToRecipient = FindTermStatus(m_versus, GetRecipient());
    if (enemyToRecipient && enemyToRecipient->HasWar()) return false;
    if (CallEnemies(m_versus, GetRecipient())) return false;
    const CWar* war = CallWar(GetActor(), m_versus);
    return war && !war->IsMember(GetRecipient());
}

void CCallAllyAction::WriteMembers(CWriter& writer) const {
    CDiplomaticAction::WriteMembers(writer);
    // The enemy is stored as its tag text and turned back into a tag by ReadToken under the same
    // keyword, so the two methods must change together.
    writer.WriteString(KW_VERSUS, m_versus.GetText());
}

void CCallAllyAction::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_VERSUS) {
        std::string text;
        reader.ReadString(text);
        m_versus = FindCountryTag(text);
        return;
    }
    // Keys other than the enemy's belong to the base class and must be passed on, or the shared
    // members would not be read back.
    CDiplomaticAction::ReadToken(reader, keyId);
}

std::string CCallAllyAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    return LocaliseActionKey("CALLDESC");
}

std::string CCallAllyAction::GetDescription() const {
    std::string text = LocaliseWithRecipient("CALLNEWDESC");
    const CWar* war = CallWar(GetActor(), m_versus);
    // The cost lines are shown only when the caller is the attacker, matching Resolve, where
    // joining an attacker is what can cost the recipient stability. Here the casus belli is passed
    // as waived.
    if (war && war->IsAttacker(GetActor())) {
        std::string lines;
        JoiningCost(GetRecipient(), m_versus, true, &lines);
        if (!lines.empty()) text += "\n" + lines;
    }
    return text;
}

int32_t CCallAllyAction::GetJoiningRevoltStrength(CFixedPoint stability, CFixedPoint cost) {
    // Counts the whole points by which stability less cost falls below -3. Stability 1000 with
    // cost 5000 gives (1000 - 5000 + 3000) / 1000 = -1 and so strength 1; a shortfall under one
    // full point truncates to 0.
    const int32_t below = (stability.GetRaw() - cost.GetRaw() + 3000) / 1000;
    return below < 0 ? -below : 0;
}

int32_t CCallAllyAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    const CCountry* versus = FindTermCountry(m_versus);
    if (!actor || !recipient || !versus) return 0;
    const CWar* war = CallWar(m_versus, GetActor());
    if (!war) return 0;
    // A vassal or union bond in either direction settles the matter at 100, before any of the
    // weighing below.
    const CDiplomacyStatus* toRecipient = FindTermStatus(GetActor(), GetRecipient());
    if (toRecipient && (toRecipient->IsOverlordOf() || toRecipient->IsVassalOf() || toRecipient->LeadsUnionWith() ||
                        toRecipient->IsInUnionUnder()))
        return 100;

    const CDiplomacyStatus* theirs = FindTermStatus(GetRecipient(), GetActor());
    // A quarter of the gap between the recipient's relations with caller and enemy: 100 against
    // -100 gives 50. The sum is truncated once, after the subtraction.
    int32_t s = (TermRelation(theirs) - TermRelation(FindTermStatus(GetRecipient(), m_versus))) / 4;
    // Only an alliance's age counts: a recipient not allied with the caller
    // gains nothing here.
    if (theirs && theirs->HasAlliance())
        s += (CallMonths(GetCurrentGameDate()) - CallMonths(theirs->GetAlliance()->GetStartDate())) / 24;
    const CAIStrategy& strategy = recipient->GetAIStrategy();
    s += strategy.GetBefriend(m_versus) / 4 + strategy.GetBefriend(m_versus) / 8 + strategy.GetProtect(GetActor()) / 4;
    const CGameState* game = GetGameState();
    if (game && m_versus.GetIndex() != 0 && game->GetRevolutionTarget() == m_versus) s += 33;
    // Each point of net trust is worth 5, so distrust from earlier dishonoured calls lowers later
    // answers.
    if (theirs) s += 5 * theirs->GetNetTrust();
    s += 2 * TermRulerDIP(*actor) + TermSkill(*actor, 2.0f);
    const bool actorOverLimit = CDeclareWarAction::IsHumanOverBadboyLimit(GetActor());
    // A defending caller gains at least 50 plus the recipient's vassal weight, and 50 more if the
    // recipient is emperor and the caller's capital lies in the empire. A caller over the badboy
    // limit forfeits both and loses another 100 below.
    if (!war->IsAttacker(GetActor()) && !actorOverLimit) {
        s += strategy.GetVassal(GetActor()) + 50;
        if (GetEmpire().GetEmperor() == GetRecipient() && CallHasEmpireCapital(*actor)) s += 50;
    }
    // The enemy's badboy weighs double the caller's: 10 against 6 adds 20 - 6 = 14.
    s += 2 * TermWhole(versus->GetBadboy()) - TermWhole(actor->GetBadboy());
    if (actorOverLimit) s -= 100;
    const int32_t cost = TermWhole(JoiningCost(GetRecipient(), m_versus, false));
    // The charge is limited to the stability the recipient can still lose before reaching -3. At
    // stability 1.000 with a cost of 6 it is 25 * 4 = 100, while at -3.000 a positive cost charges
    // nothing.
    s -= 25 * std::min(cost, (recipient->GetStability().GetRaw() + 3000) / 1000);
    // A single-province recipient bordering a larger enemy stands to lose everything it has, so
    // the call scores 50 less.
    if (recipient->GetNumOfProvinces() == 1 && recipient->IsNeighbour(m_versus.GetIndex()) &&
        versus->GetNumOfProvinces() > 1)
        s -= 50;
    if (strategy.IsConsolidating()) s -= 20;
    if (recipient->IsAtWar()) s -= 50;
    // The sum is not clamped, so callers can receive a negative figure or one above 100.
    return s;
}

void CCallAllyAction::AskRecipient(CKT7Idler& screen) const {
    // Only an open call that asks for something is put to the recipient; answers and cancellations
    // pass by without a prompt.
    if (GetType() != 0 || !IsEstablish()) return;
    const CDiplomacyStatus* toRecipient = FindTermStatus(GetActor(), GetRecipient());
    const CDiplomacyStatus* toActor = FindTermStatus(GetRecipient(), GetActor());
    // Leadership is tested from both statuses, so the automatic answer covers the senior and the
    // junior partner alike.
    if ((toRecipient && toRecipient->LeadsUnionWith()) || (toActor && toActor->LeadsUnionWith())) {
        // A union partner does not weigh the call: this machine's player
        // holds the recipient, so the answer is posted from here.
        std::unique_ptr<CDiplomaticAction> answer = Clone();
        // The answer is a copy because this method is const and the call itself must stay of type
        // 0. Type 2 makes it an acceptance, and its effects wait for Resolve rather than happening
        // here.
        answer->SetType(2);
        if (CSession* session = screen.GetSession()) session->PostCommand(answer->CreateCommand());
        return;
    }
    // The war is checked again at the moment of asking: if it has ended, or the recipient is
    // already in it, no question is shown.
    const CWar* war = CallWar(GetActor(), m_versus);
    if (war && !war->IsMember(GetRecipient())) CDiplomaticAction::AskRecipient(screen);
}

void CCallAllyAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    CCountry* versus = FindTermCountry(m_versus);
    // An open call has no effects. Type 2 runs the honouring branch, which returns at its end, and
    // every other type falls through to the refusal.
    if (GetType() == 0 || !actor || !recipient || !versus) return;
    const CCountryTag a = GetActor();
    const CCountryTag r = GetRecipient();
    const CCountryTag v = m_versus;
    // The war may be gone by the time the answer arrives. An acceptance then still changes trust
    // and relations, but nobody joins and the enemy list stays empty.
    CWar* war = CallWar(a, v);
    const std::vector<SMessageParameter> versusName = {{"VERSUS", versus->GetName()}};
    const CCountryDatabase& countries = *GetCountryDatabase();

    if (GetType() == 2) {
        if (CDiplomacyStatus* status = FindTermStatus(a, r)) status->AddTrust(5);
        // Index 0 stands for no country, so the walk starts at 1. Word of the honoured call
        // reaches only regular countries that hold provinces and have discovered the recipient's
        // capital.
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            CCountry* other = countries.GetCountryByIndex(index);
            if (!other || index == a.GetIndex() || index == r.GetIndex()) continue;
            if (!IsRegularCallTag(other->GetTag()) || other->GetNumOfProvinces() == 0) continue;
            if (!KnowsCapitalOf(other->GetTag(), *recipient)) continue;
            if (CDiplomacyStatus* status = other->GetDiplomacyStatus(r.GetIndex())) status->AddTrust(1);
        }
        EndFriendlyTies(FindTermStatus(r, v));
        const CDiplomacyStatus* toActor = FindTermStatus(r, a);
        if (toActor && toActor->IsGuaranteedBy()) {
            actor->ChangePrestige(CFixedPoint(10));
            if (GetEmpire().GetEmperor() == a && CallHasEmpireCapital(*recipient))
                for (const CCountryTag& elector : GetEmpire().GetElectors())
                    if (CCountry* country = FindTermCountry(elector)) country->ChangeRelation(r, CFixedPoint(100000));
        }
        // The order of these tests decides: greater power and more provinces suggest a takeover,
        // being a subject cancels it, and being the caller's overlord restores it. An overlord
        // that is itself a subject therefore still takes over.
        bool takeover = false;
        if (actor->GetMilitaryPower() < recipient->GetMilitaryPower() &&
            actor->GetNumOfProvinces() < recipient->GetNumOfProvinces())
            takeover = true;
        if (recipient->IsSubject()) takeover = false;
        if (actor->GetOverlord() == r) takeover = true;
        if (CDiplomacyStatus* status = FindTermStatus(r, v)) status->SetMilitaryAccess(false);
        if (CDiplomacyStatus* status = FindTermStatus(v, r)) status->SetMilitaryAccess(false);

        std::vector<CCountryTag> enemies;
        if (war) {
            if (war->IsAttacker(a)) {
                // The caller's own subject joins without a declaration of its own, and so pays no
                // stability, war exhaustion or revolt risk.
                if (!(recipient->GetOverlord() == a)) {
                    // R declares on the enemy formally, cause in hand.
                    recipient->AddCasusBelli(v);
                    // The casus belli has to be in place before the cost is computed, since the
                    // cost is asked for without the waiver; it is cleared again once the price is
                    // paid.
                    const CFixedPoint cost = JoiningCost(r, v, false);
                    // Stability is kept from before the loss because GetJoiningRevoltStrength
                    // subtracts the cost itself; reading it afterwards would count the cost twice.
                    const CFixedPoint stability = recipient->GetStability();
                    if (cost > CFixedPoint(900)) {
                        recipient->LoseStability(cost);
                        recipient->ChangeWarExhaustion(cost);
                    }
                    // The revolt roll stands outside the threshold test, so it also runs for a
                    // cost too small to touch stability or war exhaustion.
                    GetRebelManager().RollRevolts(*recipient, GetJoiningRevoltStrength(stability, cost));
                    if (CDiplomacyStatus* status = FindTermStatus(r, v)) status->ClearCasusBelli();
                }
                war->AddAttacker(r, true, takeover);
                enemies = war->GetDefenders();
            } else {
                // Joining a defender is no declaration, so none of the costs of the attacking side
                // apply.
                war->AddDefender(r, true, takeover);
                enemies = war->GetAttackers();
            }
        }
        versus->RemoveLoansFrom(r);
        recipient->RemoveLoansFrom(v);
        versus->ChangeRelation(r, CFixedPoint(-100000));
        // The three countries are told only after the recipient has joined, so that whatever they
        // work out reflects the new sides.
        actor->OnWarsChanged();
        recipient->OnWarsChanged();
        versus->OnWarsChanged();
        // Joining opposes the recipient to the whole enemy side, so its alliances, warnings and
        // guarantees towards each member end, not just those with the enemy named in the call.
        for (const CCountryTag& enemy : enemies) EndFriendlyTies(FindTermStatus(r, enemy));
        std::vector<SMessageParameter> extra = versusName;
        extra.push_back({"TARGETLIST", JoinNames(enemies)});
        ShowDiplomaticOutcome(a, r, {"MILALLHONOUR", "WEMILALLHONOUR", "OTHERMILALLHONOUR"}, "MESSAGE_HEAD_CHAN",
                              extra);
        RebuildOwnerAreas();
        return;
    }

    // Refused: the call is dishonoured.
    recipient->ChangeRelation(a, CFixedPoint(-50000));
    versus->ChangeRelation(a, CFixedPoint(10000));
    actor->AddCasusBelli(r);
    // Mirrors the honoured call: 5 points between caller and recipient, 1 for each country that
    // knows the recipient's capital, here as distrust.
    if (CDiplomacyStatus* status = FindTermStatus(a, r)) status->AddDistrust(5);
    const bool emperorRefuses =
        GetEmpire().GetEmperor() == r && CallHasEmpireCapital(*actor);
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry* other = countries.GetCountryByIndex(index);
        if (!other || index == a.GetIndex() || index == r.GetIndex() || !IsRegularCallTag(other->GetTag())) continue;
        // A country without provinces gains no distrust but still reaches the empire test below,
        // unlike in the honouring loop, which skips it altogether.
        if (other->GetNumOfProvinces() > 0 && KnowsCapitalOf(other->GetTag(), *recipient))
            if (CDiplomacyStatus* status = other->GetDiplomacyStatus(r.GetIndex())) status->AddDistrust(1);
        if (emperorRefuses && CallHasEmpireCapital(*other)) other->ChangeRelation(r, CFixedPoint(-50000));
    }
    const CDiplomacyStatus* toActor = FindTermStatus(r, a);
    // The prestige losses add up: a refusal that meets this guarantee test, comes from the
    // caller's overlord and breaks an alliance costs 250 three times, 750 in all.
    if (toActor && toActor->IsGuaranteedBy()) recipient->ChangePrestige(CFixedPoint(-250));
    if (actor->GetOverlord() == r) {
        // This comes on top of the 50000 already taken for the refusal, making 150000 for an
        // overlord.
        recipient->ChangeRelation(a, CFixedPoint(-100000));
        recipient->ChangePrestige(CFixedPoint(-250));
        CDiplomacyStatus* lord = FindTermStatus(r, a);
        if (lord && lord->LeadsUnionWith()) {
            // Under the free rulers' option the junior crown passes to a new
            // ruler, which ends the union; else the union stands.
            if (GetGameplayOption(0) == 0) actor->SetMonarch(nullptr, true, false);
        } else if (lord) {
            // Outside a union led by the recipient, the bond itself is ended and the caller is no
            // longer its subject.
            EndCallTie(lord->GetDependency());
        }
    }
    bool allianceBroken = false;
    if (CDiplomacyStatus* status = FindTermStatus(a, r)) {
        allianceBroken = EndCallTie(status->GetAlliance());
        if (allianceBroken) recipient->ChangePrestige(CFixedPoint(-250));
    }
    // The outcome message speaks of a broken alliance only; without one the refusal ends here
    // unannounced, with the penalties above already applied.
    if (!allianceBroken) return;
    std::vector<CCountryTag> enemies;
    // The enemies named are those opposite the caller, whichever side it fights on; with no war
    // left the list is empty.
    if (war) enemies = war->IsAttacker(a) ? war->GetDefenders() : war->GetAttackers();
    std::vector<SMessageParameter> extra = versusName;
    extra.push_back({"TARGETLIST", JoinNames(enemies)});
    ShowDiplomaticOutcome(a, r, {"MILALLDISHONOUR", "WEMILALLDISHONOUR", "OTHERMILALLDISHONOUR"}, "MESSAGE_HEAD_CHAN",
                          extra);
}

