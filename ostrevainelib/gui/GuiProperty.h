#pragma once
// The named properties of an interface entry: records kept in the order
// their names were first asked for. Looking up a name the table does not
// hold appends a record under it (an empty text, the number 0) and answers
// that record, so a reader never has to test for a missing key.
#include <cstdint>
#include <string>
#include <vector>

struct SGuiProperty {
    int32_t words[3] = {0, 0, 0};
    std::string text;
    int32_t number = 0;
};

class CGuiPropertyTable {
public:
    SGuiProperty& FindOrAdd(const std::string& key) {
        for (SRecord& record : m_records)
            if (record.key == key) return record.value;
        m_records.push_back({key, {}});
        return m_records.back().value;
    }
    size_t GetCount() const { return m_records.size(); }
    const std::string& GetKey(size_t index) const { return m_records[index].key; }

private:
    struct SRecord {
        std::string key;
        SGuiProperty value;
    };
    std::vector<SRecord> m_records;
};
