/*
 * Carries out a country's orders about money and trade: loans, bankruptcy, war taxes, maintenance,
 * investment, merchants and centres of trade. Commands hold tags, ids and plain values instead of
 * pointers, so IsValidInGame and Execute each look up the country, loan, slider or centre for
 * themselves. Small base classes supply the shared key and check for loan, share and centre
 * orders, and pass unknown keys up to the country command. Money and shares are fixed point, with
 * 1000 raw units to the whole. After a change, several orders refresh the ledger or the country
 * tab so that an open screen shows the new state.
 */
#include "commands/EconomyCommands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryNotices.h"
#include "country/CountryOrders.h"
#include "country/DistributionSetting.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "data/Random.h"
#include "system/Log.h"

namespace {

// Merchant and centre costs are booked under the ledger's category 8.
constexpr int32_t kEconomyOrderMerchantCategory = EXPENSE_MERCENARIES;
// Five years of 365 days each.
constexpr int32_t kLoanExtensionDays = 1825;
// Added anew at each extension: a loan at 5 goes to 8, and to 11 if it is extended again.
constexpr int32_t kLoanExtensionInterest = 3;
constexpr int32_t kBankLoanMonths = 60;
// A country that holds four bank loans may take a fifth; one that holds five is refused.
constexpr int32_t kMaxBankLoansHeld = 5;

// The constructor takes raw thousandths, so 200 becomes raw 200000. The product is an int32_t,
// which limits whole to 2147483.
CFixedPoint EconomyOrderMoney(int32_t whole) { return CFixedPoint(whole * 1000); }

// Both ends count as valid: raw 0 is nothing and raw 1000 is the full share.
bool IsEconomyOrderShare(CFixedPoint share) { return share.GetRaw() >= 0 && share.GetRaw() <= 1000; }

// A human (local or remote) runs the country.
bool IsEconomyOrderHumanRun(const CCountryTag& tag) {
    // Without a game state the answer is false, so the ledger refresh that asks this does nothing.
    const CGameState* game = GetGameState();
    return game && !game->IsComputerControlled(tag.GetIndex());
}

void RefreshEconomyOrderLedger(const CCountryTag& tag) {
    // A remote human's order refreshes this machine's ledger too, while the computer's orders do
    // not.
    if (!IsEconomyOrderHumanRun(tag)) return;
    if (CGameState* game = GetGameState())
        if (CKT7Idler* screen = game->GetCurrentScreen()) screen->RefreshLedger();
}

// The local player's country (null when this machine plays none).
const CCountry* LoanOrderLocalCountry() {
    // Index 0 is treated like a negative one: no country is played.
    const int32_t player = GetPlayerCountryIndex();
    return player > 0 ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
}

// The fields of the repaid and cancelled loan messages.
MessageParameterList LoanOrderParameters(const CCountry& debtor, const CCountry* lender) {
    // The message is shown on this machine, so its general fields come from the local player's
    // country; without one the list starts empty. A bank loan has no lender, which leaves CREDITOR
    // an empty string.
    const CCountry* local = LoanOrderLocalCountry();
    MessageParameterList parameters = local ? local->UpdateTextParameters() : MessageParameterList();
    parameters.Append({"DEBTOR", debtor.GetName()});
    parameters.Append({"CREDITOR", lender ? lender->GetName() : std::string()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
    return parameters;
}

// To the borrower's player the own form, to the lender's the other form.
void SendLoanOrderMessage(const CCountry& debtor, const CLoan& loan, const char* ownType, const char* otherType,
                          const MessageParameterList& parameters) {
    const char* type = nullptr;
    // A bank loan has no lender country, so the debtor's player alone can be told of it. On the
    // machine of a player who is neither party the type stays null and nothing is shown.
    const CCountry* lender = loan.IsBankLoan() ? nullptr : GetCountry(loan.GetLender());
    if (IsLocalPlayerCountry(debtor))
        type = ownType;
    else if (lender && IsLocalPlayerCountry(*lender))
        type = otherType;
    if (!type) return;
    ShowMessage(CMessage(FindMessageType(type), parameters, debtor.GetTag(), nullptr, loan.GetLender()));
}

// Takes the loan out of the borrower's list, then lets it go.
void ReleaseListedLoan(CCountry& country, CLoan* loan) { std::unique_ptr<CLoan> gone = country.TakeLoan(loan); }

}  // namespace

CLoan* FindListedLoan(const CCountry& country, const CId& loan) {
    // The country's list keeps ownership. The returned pointer is good only until the loan is
    // taken out of that list.
    for (const std::unique_ptr<CLoan>& held : country.GetLoans())
        if (held->GetId() == loan) return held.get();
    return nullptr;
}

CCenterOfTrade* FindTradingCenter(int32_t province) {
    // An unknown province, a province without a centre and a centre that is not valid all give
    // null, so callers need a single test.
    const CProvince* p = FindOrderProvince(province);
    CCenterOfTrade* center = p ? p->GetCenterOfTrade() : nullptr;
    return center && center->IsValid() ? center : nullptr;
}

// --- take_bank_loan, go_bankrupt ---------------------------------------------------------

CTakeBankLoanCommand::CTakeBankLoanCommand() : CCountryCommand(KW_TAKE_BANK_LOAN, CCountryTag()) {}

// The id is drawn where the order is made and travels with it, so each machine that runs the
// command lists the loan under the same id. Drawing it in Execute would leave every machine to
// pick its own.
CTakeBankLoanCommand::CTakeBankLoanCommand(const CCountryTag& tag) : CTakeBankLoanCommand(tag, CreateNewId()) {}

CTakeBankLoanCommand::CTakeBankLoanCommand(const CCountryTag& tag, const CId& loan)
    : CCountryCommand(KW_TAKE_BANK_LOAN, tag), m_loan(loan) {}

void CTakeBankLoanCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteId(KW_ID, m_loan);
}

void CTakeBankLoanCommand::ReadToken(CReader& reader, int32_t keyId) {
    // The key must match the one WriteMembers uses, or the loan id would be lost on the way. Other
    // keys belong to the base class.
    if (keyId == KW_ID) {
        reader.ReadId(m_loan);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

bool CTakeBankLoanCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    // FindListedLoan goes by id and returns the first match, so a loan whose id is already in use
    // could not be told apart from the other one.
    return GetTag().IsValid() && country && country->GetNumOfBankLoans() < kMaxBankLoansHeld &&
           IsCarriedIdFree(m_loan);
}

void CTakeBankLoanCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    // The size and the interest are not carried by the command; they are read from the country as
    // it stands when the order runs.
    const int32_t amount = country->GetLoanAmount();
    country->AddLoan(
        std::make_unique<CLoan>(CCountryTag(), m_loan, country->GetLoanInterest(), amount, kBankLoanMonths, true));
    // The loan holds whole money while the ledger takes thousandths: an amount of 200 is booked as
    // raw 200000.
    country->AddIncome(INCOME_LOANS, EconomyOrderMoney(amount));
    CountGameRun(EGameRunCount::BankLoans);
    if (!IsLocalPlayerCountry(*country)) return;
    MessageParameterList parameters;
    parameters.Append({"VALUE", std::to_string(amount)});
    ShowMessage(CMessage(FindMessageType("BANKLOAN"), parameters, GetTag(), nullptr, CCountryTag()));
}

bool CGoBankruptCommand::IsValidInGame() const { return GetTag().IsValid() && GetCountry(GetTag()); }

void CGoBankruptCommand::Execute() {
    if (CCountry* country = GetCountry(GetTag())) country->GoBankrupt();
}

// --- take_wartaxes, extend_loan, change_maintenance, create_cot ---------------------------

bool CTakeWartaxesCommand::IsValidInGame() const {
    // The same command raises and ends the taxes, and m_raise picks which condition applies.
    const CCountry* country = GetCountry(GetTag());
    if (!GetTag().IsValid() || !country) return false;
    // Raised war taxes run for at least a year.
    return m_raise ? country->CanRaiseWarTaxes() : country->HaveWarTaxesRunOut();
}

void CTakeWartaxesCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    // The order names the wanted state instead of switching the present one, so a repeated order
    // does not undo the first.
    if (m_raise)
        country->RaiseWarTaxes();
    else
        country->ClearWarTaxes();
}

