// What a country answers before it sends a merchant: the cost, whether a
// centre is contested, whether its merchants may trade in a province's
// centre, whether one may be sent, and the centre view's refusal text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Relation.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/TechnologyStatus.h"
#include "text/TextFormat.h"

namespace {

// The merchants gameplay option: any value but 0 makes merchants free.
constexpr int32_t kMerchantCostOption = 4;

// The acting country's merchants present at the centre and on their way.
struct SMerchantPresence {
    int32_t present = 0;
    int32_t onTheWay = 0;
};

// A country without a record at the centre counts as having no merchants there and none on the
// way.
SMerchantPresence MerchantPresenceOf(const CCenterOfTrade& center, const CCountryTag& tag) {
    SMerchantPresence presence;
    if (const CCoTMerchant* record = center.GetMerchantRecord(tag.GetIndex())) {
        presence.present = record->GetMerchantCount();
        presence.onTheWay = static_cast<int32_t>(record->GetEnroute().size());
    }
    return presence;
}

// Some country keeps the most merchants one country may keep there.
bool HoldsMerchantMonopoly(const CCenterOfTrade& center) {
    const int32_t most = CCenterOfTrade::GetMonopolyCount();
    for (int32_t i = 0; i < center.GetRecordCount(); ++i)
        if (center.GetMerchantRecord(i)->GetMerchantCount() >= most) return true;
    return false;
}

std::string MerchantQueryText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countrymerchantqueries", 1), key),
                      GetSettings().GetTextVariantKey());
}

// The factor is in thousandths: 1330 raises the cost by a third, 800 lowers it by a fifth.
CFixedPoint MerchantCostFactor(CFixedPoint cost, int32_t factor) { return FixedMultiply(cost, CFixedPoint(factor)); }

// The status of the country of a tag towards another; null for none.
const CDiplomacyStatus* MerchantStatus(const CCountry* country, const CCountryTag& towards) {
    // The direction matters: this is how the given country stands towards the tag, not the
    // reverse.
    return country ? country->GetDiplomacyStatus(towards.GetIndex()) : nullptr;
}

}  // namespace

// The cost starts from a define and is multiplied step by step, so surcharges and discounts
// compound instead of adding up. A centre without a location stops after the country's own
// modifier, since the later steps all need the province.
CFixedPoint CCountry::GetMerchantCost(const CCenterOfTrade& center) const {
    if (GetGameplayOption(kMerchantCostOption) != 0) return CFixedPoint(0);
    const CProvince* location = center.GetLocation();
    CFixedPoint cost = GetDefines()->GetEconomyValue(15);
    if (location && location->GetTemplate() && location->GetTemplate()->IsTropical())
        cost = MerchantCostFactor(cost, 2000);
    // The modifier is added to 1000, and the sum is held to at least 100. A modifier of -950 would
    // leave 50 but counts as 100, so a tenth of the cost remains.
    cost = FixedMultiply(cost,
                         std::max(CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_MERCHANT_COST), CFixedPoint(100)));
    if (!location) return cost;
    const CCountry* controller = location->GetControllerCountry();
    // War is tested against the controller, so an own province held by an enemy also costs more.
    if (controller && IsAtWarWith(controller->GetTag())) cost = MerchantCostFactor(cost, 1330);
    // Everything in this block applies only when another country owns the province. A trade
    // agreement and a union together multiply the cost by 0.8 twice, which gives 0.64.
    if (location->GetOwnerTag() != m_tag) {
        cost = MerchantCostFactor(cost, 1250);
        if (const CDiplomacyStatus* s = MerchantStatus(controller, m_tag)) {
            if (s->HasTradeAgreement()) cost = MerchantCostFactor(cost, 800);
            if (s->HasUnion()) cost = MerchantCostFactor(cost, 800);
        }
        if (controller && controller->GetPrimaryCultureGroup() != GetPrimaryCultureGroup())
            cost = MerchantCostFactor(cost, 1100);
    }
    // The distance is compared with 150 and the excess capped at 1000, but a shorter distance is
    // not cut off and makes the cost smaller. A distance of 50 gives a factor of 900, 350 gives
    // 1200, and 1150 or more gives 2000.
    const int64_t excess = std::min<int64_t>(static_cast<int64_t>(GetDistanceFromCapital(location->GetId()).GetRaw()) -
                                                 150000,
                                             1000000);
    return MerchantCostFactor(cost, static_cast<int32_t>(1000 + excess / 1000));
}

// A centre is contested when every place is taken, or when one country holds its monopoly and
// other merchants bring the total above that count.
bool CCountry::IsCenterOfTradeContested(const CCenterOfTrade& center) const {
    const int32_t total = center.GetTotalMerchants();
    if (total == CCenterOfTrade::GetPlaceCount()) return true;
    return total > CCenterOfTrade::GetMonopolyCount() && HoldsMerchantMonopoly(center);
}

