#pragma once
// The orders that move a country's money, beyond the ones its own monthly
// pass and screens already post (country/CountrySession.h,
// country/CountryOrders.h): a paid boost of a budget slider, paying back or
// defaulting on a loan, the colonial and missionary maintenance, the
// investment shares, merchants and their priority in a centre of trade, and
// the end of a centre of trade. Each names its acting country under
// `country` and is refused for a country that is not given.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "country/CountrySession.h"
#include "data/ObjectId.h"

class CCenterOfTrade;
class CCountry;
class CLoan;
class CReader;
class CWriter;

// The price of a boost and what it puts into the slider.
constexpr int32_t kBoostPriceRaw = 200000;
constexpr int32_t kBoostInvestmentRaw = 100000;

// The country's loan of the id, only while the country still lists it
// (null otherwise: a loan of another country, or one already gone).
CLoan* FindListedLoan(const CCountry& country, const CId& loan);
// The centre of trade the province trades in; null for a province outside
// the map or one that trades in none.
CCenterOfTrade* FindTradingCenter(int32_t province);

// 200.000 spent on a slider: stability's (category 11) or a technology
// table's (category 10); 100.000 invested through the first slider of that
// name as though its share were 1.000.
class CBoostCommand : public CCountryCommand {
public:
    explicit CBoostCommand(const CCountryTag& tag = CCountryTag(), std::string slider = std::string());
    const std::string& GetSlider() const { return m_slider; }
    // country, tag = the slider's name.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // The treasury holds the price and the country has a slider of that name.
    bool IsValidInGame() const override;

private:
    std::string m_slider;
};

// The loan orders name one of the acting country's loans by id.
class CLoanCommand : public CCountryCommand {
public:
    CLoanCommand(int32_t type, const CCountryTag& tag, const CId& loan) : CCountryCommand(type, tag), m_loan(loan) {}
    const CId& GetLoan() const { return m_loan; }
    // country, loan = the id block.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The loan is one the acting country lists.
    bool IsValidInGame() const override;
    CLoan* FindLoan() const;

private:
    CId m_loan;
};

// The loan is paid back whole (category 14); a lender country receives the
// amount (category 7). "REPAIDLOAN" to the borrower's player,
// "REPAIDLOANOTHER" to the lender's.
class CPayLoanCommand : public CLoanCommand {
public:
    explicit CPayLoanCommand(const CCountryTag& tag = CCountryTag(), const CId& loan = CId());
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;
};

// The default on a loan: nothing is paid, the lender country gains a casus
// belli on the borrower, and the borrower counts one more cancelled loan.
// "CANCELLOAN" to the borrower's player, "CANCELLOANOTHER" to the lender's.
class CCancelLoanCommand : public CLoanCommand {
public:
    explicit CCancelLoanCommand(const CCountryTag& tag = CCountryTag(), const CId& loan = CId());
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;
};

// One maintenance share (colonial or missionary), 0 .. 1.000.
class CShareCommand : public CCountryCommand {
public:
    CShareCommand(int32_t type, int32_t shareKey, const CCountryTag& tag, CFixedPoint share)
        : CCountryCommand(type, tag), m_shareKey(shareKey), m_share(share) {}
    CFixedPoint GetShare() const { return m_share; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    bool IsValidInGame() const override;

private:
    int32_t m_shareKey;
    CFixedPoint m_share;
};

class CChangeColonialMaintenanceCommand : public CShareCommand {
public:
    explicit CChangeColonialMaintenanceCommand(const CCountryTag& tag = CCountryTag(),
                                               CFixedPoint share = CFixedPoint(1000));
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;
};

class CChangeMissionaryMaintenanceCommand : public CShareCommand {
public:
    explicit CChangeMissionaryMaintenanceCommand(const CCountryTag& tag = CCountryTag(),
                                                 CFixedPoint share = CFixedPoint(1000));
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;
};

// The budget sliders' shares, one per slider in slider order (fewer leave
// the later sliders as they are), and optionally the player's slider locks
// in the country's own order (entry 0 the last slider's), set on every
// machine alike; an order without locks leaves them as they are.
class CChangeInvestmentCommand : public CCountryCommand {
public:
    explicit CChangeInvestmentCommand(const CCountryTag& tag = CCountryTag(),
                                      std::vector<CFixedPoint> shares = std::vector<CFixedPoint>());
    CChangeInvestmentCommand(const CCountryTag& tag, std::vector<CFixedPoint> shares, std::vector<int32_t> locks);
    const std::vector<CFixedPoint>& GetShares() const { return m_shares; }
    bool HasLocks() const { return m_hasLocks; }
    const std::vector<int32_t>& GetLocks() const { return m_locks; }
    // country, data = { shares } (left out when there are none),
    // slider_locks = { 0 1 ... } (only when carried).
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // Sets the shares (and the locks when carried); the local player's
    // country tab is shown again.
    void Execute() override;

protected:
    // No more shares or locks than sliders, each share 0 .. 1.000 and all
    // together at most 1.000, each lock 0 or 1.
    bool IsValidInGame() const override;

private:
    std::vector<CFixedPoint> m_shares;
    std::vector<int32_t> m_locks;
    bool m_hasLocks = false;
};

// The orders about the centre of trade a province trades in.
class CCenterOrderCommand : public CCountryCommand {
public:
    CCenterOrderCommand(int32_t type, const CCountryTag& tag, int32_t province)
        : CCountryCommand(type, tag), m_province(province) {}
    int32_t GetProvince() const { return m_province; }
    // country, location = the province.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The province trades in a centre.
    bool IsValidInGame() const override;

private:
    int32_t m_province;
};

// A merchant leaves the capital for the centre the province trades in,
// arriving after 14 .. 90 days; one merchant and its cost (category 8).
class CSendMerchantCommand : public CCenterOrderCommand {
public:
    explicit CSendMerchantCommand(const CCountryTag& tag = CCountryTag(), int32_t province = 0);
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // A whole merchant in the pool and the treasury for the cost.
    bool IsValidInGame() const override;
};

// The country's priority in the centre the province trades in.
class CChangePriorityInCotCommand : public CCenterOrderCommand {
public:
    explicit CChangePriorityInCotCommand(const CCountryTag& tag = CCountryTag(), int32_t province = 0,
                                         int32_t priority = 0);
    int32_t GetPriority() const { return m_priority; }
    // country, location, priority.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // The country has a merchant record there.
    bool IsValidInGame() const override;

private:
    int32_t m_priority;
};

// Automatic merchant sending switched on or off for the country: the
// ledger's trade page posts it, so that every machine's country holds the
// same flag (it decides daily merchant orders and is saved). Carries the
// box's new state, not a toggle, so two posts before an execution agree.
class CAutoSendMerchantsCommand : public CCountryCommand {
public:
    explicit CAutoSendMerchantsCommand(const CCountryTag& tag = CCountryTag(), bool on = false);
    bool IsOn() const { return m_on; }
    // country, value = yes or no.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // Sets the flag; the ledger shows it again.
    void Execute() override;

protected:
    // The tag names a country of the country table.
    bool IsValidInGame() const override;

private:
    bool m_on;
};

// The centre of trade in one of the country's own provinces ends; the
// country loses prestige (economy value 33).
class CDestroyCoTCommand : public CCountryCommand {
public:
    explicit CDestroyCoTCommand(const CCountryTag& tag = CCountryTag(), int32_t province = 0);
    int32_t GetProvince() const { return m_province; }
    // country, location.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    int32_t m_province;
};
