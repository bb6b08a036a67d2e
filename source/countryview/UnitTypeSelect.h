#pragma once
// A row of the military tab's choice of unit type: the type's name and its
// six fighting values at the value's frame (the value + 1), and the button
// that posts change_prefered_unit for it. The choice stays open after a
// pick: the tab closes it once the country's preferred type has changed.
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"

class CGuiObject;
class CInGameIdler;
class CSubUnitDefinition;
struct STooltipData;

class CSelectNewUnitType : public CStandardlistboxItem {
public:
    CSelectNewUnitType(CInGameIdler& owner, const CSubUnitDefinition& unitType);
    ~CSelectNewUnitType() override;

    // Posts change_prefered_unit for the row's type (the button's click).
    void OnSelect();
    // The widget is this row's "name" or one of its six value icons (the
    // very object).
    bool OwnsWidget(const CGuiObject& widget) const;
    STooltipData GetTooltip(const CGuiObject& widget) const;
    const CSubUnitDefinition& GetUnitType() const { return m_unitType; }

private:
    CInGameIdler& m_owner;
    const CSubUnitDefinition& m_unitType;
    CButtonObserverGlue<CSelectNewUnitType> m_selectGlue;
};
