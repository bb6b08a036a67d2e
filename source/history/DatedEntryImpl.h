#pragma once
// The member functions of TDatedEntry, for the one source of each owner that
// instantiates them (template class TDatedEntry<COwnerEntry>;).
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "history/DatedEntry.h"
#include "rules/GameView.h"
#include "rules/RulesObjects.h"

namespace dated_entry_detail {

// The date a search compares: a listed child's, or the one looked for.
inline const CKT7Date& DateOf(const CKT7Date& date) { return date; }
template <class T>
const CKT7Date& DateOf(const std::shared_ptr<T>& entry) {
    return entry->GetDate();
}

}  // namespace dated_entry_detail

template <class TEntry>
TDatedEntry<TEntry>::~TDatedEntry() {
    CountEdit();
    UnlinkChildren();
}

template <class TEntry>
void TDatedEntry<TEntry>::UnlinkChildren() {
    for (const auto& child : m_children) {
        auto& parents = child->m_parents;
        const auto it = std::find(parents.begin(), parents.end(), this);
        if (it != parents.end()) parents.erase(it);
    }
}

template <class TEntry>
void TDatedEntry<TEntry>::SetDate(const CKT7Date& date) {
    CountEdit();
    if (!IsHistory()) {
        for (const auto& child : m_children) child->SetDate(date);
        // All of them carry this one date now.
        m_childrenInDateOrder = true;
    }
    if (!(date == m_date))
        for (const TDatedEntry* parent : m_parents) parent->m_childrenInDateOrder = false;
    m_date = date;
}

template <class TEntry>
void TDatedEntry<TEntry>::AddChild(std::shared_ptr<TEntry> child) {
    if (!child) return;
    child->SetDate(m_date);
    InsertChild(std::move(child));
}

template <class TEntry>
void TDatedEntry<TEntry>::InsertChild(std::shared_ptr<TEntry> child) {
    if (!child) return;
    auto& parents = child->m_parents;
    if (std::find(parents.begin(), parents.end(), this) != parents.end()) return;
    // An undated change in a history stands before every dated block; an
    // advisor is placed with its own date.
    if (IsHistory() && child->IsEmpty() && child->GetType() != KW_ADVISOR && !child->KeepsOwnDate())
        child->SetDate(CKT7Date());
    // After every child dated on or before it: equal dates keep their
    // order. Children in date order are halved; otherwise they are walked
    // from the end (a history read in date order costs one comparison per
    // entry).
    auto position = m_children.end();
    if (m_childrenInDateOrder) {
        position = std::upper_bound(m_children.begin(), m_children.end(), child->GetDate(),
                                    [](const CKT7Date& date, const auto& listed) { return date < listed->GetDate(); });
    } else {
        while (position != m_children.begin() && (*(position - 1))->GetDate() > child->GetDate()) --position;
    }
    const size_t index = static_cast<size_t>(position - m_children.begin());
    CountEdit();
    // The resume position names a child, not a place.
    if (m_resume != kNoResume && index <= m_resume) ++m_resume;
    parents.push_back(this);
    m_children.insert(position, std::move(child));
}

template <class TEntry>
typename std::vector<std::shared_ptr<TEntry>>::iterator TDatedEntry<TEntry>::FindChild(const TEntry* child) {
    const auto same = [child](const auto& listed) { return listed.get() == child; };
    if (!m_childrenInDateOrder) return std::find_if(m_children.begin(), m_children.end(), same);
    // A listed child stands among those of its own date.
    const auto dated = std::equal_range(
        m_children.begin(), m_children.end(), child->GetDate(),
        [](const auto& a, const auto& b) { return dated_entry_detail::DateOf(a) < dated_entry_detail::DateOf(b); });
    const auto it = std::find_if(dated.first, dated.second, same);
    return it == dated.second ? m_children.end() : it;
}

template <class TEntry>
void TDatedEntry<TEntry>::RemoveChild(const TEntry* child) {
    const auto it = FindChild(child);
    if (it == m_children.end()) return;
    CountEdit();
    auto& parents = (*it)->m_parents;
    const auto parent = std::find(parents.begin(), parents.end(), this);
    if (parent != parents.end()) parents.erase(parent);
    // The resume position keeps naming the same child.
    const size_t index = static_cast<size_t>(it - m_children.begin());
    if (m_resume != kNoResume && index < m_resume) --m_resume;
    m_children.erase(it);
}

