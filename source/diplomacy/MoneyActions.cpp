// The actions that move money, land or trade rights between two countries:
// the loan offer, the war subsidies, the sale of a province and the request
// to open a market. Their texts, their terms' ranges, a computer's answer
// and what they do. Their messages reach fewer players than the common rule
// (ShowDiplomaticOutcome): each says below whom.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace {

// The most whole ducats a sum may hold: the sale's (price + 1) x 1000 still
// fits in 32 bits.
constexpr int32_t kMaxWholeSum = std::numeric_limits<int32_t>::max() / 1000 - 1;
// The longest term in months: a century.
constexpr int32_t kMaxTermMonths = 1200;
// Ledger categories.
constexpr int32_t kIncomeLoan = 7;
// A category of its own keeps money from land sales out of the borrowed income that
// GetFailedLoanTests looks at.
constexpr int32_t kIncomeSale = 11;
constexpr int32_t kExpenseLoan = 14;
constexpr int32_t kExpenseSale = 22;

// The upper limit works out as 2147482, and (2147482 + 1) x 1000 = 2147483000 still fits. Zero is
// allowed.
bool IsWholeSum(int32_t value) { return value >= 0 && value <= kMaxWholeSum; }
bool IsTerm(int32_t months) { return months >= 0 && months <= kMaxTermMonths; }

// Days are ignored, so the last day of one month and the first of the next are a month apart. Only
// differences of two such numbers are used.
int32_t LoanTotalMonths(const CKT7Date& date) { return date.GetYear() * 12 + date.GetMonth(); }

// Holds the value at the 32-bit limits instead of letting it wrap: 3000000000 becomes 2147483647.
CFixedPoint Thousandths(int64_t value) {
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max())));
}

// This machine's player's country (null without one).
const CCountry* LocalCountry() {
    const int32_t player = GetPlayerCountryIndex();
    return player > 0 && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
}

// A tag with index 0 is no country, so it must not match when there is no player and the player
// index is 0 as well.
bool IsLocal(const CCountryTag& tag) { return tag.GetIndex() != 0 && GetPlayerCountryIndex() == tag.GetIndex(); }

// The player's country's text parameters followed by the extra ones.
MessageParameterList LocalParameters(const CCountry& local, const std::vector<SMessageParameter>& extra) {
    MessageParameterList parameters = local.UpdateTextParameters();
    for (const SMessageParameter& parameter : extra) parameters.Append(parameter);
    return parameters;
}

// Builds the text from the local country's parameters, so callers must have tested LocalCountry
// for null first.
void ShowTo(const CCountry& local, const char* key, const std::vector<SMessageParameter>& extra,
            const CCountryTag& first, const CCountryTag& second, CProvince* where = nullptr) {
    ShowMessage(CMessage(FindMessageType(key), LocalParameters(local, extra), first, where, second));
}

// Falls back to the tag's own name when no country is found, so a message still names the party.
std::string NameOf(const CCountryTag& tag) {
    const CCountry* country = FindTermCountry(tag);
    return country ? country->GetName() : tag.GetName();
}

// The province of the map with the id (null outside 1 .. count - 1).
CProvince* MapProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id < 1 || id >= map->GetProvinceCount()) return nullptr;
    return ::GetProvince(id);
}

}  // namespace

// --- loan offer -----------------------------------------------------------------------------------------

COfferLoan::COfferLoan(const COfferLoan& other)
    : CDiplomaticAction(other), m_amount(other.m_amount), m_duration(other.m_duration),
      m_interest(other.m_interest), m_loan(other.m_loan) {}

// The copy constructor passes on the terms and the id but not m_held, so each offer owns its loan
// alone and a copy starts without one.
COfferLoan::~COfferLoan() = default;

// An offer that already carries a loan id has been resolved once and cannot be sent again.
bool COfferLoan::CanBeSent() const { return IsPossible() && HasDiplomat() && HasValidTerms() && m_loan.IsNull(); }

