#pragma once
// The tooltip lines of the leaf conditions that share a shape: yes/no facts
// (of the country, its ruler, its province), fixed-point thresholds and
// shares, whole counts and envoys. Each keyword's keys, colour codes, value
// format and closing are one row of the table of its value kind, found by
// the keyword; a leaf class gets its line by deriving from the text base of
// its value kind, so one class may serve many keywords. A keyword without a
// row writes no line (the tree text then leaves it out).
#include <cstdint>
#include <string>

#include "core/FixedPoint.h"
#include "script/Condition.h"

class CEventScope;

// The line of a yes/no leaf: `value` is the stored yes/no; rows whose test
// ignores it follow the negated flag alone.
std::string YesNoLeafText(int32_t keyId, bool value, CEventScope& scope, bool negated);
// The line of a fixed-point threshold.
std::string ThresholdLeafText(int32_t keyId, CFixedPoint value, CEventScope& scope, bool negated);
// The line of a whole-number threshold (this and from are stored as 0).
std::string CountLeafText(int32_t keyId, int32_t value, bool negated);

// The line of a leaf whose value is a name as written (a flag, a mission, a
// ruler, a leader, a rebel type): `shown` is what the line names.
std::string NameLeafText(int32_t keyId, const std::string& shown, const CEventScope& scope, bool negated);
// The line of a variable check: the bare name, the comparison, the value with
// two decimals.
std::string VariableLeafText(const std::string& name, CFixedPoint value, bool negated);

// The line of a condition that relates the scope to one other country:
// `shown` is that country's name (or what stands for it), `denies` chooses
// the key that denies the relation.
std::string RelationLeafText(int32_t keyId, const std::string& shown, bool denies);
// The line of a relation-value threshold: the scope's own country, the
// threshold in whole points, the other country.
std::string RelationValueLeafText(const CCountryTag& own, int32_t threshold, const CCountryTag& other, bool negated);

// The line of a whole-number leaf about provinces, forces and units: a
// province number, a province quantity, a country's cities or forces (this
// and from name the country), the units in the scope's province.
std::string ForceLeafText(int32_t keyId, int32_t value, bool isThis, bool isFrom, const CEventScope& scope,
                          bool negated);

// Bases of the leaf classes, one per value kind; the classes keep their own
// Evaluate.
class CYesNoTextLeaf : public CBoolTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// A yes/no leaf that keeps no value: `= no` is the same condition as `= yes`.
class CValuelessTextLeaf : public CTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

class CThresholdTextLeaf : public CValueTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// A leaf whose value is a name: the line names it as written, unless the
// class shows something else for it.
class CNameTextLeaf : public CStringTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;

protected:
    // What the line names; false when the condition has no line.
    virtual bool ShownName(std::string& shown) const;
};

// A leaf about one other country: the line names the country its test
// compares with.
class CRelationTextLeaf : public CTagTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;

protected:
    // The country the test compares with: the shared resolution unless the
    // class resolves otherwise.
    virtual CCountryTag NamedCountry(const CEventScope& scope) const { return GetTag(scope); }
};

class CForceTextLeaf : public CIntTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// A leaf that names a thing of the rules or the map: the reader keeps the name
// as written beside the thing found, and a name the database lacks shows as
// written.
class CNamedItemTextLeaf : public CTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;

protected:
    void KeepName(const CToken& token);
    const std::string& GetWrittenName() const { return m_written; }
    // The found thing's localised name; false when none was found.
    virtual bool FoundName(std::string& shown) const = 0;

private:
    std::string m_written;
};

class CCountTextLeaf : public CIntTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};
