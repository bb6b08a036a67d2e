/*
 * Turns the key and value lines of a province's history into change objects, writes them back and
 * plays them on the province in either direction. The history first tries a key as a dated block
 * and hands the rest to the shared change reader, whose switch picks the change class. A change
 * keeps the value it was given apart from the value it replaced, so what is written does not
 * depend on whether it has been applied. Where a replaced value is kept, only the forward run
 * fills it in, so an undo relies on a forward run before it.
 */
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
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "map/TradeManagement.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "system/Log.h"

namespace {

// A value kept within the 32 bits of a fixed-point count.
int32_t ClampRaw(double raw) {
    // The test is negated so that a NaN, for which every comparison is false, also ends up here
    // and never reaches the cast, which is undefined for a value outside the target range.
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
    // Adding half a thousandth before the floor rounds to the nearest: 12.34567 becomes 12346.17
    // and then 12346. A floor, unlike a cast, does the same below zero: -1.2346 becomes -1234.1
    // and then -1235.
    return CFixedPoint(ClampRaw(std::floor((StringToDouble(text) + 0.0005) * 1000.0)));
}

// A whole number of units as a fixed value, held to the range one can take.
CFixedPoint WholeUnits(int64_t whole) {
    // The limit is 2147483 units. It is applied before the multiplication, so 3000000 becomes
    // 2147483 and its 2147483000 thousandths still fit in 32 bits.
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
        // Integer division drops the thousandths and the multiplication restores the scale: 2900 /
        // 1000 * 1000 is 2000, and -2900 gives -2000.
        return CFixedPoint(value.GetRaw() / 1000 * 1000);
    }
    std::string text;
    if (!reader.ReadString(text)) return CFixedPoint(0);
    return WholeUnits(StringToInt(text));
}

// The present value cut to whole units, truncating toward zero: what a
// value change puts back when undone.
CFixedPoint ProvinceHistoryWholeUnits(CFixedPoint value) { return CFixedPoint(value.GetRaw() / 1000 * 1000); }

// "XXX" owns and controls nothing.
CCountryTag ProvinceHistoryHolder(const CCountryTag& tag) { return tag.IsNone() ? CCountryTag() : tag; }

// The position text is printed before the province although it is passed after it, so each
// caller's last argument has to end in a way that leads into the province's name, as in "
// owner-change in ".
void LogBadTag(const char* what, const std::string& text, const std::string& province, const char* position) {
    LogLine(LOG_ERROR, "provincehistory", 71) << "Unknown countrytag " << what << text << position << province << "\n";
}

}  // namespace

// --- entries -------------------------------------------------------------------

template class TDatedEntry<CProvinceHistoryEntry>;

CProvinceHistoryEntry::~CProvinceHistoryEntry() = default;

int32_t CProvinceHistoryEntry::GetType() const { return KW_PROVINCE; }

// An entry without a province yields an empty name, so the log lines can be built without a check
// of their own.
std::string CProvinceHistoryEntry::ProvinceName() const { return m_province ? m_province->GetName() : std::string(); }

// ReadChange must leave the value unread whenever it returns false, because the value is skipped
// here. A case that read its value and then returned false would make the skip swallow what
// follows.
void CProvinceHistoryEntry::ReadToken(CReader& reader, int32_t keyId) {
    if (ReadChange(reader, keyId)) return;
    LogLine(LOG_ERROR, "provincehistory", 118) << "Unknown History Command ==>'" << reader.GetKeyToken().GetString()
                                               << "'<==  for province: " << reader.GetFileName() << "\n";
    reader.SkipBlock();
}

