#pragma once
// Two light buttons that show one sprite of the graphics and nothing else.
//
// CPictureButton (made from a button type's "quadTextureSprite") shows one
// look per state and doubles as a drag handle: while it is held (state 4)
// every update in which 5 y + 3 x of the pointer changed sends OnClick, the
// drag signal; a press and release in place sends OnPress and OnRelease only.
// Windows take one as their move handle and as their background. Its tooltip
// (none for an empty type or "NOTOOLTIP") shows the button type's tooltip
// text once the pointer has rested on it for half a second and the delayed
// text after two, at (x + 30, y + 10).
//
// CIcon (made from an icon type) is a 2D sprite placed by orientation inside
// its parent's area, or a 3D object in a scene. It keeps the button state
// machine, changes no look by itself, and can be recoloured, rescaled,
// re-typed, given a value and hidden for good.
#include <cstdint>
#include <string>

#include <memory>

#include "graphics/Color.h"
#include "gui/Button.h"
#include "gui/GuiWidgetTooltip.h"

class C3dObject;
class CClock;
class CGraphics;
class CGraphicalObject;
class CScene;

class CPictureButton : public CButton {
public:
    // The sprite of the named type under the parent (the screen root when
    // null), placed at the position and registered with the pick. A name no
    // sprite type has leaves the button without a sprite (the graphics logs it).
    CPictureButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const std::string& spriteType,
                   const std::string& tooltip, SGuiPoint position, C2dObject* parent);
    ~CPictureButton() override;

    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    void Update(CMouse& mouse) override;
    void UpdateLook(CMouse& mouse) override;
    bool ActsAsWindow() const override { return m_isMoveHandle; }
    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    int32_t GetLayer() const override { return -1; }
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;
    void BringToFront() override;
    void SendToBack() override;
    // The 2D objects keep no flag of their own: the button answers for them.
    void SetInputBlocking(bool blocking) override;
    C2dObject* GetSprite() const override { return m_sprite; }
    SGuiPoint GetSpriteSize() const override;

    // Moves the sprite there.
    void PlaceAt(SGuiPoint position);
    // The size the sprite draws at (window backgrounds; sprites of a sized kind).
    void SetSize(uint16_t width, uint16_t height);
    void TakeAsMoveHandle(bool take, CGuiObject* window) {
        m_isMoveHandle = take;
        m_ownerWindow = window;
    }
    CGuiObject* GetOwnerWindow() const { return m_ownerWindow; }
    const std::string& GetTooltip() const { return m_tooltipType; }
    CTextLabel* GetTooltipLabel() const { return m_tooltipLabel.GetLabel(); }
    // Tests and tools turn the tooltip's wait by hand.
    void SetTooltipClock(std::unique_ptr<CClock> clock);

private:
    void RunTooltipClock();

    C2dObject* m_sprite = nullptr;
    CGraphics* m_graphics;
    SGuiPoint m_position;
    std::string m_tooltipType;
    CWidgetTooltip m_tooltipLabel;
    bool m_isMoveHandle = false;
    CGuiObject* m_ownerWindow = nullptr;
    C2dObject* m_parent;
    int32_t m_lastMouseKey = 0;
};

class CIcon : public CButton {
public:
    // 2D: the sprite under the parent at (x, y) moved by the orientation
    // inside the parent's area; 3D: an object of the type in the scene at
    // (x, y, z), attached under the parent when one is given.
    CIcon(const CGuiType* type, CGraphics* graphics, CGui* gui, const std::string& spriteType, CScene* scene, float x,
          float y, float z, bool is2d, CGraphicalObject* parent, float scale, int32_t orientation, int32_t parentWidth,
          int32_t parentHeight);
    ~CIcon() override;

    // The colour rule, then the button's update.
    void Update(CMouse& mouse) override;
    void Destroy() override;
    // Ignored once hidden for good (HideAlways).
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    // The frame of the sprite's picture.
    void SetLayer(int32_t layer) override;
    int32_t GetLayer() const override;
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;
    void SetColor(const CColor& colour) override;
    // The sprite's indexed-picture value (-1 for a plain sprite).
    int32_t GetValue() const override;
    void SetInputBlocking(bool blocking) override;
    // The state, and the sprite's look state + 1.
    void SetState(int32_t state) override;
    void SetPosition3d(float x, float y, float z) override;
    void SetPosition(uint32_t packed) override;
    using CButton::SetPosition;
    void SetValue(int32_t value) override;
    // A name the graphics knows no type of keeps the old sprite.
    void SetSpriteType(const std::string& name) override;
    C2dObject* GetSprite() const override;
    CGraphicalObject* GetObject() const { return m_sprite; }
    SGuiPoint GetSpriteSize() const override;

    void BringIconToFront();
    void SendIconToBack();
    // Stores the scale and places the sprite again.
    void SetScale(float scale);
    bool Is2d() const { return m_is2d; }

private:
    void BuildSprite(const std::string& spriteType);
    void DropSprite();
    // The 2D position of (x, y) after the orientation.
    SGuiPoint OrientedPosition() const;

    CGraphicalObject* m_sprite = nullptr;
    CGraphicalObject* m_parent;
    CGraphics* m_graphics;
    CScene* m_scene;
    float m_position3d[3];
    SGuiPoint m_position;
    bool m_is2d;
    float m_scale;
    int32_t m_orientation;
    int32_t m_parentWidth;
    int32_t m_parentHeight;
    bool m_colourSet = false;
    CColor m_colour;
    bool m_hoverLook = false;
};
