/*
 * Carries a save from disc to the wire and from received bytes into the game state. The sending
 * side reads the file whole, packs it and takes a CRC of its bytes; the receiving side tests the
 * name, unpacks if asked and parses the text. The functions keep no state between calls, so the
 * caller sets the order and holds the blobs. Loading is the step that touches shared state: the
 * global game state and the in-simulation flag.
 */
#include "game/SaveBytes.h"

#include <memory>

#include "core/Blob.h"
#include "core/Compression.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/MemoryFile.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameState.h"
#include "game/HashLog.h"
#include "system/Log.h"

bool ReadSaveBytes(const std::string& path, CBlob& bytes, std::string& error) {
    CBlob read;
    // Failure can come as a false return or as a CException; both end as false with a reason that
    // names the path.
    try {
        // Opened for reading only: nothing about the file changes.
        CDiscFile file(path, CFile::KIND_BINARY, false);
        if (!file.ReadAll(read)) {
            error = "the save " + path + " cannot be read";
            return false;
        }
    } catch (const CException& failure) {
        error = "the save " + path + " cannot be read: " + failure.GetDescription();
        return false;
    }
    // Handed over only after a full read, so on failure the caller's blob keeps its former
    // content.
    bytes = std::move(read);
    return true;
}

// Packing goes into a local blob, so a failure leaves compressed as it was, and raw and compressed
// may be the same object.
bool CompressSaveBytes(const CBlob& raw, CBlob& compressed) {
    CBlob packed;
    if (!CompressBuffer(raw, packed)) return false;
    compressed = std::move(packed);
    return true;
}

int32_t SaveBytesCrc(const CBlob& bytes) {
    // The sum starts from 0. The cast keeps the 32 bits, so a CRC of 0xFFFFFFFF is returned as -1.
    return static_cast<int32_t>(UpdateSimulationCrc(0, bytes.GetData(), bytes.GetSize()));
}

bool IsPlainSaveName(const std::string& name) {
    static const std::string kExtension = ".kt7";
    // The extension alone (4 bytes) is refused and "a.kt7" (5 bytes) passes. This test must come
    // first: it keeps the subtraction in the next one from wrapping below zero.
    if (name.size() <= kExtension.size() || name.size() > kSaveNameLimit) return false;
    if (name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0) return false;
    // This also refuses "a..kt7", where the name's last dot meets the extension's.
    if (name.find("..") != std::string::npos) return false;
    // The cast to unsigned char matters where char is signed: bytes from 0x80 up would otherwise
    // be negative and count as control bytes.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

namespace {

// Clears the in-simulation flag for the load and puts it back however the
// load ends.
class CLoadOutsideSimulation {
public:
    // The old value is saved before the body clears the flag, so nested use restores the outer
    // state.
    CLoadOutsideSimulation() : m_was(IsInSimulation()) { SetInSimulation(false); }
    ~CLoadOutsideSimulation() { SetInSimulation(m_was); }
    CLoadOutsideSimulation(const CLoadOutsideSimulation&) = delete;
    CLoadOutsideSimulation& operator=(const CLoadOutsideSimulation&) = delete;

private:
    bool m_was;
};

}  // namespace

bool LoadSimulationSaveBytes(const CBlob& bytes, bool compressed, std::string& error, CBlob* text) {
    CBlob decompressed;
    if (compressed && !DecompressBuffer(bytes, decompressed)) {
        error = "the received save (" + std::to_string(bytes.GetSize()) + " bytes) does not decompress";
        return false;
    }
    CGameState* state = GetGameState();
    if (!state) {
        error = "no game state to load the save into";
        return false;
    }
    // A reference to whichever blob holds the text, so no second copy is made here.
    CBlob& source = compressed ? decompressed : const_cast<CBlob&>(bytes);
    bool loaded = false;
    {
        // Declared outside the try, so the flag stays cleared in the handler too, and the early
        // return below restores it as well.
        const CLoadOutsideSimulation outside;
        try {
            // The bytes a host sent are a save only with its header: an empty
            // file is no empty game to play.
            CReader header(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(source, false, CFile::KIND_TEXT)),
                           "UNNAMED_SESSION");
            if (!CGameState::HasSaveHeader(header)) {
                error = "the save's " + std::to_string(source.GetSize()) +
                        " bytes do not open with a save's header (the date and the player)";
                return false;
            }
            // The header check has already consumed tokens from its own reader, so the load starts
            // a fresh one at the first byte.
            CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(source, false, CFile::KIND_TEXT)),
                           "UNNAMED_SESSION");
            // If this throws, loaded stays false and the failure joins the plain false result
            // below.
            loaded = state->Load(reader);
        } catch (const std::exception& failure) {
            KT7_LOG(LOG_ERROR) << "Failed to load save file File exception: " << failure.what();
        }
    }
    if (!loaded) {
        error = "the save's " + std::to_string(source.GetSize()) + " bytes do not load (the game log says why)";
        return false;
    }
    // Moved last, because source still refers to this blob until here. For uncompressed input text
    // is left untouched.
    if (text && compressed) *text = std::move(decompressed);
    return true;
}
