/*
 * Hands a province to a country as a game command. The province id and the country's tag are
 * written out as members and read back in either order, the tag as text that is looked up in the
 * country database. Execute checks both values before it changes the owner, so a command read with
 * bad data does nothing.
 */
#include "map/ConquerProvinceCommand.h"

#include <string>

#include "core/Conversions.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/GameView.h"

CConquerProvinceCommand::CConquerProvinceCommand() : CGameCommand(KW_CONQUERCOMMAND) {}

CConquerProvinceCommand::CConquerProvinceCommand(int32_t province, const CCountryTag& tag)
    : CGameCommand(KW_CONQUERCOMMAND), m_province(province), m_tag(tag) {}

void CConquerProvinceCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_PROVINCE, m_province);
    writer.WriteString(KW_OWNER, m_tag.GetText());
}

void CConquerProvinceCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_OWNER: {
            std::string text;
            reader.ReadString(text);
            m_tag = GetCountryDatabase()->FindTag(text);
            return;
        }
        case KW_PROVINCE:
            reader.ReadInt(m_province);
            return;
        default:
            CCommand::ReadToken(reader, keyId);
            return;
    }
}

std::unique_ptr<CCommand> CConquerProvinceCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CConquerProvinceCommand>(*this);
}

bool CConquerProvinceCommand::IsValidInGame() const {
    const CMap* map = GetMap();
    // Valid ids run from 1 to one below the province count.
    if (!map || m_province < 1 || m_province >= map->GetProvinceCount()) return false;
    if (!m_tag.IsValid() || m_tag.GetIndex() >= GetCountryDatabase()->GetCount()) return false;
    // Rebels, natives and pirates have tags too but may not be given a province.
    return !m_tag.IsRebels() && !m_tag.IsNatives() && !m_tag.IsPirates();
}

void CConquerProvinceCommand::Execute() {
    // The province is used below without a null check, so this test must come first.
    if (!IsValidInGame()) return;
    ::GetProvince(m_province)->ChangeOwner(m_tag, GetCurrentGameDate(), true);
}
