/*
 * Splits an input into a peer's file name and received bytes, then tests each part on its own: the
 * name against path rules, the bytes against the save loader. The bytes are loaded even when the
 * name was refused, and loading works on the running game, so a started world is needed. The seeds
 * are built in the same layout from that game's own save.
 */
#include "fuzz/savetransfer/SaveTransferHarness.h"

#include <filesystem>
#include <memory>

#include "core/Blob.h"
#include "core/Compression.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "game/SaveBytes.h"
#include "ingame/SaveGame.h"

namespace {

std::string ReceivedSaveText(const CBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// The input of a name and received bytes.
std::string ReceivedSaveInput(const std::string& name, const CBlob& bytes) {
    // One byte holds the length, so a name must stay within 255 characters; "friday.kt7" is
    // written as 10 followed by its ten characters.
    std::string input(1, static_cast<char>(name.size()));
    return input + name + ReceivedSaveText(bytes);
}

}  // namespace

std::string FuzzReceivedSave(const uint8_t* data, size_t size) {
    CGameState* game = GetGameState();
    if (!game || size < 1) return {};
    const size_t nameLength = data[0];
    // A length byte that promises more than the input holds ends the run as a pass: a first byte
    // of 10 needs at least 11 bytes.
    if (size < 1 + nameLength) return {};
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    CBlob received;
    received.Append(data + 1 + nameLength, size - 1 - nameLength);

    if (IsPlainSaveName(name)) {
        // Resolved as the file system would, the path stays in the folder.
        std::string folder = GetSaveFolder();
        std::string path = folder + name;
        for (std::string* text : {&folder, &path})
            for (char& c : *text)
                if (c == '\\') c = '/';
        // Works on the text alone. "saves/a.kt7" has the parent "saves", as does "saves/", while
        // "saves/../a.kt7" becomes "a.kt7" with no parent. "saves/." keeps the right parent and is
        // caught by its empty file name.
        const std::filesystem::path resolved = std::filesystem::path(path).lexically_normal();
        if (resolved.parent_path() != std::filesystem::path(folder).lexically_normal().parent_path() ||
            resolved.filename().empty())
            return "the peer's name \"" + name + "\" passed as plain names no file inside the save folder";
    }

    std::string error;
    CBlob text;
    const bool loaded = LoadSimulationSaveBytes(received, true, error, &text);
    if (loaded) {
        CReader header(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(text, false, CFile::KIND_TEXT)),
                       "UNNAMED_SESSION");
        if (!CGameState::HasSaveHeader(header)) return "received bytes without a save's header were loaded";
    }
    if (!loaded && error.empty()) return "a received save that was not loaded gave no reason";
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeReceivedSaveSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    CGameState* game = GetGameState();
    if (!game) return seeds;
    CBlob save;
    {
        CWriter writer(std::make_unique<CMemoryFile>(save, true, CFile::KIND_TEXT));
        writer.WriteTopLevel(*game);
    }
    CBlob packed;
    if (!CompressBuffer(save, packed)) return seeds;
    seeds.emplace_back("plain-name", ReceivedSaveInput("friday.kt7", packed));
    seeds.emplace_back("parent-name", ReceivedSaveInput("../friday.kt7", packed));
    seeds.emplace_back("drive-name", ReceivedSaveInput("c:friday.kt7", packed));
    CBlob words;
    // The 11 bytes leave out the closing zero. This stream unpacks well, so the loader has to turn
    // it down for its content.
    words.Append("flags={ }\r\n", 11);
    CBlob packedWords;
    if (CompressBuffer(words, packedWords)) seeds.emplace_back("no-save", ReceivedSaveInput("words.kt7", packedWords));
    CBlob cut;
    cut.Append(packed.GetData(), packed.GetSize() / 2);
    seeds.emplace_back("cut-stream", ReceivedSaveInput("cut.kt7", cut));
    seeds.emplace_back("raw-text", ReceivedSaveInput("raw.kt7", save));
    return seeds;
}
