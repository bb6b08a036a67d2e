#pragma once
// The reader turns a lexer's tokens into key = value entries and blocks,
// converts value tokens into typed values, skips what an object does not know
// and records every problem with its line and token, without ever stopping.
// One reader serves one read of one file or message, over the text lexer
// (data files, saves) or the binary lexer (network messages).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Token.h"

class CBlob;
class CGregorianDate;
class CId;
class CKeyHandler;
class CLexer;
class CPersistent;
class CRemoteReference;

struct SReaderError {
    std::string message;  // "Unexpected" or "Malformed"
    int32_t line = 0;     // the lexer's line counter when recorded
    std::string token;    // the text of the token concerned

    // "<message> token: <token>, near line: <line>"
    std::string GetText() const;
};

class CReader {
public:
    using NamePairs = std::vector<std::pair<std::string, int32_t>>;

    static constexpr const char* kUnexpected = "Unexpected";
    static constexpr const char* kMalformed = "Malformed";
    // What ReadString gives for a text with a line break where none may be.
    static constexpr const char* kUnreadableString = "Unreadable String";
    // The token text of an error about the input ending inside a block.
    static constexpr const char* kEndOfInput = "end of input";

    CReader(std::unique_ptr<CLexer> lexer, std::string fileName);
    // The name pairs are kept for the reader's owner; nothing here reads them.
    CReader(std::unique_ptr<CLexer> lexer, NamePairs namePairs, std::string fileName);
    virtual ~CReader();
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;

    // Reads the next entry into the key and value tokens; true when a key, an
    // equals sign and a value were read. A key without "=" (or a value that is
    // missing because the block or the input ends) records "Malformed" and
    // answers false; the token that stood in place of "=" is left for the next
    // read, so neither a closing brace nor the next entry is lost. A block
    // without key or without "=" is recorded and skipped whole.
    bool NextToken();
    // True when the next token is a closing brace or the end of the input
    // (every open block ends there); consumes nothing.
    bool AtBlockEnd();
    // True when the next token is the end of the input; consumes nothing.
    bool AtEndOfFile();
    // Takes the next bare token into the lexer's current token; the lexer's
    // result (0 at the end of the input). For items of brace lists.
    int32_t Advance();
    // When the value token is an opening brace, skips to its matching closing
    // brace (or the end of the input).
    void SkipBlock();

    // Records "Unexpected" for the current key and skips its value block.
    void ReportUnexpected();
    // Records "Malformed" for the lexer's current token.
    void ReportMalformed();
    // Records an error of any message, line and token text.
    void RecordError(std::string message, int32_t line, std::string token);
    // Records, once per reader, that the input ended inside a block.
    void ReportUnterminatedBlock();

    bool HasNoErrors() const { return m_errors.empty(); }
    size_t GetErrorCount() const { return m_errors.size(); }
    const std::vector<SReaderError>& GetErrors() const { return m_errors; }
    // The texts of all errors in order, each followed by a line feed.
    std::string GetErrorText() const;
    // The same for the errors from index `first` on.
    std::string GetErrorText(size_t first) const;

    // The name of the lexer's file (empty for memory files).
    std::string GetFileName() const;
    // The name the reader was given.
    const std::string& GetName() const { return m_fileName; }
    int32_t GetLine() const;
    const NamePairs& GetNamePairs() const { return m_namePairs; }

    const CToken& GetKeyToken() const { return m_key; }
    const CToken& GetEqualsToken() const { return m_equals; }
    const CToken& GetValueToken() const { return m_value; }
    // The lexer's current token (the item Advance took, or the peeked token).
    const CToken& GetCurrentToken() const;
    CLexer& GetLexer() { return *m_lexer; }
    bool IsBinary() const;

    // True until the first token has been taken from the lexer (peeking does
    // not count): a read that starts here is the top level of the input.
    bool IsAtStart() const { return m_taken == 0; }
    // True when the last token taken was an opening brace: a block starts here.
    bool IsAtBlockStart() const { return m_lastTakenType == TOKEN_OPEN_BRACE; }

    // Lets the object read its block (CPersistent::Read).
    void ReadObject(CPersistent& object);
    // Reads the next entry, has the factory create an object for its key and
    // lets the object read its block. out stays empty when no entry was read
    // or the factory made nothing.
    void ReadCreatedObject(std::unique_ptr<CPersistent>& out, CKeyHandler& factory);

    // Typed reads of the value token. Each records "Malformed" and answers
    // false when the value does not fit; the result is then what the scan
    // left (the previous value when the scan took nothing). A block where a
    // single value belongs is recorded and skipped whole; floats that are no
    // finite number ("inf", "nan", out of range) are refused.
    bool ReadString(std::string& out, bool allowLineBreaks = false);
    bool ReadBool(bool& out);
    bool ReadInt(int32_t& out);
    bool ReadUInt(uint32_t& out);
    bool ReadUInt16(uint16_t& out);
    bool ReadDigit(int8_t& out);
    // Raw thousandths over the binary lexer, the decimal text over the text lexer.
    bool ReadFixedPoint(CFixedPoint& out);
    bool ReadFloat(float& out);

