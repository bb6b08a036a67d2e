// The declaration of war: when it can be sent, its texts, what it costs the
// declaring country's stability, and its resolution, which starts the war and
// calls the protectors and allies of both sides to arms.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/DiplomaticActionCommand.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

// Stability cost reasons, in thousandths.
constexpr int32_t kTruceCost = 5000;
// Costs are in thousandths of a stability point, so 5000 takes five whole points. The cost lines
// in GetStabilityCost spell the same amounts as literals, so a change to a constant needs the
// matching literal changed too.
constexpr int32_t kAccessCost = 5000;
constexpr int32_t kGreatRelationCost = 2000;
constexpr int32_t kGoodRelationCost = 1000;
constexpr int32_t kNoCasusBelliCost = 2000;
constexpr int32_t kSameGroupCost = 1000;
constexpr int32_t kMarriageCost = 1000;
// Charged for attacking one's own vassal as well as one's own overlord.
constexpr int32_t kBondCost = 3000;
// The declaration pays in stability above this cost, and counts as a heavy
// one (distrust, double badboy) above the lower one.
constexpr int32_t kPaidCostAbove = 900;
// The cost constants above are all whole multiples of 1000, so the smallest non-zero total, 1000,
// passes both thresholds. The two part ways only for a total from 101 to 900, which would count as
// heavy without being paid.
constexpr int32_t kHeavyCostAbove = 100;

const CReligion* WarReligion(const CCountry* country) { return country ? country->GetReligion() : nullptr; }

// A missing country or one without a religion counts as not annexable, so callers can compare two
// results without null checks of their own.
bool WarAnnexable(const CCountry* country) {
    const CReligion* religion = WarReligion(country);
    return religion && religion->CanBeAnnexed();
}

// Two countries without a religion do not share a group: both pointers must be set before the
// groups are compared.
bool WarSameGroup(const CCountry& first, const CCountry& second) {
    const CReligion* a = first.GetReligion();
    const CReligion* b = second.GetReligion();
    return a && b && a->GetGroup() == b->GetGroup();
}

// The flag is a pointer to a member function of CIdea, called on one idea after another until one
// returns true. Null entries are skipped, and a country without ideas gives false.
template <class Flag>
bool WarHasIdea(const CCountry& country, Flag flag) {
    const auto& ideas = country.GetIdeas();
    return std::any_of(ideas.begin(), ideas.end(), [flag](const CIdea* idea) { return idea && (idea->*flag)(); });
}

// The country's capital carries the empire's flag.
bool WarInEmpire(const CCountry* country) {
    // A country that has lost its capital, or a null country, counts as outside the empire.
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    return capital && capital->IsInEmpire();
}

