/*
 * Keeps named series of points and carries them through the keyed block form. Lookups and appends
 * scan the list from the front, while reading adds each block at the end without merging names.
 * Where a name occurs twice, the earlier series therefore takes new points and answers queries.
 */
#include "game/GraphStatistics.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"

void SGraphStatisticsItem::WriteMembers(CWriter& writer) const {
    // An omitted list comes back empty, since a new item's lists start empty.
    if (!yValues.empty()) writer.WriteIntList(KW_LEDGER_DATA_Y, yValues);
    if (!xValues.empty()) writer.WriteIntList(KW_LEDGER_DATA_X, xValues);
    writer.WriteString(KW_NAME, name);
}

void SGraphStatisticsItem::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(name); return;
        case KW_LEDGER_DATA_Y: reader.ReadIntList(yValues); return;
        case KW_LEDGER_DATA_X: reader.ReadIntList(xValues); return;
        default: reader.SkipBlock(); return;
    }
}

// Both lists grow together, so one index names one point: adding (12, 1500) then (13, 1501) gives
// y {12, 13} and x {1500, 1501}. A repeated x is appended again, not replaced.
void CGraphStatistics::AddPoint(const std::string& name, int32_t value, int32_t x) {
    for (SGraphStatisticsItem& item : m_items) {
        if (item.name != name) continue;
        item.yValues.push_back(value);
        item.xValues.push_back(x);
        return;
    }
    // Growing the list may move the items, so references got earlier from the lookups must not be
    // kept across this call.
    SGraphStatisticsItem& item = m_items.emplace_back();
    item.name = name;
    item.yValues.push_back(value);
    item.xValues.push_back(x);
}

const SGraphStatisticsItem& CGraphStatistics::FindItem(const std::string& name) const {
    for (const SGraphStatisticsItem& item : m_items)
        if (item.name == name) return item;
    // Statistics read from a save may hold no series at all: such a game
    // answers empty values instead of reading past the list.
    static const SGraphStatisticsItem kNoGraphStatistics;
    return m_items.empty() ? kNoGraphStatistics : m_items.front();
}

const SGraphStatisticsItem* CGraphStatistics::FindSeries(const std::string& name) const {
    for (const SGraphStatisticsItem& item : m_items)
        if (item.name == name) return &item;
    return nullptr;
}

const std::vector<int32_t>& CGraphStatistics::GetYValues(const std::string& name) const { return FindItem(name).yValues; }

const std::vector<int32_t>& CGraphStatistics::GetXValues(const std::string& name) const { return FindItem(name).xValues; }

void CGraphStatistics::WriteMembers(CWriter& writer) const {
    for (const SGraphStatisticsItem& item : m_items) writer.WriteObject(KW_LEDGER_DATA, item);
}

void CGraphStatistics::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_LEDGER_DATA) {
        reader.SkipBlock();
        return;
    }
    // A value where a series belongs is no series.
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
        // Rejected before an item is made, so no empty series stays behind.
        reader.ReportMalformed();
        return;
    }
    // A block without a name keeps the default "Empty".
    reader.ReadObject(m_items.emplace_back());
}
