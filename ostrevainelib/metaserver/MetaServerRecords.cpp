/*
 * Turns a user entry and a channel into keyed values and reads them back. Writing follows a fixed
 * order, while each ReadToken call takes the value of one key, so reading does not depend on that
 * order and an absent key leaves its member as it was.
 */
#include "metaserver/MetaServerRecords.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

bool ReadMetaDigit(CReader& reader, uint8_t& out) {
    // One character's worth: "12" gives 1, "-1" 253.
    int8_t digit = static_cast<int8_t>(out);
    // The old value goes in first, so out keeps it should ReadDigit leave its argument alone.
    const bool ok = reader.ReadDigit(digit);
    out = static_cast<uint8_t>(digit);
    return ok;
}

void CUserListEntry::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, name);
    // ReadToken takes type and status back through ReadMetaDigit, one character each, so both have
    // to stay within 0 to 9 to survive the trip.
    writer.WriteInt(KW_TYPE, type);
    writer.WriteBool(KW_LOGGEDIN, loggedIn);
    writer.WriteInt(KW_STATUS, status);
    // The score alone decides: an entry with wins set but a score of -1 sends none of the seven,
    // and one with a score of 0 sends them all.
    if (score == -1) return;
    writer.WriteInt(KW_STARTED, started);
    writer.WriteInt(KW_FINISH, finish);
    writer.WriteInt(KW_WIN, win);
    writer.WriteInt(KW_LOSS, loss);
    writer.WriteInt(KW_DRAW, draw);
    writer.WriteInt(KW_SCORE, score);
    writer.WriteInt(KW_RANK, rank);
}

void CUserListEntry::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_NAME:
        reader.ReadString(name);
        break;
    case KW_TYPE:
        ReadMetaDigit(reader, type);
        break;
    case KW_LOGGEDIN:
        reader.ReadBool(loggedIn);
        break;
    case KW_STATUS:
        ReadMetaDigit(reader, status);
        break;
    case KW_STARTED:
        reader.ReadInt(started);
        break;
    case KW_FINISH:
        reader.ReadInt(finish);
        break;
    case KW_WIN:
        reader.ReadInt(win);
        break;
    case KW_LOSS:
        reader.ReadInt(loss);
        break;
    case KW_DRAW:
        reader.ReadInt(draw);
        break;
    case KW_SCORE:
        reader.ReadInt(score);
        break;
    case KW_RANK:
        reader.ReadInt(rank);
        break;
    default:
        // A block value is passed over whole: its entries must not end the
        // list the entry stands in.
        reader.SkipBlock();
        break;
    }
}

void CMetaServerChannel::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_TYPE, m_type);
    writer.WriteString(KW_PASSWORD, m_password);
}

void CMetaServerChannel::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_NAME:
        reader.ReadString(m_name);
        break;
    case KW_TYPE:
        reader.ReadInt(m_type);
        break;
    case KW_PASSWORD:
        reader.ReadString(m_password);
        break;
    default:
        // Passed over whole here too, or a name inside the block could be taken for the channel's.
        reader.SkipBlock();
        break;
    }
}
