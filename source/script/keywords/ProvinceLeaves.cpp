#include "script/keywords/ProvinceLeaves.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ai/AIStrategy.h"
#include "data/Keywords.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Building.h"
#include "rules/Flags.h"
#include "rules/StaticModifiers.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "script/Condition.h"
#include "script/CountryTag.h"
#include "script/EventScope.h"
#include "script/keywords/FlagTrigger.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"
#include "script/ScriptWorld.h"
#include "text/TextFormat.h"

namespace {

// The scope's province for the conditions that are false at province 0 (which
// stands for none); null there and for an id outside the map.
const CMapProvince* GuardedLeafProvince(const CEventScope& scope) {
    return scope.GetProvince() == 0 ? nullptr : FindScriptProvince(scope.GetProvince());
}

// Above the value taken as whole units (the value x 1000 in thousandths);
// 64 bits so a large value never wraps.
bool ProvinceLeafAbove(CFixedPoint quantity, int32_t value) {
    return static_cast<int64_t>(quantity.GetRaw()) > static_cast<int64_t>(value) * 1000;
}

const CCenterOfTrade* ProvinceLeafCenter(const CMapProvince& province) {
    const CCenterOfTrade* center = province.GetCenterOfTrade();
    return center && center->IsValid() ? center : nullptr;
}

// --- yes/no conditions on the province: false at province 0, else whether the
// province's state equals the value.
using ProvinceStateReader = bool (*)(const CMapProvince& province);

template <ProvinceStateReader ReadState>
class CProvinceStateLeaf : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = GuardedLeafProvince(scope);
        return province && ReadState(*province) == GetValue();
    }
};

bool ProvinceLeafHasOwnCot(const CMapProvince& province) {
    const CCenterOfTrade* center = ProvinceLeafCenter(province);
    return center && center->GetLocation() == &province;
}
bool ProvinceLeafIsEmpty(const CMapProvince& province) { return !province.GetOwnerTag().IsValid(); }
bool ProvinceLeafHasMissionary(const CMapProvince& province) { return province.HasMissionaryConstruction(); }
bool ProvinceLeafHasSiege(const CMapProvince& province) { return province.IsUnderSiege(); }
bool ProvinceLeafInEmpire(const CMapProvince& province) { return province.IsInEmpire(); }
bool ProvinceLeafIsBlockaded(const CMapProvince& province) { return province.IsBlockaded(); }
bool ProvinceLeafIsColony(const CMapProvince& province) { return province.IsColony(); }
bool ProvinceLeafIsOverseas(const CMapProvince& province) { return province.IsOverseas(province.GetOwnerTag()); }
bool ProvinceLeafIsLooted(const CMapProvince& province) { return province.IsLooted(); }
bool ProvinceLeafHasPort(const CMapProvince& province) { return province.GetPort() != nullptr; }

using CHasCotTrigger = CProvinceStateLeaf<ProvinceLeafHasOwnCot>;
using CEmptyTrigger = CProvinceStateLeaf<ProvinceLeafIsEmpty>;
using CHasMissionaryTrigger = CProvinceStateLeaf<ProvinceLeafHasMissionary>;
using CHasSiegeTrigger = CProvinceStateLeaf<ProvinceLeafHasSiege>;
using CHRETrigger = CProvinceStateLeaf<ProvinceLeafInEmpire>;
using CIsBlockadedTrigger = CProvinceStateLeaf<ProvinceLeafIsBlockaded>;
using CIsOverseasTrigger = CProvinceStateLeaf<ProvinceLeafIsOverseas>;
using CLootedTrigger = CProvinceStateLeaf<ProvinceLeafIsLooted>;
using CPortTrigger = CProvinceStateLeaf<ProvinceLeafHasPort>;

// "is_colony", with its shortfall: a block that wants the province to be no
// colony while it is one has the strategy colonise it further, when it is
// nobody's or the strategy's country's.
class CIsColonyTrigger : public CProvinceStateLeaf<ProvinceLeafIsColony> {
public:
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated != GetValue()) return;
        const CMapProvince* province = GuardedLeafProvince(scope);
        if (!province || !province->IsColony()) return;
        const CCountryTag& owner = province->GetOwnerTag();
        if (!owner.IsValid() || owner.GetIndex() == strategy.GetOwner().GetIndex())
            strategy.AddColonizeProvince(scope.GetProvince(), weight);
    }
};

