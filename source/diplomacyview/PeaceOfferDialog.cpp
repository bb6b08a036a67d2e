/*
 * Turns a peace request into the text of a proposal dialog and keeps the dialog tied to the war it
 * would end. The constructor passes the text from Describe to Build, and an empty text marks the
 * action as unusable. IsStillPossible later looks the war up again between the same two countries.
 */
#include "diplomacyview/PeaceOfferDialog.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/PeaceOffer.h"
#include "military/War.h"

namespace {

// The war is read from the sender's status towards the recipient; an unknown sender, no status or
// no war all give null.
const CWar* PeaceRequestWar(const CDiplomaticAction& action) {
    const CCountry* sender = GetCountry(action.GetActor());
    const CDiplomacyStatus* status = sender ? sender->GetDiplomacyStatus(action.GetRecipient().GetIndex()) : nullptr;
    return status ? status->GetWar() : nullptr;
}

// The first country on each side counts as its leader. Both lists must be non-empty, which
// Describe checks before calling.
bool PeaceLeadsASide(const CWar& war, const CCountryTag& tag) {
    return war.GetAttackers().front().GetIndex() == tag.GetIndex() ||
           war.GetDefenders().front().GetIndex() == tag.GetIndex();
}

}  // namespace

CAskPeaceOffer::CAskPeaceOffer(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    // No proposal: logged, and the dialog is invalid at once, posting nothing.
    const std::string description = Describe(action);
    // The last argument is the validity flag, and the text itself supplies it.
    Build("Atempted to open peace offer screen when not actually a proposal", description, kPeaceFitThreshold,
          !description.empty());
}

std::string CAskPeaceOffer::Describe(const CDiplomaticAction& action) {
    const auto* request = dynamic_cast<const CRequestPeaceAction*>(&action);
    const CWar* war = PeaceRequestWar(action);
    // The null test on the war comes before its lists are read, and the empty lists are refused
    // because front() needs an element.
    if (!request || action.GetType() != 0 || !war || war->GetAttackers().empty() || war->GetDefenders().empty())
        return std::string();
    const CCountry* sender = GetCountry(action.GetActor());
    std::string text = ViewText("PEACEOFFERDESC", {{"COUNTRY", sender ? sender->GetName() : std::string()}});
    text += "\n";
    // "We" is the recipient and "they" the actor. Each is tested against both sides, so a mere
    // ally of the leader gets the "not lead" text.
    text += ViewText(PeaceLeadsASide(*war, action.GetRecipient()) ? "PO_WELEAD" : "PO_WENOTLEAD");
    text += ViewText(PeaceLeadsASide(*war, action.GetActor()) ? "PO_THEYLEAD" : "PO_THEYNOTLEAD");
    text += "\n";
    const CPeaceOffer terms(request->GetTerms());
    // A demand takes from the player; an offer gives to him.
    if (terms.IsDemand())
        text += terms.Describe(action.GetActor(), action.GetRecipient());
    else
        text += terms.Describe(action.GetRecipient(), action.GetActor());
    if (terms.IsBetter()) text += ViewText("PEACEBETTER");
    return text;
}

// Only the war is asked for, afresh on each call; the terms are not examined again.
bool CAskPeaceOffer::IsStillPossible() const { return PeaceRequestWar(GetAction()) != nullptr; }
