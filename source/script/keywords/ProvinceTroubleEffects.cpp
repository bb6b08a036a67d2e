/*
 * Raises rebels, pirates and native uprisings in a province from script, and words the lines that
 * describe them. Rebel sizes go through TroubleRegiments, which scales the strength from
 * GetProvinceRebelStrength, in the executing methods and in the text methods alike, so both arrive
 * at a number by the same sum. Executing methods look their province up with FindActionProvince or
 * are handed it, while the text of the rebel effects looks up the scope's province. The fields of
 * spawn_rebels are filled by ReadToken and turned into a type and a country when the effect runs.
 */
#include <algorithm>
#include <cstdlib>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/NativeUprising.h"
#include "map/Pirates.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "script/EventScope.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/EffectWorld.h"
#include "script/keywords/ProvinceEffects.h"
#include "text/TextFormat.h"

namespace {

// The regiments of a rising: the strength times the factor (both
// thousandths), in whole regiments.
int32_t TroubleRegiments(const CProvince& province, int64_t factor) {
    // Dividing by 1000 here brings the product back to thousandths, and the division below drops
    // the fraction: strength 2500 with factor 2000 gives 5000, so 5 regiments. The product needs
    // 64 bits, as 5000 times 1000000 is already too large for 32.
    const int64_t product = int64_t{GetProvinceRebelStrength(province)} * factor / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(product / 1000, INT32_MIN, INT32_MAX));
}

// The letter after \xA7 must not be a hex digit: R and W end the escape, while a letter from A to
// F would be read as part of it.
std::string TroubleRed(const std::string& text) { return "\xA7R" + text + "\xA7W"; }

// A rebel type's title is the text of "<name>_title".
std::string TroubleTypeTitle(const CRebelType* type) {
    return type ? LocaliseEffectKey(type->GetName() + "_title") : std::string();
}

// The type may be null, for instance when a script names an unknown one; the line is then still
// written, with an empty title.
std::string RebelsLine(const CProvince& province, const CRebelType* type, int32_t regiments) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 60), "CREATE_REBELS");
    text.AddString("WHERE", "\xA7Y" + province.GetName() + "\xA7W");
    text.AddString("TYPE", TroubleRed(TroubleTypeTitle(type)));
    text.AddString("SIZE", TroubleRed(IntToString(regiments)));
    return FormatEffectText(text);
}

}  // namespace

// Manpower plus half the base tax, in thousandths: 1200 and 5000 give 3700. The floor of 1000
// means that a factor of 1000 yields at least one regiment even in the poorest province.
int32_t GetProvinceRebelStrength(const CProvince& province) {
    const int64_t strength = int64_t{province.GetManpower().GetRaw()} + province.GetBaseTax().GetRaw() / 2;
    return static_cast<int32_t>(std::clamp<int64_t>(strength, 1000, INT32_MAX));
}

void CProvinceIntEffect::ExecuteTroubleEffect(const CEventScope& scope, CMapProvince& province) const {
    switch (GetType()) {
        case KW_CREATE_REVOLT: GetRebelManager().SpawnRebelsOfFittingType(province, TroubleRegiments(province, m_value), CCountryTag()); return;
        case KW_CREATE_PIRATE:
            // The sign of the value chooses the country handed over: below zero it is the scope's
            // THIS country, otherwise an empty tag.
            SpawnPirates(province, m_value < 0 ? scope.GetThisCountry() : CCountryTag());
            return;
        case KW_CREATE_NATIVE: RaiseNativeUprising(province, true, m_value / 1000); return;
        default: return;
    }
}

std::string CProvinceIntEffect::TroubleText(const CEventScope&, const CMapProvince& province) const {
    const char* key = nullptr;
    std::string size;
    switch (GetType()) {
        case KW_CREATE_REVOLT:
            key = "CREATE_REVOLT";
            size = IntToString(TroubleRegiments(province, m_value));
            break;
        case KW_CREATE_PIRATE: {
            key = "CREATE_PIRATE";
            const int64_t n = m_value / 1000;
            // The minus sign is a marker for the executing side, so it is dropped from the text:
            // -2000 is shown as 2.
            size = std::to_string(n < 0 ? -n : n);
            break;
        }
        case KW_CREATE_NATIVE:
            key = "CREATE_NATIVE";
            size = FixedPointToString(CFixedPoint(m_value));
            break;
        // Leaving here for other keywords means key is set whenever GetText below receives it.
        default: return {};
    }
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 61), key);
    text.AddString("WHERE", "\xA7Y" + province.GetName() + "\xA7W");
    text.AddString("SIZE", TroubleRed(size));
    return FormatEffectText(text);
}

// --- a rebel type's name -----------------------------------------------------------------------

void CCreateRebelsEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindActionProvince(scope, *this);
    if (!province || !m_type) return;
    GetRebelManager().SpawnRebels(*province, *m_type, TroubleRegiments(*province, m_value), CCountryTag());
}

std::string CCreateRebelsEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* province = FindEffectProvince(scope.GetProvince());
    if (!province) return {};
    return RebelsLine(*province, m_type, TroubleRegiments(*province, m_value));
}

// --- spawn_rebels --------------------------------------------------------------------------------

void CSpawnRebelsEffect::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    const bool known = keyId == KW_TYPE || keyId == KW_SIZE || keyId == KW_FRIEND;
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        // A block after a known key is an error. After an unknown key it is skipped whole, so that
        // its contents are not taken for keys of this effect.
        if (known)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    switch (keyId) {
        case KW_TYPE: m_typeName = value.GetString(); return;
        case KW_SIZE: m_size = std::atoi(value.GetText()); return;
        case KW_FRIEND:
            // THIS is kept as a flag because its country depends on the scope at run time.
            // Clearing the name lets a later entry replace an earlier one.
            m_friendThis = value.GetType() == KW_THIS;
            m_friend = m_friendThis ? std::string() : value.GetString();
            return;
        default: return;
    }
}

void CSpawnRebelsEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CMapProvince* province = FindActionProvince(scope, *this);
    if (!province) return;
    // this is the root's own country, even the empty one.
    const CCountryTag friendTag = m_friendThis ? scope.GetThisScope().GetCountry() : FindCountryTag(m_friend);
    // The size is a whole number, so it is raised to thousandths first: size 2 at strength 2500
    // gives 5 regiments.
    const int32_t regiments = TroubleRegiments(*province, int64_t{m_size} * 1000);
    // An unknown or absent type is no failure: the manager then chooses a fitting type, with the
    // same size and friend.
    if (const CRebelType* type = GetRebelTypeDatabase().Find(m_typeName))
        GetRebelManager().SpawnRebels(*province, *type, regiments, friendTag);
    else
        GetRebelManager().SpawnRebelsOfFittingType(*province, regiments, friendTag);
}

std::string CSpawnRebelsEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    const CMapProvince* province = FindEffectProvince(scope.GetProvince());
    if (!province) return {};
    return RebelsLine(*province, GetRebelTypeDatabase().Find(m_typeName),
                      TroubleRegiments(*province, int64_t{m_size} * 1000));
}
