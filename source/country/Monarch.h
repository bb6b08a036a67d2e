#pragma once
// A country's ruler: a name and three skills (administrative, diplomatic,
// military; normally 3 to 9), perhaps a leader of armies, a regent or a woman.
// The skills become the monarch modifier that applies to the country.
// Monarchs come from history and events, are saved with the country and carry
// a game-wide id of type 37; the null monarch "No Ruler" stands in where a
// country has none.
#include <cstdint>
#include <memory>
#include <string>

#include "data/ReferenceObject.h"
#include "rules/Modifier.h"

class CLeader;
class CReader;
class CWriter;

// The ruler's effects, listed as one source under "CURRENT_MONARCH".
class CMonarchModifier : public CModifier {
public:
    std::string GetDisplayName() const override;
};

class CMonarch : public CReferenceObject {
public:
    static constexpr int32_t kIdType = 37;

    // No name, every skill 3, no leader, neither regent nor female.
    CMonarch();
    ~CMonarch() override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetADM() const { return m_adm; }
    int32_t GetDIP() const { return m_dip; }
    int32_t GetMIL() const { return m_mil; }
    void SetADM(int32_t skill) { m_adm = skill; }
    void SetDIP(int32_t skill) { m_dip = skill; }
    void SetMIL(int32_t skill) { m_mil = skill; }
    bool IsFemale() const { return m_female; }
    void SetFemale(bool female) { m_female = female; }
    bool IsRegent() const { return m_regent; }
    void SetRegent(bool regent) { m_regent = regent; }
    bool HasLeader() const { return m_leader != nullptr; }
    const CLeader* GetLeader() const { return m_leader.get(); }
    // The ruler leads armies: the monarch keeps the leader.
    void SetLeader(std::unique_ptr<CLeader> leader);
    virtual bool IsValid() const { return true; }

    // The id (37, next monarch number); the number moves on.
    void AssignNewMonarchId();
    // Names the monarch and draws DIP, ADM and MIL in this order (one draw
    // each, caller 23): base + 3 + draw % 6, kept to 3..9.
    void Randomise(const std::string& name, int32_t base);

    // monarch_adm times ADM, monarch_dip times DIP, monarch_mil times MIL
    // (missing static modifiers add nothing), listed as one source.
    void UpdateModifier();
    const CMonarchModifier& GetModifier() const { return m_modifier; }
    // The effects of one skill: its static modifier times the skill; empty
    // when that static modifier is missing.
    std::string GetADMEffectsText() const;
    std::string GetDIPEffectsText() const;
    std::string GetMILEffectsText() const;

    // name, DIP, ADM, MIL, female and regent (only as yes), the id block,
    // then the leader's block when there is a leader.
    void WriteMembers(CWriter& writer) const override;
    // Reads the block, then registers once under the id read; the next
    // monarch number moves past it.
    void Read(CReader& reader) override;
    // Skills are kept as read (no clamping). A leader block without an id of
    // its own gets a new leader id. Other keys go to the id reader.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::string m_name;
    int32_t m_dip = 3;
    int32_t m_mil = 3;
    int32_t m_adm = 3;
    std::unique_ptr<CLeader> m_leader;
    CMonarchModifier m_modifier;
    bool m_regent = false;
    bool m_female = false;
};

// "No Ruler", 6/6/6, not valid.
class CNullMonarch : public CMonarch {
public:
    CNullMonarch();
    bool IsValid() const override { return false; }
};

CNullMonarch* GetNullMonarch();

// The number the next new monarch id gets; the game state saves it.
int32_t GetNextMonarchNumber();
void SetNextMonarchNumber(int32_t number);

// Rulers the running game makes (successors, regency councils) live here
// until the game is cleared: countries, union partners and former-ruler lists
// only point to them. The new ruler has no id yet.
CMonarch* CreateMonarch();
void DestroyCreatedMonarchs();
