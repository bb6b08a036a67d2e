/*
 * Changes the province in scope as a script asks and writes the text that describes the change:
 * its numbers, its yes or no states, and named things such as goods, culture and buildings. Each
 * class serves several keywords and switches on GetType, with ExecuteEffect for the change and
 * EffectText for the words. Execution finds the province through FindActionProvince, which logs a
 * missing one, while the texts use FindEffectProvince and return nothing. Numbers arrive in
 * m_value as thousandths, so 2.5 is 2500, and sums are made in 64 bits and clamped before they are
 * stored.
 */
#include "script/keywords/ProvinceEffects.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "map/TradeManagement.h"
#include "military/Combat.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/TradeGoods.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

std::string ProvinceActionWhere(const CProvince& province) { return "\xA7Y" + province.GetName() + "\xA7W"; }

TextSubstitutionList ProvinceActionText(const char* key) {
    return GetText(MakeSourceLocation("effect", 50), key);
}

// Green for a gain, red for a loss, yellow for zero. The letter after \xA7 must not be a hex
// digit, or the compiler would read it as part of the escape.
const char* ProvinceActionColour(int64_t value) { return value > 0 ? "\xA7G" : value < 0 ? "\xA7R" : "\xA7Y"; }

// Cuts a 64-bit result to the 32-bit range instead of letting it wrap: 2147483000 + 5000 becomes
// 2147483647. Callers have to widen to int64_t before they add, or the overflow happens before
// this is reached.
int32_t ProvinceActionClamp(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Men per point of manpower: an eighth of the goods the province produces
// (1.0 below a colony, the colony level for a colony, more for a big city).
int64_t ProvinceManpowerMenFactor(const CProvince& province) {
    // The raw value is in thousandths, so goods of 1.0 give 1000 * 1000 / 8000 = 125 men per
    // point, and goods of 1.5 give 187 with the remainder dropped.
    return static_cast<int64_t>(province.GetGoodsProduced().GetRaw()) * 1000 / 8000;
}

// Posts the message for a colony that has become a city. It does not ask who is playing;
// ExecuteEffect calls it only for the local player's province. Without an owner there is nobody to
// take the parameters from, so nothing is posted.
void PostCityMessage(CProvince& province) {
    const CCountry* owner = province.GetOwnerCountry();
    if (!owner) return;
    MessageParameterList parameters = owner->UpdateTextParameters();
    parameters.Append({"PROVINCE", province.GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    ShowMessage(CMessage(FindMessageType("COLONYCITYUS"), parameters, province.GetOwnerTag(), &province, CCountryTag()));
}

// The root scope's country, else the owner of the root scope's province.
CCountryTag RootOrOwnerTag(const CEventScope& scope) { return scope.GetThisCountry(); }

}  // namespace

// The lookup for ExecuteEffect, shared with the merchant and controller effects. Null means the
// error is already logged and the effect must stop without changing anything.
CMapProvince* FindActionProvince(const CEventScope& scope, const CEffect& effect) {
    if (CMapProvince* province = FindEffectProvince(scope.GetProvince())) return province;
    LogLine(LOG_ERROR, "effect", 51) << GetTokenText(effect.GetType()) << ": no province in the scope ("
                                     << scope.GetProvince() << "), nothing done.\n";
    return nullptr;
}

// --- whole numbers ---------------------------------------------------------------------------

void CProvinceIntEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* p = FindActionProvince(scope, *this);
    if (!p) return;
    // The whole part, cut towards zero: 2500 gives 2 and -2500 gives -2. Effects on whole counts
    // use n, while base tax, city size and native size add the raw thousandths.
    const int32_t n = m_value / 1000;
    switch (GetType()) {
        case KW_BASE_TAX:
            p->SetBaseTax(CFixedPoint(ProvinceActionClamp(int64_t{p->GetBaseTax().GetRaw()} + m_value)), true);
            return;
        case KW_CITYSIZE: {
            // Taken before the size changes, since it decides both the lower limit and whether the
            // message below is due.
            const bool wasCity = p->IsCity();
            int64_t size = int64_t{p->GetCitySize().GetRaw()} + m_value;
            // This effect cannot shrink a city below kCitySize; a colony has no such floor.
            if (wasCity && size < CProvince::kCitySize) size = CProvince::kCitySize;
            p->SetCitySize(CFixedPoint(ProvinceActionClamp(size)), true, false);
            // In a city the natives join the population: a native size of 3 adds 300 people. The
            // native size must be read for that before it is set to zero.
            if (p->IsCity() && p->GetNativeSize() > CFixedPoint(0)) {
                // Natives are a hundred people each; only the native size's
                // end enters the history.
                p->ChangeCitySize(CFixedPoint(ProvinceActionClamp(int64_t{p->GetNativeSize().GetRaw()} * 100)));
                p->SetNativeSize(CFixedPoint(0), true);
            }
            // Only the step from colony to city is announced; a city that merely grows posts
            // nothing.
            if (!wasCity && p->IsCity() && IsLocalPlayerCountry(p->GetOwnerTag()) && p->GetOwnerTag().IsValid())
                PostCityMessage(*p);
            return;
        }
        case KW_NATIONALISM: p->AddNationalism(n); return;
        case KW_CHANGE_SIEGE:
            if (p->IsUnderSiege()) p->GetSiege()->ChangeResult(n);
            return;
        case KW_CREATE_COLONY: {
            // The colonists are the root province owner's; the placeholder
            // country settles nothing.
            const CCountryTag owner = GetScriptWorld().GetProvinceOwner(scope.GetThisScope().GetProvince());
            // Looked up once, before the loop. The error is logged only for a positive n, because
            // zero or less would settle nothing anyway.
            const CCountry* country = FindValidEffectCountry(owner);
            if (!country) {
                if (n > 0)
                    LogLine(LOG_ERROR, "effect", 52) << "create_colony: no country to settle " << p->GetName()
                                                     << ", nothing done.\n";
                return;
            }
            // Each round builds a construction, completes it on the spot and frees it again, so a
            // value of 3 runs OnComplete three times on the same province. The setters have to
            // come first, because OnComplete takes no arguments and finds country and province
            // only in the object.
            for (int32_t i = 0; i < n; ++i) {
                auto colony = std::make_unique<CColonyConstruction>();
                colony->SetCountry(owner);
                colony->SetNoFigure(true);
                colony->SetBuiltType(country->GetCapitalProvince());
                colony->SetProvince(p);
                colony->OnComplete();
            }
            return;
        }
        case KW_NATIVE_FEROCITY: p->SetNativeFerocity(ProvinceActionClamp(int64_t{p->GetNativeFerocity()} + n), true); return;
        case KW_NATIVE_HOSTILENESS:
            p->SetNativeHostileness(ProvinceActionClamp(int64_t{p->GetNativeHostileness()} + n), true);
            return;
        case KW_NATIVE_SIZE:
            p->SetNativeSize(CFixedPoint(ProvinceActionClamp(int64_t{p->GetNativeSize().GetRaw()} + m_value)), true);
            return;
        // create_revolt, create_pirate and create_native arrive here.
        default: ExecuteTroubleEffect(scope, *p); return;
    }
}

std::string CProvinceIntEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* p = FindEffectProvince(scope.GetProvince());
    if (!p) return {};
    switch (GetType()) {
        case KW_BASE_TAX: return ValueText(scope, "BASE_TAX");
        case KW_CITYSIZE: return ValueText(scope, "CITYSIZE");
        case KW_NATIONALISM: return ValueText(scope, "EXTRA_NATIONALISM_DESC");
        case KW_NATIVE_FEROCITY: return ValueText(scope, "NATIVE_FEROCITY");
        case KW_NATIVE_HOSTILENESS: return ValueText(scope, "NATIVE_HOSTILENESS");
        default: break;
    }
    // The keywords left need more than a label and a value: a check of the province, a size word
    // or a conversion.
    switch (GetType()) {
        case KW_CREATE_COLONY: {
            TextSubstitutionList text = ProvinceActionText("CREATE_COLONY");
            text.AddString("WHERE", ProvinceActionWhere(*p));
            text.AddString("SIZE", "\xA7G" + FixedPointToString(CFixedPoint(m_value)) + "\xA7W");
            return FormatEffectText(text);
        }
        case KW_CHANGE_SIEGE: {
            if (!p->IsUnderSiege()) return {};
            TextSubstitutionList text = ProvinceActionText("CHANGE_SIEGE");
            text.AddString("WHERE", ProvinceActionWhere(*p));
            // Limits in thousandths that match the whole number ExecuteEffect passes to the siege:
            // up to 1999 is a step of 1 or less, 2000 to 2999 a step of 2, 3000 to 3999 a step of
            // 3. Negative values get the minor word too.
            if (m_value <= 1999)
                text.AddString("SIZE", LocaliseEffectKey("SIEGE_MINOR"));
            else if (m_value <= 2999)
                text.AddString("SIZE", LocaliseEffectKey("SIEGE_AVERAGE"));
            else if (m_value <= 3999)
                text.AddString("SIZE", LocaliseEffectKey("SIEGE_MAJOR"));
            else
                text.AddString("SIZE", std::string());  // no size word, and no missing-field marker
            return FormatEffectText(text);
        }
        case KW_NATIVE_SIZE: {
            TextSubstitutionList text = ProvinceActionText("NATIVE_SIZE");
            // Shown in people, a hundred to each native: -3000 becomes -3 and then 300. The sign
            // is dropped because the colour and the DIRECTION word tell a loss from a gain.
            const int64_t n = m_value / 1000;
            text.AddString("VALUE", ProvinceActionColour(m_value) +
                                        FloatToStringFixed(static_cast<float>((n < 0 ? -n : n) * 100), 2) + "\xA7W");
            text.AddString("DIRECTION", LocaliseEffectKey(m_value < 0 ? "LOSE" : "GAIN"));
            text.AddString("WHERE", ProvinceActionWhere(*p));
            return FormatEffectText(text);
        }
        default: return TroubleText(scope, *p);
    }
}

