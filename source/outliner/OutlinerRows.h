#pragma once
// The outliner's rows for provinces, colonies, sieges, battles,
// constructions and centres of trade. Each stands for a province given by
// the list building and finds what it shows there again on every use (the
// province's siege, battle, constructions or centre), so a siege, battle or
// construction that ended leaves the row as it last showed, with an empty
// tooltip, until the list drops it. A row rewrites a text only when the
// value behind it changed. Clicks act only on the screen: camera,
// selection, province view; nothing is posted.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "gui/Observers.h"
#include "outliner/OutlinerMember.h"
#include "rules/CountryTag.h"

class CCombat;
class CConstruction;
class CFixedPoint;
class CKT7Date;
class CSiegeCombat;

// The nearest value with that many decimals (0 to 3), halves going away
// from zero: 2.5 shows as 3, 12.5 as 13 (printf would give 2 and 12).
std::string RoundedText(CFixedPoint value, int32_t decimals);
std::string RoundedText(float value, int32_t decimals);

// The widget is one of the row's elements of those names.
bool IsRowElement(const COutLinerMember& row, const CGuiObject* widget, std::initializer_list<const char*> names);

// --- provinces and colonies ----------------------------------------------------------------------

// What a province and a colony row share: the name, the occupation mark
// "@" + the controller's tag (the font draws it as the country's flag) and
// the general tooltip lines.
class COwnProvinceMember : public COutLinerMember {
public:
    static constexpr const char* kRowType = "outliner_province_entry";

    bool OwnsWidget(const CGuiObject* widget) const override;
    const CCountryTag& GetShownController() const { return m_shownController; }
    // "@" and the tag's three letters.
    static std::string OccupationText(const CCountryTag& tag);

protected:
    COwnProvinceMember(CKT7Idler& screen, CProvince& province);
    bool IsOccupied() const;
    // Writes the occupation text when the controller's index is not the one
    // last written.
    void WriteOccupation();
    // OCCUPIEDBY with the controller's name.
    std::string OccupiedByText() const;
    // Culture, (population,) religion, manpower, income (and tariffs): the
    // colony's lines give the incomes with two decimals.
    std::string GeneralLines(bool colony) const;
    virtual void OnClick() = 0;

    CCountryTag m_shownController;

private:
    void Click() { OnClick(); }
    CButtonObserverGlue<COwnProvinceMember> m_clickGlue;
};

class CProvinceMember : public COwnProvinceMember {
public:
    CProvinceMember(CKT7Idler& screen, CProvince& province);
    void Refresh() override;
    void Show() override;
    int32_t GetCategory() const override { return OUTLINER_PROVINCES; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;

protected:
    void OnClick() override;

private:
    void Apply();
};

class CColonyMember : public COwnProvinceMember {
public:
    CColonyMember(CKT7Idler& screen, CProvince& province);
    void Refresh() override;
    void Show() override;
    int32_t GetCategory() const override { return OUTLINER_COLONIES; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;

protected:
    void OnClick() override;
};

// --- sieges --------------------------------------------------------------------------------------

// The siege's lines after its first: its title, the last event, the
// breach and the progress key of its result.
std::string SiegeStateLines(const CSiegeCombat& siege);
// The progress key of a siege result: CRBSIEGE1 below 1 to CRBSIEGE6 from 6.
const char* SiegeProgressKey(int32_t result);
// r x 12 / 96 x 100 in floats; own sieges show at most 100.
float SiegePercentage(int32_t result, bool own);

class CSiegeMember : public COutLinerMember {
public:
    static constexpr const char* kRowType = "outliner_siege_entry";

    // own: the player's units besiege (category 2, green, at most 100);
    // else the player's province is besieged (category 3, red).
    CSiegeMember(CKT7Idler& screen, CProvince& province, bool own = true);
    void Refresh() override;
    int32_t GetCategory() const override { return m_own ? OUTLINER_SIEGES : OUTLINER_ENEMY_SIEGES; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    // The colour, the percentage without decimals, "%§W".
    static std::string PercentageText(int32_t result, bool own);

private:
    void OnClick();

    bool m_own;
    int32_t m_shownResult = 0;
    CButtonObserverGlue<CSiegeMember> m_clickGlue;
};

class CEnemySiegeMember : public CSiegeMember {
public:
    CEnemySiegeMember(CKT7Idler& screen, CProvince& province) : CSiegeMember(screen, province, false) {}
};

// --- battles -------------------------------------------------------------------------------------

class CCombatMember : public COutLinerMember {
public:
    static constexpr const char* kRowType = "outliner_combat_entry";

