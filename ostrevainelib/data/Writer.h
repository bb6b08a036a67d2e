#pragma once
// The writer puts the data-file language out one token at a time, as text
// (saves, settings, caches) or in the binary token form (network messages).
//
// Text layout: key=value, one entry per line, no blanks; a block is key={ at
// the end of its key's line, its entries one level (four spaces) deeper, and }
// alone on a line at the key's level. Keys at depth d are indented d - 1
// levels. A top-level write has no opening brace and ends with a lone "}".
// Line ends are plain line feeds; a text-kind disc file turns them into
// carriage return and line feed itself.
//
// The writer gathers what it writes and hands it to its file in blocks of up
// to kBufferSize bytes (kDiscBufferSize for a disc file it opens itself, so
// that a save goes out in a few large writes): when the block is full, when
// the file is asked for (GetFile) and when the writer is destroyed. A file's
// write error met then is raised as usual, except in the destructor, which
// logs it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Token.h"

class CBlob;
class CFile;
class CGregorianDate;
class CId;
class CPersistent;

class CWriter {
public:
    // The most characters a written string keeps: the most a token holds.
    // Longer strings are cut to this before they are quoted.
    static constexpr size_t kMaxStringLength = 255;
    // Characters of base64 text per piece of a blob.
    static constexpr size_t kBlobPieceLength = 254;
    // The most bytes the writer holds before it hands them to its file.
    static constexpr size_t kBufferSize = 16 * 1024;
    // The same for a disc file the writer opens itself.
    static constexpr size_t kDiscBufferSize = 1024 * 1024;
    // The buffer a writer to an open file starts with: most of them write a
    // command or a small record, and a longer text grows it to kBufferSize.
    static constexpr size_t kFirstBufferSize = 1024;

    // Opens the named disc file for writing: binary form when binary is set,
    // else the 16-bit text form when wide is set, else text.
    CWriter(const std::string& fileName, bool wide, bool binary, int32_t depth);
    // Writes to an open file (disc or memory), taking ownership; depth 0;
    // binary when the file is.
    explicit CWriter(std::unique_ptr<CFile> file);
    virtual ~CWriter();
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;

    bool IsBinary() const { return m_binary; }
    int32_t GetDepth() const { return m_depth; }
    void SetDepth(int32_t depth) { m_depth = depth; }
    // The file, with everything written so far handed to it.
    CFile& GetFile();

    // Whole objects.
    // Depth -1, then the object's Write: no opening brace, a closing "}" line.
    void WriteTopLevel(const CPersistent& object);
    // The object's Write at the current position.
    void WriteBlock(const CPersistent& object);
    // The key, then the object's Write.
    void WriteObject(int32_t keyId, const CPersistent& object);
    // A data name as key, then the object's Write. In text mode a name that
    // would not read back as one word (blanks, delimiters, empty) is quoted.
    void WriteNamedObject(std::string_view name, const CPersistent& object);
    void BeginBlock();
    void EndBlock();

    // Tokens.
    void WriteValue(const CToken& token);
    void WriteToken(int32_t id);
    void WriteTokenRepeated(int32_t id, int32_t count);
    void WriteIndent();
    // Indentation, the key (its id in binary, its text in text mode) and "=".
    void WriteKey(int32_t keyId);

