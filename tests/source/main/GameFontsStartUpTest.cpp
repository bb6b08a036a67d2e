// Start-up registers the sample bitmap fonts of interface/fonts.gfx, each
// with its glyphs read, without a line in the error log, headless and with
// an offscreen window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameGraphicsFactory.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "main/StartUp.h"
#include "mapview/KT7Graphics.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

// The game's factory, noting after the fonts' file each sample font's glyph count.
class CFontNotingFactory : public CGameGraphicsFactory {
public:
    explicit CFontNotingFactory(std::vector<std::string>& fonts) : m_fonts(fonts) {}
    std::unique_ptr<CGraphics> CreateGraphics() override { return m_game->CreateGraphics(); }
    // The game's factory reads the file first, as the fonts can be looked up only once they are
    // registered; its result is handed on, so start-up goes on as it would without the notes.
    bool ReadTypeFile(const std::string& path) override {
        const bool read = m_game->ReadTypeFile(path);
        if (path.find("fonts.gfx") != std::string::npos) {
            for (const char* name : {"AnimatedMapText", "fps", "normal_12", "normal_14", "bold_16", "title_24",
                                     "Loading_Font", "tahoma_60"}) {
                // The cast gives null for an unknown name as well as for a font of another class,
                // and both are noted as missing. So is a font with 200 glyphs or fewer: 201 is the
                // least that counts as read.
                const auto* font = dynamic_cast<const CBitmapFont*>(GetGraphics()->GetFont(name));
                m_fonts.push_back(std::string(name) + (font && font->GetGlyphCount() > 200 ? " read" : " missing"));
            }
        }
        return read;
    }

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7GraphicsFactory();
    // Refers to the fixture's list, so the factory must be uninstalled before the fixture goes.
    std::vector<std::string>& m_fonts;
};

class GameFontsStartUpTest : public CProgramFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
        // Installed before the run, since start-up makes its graphics through the installed
        // factory.
        InstallGameGraphicsFactory(std::make_unique<CFontNotingFactory>(fonts));
    }
    void TearDown() override {
        // Drops the factory while the list it writes to still exists.
        InstallGameGraphicsFactory(nullptr);
        CProgramFixture::TearDown();
    }
    std::vector<std::string> fonts;
};

TEST_P(GameFontsStartUpTest, RegistersTheSampleFontsWithAnEmptyErrorLog) {
    SProgramOptions options = QuickOptions("", 3);
    options.headless = GetParam();
    ASSERT_EQ(RunProgram(options, progress, debug), 0) << debug.str();
    // The exact list also shows that the fonts' file was read once: a second reading would add
    // eight more entries.
    EXPECT_EQ(fonts, (std::vector<std::string>{"AnimatedMapText read", "fps read", "normal_12 read", "normal_14 read",
                                               "bold_16 read", "title_24 read", "Loading_Font read",
                                               "tahoma_60 read"}));
    EXPECT_EQ(dir.ReadFile("logs/system_error.log"), "");
}

// The parameter is the headless flag, so true runs without a window and false with the offscreen
// one.
INSTANTIATE_TEST_SUITE_P(Modes, GameFontsStartUpTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Headless" : "OffscreenWindow");
                         });

}  // namespace
