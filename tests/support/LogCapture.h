#pragma once
// Log lines caught for comparison: a recording log manager (also usable as a
// sink, or on the stack for a CLogStream), and a scoped capture that installs
// one as the process-wide manager and removes it again.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "system/Log.h"

struct SCapturedLogLine {
    uint32_t channel = 0;
    std::string file;
    int32_t line = 0;
    std::string text;

    bool operator==(const SCapturedLogLine&) const = default;

    // "<channel>|<file>|<text>": the line without its source line number.
    std::string Summary() const { return std::to_string(channel) + "|" + file + "|" + text; }
};

inline void PrintTo(const SCapturedLogLine& l, std::ostream* os) {
    *os << "{" << l.channel << ", \"" << l.file << "\", " << l.line << ", \"" << l.text << "\"}";
}

// Records every line it is given. When `destroyed` is given it is set on
// destruction, for tests of who deletes a manager or sink. The lines live in a
// shared buffer, so a capture can still read them if the log system deletes
// the recorder first.
class CLogRecorder : public CLogManager {
public:
    explicit CLogRecorder(bool* destroyed = nullptr)
        : m_lines(std::make_shared<std::vector<SCapturedLogLine>>()), m_destroyed(destroyed) {}
    ~CLogRecorder() override {
        if (m_destroyed) *m_destroyed = true;
    }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    void Write(uint32_t channel, const std::string& file, int32_t line, const std::string& text) override {
        m_lines->push_back({channel, file, line, text});
    }

    const std::vector<SCapturedLogLine>& Lines() const { return *m_lines; }
    std::shared_ptr<const std::vector<SCapturedLogLine>> SharedLines() const { return m_lines; }

private:
    std::shared_ptr<std::vector<SCapturedLogLine>> m_lines;
    bool* m_destroyed;
};

// Collects the log lines written while it lives: a recorder is the log manager
// for that time (the log system owns and deletes it), none afterwards.
class CLogCapture {
public:
    CLogCapture() {
        auto* recorder = new CLogRecorder;
        m_lines = recorder->SharedLines();
        SetLogManager(recorder);
    }
    ~CLogCapture() { SetLogManager(nullptr); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    const std::vector<SCapturedLogLine>& Lines() const { return *m_lines; }

    // Every line as its Summary().
    std::vector<std::string> Summaries() const {
        std::vector<std::string> out;
        for (const SCapturedLogLine& l : *m_lines) out.push_back(l.Summary());
        return out;
    }

private:
    std::shared_ptr<const std::vector<SCapturedLogLine>> m_lines;
};
