// kt7game --headless starts no video: SDL's video stays down and no GL
// context or GL device exists, neither while the game runs nor after it;
// the graphics back end a windowed run would install is never installed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "ingame/HeadlessGame.h"
#include "main/StartUp.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "settings/GraphicsProbe.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

// What a headless run looks like from inside, seen at the set-up, each
// front-end frame, the game's start and each settled day: any sign of video or of a GL device is written down.
class CNoVideoWatcher : public CHeadlessGameWatcher {
public:
    void PostSetUp(CSession&) override { Look("set-up"); }
    std::string FrontEndFrame(CSession&, bool, bool&) override {
        Look("front end");
        return {};
    }
    void BeforeEntering(CGameState&, bool) override { Look("entering"); }
    std::string Started(CGameState&, CKT7Date&) override {
        Look("started");
        return {};
    }
    std::string DaySettled(CGameState&, bool) override {
        Look("day");
        return {};
    }

    int32_t looks = 0;
    std::vector<std::string> signs;

private:
    void Look(const char* where) {
        ++looks;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) signs.push_back(std::string(where) + ": SDL video is up");
        if (SDL_GL_GetCurrentContext() != nullptr) signs.push_back(std::string(where) + ": a GL context is current");
        if (GetGraphicsDeviceMaker() != nullptr) signs.push_back(std::string(where) + ": a device maker is installed");
        if (GetGraphicsProbe() != nullptr) signs.push_back(std::string(where) + ": a probe is installed");
        CGraphics* graphics = GetGraphics();
        if (!graphics)
            signs.push_back(std::string(where) + ": no graphics object");
        else if (dynamic_cast<CGlGraphicsDevice*>(&graphics->GetDevice()) != nullptr)
            signs.push_back(std::string(where) + ": the graphics draw on the GL device");
    }
};

class HeadlessNoVideoTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
    }
};

}  // namespace

TEST_F(HeadlessNoVideoTest, AHeadlessRunStartsNoVideoAndMakesNoGlDevice) {
    // Another test of this program may have left SDL up; then this one
    // could not tell, so it says so instead of passing.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL video was up before the run";
    SProgramOptions options = QuickOptions("", 3);
    options.headless = true;
    bool installed = false;
    options.installGraphics = [&installed] { installed = true; };
    CNoVideoWatcher watcher;
    options.headlessWatcher = &watcher;
    ASSERT_EQ(RunProgram(options, progress, debug), 0) << debug.str();

    EXPECT_GT(watcher.looks, 0);
    EXPECT_EQ(watcher.signs, std::vector<std::string>{});
    EXPECT_FALSE(installed);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_NE(progress.str().find("kt7game: headless, no window"), std::string::npos) << progress.str();
}
