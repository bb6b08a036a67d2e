// Placing a combat, its names, its start messages and its validity.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceMessageAnswers.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The random log's name for the draws of a combat's place.
constexpr int32_t kPlaceCaller = 7;
// A province whose rectangle holds none of its own pixels would draw for
// ever: after this many tries the centre decides.
constexpr int32_t kPlaceTries = 1000;

// Takes a site number that, with the name "combattexts", forms the source location passed to
// GetText. Each call below passes its own number, from 2 to 6, and the log line in SetLocation
// uses 1, so a new text needs a number of its own.
std::string CombatText(int32_t site, const char* key) {
    return FormatText(GetText(MakeSourceLocation("combattexts", site), key), GetSettings().GetTextVariantKey());
}

// Validity is tested first, so an invalid tag is turned down before its index is compared with the
// player's.
bool IsPlayersCountry(const CCountryTag& tag) { return tag.IsValid() && tag.GetIndex() == GetPlayerCountryIndex(); }

// The player's country when the list holds it; the empty tag otherwise.
CCountryTag PlayersCountryAmong(const std::vector<CCountryTag>& tags) {
    for (const CCountryTag& tag : tags)
        if (IsPlayersCountry(tag)) return tag;
    return CCountryTag();
}

// A side's first country (its leader); the empty tag for an empty side.
CCountryTag FirstOf(const std::vector<CCountryTag>& tags) { return tags.empty() ? CCountryTag() : tags.front(); }

// A draw of 0 .. span - 1 (span at least 1).
int32_t DrawWithin(int32_t span) { return GetRandom(kPlaceCaller) % span; }

// The status of the first country towards the second; null without one.
const CDiplomacyStatus* CombatStatusBetween(const CCountryTag& first, const CCountryTag& second) {
    // Callers get null for an invalid tag or when no country database exists, so they can test the
    // result instead of checking these cases themselves.
    if (!first.IsValid() || !second.IsValid() || !HasCountryDatabase()) return nullptr;
    const CCountry* country = GetCountry(first);
    return country ? country->GetDiplomacyStatus(second.GetIndex()) : nullptr;
}

// A country that stands on both sides does not count as its own enemy. This also lets IsStillValid
// compare a side with itself without skipping the equal pairs.
bool SidesAtWar(const CCountryTag& first, const CCountryTag& second) {
    return !(first == second) && IsAtWarWith(first, second);
}

}  // namespace

// --- the place -----------------------------------------------------------------------------

void CCombat::SetLocation(CProvince* province) {
    m_location = province;
    // Cleared before the early return, so a combat moved to no province, or placed without a map,
    // does not keep the terrain of its former place.
    m_terrain = nullptr;
    const CMap* map = GetMap();
    const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
    if (!map || !shape) return;
    const SRect& box = shape->GetBoundingBox();
    const int32_t x0 = box.x;
    const int32_t y0 = box.y;
    // The far edge is at least one past the near one, so DrawWithin does not divide by zero on an
    // empty box: with x 100 and width 0 the edge is 101, the span 1 and the drawn x 100. The sum
    // is made in 64 bits because x plus width may exceed 32.
    const int64_t x1 = std::max<int64_t>(int64_t{x0} + box.width, int64_t{x0} + 1);
    const int64_t y1 = std::max<int64_t>(int64_t{y0} + box.height, int64_t{y0} + 1);
    const int32_t spanX = static_cast<int32_t>(std::min<int64_t>(x1 - x0, INT32_MAX));
    const int32_t spanY = static_cast<int32_t>(std::min<int64_t>(y1 - y0, INT32_MAX));
    // Draws points of the bounding box until one belongs to the province, so a terrain covering
    // more of the province is more likely to be picked. Each try uses two draws, x before y;
    // changing their number or order shifts the random sequence for whatever draws next.
    for (int32_t attempt = 0; attempt < kPlaceTries; ++attempt) {
        const int32_t x = static_cast<int32_t>(int64_t{x0} + DrawWithin(spanX));
        const int32_t y = static_cast<int32_t>(int64_t{y0} + DrawWithin(spanY));
        // The box is a rectangle and may also cover pixels of neighbouring provinces, whose
        // terrain must not decide this battle.
        if (map->GetProvinceIdAt(x, y) == province->GetId()) {
            m_terrain = map->GetTerrainAt(x, y);
            return;
        }
    }
    // The centre has to pass the same test as a drawn point. If it fails too, the location stays
    // set while the terrain stays null, so readers of the terrain must allow for null.
    const SPixel& centre = shape->GetCentre();
    if (map->GetProvinceIdAt(centre.x, centre.y) == province->GetId()) {
        m_terrain = map->GetTerrainAt(centre.x, centre.y);
        return;
    }
    LogLine(LOG_ERROR, "combattexts", 1) << "No point of province " << province->GetId() << " found for the battle of "
                                         << province->GetName() << ": fought without terrain";
}