bool WarListed(const std::vector<CCountryTag>& list, const CCountryTag& tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

// Takes one substitution at most. A null field leaves the text without any, while an empty value
// is still filled in.
std::string WarLocalise(const std::string& key, const char* field = nullptr, const std::string& value = {}) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    if (field) text.AddString(field, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

// "Name (@TAG)".
std::string WarCountryEntry(const CCountryTag& tag) { return tag.GetName() + " (@" + tag.GetText() + ")"; }

// Entries joined by ", ", the last one after " AND ".
std::string WarCountryList(const std::vector<CCountryTag>& tags) {
    std::string list;
    for (size_t i = 0; i < tags.size(); ++i) {
        // With three tags, i = 1 puts ", " before the second entry, and i = 2 meets i + 1 == 3 and
        // puts the localised AND before the third. A single tag gets no separator and an empty
        // list gives an empty string.
        if (i > 0) list += i + 1 == tags.size() ? " " + WarLocalise("AND") + " " : ", ";
        list += WarCountryEntry(tags[i]);
    }
    return list;
}

// A call to arms from the caller to the country against the enemy, dated
// today, executed at once on this machine: every machine resolves the same
// declaration and so makes the same calls.
void WarCallToArms(const CCountryTag& caller, const CCountryTag& called, const CCountryTag& enemy) {
    CCallAllyAction call(caller, called, GetCurrentGameDate());
    // The enemy has to be set before CreateCommand, since the command is built from the call as it
    // stands at that moment.
    call.SetVersus(enemy);
    std::unique_ptr<CCommand> command = call.CreateCommand();
    // A null command means that no call is made; the caller is not told.
    if (command) command->Execute();
}

// A sound that is already playing is left to finish and is not started again.
void WarPlaySound(const char* name) {
    const int32_t sound = FindSound(name, true);
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

// The amount is plain text that the caller writes out; nothing ties it to the number added to the
// total.
void WarAppendCostLine(std::string& text, const char* amount, const char* key) {
    text += amount;
    text += WarLocalise(key);
    text += "\n";
}

}  // namespace

CDeclareWarAction::CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, bool successionWar,
                                     const CKT7Date& date)
    : CDiplomaticAction(actor, recipient, date), m_successionWar(successionWar) {}

CDeclareWarAction::CDeclareWarAction(const CDeclareWarAction& other) : CDiplomaticAction(other) {}

KT7_DIPLOMATIC_ACTION_BASICS(CDeclareWarAction, KW_DECLAREWAR)
bool CDeclareWarAction::NeedsAnswer() const { return false; }
std::string CDeclareWarAction::GetShortKey() const { return "WAR"; }
// Looks only at the relation between the two countries. The rules on diplomats, discovery,
// regency, stability and subjects are in CanBeSent.
bool CDeclareWarAction::IsPossible() const {
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    return status && !status->HasWar() && !status->HasAlliance();
}

// Each test can refuse on its own, and the first ones guard the pointers used below them.
// GetRefusalReason repeats several of these rules to find a text, so a rule changed here usually
// needs a change there as well.
bool CDeclareWarAction::CanBeSent() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    if (!actor || !recipient || !status) return false;
    if (!HasDiplomat()) return false;
    const CProvince* capital = recipient->GetCapitalProvince();
    // The actor must have discovered the recipient's capital, and a recipient without a capital
    // cannot be declared war on at all.
    if (!capital || !capital->IsDiscoveredBy(GetActor())) return false;
    if (IsEnvoyUnderWay() || !HasDiplomat()) return false;
    // A union blocks the war from both ends, whether the actor leads the recipient or stands under
    // it.
    if (status->HasWar() || status->HasAlliance() || status->LeadsUnionWith() || status->IsInUnionUnder()) return false;
    // Stability is in thousandths and the comparison is strict: exactly -2.000 still allows a
    // declaration, -2.001 does not.
    if (actor->GetStability() < CFixedPoint(-2000) || GetRecipient().IsRebels()) return false;
    if (actor->GetMonarch() && actor->GetMonarch()->IsRegent()) return false;
    if (actor->IsLesserInUnion()) return false;
    // A subject may declare war on its own overlord and on nobody else; an independent country
    // passes.
    return !actor->IsSubject() || actor->GetOverlord() == GetRecipient();
}

// Returns the text of the first rule that matches, so the order of the tests decides what the
// player reads when several rules block at once. A refusal from GetEnvoyRefusal goes before all
// others.
std::string CDeclareWarAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    const CCountry* actor = GetActorCountry();
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    if (actor && actor->GetMonarch() && actor->GetMonarch()->IsRegent())
        return LocaliseActionKey("NO_WAR_WHEN_REGENCY");
    if (status && status->HasAlliance()) return LocaliseActionKey("NO_WAR_ALLIED");
    if (status && (status->LeadsUnionWith() || status->IsInUnionUnder())) return LocaliseActionKey("NO_WAR_UNION");
    if (actor && actor->GetStability() < CFixedPoint(-2000)) return LocaliseActionKey("NO_WAR_CHAOS");
    if (GetRecipient().IsRebels()) return LocaliseActionKey("NO_REBELS");
    if (actor && actor->IsSubject() && !(actor->GetOverlord() == GetRecipient()))
        return LocaliseActionKey("NO_WAR_ON_OTHERS_AS_VASSAL");
    // The general text, used whenever none of the tests above matches, which includes a
    // declaration that can be sent.
    return LocaliseActionKey("WARDESC");
}

