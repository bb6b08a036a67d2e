/*
 * Keeps each record in two structures: m_records owns it and holds the order of making, while the
 * bucket chains link the same records by raw pointer for lookup. Add and Remove must change both
 * together.
 */
#include "ai/AIOrderBook.h"

#include <algorithm>

CAITimedEntry* CAIOrderBook::Find(const CId& unitId) const {
    for (CAITimedEntry* record = m_buckets[BucketOf(unitId)]; record; record = record->next)
        if (record->unitId == unitId) return record;
    return nullptr;
}

CAITimedEntry& CAIOrderBook::Add(const CId& unitId, int32_t targetProvinceId, const CKT7Date& due) {
    auto record = std::make_unique<CAITimedEntry>();
    record->unitId = unitId;
    record->targetProvinceId = targetProvinceId;
    record->due = due;
    CAITimedEntry*& head = m_buckets[BucketOf(unitId)];
    record->next = head;
    head = record.get();
    m_records.push_back(std::move(record));
    return *m_records.back();
}

void CAIOrderBook::Remove(CAITimedEntry& record) {
    // Unlinked before the erase below, which deletes the record and leaves the caller's reference
    // dangling. Walking the links themselves lets the head and later records be unlinked alike.
    for (CAITimedEntry** link = &m_buckets[BucketOf(record.unitId)]; *link; link = &(*link)->next)
        if (*link == &record) {
            *link = record.next;
            break;
        }
    const auto it = std::find_if(m_records.begin(), m_records.end(),
                                 [&record](const std::unique_ptr<CAITimedEntry>& held) { return held.get() == &record; });
    if (it != m_records.end()) m_records.erase(it);
}

void CAIOrderBook::Clear() {
    m_buckets.fill(nullptr);
    m_records.clear();
}
