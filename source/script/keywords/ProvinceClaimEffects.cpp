/*
 * Carries out the script effects that tie a province to a country: cores given and taken, a new
 * controller or revolution target, merchants sent or removed. ReadValue turns the script's word
 * into flags, a tag or a province id, and whatever depends on the event's scope is filled in only
 * when the effect runs or is described. ExecuteEffect logs a missing province, while EffectText
 * just comes out empty. RegisterProvinceEffects at the end binds the province keywords, those of
 * ProvinceEffects.cpp included, to their classes.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryHistory.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectWorld.h"
#include "script/keywords/ProvinceEffects.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

std::string ClaimYellow(const std::string& text) { return "\xA7Y" + text + "\xA7W"; }

// The live province of an id read from a file: ids outside the map do
// nothing (no core on province 0).
CMapProvince* FindClaimProvince(int32_t id, const CEffect& effect) {
    if (CMapProvince* province = FindEffectProvince(id)) return province;
    LogLine(LOG_ERROR, "effect", 70) << GetTokenText(effect.GetType()) << ": no province " << id
                                     << " on the map, nothing done.\n";
    return nullptr;
}

// The revolution target moves to the tag, its country's history records
// it, and a defender of the faith gives up the title.
void SetScriptRevolutionTarget(const CCountryTag& tag) {
    CGameState* game = GetGameState();
    if (!game) return;
    // The target is set before the country is looked up, so a tag without a valid country still
    // replaces the old target; only the history entry and the title are skipped then.
    game->SetRevolutionTarget(tag);
    CCountry* country = FindValidEffectCountry(tag);
    if (!country) return;
    country->AddHistoryEntry(std::make_unique<CRevolutionTargetChange>(country), GetCurrentGameDate());
    // The title goes only when this tag defends its own country's religion. GetReligion hands out
    // a const religion, so the changeable one is fetched by name from the database, and an empty
    // tag clears its defender.
    if (const CReligion* faith = country->GetReligion())
        if (faith->GetDefender().GetIndex() == tag.GetIndex())
            if (CReligion* held = GetReligionDatabase().Find(faith->GetName())) held->SetDefender(CCountryTag());
}

}  // namespace

// --- add_core ----------------------------------------------------------------------------------

void CAddCoreEffect::ReadValue(const CToken& token) {
    ClearThisFrom();
    m_emperor = m_rebels = false;
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM)
        SetThisFrom(token);
    else if (token.GetType() == KW_EMPEROR)
        m_emperor = true;
    else if (token.GetView() == "REB")
        m_rebels = true;
    // Runs for words too: atoi gives 0 for text that does not start with a number, and 0 stands
    // for the scope's own province. So 151 names province 151, while emperor or REB leave
    // m_province at 0.
    m_province = std::atoi(token.GetText());
}

// From is tested before m_province, which is 0 in that case. A null result has already been
// logged, so the caller just stops.
CMapProvince* CAddCoreEffect::FindCoreProvince(const CEventScope& scope) const {
    if (IsFrom()) return FindClaimProvince(scope.GetFromProvince(), *this);
    return FindClaimProvince(m_province == 0 ? scope.GetProvince() : m_province, *this);
}

// Picks who gets the core, and the first match wins: the emperor, the root country for this, the
// rebels' choice for REB, else the country in scope. From changes only the province, so that core
// goes to the country in scope as well.
CCountryTag CAddCoreEffect::FindCoreCountry(const CEventScope& scope, const CProvince* province) const {
    if (m_emperor) return GetScriptWorld().GetEmperor();
    if (IsThis()) return scope.GetThisCountry();
    if (m_rebels) {
        // REB without a faction in scope falls through to the scope's country. With one, an
        // independence rule gives the faction's own tag, a type that is missing or does not defect
        // gives the scope's country, and otherwise the faction chooses a tag for this province.
        if (const CRebelFaction* faction = scope.GetRebelFaction()) {
            const CRebelType* type = faction->GetType();
            if (type && type->HasIndependenceRule()) return faction->GetIndependenceTag();
            if (!type || type->GetDefection() == ERebelRule::None) return scope.GetCountry();
            return faction->ChooseIndependenceTag(province);
        }
    }
    return scope.GetCountry();
}

void CAddCoreEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindCoreProvince(scope);
    if (!province) return;
    const CCountryTag tag = FindCoreCountry(scope, province);
    // A country that already has the core is left alone, so repeating the effect neither adds a
    // second one nor updates the totals again.
    if (!tag.IsValid() || province->HasCore(tag)) return;
    province->AddCore(tag, true);
    if (CCountry* country = FindValidEffectCountry(tag)) country->UpdateProvinceTotals();
}

// Names the province only where ExecuteEffect would add a core; an empty string tells EffectText
// there is nothing to name. The lookup bypasses FindClaimProvince and with it the error line meant
// for execution.
std::string CAddCoreEffect::TargetText(CEventScope& scope) {
    const CMapProvince* province = FindEffectProvince(IsFrom() ? scope.GetFromProvince()
                                                                : m_province == 0 ? scope.GetProvince() : m_province);
    if (!province) return {};
    const CCountryTag tag = FindCoreCountry(scope, province);
    return tag.IsValid() && !province->HasCore(tag) ? province->GetName() : std::string();
}

// Joins the names of several effects into one list. With a prefix of Paris plus separator, the
// target Reims gives "Paris, Reims", while an empty target cuts the trailing separator off and
// leaves "Paris".
std::string MergedActionTargets(const std::string& prefix, const std::string& target) {
    if (!target.empty()) return prefix + target;
    // Ends the yellow for the comma and starts it again for the next name, because ClaimYellow
    // wraps the finished list only once.
    static const std::string separator = "\xA7W,\xA7Y ";
    // The size is checked first, since the subtraction is unsigned and would wrap for a prefix
    // shorter than the separator.
    if (prefix.size() >= separator.size() && prefix.compare(prefix.size() - separator.size(), separator.size(), separator) == 0)
        return prefix.substr(0, prefix.size() - separator.size());
    return prefix;
}

std::string CAddCoreEffect::EffectText(CEventScope& scope, const std::string& prefix, int32_t) {
    const std::string target = MergedActionTargets(prefix, TargetText(scope));
    if (target.empty()) return {};
    TextSubstitutionList text =
        GetText(MakeSourceLocation("effect", 71), m_emperor ? "NEW_CORE_EFFECT_EMPEROR" : "NEW_CORE_EFFECT");
    text.AddString("NEW", ClaimYellow(target));
    return FormatEffectText(text);
}

// --- remove_core -------------------------------------------------------------------------------

CMapProvince* CRemCoreEffect::FindCoreProvince(const CEventScope& scope) const {
    if (IsThis()) return FindClaimProvince(scope.GetProvince(), *this);
    if (IsFrom()) return FindClaimProvince(scope.GetFromProvince(), *this);
    // The value is kept in thousandths, so a script's 151 is stored as 151000 and divided back to
    // the id.
    return FindClaimProvince(m_value / 1000, *this);
}

void CRemCoreEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindCoreProvince(scope);
    if (!province) return;
    // Only this switches to the root country. With from or a plain id the country in scope loses
    // its core, even though from changes the province.
    province->RemoveCore(IsThis() ? scope.GetThisCountry() : scope.GetCountry(), true);
}

std::string CRemCoreEffect::TargetText(CEventScope& scope) {
    const int32_t id = IsThis() ? scope.GetProvince() : IsFrom() ? scope.GetFromProvince() : m_value / 1000;
    const CMapProvince* province = FindEffectProvince(id);
    if (!province) return {};
    const CCountryTag tag = IsThis() ? scope.GetThisCountry() : scope.GetCountry();
    // The province is named only if the country holds a core on it, so a removal that changes
    // nothing gets no text.
    for (const CCountryTag& core : province->GetCores())
        if (core.GetIndex() == tag.GetIndex()) return province->GetName();
    return {};
}

std::string CRemCoreEffect::EffectText(CEventScope& scope, const std::string& prefix, int32_t) {
    const std::string target = MergedActionTargets(prefix, TargetText(scope));
    if (target.empty()) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 72), "LOSE_CORE_EFFECT");
    text.AddString("LOSE", ClaimYellow(target));
    return FormatEffectText(text);
}

// --- change_controller, set_revolution_target ----------------------------------------------------

void CCountryTargetEffect::ReadValue(const CToken& token) {
    ClearThisFrom();
    m_tag = CCountryTag();
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM)
        SetThisFrom(token);
    else
        m_tag = FindCountryTag(token.GetView());
}

void CCountryTargetEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    const CCountryTag tag = GetTargetTag(scope, m_tag);
    // Handled before a province is looked for, so the revolution target can also be set in a scope
    // without one.
    if (GetType() == KW_SET_REVOLUTION_TARGET) {
        SetScriptRevolutionTarget(tag);
        return;
    }
    if (CMapProvince* province = FindActionProvince(scope, *this))
        province->SetController(tag, GetCurrentGameDate(), true);
}

std::string CCountryTargetEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountryTag tag = GetTargetTag(scope, m_tag);
    if (GetType() == KW_SET_REVOLUTION_TARGET) {
        TextSubstitutionList text = GetText(MakeSourceLocation("effect", 73), "SETREVOLUTIONTARGET_EFFECT");
        text.AddString("WHO", tag.IsValid() ? ClaimYellow(tag.GetName()) : LocaliseEffectKey("NONE"));
        return FormatEffectText(text);
    }
    const CMapProvince* province = FindEffectProvince(scope.GetProvince());
    if (!province || province->GetControllerTag().GetIndex() == tag.GetIndex()) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 74), "CHANGE_CONTROLLER_EFFECT");
    text.AddString("WHERE", ClaimYellow(province->GetName()));
    text.AddString("WHO", ClaimYellow(tag.GetName()));
    return FormatEffectText(text);
}

// --- merchants -----------------------------------------------------------------------------------

void CMerchantEffect::ReadValue(const CToken& token) {
    ClearThisFrom();
    m_random = false;
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM)
        SetThisFrom(token);
    else
        m_random = token.GetType() == KW_RANDOM;
}

// Finds whose merchant is meant. A random one is drawn from the countries with merchants at the
// centre of the scope's province, leaving out the root and from countries. The tag is invalid when
// there is no centre or no candidate, or when the script's word was none of the three.
CCountryTag CMerchantEffect::GetMerchantTarget(CEventScope& scope) const {
    if (IsThis()) return scope.GetThisCountry();
    if (IsFrom()) return scope.GetFromCountry();
    if (!m_random) return CCountryTag();
    const CMapProvince* province = FindEffectProvince(scope.GetProvince());
    const CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    if (!centre) return CCountryTag();
    const int32_t own = scope.GetThisCountry().GetIndex();
    const int32_t from = scope.GetFromCountry().GetIndex();
    std::vector<CCountryTag> candidates;
    for (int32_t i = 0; i < centre->GetRecordCount(); ++i) {
        // Records are indexed by country, as ExecuteEffect's lookup by tag index shows, so i runs
        // over countries and those without a merchant here are passed over.
        const CCoTMerchant* record = centre->GetMerchantRecord(i);
        if (!record || record->GetMerchantCount() == 0) continue;
        const int32_t index = record->GetTag().GetIndex();
        if (index == own || index == from) continue;
        candidates.push_back(record->GetTag());
    }
    if (candidates.empty()) return CCountryTag();
    // Draw's result is used as an index into the candidates, so an empty list has to be turned
    // away before this.
    return candidates[static_cast<size_t>(scope.Draw(static_cast<int32_t>(candidates.size())))];
}

void CMerchantEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindActionProvince(scope, *this);
    if (!province) return;
    const CCountryTag tag = GetMerchantTarget(scope);
    CCenterOfTrade* centre = province->GetCenterOfTrade();
    // No merchant of nobody, and none at the null centre.
    if (!tag.IsValid() || !centre || centre == GetNullCenter()) return;
    CCoTMerchant* record = centre->GetMerchantRecord(tag.GetIndex());
    if (!record) return;
    if (GetType() == KW_REMOVE_MERCHANT) {
        // Keeps the count from going below zero. After a removal the centre recounts, so that its
        // own figures follow the record.
        if (record->GetMerchantCount() <= 0) return;
        record->SetMerchantCount(record->GetMerchantCount() - 1);
        centre->RecountMerchants();
        return;
    }
    // Sending does not raise the merchant count here; it only enters one en route, dated with the
    // current game date.
    record->AddFirstEnroute(GetCurrentGameDate());
}

std::string CMerchantEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    if (!FindEffectProvince(scope.GetProvince())) return {};
    const CCountryTag tag = GetMerchantTarget(scope);
    if (!tag.IsValid()) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 75), GetType() == KW_REMOVE_MERCHANT
                                                                             ? "REMOVE_MERCHANT_EFFECT"
                                                                             : "SEND_MERCHANT_EFFECT");
    text.AddString("WHO", ClaimYellow(tag.GetName()));
    text.AddString("WHERE", ClaimYellow(GetScriptWorld().GetProvinceName(scope.GetProvince())));
    return FormatEffectText(text);
}

// --- registration --------------------------------------------------------------------------------

void RegisterProvinceEffects() {
    const auto add = [](int32_t keyId, auto make) { RegisterEffectClass(keyId, make); };
    // One class serves several keywords and tells them apart by GetType. A keyword added to a list
    // needs its own case there as well: CProvinceIntEffect hands an unlisted one to
    // ExecuteTroubleEffect, and CProvinceValueEffect does nothing with it when run.
    for (int32_t key : {KW_BASE_TAX, KW_CITYSIZE, KW_NATIONALISM, KW_CREATE_COLONY, KW_CHANGE_SIEGE, KW_CREATE_REVOLT,
                        KW_CREATE_PIRATE, KW_CREATE_NATIVE, KW_NATIVE_FEROCITY, KW_NATIVE_HOSTILENESS, KW_NATIVE_SIZE})
        add(key, [] { return std::make_unique<CProvinceIntEffect>(); });
    for (int32_t key : {KW_MULTIPLY_CITYSIZE, KW_CHANGE_MANPOWER, KW_REVOLT_RISK})
        add(key, [] { return std::make_unique<CProvinceValueEffect>(); });
    for (int32_t key : {KW_HRE, KW_DISCOVER, KW_COT}) add(key, [] { return std::make_unique<CProvinceBoolEffect>(); });
    // This class takes its keyword in the constructor. The factory captures key by value, because
    // a reference would dangle once the loop is over.
    for (int32_t key : {KW_TRADE_GOODS, KW_CULTURE, KW_ADD_BUILDING, KW_REMOVE_BUILDING, KW_CHANGE_PROVINCE_NAME})
        add(key, [key] { return std::make_unique<CProvinceNameEffect>(key); });
    add(KW_SPAWN_REBELS, [] { return std::make_unique<CSpawnRebelsEffect>(); });
    add(KW_ADD_CORE, [] { return std::make_unique<CAddCoreEffect>(); });
    add(KW_REMOVE_CORE, [] { return std::make_unique<CRemCoreEffect>(); });
    for (int32_t key : {KW_CHANGE_CONTROLLER, KW_SET_REVOLUTION_TARGET})
        add(key, [] { return std::make_unique<CCountryTargetEffect>(); });
    for (int32_t key : {KW_REMOVE_MERCHANT, KW_SEND_MERCHANT}) add(key, [] { return std::make_unique<CMerchantEffect>(); });
}
