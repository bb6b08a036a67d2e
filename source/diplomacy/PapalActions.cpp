// The two actions of the papacy's controller: the call for a crusade and the
// excommunication of a ruler (or its lifting). Who holds the curia is the
// command's test (IsPossible); the rest decides whether they can be sent,
// what the sender's tooltip says and what they do.
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/CountryQueryHooks.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// The papacy's controller is A.
bool ControlsPapacy(const CCountryTag& actor) {
    const CCountryTag& controller = GetPapalController();
    return controller.IsValid() && controller == actor;
}

// A crusade runs while its target names a country.
bool IsCrusadeUnderWay() { return GetPapacy().GetCrusadeTarget().IsValid(); }

// The papacy acts only before the last year of papal actions (diplomacy
// value 11, whole years).
bool IsBeforeLastPapalYear() {
    return GetCurrentGameDate().GetYear() < GetDefines()->GetDiplomacyValue(11).GetRaw() / 1000;
}

// The capitals are at most 160.000 apart, or the area of A's capital
// borders R.
bool IsInPapalReach(const CCountry& actor, const CCountryTag& recipient) {
    if (actor.GetCapitalDistance(recipient) <= CFixedPoint(160000)) return true;
    const CProvince* capital = actor.GetCapitalProvince();
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    return area && area->BordersCountry(recipient);
}

// R has a ruler of its own right: neither the null ruler nor a regent.
bool HasRealRuler(const CCountry& country) {
    const CMonarch* ruler = country.GetMonarch();
    return ruler && ruler != GetNullMonarch() && !ruler->IsRegent();
}

bool SharesRuler(const CCountry& actor, const CCountry& recipient) {
    return actor.GetMonarch() == recipient.GetMonarch();
}

bool DefendsItsFaith(const CCountry& country) {
    const CReligion* faith = country.GetReligion();
    return faith && faith->GetDefender() == country.GetTag();
}

CCountry* PapalState() { return FindTermCountry(GetCountryDatabase()->FindTag("PAP")); }

// The papal state holds provinces and stands above 100.000 with R.
bool IsFavouredByPapalState(const CCountryTag& recipient) {
    const CCountry* papal = PapalState();
    if (!papal || papal->GetProvinces().empty()) return false;
    const CDiplomacyStatus* status = FindTermStatus(papal->GetTag(), recipient);
    return status && status->GetValue() > CFixedPoint(100000);
}

// The day excommunication is ready again: the last one moved on by
// diplomacy value 9 whole months.
CKT7Date ExcommunicationReadyDate() {
    CKT7Date ready = GetPapacy().GetLastExcommunication();
    ready.AddMonths(GetDefines()->GetDiplomacyValue(9).GetRaw() / 1000);
    return ready;
}

// Every country the recipient's ruler rules gets the flag; every other one
// that holds land and keeps the recipient's faith changes its relation with
// the recipient by the amount. The actor is one of them when it shares the
// faith. The null ruler stands for "no ruler" in every rulerless country, so
// it names nobody.
void PassOverCountries(const CCountry& recipient, bool excommunicated, CFixedPoint amount) {
    const CMonarch* ruler = recipient.GetMonarch();
    const CReligion* faith = recipient.GetReligion();
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry* country = countries.GetCountryByIndex(index);
        if (!country) continue;
        if (ruler && ruler != GetNullMonarch() && country->GetMonarch() == ruler)
            country->SetExcommunicated(excommunicated);
        else if (!country->GetProvinces().empty() && faith && country->GetReligion() == faith)
            country->ChangeRelation(recipient.GetTag(), amount);
    }
}

}  // namespace

// --- the call for a crusade -----------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CCallCrusadeAction, KW_CALL_CRUSADE_ACTION)
bool CCallCrusadeAction::NeedsAnswer() const { return false; }
std::string CCallCrusadeAction::GetShortKey() const { return "CALL_CRUSADE"; }
bool CCallCrusadeAction::IsPossible() const { return ControlsPapacy(GetActor()); }

bool CCallCrusadeAction::CanBeSent() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient || !HasDiplomat() || IsCrusadeUnderWay()) return false;
    if (TermSameReligionGroup(*actor, *recipient) || !IsBeforeLastPapalYear()) return false;
    return IsInPapalReach(*actor, GetRecipient());
}

std::string CCallCrusadeAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    if (IsCrusadeUnderWay()) return LocaliseActionKey("ALREADY_CRUSADING");
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (actor && recipient && TermSameReligionGroup(*actor, *recipient))
        return LocaliseActionKey("CRUSADE_SAME_RELIGION");
    if (actor && IsInPapalReach(*actor, GetRecipient())) return LocaliseActionKey("CALL_CRUSADEDESC");
    return LocaliseActionKey("CRUSADE_TOO_DISTANT");
}

std::string CCallCrusadeAction::GetDescription() const { return LocaliseWithRecipient("CALL_CRUSADENEWDESC"); }

