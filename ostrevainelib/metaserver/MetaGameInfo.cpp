/*
 * Carries a game record to and from a keyed stream, and turns dates, states and types into text
 * and back. WriteMembers puts each field it sends under its own keyword; ReadToken handles one
 * keyword per call, so the fields may come in any order and an absent one keeps its value. The
 * date travels as text through FormatMetaDateTime and ParseMetaDateTime. m_closed is not written,
 * though copying and comparing include it.
 */
#include "metaserver/MetaGameInfo.h"

#include <algorithm>
#include <cstdlib>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

// The index is the state number, and GameStateFromText compares these spellings exactly, so order
// and spelling must both stay.
constexpr const char* kGameStateTexts[] = {"NEW", "RUNNING", "FINNISHED", "SAVED", "SAVED_LOBBY", "PUBL_SAVED_LOBBY"};

std::string TwoDigits(int32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// A decimal integer at the start of the piece (blanks before it skipped); 0
// when it holds none. Wraps like a 32-bit count.
int32_t PieceNumber(const std::string& text, size_t begin, size_t end) {
    // A separator at the very end of the text makes begin equal to its size, which gives 0.
    if (begin >= text.size()) return 0;
    end = std::min(end, text.size());
    size_t i = begin;
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Unsigned, so that too many digits wrap instead of overflowing a signed value; reading stops
    // at the first other character.
    uint32_t value = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9') value = value * 10u + static_cast<uint32_t>(text[i++] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

std::string FormatMetaDateTime(const SMetaDateTime& time) {
    return std::to_string(time.year) + "-" + TwoDigits(time.month) + "-" + TwoDigits(time.day) + " " +
           TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
}

SMetaDateTime ParseMetaDateTime(const std::string& text) {
    SMetaDateTime time;
    const size_t npos = std::string::npos;
    // In "2008-09-16 07:05:30" the hyphens, the space and the colons bound the pieces 2008, 09,
    // 16, 07 and 05; the second colon ends the minute, so the seconds are dropped.
    const size_t firstHyphen = text.find('-');
    const size_t secondHyphen = firstHyphen == npos ? npos : text.find('-', firstHyphen + 1);
    const size_t space = text.find(' ');
    const size_t firstColon = text.find(':');
    const size_t secondColon = firstColon == npos ? npos : text.find(':', firstColon + 1);
    // Read without a test: when there is no hyphen the piece runs to the end of the text, so "12"
    // gives year 12 and zeros elsewhere.
    time.year = PieceNumber(text, 0, firstHyphen);
    if (firstHyphen != npos) time.month = PieceNumber(text, firstHyphen + 1, secondHyphen);
    if (secondHyphen != npos) time.day = PieceNumber(text, secondHyphen + 1, space);
    if (space != npos) time.hour = PieceNumber(text, space + 1, firstColon);
    if (firstColon != npos) time.minute = PieceNumber(text, firstColon + 1, secondColon);
    return time;
}

int32_t GameStateFromText(const std::string& text) {
    // Starts at 1 because "NEW" and an unknown text both end as 0.
    for (int32_t state = 1; state <= 5; ++state)
        if (text == kGameStateTexts[state]) return state;
    return 0;
}

// A state outside 0 to 5 gives an empty text, which GameStateFromText turns into 0.
std::string GameStateToText(int32_t state) { return state >= 0 && state <= 5 ? kGameStateTexts[state] : ""; }

// Any other text counts as a normal game, so a type such as 2 comes back as 1 after a trip through
// text.
int32_t GameTypeFromText(const std::string& text) { return text == "MARLOWICK_TOURNY" ? kTournamentGameType : 1; }

std::string GameTypeToText(int32_t type) {
    return type == kTournamentGameType ? "MARLOWICK_TOURNY" : "MARLOWICK_NORMAL";
}

// Players, game data, status, identity and the closed flag keep their in-class defaults: a new
// game is open, in state 0 and without players.
CMetaGameInfo::CMetaGameInfo(int32_t type, uint32_t address, uint16_t port, std::string name, std::string creator,
                             bool ladder, std::string password, const SMetaDateTime& time)
    : m_type(type),
      m_address(address),
      m_port(port),
      m_name(std::move(name)),
      m_creator(std::move(creator)),
      m_ladder(ladder),
      m_password(std::move(password)),
      m_dateTime(time) {}

// The members first get their defaults, then the assignment fills them, so the list of copied
// fields stands in one place. A new field must be added there, and to operator== as well.
CMetaGameInfo::CMetaGameInfo(const CMetaGameInfo& other) : CPersistent(other) { *this = other; }

CMetaGameInfo& CMetaGameInfo::operator=(const CMetaGameInfo& other) {
    if (this == &other) return *this;
    m_players = other.m_players;
    // The blob has a single owner, so it is duplicated, not shared; a source without one clears
    // the target's.
    m_gameData = other.m_gameData ? std::make_unique<CBlob>(*other.m_gameData) : nullptr;
    m_type = other.m_type;
    m_status = other.m_status;
    m_address = other.m_address;
    m_port = other.m_port;
    m_name = other.m_name;
    m_creator = other.m_creator;
    m_closed = other.m_closed;
    m_identity = other.m_identity;
    m_ladder = other.m_ladder;
    m_password = other.m_password;
    m_dateTime = other.m_dateTime;
    return *this;
}

CMetaGameInfo::~CMetaGameInfo() = default;

void CMetaGameInfo::WriteMembers(CWriter& writer) const {
    writer.WriteStringList(KW_USERSLIST, m_players);
    // Left out when there is none, and a reader's fresh object then keeps its null pointer.
    if (m_gameData) writer.WriteBlob(KW_GAME, *m_gameData);
    writer.WriteInt(KW_STATUS, m_status);
    writer.WriteInt(KW_TYPE, m_type);
    writer.WriteUInt(KW_ADDRESS, m_address);
    writer.WriteInt(KW_PORT, m_port);
    writer.WriteString(KW_NAME, m_name);
    writer.WriteString(KW_CREATOR, m_creator);
    writer.WriteInt(KW_IDENTITY, m_identity);
    writer.WriteBool(KW_LADDER, m_ladder);
    writer.WriteString(KW_PASSWORD, m_password);
    writer.WriteString(KW_DATETIME, FormatMetaDateTime(m_dateTime));
}

void CMetaGameInfo::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_USERSLIST:
        reader.ReadStringList(m_players);
        break;
    case KW_GAME: {
        // Read into a new blob that then replaces any earlier one, so nothing of the old data
        // mixes in.
        auto data = std::make_unique<CBlob>();
        reader.ReadBlob(*data);
        m_gameData = std::move(data);
        break;
    }
    case KW_STATUS:
        reader.ReadInt(m_status);
        break;
    case KW_TYPE:
        reader.ReadInt(m_type);
        break;
    case KW_ADDRESS:
        reader.ReadUInt(m_address);
        break;
    case KW_PORT:
        reader.ReadInt(m_port);
        break;
    case KW_NAME:
        reader.ReadString(m_name);
        break;
    case KW_CREATOR:
        reader.ReadString(m_creator);
        break;
    case KW_IDENTITY:
        reader.ReadInt(m_identity);
        break;
    case KW_LADDER:
        reader.ReadBool(m_ladder);
        break;
    case KW_PASSWORD:
        reader.ReadString(m_password);
        break;
    case KW_DATETIME: {
        std::string text;
        reader.ReadString(text);
        m_dateTime = ParseMetaDateTime(text);
        break;
    }
    default:
        // Keywords not known here go to the base class.
        CPersistent::ReadToken(reader, keyId);
        break;
    }
}

