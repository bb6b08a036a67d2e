/*
 * Reads button types from data entries, completes them from their parent types and creates buttons
 * from them. ReadToken stores one value per key, mostly as raw strings. Resolve then fills the
 * gaps from the parent chain and has to run before a Create method, since the sprite, mesh or
 * tooltip texts may come from an ancestor. The Create methods copy the finished values into a
 * set-up structure and pass the type itself along with it. Tooltip texts are kept as keys and
 * localised only when a button is created or a getter is called.
 */
#include "gui/GuiButtonType.h"

#include "data/Keywords.h"
#include "gui/Button3d.h"
#include "data/Reader.h"
#include "gui/DragButton.h"
#include "gui/GuiTypeRegistry.h"
#include "gui/MultiSpriteButton.h"
#include "gui/PictureButton.h"

// Handles one key and reads its value from the reader; keys not listed here go to CGuiType. A key
// that occurs twice simply overwrites the earlier value.
void CGuiButtonType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_UPSPRITE: reader.ReadString(m_upSprite); break;
        case KW_DOWNSPRITE: reader.ReadString(m_downSprite); break;
        // Both keys fill the same font name, so the one read last wins.
        case KW_BUTTONFONT:
        case KW_ORIGO: reader.ReadString(m_fontName); break;
        case KW_OVERSPRITE: reader.ReadString(m_overSprite); break;
        case KW_DISSABLESPRITE: reader.ReadString(m_disableSprite); break;
        case KW_QUADTEXTURESPRITE: reader.ReadString(m_quadTextureSprite); break;
        case KW_TOOLTIP: reader.ReadString(m_tooltip); break;
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_OVERSOUND: reader.ReadString(m_overSound); break;
        case KW_CLICKSOUND: reader.ReadString(m_clickSound); break;
        case KW_DOWNSOUND: reader.ReadString(m_downSound); break;
        case KW_UPSOUND: reader.ReadString(m_upSound); break;
        case KW_LUACLICK: reader.ReadString(m_clickScript); break;
        case KW_SHORTCUT: reader.ReadString(m_shortcut); break;
        // Unlike the tooltip keys, the caption is localised at once, so m_buttonText holds the
        // finished text and not the key. If the read fails, the earlier text stays.
        case KW_BUTTONTEXT: {
            std::string key;
            if (reader.ReadString(key)) m_buttonText = LocaliseText(m_gui, key);
            break;
        }
        case KW_TOOLTIPTEXT: reader.ReadString(m_tooltipText); break;
        case KW_DELAYEDTOOLTIPTEXT: reader.ReadString(m_delayedTooltipText); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        // Kept as text here; Resolve turns it into the code that GetOrientation returns.
        case KW_ORIENTATION: reader.ReadString(m_orientationText); break;
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_FORMAT: ReadGuiFormat(reader, m_format, GUI_FORMAT_CENTRE, GUI_FORMAT_RIGHT, GUI_FORMAT_LEFT); break;
        // Stored in the property table instead of a member; the entry is created when it does not
        // exist yet.
        case KW_SPRITES: reader.ReadString(m_properties.FindOrAdd("sprites").text); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

// Only the sprite and the two tooltip keys are inherited. Font, sounds, shortcut, caption, size
// and orientation stay as this type's own entry gave them.
void CGuiButtonType::Resolve(const CGuiTypeRegistry& registry) {
    // "position" always counts as set, so only the strings are ever taken.
    auto allSet = [this] {
        return !m_quadTextureSprite.empty() && !m_tooltipText.empty() && !m_delayedTooltipText.empty();
    };
    // Only empty strings are filled, so the first ancestor visited that has a value wins. If the
    // parent has a tooltip text and the grandparent another, the parent's is taken and the
    // grandparent's is then ignored.
    auto inherit = [this](const CGuiButtonType& ancestor) {
        if (m_quadTextureSprite.empty()) m_quadTextureSprite = ancestor.m_quadTextureSprite;
        if (m_tooltipText.empty()) m_tooltipText = ancestor.m_tooltipText;
        if (m_delayedTooltipText.empty()) m_delayedTooltipText = ancestor.m_delayedTooltipText;
    };
    // The placeholders depend on the walk's result and go only into texts that are still empty, so
    // an inherited text is never replaced.
    if (WalkParentChain(*this, registry, inherit, allSet)) {
        if (m_tooltipText.empty()) m_tooltipText = kGuiMissingTooltipText;
        if (m_delayedTooltipText.empty()) m_delayedTooltipText = kGuiMissingDelayedTooltipText;
    }
    // Runs whatever the walk returned. A type without an orientation key still has the default
    // text "UPPER_LEFT" to convert.
    m_orientation = GetGuiOrientationCode(m_orientationText);
}

