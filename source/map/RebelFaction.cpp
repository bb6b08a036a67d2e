#include "map/RebelFaction.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <typeinfo>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "map/OwnerArea.h"
#include "map/ProvinceTemplate.h"
#include "country/MessageHandler.h"
#include "script/EventScope.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/TechnologyStatus.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"
#include "game/GameState.h"

namespace {

// The draw that picks a faction's heretic name.
constexpr int32_t kRebelFactionHereticCaller = 1921;
// The draws that seed an army's choice of target and a won siege's scope.
constexpr int32_t kRebelFactionTargetCaller = 1911;
constexpr int32_t kRebelFactionSiegeWonCaller = 1931;

// The live province of an id on the map; null for 0 or an id outside it.
const CProvince* RebelFactionProvinceAt(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

bool IsRebelFactionNumberValid(int32_t number) { return number >= 1 && number <= 0x7FFFFFFE; }

// A text that reads back as the same one word without quotation marks.
bool IsRebelFactionPlainWord(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

bool RebelFactionSameCultureGroup(const CCulture* a, const CCulture* b) {
    return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
}

bool RebelFactionSameReligionGroup(const CReligion* a, const CReligion* b) {
    return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
}

// The government the rebels stand for fits the country's.
bool RebelFactionGovernmentFits(ERebelGovernment rule, const CGovernment* government) {
    if (!government) return false;
    switch (rule) {
        case ERebelGovernment::Theocracy: return government->IsReligious();
        case ERebelGovernment::Republic: return government->IsRepublic();
        case ERebelGovernment::Monarchy: return government->IsMonarchy();
        default: return false;
    }
}

// The army an id names, or null: no object, or one that is no army. An
// army's dynamic type is CArmy itself (nothing derives from it), which the
// type's identity settles without the search a cross cast makes; any other
// object takes the cast.
CArmy* RebelFactionArmyOf(const CId& id) {
    CReferenceObject* object = FindObjectById(id);
    if (!object) return nullptr;
    if (typeid(*object) == typeid(CArmy)) return static_cast<CArmy*>(object);
    CUnit* unit = dynamic_cast<CUnit*>(object);
    return unit && unit->IsArmy() ? static_cast<CArmy*>(unit) : nullptr;
}

}  // namespace

// The queries asked many times a day (for every unit facing a rebel-held
// province) walk the ids in place instead of gathering the armies first.
template <class Visit>
bool CRebelFaction::AnyArmy(Visit&& visit) const {
    for (const CId& id : m_armies)
        if (CArmy* army = RebelFactionArmyOf(id); army && visit(*army)) return true;
    return false;
}

CRebelFaction::CRebelFaction(CProvince& province, const CRebelType& type)
    : m_type(&type),
      m_homeProvince(&province),
      m_country(province.GetOwnerTag()),
      m_independence(type.ChooseIndependenceTag(&province)),
      m_culture(province.GetCulture()),
      m_religion(province.GetReligion()) {
    if (const CCountry* owner = GetCountryDatabase()->GetCountry(m_country)) m_government = owner->GetGovernment();
}

std::vector<CArmy*> CRebelFaction::GetUnits() const {
    std::vector<CArmy*> units;
    AnyArmy([&units](CArmy& army) {
        units.push_back(&army);
        return false;
    });
    return units;
}

bool CRebelFaction::HasUnit(const CId& id) const {
    return std::find(m_armies.begin(), m_armies.end(), id) != m_armies.end();
}

void CRebelFaction::RemoveUnit(const CId& id) {
    const auto it = std::find(m_armies.begin(), m_armies.end(), id);
    if (it == m_armies.end()) return;
    m_armies.erase(it);
}

bool CRebelFaction::IsPresentIn(int32_t province) const {
    if (std::find(m_provinces.begin(), m_provinces.end(), province) != m_provinces.end()) return true;
    return AnyArmy([province](const CArmy& army) { return army.GetLocation() && army.GetLocation()->GetId() == province; });
}

CFixedPoint CRebelFaction::GetSupplyLimit(const CProvince& province) const {
    CFixedPoint supply = province.GetModifiers().GetValue(MODIFIER_SUPPLY_LIMIT) + CFixedPoint(1000);
    const ERebelArea area = m_type ? m_type->GetArea() : ERebelArea::Other;
    const bool ofCulture = (area == ERebelArea::Culture || area == ERebelArea::NationCulture) && m_culture &&
                           province.GetCulture() == m_culture;
    const bool ofReligion = (area == ERebelArea::Religion || area == ERebelArea::NationReligion) && m_religion &&
                            province.GetReligion() == m_religion;
    int32_t factor = 1;
    if (IsPresentIn(province.GetId()))
        factor = 5;
    else if (ofCulture || ofReligion)
        factor = 4;
    else if (area == ERebelArea::Other)
        factor = 3;
    else if (area == ERebelArea::Nation && province.GetOwnerTag() == m_country)
        factor = 3;
    else if (province.IsUnderSiege())
        factor = 2;
    supply = FixedMultiply(supply, FixedFromInt(factor));
    const CCountry* country = m_country.IsValid() && HasCountryDatabase() ? ::GetCountry(m_country) : nullptr;
    const CFixedPoint technology = country ? country->GetTechnology().GetSupplyLimit() : CFixedPoint(0);
    return FixedMultiply(supply, CFixedPoint(1000) + technology);
}

CCountryTag CRebelFaction::GetFriendTag() const {
    CCountryTag friendTag;
    AnyArmy([&friendTag](const CArmy& army) {
        if (!army.GetFriendTag().IsValid()) return false;
        friendTag = army.GetFriendTag();
        return true;
    });
    return friendTag;
}

bool CRebelFaction::HasUnitWithFriend(const CCountryTag& tag) const {
    if (!tag.IsValid()) return false;
    return AnyArmy([&tag](const CArmy& army) { return army.GetFriendTag() == tag; });
}

bool CRebelFaction::HasUnitNamed(const std::string& name) const {
    return AnyArmy([&name](const CArmy& army) { return army.GetName() == name; });
}

std::vector<CCountryTag> CRebelFaction::GetServedTags() const {
    std::vector<CCountryTag> served;
    AnyArmy([&served](const CArmy& army) {
        if (army.GetFriendTag().IsValid()) served.push_back(army.GetFriendTag());
        return false;
    });
    return served;
}

bool CRebelFaction::IsFriendlyTag(const CCountryTag& tag) const {
    if (HasUnitWithFriend(tag)) return true;
    return IsFriendlyTag(tag, {});
}

bool CRebelFaction::IsFriendlyTag(const CCountryTag& tag, const std::vector<CCountryTag>& served) const {
    if (tag.IsValid() && std::find(served.begin(), served.end(), tag) != served.end()) return true;
    if (m_independence.IsValid() || !m_type || !tag.IsValid()) return false;
    const CCountry* country = GetCountryDatabase()->GetCountry(tag);
    if (!country) return false;
    switch (m_type->GetDefection()) {
        case ERebelRule::Culture: return m_culture && country->GetPrimaryCulture() == m_culture;
        case ERebelRule::Colonial: return country->IsColonial();
        case ERebelRule::Religion: return m_religion && country->GetReligion() == m_religion;
        default: return false;
    }
}

bool CRebelFaction::WouldDefectTo(const CCountryTag& tag) const {
    if (tag.IsValid() && m_independence.IsValid() && m_independence.GetIndex() == tag.GetIndex()) return true;
    return IsFriendlyTag(tag, {});
}

bool CRebelFaction::FitsArea(const CProvince& province) const {
    if (!m_type) return false;
    const bool owned = province.GetOwnerTag() == m_country;
    switch (m_type->GetArea()) {
        case ERebelArea::Nation: return owned;
        case ERebelArea::NationCulture: return owned && m_culture && province.GetCulture() == m_culture;
        case ERebelArea::Culture: return m_culture && province.GetCulture() == m_culture;
        case ERebelArea::NationReligion: return owned && m_religion && province.GetReligion() == m_religion;
        case ERebelArea::Religion: return m_religion && province.GetReligion() == m_religion;
        default: return true;
    }
}

bool CRebelFaction::CanTarget(const CProvince& province) const {
    return FitsArea(province) &&
           !(IsFriendlyTag(province.GetOwnerTag()) && IsFriendlyTag(province.GetControllerTag()));
}

bool CRebelFaction::CanTarget(const CProvince& province, const std::vector<CCountryTag>& served) const {
    return FitsArea(province) &&
           !(IsFriendlyTag(province.GetOwnerTag(), served) && IsFriendlyTag(province.GetControllerTag(), served));
}

bool CRebelFaction::IsRebellingAgainst(const CCountryTag& tag) const {
    if (m_finished || !m_type || !tag.IsValid()) return false;
    const ERebelArea area = m_type->GetArea();
    if ((area == ERebelArea::Nation || area == ERebelArea::NationCulture) && m_country == tag) return true;
    const CCountry* country = GetCountryDatabase()->GetCountry(tag);
    // Some province of the country has the culture (or religion) asked.
    auto countryHas = [country](auto matches) {
        if (!country) return false;
        for (int32_t id : country->GetProvinces()) {
            const CProvince* province = RebelFactionProvinceAt(id);
            if (province && matches(*province)) return true;
        }
        return false;
    };
    for (const CArmy* army : GetUnits()) {
        const CProvince* at = army->GetLocation();
        if (!at || at->GetOwnerTag() != tag) continue;
        if (at->GetControllerTag() != tag && !at->GetControllerTag().IsRebels()) continue;
        if (area == ERebelArea::Other) return true;
        if (area == ERebelArea::Culture &&
            countryHas([this](const CProvince& p) { return m_culture && p.GetCulture() == m_culture; }))
            return true;
        if (area == ERebelArea::Religion &&
            countryHas([this](const CProvince& p) { return m_religion && p.GetReligion() == m_religion; }))
            return true;
    }
    for (int32_t id : m_provinces) {
        const CProvince* province = RebelFactionProvinceAt(id);
        if (province && province->GetOwnerTag() == tag) return true;
    }
    return false;
}

CLeader* CRebelFaction::GetLeader() const {
    if (m_leader.IsNull()) return nullptr;
    return dynamic_cast<CLeader*>(FindObjectById(m_leader));
}

void CRebelFaction::DisbandArmy(CArmy& army) {
    RemoveUnit(army.GetId());
    DeleteUnit(army);
}

void CRebelFaction::DailyUpdate() {
    CheckRetreats();
    CheckAssaults();
    if (!m_type) return;
    const CCountryDatabase& countries = *GetCountryDatabase();
    const ERebelArea area = m_type->GetArea();
    // A nation's rebels have no cause once their country is gone.
    if (area == ERebelArea::Nation || area == ERebelArea::NationCulture) {
        const CCountry* country = countries.GetCountry(m_country);
        if (!country || country->GetNumOfProvinces() == 0) {
            m_finished = true;
            return;
        }
    }
    // The nation they fought for is back on the map.
    if (m_independence.IsValid()) {
        const CCountry* nation = countries.GetCountry(m_independence);
        if (nation && nation->GetNumOfProvinces() > 0) {
            m_finished = true;
            return;
        }
    }
    // Only a faction that was given a leader can lose it.
    if (!m_leader.IsNull()) {
        const CLeader* leader = GetLeader();
        if (!leader || !leader->IsRealLeader()) {
            m_finished = true;
            return;
        }
        if (m_type->DisbandsOnLeaderDeath() &&
            (!leader->GetUnit() || leader->GetDeathDate() < GetCurrentGameDate())) {
            m_finished = true;
            return;
        }
    }

    // Provinces: lost ones leave the list; those whose owner the rebels
    // would join go back under that owner's control, which takes them off
    // the list too. Whether the owner is a friend walks and looks up every
    // army; the walk changes nothing the answer reads, and the provinces
    // mostly share an owner: the answer for the last owner asked (the same
    // tag, index and text) is given again.
    const CMap* map = GetMap();
    std::vector<CProvince*> handBack;
    CCountryTag askedOwner;
    bool asked = false;
    bool askedFriendly = false;
    const auto isFriendly = [this, &askedOwner, &asked, &askedFriendly](const CCountryTag& tag) {
        if (!asked || tag.GetIndex() != askedOwner.GetIndex() || tag.GetTextView() != askedOwner.GetTextView()) {
            askedOwner = tag;
            askedFriendly = IsFriendlyTag(tag);
            asked = true;
        }
        return askedFriendly;
    };
    for (size_t i = 0; i < m_provinces.size();) {
        CProvince* province = map && m_provinces[i] > 0 ? map->GetMapProvince(m_provinces[i]) : nullptr;
        if (!province || !province->GetControllerTag().IsRebels() || !province->GetOwnerTag().IsValid()) {
            m_provinces.erase(m_provinces.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (isFriendly(province->GetOwnerTag())) handBack.push_back(province);
        ++i;
    }
    const CKT7Date today = GetCurrentGameDate();
    for (CProvince* province : handBack) province->SetController(province->GetOwnerTag(), today, true);

    // Armies that no longer exist or left the rebels are dropped.
    for (size_t i = m_armies.size(); i-- > 0;) {
        const CUnit* unit = dynamic_cast<const CUnit*>(FindObjectById(m_armies[i]));
        if (!unit || !unit->GetOwner().IsRebels()) RemoveUnit(m_armies[i]);
    }
    if (m_armies.empty() && m_provinces.empty()) {
        m_finished = true;
        return;
    }

    // Marching orders for the idle armies, in list order.
    const CPathFind finder;
    for (CArmy* army : GetUnits()) {
        CProvince* at = army->GetLocation();
        if (!at || army->IsMoving() || army->IsRetreating() || army->IsInBattle()) continue;
        if (army->IsSieging() && CanTarget(*at)) continue;
        const bool amongFriends = IsFriendlyTag(at->GetControllerTag());
        CProvince* target = ChooseTarget(army);
        if (!target) {
            if (CanTarget(*at)) continue;
            if (m_homeProvince && CanTarget(*m_homeProvince)) {
                target = m_homeProvince;
            } else {
                if (amongFriends) DisbandArmy(*army);
                continue;
            }
        }
        std::vector<int32_t> path;
        finder.FindPath(*army, at->GetId(), target->GetId(), path);
        if (path.empty()) {
            if (amongFriends) DisbandArmy(*army);
            continue;
        }
        // The march ends at the first province the faction may take.
        size_t stop = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            const CProvince* step = map ? map->GetMapProvince(path[i]) : nullptr;
            if (step && CanTarget(*step)) {
                stop = i;
                break;
            }
        }
        path.resize(stop + 1);
        army->SetPath(std::move(path));
    }
}

CProvince* CRebelFaction::ChooseTarget(const CArmy* army) const {
    if (!army || !m_type) return nullptr;
    const CProvince* at = army->GetLocation();
    if (!at) return nullptr;
    // An army without regiments has nothing to march with (and no strength
    // per regiment to weigh).
    const int32_t regiments = army->GetSubUnitCount();
    if (regiments <= 0) return nullptr;
    if (m_type->IsReinforcing() && m_type->IsSmart() &&
        army->GetTotalStrength().GetRaw() / regiments < 660)
        return nullptr;
    if (m_type->IsSmart() && at->HasLowGarrison(GetCountryDatabase()->FindTag("REB"))) return nullptr;

    CEventScope scope(GetRandom(kRebelFactionTargetCaller));
    scope.SetRebelFactionId(m_id);
    const COwnerArea* home = at->GetOwnerArea();
    if (!home) return nullptr;
    const CProvinceTemplate* shape = at->GetTemplate();
    CProvince* best = nullptr;
    int64_t bestWeight = 0;
    const std::vector<CCountryTag> served = GetServedTags();
    auto weigh = [&](CProvince* candidate) {
        if (!candidate || !CanTarget(*candidate, served)) return;
        scope.SetProvince(candidate->GetId());
        int64_t weight = m_type->GetMovementWeight(scope);
        // Beyond the border the march is longer.
        if (!shape || !shape->IsNeighbor(candidate->GetId())) weight = weight * 500 / 1000;
        if (weight > bestWeight) {
            best = candidate;
            bestWeight = weight;
        }
    };
    for (CProvince* candidate : home->GetProvinces()) weigh(candidate);
    for (const COwnerArea::SAreaNeighbor& next : home->GetNeighbors())
        if (next.area)
            for (CProvince* candidate : next.area->GetProvinces()) weigh(candidate);
    return best;
}

namespace {

// The side's roll with its "dice" entries.
int32_t RebelFactionDiceTotal(const CCombatant& side) {
    int32_t total = side.GetDice();
    for (const SCombatModifier& modifier : side.GetModifiers())
        if (modifier.name == "dice") total += modifier.value;
    return total;
}

int32_t RebelFactionRegiments(const std::vector<CUnit*>& armies) {
    int32_t regiments = 0;
    for (const CUnit* army : armies) regiments += army->GetSubUnitCount();
    return regiments;
}

CFixedPoint RebelFactionCombatValue(const std::vector<CUnit*>& armies) {
    int64_t value = 0;
    for (const CUnit* army : armies) value += army->GetCombatValue(false, false).GetRaw();
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX)));
}

// A land neighbour of the province (impassable records left out).
template <typename Visit>
void ForEachRebelFactionLandNeighbour(const CProvince& province, Visit visit) {
    const CProvinceTemplate* shape = province.GetTemplate();
    const CMap* map = GetMap();
    if (!shape || !map) return;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        if (record.kind == NEIGHBOR_IMPASSABLE || record.id <= 0) continue;
        CProvince* next = map->GetMapProvince(record.id);
        if (next && next->IsLand()) visit(*next);
    }
}

}  // namespace

