/*
 * Packs and unpacks the control messages of a session: two 32-bit words, type and value, followed
 * by an optional payload. The payloads built here are a version block and the command list of a
 * game state, both in binary tokens; the encoder copies them behind the header, while the decoder
 * only points into the bytes it was given.
 */
#include "session/ControlMessage.h"

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/CommandFrame.h"
#include "settings/Version.h"

namespace {

void AppendControlWord(std::vector<uint8_t>& bytes, uint32_t value) {
    // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t ReadControlWord(const uint8_t* data) {
    // Each byte is widened before its shift; as a plain int, 0x80 shifted by 24 would reach the
    // sign bit.
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

}  // namespace

std::vector<uint8_t> EncodeControlMessage(uint32_t type, uint32_t value, const void* payload, size_t payloadSize) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kControlHeaderSize + payloadSize);
    AppendControlWord(bytes, type);
    AppendControlWord(bytes, value);
    if (payload && payloadSize > 0) {
        const auto* first = static_cast<const uint8_t*>(payload);
        bytes.insert(bytes.end(), first, first + payloadSize);
    }
    return bytes;
}

bool DecodeControlMessage(const uint8_t* data, size_t size, SControlMessage& message) {
    if (!data || size < kControlHeaderSize) return false;
    message.type = ReadControlWord(data);
    message.value = ReadControlWord(data + 4);
    message.payloadSize = size - kControlHeaderSize;
    // The payload is not copied, so the message may be used only while the caller's buffer lives.
    message.payload = message.payloadSize > 0 ? data + kControlHeaderSize : nullptr;
    return true;
}

CBlob WriteVersionBlock(const CVersion& version) {
    CBlob block;
    {
        // The inner scope destroys the writer before the block it writes into is returned.
        CWriter writer(std::make_unique<CMemoryFile>(block, true, CFile::KIND_BINARY));
        writer.WriteObject(KW_VERSION, version);
    }
    return block;
}

bool ReadVersionBlock(const uint8_t* data, size_t size, CVersion& version) {
    CBlob bytes;
    if (data && size > 0) bytes.Append(data, size);
    CReader reader(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false)), "UNNAMED_SESSION");
    // Read into a local first, so a failed read leaves the caller's version untouched.
    CVersion read;
    bool found = false;
    while (reader.NextToken()) {
        if (reader.GetKeyToken().GetType() == KW_VERSION && reader.GetValueToken().IsType(TOKEN_OPEN_BRACE) &&
            !found) {
            reader.ReadObject(read);
            found = true;
        } else {
            reader.ReportUnexpected();
        }
    }
    if (!found || !reader.HasNoErrors()) return false;
    version.SetExecutable(read.GetExecutable());
    version.SetData(read.GetData());
    version.SetName(read.GetName());
    return true;
}

std::vector<uint8_t> EncodeGameStateMessage(const CCommandList& commands, uint32_t lastIdentity) {
    // An empty list gives an empty payload, and the message is then the header alone, still
    // carrying the last identity.
    const CBlob payload = WriteCommandListPayload(commands);
    return EncodeControlMessage(CONTROL_GAME_STATE, lastIdentity, payload.GetData(), payload.GetSize());
}
