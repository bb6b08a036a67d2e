/*
 * Formats log lines and hands each to one destination. The router's Write looks the channel up in
 * a process-wide table and falls back to the default sink; the two sinks defined here then build
 * the visible line with FormatLogLine and flush it at once. The table and the default sink belong
 * to shared state, not to a router object, so registrations act on every router. The table holds
 * bare pointers, while the default sink is owned.
 */
#include "system/LogRouter.h"

#include <iostream>
#include <memory>
#include <utility>

#include "core/DiscFile.h"
#include "core/HashTable.h"
#include "system/CallStack.h"

namespace {

struct SSinkEntry {
    uint32_t channel;
    CLogManager* sink;
};

struct SRouterState {
    // Created on the first registration, deleted with the router.
    std::unique_ptr<CHashTable<SSinkEntry>> sinks;
    // Deleted only when SetDefaultLogSink replaces or removes it: the state is never torn down, so
    // the sink's destructor does not run at process exit.
    std::unique_ptr<CLogManager> defaultSink;
};

SRouterState& GetRouterState() {
    // Never destroyed: lines written while static objects are torn down must
    // not reach a destroyed table.
    static SRouterState& state = *new SRouterState;
    return state;
}

}  // namespace

std::string FormatLogLine(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) {
    // Only a backslash counts as a separator: "src\a.cpp" is shown as "a.cpp", but "src/a.cpp"
    // stays whole.
    size_t slash = sourceFile.rfind('\\');
    std::string shown = slash == std::string::npos ? sourceFile : sourceFile.substr(slash + 1);
    std::string where = "[" + shown + ":" + std::to_string(line) + "]: ";
    // A channel without a record still gives a line: 0x10002 with "persistent", 48 and "hi"
    // becomes "UNKNOWN CATEGORY: 65538  [persistent:48]: hi".
    if (const CLogChannel* record = FindLogChannel(channel)) return record->name + where + text;
    return "UNKNOWN CATEGORY: " + std::to_string(channel) + "  " + where + text;
}

// Drops the routes for all routers, as the table is shared. Until RegisterLogSink builds a new
// table, lines can reach only the default sink.
CLogRouter::~CLogRouter() { GetRouterState().sinks.reset(); }

void CLogRouter::Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) {
    SRouterState& state = GetRouterState();
    CLogManager* sink = state.defaultSink.get();
    if (state.sinks) {
        // A found entry wins even when its sink is null, which silences the channel instead of
        // falling back to the default.
        if (const SSinkEntry* entry =
                state.sinks->Find(channel, [channel](const SSinkEntry& e) { return e.channel == channel; }))
            sink = entry->sink;
    }
    if (sink) sink->Write(channel, sourceFile, line, text);
}

void RegisterLogSink(uint32_t channel, CLogManager* sink) {
    SRouterState& state = GetRouterState();
    if (!state.sinks) state.sinks = std::make_unique<CHashTable<SSinkEntry>>(CHashTable<SSinkEntry>::kDatabaseBuckets);
    state.sinks->Add(channel, SSinkEntry{channel, sink});
}

void SetDefaultLogSink(CLogManager* sink) {
    SRouterState& state = GetRouterState();
    // Resetting a unique_ptr to the pointer it already holds would delete the sink and keep its
    // dead address.
    if (state.defaultSink.get() == sink) return;
    state.defaultSink.reset(sink);
}

CLogManager* GetDefaultLogSink() { return GetRouterState().defaultSink.get(); }

CLogFileSink::CLogFileSink(const std::string& fileName)
    : m_file(std::make_unique<CDiscFile>(fileName, CFile::KIND_TEXT, true)) {}

CLogFileSink::CLogFileSink(std::unique_ptr<CFile> file) : m_file(std::move(file)) {}

CLogFileSink::~CLogFileSink() = default;

void CLogFileSink::Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) {
    if (!m_file) return;
    // The match is exact, so "CALL_STACK" with a line end is logged as ordinary text. The dump
    // goes out without the channel and source prefix.
    if (text == "CALL_STACK") {
        std::string dump;
        try {
            WriteCallStack(CaptureStackContext(), dump);
        } catch (...) {
            // What the walk wrote before it failed is still worth keeping.
        }
        WriteAndFlush(dump);
        return;
    }
    // The text brings its own line end.
    WriteAndFlush(FormatLogLine(channel, sourceFile, line, text));
}

void CLogFileSink::WriteAndFlush(const std::string& bytes) {
    // A full disc or a failing file costs the line, never the program.
    try {
        m_file->WriteString(bytes);
        m_file->Flush();
    } catch (...) {
    }
}

CDebugOutputSink::CDebugOutputSink() : m_out(&std::cerr) {}

CDebugOutputSink::CDebugOutputSink(std::ostream& out) : m_out(&out) {}

void CDebugOutputSink::Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) {
    std::string bytes = FormatLogLine(channel, sourceFile, line, text);
    bytes += '\n';
    try {
        m_out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_out->flush();
    } catch (...) {
    }
}
