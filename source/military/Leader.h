#pragma once
// A leader: a named general, admiral, conquistador or explorer with four
// skills: what a save holds of it (name, type, skills, activation and death
// dates) and its id, read and written back. Leader ids have the type 38 and
// their numbers come from one game-wide counter. A leader commands at most
// one unit and the unit points back to it; a unit without a leader of its own
// holds the shared null leader.
#include <cstdint>
#include <string>

#include "core/FixedPoint.h"
#include "data/ReferenceObject.h"
#include "rules/KT7Date.h"

class CCountryTag;
struct STooltipData;
class CReader;
class CUnit;
class CWriter;

class CLeader : public CReferenceObject {
public:
    static constexpr int32_t kIdType = 38;

    enum EType : int32_t { GENERAL = 0, ADMIRAL = 1, CONQUISTADOR = 2, EXPLORER = 3 };

    // No name, a general with no skill, never activated, never dying (year 9999).
    CLeader();
    // The unit it commands is left with the null leader.
    ~CLeader() override;

    // False only for the null leader.
    virtual bool IsRealLeader() const { return true; }
    bool IsLandLeader() const { return m_type != ADMIRAL && m_type != EXPLORER; }
    bool IsNavalLeader() const { return !IsLandLeader(); }
    // Name, skills and type; not the dates, the id or the unit.
    void CopyFrom(const CLeader& other);
    // (2 x fire + 4 x siege + 2 x shock + manuever) whole units.
    CFixedPoint GetValue() const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetType() const { return m_type; }
    int32_t GetSiege() const { return m_siege; }
    int32_t GetShock() const { return m_shock; }
    int32_t GetFire() const { return m_fire; }
    int32_t GetManuever() const { return m_manuever; }
    const CKT7Date& GetActivationDate() const { return m_activation; }
    void SetActivationDate(const CKT7Date& date) { m_activation = date; }
    void SetDeathDate(const CKT7Date& date) { m_deathDate = date; }
    void SetType(int32_t type) { m_type = type; }
    void SetSiege(int32_t siege) { m_siege = siege; }
    void SetFire(int32_t fire) { m_fire = fire; }
    void SetSkills(int32_t manuever, int32_t fire, int32_t shock, int32_t siege) {
        m_manuever = manuever;
        m_fire = fire;
        m_shock = shock;
        m_siege = siege;
    }
    const CKT7Date& GetDeathDate() const { return m_deathDate; }
    // The unit the leader commands; null when none.
    CUnit* GetUnit() const { return m_unit; }
    // Leaves the unit it commands, which is given the null leader, then
    // stores the new one (null: none). Only CUnit::SetLeader calls it with a
    // unit, so that both sides stay in step.
    void SetUnit(CUnit* unit);
    // Rolls the four skills from a tradition on a 0..100 scale in thousandths
    // (the game's stream, caller 21): one pip per ten points plus one, a
    // chance of one more for each ten points above one, one more on an even
    // draw or for a lucky country; each pip lands by a draw of ten (siege
    // once, else shock, fire, manuever, none above 6). Then the country's
    // leader modifiers; admirals and explorers keep no siege and add the
    // naval manuever modifier; every skill ends within 0..6.
    void GenerateSkills(const CCountryTag& country, CFixedPoint tradition);
    // The localised name of the leader's kind ("GENERAL" ... "EXPLORER");
    // empty for a type outside the four.
    std::string GetTypeText() const;
    // One line per skill, "<skill>: <pips>": fire, shock, siege (not for
    // the naval kinds, which never siege) and manuever.
    virtual STooltipData GetTooltip() const;

    // name, type (none outside the four), manuever, fire, shock, siege,
    // activation (only after year 1), death_date (only before year 9999),
    // then the id block (only for a non-null id).
    void WriteMembers(CWriter& writer) const override;
    // Reads the block, then, unless it is registered already, registers under
    // the id read and moves the leader counter past it.
    void Read(CReader& reader) override;
    // The keys above; rank is passed over; an unknown type is logged and
    // leaves the type as it was; any other key goes to the id reader.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CKT7Date m_activation;
    std::string m_name;
    int32_t m_type = GENERAL;
    int32_t m_siege = 0;
    int32_t m_shock = 0;
    int32_t m_fire = 0;
    int32_t m_manuever = 0;
    CKT7Date m_deathDate;
    CUnit* m_unit = nullptr;
};

// "NO_LEADER": the leader of every unit without a real one.
class CNullLeader : public CLeader {
public:
    CNullLeader();
    bool IsRealLeader() const override { return false; }
};

// The one null leader, made on first use and kept for the program's run.
CNullLeader* GetNullLeader();

// Gives the leader the id (38, counter) and moves the counter on.
void AssignLeaderId(CLeader& leader);
// The number the next new leader gets (from 1).
int32_t GetLeaderIdCounter();
void SetLeaderIdCounter(int32_t counter);
