#include "map/ProvinceHistory.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "history/DatedEntryImpl.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "system/Log.h"

namespace {

// A value kept within the 32 bits of a fixed-point count.
int32_t ClampRaw(double raw) {
    if (!(raw > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (raw >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(raw);
}

// A decimal value rounded to thousandths (12.34567 gives 12.346); the binary
// form carries the thousandths themselves.
CFixedPoint ReadRoundedValue(CReader& reader) {
    CFixedPoint value(0);
    if (reader.IsBinary()) {
        reader.ReadFixedPoint(value);
        return value;
    }
    std::string text;
    if (!reader.ReadString(text)) return value;
    return CFixedPoint(ClampRaw(std::floor((StringToDouble(text) + 0.0005) * 1000.0)));
}

// A whole number of units as a fixed value, held to the range one can take.
CFixedPoint WholeUnits(int64_t whole) {
    const int64_t limit = std::numeric_limits<int32_t>::max() / 1000;
    if (whole > limit) whole = limit;
    if (whole < -limit) whole = -limit;
    return CFixedPoint(static_cast<int32_t>(whole * 1000));
}

// The whole number of the value, times 1000 (2.9 gives 2.000), kept within
// the range of a fixed value. The binary form carries thousandths.
CFixedPoint ReadWholeValue(CReader& reader) {
    if (reader.IsBinary()) {
        CFixedPoint value(0);
        reader.ReadFixedPoint(value);
        return CFixedPoint(value.GetRaw() / 1000 * 1000);
    }
    std::string text;
    if (!reader.ReadString(text)) return CFixedPoint(0);
    return WholeUnits(StringToInt(text));
}

void LogBadTag(const char* what, const std::string& text, const std::string& province, const char* position) {
    LogLine(LOG_ERROR, "provincehistory", 71) << "Unknown countrytag " << what << text << position << province << "\n";
}

}  // namespace

// --- entries -------------------------------------------------------------------

template class TDatedEntry<CProvinceHistoryEntry>;

CProvinceHistoryEntry::~CProvinceHistoryEntry() = default;

int32_t CProvinceHistoryEntry::GetType() const { return KW_PROVINCE; }

std::string CProvinceHistoryEntry::ProvinceName() const { return m_province ? m_province->GetName() : std::string(); }

void CProvinceHistoryEntry::ReadToken(CReader& reader, int32_t keyId) {
    if (ReadChange(reader, keyId)) return;
    LogLine(LOG_ERROR, "provincehistory", 118) << "Unknown History Command ==>'" << reader.GetKeyToken().GetString()
                                               << "'<==  for province: " << reader.GetFileName() << "\n";
    reader.SkipBlock();
}

bool CProvinceHistoryEntry::ReadChange(CReader& reader, int32_t keyId) {
    CProvince* province = m_province;
    switch (keyId) {
        case KW_BASE_TAX:
        case KW_MANPOWER:
        case KW_REVOLT_RISK: {
            CFixedPoint value(0);
            reader.ReadFixedPoint(value);
            AddChild(std::make_unique<CProvinceValueChange>(province, keyId, value));
            return true;
        }
        case KW_CITYSIZE:
            AddChild(std::make_unique<CProvinceValueChange>(province, keyId, ReadRoundedValue(reader)));
            return true;
        case KW_NATIVE_SIZE:
            AddChild(std::make_unique<CProvinceValueChange>(province, keyId, ReadWholeValue(reader)));
            return true;
        case KW_NATIVE_FEROCITY:
        case KW_NATIVE_HOSTILENESS: {
            int32_t value = 0;
            reader.ReadInt(value);
            AddChild(std::make_unique<CProvinceNumberChange>(province, keyId, value));
            return true;
        }
        case KW_OWNER:
        case KW_CONTROLLER:
        case KW_ADD_CORE:
        case KW_REMOVE_CORE: {
            const std::string text = ReadStringValue(reader);
            const CCountryTag tag = GetCountryDatabase()->FindTag(text);
            // An owner or controller "XXX" means none, and says so on purpose.
            const bool silent = (keyId == KW_OWNER || keyId == KW_CONTROLLER) && tag.IsNone();
            if (!tag.IsValid() && !silent) {
                if (keyId == KW_OWNER) LogBadTag("for ", text, ProvinceName(), " owner-change in ");
                if (keyId == KW_CONTROLLER) LogBadTag("", text, ProvinceName(), " for control-change in ");
                if (keyId == KW_ADD_CORE) LogBadTag("", text, ProvinceName(), " for add-core in ");
                if (keyId == KW_REMOVE_CORE) LogBadTag("", text, ProvinceName(), " for remove-core in ");
            }
            AddChild(std::make_unique<CProvinceTagChange>(province, keyId, tag));
            return true;
        }
        case KW_ADVISOR:
            // One whose home is no province is dropped (and logged).
            if (auto advisor = CAdvisor::ReadAdvisor(reader))
                AddChild(std::make_unique<CAdvisorChange>(province, std::move(advisor)));
            return true;
        case KW_CULTURE: {
            const std::string name = ReadStringValue(reader);
            const CCulture* culture = GetCultureDatabase().Find(name);
            if (!culture) {
                LogLine(LOG_ERROR, "provincehistory", 163) << "Unknown Culture in ProvinceHistory ==>'" << name
                                                           << "'<==  for " << ProvinceName() << "\n";
                culture = GetNullCulture();
            }
            AddChild(std::make_unique<CProvinceCultureChange>(province, culture));
            return true;
        }
        case KW_RELIGION: {
            const std::string name = ReadStringValue(reader);
            const CReligion* religion = GetReligionDatabase().Find(name);
            if (!religion) {
                LogLine(LOG_ERROR, "provincehistory", 174) << "Unknown Religion in ProvinceHistory ==>'" << name
                                                           << "'<==  for " << ProvinceName() << "\n";
                religion = GetNullReligion();
            }
            AddChild(std::make_unique<CProvinceReligionChange>(province, religion));
            return true;
        }
        case KW_TRADE_GOODS: {
            const std::string name = ReadStringValue(reader);
            const CTradeGoods* goods = GetTradeGoodsDatabase().Find(name);
            if (!goods) {
                LogLine(LOG_ERROR, "provincehistory", 185) << "Unknown TradeGoods in ProvinceHistory ==>'" << name
                                                           << "'<==  for " << ProvinceName() << "\n";
                goods = GetNullTradeGoods();
            }
            AddChild(std::make_unique<CTradeGoodsChange>(province, goods));
            return true;
        }
        case KW_HRE:
            AddChild(std::make_unique<CEmpireStatusChange>(province, ReadYesFlag(reader)));
            return true;
        case KW_COT:
            AddChild(std::make_unique<CCoTChange>(province, ReadYesFlag(reader)));
            return true;
        case KW_CAPITAL:
            AddChild(std::make_unique<CCapitalChange>(province, ReadStringValue(reader)));
            return true;
        case KW_DISCOVERED_BY: {
            // A technology group's name wins over a country's letters.
            const std::string name = ReadStringValue(reader);
            const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(name);
            const CCountryTag tag = group ? CCountryTag() : GetCountryDatabase()->FindTag(name);
            AddChild(std::make_unique<CDiscoverChange>(province, tag, group ? group : GetNullTechnologyGroup()));
            return true;
        }
        default:
            break;
    }
    const std::string key = reader.GetKeyToken().GetString();
    if (const CBuildingDatabase* buildings = GetBuildingDatabase()) {
        if (const CBuilding* building = buildings->Find(key)) {
            AddChild(std::make_unique<CBuildingChange>(province, building, ReadYesFlag(reader)));
            return true;
        }
    }
    return false;
}

// --- the history -----------------------------------------------------------------

void CProvinceHistory::ReadToken(CReader& reader, int32_t keyId) {
    if (!ReadDatedBlock(reader, std::make_unique<CProvinceHistoryEntry>(GetProvince())))
        CProvinceHistoryEntry::ReadToken(reader, keyId);
}

// --- changes ---------------------------------------------------------------------

void CProvinceValueChange::WriteLine(CWriter& writer) const { writer.WriteFixedPoint(m_key, m_value); }

void CProvinceNumberChange::WriteLine(CWriter& writer) const { writer.WriteInt(m_key, m_value); }

void CProvinceTagChange::WriteLine(CWriter& writer) const { writer.WriteString(m_key, m_tag.GetText()); }

int32_t CProvinceCultureChange::GetType() const { return KW_CULTURE; }

void CProvinceCultureChange::WriteLine(CWriter& writer) const {
    writer.WriteKeyword(KW_CULTURE, m_culture->GetTokenId());
}

int32_t CProvinceReligionChange::GetType() const { return KW_RELIGION; }

void CProvinceReligionChange::WriteLine(CWriter& writer) const {
    writer.WriteKeyword(KW_RELIGION, m_religion->GetTokenId());
}

int32_t CTradeGoodsChange::GetType() const { return KW_TRADE_GOODS; }

void CTradeGoodsChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_TRADE_GOODS, m_goods->GetTokenId()); }

int32_t CBuildingChange::GetType() const { return KW_BUILDING; }

void CBuildingChange::WriteLine(CWriter& writer) const {
    writer.WriteKeyword(m_building->GetTokenId(), m_added ? KW_YES : KW_NO);
}

int32_t CEmpireStatusChange::GetType() const { return KW_HRE; }

void CEmpireStatusChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_HRE, m_member ? KW_YES : KW_NO); }

int32_t CCoTChange::GetType() const { return KW_COT; }

void CCoTChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_COT, m_gained ? KW_YES : KW_NO); }

int32_t CDiscoverChange::GetType() const { return KW_DISCOVERED_BY; }

void CDiscoverChange::WriteLine(CWriter& writer) const {
    const bool group = m_group && m_group->IsValid();
    writer.WriteString(KW_DISCOVERED_BY, group ? m_group->GetName() : m_tag.GetText());
}

int32_t CCapitalChange::GetType() const { return KW_CAPITAL; }

void CCapitalChange::WriteLine(CWriter& writer) const { writer.WriteString(KW_CAPITAL, m_name); }
