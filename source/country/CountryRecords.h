#pragma once
// Small persistent records that tie a value to a country: a country with a
// whole number, with a float, with a date, and an id with a country and a
// date. A record finds its country by the tag text it reads, in any case;
// an unknown text gives the empty tag "---". Keys a record does not know are
// passed over without an error.
#include <cstdint>

#include "rules/CountryTag.h"
#include "data/Persistent.h"
#include "rules/KT7Date.h"

class CCountryValue : public CPersistent {
public:
    CCountryValue() = default;
    CCountryValue(const CCountryTag& id, int32_t value) : m_id(id), m_value(value) {}

    const CCountryTag& GetId() const { return m_id; }
    int32_t GetValue() const { return m_value; }
    void SetId(const CCountryTag& id) { m_id = id; }
    void SetValue(int32_t value) { m_value = value; }

    // id="<tag>", value=<value>
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CCountryTag m_id;
    int32_t m_value = 0;
};

class CCountryFloat : public CPersistent {
public:
    CCountryFloat() = default;
    CCountryFloat(const CCountryTag& id, float value) : m_id(id), m_value(value) {}

    const CCountryTag& GetId() const { return m_id; }
    float GetValue() const { return m_value; }
    void SetId(const CCountryTag& id) { m_id = id; }
    void SetValue(float value) { m_value = value; }

    // id="<tag>", value=<value with six decimals>
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CCountryTag m_id;
    float m_value = 0.0f;
};

class CCountryDate : public CPersistent {
public:
    CCountryDate() = default;
    CCountryDate(const CCountryTag& id, const CKT7Date& date) : m_id(id), m_date(date) {}

    const CCountryTag& GetId() const { return m_id; }
    const CKT7Date& GetDate() const { return m_date; }
    void SetId(const CCountryTag& id) { m_id = id; }
    void SetDate(const CKT7Date& date) { m_date = date; }

    // id="<tag>", date={ ... }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CCountryTag m_id;
    CKT7Date m_date;
};

class CCountryIntDate : public CPersistent {
public:
    CCountryIntDate() = default;
    CCountryIntDate(int32_t id, const CCountryTag& country, const CKT7Date& date)
        : m_id(id), m_country(country), m_date(date) {}

    int32_t GetId() const { return m_id; }
    const CCountryTag& GetCountry() const { return m_country; }
    const CKT7Date& GetDate() const { return m_date; }
    void SetId(int32_t id) { m_id = id; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    void SetDate(const CKT7Date& date) { m_date = date; }

    // id=<id>, country="<tag>", date={ ... }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_id = 0;
    CCountryTag m_country;
    CKT7Date m_date;
};
