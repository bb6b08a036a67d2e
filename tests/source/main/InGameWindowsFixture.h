#pragma once
// The drawn in-game screen over the tiny world with the interface files, its
// windows real over the null device: the fixture the message log, message
// settings and chat tables share.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "platform/LinuxClock.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "support/TempDir.h"

class InGameWindowsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        ASSERT_NO_FATAL_FAILURE(EditGameData());
        GetSettings() = CSettings();
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp, m_clock));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        m_screen->Enter();
    }
    void TearDown() override {
        if (m_screen) m_screen->Leave();
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    // The copy of the game's data may be changed here (the working folder is
    // its root) before the world starts.
    virtual void EditGameData() {}

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }

    // The system's clock: the screen's seconds step only when told.
    std::shared_ptr<CSteppedCounter> m_clock = std::make_shared<CSteppedCounter>();
    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
};
