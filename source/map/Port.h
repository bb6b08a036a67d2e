#pragma once
// The selectable harbour of a coastal province, opening to one sea province.
// The navies lying in it join when units exist; until then a port holds none:
// it is nobody's and clicking it selects nothing.
#include <cstdint>
#include <string>

#include "map/Selectable.h"

class CPort : public CSelectable {
public:
    explicit CPort(int32_t seaProvince) : m_seaProvince(seaProvince) {}

    int32_t GetSeaProvince() const { return m_seaProvince; }

    int32_t GetSelectionType() const override { return SELECTION_PORT; }
    bool IsPlayerOwned() const override { return false; }
    // A port never stays selected: it leaves the list again at once.
    bool Select(CSelection& selection) override;
    void Deselect() override {}
    int32_t OnRightClick(int32_t, int32_t) override { return 0; }
    std::string GetName() const override { return "port"; }

private:
    int32_t m_seaProvince;
};
