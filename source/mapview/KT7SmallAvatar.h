#pragma once
// The game's unit models on the engine's three-animation model
// (graphics/SmallAvatar.h).
//
// CKT7SmallAvatar is the model of an army, a navy or a city: beside its
// animations it carries an unframed country shield (Shields.h) five units
// above its origin, in the model's second scene (the one drawn from afar).
// ShowShield swaps between the two: while the shield stands in the model's
// place a change of animation is only remembered, for the way back. The
// model's parts take the country's colours unless the model has a unit
// texture of its own. A standing unit's shield keeps facing one way
// whatever the unit's heading; a walking or firing one turns with it.
//
// CKT7MovingSmallAvatar is a colonist on its way: it knows the colony
// construction it belongs to, which a click on it finds.
#include <cstdint>
#include <string>

#include "graphics/SmallAvatar.h"
#include "script/CountryTag.h"

class CConstruction;
class CFlagTextureMap;
class CShield3dObject;

class CKT7SmallAvatar : public CSmallAvatar {
public:
    // The shield's place above the model's origin (y up).
    static constexpr float kShieldHeight = 5.0f;

    // The animations of the prefix in the scene; the shield, hidden, in the
    // second scene (the model's own when there is none), hanging under the
    // model.
    CKT7SmallAvatar(const std::string& prefix, CGraphics& graphics, const CFlagTextureMap& atlas, CScene& scene,
                    CScene* secondScene);
    ~CKT7SmallAvatar() override;

    // The model turns about the vertical axis at its scale, keeping its
    // place; the shield turns back by as much while the animation is
    // "idle", and with the model otherwise.
    void SetRotationY(float angle) override;
    // The engine's texture look-up, remembered: a model with its own texture
    // keeps its colours whatever its country.
    bool SetName(const std::string& unitKey) override;
    // The name is stored; while the shield is shown nothing else changes.
    bool SetAnimation(const std::string& name) override;
    // The shield in place of the model (true) or the model back with the
    // animation last asked for (false). A model hidden or not shown only
    // hides what it shows now.
    void ShowShield(bool show) override;
    // The animations and the shield.
    void HideAll() override;
    // The shield shows the country; an untextured model's parts take the
    // country's three colours.
    void SetCountry(const CCountryTag& country);

    CShield3dObject* GetShield() const { return m_shield; }
    bool IsShieldShown() const { return m_shieldShown; }
    bool HasOwnTexture() const { return m_ownTexture; }
    const CCountryTag& GetCountry() const { return m_country; }

private:
    bool m_shieldShown = false;
    CShield3dObject* m_shield = nullptr;
    CCountryTag m_country;
    bool m_ownTexture = false;
};

class CKT7MovingSmallAvatar : public CSmallAvatar {
public:
    CKT7MovingSmallAvatar(const CConstruction* owner, const std::string& prefix, CGraphics& graphics, CScene& scene,
                          CScene* secondScene)
        : CSmallAvatar(prefix, graphics, scene, secondScene), m_construction(owner) {}

    // The colony construction the colonist walks for (not owned).
    const CConstruction* GetConstruction() const { return m_construction; }

private:
    const CConstruction* m_construction;
};
