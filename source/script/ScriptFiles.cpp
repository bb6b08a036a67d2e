/*
 * Opens a list of script files one after another and hands each to a caller's read function,
 * logging the outcome. A file exception ends only the file it came from.
 */
#include "script/ScriptFiles.h"

#include <memory>

#include "core/Exception.h"
#include "core/Path.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "system/Log.h"

void ReadScriptFiles(const std::vector<std::string>& paths, const SScriptFileLog& log,
                     const std::function<int32_t(CReader&, const std::string&)>& read) {
    for (const std::string& listed : paths) {
        // Opened and named as the file system names it.
        const std::string path = ResolvePath(listed);
        int32_t count = 0;
        try {
            CReader reader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
            // If read throws, the assignment never happens and the count stays 0, even if some
            // entries were read before the failure.
            count = read(reader, path);
        } catch (const CFileException& e) {
            LogLine(LOG_ERROR, log.source, log.errorLine) << "Could not read " << path << ": " << e.GetDescription() << "\n";
        }
        LogLine(LOG_SETUP, log.source, log.setupLine) << log.what << " loaded " << path << "' #" << count << "\n";
    }
}
