#include "gui/MultiSpriteButton.h"

#include <algorithm>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "gui/GuiProperty.h"

CMultiSpriteButton::CMultiSpriteButton(const CGuiButtonType* type, CGraphics* graphics, CGui* gui,
                                       const SGuiButtonSetUp& setUp)
    : CGuiButton(type, graphics, gui, setUp) {}

CMultiSpriteButton::~CMultiSpriteButton() {
    // Before the button's own sprite, under which they hang.
    if (m_graphics)
        for (C2dObject* sprite : m_sprites) m_graphics->Delete2dObject(sprite, false);
}

void CMultiSpriteButton::LoadSprites(CGuiPropertyTable& properties) {
    const std::string text = properties.FindOrAdd("sprites").text;
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(';', start);
        names.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (text.empty()) names.clear();
    if (!m_graphics || !m_sprite) return;

    // A sprite type knows its picture's size only while a sprite of it is
    // shown: the button's sprite and each new one show while measured.
    const bool buttonShown = m_sprite->IsVisible();
    if (!buttonShown) m_sprite->Show();
    uint16_t buttonWidth = 0, buttonHeight = 0;
    m_sprite->GetSize(buttonWidth, buttonHeight);
    const int32_t count = static_cast<int32_t>(names.size());
    for (int32_t i = 0; i < count; ++i) {
        C2dObject* sprite = m_graphics->Create2dObject(names[static_cast<size_t>(i)], m_sprite, false, std::string());
        if (!sprite) continue;
        sprite->Show();
        uint16_t width = 0, height = 0;
        sprite->GetSize(width, height);
        if (width < 1 || height < 1) {
            m_graphics->Delete2dObject(sprite, false);
            continue;
        }
        // A sprite taller than the button still gets one row.
        const int32_t rows = std::max(1, static_cast<int32_t>(buttonHeight) / height);
        const int32_t column = i / rows;
        const int32_t row = rows - 1 - i % rows;
        const int32_t columns = count / rows;
        const int32_t step = columns >= 1 ? (static_cast<int32_t>(buttonWidth) - width) / columns : 0;
        const SGuiPoint offset = {static_cast<int16_t>(step * column), static_cast<int16_t>(height * row)};
        PlaceSprite(sprite, offset);
        if (!IsVisible()) sprite->Hide();
        sprite->SetValue(1);
        m_sprites.push_back(sprite);
        m_offsets.push_back(offset);
    }
    if (!buttonShown) m_sprite->Hide();
}

void CMultiSpriteButton::PlaceSprite(C2dObject* sprite, SGuiPoint offset) const {
    // A 2D object is placed in screen terms (its type's placement), so under
    // the button's sprite the placement is taken back by the half screen and
    // the button's height; showing it places it there again.
    uint16_t buttonWidth = 0, buttonHeight = 0;
    if (m_sprite) m_sprite->GetSize(buttonWidth, buttonHeight);
    sprite->SetPosition(offset.x + sprite->GetWidth() / 2, offset.y + sprite->GetHeight() / 2 - buttonHeight);
}

void CMultiSpriteButton::SetSpritesLook(int16_t look) {
    for (C2dObject* sprite : m_sprites) sprite->SetValue(look);
}

void CMultiSpriteButton::ShowUpLook() {
    CGuiButton::ShowUpLook();
    SetSpritesLook(1);
}

void CMultiSpriteButton::ShowDownLook() {
    CGuiButton::ShowDownLook();
    SetSpritesLook(2);
}

void CMultiSpriteButton::ShowOverLook() {
    CGuiButton::ShowOverLook();
    SetSpritesLook(3);
}

void CMultiSpriteButton::ShowDisabledLook() {
    CGuiButton::ShowDisabledLook();
    SetSpritesLook(4);
}

void CMultiSpriteButton::Show() {
    CGuiButton::Show();
    // Placed again by the button's size now that its picture is surely known.
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        PlaceSprite(m_sprites[i], m_offsets[i]);
        m_sprites[i]->Show();
    }
}

void CMultiSpriteButton::Hide() {
    CGuiButton::Hide();
    for (C2dObject* sprite : m_sprites) sprite->Hide();
}

void CMultiSpriteButton::SetSpriteType(const std::string& name) {
    if (!m_graphics || !m_graphics->Find2dObjectType(name)) return;
    for (C2dObject* sprite : m_sprites) sprite->Detach();
    CGuiButton::SetSpriteType(name);
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        if (m_sprite)
            m_graphics->AttachTo2dParent(m_sprites[i], m_sprite);
        else
            m_graphics->AttachToScreen(m_sprites[i]);
        PlaceSprite(m_sprites[i], m_offsets[i]);
    }
}
