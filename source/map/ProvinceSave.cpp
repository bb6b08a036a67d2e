// The province's save block: written under the province's id by the game
// state, read back key by key. Reading changes the fields directly (owner,
// controller and cores through their setters) and records no history.
#include <algorithm>
#include <limits>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EmpireMembers.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "map/GraphicalMap.h"
#include "map/ConstructionKinds.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Flags.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "rules/TimedModifier.h"
#include "rules/TradeGoods.h"
#include "rules/Variables.h"
#include "system/Log.h"

namespace {

// "{ a b c }": each text followed by one blank (text mode).
void WriteDates(CWriter& writer, int32_t keyId, const std::vector<CKT7Date>& dates) {
    // An empty list writes no key at all, and reading the block then leaves the dates as they
    // were.
    if (dates.empty()) return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    writer.WriteIndent();
    char text[CKT7Date::kMaxTextLength];
    for (const CKT7Date& date : dates) writer.WriteListWord(date.ToChars(text));
    writer.EndBlock();
}

// The leading whole number of the value (2.500 gives 2).
int32_t ReadWhole(CReader& reader) {
    if (reader.IsBinary()) {
        int32_t value = 0;
        reader.ReadInt(value);
        return value;
    }
    // A text value is taken as a string first, because it may carry a fraction that has to be cut
    // off.
    std::string text;
    reader.ReadString(text);
    return StringToInt(text);
}

}  // namespace

void CProvince::WriteMembers(CWriter& writer) const {
    writer.WriteObject(KW_FLAGS, *m_flags);
    writer.WriteObject(KW_VARIABLES, *m_variables);
    writer.WriteString(KW_NAME, GetName());
    // On reading, the owner stands as controller until a controller key says otherwise, so the
    // controller's key has to follow the owner's. A tag that is not valid is left out.
    if (m_owner.IsValid()) writer.WriteString(KW_OWNER, m_owner.GetTextView());
    if (m_controller.IsValid()) writer.WriteString(KW_CONTROLLER, m_controller.GetTextView());
    for (const CCountryTag& core : m_cores) writer.WriteString(KW_CORE, core.GetTextView());
    if (m_culture && m_culture->IsValid()) writer.WriteKeyword(KW_CULTURE, m_culture->GetTokenId());
    if (m_religion && m_religion->IsValid()) writer.WriteKeyword(KW_RELIGION, m_religion->GetTokenId());
    if (!m_capital.empty()) writer.WriteString(KW_CAPITAL, m_capital);
    // Amounts of zero or less are left out. ReadToken changes only what its key names, so a
    // missing key leaves the field as it was before the read.
    if (m_citySize > CFixedPoint(0)) writer.WriteFixedPoint(KW_CITYSIZE, m_citySize);
    if (m_garrison > CFixedPoint(0)) writer.WriteFixedPoint(KW_GARRISON, m_garrison);
    if (m_baseTax > CFixedPoint(0)) writer.WriteFixedPoint(KW_BASE_TAX, m_baseTax);
    if (m_manpower > CFixedPoint(0)) writer.WriteFixedPoint(KW_MANPOWER, m_manpower);
    if (m_revoltRisk > CFixedPoint(0)) writer.WriteFixedPoint(KW_REVOLT_RISK, m_revoltRisk);
    if (m_inEmpire) writer.WriteKeyword(KW_HRE, KW_YES);
    if (m_tradeGoods && m_tradeGoods->IsValid()) writer.WriteKeyword(KW_TRADE_GOODS, m_tradeGoods->GetTokenId());
    // Each building is written as a key of its own name with the value yes. ReadToken has no case
    // for these names; they reach ReadBuildingKey through its default.
    for (const CBuilding* building : m_buildings)
        if (building && building->IsValid()) writer.WriteKeyword(building->GetTokenId(), KW_YES);
    // A history of blocks that write nothing would read back as none at all.
    if (!m_history->WritesNothing()) writer.WriteObject(KW_HISTORY, *m_history);
    writer.WriteInt(KW_PATROL, m_patrol);
    WriteDates(writer, KW_DISCOVERY_DATES, m_discoveryDates);
    WriteDates(writer, KW_DISCOVERY_RELIGION_DATES, m_religionDiscoveryDates);
    // Written even when empty.
    writer.WriteKey(KW_DISCOVERED_BY);
    writer.BeginBlock();
    writer.WriteIndent();
    const CCountryDatabase* countries = GetCountryDatabase();
    // A position in m_discoveredBy is a country index. Tags are saved instead, and
    // ReadDiscoveredBy looks the index up again, so the block does not depend on the order of the
    // country table.
    for (size_t i = 0; i < m_discoveredBy.size(); ++i) {
        if (!m_discoveredBy[i]) continue;
        const CCountry* country = countries->GetCountryByIndex(static_cast<int32_t>(i));
        if (country) writer.WriteListWord(country->GetTag().GetTextView());
    }
    writer.EndBlock();
    // The three native keys go together: with neither natives nor a combat, hostileness and
    // ferocity are not saved either.
    if (m_nativeSize > CFixedPoint(0) || HasCombat()) {
        writer.WriteFixedPoint(KW_NATIVE_SIZE, m_nativeSize);
        writer.WriteInt(KW_NATIVE_HOSTILENESS, m_nativeHostileness);
        writer.WriteInt(KW_NATIVE_FEROCITY, m_nativeFerocity);
    }
    char date[CKT7Date::kMaxTextLength];
    if (m_looted) writer.WriteString(KW_LOOTED, m_lootedDate.ToChars(date));
    if (m_scorched) writer.WriteString(KW_SCORCHED, m_scorchedDate.ToChars(date));
    if (m_nationalism > 0) writer.WriteInt(KW_NATIONALISM, m_nationalism);
    if (m_winter > 0) writer.WriteInt(KW_WINTER, m_winter);
    for (const auto& timed : m_timedModifiers) writer.WriteObject(KW_MODIFIER, *timed);
    // The key of the block is the construction's type, from which ReadConstruction creates the
    // matching object.
    for (const CConstruction* construction : m_constructions) writer.WriteObject(construction->GetType(), *construction);
}