void CCallCrusadeAction::Resolve() {
    CCountry* actor = GetActorCountry();
    if (!actor || !GetRecipientCountry()) return;
    GetPapacy().StartCrusade(GetRecipient());
    actor->ChangeRelation(GetRecipient(), CFixedPoint(-100000));
    GetCountryDayLog().CrusadeCalled(GetActor(), GetRecipient());
    ShowDiplomaticOutcome(GetActor(), GetRecipient(), {"WECRUSADE", "CRUSADEONUS", "CRUSADEONOTHER"});
}

// --- excommunication ------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CExcommunicateAction, KW_EXCOMMUNICATE_ACTION)
bool CExcommunicateAction::NeedsAnswer() const { return false; }
std::string CExcommunicateAction::GetShortKey() const {
    return IsEstablish() ? "EXCOMMUNICATE" : "REVOKE_EXCOMMUNICATE";
}
bool CExcommunicateAction::IsPossible() const { return ControlsPapacy(GetActor()); }

bool CExcommunicateAction::CanBeSent() const {
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient || !HasDiplomat() || !HasRealRuler(*recipient)) return false;
    if (!TermSameReligion(*actor, *recipient)) return false;
    if (!IsEstablish()) return recipient->IsExcommunicated();
    if (!IsBeforeLastPapalYear() || !GetPapacy().IsExcommunicationReady()) return false;
    if (SharesRuler(*actor, *recipient)) return false;
    if (DefendsItsFaith(*recipient) || recipient == PapalState()) return false;
    if (recipient->IsLesserInUnion()) return false;
    return !IsFavouredByPapalState(GetRecipient());
}

std::string CExcommunicateAction::GetRefusalReason() const {
    std::string envoy = GetEnvoyRefusal();
    if (!envoy.empty()) return envoy;
    const CCountry* actor = GetActorCountry();
    const CCountry* recipient = GetRecipientCountry();
    if (!IsEstablish())
        return LocaliseActionKey(recipient && recipient->IsExcommunicated() ? "REVEXCOMMUNICATEDESC"
                                                                            : "NOT_EXCOMMUNICATED");
    if (!actor || !recipient || !HasRealRuler(*recipient)) return LocaliseActionKey("EXCOM_NO_RULER");
    if (SharesRuler(*actor, *recipient)) return LocaliseActionKey("EXCOM_SAME_RULER");
    if (!TermSameReligion(*actor, *recipient)) return LocaliseActionKey("EXCOM_WRONG_RELIGION");
    if (DefendsItsFaith(*recipient)) return LocaliseActionKey("EXCOM_NOT_DEFENDER");
    if (recipient == PapalState()) return LocaliseActionKey("EXCOM_NOT_PAPACY");
    if (recipient->IsLesserInUnion()) return LocaliseActionKey("EXCOM_NOT_LESSER_UNION");
    if (IsFavouredByPapalState(GetRecipient())) return LocaliseActionKey("EXCOM_TARGET_HIGH_REL");
    if (GetPapacy().IsExcommunicationReady()) return LocaliseActionKey("EXCOMMUNICATEDESC");
    return LocaliseActionKey("EXCOM_NOT_READY") + ExcommunicationReadyDate().ToDisplayString();
}

std::string CExcommunicateAction::GetDescription() const {
    TextSubstitutionList text =
        GetText(KT7_TEXT_LOCATION, IsEstablish() ? "EXCOMMUNICATENEWDESC" : "EXCOMMUNICATEREVOKEDESC");
    text.AddString("COUNTRY", GetRecipient().GetName());
    const CCountry* recipient = GetRecipientCountry();
    const CMonarch* ruler = recipient ? recipient->GetMonarch() : nullptr;
    text.AddString("MONARCH", ruler ? ruler->GetName() : std::string());
    return FormatText(text, GetSettings().GetTextVariantKey());
}

void CExcommunicateAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    GetPapacy().SetLastExcommunication(GetCurrentGameDate());
    if (IsEstablish()) {
        actor->ChangeRelation(r, CFixedPoint(-100000));
        if (CDiplomacyStatus* status = FindTermStatus(r, a)) status->AddDistrust(2);
        recipient->AddCasusBelli(a);
        PassOverCountries(*recipient, true, CFixedPoint(-50000));
        GetCountryDayLog().Excommunicated(a, r);
        ShowDiplomaticOutcome(a, r, {"WEEXCOM", "EXCOMONUS", "EXCOMONOTHER"});
    } else {
        actor->ChangeRelation(r, CFixedPoint(50000));
        PassOverCountries(*recipient, false, CFixedPoint(25000));
        GetCountryDayLog().ExcommunicationRevoked(a, r);
        ShowDiplomaticOutcome(a, r, {"WEREVEXCOM", "EXCOMREVONUS", "EXCOMREVONOTHER"});
    }
}
