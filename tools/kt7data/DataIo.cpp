/*
 * Turns text or binary tokens, from disc or memory, into an SDataRead, and a tree back into binary
 * bytes. The readers differ in lexer and source, but all except the name-list one share ReadWith,
 * so both forms yield the same kind of tree and errors. The disc readers turn a CException into a
 * result with opened false; the memory readers let it through.
 */
#include "kt7data/DataIo.h"

#include <memory>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/TextLexer.h"
#include "data/Writer.h"

namespace {

constexpr const char* kNotWholeNumber = "only whole numbers travel in the binary form";
constexpr const char* kNotAName = "no name in a list of names";

SDataRead ReadWith(std::unique_ptr<CLexer> lexer, const std::string& name) {
    SDataRead result;
    CReader reader(std::move(lexer), name);
    result.tree.Read(reader);
    result.errors = reader.GetErrors();
    return result;
}

SDataRead Unopened(const CException& e) {
    SDataRead result;
    result.opened = false;
    result.failure = e.GetDescription();
    return result;
}

// Walks blocks depth first and tests values only. Keys are left out because MakeBinaryToken writes
// a whole-number key as a string.
void CollectRefusals(const std::vector<SDataNode>& nodes, std::vector<SReaderError>& out) {
    for (const SDataNode& node : nodes) {
        if (node.isBlock) {
            CollectRefusals(node.children, out);
        } else if (!IsBinarySafeWord(node.value)) {
            out.push_back(SReaderError{kNotWholeNumber, node.line, node.value.text});
        }
    }
}

}  // namespace

SDataRead ReadTextFile(const std::string& path) {
    try {
        return ReadWith(std::make_unique<CTextLexer>(path), path);
    } catch (const CException& e) {
        // The try spans the whole read, so an exception midway also discards the partial tree and
        // its errors.
        return Unopened(e);
    }
}

SDataRead ReadNameListFile(const std::string& path) {
    SDataRead result;
    try {
        CReader reader(std::make_unique<CTextLexer>(path), path);
        // Goes on after an error, so "a = { b }" records three: one each for "=", "{" and "}".
        while (!reader.AtEndOfFile() && reader.Advance() != 0) {
            const CToken& token = reader.GetCurrentToken();
            if (token.IsType(TOKEN_EQUALS) || token.IsType(TOKEN_OPEN_BRACE) || token.IsType(TOKEN_CLOSE_BRACE))
                reader.RecordError(kNotAName, reader.GetLine(), token.GetString());
        }
        result.errors = reader.GetErrors();
    } catch (const CException& e) {
        return Unopened(e);
    }
    return result;
}

SDataRead ReadTextBytes(const void* data, size_t size) {
    // Must outlive the lexer reading from it; it does, as ReadWith destroys the reader before
    // returning.
    CBlob buffer;
    buffer.Append(data, size);
    return ReadWith(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(buffer, false)), "");
}

SDataRead ReadBinaryFile(const std::string& path) {
    try {
        return ReadWith(std::make_unique<CBinaryLexer>(std::make_unique<CDiscFile>(path, CFile::KIND_BINARY, false)),
                        path);
    } catch (const CException& e) {
        return Unopened(e);
    }
}

SDataRead ReadBinaryBytes(const void* data, size_t size) {
    CBlob buffer;
    buffer.Append(data, size);
    return ReadWith(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(buffer, false)), "");
}

std::vector<SReaderError> FindBinaryRefusals(const CDataTree& tree) {
    std::vector<SReaderError> refusals;
    CollectRefusals(tree.GetEntries(), refusals);
    return refusals;
}

std::string WriteBinary(const CDataTree& tree) {
    CBlob buffer;
    {
        // The inner scope destroys the writer before buffer is read, so output written on closing
        // is not missed.
        CWriter writer(std::make_unique<CMemoryFile>(buffer, true, CFile::KIND_BINARY));
        tree.WriteMembers(writer);
    }
    // The explicit size keeps zero bytes, which would otherwise end the string early.
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}
