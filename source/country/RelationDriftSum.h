#pragma once
// The sum of one country's monthly relation drift towards another, inline:
// the monthly pass sums it for every pair of countries. What hangs on the
// first country alone is read once for its whole pass (SRelationDriftSide);
// the pair's own terms are read as they come. The reasons' text lists the
// same terms one by one (CountryRelationDrift.cpp).
#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/Relation.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace relation_drift {

// The amounts of the reasons, in thousandths.
constexpr int32_t kRoyalMarriage = 250;
constexpr int32_t kDependency = 250;
constexpr int32_t kEmbargo = -100;
constexpr int32_t kWar = -100;
constexpr int32_t kSubsidies = 50;
constexpr int32_t kNeighboursAtPeace = 50;
constexpr int32_t kOtherReligionGroup = -100;
constexpr int32_t kOtherReligion = -50;
constexpr int32_t kGuarantee = 80;
constexpr int32_t kCultureGroup = 10;
constexpr int32_t kTradeAgreement = 50;
constexpr int32_t kMilitaryAccess = 25;
constexpr int32_t kExcommunicated = -50;
// A drift above this relation value is not added to.
constexpr int32_t kCap = 100000;
// What a computer-run overlord and its subject gain at least each month.
constexpr int32_t kOverlordDrift = 2000;

}  // namespace relation_drift

// The first country's own part of its drift towards every other.
struct SRelationDriftSide {
    // Infamy and diplomatic skill, added towards every country.
    CFixedPoint always;
    const CReligion* faith = nullptr;
    const CReligionGroup* faithGroup = nullptr;
    const CCultureGroup* culture = nullptr;
    bool atWar = false;
    bool excommunicated = false;
};

inline SRelationDriftSide MakeRelationDriftSide(const CCountry& country, const CCountry::SRelationDriftOwnTerms& own) {
    SRelationDriftSide side;
    side.always = own.badboy + own.skill;
    side.faith = country.GetReligion();
    side.faithGroup = side.faith->GetGroup();
    side.culture = country.GetPrimaryCultureGroup();
    side.atWar = country.IsAtWar();
    side.excommunicated = country.IsExcommunicated();
    return side;
}

// The drift of a towards b (whose tag is `tag`), with a's record towards b
// (null for none). The sums wrap as fixed-point sums do, so the terms may
// be added in any order.
inline CFixedPoint SumRelationDrift(const CCountry& a, const SRelationDriftSide& side, const CCountryTag& tag,
                                    const CCountry& b, const CDiplomacyStatus* status) {
    using namespace relation_drift;
    CFixedPoint sum = side.always;
    if (status) {
        if (status->HasRoyalMarriage()) sum += CFixedPoint(kRoyalMarriage);
        if (status->HasDependency()) sum += CFixedPoint(kDependency);
        if (status->GetTradeRefusal()) sum += CFixedPoint(kEmbargo);
        if (status->HasWar()) sum += CFixedPoint(kWar);
        if (status->GetSubsidies()) sum += CFixedPoint(kSubsidies);
        if (status->GetGuarantee()) sum += CFixedPoint(kGuarantee);
        if (status->HasTradeAgreement()) sum += CFixedPoint(kTradeAgreement);
        if (status->GetMilitaryAccess()) sum += CFixedPoint(kMilitaryAccess);
    }
    if (!side.atWar && !b.IsAtWar() && a.BordersCountry(b.GetTag().GetIndex())) sum += CFixedPoint(kNeighboursAtPeace);
    const CReligion* faith = b.GetReligion();
    if (faith->GetGroup() != side.faithGroup)
        sum += CFixedPoint(kOtherReligionGroup);
    else if (faith != side.faith)
        sum += CFixedPoint(kOtherReligion);
    // Read in place: GetPrimaryCultureGroup is a call into another file.
    if (side.culture && side.culture == b.CCountry::GetPrimaryCulture()->GetGroup()) sum += CFixedPoint(kCultureGroup);
    sum += FixedMultiply(b.GetPrestige(), CFixedPoint(100));
    if (side.excommunicated && faith->HasPapacy()) sum += CFixedPoint(kExcommunicated);

    if (status && status->GetValue().GetRaw() > kCap && sum.GetRaw() > 0) sum = CFixedPoint(0);
    // A computer-run overlord and its subject draw together whatever else
    // stands between them (the link is tested first: rare, and cheaper).
    if ((a.GetOverlord() == tag || b.GetOverlord() == a.GetTag()) && IsComputerControlled(a.GetTag().GetIndex()) &&
        IsComputerControlled(tag.GetIndex())) {
        sum += CFixedPoint(kOverlordDrift);
        sum = std::max(sum, CFixedPoint(kOverlordDrift));
    }
    return sum;
}
