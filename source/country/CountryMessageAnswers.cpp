#include "country/CountryMessageAnswers.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Unit.h"

bool SCountryMessageAnswer::operator()(const CMessage& message, int32_t) const {
    const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(owner) : nullptr;
    if (!country) return true;
    return action == GOTO_UNIT ? country->GotoMessageUnit(message) : country->GotoMessageCountry(message);
}

FMessageCallback BindGotoMessageCountry(const CCountryTag& owner) {
    return SCountryMessageAnswer{owner, SCountryMessageAnswer::GOTO_COUNTRY};
}

FMessageCallback BindGotoMessageUnit(const CCountryTag& owner) {
    return SCountryMessageAnswer{owner, SCountryMessageAnswer::GOTO_UNIT};
}

const SCountryMessageAnswer* FindCountryMessageAnswer(const FMessageCallback& callback) {
    return callback.target<SCountryMessageAnswer>();
}

bool CCountry::GotoMessageCountry(const CMessage& message) const {
    const CCountryTag& tag = message.GetFirstTag();
    if (tag.GetIndex() == 0 || tag.IsNone()) return true;
    // The tag may come from a message older than the table's last change:
    // looked up afresh, and nothing when it finds no country or capital.
    const CCountry* country = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
    const CMap* map = GetMap();
    const CProvince* capital =
        country && map && country->GetCapital() > 0 ? map->GetMapProvince(country->GetCapital()) : nullptr;
    if (CKT7Idler* screen = GetIdler(); screen && capital) screen->CentreOnProvince(*capital);
    return true;
}

bool CCountry::GotoMessageUnit(const CMessage& message) const {
    // The message's province is only compared, never followed: a log entry
    // may keep it past the game it came from.
    const CProvince* place = message.GetProvince();
    if (!place) return true;
    CUnit* found = nullptr;
    for (const std::unique_ptr<CUnit>& unit : m_units)
        if (unit && unit->GetLocation() == place) {
            found = unit.get();
            break;
        }
    if (!found || !found->IsPlayerOwned()) return true;
    CKT7Idler* screen = GetIdler();
    if (!screen) return true;
    screen->ClearSelection();
    if (found->IsSelected()) screen->DeselectObject(found);
    screen->SelectObject(*found);
    screen->CentreOnProvince(*found->GetLocation());
    return false;
}