// Joins the request text, the stability cost lines and a warning for each group that may join the
// recipient's side. Nothing is changed, so it can be called as often as the text is needed.
std::string CDeclareWarAction::GetDescription() const {
    std::string text = LocaliseWithRecipient("DECWARREQDESC2") + "\n";
    CFixedPoint cost;
    // Only the lines appended to the text are used here and the total is dropped. The arguments
    // match those in Resolve, so the player is shown the same reasons that will be charged if
    // nothing changes in between.
    GetStabilityCost(cost, text, false);
    text += "\n";
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return text;
    if (!recipient->GetAllies().empty())
        text += WarLocalise("CW_WARNALLIES", "COUNTRY", WarCountryList(recipient->GetAllies()));
    if (!recipient->GetGuarantors().empty())
        text += WarLocalise("CW_WARNGUARANTEED", "COUNTRY", WarCountryList(recipient->GetGuarantors()));
    const CCountryTag& emperor = GetEmpire().GetEmperor();
    // The emperor is named only as a third party: not when he is the actor or the recipient, and
    // not when the recipient's capital lies outside the empire.
    if (emperor.IsValid() && !(emperor == GetActor()) && !(emperor == GetRecipient()) && WarInEmpire(recipient))
        text += WarLocalise("CW_WARNEMPEROR", "COUNTRY", WarCountryEntry(emperor));
    if (!recipient->GetWarnings().empty())
        text += WarLocalise("CW_WARNWARN", "COUNTRY", WarCountryList(recipient->GetWarnings()));
    if (recipient->IsSubject()) {
        const CDiplomacyStatus* lord = GetStatus(GetRecipient(), recipient->GetOverlord());
        // An overlord who is also an ally is left out here, as allies have their own line above. A
        // missing status counts as no alliance, so the overlord is then named.
        if (!lord || !lord->HasAlliance())
            text += WarLocalise("CW_WARNOVERLORD", "COUNTRY", WarCountryEntry(recipient->GetOverlord()));
    }
    return text;
}

// Resets cost but appends to text, adding one line for each reason that applies. The reasons add
// up: breaking a truce with a country of the same religion group, without a cause or an exempting
// idea, gives 5000 + 2000 + 1000 = 8000. casusBelliWaived removes only the 2000 for the missing
// cause.
void CDeclareWarAction::GetStabilityCost(CFixedPoint& cost, std::string& text, bool casusBelliWaived) const {
    cost = CFixedPoint(0);
    // A succession war is free: the cost stays 0 and no line is written, even during a truce.
    if (m_successionWar) return;
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    const CDiplomacyStatus* status = GetStatus(GetActor(), GetRecipient());
    if (!actor || !recipient || !status) return;
    int32_t total = 0;
    if (status->HasTruce()) {
        total += kTruceCost;
        WarAppendCostLine(text, "\xA7R-5: \xA7W", "STABHIT_FROM_TRUCE");
    }
    // 150.000 itself is a good relation, not a great one.
    if (status->GetValue() > CFixedPoint(150000)) {
        total += kGreatRelationCost;
        WarAppendCostLine(text, "\xA7R-2: \xA7W", "STABHIT_FROM_GREAT_RELATION");
    } else if (status->GetValue() > CFixedPoint(100000)) {
        total += kGoodRelationCost;
        WarAppendCostLine(text, "\xA7R-1: \xA7W", "STABHIT_FROM_GOOD_RELATION");
    }
    if (status->GetMilitaryAccess()) {
        total += kAccessCost;
        WarAppendCostLine(text, "\xA7R-5: \xA7W", "STABHIT_FROM_MIL_ACCESS");
    }
    const CReligion* ours = actor->GetReligion();
    const CReligion* theirs = recipient->GetReligion();
    const bool sameGroup = WarSameGroup(*actor, *recipient);
    // Needs two different religions within one group, plus an idea that allows such attacks. It
    // waives both the missing cause and the same-group cost below.
    const bool religiousCase =
        ours != theirs && sameGroup && WarHasIdea(*actor, &CIdea::MayAttackReligiousEnemies);
    // Here the religion must be the very same one, not just one of the same group.
    const bool excommunicatedBrother = recipient->IsExcommunicated() && ours == theirs;
    const CGovernment* ourRule = actor->GetGovernment();
    const CGovernment* theirRule = recipient->GetGovernment();
    // Applies when exactly one of the two countries is a republic and the actor has the idea for
    // it. It replaces a casus belli but does not waive the same-group cost.
    const bool governmentCase = ourRule && theirRule && ourRule->IsRepublic() != theirRule->IsRepublic() &&
                                WarHasIdea(*actor, &CIdea::MayAttackGovernmentEnemies);
    // A cause is asked for only inside one religion group. Against a country of another group,
    // neither this cost nor the same-group cost applies.
    const bool needed = !casusBelliWaived && sameGroup && !governmentCase && !excommunicatedBrother;
    if (!religiousCase && needed && !status->HasCasusBelli()) {
        total += kNoCasusBelliCost;
        WarAppendCostLine(text, "\xA7R-2: \xA7W", "STABHIT_FROM_NO_CB");
    }
    // Does not look at the casus belli: an actor with a valid cause still pays 1000 here unless a
    // religious case, an excommunicated recipient or the idea spares it.
    if (sameGroup && !religiousCase && !excommunicatedBrother && !WarHasIdea(*actor, &CIdea::HasNoReligionPenalty)) {
        total += kSameGroupCost;
        WarAppendCostLine(text, "\xA7R-1: \xA7W", "STABHIT_FROM_SAME_RELIGION_GROUP");
    }
    if (status->HasRoyalMarriage()) {
        total += kMarriageCost;
        WarAppendCostLine(text, "\xA7R-1: \xA7W", "STABHIT_FROM_ROYAL_MARRIAGE");
    }
    if (status->IsOverlordOf()) {
        total += kBondCost;
        WarAppendCostLine(text, "\xA7R-3: \xA7W", "STABHIT_FROM_OUR_VASSAL");
    }
    if (status->IsVassalOf()) {
        total += kBondCost;
        WarAppendCostLine(text, "\xA7R-3: \xA7W", "STABHIT_FROM_SUBJECT");
    }
    cost = CFixedPoint(total);
}

