#pragma once
// Lookups over short vectors of (name, pointer) and (id, pointer) pairs, the
// tables the meta server keeps its channels, games and users in. Names are
// compared exactly; searches are linear.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

template <class T>
using CNamedEntries = std::vector<std::pair<std::string, T*>>;
template <class T>
using CIdEntries = std::vector<std::pair<uint32_t, T*>>;

// The pointer of the first pair of that name, or null.
template <class T>
T* FindNamedEntry(const CNamedEntries<T>& pairs, const std::string& name) {
    for (const auto& pair : pairs)
        if (pair.first == name) return pair.second;
    return nullptr;
}

template <class T>
bool ContainsNamedEntry(const CNamedEntries<T>& pairs, const std::string& name) {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == name; });
}

template <class T>
void AddNamedEntry(CNamedEntries<T>& pairs, const std::string& name, T* pointer) {
    pairs.emplace_back(name, pointer);
}

// Removes the last pair of that name, keeping the others' order; nothing
// when there is none.
template <class T>
void RemoveNamedEntry(CNamedEntries<T>& pairs, const std::string& name) {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->first != name) continue;
        pairs.erase(std::next(it).base());
        return;
    }
}

// The pointer of the first pair with that id, or null.
template <class T>
T* FindEntryById(const CIdEntries<T>& pairs, uint32_t id) {
    for (const auto& pair : pairs)
        if (pair.first == id) return pair.second;
    return nullptr;
}

// Removes the last pair with that id, keeping the others' order; nothing
// when there is none.
template <class T>
void RemoveEntryById(CIdEntries<T>& pairs, uint32_t id) {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->first != id) continue;
        pairs.erase(std::next(it).base());
        return;
    }
}
