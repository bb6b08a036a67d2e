/*
 * Drives the SDL music player, its playlist and its volume curve, mostly against a backend that
 * writes each mixer call down as text. The fixture shares that record with the backend, so a test
 * acts on the player, takes the calls made since the last take, and compares them in order.
 * Loading a piece and the play state are separate: PlayFile makes the mixer sound, while Play,
 * TogglePause and Stop move the state that IsPlaying and IsFinished answer from. The end of a
 * piece arrives through a hook that a test can call itself. The last two tests use the real mixer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/LinuxSystem.h"
#include "platform/RecordingSoundBackend.h"
#include "platform/SdlMusic.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {

class SdlMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver lets the real mixer open without sound hardware. It has to be set
        // before a player opens the device, as SDL reads it then.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir.Enter();
        SetAudioBackend(std::make_unique<CRecordingSoundBackend>(rec));
    }
    void TearDown() override {
        // The player goes first because its destructor still calls the backend to halt the music,
        // clear the hook and close the device.
        music.reset();
        SetAudioBackend(nullptr);
    }
    CSdlMusic& Make() {
        music = std::make_unique<CSdlMusic>();
        // Taking the record empties it, so tests see only the calls made after construction.
        rec->Take();
        return *music;
    }
    // These files are not created on disk. The recording backend accepts a name without reading it
    // unless failMusic is set.
    static CPlaylist ThreeFiles() {
        CPlaylist list;
        list.SetDir("music/");
        for (const char* f : {"a.ogg", "b.ogg", "c.ogg"}) list.AddFile(f);
        return list;
    }

    TempDir dir;
    // Shared with the backend, which SetAudioBackend takes over; the test keeps its own hold on
    // the record to read it and to set failures.
    std::shared_ptr<SRecordedAudio> rec = std::make_shared<SRecordedAudio>();
    std::unique_ptr<CSdlMusic> music;
};

TEST(MusicVolumeTest, TheCurveFollowsTheFourthRoot) {
    struct SCase {
        float x;
        int32_t level;
    };
    // The level is the fourth root times 10000, minus 10000, with the input held to 0 to 1. For
    // 0.0625 the root is 0.5, giving -5000; for 0.0001 it is 0.1, giving -9000. The inputs -1 and
    // 4 end at the two limits.
    for (const SCase& c : {SCase{1.0f, 0}, SCase{0.0625f, -5000}, SCase{0.0f, -10000}, SCase{0.0001f, -9000},
                           SCase{-1.0f, -10000}, SCase{4.0f, 0}})
        EXPECT_EQ(CMusic::VolumeCurve(c.x), c.level) << c.x;
}

TEST(PlaylistTest, FilesComeWithTheFolderAndTheIndexWraps) {
    CPlaylist list;
    list.SetDir("music\\");
    list.AddFile("a.mp3");
    // The folder is put in front as it was given, so its separator must be part of it. An index
    // outside the list gives an empty name.
    EXPECT_EQ(list.GetFile(0), "music\\a.mp3");
    EXPECT_EQ(list.GetFile(1), "");
    EXPECT_EQ(list.GetFile(-1), "");
    // With one file the next index wraps back to 0. The empty list must answer 0 as well, without
    // dividing by its size.
    EXPECT_EQ(list.NextIndex(), 0);
    EXPECT_TRUE(CPlaylist().IsEmpty());
    EXPECT_EQ(CPlaylist().NextIndex(), 0);
}

TEST(NullMusicTest, AnswersNeutrally) {
    CNullMusic music;
    music.SetPlaylist(CPlaylist());
    EXPECT_FALSE(music.PlayFile("x"));
    EXPECT_FALSE(music.Play());
    EXPECT_FALSE(music.SetVolume(1.0f));
    // The silent player keeps no volume: it still reports the lowest level after SetVolume was
    // asked for full.
    EXPECT_EQ(music.GetVolume(), -10000);
    EXPECT_EQ(music.GetBalance(), 0);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsFinished());
}

TEST_F(SdlMusicTest, ConstructionSharesTheDeviceAndSetsTheHook) {
    CLogCapture log;
    Make();
    EXPECT_EQ(log.Summaries(),
              (std::vector<std::string>{"3|music|Init Music\n", "3|music|Music done 0\n"}));
    EXPECT_NE(rec->hook, nullptr);
    music.reset();
    // The order matters: the hook is cleared before the device closes, so no late end of a piece
    // can reach a player that is gone.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"HaltMusic", "Hook cleared", "CloseDevice"}));
}

TEST_F(SdlMusicTest, VolumeGoesToTheMixer) {
    Make();
    EXPECT_TRUE(music->SetVolume(0.0625f));
    EXPECT_EQ(music->GetVolume(), -5000);
    EXPECT_TRUE(music->SetVolume(1.0f));
    EXPECT_EQ(music->GetVolume(), 0);
    // Levels are hundredths of a decibel. At -50 dB the amplitude is about 0.003, and 128 times
    // that is below one mixer step, so 0 is sent.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"MusicVolume 0", "MusicVolume 128"}));
}

TEST_F(SdlMusicTest, PlayNextOnAFreshListPlaysTheSecondFile) {
    Make();
    music->SetPlaylist(ThreeFiles());
    std::vector<std::string> started;
    for (int i = 0; i < 4; ++i) {
        // The index moves on before the file is played, so a fresh list at 0 starts with its
        // second file and reaches the first one after wrapping.
        music->PlayNext();
        started.push_back(music->GetLastFile());
    }
    EXPECT_EQ(started, (std::vector<std::string>{"music/b.ogg", "music/c.ogg", "music/a.ogg", "music/b.ogg"}));
    music->PlayFirst();
    EXPECT_EQ(music->GetLastFile(), "music/a.ogg");
    // PlayFirst plays file 0 without moving the index, which stays at 1 from the fourth PlayNext.
    EXPECT_EQ(music->GetPlaylist().GetCurrent(), 1);
}

TEST_F(SdlMusicTest, SetPlaylistStartsTheCopyAtTheFirstIndex) {
    Make();
    CPlaylist list = ThreeFiles();
    list.NextIndex();
    list.NextIndex();
    music->SetPlaylist(list);
    EXPECT_EQ(music->GetPlaylist().GetCurrent(), 0);
    EXPECT_EQ(music->GetPlaylist().GetFiles().size(), 3u);
}

TEST_F(SdlMusicTest, PlayFileLeavesThePlayStateAlone) {
    Make();
    dir.WriteFile("music/a.ogg", "");
    // The game's backslash is turned into a slash before the backend sees the name.
    EXPECT_TRUE(music->PlayFile("music\\a.ogg"));
    // PlayFile has started the mixer, yet the state is still stopped; only Play switches it. A
    // piece loaded while playing keeps the playing state.
    EXPECT_EQ(music->GetPlayState(), CMusic::MUSIC_STOPPED);
    EXPECT_FALSE(music->IsPlaying());
    const auto calls = rec->Take();
    EXPECT_EQ(calls.front(), "LoadMusic music/a.ogg -> 1");
    EXPECT_EQ(calls.back(), "PlayMusic 1");
    EXPECT_TRUE(music->Play());
    EXPECT_EQ(music->GetPlayState(), CMusic::MUSIC_PLAYING);
    EXPECT_TRUE(music->PlayFile("music/b.ogg"));
    EXPECT_EQ(music->GetPlayState(), CMusic::MUSIC_PLAYING);
}

TEST_F(SdlMusicTest, AFileThatCannotBeReadKeepsThePieceBefore) {
    Make();
    ASSERT_TRUE(music->PlayFile("music/a.ogg"));
    rec->failMusic = true;
    rec->Take();
    EXPECT_FALSE(music->PlayFile("music/bad.ogg"));
    // The failed load is the only call. The new file is loaded before the old piece is halted, so
    // a failure leaves the old one sounding.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"LoadMusic music/bad.ogg failed"}));
    EXPECT_EQ(music->GetLastFile(), "music/a.ogg");
}

TEST_F(SdlMusicTest, IsFinishedIsTrueOnceAfterANaturalEnd) {
    Make();
    music->PlayFile("music/a.ogg");
    EXPECT_TRUE(music->Play());
    EXPECT_FALSE(music->IsFinished());
    // The mixer's audio thread reports the end.
    std::thread audio([hook = rec->hook] { hook(); });
    // Joining first makes sure the end has been reported before IsFinished looks for it.
    audio.join();
    EXPECT_TRUE(music->IsFinished());
    // Asking uses the report up, so a second question gets false. The play state does not change
    // at the end of a piece, and IsPlaying stays true.
    EXPECT_FALSE(music->IsFinished());
    EXPECT_TRUE(music->IsPlaying());
    // Play starts the ended piece again.
    rec->Take();
    music->PlayFile("music/a.ogg");
    EXPECT_FALSE(music->IsFinished());
}

TEST_F(SdlMusicTest, AHaltIsNoEnd) {
    Make();
    music->PlayFile("music/a.ogg");
    music->Play();
    // SDL_mixer calls its finished hook for a halt too, so the player has to tell a halt from a
    // natural end, here and when another file replaces the piece.
    EXPECT_TRUE(music->Stop());
    EXPECT_EQ(music->GetPlayState(), CMusic::MUSIC_STOPPED);
    music->Play();
    EXPECT_FALSE(music->IsFinished());
    music->PlayFile("music/b.ogg");  // halts the first piece
    EXPECT_FALSE(music->IsFinished());
}

TEST_F(SdlMusicTest, AnEndWhileStoppedOrPausedIsNotReported) {
    Make();
    music->PlayFile("music/a.ogg");
    // The hook is called straight from the test's thread. The end comes while the state is stopped
    // and must not turn up after the later Play and pause.
    rec->hook();
    EXPECT_FALSE(music->IsFinished());  // stopped
    music->Play();
    EXPECT_TRUE(music->TogglePause());
    EXPECT_EQ(music->GetPlayState(), CMusic::MUSIC_PAUSED);
    EXPECT_FALSE(music->IsFinished());
}

TEST_F(SdlMusicTest, PlayPauseAndStopFollowThePlayState) {
    Make();
    music->PlayFile("music/a.ogg");
    rec->Take();
    EXPECT_TRUE(music->Play());
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"MusicVolume 128"}));  // already sounding: nothing restarts
    EXPECT_TRUE(music->Play());
    EXPECT_TRUE(rec->Take().empty());
    EXPECT_TRUE(music->TogglePause());
    EXPECT_TRUE(music->TogglePause());
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"PauseMusic", "ResumeMusic"}));
    EXPECT_TRUE(music->Stop());
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"HaltMusic"}));
    // Stopping again succeeds but sends nothing to the mixer.
    EXPECT_TRUE(music->Stop());
    EXPECT_TRUE(rec->Take().empty());
    // TogglePause while stopped starts playing from the beginning.
    EXPECT_TRUE(music->TogglePause());
    EXPECT_EQ(music->GetPlayState(), CMusic::MUSIC_PLAYING);
    // The loaded piece 1 is started again without a second LoadMusic.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"PlayMusic 1"}));
}

TEST_F(SdlMusicTest, WithoutADeviceEverythingFailsQuietly) {
    // Set before Make, because the player opens its device in the constructor.
    rec->failDevice = true;
    Make();
    EXPECT_FALSE(music->HasDevice());
    EXPECT_FALSE(music->PlayFile("music/a.ogg"));
    EXPECT_FALSE(music->SetVolume(0.5f));
    EXPECT_EQ(music->GetVolume(), 0);
    EXPECT_FALSE(music->SetBalance(10));
    EXPECT_FALSE(music->Play());
    // Play returns false without a device, yet the state still moves to playing.
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(rec->Take().empty());
}

TEST_F(SdlMusicTest, TheSystemMakesTheMixerPlayers) {
    SetSystem(std::make_unique<CLinuxSystem>());
    std::unique_ptr<CMusic> made = GetSystem()->CreateMusic();
    EXPECT_NE(dynamic_cast<CSdlMusic*>(made.get()), nullptr);
    // The player is destroyed while the system that made it still exists.
    made.reset();
    ShutdownSystem();
}

TEST_F(SdlMusicTest, TheRealMixerPlaysAnOggTrack) {
    SetAudioBackend(nullptr);
    CSdlMusic real;
    ASSERT_TRUE(real.HasDevice());
    EXPECT_FALSE(real.PlayFile("missing.ogg"));
    // The full source path is needed because SetUp made the temporary folder the current one.
    ASSERT_TRUE(real.PlayFile(std::string(KT7_SOURCE_DIR) + "/data/music/ostrevaine_theme.ogg"));
    EXPECT_TRUE(real.Play());
    EXPECT_TRUE(real.SetVolume(0.5f));
    EXPECT_TRUE(real.TogglePause());
    EXPECT_TRUE(real.Stop());
    EXPECT_FALSE(real.IsFinished());
}

// The chronicle's dirge is an MP3: the real mixer decodes it; a file that
// is no track (asked twice, as a screen entered twice asks) is refused and
// said once, and nothing plays.
TEST_F(SdlMusicTest, TheRealMixerPlaysTheMp3DirgeAndSaysARefusalOnce) {
    SetAudioBackend(nullptr);
    // The text begins with the "ID3" mark of an MP3 tag, so the file looks like a track at its
    // start but holds nothing to decode.
    dir.WriteFile("music/broken.mp3", "ID3 these bytes are no track at all");
    CLogCapture log;
    {
        CSdlMusic real;
        ASSERT_TRUE(real.HasDevice());
        ASSERT_TRUE(real.PlayFile(std::string(KT7_SOURCE_DIR) + "/data/music/diesiraeintro.mp3"));
        EXPECT_TRUE(real.Play());
        EXPECT_TRUE(real.Stop());
        CSdlMusic silent;
        EXPECT_FALSE(silent.PlayFile("music\\broken.mp3"));
        EXPECT_FALSE(silent.PlayFile("music\\broken.mp3"));
        // This player never held a piece and Play was not called, so the refusals must leave it
        // stopped.
        EXPECT_FALSE(silent.IsPlaying());
    }
    int32_t refusals = 0, decoders = 0;
    for (const SCapturedLogLine& line : log.Lines()) {
        if (line.text.find("Mixer refused music") != std::string::npos) ++refusals;
        if (line.text.find("Mixer decoders missing") != std::string::npos) ++decoders;
    }
    // Two attempts on the same file give one line. The decoder count is checked apart, so a mixer
    // built without a decoder is not taken for a bad file.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(decoders, 0);
}

}  // namespace
