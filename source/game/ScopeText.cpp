/*
 * Builds the display text of a script key by collecting named values in one substitution list and
 * formatting it at the end. LocaliseWithScope fetches the key's text as that list, adds the values
 * of the scope's this and from parts, then lets the country and province helpers append theirs.
 * The lookup helpers turn a missing map, country table or id into null, so the callers need only
 * one test. Game state, map and country table are only read for their values here.
 */
#include "game/ScopeText.h"

#include <cctype>

#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "game/GameState.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "script/EventScope.h"
#include "text/TextFormat.h"

namespace {

// Missing keys are reported as this place's.
SSourceLocation ScopeTextLocation() { return MakeSourceLocation("eventwindow", 0); }

// A value that is itself a text key: looked up, so a localised word shows.
void AddScopeTextKey(TextSubstitutionList& text, const std::string& name, const std::string& value) {
    // The looked-up text goes in as a nested list, not as a finished string, so it is formatted
    // together with the text around it.
    text.AddList(name, GetText(ScopeTextLocation(), value));
}

// Gives a finished string, for places that fill a placeholder with AddString, as the ruler's name
// below does.
std::string RenderScopeTextKey(const std::string& key) {
    return FormatText(GetText(ScopeTextLocation(), key), GetSettings().GetTextVariantKey());
}

CProvince* FindScopeTextProvince(int32_t id) {
    const CMap* map = GetMap();
    // Id 0 and negative ids stand for no province and never reach the map.
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

CCountry* FindScopeTextCountry(const CCountryTag& tag) {
    // The table is tested before GetCountry is called, so a scope can be rendered before the
    // countries exist.
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

std::string UpperScopeTextName(const std::string& name) {
    std::string upper = name;
    // std::toupper is undefined for negative values other than EOF, hence the cast for bytes from
    // 0x80 up.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

void AddScopeTextCountry(TextSubstitutionList& text, const CCountryTag& tag) {
    // With no such country none of the placeholders below is added, not even the adjective, which
    // needs the tag alone.
    CCountry* country = FindScopeTextCountry(tag);
    if (!country) return;
    AddScopeTextKey(text, "COUNTRY", country->GetName());
    text.AddString("COUNTRY_ADJ", tag.GetAdjective());
    const CMonarch* monarch = country->GetMonarch();
    if (monarch && monarch->IsValid()) {
        text.AddString("MONARCH", monarch->GetName());
    } else {
        const CGameState* state = GetGameState();
        // Without a game state nobody is the local player, so the text of THEIR_RULER is used.
        const bool ours = state && state->GetPlayerCountryIndex() == tag.GetIndex();
        text.AddString("MONARCH", RenderScopeTextKey(ours ? "OUR_RULER" : "THEIR_RULER"));
    }
    text.AddString("MONARCHTITLE", country->GetRulerTitle());
    const CProvince* capital = country->GetCapitalProvince();
    // A country without a capital still gets both capital placeholders, with an empty key;
    // religion and culture below work the same way.
    AddScopeTextKey(text, "CAPITAL", capital ? capital->GetName() : std::string());
    AddScopeTextKey(text, "CAPITAL_CITY", capital ? capital->GetCapitalName() : std::string());
    const CReligion* religion = country->GetReligion();
    AddScopeTextKey(text, "COUNTRY_RELIGION", religion ? religion->GetName() : std::string());
    const CCulture* culture = country->GetPrimaryCulture();
    AddScopeTextKey(text, "PRIMARY_CULTURE", culture ? culture->GetName() : std::string());
    // The placeholder is the advisor type's name in capitals, so a type named "artist" fills
    // ARTIST. Entries without an advisor or a type are skipped.
    for (const CAdvisor* advisor : country->GetAdvisors())
        if (advisor && advisor->GetType()) text.AddString(UpperScopeTextName(advisor->GetType()->GetName()), advisor->GetName());
}

void AddScopeTextProvince(TextSubstitutionList& text, const CProvince& province, const CCountryTag& ownerTag) {
    AddScopeTextKey(text, "PROVINCENAME", province.GetName());
    AddScopeTextKey(text, "PROVINCECAPITAL", province.GetCapitalName());
    const CCulture* culture = province.GetCulture();
    AddScopeTextKey(text, "PROVINCECULTURE", culture ? culture->GetName() : std::string());
    // A province may lie in several regions; only the first one listed gives the name.
    const std::vector<CRegion*>& regions = province.GetRegions();
    if (!regions.empty() && regions.front())
        AddScopeTextKey(text, "REGIONNAME", regions.front()->GetName());
    else
        text.AddString("REGIONNAME", "");
    const CContinent* continent = province.GetContinent();
    text.AddString("CONTINENTNAME", continent ? continent->GetName() : std::string());
    const CCountryTag& owner = ownerTag.IsValid() ? ownerTag : province.GetOwnerTag();
    AddScopeTextKey(text, "OWNERNAME", owner.GetName());
}

}  // namespace

// Works on its own copy of the key's text, so the values added for one scope do not show up in the
// next call.
std::string LocaliseWithScope(const CEventScope& scope, const std::string& key, const CCountryTag& ownerTag) {
    TextSubstitutionList text = GetText(ScopeTextLocation(), key);
    const CEventScope& root = scope.GetThisScope();
    if (root.GetCountry().IsValid()) AddScopeTextKey(text, "THISCOUNTRY", root.GetCountry().GetName());
    if (scope.GetFromCountry().IsValid()) AddScopeTextKey(text, "FROMCOUNTRY", scope.GetFromCountry().GetName());
    // The from province can be set and still not be found on the map; FROM is then left out.
    if (scope.GetFromProvince() != 0)
        if (const CProvince* from = FindScopeTextProvince(scope.GetFromProvince())) AddScopeTextKey(text, "FROM", from->GetName());
    CProvince* province = FindScopeTextProvince(scope.GetProvince());
    // A copy, because the next line may replace it with the controller's tag.
    CCountryTag textCountry = scope.GetCountry();
    // The controller, not the owner: if A owns the province and B occupies it, COUNTRY names B
    // while OWNERNAME still names A, unless ownerTag says otherwise.
    if (!textCountry.IsValid() && province) textCountry = province->GetControllerTag();
    if (textCountry.IsValid()) AddScopeTextCountry(text, textCountry);
    const CGameState* state = GetGameState();
    // Added even without a game state, as year 0.
    AddScopeTextKey(text, "YEAR", std::to_string(state ? state->GetCurrentDate().GetYear() : 0));
    if (province) AddScopeTextProvince(text, *province, ownerTag);
    // Formatting comes last, since it needs the complete list.
    return FormatText(text, GetSettings().GetTextVariantKey());
}
