#pragma once
// A chat buffer: the lines of a chat view, found by its id by the commands
// that write to it.
#include <string>

#include "data/ReferenceObject.h"

class CChatBuffer : public CReferenceObject {
public:
    // A newline before every line but the first.
    void AppendLine(const std::string& line) {
        if (!m_text.empty()) m_text += '\n';
        m_text += line;
    }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};
