#pragma once
// The actions that change one province, raise trouble in it, or decide who
// holds a claim on it, controls it or trades there:
//   trade_goods = salt   culture = kelt | this   base_tax = 2   citysize = 500
//   multiply_citysize = 0.5   change_manpower = 1.5   revolt_risk = -2
//   nationalism = 30   hre = yes   discover = yes   cot = yes
//   add_building = temple   remove_building = temple   create_colony = 2
//   change_province_name = "Nova"   change_siege = 2
//   create_revolt = 1   <rebel type> = 1   spawn_rebels = { type = t size = 2 friend = this }
//   create_pirate = -1   create_native = 1   native_ferocity = 2
//   native_hostileness = 2   native_size = 2
//   add_core = 151 | this | from | emperor | REB   remove_core = 151 | this | from
//   change_controller = TAG | this | from   set_revolution_target = TAG | this | from
//   remove_merchant = this | from | random   send_merchant = this | from | random
//
// They act on the scope's province. A scope without a province of the map
// makes them do nothing and log one error line naming the keyword: no
// script changes province 0. The province's setters enter each change,
// dated today, in its history (not nationalism, the people that folded-in
// natives add, the new name or a lost discovery).
#include <cstdint>
#include <string>

#include "script/Effect.h"

class CBuilding;
class CCountryTag;
class CCulture;
class CMapProvince;
class CProvince;
class CTradeGoods;

// The targets of a merged run: the prefix and the action's own target; when
// the last of a run has none, the run's earlier targets still show ("" when
// there are none at all).
std::string MergedActionTargets(const std::string& prefix, const std::string& target);

// The live province of the scope; null, with one error line naming the
// action's keyword, when the scope has none on the map.
CMapProvince* FindActionProvince(const CEventScope& scope, const CEffect& effect);

// Whole numbers: base_tax, citysize, nationalism, create_colony,
// change_siege, create_revolt, create_pirate, create_native,
// native_ferocity, native_hostileness, native_size (by keyword).
class CProvinceIntEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // create_revolt, create_pirate, create_native (ProvinceTroubleEffects.cpp).
    void ExecuteTroubleEffect(const CEventScope& scope, CMapProvince& province) const;
    std::string TroubleText(const CEventScope& scope, const CMapProvince& province) const;
};

// The rebel strength of a province: manpower plus half the base tax, at
// least 1.0 (thousandths).
int32_t GetProvinceRebelStrength(const CProvince& province);

// Fixed-point numbers: multiply_citysize, change_manpower, revolt_risk.
class CProvinceValueEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

// yes/no: hre, discover, cot.
class CProvinceBoolEffect : public CBoolEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

// Names: trade_goods, culture, add_building, remove_building,
// change_province_name. A name the rules do not know leaves the action
// without a record: it does nothing and shows no line.
class CProvinceNameEffect : public CEffect {
public:
    // The keyword decides how the value is read.
    explicit CProvinceNameEffect(int32_t keyId) { SetType(keyId); }
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // The culture of culture = this (the root's country's primary one).
    const CCulture* FindActionCulture(const CEventScope& scope) const;

    std::string m_text;
    const CTradeGoods* m_goods = nullptr;
    const CCulture* m_culture = nullptr;
    const CBuilding* m_building = nullptr;
};

// spawn_rebels = { type = <rebel type> size = <n> friend = <tag> | this }
class CSpawnRebelsEffect : public CEffect {
public:
    bool ReadsBlock() const override { return true; }
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    std::string m_typeName;
    int32_t m_size = 1;
    std::string m_friend;
    bool m_friendThis = false;
};

// add_core: a province id (0: the scope's), this, from, emperor or REB.
class CAddCoreEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
    std::string TargetText(CEventScope& scope) override;

private:
    // The province (null: none on the map) and the country of the core.
    CMapProvince* FindCoreProvince(const CEventScope& scope) const;
    CCountryTag FindCoreCountry(const CEventScope& scope, const CProvince* province) const;

    int32_t m_province = 0;
    bool m_emperor = false;
    bool m_rebels = false;
};

// remove_core: a province id, this or from.
class CRemCoreEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
    std::string TargetText(CEventScope& scope) override;

private:
    CMapProvince* FindCoreProvince(const CEventScope& scope) const;
};

// change_controller and set_revolution_target: a tag, this or from.
class CCountryTargetEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    CCountryTag m_tag;
};

// remove_merchant and send_merchant: this, from or random.
class CMerchantEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
    // The merchants' country; random draws from the scope's generator.
    CCountryTag GetMerchantTarget(CEventScope& scope) const;

private:
    bool m_random = false;
};

void RegisterProvinceEffects();