// Calls the allies of x against y. Resolve runs it once for each side, after the protectors have
// been called, so that the exclusion lists are already filled.
void CDeclareWarAction::CallAlliesToArms(const CCountryTag& x, const CCountryTag& y) {
    const CCountry* caller = FindTermCountry(x);
    const CCountry* enemy = FindTermCountry(y);
    if (!caller || !enemy || !HasCountryDatabase()) return;
    // When just one of the two religions can be annexed, the alliances of this side are not called
    // at all.
    if (WarAnnexable(caller) != WarAnnexable(enemy)) return;
    const CProvince* enemyCapital = enemy->GetCapitalProvince();
    const CCountryDatabase& countries = *GetCountryDatabase();
    // Index 0 stands for no country, so the walk starts at 1.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* ally = countries.GetCountryByIndex(index);
        if (!ally) continue;
        const CCountryTag& tag = ally->GetTag();
        if (x == GetRecipient() && WarListed(m_recipientExclusions, tag)) continue;
        if (x == GetActor() && WarListed(m_actorExclusions, tag)) continue;
        // Only the actor's allies must have discovered the enemy's capital, and only while
        // discovery is on. The recipient's allies are called without this test.
        if (x == GetActor() && IsDiscoveryOn() && enemyCapital && !enemyCapital->IsDiscoveredBy(tag)) continue;
        const CDiplomacyStatus* bond = FindTermStatus(x, tag);
        if (!bond || !bond->HasAlliance()) continue;
        const CDiplomacyStatus* against = FindTermStatus(tag, y);
        // An ally already fighting y needs no call.
        if (against && against->HasWar()) continue;
        WarCallToArms(x, tag, y);
    }
}

// True only for a human country in a game that is not multiplayer, and only strictly above the
// limit. Without a game or a current screen, the multiplayer test is passed over.
bool CDeclareWarAction::IsHumanOverBadboyLimit(const CCountryTag& country) {
    const CCountry* state = FindTermCountry(country);
    if (!state || IsComputerControlled(country.GetIndex())) return false;
    const CGameState* game = GetGameState();
    const CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr;
    if (screen && screen->IsMultiplayer()) return false;
    return state->GetBadboy() > state->GetBadboyLimit();
}

