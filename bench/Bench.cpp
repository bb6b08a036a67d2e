// kt7bench: throughput of the data-file language on a generated 50 MB file
// (fixed seed): text lexing alone, reading into objects, writing them as text,
// and the binary token form (lexing and reading). Figures are MB/s of the
// bytes read or written; after the table the run prints the binary/text
// ratios of lexing, reading and writing (each form in MB/s of its own bytes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRecord.h"
#include "DataGenerator.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"

namespace {

// The generated file on disc and in memory, the objects read from it and
// their binary form: made once, on first use.
class CBenchData {
public:
    static CBenchData& Get() {
        static CBenchData data;
        return data;
    }

    const std::string& GetPath() const { return m_path; }
    const CBlob& GetText() const { return m_text; }
    const CBlob& GetBinary() const { return m_binary; }
    const CBenchFile& GetObjects() const { return m_objects; }
    const std::string& GetError() const { return m_error; }

    ~CBenchData() {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }

private:
    CBenchData() {
        const std::string text = GenerateBenchData(kBenchSeed, kBenchBytes);
        m_text.Append(text.data(), text.size());
        m_path = (std::filesystem::temp_directory_path() / ("kt7bench-" + std::to_string(getpid()) + ".txt")).string();
        std::ofstream(m_path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

        CReader reader(std::make_unique<CTextLexer>(m_path), m_path);
        m_objects.Read(reader);
        if (!reader.HasNoErrors()) m_error = "the generated file reads with errors: " + reader.GetErrorText(0).substr(0, 500);

        CWriter writer(std::make_unique<CMemoryFile>(m_binary, true, CFile::KIND_BINARY));
        m_objects.WriteMembers(writer);
    }

    std::string m_path;
    CBlob m_text;
    CBlob m_binary;
    CBenchFile m_objects;
    std::string m_error;
};

bool Prepare(benchmark::State& state) {
    const CBenchData& data = CBenchData::Get();
    if (data.GetError().empty()) return true;
    state.SkipWithError(data.GetError().c_str());
    return false;
}

void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// Lexing only, from the file on disc (the text file's own buffering).
void BM_LexTextFile(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    int64_t tokens = 0;
    for (auto _ : state) {
        CTextLexer lexer(data.GetPath());
        while (lexer.NextToken() != 0) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
    SetBytes(state, data.GetText().GetSize());
}

// Lexing only, from memory.
void BM_LexTextMemory(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    CBlob text = data.GetText();
    int64_t tokens = 0;
    for (auto _ : state) {
        CTextLexer lexer(std::make_unique<CMemoryFile>(text, false));
        while (lexer.NextToken() != 0) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    SetBytes(state, text.GetSize());
}

// Lexing, reading and building the objects, from the file on disc.
void BM_ReadObjects(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    size_t records = 0;
    for (auto _ : state) {
        CReader reader(std::make_unique<CTextLexer>(data.GetPath()), data.GetPath());
        CBenchFile objects;
        objects.Read(reader);
        if (records == 0) {
            // Counted once, outside the measured time: it is no part of reading.
            state.PauseTiming();
            records = objects.CountRecords();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    SetBytes(state, data.GetText().GetSize());
}

// Lexing, reading and building the objects, from memory (as the binary
// form is read).
void BM_ReadObjectsMemory(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    CBlob text = data.GetText();
    size_t records = 0;
    for (auto _ : state) {
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(text, false)), "text");
        CBenchFile objects;
        objects.Read(reader);
        if (records == 0) {
            // Counted once, outside the measured time: it is no part of reading.
            state.PauseTiming();
            records = objects.CountRecords();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    SetBytes(state, text.GetSize());
}

// Writing the objects as text into memory.
void BM_WriteText(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    size_t written = 0;
    // One buffer for every iteration: a fresh one would measure the
    // system's first touch of its pages more than the writer.
    CBlob output(data.GetText().GetSize() + data.GetText().GetSize() / 4);
    for (auto _ : state) {
        output.Resize(0);
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            data.GetObjects().WriteMembers(writer);
        }
        written = output.GetSize();
        benchmark::DoNotOptimize(output.GetData());
    }
    SetBytes(state, written);
}

// Writing the objects in the binary token form into memory.
void BM_WriteBinary(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    size_t written = 0;
    CBlob output(data.GetBinary().GetSize());
    for (auto _ : state) {
        output.Resize(0);
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_BINARY));
            data.GetObjects().WriteMembers(writer);
        }
        written = output.GetSize();
        benchmark::DoNotOptimize(output.GetData());
    }
    SetBytes(state, written);
}

// Lexing the binary token form only.
void BM_LexBinary(benchmark::State& state) {
    if (!Prepare(state)) return;
    CBlob binary = CBenchData::Get().GetBinary();
    int64_t tokens = 0;
    for (auto _ : state) {
        CBinaryLexer lexer(std::make_unique<CMemoryFile>(binary, false));
        while (lexer.NextToken() != 0) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    SetBytes(state, binary.GetSize());
}

// Reading the binary token form into the objects.
void BM_ReadBinary(benchmark::State& state) {
    if (!Prepare(state)) return;
    CBlob binary = CBenchData::Get().GetBinary();
    size_t records = 0;
    bool clean = true;
    for (auto _ : state) {
        CReader reader(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(binary, false)), "binary");
        CBenchFile objects;
        objects.Read(reader);
        clean = clean && reader.HasNoErrors();
        if (records == 0) {
            // Counted once, outside the measured time: it is no part of reading.
            state.PauseTiming();
            records = objects.CountRecords();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(records);
    }
    if (!clean) state.SkipWithError("the binary form reads with errors");
    state.counters["records"] = static_cast<double>(records);
    SetBytes(state, binary.GetSize());
}

// The console table as usual, and at the end the binary/text ratios of the
// figures that were run (the median of repetitions, when there are several).
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that saved output stays plain.
    CRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end()) m_rates[run.run_name.function_name].push_back(rate->second.value);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const CBenchData& data = CBenchData::Get();
        std::printf("\nText form %.1f MB, binary form %.1f MB (%.2f of the text)\n", data.GetText().GetSize() / 1e6,
                    data.GetBinary().GetSize() / 1e6,
                    static_cast<double>(data.GetBinary().GetSize()) / static_cast<double>(data.GetText().GetSize()));
        std::printf("Binary/text ratios of the M/s above (2^20 bytes), each form counted in its own bytes:\n");
        Ratio("lexing, binary / text from memory", "BM_LexBinary", "BM_LexTextMemory");
        Ratio("lexing, binary / text from the file", "BM_LexBinary", "BM_LexTextFile");
        Ratio("reading objects, binary / text from the file", "BM_ReadBinary", "BM_ReadObjects");
        Ratio("reading objects, binary / text from memory", "BM_ReadBinary", "BM_ReadObjectsMemory");
        Ratio("writing, binary / text", "BM_WriteBinary", "BM_WriteText");
        std::fflush(stdout);
    }

private:
    // The table's unit: bytes per second are shown in units of 2^20.
    static constexpr double kMega = 1024.0 * 1024.0;

    double Median(const std::string& name) const {
        const auto found = m_rates.find(name);
        if (found == m_rates.end() || found->second.empty()) return 0.0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    void Ratio(const char* label, const std::string& binary, const std::string& text) const {
        const double b = Median(binary);
        const double t = Median(text);
        if (b <= 0.0 || t <= 0.0) return;  // one of them was not run
        std::printf("  %-46s %7.1f / %7.1f M/s = %.2f\n", label, b / kMega, t / kMega, b / t);
    }

    std::map<std::string, std::vector<double>> m_rates;
};

// Each figure runs at least this long, so that the slow ones take several
// iterations and one run's figures are steady enough to compare.
constexpr double kMinSeconds = 2.0;

}  // namespace

BENCHMARK(BM_LexTextFile)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_LexTextMemory)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_ReadObjectsMemory)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_WriteBinary)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_LexBinary)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
