#pragma once
// The object the fuzz targets read into: one member per typed read of the
// reader (strings with and without line breaks, yes/no, whole numbers signed,
// unsigned and 16-bit, digits, fixed point, floats, vectors, points, ids,
// blobs, dates), chat messages of every kind, data-name keys and nested
// objects. It writes back everything the writer has a form for.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Blob.h"
#include "core/FixedPoint.h"
#include "data/ChatMessage.h"
#include "data/GregorianDate.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"

class CFuzzObject : public CPersistent {
public:
    // Nested objects deeper than this are recorded as unexpected and skipped.
    static constexpr int32_t kMaxDepth = 16;

    explicit CFuzzObject(int32_t depth = 0) : m_depth(depth) {}

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override { ++m_readDone; }

    int32_t GetReadDoneCount() const { return m_readDone; }

    // Members are public: the seeds fill them directly.
    CId m_id;
    uint32_t m_type = 0;
    uint16_t m_size = 0;
    int8_t m_digit = 0;
    CFixedPoint m_value;
    float m_scale = 0.0f;
    int32_t m_x = 0;
    bool m_flag = false;
    std::string m_name;
    std::string m_text;
    int32_t m_pointX = 0;
    int32_t m_pointY = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    std::array<float, 3> m_color{};
    std::array<float, 4> m_diffuse{};
    CBlob m_data;
    CGregorianDate m_date;
    bool m_hasDate = false;
    std::vector<std::unique_ptr<CChatMessage>> m_messages;
    std::vector<std::pair<std::string, CFixedPoint>> m_named;
    std::vector<std::unique_ptr<CFuzzObject>> m_children;

private:
    int32_t m_depth;
    int32_t m_readDone = 0;
};
