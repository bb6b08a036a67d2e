// What a country's merchants weigh in a centre of trade: the chance to win a
// place from a rival, the rival they compete against, whether they must
// compete, and the chance of a free place.
#include <algorithm>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"

namespace {

// The game stream's caller id of the merchant draws.
constexpr int32_t kMerchantRandomCaller = 4;

// A percentage from a chance held to 0.010 .. 0.990.
CFixedPoint MerchantPercent(CFixedPoint chance) {
    // The chance is clamped before it is scaled, so the result stays between 1 and 99 percent:
    // 0.450 gives 45, while 1.200 gives 99.
    return FixedMultiply(std::clamp(chance, CFixedPoint(10), CFixedPoint(990)), CFixedPoint(100000));
}

// The valid tag is asked for as well, so an unowned location does not match a country whose own
// tag is invalid.
bool OwnsMerchantLocation(const CCountry& country, const CCenterOfTrade& center) {
    const CProvince* location = center.GetLocation();
    return location && location->GetOwnerTag().IsValid() && location->GetOwnerTag() == country.GetTag();
}

// Reads the first country's stance towards the other. A missing country or status counts as no
// refusal.
bool RefusesTradeWith(const CCountry* country, const CCountryTag& other) {
    const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status && status->GetTradeRefusal();
}

}  // namespace

// The base chance from the defines is raised by this country's modifiers and lowered by the
// rival's. With a base of 0.400, 0.050 for this country and 0.100 for the rival, 0.350 is left, or
// 35 percent.
CFixedPoint CCountry::GetCompeteChance(const CCenterOfTrade& center, const CCountry& rival) const {
    const CModifier& own = GetTotalModifier();
    const CModifier& theirs = rival.GetTotalModifier();
    CFixedPoint chance = own.GetValue(MODIFIER_MERCHANT_COMPETE_CHANCE) + GetDefines()->GetEconomyValue(18) -
                         theirs.GetValue(MODIFIER_MERCHANT_COMPETE_CHANCE);
    // Each side gets exactly one of these two modifiers, depending on whether it owns the centre's
    // province.
    chance = chance + own.GetValue(OwnsMerchantLocation(*this, center) ? MODIFIER_MERCHANT_OWN_COT_COMPETE_CHANCE
                                                                       : MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE);
    chance = chance - theirs.GetValue(OwnsMerchantLocation(rival, center) ? MODIFIER_MERCHANT_OWN_COT_COMPETE_CHANCE
                                                                          : MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE);
    return MerchantPercent(chance);
}

// Scores each country with merchants at the centre and returns the highest, or null if none scores
// above zero. With a fixed base nothing is drawn, so the same state gives the same answer.
CCountry* CCountry::ChooseMerchantRival(const CCenterOfTrade& center, bool fixedBase) const {
    const int32_t monopoly = CCenterOfTrade::GetMonopolyCount();
    const CProvince* location = center.GetLocation();
    const CCountry* controller = location ? location->GetControllerCountry() : nullptr;
    CCountry* best = nullptr;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < center.GetRecordCount(); ++i) {
        const CCoTMerchant& record = *center.GetMerchantRecord(i);
        if (record.GetMerchantCount() < 1 || !record.GetTag().IsValid() || record.GetTag() == GetTag()) continue;
        CCountry* rival = ::GetCountry(record.GetTag());
        if (!rival) continue;
        const CDiplomacyStatus* status = rival->GetDiplomacyStatus(GetTag().GetIndex());
        // A rival whose market is open to this country is passed over, whatever else would speak
        // for it.
        if (status && status->HasOpenMarket()) continue;
        // The draw comes after the filters, so only rivals that can be scored use up the random
        // stream. Moving it would change later draws.
        int32_t score = fixedBase ? 5 : 5 + GetRandom(kMerchantRandomCaller) % 20;
        // The chance is a percentage in thousandths, so this adds 1 to 99 points.
        score += GetCompeteChance(center, *rival).GetRaw() / 1000;
        if (record.GetMerchantCount() >= monopoly) score += 50;
        if (status && status->HasImplicitCasusBelli()) score += 5;
        if (::IsAtWarWith(rival->GetTag(), GetTag())) score += 10;
        if (status && status->HasDependency()) score -= 2;
        if (status && status->HasAlliance()) score -= 2;
        if (status && status->HasRoyalMarriage()) score -= 2;
        if (status && status->GetTradeRefusal()) score += 50;
        if (RefusesTradeWith(this, rival->GetTag())) score += 50;
        // Only whole points of prestige count: 2.500 takes off 40, 0.999 nothing, and -1.500 adds
        // 20.
        score -= 20 * (rival->GetPrestige().GetRaw() / 1000);
        if (RefusesTradeWith(controller, rival->GetTag())) score += 100;
        // The comparison is strict, so the earlier record wins a tie and a score of zero or less
        // is never chosen.
        if (score > bestScore) {
            bestScore = score;
            best = rival;
        }
    }
    return best;
}

// Asks for a rival with the fixed base, so the question can be repeated without touching the
// random stream. Even a full centre gives false when there is no rival to push out.
bool CCountry::ShouldCompeteAt(const CCenterOfTrade& center) const {
    if (!ChooseMerchantRival(center, true)) return false;
    const int32_t total = center.GetTotalMerchants();
    if (total == CCenterOfTrade::GetPlaceCount()) return true;
    return total > CCenterOfTrade::GetMonopolyCount() && center.HasMonopoly();
}

// Gives the chance, in percent, of taking a free place. No rival enters into it.
CFixedPoint CCountry::GetMerchantPlacementChance(const CCenterOfTrade& center) const {
    const CCoTMerchant* record = center.GetMerchantRecord(GetTag().GetIndex());
    const int32_t count = record ? record->GetMerchantCount() : 0;
    // This zero bypasses the clamp, so it is the one result below 1 percent. It marks a country
    // that its technology keeps from placing another merchant.
    if (!GetTechnology().MayMonopoly() && count >= CCenterOfTrade::GetMonopolyCount() - 1) return CFixedPoint(0);
    const CModifier& own = GetTotalModifier();
    CFixedPoint chance = GetDefines()->GetEconomyValue(17) + own.GetValue(MODIFIER_MERCHANT_PLACEMENT_CHANCE);
    // Only the owner of the centre's province gets a further bonus; unlike in GetCompeteChance, a
    // foreign country has no modifier of its own here.
    if (OwnsMerchantLocation(*this, center)) chance = chance + own.GetValue(MODIFIER_MERCHANT_OWN_COT_PLACEMENT_CHANCE);
    return MerchantPercent(chance);
}
