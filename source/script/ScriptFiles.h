#pragma once
// The one way script folders (events, missions, decisions) are read: each file
// in the order given, a file that cannot be read logged and counted empty, and
// a Setup line per file with how many entries it held, so a modder sees in the
// set-up log which of his files were taken and what came of each.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CReader;

struct SScriptFileLog {
    const char* source;  // the log lines' source name
    int32_t errorLine;   // the log lines' line numbers
    int32_t setupLine;
    const char* what;  // "Events", "Missions", "Decisions"
};

// `read` reads one opened file and returns how many entries it held.
void ReadScriptFiles(const std::vector<std::string>& paths, const SScriptFileLog& log,
                     const std::function<int32_t(CReader&, const std::string&)>& read);