// A name or tag that cannot be resolved is logged in most cases but still becomes a change, with a
// null record or the tag as found, so the entry keeps its place in the history. True means that
// the key was recognised, not that a child was added.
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
        // The two sizes differ in how they treat a fraction: a city size is rounded to
        // thousandths, while a native size loses its fraction altogether.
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
            // An owner or controller "XXX" means none, and says so on purpose;
            // "---" is how a province left to nobody in play is saved.
            const bool silent = (keyId == KW_OWNER || keyId == KW_CONTROLLER) && (tag.IsNone() || text == "---");
            // The silence covers owner and controller only; a core line whose tag does not resolve
            // is logged. In either case the change is added below, and Apply decides what such a
            // tag does.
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
            // This holds even if no advisor came back. With false, ReadToken would log a known key
            // as an unknown command and skip a value already handed to the advisor reader.
            return true;
        case KW_CULTURE: {
            const std::string name = ReadStringValue(reader);
            const CCulture* culture = GetCultureDatabase().Find(name);
            if (!culture) {
                LogLine(LOG_ERROR, "provincehistory", 163) << "Unknown Culture in ProvinceHistory ==>'" << name
                                                           << "'<==  for " << ProvinceName() << "\n";
                // WriteLine calls through the culture pointer without a check, so an unknown name
                // is replaced by the null record instead of being left as a null pointer.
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
                // As with cultures, the null record stands in because WriteLine uses the pointer
                // unchecked.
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
                // The null record keeps the pointer usable for WriteLine, which asks it for its
                // token.
                goods = GetNullTradeGoods();
            }
            AddChild(std::make_unique<CTradeGoodsChange>(province, goods));
            return true;
        }
        case KW_REVOLT: {
            auto revolt = std::make_shared<CRevoltChange>(province);
            // Only a braced value is read. Anything else is reported, yet the change is still
            // added with its defaults: no type, size 0 and empty texts.
            if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE))
                revolt->Read(reader);
            else
                reader.ReportMalformed();
            AddChild(std::move(revolt));
            return true;
        }
        case KW_DECISION:
            AddChild(std::make_shared<CProvinceDecisionChange>(province, ReadStringValue(reader)));
            return true;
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
            // The country lookup is skipped once a group has matched, so a change read here never
            // holds both a real group and a country. A name that matches no group leaves the null
            // group beside whatever tag was found.
            const CCountryTag tag = group ? CCountryTag() : GetCountryDatabase()->FindTag(name);
            AddChild(std::make_unique<CDiscoverChange>(province, tag, group ? group : GetNullTechnologyGroup()));
            return true;
        }
        default:
            break;
    }
    // Building names come from the rules data and have no case above, so they are looked up by the
    // key's text. A building that shared its name with one of the cases would never get here.
    // Without a building database the key counts as unknown.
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
    // The dated block is tried first, and the base reader is named explicitly because a plain call
    // would come back to this override. The block is a plain entry, not a history, so a date key
    // inside it is not opened as a further block but goes through the change reader like any other
    // key.
    if (!ReadDatedBlock(reader, std::make_unique<CProvinceHistoryEntry>(GetProvince())))
        CProvinceHistoryEntry::ReadToken(reader, keyId);
}

// --- changes ---------------------------------------------------------------------

void CProvinceValueChange::WriteLine(CWriter& writer) const { writer.WriteFixedPoint(m_key, m_value); }

void CProvinceNumberChange::WriteLine(CWriter& writer) const { writer.WriteInt(m_key, m_value); }

// The tag is written as it was read: "XXX" is turned into an empty holder only while applying, so
// the line keeps its meaning when saved.
void CProvinceTagChange::WriteLine(CWriter& writer) const { writer.WriteString(m_key, m_tag.GetText()); }

int32_t CProvinceCultureChange::GetType() const { return KW_CULTURE; }

void CProvinceCultureChange::WriteLine(CWriter& writer) const {
    // The name goes out as the record's token, under the same key that ReadChange looks up again
    // by name.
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
    // The key is the building's own token and not the keyword GetType returns, since ReadChange
    // recognises the line by looking the key up among the buildings.
    writer.WriteKeyword(m_building->GetTokenId(), m_added ? KW_YES : KW_NO);
}

int32_t CEmpireStatusChange::GetType() const { return KW_HRE; }

void CEmpireStatusChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_HRE, m_member ? KW_YES : KW_NO); }

int32_t CCoTChange::GetType() const { return KW_COT; }

void CCoTChange::WriteLine(CWriter& writer) const { writer.WriteKeyword(KW_COT, m_gained ? KW_YES : KW_NO); }

int32_t CDiscoverChange::GetType() const { return KW_DISCOVERED_BY; }

void CDiscoverChange::WriteLine(CWriter& writer) const {
    // The same precedence as in reading: a valid group is written by name, and only without one
    // does the country's tag go out.
    const bool group = m_group && m_group->IsValid();
    writer.WriteString(KW_DISCOVERED_BY, group ? m_group->GetName() : m_tag.GetText());
}

int32_t CCapitalChange::GetType() const { return KW_CAPITAL; }