template <class TEntry>
void TDatedEntry<TEntry>::RemoveChildren(const std::vector<const TEntry*>& children) {
    // Where each listed one stands, then one pass from the first of them.
    std::vector<size_t> places;
    for (const TEntry* child : children) {
        const auto it = FindChild(child);
        if (it != m_children.end()) places.push_back(static_cast<size_t>(it - m_children.begin()));
    }
    if (places.empty()) return;
    CountEdit();
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    size_t next = 0;
    size_t kept = places.front();
    for (size_t i = places.front(); i < m_children.size(); ++i) {
        if (next < places.size() && places[next] == i) {
            ++next;
            auto& parents = m_children[i]->m_parents;
            const auto parent = std::find(parents.begin(), parents.end(), this);
            if (parent != parents.end()) parents.erase(parent);
            continue;
        }
        if (kept != i) m_children[kept] = std::move(m_children[i]);
        ++kept;
    }
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(kept), m_children.end());
    // The resume position keeps naming the same child, as one removal after
    // the other leaves it: one place back per child taken from before it.
    if (m_resume != kNoResume)
        m_resume -= static_cast<size_t>(std::lower_bound(places.begin(), places.end(), m_resume) - places.begin());
}

template <class TEntry>
void TDatedEntry<TEntry>::Clear() {
    CountEdit();
    UnlinkChildren();
    m_children.clear();
    m_childrenInDateOrder = true;
    m_resume = kNoResume;
    if (!(m_date == CKT7Date()))
        for (const TDatedEntry* parent : m_parents) parent->m_childrenInDateOrder = false;
    m_date = CKT7Date();
}

template <class TEntry>
void TDatedEntry<TEntry>::Apply(bool forward) {
    // Children may record nothing while applied, but a copy keeps the walk
    // safe whatever an alteration does to this list.
    const std::vector<std::shared_ptr<TEntry>> children = m_children;
    if (forward) {
        for (const auto& child : children) child->Apply(true);
    } else {
        for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Apply(false);
    }
}

template <class TEntry>
void TDatedEntry<TEntry>::ApplyBetween(const CKT7Date& from, const CKT7Date& to) {
    const std::vector<std::shared_ptr<TEntry>> children = m_children;
    if (to > from) {
        for (const auto& child : children)
            if (child->GetDate() > from && child->GetDate() <= to) child->Apply(true);
        return;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->GetDate() > to && (*it)->GetDate() <= from) (*it)->Apply(false);
}

template <class TEntry>
void TDatedEntry<TEntry>::ApplyOnDate(const CKT7Date& date, int32_t blockType, int32_t changeType) {
    size_t i = IsHistory() && m_resume != kNoResume ? m_resume : 0;
    for (; i < m_children.size(); ++i) {
        const std::shared_ptr<TEntry> child = m_children[i];
        if (!child->IsEmpty()) {
            if (child->GetDate() > date) return;
            if (IsHistory() && i + 1 < m_children.size() && child->GetDate() < date) m_resume = i + 1;
            if (child->GetType() == blockType && child->GetDate() == date)
                child->ApplyOnDate(date, blockType, changeType);
        } else if (child->GetType() == changeType && child->GetDate() == date) {
            child->Apply(true);
        }
    }
}

template <class TEntry>
bool TDatedEntry<TEntry>::IsAllowedAtStart() const {
    const int32_t type = Self().GetType();
    if (type == KW_MONARCH && GetGameplayOption(GAMEPLAY_RULER) == 1) return false;
    if (type == KW_ADVISOR && GetGameplayOption(GAMEPLAY_ADVISOR) == 1) return false;
    // The third gameplay option lets history decide the leaders.
    if (type == KW_LEADER && GetGameplayOption(GAMEPLAY_ADVISOR + 1) == 1) return false;
    return std::all_of(m_children.begin(), m_children.end(),
                       [](const auto& child) { return child->IsAllowedAtStart(); });
}

template <class TEntry>
void TDatedEntry<TEntry>::WriteMembers(CWriter& writer) const {
    for (const auto& child : m_children) child->Write(writer);
}

template <class TEntry>
bool TDatedEntry<TEntry>::WritesNothing() const {
    if (IsChange()) return false;
    return std::all_of(m_children.begin(), m_children.end(), [](const auto& child) { return child->WritesNothing(); });
}

template <class TEntry>
void TDatedEntry<TEntry>::WriteHistoryMembers(CWriter& writer) const {
    char date[CKT7Date::kMaxTextLength];
    for (const auto& child : m_children) {
        if (child->IsChange())
            child->Write(writer);
        else if (!child->WritesNothing())
            writer.WriteNamedObject(child->GetDate().ToChars(date), *child);
    }
}

template <class TEntry>
bool TDatedEntry<TEntry>::ReadDatedBlock(CReader& reader, std::shared_ptr<TEntry> block) {
    const std::string key = reader.GetKeyToken().GetString();
    if (!IsDateKey(key)) return false;
    CKT7Date date;
    date.FromText(key);
    // A date whose own text would not read back as this date (day and month
    // numbers that ran back into year 0 or before it) is no date either:
    // written and read again, the history must stay the same.
    const std::string text = date.ToString();
    CKT7Date again;
    again.FromText(text);
    if (!IsDateKey(text) || !(again == date)) date = CKT7Date();
    block->Read(reader);
    SetDate(date);
    AddChild(std::move(block));
    return true;
}

template <class TEntry>
TEntry* TDatedEntry<TEntry>::GetLastDatedEntry() const {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (!(*it)->IsChange()) return it->get();
    return nullptr;
}