// The base call sets location and terrain first. The siege then takes its morale from the land
// morale of the province's controller at this moment, or zero when there is no province, valid
// controller or country.
void CSiegeCombat::SetLocation(CProvince* province) {
    CCombat::SetLocation(province);
    const CCountry* controller = province && HasCountryDatabase() && province->GetControllerTag().IsValid()
                                     ? GetCountry(province->GetControllerTag())
                                     : nullptr;
    m_morale = controller ? controller->GetLandMorale() : CFixedPoint(0);
}

// --- the start messages --------------------------------------------------------------------

void CCombat::SendStartMessages() {}

void CCombat::PostStartMessage(const char* key, const CCountryTag& first, const CCountryTag& second,
                               const std::string& defender) const {
    if (!m_location) return;
    const CCountry* player = HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(GetPlayerCountryIndex())
                                                  : nullptr;
    MessageParameterList parameters = player ? player->UpdateTextParameters() : MessageParameterList();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"ATTACKER", FormatCountryNames(m_attackerSide->GetUnits())});
    parameters.Append({"PROV", m_location->GetName()});
    parameters.Append({"DEFENDER", defender});
    // The answer takes the player to the combat: the province is found by
    // its id when called, so a log entry may outlive the combat.
    const int32_t id = m_location->GetId();
    // The key picks the message type, while the kind of combat picks what answering does: battles
    // and sieges bind different handlers.
    GetMessageHandler()->ShowMessage(CMessage(FindMessageType(key), parameters, first, m_location, second),
                                     IsBattle() ? BindCombatMessage(id) : BindSiegeMessage(id));
}

// A battle's start message to the player on either side: attackers first,
// so a player on both hears of the attack it makes.
void CCombat::PostBattleStartMessage() const {
    const std::vector<CCountryTag>& attackers = m_attackerSide->GetCountries();
    const std::vector<CCountryTag>& defenders = m_defenderSide->GetCountries();
    const CCountryTag player = PlayersCountryAmong(attackers);
    const bool naval = GetKind() == COMBAT_NAVAL;
    // Names the defending side in both messages, whichever side the player is on, because it fills
    // DEFENDER; PostStartMessage builds ATTACKER itself.
    const std::string defending = FormatCountryNames(m_defenderSide->GetUnits());
    if (player.IsValid()) {
        PostStartMessage(naval ? "NAVALATTACKTHEM" : "ATTACKTHEM", player, FirstOf(defenders), defending);
    } else if (const CCountryTag defender = PlayersCountryAmong(defenders); defender.IsValid()) {
        PostStartMessage(naval ? "NAVALATTACKUS" : "ATTACKUS", FirstOf(attackers), defender, defending);
    }
}

// Both sides deploy against each other even without a location; just the province link and the
// message depend on one. shared_from_this needs the combat to be owned by a shared_ptr already, so
// this cannot run from a constructor.
void CLandCombat::SendStartMessages() {
    auto& attacker = static_cast<CLandCombatant&>(GetAttacker());
    auto& defender = static_cast<CLandCombatant&>(GetDefender());
    attacker.Deploy(defender);
    defender.Deploy(attacker);
    if (!m_location) return;
    m_location->SetCombat(shared_from_this());
    PostBattleStartMessage();
}

void CNavalCombat::SendStartMessages() {
    auto& attacker = static_cast<CNavalCombatant&>(GetAttacker());
    auto& defender = static_cast<CNavalCombatant&>(GetDefender());
    attacker.InitPositioning(defender);
    defender.InitPositioning(attacker);
    if (!m_location) return;
    m_location->SetCombat(shared_from_this());
    PostBattleStartMessage();
}

// The province learns of the siege before its controller is read, so the messages and the stored
// controller reflect whatever OnSiegeStarted left in place. The tag is copied, not referenced, and
// is stored whether or not the player takes part.
void CSiegeCombat::SendStartMessages() {
    if (m_location) {
        m_location->OnSiegeStarted(std::static_pointer_cast<CSiegeCombat>(shared_from_this()));
        const CCountryTag controller = m_location->GetControllerTag();
        // Besiegers first, then the province's holder.
        if (const CCountryTag player = PlayersCountryAmong(GetAttacker().GetCountries()); player.IsValid())
            PostStartMessage("SIEGETHEM", player, controller, controller.GetName());
        else if (IsPlayersCountry(controller))
            PostStartMessage("SIEGEUS", FirstOf(GetAttacker().GetCountries()), controller, controller.GetName());
        m_startController = controller;
    }
}

void CSiegeCombat::End() { CCombat::End(); }

// --- names ---------------------------------------------------------------------------------

std::string CCombat::GetName() const {
    const std::string name = IsBattle() ? CombatText(2, "BATTLE_OF") : CombatText(3, "SIEGE_OF");
    return name + " " + (m_location ? m_location->GetName() : std::string());
}

