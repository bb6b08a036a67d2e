/*
 * Reads building types from script text, links them to each other and to trade goods, and answers
 * questions about their values. Loading runs in two passes: each block is read into a building
 * that keeps mere names, and once the whole file is in, the names of other buildings become
 * pointers into the same database. Trade goods names wait for a separate call, which looks them up
 * through a function the caller supplies. The null building is kept in a static outside the
 * database, so it survives clearing and destruction, while the other buildings do not.
 */
#include "rules/Building.h"

#include <algorithm>
#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "rules/DataFolders.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "rules/TradeGoods.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Lives for the whole program; the database only lists it.
std::unique_ptr<CNullBuilding>& NullBuildingSingleton() {
    static std::unique_ptr<CNullBuilding> building;
    return building;
}

// True when the modifier part reads the key: the icon or a definition that
// has a value in this modifier.
bool IsModifierKey(const CModifier& modifier, int32_t keyId) {
    if (keyId == KW_ICON) return true;
    const CModifierDefinition* definition = FindModifierDefinition(keyId);
    // The index must fall inside this modifier's own values. With 50 values, index 49 is accepted
    // and index 50 refused, which sends the key to the unexpected branch of ReadToken instead of
    // past the end of the values.
    return definition && static_cast<size_t>(definition->GetIndex()) < modifier.GetCount();
}

bool Above(const CModifier& modifier, int32_t index, int32_t raw) { return modifier.GetValue(index).GetRaw() > raw; }

}  // namespace

// ---------------------------------------------------------------------------
// CBuilding

CBuilding::CBuilding(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)), m_name(std::move(name)), m_index(index) {
    // Works from m_name because the parameter has been moved from by now. The token id was taken
    // before that move, which holds only while m_tokenId is declared ahead of m_name.
    LocaliseDisplayName();
}

void CBuilding::LocaliseDisplayName() { m_displayName = LocaliseKeyAt("buildings", 40, m_name); }

CBuilding::~CBuilding() = default;

std::string CBuilding::GetShortName() const { return LocaliseKeyAt("buildings", 52, m_name + "_short"); }

// Keeps the order in which the file names the buildings. The pointers found belong to the
// database, so they are good only until it is cleared or destroyed.
void CBuilding::ResolveBuildingLists(const CBuildingDatabase& database) {
    for (const std::string& name : m_prerequisiteNames) {
        const CBuilding* found = database.Find(name);
        if (found == this) {
            LogLine(LOG_ERROR, "buildings", 96) << "Building '" << name << "' defined as its own prerequisit.\n";
        } else if (!found) {
            LogLine(LOG_ERROR, "buildings", 99)
                << "Unknown building '" << name << "' referred to in prerequisited list.\n";
        } else {
            m_prerequisites.push_back(found);
        }
    }
    // Emptying the names makes a second call add nothing, so no entry is linked twice.
    m_prerequisiteNames.clear();

    for (const std::string& name : m_excludingNames) {
        const CBuilding* found = database.Find(name);
        if (found == this) {
            LogLine(LOG_ERROR, "buildings", 112) << "Building '" << name << "' defined as its own not-if.\n";
        } else if (!found) {
            LogLine(LOG_ERROR, "buildings", 115) << "Unknown building '" << name << "' referred to in not-if list.\n";
        } else {
            m_excluding.push_back(found);
        }
    }
    m_excludingNames.clear();
}

void CBuilding::ResolveManufactoryGoods(const TradeGoodsLookup& findTradeGoods) {
    for (const std::string& name : m_manufactoryGoodsNames) {
        const CTradeGoods* goods = findTradeGoods ? findTradeGoods(name) : nullptr;
        if (goods) {
            m_manufactoryGoods.push_back(goods);
        } else {
            LogLine(LOG_ERROR, "buildings", 130) << "Unknown tradegoods for buildingdatabase " << name << "\n";
        }
    }
    m_manufactoryGoodsNames.clear();
}

bool CBuilding::MakesTradeGoods(const CTradeGoods* goods) const {
    return std::find(m_manufactoryGoods.begin(), m_manufactoryGoods.end(), goods) != m_manufactoryGoods.end();
}

void CBuilding::UpdateRating(const CProvinceView& capital) {
    m_rating = static_cast<float>(static_cast<double>(RateForProvince(capital).GetRaw()) / 1000.0);
}