// Tests the province, its discovery, the way there, the controller's refusal and this country's
// own merchants in turn. Money, envoys and the open market are left to CanSendMerchant.
bool CCountry::CanTradeInProvince(int32_t province) const {
    const CMap* map = GetMap();
    // The id is checked against the map first, so zero, negative and too large ids end as "no
    // centre" instead of reaching GetProvince.
    const CProvince* p = map && province > 0 && province < map->GetProvinceCount() ? GetProvince(province) : nullptr;
    const CCenterOfTrade* center = p ? p->GetCenterOfTrade() : nullptr;
    if (!center || !center->IsValid()) return false;
    if (!p->IsDiscoveredBy(m_tag)) return false;
    if (p->IsOverseas(m_tag) && GetNumOfPorts() < 1) return false;
    if (const CDiplomacyStatus* s = MerchantStatus(p->GetControllerCountry(), m_tag); s && s->GetTradeRefusal())
        return false;
    const int32_t most = CCenterOfTrade::GetMonopolyCount();
    const int32_t ours = MerchantPresenceOf(*center, m_tag).present;
    // Without the monopoly technology a country must stay below one less than the monopoly count:
    // if that count were 5, the fourth merchant would be its last.
    if (!GetTechnology().MayMonopoly() && ours >= most - 1) return false;
    // This stops a country whose merchants are the only ones there and already at the limit. With
    // rivals present the next test decides.
    if (ours >= center->GetTotalMerchants() && ours >= most) return false;
    if (IsCenterOfTradeContested(*center)) return true;
    return ours < most;
}

// Adds to CanTradeInProvince what sending itself needs: the technology, room among those on the
// way, money, a ready merchant and an open market with the owner.
bool CCountry::CanSendMerchant(const CCenterOfTrade* center) const {
    if (!center || !center->IsValid() || !GetTechnology().MayUseMerchants()) return false;
    const CProvince* location = center->GetLocation();
    if (!location || !CanTradeInProvince(location->GetId())) return false;
    const int32_t most = CCenterOfTrade::GetMonopolyCount();
    const SMerchantPresence ours = MerchantPresenceOf(*center, m_tag);
    if (ours.onTheWay >= most) return false;
    // Envoys are kept in thousandths, so anything up to 0.999 is less than one whole merchant.
    if (m_treasury < GetMerchantCost(*center) || GetEnvoys(ENVOY_MERCHANTS) <= CFixedPoint(999)) return false;
    // Here merchants still travelling count together with those present, so that arrivals can't
    // overshoot the limit.
    if (!IsCenterOfTradeContested(*center) && HoldsMerchantMonopoly(*center)) {
        if (center->GetTotalMerchants() == CCenterOfTrade::GetPlaceCount() || ours.present + ours.onTheWay >= most - 1)
            return false;
    }
    // The market is asked of the province's owner, while the trade refusal above is asked of its
    // controller. No status counts as no open market.
    const CDiplomacyStatus* s = GetDiplomacyStatus(location->GetOwnerTag().GetIndex());
    return s && s->HasOpenMarket();
}

// Returns the text of the first test that matches, so the order decides which reason is shown when
// several hold. An empty string means that none matched.
std::string CCountry::GetMerchantText(const CCenterOfTrade& center) const {
    if (!GetTechnology().MayUseMerchants()) return MerchantQueryText("COTNOTECH");
    const CProvince* location = center.GetLocation();
    // This looks at the centre the location itself holds. A missing location ends here too, which
    // is why the lines below may use it without a check.
    const CCenterOfTrade* own = location ? location->GetCenterOfTrade() : nullptr;
    if (!own || !own->IsValid()) return MerchantQueryText("COTINVALID");
    if (!location->IsDiscoveredBy(m_tag)) return MerchantQueryText("COTDISCOVER");
    const int32_t most = CCenterOfTrade::GetMonopolyCount();
    const SMerchantPresence ours = MerchantPresenceOf(center, m_tag);
    if (!GetTechnology().MayMonopoly() && ours.present >= most - 1) return MerchantQueryText("COTNOMONOPOLY");
    if (ours.present >= center.GetTotalMerchants() && ours.present >= most) return MerchantQueryText("COTMONOPOLY");
    const bool contested = IsCenterOfTradeContested(center);
    // A contested centre answers here, before cost, envoys, ports and market are looked at.
    if (contested) return MerchantQueryText("COTCOMPETE");
    if (ours.onTheWay >= most) return MerchantQueryText("COTENROUTE");
    const CFixedPoint cost = GetMerchantCost(center);
    if (m_treasury < cost) {
        char value[32];
        // The raw cost is in thousandths: 12500 is shown as "12.50".
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(cost.GetRaw()) / 1000.0);
        TextSubstitutionList text = GetText(MakeSourceLocation("countrymerchantqueries", 2), "COTMONEY");
        text.AddString("VALUE", value);
        return FormatText(text, GetSettings().GetTextVariantKey());
    }
    if (GetEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1000)) return MerchantQueryText("COTNOMERCHANT");
    if (HoldsMerchantMonopoly(center) &&
        (center.GetTotalMerchants() == CCenterOfTrade::GetPlaceCount() || ours.present + ours.onTheWay >= most - 1))
        return MerchantQueryText("COTMONOPOLY");
    // The port is asked late here, so a country short of both money and ports is told about the
    // money.
    if (location->IsOverseas(m_tag) && GetNumOfPorts() < 1) return MerchantQueryText("NOPORTOTHERCONTINENT");
    const CDiplomacyStatus* s = GetDiplomacyStatus(location->GetOwnerTag().GetIndex());
    if (!s || !s->HasOpenMarket()) return MerchantQueryText("NOOPENMARKET");
    return std::string();
}
