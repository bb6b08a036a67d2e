#pragma once
// The 22 kinds of diplomatic action (the base is country/DiplomaticAction.h).
// Each kind names its type keyword, its short keys, whether the recipient
// must answer, what it saves beyond the base keys and when it still fits the
// two countries' relations (IsPossible, the test of the command that carries
// it). A = actor, R = recipient below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/DiplomaticAction.h"
#include "data/ObjectId.h"
#include "country/Loan.h"
#include "diplomacy/PeaceOffer.h"
#include "core/FixedPoint.h"

class CWar;

// A new action of the keyword's class (null for any other keyword).
std::unique_ptr<CDiplomaticAction> CreateDiplomacyActionOfKind(int32_t keyword);

// The slots every kind supplies itself.
#define KT7_DIPLOMATIC_ACTION_KIND()                                      \
    int32_t GetActionType() const override;                               \
    std::unique_ptr<CDiplomaticAction> Clone() const override;            \
    bool NeedsAnswer() const override;                                    \
    std::string GetShortKey() const override;                             \
    bool IsPossible() const override

// Defines the type keyword and the copy of a kind, in the file that holds it.
#define KT7_DIPLOMATIC_ACTION_BASICS(Class, Keyword)                                                         \
    int32_t Class::GetActionType() const { return Keyword; }                                                 \
    std::unique_ptr<CDiplomaticAction> Class::Clone() const { return std::make_unique<Class>(*this); }

// royal_marriage "RM"/"BREAKRM": a proposal needs R's answer, a break none.
// Possible: a proposal while R has no marriage with A, a break while it has.
class CRoyalMarriageAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // Proposal and break have the same conditions.
    bool CanBeSent() const override;
    std::string GetTitle() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // 1 .. 99.
    int32_t GetAIAcceptance() const override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 1 : 0; }
    // An accepted proposal marries the houses, a refused one sours them; a
    // break ends the marriage at once.
    void Resolve() override;
};

// declarewar "WAR": one-way. The succession-war flag and the two lists of
// countries not called to arms are run-time only: not saved, not copied.
class CDeclareWarAction : public CDiplomaticAction {
public:
    CDeclareWarAction() = default;
    CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, bool successionWar,
                      const CKT7Date& date);
    // A copy starts with the flag false and both lists empty.
    CDeclareWarAction(const CDeclareWarAction& other);
    KT7_DIPLOMATIC_ACTION_KIND();
    // A diplomat, A knows R's capital, the envoy home, no war, alliance or
    // union between them, A's stability not below -2, R not the rebels, no
    // regent, A no junior partner, and a subject only against its overlord.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    // R's name, the cost lines, then who stands by R: allies, guarantors,
    // the emperor, warners and an unallied overlord.
    std::string GetDescription() const override;
    // Pays the cost, starts the war, settles badboy, distrust, casus belli
    // and ties, and calls both sides' protectors and allies to arms.
    void Resolve() override;
    bool IsSuccessionWar() const { return m_successionWar; }
    std::vector<CCountryTag>& GetActorExclusions() { return m_actorExclusions; }
    std::vector<CCountryTag>& GetRecipientExclusions() { return m_recipientExclusions; }
    // The stability A loses by declaring, in thousandths, with one line per
    // reason appended to the text ("\xA7R-n: \xA7W" + reason + "\n"); 0 and no
    // line for a succession war. A waived casus belli drops only that reason.
    virtual void GetStabilityCost(CFixedPoint& cost, std::string& text, bool casusBelliWaived) const;
    // Calls x's allies to arms against y, in table order, when the two state
    // religions agree in their annex flag; the side's exclusion list and an
    // ally at war with y already are passed over. The calls run at once.
    void CallAlliesToArms(const CCountryTag& x, const CCountryTag& y);
    // A human plays the country in a single-player game and its badboy is
    // above its limit.
    static bool IsHumanOverBadboyLimit(const CCountryTag& country);

private:
    bool m_successionWar = false;
    std::vector<CCountryTag> m_actorExclusions;
    std::vector<CCountryTag> m_recipientExclusions;
};

