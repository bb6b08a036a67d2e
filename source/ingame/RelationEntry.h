#pragma once
// A country's relations with others as sorted rows: the relation record
// (the other country and the value), the list that keeps the records in
// order as they are inserted one by one, and the row that shows a record
// ("@" and the tag with the name, the value coloured from red at -200 to
// green at +200) with a tooltip on how the value moves. The empire's vote
// box and the country overview sort their lists through it.
#include <cstdint>
#include <list>
#include <string>

#include "core/FixedPoint.h"
#include "graphics/Color.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "rules/CountryTag.h"

class CGuiObject;
class CKT7Idler;

struct SRelationRecord {
    CCountryTag tag;
    // The relation value in thousandths divided by 1000.
    float value = 0.0f;
};

struct SRelationSort {
    bool descending = false;
    bool byName = false;
};

class CRelationList {
public:
    // Walks from the tail towards the head while the listed record compares
    // true with the new one, then inserts the new one after the first node
    // (from the head) of the stopping record's country; at the front when
    // the walk passes the head. So values or names ascend (descend when
    // descending); an equal value goes after the listed one, and by name
    // descending a new record goes before an equal name.
    void InsertSorted(const SRelationRecord& record, const SRelationSort& sort);
    const std::list<SRelationRecord>& GetRecords() const { return m_records; }
    // The comparison of a listed record with a new one.
    static bool Compare(const SRelationRecord& listed, const SRelationRecord& added, const SRelationSort& sort);

private:
    std::list<SRelationRecord> m_records;
};

// The owner's relation value towards the other: thousandths / 1000, and the
// whole number a row shows (truncated towards zero). 0 without a status.
float GetRelationValue(const CCountryTag& owner, const CCountryTag& other);
int32_t GetRelationWhole(const CCountryTag& owner, const CCountryTag& other);
// The tooltip's first line for a monthly change: the yearly change
// (x 12) after the label, "\xA7G" when 0 or more, "\xA7R" when negative, two
// decimals, then "\xA7W".
std::string FormatRelationChange(CFixedPoint monthly);
// c = (r + 200) / 400: red 1 - c, green c, blue |0.5 - c|, opaque.
CColor GetRelationColour(int32_t relation);

class CRelationEntry : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "domesticpanel_relation_entry";
    CRelationEntry(CKT7Idler& screen, const CCountryTag& other, const CCountryTag& owner);

    bool OwnsWidget(const CGuiObject* widget) const;
    // The yearly change ("§G" or "§R", two decimals) and why it moves.
    STooltipData& GetTooltip(STooltipData& tooltip) const;

    const CCountryTag& GetOther() const { return m_other; }
    const CColor& GetValueColour() const { return m_colour; }

private:
    CCountryTag m_other;
    CCountryTag m_owner;
    CColor m_colour;
};
