#pragma once
// Small persistent records that game objects keep in lists: a province with a
// value, and an id with a text key and a value. Keys a record does not know
// are passed over without an error.
#include <cstdint>
#include <string>

#include "data/Persistent.h"

class CProvinceValue : public CPersistent {
public:
    CProvinceValue() = default;
    CProvinceValue(int32_t id, int32_t value) : m_id(id), m_value(value) {}

    int32_t GetId() const { return m_id; }
    int32_t GetValue() const { return m_value; }
    void SetId(int32_t id) { m_id = id; }
    void SetValue(int32_t value) { m_value = value; }

    // id=<id>, value=<value>
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_id = 0;  // a province id
    int32_t m_value = 0;
};

class CStringIntInt : public CPersistent {
public:
    CStringIntInt() = default;
    CStringIntInt(int32_t id, std::string key, int32_t value) : m_id(id), m_key(std::move(key)), m_value(value) {}

    int32_t GetId() const { return m_id; }
    const std::string& GetKey() const { return m_key; }
    int32_t GetValue() const { return m_value; }
    void SetId(int32_t id) { m_id = id; }
    void SetKey(const std::string& key) { m_key = key; }
    void SetValue(int32_t value) { m_value = value; }

    // key="<key>", id=<id>, value=<value>
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_id = 0;
    std::string m_key;
    int32_t m_value = 0;
};