// Handles one key per call. Each case takes the value off the reader even when it cannot be used,
// so that the next call starts at a key and not inside a leftover value.
void CProvince::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: {
            std::string name;
            if (reader.ReadString(name)) {
                SetName(name);
                if (CGraphicalMap* map = GetGraphicalMap()) map->SetProvinceName(m_id, GetName());
            }
            return;
        }
        case KW_HISTORY:
            reader.ReadObject(*m_history);
            return;
        case KW_BASE_TAX:
            reader.ReadFixedPoint(m_baseTax);
            return;
        case KW_MANPOWER:
            reader.ReadFixedPoint(m_manpower);
            return;
        case KW_CITYSIZE:
            reader.ReadFixedPoint(m_citySize);
            return;
        case KW_GARRISON:
            reader.ReadFixedPoint(m_garrison);
            return;
        case KW_REVOLT_RISK:
            reader.ReadFixedPoint(m_revoltRisk);
            return;
        case KW_CULTURE: {
            std::string name;
            reader.ReadString(name);
            // A name the database does not know leaves the culture as it was; religion and trade
            // goods below follow the same rule.
            if (const CCulture* culture = GetCultureDatabase().Find(name)) m_culture = culture;
            return;
        }
        case KW_RELIGION: {
            std::string name;
            reader.ReadString(name);
            if (const CReligion* religion = GetReligionDatabase().Find(name)) SetReligion(religion, false);
            return;
        }
        case KW_TRADE_GOODS: {
            std::string name;
            reader.ReadString(name);
            if (const CTradeGoods* goods = GetTradeGoodsDatabase().Find(name)) m_tradeGoods = goods;
            return;
        }
        case KW_OWNER:
        case KW_CONTROLLER:
        case KW_CORE: {
            std::string text;
            reader.ReadString(text);
            // The three keys share this lookup. An owner that names no country is still passed to
            // SetOwner, while such a controller or core is logged and skipped.
            const CCountryTag tag = GetCountryDatabase()->FindTag(text);
            if (keyId == KW_OWNER) {
                SetOwner(tag, CKT7Date(), false, false);
            } else if (keyId == KW_CONTROLLER) {
                // The writer leaves out a controller that names no country,
                // and the owner then stands as controller: so does it here.
                if (tag.IsValid())
                    SetController(tag, CKT7Date(), false);
                else
                    LogLine(LOG_ERROR, "province", 145)
                        << "Province " << m_id << ": controller '" << text << "' names no country; skipped\n";
            } else if (tag.IsValid()) {
                AddCore(tag, false);
            } else {
                LogLine(LOG_ERROR, "province", 146)
                    << "Province " << m_id << ": core '" << text << "' names no country; skipped\n";
            }
            return;
        }
        case KW_CAPITAL:
            reader.ReadString(m_capital);
            return;
        case KW_HRE:
            // Only a yes has an effect: the province's own flag and the AddEmpireProvince call go
            // together. A no leaves both as they are.
            if (ReadYesFlag(reader)) {
                m_inEmpire = true;
                AddEmpireProvince(m_id);
            }
            return;
        case KW_DISCOVERY_DATES:
            ReadDates(reader, m_discoveryDates, "discovery_dates");
            return;
        case KW_DISCOVERY_RELIGION_DATES:
            ReadDates(reader, m_religionDiscoveryDates, "discovery_religion_dates");
            return;
        case KW_DISCOVERED_BY:
            ReadDiscoveredBy(reader);
            return;
        case KW_NATIVE_SIZE: {
            // Whole natives; the count is checked before it becomes thousandths.
            // The binary form carries the thousandths themselves.
            int64_t whole = 0;
            if (reader.IsBinary()) {
                CFixedPoint raw(0);
                reader.ReadFixedPoint(raw);
                // The fraction is dropped as in the text form: a raw 2500 becomes 2 here and is
                // stored below as 2000.
                whole = raw.GetRaw() / 1000;
            } else {
                whole = ReadWhole(reader);
            }
            // This gives 2147483, the largest whole number whose thousandths fit in 32 bits:
            // 2147483000 is below the maximum of 2147483647, 2147484000 is not.
            const int64_t limit = std::numeric_limits<int32_t>::max() / 1000;
            if (whole > limit || whole < -limit) {
                LogLine(LOG_ERROR, "province", 176)
                    << "Province " << m_id << ": native_size " << whole << " out of range; held to " << limit << "\n";
            }
            // Held to the limit before the multiplication, which runs in 64 bits, so the cast
            // cannot lose anything. A text value of 3000000 becomes 2147483 and is stored as
            // 2147483000.
            m_nativeSize = CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(whole, -limit, limit) * 1000));
            return;
        }
        case KW_NATIVE_FEROCITY:
            m_nativeFerocity = ReadWhole(reader);
            return;
        case KW_NATIVE_HOSTILENESS:
            m_nativeHostileness = ReadWhole(reader);
            return;
        case KW_WINTER:
            m_winter = ReadWhole(reader);
            return;
        case KW_NATIONALISM:
            m_nationalism = ReadWhole(reader);
            return;
        case KW_PATROL:
            reader.ReadInt(m_patrol);
            return;
        case KW_LOOTED: {
            std::string text;
            if (reader.ReadString(text)) m_lootedDate.FromText(text);
            // The save carries the date but not m_looted, so this is called only once the new date
            // is in place.
            UpdateLooted();
            return;
        }
        case KW_SCORCHED: {
            std::string text;
            if (reader.ReadString(text)) m_scorchedDate.FromText(text);
            return;
        }
        case KW_LAST_CONTROL_CHANGE: {
            std::string text;
            // WriteMembers does not write this key. Its value is read and dropped so that the
            // reader moves on to the next one.
            reader.ReadString(text);
            return;
        }
        case KW_MODIFIER:
            // A null result adds nothing; otherwise the change is noted after the list has grown,
            // so whoever reacts to it sees the new modifier.
            if (auto timed = ReadTimedModifier(reader)) {
                m_timedModifiers.push_back(std::move(timed));
                NoteTimedModifiersChanged();
            }
            return;
        case KW_FLAGS:
            reader.ReadObject(*m_flags);
            return;
        case KW_VARIABLES:
            reader.ReadObject(*m_variables);
            return;
        case KW_COLONY_CONSTRUCTION:
        case KW_BUILDING_CONSTRUCTION:
        case KW_MILITARY_CONSTRUCTION:
        case KW_MISSIONARY_CONSTRUCTION:
            ReadConstruction(reader, keyId);
            return;
        default:
            ReadBuildingKey(reader, keyId);
            return;
    }
}