// --- strict comparisons: false at province 0, else the quantity is above the
// value.
using ProvinceAmountReader = CFixedPoint (*)(const CMapProvince& province);
using ProvinceCountReader = int32_t (*)(const CMapProvince& province);

template <ProvinceAmountReader ReadAmount>
class CProvinceAmountAboveLeaf : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = GuardedLeafProvince(scope);
        return province && ProvinceLeafAbove(ReadAmount(*province), GetValue());
    }
};

template <ProvinceCountReader ReadCount>
class CProvinceCountAboveLeaf : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = GuardedLeafProvince(scope);
        return province && ReadCount(*province) > GetValue();
    }
};

CFixedPoint ProvinceLeafCitySize(const CMapProvince& province) { return province.GetCitySize(); }
CFixedPoint ProvinceLeafNativeSize(const CMapProvince& province) { return province.GetNativeSize(); }
CFixedPoint ProvinceLeafPureRevoltRisk(const CMapProvince& province) { return province.GetPureRevoltRisk(); }
CFixedPoint ProvinceLeafRevoltRisk(const CMapProvince& province) { return province.GetRevoltRisk(); }
int32_t ProvinceLeafFerocity(const CMapProvince& province) { return province.GetNativeFerocity(); }
int32_t ProvinceLeafHostileness(const CMapProvince& province) { return province.GetNativeHostileness(); }
int32_t ProvinceLeafNationalism(const CMapProvince& province) { return province.GetNationalism(); }

using CCitySizeTrigger = CProvinceAmountAboveLeaf<ProvinceLeafCitySize>;
using CNativeSizeTrigger = CProvinceAmountAboveLeaf<ProvinceLeafNativeSize>;
using CPureRevoltRiskTrigger = CProvinceAmountAboveLeaf<ProvinceLeafPureRevoltRisk>;
using CRevoltRiskTrigger = CProvinceAmountAboveLeaf<ProvinceLeafRevoltRisk>;
using CNativeFerocityTrigger = CProvinceCountAboveLeaf<ProvinceLeafFerocity>;
using CNativeHostilenessTrigger = CProvinceCountAboveLeaf<ProvinceLeafHostileness>;
using CNationalismTrigger = CProvinceCountAboveLeaf<ProvinceLeafNationalism>;

// "garrison": the province's garrison is at least the value (province 0 read).
class CGarrisonTrigger : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return province && province->GetGarrison() >= GetValue();
    }
};

// "cot_value": the province's real centre of trade is worth at least the value.
class CCoTValueTrigger : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        const CCenterOfTrade* center = province ? ProvinceLeafCenter(*province) : nullptr;
        return center && center->GetValue() >= GetValue();
    }
};

// "province_id": the scope's province is the value.
class CProvinceIdTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override { return scope.GetProvince() == GetValue(); }
};

// "controlled_by": the province's controller is the tag, or with the value
// `owner` the province's owner.
class CControlledByTrigger : public CTagTrigger {
public:
    void ReadValue(const CToken& token) override {
        m_owner = token.GetString() == "owner";
        if (!m_owner) CTagTrigger::ReadValue(token);
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = GuardedLeafProvince(scope);
        if (!province) return false;
        const CCountryTag wanted = m_owner ? province->GetOwnerTag() : GetTag(scope);
        return province->GetControllerTag() == wanted;
    }
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const std::string shown = m_owner ? TriggerText(kItsOwnerLine, "ITS_OWNER") : GetTag(scope).GetName();
        return RelationLeafText(GetKeyId(), shown, negated);
    }

private:
    static constexpr int32_t kItsOwnerLine = 6880;
    bool m_owner = false;
};

// "has_province_flag": the province's flag of the text is set (asking makes no
// flag).
class CHasProvinceFlagTrigger : public CFlagTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        if (!FindScriptProvince(scope.GetProvince())) return false;
        CMapProvince* province = GetProvince(scope.GetProvince());
        return province && IsSetIn(province->GetFlags());
    }
};

// "has_empty_adjacent_province": some neighbour is nobody's. The yes/no value is
// not consulted: `= no` asks the same.
class CHasEmptyAdjacentProvinceTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = GuardedLeafProvince(scope);
        const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
        if (!shape) return false;
        for (const SNeighbor& neighbor : shape->GetNeighbors()) {
            const CMapProvince* next = FindScriptProvince(neighbor.id);
            if (next && !next->GetOwnerTag().IsValid()) return true;
        }
        return false;
    }
};

