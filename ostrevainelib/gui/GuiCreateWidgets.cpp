// The manager's creators of the full buttons, check boxes, text labels and
// edit boxes, and the create operations of the button and text box types behind them.
#include <memory>
#include <string>

#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/InstantTextBox.h"
#include "gui/SpriteButton.h"
#include "gui/TextBoxBuffer.h"
#include "gui/TextLabel.h"
#include "system/Log.h"

namespace {

// The type to fall back to when a text label's type is missing.
constexpr const char* kDefaultTextBox = "defaultTextBox";
// Only the start of the message: CreateTextLabel appends the name that was asked for.
constexpr const char* kMissingTextBox = "ERROR: The textbox didn't exist";

// Zeroes both values before asking, so without graphics the result is a defined 0 by 0 and not
// whatever the caller's variables held.
void WidgetScreenSize(CGraphics* graphics, int32_t& width, int32_t& height) {
    width = height = 0;
    if (graphics) graphics->GetScreenSize(width, height);
}

}  // namespace

// Builds a full button from the type's settings. The parent size comes from the caller, since the
// type cannot know it: CreateGuiButton passes the screen's size, CWindowType::CreateChild the
// window's, and CreateArrowPart 0 by 0. A null parent is how the manager makes a button that
// stands alone.
std::unique_ptr<CGuiButton> CGuiButtonType::CreateButton(CGraphics* graphics, CGui* gui, C2dObject* parent,
                                                         int32_t parentWidth, int32_t parentHeight) const {
    SGuiButtonSetUp setUp;
    setUp.spriteType = m_quadTextureSprite;
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.parentName = m_parentName;
    setUp.tooltipType = m_tooltip;
    setUp.tooltipText = GetTooltipText();
    setUp.delayedTooltipText = GetDelayedTooltipText();
    setUp.parent = parent;
    setUp.caption = m_buttonText;
    setUp.fontName = m_fontName;
    setUp.orientation = m_orientation;
    setUp.parentWidth = parentWidth;
    setUp.parentHeight = parentHeight;
    // The area for the caption is the type's own size, narrowed to 16 bits per side.
    // CreateCheckBox and CreateSpriteButton fill in no such area.
    setUp.captionArea = {static_cast<int16_t>(m_size.x), static_cast<int16_t>(m_size.y)};
    return std::make_unique<CGuiButton>(this, graphics, gui, setUp);
}

// Reads the same button type as CreateButton, so one type can serve for either widget; which one
// appears depends on the creator called. A new setting that both should honour has to be copied in
// both places.
std::unique_ptr<CCheckBox> CGuiButtonType::CreateCheckBox(CGraphics* graphics, CGui* gui, C2dObject* parent,
                                                          int32_t parentWidth, int32_t parentHeight) const {
    SCheckBoxSetUp setUp;
    setUp.spriteType = m_quadTextureSprite;
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.parentName = m_parentName;
    setUp.tooltipType = m_tooltip;
    setUp.tooltipText = GetTooltipText();
    setUp.delayedTooltipText = GetDelayedTooltipText();
    setUp.parent = parent;
    setUp.caption = m_buttonText;
    setUp.fontName = m_fontName;
    setUp.orientation = m_orientation;
    setUp.parentWidth = parentWidth;
    setUp.parentHeight = parentHeight;
    return std::make_unique<CCheckBox>(this, graphics, gui, setUp);
}