bool CExtendLoanCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    // The search covers this country's own list, so one country cannot extend the debt of another.
    const CLoan* loan = GetTag().IsValid() && country ? FindListedLoan(*country, m_loan) : nullptr;
    // Only a loan that is due: a second answer to the same due loan (two
    // players of the debtor) finds it already moved on and extends nothing.
    return loan && !(GetCurrentGameDate() < loan->GetExpiryDate());
}

void CExtendLoanCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CLoan* loan = country ? FindListedLoan(*country, m_loan) : nullptr;
    if (!loan) return;
    // The new term counts from the old due date, not from today: a loan extended 10 days late is
    // due again in 1815 days.
    CKT7Date expiry = loan->GetExpiryDate();
    expiry.AddDays(kLoanExtensionDays);
    loan->SetExpiryDate(expiry);
    loan->SetInterest(loan->GetInterest() + kLoanExtensionInterest);
}

bool CChangeMaintenanceCommand::IsValidInGame() const {
    return GetTag().IsValid() && GetCountry(GetTag()) && IsEconomyOrderShare(m_land) && IsEconomyOrderShare(m_naval);
}

void CChangeMaintenanceCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    // The shares come first, then the modifiers, then the manpower limit. In another order the
    // limit would be worked out before the modifiers had taken in the new maintenance.
    country->SetLandAndNavalMaintenance(m_land, m_naval);
    country->RebuildModifiers();
    country->UpdateMaxManpower();
    // The local player's own setting: the country panel's current tab shows
    // it again (a tab keeps what the player moved since it was shown).
    if (IsLocalPlayerCountry(*country))
        if (CKT7Idler* screen = country->GetIdler()) screen->RefreshCountryTab();
}

