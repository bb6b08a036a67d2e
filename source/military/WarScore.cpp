// The war score between two countries on opposite sides of a war, and the
// tooltip that explains it. Province and battle parts are thousandths of a
// point until the final truncation.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "map/Map.h"
#include "map/Port.h"
#include "map/Province.h"
#include "military/BattleResult.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/RulesObjects.h"

namespace {

// Tags are compared by index alone; validity is left to the callers.
bool SideHolds(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    return std::any_of(side.begin(), side.end(), [&tag](const CCountryTag& t) { return t.GetIndex() == tag.GetIndex(); });
}

// The first country of a side is its leader, so the order of the side lists matters to everything
// below. An empty side has no leader.
bool LeadsSide(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    return !side.empty() && side.front().GetIndex() == tag.GetIndex();
}

// The opponent itself, or any of its side when it leads it.
bool StandsFor(const CCountryTag& tag, const CCountryTag& opponent, const std::vector<CCountryTag>& side) {
    // Two invalid tags share an index, so a province without an owner could match an opponent that
    // is no country; the validity test stops that.
    if (tag.GetIndex() == opponent.GetIndex()) return tag.IsValid();
    return LeadsSide(side, opponent) && SideHolds(side, tag);
}

const CCountry* ScoreCountryOf(const CCountryTag& tag) {
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

const std::vector<int32_t>& ControlledOf(const CCountryTag& tag) {
    // Static, so that the reference handed back for a missing country outlives the call.
    static const std::vector<int32_t> none;
    const CCountry* country = ScoreCountryOf(tag);
    return country ? country->GetControlledProvinces() : none;
}

int32_t TotalWorthOf(const CCountryTag& tag) {
    const CCountry* country = ScoreCountryOf(tag);
    // Drops the thousandths: a raw worth of 12750 counts as 12.
    return country ? country->GetTotals().totalWorth.GetRaw() / 1000 : 0;
}

// A side's total when the country leads it, else the country's own.
int32_t SideWorth(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    // The result is the total against which province shares are measured, so for a leader one
    // province weighs less than it would against the leader's own worth.
    if (!LeadsSide(side, tag)) return TotalWorthOf(tag);
    int32_t total = 0;
    for (const CCountryTag& member : side) total += TotalWorthOf(member);
    return total;
}

const CProvince* ScoreProvinceOf(int32_t id) {
    const CMap* map = GetMap();
    // Accepts ids from 1 up to one below the province count; zero, negative and larger ids give
    // null, which callers pass over.
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

// Occupied: the opponent (or its side) owns it. Blockaded: one of the
// holder's own cities, with an opponent's fleet in the sea before its port.
bool IsOccupiedFor(const CProvince& p, const CCountryTag& opponent, const std::vector<CCountryTag>& side) {
    return StandsFor(p.GetOwnerTag(), opponent, side);
}

bool IsBlockadedBy(const CProvince& p, const CCountryTag& opponent, const std::vector<CCountryTag>& side) {
    // The holder must also own the city: an occupied city already counts as occupied and gives
    // nothing for a blockade.
    if (!p.IsBlockaded() || !p.IsCity() || p.GetOwnerTag() != p.GetControllerTag()) return false;
    const CPort* port = p.GetPort();
    const CProvince* sea = port ? ScoreProvinceOf(port->GetSeaProvince()) : nullptr;
    if (!sea) return false;
    const auto& units = sea->GetUnits().GetUnits();
    // The blockade flag does not tell whose fleet it is, so the ships in the sea zone are searched
    // for one of the opponent's.
    return std::any_of(units.begin(), units.end(),
                       [&](const CUnit* unit) { return unit && StandsFor(unit->GetOwner(), opponent, side); });
}

// The raw 4000 is 4.0 in thousandths, so a share of 2.000 becomes 0.500.
CFixedPoint Quarter(CFixedPoint share) { return FixedDividedBy(share, CFixedPoint(4000)); }

// A battle's weight: four times the two loss fractions, at most one point;
// for the attackers when they won.
int32_t BattleWeight(const CBattleResult& battle) {
    // Summed in 64 bits so that the multiplication below cannot overflow. Loss fractions of 0.100
    // and 0.050 give 150, times four 600, or 0.6 of a point; from 250 together the cap of 1000
    // holds.
    const int64_t fractions = static_cast<int64_t>(battle.GetAttacker().GetLossFraction().GetRaw()) +
                              battle.GetDefender().GetLossFraction().GetRaw();
    const int32_t v = static_cast<int32_t>(std::min<int64_t>(fractions * 4000 / 1000, 1000));
    return battle.AttackerWon() ? v : -v;
}

std::string SignedTenths(int32_t thousandths) {
    // The formatter brings the minus itself, so only a plus is added; zero gets no sign.
    return (thousandths >= 1 ? "+" : "") + FixedPointToStringFixed(CFixedPoint(thousandths), 1);
}

}  // namespace

// Every city the country owns must be held by the occupier, or by anyone on its side when it leads
// that side, and the country may hold no city anywhere. Provinces that are not cities are ignored,
// so a country with no city at all passes both loops and counts as fully occupied.
bool IsCountryFullyOccupied(const CCountryTag& occupier, const std::vector<CCountryTag>& side,
                            const CCountryTag& country) {
    const CCountry* target = ScoreCountryOf(country);
    if (!target) return false;
    const bool leads = LeadsSide(side, occupier);
    for (int32_t id : target->GetProvinces()) {
        const CProvince* p = ScoreProvinceOf(id);
        if (!p || !p->IsCity()) continue;
        const CCountryTag& controller = p->GetControllerTag();
        if (leads ? !SideHolds(side, controller) : controller.GetIndex() != occupier.GetIndex()) return false;
        // Reached when the controller matched; an invalid controller matching an equally invalid
        // occupier is still no occupation.
        if (!controller.IsValid()) return false;
    }
    // Also catches foreign cities: a country that lost all its own but still holds one of the
    // enemy's is not beaten.
    for (int32_t id : target->GetControlledProvinces()) {
        const CProvince* p = ScoreProvinceOf(id);
        if (p && p->IsCity()) return false;
    }
    return true;
}

// Scores what the holder of these provinces has gained: the full share for each one the opponent
// owns, less a quarter share for each of the holder's own cities the opponent blockades. Both are
// measured against the same total, the opponent's worth.
int32_t CWar::GetOccupationScore(const std::vector<int32_t>& provinces, const CCountryTag& opponent,
                                 const std::vector<CCountryTag>& side, int32_t total) {
    int64_t score = 0;
    for (int32_t id : provinces) {
        const CProvince* p = ScoreProvinceOf(id);
        if (!p) continue;
        const CFixedPoint share = p->GetWorthShare(total);
        if (IsOccupiedFor(*p, opponent, side)) score += share.GetRaw();
        if (IsBlockadedBy(*p, opponent, side)) score -= Quarter(share).GetRaw();
    }
    // Truncates towards zero once for each list. Two allies gaining 0.6 each therefore add 0, not
    // 1, to the war score.
    return static_cast<int32_t>(score / 1000);
}

// Positive favours the attackers. Truncation comes after the sum, so two battles of 0.6 make 1.
int32_t CWar::GetBattleScore() const {
    int64_t score = 0;
    for (const CBattleResult* battle : m_battles)
        if (battle) score += BattleWeight(*battle);
    return static_cast<int32_t>(score / 1000);
}

// The score as a sees it, from -100 to 100. The sums are worked out with x as the attacking and y
// as the defending country, and s turns the sign when a defends. A capped battle score of 25 for
// the attackers thus reads -25 to the defending leader, and 10 points of occupation by the
// attackers take it to -35.
int32_t CWar::GetWarScore(const CCountryTag& a, const CCountryTag& b) const {
    const bool attacking = IsAttacker(a);
    const int32_t s = attacking ? 1 : -1;
    const CCountryTag& x = attacking ? a : b;
    const CCountryTag& y = attacking ? b : a;
    if (IsCountryFullyOccupied(y, m_defenders, x)) return -100 * s;
    if (IsCountryFullyOccupied(x, m_attackers, y)) return 100 * s;
    int64_t e = 0;
    // Battles belong to the whole war, so they count only between the two leaders, and for at most
    // 25 points either way.
    if (LeadsSide(m_attackers, x) && LeadsSide(m_defenders, y)) e = s * std::clamp(GetBattleScore(), -25, 25);
    const int32_t tx = SideWorth(m_attackers, x);
    const int32_t ty = SideWorth(m_defenders, y);
    // What the defenders hold speaks against the attackers, hence the minus. A leader answers for
    // its whole side, any other country only for itself.
    if (LeadsSide(m_defenders, y)) {
        for (const CCountryTag& d : m_defenders) e -= s * GetOccupationScore(ControlledOf(d), x, m_attackers, tx);
    } else {
        e -= s * GetOccupationScore(ControlledOf(y), x, m_attackers, tx);
    }
    if (LeadsSide(m_attackers, x)) {
        for (const CCountryTag& m : m_attackers) e += s * GetOccupationScore(ControlledOf(m), y, m_defenders, ty);
    } else {
        e += s * GetOccupationScore(ControlledOf(x), y, m_defenders, ty);
    }
    // Stops at 99, so that 100 is given by full occupation alone.
    return static_cast<int32_t>(std::clamp<int64_t>(e, -99, 99));
}

// Walks the provinces as GetOccupationScore does and must change with it. The lines show
// untruncated values, so their sum can differ a little from the score.
std::string CWar::GetOccupationTooltip(const std::vector<int32_t>& provinces, const CCountryTag& opponent,
                                       const std::vector<CCountryTag>& side, int32_t total, int32_t sign) {
    std::string text;
    for (int32_t id : provinces) {
        const CProvince* p = ScoreProvinceOf(id);
        if (!p) continue;
        const CFixedPoint share = p->GetWorthShare(total);
        if (IsOccupiedFor(*p, opponent, side)) text += SignedTenths(sign * share.GetRaw()) + "%: " + p->GetName() + "\n";
        if (IsBlockadedBy(*p, opponent, side))
            text += SignedTenths(-sign * Quarter(share).GetRaw()) + "%: " + LocaliseKey("BLOCKADED_PEACE") + " " +
                    p->GetName() + "\n";
    }
    return text;
}

std::string CWar::GetBattleScoreTooltip(int32_t sign) const {
    // Each battle is worth at most one point, so up to 15 of them cannot reach the cap of 25 and
    // can be listed one by one. Beyond that a single line shows the capped total.
    if (m_battles.size() > 15) {
        const int32_t value = sign * std::clamp(GetBattleScore(), -25, 25);
        return LocaliseKey("BATTLES_SCORE") + (value >= 1 ? "+" : "") + std::to_string(value) + "\n";
    }
    std::string text;
    for (const CBattleResult* battle : m_battles)
        if (battle)
            text += SignedTenths(sign * BattleWeight(*battle)) + "%: " + LocaliseKey("BATTLE_OF") + " " +
                    battle->GetName() + "\n";
    return text;
}

std::string CWar::GetWarScoreTooltip(const CCountryTag& a, const CCountryTag& b) const {
    const bool attacking = IsAttacker(a);
    const int32_t s = attacking ? 1 : -1;
    const CCountryTag& x = attacking ? a : b;
    const CCountryTag& y = attacking ? b : a;
    // Full occupation sets the score outright, so there are no parts to explain.
    if (IsCountryFullyOccupied(y, m_defenders, x) || IsCountryFullyOccupied(x, m_attackers, y)) return std::string();
    std::string text;
    if (LeadsSide(m_attackers, x) && LeadsSide(m_defenders, y)) text += GetBattleScoreTooltip(s);
    const int32_t tx = SideWorth(m_attackers, x);
    const int32_t ty = SideWorth(m_defenders, y);
    if (LeadsSide(m_defenders, y)) {
        // The signs follow GetWarScore: -s for what the defenders hold, s for what the attackers
        // hold.
        for (const CCountryTag& d : m_defenders) text += GetOccupationTooltip(ControlledOf(d), x, m_attackers, tx, -s);
    } else {
        text += GetOccupationTooltip(ControlledOf(y), x, m_attackers, tx, -s);
    }
    if (LeadsSide(m_attackers, x)) {
        for (const CCountryTag& m : m_attackers) text += GetOccupationTooltip(ControlledOf(m), y, m_defenders, ty, s);
    } else {
        text += GetOccupationTooltip(ControlledOf(x), y, m_defenders, ty, s);
    }
    return text;
}
