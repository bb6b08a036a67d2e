#include "diplomacy/PeaceOffer.h"

#include <string>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"

namespace {

// A province id read from outside: kept only when it names a province of
// the map (any id while no map is loaded, as the tools read bare files).
bool IsPeaceProvinceId(int32_t id) {
    const CMap* map = GetMap();
    return id > 0 && (!map || id < map->GetProvinceCount());
}

bool ReadPeaceTag(CReader& reader, CCountryTag& tag) {
    std::string text;
    reader.ReadString(text);
    tag = FindCountryTag(text);
    return tag.GetIndex() != 0;
}

}  // namespace

bool CPeaceOffer::HasSameTerms(const CPeaceOffer& other) const {
    return m_demand == other.m_demand && m_annex == other.m_annex && m_religion == other.m_religion &&
           m_vassal == other.m_vassal && m_union == other.m_union && m_treasury == other.m_treasury &&
           m_provinces == other.m_provinces && m_cores == other.m_cores &&
           m_releasedVassals == other.m_releasedVassals && m_releasedCountries == other.m_releasedCountries;
}

void CPeaceOffer::WriteMembers(CWriter& writer) const {
    writer.WriteBool(KW_DEMAND, m_demand);
    writer.WriteBool(KW_ANNEX, m_annex);
    writer.WriteBool(KW_BETTER, m_better);
    writer.WriteBool(KW_RELIGION, m_religion);
    writer.WriteBool(KW_VASSAL, m_vassal);
    writer.WriteBool(KW_UNION, m_union);
    writer.WriteInt(KW_TREASURY, m_treasury);
    for (int32_t id : m_provinces) writer.WriteInt(KW_PROVINCE, id);
    for (int32_t id : m_cores) writer.WriteInt(KW_CORE, id);
    for (const CCountryTag& tag : m_releasedVassals) writer.WriteString(KW_RELEASEVASSAL, tag.GetText());
    for (const CCountryTag& tag : m_releasedCountries) writer.WriteString(KW_COUNTRY, tag.GetText());
}

void CPeaceOffer::ReadToken(CReader& reader, int32_t keyId) {
    int32_t id = 0;
    CCountryTag tag;
    switch (keyId) {
        case KW_DEMAND: reader.ReadBool(m_demand); return;
        case KW_ANNEX: reader.ReadBool(m_annex); return;
        case KW_BETTER: reader.ReadBool(m_better); return;
        case KW_RELIGION: reader.ReadBool(m_religion); return;
        case KW_VASSAL: reader.ReadBool(m_vassal); return;
        case KW_UNION: reader.ReadBool(m_union); return;
        case KW_TREASURY: reader.ReadInt(m_treasury); return;
        case KW_PROVINCE:
            if (reader.ReadInt(id) && IsPeaceProvinceId(id)) m_provinces.push_back(id);
            return;
        case KW_CORE:
            if (reader.ReadInt(id) && IsPeaceProvinceId(id)) m_cores.push_back(id);
            return;
        case KW_RELEASEVASSAL:
            if (ReadPeaceTag(reader, tag)) m_releasedVassals.push_back(tag);
            return;
        case KW_COUNTRY:
            if (ReadPeaceTag(reader, tag)) m_releasedCountries.push_back(tag);
            return;
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}