bool CBuilding::IsFort() const { return Above(*this, MODIFIER_FORT_LEVEL, 20); }

bool CBuilding::IsEconomicBuilding() const {
    if (m_onMap) return false;
    // Revolt risk counts when it is anything but zero, so a negative value qualifies too, whereas
    // the other values must exceed 0.001.
    return Above(*this, MODIFIER_LOCAL_TAX_MODIFIER, 1) || Above(*this, MODIFIER_POPULATION_GROWTH, 1) ||
           GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw() != 0 || Above(*this, MODIFIER_DIRECT_TAX_PERCENTAGE, 1);
}

bool CBuilding::IsMilitaryBuilding() const {
    if (m_onMap) return false;
    // The early return comes before IsFort, so a manufactory with a fort level counts as a fort
    // yet not as a military building.
    return IsFort() || Above(*this, MODIFIER_ARMY_TRADITION, 1) || Above(*this, MODIFIER_NAVY_TRADITION, 1) ||
           Above(*this, MODIFIER_LOCAL_MANPOWER_MODIFIER, 1) || Above(*this, MODIFIER_REGIMENT_RECRUIT_SPEED, 1) ||
           Above(*this, MODIFIER_SHIP_RECRUIT_SPEED, 1);
}

std::string CBuilding::GetEffectsText() const {
    std::string text;
    if (m_onMap) {
        // The substituted texts are nested texts keyed by themselves.
        const std::string value = FixedPointToString(GetDefines()->GetEconomyValue(20));
        TextSubstitutionList line;
        if (!m_manufactoryGoods.empty()) {
            std::string goods;
            const size_t count = m_manufactoryGoods.size();
            for (size_t i = 0; i < count; ++i) {
                goods += "\xA7Y" + m_manufactoryGoods[i]->GetDisplayName() + "\xA7W";
                // The number of goods still to come decides the separator: for A, B, C the counts
                // 2, 1, 0 give a comma, the OR word and nothing, so the list reads A, B OR C.
                const size_t following = count - i - 1;
                if (following > 1) {
                    goods += ", ";
                } else if (following == 1) {
                    goods += " " + LocaliseKeyAt("buildings", 176, "OR") + " ";
                }
            }
            line = GetText(MakeSourceLocation("buildings", 179), "MANU_INCOME_D");
            line.AddList("VALUE", GetText(MakeSourceLocation("buildings", 180), value));
            line.AddList("GOODS", GetText(MakeSourceLocation("buildings", 181), goods));
        } else {
            line = GetText(MakeSourceLocation("buildings", 183), "MANU_INCOME");
            line.AddList("VALUE", GetText(MakeSourceLocation("buildings", 184), value));
        }
        text += FormatText(line, GetSettings().GetTextVariantKey());
        text += "\n";
    }
    text += CModifier::GetEffectsText();
    return text;
}

void CBuilding::WriteMembers(CWriter&) const {}

void CBuilding::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COST:
            reader.ReadFixedPoint(m_cost);
            break;
        case KW_TIME:
            // Sign and leading digits; no digits gives 0.
            m_time = reader.GetValueToken().GetInt();
            reader.SkipBlock();
            break;
        case KW_CAPITAL:
            // Only yes changes the flag, here and for port and onmap; any other value leaves it as
            // it was, so a later no does not undo an earlier yes.
            if (reader.GetValueToken().IsType(KW_YES)) m_capitalOnly = true;
            reader.SkipBlock();
            break;
        case KW_PORT:
            if (reader.GetValueToken().IsType(KW_YES)) m_portOnly = true;
            reader.SkipBlock();
            break;
        case KW_ONMAP:
            if (reader.GetValueToken().IsType(KW_YES)) m_onMap = true;
            reader.SkipBlock();
            break;
        case KW_CONFIRM:
            reader.ReadBool(m_confirm);
            break;
        case KW_PREREQUISITES:
            reader.ReadStringList(m_prerequisiteNames);
            break;
        case KW_NOT_IF_X_EXISTS:
            reader.ReadStringList(m_excludingNames);
            break;
        case KW_MANUFACTORY:
            reader.ReadStringList(m_manufactoryGoodsNames);
            break;
        default:
            if (IsModifierKey(*this, keyId)) {
                CModifier::ReadToken(reader, keyId);
            } else {
                reader.ReportUnexpected();
            }
            break;
    }
}

