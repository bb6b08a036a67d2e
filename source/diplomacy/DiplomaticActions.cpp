/*
 * Creates diplomatic actions from their keywords and defines, kind by kind, whether an answer is
 * needed, which text key is used and whether the present relation allows the action. Each
 * IsPossible here reads the diplomacy status between actor and recipient and gives false when
 * there is none. Kinds that can be both set up and ended share one class, with IsEstablish
 * choosing the direction. Where CanBeSent is defined here, it adds the need for a free diplomat
 * and sometimes further tests. Loans, subsidies and province sales carry terms of their own, which
 * WriteMembers saves and ReadToken restores through matching keys.
 */
#include "diplomacy/DiplomaticActions.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryQueryHooks.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/War.h"

namespace {

// Index 0 means no country. The database is also checked first, so a lookup without one gives null
// instead of reaching GetCountry.
CCountry* KindCountry(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

// A status has a direction: this is the one held by from about to. Swapping the arguments reads
// the other country's side, which some actions below do on purpose.
const CDiplomacyStatus* KindStatus(const CCountryTag& from, const CCountryTag& to) {
    const CCountry* country = KindCountry(from);
    return country && to.GetIndex() != 0 ? country->GetDiplomacyStatus(to.GetIndex()) : nullptr;
}

// No status counts as no war, so a caller that must refuse an unknown pair has to test the pointer
// itself.
bool KindAtWar(const CDiplomacyStatus* status) { return status && status->HasWar(); }

// A tag that leads to no country counts as independent.
bool KindIsSubject(const CCountryTag& tag) {
    const CCountry* country = KindCountry(tag);
    return country && country->IsSubject();
}

// Asks about wars with anybody, unlike KindAtWar, which looks at one pair of countries.
bool KindIsAtWarWithAnyone(const CCountryTag& tag) {
    const CCountry* country = KindCountry(tag);
    return country && country->IsAtWar();
}

}  // namespace

// The caller owns the new action, which is built by its default constructor and so has no actor,
// recipient or terms passed to it yet. A new kind needs a case here with the same keyword as in
// its KT7_DIPLOMATIC_ACTION_BASICS line, or it cannot be created by keyword.
std::unique_ptr<CDiplomaticAction> CreateDiplomacyActionOfKind(int32_t keyword) {
    switch (keyword) {
        case KW_ROYAL_MARRIAGE: return std::make_unique<CRoyalMarriageAction>();
        case KW_DECLAREWAR: return std::make_unique<CDeclareWarAction>();
        case KW_REQUESTPEACE: return std::make_unique<CRequestPeaceAction>();
        case KW_ALLIANCEACTION: return std::make_unique<CAllianceAction>();
        case KW_EMBARGOACTION: return std::make_unique<CEmbargoAction>();
        case KW_TRADEAGREEMENTACTION: return std::make_unique<CTradeAgreementAction>();
        case KW_ANNEXATIONACTION: return std::make_unique<CDemandAnnexationAction>();
        case KW_VASSALACTION: return std::make_unique<CVassalAction>();
        case KW_GUARANTEEACTION: return std::make_unique<CGuaranteeAction>();
        case KW_WARNINGACTION: return std::make_unique<CSendWarningAction>();
        case KW_MILACCESS: return std::make_unique<CMilitaryAccessAction>();
        case KW_OFFERMILACCESS: return std::make_unique<COfferMilitaryAccessAction>();
        case KW_INSULTACTION: return std::make_unique<CInsultAction>();
        case KW_GIFTACTION: return std::make_unique<CSendGiftAction>();
        case KW_CLAIMACTION: return std::make_unique<CClaimThroneAction>();
        case KW_CALLACTION: return std::make_unique<CCallAllyAction>();
        case KW_OFFERLOAN: return std::make_unique<COfferLoan>();
        case KW_WARSUBSIDY: return std::make_unique<CWarSubsidy>();
        case KW_SELLPROV: return std::make_unique<CSellProvince>();
        case KW_OPEN_MARKET: return std::make_unique<CMarkedOpenedAction>();
        case KW_CALL_CRUSADE_ACTION: return std::make_unique<CCallCrusadeAction>();
        case KW_EXCOMMUNICATE_ACTION: return std::make_unique<CExcommunicateAction>();
        // An unknown keyword gives null, which the caller has to check before using the result.
        default: return nullptr;
    }
}

// --- royal marriage -------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CRoyalMarriageAction, KW_ROYAL_MARRIAGE)
bool CRoyalMarriageAction::NeedsAnswer() const { return IsEstablish(); }
std::string CRoyalMarriageAction::GetShortKey() const { return IsEstablish() ? "RM" : "BREAKRM"; }
// Reads the recipient's side of the relation. A marriage can be made only where none exists and
// broken only where one does: comparing the two flags with != covers both cases, as making one
// while married gives true != true, which is false.
bool CRoyalMarriageAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetRecipient(), GetActor());
    return status && status->HasRoyalMarriage() != IsEstablish();
}

