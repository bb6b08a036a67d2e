// Cores and accepted cultures: a country gains a core on a city it has owned
// long enough, loses one it has neither owned nor fought over for long,
// accepts a culture when enough of its core land has it and drops one when
// too little has. In the checking mode of a game's set-up the same rules
// report the history data that contradicts them.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "system/Log.h"

namespace {

// A date plus whole years of a country define (define / 1000, truncated,
// times 365 days); a date of year 1 or less stays absent.
CKT7Date CoreRuleDateAfter(CKT7Date date, int32_t countryDefine) {
    // Without this guard an absent date plus, say, 50 years would become a date around year 51,
    // which the callers would take for a real one long past.
    if (date.GetYear() <= 1) return date;
    // A raw define of 25500 gives 25 whole years, so 25 * 365 = 9125 days are added. The cast
    // comes before the multiplication, so the day count is worked out in 64 bits.
    date.AddDays(static_cast<int64_t>(GetDefines()->GetCountryValue(static_cast<size_t>(countryDefine)).GetRaw() / 1000) *
                 365);
    return date;
}

// The comparison is strict: a date equal to today has not passed yet, so a rule takes effect on
// the day after. An absent date counts as not passed.
bool IsCoreDateBefore(const CKT7Date& date, const CKT7Date& today) { return date.GetYear() > 1 && date < today; }

void SendCoreMessage(const CCountry& country, const char* type, CProvince* province) {
    MessageParameterList parameters;
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_CHAN")});
    parameters.Append({"PROV", province->GetName()});
    ShowMessage(CMessage(FindMessageType(type), parameters, country.GetTag(), province, CCountryTag()));
}

// A gain fills both CULTURES and CULTURE with the same name, a loss only CULTURE. The list starts
// from the country's own text parameters, so message texts can use those too.
void SendCultureMessage(const CCountry& country, const char* type, const CCulture* culture, bool gained) {
    MessageParameterList parameters = country.UpdateTextParameters();
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_GOV")});
    if (gained) parameters.Append({"CULTURES", culture->GetName()});
    parameters.Append({"CULTURE", culture->GetName()});
    ShowMessage(CMessage(FindMessageType(type), parameters, country.GetTag(), nullptr, CCountryTag()));
}

// A culture of the primary group whose union is the country needs no acceptance.
bool IsUnionCulture(const CCountry& country, const CCulture* culture) {
    const CCultureGroup* group = country.GetPrimaryCultureGroup();
    // Groups are compared by pointer. The validity test keeps an empty union tag from matching a
    // country whose own tag is empty.
    return culture && group && culture->GetGroup() == group && group->GetUnionTag() == country.GetTag() &&
           country.GetTag().IsValid();
}

}  // namespace

// Gains are settled before losses, and the result is true on every path. The checking mode also
// adds and removes the cores, but it logs instead of sending messages and leaves prestige and the
// province totals alone. A country without provinces returns at once, so it keeps its cores
// however old they are.
bool CCountry::UpdateCores(bool checkHistory) {
    if (GetProvinces().empty()) return true;
    const CKT7Date& today = GetCurrentGameDate();
    const bool player = m_tag.GetIndex() == GetPlayerCountryIndex();

    // The loop runs over its own copy, so it does not depend on what AddCore does to the country's
    // lists.
    const std::vector<int32_t> owned = GetProvinces();
    for (int32_t id : owned) {
        CProvince* p = GetProvince(id);
        if (!p || !p->IsCity() || p->HasCore(m_tag)) continue;
        const CKT7Date ownedSince = CProvince::GetOwnerChangeDate(p->GetHistory(), m_tag);
        // Define 8 sets the waiting time. With 50 years, a city is due once more than 18250 days
        // have passed since the owner change. A province with no such date in its history is
        // passed over, because an absent date never counts as passed.
        if (!IsCoreDateBefore(CoreRuleDateAfter(ownedSince, 8), today)) continue;
        if (checkHistory)
            LogLine(LOG_ERROR, "countrycores", 1) << m_tag.GetText() << " has #" << id
                                                  << " specified as non-core but it has been owned for enough years already.\n";
        else if (player)
            SendCoreMessage(*this, "COREGAIN", p);
        p->AddCore(m_tag, true);
    }

    bool lost = false;
    // Taken after the gains above. Cores added there lie on owned land, so the owner test below
    // passes over them.
    const std::vector<int32_t> cores = GetCoreProvinces();
    for (int32_t id : cores) {
        CProvince* p = GetProvince(id);
        if (!p || p->GetOwnerTag() == m_tag) continue;
        const CCountryTag& owner = p->GetOwnerTag();
        // An unowned province has no status. The dependency and war tests then cannot keep its
        // core, and the last war counts as absent.
        const CDiplomacyStatus* status = owner.GetIndex() > 0 ? GetDiplomacyStatus(owner.GetIndex()) : nullptr;
        if (status && status->HasDependency()) continue;
        if (owner.IsValid() && ::IsAtWarWith(m_tag, owner)) continue;
        const CCulture* culture = p->GetCulture();
        // A core on land whose culture belongs to the country's primary group does not lapse,
        // whoever owns the land.
        if (culture && culture->GetGroup() == GetPrimaryCultureGroup()) continue;
        const CKT7Date ownedUntil = CoreRuleDateAfter(CProvince::GetOwnerChangeDate(p->GetHistory(), m_tag), 7);
        const CKT7Date coreUntil = CoreRuleDateAfter(CProvince::GetAddCoreDate(p->GetHistory(), m_tag), 7);
        // Only the last war with the present owner is looked at, not wars with others. All three
        // dates use define 7, so each keeps the core for the same span.
        const CKT7Date warUntil = CoreRuleDateAfter(status ? status->GetLastWar() : CKT7Date(), 7);
        // An absent date does not keep the core.
        auto expired = [&today](const CKT7Date& d) { return d.GetYear() <= 1 || d < today; };
        // One date still running is enough to keep the core. With 25 years, ownership and core
        // dates 30 years old do not lose it if the last war was 10 years ago. A date that falls on
        // today still keeps it.
        if (!expired(ownedUntil) || !expired(coreUntil) || !expired(warUntil)) continue;
        if (checkHistory) {
            LogLine(LOG_ERROR, "countrycores", 2) << m_tag.GetText() << " has #" << id
                                                  << " specified as core but has not been in a war nor owned it the last 25 years.\n";
        } else {
            // Charged per core, so three cores lost in one pass cost this three times.
            ChangePrestige(CFixedPoint(-100));
            if (player) SendCoreMessage(*this, "CORELOSS", p);
            lost = true;
        }
        p->RemoveCore(m_tag, true);
    }
    // Done once after the loop, however many cores went. The flag stays false in checking mode.
    if (lost) UpdateProvinceTotals();
    return true;
}

