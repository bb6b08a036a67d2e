#include "fuzz/lib/FuzzObject.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"

namespace {

// A data name that the writer can put bare before "=" and that reads back as
// the same name: no blank or delimiter in it, and no keyword (a keyword would
// come back as that keyword's key).
bool IsWritableName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) return false;
        switch (c) {
            case '!': case '#': case '(': case ')': case ',': case ';': case '=': case '{': case '}': case '"':
                return false;
            default:
                break;
        }
    }
    const bool number = (name[0] >= '0' && name[0] <= '9') || name[0] == '-';
    return number || FindTokenId(name) == TOKEN_NONE;
}

// Chat messages made by keyword for CReader::ReadCreatedObject.
class CChatFactory : public CKeyHandler {
public:
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override {
        std::unique_ptr<CChatMessage> message = CreateChatMessage(keyId);
        if (!message) return CKeyHandler::CreateForKey(reader, keyId);
        return message;
    }
};

// chatbuffer = { <kind> = { ... } ... }: each entry made by the factory.
void ReadChatBuffer(CReader& reader, std::vector<std::unique_ptr<CChatMessage>>& out) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE) || !reader.IsAtBlockStart()) {
        reader.ReportMalformed();
        return;
    }
    CChatFactory factory;
    while (!reader.AtBlockEnd()) {
        std::unique_ptr<CPersistent> made;
        reader.ReadCreatedObject(made, factory);
        if (auto* message = dynamic_cast<CChatMessage*>(made.get())) {
            made.release();
            out.emplace_back(message);
        }
    }
    if (!reader.AtEndOfFile()) reader.Advance();  // the closing brace
}

}  // namespace

void CFuzzObject::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID: reader.ReadId(m_id); return;
        case KW_TYPE: reader.ReadUInt(m_type); return;
        case KW_SIZE: reader.ReadUInt16(m_size); return;
        case KW_NR: reader.ReadDigit(m_digit); return;
        case KW_VALUE: reader.ReadFixedPoint(m_value); return;
        case KW_SCALE: reader.ReadFloat(m_scale); return;
        case KW_X: reader.ReadInt(m_x); return;
        case KW_FULLSCREEN: reader.ReadBool(m_flag); return;
        case KW_NAME: reader.ReadString(m_name, false); return;
        case KW_TEXT: reader.ReadString(m_text, true); return;
        case KW_POSITION: reader.ReadIntPoint(m_pointX, m_pointY); return;
        case KW_OFFSET: reader.ReadFloatPoint(m_offsetX, m_offsetY); return;
        case KW_COLOR: reader.ReadVector3(m_color); return;
        case KW_DIFFUSE: reader.ReadVector4(m_diffuse); return;
        case KW_DATA: reader.ReadBlob(m_data); return;
        case KW_DATE:
            m_hasDate = true;
            reader.ReadDate(m_date);
            return;
        case KW_CHATBUFFER: ReadChatBuffer(reader, m_messages); return;
        case KW_OBJECT:
            if (m_depth + 1 > kMaxDepth) break;
            m_children.push_back(std::make_unique<CFuzzObject>(m_depth + 1));
            reader.ReadObject(*m_children.back());
            return;
        case TOKEN_INT:
        case TOKEN_STRING: {
            std::string name = reader.GetKeyToken().GetString();
            if (!IsWritableName(name)) break;
            CFixedPoint value;
            reader.ReadFixedPoint(value);
            m_named.emplace_back(std::move(name), value);
            return;
        }
        default:
            if (std::unique_ptr<CChatMessage> message = CreateChatMessage(keyId)) {
                reader.ReadObject(*message);
                m_messages.push_back(std::move(message));
                return;
            }
            break;
    }
    CPersistent::ReadToken(reader, keyId);
}

void CFuzzObject::WriteMembers(CWriter& writer) const {
    if (!m_id.IsNull()) writer.WriteId(KW_ID, m_id);
    writer.WriteUInt(KW_TYPE, m_type);
    writer.WriteUInt(KW_SIZE, m_size);
    // A digit reads back from its first character only.
    if (m_digit >= 0 && m_digit <= 9) writer.WriteInt(KW_NR, m_digit);
    writer.WriteFixedPoint(KW_VALUE, m_value);
    writer.WriteFloat(KW_SCALE, m_scale);
    writer.WriteInt(KW_X, m_x);
    writer.WriteBool(KW_FULLSCREEN, m_flag);
    writer.WriteString(KW_NAME, m_name);
    writer.WriteString(KW_TEXT, m_text);
    writer.WriteIntPoint(KW_POSITION, m_pointX, m_pointY);
    writer.WriteFloatPoint(KW_OFFSET, m_offsetX, m_offsetY);
    if (!m_data.IsEmpty()) writer.WriteBlob(KW_DATA, m_data);
    // The block form holds every date of the calendar's years; a count beyond
    // them (only "lower" and "upper" make one) has no year the reader takes.
    // The binary form is exact.
    const bool inCalendar = m_date.GetYear() >= -CGregorianDate::kMaxYear && m_date.GetYear() <= CGregorianDate::kMaxYear;
    if (m_hasDate && (writer.IsBinary() || inCalendar)) writer.WriteDate(KW_DATE, m_date);
    for (const auto& message : m_messages) writer.WriteObject(message->GetType(), *message);
    for (const auto& [name, value] : m_named) writer.WriteNamedFixedPoint(name, value);
    for (const auto& child : m_children) writer.WriteObject(KW_OBJECT, *child);
}
