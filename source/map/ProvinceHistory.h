#pragma once
// A province's history: what the province was, date by date (owner,
// controller, cores, culture, religion, goods, buildings, values, natives,
// discovery, advisors, revolts, decisions), read from its history file and
// from the "history" key of its save block, applied forwards and undone
// between two dates, and written back:
//
//   history={
//       owner="VEL"
//       1450.3.1={
//           add_core="VEL"
//           grand_chancery=yes
//       }
//   }
//
// A change outside any dated block is dated 1.1.1 (an advisor keeps the
// date the history had when it was read). Every change remembers, when
// applied forwards, what it replaced and puts that back when undone; the
// setters it calls record no history of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "history/DatedEntry.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CBuilding;
class CCulture;
class CProvince;
class CRebelType;
class CReader;
class CReligion;
class CTechnologyGroup;
class CTradeGoods;
class CWriter;

// A dated block of a province's history, and the base of every change.
class CProvinceHistoryEntry : public TDatedEntry<CProvinceHistoryEntry> {
public:
    explicit CProvinceHistoryEntry(CProvince* province) : m_province(province) {}
    ~CProvinceHistoryEntry() override;

    CProvince* GetProvince() const { return m_province; }
    // The keyword of the entry kind (province) or of a change's key.
    virtual int32_t GetType() const;

    // The change reader; a key no change has is logged and its value passed
    // over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // Reads one change into this entry; false for a key no change has.
    bool ReadChange(CReader& reader, int32_t keyId);
    // The province's name for log lines.
    std::string ProvinceName() const;

private:
    CProvince* m_province;
};

// The history of one province.
class CProvinceHistory : public CProvinceHistoryEntry {
public:
    explicit CProvinceHistory(CProvince* province) : CProvinceHistoryEntry(province) {}

    bool IsHistory() const override { return true; }

    void WriteMembers(CWriter& writer) const override { WriteHistoryMembers(writer); }
    // A date key opens a dated block; any other key is an undated change.
    void ReadToken(CReader& reader, int32_t keyId) override;
};

// A change: one key = value line; it never has children.
class CProvinceChange : public CProvinceHistoryEntry {
public:
    using CProvinceHistoryEntry::CProvinceHistoryEntry;
    bool IsChange() const override { return true; }
    void Write(CWriter& writer) const override { WriteLine(writer); }
    virtual void WriteLine(CWriter& writer) const = 0;
};

// base_tax, manpower, revolt_risk, citysize, native_size: a fixed value.
class CProvinceValueChange : public CProvinceChange {
public:
    CProvinceValueChange(CProvince* province, int32_t key, CFixedPoint value)
        : CProvinceChange(province), m_key(key), m_value(value) {}
    int32_t GetType() const override { return m_key; }
    void WriteLine(CWriter& writer) const override;
    // Remembers the present value in whole units (5.750 as 5.000).
    void Apply(bool forward) override;
    CFixedPoint GetValue() const { return m_value; }

private:
    int32_t m_key;
    CFixedPoint m_value;
    CFixedPoint m_replaced{0};
};

// native_ferocity, native_hostileness: a whole number.
class CProvinceNumberChange : public CProvinceChange {
public:
    CProvinceNumberChange(CProvince* province, int32_t key, int32_t value)
        : CProvinceChange(province), m_key(key), m_value(value) {}
    int32_t GetType() const override { return m_key; }
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    int32_t GetValue() const { return m_value; }

private:
    int32_t m_key;
    int32_t m_value;
    int32_t m_replaced = 0;
};

// owner, controller, add_core, remove_core: a country tag. The owner
// forwards hands the province over with every consequence, backwards puts
// back owner and controller as they were; "XXX" owns nothing. A core of no
// valid country is never given or taken.
class CProvinceTagChange : public CProvinceChange {
public:
    CProvinceTagChange(CProvince* province, int32_t key, const CCountryTag& tag)
        : CProvinceChange(province), m_key(key), m_tag(tag) {}
    int32_t GetType() const override { return m_key; }
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CCountryTag& GetTag() const { return m_tag; }

private:
    int32_t m_key;
    CCountryTag m_tag;
    CCountryTag m_replacedOwner;
    CCountryTag m_replacedController;
};