// The share is weighted by base tax, not by the number of provinces, and counts cores whoever owns
// them. With cores of tax 5, 3 and 2 and the culture only on the first, it is 5 / 10 = 0.5.
CFixedPoint CCountry::GetCultureCoreShare(const CCulture* culture) const {
    CFixedPoint all;
    CFixedPoint of;
    for (int32_t id : GetCoreProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p) continue;
        all += p->GetBaseTax();
        if (p->GetCulture() == culture) of += p->GetBaseTax();
    }
    // Covers a country without cores or with untaxed ones, where the division would have a zero
    // divisor.
    if (all <= CFixedPoint(0)) return CFixedPoint(0);
    return FixedDividedBy(of, all);
}

// Drops come first, then gains, measured by the same share. Unlike UpdateCores, the checking mode
// only reports and leaves the accepted list as it is. If the limits were 0.1 to keep and 0.2 to
// gain, a culture at 0.15 would stay as it was, accepted or not.
void CCountry::UpdateAcceptedCultures(bool checkHistory) {
    const bool player = m_tag.GetIndex() == GetPlayerCountryIndex();
    const CFixedPoint dropBelow = GetDefines()->GetCountryValue(2);
    const CFixedPoint acceptFrom = GetDefines()->GetCountryValue(3);
    const std::string today = GetCurrentGameDate().ToString();

    // A copy, because RemoveAcceptedCulture changes the member list during the loop.
    const std::vector<const CCulture*> accepted = m_acceptedCultures;
    for (const CCulture* culture : accepted) {
        // A share exactly at the limit keeps the culture. A union culture is dropped whatever its
        // share, since it needs no acceptance.
        if (GetCultureCoreShare(culture) >= dropBelow && !IsUnionCulture(*this, culture)) continue;
        if (checkHistory) {
            LogLine(LOG_ERROR, "countrycores", 3) << today << " : Accepted culture given, even if not enough cores to support it : "
                                                  << culture->GetName() << " for " << GetName() << "\n";
            continue;
        }
        RemoveAcceptedCulture(culture, false);
        if (player) SendCultureMessage(*this, "ACCEPTEDCULTURELOST", culture, false);
    }

    std::vector<const CCulture*> found;
    for (int32_t id : GetCoreProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        // Only core land the country owns can put a culture forward, although its share is then
        // measured over all cores, owned or not.
        if (!p || p->GetOwnerTag() != m_tag || !p->GetCulture()) continue;
        // Listing a culture once keeps it from being measured or reported again for each of its
        // provinces.
        if (std::find(found.begin(), found.end(), p->GetCulture()) == found.end()) found.push_back(p->GetCulture());
    }
    for (const CCulture* culture : found) {
        // These tests come before the share because the share walks all core provinces again.
        if (culture == m_primaryCulture || IsUnionCulture(*this, culture) || HasAcceptedCulture(culture)) continue;
        if (GetCultureCoreShare(culture) < acceptFrom) continue;
        if (checkHistory) {
            LogLine(LOG_ERROR, "countrycores", 4) << today << " : " << GetName() << "has not been given "
                                                  << culture->GetName() << " as accepted culture, even though they should \n";
            continue;
        }
        AddAcceptedCulture(culture, false);
        if (player) SendCultureMessage(*this, "ACCEPTEDCULTUREGAINED", culture, true);
    }
}