// Keeps the sums small enough for the later multiplication by 1000, and the term short enough for
// the due date.
bool COfferLoan::HasValidTerms() const { return IsWholeSum(m_amount) && IsWholeSum(m_interest) && IsTerm(m_duration); }

std::string COfferLoan::GetRefusalReason() const {
    return LocaliseActionKey(IsAtWarWith(GetActor(), GetRecipient()) ? "OFFER_LOAN_HAS_WAR" : "OFFER_LOAN_DESCR");
}

std::string COfferLoan::GetDescription() const { return LocaliseActionKey("OFFER_LOAN_REQ_DESCR"); }

// Depends on Resolve having run with type 0 before, as that sets the id. If it returns false no
// loan has been made.
bool COfferLoan::OnOpened(const CKT7Date& stamp) {
    if (m_loan.IsNull() || !HasValidTerms()) return false;
    // Unregistered until it is bound: nothing can name an offered loan.
    m_held = std::make_unique<CLoan>(GetActor(), CId(), m_interest, m_amount, 0, false);
    // The term runs from the day the offer is opened, not from the day it is accepted: time spent
    // waiting for an answer shortens the loan.
    CKT7Date due = stamp;
    due.AddMonths(m_duration);
    m_held->SetExpiryDate(due);
    return true;
}

// Gives a copy the loan that OnOpened would make, dated from the action instead of the opening
// stamp. This offer stays as it was, and the copy's loan is never registered.
std::unique_ptr<COfferLoan> COfferLoan::WithLoanOfTerms() const {
    auto copy = std::make_unique<COfferLoan>(*this);
    copy->m_held = std::make_unique<CLoan>(GetActor(), CId(), m_interest, m_amount, 0, false);
    CKT7Date due = GetDate();
    due.AddMonths(m_duration);
    copy->m_held->SetExpiryDate(due);
    return copy;
}

int32_t COfferLoan::GetAnswerAcceptance() const {
    // An opened offer is judged by the loan it holds. Any other is judged through a temporary
    // copy, because GetFailedLoanTests fails at once when there is no loan.
    if (m_held) return GetAIAcceptance();
    return WithLoanOfTerms()->GetAIAcceptance();
}

// There is no scale here: a single failed test turns 100 into 0.
int32_t COfferLoan::GetAIAcceptance() const { return GetFailedLoanTests() == 0 ? 100 : 0; }

