#include "country/CountryHistory.h"

#include <string>
#include <utility>

#include "country/Country.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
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

CCountryHistoryEntry::~CCountryHistoryEntry() = default;

void CCountryHistoryEntry::SetDate(const CKT7Date& date) {
    if (!IsHistory())
        for (const auto& child : m_children) child->SetDate(date);
    m_date = date;
}

int32_t CCountryHistoryEntry::GetType() const { return KW_COUNTRY; }

void CCountryHistoryEntry::AddChild(std::unique_ptr<CCountryHistoryEntry> child) {
    child->SetDate(m_date);
    InsertChild(std::move(child));
}

void CCountryHistoryEntry::InsertChild(std::unique_ptr<CCountryHistoryEntry> child) {
    for (const auto& existing : m_children)
        if (existing == child) return;
    // An undated change in a history stands before every dated block.
    if (IsHistory() && child->m_children.empty()) child->SetDate(CKT7Date());
    auto position = m_children.end();
    while (position != m_children.begin() && (*(position - 1))->GetDate() > child->GetDate()) --position;
    m_children.insert(position, std::move(child));
}

void CCountryHistoryEntry::Clear() {
    m_children.clear();
    m_date = CKT7Date();
}

void CCountryHistoryEntry::WriteMembers(CWriter& writer) const {
    for (const auto& child : m_children) child->Write(writer);
}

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

CCountryHistoryEntry* CCountryHistory::GetLastDatedEntry() const {
    for (auto it = GetChildren().rbegin(); it != GetChildren().rend(); ++it)
        if (!dynamic_cast<const CCountryChange*>(it->get())) return it->get();
    return nullptr;
}

void CCountryHistory::WriteMembers(CWriter& writer) const {
    for (const auto& child : GetChildren()) {
        if (dynamic_cast<const CCountryChange*>(child.get()))
            child->Write(writer);
        else if (!child->GetChildren().empty())
            writer.WriteNamedObject(child->GetDate().ToString(), *child);
    }
}

void CCountryHistory::ReadToken(CReader& reader, int32_t keyId) {
    const std::string key = reader.GetKeyToken().GetString();
    if (!IsDateKey(key)) {
        CCountryHistoryEntry::ReadToken(reader, keyId);
        return;
    }
    CKT7Date date;
    date.FromText(key);
    auto block = std::make_unique<CCountryHistoryEntry>(GetCountry());
    block->Read(reader);
    SetDate(date);
    AddChild(std::move(block));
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
