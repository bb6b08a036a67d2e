// A windowed run builds its 3D world before the first screen; a world that
// cannot be built ends the run after teardown with exit code 1, and the
// headless world is finished all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Exception.h"
#include "game/GameGraphicsFactory.h"
#include "graphics/Graphics.h"
#include "map/GraphicalMap.h"
#include "map/WorldBuilder.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

// The game's factory, whose world either fails or is counted.
class CWorldFactory : public CGameGraphicsFactory {
public:
    // The counter is borrowed, not owned, so it must outlive the installed factory.
    CWorldFactory(bool fails, int* built) : m_fails(fails), m_built(built) {}
    // Everything but the world's creation goes straight to the game's own factory, so the runs
    // differ from normal ones only there.
    std::unique_ptr<CGraphics> CreateGraphics() override { return m_game->CreateGraphics(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return m_game->CreateGraphics(window, settings);
    }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    std::unique_ptr<CGraphicalMap> CreateGraphicalMap(CMap& map, CMapCache& cache) override {
        // Throws before the count and before the real factory is asked, so a failed world is never
        // counted. The text is what the failure test looks for in the debug output.
        if (m_fails) throw CException(__LINE__, __FILE__, "the world could not be built");
        ++*m_built;
        return m_game->CreateGraphicalMap(map, cache);
    }

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
    bool m_fails;
    int* m_built;
};

class WorldCreationStartUpTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
    }
    void TearDown() override {
        // The installed factory points at this fixture's counter and would outlast the test, so it
        // is removed while the fixture still exists.
        InstallGameGraphicsFactory(nullptr);
        CProgramFixture::TearDown();
    }
    // Starts at 0 for each test, because GoogleTest makes a new fixture object every time.
    int built = 0;
};

TEST_F(WorldCreationStartUpTest, AWindowedRunBuildsItsWorldOnceBeforeTheFirstScreen) {
    InstallGameGraphicsFactory(std::make_unique<CWorldFactory>(false, &built));
    ASSERT_EQ(Run(""), 0) << debug.str();
    EXPECT_EQ(built, 1);
    EXPECT_NE(dir.ReadFile("logs/setup.log").find("Creating province collision data."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "map/cache/time"));
    EXPECT_FALSE(IsWorldFinishDeferred());
    // Run has returned by now, so its teardown must already have removed the map that was built.
    EXPECT_EQ(GetGraphicalMap(), nullptr);
}

TEST_F(WorldCreationStartUpTest, AWorldThatCannotBeBuiltEndsTheRunWithExitCodeOne) {
    InstallGameGraphicsFactory(std::make_unique<CWorldFactory>(true, &built));
    // The factory's exception must be caught inside the run and become the exit code; if it
    // escaped, the test would fail here.
    EXPECT_EQ(Run(""), 1);
    EXPECT_NE(debug.str().find("kt7game: start-up stopped: the world could not be built"), std::string::npos)
        << debug.str();
    EXPECT_EQ(GetGraphicalMap(), nullptr);
    // The deferral has to be ended on the failure path too, not only after a world is built.
    EXPECT_FALSE(IsWorldFinishDeferred());
}

TEST_F(WorldCreationStartUpTest, AHeadlessRunBuildsNoWorld) {
    // The factory is set to succeed, so a world wrongly built in this run would show up in the
    // count.
    InstallGameGraphicsFactory(std::make_unique<CWorldFactory>(false, &built));
    SProgramOptions options = QuickOptions("", 3);
    options.headless = true;
    RunProgram(options, progress, debug);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(dir.ReadFile("logs/setup.log").find("Creating province collision data."), std::string::npos);
}

}  // namespace
