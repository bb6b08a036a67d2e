#pragma once
// A unit's model as the 3D map shows it (the interface's CUnitModel,
// map/GraphicalMap.h): the game's unit model with its country shield
// (KT7SmallAvatar.h), its animations in the holder's map scene and its
// shield in the scene seen from afar, hung under the province's map object.
// Each frame's update shows the shield in the model's place while the map is
// seen from afar. Effects hang at the animations' locators: a fleet's gun
// fire and smoke in the effects scene, an army's in the scene drawn over
// everything near the camera.
//
// The unit owns the handle and may outlive the holder: the holder drops the
// objects of every model still alive when it goes, and a handle left behind
// then does nothing.
#include <cstdint>
#include <string>

#include "mapview/MapObjectHandle.h"

class CKT7Graphics;
class CKT7SmallAvatar;

class CMapUnitModel : public TMapObjectHandle<CUnitModel> {
public:
    // Attach kinds of an army's effects; a fleet's are 4 and 5.
    static constexpr int32_t kArmyEffectKind = 1;

    CMapUnitModel(CKT7GraphicalMap& holder, CKT7Graphics& graphics, const std::string& typeName);
    ~CMapUnitModel() override;
    CMapUnitModel(const CMapUnitModel&) = delete;
    CMapUnitModel& operator=(const CMapUnitModel&) = delete;

    void SetAnimation(const std::string& name) override;
    bool HasLocator(const std::string& locator) const override;
    // Nothing when no type has the name (said once) or the animation lacks
    // the locator.
    void AttachEffect(const std::string& locator, const std::string& effectType, const std::string& animation,
                      int32_t kind) override;
    void StartEffect(const std::string& locator, const std::string& animation) override;
    void SetColours(const CCountryTag& country) override;
    // The unit key the model's texture is looked up by.
    void SetShieldName(const std::string& name) override;
    void SetRotationY(float radians) override;
    void SetScale(float scale) override;
    // The animations run on the graphics' clock; from afar (frozen) the
    // shield stands in the model's place.
    void UpdateFrame(float seconds, bool frozen) override;
    bool SetMeshRotation(float roll, float heading, float pitch) override;

    // The model; null once the holder has gone.
    CKT7SmallAvatar* GetObject() const;

private:
    CKT7Graphics* m_graphics;
};
