/*
 * Turns the technology text into tables of levels and a list of groups, and works out what a level
 * gives. The first phase empties the database, then builds the tables, their modifier definitions
 * and the groups; a table that names a level file only keeps its path. The second phase opens
 * those files, so it must follow the first. Each key passes from the reader to the table, which
 * makes a level and lets it store the values. Finished levels are merged with Accumulate or
 * described for a country by GetEffectsText.
 */
#include "rules/Technology.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "rules/Building.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The fire and shock keys of the unit categories, in category order.
constexpr int32_t kFireKeys[7] = {KW_INFANTRY_FIRE, KW_CAVALRY_FIRE,   KW_ARTILLERY_FIRE, KW_BIGSHIP_FIRE,
                                  KW_LIGHTSHIP_FIRE, KW_GALLEY_FIRE, KW_TRANSPORT_FIRE};
// Must keep the same order as kFireKeys: position i in both arrays is the index into m_fire and
// m_shock, and the named getters rely on it (0 infantry, 2 artillery, 6 transport).
constexpr int32_t kShockKeys[7] = {KW_INFANTRY_SHOCK, KW_CAVALRY_SHOCK,   KW_ARTILLERY_SHOCK, KW_BIGSHIP_SHOCK,
                                   KW_LIGHTSHIP_SHOCK, KW_GALLEY_SHOCK, KW_TRANSPORT_SHOCK};

size_t BuildingCount() { return GetBuildingDatabase()->GetCount(); }
size_t GovernmentCount() { return GetGovernmentDatabase().GetCount(); }

// An index outside the vector reads as not allowed, so a vector sized while its database was
// smaller answers false for entries added later.
bool FlagAt(const std::vector<uint8_t>& flags, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)] != 0;
}

// Does not grow the vector: an index past its end is dropped, so the size given by the constructor
// or ClearBonuses decides which entries can be set.
void SetFlagAt(std::vector<uint8_t>& flags, int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < flags.size()) flags[static_cast<size_t>(index)] = 1;
}

// The localised text of a key with one substitution that is itself the text
// of a key (a name).
std::string WithName(const char* key, const char* name, const std::string& nameKey) {
    TextSubstitutionList text = GetText(MakeSourceLocation("technology", 400), key);
    text.AddList(name, GetText(MakeSourceLocation("technology", 401), nameKey));
    return FormatText(text, GetSettings().GetTextVariantKey());
}

