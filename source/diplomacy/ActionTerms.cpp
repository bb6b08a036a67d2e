/*
 * Supplies the country lookups, comparisons and small measures that the alliance, annexation and
 * call-to-arms actions combine into their conditions and scores. Tags resolve through
 * FindTermCountry, and FindTermStatus passes its null on, so callers test one pointer instead of
 * several conditions. The comparisons and measures only read the countries given;
 * CreateTermRelation and QueueTermMapRefresh are the two that act on the game, through its
 * relation list and its current screen.
 */
#include "diplomacy/ActionTerms.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/MapScreen.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"

CCountry* FindTermCountry(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

CDiplomacyStatus* FindTermStatus(const CCountryTag& from, const CCountryTag& to) {
    const CCountry* country = FindTermCountry(from);
    // The status belongs to the first country and is looked up by the second one's index, so
    // swapping the arguments reads the other side's record.
    return country && to.GetIndex() != 0 ? country->GetDiplomacyStatus(to.GetIndex()) : nullptr;
}

int32_t TermRelation(const CDiplomacyStatus* status) { return status ? TermWhole(status->GetValue()) : 0; }

int32_t TermRulerDIP(const CCountry& country) {
    const CMonarch* monarch = country.GetMonarch();
    return monarch ? monarch->GetDIP() : 0;
}

int32_t TermSkill(const CCountry& country, float factor) {
    CFixedPoint product;
    FixedMultiplyFloat(product, country.GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL), factor);
    // Truncation comes after the multiplication, so fractions of the modifier still count: 1.500
    // times 2.0 gives 3, where truncating first would give 2.
    return TermWhole(product);
}

bool TermSameReligion(const CCountry& first, const CCountry& second) {
    // Testing the first religion is enough, since equality then rules out a null second one;
    // without the test, two countries lacking a religion would match.
    return first.GetReligion() && first.GetReligion() == second.GetReligion();
}

bool TermSameReligionGroup(const CCountry& first, const CCountry& second) {
    const CReligion* ours = first.GetReligion();
    const CReligion* theirs = second.GetReligion();
    return ours && theirs && ours->GetGroup() && ours->GetGroup() == theirs->GetGroup();
}

bool TermSameCultureGroup(const CCountry& first, const CCountry& second) {
    const CCulture* ours = first.GetPrimaryCulture();
    const CCulture* theirs = second.GetPrimaryCulture();
    if (!ours || !theirs) return false;
    const CCultureGroup* group = ours->GetGroup();
    // The null culture group is an object, not a null pointer, so it must be excluded or two
    // cultures without a real group would compare equal.
    return group && group != GetNullCultureGroup() && group == theirs->GetGroup();
}

bool TermAllowsRoyalMarriage(const CCountry& country) {
    const CGovernment* government = country.GetGovernment();
    return government && government->AllowsRoyalMarriage();
}

int32_t TermCountRegiments(const CCountry& country) {
    int32_t regiments = 0;
    for (const auto& unit : country.GetUnits())
        if (unit && unit->IsArmy()) regiments += unit->GetSubUnitCount();
    return regiments;
}

template <class TRelation>
CRelation* CreateTermRelation(const CCountryTag& first, const CCountryTag& second, const CKT7Date& start) {
    auto relation = std::make_unique<TRelation>();
    relation->Init(first, second, start);
    // Ownership moves to the game's list; the pointer returned does not own the relation.
    return AddGameRelation(std::move(relation));
}

// The template body is visible in this source only, so a new relation kind needs its own
// instantiation here before other sources can link against it.
template CRelation* CreateTermRelation<CRoyalMarriage>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<CAlliance>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<CTradeAgreement>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<CSubsidies>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<COpenMarket>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<CVassal>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<CGuarantee>(const CCountryTag&, const CCountryTag&, const CKT7Date&);
template CRelation* CreateTermRelation<CWarning>(const CCountryTag&, const CCountryTag&, const CKT7Date&);

void QueueTermMapRefresh() {
    const CGameState* game = GetGameState();
    if (!game || !game->IsInGame()) return;
    if (CKT7Idler* screen = game->GetCurrentScreen()) screen->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
}
