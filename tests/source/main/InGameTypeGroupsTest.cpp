// Entering the game frees the pictures only the front end shows and loads
// those only the game shows; the others stay as they were.
#include <gtest/gtest.h>

#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "source/main/InGameWindowsFixture.h"

namespace {

class InGameTypeGroupsTest : public InGameWindowsFixture {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.WriteFile("interface/groups.gfx",
                        "spriteTypes = {\r\n"
                        "    spriteType = { name = \"GFX_front_only\" loadType = \"FRONTEND\" }\r\n"
                        "    spriteType = { name = \"GFX_game_only\" loadType = \"INGAME\" }\r\n"
                        "    spriteType = { name = \"GFX_both\" }\r\n"
                        "}\r\n");
        m_dir.Enter();
        GetSettings() = CSettings();
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp, m_clock));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        ASSERT_NE(GetGraphics(), nullptr);
        // The front end showed its own.
        GetGraphics()->LoadTypeGroup(CObjectType::LOAD_FRONTEND);
    }
    bool Loaded(const char* name) const {
        const CObjectType* type = GetGraphics()->Find2dObjectType(name);
        return type && type->IsLoaded();
    }
};

TEST_F(InGameTypeGroupsTest, EnteringSwapsTheFrontEndsPicturesForTheGames) {
    ASSERT_TRUE(Loaded("GFX_front_only"));
    ASSERT_FALSE(Loaded("GFX_game_only"));
    m_screen->Enter();
    EXPECT_FALSE(Loaded("GFX_front_only"));
    EXPECT_TRUE(Loaded("GFX_game_only"));
    EXPECT_TRUE(Loaded("GFX_both"));
}

}  // namespace
