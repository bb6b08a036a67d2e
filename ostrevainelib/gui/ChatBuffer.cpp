/*
 * Stores received messages and keeps a short running text of plain lines, two separate records
 * that do not feed each other. WriteLine rebuilds the whole text and hands it to the text box,
 * while AddMessage stores a copy and tells the message observers. Sender lookup is left to the
 * installed resolver.
 */
#include "gui/ChatBuffer.h"

#include "data/ObjectId.h"
#include "gui/TextBoxBuffer.h"

CChatBuffer::CChatBuffer(std::unique_ptr<CTextBox> textBox, std::string name, const CId& id)
    : CReferenceObject(id), m_textBox(std::move(textBox)), m_name(std::move(name)) {
    if (m_textBox) m_textBox->SetMaxLength(kTextLimit);
}

CChatBuffer::~CChatBuffer() = default;

void CChatBuffer::WriteLine(const std::string& text) {
    const bool first = m_firstLine;
    m_firstLine = false;
    if (!m_textBox) return;
    const std::string line = text.substr(0, static_cast<size_t>(kTextLimit));
    std::string kept = m_textBox->GetRawText();
    bool feed = !first;
    // The oldest whole lines leave until the new one fits behind its line
    // feed; once none is left, the new line starts the box and needs none.
    while (kept.size() + (feed ? 1 : 0) + line.size() > static_cast<size_t>(kTextLimit)) {
        // With 240 bytes kept and a new line of 20, 240 + 1 + 20 is 261; dropping an oldest line
        // of 30 bytes and its line feed leaves 209, and 230 fits.
        const size_t end = kept.find('\n');
        if (kept.empty() || end == std::string::npos) {
            kept.clear();
            feed = false;
            break;
        }
        kept.erase(0, end + 1);
    }
    if (feed) kept += '\n';
    m_textBox->SetText(kept + line);
}

void CChatBuffer::AddMessage(const CChatMessage& message) {
    m_messages.push_back(message.Clone());
    // The reference is to the heap copy, not to the vector's slot, so it stays valid even if an
    // observer adds another message and the vector grows.
    const CChatMessage& kept = *m_messages.back();
    NotifyObservers([&kept](CChatMessageObserver* observer) { observer->OnMessage(kept); });
}

void CChatBuffer::AddTextObserver(CTextBufferObserver* observer) {
    if (m_textBox) m_textBox->AddObserver(observer);
}

std::optional<SChatSender> CChatBuffer::ResolveSender(int32_t machineId) const {
    // Calling an empty std::function would throw, so a missing resolver is answered here.
    if (!m_resolver) return std::nullopt;
    return m_resolver(machineId);
}

CChatBuffer* FindChatBuffer(const CId& id) { return dynamic_cast<CChatBuffer*>(FindObjectById(id)); }
