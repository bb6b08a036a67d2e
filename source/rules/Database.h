#pragma once
// The name-keyed database every kind of rule record lives in: a chained hash
// table of 511 buckets keyed by the entry's name (new entries at the head of
// their chain, so among equal names the entry added last is found) plus a
// vector of the listed entries in load order.
//
// Usually the index and the vector hold the same records (T == TListed). Some
// databases list something else than they index: the culture database indexes
// cultures but lists culture groups. Both shapes use this one template.
//
// Ownership: entries handed over as std::unique_ptr belong to the database
// and die with it, in load order. Entries handed over as plain pointers (a
// shared null record, cultures owned by their group) are never deleted here.
//
// Loading is not part of the template: each record type has its own load
// function that fills a database through Add/Append/Index.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/HashTable.h"

// Logs on the Error channel that an index lies outside a database's entries,
// with the name of the entry answered instead (empty for none).
void LogIndexOutOfRange(int64_t index, size_t count, const std::string& answer);

template <class T, class TListed = T>
class CDatabase {
public:
    using Entry = T;
    using ListedEntry = TListed;

    CDatabase() : m_index(CHashTable<SIndexEntry>::kDatabaseBuckets) {}
    ~CDatabase() { Clear(); }

    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // The entry whose name equals the text exactly (case-sensitive); the one
    // added last among equal names; null when there is none.
    T* Find(std::string_view name) const {
        const SIndexEntry* found =
            m_index.Find(HashString(name), [name](const SIndexEntry& e) { return e.name == name; });
        return found ? found->entry : nullptr;
    }

    // Entry i in load order. Indexes come from saves and messages too: one
    // outside the vector is logged and answers the null entry (null when the
    // database has none).
    TListed* GetByIndex(int64_t i) const {
        if (i >= 0 && static_cast<uint64_t>(i) < m_entries.size()) return m_entries[static_cast<size_t>(i)];
        LogIndexOutOfRange(i, m_entries.size(), m_nullName);
        return m_nullEntry;
    }
    // The shared null record that GetByIndex answers for an index outside
    // the vector; kept when the database is emptied.
    void SetNullEntry(TListed* entry) {
        m_nullEntry = entry;
        m_nullName = entry ? MakeKey(*entry) : std::string();
    }
    const std::vector<TListed*>& GetEntries() const { return m_entries; }
    size_t GetCount() const { return m_entries.size(); }
    size_t GetIndexCount() const { return m_index.GetCount(); }

    // Takes an entry into the database's keeping: appended to the vector and
    // indexed under its name (T and TListed the same, T::GetName()).
    TListed* Add(std::unique_ptr<TListed> entry) {
        TListed* raw = Append(std::move(entry));
        Index(MakeKey(*raw), raw);
        return raw;
    }
    // Lists and indexes an entry that someone else owns (a shared null record).
    TListed* AddUnowned(TListed* entry) {
        AppendUnowned(entry);
        Index(MakeKey(*entry), entry);
        return entry;
    }

    // The vector alone: an owned or a borrowed entry.
    TListed* Append(std::unique_ptr<TListed> entry) {
        TListed* raw = entry.get();
        m_owned.push_back(std::move(entry));
        m_entries.push_back(raw);
        return raw;
    }
    TListed* AppendUnowned(TListed* entry) {
        m_entries.push_back(entry);
        return entry;
    }

    // The name index alone, at the head of the name's chain; never owning.
    void Index(const std::string& name, T* entry) { m_index.Add(HashString(name), SIndexEntry{name, entry}); }

    // Empties the name index; no entry is deleted.
    void ClearIndex() { m_index.Clear(); }

    // Empties both; deletes the owned entries in load order.
    void Clear() {
        m_index.Clear();
        m_entries.clear();
        for (auto& owned : m_owned) owned.reset();
        m_owned.clear();
    }

    // The key an entry is indexed under: a copy of its name.
    template <class U>
    static std::string MakeKey(const U& entry) {
        return std::string(entry.GetName());
    }

private:
    struct SIndexEntry {
        std::string name;
        T* entry;
    };

    CHashTable<SIndexEntry> m_index;
    std::vector<TListed*> m_entries;
    std::vector<std::unique_ptr<TListed>> m_owned;
    TListed* m_nullEntry = nullptr;
    std::string m_nullName;
};