bool CCreateCoTCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    return GetTag().IsValid() && country && FindOrderProvince(m_province) && country->CanCreateCoT(m_province);
}

void CCreateCoTCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    if (!country || !province) return;
    country->UpdateProvinceTotals();
    country->AddExpense(kEconomyOrderMerchantCategory, GetDefines()->GetEconomyValue(32));
    if (CTradeManagement* trade = GetTradeManagement()) {
        trade->CreateCenterOfTrade(*province, true);
        // A new centre can change where provinces trade, so all of them are assigned again once it
        // exists.
        trade->AssignAllProvinces();
    }
    RefreshEconomyOrderLedger(GetTag());
}

// --- boost -----------------------------------------------------------------------------

CBoostCommand::CBoostCommand(const CCountryTag& tag, std::string slider)
    : CCountryCommand(KW_BOOST, tag), m_slider(std::move(slider)) {}

void CBoostCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteString(KW_TAG, m_slider);
}

void CBoostCommand::ReadToken(CReader& reader, int32_t keyId) {
    // In this command KW_TAG holds the slider's key, not a country. It has to be caught here,
    // before the base class sees it.
    if (keyId == KW_TAG) {
        reader.ReadString(m_slider);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CBoostCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CBoostCommand>(*this);
}

namespace {

// Boosts find their slider by key, while change_investment goes by position in the same list.
CDistributionSetting* FindBoostSlider(const CCountry& country, const std::string& name) {
    for (const std::unique_ptr<CDistributionSetting>& slider : country.GetDistribution())
        if (slider->GetKey() == name) return slider.get();
    return nullptr;
}

}  // namespace

bool CBoostCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    // A treasury that exactly equals the price is enough.
    return GetTag().IsValid() && country && country->GetTreasury() >= CFixedPoint(kBoostPriceRaw) &&
           FindBoostSlider(*country, m_slider);
}

void CBoostCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    // Only the stability slider is booked as stability spending; any other key counts as research.
    country->AddExpense(m_slider == "stability" ? EXPENSE_STABILITY : EXPENSE_RESEARCH, CFixedPoint(kBoostPriceRaw));
    CDistributionSetting* slider = FindBoostSlider(*country, m_slider);
    if (!slider) return;
    // The share is raised to 1.000 for the single Invest call and then put back. A slider at 0.250
    // takes the investment at full share and reads 0.250 again afterwards; without the last step
    // it would stay at full and upset the player's budget.
    const CFixedPoint share = slider->GetShare();
    slider->SetShare(CFixedPoint(1000));
    slider->Invest(CFixedPoint(kBoostInvestmentRaw));
    slider->SetShare(share);
}

// --- the loan orders ---------------------------------------------------------------------

void CLoanCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteId(KW_LOAN, m_loan);
}

void CLoanCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LOAN) {
        reader.ReadId(m_loan);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

// The loan is looked up at each call. If it was released since the check, this gives null and the
// order does nothing.
CLoan* CLoanCommand::FindLoan() const {
    const CCountry* country = GetCountry(GetTag());
    return country ? FindListedLoan(*country, m_loan) : nullptr;
}

// Being in the country's own list is the whole test, so a lender cannot pay or cancel the loan
// from its side.
bool CLoanCommand::IsValidInGame() const { return GetTag().IsValid() && FindLoan(); }

CPayLoanCommand::CPayLoanCommand(const CCountryTag& tag, const CId& loan) : CLoanCommand(KW_PAY_LOAN, tag, loan) {}

std::unique_ptr<CCommand> CPayLoanCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CPayLoanCommand>(*this);
}

void CPayLoanCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CLoan* loan = FindLoan();
    if (!country || !loan) return;
    // The full amount is paid back in one go; there is no part payment. The debtor's expense and
    // the lender's income are the same figure.
    const CFixedPoint amount = EconomyOrderMoney(loan->GetAmount());
    country->AddExpense(EXPENSE_LOAN_PAID_BACK, amount);
    // For a bank loan this stays null: no country receives the money, and the message names no
    // creditor.
    CCountry* lender = loan->IsBankLoan() ? nullptr : GetCountry(loan->GetLender());
    if (lender) lender->AddIncome(INCOME_LOANS, amount);
    MessageParameterList parameters = LoanOrderParameters(*country, lender);
    parameters.Append({"SUM", std::to_string(loan->GetAmount())});
    SendLoanOrderMessage(*country, *loan, "REPAIDLOAN", "REPAIDLOANOTHER", parameters);
    // Must come last, because the message still reads the amount and the lender from the loan and
    // the pointer dangles after this.
    ReleaseListedLoan(*country, loan);
}

CCancelLoanCommand::CCancelLoanCommand(const CCountryTag& tag, const CId& loan)
    : CLoanCommand(KW_CANCEL_LOAN, tag, loan) {}

std::unique_ptr<CCommand> CCancelLoanCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCancelLoanCommand>(*this);
}

void CCancelLoanCommand::Execute() {
    // No money moves here. The debtor keeps what was lent, and a lending country gains a casus
    // belli against it.
    CCountry* country = GetCountry(GetTag());
    CLoan* loan = FindLoan();
    if (!country || !loan) return;
    CCountry* lender = loan->IsBankLoan() ? nullptr : GetCountry(loan->GetLender());
    SendLoanOrderMessage(*country, *loan, "CANCELLOAN", "CANCELLOANOTHER", LoanOrderParameters(*country, lender));
    // A bank has no country to hold a casus belli.
    if (lender) lender->AddCasusBelli(GetTag());
    // The message above needs the loan alive, so it is let go only now; the count after it touches
    // the country alone.
    ReleaseListedLoan(*country, loan);
    country->IncrementCancelledLoans();
}

// --- colonial and missionary maintenance ---------------------------------------------------

void CShareCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    // The derived class picks the key in its constructor, so colonial and missionary maintenance
    // share this code and differ on the wire by that key.
    writer.WriteFixedPoint(m_shareKey, m_share);
}

void CShareCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == m_shareKey) {
        reader.ReadFixedPoint(m_share);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

bool CShareCommand::IsValidInGame() const {
    // The limits are the same as for land and naval maintenance, 0.000 to 1.000.
    return GetTag().IsValid() && GetCountry(GetTag()) && IsEconomyOrderShare(m_share);
}

CChangeColonialMaintenanceCommand::CChangeColonialMaintenanceCommand(const CCountryTag& tag, CFixedPoint share)
    : CShareCommand(KW_CHANGE_COLONIAL_MAINTENANCE, KW_COLONIAL_MAINTENANCE, tag, share) {}

std::unique_ptr<CCommand> CChangeColonialMaintenanceCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeColonialMaintenanceCommand>(*this);
}

namespace {

// The player's own budget and maintenance orders show the country tab
// again once they are in force.
void RefreshPlayerCountryTab(const CCountry& country) {
    // On the other machines that run this order the index differs and no tab is touched.
    if (country.GetTag().GetIndex() != GetPlayerCountryIndex()) return;
    if (CKT7Idler* idler = country.GetIdler()) idler->RefreshCountryTab();
}

}  // namespace

void CChangeColonialMaintenanceCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    country->SetColonialMaintenance(GetShare());
    RefreshPlayerCountryTab(*country);
}

CChangeMissionaryMaintenanceCommand::CChangeMissionaryMaintenanceCommand(const CCountryTag& tag, CFixedPoint share)
    : CShareCommand(KW_CHANGE_MISSIONARY_MAINTENANCE, KW_MISSIONARY_MAINTENANCE, tag, share) {}

std::unique_ptr<CCommand> CChangeMissionaryMaintenanceCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeMissionaryMaintenanceCommand>(*this);
}

void CChangeMissionaryMaintenanceCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    country->SetMissionaryMaintenance(GetShare());
    RefreshPlayerCountryTab(*country);
}

// --- change_investment ---------------------------------------------------------------------

CChangeInvestmentCommand::CChangeInvestmentCommand(const CCountryTag& tag, std::vector<CFixedPoint> shares)
    : CCountryCommand(KW_CHANGE_INVESTMENT, tag), m_shares(std::move(shares)) {}

// m_hasLocks records that a lock list was given at all. With this form the list is written even
// when it is empty; where the flag is not set, Execute leaves the sliders' locks as they are.
CChangeInvestmentCommand::CChangeInvestmentCommand(const CCountryTag& tag, std::vector<CFixedPoint> shares,
                                                   std::vector<int32_t> locks)
    : CCountryCommand(KW_CHANGE_INVESTMENT, tag), m_shares(std::move(shares)), m_locks(std::move(locks)),
      m_hasLocks(true) {}

namespace {

// More places than any country has sliders.
constexpr size_t kInvestmentSharePlaces = 64;

}  // namespace

void CChangeInvestmentCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    // An empty list is left out of the text, and a reader that does not meet the key keeps its own
    // list empty.
    if (!m_shares.empty()) writer.WriteFixedPointList(KW_DATA, m_shares);
    if (m_hasLocks) writer.WriteIntList(KW_SLIDER_LOCKS, m_locks);
}

void CChangeInvestmentCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_DATA) {
        // The list reader fills places that exist: offer more than any
        // country has sliders, marked unread, and keep what was read. A list
        // longer than the places still comes out longer than the sliders.
        const CFixedPoint unread = CFixedPoint::FromRaw(INT32_MIN);
        // The marker lies far outside 0 to 1000, so it cannot be taken for a valid share. If three
        // shares are sent, places 3 to 63 keep the marker and the loop below trims the list back
        // to three.
        m_shares.assign(kInvestmentSharePlaces, unread);
        reader.ReadFixedPointList(m_shares);
        while (!m_shares.empty() && m_shares.back() == unread) m_shares.pop_back();
        return;
    }
    if (keyId == KW_SLIDER_LOCKS) {
        m_locks.clear();
        // Set before the list is read, so that an empty list still counts as given. A list of 200
        // locks is cut to 65 below, which is still too many for the check.
        m_hasLocks = true;
        reader.ReadIntList(m_locks);
        // A list longer than any country's sliders stays too long to pass.
        if (m_locks.size() > kInvestmentSharePlaces) m_locks.resize(kInvestmentSharePlaces + 1);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangeInvestmentCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeInvestmentCommand>(*this);
}