    // Block reads. Each needs an opening brace as value: any other value
    // records "Malformed" and reads nothing more, so the enclosing block keeps
    // its entries. Items out of place are recorded as "Malformed"; the read
    // goes on to the block's closing brace.
    // { 1.0 2.0 3.0 } and { 1.0 2.0 3.0 4.0 }
    bool ReadVector3(std::array<float, 3>& out);
    bool ReadVector4(std::array<float, 4>& out);
    // { x = 1 y = 2 }
    bool ReadIntPoint(int32_t& x, int32_t& y);
    bool ReadFloatPoint(float& x, float& y);
    // { id = <number> type = <type> }; "idtype" stands for "type", and a
    // "machineid" entry is read and not kept. An empty block or a third
    // entry is recorded.
    bool ReadId(CId& out);
    // A block of base64 pieces, appended to the buffer. Bad base64 is recorded
    // and leaves the buffer unchanged.
    bool ReadBlob(CBlob& out);
    // The date's own block (it reads itself).
    bool ReadDate(CGregorianDate& out);
    // { 3 1 2 }: the integers appended, in order, to the list (which is not
    // emptied first). An item that is no number is recorded and adds nothing;
    // a nested block in place of an item is recorded and skipped whole.
    bool ReadIntList(std::vector<int32_t>& list);
    // { 1.5 0.25 ... }: values by position into the vector (raw thousandths
    // over the binary lexer); items past its end are read and not kept. An
    // item that is no number, or a nested block (recorded, skipped whole),
    // stands for 0.
    bool ReadFixedPointList(std::vector<CFixedPoint>& values);
    // { name "two words" ... }: the items' texts appended, in order, to the
    // list (which is not emptied first). An "=" or a text with a line break
    // is recorded and not kept; a nested block is recorded and skipped whole.
    bool ReadStringList(std::vector<std::string>& list);
    // The id block of a reference to an object on the far side of a session
    // (ReadId); the reference forgets its cached object and takes the
    // reader's name (a received message's session) as its session name.
    bool ReadRemoteReference(CRemoteReference& out);
    // { <key> = { ... } <key> = { ... } }: for every entry up to the closing
    // brace, element(keyId) gives a new empty element (any key makes one;
    // null passes the entry over whole), which then reads its own block. A
    // value that is no block is recorded and reads nothing.
    template <class MakeElement>
    bool ReadObjectList(MakeElement&& element) {
        using Make = std::remove_reference_t<MakeElement>;
        return ReadObjectListBlock(const_cast<void*>(static_cast<const void*>(&element)),
                                   [](void* make, int32_t keyId) -> CPersistent* {
                                       return (*static_cast<Make*>(make))(keyId);
                                   });
    }
    // The same for elements held by value: each entry is read into a fresh
    // default element at the end of the list.
    template <class Entry>
    bool ReadUserList(std::vector<Entry>& list) {
        return ReadObjectList([&](int32_t) -> CPersistent* { return &list.emplace_back(); });
    }

private:
    bool ReadObjectListBlock(void* make, CPersistent* (*element)(void* make, int32_t keyId));

    // What TakeItem found inside a block.
    enum EItem { ITEM_TOKEN, ITEM_CLOSE, ITEM_NESTED, ITEM_END };

    // Makes sure the next token has been taken from the file and is held for
    // the next take; the token is the lexer's current token.
    void Peek();
    // Hands out the next token (the peeked one, if any).
    int32_t Take();
    // Puts the token just taken back, so the next take hands it out again.
    void PutBack(int32_t result);
    // Records "Malformed" for a text with the current line.
    void RecordMalformed(const std::string& token);
    // Records the binary lexer's complaint about the token just taken, if any.
    void CheckLexerError();
    // True when the value token opens a block; otherwise records "Malformed".
    bool ExpectBlockValue();
    // True unless the value token opens a block, which is then recorded as
    // "Malformed" and skipped whole.
    bool CheckScalarValue();
    // Reads tokens up to and including the closing brace of a block whose
    // opening brace has been taken (nested blocks included).
    void SkipToBlockEnd();
    // Takes the next item of a block; a nested block is recorded and skipped.
    EItem TakeItem();
    // Takes the block's closing brace; anything else up to it is recorded and
    // skipped. Answers ok when the brace came at once.
    bool FinishBlock(bool ok);
    // Reads a block of exactly count plain items, handing each to item(index,
    // token), which answers whether the item was good; nested blocks, an early
    // "}" and surplus items are recorded.
    template <class F>
    bool ReadItemBlock(int32_t count, F&& item);
    // Reads a block of any number of plain items up to its "}", handing each
    // to item(index, token) (token null for a nested block, which is recorded
    // and skipped); an item answered false is recorded.
    template <class F>
    bool ReadListBlock(F&& item);
    bool ReadVector(float* out, int32_t count);
    bool ReadPoint(int32_t* intOut, float* floatOut);

    std::unique_ptr<CLexer> m_lexer;
    std::vector<SReaderError> m_errors;
    CToken m_key;
    CToken m_equals;
    CToken m_value;
    std::string m_fileName;
    NamePairs m_namePairs;
    int64_t m_taken = 0;
    int32_t m_lastTakenType = 0;
    bool m_unterminatedReported = false;
};