// The order matters throughout: the cost, the excuse and the war's name read the relation before
// it is changed, ties are cut after that, and calls to arms come once the war exists. Both
// directions of the relation must be present, or nothing happens.
void CDeclareWarAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    CDiplomacyStatus* ours = FindTermStatus(GetActor(), GetRecipient());
    CDiplomacyStatus* theirs = FindTermStatus(GetRecipient(), GetActor());
    if (!actor || !recipient || !ours || !theirs) return;
    const CCountryTag a = GetActor();
    const CCountryTag r = GetRecipient();
    const bool computerActor = IsComputerControlled(a.GetIndex());

    // The price in stability; revolts are rolled even when nothing is paid.
    CFixedPoint cost;
    std::string ignored;
    // Must run before the steps below lower the relation, clear the casus belli and end military
    // access, because all of these feed the cost.
    GetStabilityCost(cost, ignored, false);
    // Kept from before the payment, since LoseStability changes the value that p is worked out
    // from.
    const int32_t before = actor->GetStability().GetRaw();
    if (cost.GetRaw() > kPaidCostAbove) {
        actor->LoseStability(cost);
        actor->ChangeWarExhaustion(cost);
    }
    // Counts the whole points by which the cost would push stability below -3, as zero or a
    // negative number. With stability 1000 and cost 8000, (1000 - 8000 + 3000) / 1000 = -4, so the
    // revolts are rolled with 4. Division drops the fraction, so a shortfall of 500 gives 0.
    const int32_t p = std::min((before - cost.GetRaw() + 3000) / 1000, 0);
    GetRebelManager().RollRevolts(*actor, -p);

    // Two players settling a quarrel with a cause pay no badboy for it.
    const bool excused = !computerActor && !IsComputerControlled(r.GetIndex()) && ours->HasCasusBelli();
    // The points below -3 become badboy one for one, so p = -4 adds 4.000. Computer countries do
    // not pay this part.
    if (!computerActor && !excused) actor->ChangeBadboy(CFixedPoint(-p * 1000));

    // Ownership goes to the game's list of wars; the pointer returned is only used to fill the war
    // in.
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(a, true, false);
    war->AddDefender(r, true, false);
    war->SetActionDate(GetCurrentGameDate());
    // Reads the casus belli, so it has to stay ahead of ClearCasusBelli.
    war->GenerateName(false, false, ours->HasCasusBelli());

    actor->ChangeRelation(r, CFixedPoint(-100000));
    // Entries from an earlier resolution would keep countries from being called this time, so both
    // lists start empty.
    m_actorExclusions.clear();
    m_recipientExclusions.clear();

    int32_t badboy = 1000;
    if (cost.GetRaw() > kHeavyCostAbove) {
        theirs->AddDistrust(2);
        badboy = 2000;
        // Multiplying first keeps the precision: 2000 * 1000 / 3000 = 666, where dividing first
        // would give 0.
        if (computerActor) badboy = badboy * 1000 / 3000;
    } else {
        actor->ChangePrestige(CFixedPoint(10));
    }
    if (excused) badboy = 0;
    // A recipient whose religion can be annexed costs no badboy here, though the stability,
    // relation and revolt effects above still apply.
    if (!WarAnnexable(recipient) && badboy > 0) actor->ChangeBadboy(CFixedPoint(badboy));

    // The cause is used up by the declaration. The cost, the excuse and the war's name have all
    // read it by now.
    ours->ClearCasusBelli();
    // An overlord attacked by its own subject gains a cause against it.
    if (actor->GetOverlord() == r) recipient->AddCasusBelli(a);
    if (const CReligion* faith = recipient->GetReligion(); faith && faith->HasDefender())
        if (CCountry* defender = FindTermCountry(faith->GetDefender()); defender && !(defender->GetTag() == a))
            defender->AddCasusBelli(a);

    // A tie that does not exist comes back as null and is skipped.
    for (CRelation* tie : {ours->GetWarning(), ours->GetGuarantee(), ours->GetAlliance()})
        if (tie) RemoveGameRelation(tie);

    // Third countries: the recipient's kin and empire resent the actor, its
    // protectors gain a cause and are called to its side.
    const bool recipientInEmpire = WarInEmpire(recipient);
    const CCountryTag& emperor = GetEmpire().GetEmperor();
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry* other = countries.GetCountryByIndex(index);
        if (!other || other == actor || other == recipient) continue;
        const CCountryTag c = other->GetTag();
        const CDiplomacyStatus* kin = FindTermStatus(r, c);
        // The three losses stack: a country married to the recipient and sharing the empire with
        // it loses 25 + 25 = 50 points of relation with the actor.
        if (kin && kin->HasRoyalMarriage()) actor->ChangeRelation(c, CFixedPoint(-25000));
        if (kin && kin->HasDependency()) actor->ChangeRelation(c, CFixedPoint(-100000));
        if (recipientInEmpire && WarInEmpire(other)) actor->ChangeRelation(c, CFixedPoint(-25000));
        // Stands after the relation changes on purpose of order: vassals still resent the actor,
        // but get no cause and no call of their own in this loop.
        if (other->IsVassal()) continue;
        const CDiplomacyStatus* towardsActor = FindTermStatus(c, a);
        const CDiplomacyStatus* towardsRecipient = FindTermStatus(c, r);
        // Keeps guarantors and warners tied to the actor from gaining a cause or being called
        // against it. The emperor's case does not ask for it.
        const bool boundToActor = towardsActor && towardsActor->HasDependency();
        const bool atWarWithRecipient = towardsRecipient && towardsRecipient->HasWar();
        // The recipient calls each protector once, whatever its reasons.
        const auto callOnce = [&]() {
            if (WarListed(m_recipientExclusions, c) || atWarWithRecipient) return;
            WarCallToArms(r, c, a);
            // The list is read again after the loop, by the overlord's call and by
            // CallAlliesToArms, so a protector who is also an ally or overlord is not called
            // twice.
            m_recipientExclusions.push_back(c);
        };
        if (c == emperor && recipientInEmpire) {
            // The cause is given even when callOnce then makes no call, and the same holds for
            // guarantors and warners.
            other->AddCasusBelli(a);
            callOnce();
        }
        if (towardsRecipient && towardsRecipient->IsGuaranteeing() && !boundToActor) {
            other->AddCasusBelli(a);
            callOnce();
        }
        if (towardsActor && towardsActor->IsWarning() && !boundToActor) {
            other->AddCasusBelli(a);
            // A warner far from a heathen recipient stays out of a holy war.
            const bool mayCall =
                !(WarAnnexable(recipient) && !WarAnnexable(actor) && !other->IsNeighbour(r.GetIndex()));
            const CProvince* capital = recipient->GetCapitalProvince();
            // A warner must also have discovered the recipient's capital. If it has not, it keeps
            // its cause but is not called.
            if (mayCall && capital && capital->IsDiscoveredBy(c)) callOnce();
        }
    }

    if (CRelation* bond = ours->GetDependency()) RemoveGameRelation(bond);
    // Loans are dropped in both directions, as is military access below.
    actor->RemoveLoansFrom(r);
    recipient->RemoveLoansFrom(a);
    ours->SetMilitaryAccess(false);
    theirs->SetMilitaryAccess(false);
    // Comes after the war is entered and the ties are cut, so both countries see the new state
    // when they are told.
    actor->OnWarsChanged();
    recipient->OnWarsChanged();

    // Picked by the actor's index rather than at random, so every machine shows the same word:
    // index 7 gives 7 % 3 = 1, the second entry.
    static const char* const kBadwords[] = {"MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3"};
    const int32_t player = GetPlayerCountryIndex();
    if (player == a.GetIndex()) WarPlaySound("declarewar");
    if (player == r.GetIndex()) WarPlaySound("declarewar_onus");
    ShowDiplomaticOutcome(a, r, {"WEDECLWAR", "DECLWAR", "DECLWAROTHER"}, "MESSAGE_HEAD_MARS",
                          {{"AGRESSOR", actor->GetName()},
                           {"DEFENDER", recipient->GetName()},
                           {"BADWORD", WarLocalise(kBadwords[a.GetIndex() % 3])}});

    // Goes ahead of the allies' calls and adds the overlord to the list, so an overlord who is
    // also an ally gets a single call.
    if (recipient->IsSubject() && !WarListed(m_recipientExclusions, recipient->GetOverlord())) {
        const CCountryTag overlord = recipient->GetOverlord();
        WarCallToArms(r, overlord, a);
        m_recipientExclusions.push_back(overlord);
    }
    CallAlliesToArms(a, r);
    CallAlliesToArms(r, a);
    QueueTermMapRefresh();
}
