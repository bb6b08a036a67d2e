#include "session/CommandFrame.h"

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/Command.h"
#include "system/Log.h"

namespace {

// A reader over a copy of the bytes in the binary token form.
std::unique_ptr<CReader> OpenFrameReader(CBlob& bytes, const std::string& readerName) {
    auto lexer = std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false), bytes.GetSize());
    return std::make_unique<CReader>(std::move(lexer), readerName);
}

}  // namespace

CBlob EncodeCommandFrame(const CCommand& command) {
    CBlob frame;
    {
        CWriter writer(std::make_unique<CMemoryFile>(frame, true, CFile::KIND_BINARY));
        writer.WriteObject(command.GetCommandType(), command);
    }
    return frame;
}

namespace {

// Log lines name the line that wrote them: these keep theirs.
std::unique_ptr<CCommand> DecodeFrameBytes(CBlob& bytes, const std::string& readerName) {
    const size_t size = bytes.GetSize();
    CReader reader(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false), size), readerName);
    CCommandFactory factory;
    std::unique_ptr<CCommand> command;
    if (reader.NextToken()) {
        command = factory.CreateCommand(reader, reader.GetKeyToken().GetType());
        if (!command) {
            LogLine(LOG_MESSAGING_DEBUG, "server", 40)
                << "Dropped a frame of unknown command type " << reader.GetKeyToken().GetType();
            return nullptr;
        }
        if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
        } else {
            reader.ReadObject(*command);
        }
    }
    // One entry and nothing after it: anything else is damage, and a command
    // read from damaged bytes must not execute on one machine only.
    if (command && !reader.AtEndOfFile()) reader.RecordError(CReader::kMalformed, reader.GetLine(), "after the frame");
    if (!command || !reader.HasNoErrors()) {
        LogLine(LOG_MESSAGING_DEBUG, "server", 54)
            << "Dropped an unreadable frame of " << size << " bytes: " << reader.GetErrorText();
        return nullptr;
    }
    return command;
}

}  // namespace

std::unique_ptr<CCommand> DecodeCommandFrame(const uint8_t* data, size_t size, const std::string& readerName) {
    CBlob bytes;
    bytes.Append(data, size);
    return DecodeFrameBytes(bytes, readerName);
}

std::unique_ptr<CCommand> DecodeCommandFrame(const CBlob& frame, const std::string& readerName) {
    // A memory file opened for reading never writes to its buffer: the frame
    // is read where it is.
    return DecodeFrameBytes(const_cast<CBlob&>(frame), readerName);
}

CBlob WriteCommandListPayload(const CCommandList& commands) {
    CBlob payload;
    if (commands.empty()) return payload;
    {
        CWriter writer(std::make_unique<CMemoryFile>(payload, true, CFile::KIND_BINARY));
        writer.WriteKey(KW_COMMANDLIST);
        writer.BeginBlock();
        for (const auto& command : commands) writer.WriteObject(command->GetCommandType(), *command);
        writer.EndBlock();
    }
    return payload;
}

size_t ReadCommandListPayload(const CBlob& payload, const std::string& readerName, CCommandList& list) {
    CBlob bytes = payload;
    std::unique_ptr<CReader> reader = OpenFrameReader(bytes, readerName);
    const size_t before = list.size();
    ReadCommandList(*reader, list, CCommandFactory());
    return list.size() - before;
}