void CCapitalChange::WriteLine(CWriter& writer) const { writer.WriteString(KW_CAPITAL, m_name); }

// --- applying ---------------------------------------------------------------------

void CProvinceValueChange::Apply(bool forward) {
    CProvince* province = GetProvince();
    if (!province) return;
    // The present value is fetched before anything is set; fetched later, it would be the change's
    // own value and the undo would do nothing. A key outside the five leaves the province
    // untouched.
    if (forward) {
        CFixedPoint present(0);
        switch (m_key) {
            case KW_BASE_TAX: present = province->GetBaseTax(); break;
            case KW_MANPOWER: present = province->GetManpower(); break;
            case KW_REVOLT_RISK: present = province->GetBaseRevoltRisk(); break;
            case KW_CITYSIZE: present = province->GetCitySize(); break;
            case KW_NATIVE_SIZE: present = province->GetNativeSize(); break;
            default: return;
        }
        // The fraction is dropped here, so a forward run and its undo need not meet exactly: a
        // city size of 1234.567 set to 2000 comes back as 1234.000.
        m_replaced = ProvinceHistoryWholeUnits(present);
    }
    // One value serves both directions, so the setters below are written once. If no forward run
    // came first, the replaced value is still 0.
    const CFixedPoint value = forward ? m_value : m_replaced;
    switch (m_key) {
        case KW_BASE_TAX: province->SetBaseTax(value, false); break;
        case KW_MANPOWER: province->SetManpower(value, false); break;
        case KW_REVOLT_RISK: province->SetRevoltRisk(value, false); break;
        case KW_CITYSIZE: province->SetCitySize(value, false, false); break;
        case KW_NATIVE_SIZE: province->SetNativeSize(value, false); break;
        default: break;
    }
}

void CProvinceNumberChange::Apply(bool forward) {
    CProvince* province = GetProvince();
    if (!province) return;
    // Every key but ferocity is handled as hostileness. That holds because ReadChange builds this
    // class for those two keys only; a third key would need a case here.
    const bool ferocity = m_key == KW_NATIVE_FEROCITY;
    if (forward) m_replaced = ferocity ? province->GetNativeFerocity() : province->GetNativeHostileness();
    const int32_t value = forward ? m_value : m_replaced;
    if (ferocity)
        province->SetNativeFerocity(value, false);
    else
        province->SetNativeHostileness(value, false);
}

void CProvinceTagChange::Apply(bool forward) {
    CProvince* province = GetProvince();
    if (!province) return;
    switch (m_key) {
        case KW_OWNER:
            if (forward) {
                // Both holders are remembered although only the owner is named, because handing
                // over the province can change its controller too.
                m_replacedOwner = province->GetOwnerTag();
                m_replacedController = province->GetControllerTag();
                province->ChangeOwner(ProvinceHistoryHolder(m_tag), CKT7Date(), false);
            } else {
                // The controller is set last, so the remembered one stands whatever setting the
                // owner does to it. The plain setter is used here, not the full handover of the
                // forward run.
                province->SetOwner(m_replacedOwner, CKT7Date(), false, false);
                province->SetController(m_replacedController, CKT7Date(), false);
            }
            return;
        case KW_CONTROLLER:
            if (forward) {
                // This only reports, and the controller is still set below. It is triggered when a
                // controller is applied while the province has no owner, so the owner has to come
                // first. An empty or unknown tag is not reported.
                if (!province->HasOwner() && m_tag.IsValid())
                    LogLine(LOG_ERROR, "provincehistory", 330) << ProvinceName() << "has no owner set when "
                                                               << m_tag.GetText() << " is set as controller. \n";
                m_replacedController = province->GetControllerTag();
            }
            // The placeholder is swapped for an empty tag only on the way forward; the remembered
            // controller came from the province and goes back unchanged.
            province->SetController(forward ? ProvinceHistoryHolder(m_tag) : m_replacedController, CKT7Date(), false);
            return;
        case KW_ADD_CORE:
        case KW_REMOVE_CORE:
            // No core for the placeholder or an unknown country.
            if (!m_tag.IsValid()) return;
            // The two flags agree when a core is to be added: add_core forwards (true, true) or
            // remove_core backwards (false, false). The mixed cases remove it. Nothing is
            // remembered, so the undo is simply the opposite call.
            if ((m_key == KW_ADD_CORE) == forward)
                province->AddCore(m_tag, false);
            else
                province->RemoveCore(m_tag, false);
            return;
        default: return;
    }
}

