#include "map/RebelFaction.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "system/Log.h"

namespace {

bool IsRebelFactionNumberValid(int32_t number) { return number >= 1 && number <= 0x7FFFFFFE; }

// A text that reads back as the same one word without quotation marks.
bool IsRebelFactionPlainWord(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

bool RebelFactionSameCultureGroup(const CCulture* a, const CCulture* b) {
    return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
}

bool RebelFactionSameReligionGroup(const CReligion* a, const CReligion* b) {
    return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
}

// The government the rebels stand for fits the country's.
bool RebelFactionGovernmentFits(ERebelGovernment rule, const CGovernment* government) {
    if (!government) return false;
    switch (rule) {
        case ERebelGovernment::Theocracy: return government->IsReligious();
        case ERebelGovernment::Republic: return government->IsRepublic();
        case ERebelGovernment::Monarchy: return government->IsMonarchy();
        default: return false;
    }
}

}  // namespace

CRebelFaction::CRebelFaction(CProvince& province, const CRebelType& type)
    : m_type(&type),
      m_homeProvince(&province),
      m_country(province.GetOwnerTag()),
      m_independence(type.ChooseIndependenceTag(&province)),
      m_culture(province.GetCulture()),
      m_religion(province.GetReligion()) {}

CCountryTag CRebelFaction::ChooseIndependenceTag(const CProvince* province) const {
    if (!province || !m_type) return CCountryTag();
    const ERebelRule rule = m_type->GetDefection();
    if (rule == ERebelRule::None) return CCountryTag();
    const CCountryDatabase& countries = *GetCountryDatabase();
    const CCountry* against = countries.GetCountry(m_country);
    const CCulture* againstCulture = against ? against->GetPrimaryCulture() : nullptr;
    const bool heldByOwner = province->GetControllerTag() == province->GetOwnerTag();

    CCountryTag best;
    CFixedPoint bestScore(0);
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (!country) continue;
        const CCountryTag& tag = country->GetTag();
        if (!tag.IsValid() || tag.IsSpecial()) continue;
        if (tag == m_country && heldByOwner) continue;
        if (country->GetNumOfProvinces() == 0) continue;
        const CCulture* theirCulture = country->GetPrimaryCulture();
        const CReligion* theirReligion = country->GetReligion();
        const bool borders = province->HasNeighborOwnedBy(tag);
        const bool core = province->HasCore(tag);
        // A country across the sea takes only rebels beside its land, on its
        // cores or of its own culture.
        const CProvince* capital = country->GetCapitalProvince();
        if (capital && capital->GetContinent() != province->GetContinent() && !borders && !core &&
            !(theirCulture && theirCulture == province->GetCulture()))
            continue;

        CFixedPoint score(0);
        const bool sameCulture = m_culture && theirCulture == m_culture;
        switch (rule) {
            case ERebelRule::Religion:
                if (m_religion && theirReligion == m_religion) {
                    score += CFixedPoint(100000000);
                    // The papal state is the first refuge of its own faith.
                    if (tag.GetText() == "PAP" && m_religion->HasPapacy()) score += CFixedPoint(900000);
                }
                break;
            case ERebelRule::Culture:
            case ERebelRule::CultureGroup:
                if (sameCulture) score += CFixedPoint(100000000);
                if (RebelFactionSameCultureGroup(theirCulture, m_culture) && againstCulture != m_culture)
                    score += CFixedPoint(50000000);
                break;
            case ERebelRule::Colonial:
                if (country->IsColonial()) {
                    score += CFixedPoint(100000000);
                    if (sameCulture)
                        score += CFixedPoint(50000000);
                    else if (RebelFactionSameCultureGroup(theirCulture, m_culture))
                        score += CFixedPoint(27000000);
                }
                break;
            default:
                if (borders || !province->IsOverseas(tag)) score += CFixedPoint(100000);
                if (sameCulture)
                    score += CFixedPoint(100000000);
                else if (RebelFactionSameCultureGroup(theirCulture, m_culture))
                    score += CFixedPoint(50000000);
                if (m_religion && theirReligion == m_religion)
                    score += CFixedPoint(55000000);
                else if (RebelFactionSameReligionGroup(theirReligion, m_religion))
                    score += CFixedPoint(27000000);
                break;
        }
        if (score > CFixedPoint(0)) {
            if (core) score += CFixedPoint(25000000);
            if (RebelFactionGovernmentFits(m_type->GetGovernment(), country->GetGovernment()))
                score += CFixedPoint(4000000);
            if (borders)
                score += CFixedPoint(26000000);
            else
                score += CFixedPoint(5000000) - province->GetDistanceTo(country->GetCapital());
        }
        if (score > bestScore) {
            best = tag;
            bestScore = score;
        }
    }
    return best;
}

void CRebelFaction::RemoveProvince(int32_t id) {
    const auto it = std::find(m_provinces.begin(), m_provinces.end(), id);
    if (it != m_provinces.end()) m_provinces.erase(it);
}

void CRebelFaction::OnSiegeWon(CProvince& province) {
    if (std::find(m_provinces.begin(), m_provinces.end(), province.GetId()) == m_provinces.end())
        m_provinces.push_back(province.GetId());
}

