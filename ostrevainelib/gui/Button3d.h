#pragma once
// The 3D button: the button state machine whose look is a 3D object of a
// mesh type standing in a scene (a model, or a caption in 3D) instead of a
// sprite. The pointer reaches it through the graphics' 3D pick, so it is
// hovered only where a view made for picking shows its object. Each look
// gives the object a value (1 up, 2 down, 3 over, 4 disabled), and only
// when the look changes, so whatever the object does with its value is not
// restarted every frame.
//
// Its tooltip behaves as the full button's: the text once the pointer has
// rested on it for more than half a second, the delayed text after more
// than two; every other look sets the wait back to 0, so a new hover waits
// anew. The tooltip sits at the button's screen point (its "position") plus
// (30, 10), whatever the object's place in the scene.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Button.h"
#include "gui/GuiWidgetTooltip.h"

class C3dButtonType;
class C3dObject;
class CClock;
class CFont;
class CScene;
class CTextLabel;

// The 3D button's arguments, in its type's order.
struct S3dButtonSetUp {
    std::string meshName;
    SGuiPoint position;
    std::string parentName;
    std::string tooltipType;
    std::string tooltipText;
    std::string delayedTooltipText;
    std::string caption;
    std::string fontName;
    // The manager's own scene when null.
    CScene* scene = nullptr;
    std::array<float, 3> position3d{};
    std::string textureFile;
};

class C3dButton : public CButton {
public:
    // The object is made in the scene at position3d; a caption (in the font
    // of fontName) wins over textureFile, which otherwise names the object.
    // Without graphics, or for a mesh name no type has, there is no object:
    // the button still runs its states and tooltip.
    C3dButton(const C3dButtonType* type, CGraphics* graphics, CGui* gui, const S3dButtonSetUp& setUp);
    // The object leaves its scene and the pick.
    ~C3dButton() override;

    void Show() override;
    // Also hides a tooltip that shows: hidden buttons get no update to do it.
    void Hide() override;
    // Takes the object out of the pick and its parent, hides it and the
    // tooltip; the manager deletes the button at its next update.
    void Destroy() override;
    // The tooltip's screen point.
    SGuiPoint GetPosition() const override { return m_position; }
    // Moves the object to (x, y, 0) in its scene.
    void SetPosition(uint32_t packed) override;
    using CButton::SetPosition;
    void SetPosition3d(float x, float y, float z) override;
    // The value the current look gave the object (1 to 4).
    int32_t GetValue() const override { return m_value; }
    const std::string& GetCaption() const override { return m_caption; }
    CFont* GetCaptionFont() const override { return m_font; }
    void UpdateLook(CMouse& mouse) override;

    // 0 up, 1 down, 2 over, 3 disabled.
    int32_t GetLookState() const { return m_lookState; }
    C3dObject* GetObject() const { return m_object; }
    CScene* GetScene() const { return m_scene; }
    const std::array<float, 3>& GetPosition3d() const { return m_position3d; }
    CTextLabel* GetTooltipLabel() const { return m_tooltip.GetLabel(); }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetParentName() const { return m_parentName; }
    // Tests and tools turn the tooltip wait by hand.
    void SetTooltipClock(std::unique_ptr<CClock> clock);

private:
    // The look's state and the object's value, the value given only when
    // the look changes.
    void SetLook(int32_t lookState, int32_t value);
    void PlaceObject();
    void RunTooltipClock();

    CGraphics* m_graphics;
    CScene* m_scene;
    SGuiPoint m_position;
    std::array<float, 3> m_position3d;
    C3dObject* m_object = nullptr;
    CFont* m_font = nullptr;
    CWidgetTooltip m_tooltip;
    int32_t m_lookState = 0;
    int32_t m_value = 1;
    std::string m_parentName;
    std::string m_caption;
    std::string m_fontName;
    std::string m_textureFile;
};