// The replaced culture starts as the null record, so it points at a record even before the first
// forward run.
CProvinceCultureChange::CProvinceCultureChange(CProvince* province, const CCulture* culture)
    : CProvinceChange(province), m_culture(culture), m_replaced(GetNullCulture()) {}

void CProvinceCultureChange::Apply(bool forward) {
    if (!GetProvince()) return;
    // Because each change remembers what it found, changes must be undone in the reverse of the
    // order they were applied. With A changed to B and then to C, undoing the second gives B and
    // undoing the first gives A; the other way round would end at B.
    if (forward) m_replaced = GetProvince()->GetCulture();
    GetProvince()->SetCulture(forward ? m_culture : m_replaced, false);
}

// The null religion is what GetReplaced returns until a forward run has stored the real one.
CProvinceReligionChange::CProvinceReligionChange(CProvince* province, const CReligion* religion)
    : CProvinceChange(province), m_religion(religion), m_replaced(GetNullReligion()) {}

void CProvinceReligionChange::Apply(bool forward) {
    if (!GetProvince()) return;
    // Taken before the setter below, and taken anew on every forward run, so a change applied
    // again after an undo remembers the province as it is then.
    if (forward) m_replaced = GetProvince()->GetReligion();
    GetProvince()->SetReligion(forward ? m_religion : m_replaced, false);
}

CTradeGoodsChange::CTradeGoodsChange(CProvince* province, const CTradeGoods* goods)
    : CProvinceChange(province), m_goods(goods), m_replaced(GetNullTradeGoods()) {}

void CTradeGoodsChange::Apply(bool forward) {
    if (!GetProvince()) return;
    // The goods are remembered as a pointer to a rules record, so the record has to outlive this
    // change.
    if (forward) m_replaced = GetProvince()->GetTradeGoods();
    GetProvince()->SetTradeGoods(forward ? m_goods : m_replaced, false);
}

void CBuildingChange::Apply(bool forward) {
    CProvince* province = GetProvince();
    if (!province || !m_building) return;
    // What matters for the undo is whether the building stood there before, not whether the line
    // said yes or no. If "yes" meets a building that already stands, the flag is true and the undo
    // leaves it standing; if "no" meets an absent one, the undo leaves it absent.
    if (forward) m_hadBuilding = province->HasBuilding(m_building);
    if (forward ? m_added : m_hadBuilding)
        province->AddBuilding(m_building, false);
    else
        province->RemoveBuilding(m_building, false);
    // Checked after the change, against the state the province ended in, so a removal reports
    // nothing once the building is gone. The owner and its capital are those of this moment, which
    // makes the result depend on what was applied before.
    if (!m_building->IsCapitalOnly() || !province->HasBuilding(m_building)) return;
    const CCountry* owner = province->GetOwnerCountry();
    // A province without an owner does not pass this test and is reported as well. The report
    // changes nothing: the building stays.
    if (owner && owner->GetCapitalProvince() == province) return;
    LogLine(LOG_ERROR, "provincehistory", 380) << "A capital-only building '" << m_building->GetName()
                                               << "' has been added to " << ProvinceName() << "\n";
}

void CEmpireStatusChange::Apply(bool forward) {
    if (!GetProvince()) return;
    // Equal flags mean joining: "yes" forwards or "no" backwards. "yes" backwards and "no"
    // forwards both leave.
    if (m_member == forward)
        GetProvince()->JoinEmpire(false);
    else
        GetProvince()->LeaveEmpire(false);
}

void CCoTChange::Apply(bool forward) {
    CTradeManagement* trade = GetTradeManagement();
    // Centres of trade belong to the trade management, so without one there is nothing to create
    // or destroy and the change has no effect.
    if (!GetProvince() || !trade) return;
    if (m_gained == forward) {
        // The centre a province refers to may lie in another province, so having one is not
        // enough: its location must be this province. The test keeps a second centre from being
        // created where one already stands.
        if (!GetProvince()->GetCenterOfTrade() || GetProvince()->GetCenterOfTrade()->GetLocation() != GetProvince())
            trade->CreateCenterOfTrade(*GetProvince(), false);
    } else {
        trade->DestroyCenterOfTrade(*GetProvince(), false);
    }
}