// --- alliance -------------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CAllianceAction, KW_ALLIANCEACTION)
bool CAllianceAction::NeedsAnswer() const { return IsEstablish(); }
std::string CAllianceAction::GetShortKey() const { return IsEstablish() ? "ALLIANCE" : "CANCELALIANCE"; }
// Making and ending an alliance follow separate rules. A subject can do neither as the actor.
bool CAllianceAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    if (!status) return false;
    if (IsEstablish()) {
        if (status->HasAlliance() || status->HasWar() || KindIsSubject(GetActor())) return false;
        const CCountry* recipient = KindCountry(GetRecipient());
        // A subject recipient can ally only with its own overlord; an independent one passes.
        return !recipient || !recipient->IsSubject() || recipient->GetOverlord() == GetActor();
    }
    // An alliance cannot be ended while either country is at war with anybody, so a partner cannot
    // be dropped in the middle of a war.
    return status->HasAlliance() && !status->HasWar() && !KindIsAtWarWithAnyone(GetActor()) &&
           !KindIsAtWarWithAnyone(GetRecipient()) && !KindIsSubject(GetActor());
}

// --- embargo --------------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CEmbargoAction, KW_EMBARGOACTION)
bool CEmbargoAction::NeedsAnswer() const { return false; }
std::string CEmbargoAction::GetShortKey() const { return IsEstablish() ? "EMBARGO" : "REVOKEEMBARGO"; }
// Lifting an embargo needs only that one is in force. The limits on unions and vassals apply to
// starting one.
bool CEmbargoAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    if (!status) return false;
    if (!IsEstablish()) return status->GetTradeRefusal();
    // A country cannot embargo the one it stands under, be it as a vassal or in a union.
    return !status->GetTradeRefusal() && !status->IsInUnionUnder() && !status->IsVassalOf();
}
// An envoy already on the way blocks a second one, in addition to the diplomat and the relation
// rules.
bool CEmbargoAction::CanBeSent() const { return HasDiplomat() && !IsEnvoyUnderWay() && IsPossible(); }

// --- trade agreement ------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CTradeAgreementAction, KW_TRADEAGREEMENTACTION)
bool CTradeAgreementAction::NeedsAnswer() const { return GetType() == 0; }
std::string CTradeAgreementAction::GetShortKey() const { return IsEstablish() ? "TRADE" : "CANCELTRADE"; }
bool CTradeAgreementAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    if (!status) return false;
    // War stops a new agreement, but an existing one can be cancelled even then.
    return IsEstablish() ? !status->HasTradeAgreement() && !status->HasWar() : status->HasTradeAgreement();
}
bool CTradeAgreementAction::CanBeSent() const { return HasDiplomat() && !IsEnvoyUnderWay() && IsPossible(); }

// --- annexation -----------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CDemandAnnexationAction, KW_ANNEXATIONACTION)
bool CDemandAnnexationAction::NeedsAnswer() const { return GetType() == 0; }
std::string CDemandAnnexationAction::GetShortKey() const { return "ANNEX"; }
// Only the recipient's overlord can demand annexation, so vassalage has to come first.
bool CDemandAnnexationAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && status->IsOverlordOf();
}

// --- vassalisation --------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CVassalAction, KW_VASSALACTION)
bool CVassalAction::NeedsAnswer() const { return GetType() == 0 && IsEstablish(); }
// The ending has two texts, depending on the side: the overlord cancels, while the vassal breaks
// away. A missing status gives the vassal's text.
std::string CVassalAction::GetShortKey() const {
    if (IsEstablish()) return "VASSAL";
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && status->IsOverlordOf() ? "CANCELVASSAL" : "BREAKVASSAL";
}
bool CVassalAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    if (!status) return false;
    if (IsEstablish()) {
        // A country that is already a subject cannot be made a vassal, whoever its overlord is.
        if (KindIsSubject(GetRecipient())) return false;
        // Needs both a marriage and an alliance, and a recipient at peace with everybody. The
        // relation is in thousandths, so above 189999 means 190.000 or better: 190000 passes and
        // 189999 does not.
        return status->HasRoyalMarriage() && status->HasAlliance() && !KindIsAtWarWithAnyone(GetRecipient()) &&
               status->GetValue() > CFixedPoint(189999);
    }
    // A truce blocks only the ending of the bond; the branch for a new one does not look at it.
    if (status->HasTruce()) return false;
    // Either side may end the bond, so both directions are accepted.
    return status->IsOverlordOf() || status->IsVassalOf();
}

