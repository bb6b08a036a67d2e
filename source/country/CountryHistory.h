#pragma once
// A country's history: what the country was, date by date (culture,
// religion, capital, government, technology, policies, ideas, rulers,
// leaders, flags, friends, the empire), read from its history file and from
// the "history" key of its save block, applied forwards and undone between
// two dates, and written back:
//
//   history={
//       government=feudal_realm
//       1450.3.1={
//           monarch={ name="Aldric I" DIP=5 ADM=4 MIL=6 id={ id=3 type=37 } }
//           land_tech=3
//       }
//   }
//
// A change outside any dated block is dated 1.1.1. Every change remembers,
// when applied forwards, what it replaced, and puts that back when undone;
// the setters it calls record no history of their own.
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
class CLeader;
class CMonarch;
class CPolicyDefinition;
class CReader;
class CReligion;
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

    // The change reader: a change key makes a change for this entry; a key
    // no change has is logged and its value passed over whole.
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

// "changed_tag_from" and "historical_friend": a country's letters.
class CCountryTagValueChange : public CCountryChange {
public:
    CCountryTagValueChange(CCountry* country, const CCountryTag& tag) : CCountryChange(country), m_tag(tag) {}
    void WriteLine(CWriter& writer) const override;
    const CCountryTag& GetTag() const { return m_tag; }

private:
    CCountryTag m_tag;
};

// "changed_tag_from=<tag>": the tag the country bore before this date; it
// changes nothing and answers the tag queries.
class CCountryTagChange : public CCountryTagValueChange {
public:
    using CCountryTagValueChange::CCountryTagValueChange;
    int32_t GetType() const override;
    void Apply(bool) override {}
};

// "historical_friend=<tag>".
class CHistoricalFriendChange : public CCountryTagValueChange {
public:
    using CCountryTagValueChange::CCountryTagValueChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

// A change whose value is a keyword: "<key>=<value>".
class CKeywordChange : public CCountryChange {
public:
    using CCountryChange::CCountryChange;
    void WriteLine(CWriter& writer) const override;
    virtual int32_t GetValueKeyword() const = 0;
};

// "primary_culture=<culture>".
class CCountryPrimaryCultureChange : public CKeywordChange {
public:
    CCountryPrimaryCultureChange(CCountry* country, const CCulture* culture);
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override;
    void Apply(bool forward) override;
    const CCulture* GetCulture() const { return m_culture; }

private:
    const CCulture* m_culture;
    const CCulture* m_replaced;
};

// A culture accepted or given up.
class CCultureChange : public CKeywordChange {
public:
    CCultureChange(CCountry* country, const CCulture* culture) : CKeywordChange(country), m_culture(culture) {}
    int32_t GetValueKeyword() const override;
    const CCulture* GetCulture() const { return m_culture; }

protected:
    const CCulture* m_culture;
};

// "add_accepted_culture=<culture>": undone, it gives up the culture only
// when it was the one that added it.
class CCountryAddCultureChange : public CCultureChange {
public:
    using CCultureChange::CCultureChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;

private:
    bool m_added = false;
};

// "remove_accepted_culture=<culture>": undone, the culture is accepted.
class CCountryRemCultureChange : public CCultureChange {
public:
    using CCultureChange::CCultureChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

// "religion=<religion>".
class CCountryReligionChange : public CKeywordChange {
public:
    CCountryReligionChange(CCountry* country, const CReligion* religion);
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override;
    void Apply(bool forward) override;
    const CReligion* GetReligion() const { return m_religion; }

    // What the change found when it was applied forwards (its start
    // value until then).
    const CReligion* GetReplaced() const { return m_replaced; }

private:
    const CReligion* m_religion;
    const CReligion* m_replaced;
};

// "technology_group=<group>".
class CTechGroupChange : public CKeywordChange {
public:
    CTechGroupChange(CCountry* country, const CTechnologyGroup* group);
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override;
    void Apply(bool forward) override;
    const CTechnologyGroup* GetGroup() const { return m_group; }

private:
    const CTechnologyGroup* m_group;
    const CTechnologyGroup* m_replaced;
};

// "unit_type=<group>": the technology group's keyword ("none" for none).
class CUnitTypeChange : public CKeywordChange {
public:
    CUnitTypeChange(CCountry* country, int32_t unitType);
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override { return m_unitType; }
    void Apply(bool forward) override;
    int32_t GetUnitType() const { return m_unitType; }

private:
    int32_t m_unitType;
    int32_t m_replaced;
};

// "government=<government>".
class CGovernmentChange : public CKeywordChange {
public:
    CGovernmentChange(CCountry* country, const CGovernment* government);
    int32_t GetType() const override;
    int32_t GetValueKeyword() const override;
    void Apply(bool forward) override;
    const CGovernment* GetGovernment() const { return m_government; }

    // What the change found when it was applied forwards (its start
    // value until then).
    const CGovernment* GetReplaced() const { return m_replaced; }

private:
    const CGovernment* m_government;
    const CGovernment* m_replaced;
};

// "<table>=<level>".
class CTechnologyChange : public CCountryChange {
public:
    CTechnologyChange(CCountry* country, const CTechnologyTable* table, int32_t level)
        : CCountryChange(country), m_table(table), m_level(level) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CTechnologyTable* GetTable() const { return m_table; }
    int32_t GetLevel() const { return m_level; }

private:
    const CTechnologyTable* m_table;
    int32_t m_level;
    int32_t m_replaced = 0;
};

// "<policy>=<position>": a domestic policy slider moved.
class CPolicyChange : public CCountryChange {
public:
    CPolicyChange(CCountry* country, const CPolicyDefinition* policy, int32_t position)
        : CCountryChange(country), m_policy(policy), m_position(position) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CPolicyDefinition* GetPolicy() const { return m_policy; }
    int32_t GetPosition() const { return m_position; }

