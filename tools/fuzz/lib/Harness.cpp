/*
 * Implements the four fuzz targets and the table that names them. Two of them read the input into
 * a CFuzzObject, write it out again in the same form and repeat until the output must have
 * settled. The other two build a data tree, format it as canonical text and check that this text
 * reads back to itself; the text one also goes through the binary form. Errors in the input itself
 * are allowed, while errors in reading back generated output are failures.
 */
#include "fuzz/lib/Harness.h"

#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "fuzz/lib/FuzzObject.h"
#include "kt7data/DataIo.h"

namespace {

// How many read-and-write rounds the writer's output needs to settle. The
// first round turns the input into the writer's form; after that, a read of
// the writer's output must give back what was written. (Binary floats settle
// one round later: the binary form hands them out in six significant digits.)
constexpr int kRounds = 3;

struct SObjectRound {
    std::string written;
    std::string errors;   // the reader's error text, empty when clean
    int32_t readDone = 0; // how often the top-level object's OnReadDone ran
};

// Reads into a fresh object, so nothing carries over between rounds, and writes it back in the
// same form even after read errors, which puts partly filled objects through the writer too.
SObjectRound ObjectRound(const void* data, size_t size, bool binary) {
    SObjectRound round;
    CFuzzObject object;
    round.errors = ReadFuzzBytes(data, size, binary, [&object](CReader& reader) { object.Read(reader); });
    round.readDone = object.GetReadDoneCount();

    CBlob output;
    {
        // The scope ends the writer and the file it owns before output is copied below, so the
        // copy is taken from finished output.
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    round.written.assign(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
    return round;
}

std::string ObjectRounds(const uint8_t* data, size_t size, bool binary) {
    SObjectRound round = ObjectRound(data, size, binary);
    const bool clean = round.errors.empty();
    // A clean read must have run OnReadDone exactly once; after a read with errors, a count of one
    // is the failure.
    if (clean != (round.readDone == 1))
        return clean ? "OnReadDone did not run once after a clean read"
                     : "OnReadDone ran after a read with errors:\n" + round.errors;
    std::string previous;
    // With kRounds at 3, the input is written as A before the loop, A is read and written as B,
    // then B as C. Both reads inside the loop must be free of errors.
    for (int i = 1; i < kRounds; ++i) {
        previous = round.written;
        round = ObjectRound(previous.data(), previous.size(), binary);
        if (!round.errors.empty())
            return "the writer's output does not read back cleanly:\n" + round.errors + "--- written ---\n" + previous;
        if (round.readDone != 1) return "OnReadDone did not run once on the writer's output";
    }
    // Compares the last two outputs only, C with B; a difference between A and B is tolerated,
    // which binary floats need.
    if (round.written != previous)
        return "the writer's output does not settle:\n--- before ---\n" + previous + "--- after ---\n" + round.written;
    return {};
}

std::string Errors(const SDataRead& read) {
    std::string text;
    for (const SReaderError& error : read.errors) text += error.GetText() + "\n";
    return text;
}

// The canonical text must read back cleanly and format to itself.
std::string CheckFormatSettles(const std::string& formatted) {
    const SDataRead again = ReadTextBytes(formatted.data(), formatted.size());
    if (!again.errors.empty())
        return "the canonical text does not read back cleanly:\n" + Errors(again) + "--- text ---\n" + formatted;
    const std::string twice = FormatDataTree(again.tree);
    if (twice != formatted)
        return "the canonical text is not stable:\n--- once ---\n" + formatted + "--- twice ---\n" + twice;
    return {};
}

}  // namespace

// The input blob is declared before the reader and so is destroyed after it. The error text is
// fetched once the callback has returned, so it covers everything the callback read.
std::string ReadFuzzBytes(const void* data, size_t size, bool binary, const std::function<void(CReader&)>& read) {
    CBlob input;
    input.Append(data, size);
    std::unique_ptr<CLexer> lexer;
    if (binary)
        lexer = std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(input, false));
    else
        lexer = std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(input, false));
    CReader reader(std::move(lexer), "fuzz");
    read(reader);
    return reader.GetErrorText();
}

std::string FuzzTextRead(const uint8_t* data, size_t size) { return ObjectRounds(data, size, false); }

std::string FuzzBinaryRead(const uint8_t* data, size_t size) { return ObjectRounds(data, size, true); }

std::string FuzzKt7dataText(const uint8_t* data, size_t size) {
    const SDataRead read = ReadTextBytes(data, size);
    // Formatted before the error check, so the formatter also runs on trees that came from broken
    // input.
    const std::string formatted = FormatDataTree(read.tree);
    if (!read.errors.empty()) return {};
    std::string failure = CheckFormatSettles(formatted);
    if (!failure.empty()) return failure;
    // A tree with anything the binary form refuses passes here, as there is no round trip to
    // compare.
    if (!FindBinaryRefusals(read.tree).empty()) return {};
    const std::string binary = WriteBinary(read.tree);
    const SDataRead back = ReadBinaryBytes(binary.data(), binary.size());
    if (!back.errors.empty()) return "the binary form does not read back cleanly:\n" + Errors(back);
    const std::string fromBinary = FormatDataTree(back.tree);
    // Both sides are canonical text, so the layout of the original input plays no part in the
    // comparison.
    if (fromBinary != formatted)
        return "to-binary and from-binary change the text:\n--- text ---\n" + formatted + "--- via binary ---\n" +
               fromBinary;
    return {};
}

// Checks the text made from a binary tree only; the tree is not written back to binary.
std::string FuzzKt7dataBinary(const uint8_t* data, size_t size) {
    const SDataRead read = ReadBinaryBytes(data, size);
    const std::string formatted = FormatDataTree(read.tree);
    if (!read.errors.empty()) return {};
    return CheckFormatSettles(formatted);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The flag must match the form its function reads, since it is not passed to that function.
const std::vector<SFuzzTarget>& GetFuzzTargets() {
    static const std::vector<SFuzzTarget> targets = {
        {"TextRead", &FuzzTextRead, false},
        {"BinaryRead", &FuzzBinaryRead, true},
        {"Kt7dataText", &FuzzKt7dataText, false},
        {"Kt7dataBinary", &FuzzKt7dataBinary, true},
    };
    return targets;
}
