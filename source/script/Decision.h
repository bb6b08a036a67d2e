#pragma once
// Decisions: named choices a country (or a province, or a religion) may take
// when its conditions hold. Read at start-up from the files of the decisions
// folder into the decisions database, three categories each with a name
// table and a list in load order:
//   country_decisions = {
//       <name> = {
//           potential = { <conditions> }   when it is offered (empty: always)
//           allow = { <conditions> }       when it may be taken (empty: always)
//           effect = { <actions> }
//           ai_will_do = { factor = <n> modifier = { factor = <x> <conditions> } }
//       }
//   }
//   religion_decisions = { ... }  province_decisions = { ... }
// Any other key inside a decision is passed over with its whole value. Any
// other key at the top of a file stops that file with
// "Corrupt Decision Table Entry - <key> in <path>".
// A second decision of a name is listed again; lookups find the last one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/HashTable.h"
#include "data/Persistent.h"

class CAndTrigger;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;
class CReader;

class CDecision : public CPersistent {
public:
    explicit CDecision(std::string name);
    ~CDecision() override;
    CDecision(const CDecision&) = delete;
    CDecision& operator=(const CDecision&) = delete;

    const std::string& GetName() const { return m_name; }
    const CAndTrigger& GetPotential() const { return *m_potential; }
    const CAndTrigger& GetAllow() const { return *m_allow; }
    CEffect& GetEffect() const { return *m_effect; }
    const CMeanTimeToHappen& GetAIWillDo() const { return *m_aiWillDo; }

    // potential, allow, effect and ai_will_do read their blocks; any other
    // key is passed over with its whole value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // <name>_title and <name>_desc in the user's text options.
    std::string GetTitle(const CEventScope& scope) const;
    std::string GetDescription(const CEventScope& scope) const;
    // The effect block's tooltip (level 0, no prefix, offset 0).
    std::string GetEffectText(CEventScope& scope) const;
    // The computer's weight: the ai_will_do days (thousandths) scaled by its
    // holding modifiers, over 1000.
    float GetAIWeight(CEventScope& scope) const;
    // The blocks hold for the scope (an empty block holds).
    bool IsPotential(CEventScope& scope) const;
    bool IsAllowed(CEventScope& scope) const;
    // Runs the effect block in the scope (offset 0); tests no condition.
    void Execute(CEventScope& scope) const;

private:
    std::string m_name;
    std::unique_ptr<CAndTrigger> m_potential;
    std::unique_ptr<CAndTrigger> m_allow;
    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CMeanTimeToHappen> m_aiWillDo;
};

class CDecisionManager {
public:
    enum ECategory { COUNTRY_DECISIONS, RELIGION_DECISIONS, PROVINCE_DECISIONS, CATEGORY_COUNT };

    CDecisionManager();
    ~CDecisionManager();
    CDecisionManager(const CDecisionManager&) = delete;
    CDecisionManager& operator=(const CDecisionManager&) = delete;

    // Empties the database, then reads the files in the order given (the
    // game's own files, then the mod's), logging "Decisions loaded <path>' #<n>"
    // on the Setup channel after each. A file that cannot be opened is logged
    // on the Error channel and counts none.
    void Load(const std::vector<std::string>& paths);
    // Reads one file's categories; answers the number of decisions read.
    int32_t LoadFile(CReader& reader, const std::string& path);
    void Clear();

    // The decision of exactly that name in one category (the last one loaded
    // among equal names), or null.
    const CDecision* FindCountryDecision(const std::string& name) const { return Find(COUNTRY_DECISIONS, name); }
    const CDecision* FindReligionDecision(const std::string& name) const { return Find(RELIGION_DECISIONS, name); }
    const CDecision* FindProvinceDecision(const std::string& name) const { return Find(PROVINCE_DECISIONS, name); }
    // The country table, then the province table, then the religion table.
    const CDecision* FindDecision(const std::string& name) const;
    const CDecision* Find(ECategory category, const std::string& name) const;

    // A category's decisions in load order, duplicates included.
    const std::vector<std::unique_ptr<CDecision>>& GetDecisions(ECategory category) const {
        return m_lists[category];
    }

private:
    CDecision& Add(ECategory category, const std::string& name);

    struct SNamedDecision {
        const CDecision* m_decision;
    };
    std::vector<CHashTable<SNamedDecision>> m_tables;
    std::vector<std::unique_ptr<CDecision>> m_lists[CATEGORY_COUNT];
};

// The database, made on first use; DestroyDecisionManager frees it (program
// end, tests).
CDecisionManager& GetDecisionManager();
void DestroyDecisionManager();
