#pragma once
// The objects the benchmark reads the generated file into and writes back:
// a file of named records, each with typed members and nested records.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/GregorianDate.h"
#include "data/Persistent.h"

class CBenchRecord : public CPersistent {
public:
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // How many records this one holds, itself included.
    size_t CountRecords() const;

private:
    struct SChild {
        int32_t keyId = 0;     // a keyword, or TOKEN_STRING for a data name
        std::string name;
        std::unique_ptr<CBenchRecord> record;
    };

    std::string m_name;
    int32_t m_type = 0;
    CFixedPoint m_value;
    float m_scale = 0.0f;
    bool m_hasScale = false;
    bool m_flag = false;
    int32_t m_owner = 0;
    std::string m_startDate;
    CGregorianDate m_date;
    std::array<float, 3> m_color{};
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::vector<SChild> m_children;

    friend class CBenchFile;
};

// The top level: named records.
class CBenchFile : public CPersistent {
public:
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    size_t CountRecords() const;

private:
    std::vector<CBenchRecord::SChild> m_records;
};