void CRebelFaction::WriteMembers(CWriter& writer) const {
    writer.WriteId(KW_ID, m_id);
    if (m_type) writer.WriteString(KW_TYPE, m_type->GetName());
    if (m_country.IsValid()) writer.WriteString(KW_COUNTRY, m_country.GetText());
    if (m_independence.IsValid()) writer.WriteString(KW_INDEPENDENCE, m_independence.GetText());
    if (m_culture && m_culture->IsValid()) writer.WriteKeyword(KW_CULTURE, m_culture->GetTokenId());
    if (m_religion && m_religion->IsValid()) writer.WriteKeyword(KW_RELIGION, m_religion->GetTokenId());
    if (m_homeProvince) writer.WriteInt(KW_PROVINCE, m_homeProvince->GetId());
    // The kept entries token by token: each key on a line of its own, a
    // block's entries indented below it, a string that is no plain word
    // quoted (ending its line).
    int32_t depth = 0;
    bool lineStart = true;
    bool afterEquals = false;
    auto indent = [&writer, &depth]() {
        writer.WriteIndent();
        writer.WriteTokenRepeated(TOKEN_INDENT, depth);
    };
    for (size_t i = 0; i < m_kept.size(); ++i) {
        const CToken& token = m_kept[i];
        const int32_t type = token.GetType();
        // A key starts a line of its own.
        if (!lineStart && i + 1 < m_kept.size() && m_kept[i + 1].GetType() == TOKEN_EQUALS) {
            writer.WriteToken(TOKEN_LINE_BREAK);
            lineStart = true;
        }
        if (type == TOKEN_CLOSE_BRACE) {
            if (!lineStart) writer.WriteToken(TOKEN_LINE_BREAK);
            depth = std::max(depth - 1, 0);
            indent();
            writer.WriteToken(TOKEN_CLOSE_BRACE);
            writer.WriteToken(TOKEN_LINE_BREAK);
            lineStart = true;
            afterEquals = false;
            continue;
        }
        if (type == TOKEN_EQUALS) {
            writer.WriteToken(TOKEN_EQUALS);
            afterEquals = true;
            continue;
        }
        if (lineStart) {
            indent();
        } else if (!afterEquals) {
            writer.WriteToken(TOKEN_SPACE);
        }
        lineStart = false;
        afterEquals = false;
        if (type == TOKEN_OPEN_BRACE) {
            ++depth;
            writer.WriteToken(TOKEN_OPEN_BRACE);
            writer.WriteToken(TOKEN_LINE_BREAK);
            lineStart = true;
        } else if (type == TOKEN_STRING && !IsRebelFactionPlainWord(token.GetView())) {
            writer.WriteQuotedString(token.GetString());
            lineStart = true;
        } else {
            writer.WriteValue(token);
        }
    }
    if (!lineStart) writer.WriteToken(TOKEN_LINE_BREAK);
}

void CRebelFaction::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_ID) {
        CId id;
        if (!reader.ReadId(id)) return;
        if (id.GetType() != kIdType || !IsRebelFactionNumberValid(id.GetNumber())) {
            LogLine(LOG_ERROR, "RebelFaction", 1)
                << "Rebel faction id " << id.GetNumber() << " " << id.GetType() << " refused in savegame";
            return;
        }
        m_id = id;
        return;
    }
    std::string text;
    switch (keyId) {
        case KW_TYPE:
            if (reader.ReadString(text)) m_type = GetRebelTypeDatabase().Find(text);
            return;
        case KW_COUNTRY:
            if (reader.ReadString(text)) m_country = GetCountryDatabase()->FindTag(text);
            return;
        case KW_INDEPENDENCE:
            if (reader.ReadString(text)) m_independence = GetCountryDatabase()->FindTag(text);
            return;
        case KW_CULTURE:
            if (reader.ReadString(text)) m_culture = GetCultureDatabase().Find(text);
            return;
        case KW_RELIGION:
            if (reader.ReadString(text)) m_religion = GetReligionDatabase().Find(text);
            return;
        case KW_PROVINCE: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            const CMap* map = GetMap();
            m_homeProvince = map && id > 0 ? map->GetMapProvince(id) : nullptr;
            if (!m_homeProvince)
                LogLine(LOG_ERROR, "RebelFaction", 2) << "Rebel faction province " << id << " refused in savegame";
            return;
        }
        default: break;
    }
    m_kept.push_back(reader.GetKeyToken());
    m_kept.push_back(CToken(TOKEN_EQUALS, "="));
    m_kept.push_back(reader.GetValueToken());
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) return;
    // The block's tokens up to its matching brace.
    int32_t depth = 1;
    while (depth > 0) {
        if (reader.AtEndOfFile()) {
            reader.ReportUnterminatedBlock();
            // What was kept of the block is closed, so it writes back whole.
            for (; depth > 0; --depth) m_kept.push_back(CToken(TOKEN_CLOSE_BRACE, "}"));
            return;
        }
        reader.Advance();
        const CToken& token = reader.GetCurrentToken();
        if (token.GetType() == TOKEN_OPEN_BRACE) ++depth;
        if (token.GetType() == TOKEN_CLOSE_BRACE) --depth;
        m_kept.push_back(token);
    }
}

CRebelFaction* FindRebelFactionInProvince(const CProvince&) { return nullptr; }

CRebelFaction* FindRebelFactionOfUnit(const CUnit&) { return nullptr; }
