#pragma once
// The order that hands one province to a country at once, as if conquered:
// executing it runs the province's ChangeOwner with history. Like every
// order it travels as a block under its type keyword:
//
//   conquercommand = { province = 12 owner = "VEL" }
//
// It is valid only for a province id of the map other than 0 and a country
// of the table that may own provinces (not the rebels, natives or pirates).
// The command base (identity, sender) and the rule that only the host sends
// it come with the session.
#include <cstdint>
#include <memory>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CReader;
class CWriter;

class CConquerProvinceCommand : public CPersistent {
public:
    CConquerProvinceCommand() = default;
    CConquerProvinceCommand(int32_t province, const CCountryTag& tag) : m_province(province), m_tag(tag) {}

    // province = the id, owner = the tag's letters.
    void WriteMembers(CWriter& writer) const override;
    // owner: the country of the letters ("---" for none); province: an id.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // The type keyword, "conquercommand".
    int32_t GetType() const;
    std::unique_ptr<CConquerProvinceCommand> Clone() const;
    bool IsValid() const;
    // ChangeOwner of the province to the tag, dated today, with history;
    // nothing for an invalid command.
    void Execute();

    int32_t GetProvince() const { return m_province; }
    const CCountryTag& GetTag() const { return m_tag; }

private:
    int32_t m_province = 0;
    CCountryTag m_tag;
};
