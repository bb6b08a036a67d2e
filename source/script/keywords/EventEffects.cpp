/*
 * Carries out the actions that fire events and those that change flags and variables. Firing
 * follows one sequence in the base class, and the subclasses decide only whether the new scope
 * gets a country or a province. Flag and variable actions first resolve their holder from the
 * scope or the game state, then change it in place. The nesting counter is shared by all firings,
 * whichever action starts them.
 */
#include "script/keywords/EventEffects.h"

#include "core/FixedPoint.h"
#include "country/Country.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "rules/Flags.h"
#include "rules/Variables.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "script/keywords/EffectWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Firings of the event actions under way (an event's immediate block may
// fire another event at once).
int32_t gEventEffectNesting = 0;

// The pointer leads into the country's own flag set, so a change through it takes effect at once.
CFlags* CountryEffectFlags(const CEventScope& scope) {
    CCountry* country = FindValidEffectCountry(scope.GetCountry());
    return country ? &country->GetFlags() : nullptr;
}

CFlags* ProvinceEffectFlags(const CEventScope& scope) {
    CMapProvince* province = FindEffectProvince(scope.GetProvince());
    return province ? &province->GetFlags() : nullptr;
}

// The seed of a fired event's scope: the current scope's next number, never negative.
int32_t DrawEventSeed(CEventScope& scope) { return scope.Draw(INT32_MAX); }

CFlags* GlobalEffectFlags() {
    CGameState* state = GetGameState();
    return state ? &state->GetFlags() : nullptr;
}

}  // namespace

// --- events ------------------------------------------------------------------------------------

CEvent* CEventEffect::FindEvent() const {
    // The value is held in thousandths: 1234000 gives the id 1234. The cast turns an object of
    // another class into null. The search runs on each call, so the event need not exist yet when
    // the action is read.
    return dynamic_cast<CEvent*>(FindObjectById(kEventIdType, GetValue() / 1000));
}

void CEventEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The draw advances the current scope whether or not the event exists.
    CEventScope fired(DrawEventSeed(scope));
    PlaceScope(scope, fired);
    // The sender comes from the scope GetThisScope returns, not from the current one, which may
    // have moved on to another country or province. A valid country wins over a province.
    const CEventScope& root = scope.GetThisScope();
    if (root.GetCountry().IsValid())
        fired.SetFromCountry(root.GetCountry());
    else
        fired.SetFromProvince(root.GetProvince());
    CEvent* event = FindEvent();
    if (!event) return;
    // The counter is tested before it is raised: at 0 to 15 the event fires, at 16 it is dropped,
    // and this early return leaves the count unchanged.
    if (gEventEffectNesting >= kMaxEventNesting) {
        LogLine(LOG_ERROR, "effect", 6) << "Event #" << event->GetId().GetNumber() << " not fired: events nested deeper than "
                                        << kMaxEventNesting << "\n";
        return;
    }
    ++gEventEffectNesting;
    // The destructor lowers the counter on every way out of Fire, an exception included. Without
    // it the count would creep up until no event could fire.
    struct SNestingGuard {
        ~SNestingGuard() { --gEventEffectNesting; }
    } guard;
    GetEventManager().Fire(*event, fired);
}

std::string CEventEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 7), "SPAWN_EVENT");
    // The title is itself a text key, so it is rendered before it is put into the line.
    if (const CEvent* event = FindEvent()) text.AddString("WHICH", LocaliseEffectKey(event->GetTitle()));
    return FormatEffectText(text);
}

// Only the country is handed on; the current province is not passed to the fired scope.
void CCountryEventEffect::PlaceScope(const CEventScope& current, CEventScope& fired) const {
    fired.SetCountry(current.GetCountry());
}

void CProvinceEventEffect::PlaceScope(const CEventScope& current, CEventScope& fired) const {
    fired.SetProvince(current.GetProvince());
}

// --- flags -------------------------------------------------------------------------------------

void CFlagEffect::ReadValue(const CToken& token) { m_name = token.GetString(); }

void CSetCountryFlagEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CFlags* flags = CountryEffectFlags(scope)) flags->SetFlag(m_name);
}

void CClrCountryFlagEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CFlags* flags = CountryEffectFlags(scope)) flags->ClearFlag(m_name);
}

void CSetProvinceFlagEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CFlags* flags = ProvinceEffectFlags(scope)) flags->SetFlag(m_name);
}

void CClrProvinceFlagEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CFlags* flags = ProvinceEffectFlags(scope)) flags->ClearFlag(m_name);
}

// The scope plays no part here; the action needs only a game state.
void CSetGlobalFlagEffect::ExecuteEffect(CEventScope&, int32_t) {
    if (CFlags* flags = GlobalEffectFlags()) flags->SetFlag(m_name);
}

void CClrGlobalFlagEffect::ExecuteEffect(CEventScope&, int32_t) {
    if (CFlags* flags = GlobalEffectFlags()) flags->ClearFlag(m_name);
}

// --- variables -----------------------------------------------------------------------------------

void CVariableEffect::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    // This branch returns before the assignments below, so a block leaves the name and value as
    // they were.
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        // No key of a variable action takes a block.
        if (keyId == KW_WHICH || keyId == KW_VALUE)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    // A repeated key replaces the earlier entry. A value of 1.5 is stored as 1500.
    if (keyId == KW_WHICH) m_name = value.GetString();
    if (keyId == KW_VALUE) m_value = ReadFloatThousandths(value);
}

CVariables* CVariableEffect::FindVariables(const CEventScope& scope) {
    // A province id decides the holder by itself: if it finds no province the result is null, even
    // when the scope also has a valid country.
    if (scope.GetProvince() != 0) {
        CMapProvince* province = FindEffectProvince(scope.GetProvince());
        return province ? &province->GetVariables() : nullptr;
    }
    CCountry* country = FindValidEffectCountry(scope.GetCountry());
    return country ? &country->GetVariables() : nullptr;
}

void CSetVariableEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    if (CVariables* variables = FindVariables(scope)) variables->SetVariable(m_name, CFixedPoint(m_value));
}

void CChangeVariableEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CVariables* variables = FindVariables(scope);
    if (!variables) return;
    // Sums wrap like the 32-bit thousandths they are.
    const uint32_t sum = static_cast<uint32_t>(variables->GetVariable(m_name).GetRaw()) + static_cast<uint32_t>(m_value);
    variables->SetVariable(m_name, CFixedPoint(static_cast<int32_t>(sum)));
}
