/*
 * The log manager installed by the constructor and the capture object share one vector through a
 * shared_ptr. Lines are appended by the manager and read through Lines(), and neither side depends
 * on the other staying alive to keep the vector valid.
 */
#pragma once
// Collects the log lines written while it lives (the log manager is replaced
// for that time and removed afterwards).
#include <memory>
#include <string>
#include <vector>

#include "system/Log.h"

struct SCapturedLogLine {
    uint32_t channel = 0;
    std::string file;
    int32_t line = 0;
    std::string text;

    // Compares all four fields, so expected lines must match in channel, file, line number and
    // text.
    bool operator==(const SCapturedLogLine&) const = default;
};

class CScopedLogCapture {
public:
    CScopedLogCapture() : m_lines(std::make_shared<std::vector<SCapturedLogLine>>()) {
        SetLogManager(new CCapture(m_lines));
    }
    ~CScopedLogCapture() { SetLogManager(nullptr); }
    // Not copyable, because the destructor of a copy would remove the log manager while the
    // original is still capturing.
    CScopedLogCapture(const CScopedLogCapture&) = delete;
    CScopedLogCapture& operator=(const CScopedLogCapture&) = delete;

    const std::vector<SCapturedLogLine>& Lines() const { return *m_lines; }

private:
    class CCapture : public CLogManager {
    public:
        explicit CCapture(std::shared_ptr<std::vector<SCapturedLogLine>> lines) : m_lines(std::move(lines)) {}
        void Write(uint32_t channel, const std::string& file, int32_t line, const std::string& text) override {
            m_lines->push_back({channel, file, line, text});
        }

    private:
        std::shared_ptr<std::vector<SCapturedLogLine>> m_lines;
    };

    std::shared_ptr<std::vector<SCapturedLogLine>> m_lines;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print readable failure
// messages.
inline void PrintTo(const SCapturedLogLine& l, std::ostream* os) {
    *os << "{" << l.channel << ", \"" << l.file << "\", " << l.line << ", \"" << l.text << "\"}";
}