// The localised text of a key with a number substituted as "VALUE".
std::string WithValue(const char* key, const std::string& value) {
    // The value arrives already printed, such as "+10%", and goes in as plain text; WithName
    // instead looks its argument up as a text key first.
    TextSubstitutionList text = GetText(MakeSourceLocation("technology", 410), key);
    text.AddString("VALUE", value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

// The format must take exactly one double. The result is cut at 63 characters, which leaves room
// for the terminator.
std::string Printed(const char* format, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------
// CTechnology

CTechnology::CTechnology(int32_t position)
    : m_position(position), m_allowedBuildings(BuildingCount(), 0), m_allowedGovernments(GovernmentCount(), 0) {}

CTechnology::~CTechnology() = default;

CFixedPoint CTechnology::GetFire(int32_t category) const {
    return category >= 0 && category < 7 ? m_fire[static_cast<size_t>(category)] : CFixedPoint(0);
}

CFixedPoint CTechnology::GetShock(int32_t category) const {
    return category >= 0 && category < 7 ? m_shock[static_cast<size_t>(category)] : CFixedPoint(0);
}

// The object forms reduce to the index forms, so the index an object reports must be the one its
// flag was set under in ReadToken.
bool CTechnology::AllowsBuilding(const CBuilding& building) const { return AllowsBuilding(building.GetIndex()); }
bool CTechnology::AllowsGovernment(const CGovernment& government) const {
    return AllowsGovernment(government.GetIndex());
}
bool CTechnology::AllowsBuilding(int32_t index) const { return FlagAt(m_allowedBuildings, index); }
bool CTechnology::AllowsGovernment(int32_t index) const { return FlagAt(m_allowedGovernments, index); }

// Tries the fire and shock keys, then the fixed keys, then building names, then government names.
// A name known both as a building and as a government is therefore taken as the building.
void CTechnology::ReadToken(CReader& reader, int32_t keyId) {
    for (size_t i = 0; i < 7; ++i) {
        // For example, KW_ARTILLERY_FIRE matches at i = 2 and fills m_fire[2], which
        // GetArtilleryFire returns.
        if (keyId == kFireKeys[i]) {
            reader.ReadFixedPoint(m_fire[i]);
            return;
        }
        if (keyId == kShockKeys[i]) {
            reader.ReadFixedPoint(m_shock[i]);
            return;
        }
    }
    switch (keyId) {
        case KW_ID: {
            int32_t id = 0;
            // The id is only compared. The position comes from the order of the blocks: a third
            // block with id = 3 is logged and still stands at position 2.
            if (reader.ReadInt(id) && id != m_position)
                LogLine(LOG_ERROR, "technology", 120) << "Mismatch in technology id's \n";
            return;
        }
        // Building names in the same block pass this year on, so it has to stand before them;
        // until it is read the year is 1.
        case KW_AVERAGE_YEAR: reader.ReadInt(m_averageYear); return;
        case KW_ALLOWED_IDEAS: reader.ReadInt(m_allowedIdeas); return;
        case KW_SPRITE_LEVEL: reader.ReadInt(m_spriteLevel); return;
        case KW_TRADE_EFFICIENCY: reader.ReadFixedPoint(m_tradeEfficiency); return;
        case KW_PRODUCTION_EFFICIENCY: reader.ReadFixedPoint(m_productionEfficiency); return;
        case KW_LAND_MORALE: reader.ReadFixedPoint(m_landMorale); return;
        case KW_NAVAL_MORALE: reader.ReadFixedPoint(m_navalMorale); return;
        case KW_RANGE: reader.ReadFixedPoint(m_range); return;
        case KW_SUPPLY_LIMIT: reader.ReadFixedPoint(m_supplyLimit); return;
        case KW_MONOPOLY: m_monopoly = ReadYesFlag(reader); return;
        case KW_MERCHANTS: m_merchants = ReadYesFlag(reader); return;
        case KW_BLOCKADE: m_blockade = ReadYesFlag(reader); return;
        case KW_REDUCED_NAVAL_ATTRITION: m_reducedNavalAttrition = ReadYesFlag(reader); return;
        case KW_ENABLE: {
            std::string name;
            if (!reader.ReadString(name)) return;
            // A null result adds nothing, so the list holds no null pointers and its readers need
            // no check.
            if (const CSubUnitDefinition* unit = CreateSubUnitDefinition(name)) m_enabledUnits.push_back(unit);
            return;
        }
        default:
            break;
    }

    // Building and government names come from data and cannot be case labels, so they are matched
    // by the text of the key.
    const std::string key = reader.GetKeyToken().GetString();
    if (CBuilding* building = GetBuildingDatabase()->Find(key)) {
        // Only yes has an effect: a no neither clears a flag set earlier in the block nor touches
        // the building's year.
        if (ReadYesFlag(reader)) {
            SetFlagAt(m_allowedBuildings, building->GetIndex());
            // Runs for each level that allows the building, with that level's year as read so far.
            building->SetAvailabilityYear(m_averageYear);
        }
        return;
    }
    if (const CGovernment* government = GetGovernmentDatabase().Find(key)) {
        if (ReadYesFlag(reader)) SetFlagAt(m_allowedGovernments, government->GetIndex());
        return;
    }
    LogLine(LOG_ERROR, "technology", 160)
        << "unknown technology command '" << key << "' in file " << reader.GetFileName() << "\n";
    // Passes over the value of the unknown key, so that reading goes on with the next key of the
    // level.
    reader.SkipBlock();
}

// Accumulate can only raise values and add permissions, so recalculating a total has to start
// here, or bonuses that no longer apply would remain.
void CTechnology::ClearBonuses() {
    m_allowedIdeas = 0;
    m_tradeEfficiency = m_productionEfficiency = m_landMorale = m_navalMorale = CFixedPoint(0);
    m_fire.fill(CFixedPoint(0));
    m_shock.fill(CFixedPoint(0));
    m_range = m_supplyLimit = CFixedPoint(0);
    m_monopoly = m_merchants = m_blockade = m_reducedNavalAttrition = false;
    m_spriteLevel = 1;
    m_enabledUnits.clear();
    // Sized anew, not just zeroed, since the databases may have grown after this object was made.
    m_allowedBuildings.assign(BuildingCount(), 0);
    m_allowedGovernments.assign(GovernmentCount(), 0);
}

// Values are maxima, not sums: merging levels with trade efficiency 0.10 and 0.25 gives 0.25, not
// 0.35. A level therefore states the full value reached, and merging the same level twice changes
// nothing. Position and average year are not merged.
void CTechnology::Accumulate(const CTechnology& level) {
    // Bounded by this object's own flags; if the level's vector is shorter, AllowsBuilding answers
    // false for the rest.
    for (size_t i = 0; i < m_allowedBuildings.size(); ++i)
        if (level.AllowsBuilding(static_cast<int32_t>(i))) m_allowedBuildings[i] = 1;
    for (size_t i = 0; i < m_allowedGovernments.size(); ++i)
        if (level.AllowsGovernment(static_cast<int32_t>(i))) m_allowedGovernments[i] = 1;

    m_allowedIdeas = std::max(m_allowedIdeas, level.m_allowedIdeas);
    m_tradeEfficiency = std::max(m_tradeEfficiency, level.m_tradeEfficiency);
    m_productionEfficiency = std::max(m_productionEfficiency, level.m_productionEfficiency);
    m_landMorale = std::max(m_landMorale, level.m_landMorale);
    m_navalMorale = std::max(m_navalMorale, level.m_navalMorale);
    m_spriteLevel = std::max(m_spriteLevel, level.m_spriteLevel);
    for (size_t i = 0; i < 7; ++i) {
        m_fire[i] = std::max(m_fire[i], level.m_fire[i]);
        m_shock[i] = std::max(m_shock[i], level.m_shock[i]);
    }
    m_supplyLimit = std::max(m_supplyLimit, level.m_supplyLimit);
    m_range = std::max(m_range, level.m_range);

    m_monopoly = m_monopoly || level.m_monopoly;
    m_merchants = m_merchants || level.m_merchants;
    m_blockade = m_blockade || level.m_blockade;
    m_reducedNavalAttrition = m_reducedNavalAttrition || level.m_reducedNavalAttrition;

    // Compared by pointer, so each definition is listed once, in the order in which it was first
    // met.
    for (const CSubUnitDefinition* unit : level.m_enabledUnits)
        if (std::find(m_enabledUnits.begin(), m_enabledUnits.end(), unit) == m_enabledUnits.end())
            m_enabledUnits.push_back(unit);
}

// Ideas, permissions, range, units, buildings and governments are listed as the level states them.
// Efficiencies and morale are listed as gains over the country's present status, so the same level
// can read differently for two countries.
std::string CTechnology::GetEffectsText(const CCountryView& country) const {
    const CTechnologyStatus& status = country.GetTechnology();
    std::string text;
    // Shown for a count above 0, without the number and without a comparison with the ideas the
    // country already has.
    if (m_allowedIdeas > 0) text += LocaliseKey("NEW_IDEA");
    if (m_monopoly) text += LocaliseKey("MAY_MONOPOLY");
    if (m_merchants) text += LocaliseKey("MAY_MERCHANTS");
    if (m_blockade) text += LocaliseKey("MAY_BLOCKADE");
    if (m_reducedNavalAttrition) text += LocaliseKey("MAY_LOWER_N_ATTRITION");
    if (m_range > CFixedPoint(0))
        text += LocaliseKey("LEDGER_COLONIAL_RANGE") + ": " + FixedPointToStringFixed(m_range, 0) + "\n";

    // Percentages of efficiency ("+10%"), morale with two decimals ("+0.50").
    auto percent = [](CFixedPoint difference) {
        // Raw values are thousandths. A level at 0.350 against a country at 0.250 differs by raw
        // 100, which gives 0.1, then 10, printed as "+10%". The bare dot in the format means no
        // decimals, so raw 4 prints as "+0%".
        return Printed("%+.f%%", static_cast<float>(difference.GetRaw()) / 1000.0f * 100.0f);
    };
    auto decimals = [](CFixedPoint difference) {
        // Raw 500 becomes 0.5 and prints as "+0.50"; the third decimal is rounded away.
        return Printed("%+.2f", static_cast<float>(difference.GetRaw()) / 1000.0f);
    };
    // A value equal to or below the country's own adds no line, here and in the three tests below,
    // so the printed differences carry a plus sign.
    if (m_tradeEfficiency > status.GetTradeEfficiency())
        text += WithValue("TRADE_EFF", percent(m_tradeEfficiency - status.GetTradeEfficiency()));
    if (m_productionEfficiency > status.GetProductionEfficiency())
        text += WithValue("PROD_EFF", percent(m_productionEfficiency - status.GetProductionEfficiency()));
    if (m_landMorale > status.GetLandMorale())
        text += WithValue("LAND_MORALE_INCREASED", decimals(m_landMorale - status.GetLandMorale()));
    if (m_navalMorale > status.GetNavalMorale())
        text += WithValue("NAVAL_MORALE_INCREASED", decimals(m_navalMorale - status.GetNavalMorale()));

    for (const CSubUnitDefinition* unit : m_enabledUnits) {
        if (unit->GetUnitType() == KW_NONE || unit->GetUnitType() == country.GetUnitType())
            text += WithName("ENABLES", "WHICH", unit->GetName());
    }
    // Walks the database instead of the flags, because the name is needed; the lines follow
    // database order, not the order in the level's block.
    for (const CBuilding* building : GetBuildingDatabase()->GetEntries())
        if (AllowsBuilding(*building)) text += WithName("NEW_BUILDING", "WHICH", building->GetName());
    for (const CGovernment* government : GetGovernmentDatabase().GetEntries())
        if (AllowsGovernment(*government)) text += WithName("NEW_GOVERNMENT", "WHICH", government->GetName());
    return text;
}

// ---------------------------------------------------------------------------
// CTechnologyTable

CTechnologyTable::CTechnologyTable(std::string name, int32_t index)
    : m_name(std::move(name)), m_index(index), m_tokenId(::GetTokenId(m_name)) {}

CTechnologyTable::~CTechnologyTable() = default;

// Serves both sources of levels: a block inside the technology file and a whole level file, whose
// top-level keys arrive here in the same way.
void CTechnologyTable::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_TECHNOLOGY) {
        reader.SkipBlock();
        return;
    }
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // The count before the insertion is the new level's position, so the first level gets 0. The
    // constructor sizes the allow flags now, so the buildings and governments the level names must
    // be loaded already.
    auto level = std::make_unique<CTechnology>(GetLevelCount());
    CTechnology* raw = level.get();
    // The level is stored before it is read, so it keeps its place even if its block has errors.
    // The raw pointer stays valid because the vector holds pointers, not the levels themselves.
    m_levels.push_back(std::move(level));
    raw->Read(reader);
}

std::string CTechnologyTable::GetDisplayName() const { return LocaliseKey(m_name); }

std::string CTechnologyTable::GetShortName() const { return LocaliseKey(m_name + "_short"); }

const CTechnology* CTechnologyTable::GetTechnology(int32_t level) const {
    if (level < 0 || level >= GetLevelCount()) return nullptr;
    return m_levels[static_cast<size_t>(level)].get();
}

// ---------------------------------------------------------------------------
// CTechnologyGroup

CTechnologyGroup::CTechnologyGroup(std::string name, int32_t index)
    : m_name(std::move(name)), m_tokenId(::GetTokenId(m_name)), m_index(index) {}

CTechnologyGroup::~CTechnologyGroup() = default;

void CTechnologyGroup::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_MODIFIER: {
            // Read into a copy so that a failed or refused value leaves the old one. With modifier
            // = 0 in a new group, the message is logged and 0.010 stays.
            CFixedPoint modifier = m_modifier;
            if (!reader.ReadFixedPoint(modifier)) return;
            if (modifier <= CFixedPoint(0)) {
                // The cost of every level is divided by it.
                LogLine(LOG_ERROR, "technology", 260)
                    << "Technology group '" << m_name << "' refuses the modifier " << FixedPointToString(modifier)
                    << ": it must be above 0; " << FixedPointToString(m_modifier) << " kept.\n";
                return;
            }
            m_modifier = modifier;
            return;
        }
        case KW_START_LEVEL: reader.ReadInt(m_startLevel); return;
        default: reader.SkipBlock(); return;
    }
}

