#pragma once
// The multi-sprite button: a full button that also shows a list of small
// sprites in a grid over its own sprite, each following the button's look.
// The grid: as many rows as whole sprite heights fit in the button's height
// (at least one, so a sprite taller than the button still gets a row), each
// column filled from the bottom row upwards, the columns spread over the
// button's width. A sprite of no width or height is not placed but keeps its
// number in the grid.
#include <string>
#include <vector>

#include "gui/GuiButton.h"

class CGuiPropertyTable;

class CMultiSpriteButton : public CGuiButton {
public:
    CMultiSpriteButton(const CGuiButtonType* type, CGraphics* graphics, CGui* gui, const SGuiButtonSetUp& setUp);
    ~CMultiSpriteButton() override;

    // Makes the sprites the property "sprites" names (sprite type names
    // separated by ';'), under the button's sprite; once, after construction.
    // The table is the caller's copy: a missing key is added to it.
    void LoadSprites(CGuiPropertyTable& properties);

    void ShowUpLook() override;
    void ShowDownLook() override;
    void ShowOverLook() override;
    void ShowDisabledLook() override;
    // The small sprites come and go with the button.
    void Show() override;
    void Hide() override;
    // The small sprites move over to the new sprite (the old one is deleted
    // with whatever still hangs under it).
    void SetSpriteType(const std::string& name) override;

    const std::vector<C2dObject*>& GetSprites() const { return m_sprites; }

private:
    void SetSpritesLook(int16_t look);
    // Places a sprite at its offset from the button's top-left corner.
    void PlaceSprite(C2dObject* sprite, SGuiPoint offset) const;

    std::vector<C2dObject*> m_sprites;
    std::vector<SGuiPoint> m_offsets;
};
