#pragma once
// The order that hands one province to a country at once, as if conquered:
// executing it runs the province's ChangeOwner with history. Like every
// order it travels as a block under its type keyword:
//
//   conquercommand = { province = 12 owner = "VEL" }
//
// It is valid only from the authority, for a province id of the map other
// than 0 and a country of the table that may own provinces (not the rebels,
// natives or pirates).
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "rules/CountryTag.h"

class CReader;
class CWriter;

class CConquerProvinceCommand : public CGameCommand {
public:
    CConquerProvinceCommand();
    CConquerProvinceCommand(int32_t province, const CCountryTag& tag);

    // The base keys, then province = the id, owner = the tag's letters.
    void WriteMembers(CWriter& writer) const override;
    // owner: the country of the letters ("---" for none); province: an id.
    void ReadToken(CReader& reader, int32_t keyId) override;

    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // The province and the owner may take part.
    bool IsValidInGame() const override;
    // ChangeOwner of the province to the tag, dated today, with history;
    // nothing for a province or owner that may not take part.
    void Execute() override;

    int32_t GetProvince() const { return m_province; }
    const CCountryTag& GetTag() const { return m_tag; }

private:
    int32_t m_province = 0;
    CCountryTag m_tag;
};
