/*
 * Feeds the map's text data files to callers and maps whole files into memory. Opening a data file
 * gives a reader whose top-level entries go to the caller's handler, and a handler can pass the
 * reader back to have a nested block's entries delivered the same way. The mapped file either
 * holds a complete mapping or stays empty, so a caller has to test its data pointer before use.
 */
#include "map/MapFiles.h"

#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A reference, not a copy: the function has to outlive this object. That is why
    // ReadMapDataFile keeps its wrapper in a named local instead of passing the lambda straight
    // in.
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
    // Outside the try block, so a CFileException thrown while entries are read is not reported as
    // a failure to open.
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

CMappedMapFile::CMappedMapFile(const std::string& resolvedPath) {
    const int fd = ::open(resolvedPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        Map(fd, static_cast<size_t>(status.st_size));
    // The mapping outlives the descriptor.
    ::close(fd);
}

// The descriptor stays the caller's: it is not closed here.
CMappedMapFile::CMappedMapFile(int fd, size_t size) { Map(fd, size); }

void CMappedMapFile::Map(int fd, size_t size) {
    if (size == 0) return;
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) return;
    m_data = static_cast<const uint8_t*>(data);
    m_size = size;
}

CMappedMapFile::~CMappedMapFile() {
    if (m_data) ::munmap(const_cast<uint8_t*>(m_data), m_size);
}
