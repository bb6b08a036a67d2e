#pragma once
// The tree every history is made of: a history holds undated changes and
// dated blocks, a dated block holds changes, and a change is one key = value
// line. TEntry is the owner's entry class, which derives from this one, so
// the children come back as the owner's entries. The member functions live
// in history/DatedEntryImpl.h; each owner's source instantiates them once.
#include <memory>
#include <vector>

#include "data/Persistent.h"
#include "rules/KT7Date.h"

class CReader;
class CWriter;

template <class TEntry>
class TDatedEntry : public CPersistent {
public:
    ~TDatedEntry() override = default;
    TDatedEntry(const TDatedEntry&) = delete;
    TDatedEntry& operator=(const TDatedEntry&) = delete;

    const CKT7Date& GetDate() const { return m_date; }
    // A block passes its date on to its changes; a history keeps its own.
    void SetDate(const CKT7Date& date);
    virtual bool IsHistory() const { return false; }
    virtual bool IsChange() const { return false; }

    // Dates the child with this entry's date, then files it.
    void AddChild(std::unique_ptr<TEntry> child);
    // Files the child by date, after every child dated on or before it; a
    // change filed directly in a history is dated 1.1.1 first.
    void InsertChild(std::unique_ptr<TEntry> child);
    const std::vector<std::unique_ptr<TEntry>>& GetChildren() const { return m_children; }
    // The last child, or null.
    TEntry* GetLastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }
    bool IsEmpty() const { return m_children.empty(); }
    // The last dated block, or null (undated changes are no blocks).
    TEntry* GetLastDatedEntry() const;
    // Deletes the children and resets the date to 1.1.1.
    void Clear();

    // Each child's Write.
    void WriteMembers(CWriter& writer) const override;

protected:
    TDatedEntry() = default;
    // A history's members: changes as their key = value lines, dated blocks
    // as their date and block; a dated block without changes writes nothing.
    void WriteHistoryMembers(CWriter& writer) const;
    // A history's key: one that begins with a whole number other than 0 is a
    // date and opens a dated block, read into the empty block given; false
    // for any other key, which is an undated change.
    bool ReadDatedBlock(CReader& reader, std::unique_ptr<TEntry> block);
private:
    CKT7Date m_date;
    std::vector<std::unique_ptr<TEntry>> m_children;
};
