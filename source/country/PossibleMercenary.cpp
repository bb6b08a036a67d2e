/*
 * Saves and loads a mercenary offer made of a unit type and a home province. ReadOffer builds an
 * offer, has its block read key by key through ReadToken, and hands it over only when the home
 * resolved to a province of the map.
 */
#include "country/PossibleMercenary.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/UnitType.h"
#include "system/Log.h"

CPossibleMercenary::CPossibleMercenary() : m_unitType(GetNullSubUnitDefinition()) {}

void CPossibleMercenary::WriteMembers(CWriter& writer) const {
    if (m_home) writer.WriteInt(KW_HOME, m_home->GetId());
    writer.WriteString(KW_TYPE, m_unitType->GetName());
}

void CPossibleMercenary::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE: {
            std::string name;
            if (reader.ReadString(name)) m_unitType = FindSubUnitDefinitionOrNull(name);
            return;
        }
        case KW_HOME: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            // Both are noted before the map lookup, even when that finds nothing: ReadOffer tells
            // an unknown province id from an absent home by them. A value that fails to read sets
            // neither and is logged as an absent home.
            m_hasHomeKey = true;
            m_homeRead = id;
            const CMap* map = GetMap();
            m_home = map ? map->GetMapProvince(id) : nullptr;
            return;
        }
        default:
            reader.SkipBlock();
            return;
    }
}

std::unique_ptr<CPossibleMercenary> CPossibleMercenary::ReadOffer(CReader& reader) {
    auto offer = std::make_unique<CPossibleMercenary>();
    offer->Read(reader);
    if (offer->m_home) return offer;
    if (offer->m_hasHomeKey) {
        LogLine(LOG_ERROR, "possiblemercenary", 40)
            << "Mercenary offer from province " << offer->m_homeRead << ", which does not exist, dropped.\n";
    } else {
        LogLine(LOG_ERROR, "possiblemercenary", 43) << "Mercenary offer without a home province dropped.\n";
    }
    return nullptr;
}