// Makes a label from a text box type. The type's name goes into the set-up as well, so a label
// made from the fallback type carries the fallback's name and not the one that was asked for.
std::unique_ptr<CTextLabel> CTextBoxType::CreateTextLabel(CGraphics* graphics, CGui* gui, C2dObject* parent,
                                                          int32_t parentWidth, int32_t parentHeight) const {
    STextLabelSetUp setUp;
    setUp.textureName = m_textureFile;
    setUp.fontName = m_fontName;
    // The limits come through getters and not straight from fields, unlike those in
    // CreateInstantTextBox, so a change to how the limits are worked out belongs in the getters.
    setUp.maxWidth = GetHandedMaxWidth();
    setUp.maxHeight = GetHandedMaxHeight();
    setUp.borderX = m_borderSize.x;
    setUp.borderY = m_borderSize.y;
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.text = m_text;
    setUp.name = GetName();
    setUp.parent = parent;
    setUp.format = m_format;
    setUp.fixedSize = m_fixedSize;
    setUp.orientation = m_orientation;
    setUp.parentWidth = parentWidth;
    setUp.parentHeight = parentHeight;
    return std::make_unique<CTextLabel>(this, graphics, gui, setUp);
}

// Looks the type up, measures the screen and lists the new button. The null parent and the
// screen's size go together: a button without a parent object is given the screen as its
// surroundings.
CGuiButton* CGui::CreateGuiButton(const std::string& name) {
    auto* type = dynamic_cast<CGuiButtonType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No button type is named \"" << name << "\"\n";
        return nullptr;
    }
    int32_t width = 0, height = 0;
    WidgetScreenSize(m_graphics, width, height);
    return ListWidget(this, type->CreateButton(m_graphics, this, nullptr, width, height));
}

// Needs a button type, not a type of its own, which is why the log line speaks of a button type.
CCheckBox* CGui::CreateCheckBox(const std::string& name) {
    auto* type = dynamic_cast<CGuiButtonType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No button type is named \"" << name << "\"\n";
        return nullptr;
    }
    int32_t width = 0, height = 0;
    WidgetScreenSize(m_graphics, width, height);
    return ListWidget(this, type->CreateCheckBox(m_graphics, this, nullptr, width, height));
}

// Unlike the other creators, this one tries a second type before giving up, so a wrong name shows
// up on the screen as a visible label. Null comes back when both lookups fail or when ListWidget
// returns null.
CTextLabel* CGui::CreateTextLabel(const std::string& name) {
    auto* type = dynamic_cast<CTextBoxType*>(GetType(name));
    // Noted before the fallback lookup overwrites type; afterwards a found fallback would look
    // like a normal hit.
    const bool missing = type == nullptr;
    if (missing) type = dynamic_cast<CTextBoxType*>(GetType(kDefaultTextBox));
    if (!type) {
        // Without the fallback type either there is nothing to make the label from.
        LogLine(LOG_ERROR, "gui", 3) << "No text box type is named \"" << name << "\" nor \"" << kDefaultTextBox
                                     << "\"\n";
        return nullptr;
    }
    int32_t width = 0, height = 0;
    WidgetScreenSize(m_graphics, width, height);
    CTextLabel* label = ListWidget(this, type->CreateTextLabel(m_graphics, this, nullptr, width, height));
    // Replaces the fallback type's own text, and only in the fallback case, so a label whose type
    // was found keeps the text from its type.
    if (label && missing) label->SetText(kMissingTextBox + name);
    return label;
}

// Takes no graphics argument: the box is made with the type's own m_graphics, so the type must
// have been given its graphics before this is called.
std::unique_ptr<CInstantTextBox> CInstantTextBoxType::CreateInstantTextBox(CGui* gui, C2dObject* parent,
                                                                           int32_t parentWidth,
                                                                           int32_t parentHeight) const {
    SInstantTextBoxSetUp setUp;
    setUp.parent = parent;
    setUp.text = m_text;
    setUp.fontName = m_fontName;
    setUp.position = UnpackGuiPosition(PackGuiPoint(m_position));
    setUp.maxWidth = m_maxWidth;
    setUp.maxHeight = m_maxHeight;
    setUp.border = UnpackGuiPosition(PackGuiPoint(m_borderSize));
    setUp.format = m_format;
    setUp.orientation = m_orientation;
    // The parent size is narrowed to 16 bits per side here, whereas the label and button set-ups
    // take it as 32-bit numbers.
    setUp.parentSize = {static_cast<int16_t>(parentWidth), static_cast<int16_t>(parentHeight)};
    setUp.fixedSize = m_fixedSize;
    setUp.alwaysTransparent = m_alwaysTransparent;
    return std::make_unique<CInstantTextBox>(this, m_graphics, gui, setUp);
}

