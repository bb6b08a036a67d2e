#pragma once
// The selectable harbour of a coastal province, opening to one sea province,
// with the navies lying in it (in arrival order; the province adds and
// removes them). It is nobody's and clicking it selects nothing: handing the
// click on to one of its navies comes with the screens.
#include <cstdint>
#include <string>

#include "map/Selectable.h"
#include "military/UnitList.h"

class CPort : public CSelectable {
public:
    explicit CPort(int32_t seaProvince) : m_seaProvince(seaProvince) {}

    int32_t GetSeaProvince() const { return m_seaProvince; }
    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    void AddUnit(CUnit* navy) { m_units.Add(navy); }
    void RemoveUnit(const CUnit* navy) { m_units.Remove(navy); }

    int32_t GetSelectionType() const override { return SELECTION_PORT; }
    bool IsPlayerOwned() const override { return false; }
    // A port never stays selected: it leaves the list again at once.
    bool Select(CSelection& selection) override;
    void Deselect() override {}
    int32_t OnRightClick(int32_t, int32_t) override { return 0; }
    std::string GetName() const override { return "port"; }

private:
    int32_t m_seaProvince;
    CUnitList m_units;
};