// Phase 1 is shock; every other value reads as fire.
std::string CCombat::GetPhaseName() const {
    return m_phase == 1 ? CombatText(4, "SHOCK_PHASE") : CombatText(5, "FIRE_PHASE");
}

// The factor tells which direction is good: the colour follows value times factor, while the plus
// sign follows the value alone. A raw value of 1500 with factor -1 gives -1500, hence 'R', yet
// still shows a plus. The product is taken in 64 bits so that it cannot overflow and flip the
// colour. The closing 'W' code comes before the percent sign, which therefore does not take the
// value's colour.
std::string CCombat::FormatModifier(const std::string& text, CFixedPoint value, int32_t factor) {
    const int64_t sign = int64_t{value.GetRaw()} * factor;
    std::string line = text + ": ";
    line += '\xA7';
    line += sign < 0 ? 'R' : sign == 0 ? 'Y' : 'G';
    if (value.GetRaw() > 0) line += '+';
    line += FixedPointToStringFixed(value, 2);
    line += '\xA7';
    line += 'W';
    line += '%';
    return line;
}

// Lists each owner once, in the order its first unit appears. Rebel units are told apart by tag
// alone, so those sharing a tag appear under the faction of the first one, or under the tag's own
// name when no faction is found.
std::string FormatCountryNames(const CUnitList& units) {
    std::vector<CCountryTag> seen;
    std::vector<std::string> names;
    for (const CUnit* unit : units.GetUnits()) {
        const CCountryTag& owner = unit->GetOwner();
        bool known = false;
        for (const CCountryTag& tag : seen) known = known || tag == owner;
        if (known) continue;
        seen.push_back(owner);
        std::string name = owner.GetName();
        if (owner.IsRebels())
            if (const CRebelFaction* faction = FindRebelFactionOfUnit(*unit)) name = faction->GetName();
        names.push_back(std::move(name));
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined by the AND text and earlier ones by commas: three names give "A,
        // B", then AND, then "C". A single name gets no joiner, and an empty list gives an empty
        // string.
        if (i > 0) text += i + 1 == names.size() ? " " + CombatText(6, "AND") + " " : std::string(", ");
        text += names[i];
    }
    return text;
}

// --- validity ------------------------------------------------------------------------------

bool CCombat::IsStillValid() const {
    // A siege goes on while one besieging unit is not stranded, belongs to someone other than the
    // controller and is at war with it. The defending side is not consulted, so an empty garrison
    // list does not end it.
    if (!IsBattle()) {
        if (!m_location) return false;
        const CCountryTag& controller = m_location->GetControllerTag();
        for (const CUnit* unit : m_attackerSide->GetUnits().GetUnits())
            if (!unit->IsStranded() && !(unit->GetOwner() == controller) && IsAtWarWith(unit->GetOwner(), controller))
                return true;
        return false;
    }
    const std::vector<CCountryTag>& attackers = m_attackerSide->GetCountries();
    const std::vector<CCountryTag>& defenders = m_defenderSide->GetCountries();
    if (attackers.empty() || defenders.empty()) return false;
    // No two countries on the same side may be at war with each other; one such pair ends the
    // battle's validity.
    for (const std::vector<CCountryTag>* side : {&attackers, &defenders})
        for (const CCountryTag& a : *side)
            for (const CCountryTag& b : *side)
                if (SidesAtWar(a, b)) return false;
    // Every attacker needs an enemy among the defenders. If A is at war with D but its partner B
    // is not, the battle is invalid although A could still fight.
    for (const CCountryTag& a : attackers) {
        bool enemy = false;
        for (const CCountryTag& d : defenders) enemy = enemy || SidesAtWar(a, d);
        if (!enemy) return false;
    }
    // The reverse check is not covered by the one above: with attacker A at war with D but not
    // with E, A passes, and it is E that fails here.
    for (const CCountryTag& d : defenders) {
        bool enemy = false;
        for (const CCountryTag& a : attackers) enemy = enemy || SidesAtWar(d, a);
        if (!enemy) return false;
    }
    return true;
}

// Stamps the current date on the war behind each attacker and defender pair. Pairs without a
// status or a war are skipped, and a war shared by several pairs just receives the same date
// again.
void CCombat::UpdateWarDates() {
    for (const CCountryTag& a : m_attackerSide->GetCountries())
        for (const CCountryTag& d : m_defenderSide->GetCountries())
            if (const CDiplomacyStatus* status = CombatStatusBetween(a, d))
                if (CWar* war = status->GetWar()) war->SetActionDate(GetCurrentGameDate());
}

// Judges by the controller of the province under siege, not by a country of the garrison. Without
// a combat or a location the answer is false. The local shared_ptr keeps the combat alive while
// its province is read.
bool CFortressCombatant::WouldFightUnit(const CUnit& unit) const {
    const std::shared_ptr<CCombat> combat = GetCombat();
    const CProvince* province = combat ? combat->GetLocation() : nullptr;
    return province && IsAtWarWith(province->GetControllerTag(), unit.GetOwner());
}