void CRebelFaction::FleeTo(CArmy& army, const CProvince& to) const {
    const CProvince* at = army.GetLocation();
    if (!at) return;
    std::vector<int32_t> path;
    if (!CPathFind().FindPath(army, at->GetId(), to.GetId(), path) || path.empty()) return;
    // Only the last step is kept: the army heads straight out.
    path.erase(path.begin(), path.end() - 1);
    army.SetPath(path, true);
}

void CRebelFaction::CheckRetreats() {
    if (!m_type || !m_type->IsResilient()) return;
    std::vector<const CCombat*> handled;
    for (CArmy* army : GetUnits()) {
        const std::shared_ptr<CCombat> battle = army->GetBattle();
        CProvince* field = army->GetLocation();
        if (!battle || !field) continue;
        if (std::find(handled.begin(), handled.end(), battle.get()) != handled.end()) continue;
        handled.push_back(battle.get());
        const CCountryTag rebels = GetCountryDatabase()->FindTag("REB");
        const auto& first = battle->GetAttacker().GetCountries();
        const bool firstIsOurs = std::find(first.begin(), first.end(), rebels) != first.end();
        const CCombatant& ourSide = firstIsOurs ? battle->GetAttacker() : battle->GetDefender();
        const CCombatant& theirSide = firstIsOurs ? battle->GetDefender() : battle->GetAttacker();
        std::vector<CUnit*> ours = ourSide.GetUnits().GetUnits();
        std::vector<CUnit*> theirs = theirSide.GetUnits().GetUnits();
        bool flee = false;
        for (const CCountryTag& tag : theirSide.GetCountries())
            if (IsFriendlyTag(tag)) flee = true;
        if (!flee) {
            if (!m_type->IsSmart()) continue;
            // Armies on their way in count with the side they would join.
            ForEachRebelFactionLandNeighbour(*field, [&](CProvince& next) {
                for (CUnit* unit : next.GetUnits().GetUnits()) {
                    if (!unit->IsArmy() || unit->GetNextPathProvince() != field) continue;
                    (unit->GetOwner().IsRebels() ? ours : theirs).push_back(unit);
                }
            });
            const int64_t ourRegiments = std::max(RebelFactionRegiments(ours), 1);
            const int64_t ratio = int64_t{RebelFactionRegiments(theirs)} * 1000 * 1000 / (ourRegiments * 1000);
            if (ratio < 750) continue;
            int64_t e = RebelFactionCombatValue(ours).GetRaw();
            int64_t i = RebelFactionCombatValue(theirs).GetRaw();
            if (e == 0) e = 10;
            const int64_t h = int64_t{RebelFactionDiceTotal(theirSide) - RebelFactionDiceTotal(ourSide)} * 1000;
            if (h > 0) i = i * (1000 + h * 1000 / 18000) / 1000;
            if (h < 0) e = e * (1000 - h * 1000 / 4500) / 1000;
            const int64_t odds = i * 1000 / e * ratio / 1000;
            if (odds <= 5000) continue;
        }
        // Flight: the best neighbour the faction may take.
        const CProvince* refuge = nullptr;
        int64_t bestScore = -1000;
        ForEachRebelFactionLandNeighbour(*field, [&](CProvince& next) {
            if (!CanTarget(next)) return;
            int64_t score = 0;
            for (const CUnit* unit : next.GetUnits().GetUnits()) {
                if (!unit->IsArmy()) continue;
                const int64_t regiments = int64_t{unit->GetSubUnitCount()} * 1000;
                score += unit->GetOwner().IsRebels() ? regiments : -regiments;
            }
            if (next.GetControllerTag().IsRebels()) score += 4000;
            if (IsFriendlyTag(next.GetControllerTag())) score -= 10000;
            if (score > bestScore) {
                refuge = &next;
                bestScore = score;
            }
        });
        if (!refuge) continue;
        for (CUnit* unit : ours) {
            if (!unit->IsArmy() || !HasUnit(unit->GetId())) continue;
            CArmy& mine = static_cast<CArmy&>(*unit);
            if (mine.GetLocation() == field)
                FleeTo(mine, *refuge);
            else if (!mine.IsRetreating())
                mine.StopMoving();
        }
    }
}

