#pragma once
// A mercenary company a country could hire: a unit type and the province it
// comes from. Each country keeps a list of them, refills it now and then and
// saves it as "mercenary" blocks.
#include <cstdint>
#include <memory>

#include "data/Persistent.h"

class CProvince;
class CReader;
class CSubUnitDefinition;
class CWriter;

class CPossibleMercenary : public CPersistent {
public:
    // No home, the null unit type.
    CPossibleMercenary();

    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    const CSubUnitDefinition* GetUnitType() const { return m_unitType; }
    void SetUnitType(const CSubUnitDefinition* unitType) { m_unitType = unitType; }

    // home = the province's id, type = the unit type's name.
    void WriteMembers(CWriter& writer) const override;
    // type: the unit type of that name, else the null unit type; home: the
    // map's province of that id (none outside the table); any other key is
    // passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Reads one "mercenary" block. Every user of an offer needs its home: a
    // block without one, or with an id outside the province table, is logged
    // and dropped (null).
    static std::unique_ptr<CPossibleMercenary> ReadOffer(CReader& reader);

private:
    CProvince* m_home = nullptr;
    const CSubUnitDefinition* m_unitType;
    // The home id as read, for the log line of a dropped offer.
    int32_t m_homeRead = 0;
    bool m_hasHomeKey = false;
};
