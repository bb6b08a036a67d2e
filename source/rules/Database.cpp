/*
 * Writes one error line for a bad index; the answered name is quoted, while an empty one prints as
 * the bare word nothing.
 */
#include "rules/Database.h"

#include "system/Log.h"

void LogIndexOutOfRange(int64_t index, size_t count, const std::string& answer) {
    LogLine(LOG_ERROR, "database", 0) << "Index " << index << " lies outside the " << count
                                      << " entries of the database; answering "
                                      << (answer.empty() ? std::string("nothing") : "'" + answer + "'") << "\n";
}