void CRebelFaction::CheckAssaults() {
    if (!m_type || !m_type->IsSmart()) return;
    std::vector<CSiegeCombat*> sieges;
    for (const CArmy* army : GetUnits()) {
        const std::shared_ptr<CSiegeCombat> siege = army->GetSiege();
        if (siege && std::find(sieges.begin(), sieges.end(), siege.get()) == sieges.end())
            sieges.push_back(siege.get());
    }
    const CCountryTag rebelsTag = GetCountryDatabase()->FindTag("REB");
    const CCountry* rebels = rebelsTag.IsValid() ? ::GetCountry(rebelsTag) : nullptr;
    const CFixedPoint landMorale = rebels ? rebels->GetLandMorale() : CFixedPoint(0);
    for (CSiegeCombat* siege : sieges) {
        if (siege->IsAssault()) continue;
        const std::vector<CCountryTag>& besiegers = siege->GetBesiegers();
        if (besiegers.empty() || !besiegers.front().IsRebels()) continue;
        if (siege->GetAssaultOdds() < CFixedPoint(1330)) continue;
        if (siege->GetAttacker().GetMorale().GetRaw() < landMorale.GetRaw() / 2) continue;
        siege->SetAssault(true);
    }
}

std::string CRebelFaction::FormatText(const std::string& key) const {
    TextSubstitutionList text = GetText(MakeSourceLocation("rebelfaction", 1), key);
    text.AddString("COUNTRY", m_country.IsValid() ? m_country.GetAdjective() : std::string());
    // A faction left without a government speaks of theocrats, as the null
    // government would.
    const char* government = "THEOCRATS";
    if (m_government && m_government->IsRepublic())
        government = "REPUBLICANS";
    else if (m_government && m_government->IsMonarchy())
        government = "MONARCHISTS";
    const STextVariantKey variant = GetSettings().GetTextVariantKey();
    text.AddString("GOVERNMENT", ::FormatText(GetText(MakeSourceLocation("rebelfaction", 2), government), variant));
    if (m_independence.IsValid()) text.AddString("INDEP", m_independence.GetAdjective());
    text.AddString("HERETIC", m_heretic);
    text.AddString("RELIGION", m_religion ? m_religion->GetDisplayName() : std::string());
    text.AddString("CULTURE", m_culture ? m_culture->GetDisplayName() : std::string());
    // The faction's leader comes with the rebels' leaders.
    text.AddString("PRETENDER_GENERAL", std::string());
    text.AddString("PRETENDER_MONARCH", std::string());
    return ::FormatText(text, variant);
}