// ---------------------------------------------------------------------------
// CNullBuilding

CNullBuilding::CNullBuilding() : CBuilding("nobuilding", 0) {}

CNullBuilding::~CNullBuilding() = default;

CBuilding* GetNullBuilding() { return NullBuildingSingleton().get(); }

// ---------------------------------------------------------------------------
// CBuildingDatabase

void CBuildingDatabase::StartWithNullBuilding() {
    Clear();
    auto& null = NullBuildingSingleton();
    // A reload reuses the same object, so pointers to it taken earlier stay good; only its display
    // name is renewed, as the texts may have changed.
    if (!null)
        null = std::make_unique<CNullBuilding>();
    else
        null->LocaliseDisplayName();
    // Must be listed before any file entry, because Load numbers those from 1 and the list
    // position is to match the index.
    AddUnowned(null.get());
    SetNullEntry(null.get());
}

void CBuildingDatabase::Load(CReader& reader) {
    StartWithNullBuilding();

    int32_t counter = 1;
    // Each pass handles a stray brace, one building, or a key that could not be read; only the
    // first and last reach the logging below.
    while (!reader.AtEndOfFile()) {
        const size_t before = reader.GetErrorCount();
        if (reader.AtBlockEnd()) {
            // A stray closing brace at the top level.
            reader.ReportMalformed();
            // Without this step the same brace would be met on every pass and the loop would not
            // end.
            reader.Advance();
        } else if (reader.NextToken()) {
            // A building whose block has errors stays, with what was read.
            CBuilding* building = Add(std::make_unique<CBuilding>(reader.GetKeyToken().GetString(), counter++));
            reader.ReadObject(*building);
            continue;
        }
        // The buildings log their own errors; these are the file's.
        if (reader.GetErrorCount() > before) {
            LogLine(LOG_ERROR, "buildings", 270)
                << "Error: \"" << reader.GetErrorText(before) << "\" in file: \"" << reader.GetFileName() << "\".\n";
        }
    }

    // Waits until all entries exist, so that a building may name one defined further down the
    // file.
    for (CBuilding* building : GetEntries()) building->ResolveBuildingLists(*this);

    int32_t i = 0;
    for (const CBuilding* building : GetEntries()) {
        LogLine(LOG_SETUP, "buildings", 280) << "Building #" << i << " tag = " << building->GetName()
                                             << " name = " << building->GetDisplayName() << "\n";
        ++i;
    }
}

bool CBuildingDatabase::LoadFile(const std::string& path) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(ResolvePath(path)), "UNNAMED_SESSION");
    } catch (const CFileException&) {
        LogLine(LOG_ERROR, "buildings", 292) << "Could not open the buildings file " << ResolvePath(path) << "\n";
        // Even a failed load must leave a null building, or GetNullBuilding would return null on a
        // first start.
        StartWithNullBuilding();
        return false;
    }
    Load(*reader);
    // Errors inside the file do not change the result: true means it was opened and read.
    return true;
}

void CBuildingDatabase::ResolveManufactoryGoods(const CBuilding::TradeGoodsLookup& findTradeGoods) {
    // Needs the buildings loaded: an earlier call finds no names, and loading again makes new
    // buildings with unresolved ones, so this must follow each load.
    for (CBuilding* building : GetEntries()) building->ResolveManufactoryGoods(findTradeGoods);
}

CBuildingDatabase* GetBuildingDatabase() { return &CSingletonOwner<CBuildingDatabase>::Get(); }

void DestroyBuildingDatabase() { CSingletonOwner<CBuildingDatabase>::Destroy(); }

bool LoadBuildings() {
    // Without data-folder settings (no mod) the game's own folder is read.
    const CDirectorySettings* folders = GetDirectorySettings();
    const std::string path = folders ? folders->ResolveFile(CDirectorySettings::FOLDER_COMMON, "buildings.txt")
                                     : std::string("common\\buildings.txt");
    const bool loaded = GetBuildingDatabase()->LoadFile(path);
    // Logged after a failed load as well; the return value tells the two apart.
    LogLine(LOG_SETUP, "kt7application", 330) << "BuildingDatabase Initialized\n";
    return loaded;
}