    // key=value lines.
    void WriteInt(int32_t keyId, int32_t value);
    void WriteUInt(int32_t keyId, uint32_t value);
    void WriteFloat(int32_t keyId, float value);
    void WriteBool(int32_t keyId, bool value);
    // Raw thousandths in binary, the decimal text (1.500) in text mode.
    void WriteFixedPoint(int32_t keyId, CFixedPoint value);
    void WriteNamedFixedPoint(std::string_view name, CFixedPoint value);
    // A keyword as value.
    void WriteKeyword(int32_t keyId, int32_t valueId);
    void WriteNamedKeyword(std::string_view name, int32_t valueId);
    void WriteString(int32_t keyId, std::string_view text);
    // The text as one string value and a line break. Double quotation marks
    // are left out in text mode (the format has no escapes); the text is cut
    // to kMaxStringLength characters.
    void WriteQuotedString(std::string_view text);
    // One word of a list written between BeginBlock and EndBlock: the text as
    // it is (cut to a token's length), followed in text mode by one blank; a
    // string token in binary mode.
    void WriteListWord(std::string_view word);
    void WriteIntPoint(int32_t keyId, int32_t x, int32_t y);
    void WriteFloatPoint(int32_t keyId, float x, float y);
    void WriteId(int32_t keyId, const CId& id);
    void WriteIdBlock(const CId& id);
    // A block of the buffer's base64 text in pieces of 254 characters, each a
    // string of its own (quoted, one per line, in text mode).
    void WriteBlob(int32_t keyId, const CBlob& buffer);
    // The date's own block.
    void WriteDate(int32_t keyId, const CGregorianDate& date);
    // Nothing at all for an empty list; otherwise key={, the integers each
    // followed (in text mode) by one blank, and the closing brace.
    void WriteIntList(int32_t keyId, const std::vector<int32_t>& list);
    // The same for fixed-point values: the decimal text (1.500) each followed
    // by one blank in text mode, raw thousandths one after the other in binary.
    void WriteFixedPointList(int32_t keyId, const std::vector<CFixedPoint>& list);
    // Nothing at all for an empty list; otherwise key={ "text" "text" ... }.
    void WriteStringList(int32_t keyId, const std::vector<std::string>& list);
    // Nothing at all for an empty list; otherwise key={, every element in
    // list order under the element key (WriteObject), and the closing brace.
    // The elements are objects or pointers to them.
    template <class List>
    void WriteObjectList(int32_t keyId, int32_t elementKeyId, const List& list) {
        if (list.empty()) return;
        WriteKey(keyId);
        BeginBlock();
        for (const auto& element : list) WriteObject(elementKeyId, ElementOf(element));
        EndBlock();
    }

private:
    template <class T>
    static const CPersistent& ElementOf(const T& element) {
        if constexpr (requires { *element; }) {
            return *element;
        } else {
            return element;
        }
    }

public:

private:
    // Most pieces are a few bytes: they are copied in two overlapping words,
    // without a call.
    static void CopyPiece(char* out, const char* in, size_t length) {
        if (length >= 8 && length <= 16) {
            std::memcpy(out, in, 8);
            std::memcpy(out + length - 8, in + length - 8, 8);
        } else if (length >= 4 && length < 8) {
            std::memcpy(out, in, 4);
            std::memcpy(out + length - 4, in + length - 4, 4);
        } else if (length > 0 && length < 4) {
            out[0] = in[0];
            out[length / 2] = in[length / 2];
            out[length - 1] = in[length - 1];
        } else {
            std::memcpy(out, in, length);
        }
    }
    // Gathers bytes for the file; Flush hands them over.
    void Put(const void* data, size_t length) {
        if (length > m_capacity - m_used) MakeRoom(length);
        CopyPiece(m_buffer.data() + m_used, static_cast<const char*>(data), length);
        m_used += length;
    }
    // Room for length bytes (at most the capacity) written straight into the
    // buffer; Commit counts the ones written.
    char* Room(size_t length) {
        if (length > m_capacity - m_used) MakeRoom(length);
        return m_buffer.data() + m_used;
    }
    void Commit(const char* end) { m_used = static_cast<size_t>(end - m_buffer.data()); }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    // Text mode: the indentation of count levels, as that many indent tokens.
    void PutIndent(int32_t count);
    // The indentation of 0 .. kIndentLevels levels (nothing below).
    std::string_view Indentation(int32_t count) const;
    void MakeIndentation();
    // Room for length more bytes: the buffer grows up to its limit first, and
    // only a buffer at its limit is handed to the file.
    void MakeRoom(size_t length);
    void Flush();
    // Text mode: the text; binary mode: a token of the type with its payload.
    void WriteTyped(int32_t type, std::string_view text);
    // A whole-number value: its decimal text, or code 12 or 20 with the
    // 4-byte number.
    void WriteWhole(int32_t type, uint32_t bits);
    // The same, then a line break.
    void WriteWholeLine(int32_t type, uint32_t bits);
    // A string token (cut to a token's length), without quotation marks.
    void WriteStringToken(std::string_view text);
    void WriteLineBreak();
    // A data name as key: indentation, the name as a string token and "=".
    void WriteNamedKey(std::string_view name);
    // The value of a fixed-point line, by mode.
    void WriteFixedPointValue(CFixedPoint value);
    // A fixed-point value by mode, followed in text by `after` (a line
    // break, or the space between a list's values).
    void PutFixedPoint(CFixedPoint value, char after);
    // A string value: in text mode between quotation marks.
    void WriteStringValue(std::string_view text);

    // The text of a token id as GetTokenText gives it, without a copy; good
    // until the next name is added.
    std::string_view TokenText(int32_t id) const;

    std::unique_ptr<CFile> m_file;
    // Always m_capacity bytes long, the first m_used of them written; a text
    // flush hands the string itself to the file, cut to those bytes.
    std::string m_buffer;
    const STokenTextSlot* m_fixedTexts;  // the ids below FIRST_ADDED_TOKEN_ID
    // The indent token's text kIndentLevels times over.
    static constexpr int32_t kIndentLevels = 16;
    std::string m_indentation;
    size_t m_capacity;
    // What the buffer may grow to: the block a full buffer hands over.
    size_t m_limit;
    size_t m_used = 0;
    int32_t m_depth = 0;
    bool m_binary = false;
};