bool CChangeInvestmentCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    if (!GetTag().IsValid() || !country) return false;
    const size_t sliders = country->GetDistribution().size();
    // Shorter lists pass and concern the first sliders only; longer ones are refused because their
    // tail would have no slider.
    if (m_shares.size() > sliders || m_locks.size() > sliders) return false;
    if (!std::all_of(m_shares.begin(), m_shares.end(), IsEconomyOrderShare)) return false;
    // Each share is at most 1.000, so the sum of a few cannot overflow.
    int64_t sum = 0;
    // The sum may fall short of the whole but not exceed it: raw 300, 300 and 400 pass, while 300,
    // 300 and 401 make 1001 and are refused.
    for (CFixedPoint share : m_shares) sum += share.GetRaw();
    if (sum > 1000) return false;
    // Execute reads a lock as greater than zero, but just 0 and 1 are let through here.
    return std::all_of(m_locks.begin(), m_locks.end(), [](int32_t lock) { return lock == 0 || lock == 1; });
}

void CChangeInvestmentCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    const auto& sliders = country->GetDistribution();
    // Shares go by position, the first to the first slider. Sliders beyond the end of the list
    // keep the share they had.
    for (size_t i = 0; i < m_shares.size() && i < sliders.size(); ++i) sliders[i]->SetShare(m_shares[i]);
    if (m_hasLocks)
        for (size_t i = 0; i < m_locks.size(); ++i) country->SetSliderLocked(static_cast<int32_t>(i), m_locks[i] > 0);
    RefreshPlayerCountryTab(*country);
}

// --- merchants and centres of trade --------------------------------------------------------

void CCenterOrderCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_LOCATION, m_province);
}

void CCenterOrderCommand::ReadToken(CReader& reader, int32_t keyId) {
    // Commands built on this class read their own key first and hand the rest here, and this hands
    // what it does not know to the country command.
    if (keyId == KW_LOCATION) {
        reader.ReadInt(m_province);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

bool CCenterOrderCommand::IsValidInGame() const {
    return GetTag().IsValid() && GetCountry(GetTag()) && FindTradingCenter(m_province);
}

CSendMerchantCommand::CSendMerchantCommand(const CCountryTag& tag, int32_t province)
    : CCenterOrderCommand(KW_SEND_MERCHANT, tag, province) {}

std::unique_ptr<CCommand> CSendMerchantCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSendMerchantCommand>(*this);
}

bool CSendMerchantCommand::IsValidInGame() const {
    // This must stay first: it proves that the country and the centre exist, and the lines below
    // use both without a null test.
    if (!CCenterOrderCommand::IsValidInGame()) return false;
    const CCountry* country = GetCountry(GetTag());
    // Envoys are counted in thousandths, and the division drops the fraction: raw 999 gives 0 and
    // is refused, raw 1000 gives one whole merchant and passes.
    return country->GetEnvoys(ENVOY_MERCHANTS).GetRaw() / 1000 >= 1 &&
           country->GetTreasury() >= country->GetMerchantCost(*FindTradingCenter(GetProvince()));
}

void CSendMerchantCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CCenterOfTrade* center = FindTradingCenter(GetProvince());
    if (!country || !center || !center->GetLocation()) return;
    // The journey is measured to the seat of the centre, taken from the centre itself and not from
    // the province id in the order.
    const int32_t target = center->GetLocation()->GetId();
    const int32_t days = country->GetMerchantTravelTime(target);
    if (IsRandomLogEnabled())
        KT7_LOG(LOG_RANDOM) << "Sending merchant from " << country->GetName() << " to "
                            << center->GetLocation()->GetName() << " on " << GetCurrentGameDate().ToString()
                            << " arriving after " << days;
    // The merchant is not placed at once. The record only notes the day of arrival, today plus the
    // travel days.
    CKT7Date arrival = GetCurrentGameDate();
    arrival.AddDays(days);
    if (CCoTMerchant* record = center->GetMerchantRecord(GetTag().GetIndex())) record->AddEnroute(arrival);
    // The price is read before the envoy is used and the expense booked, so neither of these can
    // change what is paid.
    const CFixedPoint cost = country->GetMerchantCost(*center);
    country->UseEnvoy(ENVOY_MERCHANTS);
    country->AddExpense(kEconomyOrderMerchantCategory, cost);
}

