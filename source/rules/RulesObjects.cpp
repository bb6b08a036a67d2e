/*
 * Gives the rules loaders their common ground: opening a file of the common folder, walking its
 * named blocks, reading simple values and reporting errors. A loader passes a callback that
 * receives the reader, and usually walks it with a second callback for each block. Errors are told
 * apart by their index in the reader's list, so the walk can log its own without repeating those
 * recorded inside the entries. The date constants and text helpers stand apart from that path.
 */
#include "rules/RulesObjects.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "rules/DataFolders.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "system/System.h"
#include "text/TextFormat.h"

// The date is built on the first call, so static initialisers elsewhere can use it whatever order
// they run in.
const CKT7Date& GetMaxDate() {
    static const CKT7Date date("9999.1.1");
    return date;
}

const CKT7Date& GetMinDate() {
    static const CKT7Date date("-1.1.1");
    return date;
}

const CKT7Date& GetFirstYearEndDate() {
    static const CKT7Date date("2.1.1");
    return date;
}

namespace {

// Logs the errors of the given index ranges.
void LogWalkErrors(CReader& reader, const std::vector<std::pair<size_t, size_t>>& ranges, const char* sourceFile) {
    std::string text;
    // Each range is half open, so an empty one adds nothing, and all the errors end up in a single
    // log entry.
    for (const auto& [first, last] : ranges)
        for (size_t i = first; i < last; ++i) text += reader.GetErrors()[i].GetText() + "\n";
    if (text.empty()) return;
    LogLine(LOG_ERROR, sourceFile, 0) << "Error: \"" << text << "\" in file: \"" << reader.GetFileName() << "\".\n";
}

void WalkNamedBlocks(CReader& reader, const std::function<void(const std::string& name)>& entry,
                     std::vector<std::pair<size_t, size_t>>& own);

}  // namespace

void ForEachNamedBlock(CReader& reader, const char* sourceFile,
                       const std::function<void(const std::string& name)>& entry) {
    std::vector<std::pair<size_t, size_t>> own;
    WalkNamedBlocks(reader, entry, own);
    LogWalkErrors(reader, own, sourceFile);
}

void ForEachNamedBlock(CReader& reader, const std::function<void(const std::string& name)>& entry) {
    std::vector<std::pair<size_t, size_t>> own;
    WalkNamedBlocks(reader, entry, own);
}

void LogReaderErrors(CReader& reader, size_t first, const char* sourceFile, int sourceLine) {
    if (reader.GetErrorCount() <= first) return;
    LogLine(LOG_ERROR, sourceFile, sourceLine)
        << "Error: \"" << reader.GetErrorText(first) << "\" in file: \"" << reader.GetFileName() << "\".\n";
}

namespace {

void WalkNamedBlocks(CReader& reader, const std::function<void(const std::string& name)>& entry,
                     std::vector<std::pair<size_t, size_t>>& own) {
    // Must be asked before the first token is read. It decides whether a closing brace ends the
    // walk or is a stray one, and whether the end of the input is an error.
    const bool topLevel = reader.IsAtStart();
    // The index ranges of the errors recorded by the walk, outside the entries.
    size_t ownFrom = reader.GetErrorCount();
    for (;;) {
        while (!reader.AtBlockEnd()) {
            if (!reader.NextToken()) continue;
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetKeyToken().GetString());
                continue;
            }
            // Closes the walk's range before the entry runs and opens the next one after it. With
            // one walk error at index 0 and two recorded by the entry, the ranges are 0 to 1 and
            // then from 3 on, so errors 1 and 2 are left to the entry.
            own.emplace_back(ownFrom, reader.GetErrorCount());
            entry(reader.GetKeyToken().GetString());
            ownFrom = reader.GetErrorCount();
        }
        if (reader.AtEndOfFile()) {
            if (!topLevel) reader.ReportUnterminatedBlock();
            break;
        }
        // Taken before the brace is consumed, so that the error carries the brace's own line.
        const int32_t line = reader.GetLine();
        reader.Advance();  // the closing brace
        // In a nested block the brace has now been consumed, and the caller goes on with whatever
        // follows the block.
        if (!topLevel) break;
        // A stray closing brace at the top level: recorded, and the file read on.
        reader.RecordError(CReader::kMalformed, line, GetTokenText(TOKEN_CLOSE_BRACE));
    }
    // Takes in the errors after the last entry, including an unterminated block reported just
    // above.
    own.emplace_back(ownFrom, reader.GetErrorCount());
}

}  // namespace

// The reader lives only while load runs, so load must not keep a reference to it.
void LoadCommonRulesFile(const std::string& fileName, const std::function<void(CReader&)>& load) {
    const std::string path = ResolveCommonFile(fileName);
    CReader reader(std::make_unique<CTextLexer>(ResolvePath(path)), path);
    load(reader);
}

bool LoadOptionalCommonRulesFile(const std::string& fileName, const std::function<void(CReader&)>& load) {
    if (!GetSystem()->FileExists(ResolveCommonFile(fileName))) return false;
    LoadCommonRulesFile(fileName, load);
    return true;
}

std::string ResolveCommonFile(const std::string& file) {
    const CDirectorySettings* folders = GetDirectorySettings();
    return folders ? folders->ResolveFile(CDirectorySettings::FOLDER_COMMON, file) : "common\\" + file;
}

bool IsPathInsideDataFolder(const std::string& file) {
    // A colon is refused anywhere in the name, not only after a drive letter.
    if (file.empty() || file[0] == '/' || file[0] == '\\' || file.find(':') != std::string::npos) return false;
    size_t start = 0;
    // Compares whole components, so "a..b" passes while "maps/../x" fails at its second one,
    // characters 5 to 7. With no separator left, end is the text's size and start moves past it,
    // which ends the loop.
    while (start <= file.size()) {
        const size_t end = std::min(file.find_first_of("/\\", start), file.size());
        if (file.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool ReadYesFlag(CReader& reader) {
    const CToken& value = reader.GetValueToken();
    if (value.IsType(TOKEN_OPEN_BRACE)) {
        reader.SkipBlock();
        return false;
    }
    // The word can arrive as a keyword token or as a boolean token, and a boolean token counts
    // only when its text is yes.
    return value.IsType(KW_YES) || (value.IsType(TOKEN_BOOL) && value.GetView() == "yes");
}

std::string ReadStringValue(CReader& reader) {
    std::string text;
    reader.ReadString(text);
    return text;
}

bool IsDateKey(const std::string& text) { return StringToInt(text) != 0; }

// The variant key is fetched anew on each call, so a changed language setting shows in the next
// text.
std::string LocaliseKey(const std::string& key) {
    return FormatText(GetText(KT7_TEXT_LOCATION, key), GetSettings().GetTextVariantKey());
}

std::string LocaliseKeyAt(const char* file, int32_t line, const std::string& key) {
    return FormatText(GetText(MakeSourceLocation(file, line), key), GetSettings().GetTextVariantKey());
}
