// The province's modifier: the sum of every static modifier that applies to
// it now, rebuilt from scratch, with the list of its sources in the order
// added (the tooltips list them). Also the figures the rebuild reads: pure
// revolt risk, years of nationalism, overseas, goods produced.
#include <algorithm>
#include <memory>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"

namespace {

// A timed modifier past its last day (one dated in year 1 never ends).
bool ProvinceTimedModifierEnded(const CTimedModifier& timed, const CKT7Date& today) {
    const CKT7Date& end = timed.GetDate();
    // The comparison is strict, so a modifier still counts on its end date and has ended from the
    // day after.
    return end < today && end.GetYear() != 1;
}

// The working copy of each scaled modifier.
enum EScaledSlot : int32_t {
    // Each value indexes both m_scaled and m_scaledFrom. A slot may serve only one modifier in a
    // rebuild, since a second would share the same copy; SLOT_POPULATION serves both city and
    // colony because those branches exclude each other.
    SLOT_REVOLT_RISK,
    SLOT_TAX,
    SLOT_MANPOWER,
    SLOT_POPULATION,
    SLOT_CENTER_OF_TRADE,
    SLOT_NATIVES,
    SLOT_TOLERANCE,
    SLOT_NATIONALISM,
    SLOT_OCCUPIED,
    SLOT_FRIENDLY_REGIMENTS,
};

const CStaticModifier* Fixed(int32_t which) {
    return GetStaticModifierDatabase()->GetFixed(static_cast<EStaticModifier>(which));
}

// The ruler's set: the controller's total modifier, or the owner's while
// rebels, natives or pirates control the province; null without a country.
const CModifier* RulerModifier(const CCountryTag& controller, const CCountryTag& owner) {
    const bool special = controller.IsRebels() || controller.IsNatives() || controller.IsPirates();
    const CCountry* ruler = GetCountry(special ? owner : controller);
    return ruler ? &ruler->GetTotalModifier() : nullptr;
}

// Products are worked out in 64 bits and held at the 32-bit limits here, so a huge factor stays at
// the limit and does not wrap round to the other sign.
CFixedPoint Clamp32(int64_t value) {
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

}  // namespace

void CProvince::AddNamed(int32_t which) {
    if (const CStaticModifier* modifier = Fixed(which)) m_modifier->Add(*modifier);
}

// The factor is in thousandths, so 1000 applies the modifier once and 2500 two and a half times. A
// modifier the database does not have is skipped, and its slot is left alone.
void CProvince::AddScaled(int32_t slot, int32_t which, CFixedPoint factor) {
    const CStaticModifier* modifier = Fixed(which);
    if (!modifier) return;
    CStaticModifier& copy = m_scaled[static_cast<size_t>(slot)];
    copy.NameAfter(*modifier, m_scaledFrom[static_cast<size_t>(slot)]);
    m_modifier->AddScaledCopy(copy, *modifier, factor);
}

// The order of the steps matters twice: it is the order of the source list, and the revolt risk
// step reads the sum as it stands at that point. A step moved across that one can change the risk.
void CProvince::UpdateModifiers() {
    CCountry* controller = GetCountry(m_controller);
    CCountry* owner = GetCountry(m_owner);
    const bool ownerCapital = owner && owner->GetCapital() == m_id;

    m_modifier->Clear();
    if (m_religion) m_modifier->Add(m_religion->GetModifier());

    for (size_t i = 0; i < m_buildings.size(); ++i) {
        const CBuilding* building = m_buildings[i];
        if (!building || !building->IsValid()) continue;
        if (!building->IsCapitalOnly() || ownerCapital) {
            m_modifier->Add(*building);
            continue;
        }
        // A capital-only building outside the owner's capital is pulled down.
        AddHistoryEntry(std::make_unique<CBuildingChange>(this, building, false), GetCurrentGameDate());
        // The slot is overwritten with the null building and not erased, so the index loop stays
        // in step. The validity test above passes over it at the next rebuild, and the history
        // entry is therefore written once.
        m_buildings[i] = GetNullBuilding();
    }

    // A foreign culture that the controller has not accepted falls into one of three cases: in the
    // controller's own culture group there is the milder modifier, or none at all if the
    // controller is that group's union tag; a culture of another group, or of no group, gets the
    // full one.
    if (controller && m_culture && m_culture != controller->GetPrimaryCulture() &&
        !controller->HasAcceptedCulture(m_culture)) {
        const CCultureGroup* group = m_culture->GetGroup();
        if (group && group == controller->GetPrimaryCultureGroup()) {
            if (!(group->GetUnionTag() == m_controller)) AddNamed(STATIC_SAME_CULTURE_GROUP);
        } else {
            AddNamed(STATIC_NON_ACCEPTED_CULTURE);
        }
    }

    if (controller && m_religion && m_religion != controller->GetReligion()) {
        const auto& ideas = controller->GetIdeas();
        // One idea that lifts the religion penalty is enough to skip both religion modifiers.
        const bool noPenalty =
            std::any_of(ideas.begin(), ideas.end(), [](const CIdea* idea) { return idea && idea->HasNoReligionPenalty(); });
        if (!noPenalty) {
            const CReligion* state = controller->GetReligion();
            const bool sameGroup = state && m_religion->GetGroup() == state->GetGroup();
            AddNamed(sameGroup ? STATIC_SAME_RELIGION_GROUP : STATIC_DIFFERENT_RELIGION);
        }
    }

    if (IsOverseas(m_controller)) {
        AddNamed(STATIC_OVERSEAS);
        // This covers an overseas province that is unowned or has no port, when its owner area is
        // absent or has no free port. UpdateBlockade sets m_blockaded only for an owned province
        // with a port, which is the case handled further down.
        if ((!HasOwner() || !m_port) && (!m_ownerArea || m_ownerArea->GetFreePort() == 0)) AddNamed(STATIC_BLOCKADED);
    }

    if (m_template && m_template->IsTropical()) {
        const CProvince* capital = owner && HasOwner() ? ProvinceAt(owner->GetCapital()) : nullptr;
        const bool capitalTropical = capital && capital->m_template && capital->m_template->IsTropical();
        // An owner whose own capital is tropical is spared this modifier; an unowned tropical
        // province gets it regardless.
        if (!HasOwner() || !capitalTropical) AddNamed(STATIC_TROPICAL);
    }

    if (HasCore(m_controller)) AddNamed(STATIC_CORE);

    if (IsLand()) {
        AddNamed(m_template->IsCoastal() ? STATIC_COASTAL : STATIC_NON_COASTAL);
    } else if (m_template && m_template->IsCoast()) {
        AddNamed(STATIC_COASTAL_SEA);
    }

    // One neighbour under the same controller is enough to avoid the modifier. The controller is
    // compared, not the owner, so occupied land links up for the occupier.
    if (m_controller.IsValid() && HasOwner() && m_template) {
        bool adjacent = false;
        for (const SNeighbor& n : m_template->GetNeighbors()) {
            if (const CProvince* other = ProvinceAt(n.id); other && other->m_controller == m_controller) {
                adjacent = true;
                break;
            }
        }
        if (!adjacent) AddNamed(STATIC_NO_ADJACENT_CONTROLLED);
    }

    if (m_looted) AddNamed(STATIC_LOOTED);
    if (m_scorched) AddNamed(STATIC_SCORCHED_EARTH);

    if (IsUnderSiege()) AddNamed(STATIC_UNDER_SIEGE);

    const bool special = m_controller.IsRebels() || m_controller.IsNatives() || m_controller.IsPirates();
    if (m_controller.GetIndex() != m_owner.GetIndex() && !special) {
        const int32_t since = GetControllerChangeDate(*m_history, m_controller).GetYear();
        // The first year counts as a full one: control taken in 1500 gives three years in 1502,
        // hence a factor of 3000. Rebels, natives and pirates do not count as occupiers.
        const int64_t years = static_cast<int64_t>(GetCurrentGameDate().GetYear()) - since + 1;
        AddScaled(SLOT_OCCUPIED, STATIC_OCCUPIED, Clamp32(years * 1000));
    }

    // The pointer is reset first, so a province whose winter is outside 1 to 3 keeps no winter
    // from an earlier rebuild.
    m_winterModifier = nullptr;
    if (m_winter >= 1 && m_winter <= 3) {
        static constexpr EStaticModifier kWinters[3] = {STATIC_MILD_WINTER, STATIC_NORMAL_WINTER, STATIC_SEVERE_WINTER};
        m_winterModifier = Fixed(kWinters[m_winter - 1]);
        AddNamed(kWinters[m_winter - 1]);
    }

    if (m_blockaded) AddNamed(STATIC_BLOCKADED);

    AddNamed(IsLand() ? STATIC_LAND_PROVINCE : STATIC_SEA_ZONE);

    if (controller) AddScaled(SLOT_TOLERANCE, STATIC_TOLERANCE, controller->GetTolerance(m_religion));

    // GetPureRevoltRisk reads the unfinished m_modifier, so only what was added above counts here;
    // population, nationalism and timed modifiers come later and do not. The larger of risk and
    // minimum is the factor: a risk of 1500 with a minimum of 3000 gives 3000, while a risk of
    // -2000 with no minimum adds nothing.
    const CFixedPoint pure = GetPureRevoltRisk();
    const CFixedPoint minimum = std::max(m_modifier->GetValue(MODIFIER_MINIMUM_REVOLT_RISK), CFixedPoint(0));
    if (std::max(pure, minimum) > CFixedPoint(0)) AddScaled(SLOT_REVOLT_RISK, STATIC_REVOLT_RISK, std::max(pure, minimum));

    if (m_baseTax > CFixedPoint(0)) AddScaled(SLOT_TAX, STATIC_PROVINCIAL_TAX_INCOME, m_baseTax);
    if (m_manpower > CFixedPoint(0)) AddScaled(SLOT_MANPOWER, STATIC_MANPOWER, m_manpower);

    if (IsCity()) {
        AddNamed(STATIC_CITY);
        // The factor is the city's size in multiples of kCitySize, never below 1000: two and a
        // half times that size gives 2500. The product is taken in 64 bits because the raw size
        // times 1000 can pass the 32-bit range.
        const int64_t thousands = static_cast<int64_t>(m_citySize.GetRaw()) * 1000 / kCitySize;
        AddScaled(SLOT_POPULATION, STATIC_CITY_POPULATION, Clamp32(std::max<int64_t>(1000, thousands)));
        if (ownerCapital) AddNamed(STATIC_CAPITAL_CITY);
    } else if (IsColony()) {
        AddScaled(SLOT_POPULATION, STATIC_COLONY_LEVEL, Clamp32(static_cast<int64_t>(GetColonyLevel()) * 1000));
    }

    if (m_nativeSize > CFixedPoint(0))
        AddScaled(SLOT_NATIVES, STATIC_NATIVE_AGGRESSIVENESS, Clamp32(static_cast<int64_t>(m_nativeHostileness) * 1000));

    if (HasOwner()) {
        int64_t strength = 0;
        for (const CUnit* unit : m_units.GetUnits())
            if (unit->IsArmy() && owner && HasAccessToCountry(m_owner, unit->GetOwner()))
                strength += unit->GetTotalStrength().GetRaw();
        // Strength is capped at 20000, and each 4000 counts once: 10000 gives a factor of 2500 and
        // the cap gives 5000. An owned province with no friendly army still gets the entry, with
        // factor 0.
        strength = std::clamp<int64_t>(strength, 0, 20000);
        AddScaled(SLOT_FRIENDLY_REGIMENTS, STATIC_FRIENDLY_REGIMENTS, Clamp32(strength * 1000 / 4000));
    }

    if (HasMissionaryConstruction()) AddNamed(STATIC_ACTIVE_MISSIONARY);

    if (const int32_t years = GetNationalismYears(); years != 0)
        AddScaled(SLOT_NATIONALISM, STATIC_NATIONALISM, Clamp32(static_cast<int64_t>(years) * 1000));

    const CKT7Date& today = GetCurrentGameDate();
    for (auto it = m_timedModifiers.begin(); it != m_timedModifiers.end();) {
        if (ProvinceTimedModifierEnded(**it, today)) {
            // The erase hands back the next element, so the iterator is advanced only for a
            // modifier that is kept.
            it = m_timedModifiers.erase(it);
            continue;
        }
        if (const CStaticModifier* modifier = (*it)->GetModifier()) m_modifier->Add(*modifier);
        ++it;
    }
    // The loop may have dropped ended modifiers, so the stored earliest end has to be worked out
    // again.
    NoteTimedModifiersChanged();
}

// Only the stored earliest end is compared, so the list need not be walked. With nothing that
// ends, the stored value is UINT64_MAX and the answer is false.
bool CProvince::HasEndedTimedModifier() const { return m_firstTimedEnd < GetCurrentGameDate().GetTimeCount(); }

// This must follow each change to m_timedModifiers, or HasEndedTimedModifier answers from an
// out-of-date end.
void CProvince::NoteTimedModifiersChanged() {
    m_firstTimedEnd = UINT64_MAX;
    for (const auto& timed : m_timedModifiers) {
        const CKT7Date& end = timed->GetDate();
        // One dated in year 1 never ends.
        if (end.GetYear() != 1) m_firstTimedEnd = std::min(m_firstTimedEnd, end.GetTimeCount());
    }
}

void CProvince::AddTimedModifier(const std::string& name, int32_t days) {
    CKT7Date end;
    // A negative number of days leaves the end at the default date. With 0 the modifier ends today
    // and still counts today.
    if (days >= 0) {
        end = GetCurrentGameDate();
        end.AddDays(days);
    }
    auto timed = CreateTimedModifier(name, end, "province " + std::to_string(m_id));
    if (!timed) return;
    m_timedModifiers.push_back(std::move(timed));
    NoteTimedModifiersChanged();
    UpdateModifiers();
}

// Each entry with this modifier is removed, not just the first. The sum is not rebuilt here, so
// the effect stays in m_modifier until the next UpdateModifiers.
void CProvince::RemoveTimedModifier(const CStaticModifier* modifier) {
    m_timedModifiers.erase(std::remove_if(m_timedModifiers.begin(), m_timedModifiers.end(),
                                          [modifier](const auto& timed) { return timed->GetModifier() == modifier; }),
                           m_timedModifiers.end());
    NoteTimedModifiersChanged();
}

// All three tests must hold: another continent than the capital's, another owner area, and a
// distance of at least 200000 thousandths, that is 200. Two provinces that both lack an owner area
// count as sharing one. A country without a capital province has nothing overseas.
bool CProvince::IsOverseas(const CCountryTag& tag) const {
    const CCountry* country = GetCountry(tag);
    const CProvince* capital = country ? ProvinceAt(country->GetCapital()) : nullptr;
    if (!capital) return false;
    if (m_continent == capital->m_continent) return false;
    if (m_ownerArea == capital->m_ownerArea) return false;
    return GetDistanceTo(capital->m_id) >= CFixedPoint(200000);
}

// The figure depends on when it is asked for: during a rebuild it sees the modifiers added so far,
// afterwards the full sum.
CFixedPoint CProvince::GetPureRevoltRisk() const {
    CFixedPoint risk = m_revoltRisk;
    if (m_controller.IsValid())
        if (const CModifier* ruler = RulerModifier(m_controller, m_owner))
            risk += ruler->GetValue(MODIFIER_GLOBAL_REVOLT_RISK);
    return risk + m_modifier->GetValue(MODIFIER_LOCAL_REVOLT_RISK);
}

int32_t CProvince::GetNationalismYears() const {
    if (IsColony()) return 0;
    int32_t years = GetDefines()->GetCountryValue(13).GetRaw() / 1000;
    const CCountry* owner = GetOwnerCountry();
    if (owner && m_culture != owner->GetPrimaryCulture()) years += m_nationalism;
    if (HasCore(m_owner)) return 0;
    if (!owner) return 0;
    const int32_t since = GetOwnerChangeDate(*m_history, m_owner).GetYear();
    const int32_t held = GetCurrentGameDate().GetYear() - since;
    // What remains is the full term less the years held: a term of 30 with 12 years held leaves
    // 18. An ownership history with a balance of 1 or less gives none, however recent the change.
    int32_t result = held < years && GetOwnerHistoryBalance(*m_history) > 1 ? years - held : 0;
    // An ownership date later than today makes the years held negative and would lengthen the
    // term, so the result is capped at the term. The cap itself is kept at 0 or more because
    // std::clamp needs its upper bound no lower than its lower one.
    return std::clamp(result, 0, std::max(years, 0));
}

// A colony yields 100 per level up to 1000 at level 10. Land that is neither colony nor city, and
// an overseas city, yields a flat 1000. Any other city starts at 1000 and adds up to 1000 for
// people and 5% of its base tax: 50000000 raw size above kCitySize adds 500 and a base tax of 6000
// adds 300, giving 1800.
CFixedPoint CProvince::GetGoodsProduced() const {
    if (IsColony()) return CFixedPoint(std::min(1000, 100 * GetColonyLevel()));
    if (!IsCity() || IsOverseas(m_controller)) return CFixedPoint(1000);
    const int64_t people = std::min<int64_t>(1000, (static_cast<int64_t>(m_citySize.GetRaw()) - kCitySize) * 1000 / 100000000);
    const int64_t tax = static_cast<int64_t>(m_baseTax.GetRaw()) * 50 / 1000;
    return Clamp32(1000 + people + tax);
}
