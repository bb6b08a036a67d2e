/*
 * Keeps two parallel arrays, a level and an investment per technology table, and turns money into
 * levels. AddInvestment compares the sum gathered with GetLevelCost, raises the level and folds
 * its bonuses into the inherited members through Accumulate. SetLevel and ReadToken store levels
 * without touching the bonuses, so RebuildBonuses has to run after them. The arrays get their size
 * once, in the constructor, while the database is asked anew on later calls, which is why HasTable
 * checks an index against both. Fixed-point values count thousandths: CFixedPoint(1000) is 1.000.
 */
#include "rules/TechnologyStatus.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "system/Log.h"

namespace {

// The city factor below 8 cities, by number of cities.
constexpr int32_t kSmallCityFactors[8] = {500, 500, 600, 700, 750, 800, 900, 950};

// The token's whole text is a decimal integer (an optional minus, digits).
bool IsWholeNumber(const CToken& token) {
    const std::string_view text = token.GetView();
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // Catches an empty text and a lone minus; all_of over no characters would call both a number.
    if (start == text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

CToken NumberToken(int32_t value) {
    CToken token;
    token.SetInt(value);
    return token;
}

}  // namespace

// m_investments takes its size from m_levels, so m_levels must stay declared first in the class.
// Only the country's address is kept: the country has to outlive this object.
CTechnologyStatus::CTechnologyStatus(const CCountryView& country)
    : CTechnology(0),
      m_levels(static_cast<size_t>(GetTechnologyDatabase().GetTableCount()), 0),
      m_investments(m_levels.size(), CFixedPoint(0)),
      m_country(&country) {
    ClearBonuses();
}

CTechnologyStatus::~CTechnologyStatus() = default;

CFixedPoint CTechnologyStatus::GetInvestment(int32_t table) const {
    return HasTable(table) ? m_investments[static_cast<size_t>(table)] : CFixedPoint(0);
}

void CTechnologyStatus::SetInvestment(int32_t table, CFixedPoint value) {
    if (HasTable(table)) m_investments[static_cast<size_t>(table)] = value;
}

int32_t CTechnologyStatus::ClampLevel(const CTechnologyTable& table, int32_t level) {
    // A table without levels would give -1, and std::clamp needs an upper bound not below the
    // lower one.
    const int32_t last = std::max(table.GetLevelCount() - 1, 0);
    const int32_t kept = std::clamp(level, 0, last);
    if (kept != level) {
        LogLine(LOG_ERROR, "technology", 640) << "Technology level " << level << " of table " << table.GetName()
                                              << " lies outside 0.." << last << "; " << kept << " kept.\n";
    }
    return kept;
}

void CTechnologyStatus::SetLevel(int32_t table, int32_t level, bool record) {
    if (!HasTable(table)) return;
    const int32_t kept = ClampLevel(*GetTechnologyDatabase().GetTable(table), level);
    m_levels[static_cast<size_t>(table)] = kept;
    // The history gets the level after clamping, so it agrees with what is stored.
    if (record && m_recorder) m_recorder->RecordTechnologyLevel(table, kept);
}

bool CTechnologyStatus::IsMaxLevel(int32_t table) const {
    const CTechnologyTable* t = GetTechnologyDatabase().GetTable(table);
    // An unknown table counts as finished. HasTable is asked as well because the database may hold
    // a table for which m_levels has no entry.
    if (!t || !HasTable(table)) return true;
    return m_levels[static_cast<size_t>(table)] >= t->GetLevelCount() - 1;
}

int32_t CTechnologyStatus::GetYearsAhead(int32_t table, int32_t level) const {
    const CTechnologyTable* t = GetTechnologyDatabase().GetTable(table);
    const CTechnology* technology = t ? t->GetTechnology(level) : nullptr;
    if (!technology) return 0;
    // Positive while the level still lies in the future: average year 1520 in game year 1500 gives
    // 20.
    return technology->GetAverageYear() - GetCurrentGameDate().GetYear();
}

CFixedPoint CTechnologyStatus::GetCityCostFactor() const { return GetCityCostFactor(m_country->GetNumOfCities()); }

// Works in thousandths. 12 cities give 1.500, and only a tenth of the part above 1.000 counts, so
// the result is 1.050. 7 cities take 0.950 from the table and 8 reach exactly 1.000. A negative
// number is read as 0 cities, which keeps the table index in range.
CFixedPoint CTechnologyStatus::GetCityCostFactor(int32_t cities) {
    CFixedPoint factor = FixedDividedBy(FixedFromInt(cities), CFixedPoint(8000));
    if (cities < 8) factor = CFixedPoint(kSmallCityFactors[std::max(cities, 0)]);
    if (factor > CFixedPoint(1000)) factor = CFixedPoint(1000) + FixedMultiply(factor - CFixedPoint(1000), CFixedPoint(100));
    return std::max(factor, CFixedPoint(500));
}

CFixedPoint CTechnologyStatus::GetLevelCost(int32_t table, int32_t level) const {
    const CTechnologyTable* t = GetTechnologyDatabase().GetTable(table);
    if (!t || !HasTable(table)) return CFixedPoint(0);
    if (level == -1) level = m_levels[static_cast<size_t>(table)];
    // The last level has no successor to pay for. This test also guarantees that both level and
    // level + 1 exist for the two dereferences below.
    if (level < 0 || level >= t->GetLevelCount() - 1) return CFixedPoint(0);
    const CTechnology& current = *t->GetTechnology(level);
    const CTechnology& next = *t->GetTechnology(level + 1);

    // 210.000 per year between the two levels.
    const int32_t span = next.GetAverageYear() - current.GetAverageYear();
    // Levels 10 years apart start from 2100.000. The factors below are applied one after another
    // and each product is truncated, so changing their order can change the last digits.
    CFixedPoint cost = FixedFromFloat(static_cast<float>(span) * 210.0f);
    // 0.6 % dearer for every year the next level lies after the start date.
    const int32_t ahead = next.GetAverageYear() - GetDefines()->GetStartDate().GetYear();
    // A next level 50 years after the start date gives 1000 + 300, a factor of 1.300: 2100.000
    // becomes 2730.000.
    if (ahead > 0) cost = FixedMultiply(cost, CFixedPoint(1000 + ahead * 6));

    // Dividing makes a higher group modifier cheaper: 0.500 doubles the cost.
    cost = FixedDividedBy(cost, m_country->GetTechnologyGroup().GetModifier());
    cost = FixedMultiply(cost, GetCityCostFactor());

    const CModifier& total = m_country->GetTotalModifier();
    const int32_t general = total.GetValue(MODIFIER_TECHNOLOGY_COST).GetRaw();
    const int32_t own = total.GetValue(t->GetCostModifierIndex()).GetRaw();
    // The general and the table's own modifier are summed before they are applied: -0.100 and
    // -0.050 give 0.850, not 0.900 x 0.950 = 0.855.
    cost = FixedMultiply(cost, CFixedPoint(1000 + general + own));

    // 20 % dearer for every year the level held lies in the future.
    if (level > 0) {
        // This looks at the level being left, not the one being bought, and level 0 is exempt. 5
        // years ahead gives 1000 + 1000, which doubles the cost.
        const int32_t years = GetYearsAhead(table, level);
        if (years > 0) cost = FixedMultiply(cost, CFixedPoint(1000 + years * 200));
    }
    return cost;
}

bool CTechnologyStatus::AddInvestment(int32_t table, CFixedPoint amount) {
    if (!HasTable(table)) return false;
    const CFixedPoint cost = GetLevelCost(table, -1);
    CFixedPoint& investment = m_investments[static_cast<size_t>(table)];
    investment += amount;
    // At the last level the cost is 0, so the first test alone would let the level run past the
    // end of the table; IsMaxLevel stops that and leaves the money in place.
    if (investment < cost || IsMaxLevel(table)) return false;
    // The surplus stays for the following level: 90.000 plus 20.000 against a cost of 100.000
    // leaves 10.000.
    investment -= cost;
    int32_t& level = m_levels[static_cast<size_t>(table)];
    ++level;
    // Only the new level is added, since the bonuses of the lower ones are expected to be in
    // already. The level must be raised first, or the old one would be counted again. The recorder
    // is not told of levels gained here.
    Accumulate(*GetTechnologyDatabase().GetTable(table)->GetTechnology(level));
    return true;
}

void CTechnologyStatus::ResetProgress() {
    std::fill(m_levels.begin(), m_levels.end(), 0);
    std::fill(m_investments.begin(), m_investments.end(), CFixedPoint(0));
    // The bonuses only ever grow with the levels: those of the levels just
    // dropped must go with them.
    ClearBonuses();
}

void CTechnologyStatus::ScaleInvestments(CFixedPoint factor) {
    for (CFixedPoint& investment : m_investments) investment = FixedMultiply(investment, factor);
}

// Starts from nothing, so levels lowered by SetLevel or a save lose their bonuses. Level 3
// accumulates the four levels 0 to 3.
void CTechnologyStatus::RebuildBonuses() {
    ClearBonuses();
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    for (size_t i = 0; i < m_levels.size(); ++i) {
        const CTechnologyTable* table = database.GetTable(static_cast<int32_t>(i));
        if (!table) continue;
        // A table without levels gives nothing.
        const int32_t last = std::min(m_levels[i], table->GetLevelCount() - 1);
        for (int32_t j = 0; j <= last; ++j) Accumulate(*table->GetTechnology(j));
    }
}

void CTechnologyStatus::WriteMembers(CWriter& writer) const {
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    for (size_t i = 0; i < m_levels.size(); ++i) {
        const CTechnologyTable* table = database.GetTable(static_cast<int32_t>(i));
        if (!table) continue;
        writer.WriteKey(table->GetTokenId());
        writer.WriteToken(TOKEN_OPEN_BRACE);
        writer.WriteValue(NumberToken(m_levels[i]));
        CToken investment;
        // Binary saves hold the raw thousandths, 150.500 as 150500; text saves hold the decimal
        // value after a separating space. ReadLevelBlock has to mirror both forms.
        if (writer.IsBinary()) {
            investment.SetInt(m_investments[i].GetRaw());
        } else {
            writer.WriteToken(TOKEN_SPACE);
            investment.SetFixedPoint(m_investments[i]);
        }
        writer.WriteValue(investment);
        writer.WriteToken(TOKEN_CLOSE_BRACE);
        writer.WriteToken(TOKEN_LINE_BREAK);
    }
}

void CTechnologyStatus::ReadToken(CReader& reader, int32_t keyId) {
    // Tables are found by the text of the key, not by keyId; a key that names no table goes to the
    // base class.
    const CTechnologyTable* table = GetTechnologyDatabase().FindTable(reader.GetKeyToken().GetString());
    if (!table) {
        CTechnology::ReadToken(reader, keyId);
        return;
    }
    int32_t level = 0;
    CFixedPoint investment(0);
    // The block is read before the index is tested, so the reader moves past it either way. Both
    // values go into locals first: a malformed entry leaves the stored level and investment as
    // they were.
    if (!ReadLevelBlock(reader, level, investment) || !HasTable(table->GetIndex())) return;
    const size_t index = static_cast<size_t>(table->GetIndex());
    m_levels[index] = ClampLevel(*table, level);
    m_investments[index] = investment;
}

bool CTechnologyStatus::ReadLevelBlock(CReader& reader, int32_t& level, CFixedPoint& investment) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetValueToken().GetString());
        return false;
    }
    const bool binary = reader.IsBinary();
    bool ok = true;
    int32_t count = 0;
    while (!reader.AtBlockEnd()) {
        reader.Advance();
        CToken item = reader.GetCurrentToken();
        // Stays false for a nested block and for a third or later value. These are recorded as
        // errors, but reading goes on to the closing brace so that the next key starts in the
        // right place.
        bool good = false;
        if (item.IsType(TOKEN_OPEN_BRACE)) {
            // A nested block is passed over whole.
            int32_t depth = 1;
            while (depth > 0 && !reader.AtEndOfFile()) {
                reader.Advance();
                if (reader.GetCurrentToken().IsType(TOKEN_OPEN_BRACE)) ++depth;
                if (reader.GetCurrentToken().IsType(TOKEN_CLOSE_BRACE)) --depth;
            }
        } else if (count == 0) {
            // In text the digits are checked too; in binary the token's type is enough.
            good = item.IsType(TOKEN_INT) && (binary || IsWholeNumber(item)) && item.ScanInt(level);
        } else if (count == 1) {
            if (binary) {
                int32_t raw = 0;
                good = item.IsType(TOKEN_INT) && item.ScanInt(raw);
                // The integer is already in thousandths: 150500 becomes 150.500.
                if (good) investment = CFixedPoint(raw);
            } else {
                // Text may give the investment without decimals, so 150 is accepted as well as
                // 150.500.
                good = (item.IsType(TOKEN_INT) || item.IsType(TOKEN_FLOAT)) && item.ScanFixedPoint(investment);
            }
        }
        if (!good) {
            reader.RecordError(CReader::kMalformed, reader.GetLine(), item.GetString());
            ok = false;
        }
        // Bad items count too, so in "{ x 150.500 }" the second value is still tried as the
        // investment, not as the level.
        ++count;
    }
    // Tested before the count, so a file that ends early is reported once as unterminated and not
    // also as short of values.
    if (reader.AtEndOfFile()) {
        reader.ReportUnterminatedBlock();
        return false;
    }
    if (count < 2) {
        // The closing brace came before both values.
        reader.RecordError(CReader::kMalformed, reader.GetLine(), reader.GetCurrentToken().GetString());
        ok = false;
    }
    reader.Advance();  // the closing brace
    return ok;
}
