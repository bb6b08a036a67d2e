/*
 * Holds the strength, morale and loss arithmetic of regiments and ships, their combat value, and
 * how they are saved and loaded. Combat books losses on a subunit first and applies them in a
 * second call, so strength and morale stay unchanged in between. Amounts are fixed point in
 * thousandths: raw 1000 is 1.000. Loading goes key by key through ReadToken, and OnReadDone then
 * registers the object, so the id must have been read by that time.
 */
#include "military/Regiment.h"
#include "military/UnitIds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/RulesObjects.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

namespace {

// a * b / 1000 and a * 1000 / b of raw values through 64 bits, truncated.
int64_t Times(int64_t a, int64_t b) { return a * b / 1000; }
// A zero divisor yields raw -1 instead of dividing, which happens when a subunit has no owner
// country and so a maximum morale of 0.
int64_t Over(int64_t a, int64_t b) { return b == 0 ? -1 : a * 1000 / b; }

// Below 35 percent morale the percentage shrinks: the divisor of each band
// of five points, in thousandths.
int64_t LowMoraleCurve(int64_t percent) {
    // Twenty percent is raw 20000 and falls in the fifth band: 20000 * 1000 / 4500 = 4444, so it
    // counts as 4.444 percent. At exactly 35 percent the value passes unchanged, a jump up from
    // about 23 just below.
    constexpr int64_t kDivisors[7] = {50000, 25000, 12500, 7000, 4500, 2000, 1500};
    for (int64_t band = 0; band < 7; ++band)
        if (percent < (band + 1) * 5000) return Over(percent, kDivisors[band]);
    return percent;
}

// The raw value is cut to 32 bits without a range check, so products stay in 64 bits until the
// final result.
CFixedPoint Narrow(int64_t raw) { return CFixedPoint(static_cast<int32_t>(raw)); }

}  // namespace

CSubUnit::CSubUnit() = default;

// A unit that earmarked the subunit forgets it.
CSubUnit::~CSubUnit() {
    // The back pointer must still lead to a live unit here. The derived part is already destroyed,
    // so virtual calls made on the subunit during this call reach the CSubUnit versions. The unit
    // in m_unit is not told.
    if (m_assignedUnit) m_assignedUnit->UnassignSubUnit(*this);
}

// Callers dereference the result unchecked, so they should go through here and not read m_type,
// which may be null.
const CSubUnitDefinition* CSubUnit::GetType() const { return m_type ? m_type : GetNullSubUnitDefinition(); }

bool CSubUnit::IsTransport() const { return GetType()->GetCategory() == UNIT_TRANSPORT; }

std::string CSubUnit::GetStrengthText() const { return FormatMenCount(m_strength); }

void CSubUnit::SetStrength(CFixedPoint strength) {
    m_strength = std::clamp(strength, CFixedPoint(0), CFixedPoint(1000));
}

void CSubUnit::SetMorale(CFixedPoint morale) { m_morale = std::max(morale, CFixedPoint(0)); }

void CSubUnit::RecoverMorale(CFixedPoint maximum) {
    // With a maximum of 3.000 and morale 2.500 the gain is about 0.900; the sum of 3.400 is then
    // cut back to 3.000.
    if (m_morale < maximum) m_morale += FixedTimesFloat(maximum, 0.3f);
    m_morale = std::min(m_morale, maximum);
}

bool CSubUnit::CanFight() const { return m_strength >= CFixedPoint(1) && m_morale >= CFixedPoint(10); }

// Keeping the id instead of the pointer means a target destroyed meanwhile leaves nothing
// dangling.
void CSubUnit::SetTarget(const CSubUnit* target) { m_target = target ? target->GetId() : CId(); }

CSubUnit* CSubUnit::GetTarget() const {
    if (m_target.IsNull()) return nullptr;
    // The cast also gives null when the id belongs to an object that is not a subunit.
    return dynamic_cast<CSubUnit*>(FindObjectById(m_target));
}

void CSubUnit::AddPendingLosses(CFixedPoint strength, CFixedPoint morale) {
    // Bookings from several attackers add up, and may exceed what the subunit has left.
    m_pendingStrengthLoss += strength;
    m_pendingMoraleLoss += morale;
}

bool CSubUnit::IsDestroyedByPendingLosses() const {
    // Subtracting in 64 bits keeps a large booked loss from wrapping round. A remainder of exactly
    // 0 counts as destroyed.
    return int64_t{m_strength.GetRaw()} - m_pendingStrengthLoss.GetRaw() <= 0;
}

CFixedPoint CSubUnit::ApplyPendingLosses() {
    // With strength 0.300 and 0.500 booked, 0.300 is taken, and a regiment reports 1000 men x
    // 0.300 = 300 men lost.
    const CFixedPoint strengthLoss = std::min(m_pendingStrengthLoss, m_strength);
    m_strength -= strengthLoss;
    m_morale -= std::min(m_pendingMoraleLoss, m_morale);
    // Clearing both sums makes a second call take nothing and return 0.
    m_pendingStrengthLoss = m_pendingMoraleLoss = CFixedPoint(0);
    return FixedMultiply(GetMaxStrength(), strengthLoss);
}

CFixedPoint CSubUnit::GetTechnologyValue(bool shock) const {
    CCountryTag tag = m_owner;
    if (tag.IsRebels() && m_home && m_home->GetOwnerTag().IsValid()) tag = m_home->GetOwnerTag();
    const CCountry* country = GetCountry(tag);
    if (!country) return CFixedPoint(0);
    const int32_t category = GetType()->GetCategory();
    return shock ? country->GetTechnology().GetShock(category) : country->GetTechnology().GetFire(category);
}

