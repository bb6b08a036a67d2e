/*
 * Turns chat messages into keyed members and back, and builds the line a chat window shows from
 * them. Writing and reading both follow the class chain: WriteMembers puts out the inherited
 * members before its own, while ReadToken tries its own keys first and hands the others to its
 * base, ending in CPersistent. CreateChatMessage is the counterpart of GetType: the id a message
 * reports is the id that makes an empty message of the same kind.
 */
#include "data/ChatMessage.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {
// Colour codes of the GUI's text drawing: 0xA7 and a letter.
constexpr const char* kColourYellow = "\xA7Y";
// The hex escape ends at W because W is no hex digit; a colour letter from A to F would be read as
// part of the escape.
constexpr const char* kColourWhite = "\xA7W";
}  // namespace

// --- CChatMessage ---

void CChatMessage::WriteMembers(CWriter& writer) const { writer.WriteString(KW_MESSAGE, m_text); }

void CChatMessage::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_MESSAGE) {
        reader.ReadString(m_text, false);
        return;
    }
    CPersistent::ReadToken(reader, keyId);
}

// --- CSystemChatMessage ---

int32_t CSystemChatMessage::GetType() const { return KW_SYSTEMMESSAGE; }

std::unique_ptr<CChatMessage> CSystemChatMessage::Clone() const {
    return std::make_unique<CSystemChatMessage>(*this);
}

// --- CStandardChatMessage ---

void CStandardChatMessage::WriteMembers(CWriter& writer) const {
    CChatMessage::WriteMembers(writer);
    // Left out when empty: a new message starts with an empty user, so it reads back the same.
    if (!m_user.empty()) writer.WriteString(KW_USER, m_user);
}

void CStandardChatMessage::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_USER) {
        reader.ReadString(m_user, false);
        return;
    }
    CChatMessage::ReadToken(reader, keyId);
}

int32_t CStandardChatMessage::GetType() const { return KW_STANDARDCHATMESSAGE; }

std::unique_ptr<CChatMessage> CStandardChatMessage::Clone() const {
    return std::make_unique<CStandardChatMessage>(*this);
}

std::string CStandardChatMessage::GetText() const {
    if (m_user.empty()) return m_text;
    return std::string(kColourYellow) + m_user + kColourWhite + ": " + m_text;
}

// --- CPersonalChatMessage ---

void CPersonalChatMessage::WriteMembers(CWriter& writer) const {
    CChatMessage::WriteMembers(writer);
    writer.WriteBool(KW_ALLUSERLIST, m_toAllUsers);
    if (!m_user.empty()) writer.WriteString(KW_USER, m_user);
    // One entry per recipient, all under the same key; ReadToken appends them one by one, which
    // keeps their order.
    for (const std::string& recipient : m_recipients) writer.WriteString(KW_USERSLIST, recipient);
}

void CPersonalChatMessage::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ALLUSERLIST:
            reader.ReadBool(m_toAllUsers);
            return;
        case KW_USER:
            reader.ReadString(m_user, false);
            return;
        case KW_USERSLIST: {
            std::string recipient;
            reader.ReadString(recipient, false);
            // Appends and never clears, so the block belongs in a newly made message; an already
            // filled one would keep its old recipients too.
            m_recipients.push_back(std::move(recipient));
            return;
        }
        default:
            CChatMessage::ReadToken(reader, keyId);
            return;
    }
}

int32_t CPersonalChatMessage::GetType() const { return KW_PERSONALMESSAGE; }

std::unique_ptr<CChatMessage> CPersonalChatMessage::Clone() const {
    return std::make_unique<CPersonalChatMessage>(*this);
}

std::string CPersonalChatMessage::GetText() const {
    if (m_user.empty()) return m_text;
    // "Player*> hi" is a line to everyone, "Player> hi" one to chosen recipients.
    return m_user + (m_toAllUsers ? "*> " : "> ") + m_text;
}

// --- CCountryChatMessage ---

void CCountryChatMessage::WriteMembers(CWriter& writer) const {
    CPersonalChatMessage::WriteMembers(writer);
    // Both are written even when unset (identity -1, empty name), unlike the user.
    writer.WriteInt(KW_IDENTITY, m_identity);
    writer.WriteString(KW_NAME, m_name);
}

void CCountryChatMessage::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_IDENTITY:
            reader.ReadInt(m_identity);
            return;
        case KW_NAME:
            reader.ReadString(m_name, false);
            return;
        default:
            CPersonalChatMessage::ReadToken(reader, keyId);
            return;
    }
}

int32_t CCountryChatMessage::GetType() const { return KW_COUNTRYCHAT; }

std::unique_ptr<CChatMessage> CCountryChatMessage::Clone() const {
    return std::make_unique<CCountryChatMessage>(*this);
}

std::string CCountryChatMessage::GetText() const {
    // The fallback form uses the asterisk the other way round: there it marks a line to everyone.
    if (m_name.empty()) return CPersonalChatMessage::GetText();
    // The asterisk marks a line to selected players here.
    return GetUser() + "(" + m_name + ")" + (IsToAllUsers() ? ": " : "*: ") + m_text;
}

// --- factory ---

std::unique_ptr<CChatMessage> CreateChatMessage(int32_t keyId) {
    // These ids must match what each class returns from GetType; a new kind needs a case here, or
    // its messages end in the null result, which callers have to check for.
    switch (keyId) {
        case KW_STANDARDCHATMESSAGE:
            return std::make_unique<CStandardChatMessage>();
        case KW_SYSTEMMESSAGE:
            return std::make_unique<CSystemChatMessage>();
        case KW_PERSONALMESSAGE:
            return std::make_unique<CPersonalChatMessage>();
        case KW_COUNTRYCHAT:
            return std::make_unique<CCountryChatMessage>();
        default:
            return nullptr;
    }
}