std::string CTechnologyGroup::GetDisplayName() const { return LocaliseKey(m_name); }

CNullTechnologyGroup* GetNullTechnologyGroup() {
    // Made on the first call and not deleted here, so one object serves every load and outlives
    // the database that lists it.
    static CNullTechnologyGroup* const group = new CNullTechnologyGroup;
    return group;
}

// ---------------------------------------------------------------------------
// CTechnologyDatabase

CTechnologyTable* CTechnologyDatabase::GetTable(int32_t index) const {
    if (index < 0 || index >= GetTableCount()) return nullptr;
    return m_tables.GetByIndex(static_cast<size_t>(index));
}

CTechnologyGroup* CTechnologyDatabase::GetGroup(int32_t index) const {
    if (index < 0 || index >= GetGroupCount()) return nullptr;
    return m_groups.GetByIndex(static_cast<size_t>(index));
}

void CTechnologyDatabase::Read(CReader& reader) {
    // Tables own their levels, and levels hold plain pointers to unit types, so these are emptied
    // together. Pointers to tables, levels or groups taken before a new read must not be used
    // after it.
    m_tables.Clear();
    m_groups.Clear();
    // The unit types belong to the levels that made them: a new read (a new
    // load of the game's data) makes its own.
    GetSubUnitDefinitionDatabase().Clear();

    // The tables and their levels log their own errors; these are the file's.
    size_t logged = reader.GetErrorCount();
    while (!reader.AtEndOfFile()) {
        if (reader.AtBlockEnd()) {
            // A stray closing brace at the top level.
            reader.ReportMalformed();
            // Steps over the brace; without this the loop would meet the same one again and never
            // end.
            reader.Advance();
            continue;
        }
        if (!reader.NextToken()) continue;
        // Logs the errors met on the way to this key before its block is read, which keeps the log
        // in file order. Moving the count on right after stops them from being logged again.
        LogReaderErrors(reader, logged, "technology", 300);
        logged = reader.GetErrorCount();
        switch (reader.GetKeyToken().GetType()) {
            // The two blocks may come in either order and more than once; a later block adds to
            // what is already there.
            case KW_TABLES: ReadTables(reader, logged); break;
            case KW_GROUPS: ReadGroups(reader, logged); break;
            default:
                LogLine(LOG_ERROR, "technology", 310) << "Unknown top object <" << reader.GetKeyToken().GetString()
                                                      << "> in technology database.\n";
                reader.SkipBlock();
                break;
        }
    }
    // Catches what was recorded after the last key, such as an unclosed block or a stray brace at
    // the end.
    LogReaderErrors(reader, logged, "technology", 300);

    for (const CTechnologyTable* table : m_tables.GetEntries()) {
        LogLine(LOG_SETUP, "technology", 320) << "Technology Table #" << table->GetIndex() << " tag = "
                                              << table->GetName() << " name = " << table->GetDisplayName() << "\n";
    }
    for (const CTechnologyGroup* group : m_groups.GetEntries()) {
        LogLine(LOG_SETUP, "technology", 325)
            << "Technology Group #" << group->GetIndex() << " tag = " << group->GetName()
            << " name = " << group->GetDisplayName() << " modifier = " << FixedPointToString(group->GetModifier())
            << "\n";
    }
    // Lists only the unit types enabled by levels given in place, since the level files are not
    // read until the second phase.
    for (const CSubUnitDefinition* unit : GetSubUnitDefinitionDatabase().GetEntries()) {
        LogLine(LOG_SETUP, "technology", 330) << "Unit Template >  tag = " << unit->GetName()
                                              << " name = " << unit->GetDisplayName()
                                              << " type = " << unit->GetCategoryName() << "\n";
    }
}

