// Merchants arriving at a centre of trade: each competes against a rival's
// merchant or tries a free place, with draws from the game's stream.
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/TechnologyStatus.h"
#include "system/Log.h"

namespace {

// The game stream's caller id of the merchant draws.
constexpr int32_t kArrivalRandomCaller = 4;

// A roll of -99 .. 99 against a percentage in thousandths.
bool ArrivalRollSucceeds(CFixedPoint percent) {
    // The percentage loses its fraction before the test: 45.900 is 45900 raw and becomes 45, so a
    // roll of 44 succeeds and 45 fails.
    const int32_t roll = GetRandom(kArrivalRandomCaller) % 100;
    return roll < percent.GetRaw() / 1000;
}

bool IsArrivalPlayer(const CCountry& country) { return country.GetTag().GetIndex() == GetPlayerCountryIndex(); }

void PostArrivalMessage(const char* type, const MessageParameterList& parameters, const CCountry& country,
                        CProvince* location, const CCountryTag& other) {
    ShowMessage(CMessage(FindMessageType(type), parameters, country.GetTag(), location, other));
}

// Needed for a country after its merchant count here has changed. The province totals are updated
// before the modifiers are rebuilt.
void RecountCountryMerchants(CCountry& country) {
    country.UpdateProvinceTotals();
    country.RebuildModifiers();
}

}  // namespace