std::string CRebelFaction::GetArmyText() const { return m_type ? FormatText(m_type->GetArmyKey()) : std::string(); }

std::string CRebelFaction::GetDescription() const { return m_type ? FormatText(m_type->GetDescKey()) : std::string(); }

std::string CRebelFaction::GetArmyOrdinal(int32_t number) {
    const STextVariantKey variant = GetSettings().GetTextVariantKey();
    return std::to_string(number) +
           ::FormatText(GetText(MakeSourceLocation("rebelfaction", 3), CCountry::GetOrdinalSuffixKey(number)), variant);
}

std::string CRebelFaction::GenerateArmyName() const {
    const std::string army = GetArmyText();
    for (int32_t number = 1;; ++number) {
        const std::string name = GetArmyOrdinal(number) + " " + army;
        if (!HasUnitNamed(name)) return name;
    }
}

void CRebelFaction::ChooseGovernment() {
    const CCountryDatabase& countries = *GetCountryDatabase();
    const CCountry* country = countries.GetCountry(m_country);
    const CCountry* nation = m_independence.IsValid() ? countries.GetCountry(m_independence) : nullptr;
    const CGovernment* current = country ? country->GetGovernment() : nullptr;
    const CGovernment* held = nullptr;
    if (current && current->IsValidForNewCountry()) held = current;
    if (nation && nation->GetGovernment() && nation->GetGovernment()->IsValidForNewCountry())
        held = nation->GetGovernment();
    const ERebelGovernment rule = m_type ? m_type->GetGovernment() : ERebelGovernment::Other;
    CFixedPoint bestScore(0);
    const CGovernment* fallback = nullptr;
    bool chosen = false;
    for (const CGovernment* candidate : GetGovernmentDatabase().GetEntries()) {
        if (!candidate->IsValid()) continue;
        if (candidate->IsPapal()) {
            // The papal state's rebels take the first papal government unscored.
            if (m_independence.IsValid() && m_independence.GetText() == "PAP") {
                held = candidate;
                chosen = true;
                break;
            }
            continue;
        }
        const bool allowed = (country && country->GetTechnology().AllowsGovernment(*candidate)) ||
                             (nation && nation->GetTechnology().AllowsGovernment(*candidate));
        if (!allowed) continue;
        if (held && (held->GetConversionValue(*candidate) == CFixedPoint(0) ||
                     held->IsTribal() != candidate->IsTribal()))
            continue;
        if (!candidate->IsValidForNewCountry()) continue;
        if (candidate != current) fallback = candidate;
        bool fits = true;
        const bool currentMonarchy = current && current->IsMonarchy();
        switch (rule) {
            case ERebelGovernment::Republic: fits = candidate->IsRepublic(); break;
            case ERebelGovernment::Monarchy: fits = candidate->IsMonarchy(); break;
            case ERebelGovernment::Theocracy: fits = candidate->IsReligious(); break;
            case ERebelGovernment::Anti:
                fits = currentMonarchy ? candidate->IsRepublic() : candidate->IsMonarchy();
                break;
            default: break;
        }
        CFixedPoint score(-1000);
        if (fits) {
            score = CFixedPoint(std::max(100000 - candidate->GetDuration() * 1000, 1000));
            if (candidate == current) score += CFixedPoint(50000);
        }
        if (score > bestScore) {
            held = candidate;
            chosen = true;
            bestScore = score;
        }
    }
    if (!chosen && fallback) held = fallback;
    if (!held || !held->IsValid()) {
        const CProvince* home = m_homeProvince;
        const CCountry* owner = home ? countries.GetCountry(home->GetOwnerTag()) : nullptr;
        held = owner ? owner->GetGovernment() : nullptr;
    }
    if (!held || !held->IsValid()) {
        LogLine(LOG_ERROR, "rebelfaction", 3)
            << "Rebel Faction type '" << (m_type ? m_type->GetTitle() : std::string()) << "' in "
            << (country ? country->GetName() : std::string()) << " could not find a valid Government type.";
        held = nullptr;
    }
    m_government = held;
}

