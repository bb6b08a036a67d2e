#include "system/Log.h"

#include <iterator>
#include <locale>

#include "core/HashTable.h"

namespace {

// Channel records, keyed by id mod 511; a later record of an id goes in front
// of an earlier one. The engine's and the game's channels are filled in on
// first use, so they have their names before any line is written, whatever the
// order in which static data of the program is set up.
class CChannelTable {
public:
    CChannelTable() : m_table(CHashTable<CLogChannel*>::kDatabaseBuckets) {
        static const struct {
            uint32_t id;
            const char* name;
        } kChannels[] = {
            {LOG_KERNEL_DEBUG, "Kernel Debug"},
            {LOG_KERNEL_COARSE, "Kernel Coarse"},
            {LOG_KERNEL_FINE, "Kernel Fine"},
            {LOG_KERNEL_RELEASE, "Kernel Release"},
            {LOG_METASERVER, "Metaserver"},
            {LOG_RANDOM, "Random"},
            {LOG_SYSTEM_DEBUG, "System Debug"},
            {LOG_SYSTEM_COARSE, "System Coarse"},
            {LOG_CLOCK_DEBUG, "Clock Debug"},
            {LOG_CLOCK_COARSE, "Clock Coarse"},
            {LOG_CLOCK_FINE, "Clock Fine"},
            {LOG_SYSTEM_INTERFACE, "System Interface"},
            {LOG_MESSAGING_DEBUG, "Messaging debug"},
            {LOG_APPLICATION_DEBUG, "Application debug"},
            {LOG_OSTREVAINE_ERROR, "Ostrevaine Error"},
            {LOG_TEXT_WARNINGS, "Text warnings"},
            {LOG_SETUP, "Setup"},
            {LOG_AI, "AI"},
            {LOG_GAME, "Game"},
            {LOG_ERROR, "Error"},
            {LOG_MEMORY, "Memory"},
            {LOG_TIMING, "Timing"},
        };
        static_assert(std::size(kChannels) == kBuiltInCount);
        for (size_t i = 0; i < kBuiltInCount; ++i) {
            m_builtIn[i].id = kChannels[i].id;
            m_builtIn[i].name = kChannels[i].name;
            Add(m_builtIn[i]);
        }
    }

    void Add(CLogChannel& record) { m_table.Add(record.id, &record); }

    const CLogChannel* Find(uint32_t id) const {
        const auto* found = m_table.Find(id, [id](const CLogChannel* record) { return record->id == id; });
        return found ? *found : nullptr;
    }

private:
    static constexpr size_t kBuiltInCount = 22;
    CLogChannel m_builtIn[kBuiltInCount];
    CHashTable<CLogChannel*> m_table;
};

CChannelTable& GetChannelTable() {
    // Never destroyed: a line written while the program's static objects are
    // torn down still finds its channel.
    static CChannelTable& table = *new CChannelTable;
    return table;
}

// The installed manager; null means "none installed", answered by the shared
// null manager, which is never deleted.
CLogManager* g_logManager = nullptr;

CLogManager& GetNullLogManager() {
    static CNullLogManager& manager = *new CNullLogManager;
    return manager;
}

}  // namespace

CLogStream::CLogStream(CLogManager* manager, std::string sourceFile, int32_t line, uint32_t channel)
    : m_manager(manager), m_sourceFile(std::move(sourceFile)), m_line(line), m_channel(channel) {
    // Numbers on log lines are written the same on every machine.
    imbue(std::locale::classic());
}

void CLogStream::Emit() {
    std::string text = str();
    str(std::string());
    if (m_manager) m_manager->Write(m_channel, m_sourceFile, m_line, text);
}

CLogStream* OpenLogStream(const std::string& sourceFile, int32_t line, uint32_t channel) {
    return new CLogStream(GetLogManager(), sourceFile, line, channel);
}

void CloseLogStream(CLogStream* stream) {
    if (!stream) return;
    // Logging must never take the program down: a line that cannot be written
    // is dropped. (This runs from LogLine's destructor, where an escaping
    // exception would end the process.)
    try {
        stream->Emit();
    } catch (...) {
    }
    delete stream;
}

CLogManager* GetLogManager() {
    if (!g_logManager) return &GetNullLogManager();
    return g_logManager;
}

void SetLogManager(CLogManager* manager) {
    CLogManager* previous = g_logManager;
    g_logManager = manager;
    if (previous && previous != manager && previous != &GetNullLogManager()) delete previous;
}

void RegisterLogChannel(CLogChannel& record, uint32_t id, const std::string& name) {
    record.id = id;
    record.name = name;
    GetChannelTable().Add(record);
}

const CLogChannel* FindLogChannel(uint32_t id) { return GetChannelTable().Find(id); }
