#include "country/CountryHistory.h"

#include <string>
#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "data/ObjectId.h"
#include "military/Leader.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "history/DatedEntryImpl.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "system/Log.h"

namespace {

std::string CountryName(const CCountryHistoryEntry& entry) {
    return entry.GetCountry() ? entry.GetCountry()->GetName() : std::string();
}

}  // namespace

// --- entries -------------------------------------------------------------------

template class TDatedEntry<CCountryHistoryEntry>;

CCountryHistoryEntry::~CCountryHistoryEntry() = default;

int32_t CCountryHistoryEntry::GetType() const { return KW_COUNTRY; }

void CCountryHistoryEntry::ReadToken(CReader& reader, int32_t keyId) {
    if (ReadChange(reader, keyId)) return;
    LogLine(LOG_ERROR, "countryhistory", 72) << "Unknown History Command ==>'" << reader.GetKeyToken().GetString()
                                             << "'<==  for Country" << reader.GetFileName() << "\n";
    reader.SkipBlock();
}

bool CCountryHistoryEntry::ReadChange(CReader& reader, int32_t keyId) {
    CCountry* country = m_country;
    switch (keyId) {
        case KW_TECHNOLOGY_GROUP: {
            const std::string name = ReadStringValue(reader);
            const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(name);
            if (!group) {
                LogLine(LOG_ERROR, "countryhistory", 85) << "Unknown tech-group " << name << " in " << CountryName(*this)
                                                         << "\n";
                group = GetNullTechnologyGroup();
            }
            AddChild(std::make_unique<CTechGroupChange>(country, group));
            return true;
        }
        case KW_UNIT_TYPE: {
            const std::string name = ReadStringValue(reader);
            int32_t unitType = KW_NONE;
            // "none" is the unit type of a country without a group.
            if (name != GetTokenText(KW_NONE)) {
                if (const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(name)) {
                    unitType = group->GetTokenId();
                } else {
                    LogLine(LOG_ERROR, "countryhistory", 99)
                        << "Unknown unit type " << name << " in " << CountryName(*this) << "\n";
                }
            }
            AddChild(std::make_unique<CUnitTypeChange>(country, unitType));
            return true;
        }
        case KW_GOVERNMENT: {
            const std::string name = ReadStringValue(reader);
            const CGovernment* government = GetGovernmentDatabase().Find(name);
            if (!government) {
                LogLine(LOG_ERROR, "countryhistory", 110)
                    << "Unknown government " << name << " in " << CountryName(*this) << "\n";
                government = GetNullGovernment();
            }
            AddChild(std::make_unique<CGovernmentChange>(country, government));
            return true;
        }
        case KW_ADD_ACCEPTED_CULTURE:
        case KW_REMOVE_ACCEPTED_CULTURE: {
            const bool add = keyId == KW_ADD_ACCEPTED_CULTURE;
            const std::string name = ReadStringValue(reader);
            const CCulture* culture = GetCultureDatabase().Find(name);
            if (!culture) {
                LogLine(LOG_ERROR, "countryhistory", 123) << (add ? "Unknown add-culture " : "Unknown rem-culture ")
                                                          << name << " in " << CountryName(*this) << "\n";
                culture = GetNullCulture();
            }
            if (add)
                AddChild(std::make_unique<CCountryAddCultureChange>(country, culture));
            else
                AddChild(std::make_unique<CCountryRemCultureChange>(country, culture));
            return true;
        }
        case KW_MONARCH: {
            // Rulers are saved with the country before its history is read;
            // an id that names none is dropped.
            CId id;
            if (!reader.ReadId(id)) return true;
            CMonarch* monarch =
                id.GetType() == CMonarch::kIdType ? dynamic_cast<CMonarch*>(FindObjectById(id)) : nullptr;
            if (!monarch) {
                LogLine(LOG_ERROR, "countryhistory", 140)
                    << "Unknown monarch id " << id.GetNumber() << " in " << CountryName(*this) << "\n";
                return true;
            }
            AddChild(std::make_unique<CMonarchChange>(country, monarch));
            return true;
        }
        case KW_LEADER: {
            CId id;
            if (!reader.ReadId(id)) return true;
            CLeader* leader = id.GetType() == CLeader::kIdType ? dynamic_cast<CLeader*>(FindObjectById(id)) : nullptr;
            if (!leader) {
                LogLine(LOG_ERROR, "countryhistory", 141)
                    << "Unknown leader id " << id.GetNumber() << " in " << CountryName(*this) << "\n";
                return true;
            }
            AddChild(std::make_unique<CLeaderChange>(country, leader));
            return true;
        }
        case KW_ELECTOR:
            AddChild(std::make_unique<CElectorChange>(country, ReadYesFlag(reader)));
            return true;
        case KW_EMPEROR:
            AddChild(std::make_unique<CEmperorChange>(country, ReadCountryTag(reader)));
            return true;
        case KW_CAPITAL: {
            int32_t province = 0;
            reader.ReadInt(province);
            AddChild(std::make_unique<CCountryCapitalChange>(country, province));
            return true;
        }
        default:
            break;
    }
    const std::string key = reader.GetKeyToken().GetString();
    if (const CIdea* idea = GetIdeaDatabase().Find(key)) {
        AddChild(std::make_unique<CIdeaChange>(country, idea, ReadYesFlag(reader)));
        return true;
    }
    if (const CTechnologyTable* table = GetTechnologyDatabase().FindTable(key)) {
        int32_t level = 0;
        reader.ReadInt(level);
        AddChild(std::make_unique<CTechnologyChange>(country, table, level));
        return true;
    }
    return false;
}

