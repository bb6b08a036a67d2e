#pragma once
// What the 3D map shows of constructions: the small figure standing in the
// province (a unit model of the figure type, idle), the progress bar beside
// it, and the colonist walking towards a new colony. The game side computes
// every position (map/Construction.h); this side makes the objects, hangs
// them under the province's map object and keeps them until the
// construction takes them away.
//
// A province of several constructions shows the figure and bar of the first
// of its list only. A province without a map object (no pixels, or a map
// built without it) shows nothing of them.
//
// The objects live in the holder's map scene, which deletes what is left
// when the holder goes; Orphan forgets them first.
#include <cstdint>
#include <string>
#include <unordered_map>

class C3dObject;
class CConstruction;
class CGraphicalObject;
class CGraphics;
class CKT7GraphicalMap;
class CProvince;
class CScene;
class CSmallAvatar;

class CMapConstructionFigures {
public:
    // Where the bar stands from its figure: beside a ship on the stocks,
    // beside regiments, and beside every other kind's figure.
    static constexpr float kNavalBarOffset[3] = {4.0f, 0.5f, -1.5f};
    static constexpr float kMilitaryBarOffset[3] = {0.5f, 0.5f, -1.5f};
    static constexpr float kOtherBarOffset[3] = {-0.5f, 0.5f, -1.0f};
    static constexpr float kWalkerScale = 0.7f;

    CMapConstructionFigures(CKT7GraphicalMap& holder, CGraphics& graphics, CScene& scene);
    ~CMapConstructionFigures();
    CMapConstructionFigures(const CMapConstructionFigures&) = delete;
    CMapConstructionFigures& operator=(const CMapConstructionFigures&) = delete;

    // Replaces the construction's figure (and bar) with one of the type at
    // (x, y) from the province's map object, on the ground.
    void ShowFigure(const CConstruction& construction, const std::string& figureType, const CProvince& province,
                    int32_t x, int32_t y, bool withBar);
    void SetBarValue(const CConstruction& construction, uint16_t value);
    void RemoveFigure(const CConstruction& construction);
    // The colonist at (x, y) from the leg's start province, which it hangs
    // under (moving there from the province before), on the terrain.
    void PlaceWalker(const CConstruction& construction, const CProvince& legStart, float x, float y, float heading,
                     bool walking);
    void RemoveWalker(const CConstruction& construction);

    // The construction an object of the map stands for (its figure, bar or
    // walker, or a part of one); null for none.
    const CConstruction* FindConstruction(const CGraphicalObject* object) const;
    CSmallAvatar* GetFigure(const CConstruction& construction) const;
    C3dObject* GetBar(const CConstruction& construction) const;
    CSmallAvatar* GetWalker(const CConstruction& construction) const;
    size_t GetFigureCount() const { return m_figures.size(); }

    // The holder is going: its scenes delete the objects.
    void Orphan();

private:
    struct SFigure {
        CSmallAvatar* figure = nullptr;
        C3dObject* bar = nullptr;
        int32_t provinceId = 0;
        // Creation order: the order of the province's list.
        int64_t sequence = 0;
    };

    void DeleteFigure(SFigure& figure);
    // Shows the pair of the province's first construction, hides the others'.
    void ShowFirstOfProvince(int32_t provinceId);

    CKT7GraphicalMap* m_holder;
    CGraphics* m_graphics;
    CScene* m_scene;
    std::unordered_map<const CConstruction*, SFigure> m_figures;
    std::unordered_map<const CConstruction*, CSmallAvatar*> m_walkers;
    int64_t m_sequence = 0;
};
