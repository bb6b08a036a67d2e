#pragma once
// A province's live state. For now it holds what the map build gives it: its
// id and template, its continent, its regions, its port and the screen it is
// shown on. Ownership, population, buildings and the rest of the live state
// join it here later.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Persistent.h"

class CContinent;
class CMapScreen;
class CPort;
class CProvinceTemplate;
class CRegion;

class CProvince : public CPersistent {
public:
    // Takes the template of the same id from the program's map (none when
    // there is no map or the id is outside its table).
    explicit CProvince(int32_t id);
    // With an explicit template (the map build, before it is the program's map).
    CProvince(int32_t id, CProvinceTemplate* provinceTemplate);
    ~CProvince() override;
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    int32_t GetId() const { return m_id; }
    CProvinceTemplate* GetTemplate() const { return m_template; }

    CContinent* GetContinent() const { return m_continent; }
    void SetContinent(CContinent* continent) { m_continent = continent; }

    // A region listed twice stands here twice.
    const std::vector<CRegion*>& GetRegions() const { return m_regions; }
    void AddRegion(CRegion* region) { m_regions.push_back(region); }
    bool IsInRegion(const CRegion* region) const;

    // The harbour opening to the sea province; replaces any earlier port.
    void CreatePort(int32_t seaProvince);
    CPort* GetPort() const { return m_port.get(); }
    bool HasPort() const { return m_port != nullptr; }

    void SetIdler(CMapScreen* screen) { m_screen = screen; }
    CMapScreen* GetIdler() const { return m_screen; }

private:
    int32_t m_id;
    CProvinceTemplate* m_template;
    CContinent* m_continent = nullptr;
    std::vector<CRegion*> m_regions;
    std::unique_ptr<CPort> m_port;
    CMapScreen* m_screen = nullptr;
};

// The type the map allocates, one per province id.
class CMapProvince : public CProvince {
public:
    explicit CMapProvince(int32_t id) : CProvince(id) {}
    CMapProvince(int32_t id, CProvinceTemplate* provinceTemplate) : CProvince(id, provinceTemplate) {}
};
