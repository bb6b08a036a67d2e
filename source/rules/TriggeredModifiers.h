#pragma once
// Named modifiers with a condition, read from "triggered_modifiers.txt": a
// country holds one for as long as its condition holds for that country.
#include <cstdint>
#include <string>

#include "rules/Database.h"
#include "rules/StaticModifiers.h"
#include "script/Condition.h"

class CReader;

class CTriggeredModifier : public CStaticModifier {
public:
    CTriggeredModifier() = default;
    explicit CTriggeredModifier(std::string name) : CStaticModifier(std::move(name)) {}
    CTriggeredModifier(const CTriggeredModifier&) = delete;
    CTriggeredModifier& operator=(const CTriggeredModifier&) = delete;

    // `trigger` reads its block into the condition (all its entries must
    // hold); every other key is a modifier value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const CAndTrigger& GetCondition() const { return m_condition; }
    // The condition holds in a scope of the country (seed 0).
    bool IsActiveFor(const CCountryTag& country) const;

private:
    CAndTrigger m_condition;
};

using CTriggeredModifierDatabase = CDatabase<CTriggeredModifier>;

// Made empty on first use; deleted by DestroyTriggeredModifierDatabase.
CTriggeredModifierDatabase* GetTriggeredModifierDatabase();
void DestroyTriggeredModifierDatabase();

// Empties the database, reads the file into it and logs every entry.
void LoadTriggeredModifiers(CReader& reader);
// The same for "triggered_modifiers.txt" of the common folder (an active
// mod's copy when it has one). Throws CFileException when the file cannot be
// opened.
void LoadTriggeredModifierFile();
