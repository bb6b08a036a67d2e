#pragma once
// The tree every history is made of: a history holds undated changes and
// dated blocks, a dated block holds changes, and a change is one key = value
// line that knows how to make its alteration and how to take it back. TEntry
// is the owner's entry class, which derives from this one, so the children
// come back as the owner's entries. The member functions live in
// history/DatedEntryImpl.h; each owner's source instantiates them once.
//
// Children are held shared: the history files' entries are handed to the
// countries' and provinces' own histories when a game starts without being
// copied, and whichever of the two lets go last frees them. Entries recorded
// in play or read from a save are held by the object's history alone.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Persistent.h"
#include "rules/KT7Date.h"

class CReader;
class CWriter;

template <class TEntry>
class TDatedEntry : public CPersistent {
public:
    ~TDatedEntry() override;
    TDatedEntry(const TDatedEntry&) = delete;
    TDatedEntry& operator=(const TDatedEntry&) = delete;

    const CKT7Date& GetDate() const { return m_date; }
    // A block passes its date on to its changes; a history keeps its own.
    void SetDate(const CKT7Date& date);
    virtual bool IsHistory() const { return false; }
    virtual bool IsChange() const { return false; }
    // A change that keeps its own date when filed directly in a history
    // (a relation's start or end).
    virtual bool KeepsOwnDate() const { return false; }

    // Dates the child with this entry's date, then files it.
    void AddChild(std::shared_ptr<TEntry> child);
    // Files the child by date, after every child dated on or before it; a
    // change filed directly in a history is dated 1.1.1 first (an advisor
    // and a change that keeps its own date do not). A child already listed here is not listed twice.
    void InsertChild(std::shared_ptr<TEntry> child);
    // Takes the child out of the list; it lives on wherever else it is held.
    // The child must be alive (it is read for its date).
    void RemoveChild(const TEntry* child);
    // Takes every listed one of the children out in one pass, as RemoveChild
    // one after the other would; the caller keeps them alive meanwhile.
    void RemoveChildren(const std::vector<const TEntry*>& children);
    const std::vector<std::shared_ptr<TEntry>>& GetChildren() const { return m_children; }
    // The last child, or null.
    TEntry* GetLastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }
    bool IsEmpty() const { return m_children.empty(); }
    // The last dated block, or null (undated changes are no blocks).
    TEntry* GetLastDatedEntry() const;
    // Lets go of the children (entries shared with another history live on
    // there) and resets the date to 1.1.1.
    void Clear();

    // A block or history applies its children, first to last forwards and
    // last to first backwards; a change makes its alteration forwards and
    // restores what it replaced backwards.
    virtual void Apply(bool forward);
    // Forwards (to later than from): the children dated in (from, to], first
    // to last. Otherwise the children dated in (to, from], undone last to
    // first; equal dates apply nothing.
    void ApplyBetween(const CKT7Date& from, const CKT7Date& to);
    // Applies forwards the changes of one type dated exactly on the date,
    // looking only into blocks of the block type. A history remembers where
    // the blocks before the date end, so daily calls walk only the last few.
    void ApplyOnDate(const CKT7Date& date, int32_t blockType, int32_t changeType);
    // False for a ruler, advisor or leader change whose gameplay option lets
    // the running game apply it on its date, and for any entry holding one.
    bool IsAllowedAtStart() const;

    // How many times any entry of this kind of history has changed (a child
    // filed or taken out, the children let go of, a date set). An answer
    // worked out from a history holds while the count stands: nothing
    // else alters a list or a date.
    static uint64_t GetEditCount() { return s_edits.load(std::memory_order_relaxed); }

    // Each child's Write.
    void WriteMembers(CWriter& writer) const override;
    // True for a change that writes no line (a revolt of no known type, the
    // null ruler) and for a block of nothing else: such a block is left out
    // of the history written, as an empty one is.
    virtual bool WritesNothing() const;

protected:
    TDatedEntry() = default;
    // A history's members: changes as their key = value lines, dated blocks
    // as their date and block; a dated block without changes writes nothing.
    void WriteHistoryMembers(CWriter& writer) const;
    // A history's key: one that begins with a whole number other than 0 is a
    // date and opens a dated block, read into the empty block given; false
    // for any other key, which is an undated change.
    bool ReadDatedBlock(CReader& reader, std::shared_ptr<TEntry> block);

private:
    static constexpr size_t kNoResume = static_cast<size_t>(-1);

    // Histories are read on several threads at once.
    static void CountEdit() { s_edits.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<uint64_t> s_edits{0};

    const TEntry& Self() const { return static_cast<const TEntry&>(*this); }
    // Forgets this entry as a parent of each child.
    void UnlinkChildren();
    // The child's place in the list, or the end; the child is read for its
    // date, so it must be alive.
    typename std::vector<std::shared_ptr<TEntry>>::iterator FindChild(const TEntry* child);

    CKT7Date m_date;
    std::vector<std::shared_ptr<TEntry>> m_children;
    // The entries listing this one as a child (at most a history file's block
    // and an object's history): the "already a child" test without a walk,
    // and the lists to tell when this entry's date changes.
    std::vector<const TDatedEntry*> m_parents;
    size_t m_resume = kNoResume;
    // The children stand in date order with the dates they were filed with:
    // filing keeps that order, so a child's place is found by halving, and a
    // child's own date change clears the mark (its lists are walked as
    // filed from then on). A large history, the combined wars' above all,
    // is filed out of date order and walked from the end took thousands of
    // steps a child.
    mutable bool m_childrenInDateOrder = true;
};
