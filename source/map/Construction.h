#pragma once
// Something being built in a province: a building, units, a colony or a
// mission. So far only what the province asks of it: its kind (the type
// keyword it is saved under), the country building it, when it completes,
// and whether it is military. The four kinds with their progress, costs and
// saves come with the constructions.
#include <cstdint>

#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CProvince;

class CConstruction {
public:
    // type: KW_COLONY_CONSTRUCTION, KW_BUILDING_CONSTRUCTION,
    // KW_MILITARY_CONSTRUCTION or KW_MISSIONARY_CONSTRUCTION.
    CConstruction(int32_t type, const CCountryTag& country, const CKT7Date& completion)
        : m_type(type), m_country(country), m_completion(completion) {}
    virtual ~CConstruction() = default;

    int32_t GetType() const { return m_type; }
    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    const CKT7Date& GetCompletionDate() const { return m_completion; }
    bool IsMilitary() const;
    CProvince* GetLocation() const { return m_location; }
    // The province the construction stands in.
    void AttachTo(CProvince* province) { m_location = province; }

private:
    int32_t m_type;
    CCountryTag m_country;
    CKT7Date m_completion;
    CProvince* m_location = nullptr;
};
