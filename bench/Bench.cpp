// kt7bench: throughput of the data-file language on a generated 50 MB file
// (fixed seed): text lexing alone, reading into objects, writing them as text,
// and the binary token form (lexing and reading). Figures are MB/s of the
// bytes read or written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
        records = objects.CountRecords();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    SetBytes(state, data.GetText().GetSize());
}

// Writing the objects as text into memory.
void BM_WriteText(benchmark::State& state) {
    if (!Prepare(state)) return;
    const CBenchData& data = CBenchData::Get();
    size_t written = 0;
    for (auto _ : state) {
        CBlob output(data.GetText().GetSize() + data.GetText().GetSize() / 4);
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
    for (auto _ : state) {
        CBlob output(data.GetBinary().GetSize());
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
        records = objects.CountRecords();
        benchmark::DoNotOptimize(records);
    }
    if (!clean) state.SkipWithError("the binary form reads with errors");
    state.counters["records"] = static_cast<double>(records);
    SetBytes(state, binary.GetSize());
}

}  // namespace

BENCHMARK(BM_LexTextFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexTextMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
