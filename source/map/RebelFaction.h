#pragma once
// A rebel faction: rebels of one cause that hold provinces and field armies.
// So far the least the game state keeps: the faction's id (type 40, from the
// game's rebel counter) and its saved block, kept as read and written back
// whole, so a save passes its factions on until the rebels themselves come:
//
//   rebel_faction={ id={ id=3 type=40 } ... }
//
// The look-ups the provinces make find no faction until then; a province
// therefore changes no faction.
#include <cstdint>
#include <vector>

#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "data/Token.h"

class CProvince;
class CReader;
class CUnit;
class CWriter;

class CRebelFaction : public CPersistent {
public:
    static constexpr int32_t kIdType = 40;

    const CId& GetId() const { return m_id; }
    void SetId(const CId& id) { m_id = id; }

    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    void RemoveProvince(int32_t id);
    // The faction takes the province its army has won.
    void OnSiegeWon(CProvince& province);

    // The faction's day and month (the rebels' own work comes with the
    // rebels); the game state deletes a faction that reports itself finished
    // after its day.
    virtual void DailyUpdate() {}
    virtual void MonthlyUpdate() {}
    virtual bool IsFinished() const { return false; }

    // The id, then the kept entries as read.
    void WriteMembers(CWriter& writer) const override;
    // "id" (an id of type 40 numbered 1 .. 2^31 - 2; another is refused
    // with a log line and the faction keeps the null id); every other entry
    // is kept token by token.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The kept entries' tokens in order (keys, "=", values, braces).
    const std::vector<CToken>& GetKeptTokens() const { return m_kept; }

private:
    CId m_id;
    std::vector<int32_t> m_provinces;
    std::vector<CToken> m_kept;
};

// The faction present in the province (none yet).
CRebelFaction* FindRebelFactionInProvince(const CProvince& province);
// The faction a rebel unit belongs to (none yet).
CRebelFaction* FindRebelFactionOfUnit(const CUnit& unit);
