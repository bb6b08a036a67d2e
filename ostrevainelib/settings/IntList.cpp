/*
 * Converts between a braced block in the data files and a vector of integers. Reading walks the
 * reader token by token and goes on after a bad item, so one error does not lose the rest of the
 * list; the result only tells whether the block was read without a complaint.
 */
#include "settings/IntList.h"

#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"

bool ReadIntList(CReader& reader, std::vector<int32_t>& list) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE) || !reader.IsAtBlockStart()) {
        reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetValueToken().GetString());
        return false;
    }
    bool ok = true;
    while (!reader.AtBlockEnd()) {
        reader.Advance();
        if (reader.GetCurrentToken().IsType(TOKEN_OPEN_BRACE)) {
            // A block is no item: recorded, and skipped whole so that its
            // contents do not pass for items of this list.
            reader.ReportMalformed();
            ok = false;
            int32_t depth = 1;
            // In { 1 { 2 { 3 } } 4 } the depth runs 1, 2, 1, 0 and the list gets 1 and 4. The
            // end-of-file test stops the loop when the inner block is never closed.
            while (depth > 0 && !reader.AtEndOfFile()) {
                reader.Advance();
                const CToken& inner = reader.GetCurrentToken();
                if (inner.IsType(TOKEN_OPEN_BRACE)) ++depth;
                if (inner.IsType(TOKEN_CLOSE_BRACE)) --depth;
            }
            continue;
        }
        int32_t value = 0;
        if (reader.GetCurrentToken().ScanInt(value)) {
            list.push_back(value);
        } else {
            reader.ReportMalformed();
            ok = false;
        }
    }
    // Integers read before the file broke off stay in the list, although the result is false.
    if (reader.AtEndOfFile()) {
        reader.ReportUnterminatedBlock();
        return false;
    }
    reader.Advance();  // the closing brace
    return ok;
}

void WriteIntList(CWriter& writer, int32_t keyId, const std::vector<int32_t>& list) {
    if (list.empty()) return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    writer.WriteIndent();
    for (const int32_t value : list) {
        CToken token;
        token.SetInt(value);
        writer.WriteValue(token);
        // Without the blank, 3 and 1 would run together as 31 in a text file.
        if (!writer.IsBinary()) writer.WriteToken(TOKEN_SPACE);
    }
    writer.EndBlock();
}
