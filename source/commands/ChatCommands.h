#pragma once
// chatmessage = { ... chatbuffer = { id type } <kind> = { message = "..." ... } }:
// one chat message for the chat buffer of that id, shown on every machine in
// the game's order. Any machine may chat; the line names the player of the
// machine stamped on the command, whatever name the message carries, and a
// system message comes from the authority alone.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "data/ChatMessage.h"
#include "data/ObjectId.h"

class CChatBuffer;

class CChatMessageCommand : public CGameCommand {
public:
    CChatMessageCommand();
    // For the buffer (or the buffer of that id), a copy of the message.
    CChatMessageCommand(const CChatMessage& message, const CChatBuffer& buffer);
    CChatMessageCommand(const CChatMessage& message, const CId& buffer);
    CChatMessageCommand(const CChatMessageCommand& other);
    ~CChatMessageCommand() override;

    void WriteMembers(CWriter& writer) const override;
    // "chatbuffer", then a block under any kind the chat factory makes; a
    // block of another kind leaves no message.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Hands the buffer the message as its sender shows it.
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_ANY_MACHINE; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    const CId& GetBuffer() const { return m_buffer; }
    const CChatMessage* GetChatMessage() const { return m_message.get(); }

protected:
    // The buffer exists; a message with a sender names a machine the
    // buffer's resolver knows; a system message comes from the authority.
    bool IsValidInGame() const override;

private:
    // The message with the stamped machine's names in place of the ones it
    // carries; null when the buffer cannot name that machine, or for a
    // system message from another machine than the authority.
    std::unique_ptr<CChatMessage> MakeShownMessage(const CChatBuffer& buffer) const;

    CId m_buffer;
    std::unique_ptr<CChatMessage> m_message;
};
