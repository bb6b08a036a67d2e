#pragma once
// The binary lexer: reads the binary token form (a 16-bit little-endian code
// per token, typed payloads for numbers, yes/no and strings) and hands out the
// same tokens as the text lexer would, so every object reads itself the same
// way from a text file and from a message.
//
// Damaged data is never mistaken for a clean end: a code or payload cut short,
// a string length above 255, a code at or above the next free token id and a
// yes/no byte other than 0 or 1 set a fault (CLexer::TakeFault) and end the
// input; nothing after such a token is trusted.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Lexer.h"

class CBinaryLexer : public CLexer {
public:
    // Takes ownership of an open file (a memory file or a binary disc file).
    explicit CBinaryLexer(std::unique_ptr<CFile> file);
    ~CBinaryLexer() override;

    int32_t NextToken() override;
    bool IsBinary() const override { return true; }

private:
    // Makes count bytes available at m_pos; false when the data end first.
    bool Need(size_t count);
    int32_t Fail(ELexerFault kind, std::string text);

    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_atEnd = false;
    bool m_dead = false;  // a fault ended the input
};