// Returns a bit mask in which bit n stands for failed test n, and 0 means acceptable. Bit 0 alone
// means that there was no loan or borrower to test, and bit 3 is not used. Failing tests 1 and 4
// gives 2 + 16 = 18.
uint32_t COfferLoan::GetFailedLoanTests() const {
    const CLoan* loan = m_held.get();
    CCountry* borrower = GetRecipientCountry();
    if (!loan || !borrower) return 1u;
    const CCountryTag& lender = loan->GetLender();
    const CCountry* lenderCountry = FindTermCountry(lender);
    uint32_t failed = 0;
    const auto fail = [&failed](int32_t step) { failed |= 1u << step; };
    const CDiplomacyStatus* towardsLender = FindTermStatus(GetRecipient(), lender);
    // A relation of exactly -50 still passes, and so does a missing status.
    if (towardsLender && towardsLender->GetValue() < CFixedPoint(-50000)) fail(1);
    const CAIStrategy& strategy = borrower->GetAIStrategy();
    if (strategy.GetProtect(lender) - strategy.GetBefriend(lender) < 0) fail(2);
    // Turns whole percent into a fraction: an interest of 5 becomes 0.05, held as 50 thousandths.
    // Test 4 therefore fails above 25 percent.
    const CFixedPoint rate = FixedDividedBy(Thousandths(1000LL * loan->GetInterest()), CFixedPoint(100000));
    // An interest-free loan costs nothing: the relation alone decides.
    if (rate.GetRaw() <= 0) return failed;
    const CFixedPoint amount = Thousandths(1000LL * loan->GetAmount());
    const CFixedPoint treasury = borrower->GetTreasury();
    const CFixedPoint income = borrower->GetEstimatedMonthlyIncome();
    if (rate > CFixedPoint(250)) fail(4);
    // Added up in 64 bits, because several large loans together could exceed 32. The new loan
    // counts along with those already held.
    int64_t owed = amount.GetRaw();
    for (const auto& held : borrower->GetLoans()) owed += 1000LL * held->GetAmount();
    // The limit is the treasury plus 250 months of income: with 100 in hand and 4 a month, debts
    // up to 1100 pass.
    if (owed > static_cast<int64_t>(treasury.GetRaw()) + FixedMultiply(income, CFixedPoint(250000)).GetRaw()) fail(5);
    const CFixedPoint perPeriod = FixedMultiply(rate, amount);
    const CFixedPoint yearly = FixedMultiply(income, CFixedPoint(12000));
    // One interest payment may not exceed a year's income. At 5 percent a loan of 200 costs 10,
    // against 48 for an income of 4 a month.
    if (perPeriod > yearly) fail(6);
    // A borrower with a year's income in hand needs no money.
    if (treasury > yearly) fail(7);
    const int32_t monthsLeft = LoanTotalMonths(loan->GetExpiryDate()) - LoanTotalMonths(GetCurrentGameDate());
    // Counts one interest payment for each month left and fails if they add up to more than the
    // loan itself. At 5 percent a loan of 200 passes with 20 months left (200) and fails with 21
    // (210).
    if (static_cast<int64_t>(monthsLeft) * perPeriod.GetRaw() > amount.GetRaw()) fail(8);
    // Together with test 8 this leaves a window: at 5 percent only 12 to 20 months left are
    // accepted.
    if (monthsLeft < 12) fail(9);
    // Less than four months' income is not worth borrowing: with 4 a month the least is 16.
    if (amount < FixedMultiply(income, CFixedPoint(4000))) fail(10);
    // A lender living on borrowed money finds no taker.
    if (lenderCountry) {
        const CLedger::Table& last = lenderCountry->GetLedger().GetLastMonthIncome();
        const CFixedPoint borrowed =
            kIncomeLoan < static_cast<int32_t>(last.size()) ? last[kIncomeLoan] : CFixedPoint(0);
        // Fails when last month's loan income was above a tenth of the lender's estimated monthly
        // income. A missing ledger slot was read as zero above, and an unknown lender skips the
        // test.
        if (borrowed > FixedMultiply(lenderCountry->GetEstimatedMonthlyIncome(), CFixedPoint(100))) fail(11);
    }
    return failed;
}

void COfferLoan::Resolve() {
    CCountry* borrower = GetRecipientCountry();
    if (!borrower || !GetActorCountry()) return;
    // The first of two passes: sending only reserves the id. An answer comes back later with type
    // 2 for yes, and is then handled below.
    if (GetType() == 0) {
        // The open proposal made of this offer makes the loan under the id.
        if (CGameState* game = GetGameState()) m_loan = game->CreateSynchronisedId();
        return;
    }
    // The loan belongs to the open proposal, not to this answer, so the matching proposal must be
    // found first. Without one, or if its loan is already gone, nothing happens.
    auto* record = dynamic_cast<COfferLoan*>(GetGameDiplomacy().GetOpenProposals().FindMatch(*this));
    if (!record || !record->m_held) return;
    // Copied by value, since the loan it comes from changes hands below while the tag is needed to
    // the end.
    const CCountryTag lender = record->m_held->GetLender();
    const CCountry* local = LocalCountry();
    const char* key = nullptr;
    std::string other;
    // Only the two parties' players are told, and each sees the name of the other side. For anyone
    // else the key stays null and no message is shown.
    if (IsLocal(GetRecipient())) {
        key = GetType() == 2 ? "ACCEPTLOAN" : "DECLINELOAN";
        other = NameOf(lender);
    } else if (IsLocal(lender)) {
        key = GetType() == 2 ? "ACCEPTLOANOTHER" : "DECLINELOANOTHER";
        other = borrower->GetName();
    }
    if (GetType() == 2) {
        // Taking the loan out empties the proposal, so a second acceptance finds nothing and
        // cannot pay out twice.
        std::unique_ptr<CLoan> loan = std::move(record->m_held);
        // The id is one of the synchronised stream's; an object already
        // registered under it keeps it, and the loan goes unnamed.
        if (FindObjectById(m_loan) == nullptr) loan->SetId(m_loan);
        // Must be read before the loan is handed to the borrower, as the pointer is empty after
        // that.
        const CFixedPoint money = Thousandths(1000LL * loan->GetAmount());
        borrower->AddLoan(std::move(loan));
        borrower->AddIncome(kIncomeLoan, money);
        // A lender that cannot be found is not charged, but the borrower still receives the money
        // and the debt.
        if (CCountry* lenderCountry = FindTermCountry(lender)) lenderCountry->AddExpense(kExpenseLoan, money);
        borrower->ChangePrestige(CFixedPoint(-20));
    }
    if (key && local)
        ShowTo(*local, key, {{"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")}, {"OTHER", other}}, GetRecipient(),
               lender);
}

