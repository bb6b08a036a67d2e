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
#include <cstdint>
#include <memory>
#include <string>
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
    CFile& GetFile() { return *m_file; }

    // Whole objects.
    // Depth -1, then the object's Write: no opening brace, a closing "}" line.
    void WriteTopLevel(const CPersistent& object);
    // The object's Write at the current position.
    void WriteBlock(const CPersistent& object);
    // The key, then the object's Write.
    void WriteObject(int32_t keyId, const CPersistent& object);
    // A data name as key, then the object's Write. In text mode a name that
    // would not read back as one word (blanks, delimiters, empty) is quoted.
    void WriteNamedObject(const std::string& name, const CPersistent& object);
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
    void WriteNamedFixedPoint(const std::string& name, CFixedPoint value);
    // A keyword as value.
    void WriteKeyword(int32_t keyId, int32_t valueId);
    void WriteNamedKeyword(const std::string& name, int32_t valueId);
    void WriteString(int32_t keyId, const std::string& text);
    // The text as one string value and a line break. Double quotation marks
    // are left out in text mode (the format has no escapes); the text is cut
    // to kMaxStringLength characters.
    void WriteQuotedString(const std::string& text);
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

private:
    void WriteLineBreak();
    // A data name as key: indentation, the name as a string token and "=".
    void WriteNamedKey(const std::string& name);
    // The value of a fixed-point line, by mode.
    void WriteFixedPointValue(CFixedPoint value);
    // A string value: in text mode between quotation marks.
    void WriteStringValue(const std::string& text);

    std::unique_ptr<CFile> m_file;
    int32_t m_depth = 0;
    bool m_binary = false;
};
