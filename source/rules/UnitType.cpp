/*
 * Builds unit types from their text files and keeps them in a shared database. Creation checks the
 * name, opens the file, lets the definition read itself key by key and then hands it to the
 * database, which owns it from there. A lookup that finds nothing gives the shared null type, so
 * its callers need no null check, whereas creation itself returns null on failure. The category
 * table ties the numeric category to its keyword and texts, and reading, writing and naming all go
 * through it.
 */
#include "rules/UnitType.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/Exception.h"
#include "core/Path.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "rules/DataFolders.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "system/Log.h"

namespace {

// One category in its three forms: the keyword id matched on reading and emitted on writing, the
// script spelling and the localisation key.
struct SCategoryName {
    int32_t keyword;
    const char* text;
    const char* key;
};

// Indexed by category value, so the rows must stay in the order of ESubUnitCategory: row 3 is
// big_ship because UNIT_BIG_SHIP is 3.
constexpr SCategoryName kCategories[UNIT_CATEGORY_COUNT] = {
    {KW_INFANTRY, "infantry", "INFANTRY"},       {KW_CAVALRY, "cavalry", "CAVALRY"},
    {KW_ARTILLERY, "artillery", "ARTILLERY"},    {KW_BIG_SHIP, "big_ship", "BIG_SHIP"},
    {KW_LIGHT_SHIP, "light_ship", "LIGHT_SHIP"}, {KW_GALLEY, "galley", "GALLEY"},
    {KW_TRANSPORT, "transport", "TRANSPORT"},
};

// Never reset: every unit type of the run has its own number.
int32_t g_nextIndex = 1;

// A rating: the integer, at most 11, no lower bound.
void ReadRating(CReader& reader, int32_t& rating) {
    int32_t value = 0;
    // On a failed read the rating keeps its earlier value. A 15 is stored as 11, while -2 stays
    // -2.
    if (reader.ReadInt(value)) rating = std::min(value, CSubUnitDefinition::kMaxRating);
}

}  // namespace

// The group starts as KW_NONE, so a file without a unit_type key leaves the type in no technology
// group.
CSubUnitDefinition::CSubUnitDefinition(std::string name, int32_t index)
    : m_name(std::move(name)), m_unitType(KW_NONE), m_index(index) {}

CSubUnitDefinition::~CSubUnitDefinition() = default;

const char* CSubUnitDefinition::GetCategoryKeyword(int32_t category) {
    if (category < 0 || category >= UNIT_CATEGORY_COUNT) return nullptr;
    return kCategories[category].text;
}

const char* CSubUnitDefinition::GetCategoryKey(int32_t category) {
    if (category < 0 || category >= UNIT_CATEGORY_COUNT) return nullptr;
    return kCategories[category].key;
}

std::string CSubUnitDefinition::GetDisplayName() const { return LocaliseKey(m_name); }

int32_t CSubUnitDefinition::GetOrderValue() const {
    // A plain sum without weights. Maneuver 2, offensive fire 3, hull 40, cannons 20 and speed 8
    // give 73, so a ship's uncapped values can easily outweigh its ratings.
    return m_maneuver + m_offensiveMorale + m_defensiveMorale + m_offensiveFire + m_defensiveFire + m_offensiveShock +
           m_defensiveShock + m_hullSize + m_baseCannons + m_sailSpeed;
}

std::string CSubUnitDefinition::GetDescription() const { return LocaliseKey(m_name + "DESCR"); }

std::string CSubUnitDefinition::GetCategoryName(int32_t category) {
    const char* key = GetCategoryKey(category);
    return LocaliseKey(key ? key : "INFANTRY");
}

void CSubUnitDefinition::WriteMembers(CWriter& writer) const {
    if (m_category >= 0 && m_category < UNIT_CATEGORY_COUNT)
        writer.WriteKeyword(KW_TYPE, kCategories[m_category].keyword);
    // Written as the keyword's text, which ReadToken turns back into an id: "none" by its token,
    // anything else by finding the group.
    writer.WriteString(KW_UNIT_TYPE, GetTokenText(m_unitType));
    writer.WriteInt(KW_MANEUVER, m_maneuver);
    writer.WriteInt(KW_OFFENSIVE_MORALE, m_offensiveMorale);
    writer.WriteInt(KW_DEFENSIVE_MORALE, m_defensiveMorale);
    writer.WriteInt(KW_OFFENSIVE_FIRE, m_offensiveFire);
    writer.WriteInt(KW_DEFENSIVE_FIRE, m_defensiveFire);
    writer.WriteInt(KW_OFFENSIVE_SHOCK, m_offensiveShock);
    writer.WriteInt(KW_DEFENSIVE_SHOCK, m_defensiveShock);
    writer.WriteInt(KW_HULL_SIZE, m_hullSize);
    writer.WriteInt(KW_BASE_CANNONS, m_baseCannons);
    writer.WriteInt(KW_SAIL_SPEED, m_sailSpeed);
}