void CProvince::ReadBuildingKey(CReader& reader, int32_t) {
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    // Looked up before the value is read, while the reader's key token is still this name. The
    // result is null when there is no database or the name is unknown.
    const CBuilding* building = buildings ? buildings->Find(reader.GetKeyToken().GetString()) : nullptr;
    // A yes/no read passes a block over whole, so a stray block never
    // spills its entries into this one.
    const bool yes = ReadYesFlag(reader);
    // Tested only after the read, so the value of an unknown key is already consumed and loading
    // goes on behind it.
    if (!building) return;
    const int32_t index = building->GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_buildings.size()) return;
    // The slot is the building's own index, so when a name comes twice the last value wins. A no
    // stores the null building, not a null pointer.
    m_buildings[static_cast<size_t>(index)] = yes ? building : GetNullBuilding();
}

void CProvince::ReadDates(CReader& reader, std::vector<CKT7Date>& dates, const char* what) {
    std::vector<std::string> texts;
    reader.ReadStringList(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The list is not grown to fit. With 5 texts and 3 slots the loop stops at i = 3 and logs
        // once that 2 dates are ignored; with fewer texts than slots the remaining slots keep
        // their dates.
        if (i >= dates.size()) {
            LogLine(LOG_ERROR, "province", 243) << "Province " << m_id << ": " << texts.size() - dates.size()
                                                << " dates of " << what << " beyond its " << dates.size()
                                                << " slots ignored\n";
            break;
        }
        dates[i].FromText(texts[i]);
    }
}