// requestpeace "PEACE": the terms under the key terms; answered while type 0.
// Possible while A and R fight one war with both sides manned, one of them
// leads a side, neither's overlord fights the other in it and neither is
// the war's succession country (RequestPeaceAction.cpp).
class CRequestPeaceAction : public CDiplomaticAction {
public:
    CRequestPeaceAction() = default;
    CRequestPeaceAction(const CCountryTag& actor, const CCountryTag& recipient, const CPeaceOffer& terms,
                        const CKT7Date& date);
    // A copy weighs the better mark anew for its actor against its recipient.
    CRequestPeaceAction(const CRequestPeaceAction& other);
    KT7_DIPLOMATIC_ACTION_KIND();
    int32_t GetOfferKind() const override { return 2; }
    CPeaceOffer& GetTerms() { return m_terms; }
    const CPeaceOffer& GetTerms() const { return m_terms; }
    bool HasSameTerms(const CDiplomaticAction& other) const override;
    // Besides the sending conditions, every province, core, released country
    // and vassal of the terms is a candidate for the pair.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    // Ids on the map, known tags, a treasury that can be booked.
    bool HasValidTerms() const override;
    // 0 or 100, never between.
    int32_t GetAIAcceptance() const override;
    // A recipient that holds no province takes a computer's terms, or a
    // demand worth at most 100, without being asked.
    bool IsAcceptedAtOnce() const;
    void AskRecipient(CKT7Idler& screen) const override;
    // A refusal of terms marked better costs the recipient; an acceptance
    // makes the peace on the terms.
    void Resolve() override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    const CWar* FindWar() const;
    void ResolveAccepted(int32_t player);

    CPeaceOffer m_terms;
};

// allianceaction "ALLIANCE"/"CANCELALIANCE": an offer needs an answer.
class CAllianceAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // Not held to 0 .. 100: it can fall below 0 or pass 100.
    int32_t GetAIAcceptance() const override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 3 : 0; }
    void Resolve() override;
};

// embargoaction "EMBARGO"/"REVOKEEMBARGO": one-way.
class CEmbargoAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // Sets or clears A's refusal to trade with R.
    void Resolve() override;
};

// tradeagreementaction "TRADE"/"CANCELTRADE": answered while type 0.
class CTradeAgreementAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // Ignores value: only proposals are put to a computer. 0 at war.
    int32_t GetAIAcceptance() const override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 4 : 0; }
    void Resolve() override;
};

// annexationaction "ANNEX": an overlord asks its vassal; answered while type 0.
class CDemandAnnexationAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // A diplomat; R nobody's subject or A's; R at peace; one religion group;
    // A R's overlord at 190.000 or more; the vassal relation older than ten
    // years (strictly, to the microsecond).
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // 0 at war or below 190.000; else R's stability, A's badboy, the
    // vassal's years, culture groups, provinces and A's diplomacy.
    int32_t GetAIAcceptance() const override;
    // The diplomacy view builds the demand with value false, so the vassal is
    // asked whatever value holds.
    int32_t GetOfferKind() const override { return 5; }
    // Accepted: A gains prestige, pays for it with the empire's members and
    // its other vassals (whose relations start again today), fires
    // on_diplomatic_annex and takes R whole. Refused: a human A's relation
    // with R falls by 50.0.
    void Resolve() override;
    // The vassal relation's start moved on ten years of 365 days (the
    // default date when no dependency links the pair).
    CKT7Date GetAnnexationDate() const;
};

// vassalaction "VASSAL", ended by "CANCELVASSAL" (A the overlord) or
// "BREAKVASSAL" (A the vassal); an offer is answered while type 0.
class CVassalAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // An offer: the offer test (married, allied, R at peace, 190.000 or
    // more). An end: no truce, an overlord of non-negative prestige, or the
    // vassal; the offer test lets an end through as well.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // 0 at war, for a pair already bound, and for R of no province or of
    // more than three; else the ratios of provinces, strength and income.
    int32_t GetAIAcceptance() const override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 6 : 0; }
    // Accepted: R becomes A's vassal and keeps no alliance, warning or
    // guarantee with a third country. Refused: -30.0. An end: a vassal
    // breaks away (stability, badboy, -100.0) or is released (-50.0).
    void Resolve() override;
    // The offer test: a royal marriage and an alliance link the pair, R is
    // at war with nobody and A stands at 190.000 or more with R.
    bool HasOfferTerms() const;
};

// guaranteeaction "GUARANT": one-way.
class CGuaranteeAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // A guarantees R (value is not read): +10.0.
    void Resolve() override;
};

// warningaction "WARN": one-way.
class CSendWarningAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // A warns R (value is not read): -10.0.
    void Resolve() override;
};

// milaccess "MILACC"/"CANCELMILACC": A asks for access through R's land.
class CMilitaryAccessAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // A diplomat, no war between them; a give-up also needs every unit of A
    // out of R's land.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    int32_t GetAIAcceptance() const override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 7 : 0; }
    // Accepted: access(A->R) and +10.0. Refused: -10.0 unless both are
    // computer-run. Given up: R's distrust of A, -20.0, access(A->R) off.
    void Resolve() override;
    // A unit of A stands in a province R owns.
    bool HasTroopsInside() const;
};