    // naval: a sea battle (category 11), the sides counted in ships.
    CCombatMember(CKT7Idler& screen, CProvince& province, bool naval = false);
    void Refresh() override;
    int32_t GetCategory() const override { return m_naval ? OUTLINER_NAVAL_COMBAT : OUTLINER_COMBATS; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    bool IsPlayerAttacker() const { return m_playerIsAttacker; }
    // " §G" A "§W - §R" D "§W" with the player attacking, the colours the
    // other way round otherwise.
    static std::string StrengthText(const std::string& attacker, const std::string& defender, bool playerIsAttacker);

private:
    void OnClick();
    // Men (thousandths / 1000) of a land side, ships of a naval one.
    float SideValue(const CCombat& combat, bool attacker) const;
    std::string NumberText(float value) const;
    void WriteStrength();
    std::string LandTooltip(const CCombat& combat) const;
    std::string NavalTooltip(const CCombat& combat) const;

    bool m_naval;
    bool m_playerIsAttacker = false;
    float m_shownAttacker = 0.0f;
    float m_shownDefender = 0.0f;
    CButtonObserverGlue<CCombatMember> m_clickGlue;
};

class CNavalCombatMember : public CCombatMember {
public:
    CNavalCombatMember(CKT7Idler& screen, CProvince& province) : CCombatMember(screen, province, true) {}
};

// --- constructions -------------------------------------------------------------------------------

// (Yc x 365 + Dc) - (Yn x 365 + Dn).
int32_t ConstructionDaysLeft(const CKT7Date& completion, const CKT7Date& today);
// The count followed by the days mark 0xE4.
std::string DaysText(int32_t days);
// The chance (a fraction) times 100 with two decimals, then "%".
std::string ChanceText(float chance);

// The five kinds of construction row: they differ in the construction they
// follow, the row window and the tooltip.
enum EConstructionRow : int32_t {
    CONSTRUCTION_ROW_ARMY,
    CONSTRUCTION_ROW_NAVY,
    CONSTRUCTION_ROW_COLONY,
    CONSTRUCTION_ROW_BUILDING,
    CONSTRUCTION_ROW_MISSIONARY,
};

class CConstructionMember : public COutLinerMember {
public:
    CConstructionMember(CKT7Idler& screen, CProvince& province, EConstructionRow kind);
    void Refresh() override;
    int32_t GetCategory() const override;
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    // The construction the row follows; null once it is gone.
    const CConstruction* FindConstruction() const;
    // The row window type of the kind.
    static const char* RowType(EConstructionRow kind);

private:
    void OnClick();
    // The unit type's category + 1 (the "unit_type" frames 1 to 7).
    void SetUnitTypeFrame(const CConstruction& construction);
    float MissionaryChance() const;
    std::string ArmyTooltip(const CConstruction& construction) const;
    std::string NavyTooltip(const CConstruction& construction);
    std::string ColonyTooltip() const;
    std::string BuildingTooltip(const CConstruction& construction) const;

    EConstructionRow m_kind;
    int32_t m_shownDays = 0;
    float m_shownChance = 0.0f;
    CButtonObserverGlue<CConstructionMember> m_clickGlue;
};

class CArmyConstructionMember : public CConstructionMember {
public:
    CArmyConstructionMember(CKT7Idler& screen, CProvince& province)
        : CConstructionMember(screen, province, CONSTRUCTION_ROW_ARMY) {}
};
class CNavyConstructionMember : public CConstructionMember {
public:
    CNavyConstructionMember(CKT7Idler& screen, CProvince& province)
        : CConstructionMember(screen, province, CONSTRUCTION_ROW_NAVY) {}
};
class CColonyConstructionMember : public CConstructionMember {
public:
    CColonyConstructionMember(CKT7Idler& screen, CProvince& province)
        : CConstructionMember(screen, province, CONSTRUCTION_ROW_COLONY) {}
};
class CBuildingConstructionMember : public CConstructionMember {
public:
    CBuildingConstructionMember(CKT7Idler& screen, CProvince& province)
        : CConstructionMember(screen, province, CONSTRUCTION_ROW_BUILDING) {}
};
class CMissionaryConstructionMember : public CConstructionMember {
public:
    CMissionaryConstructionMember(CKT7Idler& screen, CProvince& province)
        : CConstructionMember(screen, province, CONSTRUCTION_ROW_MISSIONARY) {}
};

// --- centres of trade ----------------------------------------------------------------------------

class CCenterOfTrade;
class CCoTMerchant;

// "3", "3(+2)", "0(+1)".
std::string MerchantsText(int32_t placed, int32_t travelling);

class CCenterOfTradeMember : public COutLinerMember {
public:
    static constexpr const char* kRowType = "outliner_standard_entry";

    CCenterOfTradeMember(CKT7Idler& screen, CProvince& province);
    void Refresh() override;
    int32_t GetCategory() const override { return OUTLINER_COTS; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    // The earliest arrival among the record's merchants on their way (the
    // first one's date when several share it); null when none travels.
    static const CKT7Date* EarliestArrival(const CCoTMerchant& record);

private:
    void OnClick();
    // The centre that lies in the province; null once there is none.
    const CCenterOfTrade* FindCentre() const;
    // The player's record at the province's centre; null without either.
    const CCoTMerchant* PlayerRecord() const;

    int32_t m_placed = 0;
    int32_t m_travelling = 0;
    CButtonObserverGlue<CCenterOfTradeMember> m_clickGlue;
};
