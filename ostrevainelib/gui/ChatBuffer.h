#pragma once
// The model behind a chat window: an object others name by its id (the chat
// commands carry the id), which keeps the chat messages it received, tells
// its observers about each, and writes plain lines into its text box.
//
// The text box holds 250 bytes in all: a new line that would not fit pushes
// out the oldest whole lines first (a line longer than the box keeps its
// first 250 bytes), so the chat goes on once the box is full.
//
// Who sent a message is never taken from the message itself (any peer could
// write any name there): the chat screens install a sender resolver, which
// turns the machine stamped on a command into its player's name and, for a
// country chat, that player's country.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ChatMessage.h"
#include "data/ReferenceObject.h"
#include "gui/Observable.h"

class CTextBox;
class CTextBufferObserver;

class CChatMessageObserver {
public:
    virtual ~CChatMessageObserver() = default;
    // The buffer's own copy, kept as long as the buffer.
    virtual void OnMessage(const CChatMessage& message) = 0;
};

// The screens' way to hear a chat buffer: the owner and one member function
// that takes the message; without one the messages are ignored.
template <class T>
class CChatMessageObserverGlue : public CChatMessageObserver {
public:
    using FMessage = void (T::*)(const CChatMessage&);

    explicit CChatMessageObserverGlue(T* owner, FMessage onMessage = nullptr) : m_owner(owner), m_onMessage(onMessage) {}

    void SetOnMessage(FMessage f) { m_onMessage = f; }
    void OnMessage(const CChatMessage& message) override {
        if (m_onMessage) (m_owner->*m_onMessage)(message);
    }

private:
    T* m_owner;
    FMessage m_onMessage;
};

// The sender of a chat line as the local machine knows it.
struct SChatSender {
    std::string name;
    // The player's country: its index and shown name (country chat only).
    int32_t countryIndex = -1;
    std::string countryName;
};

// From a machine id to its sender; nothing for a machine the screen does not
// know.
using CChatSenderResolver = std::function<std::optional<SChatSender>(int32_t machineId)>;

class CChatBuffer : public CReferenceObject, public CObservable<CChatMessageObserver> {
public:
    // The most bytes the text box keeps.
    static constexpr int32_t kTextLimit = 250;
    static constexpr uint16_t kDefaultMessageLimit = 5;

    // Registers under the id (the null id draws a run-time id); the text box,
    // when given, is owned and limited to kTextLimit bytes.
    CChatBuffer(std::unique_ptr<CTextBox> textBox, std::string name, const CId& id);
    ~CChatBuffer() override;

    // Appends the line to the text box, a line feed before every line but
    // the first, dropping the oldest whole lines until it fits. Without a
    // text box only the first line is used up.
    void WriteLine(const std::string& text);
    // Keeps a copy of the message and tells every observer about the copy.
    void AddMessage(const CChatMessage& message);
    // Adds the observer to the text box's (nothing without a text box).
    void AddTextObserver(CTextBufferObserver* observer);

    // The chat screens' row count to keep; the buffer keeps every message.
    void SetMessageLimit(int32_t limit) { m_messageLimit = static_cast<uint16_t>(limit & 0xFFFF); }
    uint16_t GetMessageLimit() const { return m_messageLimit; }

    void SetSenderResolver(CChatSenderResolver resolver) { m_resolver = std::move(resolver); }
    // Nothing without a resolver or for a machine it does not know.
    std::optional<SChatSender> ResolveSender(int32_t machineId) const;

    const std::string& GetName() const { return m_name; }
    CTextBox* GetTextBox() const { return m_textBox.get(); }
    const std::vector<std::unique_ptr<CChatMessage>>& GetMessages() const { return m_messages; }

private:
    std::unique_ptr<CTextBox> m_textBox;
    std::string m_name;
    uint16_t m_messageLimit = kDefaultMessageLimit;
    bool m_firstLine = true;
    std::vector<std::unique_ptr<CChatMessage>> m_messages;
    CChatSenderResolver m_resolver;
};

// The chat buffer registered under the id; null when the id names nothing or
// an object of another kind.
CChatBuffer* FindChatBuffer(const CId& id);
