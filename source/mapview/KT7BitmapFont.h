#pragma once
// The game's bitmap font: the engine's font with the two inline icons the
// game draws into texts, the gold coin (0xA4) and a country's flag ("@" and
// its tag). The flag icon draws nothing until the flag atlas exists.
#include <cstdint>
#include <string_view>

#include "graphics/BitmapFont.h"

class CKT7BitmapFont : public CBitmapFont {
public:
    // Loads the gold icon, "gfx/interface/icon_gold.tga".
    explicit CKT7BitmapFont(CGraphics& graphics);
    ~CKT7BitmapFont() override;

    void DrawFlagIcon(std::string_view tag, float x, float y) override;
    // A 15 x 15 fan with its top-left corner at (x - 0.5, y - 0.5), y up.
    void DrawGoldIcon(float x, float y) override;

    int32_t GetGoldIconHandle() const { return m_goldIcon; }

private:
    int32_t m_goldIcon = -1;
};