// --- war subsidies --------------------------------------------------------------------------------------

bool CWarSubsidy::HasValidTerms() const { return m_amount.GetRaw() >= 0 && IsTerm(m_duration); }

// Does not look at the type: starting and withdrawing subsidies are one-way and wait for no
// answer.
void CWarSubsidy::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (IsEstablish()) {
        CRelation* relation = CreateTermRelation<CSubsidies>(a, r, GetDate());
        // If the relation was not created or is of another kind, the cast gives null and the terms
        // are not written.
        if (auto* subsidies = dynamic_cast<CSubsidies*>(relation)) {
            subsidies->SetAmount(m_amount);
            subsidies->SetDuration(m_duration);
        }
    } else {
        // A late or repeated withdrawal finds no subsidy: nothing to end,
        // nothing to tell.
        CDiplomacyStatus* theirs = FindTermStatus(r, a);
        // Looked up from the recipient's side, although the actor is the one who pays.
        CRelation* subsidies = theirs ? theirs->GetSubsidies() : nullptr;
        if (!subsidies) return;
        RemoveGameRelation(subsidies);
    }
    // Starting and ending share this message, and only the recipient's player gets it.
    const CCountry* local = LocalCountry();
    if (!local || !IsLocal(r)) return;
    ShowTo(*local, "WARSUBSIDIES",
           {{"RECIPIENT", recipient->GetName()},
            {"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")},
            {"VALUE", FloatToStringFixed(static_cast<float>(m_amount.GetRaw()) / 1000.0f, 2)},
            {"ACTOR", actor->GetName()},
            {"DURATION", std::to_string(m_duration)}},
           a, r);
}

// --- province sale --------------------------------------------------------------------------------------

bool CSellProvince::CanBeSent() const { return HasDiplomat() && HasValidTerms() && IsPossible(); }

// GetAIAcceptance and Resolve multiply the price by 1000 in 32 bits, which this limit makes
// possible.
bool CSellProvince::HasValidTerms() const { return MapProvince(m_province) != nullptr && IsWholeSum(m_amount); }

// Province and price must both match, so the same province at a new price is a different proposal.
// An action of another kind never matches.
bool CSellProvince::HasSameTerms(const CDiplomaticAction& other) const {
    const auto* sale = dynamic_cast<const CSellProvince*>(&other);
    return sale && sale->m_province == m_province && sale->m_amount == m_amount;
}