CFixedPoint CSubUnit::GetCombatValue(bool lowMoraleCurve, bool reduced) const {
    // Morale 2.000 of a maximum 4.000 gives 200000 * 1000 / 4000 = 50000, that is 50 percent. At
    // full strength the value after the next steps is still 50.000.
    int64_t percent = Over(int64_t{m_morale.GetRaw()} * 100, GetMaxMorale().GetRaw());
    if (lowMoraleCurve) percent = LowMoraleCurve(percent);
    int64_t value = Times(m_strength.GetRaw(), percent);

    const CSubUnitDefinition& type = *GetType();
    // The leading 1 keeps a type whose four ratings are zero from starting at nothing.
    int64_t ratings = (1 + int64_t{type.GetOffensiveFire()} + type.GetDefensiveFire() + type.GetOffensiveShock() +
                       type.GetDefensiveShock()) *
                      1000;
    const int32_t category = type.GetCategory();
    if (category >= UNIT_INFANTRY && category <= UNIT_ARTILLERY) {
        // The owner's own technology: rebels fight with what they have.
        const CCountry* owner = GetCountry(m_owner);
        const int64_t technology = owner ? int64_t{owner->GetTechnology().GetFire(category).GetRaw()} +
                                               owner->GetTechnology().GetShock(category).GetRaw()
                                         : 0;
        ratings = Times(ratings, technology);
    }
    // Without an owner country the technology factor is 0 and would wipe out the value; the floor
    // of 1.000 prevents that.
    ratings = std::max<int64_t>(ratings, 1000);
    value = Times(value, ratings);

    int64_t leadership = 1000;
    if (m_unit) {
        const CLeader* leader = m_unit->GetLeader();
        if (leader && leader->IsRealLeader())
            leadership = 1000 + 50 * (int64_t{leader->GetFire()} + leader->GetShock());
    }
    // A leader with fire 2 and shock 3 gives 1250, reduced to 1125. A subunit without a real
    // leader starts from 1000 and drops to 900.
    if (reduced) leadership = Times(leadership, 900);
    return Narrow(Times(value, leadership));
}

CFixedPoint CRegiment::GetMaxMorale() const {
    const CCountry* owner = GetCountry(GetOwner());
    return owner ? owner->GetLandMorale() : CFixedPoint(0);
}

std::string CRegiment::GetStrengthText() const { return FormatMenCount(GetStrength()); }

CFixedPoint CShip::GetMaxMorale() const {
    const CCountry* owner = GetCountry(GetOwner());
    return owner ? owner->GetNavalMorale() : CFixedPoint(0);
}

std::string CShip::GetStrengthText() const {
    CFixedPoint percent;
    FixedMultiplyFloat(percent, GetStrength(), 100.0f);
    return FixedPointToStringFixed(percent, 0) + "%";
}

std::string FormatMenCount(int64_t thousandths) {
    // Through a float of units, as the count has always been shown: 1.004
    // shows 1,003 men. Beyond 32 bits the product is formed in double
    // precision, where a float would no longer hold the whole men.
    const float units = static_cast<float>(static_cast<double>(thousandths) / 1000.0);
    const bool narrow = thousandths > INT32_MIN && thousandths < INT32_MAX;
    const long long men = narrow ? static_cast<long long>(units * 1000.0f)
                                 : static_cast<long long>(static_cast<double>(units) * 1000.0);
    // 12005 men split into 12 and 5, and the padding to three digits makes that "12,005". From
    // 100,000 on the remainder is dropped, so 150,999 shows as "150K".
    char text[48];
    // Below a thousand, negatives included, the plain number.
    if (men < 1000)
        std::snprintf(text, sizeof text, "%lld", men);
    else if (men < 100000)
        std::snprintf(text, sizeof text, "%lld,%03lld", men / 1000, men % 1000);
    else
        std::snprintf(text, sizeof text, "%lldK", men / 1000);
    return text;
}

void CSubUnit::WriteMembers(CWriter& writer) const {
    CReferenceObject::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_name);
    // A missing home key leaves the reader's m_home as it was, which is null on a new subunit.
    if (m_home) writer.WriteInt(KW_HOME, m_home->GetId());
    writer.WriteString(KW_TYPE, GetType()->GetName());
    writer.WriteFixedPoint(KW_MORALE, m_morale);
    writer.WriteFixedPoint(KW_STRENGTH, m_strength);
    if (m_mercenary) writer.WriteKeyword(KW_MERCENARY, KW_YES);
}

void CSubUnit::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_TYPE: {
            const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Find(ReadStringValue(reader));
            // A type name the database does not know becomes the null type, and saving again
            // writes that type's name.
            m_type = type ? type : GetNullSubUnitDefinition();
            return;
        }
        case KW_HOME: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            const CMap* map = GetMap();
            // The map and the id range are tested before the lookup; id 0 and ids from the
            // province count up give no home.
            m_home = map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
            return;
        }
        case KW_MORALE: reader.ReadFixedPoint(m_morale); return;
        case KW_STRENGTH: reader.ReadFixedPoint(m_strength); return;
        case KW_MERCENARY: m_mercenary = ReadYesFlag(reader); return;
        case KW_ID: CReferenceObject::ReadToken(reader, keyId); return;
        default: reader.SkipBlock(); return;
    }
}

void CSubUnit::OnReadDone() { RegisterSavedUnitId(*this, m_name); }