// --- the history -----------------------------------------------------------------

void CCountryHistory::ReadToken(CReader& reader, int32_t keyId) {
    if (!ReadDatedBlock(reader, std::make_unique<CCountryHistoryEntry>(GetCountry())))
        CCountryHistoryEntry::ReadToken(reader, keyId);
}

// --- changes ---------------------------------------------------------------------

int32_t CIdeaChange::GetType() const { return KW_IDEA; }

void CIdeaChange::WriteLine(CWriter& writer) const {
    writer.WriteKeyword(m_idea->GetTokenId(), m_taken ? KW_YES : KW_NO);
}

void CKeywordChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(GetType(), GetValueKeyword()); }

int32_t CTechGroupChange::GetType() const { return KW_TECHNOLOGY_GROUP; }

int32_t CTechGroupChange::GetValueKeyword() const { return m_group->GetTokenId(); }

int32_t CUnitTypeChange::GetType() const { return KW_UNIT_TYPE; }

int32_t CGovernmentChange::GetType() const { return KW_GOVERNMENT; }

int32_t CGovernmentChange::GetValueKeyword() const { return m_government->GetTokenId(); }

int32_t CCultureChange::GetValueKeyword() const { return m_culture->GetTokenId(); }

int32_t CCountryAddCultureChange::GetType() const { return KW_ADD_ACCEPTED_CULTURE; }

int32_t CCountryRemCultureChange::GetType() const { return KW_REMOVE_ACCEPTED_CULTURE; }

int32_t CTechnologyChange::GetType() const { return KW_TECHNOLOGY; }

void CTechnologyChange::WriteLine(CWriter& writer) const { writer.WriteInt(m_table->GetTokenId(), m_level); }

int32_t CPolicyChange::GetType() const { return m_policy->GetTokenId(); }

void CPolicyChange::WriteLine(CWriter& writer) const { writer.WriteInt(m_policy->GetTokenId(), m_position); }

int32_t CMonarchChange::GetType() const { return KW_MONARCH; }

void CMonarchChange::WriteLine(CWriter& writer) const { writer.WriteId(KW_MONARCH, m_monarch->GetId()); }

int32_t CCountryCapitalChange::GetType() const { return KW_CAPITAL; }

void CCountryCapitalChange::WriteLine(CWriter& writer) const { writer.WriteInt(KW_CAPITAL, m_province); }

int32_t CLeaderChange::GetType() const { return KW_LEADER; }

void CLeaderChange::WriteLine(CWriter& writer) const { writer.WriteId(KW_LEADER, m_leader->GetId()); }

int32_t CElectorChange::GetType() const { return KW_ELECTOR; }

void CElectorChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_ELECTOR, m_elector ? KW_YES : KW_NO); }

int32_t CEmperorChange::GetType() const { return KW_EMPEROR; }

void CEmperorChange::WriteLine(CWriter& writer) const { writer.WriteString(KW_EMPEROR, m_emperor.GetText()); }