// --- guarantee and warning ------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CGuaranteeAction, KW_GUARANTEEACTION)
bool CGuaranteeAction::NeedsAnswer() const { return false; }
std::string CGuaranteeAction::GetShortKey() const { return "GUARANT"; }
// A null guarantee means that the actor has none towards the recipient yet, so a second one cannot
// be stacked on it.
bool CGuaranteeAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && !status->HasWar() && status->GetGuarantee() == nullptr;
}
// No test for an envoy under way here, unlike the embargo and the trade agreement; the same goes
// for the warning below.
bool CGuaranteeAction::CanBeSent() const { return HasDiplomat() && IsPossible(); }

KT7_DIPLOMATIC_ACTION_BASICS(CSendWarningAction, KW_WARNINGACTION)
bool CSendWarningAction::NeedsAnswer() const { return false; }
std::string CSendWarningAction::GetShortKey() const { return "WARN"; }
// Looks only at warnings, so a guarantee towards the same country does not stand in the way.
bool CSendWarningAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && !status->HasWar() && status->GetWarning() == nullptr;
}
bool CSendWarningAction::CanBeSent() const { return HasDiplomat() && IsPossible(); }

// --- military access ------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CMilitaryAccessAction, KW_MILACCESS)
bool CMilitaryAccessAction::NeedsAnswer() const { return GetType() == 0 && IsEstablish(); }
std::string CMilitaryAccessAction::GetShortKey() const { return IsEstablish() ? "MILACC" : "CANCELMILACC"; }
// Asking needs access to be absent and cancelling needs it to be present. The actor's side is
// read, as the actor is the one who gains or gives up the right.
bool CMilitaryAccessAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && status->GetMilitaryAccess() != IsEstablish();
}

KT7_DIPLOMATIC_ACTION_BASICS(COfferMilitaryAccessAction, KW_OFFERMILACCESS)
bool COfferMilitaryAccessAction::NeedsAnswer() const { return GetType() == 0 && IsEstablish(); }
std::string COfferMilitaryAccessAction::GetShortKey() const {
    return IsEstablish() ? "OFFERMILACC" : "REVOKEMILACC";
}
// The mirror of the request above: the recipient is the one who would gain the access, so its side
// of the relation is read.
bool COfferMilitaryAccessAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetRecipient(), GetActor());
    return status && status->GetMilitaryAccess() != IsEstablish();
}
bool COfferMilitaryAccessAction::CanBeSent() const {
    // War is tested here because IsPossible looks only at the access flag. It therefore stops a
    // revocation as well as an offer.
    return HasDiplomat() && !KindAtWar(KindStatus(GetActor(), GetRecipient())) && IsPossible();
}

// --- insult, gift, throne claim -------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CInsultAction, KW_INSULTACTION)
bool CInsultAction::NeedsAnswer() const { return false; }
std::string CInsultAction::GetShortKey() const { return "INSULT"; }
// War with the recipient is the only state that rules out an insult; wars with others do not
// matter.
bool CInsultAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && !status->HasWar();
}
bool CInsultAction::CanBeSent() const { return HasDiplomat() && IsPossible(); }

KT7_DIPLOMATIC_ACTION_BASICS(CSendGiftAction, KW_GIFTACTION)
bool CSendGiftAction::NeedsAnswer() const { return false; }
std::string CSendGiftAction::GetShortKey() const { return "SENDGIFT"; }
// As with the insult, only a war between the two countries stands in the way.
bool CSendGiftAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && !status->HasWar();
}

KT7_DIPLOMATIC_ACTION_BASICS(CClaimThroneAction, KW_CLAIMACTION)
bool CClaimThroneAction::NeedsAnswer() const { return false; }
std::string CClaimThroneAction::GetShortKey() const { return "CLAIM"; }
// The marriage is the whole condition: without one there is no claim, and war is not looked at
// here.
bool CClaimThroneAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && status->HasRoyalMarriage();
}
bool CClaimThroneAction::CanBeSent() const { return HasDiplomat() && IsPossible(); }

// --- loan offer -----------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(COfferLoan, KW_OFFERLOAN)
bool COfferLoan::NeedsAnswer() const { return GetType() == 0; }
std::string COfferLoan::GetShortKey() const { return "OFFERLOAN"; }
// Tests only for war between the two. The amount, duration and interest are not checked here.
bool COfferLoan::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && !status->HasWar();
}

// Two offers match when they concern the same loan id; amount, duration and interest are not
// compared. For another kind of action the cast gives null and the answer is false.
bool COfferLoan::HasSameTerms(const CDiplomaticAction& other) const {
    const auto* loan = dynamic_cast<const COfferLoan*>(&other);
    return loan && loan->m_loan == m_loan;
}