// offermilaccess "OFFERMILACC"/"REVOKEMILACC": A opens its own land to R.
class COfferMilitaryAccessAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    int32_t GetAIAcceptance() const override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 8 : 0; }
    // Accepted: access(R->A) and +10.0. Refused: -10.0. Revoked: -20.0
    // unless both are computer-run, access off both ways.
    void Resolve() override;
};

// insultaction "INSULT": one-way.
class CInsultAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // -50.0 between the two, R distrusts A by 1 more and gains a casus belli
    // on A, A loses 0.010 prestige.
    void Resolve() override;
};

// giftaction "SENDGIFT": one-way.
class CSendGiftAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // The price, 6.600 .. 60.000: 20.000 times A's cities over twelve, times
    // R's cities over A's, raised by R's ruler's diplomacy; see the file.
    CFixedPoint GetGiftAmount() const;
    std::string GetTitle() const override;
    // A diplomat, the price in the treasury, no war between the two.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // The price moves from A to R; the relation changes by 5.0 + 0 .. 14.0
    // (one draw of the counted stream) + 2.0 per point of A's ruler's
    // diplomacy + A's diplomatic skill modifier, which may be negative.
    void Resolve() override;
};

// claimaction "CLAIM": one-way, between married houses.
class CClaimThroneAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // A loses 25.0 with every country married to it and another 25.0 with
    // every country whose capital is in the empire when R's is; A gains a
    // casus belli on R, 1.0 badboy and 0.020 prestige; R distrusts A by 1.
    void Resolve() override;
};

// callaction "CALL": A calls R into its war against the enemy (key versus);
// answered while type 0. A call sends no envoy.
class CCallAllyAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    CCallAllyAction(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus,
                    const CKT7Date& date);
    KT7_DIPLOMATIC_ACTION_KIND();
    std::string GetRefusalReason() const override;
    // Joined by the cost R would pay to declare on the enemy, when A attacks.
    std::string GetDescription() const override;
    // 100 for A's overlord, vassal or union partner; else R's ties with
    // both, its weights, trust, A's diplomacy and the cost of joining.
    int32_t GetAIAcceptance() const override;
    // A union partner accepts at once (this machine holds the recipient);
    // another is asked while the war still lacks it.
    void AskRecipient(CKT7Idler& screen) const override;
    // Accepted: R joins A's side and breaks with the enemies. Refused: R
    // loses trust, its bonds with A and up to 0.750 prestige.
    void Resolve() override;
    // The revolt strength of joining a war at the stability and cost: the
    // whole points by which the cost takes R below -3.0.
    static int32_t GetJoiningRevoltStrength(CFixedPoint stability, CFixedPoint cost);
    int32_t GetOfferKind() const override { return IsEstablish() ? 9 : 0; }
    const CCountryTag& GetVersus() const { return m_versus; }
    void SetVersus(const CCountryTag& tag) { m_versus = tag; }
    CCountryTag GetEnemy() const override { return m_versus; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CCountryTag m_versus;
};

// offerloan "OFFERLOAN": amount, duration, interest and the loan's id;
// answered while type 0. The answer must name the offered loan.
//
// The loan of an offer belongs to its open proposal: executing the offer
// gives it a synchronised id, and the open proposal's copy makes the loan of
// its terms (due the stamp plus the duration in months). The accepted answer
// hands that loan to the borrower and registers it under its id; refused,
// replaced or dropped with the proposal, it is deleted unregistered. A copy
// (a command's, a pending one) never holds a loan but the one attached for
// weighing the offer.
class COfferLoan : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    // The copy holds no loan.
    COfferLoan(const COfferLoan& other);
    ~COfferLoan() override;
    KT7_DIPLOMATIC_ACTION_KIND();
    // No war, a diplomat, the terms in range and no loan named yet.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // 100 (the borrower takes it) or 0; 0 without a held loan.
    int32_t GetAIAcceptance() const override;
    // The borrower's tests of the held loan that fail, bit n for step n:
    // 1 relation, 2 weights, 4 rate, 5 debt, 6 interest, 7 rich, 8 cost
    // over the term, 9 term, 10 small sum, 11 a lender that borrows; bit 0
    // when no loan is held. Every test runs but an interest-free loan skips
    // 4 .. 11, and a borrowing lender ends the tests.
    uint32_t GetFailedLoanTests() const;
    // The acceptance of a copy holding a loan of the offer's terms.
    int32_t GetAnswerAcceptance() const override;
    // 0 .. 2,147,482 ducats, interest 0 .. 2,147,482, 0 .. 1200 months.
    bool HasValidTerms() const override;
    // Makes the loan of the terms; false without a loan id.
    bool OnOpened(const CKT7Date& stamp) override;
    // The offer draws the loan's id; the accepted answer binds the open
    // proposal's loan to R with its money; see the file.
    void Resolve() override;
    // A copy holding an unregistered loan of the terms, due the action's
    // date plus the duration.
    std::unique_ptr<COfferLoan> WithLoanOfTerms() const;
    const CLoan* GetHeldLoan() const { return m_held.get(); }
    int32_t GetOfferKind() const override { return 10; }
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t amount) { m_amount = amount; }
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t duration) { m_duration = duration; }
    int32_t GetInterest() const { return m_interest; }
    void SetInterest(int32_t interest) { m_interest = interest; }
    const CId& GetLoanId() const { return m_loan; }
    void SetLoanId(const CId& id) { m_loan = id; }
    bool HasSameTerms(const CDiplomaticAction& other) const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_amount = 0;
    int32_t m_duration = 0;
    int32_t m_interest = 0;
    CId m_loan;
    std::unique_ptr<CLoan> m_held;
};

