#pragma once
// A province's record on the 3D map: its template, its pickable object, its
// two colours (the province bitmap's, and the one the map mode gives), and
// what stands on the province besides the ground: the controller's flag,
// the city model of the owner's graphical culture and the city's size and
// fort, the capital marker, the centre of trade, the manufactory, the
// harbour with its ships and blockade marker, the trade-goods model, the
// siege camp with its smoke and fire, the smoke over a looted province, and
// the rising texts messages put on the map. Once a frame it also decides
// which of the province's unit models show.
//
// Every object hangs under the province's object, so that picking and the
// per-frame placement reach it; the scenes own the objects. An object
// whose type no data file registers is none: it is logged once per name and
// every later step passes it over.
//
// A model's place is its kind's map position less the reference (unit)
// position, from the province's object, on the smoothed ground, raised by
// the kind's nudge. Models are rebuilt whenever what they were built for
// changes, and besides once every 150 updates, the entries spread evenly
// over those frames.
//
// The map is deleted before the holder at teardown, so an entry copies what
// it needs of its template and its destructor reads none of it.
#include <cstdint>
#include <list>
#include <string>

#include "map/MapTypes.h"
#include "script/CountryTag.h"

class C3dObject;
class CAnimatedMapText;
class CFlagObject;
class CGraphicalObject;
class CGraphics;
class CKT7GraphicalMap;
class CKT7SmallAvatar;
class CParticleEffect;
class CProvince;
class CProvinceCollisionObject;
class CProvinceTemplate;
class CScene;
class CTextBlock;

class CProvinceMapEntry {
public:
    // Updates between two rebuilds of an entry's models.
    static constexpr int32_t kRebuildPeriod = 150;
    // The city model of a culture without one of its size and fort.
    static constexpr const char* kFallbackCityModel = "latingfx_city_1_1";

    CProvinceMapEntry(CProvinceTemplate* province, CProvinceCollisionObject* object, int32_t provinceId, bool land);
    ~CProvinceMapEntry();
    CProvinceMapEntry(const CProvinceMapEntry&) = delete;
    CProvinceMapEntry& operator=(const CProvinceMapEntry&) = delete;

    CProvinceTemplate* GetTemplate() const { return m_template; }
    CProvinceCollisionObject* GetProvinceObject() const { return m_object; }
    int32_t GetProvinceId() const { return m_provinceId; }
    bool IsLand() const { return m_land; }
    // The map mode's first (0) and second (1) colour, A8R8G8B8; until the
    // first colouring the first is the province bitmap's colour (0x00RRGGBB).
    uint32_t GetColour(int32_t index) const { return m_colours[index & 1]; }
    void SetColour(int32_t index, uint32_t colour) { m_colours[index & 1] = colour; }

    // --- What stands on the province (null: none) ----------------------------
    // The map modes show one of city and trade-goods models and hide the other.
    CGraphicalObject* GetCityModel() const;
    void SetCityModel(C3dObject* model) { m_city = model; }
    CGraphicalObject* GetTradeGoodsModel() const;
    void SetTradeGoodsModel(C3dObject* model) { m_tradeGoods = model; }
    CFlagObject* GetFlag() const { return m_flag; }
    C3dObject* GetCapitalMarker() const { return m_capital; }
    C3dObject* GetCenterOfTradeModel() const { return m_centerOfTrade; }
    C3dObject* GetManufactoryModel() const { return m_manufactory; }
    C3dObject* GetHarbourModel() const { return m_harbour; }
    C3dObject* GetBlockadeMarker() const { return m_blockade; }
    CKT7SmallAvatar* GetSiegeCamp() const { return m_siegeCamp; }
    CParticleEffect* GetSiegeSmoke() const { return m_siegeSmoke; }
    CParticleEffect* GetSiegeFire() const { return m_siegeFire; }
    CParticleEffect* GetLootingSmoke() const { return m_lootingSmoke; }
    const CCountryTag& GetFlagTag() const { return m_flagTag; }
    const std::string& GetCityModelName() const { return m_cityName; }
    const std::string& GetHarbourModelName() const { return m_harbourName; }
    const std::string& GetTradeGoodsModelName() const { return m_tradeGoodsName; }
    const std::string& GetManufactoryModelName() const { return m_manufactoryName; }
    int32_t GetUpdatePhase() const { return m_phase; }
    const std::list<CAnimatedMapText*>& GetShownTexts() const { return m_shownTexts; }
    const std::list<CAnimatedMapText*>& GetQueuedTexts() const { return m_queuedTexts; }

