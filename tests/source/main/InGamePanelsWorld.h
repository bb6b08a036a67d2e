/*
 * Starts a generated world, enters the in-game screen on it and gives the tests short ways to look
 * at the result. The launch fills the front end and yields a plain pointer to the screen, through
 * which the helpers reach the menu bar and its buttons. Sounds go to a recorder that shares the
 * fixture's list and flag, so a test reads what was played and decides what counts as playing.
 */
#pragma once
// The in-game screen entered on the tiny world with the sample interface,
// the sound through a player that notes what it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/StartUp.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "support/TempDir.h"
#include "system/Sound.h"
#include "text/TextFormat.h"


// A player that notes the ids it plays and answers IsPlaying as told.
class CPanelSoundRecorder : public CSound {
public:
    // Both are references, so the list and the flag must outlive the recorder.
    CPanelSoundRecorder(std::vector<int32_t>& played, const bool& playing) : m_played(played), m_playing(playing) {}
    void PlaySound(int32_t id) override { m_played.push_back(id); }
    bool IsPlaying(int32_t /*id*/) override { return m_playing; }

private:
    std::vector<int32_t>& m_played;
    const bool& m_playing;
};

// The sound's id, registered when the sound list lacks it.
inline int32_t PanelSound(const char* name) {
    // A negative id means the name is unknown; it is then registered under the next free number,
    // so later lookups agree.
    int32_t id = FindSound(name);
    if (id < 0) {
        id = AdvanceSoundCounter();
        RegisterSound(name, id);
    }
    return id;
}

inline int32_t PanelSoundCount(const std::vector<int32_t>& played, int32_t id) {
    return static_cast<int32_t>(std::count(played.begin(), played.end(), id));
}

inline std::string Localised(const char* key) {
    return FormatText(GetText(MakeSourceLocation("test", 1), key), GetSettings().GetTextVariantKey());
}

class InGamePanelsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        m_screen->Enter();
        // Installed after Enter, so the list holds only what the test itself causes.
        SetSound(std::make_unique<CPanelSoundRecorder>(m_played, m_playing));
    }
    void TearDown() override {
        // The recorder goes first, while the members it refers to still exist.
        SetSound(nullptr);
        // Null when the launch failed in SetUp, as TearDown runs even then.
        if (m_screen) m_screen->Leave();
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }
    CFixedWindow& MenuBar() const { return *m_screen->GetMenuBar(); }
    int32_t Frame(CFixedWindow& window, const char* button) const { return window.GetButton(button)->GetValue(); }
    // The player takes the first country that is no rebel, native or pirate.
    CCountry& PlayFirstCountry() {
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
            if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index); country && !country->GetTag().IsSpecial()) {
                State().SetCountryController(country->GetTag(), CONTROLLER_LOCAL_HUMAN);
                return *country;
            }
        ADD_FAILURE() << "no country to play";
        // The failure is already recorded; a reference must still be returned.
        return *GetCountryDatabase()->GetCountryByIndex(1);
    }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    std::vector<int32_t> m_played;
    bool m_playing = false;
};

