#pragma once
// A named static modifier held by a country or province together with a date
// whose meaning the holder gives (the add-modifier actions: the day it ends,
// a date in year 1 for one without end). Saved as
//     modifier="<name>"
//     date={ ... }
#include <cstdint>
#include <memory>

#include "data/Persistent.h"
#include "rules/KT7Date.h"

class CReader;
class CStaticModifier;
class CWriter;

class CTimedModifier : public CPersistent {
public:
    CTimedModifier() = default;
    CTimedModifier(const CStaticModifier* modifier, const CKT7Date& date) : m_modifier(modifier), m_date(date) {}

    // Null when the name was not found: such a timed modifier is dropped by
    // its holder (see ReadTimedModifier and CreateTimedModifier).
    const CStaticModifier* GetModifier() const { return m_modifier; }
    const CKT7Date& GetDate() const { return m_date; }
    void SetDate(const CKT7Date& date) { m_date = date; }
    bool IsValid() const { return m_modifier != nullptr; }

    // modifier = the name, then date; nothing for one without a modifier.
    void WriteMembers(CWriter& writer) const override;
    // date; modifier (looked up in the static modifier database); every other
    // key is passed over without a message.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    const CStaticModifier* m_modifier = nullptr;
    CKT7Date m_date;
};

// A timed modifier of the static modifier of that name, or null (with a log
// line naming the holder's context) when there is none: holders keep only
// what this hands out, so no empty timed modifier is ever summed or saved.
std::unique_ptr<CTimedModifier> CreateTimedModifier(const std::string& name, const CKT7Date& date,
                                                    const std::string& context);
// Reads a timed modifier block from a save or data file; null (with a log
// line) when it names no static modifier.
std::unique_ptr<CTimedModifier> ReadTimedModifier(CReader& reader);
