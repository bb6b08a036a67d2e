#pragma once
// Missions: goals the game offers a country, read once at start-up from the
// files of the missions folder. A mission names the kind of target it aims at
// (none, a class of provinces or a class of countries), which targets qualify
// (allow), how likely each is to be picked (chance), when it is accomplished
// (success) or given up (abort), and what success gives (effect):
//   <name> = {
//       type = our_provinces           the target kind; none when left out
//       allow = { <conditions> }       a target qualifies (empty: always)
//       chance = { factor = 2 modifier = { factor = 0.5 <conditions> } }
//       success = { <conditions> }     empty: at once
//       abort = { <conditions> }       empty: never
//       effect = { <actions> }
//   }
// A block key given twice adds to what the first read. Any other key is
// passed over with its whole value and logged. The holding, choice and checks
// of a country's mission live with the countries (ActiveMission.h).
//
// The database keeps every mission in load order, the null mission
// "no_mission" first, and finds by name the one loaded last; a name loaded
// again is logged on the Error channel and kept.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/HashTable.h"
#include "data/Persistent.h"

class CAndTrigger;
class CEffect;
class CMeanTimeToHappen;
class CReader;

class CMission : public CPersistent {
public:
    // The target kinds, as their codes.
    enum ETargetType {
        TARGET_NONE = 0,
        TARGET_OUR_PROVINCES = 1,
        TARGET_NEIGHBOR_PROVINCES = 2,
        TARGET_EMPTY_PROVINCES = 3,
        TARGET_ENEMY_PROVINCES = 4,
        TARGET_SEA_ZONES = 5,
        TARGET_ALL_COTS = 6,
        TARGET_NEIGHBOR_COUNTRIES = 7,
        TARGET_RIVAL_COUNTRIES = 8,
        TARGET_THREAT_COUNTRIES = 9,
        TARGET_WAR_COUNTRIES = 10,
        TARGET_ELECTOR_COUNTRIES = 11,
    };

    explicit CMission(std::string name);
    ~CMission() override;
    CMission(const CMission&) = delete;
    CMission& operator=(const CMission&) = delete;

    const std::string& GetName() const { return m_name; }
    int32_t GetTargetType() const { return m_targetType; }
    const CMeanTimeToHappen& GetChance() const { return *m_chance; }
    const CAndTrigger& GetAbort() const { return *m_abort; }
    const CAndTrigger& GetAllow() const { return *m_allow; }
    const CAndTrigger& GetSuccess() const { return *m_success; }
    CEffect& GetEffect() const { return *m_effect; }

    // False only for the null mission.
    virtual bool IsRealMission() const { return true; }

    // The text keys: the name followed by "_title", "_desc" and "_header".
    std::string GetTitleKey() const { return m_name + "_title"; }
    std::string GetDescKey() const { return m_name + "_desc"; }
    std::string GetHeaderKey() const { return m_name + "_header"; }

    void ReadToken(CReader& reader, int32_t keyId) override;

    // The code of a target kind's keyword id; 0 for any other id.
    static int32_t TargetTypeOfKeyword(int32_t keywordId);

private:
    std::string m_name;
    int32_t m_targetType = TARGET_NONE;
    std::unique_ptr<CMeanTimeToHappen> m_chance;
    std::unique_ptr<CAndTrigger> m_abort;
    std::unique_ptr<CAndTrigger> m_allow;
    std::unique_ptr<CAndTrigger> m_success;
    std::unique_ptr<CEffect> m_effect;
};

// The one mission that stands for none ("no_mission", empty blocks), made on
// first use.
CMission& GetNullMission();

class CMissionDatabase {
public:
    CMissionDatabase();
    ~CMissionDatabase();
    CMissionDatabase(const CMissionDatabase&) = delete;
    CMissionDatabase& operator=(const CMissionDatabase&) = delete;

    // Empties the database down to the null mission, then reads the files in
    // the order given (the game's, then the mod's), logging
    // "Missions loaded <path>' #<n>" on the Setup channel after each.
    void Load(const std::vector<std::string>& paths);
    // Reads one file's missions; answers how many were read.
    int32_t LoadFile(CReader& reader, const std::string& path);
    // Only the null mission.
    void Clear();

    // The mission of exactly that name loaded last, or null.
    const CMission* Find(const std::string& name) const;
    // Every mission in load order, the null mission first.
    const std::vector<const CMission*>& GetEntries() const { return m_entries; }

private:
    void Add(const CMission* mission);

    struct SNamedMission {
        const CMission* m_mission;
    };
    CHashTable<SNamedMission> m_index;
    std::vector<const CMission*> m_entries;
    std::vector<std::unique_ptr<CMission>> m_owned;
};

// The database, made (with the null mission) on first use;
// DestroyMissionDatabase frees it (program end, tests).
CMissionDatabase& GetMissionDatabase();
void DestroyMissionDatabase();
