#pragma once
// A row of a province's build queue, shared by the regiment, ship and
// mercenary pages: the unit under construction, its date (first row only)
// and a button that cancels it. A row keeps only its values: a cancel finds
// the construction again by its place and type.
#include <cstdint>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "rules/KT7Date.h"

class CFixedWindow;
class CKT7Idler;
class CProvince;
class CSubUnitDefinition;

class CBuildQueueEntry : public CStandardlistboxItem {
public:
    // The row window is "queue_entry_merc" for a hired company, else
    // "queue_entry".
    CBuildQueueEntry(CKT7Idler& screen, const CSubUnitDefinition* unitType, const CKT7Date& completion,
                     int32_t queueIndex, CProvince* province, bool mercenary);
    ~CBuildQueueEntry() override;

    // Posts one cancel, only while the construction at the row's place is
    // still of the row's type.
    void OnCancel();

    const CSubUnitDefinition* GetUnitType() const { return m_unitType; }
    int32_t GetQueueIndex() const { return m_queueIndex; }
    bool IsMercenary() const { return m_mercenary; }

private:
    CKT7Idler& m_screen;
    CButtonObserverGlue<CBuildQueueEntry> m_cancelGlue;
    const CSubUnitDefinition* m_unitType;
    CKT7Date m_completion;
    int32_t m_queueIndex;
    CProvince* m_province;
    bool m_mercenary;
};

// The province's military constructions, ships and regiments alike.
int32_t CountMilitaryConstructions(const CProvince& province);
// Rebuilds the page's "buildqueue" rows and its "label_buildq" heading.
void FillBuildQueue(CKT7Idler& screen, CFixedWindow* page, CProvince* province);
// Whether the page's queue no longer has a row per military construction.
bool BuildQueueChanged(CFixedWindow* page, const CProvince* province);
