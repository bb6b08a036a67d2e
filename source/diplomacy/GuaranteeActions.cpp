// The guarantee of a country's independence and the warning: one-way
// declarations that take effect as soon as they are resolved. Their texts
// and what they do.
#include "country/Country.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"

namespace {

// The first reason that stops a guarantee or a warning, or its own text:
// A's declaration already made, R's the other way, a war between them.
struct SDeclarationKeys {
    const char* ours;
    const char* theirs;
    const char* describe;
};

template <class TGet, class TMine>
const char* DeclarationRefusal(const CDiplomacyStatus* status, TGet linked, TMine made, const SDeclarationKeys& keys) {
    if (status && (status->*linked)() != nullptr) return (status->*made)() ? keys.ours : keys.theirs;
    if (status && status->HasWar()) return "WEWAR";
    return keys.describe;
}

// The relation of the kind from A to R from the date, the relation change,
// the messages, the recount of both.
template <class TRelation>
void Declare(const CDiplomaticAction& action, CFixedPoint change, const SDiplomaticMessageKeys& keys) {
    CCountry* actor = FindTermCountry(action.GetActor());
    CCountry* recipient = FindTermCountry(action.GetRecipient());
    if (!actor || !recipient) return;
    CreateTermRelation<TRelation>(action.GetActor(), action.GetRecipient(), action.GetDate());
    actor->ChangeRelation(action.GetRecipient(), change);
    ShowDiplomaticOutcome(action.GetActor(), action.GetRecipient(), keys);
    actor->UpdateProvinceTotals();
    recipient->UpdateProvinceTotals();
}

}  // namespace

std::string CGuaranteeAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    return LocaliseActionKey(DeclarationRefusal(GetStatus(GetActor(), GetRecipient()), &CDiplomacyStatus::GetGuarantee,
                                                &CDiplomacyStatus::IsGuaranteeing,
                                                {"HASGUARANT", "THEYGUARANT", "GUARANTDESC"}));
}

std::string CGuaranteeAction::GetDescription() const { return LocaliseWithRecipient("GUARANTNEWDESC"); }

void CGuaranteeAction::Resolve() {
    Declare<CGuarantee>(*this, CFixedPoint(10000), {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"});
}

std::string CSendWarningAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    return LocaliseActionKey(DeclarationRefusal(GetStatus(GetActor(), GetRecipient()), &CDiplomacyStatus::GetWarning,
                                                &CDiplomacyStatus::IsWarning, {"HASWARN", "THEYWARN", "WARNDESC"}));
}

std::string CSendWarningAction::GetDescription() const { return LocaliseWithRecipient("WARNNEWDESC"); }

void CSendWarningAction::Resolve() {
    Declare<CWarning>(*this, CFixedPoint(-10000), {"WEWARN", "WARNTOUS", "WARNTOOTHER"});
}