void CRebelFaction::ChooseNames() {
    if (m_religion && !m_religion->GetHereticNames().empty()) {
        const auto& names = m_religion->GetHereticNames();
        const int32_t draw = GetRandom(kRebelFactionHereticCaller);
        const std::string& name = names[static_cast<size_t>(draw % static_cast<int32_t>(names.size()))];
        m_heretic = ::FormatText(GetText(MakeSourceLocation("rebelfaction", 4), name), GetSettings().GetTextVariantKey());
    }
    if (m_type) m_name = FormatText(m_type->GetNameKey());
}

CCountryTag CRebelFaction::ChooseIndependenceTag(const CProvince* province) const {
    if (!province || !m_type) return CCountryTag();
    const ERebelRule rule = m_type->GetDefection();
    if (rule == ERebelRule::None) return CCountryTag();
    const CCountryDatabase& countries = *GetCountryDatabase();
    const CCountry* against = countries.GetCountry(m_country);
    const CCulture* againstCulture = against ? against->GetPrimaryCulture() : nullptr;
    const bool heldByOwner = province->GetControllerTag() == province->GetOwnerTag();

    CCountryTag best;
    CFixedPoint bestScore(0);
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (!country) continue;
        const CCountryTag& tag = country->GetTag();
        if (!tag.IsValid() || tag.IsSpecial()) continue;
        if (tag == m_country && heldByOwner) continue;
        if (country->GetNumOfProvinces() == 0) continue;
        const CCulture* theirCulture = country->GetPrimaryCulture();
        const CReligion* theirReligion = country->GetReligion();
        const bool borders = province->HasNeighborOwnedBy(tag);
        const bool core = province->HasCore(tag);
        // A country across the sea takes only rebels beside its land, on its
        // cores or of its own culture.
        const CProvince* capital = country->GetCapitalProvince();
        if (capital && capital->GetContinent() != province->GetContinent() && !borders && !core &&
            !(theirCulture && theirCulture == province->GetCulture()))
            continue;

        CFixedPoint score(0);
        const bool sameCulture = m_culture && theirCulture == m_culture;
        switch (rule) {
            case ERebelRule::Religion:
                if (m_religion && theirReligion == m_religion) {
                    score += CFixedPoint(100000000);
                    // The papal state is the first refuge of its own faith.
                    if (tag.GetText() == "PAP" && m_religion->HasPapacy()) score += CFixedPoint(900000);
                }
                break;
            case ERebelRule::Culture:
            case ERebelRule::CultureGroup:
                if (sameCulture) score += CFixedPoint(100000000);
                if (RebelFactionSameCultureGroup(theirCulture, m_culture) && againstCulture != m_culture)
                    score += CFixedPoint(50000000);
                break;
            case ERebelRule::Colonial:
                if (country->IsColonial()) {
                    score += CFixedPoint(100000000);
                    if (sameCulture)
                        score += CFixedPoint(50000000);
                    else if (RebelFactionSameCultureGroup(theirCulture, m_culture))
                        score += CFixedPoint(27000000);
                }
                break;
            default:
                if (borders || !province->IsOverseas(tag)) score += CFixedPoint(100000);
                if (sameCulture)
                    score += CFixedPoint(100000000);
                else if (RebelFactionSameCultureGroup(theirCulture, m_culture))
                    score += CFixedPoint(50000000);
                if (m_religion && theirReligion == m_religion)
                    score += CFixedPoint(55000000);
                else if (RebelFactionSameReligionGroup(theirReligion, m_religion))
                    score += CFixedPoint(27000000);
                break;
        }
        if (score > CFixedPoint(0)) {
            if (core) score += CFixedPoint(25000000);
            if (RebelFactionGovernmentFits(m_type->GetGovernment(), country->GetGovernment()))
                score += CFixedPoint(4000000);
            if (borders)
                score += CFixedPoint(26000000);
            else
                score += CFixedPoint(5000000) - province->GetDistanceTo(country->GetCapital());
        }
        if (score > bestScore) {
            best = tag;
            bestScore = score;
        }
    }
    return best;
}

