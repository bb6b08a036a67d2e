#pragma once
// National ideas: named sets of modifier values, grouped into idea groups,
// that a country takes into its idea slots. Besides its values an idea holds
// five permission flags and the condition that says who may take it. Read
// from common/ideas.txt:
//
//   <group> = { <idea> = { trigger = { ... } may_explore = yes <modifier> = <value> ... } ... }
//
// Ideas are numbered from 1 across all groups in file order; 0 is the null
// idea "noidea", the only member of the null group "none" (group 0).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/Database.h"
#include "rules/Modifier.h"
#include "script/Condition.h"

class CIdeaGroup;
class CReader;

class CIdea : public CModifier {
public:
    CIdea(std::string name, CIdeaGroup* group, int32_t index);
    ~CIdea() override;

    // "trigger" reads the condition block, the five flags are true only for
    // the keyword yes, every other key goes to the modifier reader.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }
    int32_t GetIndex() const { return m_index; }
    CIdeaGroup* GetGroup() const { return m_group; }
    // Who may take the idea; an empty block lets everyone.
    const CAndTrigger& GetTrigger() const { return m_trigger; }
    // The trigger holds in a scope of the country (seed 0).
    bool IsAllowedFor(const CCountryTag& country) const;

    bool MayExplore() const { return m_mayExplore; }
    bool MayAttackReligiousEnemies() const { return m_cbOnReligiousEnemies; }
    bool MayAttackGovernmentEnemies() const { return m_cbOnGovernmentEnemies; }
    bool MayRepairAtSea() const { return m_seaRepair; }
    bool HasNoReligionPenalty() const { return m_noReligionPenalty; }

    // The localised name.
    std::string GetDisplayName() const override;
    // The localised text of name + "_desc".
    virtual std::string GetDescription() const;
    // The permission texts (one line each, in a fixed order), then the
    // modifier values.
    std::string GetEffectsText() const override;
    virtual bool IsValid() const { return true; }

private:
    CAndTrigger m_trigger;
    int32_t m_tokenId;
    std::string m_name;
    CIdeaGroup* m_group;
    int32_t m_index;
    bool m_mayExplore = false;
    bool m_cbOnReligiousEnemies = false;
    bool m_cbOnGovernmentEnemies = false;
    bool m_seaRepair = false;
    bool m_noReligionPenalty = false;
};

// The null idea "noidea": index 0, in the null group, not valid.
class CNullIdea : public CIdea {
public:
    CNullIdea();
    ~CNullIdea() override;
    bool IsValid() const override { return false; }
};

class CIdeaGroup {
public:
    explicit CIdeaGroup(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    // The localised name.
    std::string GetDisplayName() const;

    // The group's ideas in file order: the list filled as ideas are made and
    // the list filled as each finishes reading (both hold the same ideas).
    const std::vector<CIdea*>& GetIdeas() const { return m_ideas; }
    const std::vector<CIdea*>& GetReadIdeas() const { return m_readIdeas; }

    // Takes a new idea into the group's keeping and its first list.
    CIdea* AddIdea(std::unique_ptr<CIdea> idea);
    // The second list.
    void AddReadIdea(CIdea* idea) { m_readIdeas.push_back(idea); }
    // For ideas the group does not own (the null idea).
    void AddUnownedIdea(CIdea* idea) { m_ideas.push_back(idea); }
    void RemoveIdea(const CIdea* idea);

private:
    std::string m_name;
    std::vector<CIdea*> m_ideas;
    std::vector<CIdea*> m_readIdeas;
    std::vector<std::unique_ptr<CIdea>> m_owned;
};

// Indexes ideas by name, lists the groups (entry 0 the null group).
class CIdeaDatabase : public CDatabase<CIdea, CIdeaGroup> {
public:
    // The number of real ideas (the null idea not counted).
    int32_t GetNumberOfIdeas() const { return m_numberOfIdeas; }
    void SetNumberOfIdeas(int32_t count) { m_numberOfIdeas = count; }

private:
    int32_t m_numberOfIdeas = 0;
};

// The database, made on first use.
CIdeaDatabase& GetIdeaDatabase();
// Frees the database and its groups and ideas; the null group and the null
// idea stay.
void DestroyIdeaDatabase();
// The null idea group "none" and the null idea "noidea" (made on first use,
// after the modifier definitions).
CIdeaGroup* GetNullIdeaGroup();
CIdea* GetNullIdea();

// Empties the database and reads ideas.txt into it; logs one line per group.
void LoadIdeaDatabase(CReader& reader);