// --- the units standing in the province.
const std::vector<CUnit*>& ProvinceLeafUnits(const CMapProvince& province) { return province.GetUnits().GetUnits(); }

// Subunits of a category in the province's armies (or navies), counted.
int32_t CountProvinceLeafSubUnits(const CMapProvince& province, bool armies, int32_t category) {
    int32_t count = 0;
    for (const CUnit* unit : ProvinceLeafUnits(province)) {
        if (unit->IsArmy() != armies) continue;
        for (const CSubUnit* sub : unit->GetSubUnits()) {
            const CSubUnitDefinition* type = sub->GetType();
            if (type && type->GetCategory() == category) ++count;
        }
    }
    return count;
}

class CInfantryInProvinceTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return province && CountProvinceLeafSubUnits(*province, true, UNIT_INFANTRY) >= GetValue();
    }
};

class CGalleysInProvinceTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return province && CountProvinceLeafSubUnits(*province, false, UNIT_GALLEY) >= GetValue();
    }
};

// "unit_in_battle": a unit of the province's owner fights a battle there.
class CUnitInBattleTrigger : public CValuelessTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!province) return false;
        for (const CUnit* unit : ProvinceLeafUnits(*province))
            if (unit->GetOwner() == province->GetOwnerTag() && unit->IsInBattle()) return true;
        return false;
    }
};

// "unit_in_siege": some unit in the province takes part in a siege.
class CUnitInSiegeTrigger : public CValuelessTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!province) return false;
        for (const CUnit* unit : ProvinceLeafUnits(*province))
            if (unit->IsSieging()) return true;
        return false;
    }
};

// "units_in_province": with a number, at least that many units stand in the
// province; with this (from), a unit of the this-country (from-country) does.
class CUnitsInProvinceTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!province) return false;
        if (!IsThis() && !IsFrom()) return province->GetUnits().GetCount() >= GetValue();
        const CCountryTag wanted = IsThis() ? scope.GetThisCountry() : scope.GetFromCountry();
        for (const CUnit* unit : ProvinceLeafUnits(*province))
            if (unit->GetOwner() == wanted) return true;
        return false;
    }
    // A sea the this-country should have a unit in is to be explored (whether
    // or not one is there).
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated || !IsThis()) return;
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!province || province->IsLand()) return;
        if (scope.GetThisCountry().GetIndex() == strategy.GetOwner().GetIndex())
            strategy.AddExploreProvince(scope.GetProvince(), weight);
    }
};

// "is_core": a country's core on a province. The province is the id given, else
// the scope's; the country the this-country (this), the from-country (from),
// else the tag given, else the scope's country.
class CIsCoreTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        const std::string_view text = token.GetView();
        if (token.GetType() == KW_THIS) {
            SetThis(true);
        } else if (token.GetType() == KW_FROM) {
            SetFrom(true);
        } else if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
            m_province = token.GetInt();
        } else {
            // The rebels' tag stands for the tag of the scope's faction.
            m_rebels = text == "REB";
            if (!m_rebels) m_tag = FindCountryTag(text);
        }
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(m_province != 0 ? m_province : scope.GetProvince());
        if (!province || m_rebels) return false;
        CCountryTag tag;
        if (IsThis())
            tag = scope.GetThisCountry();
        else if (IsFrom())
            tag = scope.GetFromCountry();
        else
            tag = m_tag.GetIndex() != 0 ? m_tag : scope.GetCountry();
        return province->HasCore(tag);
    }
    // A province number names the province; else the country whose core is
    // meant, by its adjective, and no line without one.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        if (m_province >= 1) return ForceLeafText(GetKeyId(), m_province, false, false, scope, negated);
        const CCountryTag tag = CoreCountry(scope);
        if (!tag.IsValid()) return {};
        TextSubstitutionList text =
            GetText(MakeSourceLocation("trigger", kCountryCoreLine), negated ? "IS_NOT_COUNTRY_CORE" : "IS_COUNTRY_CORE");
        text.AddString("COUNTRYADJ", "\xA7Y" + tag.GetAdjective() + "\xA7W");
        return FormatText(text, GetScriptWorld().GetTextVariantKey()) + "\n";
    }