    // --- Building them --------------------------------------------------------
    // The controller's waving flag at the city, replacing the one before.
    void SetFlag(const CCountryTag& country, CKT7GraphicalMap& holder);
    // City, centre of trade, capital marker, siege camp and manufactory.
    void UpdateCityModels(const CProvince& province, CKT7GraphicalMap& holder);
    // Harbour (with "_ships" while ships lie in an owned, unfogged port) and
    // blockade marker, for a province with a port.
    void UpdateHarbourModels(const CProvince& province, CKT7GraphicalMap& holder);
    // The model of the province's trade goods, when a type of its name exists.
    void UpdateTradeGoodsModel(const CProvince& province, CKT7GraphicalMap& holder);
    // A rising text of the type over the province, hidden until its turn:
    // queued texts show one after the other, an unqueued one at once. Null
    // when no type has the name.
    CAnimatedMapText* AddMapText(CKT7GraphicalMap& holder, bool queue, const CTextBlock& text,
                                 const std::string& textType);
    // The frame's work on the province (its object drawn or not, the game's
    // speed, the units, the siege, the controller); far: seen from afar.
    void Update(CGraphics& graphics, CScene& scene, CKT7GraphicalMap* holder, bool far);

    // --- The rules, on their own ------------------------------------------------
    // 1 up to 5,000 citizens (thousandths), 2 up to 20,000, 3 above.
    static int32_t GetCitySizeLevel(int64_t citySizeRaw);
    // 1 up to fort 2, 2 up to 4, 3 from 5.
    static int32_t GetFortStep(int32_t fortLevel);
    // culture + "_city_" + size + "_" + fort; a colony: culture + "_colony_1".
    static std::string GetCityModelName(const std::string& culture, int32_t sizeLevel, int32_t fortStep, bool colony);
    // "harbour" or "harbour_shipyard", + "_ships" for ships in an owned,
    // unfogged port.
    static std::string GetHarbourModelName(bool shipyard, bool owned, int32_t shipsInPort, bool fogged);
    // The city's turn about the vertical axis: (id mod 100) x 0.02 x pi.
    static float GetCityTurn(int32_t provinceId);

private:
    // A new object of the type in the scene under the province, or none (and
    // the name logged once) when no type has the name.
    C3dObject* MakeModel(CKT7GraphicalMap& holder, const std::string& typeName, CScene& scene);
    // At the offset from the province's object; on the ground when asked,
    // then raised by the nudge.
    void Place(CKT7GraphicalMap& holder, CGraphicalObject& object, const SFloatPoint& kindPosition, float nudge,
               bool setHeight);
    void DeleteModel(CKT7GraphicalMap& holder, C3dObject*& object, int32_t scene);
    void DeleteTexts(CGraphics& graphics, CScene& scene);
    void UpdateTexts(CGraphics& graphics, CScene& scene);
    void UpdateUnits(CProvince& province, bool far);
    void UpdateLootingSmoke(const CProvince& province, CKT7GraphicalMap& holder);
    void UpdateSiege(const CProvince& province, CKT7GraphicalMap& holder);
    // A smoke or fire of the particle kind under the capital marker.
    CParticleEffect* MakeSiegeEffect(CKT7GraphicalMap& holder, const std::string& typeName, int32_t scene,
                                     int32_t kind, int32_t count);
    // Everything but the texts and colours goes (no controller or owner).
    void ClearModels(CKT7GraphicalMap& holder);

    CProvinceTemplate* m_template;
    CProvinceCollisionObject* m_object;
    int32_t m_provinceId;
    bool m_land;
    uint32_t m_colours[2] = {0, 0};
    std::list<CAnimatedMapText*> m_shownTexts;
    std::list<CAnimatedMapText*> m_queuedTexts;
    CFlagObject* m_flag = nullptr;
    C3dObject* m_city = nullptr;
    C3dObject* m_tradeGoods = nullptr;
    C3dObject* m_harbour = nullptr;
    C3dObject* m_capital = nullptr;
    C3dObject* m_centerOfTrade = nullptr;
    C3dObject* m_blockade = nullptr;
    CKT7SmallAvatar* m_siegeCamp = nullptr;
    CParticleEffect* m_lootingSmoke = nullptr;
    CParticleEffect* m_siegeSmoke = nullptr;
    CParticleEffect* m_siegeFire = nullptr;
    CCountryTag m_flagTag;
    std::string m_cityName;
    std::string m_tradeGoodsName;
    std::string m_harbourName;
    C3dObject* m_manufactory = nullptr;
    std::string m_manufactoryName;
    int32_t m_sizeLevel = -1;
    int32_t m_fortStep = -1;
    const void* m_culture = nullptr;
    int32_t m_manufactoryIndex = -1;
    int32_t m_phase = 0;
};
