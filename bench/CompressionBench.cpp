// Whole-buffer compression and decompression of generated data-file text (the
// stuff saves are made of), at a small size like a transferred game set-up and
// at a large one like a full save. Figures are MB/s of the uncompressed bytes.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "DataGenerator.h"
#include "core/Blob.h"
#include "core/Compression.h"

namespace {

struct SCompressionData {
    CBlob text;
    CBlob packed;
    bool ok = false;
};

// Made once per size, on first use; the same seed gives the same bytes.
const SCompressionData& GetCompressionData(size_t bytes) {
    static std::map<size_t, SCompressionData> cache;
    auto found = cache.find(bytes);
    if (found != cache.end()) return found->second;
    SCompressionData& data = cache[bytes];
    const std::string text = GenerateBenchData(kBenchSeed, bytes);
    data.text.Append(text.data(), text.size());
    data.ok = CompressBuffer(data.text, data.packed);
    return data;
}

void BM_Compress(benchmark::State& state) {
    const SCompressionData& data = GetCompressionData(static_cast<size_t>(state.range(0)));
    if (!data.ok) return state.SkipWithError("compression failed");
    for (auto _ : state) {
        CBlob packed;
        if (!CompressBuffer(data.text, packed)) return state.SkipWithError("compression failed");
        benchmark::DoNotOptimize(packed.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.text.GetSize()));
}

void BM_Decompress(benchmark::State& state) {
    const SCompressionData& data = GetCompressionData(static_cast<size_t>(state.range(0)));
    if (!data.ok) return state.SkipWithError("compression failed");
    for (auto _ : state) {
        CBlob unpacked;
        if (!DecompressBuffer(data.packed, unpacked) || unpacked.GetSize() != data.text.GetSize())
            return state.SkipWithError("decompression failed");
        benchmark::DoNotOptimize(unpacked.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.text.GetSize()));
}

}  // namespace

BENCHMARK(BM_Compress)->Arg(64 << 10)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompress)->Arg(64 << 10)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