namespace {

// Reads entries up to the block's closing brace; false (recorded) when the
// value is no block.
template <class F>
bool ReadEntries(CReader& reader, F&& entry) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return false;
    }
    // The callback runs once per key and must consume a nested block completely; otherwise that
    // block's closing brace would end this loop too early.
    while (!reader.AtBlockEnd())
        if (reader.NextToken()) entry();
    // The loop also stops when the text runs out, and then there is no closing brace to step over.
    if (reader.AtEndOfFile()) {
        reader.ReportUnterminatedBlock();
    } else {
        reader.Advance();  // the closing brace
    }
    return true;
}

// The index of a table's modifier definition, added at the end of the table
// of definitions. A table of that name read before (the game's data loaded
// again) keeps its definition: every modifier made since has its length.
int32_t TableModifierDefinition(const std::string& name, bool percent, bool goodIfPositive) {
    const int32_t keywordId = ::GetTokenId(name);
    if (const CModifierDefinition* known = FindModifierDefinition(keywordId)) return known->GetIndex();
    return AddModifierDefinition(name, keywordId, percent, goodIfPositive);
}

// Lets an object read its block: the errors recorded before it are logged
// first, since the object's own read logs those it records itself.
void ReadLoggedBlock(CReader& reader, CPersistent& object, size_t& logged) {
    LogReaderErrors(reader, logged, "technology", 300);
    object.Read(reader);
    // The object has logged its own errors, so the count skips them. With 2 errors before the
    // block and 3 inside, it becomes 5, and the next logging starts at the sixth.
    logged = reader.GetErrorCount();
}

}  // namespace

