#pragma once
// The button types: "guiButtonType" (also a window's "checkboxType",
// "multiSpriteButtonType" and background, and the parts of scroll bars and
// radio groups) and "3dButtonType", a clickable mesh in a 3D scene. Both
// inherit from their "parent" chain once every file is read.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/GuiProperty.h"
#include "gui/GuiType.h"

class C2dObject;
class C3dButton;
class CCheckBox;
class CDragButton;
class CGuiButton;
class CMultiSpriteButton;
class CPictureButton;
class CScene;
class CSpriteButton;

class CGuiButtonType : public CGuiType {
public:
    CGuiButtonType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    // Inherits the sprite drawn, the two tooltip texts and (always set) the
    // position from the parent chain; at the chain's end the tooltip texts
    // still empty get their placeholders. Then the orientation code.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }
    const std::string& GetClickScript() const override { return m_clickScript; }

    // A picture button of the quad texture sprite at the position, under the
    // parent (the screen when null).
    std::unique_ptr<CPictureButton> CreatePictureButton(CGraphics* graphics, CGui* gui, C2dObject* parent) const;
    // The full button and the check box of the type under the parent, the
    // orientation placing them in the parent's area.
    std::unique_ptr<CGuiButton> CreateButton(CGraphics* graphics, CGui* gui, C2dObject* parent, int32_t parentWidth,
                                             int32_t parentHeight) const;
    std::unique_ptr<CCheckBox> CreateCheckBox(CGraphics* graphics, CGui* gui, C2dObject* parent, int32_t parentWidth,
                                              int32_t parentHeight) const;
    std::unique_ptr<CSpriteButton> CreateSpriteButton(CGraphics* graphics, CGui* gui, C2dObject* parent) const;
    // A full button without orientation or caption area (its window lays
    // its sprites out afterwards with LoadSprites and the type's properties).
    std::unique_ptr<CMultiSpriteButton> CreateMultiSpriteButton(CGraphics* graphics, CGui* gui,
                                                                C2dObject* parent) const;
    // The drag button a scroll window takes as its background and borders.
    std::unique_ptr<CDragButton> CreateLabelButton(CGraphics* graphics, CGui* gui, C2dObject* parent) const;

    // The entry's named properties ("sprites": the multi-sprite button's
    // sprite types, separated by ';').
    const CGuiPropertyTable& GetProperties() const { return m_properties; }

    // The tooltip texts in the GUI's language now; empty for an empty key.
    std::string GetTooltipText() const { return LocaliseText(m_gui, m_tooltipText); }
    std::string GetDelayedTooltipText() const { return LocaliseText(m_gui, m_delayedTooltipText); }

    const std::string& GetUpSprite() const { return m_upSprite; }
    const std::string& GetDownSprite() const { return m_downSprite; }
    const std::string& GetOverSprite() const { return m_overSprite; }
    const std::string& GetDisableSprite() const { return m_disableSprite; }
    const std::string& GetQuadTextureSprite() const { return m_quadTextureSprite; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetTooltip() const { return m_tooltip; }
    const std::string& GetOverSound() const { return m_overSound; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetShortcut() const { return m_shortcut; }
    // Localised when read.
    const std::string& GetButtonText() const { return m_buttonText; }
    // The keys, as read or inherited.
    const std::string& GetTooltipKey() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipKey() const { return m_delayedTooltipText; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    uint32_t GetPackedPosition() const { return PackGuiPoint(m_position); }
    const SGuiIntPoint& GetSize() const { return m_size; }
    const std::string& GetOrientationText() const { return m_orientationText; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

private:
    CGraphics* m_graphics;
    CGui* m_gui;
    std::string m_upSprite;
    std::string m_downSprite;
    std::string m_fontName;
    std::string m_overSprite;
    std::string m_disableSprite;
    std::string m_quadTextureSprite;
    std::string m_tooltip;
    std::string m_parentName;
    std::string m_overSound;
    std::string m_clickSound;
    std::string m_downSound;
    std::string m_upSound;
    std::string m_clickScript;
    std::string m_shortcut;
    std::string m_buttonText;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    SGuiIntPoint m_position;
    std::string m_orientationText = "UPPER_LEFT";
    int32_t m_orientation = GUI_UPPER_LEFT;
    SGuiIntPoint m_size;
    int32_t m_format = GUI_FORMAT_CENTRE;
    CGuiPropertyTable m_properties;
};

class C3dButtonType : public CGuiType {
public:
    C3dButtonType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    // Inherits every key it leaves unset ("position" is unset when a
    // coordinate is negative; "3dposition" always counts as set); at the
    // chain's end an empty tooltip becomes "NOTOOLTIP" and the tooltip texts
    // get their placeholders.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }

    // A 3D button of the type with its object in the scene (the manager's
    // own when null). The graphics and manager the type was made with serve;
    // the two given are not used.
    std::unique_ptr<C3dButton> Create3dButton(CGraphics* graphics, CGui* gui, CScene* scene) const;

    // Localised at every call (a widget's caption follows the language).
    std::string GetButtonText() const { return LocaliseText(m_gui, m_buttonText); }
    std::string GetTooltipText() const { return LocaliseText(m_gui, m_tooltipText); }
    std::string GetDelayedTooltipText() const { return LocaliseText(m_gui, m_delayedTooltipText); }

    const std::string& GetTooltip() const { return m_tooltip; }
    const std::string& GetButtonTextKey() const { return m_buttonText; }
    const std::string& GetTooltipKey() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipKey() const { return m_delayedTooltipText; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetMeshName() const { return m_meshName; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    uint32_t GetPackedPosition() const { return PackGuiPoint(m_position); }
    const std::array<float, 3>& GetPosition3d() const { return m_position3d; }

private:
    std::string m_parentName;
    std::string m_tooltip;
    std::string m_buttonText;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    std::string m_fontName;
    std::string m_meshName;
    std::string m_textureFile;
    SGuiIntPoint m_position;
    std::array<float, 3> m_position3d{};
    CGraphics* m_graphics;
    CGui* m_gui;
};

// The end-of-chain placeholders of the tooltip keys.
inline constexpr const char* kGuiMissingTooltipText = "Please add Text";
inline constexpr const char* kGuiMissingDelayedTooltipText = "Please add Text To the delayTooltip";
inline constexpr const char* kGuiNoTooltip = "NOTOOLTIP";