// Adds up points in thousandths and returns them whole. Bad data gives 0, but the sum itself is
// not bounded and may be negative.
int32_t CSellProvince::GetAIAcceptance() const {
    const CProvince* province = MapProvince(m_province);
    CCountry* buyer = GetRecipientCountry();
    if (!province || !buyer || !IsWholeSum(m_amount)) return 0;
    const CCountryTag& r = GetRecipient();
    // Value for money: 25 times the base tax over the price plus one. Tax 4 at a price of 4 gives
    // 100 / 5 = 20 points, at 49 only 2. The added one keeps a free province from dividing by
    // zero.
    CFixedPoint v = FixedDividedBy(FixedMultiply(province->GetBaseTax(), CFixedPoint(25000)),
                                   CFixedPoint((m_amount + 1) * 1000));
    // Held between 1 and 40 points, so that a low price alone cannot outweigh everything that
    // follows.
    v = CFixedPoint(std::max(std::min(v.GetRaw(), 40000), 1000));
    const bool hasCore = province->HasCore(r);
    if (hasCore) v += CFixedPoint(20000);
    const CCulture* culture = province->GetCulture();
    const CCulture* primary = buyer->GetPrimaryCulture();
    // Only the first matching case counts: the buyer's own culture, then one of the same group,
    // then the penalty for one not accepted. An accepted culture of another group changes nothing.
    if (culture && culture == primary)
        v += CFixedPoint(25000);
    else if (culture && primary && culture->GetGroup() && culture->GetGroup() != GetNullCultureGroup() &&
             culture->GetGroup() == primary->GetGroup())
        v += CFixedPoint(10000);
    else if (!buyer->HasAcceptedCulture(culture))
        v -= CFixedPoint(20000);
    const CReligion* faith = province->GetReligion();
    const CReligion* state = buyer->GetReligion();
    // A different religion within the same group counts neither way.
    if (faith && faith == state)
        v += CFixedPoint(10000);
    else if (faith && state && faith->GetGroup() != state->GetGroup())
        v -= CFixedPoint(10000);
    if (province->HasNeighborOwnedBy(r)) {
        v += CFixedPoint(10000);
        // A free province next to the buyer's land is taken at once, before the deductions below
        // can count against it.
        if (m_amount == 0) return 100;
    } else if (!province->IsOwnedPort() && !hasCore) {
        // Land that the buyer neither borders nor has a core on, and that is no port, is all but
        // ruled out by this deduction.
        v -= CFixedPoint(99000);
    }
    // Each core on the province costs a point, the buyer's own included.
    v -= CFixedPoint(1000 * static_cast<int32_t>(province->GetCores().size()));
    const int32_t conquer = buyer->GetAIStrategy().GetConquerValue(m_province);
    // Half the strategy's value, at most 100 points: 60 adds 30, while 250 adds 100 and not 125.
    v += CFixedPoint(1000 * std::min(conquer / 2, 100));
    const CFixedPoint treasury = buyer->GetTreasury();
    // Paying more than the treasury costs points by the share that is lacking. A price of 150
    // against 99 gives 150 / 100 - 1 = 0.5, so 50 points are taken off.
    if (m_amount > treasury.GetRaw() / 1000) {
        const CFixedPoint q =
            FixedDividedBy(CFixedPoint(1000 * m_amount), treasury + CFixedPoint(1000)) - CFixedPoint(1000);
        // For a buyer in debt the quotient can be negative: a treasury of -5 makes the divisor -4.
        // Subtracting that would raise the score, so the answer is 0.
        if (q.GetRaw() < 0) return 0;
        v -= FixedMultiply(q, CFixedPoint(100000));
    }
    return v.GetRaw() / 1000;
}

void CSellProvince::Resolve() {
    CCountry* seller = GetActorCountry();
    CCountry* buyer = GetRecipientCountry();
    CProvince* province = MapProvince(m_province);
    // Type 0 is the offer being sent, which changes nothing yet. Type 1 is a refusal, and what
    // remains is carried out as a sale.
    if (!seller || !buyer || !province || GetType() == 0) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    const CCountry* local = LocalCountry();
    const std::vector<SMessageParameter> extra = {{"RECIPIENT", buyer->GetName()},
                                                  {"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")},
                                                  {"VALUE", std::to_string(m_amount)},
                                                  {"PROVINCE", province->GetName()},
                                                  {"PROV", province->GetName()},
                                                  {"ACTOR", seller->GetName()}};
    if (GetType() == 1) {
        // A refusal is told to the seller's player alone.
        if (local && IsLocal(a)) ShowTo(*local, "THEYDECLINESELLPROV", extra, a, r);
        return;
    }
    seller->ChangePrestige(CFixedPoint(-10));
    // Every player hears of a sale, whatever it knows of the two.
    if (local) ShowTo(*local, IsLocal(r) ? "SELLPROV" : IsLocal(a) ? "WESELLPROV" : "OTHERSELLPROV", extra, a, r);
    // The seller gives up its core along with the land.
    province->RemoveCore(a, true);
    const CFixedPoint price(1000 * m_amount);
    seller->AddIncome(kIncomeSale, price);
    buyer->AddExpense(kExpenseSale, price);
    // The owner changes last, so the message, the core and the payments are all dealt with while
    // the province is still the seller's.
    province->ChangeOwner(r, GetCurrentGameDate(), true);
}

