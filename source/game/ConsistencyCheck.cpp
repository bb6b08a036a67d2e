// The check of the game state for contradictions each time the game is
// entered: every finding is a line on the error log, nothing is repaired
// except the accepted cultures, which are brought up to date on the way.
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "game/WorldWalk.h"
#include "map/Province.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "system/Log.h"

namespace {

// Makes two separate checks, so one province can give two lines.
void ConsistencyCheckProvince(const CProvince& province, const std::string& date) {
    const CCountryTag& owner = province.GetOwnerTag();
    const CCountryTag& controller = province.GetControllerTag();
    if (!(owner == controller)) {
        // Rebels, natives and pirates are at war with everybody.
        const CCountry* holder = GetCountry(controller);
        // A special tag on either side settles it before the holder is asked. Otherwise the
        // controller's country must exist and be at war with the owner; a controller without a
        // country counts as not at war and is reported.
        const bool atWar = controller.IsSpecial() || owner.IsSpecial() || (holder && holder->IsAtWarWith(owner));
        if (!atWar)
            LogLine(LOG_ERROR, "gamestate", 2287)
                << date << " : Inconsistency in owner/controller for #" << province.GetId() << " ("
                << province.GetName() << " )   (Owner = " << owner.GetText() << " ) (Controller = "
                << controller.GetText() << " ) when not at war.";
    }
    // Provinces without a valid owner are passed over, and with discovery off there is nothing to
    // compare.
    if (owner.IsValid() && IsDiscoveryOn() && !province.IsDiscoveredBy(owner))
        LogLine(LOG_ERROR, "gamestate", 2296) << date << " : " << province.GetId() << " (" << province.GetName()
                                               << " ) is not discovered by their owner " << owner.GetText();
}

// Each pointer is tested before IsValid is called on it. The four checks don't exclude one
// another, so a country lacking everything gives four lines.
void ConsistencyCheckIdentity(const CCountry& country, const std::string& date) {
    const CCountryTag& tag = country.GetTag();
    if (tag.IsSpecial()) return;
    const std::string head = date + " " + country.GetName();
    if (!country.GetPrimaryCulture() || !country.GetPrimaryCulture()->IsValid())
        LogLine(LOG_ERROR, "gamestate", 2305) << head << " has no primary culture specified.";
    if (!country.GetGovernment() || !country.GetGovernment()->IsValid())
        LogLine(LOG_ERROR, "gamestate", 2307) << head << " has no government type specified.";
    if (!country.GetTechnologyGroup().IsValid())
        LogLine(LOG_ERROR, "gamestate", 2309) << head << " has no technology group specified.";
    if (!country.GetReligion() || !country.GetReligion()->IsValid())
        LogLine(LOG_ERROR, "gamestate", 2311) << head << " has no religion specified.";
}

// Reads only this country's own status towards each other country. As the caller runs it for one
// country after another, a contradiction recorded on both sides is reported from each of them.
void ConsistencyCheckRelations(const CCountry& country, const std::string& date) {
    if (!country.GetMonarch() || !country.GetMonarch()->IsValid())
        LogLine(LOG_ERROR, "gamestate", 2320) << date << " " << country.GetName() << " lacks a ruler.";
    ForEachWorldCountry(1, [&](CCountry& other) {
        const CDiplomacyStatus* status = country.GetDiplomacyStatus(other.GetTag().GetIndex());
        if (!status) return;
        const std::string head = date + " " + country.GetName() + " and " + other.GetName();
        // The alliance has its own check, but union and vassalage share one chain: at war with
        // alliance, union and vassalage all set, two lines come out, for the alliance and the
        // union.
        if (status->HasWar()) {
            if (status->HasAlliance())
                LogLine(LOG_ERROR, "gamestate", 2330) << head << " has an alliance when at WAR.";
            if (status->HasUnion())
                LogLine(LOG_ERROR, "gamestate", 2332) << head << " has a union when at WAR.";
            else if (status->IsOverlordOf() || status->IsVassalOf())
                LogLine(LOG_ERROR, "gamestate", 2334) << head << " has a vassal-relationship when at WAR.";
        }
        // Stands outside the war block, so it holds in peace as well. A union at war without an
        // alliance therefore gives two lines, one from above and this one.
        if (status->HasUnion() && !status->HasAlliance())
            LogLine(LOG_ERROR, "gamestate", 2340) << head << " is set to be in a union, but lacks a military alliance.";
    });
}

}  // namespace

// Provinces are checked first, then countries. The date text is made once and heads the lines of
// both passes.
void CGameState::CheckConsistency() {
    const std::string date = m_date.ToString();
    ForEachWorldProvince(0, [&](CProvince& province) { ConsistencyCheckProvince(province, date); });
    ForEachWorldCountry(1, [&](CCountry& country) {
        ConsistencyCheckIdentity(country, date);
        // A country without provinces has had its identity checked but goes no further: its
        // accepted cultures are not updated, and a missing ruler or odd relations of its own are
        // not reported.
        if (country.GetNumOfProvinces() < 1) return;
        country.UpdateAcceptedCultures(false);
        ConsistencyCheckRelations(country, date);
    });
}
