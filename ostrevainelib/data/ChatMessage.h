/*
 * Declares the kinds of chat message as a small class tree over one shared text. The base holds
 * the text and the operations common to the kinds; derived classes add the sender, the recipients
 * or a country and extend writing, reading and display to match. Code that holds a message through
 * the base pointer uses GetType to tell its kind, Clone to copy it whole and GetText to show it.
 * Default construction matters for receiving, because the factory makes an empty object that
 * ReadToken then fills key by key.
 */
#pragma once
// Chat lines of the lobby, the game setup, a running game and the meta server.
// They travel as persistent objects: the sender writes the keyword of the
// message's kind and its block; the receiver makes the object with
// CreateChatMessage from that keyword and lets it read the block.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"

class CReader;
class CWriter;

// Abstract: GetType and Clone have no body here, so each concrete kind must supply both. It writes
// and reads the text alone, which is enough for a kind without further members.
class CChatMessage : public CPersistent {
public:
    CChatMessage() = default;
    explicit CChatMessage(std::string text) : m_text(std::move(text)) {}
    ~CChatMessage() override = default;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // The keyword id of the message's kind.
    virtual int32_t GetType() const = 0;
    // The copy has the full derived type and belongs to the caller; an override missing in a
    // further derived class would cut the copy down to its parent's members.
    virtual std::unique_ptr<CChatMessage> Clone() const = 0;
    // The line a chat window shows.
    virtual std::string GetText() const { return m_text; }

    // The bare text as stored and sent, without the sender or colours that GetText may add.
    const std::string& GetMessage() const { return m_text; }
    void SetMessage(std::string text) { m_text = std::move(text); }

protected:
    // Protected so that nobody can assign one message to another through base references, which
    // would copy the text but not the derived members. The derived classes make copying public
    // again, as Clone needs it for make_unique.
    CChatMessage(const CChatMessage&) = default;
    CChatMessage& operator=(const CChatMessage&) = default;

    std::string m_text;
};

class CSystemChatMessage : public CChatMessage {
public:
    CSystemChatMessage() = default;
    explicit CSystemChatMessage(std::string text) : CChatMessage(std::move(text)) {}
    CSystemChatMessage(const CSystemChatMessage&) = default;
    CSystemChatMessage& operator=(const CSystemChatMessage&) = default;

    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
};

class CStandardChatMessage : public CChatMessage {
public:
    CStandardChatMessage() = default;
    CStandardChatMessage(std::string text, std::string user)
        : CChatMessage(std::move(text)), m_user(std::move(user)) {}
    CStandardChatMessage(const CStandardChatMessage&) = default;
    CStandardChatMessage& operator=(const CStandardChatMessage&) = default;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    std::string GetText() const override;

    const std::string& GetUser() const { return m_user; }

private:
    // Empty means no sender: the key is then not written and GetText shows the text alone.
    std::string m_user;
};

class CPersonalChatMessage : public CChatMessage {
public:
    CPersonalChatMessage() = default;
    CPersonalChatMessage(std::string text, std::string user, std::vector<std::string> recipients, bool toAllUsers)
        : CChatMessage(std::move(text)),
          m_toAllUsers(toAllUsers),
          m_user(std::move(user)),
          m_recipients(std::move(recipients)) {}
    CPersonalChatMessage(const CPersonalChatMessage&) = default;
    CPersonalChatMessage& operator=(const CPersonalChatMessage&) = default;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    std::string GetText() const override;

    bool IsToAllUsers() const { return m_toAllUsers; }
    const std::string& GetUser() const { return m_user; }
    const std::vector<std::string>& GetRecipients() const { return m_recipients; }

private:
    // Travels beside the recipient list and is not derived from it; GetText looks at this flag
    // only.
    bool m_toAllUsers = false;
    std::string m_user;
    std::vector<std::string> m_recipients;
};

// Inherits sender, recipients and the flag, and adds the country part. An empty name makes GetText
// fall back to the personal form.
class CCountryChatMessage : public CPersonalChatMessage {
public:
    CCountryChatMessage() = default;
    CCountryChatMessage(int32_t identity, std::string name, std::string text, std::string user,
                        std::vector<std::string> recipients, bool toAllUsers)
        : CPersonalChatMessage(std::move(text), std::move(user), std::move(recipients), toAllUsers),
          m_identity(identity),
          m_name(std::move(name)) {}
    CCountryChatMessage(const CCountryChatMessage&) = default;
    CCountryChatMessage& operator=(const CCountryChatMessage&) = default;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    std::string GetText() const override;

    int32_t GetIdentity() const { return m_identity; }
    const std::string& GetName() const { return m_name; }

private:
    // -1 until a constructor or the KW_IDENTITY key sets it; it is written in either case.
    int32_t m_identity = -1;
    std::string m_name;
};

// A new message of the kind the keyword names (207 standard, 301 system,
// 302 personal, 338 country), or null for any other id.
std::unique_ptr<CChatMessage> CreateChatMessage(int32_t keyId);
