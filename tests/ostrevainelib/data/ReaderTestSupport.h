#pragma once
// Readers over bytes held in memory, and an object that records what its read
// hands it, for the reader and persistent-object tests.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "system/Log.h"

// A reader together with the bytes it reads (which must outlive it).
class CInput {
public:
    static CInput Text(std::string_view text, const std::string& name = "memory") {
        CInput input;
        input.m_blob->Append(text.data(), text.size());
        input.m_reader = std::make_unique<CReader>(
            std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(*input.m_blob, false, CFile::KIND_TEXT)), name);
        return input;
    }
    static CInput Binary(const std::vector<uint8_t>& bytes, const std::string& name = "message") {
        CInput input;
        input.m_blob->Append(bytes.data(), bytes.size());
        input.m_reader = std::make_unique<CReader>(
            std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(*input.m_blob, false, CFile::KIND_BINARY)),
            name);
        return input;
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
    CInput() : m_blob(std::make_unique<CBlob>()) {}

    std::unique_ptr<CBlob> m_blob;
    std::unique_ptr<CReader> m_reader;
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

// Collects the log lines written while it lives.
class CLogCapture {
public:
    struct SLine {
        uint32_t channel;
        std::string file;
        int32_t line;
        std::string text;
    };

    CLogCapture() : m_lines(std::make_shared<std::vector<SLine>>()) { SetLogManager(new CCapture(m_lines)); }
    ~CLogCapture() { SetLogManager(nullptr); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    const std::vector<SLine>& Lines() const { return *m_lines; }

private:
    class CCapture : public CLogManager {
    public:
        explicit CCapture(std::shared_ptr<std::vector<SLine>> lines) : m_lines(std::move(lines)) {}
        void Write(uint32_t channel, const std::string& file, int32_t line, const std::string& text) override {
            m_lines->push_back({channel, file, line, text});
        }

    private:
        std::shared_ptr<std::vector<SLine>> m_lines;
    };

    std::shared_ptr<std::vector<SLine>> m_lines;
};
