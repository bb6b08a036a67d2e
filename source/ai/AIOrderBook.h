#pragma once
// The order book of an agent that times its armies' moves: one record per
// army (its id, the province it is to go to, the day it is due), kept in the
// order the records were made and found by the army's id through 511
// buckets. A record due in the future is a delayed move; one due today or
// earlier only marks the army as busy with its target until it is checked.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/ObjectId.h"
#include "rules/KT7Date.h"

// One order: the army, the target province (0 or below: none), the due day.
struct CAITimedEntry {
    CId unitId;
    int32_t targetProvinceId = 0;
    CKT7Date due;
    // The next record of the same bucket.
    CAITimedEntry* next = nullptr;
};

class CAIOrderBook {
public:
    static constexpr uint32_t kBucketCount = 511;
    // The id's bucket: its hash (type x 65536 + number, wrapping in 32 bits)
    // modulo 511.
    static uint32_t BucketOf(const CId& id) { return id.GetHash() % kBucketCount; }

    CAIOrderBook() = default;
    CAIOrderBook(const CAIOrderBook&) = delete;
    CAIOrderBook& operator=(const CAIOrderBook&) = delete;

    // The army's record, or null.
    CAITimedEntry* Find(const CId& unitId) const;
    // A new record at the end of the book, at the head of its bucket (the
    // caller makes sure the army has none yet).
    CAITimedEntry& Add(const CId& unitId, int32_t targetProvinceId, const CKT7Date& due);
    // Deletes the record (the first one of the book holding it).
    void Remove(CAITimedEntry& record);
    // Every record gone.
    void Clear();

    // The records in the order they were made.
    const std::vector<std::unique_ptr<CAITimedEntry>>& GetRecords() const { return m_records; }
    size_t GetCount() const { return m_records.size(); }
    bool IsEmpty() const { return m_records.empty(); }

private:
    std::vector<std::unique_ptr<CAITimedEntry>> m_records;
    std::array<CAITimedEntry*, kBucketCount> m_buckets{};
};
