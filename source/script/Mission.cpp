/*
 * Reads mission blocks into objects and keeps them in a database that can be searched by name.
 * LoadFile creates a mission for each named block, registers it and then lets the mission read its
 * own entries through ReadToken. The database owns the loaded missions in one list, while the
 * load-order list and the hash index hold plain pointers to them, so all three must be emptied
 * together. The null mission is owned by none of them and is put back first after each Clear.
 */
#include "script/Mission.h"

#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/MeanTimeToHappen.h"
#include "script/ScriptFiles.h"
#include "system/Log.h"

namespace {

// Goes through the ordinary constructor, so its blocks exist but are empty and its getters work
// like those of a loaded mission; only IsRealMission tells it apart.
class CNullMission : public CMission {
public:
    CNullMission() : CMission("no_mission") {}
    bool IsRealMission() const override { return false; }
};

// Holds the single database for both GetMissionDatabase and DestroyMissionDatabase; being local to
// the function, it is ready whenever the first caller arrives.
std::unique_ptr<CMissionDatabase>& MissionDatabaseSlot() {
    static std::unique_ptr<CMissionDatabase> database;
    return database;
}

}  // namespace

// --- a mission --------------------------------------------------------------------------------

CMission::CMission(std::string name)
    : m_name(std::move(name)),
      m_chance(std::make_unique<CMeanTimeToHappen>()),
      m_abort(std::make_unique<CAndTrigger>()),
      m_allow(std::make_unique<CAndTrigger>()),
      m_success(std::make_unique<CAndTrigger>()),
      m_effect(std::make_unique<CEffect>()) {}

// Defined here because the header only forward-declares the trigger, effect and chance types, and
// unique_ptr needs them complete to delete them.
CMission::~CMission() = default;

int32_t CMission::TargetTypeOfKeyword(int32_t keywordId) {
    switch (keywordId) {
        case KW_OUR_PROVINCES: return TARGET_OUR_PROVINCES;
        case KW_NEIGHBOR_PROVINCES: return TARGET_NEIGHBOR_PROVINCES;
        case KW_EMPTY_PROVINCES: return TARGET_EMPTY_PROVINCES;
        case KW_ENEMY_PROVINCES: return TARGET_ENEMY_PROVINCES;
        case KW_SEA_ZONES: return TARGET_SEA_ZONES;
        case KW_ALL_COTS: return TARGET_ALL_COTS;
        case KW_NEIGHBOR_COUNTRIES: return TARGET_NEIGHBOR_COUNTRIES;
        case KW_RIVAL_COUNTRIES: return TARGET_RIVAL_COUNTRIES;
        case KW_THREAT_COUNTRIES: return TARGET_THREAT_COUNTRIES;
        case KW_WAR_COUNTRIES: return TARGET_WAR_COUNTRIES;
        case KW_ELECTOR_COUNTRIES: return TARGET_ELECTOR_COUNTRIES;
        default: return TARGET_NONE;
    }
}

void CMission::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE:
            if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();  // a block where the kind belongs
                return;
            }
            // A keyword token's type is its keyword id, so it can be looked up directly. A word
            // that names no target kind sets the type back to none, even after an earlier valid
            // type entry.
            m_targetType = TargetTypeOfKeyword(reader.GetValueToken().GetType());
            return;
        case KW_ALLOW: m_allow->Read(reader); return;
        case KW_SUCCESS: m_success->Read(reader); return;
        case KW_ABORT: m_abort->Read(reader); return;
        case KW_CHANCE: m_chance->Read(reader); return;
        case KW_EFFECT: m_effect->Read(reader); return;
        // Anything else is passed over with its whole value: read as the
        // mission's own entries, an unknown block's contents would end the
        // mission early and turn its remaining keys into missions.
        default: reader.ReportUnexpected(); return;
    }
}

CMission& GetNullMission() {
    // Lives outside the database, so a pointer to it stays good through Clear and
    // DestroyMissionDatabase.
    static CNullMission mission;
    return mission;
}

// --- the database ----------------------------------------------------------------------------

CMissionDatabase::CMissionDatabase() : m_index(CHashTable<SNamedMission>::kDatabaseBuckets) { Clear(); }

CMissionDatabase::~CMissionDatabase() = default;

void CMissionDatabase::Clear() {
    m_index = CHashTable<SNamedMission>(CHashTable<SNamedMission>::kDatabaseBuckets);
    m_entries.clear();
    // Frees the loaded missions: pointers obtained earlier from Find or GetEntries are dangling
    // after this, except the one to the null mission.
    m_owned.clear();
    Add(&GetNullMission());
}

void CMissionDatabase::Add(const CMission* mission) {
    m_entries.push_back(mission);
    m_index.Add(HashString(mission->GetName()), SNamedMission{mission});
}

const CMission* CMissionDatabase::Find(const std::string& name) const {
    // Different names can share a hash, so the full name is compared as well.
    const SNamedMission* found = m_index.Find(
        HashString(name), [&name](const SNamedMission& entry) { return entry.m_mission->GetName() == name; });
    return found ? found->m_mission : nullptr;
}

int32_t CMissionDatabase::LoadFile(CReader& reader, const std::string& path) {
    int32_t count = 0;
    while (!reader.AtEndOfFile()) {
        if (reader.AtBlockEnd()) {
            // A stray closing brace at the top level.
            LogLine(LOG_ERROR, "mission", 2) << "Stray '}' at line " << reader.GetLine() << " in " << path << "\n";
            // Nothing else in this branch moves the reader; without this step the loop would meet
            // the same brace forever.
            reader.Advance();
            continue;
        }
        if (!reader.NextToken()) continue;
        if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
            // A value where a mission's block belongs is no mission.
            LogLine(LOG_ERROR, "mission", 2) << "Mission '" << reader.GetKeyToken().GetString()
                                             << "' without a block at line " << reader.GetLine() << " in " << path
                                             << "\n";
            continue;
        }
        const std::string name = reader.GetKeyToken().GetString();
        // The null mission is in the index too, so a block named no_mission is reported here as a
        // duplicate. Reporting does not stop the load: a file with A, B and A adds three entries
        // and counts 3.
        if (Find(name))
            LogLine(LOG_ERROR, "mission", 1) << "Duplicate mission tag '" << name << "' in " << path << "\n";
        // Each mission has its own allocation, so the plain pointers in the index and the entry
        // list stay good when this vector grows.
        m_owned.push_back(std::make_unique<CMission>(name));
        CMission& mission = *m_owned.back();
        // Added before its block is read: its own conditions find it.
        Add(&mission);
        mission.Read(reader);
        ++count;
    }
    return count;
}

void CMissionDatabase::Load(const std::vector<std::string>& paths) {
    Clear();
    // LoadFile only adds, so the missions of all the paths gather in one database after the single
    // Clear above.
    ReadScriptFiles(paths, {"mission", 3, 4, "Missions"},
                    [this](CReader& reader, const std::string& path) { return LoadFile(reader, path); });
}

CMissionDatabase& GetMissionDatabase() {
    std::unique_ptr<CMissionDatabase>& database = MissionDatabaseSlot();
    // After DestroyMissionDatabase this makes a new database with only the null mission in it;
    // references taken before then no longer hold.
    if (!database) database = std::make_unique<CMissionDatabase>();
    return *database;
}

void DestroyMissionDatabase() { MissionDatabaseSlot().reset(); }
