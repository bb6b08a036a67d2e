#include "map/Continent.h"

#include "data/Reader.h"
#include "map/MapText.h"

CContinent::CContinent(std::string name)
    : m_name(std::move(name)), m_displayName(LocaliseMapText(KT7_TEXT_LOCATION, m_name)) {}

void CContinent::Read(CReader& reader) {
    // Items that are no number are recorded by the reader and add nothing.
    reader.ReadIntList(m_provinces);
}
