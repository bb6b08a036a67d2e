#pragma once
// Domestic policies: sliders with eleven positions, -5 (fully left) to +5
// (fully right), one per definition read from common/policies.txt:
//
//   <policy> = {
//       <modifier> = <value> ...            the step values, times the position
//       left_specific = { <modifier> = <value> ... }   times the distance, left side
//       right_specific = { ... }                        times the distance, right side
//       on_left = { <weight> = <event id> ... }         events for a move left
//       on_right = { ... }
//       left_locked = yes  right_locked = yes
//   }
//
// Definitions count from 0 in file order; there is no null definition. Each
// country holds one CPolicy per definition.
#include <cstdint>
#include <memory>
#include <string>

#include "rules/Database.h"
#include "rules/Modifier.h"

class COnActionList;
class CReader;

class CPolicyDefinition : public CPersistent {
public:
    // Makes the definition's two on-action lists, "on_<name>_left" and
    // "on_<name>_right", and registers them in the on-action database, which
    // owns them.
    CPolicyDefinition(std::string name, int32_t index);
    ~CPolicyDefinition() override;

    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }
    int32_t GetIndex() const { return m_index; }
    bool IsLeftLocked() const { return m_leftLocked; }
    bool IsRightLocked() const { return m_rightLocked; }
    const CModifier& GetLeftModifier() const { return m_left; }
    const CModifier& GetStepModifier() const { return m_step; }
    const CModifier& GetRightModifier() const { return m_right; }
    COnActionList* GetLeftActions() const { return m_leftActions; }
    COnActionList* GetRightActions() const { return m_rightActions; }

    // The localised texts of the name, name + "_left" and name + "_right".
    virtual std::string GetDisplayName() const;
    virtual std::string GetLeftName() const;
    virtual std::string GetRightName() const;
    virtual bool IsValid() const { return true; }

private:
    int32_t m_tokenId;
    int32_t m_index;
    std::string m_name;
    bool m_rightLocked = false;
    bool m_leftLocked = false;
    CModifier m_left;
    CModifier m_step;
    CModifier m_right;
    COnActionList* m_leftActions;
    COnActionList* m_rightActions;
};

// A country's slider: its position turns the definition's values into the
// policy's own modifier values.
class CPolicy : public CModifier {
public:
    explicit CPolicy(const CPolicyDefinition* definition) : m_definition(definition) {}

    const CPolicyDefinition* GetDefinition() const { return m_definition; }
    int32_t GetPosition() const { return m_position; }

    // Clamps to -5..5 and rebuilds the values: position x the step values,
    // plus |position| x the values of the side it leans to.
    void SetPosition(int32_t position);

    std::string GetDisplayName() const override;

private:
    const CPolicyDefinition* m_definition;
    int32_t m_position = 0;
    // The values have been built for the position.
    bool m_built = false;
};

// The database, made on first use; no null entry.
CDatabase<CPolicyDefinition>& GetPolicyDatabase();
void DestroyPolicyDatabase();

// Empties the database and reads policies.txt into it; logs one line per
// definition.
void LoadPolicyDatabase(CReader& reader);
