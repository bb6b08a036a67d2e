#pragma once
// A country's history: dated entries holding the changes the country's
// setters record while the game runs (ideas, technology group and level,
// unit type, government, accepted cultures), written into saves under the
// country's "history" key and read back:
//
//   history={
//       1450.3.1={
//           government=feudal_realm
//           land_tech=3
//       }
//   }
//
// A change outside any dated block is dated 1.1.1. The history owns every
// entry in it. Applying history between two dates, the history files and the
// other change kinds belong to the history database, which replaces this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "history/DatedEntry.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CCulture;
class CGovernment;
class CIdea;
class CPolicyDefinition;
class CReader;
class CTechnologyGroup;
class CTechnologyTable;
class CWriter;

// A dated block of a country's history, and the base of every change.
class CCountryHistoryEntry : public TDatedEntry<CCountryHistoryEntry> {
public:
    explicit CCountryHistoryEntry(CCountry* country) : m_country(country) {}
    ~CCountryHistoryEntry() override;

    CCountry* GetCountry() const { return m_country; }
    // The keyword of the entry kind (country) or of a change's key.
    virtual int32_t GetType() const;

    // The change reader: a change key makes a change for this entry.
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // Reads one change into this entry; false for a key no change has.
    bool ReadChange(CReader& reader, int32_t keyId);

private:
    CCountry* m_country;
};

// The history of one country.
class CCountryHistory : public CCountryHistoryEntry {
public:
    explicit CCountryHistory(CCountry* country) : CCountryHistoryEntry(country) {}

    bool IsHistory() const override { return true; }

    void WriteMembers(CWriter& writer) const override { WriteHistoryMembers(writer); }
    // A date key opens a dated block; any other key is an undated change.
    void ReadToken(CReader& reader, int32_t keyId) override;
};

// A change: one key = value line; it never has children.
class CCountryChange : public CCountryHistoryEntry {
public:
    using CCountryHistoryEntry::CCountryHistoryEntry;
    bool IsChange() const override { return true; }
    void Write(CWriter& writer) const override { WriteLine(writer); }
    virtual void WriteLine(CWriter& writer) const = 0;
};

// "<idea>=yes": the idea taken (no: given up).
class CIdeaChange : public CCountryChange {
public:
    CIdeaChange(CCountry* country, const CIdea* idea, bool taken)
        : CCountryChange(country), m_idea(idea), m_taken(taken) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    const CIdea* GetIdea() const { return m_idea; }
    bool IsTaken() const { return m_taken; }

private:
    const CIdea* m_idea;
    bool m_taken;
};

// A change whose value is a keyword: "<key>=<value>".
class CKeywordChange : public CCountryChange {
public:
    using CCountryChange::CCountryChange;
    void WriteLine(CWriter& writer) const override;
    virtual int32_t GetValueKeyword() const = 0;
};

// "technology_group=<group>".
class CTechGroupChange : public CKeywordChange {
public:
    CTechGroupChange(CCountry* country, const CTechnologyGroup* group) : CKeywordChange(country), m_group(group) {}
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override;
    const CTechnologyGroup* GetGroup() const { return m_group; }

private:
    const CTechnologyGroup* m_group;
};

// "unit_type=<keyword>".
class CUnitTypeChange : public CKeywordChange {
public:
    CUnitTypeChange(CCountry* country, int32_t unitType) : CKeywordChange(country), m_unitType(unitType) {}
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override { return m_unitType; }
    int32_t GetUnitType() const { return m_unitType; }

private:
    int32_t m_unitType;
};

// "government=<government>".
class CGovernmentChange : public CKeywordChange {
public:
    CGovernmentChange(CCountry* country, const CGovernment* government)
        : CKeywordChange(country), m_government(government) {}
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override;
    const CGovernment* GetGovernment() const { return m_government; }

private:
    const CGovernment* m_government;
};

// A culture accepted or given up.
class CCultureChange : public CKeywordChange {
public:
    CCultureChange(CCountry* country, const CCulture* culture) : CKeywordChange(country), m_culture(culture) {}
    int32_t GetValueKeyword() const override;
    const CCulture* GetCulture() const { return m_culture; }

private:
    const CCulture* m_culture;
};

// "add_accepted_culture=<culture>" and "remove_accepted_culture=<culture>".
class CCountryAddCultureChange : public CCultureChange {
public:
    using CCultureChange::CCultureChange;
    int32_t GetType() const override;
};

class CCountryRemCultureChange : public CCultureChange {
public:
    using CCultureChange::CCultureChange;
    int32_t GetType() const override;
};

// "<table>=<level>".
class CTechnologyChange : public CCountryChange {
public:
    CTechnologyChange(CCountry* country, const CTechnologyTable* table, int32_t level)
        : CCountryChange(country), m_table(table), m_level(level) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    const CTechnologyTable* GetTable() const { return m_table; }
    int32_t GetLevel() const { return m_level; }

private:
    const CTechnologyTable* m_table;
    int32_t m_level;
};

// "<policy>=<position>": a domestic policy slider moved.
class CPolicyChange : public CCountryChange {
public:
    CPolicyChange(CCountry* country, const CPolicyDefinition* policy, int32_t position)
        : CCountryChange(country), m_policy(policy), m_position(position) {}
    // The policy's keyword.
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    const CPolicyDefinition* GetPolicy() const { return m_policy; }
    int32_t GetPosition() const { return m_position; }

private:
    const CPolicyDefinition* m_policy;
    int32_t m_position;
};

class CMonarch;

// "monarch={ id }": a ruler took the throne. The ruler is saved with the
// country, so the history names it by id.
class CMonarchChange : public CCountryChange {
public:
    CMonarchChange(CCountry* country, CMonarch* monarch) : CCountryChange(country), m_monarch(monarch) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    CMonarch* GetMonarch() const { return m_monarch; }

private:
    CMonarch* m_monarch;
};

// "capital=<province id>".
class CCountryCapitalChange : public CCountryChange {
public:
    CCountryCapitalChange(CCountry* country, int32_t province) : CCountryChange(country), m_province(province) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    int32_t GetProvince() const { return m_province; }

private:
    int32_t m_province;
};

class CLeader;

// "leader={ id }": a leader joined. Leaders are saved with the country, so
// the history names them by id.
class CLeaderChange : public CCountryChange {
public:
    CLeaderChange(CCountry* country, CLeader* leader) : CCountryChange(country), m_leader(leader) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    CLeader* GetLeader() const { return m_leader; }

private:
    CLeader* m_leader;
};

// "elector=yes|no": the country became an elector of the empire or stopped.
class CElectorChange : public CCountryChange {
public:
    CElectorChange(CCountry* country, bool elector) : CCountryChange(country), m_elector(elector) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    bool IsElector() const { return m_elector; }

private:
    bool m_elector;
};

// "emperor=<tag>": the country was crowned.
class CEmperorChange : public CCountryChange {
public:
    CEmperorChange(CCountry* country, const CCountryTag& emperor) : CCountryChange(country), m_emperor(emperor) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    const CCountryTag& GetEmperor() const { return m_emperor; }

private:
    CCountryTag m_emperor;
};
