#include "map/MapFiles.h"

#include <memory>

#include "core/Exception.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "system/Log.h"

namespace {

class CEntryReader : public CPersistent {
public:
    explicit CEntryReader(const std::function<void(CReader&, int32_t)>& entry) : m_entry(entry) {}
    void ReadToken(CReader& reader, int32_t keyId) override { m_entry(reader, keyId); }

private:
    const std::function<void(CReader&, int32_t)>& m_entry;
};

}  // namespace

bool ReadMapDataFile(const std::string& path, const std::function<void(CReader&, const std::string&)>& entry) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CFileException&) {
        KT7_LOG(LOG_ERROR) << "Could not open map file " << path << "\n";
        return false;
    }
    const std::function<void(CReader&, int32_t)> byKey = [&entry](CReader& r, int32_t) {
        entry(r, r.GetKeyToken().GetString());
    };
    CEntryReader file(byKey);
    file.Read(*reader);
    return true;
}

bool ReadMapBlock(CReader& reader, const std::function<void(CReader&, int32_t)>& entry) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return false;
    }
    CEntryReader block(entry);
    block.Read(reader);
    return true;
}
