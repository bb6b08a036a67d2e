#pragma once
// The member functions of TDatedEntry, for the one source of each owner that
// instantiates them (template class TDatedEntry<COwnerEntry>;).
#include <string>

#include "data/Reader.h"
#include "data/Writer.h"
#include "history/DatedEntry.h"
#include "rules/RulesObjects.h"

template <class TEntry>
void TDatedEntry<TEntry>::SetDate(const CKT7Date& date) {
    if (!IsHistory())
        for (const auto& child : m_children) child->SetDate(date);
    m_date = date;
}

template <class TEntry>
void TDatedEntry<TEntry>::AddChild(std::unique_ptr<TEntry> child) {
    child->SetDate(m_date);
    InsertChild(std::move(child));
}

template <class TEntry>
void TDatedEntry<TEntry>::InsertChild(std::unique_ptr<TEntry> child) {
    // An undated change in a history stands before every dated block.
    if (IsHistory() && child->IsEmpty()) child->SetDate(CKT7Date());
    // Walked from the end: a history read in date order costs one comparison
    // per entry, and equal dates keep their order.
    auto position = m_children.end();
    while (position != m_children.begin() && (*(position - 1))->GetDate() > child->GetDate()) --position;
    m_children.insert(position, std::move(child));
}

template <class TEntry>
void TDatedEntry<TEntry>::Clear() {
    m_children.clear();
    m_date = CKT7Date();
}

template <class TEntry>
void TDatedEntry<TEntry>::WriteMembers(CWriter& writer) const {
    for (const auto& child : m_children) child->Write(writer);
}

template <class TEntry>
void TDatedEntry<TEntry>::WriteHistoryMembers(CWriter& writer) const {
    for (const auto& child : m_children) {
        if (child->IsChange())
            child->Write(writer);
        else if (!child->IsEmpty())
            writer.WriteNamedObject(child->GetDate().ToString(), *child);
    }
}

template <class TEntry>
bool TDatedEntry<TEntry>::ReadDatedBlock(CReader& reader, std::unique_ptr<TEntry> block) {
    const std::string key = reader.GetKeyToken().GetString();
    if (!IsDateKey(key)) return false;
    CKT7Date date;
    date.FromText(key);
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
