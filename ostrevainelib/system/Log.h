#pragma once
// Log lines: each names a channel, the source file and line that wrote it, and
// a text. A process-wide manager receives finished lines; the router passes
// them to the sink registered for the channel, else to the default sink.
//
//   LogLine(LOG_GAME, "persistent", 48) << "text " << 5 << "\n";
//
// The line is emitted when the LogLine temporary dies at the end of the
// statement. Where no fixed source name is given, KT7_LOG(channel) uses this
// file's base name and line.
#include <cstdint>
#include <sstream>
#include <string>

enum ELogChannel : uint32_t {
    LOG_KERNEL_DEBUG = 0,
    LOG_KERNEL_COARSE = 1,
    LOG_KERNEL_FINE = 2,
    LOG_KERNEL_RELEASE = 3,
    LOG_METASERVER = 4,
    LOG_RANDOM = 5,
    LOG_SYSTEM_DEBUG = 0x101,
    LOG_SYSTEM_COARSE = 0x102,
    LOG_CLOCK_DEBUG = 0x104,
    LOG_CLOCK_COARSE = 0x105,
    LOG_CLOCK_FINE = 0x106,
    LOG_SYSTEM_INTERFACE = 0x107,
    LOG_MESSAGING_DEBUG = 0x301,
    LOG_APPLICATION_DEBUG = 0x302,
    LOG_OSTREVAINE_ERROR = 0x1000,
    LOG_TEXT_WARNINGS = 0xF00D,
    LOG_SETUP = 0x10000,
    LOG_AI = 0x10001,
    LOG_GAME = 0x10002,
    LOG_ERROR = 0x10003,
    LOG_MEMORY = 0x10004,
    LOG_TIMING = 0x10005,
};

struct CLogChannel {
    uint32_t id = 0;
    std::string name;
};

class CLogManager {
public:
    virtual ~CLogManager() = default;
    virtual void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) = 0;
};

class CNullLogManager : public CLogManager {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

class CLogStream : public std::ostringstream {
public:
    CLogStream(CLogManager* manager, std::string sourceFile, int32_t line, uint32_t channel);
    // Hands the collected text to the manager and empties the buffer.
    void Emit();

private:
    CLogManager* m_manager;
    std::string m_sourceFile;
    int32_t m_line;
    uint32_t m_channel;
};

CLogStream* OpenLogStream(const std::string& sourceFile, int32_t line, uint32_t channel);
void CloseLogStream(CLogStream* stream);

CLogManager* GetLogManager();
void SetLogManager(CLogManager* manager);

void RegisterLogChannel(CLogChannel& record, uint32_t id, const std::string& name);
const CLogChannel* FindLogChannel(uint32_t id);

// One log line as a statement-long temporary.
class LogLine {
public:
    LogLine(uint32_t channel, const char* sourceFile, int32_t line) : m_stream(OpenLogStream(sourceFile, line, channel)) {}
    ~LogLine() { CloseLogStream(m_stream); }
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template <class T>
    LogLine& operator<<(const T& value) {
        *m_stream << value;
        return *this;
    }
    std::ostream& Stream() { return *m_stream; }

private:
    CLogStream* m_stream;
};

namespace kt7_detail {
constexpr const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}
}  // namespace kt7_detail

#define KT7_LOG(channel) LogLine((channel), kt7_detail::BaseName(__FILE__), __LINE__)