void CRebelFaction::RemoveProvince(int32_t id) {
    const auto it = std::find(m_provinces.begin(), m_provinces.end(), id);
    if (it != m_provinces.end()) m_provinces.erase(it);
}

void CRebelFaction::OnSiegeWon(CProvince& province) {
    CEventScope scope(GetRandom(kRebelFactionSiegeWonCaller));
    scope.SetRebelFactionId(m_id);
    scope.SetProvince(province.GetId());
    if (m_type && m_type->IsSiegeWonTriggered(scope)) {
        const int32_t player = GetPlayerCountryIndex();
        const CCountry* owner = province.GetOwnerCountry();
        if (owner && player > 0 && province.GetOwnerTag().GetIndex() == player) {
            const std::string effect = m_type->GetSiegeWonText(scope);
            if (effect.size() > 1) {
                MessageParameterList parameters = owner->UpdateTextParameters();
                parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
                parameters.Append({"REBELS", m_name});
                parameters.Append({"EFFECT", effect});
                parameters.Append({"PROV", province.GetName()});
                const CCountryTag rebels = GetCountryDatabase()->FindTag("REB");
                ShowMessage(CMessage(FindMessageType("REVOLTSIEGE"), parameters, rebels, &province, rebels));
            }
        }
        m_type->ExecuteSiegeWonEffect(scope);
    }
    if (std::find(m_provinces.begin(), m_provinces.end(), province.GetId()) == m_provinces.end())
        m_provinces.push_back(province.GetId());
}

