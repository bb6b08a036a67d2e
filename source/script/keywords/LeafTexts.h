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

class CCountTextLeaf : public CIntTrigger {
public:
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};
