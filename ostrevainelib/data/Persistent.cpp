#include "data/Persistent.h"

#include "data/Reader.h"
#include "data/Writer.h"
#include "system/Log.h"

void CPersistent::Write(CWriter& writer) const {
    writer.BeginBlock();
    WriteMembers(writer);
    writer.EndBlock();
}

void CPersistent::WriteMembers(CWriter& /*writer*/) const {}

void CPersistent::Read(CReader& reader) {
    // This object's errors are those recorded from here on, its children's
    // included; errors of earlier siblings are not its own.
    const size_t firstError = reader.GetErrorCount();
    const bool topLevel = reader.IsAtStart();

    if (!topLevel && !reader.IsAtBlockStart()) {
        // Not a block: reading on would take the enclosing block's entries.
        reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetValueToken().GetString());
    } else {
        for (;;) {
            while (!reader.AtBlockEnd()) {
                // An entry that is not key = value has been recorded; it is
                // not handed on.
                if (reader.NextToken()) ReadToken(reader, reader.GetKeyToken().GetType());
            }
            if (reader.AtEndOfFile()) {
                // The top level may end with the input; a braced block may not.
                if (!topLevel) reader.ReportUnterminatedBlock();
                reader.Advance();
                break;
            }
            const int32_t braceLine = reader.GetLine();
            reader.Advance();  // the closing brace
            // A save ends with a lone "}" that closes the top level; anything
            // after it is out of place, recorded and read on.
            if (!topLevel || reader.AtEndOfFile()) break;
            reader.RecordError(CReader::kMalformed, braceLine, GetTokenText(TOKEN_CLOSE_BRACE));
        }
    }

    if (reader.GetErrorCount() == firstError) {
        OnReadDone();
        return;
    }
    LogLine(LOG_OSTREVAINE_ERROR, "persistent", 48)
        << "Error: \"" << reader.GetErrorText(firstError) << "\" in file: \"" << reader.GetFileName() << "\".\n";
}

void CPersistent::ReadToken(CReader& reader, int32_t /*keyId*/) { reader.ReportUnexpected(); }

void CPersistent::OnReadDone() {}

int32_t CKeyHandler::HandleKey(CReader& reader, int32_t /*keyId*/, void* /*argument*/) {
    reader.ReportUnexpected();
    return 0;
}

std::unique_ptr<CPersistent> CKeyHandler::CreateForKey(CReader& reader, int32_t /*keyId*/) {
    reader.ReportUnexpected();
    return nullptr;
}

const std::string& GetEmptyString() {
    static const std::string empty;
    return empty;
}