void CTechnologyDatabase::ReadTables(CReader& reader, size_t& logged) {
    ReadEntries(reader, [&] {
        const std::string name = reader.GetKeyToken().GetString();
        if (m_tables.Find(name)) {
            // A second table of a name would save under the same key.
            LogLine(LOG_ERROR, "technology", 350) << "Technology table " << name << " defined twice; ignored.\n";
            reader.SkipBlock();
            return;
        }
        // Taken before the insertion, so it equals the table's place in the database. A repeated
        // name has returned by now and uses up no index: the third accepted table gets 2.
        const int32_t index = GetTableCount();
        CTechnologyTable* table = m_tables.Add(std::make_unique<CTechnologyTable>(name, index));
        if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
            // These levels are built during the first phase, so they can match only building and
            // government names loaded by now.
            ReadLoggedBlock(reader, *table, logged);
        } else {
            const std::string file = reader.GetValueToken().GetString();
            // A level file comes from data a mod may give: it stays in the common folder.
            if (IsPathInsideDataFolder(file)) {
                table->SetLevelFile(ResolveCommonFile(file));
            } else {
                LogLine(LOG_ERROR, "technology", 365)
                    << "Level file '" << file << "' of technology table " << name
                    << " refused: it must lie in the common folder (no absolute path, drive or \"..\").\n";
            }
        }
        // In this order: the investment definition first.
        const int32_t investment = TableModifierDefinition(name + "_investment", false, true);
        // The flags make investment a plain number where more is better, and cost a percentage
        // where less is better.
        const int32_t cost = TableModifierDefinition(name + "_cost_modifier", true, false);
        table->SetModifierIndexes(investment, cost);
    });
}

