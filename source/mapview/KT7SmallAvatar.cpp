/*
 * Keeps a unit model and its country shield as alternatives for one place, with m_current pointing
 * at the one that stands there. Animations asked for while the shield stands are stored by
 * SetAnimation and started when ShowShield brings the model back. SetName has to come before
 * SetCountry, because the texture it finds decides whether the parts take the country's colours.
 */
#include "mapview/KT7SmallAvatar.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "graphics/VertexAnimatedObject.h"
#include "mapview/Shields.h"

CKT7SmallAvatar::CKT7SmallAvatar(const std::string& prefix, CGraphics& graphics, const CFlagTextureMap& atlas,
                                 CScene& scene, CScene* secondScene)
    : CSmallAvatar(prefix, graphics, scene, secondScene) {
    m_shield = new CShield3dObject(graphics, atlas, nullptr, false);
    m_shield->SetPosition3d({0.0f, kShieldHeight, 0.0f});
    (secondScene ? *secondScene : scene).AddObject(m_shield);
    m_shield->Hide();
    // The shield joins its scene first and is then hung under the model, so that it moves with the
    // model.
    m_shield->Detach();
    m_shield->AttachTo(this);
}

CKT7SmallAvatar::~CKT7SmallAvatar() {
    // Deleted from its scene unless that scene is deleting everything.
    C3dObject* shield = m_shield;
    // Both pointers are cleared before the deletion, so the base destructor, which runs
    // afterwards, finds no deleted shield in m_current.
    m_shield = nullptr;
    if (m_current == shield) m_current = nullptr;
    DeleteAnimation(shield);
}

void CKT7SmallAvatar::SetRotationY(float angle) {
    CSmallAvatar::SetRotationY(angle);
    // The shield's angle adds to its parent's: 1.5 and -1.5 cancel out.
    if (m_shield) m_shield->SetRotationY(m_animationName == "idle" ? -angle : 0.0f);
}

bool CKT7SmallAvatar::SetName(const std::string& unitKey) {
    m_ownTexture = CSmallAvatar::SetName(unitKey);
    return m_ownTexture;
}

bool CKT7SmallAvatar::SetAnimation(const std::string& name) {
    if (m_shieldShown) {
        m_animationName = name;
        return true;
    }
    return CSmallAvatar::SetAnimation(name);
}

void CKT7SmallAvatar::ShowShield(bool show) {
    if (!IsShown() || !IsVisible()) {
        if (m_current && m_current->IsVisible()) m_current->Hide();
        return;
    }
    if (!m_shieldShown && show && m_shield && m_current != m_shield) {
        HideAll();
        m_shield->Show();
        m_current = m_shield;
        m_shieldShown = true;
    } else if (!show && m_shieldShown) {
        m_shieldShown = false;
        CSmallAvatar::SetAnimation(m_animationName);
        // No animation was ever asked for (or none of the three names): the
        // model comes back standing rather than leaving the shield current.
        if (m_current == m_shield) m_current = m_idle;
    }
    if (IsVisible() && m_current && !m_current->IsVisible()) m_current->Show();
}

void CKT7SmallAvatar::HideAll() {
    CSmallAvatar::HideAll();
    if (m_shield) m_shield->Hide();
}

void CKT7SmallAvatar::SetCountry(const CCountryTag& country) {
    m_country = country;
    if (m_shield) m_shield->SetCountry(country);
    if (m_ownTexture) return;
    // The global function needs its "::", as the class's own GetCountry hides it.
    const CCountry* owner = country.IsValid() && HasCountryDatabase() ? ::GetCountry(country) : nullptr;
    if (!owner) return;
    const CColor first = owner->GetCountryColor(0);
    const CColor second = owner->GetCountryColor(1);
    const CColor third = owner->GetCountryColor(2);
    // The cast of a missing animation gives null, which skips it.
    for (C3dObject* animation : {m_idle, m_walk, m_fire})
        if (auto* animated = dynamic_cast<CVertexAnimatedObject*>(animation))
            animated->SetColours(first, second, third);
}
