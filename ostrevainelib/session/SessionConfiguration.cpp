/*
 * Fills a session description from constructor arguments or from keyword and value pairs, and
 * writes it back as such pairs. Write and ReadToken share the same seven keywords, so a field
 * added to one needs its case in the other. The game name and the version come only through the
 * constructors.
 */
#include "session/SessionConfiguration.h"

#include <utility>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

CSessionConfiguration::CSessionConfiguration(std::string sessionName, std::string stringAddress, int32_t port,
                                             std::string gameName, uint32_t address, int32_t type, int32_t basicType,
                                             int32_t status, const CVersion& version)
    : m_sessionName(std::move(sessionName)),
      m_gameName(std::move(gameName)),
      m_stringAddress(std::move(stringAddress)),
      m_address(address),
      m_type(type),
      m_status(status),
      m_port(port),
      m_basicType(basicType),
      m_version(version) {}

// Status comes before basic type here but after it in the constructor delegated to; both are
// int32_t, so the compiler would accept a swap.
CSessionConfiguration::CSessionConfiguration(std::string sessionName, std::string stringAddress, int32_t port,
                                             std::string gameName, int32_t status, int32_t basicType,
                                             const CVersion& version)
    : CSessionConfiguration(std::move(sessionName), std::move(stringAddress), port, std::move(gameName), 0, 0,
                            basicType, status, version) {}

void CSessionConfiguration::Write(CWriter& writer) const {
    writer.WriteInt(KW_PORT, m_port);
    writer.WriteInt(KW_TYPE, m_type);
    writer.WriteString(KW_STRING_ADDRESS, m_stringAddress);
    writer.WriteInt(KW_STATUS, m_status);
    writer.WriteString(KW_SESSION_NAME, m_sessionName);
    writer.WriteUInt(KW_ADDRESS, m_address);
    writer.WriteInt(KW_BASIC_TYPE, m_basicType);
}

// Called with one keyword at a time, so the fields may come in any order, and one whose keyword is
// absent keeps its earlier value. Other keywords go to the base class.
void CSessionConfiguration::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_PORT:
        reader.ReadInt(m_port);
        break;
    case KW_STRING_ADDRESS:
        reader.ReadString(m_stringAddress);
        break;
    case KW_SESSION_NAME:
        reader.ReadString(m_sessionName);
        break;
    case KW_STATUS:
        reader.ReadInt(m_status);
        break;
    case KW_ADDRESS:
        reader.ReadUInt(m_address);
        break;
    case KW_BASIC_TYPE:
        reader.ReadInt(m_basicType);
        break;
    case KW_TYPE:
        reader.ReadInt(m_type);
        break;
    default:
        CPersistent::ReadToken(reader, keyId);
    }
}

// Names, types, status and version are left out: a game whose status went from 0 to 1 still equals
// its earlier description.
bool CSessionConfiguration::operator==(const CSessionConfiguration& other) const {
    return m_stringAddress == other.m_stringAddress && m_port == other.m_port && m_address == other.m_address;
}