CChangePriorityInCotCommand::CChangePriorityInCotCommand(const CCountryTag& tag, int32_t province, int32_t priority)
    : CCenterOrderCommand(KW_CHANGE_COT_PRIORITY, tag, province), m_priority(priority) {}

void CChangePriorityInCotCommand::WriteMembers(CWriter& writer) const {
    CCenterOrderCommand::WriteMembers(writer);
    writer.WriteInt(KW_PRIORITY, m_priority);
}

void CChangePriorityInCotCommand::ReadToken(CReader& reader, int32_t keyId) {
    // The priority is the only key of its own; the location and the tag are read further up the
    // chain of base classes.
    if (keyId == KW_PRIORITY) {
        reader.ReadInt(m_priority);
        return;
    }
    CCenterOrderCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangePriorityInCotCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangePriorityInCotCommand>(*this);
}

bool CChangePriorityInCotCommand::IsValidInGame() const {
    // The priority is kept in the country's merchant record at this centre, so an order without
    // such a record has nothing to change. The base check runs first and makes the centre's use
    // here possible.
    return CCenterOrderCommand::IsValidInGame() &&
           FindTradingCenter(GetProvince())->GetMerchantRecord(GetTag().GetIndex());
}

void CChangePriorityInCotCommand::Execute() {
    CCenterOfTrade* center = FindTradingCenter(GetProvince());
    CCoTMerchant* record = center ? center->GetMerchantRecord(GetTag().GetIndex()) : nullptr;
    if (!record) return;
    record->SetPriority(m_priority);
    RefreshEconomyOrderLedger(GetTag());
}

CAutoSendMerchantsCommand::CAutoSendMerchantsCommand(const CCountryTag& tag, bool on)
    : CCountryCommand(KW_AUTO_SEND_MERCHANTS, tag), m_on(on) {}

void CAutoSendMerchantsCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteBool(KW_VALUE, m_on);
}

void CAutoSendMerchantsCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_VALUE) {
        reader.ReadBool(m_on);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CAutoSendMerchantsCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CAutoSendMerchantsCommand>(*this);
}

bool CAutoSendMerchantsCommand::IsValidInGame() const { return GetTag().IsValid() && GetCountry(GetTag()); }

void CAutoSendMerchantsCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    if (!country) return;
    // The order carries the wanted setting, not a switch, so running it twice ends in the same
    // state.
    country->SetAutoSendMerchants(m_on);
    RefreshEconomyOrderLedger(GetTag());
}

// Uses the same location key as the merchant orders but not their base class, because its check
// asks for a centre seated in the province itself.
CDestroyCoTCommand::CDestroyCoTCommand(const CCountryTag& tag, int32_t province)
    : CCountryCommand(KW_DESTROY_COT, tag), m_province(province) {}

void CDestroyCoTCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_LOCATION, m_province);
}

void CDestroyCoTCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LOCATION) {
        reader.ReadInt(m_province);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CDestroyCoTCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDestroyCoTCommand>(*this);
}

bool CDestroyCoTCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    const CProvince* province = FindOrderProvince(m_province);
    // Only a centre seated in one of the country's own provinces.
    return GetTag().IsValid() && country && province && province->GetOwnerTag() == GetTag() &&
           country->CanDestroyCoT(m_province) && GetTradeManagement() &&
           GetTradeManagement()->FindCenterAt(province);
}

void CDestroyCoTCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    CTradeManagement* trade = GetTradeManagement();
    if (!country || !province || !trade) return;
    // The centre goes before the totals are updated, so that they and the ledger shown at the end
    // reflect its loss.
    trade->DestroyCenterOfTrade(*province, true);
    // The value is negated, so a setting of 5 takes 5 prestige away.
    country->ChangePrestige(-GetDefines()->GetEconomyValue(33));
    country->UpdateProvinceTotals();
    RefreshEconomyOrderLedger(GetTag());
}
