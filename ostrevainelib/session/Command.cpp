/*
 * Carries a command's base members through a frame: WriteMembers puts them down as keyed entries
 * and ReadToken takes them back one key at a time, in whatever order they come. A command being
 * read begins as a clone of a registered prototype, so a key the frame lacks leaves the
 * prototype's value standing.
 */
#include "session/Command.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

CCommand::CCommand(int32_t type, bool asynchronous, uint32_t targetHost, uint16_t targetPort)
    : m_targetHost(targetHost), m_targetPort(targetPort), m_type(type), m_asynchronous(asynchronous) {}

CCommand::CCommand(const CCommand& other)
    : CPersistent(other),
      m_targetHost(other.m_targetHost),
      m_targetPort(other.m_targetPort),
      m_type(other.m_type),
      m_tickStamp(other.m_tickStamp),
      m_asynchronous(other.m_asynchronous),
      m_identity(other.m_identity),
      m_machineId(other.m_machineId),
      m_marked(other.m_marked) {}

CCommand::~CCommand() = default;

void CCommand::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_TICKSTAMP, m_tickStamp);
    writer.WriteBool(KW_ISTARGETASYNCHRONOUS, m_asynchronous);
    writer.WriteUInt(KW_IDENTITY, m_identity);
    if (m_machineId != 0) writer.WriteInt(KW_MACHINE, m_machineId);
}

void CCommand::ReadToken(CReader& reader, int32_t keyId) {
    // Only an empty name is filled, which is why the copy constructor leaves it out: a clone that
    // inherited one would never take its own reader's name.
    if (m_sourceName.empty()) m_sourceName = reader.GetName();
    switch (keyId) {
    case KW_TICKSTAMP:
        reader.ReadUInt16(m_tickStamp);
        break;
    case KW_ISTARGETASYNCHRONOUS:
        reader.ReadBool(m_asynchronous);
        break;
    case KW_IDENTITY:
        reader.ReadUInt(m_identity);
        break;
    case KW_MACHINE:
        reader.ReadInt(m_machineId);
        break;
    default:
        // The class has handled its own keys; anything else is passed over
        // without complaint, a block whole, so its entries never land here.
        reader.SkipBlock();
        break;
    }
}
