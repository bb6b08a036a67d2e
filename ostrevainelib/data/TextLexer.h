#pragma once
// The text lexer: turns the bytes of a data file into tokens (punctuation,
// keywords by id, numbers as TOKEN_INT, strings as TOKEN_STRING). Comments run
// from '#', '!' or ';' to the end of the line and never reach the reader.
//
// It reads its file in large blocks (CFile::ReadBlock) and keeps its own line
// counter by the file's rule: a line feed is counted when the byte after it is
// taken, so the line of a token ended by a line feed is still that token's line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Lexer.h"

class CTextLexer : public CLexer {
public:
    // Opens the named file for reading as a text file; a file that cannot be
    // opened raises CFileException and no lexer is made.
    explicit CTextLexer(const std::string& fileName);
    // Takes ownership of a file that is already open.
    explicit CTextLexer(std::unique_ptr<CFile> file);
    ~CTextLexer() override;

    int32_t NextToken() override;
    bool IsBinary() const override { return false; }

private:
    static constexpr int32_t END = -1;  // the end of the data, told apart from a byte 0xFF

    int32_t TakeNonSpace();  // the next byte that is not whitespace, or END
    void SetSingle(int32_t type, int32_t c);
    bool Refill();         // false at the end of the data
    int32_t ReadWord(int32_t first);
    int32_t ReadString();
    void SkipComment();

    // Left uninitialised: lexers are made per network message, and zero-filling
    // the whole block cost more than lexing a small message.
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_atEnd = false;          // the file has no more data
    bool m_lastWasLineFeed = false; // the last byte taken was a line feed (counted on the next take)
};
