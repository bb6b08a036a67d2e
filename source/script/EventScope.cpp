/*
 * Gives a script scope its repeatable draws, its lookups through the script world and its saved
 * form. The stored seed and the generator are separate state: the constructor and Reseed bring
 * them into step, Draw moves only the generator, and reading changes only the seed. The saved form
 * leaves out the validity flags, the this-scope pointer and how far the generator has run.
 */
#include "script/EventScope.h"

#include <string>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "script/ScriptWorld.h"

CEventScope::CEventScope(int32_t seed) : m_seed(seed), m_this(this) { m_random.Seed(seed); }

const CRebelFaction* CEventScope::GetRebelFaction() const {
    if (m_rebelFaction.IsNull()) return nullptr;
    return GetScriptWorld().FindRebelFaction(m_rebelFaction);
}

void CEventScope::Reseed() { m_random.Seed(m_seed); }

int32_t CEventScope::Draw(int32_t count) {
    if (count < 1) return 0;
    // The mask drops the sign bit, so the remainder lies in 0 to count - 1: raw bits 0xFFFFFFFF
    // become 2147483647, and a count of 10 then gives 7.
    return (m_random.Next() & 0x7FFFFFFF) % count;
}

CCountryTag CEventScope::GetThisCountry() const {
    const CEventScope& root = GetThisScope();
    if (root.m_country.IsValid()) return root.m_country;
    if (root.m_province != 0) return GetScriptWorld().GetProvinceOwner(root.m_province);
    return root.m_country;
}

void CEventScope::WriteMembers(CWriter& writer) const {
    if (m_country.IsValid()) writer.WriteString(KW_COUNTRY, m_country.GetText());
    // Province 0 stands for no province and is left out; a reader of the block then leaves its own
    // province member as it was.
    if (m_province != 0) writer.WriteInt(KW_PROVINCE, m_province);
    if (m_fromCountry.IsValid()) writer.WriteString(KW_FROM_COUNTRY, m_fromCountry.GetText());
    if (m_fromProvince != 0) writer.WriteInt(KW_FROM_PROVINCE, m_fromProvince);
    if (!m_rebelFaction.IsNull()) writer.WriteId(KW_REBEL_FACTION, m_rebelFaction);
    writer.WriteInt(KW_SEED, m_seed);
}

void CEventScope::ReadToken(CReader& reader, int32_t keyId) {
    std::string letters;
    switch (keyId) {
        case KW_COUNTRY:
            if (reader.ReadString(letters)) m_country = FindCountryTag(letters);
            return;
        case KW_FROM_COUNTRY:
            if (reader.ReadString(letters)) m_fromCountry = FindCountryTag(letters);
            return;
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_FROM_PROVINCE: reader.ReadInt(m_fromProvince); return;
        case KW_SEED: reader.ReadInt(m_seed); return;
        case KW_REBEL_FACTION: reader.ReadId(m_rebelFaction); return;
        // Another key means nothing to a scope; its value goes whole, so a
        // block there never spills its entries into the scope.
        default: reader.SkipBlock(); return;
    }
}
