/*
 * Starts the sound with different master volumes and devices and checks which players are
 * installed, what is logged and what the sound list loads. A recording backend stands in for the
 * audio device: the fixture and the backend share one record, through which a test reads the calls
 * or makes the device fail. StartSound chooses the players, and LoadSoundEffects then fills the
 * effect slots from the working folder, so it is called second. Sound, system and directory
 * settings are global, and the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/Token.h"
#include "main/StartSound.h"
#include "platform/AudioBackend.h"
#include "platform/LinuxSystem.h"
#include "platform/RecordingSoundBackend.h"
#include "platform/SdlMusic.h"
#include "platform/SdlSound.h"
#include "rules/DataFolders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {

class StartSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver keeps SDL away from real audio hardware, so the tests can run on a
        // machine without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InitKeywordTable();
        ClearSoundNames();
        dir.Enter();
        SetSystem(std::make_unique<CLinuxSystem>());
        SetAudioBackend(std::make_unique<CRecordingSoundBackend>(rec));
    }
    void TearDown() override {
        // The players are stopped while the backend and the system are still installed; both are
        // taken away only afterwards.
        StopSound();
        ClearSoundNames();
        DestroyDirectorySettings();
        SetAudioBackend(nullptr);
        ShutdownSystem();
    }
    // Joins file and text with a bar, so that one comparison checks the number of lines, their
    // order and their source on the channel.
    static std::vector<std::string> Channel(const CLogCapture& log, uint32_t channel) {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.channel == channel) out.push_back(l.file + "|" + l.text);
        return out;
    }

    TempDir dir;
    std::shared_ptr<SRecordedAudio> rec = std::make_shared<SRecordedAudio>();
};

TEST_F(StartSoundTest, ANegativeMasterVolumeGivesTheSilentPlayers) {
    CLogCapture log;
    StartSound(-1.0f);
    EXPECT_EQ(Channel(log, LOG_SETUP), (std::vector<std::string>{
                                           "kt7application|Sound disabled (mastervolume is set to a negative value in "
                                           "settings.txt).\n"}));
    EXPECT_EQ(Channel(log, LOG_KERNEL_RELEASE), (std::vector<std::string>{"kt7application|Sound...\n"}));
    EXPECT_NE(dynamic_cast<CNullSound*>(GetSound()), nullptr);
    EXPECT_NE(dynamic_cast<CNullMusic*>(GetMusic()), nullptr);
    // Silence by setting must not touch the device at all, so the record has to be empty.
    EXPECT_TRUE(rec->Take().empty());
}

TEST_F(StartSoundTest, JustAboveTheLimitSoundIsOn) {
    // The value is negative and still leaves the sound on, so the limit is not zero: -0.005 lies
    // above it and -1 below.
    StartSound(-0.005f);
    EXPECT_NE(dynamic_cast<CSdlSound*>(GetSound()), nullptr);
    EXPECT_NE(dynamic_cast<CSdlMusic*>(GetMusic()), nullptr);
}

TEST_F(StartSoundTest, NoDeviceSilencesTheEffectsAndIsLogged) {
    // Set before StartSound, because the device is opened there.
    rec->failDevice = true;
    CLogCapture log;
    StartSound(100.0f);
    EXPECT_EQ(Channel(log, LOG_SETUP),
              (std::vector<std::string>{"kt7application|Failed to initialize sound. Sound card not installed.\n"}));
    EXPECT_NE(dynamic_cast<CNullSound*>(GetSound()), nullptr);
    // The music player stays; with the one mixer device gone it is silent too.
    auto* music = dynamic_cast<CSdlMusic*>(GetMusic());
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->HasDevice());
}

TEST_F(StartSoundTest, TheSoundListComesFromTheWorkingFolder) {
    const std::filesystem::path data = std::filesystem::path(KT7_SOURCE_DIR) / "data";
    std::filesystem::copy(data / "interface", dir.Path() / "interface", std::filesystem::copy_options::recursive);
    std::filesystem::copy(data / "sound", dir.Path() / "sound", std::filesystem::copy_options::recursive);
    CreateDirectorySettings();
    StartSound(100.0f);
    // The capture begins after StartSound, so the lines checked below come from loading the list.
    CLogCapture log;
    LoadSoundEffects();
    auto* sound = dynamic_cast<CSdlSound*>(GetSound());
    ASSERT_NE(sound, nullptr);
    // One slot per effect of the sample world's list (each "name = {" at the
    // start of a line), so adding an effect does not break this test.
    int32_t effects = 0;
    std::ifstream list(data / "interface" / "sound.sfx", std::ios::binary);
    // The file is opened in binary and getline leaves a CR at the end, hence the optional \r. An
    // indented line such as "  a = {" does not match, so blocks nested inside an effect are not
    // counted.
    const std::regex entry("^[A-Za-z_][A-Za-z0-9_]* = \\{\r?$");
    for (std::string line; std::getline(list, line);) effects += std::regex_match(line, entry) ? 1 : 0;
    // Guards the next comparison: if the pattern matched nothing, zero slots against zero effects
    // would pass.
    EXPECT_GE(effects, 10);
    EXPECT_EQ(sound->GetSlotCount(), effects);
    const int32_t select = FindSound("UI_SELECT");
    ASSERT_GE(select, 0);
    EXPECT_EQ(sound->GetVoiceCount(select), 1);
    EXPECT_EQ(sound->GetVoiceCount(FindSound("ui_chime")), 64);
    EXPECT_EQ(Channel(log, LOG_OSTREVAINE_ERROR), std::vector<std::string>{});
}

TEST_F(StartSoundTest, AMissingSoundListIsLoggedAndLoadsNothing) {
    // The fixture's folder has no interface folder here, so the list cannot be opened. The failure
    // is one logged line and no exception, and no sound is counted.
    StartSound(100.0f);
    CLogCapture log;
    LoadSoundEffects();
    EXPECT_EQ(Channel(log, LOG_ERROR), (std::vector<std::string>{"kt7application|Could not open interface/sound.sfx\n"}));
    EXPECT_EQ(GetSoundCounter(), 0);
}

}  // namespace
