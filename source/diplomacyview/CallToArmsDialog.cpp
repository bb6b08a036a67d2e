/*
 * Builds the text with which the player is asked to answer a call to arms. The constructor passes
 * Describe's result to the dialog's Build, and only while the proposal is unanswered; otherwise it
 * passes an empty text. Describe first finds the caller's side in the war, which picks the list in
 * the opening and the reason given for the call, and then appends warnings about countries tied to
 * the enemy or the caller.
 */
#include "diplomacyview/CallToArmsDialog.h"

#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryTexts.h"
#include "country/DiplomaticAction.h"
#include "country/Empire.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Province.h"
#include "military/War.h"
#include "rules/GameView.h"

namespace {

bool JoinWarHasEmpireCapital(const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsInEmpire();
}

// Falls back on the tag's own name, so that a tag without a country still gives some text.
std::string JoinWarName(const CCountryTag& tag) {
    const CCountry* country = GetCountry(tag);
    return country ? country->GetName() : tag.GetName();
}

// "Name (@TAG)": the name with the country's flag.
std::string JoinWarFlaggedName(const CCountryTag& tag) { return JoinWarName(tag) + " (@" + tag.GetText() + ")"; }

}  // namespace

CAskJoinWar::CAskJoinWar(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    Build("Atempted to open call to arms proposal screen when not actually a proposal",
          IsUnanswered() ? Describe(action.GetActor(), action.GetRecipient(), action.GetEnemy()) : std::string());
}

void CAskJoinWar::PlayOfferSound() { PlaySoundOnce(kCallSound); }

std::string CAskJoinWar::Describe(const CCountryTag& caller, const CCountryTag& recipient, const CCountryTag& enemy) {
    const CCountry* callerCountry = GetCountry(caller);
    const CCountry* recipientCountry = GetCountry(recipient);
    const CCountry* enemyCountry = GetCountry(enemy);
    if (!callerCountry || !recipientCountry || !enemyCountry) return std::string();
    // The war is found through the caller's status towards the enemy; with no status or no war,
    // both side tests below fail.
    const CDiplomacyStatus* toEnemy = callerCountry->GetDiplomacyStatus(enemy.GetIndex());
    const CWar* war = toEnemy ? toEnemy->GetWar() : nullptr;
    // The caller's side by membership; in neither list it counts as
    // attacking, with no other side to name.
    bool attacking = true;
    // Points at the war's list of the opposing side and does not copy it. While it is null, LIST
    // is left out of the opening's values.
    const std::vector<CCountryTag>* others = nullptr;
    if (war && war->IsAttacker(caller)) {
        others = &war->GetDefenders();
    } else if (war && war->IsDefender(caller)) {
        attacking = false;
        others = &war->GetAttackers();
    }
    ViewTextValues opening = {{"COUNTRY", callerCountry->GetName()}};
    if (others) opening.push_back({"LIST", FormatTagList(*others, {})});
    std::string text = ViewText("CALLREQDESC", opening);

    if (attacking) {
        text += ViewText("WCRD_ATT");
        // A recipient whose overlord is the caller is shown no cost.
        if (!(recipientCountry->GetOverlord() == caller)) {
            // What declaring on the enemy would cost the recipient: a
            // declaration made for the question and dropped.
            CDeclareWarAction declaration(recipient, enemy, false, GetCurrentGameDate());
            CFixedPoint cost;
            std::string lines;
            // Only the lines are used here; the cost is an output the call requires and goes
            // unread.
            declaration.GetStabilityCost(cost, lines, false);
            text += "\n" + lines;
        }
    } else {
        // The reasons are tried in order and the first that holds is given: a recipient that is
        // both the caller's ally and its vassal reads WCRD_DEF, not WCRD_VAS. The emperor's reason
        // needs a caller whose capital lies in the empire, and when nothing fits WCRD_WARNING
        // names the enemy.
        const CDiplomacyStatus* toCaller = recipientCountry->GetDiplomacyStatus(caller.GetIndex());
        if (toCaller && toCaller->HasAlliance())
            text += ViewText("WCRD_DEF");
        else if (toCaller && toCaller->IsVassalOf())
            text += ViewText("WCRD_VAS");
        else if (toCaller && toCaller->IsGuaranteedBy())
            text += ViewText("WCRD_GUA");
        else if (GetEmpire().GetEmperor().GetIndex() == recipient.GetIndex() && JoinWarHasEmpireCapital(*callerCountry))
            text += ViewText("WCRD_EMPEROR");
        else
            text += ViewText("WCRD_WARNING", {{"WHO", enemyCountry->GetName()}});
    }

    const std::string enemyName = enemyCountry->GetName();
    if (!enemyCountry->GetAllies().empty())
        text += ViewText("CW_WARNALLIES2",
                         {{"ENEMY", enemyName}, {"COUNTRY", FormatTagListWithFlags(enemyCountry->GetAllies())}});
    // The enemy's allies are named for either side; the warnings from here on are for an attacking
    // caller alone.
    if (!attacking) return text;
    if (!enemyCountry->GetGuarantors().empty())
        text += ViewText("CW_WARNGUARANTEED2",
                         {{"COUNTRY", FormatTagListWithFlags(enemyCountry->GetGuarantors())}, {"ENEMY", enemyName}});
    const CCountryTag emperor = GetEmpire().GetEmperor();
    const auto same = [](const CCountryTag& a, const CCountryTag& b) { return a.GetIndex() == b.GetIndex(); };
    // The emperor is named only as a further party: when he is the caller, the recipient or the
    // enemy himself, this warning is dropped.
    if (emperor.IsValid() && !same(emperor, caller) && !same(emperor, recipient) && !same(emperor, enemy) &&
        JoinWarHasEmpireCapital(*enemyCountry))
        text += ViewText("CW_WARNEMPEROR2", {{"ENEMY", enemyName}, {"COUNTRY", JoinWarFlaggedName(emperor)}});
    // This list is the caller's own, unlike the allies and guarantors above, which are the
    // enemy's.
    if (!callerCountry->GetWarnings().empty())
        text += ViewText("CW_WARNWARN2", {{"FRIEND", callerCountry->GetName()},
                                          {"COUNTRY", FormatTagListWithFlags(callerCountry->GetWarnings())}});
    if (enemyCountry->IsSubject()) {
        const CCountryTag overlord = enemyCountry->GetOverlord();
        const CDiplomacyStatus* toOverlord = enemyCountry->GetDiplomacyStatus(overlord.GetIndex());
        // An overlord allied to its subject is passed over here, since the warning about the
        // enemy's allies deals with alliances.
        if (!(toOverlord && toOverlord->HasAlliance()))
            text += ViewText("CW_WARNOVERLORD2", {{"ENEMY", enemyName}, {"COUNTRY", JoinWarFlaggedName(overlord)}});
    }
    return text;
}
