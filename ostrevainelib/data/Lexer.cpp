/*
 * Implements what both lexers share: a constructor that refuses a null file and starts at the
 * file's line, and a fault record stamped with the current line and handed out once.
 */
#include "data/Lexer.h"

#include <utility>

CLexer::CLexer(std::unique_ptr<CFile> file) : m_file(std::move(file)) {
    if (!m_file) throw CFileException(__LINE__, "lexer", "Could not open file: no file given");
    m_line = m_file->GetLine();
}

CLexer::~CLexer() = default;

void CLexer::EnsureDictionary() { BuildTokenDictionary(); }

void CLexer::InitDictionary() {
    EnsureDictionary();
    m_token.Clear();
}

SLexerFault CLexer::TakeFault() {
    SLexerFault fault = std::move(m_fault);
    // Moving leaves the kind as it was, so without this reset HasFault would stay true.
    m_fault = SLexerFault();
    return fault;
}

void CLexer::SetFault(ELexerFault kind, std::string text) {
    m_fault.kind = kind;
    m_fault.line = m_line;
    m_fault.text = std::move(text);
}
