#pragma once
// Rebel types: the kinds of rebels a province may rise with. Read once at
// start-up from "rebel_types.txt" of the common folder, in load order:
//
//   nationalist_rebels = {
//       independence = culture     # whom the rebels try to free
//       defection = none           # whom the rebels join
//       spawn_chance = { factor = 1 modifier = { factor = 2 ... } }
//   }
//
// A type keeps where it is at home ("area"), the rules that tie it to a
// nation, the government it stands for, its defect delay in months, its unit
// shares, its behaviour flags and its siege and demands conditions and
// actions. A plain value of a key no type knows is dropped silently; a block
// of such a key is passed over whole and logged (its keys never become the
// type's own). A block where a plain value belongs, or a value where a
// block belongs, is passed over whole and logged.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/Database.h"
#include "script/CountryTag.h"

class CAndTrigger;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;
class CProvince;
class CReader;
class CWriter;

// The rule of "independence" and "defection": what ties rebels to a nation.
// An unknown keyword is "other".
enum class ERebelRule : int32_t {
    Culture = 0,
    CultureGroup = 1,
    Religion = 2,
    Colonial = 3,
    None = 4,
    Other = 5,
};

// Where rebels of a type are at home ("area"); an unknown keyword is "other".
enum class ERebelArea : int32_t {
    Nation = 0,
    Culture = 1,
    NationCulture = 2,
    NationReligion = 3,
    Religion = 4,
    Other = 5,
};

// The form of government the rebels stand for ("government"); an unknown
// keyword is "other".
enum class ERebelGovernment : int32_t {
    Republic = 0,
    Monarchy = 1,
    Theocracy = 2,
    Anti = 3,
    Other = 4,
};

class CRebelType : public CPersistent {
public:
    explicit CRebelType(std::string name);
    ~CRebelType() override;
    CRebelType(const CRebelType&) = delete;
    CRebelType& operator=(const CRebelType&) = delete;

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }

    ERebelRule GetIndependence() const { return m_independence; }
    ERebelRule GetDefection() const { return m_defection; }
    ERebelGovernment GetGovernment() const { return m_government; }
    ERebelArea GetArea() const { return m_area; }
    bool HasIndependenceRule() const { return m_independence != ERebelRule::None; }
    // Months a province is held before it defects (by default twelve times
    // the whole years of the country define the load found).
    int32_t GetDefectDelay() const { return m_defectDelay; }
    // Shares of the regiments a rising raises (infantry 1.000 by default).
    CFixedPoint GetInfantryShare() const { return m_infantry; }
    CFixedPoint GetCavalryShare() const { return m_cavalry; }
    CFixedPoint GetArtilleryShare() const { return m_artillery; }
    bool HasGeneral() const { return m_general; }
    bool DisbandsOnLeaderDeath() const { return m_disbandOnLeaderDeath; }
    bool IsResilient() const { return m_resilient; }
    bool IsReinforcing() const { return m_reinforcing; }
    bool IsSmart() const { return m_smart; }
    bool HasUnitTransfer() const { return m_unitTransfer; }

    const CMeanTimeToHappen& GetSpawnChance() const { return *m_spawnChance; }
    // The spawn chance's mean time for the scope (thousandths of a day).
    int32_t GetSpawnWeight(CEventScope& scope) const;
    int32_t GetMovementWeight(CEventScope& scope) const;
    bool CanNegotiate(CEventScope& scope) const;
    bool CanEnforce(CEventScope& scope) const;
    bool IsSiegeWonTriggered(CEventScope& scope) const;
    void ExecuteSiegeWonEffect(CEventScope& scope) const;
    void ExecuteDemandsAccepted(CEventScope& scope) const;
    void ExecuteDemandsEnforced(CEventScope& scope) const;
    std::string GetSiegeWonText(CEventScope& scope) const;
    std::string GetDemandsAcceptedText(CEventScope& scope) const;
    // The negotiate and enforce triggers' condition trees for the scope.
    std::string GetCanNegotiateText(CEventScope& scope) const;
    std::string GetCanEnforceText(CEventScope& scope) const;

    // Text keys (the faction formats them) and the localised title.
    std::string GetNameKey() const { return m_name + "_name"; }
    std::string GetDescKey() const { return m_name + "_desc"; }
    std::string GetArmyKey() const { return m_name + "_army"; }
    std::string GetTitle() const;

    // The nation a faction of this type rising in the province would free:
    // the best scored country that holds no province among the province
    // culture's nation, the province's cores and (by the rule) the countries
    // whose historical capital is the province or beside it; "---" when none
    // or the type has no independence rule.
    CCountryTag ChooseIndependenceTag(const CProvince* province) const;

    // Types are not saved.
    void WriteMembers(CWriter&) const override {}
    // The keys above; shares read as decimals, flags true for "yes", an
    // unknown keyword gives the last code.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Set-up for tests and code-built worlds.
    void SetIndependence(ERebelRule rule) { m_independence = rule; }
    void SetDefection(ERebelRule rule) { m_defection = rule; }
    void SetGovernment(ERebelGovernment government) { m_government = government; }
    void SetArea(ERebelArea area) { m_area = area; }
    void SetDefectDelay(int32_t months) { m_defectDelay = months; }

private:
    std::string m_name;
    int32_t m_tokenId;
    std::unique_ptr<CMeanTimeToHappen> m_spawnChance;
    std::unique_ptr<CMeanTimeToHappen> m_movement;
    std::unique_ptr<CAndTrigger> m_siegeWonTrigger;
    std::unique_ptr<CAndTrigger> m_canNegotiate;
    std::unique_ptr<CAndTrigger> m_canEnforce;
    std::unique_ptr<CEffect> m_siegeWonEffect;
    std::unique_ptr<CEffect> m_demandsAccepted;
    std::unique_ptr<CEffect> m_demandsEnforced;
    ERebelArea m_area = ERebelArea::Other;
    ERebelGovernment m_government = ERebelGovernment::Other;
    ERebelRule m_defection = ERebelRule::None;
    ERebelRule m_independence = ERebelRule::None;
    int32_t m_defectDelay;
    CFixedPoint m_cavalry{0};
    CFixedPoint m_infantry{1000};
    CFixedPoint m_artillery{0};
    bool m_general = false;
    bool m_disbandOnLeaderDeath = false;
    bool m_resilient = false;
    bool m_reinforcing = false;
    bool m_smart = false;
    bool m_unitTransfer = false;
};

class CRebelTypeDatabase : public CDatabase<CRebelType> {
public:
    // Empties the database, then reads one type per top-level key in file
    // order; a key whose value is no block is logged and passed over. One
    // set-up line per type names it with its place in load order.
    void Load(CReader& reader);

    // The type a new revolt in the province raises: the type of the faction
    // holding it when rebels control it; otherwise the first type of the
    // highest positive spawn weight (owner and province scope) among those
    // that find a nation to free there, or that free none; null when none
    // weighs above 0.
    const CRebelType* ChooseTypeFor(const CProvince& province) const;
};

CRebelTypeDatabase& GetRebelTypeDatabase();
void DestroyRebelTypeDatabase();