// warsubsidy "WAR_SUBSIDIES"/"WARSUB_CANCEL": duration and a fixed-point
// amount; one-way.
class CWarSubsidy : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    bool CanBeSent() const override;
    // No negative amount, 0 .. 1200 months.
    bool HasValidTerms() const override;
    // Starts (a subsidies relation carrying amount and duration) or stops
    // the payments; only R's player hears of it.
    void Resolve() override;
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t duration) { m_duration = duration; }
    CFixedPoint GetAmount() const { return m_amount; }
    void SetAmount(CFixedPoint amount) { m_amount = amount; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_duration = 0;
    CFixedPoint m_amount;
};

// sellprov "SELLPROV": the province (below 0 none chosen yet) and its price
// in whole ducats; always answered.
class CSellProvince : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // A diplomat, then IsPossible with a province of the map chosen.
    bool CanBeSent() const override;
    // A province of the map (1 .. count - 1), a price of 0 .. 2,147,482.
    bool HasValidTerms() const override;
    bool HasSameTerms(const CDiplomaticAction& other) const override;
    // R's wish to buy, see the file.
    int32_t GetAIAcceptance() const override;
    // The accepted sale hands the province to R for the price.
    void Resolve() override;
    int32_t GetOfferKind() const override { return 11; }
    int32_t GetProvince() const { return m_province; }
    void SetProvince(int32_t province) { m_province = province; }
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t amount) { m_amount = amount; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_province = -1;
    int32_t m_amount = 0;
};

// open_market "OPENMARKET": A asks R to open its market; always answered.
class CMarkedOpenedAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // R stands at 50.000 or more with A, and A has a diplomat.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    // 1 .. 99.
    int32_t GetAIAcceptance() const override;
    // Accepted, R's market opens to A; only A's player hears the answer.
    void Resolve() override;
    int32_t GetOfferKind() const override { return IsEstablish() ? 13 : 0; }
};

// call_crusade_action "CALL_CRUSADE": the papacy's controller calls a
// crusade on R; one-way. Possible while A holds the curia.
class CCallCrusadeAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // A diplomat, no crusade running, R of another religion group, a year
    // before the last year of papal actions, R in reach (the curia is the
    // command's test, IsPossible).
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    int32_t GetAIAcceptance() const override { return 100; }
    // R becomes the crusade's target from today (a running crusade is
    // replaced) and A's relation with R falls by 100.0.
    void Resolve() override;
};

// excommunicate_action "EXCOMMUNICATE"/"REVOKE_EXCOMMUNICATE": the papacy's
// controller excommunicates R's ruler or lifts it; one-way. Possible while A
// holds the curia.
class CExcommunicateAction : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;
    KT7_DIPLOMATIC_ACTION_KIND();
    // A diplomat, R ruled by no regent, R of A's religion; lifting then
    // needs R's ruler excommunicated, excommunicating a year before the last
    // year of papal actions, the interval run out, another ruler than A's,
    // R neither the defender of its faith, the papal state nor a junior
    // partner, and the papal state landless or at most 100.000 in R's
    // favour.
    bool CanBeSent() const override;
    std::string GetRefusalReason() const override;
    std::string GetDescription() const override;
    int32_t GetAIAcceptance() const override { return 100; }
    // The interval restarts; an excommunication costs A 100.0 with R, gives
    // R distrust and a casus belli on A, flags every country R's ruler rules
    // and costs each landed co-religionist of R 50.0 with it; a revocation
    // gives A 50.0, clears the flags and gives each co-religionist 25.0.
    void Resolve() override;
};
