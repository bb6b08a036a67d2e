#pragma once
// Native types: the natives of a group of uncolonised provinces, with the
// graphical culture of their models, the unit type they fight with and the
// provinces they live in. Read once at start-up from "natives.txt" of the
// common folder, after the map; loading stamps every listed province with its
// type through the stamp function the caller gives (the map lies above the
// rules, so the rules never reach into it themselves).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "rules/Database.h"

class CGraphicalCultureType;
class CSubUnitDefinition;

class CNativeType : public CPersistent {
public:
    CNativeType(std::string name, int32_t index);

    void WriteMembers(CWriter&) const override {}
    // Keys: graphics, provinces, unit; other keys are passed over silently.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}
    virtual bool IsValid() const { return true; }

    int32_t GetTokenId() const { return m_tokenId; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    int32_t GetIndex() const { return m_index; }
    // The graphical culture type "graphics" names; the null type
    // ("noCultureType") when it names none (never null).
    const CGraphicalCultureType* GetGraphicalCulture() const { return m_graphics; }
    // The unit type the natives fight with: the one "unit" names, the null
    // unit type when it names none (never null).
    const CSubUnitDefinition* GetUnitType() const { return m_unit; }
    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }

private:
    int32_t m_tokenId;
    std::string m_name;
    std::string m_displayName;
    int32_t m_index;
    const CGraphicalCultureType* m_graphics;
    const CSubUnitDefinition* m_unit;
    std::vector<int32_t> m_provinces;
};

// "noNativeType", index 0: every province template starts with it.
class CNullNativeType : public CNativeType {
public:
    CNullNativeType() : CNativeType("noNativeType", 0) {}
};

CNullNativeType* GetNullNativeType();

class CNativeTypeDatabase : public CDatabase<CNativeType> {
public:
    // Gives province `id` the type; answers false when there is no such
    // province (the id is then reported and skipped).
    using CStamp = std::function<bool(int32_t id, CNativeType* type)>;

    // Empties the database, puts the null type first, reads the types in file
    // order, stamps their provinces (later types win) and dumps one setup
    // line per type. The types of an earlier load are freed: the provinces
    // they were stamped onto are stamped with the null type first, so the
    // stamp given must reach the same provinces as the earlier one.
    void Load(CReader& reader, const CStamp& stamp);
    // Opens the file; a missing file logs on the Error channel and loads an
    // empty list (the null type alone). False when the file was missing.
    bool LoadFile(const std::string& path, const CStamp& stamp);

private:
    // Takes the loaded types back from their provinces, then empties the
    // database down to the null type.
    void Restart(const CStamp& stamp);
};

CNativeTypeDatabase* GetNativeTypeDatabase();
// Frees the database and its types: whatever was stamped with them (the map's
// province templates) must be gone first.
void DestroyNativeTypeDatabase();
