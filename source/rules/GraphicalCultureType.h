#pragma once
// Graphical culture types: families of graphics (city models, unit models,
// the city view) that countries and native types name. They are the bare
// names listed in "graphicalculturetype.txt" of the common folder, read once
// at start-up before the databases; the null type "noCultureType" (index 0)
// stands wherever no type was given.
//
//   latingfx
//   highlandgfx
//   ...
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/HashTable.h"
#include "data/Persistent.h"

class CReader;

class CGraphicalCultureType : public CPersistent {
public:
    // Registers the name as a keyword.
    CGraphicalCultureType(std::string name, int32_t index);

    // A type has no members of its own: nothing is written, every key read
    // is recorded as unexpected (the persistent default).
    void WriteMembers(CWriter&) const override {}

    int32_t GetTokenId() const { return m_tokenId; }
    const std::string& GetName() const { return m_name; }
    // 0 for the null type, then 1, 2, ... in file order.
    int32_t GetIndex() const { return m_index; }
    virtual bool IsValid() const { return true; }
    // The localised text of the name.
    virtual std::string GetDisplayName() const;

private:
    int32_t m_tokenId;
    std::string m_name;
    int32_t m_index;
};

// "noCultureType", index 0.
class CNullGraphicalCultureType : public CGraphicalCultureType {
public:
    CNullGraphicalCultureType() : CGraphicalCultureType("noCultureType", 0) {}
    bool IsValid() const override { return false; }
};

// The null type: made on first use, kept for the whole run (native types and
// countries point to it; no database deletes it).
CNullGraphicalCultureType* GetNullGraphicalCultureType();

class CGraphicalCultureDatabase {
public:
    CGraphicalCultureDatabase() = default;
    CGraphicalCultureDatabase(const CGraphicalCultureDatabase&) = delete;
    CGraphicalCultureDatabase& operator=(const CGraphicalCultureDatabase&) = delete;

    // Empties the database and fills it: the null type, then one type per
    // bare name of the input in order (a name listed twice makes two types,
    // the later one found by name). A key = value entry or a block is
    // logged and passed over whole.
    void Load(CReader& reader);
    // Empties the database and puts in the null type alone.
    void Reset();

    // The type whose name equals the text exactly (case-sensitive); of equal
    // names the one added last; null when there is none.
    const CGraphicalCultureType* Find(std::string_view name) const;
    // Indexes a type under its name, at the head of its chain.
    void Add(const CGraphicalCultureType* type);

    int32_t GetCount() const { return static_cast<int32_t>(m_index.GetCount()); }
    // The types in index order, the null type first.
    const std::vector<const CGraphicalCultureType*>& GetTypes() const { return m_types; }

private:
    CHashTable<const CGraphicalCultureType*> m_index;
    std::vector<const CGraphicalCultureType*> m_types;
    std::vector<std::unique_ptr<CGraphicalCultureType>> m_owned;
};

// The database, made empty on first use.
CGraphicalCultureDatabase& GetGraphicalCultureDatabase();
void DestroyGraphicalCultureDatabase();

// The named type; the null type for an empty name or one the database does
// not know.
const CGraphicalCultureType* FindGraphicalCultureTypeOrNull(std::string_view name);

// The start-up step: reads "graphicalculturetype.txt" of the common folder
// (the mod's copy where it has one). The countries' and native types' files
// name these types, so a file that cannot be opened throws CFileException
// (the database then holds the null type alone).
void LoadGraphicalCultureTypes();