// --- fixed-point numbers ---------------------------------------------------------------------

void CProvinceValueEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* p = FindActionProvince(scope, *this);
    if (!p) return;
    switch (GetType()) {
        case KW_MULTIPLY_CITYSIZE: {
            // Both factors are in thousandths, so one 1000 is divided out: a size of 2000 times
            // 1.5 is 2000000 * 1500 / 1000 = 3000000, which is 3000. The product passes the 32-bit
            // range on the way, hence the widening.
            const int64_t size = int64_t{p->GetCitySize().GetRaw()} * m_value / 1000;
            p->SetCitySize(CFixedPoint(ProvinceActionClamp(size)), true, false);
            return;
        }
        case KW_CHANGE_MANPOWER:
            p->SetManpower(CFixedPoint(ProvinceActionClamp(int64_t{p->GetManpower().GetRaw()} + m_value)), true);
            return;
        case KW_REVOLT_RISK:
            p->SetRevoltRisk(CFixedPoint(ProvinceActionClamp(int64_t{p->GetBaseRevoltRisk().GetRaw()} + m_value)), true);
            return;
        default: return;
    }
}

std::string CProvinceValueEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    if (!FindEffectProvince(scope.GetProvince())) return {};
    switch (GetType()) {
        case KW_MULTIPLY_CITYSIZE: return ValueText(scope, "MULTCITYSIZE");
        case KW_REVOLT_RISK: return ValueText(scope, "REVOLTRISK_EFFECT");
        default: break;
    }
    // Of the keywords registered for this class only change_manpower gets this far.
    const CMapProvince* p = FindEffectProvince(scope.GetProvince());
    if (!p) return {};
    TextSubstitutionList text = ProvinceActionText("PROV_MANPOWER");
    // With goods of 1.0 a value of 2000 gives 125 * 2000 / 1000 = 250 men, and -2000 gives -250.
    const int64_t men = ProvinceManpowerMenFactor(*p) * m_value / 1000;
    // The count of men shared with the unit and province panels, its sign
    // before it.
    const std::string count = FormatMenCount(men < 0 ? -men : men);
    text.AddString("VALUE", ProvinceActionColour(m_value) + (men < 0 ? "-" + count : count) + "\xA7W");
    text.AddString("DIRECTION", LocaliseEffectKey(m_value < 0 ? "LOSE" : "GAIN"));
    text.AddString("WHERE", ProvinceActionWhere(*p));
    return FormatEffectText(text);
}