private:
    // The country of the line's country form: this, from, the rebels' cause,
    // the stored tag, else the scope's own country.
    CCountryTag CoreCountry(const CEventScope& scope) const {
        if (IsThis()) return scope.GetThisCountry();
        if (IsFrom()) return scope.GetFromCountry();
        if (m_rebels) {
            const CRebelFaction* faction = GetScriptWorld().FindRebelFaction(scope.GetRebelFactionId());
            const CRebelType* type = faction ? faction->GetType() : nullptr;
            if (!faction) return scope.GetCountry();
            if (type && type->HasIndependenceRule()) return faction->GetIndependenceTag();
            if (type && type->GetDefection() != ERebelRule::None)
                return faction->ChooseIndependenceTag(FindScriptProvince(m_province != 0 ? m_province : scope.GetProvince()));
            return faction->GetCountry();
        }
        return m_tag.IsValid() ? m_tag : scope.GetCountry();
    }
    static constexpr int32_t kCountryCoreLine = 6995;
    CCountryTag m_tag;
    int32_t m_province = 0;
    bool m_rebels = false;
};

// --- names of the rules and the map: a name no database knows never matches.

// "has_building": the province has the building.
class CHasBuildingTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        const CBuildingDatabase* buildings = GetBuildingDatabase();
        m_building = buildings ? buildings->Find(token.GetView()) : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return m_building && province && province->HasBuilding(m_building);
    }
    // A building the province lacks is wanted there; asked of any country.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated || !m_building || Evaluate(scope)) return;
        strategy.AddBuildingProvince(m_building->GetName(), scope.GetProvince(), weight);
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_building) return false;
        shown = m_building->GetDisplayName();
        return true;
    }

private:
    const CBuilding* m_building = nullptr;
};

// "has_province_modifier": one of the province's timed modifiers is the named
// one.
class CHasProvinceModifierTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        m_modifier = GetStaticModifierDatabase()->Find(token.GetView());
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return m_modifier && province && province->HasProvinceModifier(m_modifier);
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_modifier) return false;
        shown = m_modifier->GetDisplayName();
        return true;
    }

private:
    const CStaticModifier* m_modifier = nullptr;
};

// "trade_goods": the province produces the named goods.
class CTradeGoodsTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        m_goods = GetTradeGoodsDatabase().Find(token.GetView());
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return m_goods && province && province->GetTradeGoods() == m_goods;
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_goods) return false;
        shown = m_goods->GetDisplayName();
        return true;
    }

private:
    const CTradeGoods* m_goods = nullptr;
};

// "region": the province lies in the named region.
class CRegionTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        const CMap* map = GetMap();
        m_region = map ? map->FindRegion(token.GetString()) : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return m_region && province && province->IsInRegion(m_region);
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_region) return false;
        shown = m_region->GetDisplayName();
        return true;
    }

private:
    const CRegion* m_region = nullptr;
};

// "placed_merchants": the this-country keeps at least the value of merchants in
// the centre of trade the province trades in. The strategy's country lacking
// them wants that centre, weighted by the value.
class CPlacedMerchantsTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = GuardedLeafProvince(scope);
        const CCenterOfTrade* center = province ? ProvinceLeafCenter(*province) : nullptr;
        if (!center) return false;
        const CCoTMerchant* record = center->GetMerchantRecord(scope.GetThisCountry().GetIndex());
        return (record ? record->GetMerchantCount() : 0) >= GetValue();
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const override {
        if (negated || scope.GetThisScope().GetCountry().GetIndex() != strategy.GetOwner().GetIndex()) return;
        if (!Evaluate(scope)) strategy.AddCotProvince(scope.GetProvince(), GetValue());
    }
};

// "unit_has_leader": some unit in the province is led by a real leader.
class CUnitHasLeaderTrigger : public CValuelessTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!province) return false;
        for (const CUnit* unit : ProvinceLeafUnits(*province))
            if (unit->HasLeader()) return true;
        return false;
    }
};