CInstantTextBox* CGui::CreateInstantTextBox(const std::string& name) {
    auto* type = dynamic_cast<CInstantTextBoxType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No instant text box type is named \"" << name << "\"\n";
        return nullptr;
    }
    // No parent and a parent size of 0 by 0, where CreateTextLabel passes the screen's size. A box
    // made inside a window gets the window type's size from CWindowType::CreateChild.
    return ListWidget(this, type->CreateInstantTextBox(this, nullptr, 0, 0));
}

// The smallest of the button set-ups here: sprite, place, tooltips and parent, with no caption,
// font, orientation or parent size. Scroll bar tracks are made through this too.
std::unique_ptr<CSpriteButton> CGuiButtonType::CreateSpriteButton(CGraphics* graphics, CGui* gui,
                                                                  C2dObject* parent) const {
    SSpriteButtonSetUp setUp;
    setUp.spriteType = m_quadTextureSprite;
    setUp.position = UnpackGuiPosition(GetPackedPosition());
    setUp.parentName = m_parentName;
    setUp.tooltipType = m_tooltip;
    setUp.tooltipText = GetTooltipText();
    setUp.delayedTooltipText = GetDelayedTooltipText();
    setUp.parent = parent;
    return std::make_unique<CSpriteButton>(this, graphics, gui, setUp);
}

// Has no need of the screen's size, because a sprite button's set-up has no field filled from it.
CSpriteButton* CGui::CreateSpriteButton(const std::string& name) {
    auto* type = dynamic_cast<CGuiButtonType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No button type is named \"" << name << "\"\n";
        return nullptr;
    }
    return ListWidget(this, type->CreateSpriteButton(m_graphics, this, nullptr));
}

// Each buffer is handed the address of the manager's one clipboard, so text copied through it is
// held in one place. The buffer is not listed with the manager: the caller owns it and should drop
// it before the manager goes.
std::unique_ptr<CTextBox> CGui::CreateTextBuffer() {
    // The font is null without graphics, and also when the font found under this name is not a
    // CFont, so the buffer has to be able to start with no font.
    const CFont* font = m_graphics ? dynamic_cast<const CFont*>(m_graphics->GetFont("fps")) : nullptr;
    return std::make_unique<CTextBox>(&m_clipboard, font);
}

// Follows CreateTextLabel, but passes a size where the label has a maximum width and height, and
// neither a format nor a fixed size flag.
std::unique_ptr<CEditBox> CEditBoxType::CreateEditBox(CGraphics* graphics, CGui* gui, C2dObject* parent,
                                                      int32_t parentWidth, int32_t parentHeight) const {
    SEditBoxSetUp setUp;
    setUp.textureName = m_textureFile;
    setUp.fontName = m_fontName;
    setUp.borderX = m_borderSize.x;
    setUp.borderY = m_borderSize.y;
    setUp.position = UnpackGuiPosition(PackGuiPoint(m_position));
    setUp.text = m_text;
    setUp.name = GetName();
    setUp.size = UnpackGuiPosition(PackGuiPoint(m_size));
    setUp.parent = parent;
    setUp.orientation = m_orientation;
    setUp.parentWidth = parentWidth;
    setUp.parentHeight = parentHeight;
    return std::make_unique<CEditBox>(this, graphics, gui, setUp);
}

// There is no fallback type as there is for labels: a name that is unknown or of another kind is
// logged and gives null.
CEditBox* CGui::CreateEditBox(const std::string& name) {
    auto* type = dynamic_cast<CEditBoxType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No edit box type is named \"" << name << "\"\n";
        return nullptr;
    }
    int32_t width = 0, height = 0;
    WidgetScreenSize(m_graphics, width, height);
    return ListWidget(this, type->CreateEditBox(m_graphics, this, nullptr, width, height));
}
