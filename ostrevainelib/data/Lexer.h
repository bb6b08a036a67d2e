#pragma once
// The base of both lexers: owns the file being read, holds the current token
// and the one token of look-ahead the reader needs (pushed-back flag and the
// saved result of the last NextToken), and carries a malformation found in the
// data so that the reader can record it.
#include <cstdint>
#include <memory>
#include <string>

#include "core/File.h"
#include "data/Token.h"

// What was wrong with the data. A fault is always followed by the end of the
// input: the NextToken call that meets it (or the next one) returns 0, so a
// reader that asks TakeFault whenever NextToken returns 0 never mistakes a
// damaged input for a clean end.
enum class ELexerFault : int32_t {
    NONE = 0,
    UNTERMINATED_STRING = 1,  // text: the end of the data came inside a quoted string
    TRUNCATED = 2,            // binary: a code or payload cut short by the end of the data
    BAD_LENGTH = 3,           // binary: a string length above 255
    BAD_CODE = 4,             // binary: a token code at or above the next free id
    BAD_BOOL = 5,             // binary: a yes/no byte other than 0 or 1
};

struct SLexerFault {
    ELexerFault kind = ELexerFault::NONE;
    int32_t line = 0;    // the lexer's line when the fault was found
    std::string text;    // a short description, e.g. "code 15: string length 300"
};

class CLexer {
public:
    virtual ~CLexer();
    CLexer(const CLexer&) = delete;
    CLexer& operator=(const CLexer&) = delete;

    // Reads the next token into the current token: nonzero when a token was
    // read, 0 at the end of the input (the token then keeps its contents).
    // With the pushed-back flag set it reads nothing, clears the flag and
    // returns the saved result.
    virtual int32_t NextToken() = 0;
    virtual bool IsBinary() const = 0;

    CToken& GetCurrentToken() { return m_token; }
    const CToken& GetCurrentToken() const { return m_token; }

    // Look-ahead for the reader: after PushBack(result) the next NextToken
    // hands out the current token again with that result.
    void PushBack(int32_t result) {
        m_savedResult = result;
        m_pushedBack = true;
    }
    bool IsPushedBack() const { return m_pushedBack; }
    void SetPushedBack(bool pushedBack) { m_pushedBack = pushedBack; }
    int32_t GetSavedResult() const { return m_savedResult; }
    void SetSavedResult(int32_t result) { m_savedResult = result; }

    // The line counter used in error texts (the binary form has no lines: it
    // stays at the file's starting line).
    int32_t GetLine() const { return m_line; }
    const std::string& GetFileName() const { return m_file->GetName(); }
    CFile& GetFile() { return *m_file; }

    bool HasFault() const { return m_fault.kind != ELexerFault::NONE; }
    const SLexerFault& GetFault() const { return m_fault; }
    // Hands out the fault and forgets it, so that it is recorded once.
    SLexerFault TakeFault();

    // Builds the token dictionary once per process (under the lexer lock).
    static void EnsureDictionary();

protected:
    // Takes ownership of the file (which must not be null).
    explicit CLexer(std::unique_ptr<CFile> file);

    // Run by every lexer constructor: builds the dictionary when it is not yet
    // built and clears the current token.
    void InitDictionary();

    void SetFault(ELexerFault kind, std::string text);

    std::unique_ptr<CFile> m_file;
    CToken m_token;
    int32_t m_savedResult = 0;
    bool m_pushedBack = false;
    int32_t m_line = 1;
    SLexerFault m_fault;
};
