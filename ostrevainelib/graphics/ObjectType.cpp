/*
 * Reads the keys shared by the object types and pairs loading with releasing through one loaded
 * flag, so a second request to load or release in a row returns false and does nothing.
 */
#include "graphics/ObjectType.h"

#include "data/Keywords.h"
#include "data/Reader.h"

void CObjectType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); break;
        case KW_LOADTYPE: {
            std::string group;
            // When the string cannot be read the group keeps the value it had, whereas an unknown
            // word resets it to LOAD_ALWAYS.
            if (!reader.ReadString(group)) break;
            // Matched exactly: "frontend" is no group of its own.
            m_loadGroup = group == "FRONTEND" ? LOAD_FRONTEND : group == "INGAME" ? LOAD_INGAME : LOAD_ALWAYS;
            break;
        }
        case KW_NOREFCOUNT: reader.ReadBool(m_noRefCount); break;
        default: CPersistent::ReadToken(reader, keyId); break;
    }
}

bool CObjectType::LoadForMode(CGraphics& graphics, int32_t group) {
    if (m_loaded || (m_loadGroup != LOAD_ALWAYS && m_loadGroup != group)) return false;
    m_loaded = true;
    LoadResources(graphics);
    return true;
}

bool CObjectType::ReleaseForMode(CGraphics& graphics, int32_t group) {
    if (!m_loaded || (m_loadGroup != LOAD_ALWAYS && m_loadGroup != group)) return false;
    m_loaded = false;
    ReleaseResources(graphics);
    return true;
}
