// How relations between countries drift month by month, the text that
// explains the drift, and the two changes of a country's identity that move
// relations or history: the state religion and the primary culture.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "country/RelationDriftSum.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

using namespace relation_drift;

// Hands every reason of A's drift towards B to the visitor, as (key, amount,
// shown), in the order they are shown; the terms that are always added come
// with their own show rule. The text alone walks them: the drift itself is
// the sum of the same terms (SumRelationDrift).
template <class Visit>
void VisitRelationReasons(const CCountry& a, const CCountry& b, const CDiplomacyStatus* status,
                          const CCountry::SRelationDriftOwnTerms& own, Visit&& visit) {
    auto add = [&visit](const char* key, int32_t amount, bool holds) {
        if (holds) visit(key, CFixedPoint(amount), true);
    };
    add("DIPRELCH_ROYALMARRIAGE", kRoyalMarriage, status && status->HasRoyalMarriage());
    add("DIPRELCH_DEPENDENCY", kDependency, status && status->HasDependency());
    add("DIPRELCH_EMBARGO", kEmbargo, status && status->GetTradeRefusal());
    add("DIPRELCH_WAR", kWar, status && status->HasWar());

    visit("DIPRELCH_BADBOY", own.badboy, own.badboy.GetRaw() != 0);

    add("DIPRELCH_SUBSIDIES", kSubsidies, status && status->GetSubsidies() != nullptr);
    add("DIPRELCH_NBOR_PEACE", kNeighboursAtPeace, a.BordersCountry(b.GetTag().GetIndex()) && !a.IsAtWar() && !b.IsAtWar());
    const CReligion* faithA = a.GetReligion();
    const CReligion* faithB = b.GetReligion();
    const bool sameGroup = faithA->GetGroup() == faithB->GetGroup();
    add("DIPRELCH_DIFF_RGROUP", kOtherReligionGroup, !sameGroup);
    add("DIPRELCH_DIFF_RELIGION", kOtherReligion, sameGroup && faithA != faithB);

    visit("DIPRELCH_DIP_SKILL", own.skill, true);

    add("DIPRELCH_GUARANTEE", kGuarantee, status && status->GetGuarantee() != nullptr);
    const CCultureGroup* groupA = a.GetPrimaryCultureGroup();
    add("DIPRELCH_CULTURE", kCultureGroup, groupA && groupA == b.GetPrimaryCultureGroup());
    add("DIPRELCH_TRADEAGREEMENT", kTradeAgreement, status && status->HasTradeAgreement());
    add("DIPRELCH_HASACCESS", kMilitaryAccess, status && status->GetMilitaryAccess());

    const CFixedPoint prestige = FixedMultiply(b.GetPrestige(), CFixedPoint(100));
    visit("DIPRELCH_PRESTIGE", prestige, b.GetPrestige().GetRaw() != 0);

    add("DIPRELCH_EXCOMMUNICATED", kExcommunicated, a.IsExcommunicated() && faithB->HasPapacy());
}

CFixedPoint RelationValueOf(const CDiplomacyStatus* status) { return status ? status->GetValue() : CFixedPoint(0); }

}  // namespace

CCountry::SRelationDriftOwnTerms CCountry::GetRelationDriftOwnTerms() const {
    SRelationDriftOwnTerms own;
    // Without infamy the share is 0 whatever the limit (even a limit of 0,
    // whose quotient -0.001 gives 0 too), so the limit is not looked up.
    if (GetBadboy().GetRaw() != 0) {
        CFixedPoint ratio;
        FixedDivide(ratio, GetBadboy(), GetBadboyLimit());
        own.badboy = FixedMultiply(CFixedPoint(-500), ratio);
    }
    const CFixedPoint skill = GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL) + FixedFromInt(GetMonarch()->GetDIP());
    own.skill = FixedMultiply(skill, CFixedPoint(10));
    return own;
}

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountryTag& tag) const {
    return GetMonthlyRelationChange(tag, GetRelationDriftOwnTerms());
}

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountryTag& tag, const SRelationDriftOwnTerms& own) const {
    const CCountry* other = ::GetCountry(tag);
    if (!other) return CFixedPoint(0);
    return GetMonthlyRelationChange(tag, *other, GetDiplomacyStatus(other->GetTag().GetIndex()), own);
}

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountryTag& tag, const CCountry& other,
                                               const CDiplomacyStatus* status,
                                               const SRelationDriftOwnTerms& own) const {
    return SumRelationDrift(*this, MakeRelationDriftSide(*this, own), tag, other, status);
}

std::string CCountry::GetRelationChangeText(const CCountryTag& tag) const {
    const CCountry* other = ::GetCountry(tag);
    if (!other) return {};
    const CDiplomacyStatus* status = GetDiplomacyStatus(other->GetTag().GetIndex());
    if (RelationValueOf(status).GetRaw() > kCap && GetMonthlyRelationChange(tag).GetRaw() >= 0)
        return FormatText(GetText(MakeSourceLocation("countryrelationdrift", 1), "RELATION_CAPPED"),
                          GetSettings().GetTextVariantKey());
    std::string text;
    VisitRelationReasons(*this, *other, status, GetRelationDriftOwnTerms(),
                         [&text](const char* key, CFixedPoint amount, bool shown) {
        if (shown) AppendRelationChangeLine(text, amount, key);
    });
    return text;
}

// --- religion and culture -------------------------------------------------------------

void CCountry::SetReligion(const CReligion* religion, bool recordHistory, bool changeRelations) {
    const CReligion* faith = religion ? religion : GetNullReligion();
    const CReligion* old = m_religion;
    if (old->HasPapacy() && !faith->HasPapacy()) GetPapacy().GiveUpCardinals(m_tag);
    if (changeRelations) {
        const CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            CCountry* other = countries.GetCountryByIndex(index);
            // A country holds no opinion of itself.
            if (!other || other == this) continue;
            if (other->GetReligion() == faith) other->ChangeRelation(m_tag, CFixedPoint(200000));
            if (other->GetReligion() == old) other->ChangeRelation(m_tag, CFixedPoint(-200000));
            const CDiplomacyStatus* status = other->GetDiplomacyStatus(m_tag.GetIndex());
            if (CRelation* alliance = status ? status->GetAlliance() : nullptr) RemoveGameRelation(alliance);
        }
    }
    SetReligion(faith);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CCountryReligionChange>(this, faith), GetCurrentGameDate());
    // Nothing is queued for the map: the religious map mode shows the new
    // faith when it is next coloured (a colour refresh the game asks for, or
    // the mode chosen again).
}

void CCountry::SetPrimaryCulture(const CCulture* culture, bool recordHistory) {
    SetPrimaryCulture(culture);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CCountryPrimaryCultureChange>(this, culture), GetCurrentGameDate());
}
