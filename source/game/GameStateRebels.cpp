// The game state's rebel faction services: finding the faction a revolt
// joins, making a new one, and the look-ups by unit, province and country.
#include <memory>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "military/Unit.h"

namespace {

// The faction is at home in the province by its type's area.
bool RebelFactionAtHomeIn(const CRebelFaction& faction, const CProvince& province) {
    const CRebelType* type = faction.GetType();
    if (!type) return false;
    const bool sameOwner = faction.GetCountry() == province.GetOwnerTag();
    // Two missing cultures would compare equal, so a null one is ruled out first; religion
    // likewise.
    const bool sameCulture = faction.GetCulture() && faction.GetCulture() == province.GetCulture();
    const bool sameReligion = faction.GetReligion() && faction.GetReligion() == province.GetReligion();
    switch (type->GetArea()) {
        case ERebelArea::Religion: return sameReligion;
        case ERebelArea::Culture: return sameCulture;
        case ERebelArea::Nation: return sameOwner;
        case ERebelArea::NationCulture: return sameOwner && sameCulture;
        case ERebelArea::NationReligion: return sameOwner && sameReligion;
        // A type with any other area is at home nowhere, so the second search below passes over
        // its factions.
        default: return false;
    }
}

}  // namespace

// Independence types are matched first by the nation they would free, wherever the faction's home
// is; failing that, the type's area decides. Null means no faction fits.
CRebelFaction* CGameState::FindRebelFaction(const CProvince& province, const CRebelType& type) const {
    if (type.HasIndependenceRule()) {
        const CCountryTag nation = type.ChooseIndependenceTag(&province);
        for (const auto& faction : m_rebelFactions)
            if (faction->GetType() == &type && faction->GetIndependenceTag() == nation) return faction.get();
    }
    // The loop runs on after a match, so the last one in list order wins: with matches at
    // positions 0 and 2, the faction at 2 is returned.
    CRebelFaction* found = nullptr;
    for (const auto& faction : m_rebelFactions)
        if (faction->GetType() == &type && RebelFactionAtHomeIn(*faction, province)) found = faction.get();
    return found;
}

CRebelFaction* CGameState::CreateRebelFaction(CProvince& province, const CRebelType& type, int32_t size,
                                              const std::string& leader, const CCountryTag& friendTag) {
    const CRebelType* chosen = &type;
    // With no valid nation to free here, the database picks another type, so the new faction's
    // type can differ from the one asked for.
    if (type.HasIndependenceRule() && !type.ChooseIndependenceTag(&province).IsValid())
        chosen = GetRebelTypeDatabase().ChooseTypeFor(province);
    if (!chosen) return nullptr;
    auto made = std::make_unique<CRebelFaction>(province, *chosen);
    made->ChooseGovernment();
    made->ChooseNames();
    // The list takes ownership and leaves made empty; from here only the reference may be used.
    CRebelFaction& faction = AddRebelFaction(std::move(made));
    faction.Revolt(province, size, leader, friendTag);
    return &faction;
}

CRebelFaction* CGameState::FindRebelFactionOfUnit(const CUnit& unit) const {
    for (const auto& faction : m_rebelFactions)
        if (faction->HasUnit(unit.GetId())) return faction.get();
    return nullptr;
}

// Goes by presence, not by home area; with several factions present, the first in list order is
// returned.
CRebelFaction* CGameState::FindRebelFactionInProvince(const CProvince& province) const {
    for (const auto& faction : m_rebelFactions)
        if (faction->IsPresentIn(province.GetId())) return faction.get();
    return nullptr;
}

// Appends without clearing the list; the pointers stay owned by the game state.
void CGameState::CollectRebelFactions(const CCountryTag& tag, std::vector<CRebelFaction*>& list) const {
    for (const auto& faction : m_rebelFactions)
        if (faction->IsRebellingAgainst(tag)) list.push_back(faction.get());
}