void CCapitalChange::Apply(bool forward) {
    if (!GetProvince()) return;
    // The stored name is copied before it is overwritten. Until a forward run the copy is empty,
    // and an undo would set that empty name.
    if (forward) m_replaced = GetProvince()->GetStoredCapitalName();
    GetProvince()->SetCapitalName(forward ? m_name : m_replaced, false);
}

CDiscoverChange::CDiscoverChange(CProvince* province, const CCountryTag& tag, const CTechnologyGroup* group)
    : CProvinceChange(province), m_tag(tag), m_group(group ? group : GetNullTechnologyGroup()) {
    // Until a forward run stores the real date, the remembered one lies in the year 9999.
    m_replaced.SetYear(9999);
}

void CDiscoverChange::Apply(bool forward) {
    CProvince* province = GetProvince();
    if (!province) return;
    const CTechnologyGroup* group = m_group;
    const CCountry* country = m_tag.IsValid() ? GetCountry(m_tag) : nullptr;
    // A country's discovery is tracked through its own technology group, which replaces the one
    // held by the change. Without a country record the change falls back to its own group.
    if (country) group = &country->GetTechnologyGroup();
    if (forward) {
        // Stored before either call below, since both may move the group's date.
        m_replaced = province->GetDiscoveryDate(*group);
        if (country)
            province->Discover(m_tag, GetDate(), false, false);
        else
            province->SetDiscoveryDate(*group, GetDate(), false);
        return;
    }
    // The last argument forces the date, because the undo often has to move it later. With a group
    // date of 1500, a discovery in 1450 remembers 1500; on undo, keeping the earlier date would
    // leave 1450 in place.
    province->SetDiscoveryDate(*group, m_replaced, true);
    if (country) province->Undiscover(m_tag);
}

CRevoltChange::CRevoltChange(CProvince* province) : CProvinceChange(province) {}

CRevoltChange::~CRevoltChange() = default;

int32_t CRevoltChange::GetType() const { return KW_REVOLT; }

// This override keeps the block's keys away from the inherited reader, which would look for
// province changes and log the rest. The keys may come in any order, and one that is absent leaves
// its default.
void CRevoltChange::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE: m_type = GetRebelTypeDatabase().Find(ReadStringValue(reader)); return;
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_LEADER: reader.ReadString(m_leader); return;
        case KW_SIZE: reader.ReadInt(m_size); return;
        default: reader.SkipBlock(); return;
    }
}

void CRevoltChange::WriteLine(CWriter& writer) const {
    // The same condition as in WritesNothing; the two must stay in step, or a caller could be told
    // that a line is coming when none is written.
    if (!m_type) return;
    writer.WriteKey(KW_REVOLT);
    writer.BeginBlock();
    writer.WriteKeyword(KW_TYPE, m_type->GetTokenId());
    writer.WriteString(KW_NAME, m_name);
    writer.WriteString(KW_LEADER, m_leader);
    writer.WriteInt(KW_SIZE, m_size);
    writer.EndBlock();
}

void CRevoltChange::Apply(bool forward) {
    CProvince* province = GetProvince();
    if (!province) return;
    if (forward) {
        // All four parts are saved before SetRevolt replaces them together, so the undo can bring
        // back the earlier revolt whole, or the lack of one.
        m_replacedType = province->GetRevoltType();
        m_replacedSize = province->GetRevoltSize();
        m_replacedName = province->GetRevoltName();
        m_replacedLeader = province->GetRevoltLeader();
        province->SetRevolt(m_type, m_size, m_name, m_leader);
        return;
    }
    province->SetRevolt(m_replacedType, m_replacedSize, m_replacedName, m_replacedLeader);
}

CProvinceDecisionChange::CProvinceDecisionChange(CProvince* province, std::string name)
    : CProvinceChange(province), m_name(std::move(name)) {}

CProvinceDecisionChange::~CProvinceDecisionChange() = default;

int32_t CProvinceDecisionChange::GetType() const { return KW_DECISION; }

void CProvinceDecisionChange::WriteLine(CWriter& writer) const { writer.WriteString(KW_DECISION, m_name); }

void CProvinceDecisionChange::Apply(bool forward) {
    if (!GetProvince()) return;
    // Nothing is remembered here: the undo takes the name away again without asking whether the
    // decision was there before the forward run.
    if (forward)
        GetProvince()->AddDecision(m_name);
    else
        GetProvince()->RemoveDecision(m_name);
}