// --- yes / no --------------------------------------------------------------------------------

void CProvinceBoolEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* p = FindActionProvince(scope, *this);
    if (!p) return;
    switch (GetType()) {
        case KW_HRE:
            if (m_value)
                p->JoinEmpire(true);
            else
                p->LeaveEmpire(true);
            return;
        case KW_DISCOVER: {
            // The root's own country, without the owner's fallback: the
            // placeholder country discovers nothing.
            const CCountryTag country = scope.GetThisScope().GetCountry();
            if (!country.IsValid()) {
                LogLine(LOG_ERROR, "effect", 53) << "discover: no country in the root scope, nothing done.\n";
                return;
            }
            // A tutorial's game posts no message of it.
            if (m_value)
                p->Discover(country, GetCurrentGameDate(), true, !IsTutorialGame());
            else
                p->Undiscover(country);
            return;
        }
        case KW_COT: {
            CTradeManagement* trade = GetTradeManagement();
            // Without a trade management there is nothing to create or destroy a centre, and the
            // effect ends without a log line.
            if (!trade) return;
            if (m_value)
                trade->CreateCenterOfTrade(*p, true);
            else
                trade->DestroyCenterOfTrade(*p, true);
            return;
        }
        default: return;
    }
}

std::string CProvinceBoolEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* p = FindEffectProvince(scope.GetProvince());
    if (!p) return {};
    switch (GetType()) {
        case KW_HRE: {
            if (!p) return {};
            TextSubstitutionList text = ProvinceActionText("HRE_STATUS");
            text.AddString("DIRECTION", LocaliseEffectKey(m_value ? "BECOME" : "NOLONGER"));
            text.AddString("WHERE", ProvinceActionWhere(*p));
            return FormatEffectText(text);
        }
        case KW_DISCOVER: {
            const CCountryTag country = scope.GetThisScope().GetCountry();
            // No text when the country's knowledge of the province is already as the effect wants
            // it. The country is the root scope's own, just as in ExecuteEffect.
            if (!p || !country.IsValid() || p->IsDiscoveredBy(country) == m_value) return {};
            return ValueText(scope, "DISCOVER");
        }
        case KW_COT: return ValueText(scope, "COT_CHANGE");
        default: return {};
    }
}

