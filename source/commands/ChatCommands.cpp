/*
 * Carries one chat message to a chat buffer as a game command. The command holds the buffer's id
 * and its own copy of the message, writes and reads both, and looks the buffer up again by id
 * whenever it is checked or executed. Checking and executing share MakeShownMessage, so a message
 * is accepted by the same rules that later decide what the buffer receives.
 */
#include "commands/ChatCommands.h"

#include <optional>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "gui/ChatBuffer.h"

CChatMessageCommand::CChatMessageCommand() : CGameCommand(KW_CHATMESSAGE) {}

CChatMessageCommand::CChatMessageCommand(const CChatMessage& message, const CChatBuffer& buffer)
    : CChatMessageCommand(message, buffer.GetId()) {}

CChatMessageCommand::CChatMessageCommand(const CChatMessage& message, const CId& buffer)
    : CGameCommand(KW_CHATMESSAGE), m_buffer(buffer), m_message(message.Clone()) {}

// The message is held by a unique_ptr, which cannot be copied, so the copy clones it and the two
// commands never share one. CloneCommand relies on this.
CChatMessageCommand::CChatMessageCommand(const CChatMessageCommand& other)
    : CGameCommand(other), m_buffer(other.m_buffer), m_message(other.m_message ? other.m_message->Clone() : nullptr) {}

CChatMessageCommand::~CChatMessageCommand() = default;

void CChatMessageCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteId(KW_CHATBUFFER, m_buffer);
    if (m_message) writer.WriteObject(m_message->GetType(), *m_message);
}

void CChatMessageCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_CHATBUFFER) {
        reader.ReadId(m_buffer);
        return;
    }
    // The factory decides by key whether this is a message block; when it makes nothing, the key
    // goes on to the base class. A second message block would replace the first.
    if (std::unique_ptr<CChatMessage> message = CreateChatMessage(keyId)) {
        reader.ReadObject(*message);
        m_message = std::move(message);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

// System messages pass through as a clone. The other kinds are built anew from the stamped
// machine's names, keeping the text and, where the kind has them, the recipients and the to-all
// flag. A kind not tested here yields null, so a new kind needs its own branch.
std::unique_ptr<CChatMessage> CChatMessageCommand::MakeShownMessage(const CChatBuffer& buffer) const {
    if (!m_message) return nullptr;
    if (m_message->GetType() == KW_SYSTEMMESSAGE)
        return IsAuthorityMachine(GetMachineId()) ? m_message->Clone() : nullptr;
    const std::optional<SChatSender> sender = buffer.ResolveSender(GetMachineId());
    if (!sender) return nullptr;
    const std::string& text = m_message->GetMessage();
    if (const auto* country = dynamic_cast<const CCountryChatMessage*>(m_message.get()))
        return std::make_unique<CCountryChatMessage>(sender->countryIndex, sender->countryName, text, sender->name,
                                                     country->GetRecipients(), country->IsToAllUsers());
    if (const auto* personal = dynamic_cast<const CPersonalChatMessage*>(m_message.get()))
        return std::make_unique<CPersonalChatMessage>(text, sender->name, personal->GetRecipients(),
                                                      personal->IsToAllUsers());
    if (dynamic_cast<const CStandardChatMessage*>(m_message.get()))
        return std::make_unique<CStandardChatMessage>(text, sender->name);
    return nullptr;
}

bool CChatMessageCommand::IsValidInGame() const {
    const CChatBuffer* buffer = FindChatBuffer(m_buffer);
    if (!buffer) return false;
    // A command whose payload kind was unknown carries nothing to check.
    return !m_message || MakeShownMessage(*buffer) != nullptr;
}

void CChatMessageCommand::Execute() {
    CChatBuffer* buffer = FindChatBuffer(m_buffer);
    if (!buffer || !m_message) return;
    // The buffer gets the rebuilt message; m_message itself stays as it was sent.
    if (std::unique_ptr<CChatMessage> shown = MakeShownMessage(*buffer)) buffer->AddMessage(*shown);
}

std::unique_ptr<CCommand> CChatMessageCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChatMessageCommand>(*this);
}
