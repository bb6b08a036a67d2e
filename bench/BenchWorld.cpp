/*
 * Feeds rules text held in memory to a loader, makes the shared world folder on demand and builds
 * country lists for the benchmarks.
 */
#include "BenchWorld.h"

#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "worldgen/WorldGen.h"

void ReadBenchText(const std::string& text, const std::function<void(CReader&)>& load) {
    // The memory file is given a pointer to the blob, so the blob is declared first and outlives
    // the reader.
    CBlob blob;
    blob.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::KIND_TEXT)),
                   "bench");
    load(reader);
}

std::filesystem::path GetFullBenchWorldFolder() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "kt7provincebench";
    // A folder that already holds map/default.map is reused as it stands.
    if (!std::filesystem::exists(root / "map" / "default.map")) {
        SWorldOptions options;
        SWorldFiles world;
        std::string error;
        if (!GetWorldPreset("full", options) || !GenerateWorld(options, world, error) ||
            WriteWorldFiles(world, root.string(), error) < 0)
            return {};
    }
    return root;
}

std::string BenchCountryList(int32_t count, const std::string& block) {
    const std::string body = " = " + block + "\n";
    std::string text = "REB" + body + "NAT" + body + "PIR" + body;
    // Index 0 gives QAA and 27 gives QBB; the letters last up to index 675, QZZ.
    for (int32_t i = 0; i < count; ++i)
        text += std::string{'Q', static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)} + body;
    return text;
}