// --- names -----------------------------------------------------------------------------------

void CProvinceNameEffect::ReadValue(const CToken& token) {
    // Everything is reset first, so a second read leaves nothing of the first. Names are looked up
    // here once and kept as pointers; a null one makes the effect do nothing and its text stay
    // empty. GetType must already answer at this point, as it picks the database.
    ClearThisFrom();
    m_text = token.GetString();
    m_goods = nullptr;
    m_culture = nullptr;
    m_building = nullptr;
    switch (GetType()) {
        case KW_TRADE_GOODS: m_goods = GetTradeGoodsDatabase().Find(m_text); return;
        case KW_CULTURE:
            if (token.GetType() == KW_THIS)
                SetThisFrom(token);
            else
                m_culture = GetCultureDatabase().Find(m_text);
            return;
        case KW_ADD_BUILDING:
        case KW_REMOVE_BUILDING: m_building = GetBuildingDatabase()->Find(m_text); return;
        default: return;
    }
}

// With this the culture depends on the event, so it is taken from the root country's primary
// culture when the effect runs or is described. It is null when that country is not valid, and
// both callers then leave the province alone.
const CCulture* CProvinceNameEffect::FindActionCulture(const CEventScope& scope) const {
    if (!IsThis()) return m_culture;
    const CCountry* country = FindValidEffectCountry(RootOrOwnerTag(scope));
    return country ? country->GetPrimaryCulture() : nullptr;
}

void CProvinceNameEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* p = FindActionProvince(scope, *this);
    if (!p) return;
    switch (GetType()) {
        case KW_TRADE_GOODS:
            if (m_goods) p->SetTradeGoods(m_goods, true);
            return;
        case KW_CULTURE:
            if (const CCulture* culture = FindActionCulture(scope)) p->SetCulture(culture, true);
            return;
        case KW_ADD_BUILDING:
            if (m_building) p->AddBuilding(m_building, true);
            return;
        case KW_REMOVE_BUILDING:
            if (m_building) p->RemoveBuilding(m_building, true);
            return;
        case KW_CHANGE_PROVINCE_NAME: p->Rename(m_text); return;
        default: return;
    }
}

std::string CProvinceNameEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* p = FindEffectProvince(scope.GetProvince());
    if (!p) return {};
    TextSubstitutionList text;
    switch (GetType()) {
        case KW_TRADE_GOODS:
            if (!m_goods) return {};
            text = ProvinceActionText("GOODS_CHANGE");
            text.AddString("NAME", "\xA7Y" + m_goods->GetDisplayName() + "\xA7W");
            break;
        case KW_CULTURE: {
            const CCulture* culture = FindActionCulture(scope);
            if (!culture || culture == p->GetCulture()) return {};
            text = ProvinceActionText("PCULTURE_CHANGE");
            text.AddString("NAME", "\xA7Y" + culture->GetDisplayName() + "\xA7W");
            break;
        }
        case KW_ADD_BUILDING:
        case KW_REMOVE_BUILDING: {
            const bool adding = GetType() == KW_ADD_BUILDING;
            // One test for both keywords: adding says nothing if the building is already there,
            // and removing says nothing if it is not.
            if (!m_building || p->HasBuilding(m_building) == adding) return {};
            text = ProvinceActionText(adding ? "ADD_BUILDING" : "REM_BUILDING");
            text.AddString("NAME", "\xA7Y" + m_building->GetDisplayName() + "\xA7W");
            break;
        }
        case KW_CHANGE_PROVINCE_NAME:
            text = ProvinceActionText("RENAME_PROV_EFF");
            text.AddString("OLD", p->GetName());
            text.AddString("NEW", m_text);
            // Returns before the shared WHERE below, since this text names the province by its old
            // and new names.
            return FormatEffectText(text);
        default: return {};
    }
    text.AddString("WHERE", ProvinceActionWhere(*p));
    return FormatEffectText(text);
}
