#pragma once
// What the 3D map shows of a unit's orders: the path arrow (the game's
// multipart arrow, one part a step of the path, each hung under the map
// object of the province the step leaves) and the decals projected onto a
// province (the selection ring, the marks of a legal or refused order).
//
// A decal with a duration leaves the map by itself once it has faded; its
// handle then holds nothing. The holder takes every arrow off the map before
// its scenes go; a handle left behind then does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/GraphicalMap.h"

class C3dObject;
class CArrowType;
class CGraphics;
class CKT7GraphicalMap;
class CKT7Graphics;
class CKT7MultipartArrow;
class CMapDecal;
class CScene;

class CMapMoveArrow : public CMoveArrow {
public:
    // The steps' polylines are map points; each part is built around its
    // step's first point.
    CMapMoveArrow(CKT7GraphicalMap& holder, CArrowType& type, CGraphics& graphics, CScene& scene,
                  const std::vector<std::vector<SMapOffset>>& steps);
    ~CMapMoveArrow() override;
    CMapMoveArrow(const CMapMoveArrow&) = delete;
    CMapMoveArrow& operator=(const CMapMoveArrow&) = delete;

    int32_t GetPartCount() const override;
    void AttachPart(int32_t part, const CProvince& province) override;
    void RemoveFirstPart() override;
    int32_t GetState() const override;
    void SetState(int32_t state) override;
    void Start() override;

    // The arrow drawn; null once the holder has gone.
    const CKT7MultipartArrow* GetArrow() const { return m_arrow.get(); }
    // The holder is going: the arrow leaves its scene now.
    void Release();

private:
    CKT7GraphicalMap* m_holder;
    std::unique_ptr<CKT7MultipartArrow> m_arrow;
    // Where each part was built around, on the map.
    std::vector<SMapOffset> m_origins;
};

class CMapProjection : public CMapObjectHandle {
public:
    // A decal of the type on the province's map object, hidden; none (the
    // handle empty) without a projection type of the name or a map object.
    CMapProjection(CKT7GraphicalMap& holder, CKT7Graphics& graphics, CScene& scene, const std::string& typeName,
                   int32_t provinceId);
    ~CMapProjection() override;
    CMapProjection(const CMapProjection&) = delete;
    CMapProjection& operator=(const CMapProjection&) = delete;

    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    // Onto the province's map object.
    void AttachTo(const CProvince& province) override;
    void Detach() override;
    // From the province's map object; the height as given.
    void SetPosition(const SMapOffset& offset) override;
    // At the province's shield anchor of the placement point.
    void PlaceAt(const CProvince& province, int32_t point) override;

    // The decal on the map; null once it has faded or the holder has gone.
    const C3dObject* GetObject() const;
    // Its object was deleted (faded out, or its scene went).
    void Forget() { m_decal = nullptr; }

private:
    CKT7GraphicalMap* m_holder;
    CGraphics* m_graphics;
    CScene* m_scene;
    CMapDecal* m_decal = nullptr;
};
