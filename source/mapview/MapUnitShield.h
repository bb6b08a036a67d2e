#pragma once
// The banner over a unit standing in a province, as the 3D map shows it: a
// framed shield of the owner's flag (Shields.h) in the holder's scene of
// framed unit shields, hung under the province's map object. Its layer is
// the display mode: 2 draws the retreat overlay over the flag.
//
// The province's template owns the handle and may outlive the holder (or
// die first): the holder drops every shield object it still has when it
// goes, and a handle left behind then does nothing.
#include <cstdint>

#include "mapview/MapObjectHandle.h"

class CFlagTextureMap;
class CGraphics;
class CScene;
class CShield3dObject;

class CMapUnitShield : public TMapObjectHandle<CUnitShield> {
public:
    // Shown, of the owner's country, on the province (at its map object's
    // origin until placed).
    CMapUnitShield(CKT7GraphicalMap& holder, CGraphics& graphics, const CFlagTextureMap& atlas, CScene& scene,
                   const CCountryTag& owner, int32_t provinceId);
    ~CMapUnitShield() override;
    CMapUnitShield(const CMapUnitShield&) = delete;
    CMapUnitShield& operator=(const CMapUnitShield&) = delete;

    void SetDisplayMode(int32_t mode) override;

    // The object shown; null once the holder has gone.
    CShield3dObject* GetObject() const;

private:
    CGraphics* m_graphics;
    CScene* m_scene;
};