// culture, religion, trade_goods: a rules record by name.
class CProvinceCultureChange : public CProvinceChange {
public:
    CProvinceCultureChange(CProvince* province, const CCulture* culture);
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CCulture* GetCulture() const { return m_culture; }

private:
    const CCulture* m_culture;
    const CCulture* m_replaced;
};

class CProvinceReligionChange : public CProvinceChange {
public:
    CProvinceReligionChange(CProvince* province, const CReligion* religion);
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CReligion* GetReligion() const { return m_religion; }

    // What the change found when it was applied forwards (its start
    // value until then).
    const CReligion* GetReplaced() const { return m_replaced; }

private:
    const CReligion* m_religion;
    const CReligion* m_replaced;
};

class CTradeGoodsChange : public CProvinceChange {
public:
    CTradeGoodsChange(CProvince* province, const CTradeGoods* goods);
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const CTradeGoods* GetTradeGoods() const { return m_goods; }

private:
    const CTradeGoods* m_goods;
    const CTradeGoods* m_replaced;
};

// "<building>=yes" (built) or "<building>=no" (removed); its type is
// "building" whatever the building.
class CBuildingChange : public CProvinceChange {
public:
    CBuildingChange(CProvince* province, const CBuilding* building, bool added)
        : CProvinceChange(province), m_building(building), m_added(added) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    // A capital-only building that ends up outside its owner's capital
    // is reported, both ways.
    void Apply(bool forward) override;
    const CBuilding* GetBuilding() const { return m_building; }
    bool IsAdded() const { return m_added; }

private:
    const CBuilding* m_building;
    bool m_added;
    bool m_hadBuilding = false;
};

// "hre=yes" or "hre=no".
class CEmpireStatusChange : public CProvinceChange {
public:
    CEmpireStatusChange(CProvince* province, bool member) : CProvinceChange(province), m_member(member) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    // Backwards the opposite call, whatever the province was before.
    void Apply(bool forward) override;
    bool IsMember() const { return m_member; }

private:
    bool m_member;
};

// "cot=yes" or "cot=no": the province became, or stopped being, a centre of trade.
class CCoTChange : public CProvinceChange {
public:
    CCoTChange(CProvince* province, bool gained) : CProvinceChange(province), m_gained(gained) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    bool IsGained() const { return m_gained; }

private:
    bool m_gained;
};

// "capital": the name of the province's capital town.
class CCapitalChange : public CProvinceChange {
public:
    CCapitalChange(CProvince* province, std::string name) : CProvinceChange(province), m_name(std::move(name)) {}
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    std::string m_replaced;
};

// "discovered_by": a technology group (a real one) or a country.
class CDiscoverChange : public CProvinceChange {
public:
    CDiscoverChange(CProvince* province, const CCountryTag& tag, const CTechnologyGroup* group);
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    // A country discovers on the change's date; a group alone keeps the
    // earlier of the two dates. Backwards the remembered date is forced.
    void Apply(bool forward) override;
    const CCountryTag& GetTag() const { return m_tag; }
    const CTechnologyGroup* GetGroup() const { return m_group; }

private:
    CCountryTag m_tag;
    const CTechnologyGroup* m_group;
    CKT7Date m_replaced;
};

// "revolt={ type=<rebel type> name=<text> leader=<text> size=<n> }": the
// province's revolt; one of no known type writes nothing and, applied, ends
// any revolt.
class CRevoltChange : public CProvinceChange {
public:
    explicit CRevoltChange(CProvince* province);
    ~CRevoltChange() override;
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    // The four keys; any other key is passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;
    bool WritesNothing() const override { return m_type == nullptr; }
    void Apply(bool forward) override;
    const CRebelType* GetRebelType() const { return m_type; }
    int32_t GetSize() const { return m_size; }
    const std::string& GetRevoltName() const { return m_name; }
    const std::string& GetLeader() const { return m_leader; }

private:
    const CRebelType* m_type = nullptr;
    int32_t m_size = 0;
    std::string m_name;
    std::string m_leader;
    const CRebelType* m_replacedType = nullptr;
    int32_t m_replacedSize = 0;
    std::string m_replacedName;
    std::string m_replacedLeader;
};

// "decision=<name>": a decision taken in the province.
class CProvinceDecisionChange : public CProvinceChange {
public:
    CProvinceDecisionChange(CProvince* province, std::string name);
    ~CProvinceDecisionChange() override;
    int32_t GetType() const override;
    void WriteLine(CWriter& writer) const override;
    void Apply(bool forward) override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