void CMetaGameInfo::AddPlayer(const std::string& user) { m_players.push_back(user); }

void CMetaGameInfo::RemovePlayer(const std::string& user) {
    // Holds even when the creator is not in the player list.
    if (user == m_creator) m_closed = true;
    // Only the first match goes; a name added twice stays once.
    const auto found = std::find(m_players.begin(), m_players.end(), user);
    if (found != m_players.end()) m_players.erase(found);
}

bool CMetaGameInfo::operator==(const CMetaGameInfo& other) const {
    // Equal when both have no data, or both have the same size and bytes. The size is compared
    // first, so std::equal doesn't read past the shorter blob.
    const bool sameData = m_gameData && other.m_gameData
                              ? m_gameData->GetSize() == other.m_gameData->GetSize() &&
                                    std::equal(m_gameData->GetData(), m_gameData->GetData() + m_gameData->GetSize(),
                                               other.m_gameData->GetData())
                              : !m_gameData && !other.m_gameData;
    // The player lists must match in order too, as vectors compare element by element.
    return sameData && m_players == other.m_players && m_type == other.m_type && m_status == other.m_status &&
           m_address == other.m_address && m_port == other.m_port && m_name == other.m_name &&
           m_creator == other.m_creator && m_closed == other.m_closed && m_identity == other.m_identity &&
           m_ladder == other.m_ladder && m_password == other.m_password && m_dateTime == other.m_dateTime;
}