template <typename T>
std::unique_ptr<CTrigger> MakeProvinceLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterProvinceLeaves() {
    RegisterTriggerClass(KW_CITYSIZE, MakeProvinceLeaf<CCitySizeTrigger>);
    RegisterTriggerClass(KW_CONTROLLED_BY, MakeProvinceLeaf<CControlledByTrigger>);
    RegisterTriggerClass(KW_COT, MakeProvinceLeaf<CHasCotTrigger>);
    RegisterTriggerClass(KW_COT_VALUE, MakeProvinceLeaf<CCoTValueTrigger>);
    RegisterTriggerClass(KW_EMPTY, MakeProvinceLeaf<CEmptyTrigger>);
    RegisterTriggerClass(KW_GALLEYS_IN_PROVINCE, MakeProvinceLeaf<CGalleysInProvinceTrigger>);
    RegisterTriggerClass(KW_GARRISON, MakeProvinceLeaf<CGarrisonTrigger>);
    RegisterTriggerClass(KW_HAS_EMPTY_ADJACENT_PROVINCE, MakeProvinceLeaf<CHasEmptyAdjacentProvinceTrigger>);
    RegisterTriggerClass(KW_HAS_MISSIONARY, MakeProvinceLeaf<CHasMissionaryTrigger>);
    RegisterTriggerClass(KW_HAS_PROVINCE_FLAG, MakeProvinceLeaf<CHasProvinceFlagTrigger>);
    RegisterTriggerClass(KW_HAS_SIEGE, MakeProvinceLeaf<CHasSiegeTrigger>);
    RegisterTriggerClass(KW_HRE, MakeProvinceLeaf<CHRETrigger>);
    RegisterTriggerClass(KW_INFANTRY_IN_PROVINCE, MakeProvinceLeaf<CInfantryInProvinceTrigger>);
    RegisterTriggerClass(KW_IS_BLOCKADED, MakeProvinceLeaf<CIsBlockadedTrigger>);
    RegisterTriggerClass(KW_IS_COLONY, MakeProvinceLeaf<CIsColonyTrigger>);
    RegisterTriggerClass(KW_IS_CORE, MakeProvinceLeaf<CIsCoreTrigger>);
    RegisterTriggerClass(KW_IS_OVERSEAS, MakeProvinceLeaf<CIsOverseasTrigger>);
    RegisterTriggerClass(KW_LOOTED, MakeProvinceLeaf<CLootedTrigger>);
    RegisterTriggerClass(KW_NATIVE_FEROCITY, MakeProvinceLeaf<CNativeFerocityTrigger>);
    RegisterTriggerClass(KW_NATIVE_HOSTILENESS, MakeProvinceLeaf<CNativeHostilenessTrigger>);
    RegisterTriggerClass(KW_NATIVE_SIZE, MakeProvinceLeaf<CNativeSizeTrigger>);
    RegisterTriggerClass(KW_NATIONALISM, MakeProvinceLeaf<CNationalismTrigger>);
    RegisterTriggerClass(KW_PORT, MakeProvinceLeaf<CPortTrigger>);
    RegisterTriggerClass(KW_PROVINCE_ID, MakeProvinceLeaf<CProvinceIdTrigger>);
    RegisterTriggerClass(KW_PURE_REVOLT_RISK, MakeProvinceLeaf<CPureRevoltRiskTrigger>);
    RegisterTriggerClass(KW_REVOLT_RISK, MakeProvinceLeaf<CRevoltRiskTrigger>);
    RegisterTriggerClass(KW_UNIT_IN_BATTLE, MakeProvinceLeaf<CUnitInBattleTrigger>);
    RegisterTriggerClass(KW_UNIT_IN_SIEGE, MakeProvinceLeaf<CUnitInSiegeTrigger>);
    RegisterTriggerClass(KW_UNITS_IN_PROVINCE, MakeProvinceLeaf<CUnitsInProvinceTrigger>);
    RegisterTriggerClass(KW_HAS_BUILDING, MakeProvinceLeaf<CHasBuildingTrigger>);
    RegisterTriggerClass(KW_HAS_PROVINCE_MODIFIER, MakeProvinceLeaf<CHasProvinceModifierTrigger>);
    RegisterTriggerClass(KW_TRADE_GOODS, MakeProvinceLeaf<CTradeGoodsTrigger>);
    RegisterTriggerClass(KW_REGION, MakeProvinceLeaf<CRegionTrigger>);
    RegisterTriggerClass(KW_PLACED_MERCHANTS, MakeProvinceLeaf<CPlacedMerchantsTrigger>);
    RegisterTriggerClass(KW_UNIT_HAS_LEADER, MakeProvinceLeaf<CUnitHasLeaderTrigger>);
}
