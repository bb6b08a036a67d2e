#pragma once
// The outliner's army and navy rows (categories 12 and 13): the unit's
// name cut to 21 characters with its unit group's mark, its men (armies)
// or ships (navies), and for armies the mark of a unit under way. A row
// keeps only the unit's id and finds the unit again at every use: once the
// unit is gone the row changes nothing, explains nothing and ignores
// clicks until the list drops it. A click makes the unit the only
// selection and centres the map on it.
#include <cstdint>
#include <string>

#include "gui/Observers.h"
#include "military/UnitReference.h"
#include "outliner/OutlinerMember.h"

class CUnit;

class CUnitMember : public COutLinerMember {
public:
    static constexpr const char* kRowType = "outliner_unit_entry";
    static constexpr int32_t kNameLength = 21;

    // The unit, found again by its id; null once it is gone.
    CUnit* FindUnit() const;
    const CId& GetUnitId() const { return m_unit.GetId(); }
    // The name with the group's mark: "(§Y3§W) " right after the name of a
    // unit of group 3.
    static std::string EntryText(const CUnit& unit, int32_t group);

protected:
    CUnitMember(CKT7Idler& screen, const CUnit& unit);
    // Name and group, rewritten when either changed; false without a unit.
    CUnit* RefreshName();
    void BuildEntryText(const CUnit& unit);
    // The tooltip's unit lines with the text keys of the kind.
    void FillTooltip(STooltipData& tooltip, const CUnit& unit, const char* key, const char* moveKey) const;
    void ShowMovingIcon(const CUnit& unit);
    // The click of a row of the player's unit: deselected when selected,
    // the views closed and the selection cleared (cleared first when
    // asked), then the unit selected alone and the map centred on it.
    void SelectAlone(bool clearFirst);

private:
    CUnitReference m_unit;
    std::string m_shownName;
    int32_t m_shownGroup = -1;
};

class CArmyMember : public CUnitMember {
public:
    CArmyMember(CKT7Idler& screen, const CUnit& unit);

    void Refresh() override;
    void Show() override;
    int32_t GetCategory() const override { return OUTLINER_ARMIES; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    // Deselects, closes the views, clears, selects the army and centres on it.
    void OnClick();

private:
    float m_shownStrength = 0.0f;
    CButtonObserverGlue<CArmyMember> m_clickGlue;
};

class CNavyMember : public CUnitMember {
public:
    CNavyMember(CKT7Idler& screen, const CUnit& unit);

    void Refresh() override;
    void Show() override;
    int32_t GetCategory() const override { return OUTLINER_NAVIES; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    // As the army's, the selection cleared before the views close.
    void OnClick();

private:
    int32_t m_shownShips = 0;
    CButtonObserverGlue<CNavyMember> m_clickGlue;
};
