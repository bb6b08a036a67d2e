#pragma once
// Advisor types: the kinds of court advisor. A type is the set of modifier
// values an advisor of that kind gives its country (scaled by the advisor's
// skill) plus the weighted chance by which newly generated advisors get it.
// Read once at start-up from "advisortypes.txt" of the common folder.
#include <cstdint>
#include <memory>
#include <string>

#include "rules/Database.h"
#include "rules/Modifier.h"
#include "script/MeanTimeToHappen.h"

class CEventScope;
class CReader;

class CAdvisorType : public CModifier {
public:
    // Registers the name as a keyword so advisors can write their type.
    CAdvisorType(std::string name, int32_t index);
    ~CAdvisorType() override;
    CAdvisorType(const CAdvisorType&) = delete;
    CAdvisorType& operator=(const CAdvisorType&) = delete;

    // "chance" is the generation weight; every other key is a modifier value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // The localised name and the localised text of name + "_desc".
    std::string GetDisplayName() const override;
    virtual std::string GetDescription() const;
    virtual bool IsValid() const { return true; }

    // The chance in thousandths: the base number x 1000, scaled by each
    // chance modifier whose conditions hold in the scope.
    int32_t GetChance(CEventScope& scope) const;

    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetTokenId() const { return m_tokenId; }
    const CMeanTimeToHappen& GetChanceDefinition() const { return m_chance; }

private:
    CMeanTimeToHappen m_chance;
    int32_t m_tokenId = 0;
    std::string m_name;
    int32_t m_index = 0;
};

// The type of an advisor that has none yet: "noAdvisorType", index 0, every
// value 0.
class CNullAdvisorType : public CAdvisorType {
public:
    CNullAdvisorType();
    bool IsValid() const override { return false; }
};

using CAdvisorTypeDatabase = CDatabase<CAdvisorType>;

// The database, created empty on first use; destroyed by the teardown.
CAdvisorTypeDatabase& GetAdvisorTypeDatabase();
void DestroyAdvisorTypeDatabase();
// True while the database exists (between its first use and its destruction).
bool HasAdvisorTypeDatabase();

// The one null type, made on first use and never deleted by the database.
CNullAdvisorType* GetNullAdvisorType();

// Fills the database from the reader: the null type first, then the file's
// types numbered from 1, then one setup-log line per type.
void LoadAdvisorTypeDatabase(CAdvisorTypeDatabase& database, CReader& reader);
// Start-up step: reads "advisortypes.txt" of the common folder (or the mod's
// copy) into GetAdvisorTypeDatabase(). Throws CFileException when the file
// cannot be opened.
void LoadAdvisorTypes();
