#include "map/RebelFaction.h"

#include <algorithm>
#include <string_view>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Province.h"
#include "map/RebelType.h"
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

}  // namespace

CRebelFaction::CRebelFaction(CProvince& province, const CRebelType& type)
    : m_type(&type),
      m_homeProvince(&province),
      m_country(province.GetOwnerTag()),
      m_independence(type.ChooseIndependenceTag(&province)),
      m_culture(province.GetCulture()),
      m_religion(province.GetReligion()) {}

CCountryTag CRebelFaction::ChooseIndependenceTag(const CProvince*) const { return CCountryTag(); }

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
