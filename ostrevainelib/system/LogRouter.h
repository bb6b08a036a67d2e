#pragma once
// The log router and its sinks. The router passes each line to the sink
// registered for its channel, else to the default sink. Sinks are log
// managers too: a file sink writes to one log file, the debug-output sink to
// the developer's console (stderr unless another stream is given).
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "system/Log.h"

class CFile;

// "Name[file:line]: text" for a named channel, else
// "UNKNOWN CATEGORY: id  [file:line]: text". The file shown is the part of
// sourceFile after its last backslash.
std::string FormatLogLine(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text);

// The sink table and the default sink are process-wide. The router's
// destructor deletes the sink table (not the sinks, which their owner deletes).
class CLogRouter : public CLogManager {
public:
    CLogRouter() = default;
    ~CLogRouter() override;
    CLogRouter(const CLogRouter&) = delete;
    CLogRouter& operator=(const CLogRouter&) = delete;

    // The sink registered last for the channel, else the default sink; with
    // neither, the line is dropped.
    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override;
};

// Routes a channel to a sink, in front of any earlier sink of that channel.
// The sink is not owned by the table and must outlive the router.
void RegisterLogSink(uint32_t channel, CLogManager* sink);
// Takes ownership of the sink; deletes the previous default sink when it is
// another object. Null removes the default sink.
void SetDefaultLogSink(CLogManager* sink);
CLogManager* GetDefaultLogSink();

// Writes each line to one log file and flushes it. A text that is exactly
// "CALL_STACK" writes a dump of the current call stack instead. A line that
// cannot be written is dropped: logging never throws.
class CLogFileSink : public CLogManager {
public:
    // Opens the file for writing in text form (created or emptied, its
    // folders made); throws CFileException when it cannot be opened.
    explicit CLogFileSink(const std::string& fileName);
    explicit CLogFileSink(std::unique_ptr<CFile> file);
    ~CLogFileSink() override;

    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override;

    CFile& GetFile() { return *m_file; }

private:
    void WriteAndFlush(const std::string& bytes);

    std::unique_ptr<CFile> m_file;
};

// Writes each line with a line feed added to the debug output stream.
class CDebugOutputSink : public CLogManager {
public:
    // The stream must outlive the sink.
    CDebugOutputSink();
    explicit CDebugOutputSink(std::ostream& out);

    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override;

private:
    std::ostream* m_out;
};