// The key is first translated with GetGuiKeyId, and the translated id is also what the base class
// receives. The caption is stored as a key here and localised on each GetButtonText call.
void C3dButtonType::ReadToken(CReader& reader, int32_t key) {
    const int32_t keyId = GetGuiKeyId(reader, key);
    switch (keyId) {
        case KW_PARENT: reader.ReadString(m_parentName); break;
        case KW_TOOLTIP: reader.ReadString(m_tooltip); break;
        case KW_BUTTONTEXT: reader.ReadString(m_buttonText); break;
        case KW_TOOLTIPTEXT: reader.ReadString(m_tooltipText); break;
        case KW_DELAYEDTOOLTIPTEXT: reader.ReadString(m_delayedTooltipText); break;
        case KW_BUTTONFONT: reader.ReadString(m_fontName); break;
        case KW_BUTTONMESH: reader.ReadString(m_meshName); break;
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_3DPOSITION: reader.ReadVector3(m_position3d); break;
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

void C3dButtonType::Resolve(const CGuiTypeRegistry& registry) {
    // A position counts as set only when neither coordinate is negative; (0, 0) is therefore a
    // valid position.
    auto positionSet = [this] { return m_position.x >= 0 && m_position.y >= 0; };
    auto allSet = [&] {
        return !m_meshName.empty() && !m_tooltipText.empty() && positionSet() && !m_delayedTooltipText.empty() &&
               !m_tooltip.empty() && !m_buttonText.empty() && !m_fontName.empty();
    };
    // Each ancestor fills only what is still missing. The position is taken as a pair: with (-1,
    // 40) here and (10, 20) in the ancestor the result is (10, 20), and the 40 is lost. If the
    // ancestor's position is negative too, the next one visited gets its turn.
    auto inherit = [&](const C3dButtonType& ancestor) {
        if (m_meshName.empty()) m_meshName = ancestor.m_meshName;
        if (m_tooltipText.empty()) m_tooltipText = ancestor.m_tooltipText;
        if (!positionSet()) m_position = ancestor.m_position;
        if (m_delayedTooltipText.empty()) m_delayedTooltipText = ancestor.m_delayedTooltipText;
        if (m_tooltip.empty()) m_tooltip = ancestor.m_tooltip;
        if (m_buttonText.empty()) m_buttonText = ancestor.m_buttonText;
        if (m_fontName.empty()) m_fontName = ancestor.m_fontName;
    };
    // Only the tooltip type and its two texts have a fallback. A mesh, caption or font that no
    // ancestor supplies stays empty, and the position may stay negative.
    if (WalkParentChain(*this, registry, inherit, allSet)) {
        if (m_tooltip.empty()) m_tooltip = kGuiNoTooltip;
        if (m_tooltipText.empty()) m_tooltipText = kGuiMissingTooltipText;
        if (m_delayedTooltipText.empty()) m_delayedTooltipText = kGuiMissingDelayedTooltipText;
    }
}

// The caption and tooltip texts are localised at this moment, in the language then in use, while
// the mesh, font and texture names are passed on as read or inherited.
std::unique_ptr<C3dButton> C3dButtonType::Create3dButton(CGraphics*, CGui*, CScene* scene) const {
    S3dButtonSetUp setUp;
    setUp.meshName = m_meshName;
    // Packing and unpacking converts the type's SGuiIntPoint into the point type that the set-up
    // takes; the other Create methods do the same.
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.parentName = m_parentName;
    setUp.tooltipType = m_tooltip;
    setUp.tooltipText = GetTooltipText();
    setUp.delayedTooltipText = GetDelayedTooltipText();
    setUp.caption = GetButtonText();
    setUp.fontName = m_fontName;
    setUp.scene = scene;
    setUp.position3d = m_position3d;
    setUp.textureFile = m_textureFile;
    return std::make_unique<C3dButton>(this, m_graphics, m_gui, setUp);
}

// Passes the tooltip type but neither tooltip text; a caption and font in the type are not handed
// over either.
std::unique_ptr<CPictureButton> CGuiButtonType::CreatePictureButton(CGraphics* graphics, CGui* gui,
                                                                    C2dObject* parent) const {
    return std::make_unique<CPictureButton>(this, graphics, gui, m_quadTextureSprite, m_tooltip,
                                            UnpackGuiPosition(GetPackedPosition()), parent);
}

// The set-up's orientation, parent size and caption area keep their defaults of zero or empty, so
// the type's own orientation has no effect on this button.
std::unique_ptr<CMultiSpriteButton> CGuiButtonType::CreateMultiSpriteButton(CGraphics* graphics, CGui* gui,
                                                                            C2dObject* parent) const {
    SGuiButtonSetUp setUp;
    setUp.spriteType = m_quadTextureSprite;
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.parentName = m_parentName;
    setUp.tooltipType = m_tooltip;
    setUp.tooltipText = GetTooltipText();
    setUp.delayedTooltipText = GetDelayedTooltipText();
    setUp.parent = parent;
    // Already localised by ReadToken, so it is passed on as it is, whereas the tooltip texts above
    // go through their localising getters.
    setUp.caption = m_buttonText;
    setUp.fontName = m_fontName;
    return std::make_unique<CMultiSpriteButton>(this, graphics, gui, setUp);
}

// Passes the sprite, position, parent and tooltip data only; the type's caption and font are not
// handed over, even when the entry sets them.
std::unique_ptr<CDragButton> CGuiButtonType::CreateLabelButton(CGraphics* graphics, CGui* gui,
                                                               C2dObject* parent) const {
    SDragButtonSetUp setUp;
    setUp.spriteType = m_quadTextureSprite;
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.parentName = m_parentName;
    setUp.tooltipType = m_tooltip;
    setUp.tooltipText = GetTooltipText();
    setUp.delayedTooltipText = GetDelayedTooltipText();
    setUp.parent = parent;
    return std::make_unique<CDragButton>(this, graphics, gui, setUp);
}
