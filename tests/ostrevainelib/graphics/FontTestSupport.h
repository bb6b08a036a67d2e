#pragma once
// A hand-written bitmap font for the tests: a few glyphs with known advances
// (space 4, A and B 7 with the pair A-B -2, H and O 8, R 7, a b d x 6, c 5,
// i 3), line height 12, on a white 64 x 64 texture, read through a .gfx block
// in a fresh working folder.
#include <memory>
#include <string>

#include "graphics/BitmapFont.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

inline const char* kFixtureFontDescriptor =
    "info face=\"Fixture\" size=10 bold=0 italic=0 charset=\"ANSI\" stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
    "spacing=1,1\r\n"
    "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\r\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=7 page=0\r\n"
    "char id=66 x=8 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=7 page=0\r\n"
    "char id=72 x=16 y=0 width=7 height=8 xoffset=0 yoffset=2 xadvance=8 page=0\r\n"
    "char id=79 x=24 y=0 width=7 height=8 xoffset=0 yoffset=2 xadvance=8 page=0\r\n"
    "char id=82 x=32 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=7 page=0\r\n"
    "char id=97 x=0 y=10 width=5 height=6 xoffset=0 yoffset=4 xadvance=6 page=0\r\n"
    "char id=98 x=8 y=10 width=5 height=8 xoffset=0 yoffset=2 xadvance=6 page=0\r\n"
    "char id=99 x=16 y=10 width=4 height=6 xoffset=0 yoffset=4 xadvance=5 page=0\r\n"
    "char id=100 x=24 y=10 width=5 height=8 xoffset=0 yoffset=2 xadvance=6 page=0\r\n"
    "char id=105 x=32 y=10 width=2 height=8 xoffset=0 yoffset=2 xadvance=3 page=0\r\n"
    "char id=120 x=40 y=10 width=5 height=6 xoffset=0 yoffset=4 xadvance=6 page=0\r\n"
    "kerning first=65 second=66 amount=-2\r\n";

// A graphics object on the recording device (800 x 600) in a working folder
// holding the fixture font under gfx/fonts/fixture.*.
class CFontFixture {
public:
    CFontFixture() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
        dir.WriteFile("gfx/fonts/fixture.fnt", kFixtureFontDescriptor);
        dir.WriteFile("gfx/fonts/fixture.tga", MakeTga(64, 64, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        ClearColorCodes();
    }
    ~CFontFixture() {
        owned.reset();
        ClearColorCodes();
        ShutdownSystem();
    }

    // Reads a .gfx text into the graphics; the reader's errors.
    std::vector<SReaderError> ReadGfx(const std::string& text) { return ReadFromText(graphics, text); }
    // The fixture font registered as "fixture" (colour white unless given).
    CBitmapFont& Font(const std::string& extra = "") {
        ReadGfx("bitmapfonts = { bitmapfont = { name = \"fixture\" fontName = \"fixture\" color = 0xFFFFFFFF " + extra +
                " } }");
        return *static_cast<CBitmapFont*>(graphics.GetFont("fixture"));
    }
    CRecordingGraphicsDevice& Device() { return graphics.Recorder(); }

    TempDir dir;
    double now = 0.0;
    std::unique_ptr<CTestGraphics> owned = std::make_unique<CTestGraphics>(&now);
    CTestGraphics& graphics = *owned;
};