// Takes the merchants that are due by today off each record's list and settles them one at a time.
// An arrival either competes with a rival or tries a free place, and adds at most one merchant to
// its country's record.
void CCenterOfTrade::UpdateArrivals() {
    const int32_t locationId = m_location ? m_location->GetId() : 0;
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "cot", 200) << "Update in COT " << locationId << "\n";
    // Most centres have nobody on the way: their records are not looked at.
    if (m_travelling == 0) return;
    const CKT7Date today = GetCurrentGameDate();
    const int32_t monopoly = GetMonopolyCount();
    for (CCoTMerchant& record : m_records) {
        // This has to be the record's own list and not a copy: after an arrival the loop keeps i
        // where it is and relies on RemoveEnroute to shorten the list.
        const std::vector<CCoTEnroute>& enroute = record.GetEnroute();
        if (enroute.empty()) continue;
        // Without a country the arrivals are still taken off the list and still add stagnation,
        // but nothing is drawn or placed for them.
        CCountry* country = record.GetTag().IsValid() ? GetCountry(record.GetTag()) : nullptr;
        for (size_t i = 0; i < enroute.size();) {
            const CKT7Date date = enroute[i].GetDate();
            if (IsRandomLogEnabled())
                LogLine(LOG_RANDOM, "cot", 210) << "Checking merchant from " << record.GetTag().GetName() << " for date "
                                                << date.ToString() << "\n";
            // Only a later date keeps a merchant waiting, so one that is overdue arrives as well.
            // This is the one branch that advances i.
            if (today < date) {
                ++i;
                continue;
            }
            if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "cot", 220) << "Arrived on " << today.ToString() << "\n";
            m_stagnation = m_stagnation + GetDefines()->GetEconomyValue(kStagnationPerArrivalValue);
            // Repeated for each arrival, so a merchant handled later in the same pass is judged
            // after the gains and losses of the earlier ones.
            RecountMerchants();
            // The merchant is used up whatever follows, and i now points at the next one. That is
            // why the branches below continue without advancing i.
            record.RemoveEnroute(i);
            if (!country) continue;
            MessageParameterList parameters;
            AppendTradeTextParameters(parameters);
            parameters.Append({"PROV", m_location ? m_location->GetName() : std::string()});
            const bool player = IsArrivalPlayer(*country);

            // A rival the random term pushes out of reach leaves the merchant
            // to try a free place.
            CCountry* rival = country->ShouldCompeteAt(*this) ? country->ChooseMerchantRival(*this, false) : nullptr;
            if (rival) {
                const CFixedPoint chance = country->GetCompeteChance(*this, *rival);
                // The records are indexed by country tag index, so their order must match the
                // country database.
                CCoTMerchant& theirs = m_records[static_cast<size_t>(rival->GetTag().GetIndex())];
                if (!ArrivalRollSucceeds(chance)) {
                    if (player) {
                        parameters.Append({"OTHER", rival->GetName()});
                        PostArrivalMessage("MERCCOMPETEFAIL", parameters, *country, m_location, rival->GetTag());
                    }
                    continue;
                }
                // The rival loses its merchant as soon as the roll is won, even when the winner
                // turns out to be barred from adding one.
                theirs.SetMerchantCount(theirs.GetMerchantCount() - 1);
                const int32_t count = record.GetMerchantCount();
                // With a monopoly count of 6, a country whose technology does not allow monopolies
                // stops at 5 merchants, the others at 6.
                const bool barred =
                    (!country->GetTechnology().MayMonopoly() && count >= monopoly - 1) || count >= monopoly;
                // While the centre has a monopoly, the step from 5 to 6 in that example is closed
                // to everybody.
                if (!barred && (!HasMonopoly() || count < monopoly - 1)) {
                    record.SetMerchantCount(count + 1);
                    RecountCountryMerchants(*country);
                }
                RecountCountryMerchants(*rival);
                // The amount is in thousandths, so a won competition costs 5 points of relations.
                country->ChangeRelation(rival->GetTag(), CFixedPoint(-5000));
                if (player) {
                    parameters.Append({"OTHER", rival->GetName()});
                    PostArrivalMessage("MERCTHEYLOOSE", parameters, *country, m_location, rival->GetTag());
                } else if (IsArrivalPlayer(*rival)) {
                    parameters.Append({"OTHER", country->GetName()});
                    // Read after the loss, so the player is told how many merchants remain.
                    parameters.Append({"NUMBER", std::to_string(theirs.GetMerchantCount())});
                    PostArrivalMessage("MERCWELOOSE", parameters, *country, m_location, rival->GetTag());
                }
                continue;
            }

            const CCountryTag none;
            // Leaves before the roll, so a full centre or a full record takes no placement draw.
            if (m_totalMerchants >= GetPlaceCount() || record.GetMerchantCount() >= monopoly) {
                if (player) {
                    // When both limits are reached, the full centre is the reason given.
                    const char* reason =
                        m_totalMerchants >= GetPlaceCount() ? "MERCHANT_FAIL_REGULAR" : "MERCHANT_FAIL_MONOPOLY";
                    parameters.Append({"INFO", LocaliseMessageKey(reason)});
                    PostArrivalMessage("MERCHANTFAIL", parameters, *country, m_location, none);
                }
                continue;
            }
            const CFixedPoint chance = country->GetMerchantPlacementChance(*this);
            const CCountry* controller = m_location ? m_location->GetControllerCountry() : nullptr;
            // With no location or no controller there is no status, and so no trade refusal to
            // block the merchant.
            const CDiplomacyStatus* status =
                controller ? controller->GetDiplomacyStatus(country->GetTag().GetIndex()) : nullptr;
            const bool blocked = (status && status->GetTradeRefusal()) ||
                                 (HasMonopoly() && record.GetMerchantCount() >= monopoly - 1);
            // The draw is taken even when blocked, so the stream stays in step.
            const bool placed = ArrivalRollSucceeds(chance) && !blocked;
            if (placed) {
                if (player) PostArrivalMessage("MERCHANTSUCCESS", parameters, *country, m_location, none);
                record.SetMerchantCount(record.GetMerchantCount() + 1);
                RecountCountryMerchants(*country);
            } else if (player) {
                parameters.Append({"INFO", LocaliseMessageKey("MERCHANT_FAIL_REGULAR")});
                PostArrivalMessage("MERCHANTFAIL", parameters, *country, m_location, none);
            }
        }
    }
}