// The base members go first. Each key written here needs its case in ReadToken with the same value
// type, or the term is lost on loading.
void COfferLoan::WriteMembers(CWriter& writer) const {
    CDiplomaticAction::WriteMembers(writer);
    writer.WriteInt(KW_AMOUNT, m_amount);
    writer.WriteInt(KW_DURATION, m_duration);
    writer.WriteInt(KW_INTEREST, m_interest);
    writer.WriteId(KW_LOAN, m_loan);
}

// Called with one key at a time, so the terms may come in any order. A term whose key is absent
// keeps the value it had.
void COfferLoan::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_AMOUNT: reader.ReadInt(m_amount); return;
        case KW_DURATION: reader.ReadInt(m_duration); return;
        case KW_INTEREST: reader.ReadInt(m_interest); return;
        case KW_LOAN: reader.ReadId(m_loan); return;
        // Keys that are not loan terms belong to the base class; without this the common members
        // would not be restored.
        default: CDiplomaticAction::ReadToken(reader, keyId); return;
    }
}

// --- war subsidy ----------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CWarSubsidy, KW_WARSUBSIDY)
bool CWarSubsidy::NeedsAnswer() const { return false; }
std::string CWarSubsidy::GetShortKey() const { return IsEstablish() ? "WAR_SUBSIDIES" : "WARSUB_CANCEL"; }
// Starting needs no subsidy in force and cancelling needs one, as the two flags must differ.
bool CWarSubsidy::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    return status && status->HasSubsidies() != IsEstablish();
}
// Only a war between the payer and the receiver blocks the subsidy; a receiver fighting somebody
// else may still get it. A missing status does not count as war.
bool CWarSubsidy::CanBeSent() const { return !KindAtWar(KindStatus(GetActor(), GetRecipient())) && HasDiplomat(); }

void CWarSubsidy::WriteMembers(CWriter& writer) const {
    CDiplomaticAction::WriteMembers(writer);
    writer.WriteInt(KW_DURATION, m_duration);
    // The amount is a fixed-point number, while the loan and the province sale use an int under
    // the same key. ReadToken has to read it back in the same form.
    writer.WriteFixedPoint(KW_AMOUNT, m_amount);
}

void CWarSubsidy::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DURATION: reader.ReadInt(m_duration); return;
        case KW_AMOUNT: reader.ReadFixedPoint(m_amount); return;
        // Passes the members shared by all actions on to the base class.
        default: CDiplomaticAction::ReadToken(reader, keyId); return;
    }
}

// --- province sale --------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CSellProvince, KW_SELLPROV)
bool CSellProvince::NeedsAnswer() const { return true; }
std::string CSellProvince::GetShortKey() const { return "SELLPROV"; }
// First tests the two countries, then the province if one is set. The seller must be at peace with
// everybody, while the buyer only must not be at war with the seller.
bool CSellProvince::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetActor(), GetRecipient());
    if (!status || status->HasWar() || KindIsAtWarWithAnyone(GetActor())) return false;
    // A negative number means that no particular province is tested, so the answer rests on the
    // countries alone.
    if (m_province < 0) return true;
    const CMap* map = GetMap();
    // Valid numbers run from 1 to the province count less one: with a count of 100, 99 passes
    // while 0 and 100 are refused. This has to come before the lookup, which uses the number
    // directly.
    if (!map || m_province == 0 || m_province >= map->GetProvinceCount()) return false;
    // The leading :: picks the global function, whatever the class itself may declare under that
    // name.
    const CProvince* province = ::GetProvince(m_province);
    // The seller must both own and control the province, so one held by an enemy or by rebels
    // cannot be sold.
    return province && province->GetOwnerTag() == GetActor() && province->GetControllerTag() == GetActor();
}

// Saves the province number as it stands, including a negative one, so an offer without a set
// province stays so after loading.
void CSellProvince::WriteMembers(CWriter& writer) const {
    CDiplomaticAction::WriteMembers(writer);
    writer.WriteInt(KW_PROVINCE, m_province);
    writer.WriteInt(KW_AMOUNT, m_amount);
}

// Restores the number without a range check; IsPossible does that check whenever it is asked.
void CSellProvince::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_AMOUNT: reader.ReadInt(m_amount); return;
        default: CDiplomaticAction::ReadToken(reader, keyId); return;
    }
}

// --- open market --------------------------------------------------------------------------------------------

KT7_DIPLOMATIC_ACTION_BASICS(CMarkedOpenedAction, KW_OPEN_MARKET)
bool CMarkedOpenedAction::NeedsAnswer() const { return true; }
std::string CMarkedOpenedAction::GetShortKey() const { return "OPENMARKET"; }
// Reads the recipient's side, as it is the recipient's market that is to be opened to the actor.
// Once it is open, the action is no longer possible.
bool CMarkedOpenedAction::IsPossible() const {
    const CDiplomacyStatus* status = KindStatus(GetRecipient(), GetActor());
    return status && !status->HasOpenMarket();
}