void CSubUnitDefinition::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE: {
            // Any value that is no category keyword (infantry included) is 0.
            const CToken& value = reader.GetValueToken();
            // Set before the search, so that a repeated type key cannot leave the earlier category
            // behind.
            m_category = UNIT_INFANTRY;
            for (int32_t i = 0; i < UNIT_CATEGORY_COUNT; ++i)
                if (value.IsType(kCategories[i].keyword)) m_category = i;
            reader.SkipBlock();
            return;
        }
        case KW_UNIT_TYPE: {
            std::string value;
            if (!reader.ReadString(value)) return;
            // "none" is how a unit type of no group is written; it is no group
            // of the technology database, but no error either.
            if (FindTokenId(value) == KW_NONE) {
                m_unitType = KW_NONE;
                return;
            }
            const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(value);
            if (group) {
                m_unitType = group->GetTokenId();
            } else {
                // m_unitType keeps the value it had, and reading goes on with the next key.
                LogLine(LOG_ERROR, "subunitdefinition", 126)
                    << "unknown unit type '" << value << "' in file " << reader.GetFileName() << "\n";
            }
            return;
        }
        // Maneuver and the three ship values are stored as read; the cap applies only to the six
        // morale, fire and shock ratings below.
        case KW_MANEUVER: reader.ReadInt(m_maneuver); return;
        case KW_HULL_SIZE: reader.ReadInt(m_hullSize); return;
        case KW_BASE_CANNONS: reader.ReadInt(m_baseCannons); return;
        case KW_SAIL_SPEED: reader.ReadInt(m_sailSpeed); return;
        case KW_OFFENSIVE_MORALE: ReadRating(reader, m_offensiveMorale); return;
        case KW_DEFENSIVE_MORALE: ReadRating(reader, m_defensiveMorale); return;
        case KW_OFFENSIVE_FIRE: ReadRating(reader, m_offensiveFire); return;
        case KW_DEFENSIVE_FIRE: ReadRating(reader, m_defensiveFire); return;
        case KW_OFFENSIVE_SHOCK: ReadRating(reader, m_offensiveShock); return;
        case KW_DEFENSIVE_SHOCK: ReadRating(reader, m_defensiveShock); return;
        default:
            // Ignored without an error; a block value is passed over whole.
            reader.SkipBlock();
            return;
    }
}

CNullSubUnitDefinition* GetNullSubUnitDefinition() {
    // A heap object behind a static pointer: no destructor runs at exit, so the pointer stays
    // usable while other statics are torn down.
    static CNullSubUnitDefinition* const nullType = new CNullSubUnitDefinition;
    return nullType;
}

CSubUnitDefinitionDatabase& GetSubUnitDefinitionDatabase() {
    return CSingletonOwner<CSubUnitDefinitionDatabase>::Get();
}

void DestroySubUnitDefinitionDatabase() { CSingletonOwner<CSubUnitDefinitionDatabase>::Destroy(); }

const CSubUnitDefinition* FindSubUnitDefinitionOrNull(const std::string& name) {
    const CSubUnitDefinition* found = GetSubUnitDefinitionDatabase().Find(name);
    return found ? found : GetNullSubUnitDefinition();
}

CSubUnitDefinition* CreateSubUnitDefinition(const std::string& name) {
    // The name becomes part of a path: it may name nothing outside "units".
    if (name.empty() || !CDirectorySettings::IsAcceptableModName(name)) {
        LogLine(LOG_ERROR, "subunitdefinition", 160)
            << "Unit type name '" << name << "' refused: it may not be empty or hold a folder separator or \"..\".\n";
        return nullptr;
    }
    const std::string file = "units\\" + name + ".txt";
    const CDirectorySettings* folders = GetDirectorySettings();
    const std::string path =
        ResolvePath(folders ? folders->ResolveFile(CDirectorySettings::FOLDER_COMMON, file) : "common\\" + file);

    std::unique_ptr<CReader> reader;
    // Only the opening is covered. An exception out of Read further down passes to the caller, and
    // the unique_ptr frees the half-read definition.
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CFileException&) {
        LogLine(LOG_ERROR, "subunitdefinition", 172) << "Could not open the unit type file " << path << "\n";
        return nullptr;
    }
    // The number is taken only once the file is open, so a refused name or a missing file leaves
    // no gap in the numbering.
    auto definition = std::make_unique<CSubUnitDefinition>(name, g_nextIndex++);
    definition->Read(*reader);
    // A ship's hull divides the damage it takes: without one it is never
    // aimed at and is hit as the smallest hull there is. Only a warning:
    // the type still works.
    if (definition->IsNaval() && definition->GetHullSize() <= 0)
        LogLine(LOG_SETUP, "subunitdefinition", 179)
            << "WARNING: ship type '" << name << "' has no hull_size above 0 in " << path << "\n";
    // Added last, so the database does not list a type before it is fully read. The returned
    // pointer is borrowed from the database.
    return GetSubUnitDefinitionDatabase().Add(std::move(definition));
}

int32_t GetNextSubUnitDefinitionIndex() { return g_nextIndex; }
