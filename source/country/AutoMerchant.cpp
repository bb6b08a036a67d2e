// The local player's merchants sent out by the country itself, and the
// money estimates that keep it from emptying the treasury.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "commands/EconomyCommands.h"
#include "country/Country.h"
#include "country/CountrySession.h"
#include "country/DistributionSetting.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/TechnologyStatus.h"

namespace {

// The random share of a centre's score comes from this machine's own
// generator: the choice reaches the other machines only as the order.
CRandomGenerator& AutoMerchantGenerator() {
    // Seed 1 holds only until SeedAutoMerchantGenerator is called; without that call every run of
    // the program draws the same sequence.
    static CRandomGenerator generator = [] {
        CRandomGenerator seeded;
        seeded.Seed(1);
        return seeded;
    }();
    return generator;
}

// An index past the end of the table counts as zero, so a short ledger table can be summed without
// checks at each use.
CFixedPoint AutoMerchantTableValue(const CLedger::Table& table, size_t index) {
    return index < table.size() ? table[index] : CFixedPoint(0);
}

}  // namespace

void SeedAutoMerchantGenerator(int32_t seed) { AutoMerchantGenerator().Seed(seed); }

// Sums chosen categories of last month's ledger, then takes off the part of the estimated income
// that the sliders other than the first spend. Shares are in thousandths: with an estimate of
// 20.000 and a first share of 400, 600 thousandths or 12.000 is subtracted.
CFixedPoint CCountry::GetExpectedMonthlyBalance() const {
    const CLedger::Table& income = m_ledger->GetLastMonthIncome();
    const CLedger::Table& expense = m_ledger->GetLastMonthExpense();
    CFixedPoint balance(0);
    for (size_t category : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 12u, 13u})
        balance = balance + AutoMerchantTableValue(income, category);
    balance = balance + AutoMerchantTableValue(income, 10) - AutoMerchantTableValue(expense, 23);
    for (size_t category : {0u, 1u, 17u, 25u, 26u, 15u}) balance = balance - AutoMerchantTableValue(expense, category);
    // The front slider is the treasury's, because the constructor of CCountry adds it before the
    // others.
    const CFixedPoint kept = m_distribution.empty() ? CFixedPoint(0) : m_distribution.front()->GetShare();
    return balance - FixedMultiply(m_estimatedMonthlyIncome, CFixedPoint(1000) - kept);
}

// Projects when the treasury, less the amount, is used up at the expected deficit. With 30 in the
// treasury, an amount of 10 and a balance of -4, it lasts 5 months: from March that ends in
// August, so true; from September it ends in February, so false.
bool CCountry::IsShortOfMoneyThisYear(CFixedPoint amount) const {
    const CFixedPoint balance = GetExpectedMonthlyBalance();
    // A balance of -0.05 or better counts as not short whatever the amount; this also keeps the
    // divisor below positive.
    if (balance >= CFixedPoint(-50)) return false;
    const CFixedPoint months = FixedDividedBy(m_treasury - amount, CFixedPoint(-balance.GetRaw()));
    const CKT7Date& today = GetCurrentGameDate();
    CKT7Date runsOut = today;
    runsOut.AddMonths(months.GetRaw() / 1000);
    return runsOut.GetYear() == today.GetYear();
}

// Scores each centre once, in the pass for its own priority (3 down to 1), and orders a merchant
// to the best. The score is chance times worth, plus priority squared times 1000 whole units,
// minus cost, so priority usually outweighs the rest: 9000, 4000 or 1000. Only the winner is
// tested against the treasury; if it is too dear, no cheaper centre is tried.
void CCountry::AutoSendMerchant() {
    if (GetEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1000)) return;
    const CTradeManagement* trade = GetTradeManagement();
    if (!trade) return;
    const int32_t most = GetDefines()->GetEconomyValue(2).GetRaw() / 1000;
    const bool monopoly = GetTechnology().MayMonopoly();
    const CCenterOfTrade* best = nullptr;
    int64_t bestScore = INT64_MIN;
    for (int32_t t = 3; t >= 1; --t) {
        for (const auto& center : trade->GetCentersOfTrade()) {
            const CProvince* location = center->GetLocation();
            const CCountry* owner = location ? location->GetOwnerCountry() : nullptr;
            const CDiplomacyStatus* market = owner ? owner->GetDiplomacyStatus(m_tag.GetIndex()) : nullptr;
            if (!market || !market->HasOpenMarket()) continue;
            const CCoTMerchant* record = center->GetMerchantRecord(m_tag.GetIndex());
            const int32_t ours = record ? record->GetMerchantCount() : 0;
            const int32_t road = record ? static_cast<int32_t>(record->GetEnroute().size()) : 0;
            // Merchants on the road count as placed, or repeated calls would overfill a centre.
            // The last place needs the monopoly right and, by the next test, priority 3.
            if (ours + road >= (monopoly ? most : most - 1)) continue;
            if (t < 3 && ours + road >= most - 1) continue;
            if (!record || record->GetPriority() != t) continue;
            // What our merchants there draw stands for what one more earns.
            const CFixedPoint worth = record->GetValue();
            int64_t score = static_cast<int64_t>(FixedMultiply(GetMerchantPlacementChance(*center), worth).GetRaw()) +
                            static_cast<int64_t>(t) * t * 1000000 - GetMerchantCost(*center).GetRaw();
            if (ours == most - 1) score /= 500;
            if (score < 1000) score = 1000;
            // The mask keeps the draw non-negative and the floor of 1000 keeps the divisor at 2 or
            // more. The bonus can at most double the score: 9000000 gains 0 to 9000000 in steps of
            // 1000.
            const int32_t draw = AutoMerchantGenerator().Next() & 0x7FFFFFFF;
            score += static_cast<int64_t>(draw % (score / 1000 + 1)) * 1000;
            if (score > bestScore && CanSendMerchant(center.get())) {
                bestScore = score;
                best = center.get();
            }
        }
    }
    if (!best || !CanSendMerchant(best)) return;
    if (IsShortOfMoneyThisYear(GetMerchantCost(*best) + CFixedPoint(50))) return;
    PostSendMerchant(*best);
}

void CCountry::PostSendMerchant(const CCenterOfTrade& center) {
    // The chosen centres are kept in the order chosen too, for the tools'
    // event log; the order names the centre by its province.
    m_autoMerchantTargets.push_back(&center);
    const CProvince* location = center.GetLocation();
    if (location) PostCountryWorkCommand(std::make_unique<CSendMerchantCommand>(m_tag, location->GetId()));
}