void CRebelFaction::WriteMembers(CWriter& writer) const {
    writer.WriteId(KW_ID, m_id);
    if (m_type) writer.WriteString(KW_TYPE, m_type->GetName());
    if (!m_name.empty()) writer.WriteString(KW_NAME, m_name);
    if (!m_heretic.empty()) writer.WriteString(KW_HERETIC, m_heretic);
    if (m_country.IsValid()) writer.WriteString(KW_COUNTRY, m_country.GetText());
    if (m_independence.IsValid()) writer.WriteString(KW_INDEPENDENCE, m_independence.GetText());
    if (m_culture && m_culture->IsValid()) writer.WriteKeyword(KW_CULTURE, m_culture->GetTokenId());
    if (m_religion && m_religion->IsValid()) writer.WriteKeyword(KW_RELIGION, m_religion->GetTokenId());
    if (m_government) writer.WriteString(KW_GOVERNMENT, m_government->GetName());
    if (m_homeProvince) writer.WriteInt(KW_PROVINCE, m_homeProvince->GetId());
    for (const CId& army : m_armies) writer.WriteId(KW_ARMY, army);
    if (!m_provinces.empty()) writer.WriteIntList(KW_PROVINCES, m_provinces);
    // The kept entries token by token: each key on a line of its own, a
    // block's entries indented below it, a string that is no plain word
    // quoted (ending its line).
    int32_t depth = 0;
    bool lineStart = true;
    bool afterEquals = false;
    auto indent = [&writer, &depth]() {
        writer.WriteIndent();
        writer.WriteTokenRepeated(TOKEN_INDENT, depth);
    };
    for (size_t i = 0; i < m_kept.size(); ++i) {
        const CToken& token = m_kept[i];
        const int32_t type = token.GetType();
        // A key starts a line of its own.
        if (!lineStart && i + 1 < m_kept.size() && m_kept[i + 1].GetType() == TOKEN_EQUALS) {
            writer.WriteToken(TOKEN_LINE_BREAK);
            lineStart = true;
        }
        if (type == TOKEN_CLOSE_BRACE) {
            if (!lineStart) writer.WriteToken(TOKEN_LINE_BREAK);
            depth = std::max(depth - 1, 0);
            indent();
            writer.WriteToken(TOKEN_CLOSE_BRACE);
            writer.WriteToken(TOKEN_LINE_BREAK);
            lineStart = true;
            afterEquals = false;
            continue;
        }
        if (type == TOKEN_EQUALS) {
            writer.WriteToken(TOKEN_EQUALS);
            afterEquals = true;
            continue;
        }
        if (lineStart) {
            indent();
        } else if (!afterEquals) {
            writer.WriteToken(TOKEN_SPACE);
        }
        lineStart = false;
        afterEquals = false;
        if (type == TOKEN_OPEN_BRACE) {
            ++depth;
            writer.WriteToken(TOKEN_OPEN_BRACE);
            writer.WriteToken(TOKEN_LINE_BREAK);
            lineStart = true;
        } else if (type == TOKEN_STRING && !IsRebelFactionPlainWord(token.GetView())) {
            writer.WriteQuotedString(token.GetString());
            lineStart = true;
        } else {
            writer.WriteValue(token);
        }
    }
    if (!lineStart) writer.WriteToken(TOKEN_LINE_BREAK);
}

