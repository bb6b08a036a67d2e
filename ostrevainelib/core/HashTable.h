#pragma once
// The engine's chained hash table: a fixed number of buckets, each a singly
// linked chain with new nodes at its head, so a lookup finds the value added
// last among equal keys. The caller picks the hash; the bucket is hash mod the
// bucket count. Iteration is by bucket index, then chain order: deterministic.
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <vector>

template <class T>
class CHashTable {
public:
    static constexpr uint32_t kDatabaseBuckets = 511;
    static constexpr uint32_t kRegistryBuckets = 8191;

    explicit CHashTable(uint32_t bucketCount = kDatabaseBuckets) : m_buckets(bucketCount ? bucketCount : 1) {}

    uint32_t GetBucketCount() const { return static_cast<uint32_t>(m_buckets.size()); }
    size_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    uint32_t BucketOf(uint32_t hash) const { return hash % GetBucketCount(); }

    // Adds at the head of the hash's bucket.
    T& Add(uint32_t hash, T value) {
        auto& chain = m_buckets[BucketOf(hash)];
        chain.push_front(std::move(value));
        ++m_count;
        return chain.front();
    }

    // The first value in the hash's bucket for which pred(value) holds, or null.
    template <class Pred>
    T* Find(uint32_t hash, Pred pred) {
        for (auto& v : m_buckets[BucketOf(hash)])
            if (pred(v)) return &v;
        return nullptr;
    }
    template <class Pred>
    const T* Find(uint32_t hash, Pred pred) const {
        for (const auto& v : m_buckets[BucketOf(hash)])
            if (pred(v)) return &v;
        return nullptr;
    }

    // Removes the first value in the hash's bucket for which pred(value) holds.
    template <class Pred>
    bool Remove(uint32_t hash, Pred pred) {
        auto& chain = m_buckets[BucketOf(hash)];
        for (auto prev = chain.before_begin(), it = chain.begin(); it != chain.end(); prev = it, ++it) {
            if (pred(*it)) {
                chain.erase_after(prev);
                --m_count;
                return true;
            }
        }
        return false;
    }

    // Visits every value: buckets in index order, each chain from its head.
    template <class F>
    void ForEach(F f) {
        for (auto& chain : m_buckets)
            for (auto& v : chain) f(v);
    }
    template <class F>
    void ForEach(F f) const {
        for (const auto& chain : m_buckets)
            for (const auto& v : chain) f(v);
    }

    void Clear() {
        for (auto& chain : m_buckets) chain.clear();
        m_count = 0;
    }

private:
    std::vector<std::forward_list<T>> m_buckets;
    size_t m_count = 0;
};
