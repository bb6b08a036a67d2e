#pragma once
// Data-file language tests in memory: the binary form's token codes, objects
// written into a buffer, lexers and readers over bytes held in memory, a file
// that hands its bytes out in small pieces, and an object that records what
// its read hands it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Blob.h"
#include "core/File.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "support/BlobString.h"

// --- the binary form's bytes -------------------------------------------------

using Bytes = std::vector<uint8_t>;

inline CBlob BlobOf(const Bytes& bytes) {
    CBlob blob;
    blob.Append(bytes.data(), bytes.size());
    return blob;
}

// A token code: two bytes, low byte first.
inline Bytes Code(int32_t id) { return {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>((id >> 8) & 0xFF)}; }

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// --- writing into memory -------------------------------------------------------

// What `write` writes through a writer over a memory buffer, from `depth`.
inline CBlob WriteToBlob(const std::function<void(CWriter&)>& write, bool binary, int32_t depth = 0) {
    CBlob blob;
    {
        CWriter writer(std::make_unique<CMemoryFile>(blob, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        EXPECT_EQ(writer.IsBinary(), binary);
        writer.SetDepth(depth);
        write(writer);
    }
    return blob;
}

// An object written as a whole input (its top level, closing brace and all).
inline CBlob WriteToBlob(const CPersistent& object, bool binary) {
    return WriteToBlob([&](CWriter& w) { w.WriteTopLevel(object); }, binary);
}

inline std::string WriteText(const std::function<void(CWriter&)>& write, int32_t depth = 0) {
    return StringOf(WriteToBlob(write, false, depth));
}

inline std::string WriteText(const CPersistent& object) { return StringOf(WriteToBlob(object, false)); }

inline Bytes WriteBinary(const std::function<void(CWriter&)>& write, int32_t depth = 0) {
    const CBlob blob = WriteToBlob(write, true, depth);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

// --- reading from memory -------------------------------------------------------

// A memory file that reads its own copy of the bytes, so that a lexer can own
// it outright and nothing else has to outlive the lexer.
namespace data_test_detail {
struct SHeldBytes {
    CBlob held;
};
}  // namespace data_test_detail

class CHeldMemoryFile : private data_test_detail::SHeldBytes, public CMemoryFile {
public:
    CHeldMemoryFile(CBlob bytes, int32_t kind) : SHeldBytes{std::move(bytes)}, CMemoryFile(held, false, kind) {}
};

inline std::unique_ptr<CTextLexer> MemoryTextLexer(std::string_view text) {
    return std::make_unique<CTextLexer>(std::make_unique<CHeldMemoryFile>(BlobOf(text), CFile::KIND_TEXT));
}

inline std::unique_ptr<CBinaryLexer> MemoryBinaryLexer(const Bytes& bytes) {
    return std::make_unique<CBinaryLexer>(std::make_unique<CHeldMemoryFile>(BlobOf(bytes), CFile::KIND_BINARY));
}

// A reader over bytes held in memory.
class CInput {
public:
    static CInput Text(std::string_view text, const std::string& name = "memory") {
        return CInput(std::make_unique<CReader>(MemoryTextLexer(text), name));
    }
    static CInput Binary(const Bytes& bytes, const std::string& name = "message") {
        return CInput(std::make_unique<CReader>(MemoryBinaryLexer(bytes), name));
    }
    // Either form over a copy of a buffer, such as one a writer filled.
    static CInput Of(const CBlob& bytes, bool binary, const std::string& name = "memory") {
        std::unique_ptr<CLexer> lexer;
        if (binary)
            lexer = std::make_unique<CBinaryLexer>(std::make_unique<CHeldMemoryFile>(bytes, CFile::KIND_BINARY));
        else
            lexer = std::make_unique<CTextLexer>(std::make_unique<CHeldMemoryFile>(bytes, CFile::KIND_TEXT));
        return CInput(std::make_unique<CReader>(std::move(lexer), name));
    }

    CReader& operator*() { return *m_reader; }
    CReader* operator->() { return m_reader.get(); }

    // The errors as "<message> <token> <line>" lines, for compact comparisons.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const SReaderError& e : m_reader->GetErrors())
            out.push_back(e.message + " " + e.token + " " + std::to_string(e.line));
        return out;
    }

private:
    explicit CInput(std::unique_ptr<CReader> reader) : m_reader(std::move(reader)) {}

    std::unique_ptr<CReader> m_reader;
};

// Reads an object from a whole input (its top-level block); returns the errors.
inline std::vector<SReaderError> ReadFromBlob(CPersistent& object, const CBlob& input, bool binary) {
    CInput reader = CInput::Of(input, binary);
    object.Read(*reader);
    return reader->GetErrors();
}

inline std::vector<SReaderError> ReadFromText(CPersistent& object, std::string_view text) {
    return ReadFromBlob(object, BlobOf(text), false);
}

// A file that hands out its bytes through ReadBlock in pieces of at most
// `piece`, so that every token and line feed lands on a piece boundary
// somewhere.
class CPieceFile : public CFile {
public:
    CPieceFile(CBlob bytes, int32_t piece, int32_t kind)
        : CFile(kind, false, "pieces"), m_bytes(std::move(bytes)), m_piece(piece) {}
    uint8_t ReadChar() override { return m_pos < m_bytes.GetSize() ? m_bytes.GetData()[m_pos++] : 0xFF; }
    bool ReadAll(CBlob&) override { return false; }
    bool Read(void*, int32_t) override { return false; }
    bool ReadAllWide(CBlob&) override { return false; }
    int32_t ReadBlock(void* data, int32_t max) override {
        const size_t n = std::min({static_cast<size_t>(max), static_cast<size_t>(m_piece), m_bytes.GetSize() - m_pos});
        if (n > 0) std::memcpy(data, m_bytes.GetData() + m_pos, n);
        m_pos += n;
        return static_cast<int32_t>(n);
    }
    void WriteString(const std::string&) override {}
    void WriteLong(int32_t) override {}
    void WriteByte(uint8_t) override {}
    void WriteData(const void*, int32_t) override {}
    bool IsGood() override { return m_pos < m_bytes.GetSize(); }
    int32_t GetSize() override { return static_cast<int32_t>(m_bytes.GetSize()); }

private:
    CBlob m_bytes;
    size_t m_pos = 0;
    int32_t m_piece;
};

// Records every entry handed to it as "key=value". Keys named in `blocks`
// are read as nested recorders; keys in `unknown` go to the default handling
// ("Unexpected").
class CRecorder : public CPersistent {
public:
    std::vector<std::string> entries;
    std::set<std::string> unknown;
    std::set<std::string> blocks;
    std::map<std::string, std::unique_ptr<CRecorder>> children;
    int32_t readDone = 0;

    void ReadToken(CReader& reader, int32_t keyId) override {
        const std::string key = reader.GetKeyToken().GetString();
        if (unknown.count(key)) {
            CPersistent::ReadToken(reader, keyId);
            return;
        }
        if (blocks.count(key)) {
            auto& child = children[key];
            child = std::make_unique<CRecorder>();
            child->blocks = blocks;
            child->unknown = unknown;
            reader.ReadObject(*child);
            entries.push_back(key + "={}");
            return;
        }
        entries.push_back(key + "=" + reader.GetValueToken().GetString());
    }
    void OnReadDone() override { ++readDone; }
};