void CTechnologyDatabase::ReadGroups(CReader& reader, size_t& logged) {
    // ReadEntries makes the same test, but it has to come first here so that a malformed value
    // does not add the null group.
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // The null group carries the fixed index 0, so it must go in before any other. The count test
    // keeps a second groups block from adding it again.
    if (m_groups.GetCount() == 0) m_groups.AddUnowned(GetNullTechnologyGroup());
    ReadEntries(reader, [&] {
        const std::string name = reader.GetKeyToken().GetString();
        if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
            // Recorded with the group's name and line, not logged here; the next LogReaderErrors
            // call prints it. No block was opened, so there is nothing to skip.
            reader.RecordError(CReader::kMalformed, reader.GetLine(), name);
            return;
        }
        if (m_groups.Find(name)) {
            LogLine(LOG_ERROR, "technology", 390) << "Technology group " << name << " defined twice; ignored.\n";
            reader.SkipBlock();
            return;
        }
        // The count is evaluated before Add runs, so it matches the place the group takes: with
        // the null group at 0, the first group read gets 1.
        ReadLoggedBlock(reader, *m_groups.Add(std::make_unique<CTechnologyGroup>(name, GetGroupCount())), logged);
    });
}

// Levels are appended to their table, so this must run once after each Read; a second run would
// add every level again at higher positions.
void CTechnologyDatabase::ReadLevelFiles() {
    for (CTechnologyTable* table : m_tables.GetEntries()) {
        if (table->GetLevelFile().empty()) continue;
        const std::string path = ResolvePath(table->GetLevelFile());
        std::unique_ptr<CReader> reader;
        // Only the opening is guarded. A file that cannot be opened costs its own table the
        // levels, and the loop goes on with the next table.
        try {
            reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
        } catch (const CFileException&) {
            LogLine(LOG_ERROR, "technology", 420)
                << "Could not open the level file " << path << " of technology table " << table->GetName() << "\n";
            continue;
        }
        // The file is read as the body of the table, so its technology blocks stand at the top
        // level without a surrounding block.
        table->Read(*reader);
    }
}

CTechnologyDatabase& GetTechnologyDatabase() { return CSingletonOwner<CTechnologyDatabase>::Get(); }

// References and pointers obtained from the database must not be used after this. The null group
// is not owned by it and remains.
void DestroyTechnologyDatabase() { CSingletonOwner<CTechnologyDatabase>::Destroy(); }

void LoadTechnologyPhase1() {
    // Nothing is caught here, so a failure to open the file reaches the caller and the setup line
    // below is not written.
    LoadCommonRulesFile("technology.txt", [](CReader& reader) { GetTechnologyDatabase().Read(reader); });
    LogLine(LOG_SETUP, "kt7application", 330) << "TechnologyDatabase Phase #1 Initialized\n";
}

// Needs the tables of the first phase. A level file that cannot be opened does not stop this step,
// so the setup line is written even then.
void LoadTechnologyPhase2() {
    GetTechnologyDatabase().ReadLevelFiles();
    LogLine(LOG_SETUP, "kt7application", 330) << "TechnologyDatabase Phase #2 Initialized\n";
}
