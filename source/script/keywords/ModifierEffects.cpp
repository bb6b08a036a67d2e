/*
 * Gives named static modifiers to countries and provinces or takes them away, and writes the line
 * that tells the player so. Reading turns the name into a pointer once; execution and text both
 * start from that pointer, so an unknown name leaves both idle. For adding, the two check the same
 * conditions, so no line is written when the action would do nothing. The text judges the holder's
 * present state and so has to be asked for before the action runs.
 */
#include "script/keywords/ModifierEffects.h"

#include "country/Country.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/StaticModifiers.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The static modifier of a name; null, with the error line, when none has it.
const CStaticModifier* FindEffectModifier(const std::string& name) {
    // The database pointer is used without a check, so the static modifiers have to be set up
    // before any of these effects is read.
    const CStaticModifier* modifier = GetStaticModifierDatabase()->Find(name);
    if (!modifier) LogLine(LOG_ERROR, "effect", 8) << "Unknown modifier-type '" << name << "'.\n";
    return modifier;
}


}  // namespace

// --- adding ------------------------------------------------------------------------------------

void CAddModifierEffect::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    // A nested block under an unknown key is skipped whole, so that its inner keys are not taken
    // for this effect's own. Under name or duration it is reported, and the early return leaves
    // the field as it was.
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        if (keyId == KW_NAME || keyId == KW_DURATION)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    // The two keys may come in either order and a repeated key overwrites the earlier one; a
    // second name that is unknown therefore sets the pointer back to null.
    if (keyId == KW_NAME) m_modifier = FindEffectModifier(value.GetString());
    if (keyId == KW_DURATION) m_duration = value.GetInt();
}

// Uses m_modifier unchecked: callers must have returned already when it is null.
std::string CAddModifierEffect::AddedText(const std::string& where) const {
    // The day it ends; the defines' end date for one that never ends (or
    // ends today).
    CKT7Date until = GetDefines()->GetEndDate();
    // A duration of 30 shows today plus 30 days, reckoned when the line is built, not when the
    // action later runs.
    if (m_duration > 0) {
        until = GetCurrentGameDate();
        until.AddDays(m_duration);
    }
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 10), "MODIFIER_ADDED");
    text.AddString("WHERE", where);
    text.AddString("WHAT", m_modifier->GetDisplayName());
    text.AddString("DATE", until.ToDisplayString(GetScriptWorld().GetTextVariantKey()));
    text.AddString("EFFECT", m_modifier->GetEffectsText());
    return FormatEffectText(text);
}

void CAddCountryModifierEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = FindEffectCountry(scope.GetCountry());
    if (!m_modifier || !country || country->HasTimedModifier(m_modifier)) return;
    // The test above goes by pointer, but the country is given the modifier's name. The duration
    // is handed on as read, zero and negative values included.
    country->AddTimedModifier(m_modifier->GetName(), m_duration);
}

std::string CAddCountryModifierEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = FindEffectCountry(scope.GetCountry());
    if (!m_modifier || !country || country->HasTimedModifier(m_modifier)) return {};
    return AddedText(scope.GetCountry().GetName());
}

void CAddProvinceModifierEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindEffectProvince(scope.GetProvince());
    if (!m_modifier || !province || province->HasProvinceModifier(m_modifier)) return;
    province->AddTimedModifier(m_modifier->GetName(), m_duration);
}

std::string CAddProvinceModifierEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* province = FindEffectProvince(scope.GetProvince());
    if (!m_modifier || !province || province->HasProvinceModifier(m_modifier)) return {};
    return AddedText(province->GetName());
}

// --- removing ------------------------------------------------------------------------------------

void CRemoveModifierEffect::ReadValue(const CToken& token) { m_modifier = FindEffectModifier(token.GetString()); }

// As with AddedText, the caller must have ruled out a null modifier.
std::string CRemoveModifierEffect::RemovedText(const std::string& where) const {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 11), "MODIFIER_REMOVED");
    text.AddString("WHERE", where);
    text.AddString("WHAT", m_modifier->GetDisplayName());
    return FormatEffectText(text);
}

void CRemoveCountryModifierEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = FindEffectCountry(scope.GetCountry());
    // Removal is called without asking whether the country has the modifier; only the text below
    // asks, and stays empty if it does not.
    if (m_modifier && country) country->RemoveTimedModifier(m_modifier);
}

std::string CRemoveCountryModifierEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CCountry* country = FindEffectCountry(scope.GetCountry());
    if (!m_modifier || !country || !country->HasTimedModifier(m_modifier)) return {};
    return RemovedText(scope.GetCountry().GetName());
}

void CRemoveProvinceModifierEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindEffectProvince(scope.GetProvince());
    if (m_modifier && province) province->RemoveTimedModifier(m_modifier);
}

std::string CRemoveProvinceModifierEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* province = FindEffectProvince(scope.GetProvince());
    // The test is the reverse of the adding effect's: here a province that lacks the modifier gets
    // no line.
    if (!m_modifier || !province || !province->HasProvinceModifier(m_modifier)) return {};
    return RemovedText(province->GetName());
}