void CProvince::ReadDiscoveredBy(CReader& reader) {
    std::vector<std::string> texts;
    reader.ReadStringList(texts);
    for (const std::string& text : texts) {
        const CCountryTag tag = GetCountryDatabase()->FindTag(text);
        if (!tag.IsValid()) {
            LogLine(LOG_ERROR, "province", 258)
                << "Province " << m_id << ": discovered_by '" << text << "' names no country; skipped\n";
            continue;
        }
        const size_t index = static_cast<size_t>(tag.GetIndex());
        // Unlike the date lists this one grows: index 7 in a list of 3 makes it 8 long, with the
        // new entries 0. Marks are only set here, never cleared, so a repeated tag changes nothing
        // and earlier marks stay.
        if (index >= m_discoveredBy.size()) m_discoveredBy.resize(index + 1, 0);
        m_discoveredBy[index] = 1;
    }
}

void CProvince::ReadConstruction(CReader& reader, int32_t kindKeyId) {
    std::unique_ptr<CConstruction> construction = CreateConstructionOfType(kindKeyId);
    if (!construction) {
        // Without an object to read into, the block is passed over whole; its entries would
        // otherwise be taken for keys of the province.
        reader.SkipBlock();
        return;
    }
    // Copied before the read, since the block brings keys of its own and the log line below needs
    // the name of this one.
    const std::string kind = reader.GetKeyToken().GetString();
    reader.ReadObject(*construction);
    // Saves reach joining players: what would differ between machines, or
    // point outside the tables, is dropped.
    if (!construction->WasReadWhole() || !construction->GetLoadFault().empty()) {
        LogLine(LOG_ERROR, "province", 320)
            << "Province " << m_id << ": " << kind << " refused: "
            << (construction->GetLoadFault().empty() ? std::string("unreadable block") : construction->GetLoadFault())
            << "\n";
        return;
    }
    // Ownership is handed over here, so the local pointer must not be used afterwards.
    AddConstruction(std::move(construction));
}
