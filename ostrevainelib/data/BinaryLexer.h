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
#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/Lexer.h"

class CBinaryLexer final : public CLexer {
public:
    // Takes ownership of an open file (a memory file or a binary disc file).
    // dataSize, when known, is the count of bytes the file holds: a short
    // message then needs no buffer of the full size.
    explicit CBinaryLexer(std::unique_ptr<CFile> file, size_t dataSize = 0);
    ~CBinaryLexer() override;

    int32_t NextToken() override;
    bool IsBinary() const override { return true; }

private:
    // The codes NextToken leaves to this one, when a whole token of the
    // largest kind is buffered: no bounds checks.
    int32_t DecodeOther(uint16_t code);
    // The token at m_next near the end of the buffered data: each part is
    // fetched with Need first.
    int32_t DecodeChecked();
    // Makes count bytes available at m_next; false when the data end first.
    bool Need(size_t count);
    int32_t Fail(ELexerFault kind, std::string text);
    // Type and text of a code without payload at or above FIRST_ADDED_TOKEN_ID.
    int32_t SetAddedCode(uint16_t code);
    void SetFloat(uint32_t bits);

    size_t m_capacity;  // of m_buffer
    // Left uninitialised, as the text lexer's: lexers are made per message.
    std::unique_ptr<uint8_t[]> m_buffer;
    const STokenTextSlot* m_fixedTexts = nullptr;  // ids below FIRST_ADDED_TOKEN_ID
    uint8_t* m_next = nullptr;     // the next byte to decode
    uint8_t* m_end = nullptr;      // the end of the buffered data
    uint8_t* m_fastEnd = nullptr;  // below it a whole token of any kind is buffered
    bool m_atEnd = false;          // the file has no more data, or a fault ended the input
};