const char* CRebelFaction::GetLoadFault() const {
    if (!m_type) return "no known rebel type";
    if (!m_culture) return "no known culture";
    if (!m_religion) return "no known religion";
    if (m_unknownGovernment) return "no known government";
    if (!m_homeProvince || m_homeProvince->GetId() <= 0) return "no home province";
    return nullptr;
}

void CRebelFaction::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_ID) {
        CId id;
        if (!reader.ReadId(id)) return;
        if (id.GetType() != kIdType || !IsRebelFactionNumberValid(id.GetNumber())) {
            LogLine(LOG_ERROR, "RebelFaction", 1)
                << "Rebel faction id " << id.GetNumber() << " " << id.GetType() << " refused in savegame";
            return;
        }
        m_id = id;
        return;
    }
    std::string text;
    switch (keyId) {
        case KW_TYPE:
            if (reader.ReadString(text)) m_type = GetRebelTypeDatabase().Find(text);
            return;
        case KW_COUNTRY:
            if (reader.ReadString(text)) m_country = GetCountryDatabase()->FindTag(text);
            return;
        case KW_INDEPENDENCE:
            if (reader.ReadString(text)) m_independence = GetCountryDatabase()->FindTag(text);
            return;
        case KW_CULTURE:
            if (reader.ReadString(text)) m_culture = GetCultureDatabase().Find(text);
            return;
        case KW_RELIGION:
            if (reader.ReadString(text)) m_religion = GetReligionDatabase().Find(text);
            return;
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_HERETIC: reader.ReadString(m_heretic); return;
        case KW_GOVERNMENT:
            if (reader.ReadString(text)) {
                m_government = GetGovernmentDatabase().Find(text);
                m_unknownGovernment = m_government == nullptr;
            }
            return;
        case KW_ARMY: {
            CId army;
            if (!reader.ReadId(army)) return;
            m_armies.push_back(army);
            return;
        }
        case KW_PROVINCES: {
            std::vector<int32_t> provinces;
            if (!reader.ReadIntList(provinces)) return;
            const CMap* map = GetMap();
            for (int32_t id : provinces)
                if (map && id > 0 && map->GetMapProvince(id)) m_provinces.push_back(id);
            return;
        }
        case KW_PROVINCE: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            const CMap* map = GetMap();
            m_homeProvince = map && id > 0 ? map->GetMapProvince(id) : nullptr;
            if (!m_homeProvince)
                LogLine(LOG_ERROR, "RebelFaction", 2) << "Rebel faction province " << id << " refused in savegame";
            return;
        }
        default: break;
    }
    m_kept.push_back(reader.GetKeyToken());
    m_kept.push_back(CToken(TOKEN_EQUALS, "="));
    m_kept.push_back(reader.GetValueToken());
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) return;
    // The block's tokens up to its matching brace.
    int32_t depth = 1;
    while (depth > 0) {
        if (reader.AtEndOfFile()) {
            reader.ReportUnterminatedBlock();
            // What was kept of the block is closed, so it writes back whole.
            for (; depth > 0; --depth) m_kept.push_back(CToken(TOKEN_CLOSE_BRACE, "}"));
            return;
        }
        reader.Advance();
        const CToken& token = reader.GetCurrentToken();
        if (token.GetType() == TOKEN_OPEN_BRACE) ++depth;
        if (token.GetType() == TOKEN_CLOSE_BRACE) --depth;
        m_kept.push_back(token);
    }
}

CRebelFaction* FindRebelFactionInProvince(const CProvince& province) {
    const CGameState* state = GetGameState();
    return state ? state->FindRebelFactionInProvince(province) : nullptr;
}

void ReleaseRebelHeldProvince(int32_t province) {
    const CGameState* state = GetGameState();
    if (!state) return;
    for (const auto& faction : state->GetRebelFactions()) faction->RemoveProvince(province);
}

CRebelFaction* FindRebelFactionOfUnit(const CUnit& unit) {
    const CGameState* state = GetGameState();
    return state ? state->FindRebelFactionOfUnit(unit) : nullptr;
}