    // What the change found when it was applied forwards (its start
    // value until then).
    int32_t GetReplaced() const { return m_replaced; }

private:
    const CPolicyDefinition* m_policy;
    int32_t m_position;
    int32_t m_replaced = 0;
};

// "capital=<province id>".
class CCountryCapitalChange : public CCountryChange {
public:
    CCountryCapitalChange(CCountry* country, int32_t province) : CCountryChange(country), m_province(province) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    int32_t GetProvince() const { return m_province; }

    // What the change found when it was applied forwards (its start
    // value until then).
    int32_t GetReplaced() const { return m_replaced; }

private:
    int32_t m_province;
    int32_t m_replaced = 0;
};

// "union=<ruler number>": the ruler (37, number) that brought the country
// into a union; it changes nothing and answers the ruler queries.
class CUnionMonarchChange : public CCountryChange {
public:
    CUnionMonarchChange(CCountry* country, uint32_t number) : CCountryChange(country), m_number(number) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool) override {}
    uint32_t GetRulerNumber() const { return m_number; }

private:
    uint32_t m_number;
};

// A change whose value is a name: a flag or a decision.
class CNamedChange : public CCountryChange {
public:
    CNamedChange(CCountry* country, std::string name);
    ~CNamedChange() override;
    void WriteLine(CWriter& writer) const override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

// "set_country_flag" and "clr_country_flag"; undone, the opposite.
class CAddCountryFlagChange : public CNamedChange {
public:
    using CNamedChange::CNamedChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

class CRemoveCountryFlagChange : public CNamedChange {
public:
    using CNamedChange::CNamedChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

// "set_global_flag" and "clr_global_flag": the game's own flags.
class CAddGlobalFlagChange : public CNamedChange {
public:
    using CNamedChange::CNamedChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

class CRemoveGlobalFlagChange : public CNamedChange {
public:
    using CNamedChange::CNamedChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

// "decision=<name>": a decision the country took.
class CCountryDecisionChange : public CNamedChange {
public:
    using CNamedChange::CNamedChange;
    int32_t GetType() const override;
    void Apply(bool forward) override;
};

// "<idea>=yes": the idea taken (no: given up).
class CIdeaChange : public CCountryChange {
public:
    CIdeaChange(CCountry* country, const CIdea* idea, bool taken)
        : CCountryChange(country), m_idea(idea), m_taken(taken) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CIdea* GetIdea() const { return m_idea; }
    bool IsTaken() const { return m_taken; }

private:
    const CIdea* m_idea;
    bool m_taken;
    bool m_had = false;
};

// "monarch={ ... }": a ruler took the throne. A ruler read from a history
// file or a save belongs to the change; one the running game made belongs
// to the game's store of rulers, and the change only names it.
class CMonarchChange : public CCountryChange {
public:
    CMonarchChange(CCountry* country, CMonarch* monarch);
    CMonarchChange(CCountry* country, std::shared_ptr<CMonarch> monarch);
    ~CMonarchChange() override;
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    bool WritesNothing() const override;
    CMonarch* GetMonarch() const { return m_monarch; }

private:
    std::shared_ptr<CMonarch> m_owned;
    CMonarch* m_monarch;
    CMonarch* m_replaced;
    // Whether the forward step put the replaced ruler on the former rulers'
    // list (it is not listed twice), so the backward step takes off only that.
    bool m_listedReplaced = false;
};

// "leader={ ... }": a leader joined, its activation date the change's date.
// Owned as a ruler is.
class CLeaderChange : public CCountryChange {
public:
    CLeaderChange(CCountry* country, CLeader* leader);
    CLeaderChange(CCountry* country, std::shared_ptr<CLeader> leader);
    ~CLeaderChange() override;
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    bool WritesNothing() const override;
    CLeader* GetLeader() const { return m_leader; }

private:
    std::shared_ptr<CLeader> m_owned;
    CLeader* m_leader;
};

// "elector=yes|no": the country became an elector of the empire or stopped.
// Undoing "yes" takes off only an elector this change added; undoing "no"
// adds the country whatever it was before.
class CElectorChange : public CCountryChange {
public:
    CElectorChange(CCountry* country, bool elector) : CCountryChange(country), m_elector(elector) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    bool IsElector() const { return m_elector; }

private:
    bool m_elector;
    bool m_added = false;
};

// "emperor=yes": the country was crowned; whatever the value, and the tag
// given is always the country's own.
class CEmperorChange : public CCountryChange {
public:
    explicit CEmperorChange(CCountry* country) : CCountryChange(country) {}
    CEmperorChange(CCountry* country, const CCountryTag&) : CCountryChange(country) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    CCountryTag m_replaced;
};

// "revolution_target=yes": the country became the target of the revolution.
class CRevolutionTargetChange : public CCountryChange {
public:
    explicit CRevolutionTargetChange(CCountry* country) : CCountryChange(country) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    CCountryTag m_replaced;
};
