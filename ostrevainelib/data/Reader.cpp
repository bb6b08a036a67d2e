#include "data/Reader.h"

#include <cmath>
#include <utility>

#include "core/Blob.h"
#include "data/GregorianDate.h"
#include "data/Keywords.h"
#include "data/Lexer.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "data/RemoteReference.h"

namespace {

// Scans a float and refuses what is not a finite number ("inf", "nan", or a
// magnitude beyond the float's range), leaving out unchanged then: such a
// value could not be written back as a number.
bool ScanFiniteFloat(const CToken& token, float& out) {
    float value = out;
    if (!token.ScanFloat(value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Copies type and text only: a token's buffer is mostly unused, and entries
// are copied for every key and value read.
void CopyToken(CToken& to, const CToken& from) { to.CopyFrom(from); }

}  // namespace

std::string SReaderError::GetText() const {
    return message + " token: " + token + ", near line: " + std::to_string(line);
}

CReader::CReader(std::unique_ptr<CLexer> lexer, std::string fileName)
    : m_lexer(std::move(lexer)), m_fileName(std::move(fileName)) {}

CReader::CReader(std::unique_ptr<CLexer> lexer, NamePairs namePairs, std::string fileName)
    : m_lexer(std::move(lexer)), m_fileName(std::move(fileName)), m_namePairs(std::move(namePairs)) {}

CReader::~CReader() = default;

// ---------------------------------------------------------------------------
// Token traffic. Every token passes through Peek and Take, so the lexer's
// complaints about damaged data are recorded once, where they arise, and the
// reader knows how many tokens it has taken and what the last one was.

// Out of line: the callers look at HasFault themselves, once per token.
[[gnu::noinline]] void CReader::CheckLexerError() {
    if (!m_lexer->HasFault()) return;
    SLexerFault fault = m_lexer->TakeFault();
    RecordError(kMalformed, fault.line, std::move(fault.text));
}

void CReader::Peek() {
    if (m_lexer->IsPushedBack()) return;
    const int32_t result = m_lexer->NextToken();
    if (m_lexer->HasFault()) CheckLexerError();
    if (result == 0) m_lexer->GetCurrentToken().Set(TOKEN_END_OF_FILE, {});
    m_lexer->PushBack(result);
}

int32_t CReader::Take() {
    int32_t result;
    if (m_lexer->IsPushedBack()) {
        // What the lexer's NextToken would do, without the call.
        m_lexer->SetPushedBack(false);
        result = m_lexer->GetSavedResult();
    } else {
        result = m_lexer->NextToken();
        if (m_lexer->HasFault()) CheckLexerError();
        if (result == 0) m_lexer->GetCurrentToken().Set(TOKEN_END_OF_FILE, {});
    }
    if (result != 0) {
        ++m_taken;
        m_lastTakenType = m_lexer->GetCurrentToken().GetType();
    }
    return result;
}

void CReader::PutBack(int32_t result) {
    m_lexer->PushBack(result);
    if (result != 0) --m_taken;
}

void CReader::RecordError(std::string message, int32_t line, std::string token) {
    m_errors.push_back(SReaderError{std::move(message), line, std::move(token)});
}

void CReader::RecordMalformed(const std::string& token) { RecordError(kMalformed, GetLine(), token); }

// ---------------------------------------------------------------------------
// Entries and blocks

bool CReader::NextToken() {
    Peek();
    if (Take() == 0) return false;
    CopyToken(m_key, m_lexer->GetCurrentToken());
    const int32_t keyType = m_key.GetType();
    const int32_t keyLine = GetLine();
    if (keyType == TOKEN_OPEN_BRACE) {
        // A block without a key: recorded and skipped whole, so that its
        // closing brace does not end the enclosing block.
        RecordError(kMalformed, keyLine, m_key.GetString());
        SkipToBlockEnd();
        return false;
    }

    const int32_t result = Take();
    if (result == 0) {
        // The input ends after a key: the entry has no "=".
        RecordError(kMalformed, keyLine, m_key.GetString());
        return false;
    }
    if (m_lexer->GetCurrentToken().IsType(TOKEN_OPEN_BRACE)) {
        // "key { ... }": the block lacks its "="; recorded and skipped whole.
        RecordError(kMalformed, keyLine, m_key.GetString());
        SkipToBlockEnd();
        return false;
    }
    if (!m_lexer->GetCurrentToken().IsType(TOKEN_EQUALS)) {
        // No "=": the entry is malformed. What stands in place of the "=" is
        // left for the next read: a closing brace still ends its block, a
        // word still starts the next entry.
        RecordError(kMalformed, keyLine, m_key.GetString());
        PutBack(result);
        m_lastTakenType = keyType;
        return false;
    }
    CopyToken(m_equals, m_lexer->GetCurrentToken());

    const int32_t valueResult = Take();
    const CToken& value = m_lexer->GetCurrentToken();
    if (valueResult == 0 || value.IsType(TOKEN_CLOSE_BRACE)) {
        // "key =" at the end of a block or of the input: no value.
        RecordError(kMalformed, keyLine, m_key.GetString());
        if (valueResult != 0) {
            PutBack(valueResult);
            m_lastTakenType = TOKEN_EQUALS;
        }
        return false;
    }
    CopyToken(m_value, value);
    return true;
}

bool CReader::AtBlockEnd() {
    Peek();
    const CToken& token = m_lexer->GetCurrentToken();
    return token.IsType(TOKEN_CLOSE_BRACE) || token.IsType(TOKEN_END_OF_FILE);
}

bool CReader::AtEndOfFile() {
    Peek();
    return m_lexer->GetCurrentToken().IsType(TOKEN_END_OF_FILE);
}

int32_t CReader::Advance() { return Take(); }

void CReader::SkipToBlockEnd() {
    int32_t depth = 1;
    while (depth > 0) {
        if (Take() == 0) return;
        const CToken& token = m_lexer->GetCurrentToken();
        if (token.IsType(TOKEN_OPEN_BRACE)) {
            ++depth;
        } else if (token.IsType(TOKEN_CLOSE_BRACE)) {
            --depth;
        }
    }
}

void CReader::SkipBlock() {
    // Only right after the value's opening brace: a second call must not
    // skip the block that follows.
    if (!m_value.IsType(TOKEN_OPEN_BRACE) || !IsAtBlockStart()) return;
    SkipToBlockEnd();
}

void CReader::ReportUnexpected() {
    RecordError(kUnexpected, GetLine(), m_key.GetString());
    SkipBlock();
}

void CReader::ReportMalformed() { RecordMalformed(m_lexer->GetCurrentToken().GetString()); }

void CReader::ReportUnterminatedBlock() {
    if (m_unterminatedReported) return;
    m_unterminatedReported = true;
    RecordError(kMalformed, GetLine(), kEndOfInput);
}

std::string CReader::GetErrorText() const { return GetErrorText(0); }

std::string CReader::GetErrorText(size_t first) const {
    std::string text;
    for (size_t i = first; i < m_errors.size(); ++i) {
        text += m_errors[i].GetText();
        text += '\n';
    }
    return text;
}

std::string CReader::GetFileName() const {
    const std::string& name = m_lexer->GetFileName();
    // Memory files have no name; the reader's own name stands for them.
    return name.empty() ? m_fileName : name;
}

int32_t CReader::GetLine() const { return m_lexer->GetLine(); }

const CToken& CReader::GetCurrentToken() const { return m_lexer->GetCurrentToken(); }

bool CReader::IsBinary() const { return m_lexer->IsBinary(); }

// ---------------------------------------------------------------------------
// Objects

void CReader::ReadObject(CPersistent& object) { object.Read(*this); }

void CReader::ReadCreatedObject(std::unique_ptr<CPersistent>& out, CKeyHandler& factory) {
    out.reset();
    if (!NextToken()) return;
    out = factory.CreateForKey(*this, m_key.GetType());
    if (out) {
        ReadObject(*out);
    } else {
        // Whatever the factory recorded, its block must not leak into the
        // entries that follow.
        SkipBlock();
    }
}

// ---------------------------------------------------------------------------
// Typed reads of the value token

bool CReader::CheckScalarValue() {
    if (!m_value.IsType(TOKEN_OPEN_BRACE)) return true;
    // A block where a single value belongs: recorded, and skipped whole so its
    // entries do not land in the enclosing block.
    RecordMalformed(m_value.GetString());
    SkipBlock();
    return false;
}

bool CReader::ReadString(std::string& out, bool allowLineBreaks) {
    if (!CheckScalarValue()) return false;
    const std::string_view text = m_value.GetView();
    if (allowLineBreaks || text.find('\n') == std::string_view::npos) {
        out.assign(text);  // into the room out already has, when it has enough
        return true;
    }
    RecordMalformed(m_value.GetString());
    out = kUnreadableString;
    return false;
}

// Runs one scanner over the value token and records a failed scan.
#define KT7_SCAN_VALUE(call)                      \
    do {                                          \
        if (!CheckScalarValue()) return false;    \
        if (call) return true;                    \
        RecordMalformed(m_value.GetString());     \
        return false;                             \
    } while (false)

bool CReader::ReadBool(bool& out) { KT7_SCAN_VALUE(m_value.ScanBool(out)); }
bool CReader::ReadInt(int32_t& out) { KT7_SCAN_VALUE(m_value.ScanInt(out)); }
bool CReader::ReadUInt(uint32_t& out) { KT7_SCAN_VALUE(m_value.ScanUInt(out)); }
bool CReader::ReadUInt16(uint16_t& out) { KT7_SCAN_VALUE(m_value.ScanUInt16(out)); }
bool CReader::ReadDigit(int8_t& out) { KT7_SCAN_VALUE(m_value.ScanDigit(out)); }
bool CReader::ReadFloat(float& out) { KT7_SCAN_VALUE(ScanFiniteFloat(m_value, out)); }

bool CReader::ReadFixedPoint(CFixedPoint& out) {
    if (!CheckScalarValue()) return false;
    if (m_lexer->IsBinary()) {
        // The binary form carries the raw count of thousandths.
        int32_t raw = out.GetRaw();
        const bool ok = m_value.ScanInt(raw);
        out.SetRaw(raw);
        if (ok) return true;
    } else if (m_value.ScanFixedPoint(out)) {
        return true;
    }
    RecordMalformed(m_value.GetString());
    return false;
}

#undef KT7_SCAN_VALUE

// ---------------------------------------------------------------------------
// Block reads. Each stays inside its own block: a closing brace met early ends
// the read, a nested block in place of an item is skipped whole, and items
// beyond the expected ones are skipped up to the block's closing brace.

bool CReader::ExpectBlockValue() {
    if (m_value.IsType(TOKEN_OPEN_BRACE) && IsAtBlockStart()) return true;
    RecordMalformed(m_value.GetString());
    return false;
}

CReader::EItem CReader::TakeItem() {
    if (Take() == 0) return ITEM_END;
    const CToken& token = m_lexer->GetCurrentToken();
    if (token.IsType(TOKEN_CLOSE_BRACE)) return ITEM_CLOSE;
    if (token.IsType(TOKEN_OPEN_BRACE)) {
        RecordMalformed(token.GetString());
        SkipToBlockEnd();
        return ITEM_NESTED;
    }
    return ITEM_TOKEN;
}

bool CReader::FinishBlock(bool ok) {
    // Expects the closing brace; anything else is recorded and skipped.
    const EItem item = TakeItem();
    if (item == ITEM_CLOSE) return ok;
    if (item == ITEM_END) return false;
    if (item == ITEM_TOKEN) RecordMalformed(m_lexer->GetCurrentToken().GetString());
    SkipToBlockEnd();
    return false;
}

template <class F>
bool CReader::ReadItemBlock(int32_t count, F&& item) {
    if (!ExpectBlockValue()) return false;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const EItem taken = TakeItem();
        if (taken == ITEM_END) return false;
        if (taken == ITEM_CLOSE) {
            RecordMalformed(m_lexer->GetCurrentToken().GetString());
            return false;
        }
        if (taken == ITEM_NESTED) {
            ok = false;
            continue;
        }
        CToken& token = m_lexer->GetCurrentToken();
        if (!item(i, token)) {
            RecordMalformed(token.GetString());
            ok = false;
        }
    }
    return FinishBlock(ok);
}

template <class F>
bool CReader::ReadListBlock(F&& item) {
    if (!ExpectBlockValue()) return false;
    bool ok = true;
    for (int32_t i = 0;; ++i) {
        const EItem taken = TakeItem();
        if (taken == ITEM_END) {
            ReportUnterminatedBlock();
            return false;
        }
        if (taken == ITEM_CLOSE) return ok;
        if (taken == ITEM_NESTED) {
            item(i, nullptr);
            ok = false;
            continue;
        }
        CToken& token = m_lexer->GetCurrentToken();
        if (!item(i, &token)) {
            RecordMalformed(token.GetString());
            ok = false;
        }
    }
}

bool CReader::ReadIntList(std::vector<int32_t>& list) {
    return ReadListBlock([&](int32_t, CToken* token) {
        int32_t value = 0;
        if (!token) return false;
        if (!token->ScanInt(value)) return false;
        list.push_back(value);
        return true;
    });
}

bool CReader::ReadFixedPointList(std::vector<CFixedPoint>& values) {
    const bool binary = IsBinary();
    return ReadListBlock([&](int32_t index, CToken* token) {
        CFixedPoint number(0);
        if (token) {
            if (binary) {
                int32_t raw = 0;
                if (token->ScanInt(raw)) number = CFixedPoint(raw);
            } else if (!token->ScanFixedPoint(number)) {
                number = CFixedPoint(0);
            }
        }
        if (static_cast<size_t>(index) < values.size()) values[static_cast<size_t>(index)] = number;
        return true;
    });
}

bool CReader::ReadStringList(std::vector<std::string>& list) {
    return ReadListBlock([&](int32_t, CToken* token) {
        if (!token || token->IsType(TOKEN_EQUALS)) return false;
        if (token->GetView().find('\n') != std::string_view::npos) return false;
        list.push_back(token->GetString());
        return true;
    });
}

bool CReader::ReadVector(float* out, int32_t count) {
    return ReadItemBlock(count, [&](int32_t i, CToken& token) {
        // Items are plain numbers of the text form; anything else is recorded
        // but scanned all the same.
        const bool isNumber = token.IsType(TOKEN_INT);
        return ScanFiniteFloat(token, out[i]) && isNumber;
    });
}

bool CReader::ReadVector3(std::array<float, 3>& out) { return ReadVector(out.data(), 3); }
bool CReader::ReadVector4(std::array<float, 4>& out) { return ReadVector(out.data(), 4); }

bool CReader::ReadPoint(int32_t* intOut, float* floatOut) {
    // x = <number> y = <number>, in this order.
    return ReadItemBlock(6, [&](int32_t step, CToken& token) {
        switch (step % 3) {
            case 0: return token.IsType(step == 0 ? KW_X : KW_Y);
            case 1: return token.IsType(TOKEN_EQUALS);
            default: {
                const int32_t index = step / 3;
                if (intOut) return token.IsType(TOKEN_INT) && token.ScanInt(intOut[index]);
                // The binary form carries the writer's floats as such.
                return (token.IsType(TOKEN_INT) || token.IsType(TOKEN_FLOAT)) &&
                       ScanFiniteFloat(token, floatOut[index]);
            }
        }
    });
}

bool CReader::ReadIntPoint(int32_t& x, int32_t& y) {
    int32_t point[2] = {x, y};
    const bool ok = ReadPoint(point, nullptr);
    x = point[0];
    y = point[1];
    return ok;
}

bool CReader::ReadFloatPoint(float& x, float& y) {
    float point[2] = {x, y};
    const bool ok = ReadPoint(nullptr, point);
    x = point[0];
    y = point[1];
    return ok;
}

bool CReader::ReadId(CId& out) {
    if (!ExpectBlockValue()) return false;
    const CToken blockKey = m_key;
    const CToken blockValue = m_value;
    const int32_t blockLine = GetLine();
    uint32_t number = 0;
    uint16_t type = 0;
    bool ok = true;
    int32_t entries = 0;
    while (!AtBlockEnd()) {
        if (!NextToken()) {
            ok = false;
            continue;
        }
        ++entries;
        bool entryOk = true;
        if (entries > 2) {
            // An id has two entries; a third is recorded and not applied.
            entryOk = false;
        } else {
            switch (m_key.GetType()) {
                case KW_ID:
                    entryOk = !m_value.IsType(TOKEN_OPEN_BRACE) && m_value.ScanUInt(number);
                    break;
                case KW_IDTYPE:
                case KW_TYPE:
                    entryOk = !m_value.IsType(TOKEN_OPEN_BRACE) && m_value.ScanUInt16(type);
                    break;
                case KW_MACHINEID: {
                    uint16_t machine = 0;
                    entryOk = !m_value.IsType(TOKEN_OPEN_BRACE) && m_value.ScanUInt16(machine);
                    break;
                }
                default:
                    entryOk = false;
                    break;
            }
        }
        if (!entryOk) {
            RecordMalformed(m_key.GetString());
            SkipBlock();
            ok = false;
        }
    }
    if (entries == 0) {
        RecordError(kMalformed, blockLine, blockKey.GetString());
        ok = false;
    }
    if (AtEndOfFile()) {
        ok = false;
    } else {
        Take();  // the closing brace
    }
    // The id's entry stays the current entry for the caller.
    m_key = blockKey;
    m_value = blockValue;
    out = CId(type, static_cast<int32_t>(number));
    return ok;
}

bool CReader::ReadBlob(CBlob& out) {
    if (!ExpectBlockValue()) return false;
    const CToken blockKey = m_key;
    std::string text;
    bool ok = true;
    while (!AtBlockEnd()) {
        const EItem item = TakeItem();
        if (item != ITEM_TOKEN) {
            ok = false;
            continue;
        }
        const CToken& piece = m_lexer->GetCurrentToken();
        if (piece.GetView().find('\n') != std::string_view::npos) {
            RecordMalformed(piece.GetString());
            ok = false;
            continue;
        }
        text.append(piece.GetView());
    }
    if (AtEndOfFile()) {
        ok = false;
    } else {
        Take();  // the closing brace
    }
    if (!ok) return false;
    if (!out.AppendFromBase64(text)) {
        RecordError(kMalformed, GetLine(), blockKey.GetString());
        return false;
    }
    return true;
}

bool CReader::ReadDate(CGregorianDate& out) {
    if (!ExpectBlockValue()) return false;
    const size_t before = m_errors.size();
    ReadObject(out);
    return m_errors.size() == before;
}

bool CReader::ReadRemoteReference(CRemoteReference& out) {
    CId id = out.GetId();
    const bool ok = ReadId(id);
    out.SetId(id);
    out.SetCachedObject(nullptr);
    out.SetSessionName(m_fileName);
    return ok;
}

bool CReader::ReadObjectListBlock(void* make, CPersistent* (*element)(void* make, int32_t keyId)) {
    if (!ExpectBlockValue()) return false;
    while (!AtBlockEnd()) {
        if (!NextToken()) continue;
        CPersistent* made = element(make, m_key.GetType());
        if (made) {
            ReadObject(*made);
        } else {
            SkipBlock();
        }
    }
    if (AtEndOfFile()) {
        ReportUnterminatedBlock();
        return false;
    }
    Take();  // the closing brace
    return true;
}