// --- open market ----------------------------------------------------------------------------------------

namespace {

// Looks at the recipient's relation towards the actor, which must be at least 50; exactly 50 is
// enough. Without a status the answer is no.
bool IsFavouredEnoughForMarket(const CCountryTag& actor, const CCountryTag& recipient) {
    const CDiplomacyStatus* theirs = FindTermStatus(recipient, actor);
    return theirs && theirs->GetValue() >= CFixedPoint(50000);
}

}  // namespace

// The same relation test picks the texts below, so the tooltip and the button agree about it.
bool CMarkedOpenedAction::CanBeSent() const {
    return IsFavouredEnoughForMarket(GetActor(), GetRecipient()) && HasDiplomat();
}

std::string CMarkedOpenedAction::GetRefusalReason() const {
    return LocaliseActionKey(IsFavouredEnoughForMarket(GetActor(), GetRecipient()) ? "MARKETOPEN"
                                                                                   : "OPEN_MARKET_LOW_REL_DESC");
}

std::string CMarkedOpenedAction::GetDescription() const {
    return LocaliseWithRecipient(IsFavouredEnoughForMarket(GetActor(), GetRecipient()) ? "OPEN_MARKET_DESC"
                                                                                       : "OPEN_MARKET_LOW_REL_DESC");
}

int32_t CMarkedOpenedAction::GetAIAcceptance() const {
    const CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    // The lowest score rather than 0, in line with the bounds at the end.
    if (!actor || !recipient) return 1;
    // A relation of 60 gives 260 / 4 = 65. A shared culture makes it 90, and a ruler of 5 adds 15
    // for 105, which the bounds cut to 99.
    int32_t s = (TermRelation(FindTermStatus(GetRecipient(), GetActor())) + 200) / 4;
    if (actor->GetPrimaryCulture() && actor->GetPrimaryCulture() == recipient->GetPrimaryCulture()) s += 25;
    // Counted in full here, whereas the military access answers take only a half or a quarter of
    // it.
    s += recipient->GetAIStrategy().GetProtect(GetActor());
    s += 3 * TermRulerDIP(*actor) + TermSkill(*actor, 3.0f);
    // Within 1 to 99 the score never reaches either end of the scale.
    return std::clamp(s, 1, 99);
}

void CMarkedOpenedAction::Resolve() {
    CCountry* actor = GetActorCountry();
    CCountry* recipient = GetRecipientCountry();
    if (!actor || !recipient || GetType() == 0) return;
    const CCountryTag& a = GetActor();
    const CCountryTag& r = GetRecipient();
    if (GetType() == 2) {
        // The relation is made before both recounts, so that they run with the market already
        // open.
        CreateTermRelation<COpenMarket>(a, r, GetDate());
        actor->UpdateProvinceTotals();
        recipient->UpdateProvinceTotals();
    }
    const CCountry* local = LocalCountry();
    // Only the asking side's player hears the answer; any type other than 2 is reported as a
    // refusal.
    if (!local || !IsLocal(a)) return;
    ShowTo(*local, GetType() == 2 ? "MARKETOPENEDACCEPT" : "MARKETOPENEDREJECT",
           {{"ACTOR", actor->GetName()},
            {"RECIPIENT", recipient->GetName()},
            {"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")}},
           a, r, recipient->GetCapitalProvince());
}
