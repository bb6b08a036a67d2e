#pragma once
// Named groups of province ids: continents (at most one per province; the
// continent "lake" marks its provinces as lakes) and regions (any number per
// province).
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "graphics/Color.h"

class CContinent : public CPersistent {
public:
    explicit CContinent(std::string name);

    // The value block of integers: each appended in order.
    void Read(CReader& reader) override;

    virtual std::string GetDisplayName() const { return m_displayName; }
    virtual std::string GetName() const { return m_name; }
    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    void AddProvince(int32_t id) { m_provinces.push_back(id); }

private:
    std::vector<int32_t> m_provinces;
    std::string m_name;
    std::string m_displayName;
};

class CRegion : public CContinent {
public:
    explicit CRegion(std::string name) : CContinent(std::move(name)) {}

    // No data-file key sets it: the game state does, the world map reads it.
    // Transparent black until then.
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }

private:
    CColor m_color{0.0f, 0.0f, 0.0f, 0.0f};
};
