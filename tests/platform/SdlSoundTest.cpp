/*
 * Tests the way of a sound from wave bytes to mixer channels: parsing and rebuilding wave files,
 * turning levels and pans into mixer settings, and the player on top. Small helpers build wave
 * files byte by byte, so each malformed case differs from a good file in one place. The player
 * tests run on a backend that records calls as text and can end a channel on request. An id leads
 * to a slot, a slot to one or 64 voices, and a sounding voice borrows a mixer channel until it
 * finishes. Loading must come before playing, and the fades advance only in Update.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "platform/AudioBackend.h"
#include "platform/LinuxSystem.h"
#include "platform/SdlSound.h"
#include "platform/WaveFile.h"
#include "platform/RecordingSoundBackend.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

std::string Le32(uint32_t v) {
    std::string s;
    // The lowest byte goes first, as RIFF files need, whatever the host's byte order: 1000 becomes
    // E8 03 00 00.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A PCM "fmt " body: 16 bytes.
std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes for one sample across the channels: 2 * 16 / 8 is 4, and at 44100 samples a second
    // that makes 176400 bytes a second.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}
std::string Chunk(const std::string& id, const std::string& body) {
    // The length field counts the body without the padding byte. "abc" is written with length 3
    // but takes up 4 bytes, so the next chunk starts on an even offset.
    std::string c = id + Le32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() & 1) c.push_back('\0');
    return c;
}
// The outer size covers the four letters "WAVE" and the chunks, but not the "RIFF" mark or the
// size field itself.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(4 + static_cast<uint32_t>(chunks.size())) + "WAVE" + chunks; }
std::string GoodWave(size_t samples = 64) {
    // Each 16-bit mono sample takes two bytes, so the default 64 samples give 128 bytes of data.
    return Riff(Chunk("fmt ", PcmFormat(1, 22050, 16)) + Chunk("data", std::string(samples * 2, '\x10')));
}

// --- wave files ---------------------------------------------------------------------

struct SWaveCase {
    const char* name;
    std::string bytes;
    bool ok;
    // Compared only for the cases that must fail; an accepted file may leave it empty.
    const char* reason;
};

TEST(WaveFileTest, ChunksAreWalkedWithTheirLengthsChecked) {
    const std::string fmt = Chunk("fmt ", PcmFormat(2, 44100, 16));
    const std::string data = Chunk("data", std::string(8, 'x'));
    // The data chunk claims 1000 bytes but only 4 follow. It is put together by hand because Chunk
    // always writes the true length.
    std::string runaway = Riff(fmt + "data" + Le32(1000) + "xxxx");
    // The damaged headers are cut from a good file: the mark in the first four bytes is exchanged
    // for "RIFX", or the form name at offset 8 for "AVI ". The rest stays valid, so only that one
    // check can refuse the file.
    const std::vector<SWaveCase> cases = {
        {"plain", Riff(fmt + data), true, ""},
        {"odd chunk padded before data", Riff(Chunk("LIST", "abc") + fmt + data), true, ""},
        {"second fmt ignored", Riff(fmt + Chunk("fmt ", PcmFormat(1, 8000, 8)) + data), true, ""},
        {"not riff", "RIFX" + Riff(fmt + data).substr(4), false, "not a RIFF WAVE file"},
        {"not wave", Riff(fmt + data).replace(8, 4, "AVI "), false, "not a RIFF WAVE file"},
        {"too short", "RIFF", false, "not a RIFF WAVE file"},
        {"fmt of 14 bytes", Riff(Chunk("fmt ", PcmFormat(2, 44100, 16).substr(0, 14)) + data), false,
         "format chunk too short"},
        {"data runs past the end", runaway, false, "chunk runs past the end of the file"},
        {"no data", Riff(fmt), false, "no samples"},
        {"empty data", Riff(fmt + Chunk("data", "")), false, "no samples"},
        {"no fmt", Riff(data), false, "no format chunk"},
        {"zero channels", Riff(Chunk("fmt ", PcmFormat(0, 44100, 16)) + data), false, "unusable format"},
    };
    for (const SWaveCase& c : cases) {
        // The wave and the reason are new for each case, so a message left by an earlier failure
        // cannot pass for this one.
        SWave wave;
        std::string reason;
        const bool ok = ParseWave(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), wave, reason);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (!c.ok) { EXPECT_EQ(reason, c.reason) << c.name; }
    }
}

TEST(WaveFileTest, RiffSizeBeyondTheFileIsCutToTheBytesThere) {
    std::string bytes = GoodWave(4);
    // Bytes 4 to 7 hold the outer size. A claim far beyond the file is tolerated here, unlike a
    // chunk length that runs past the end.
    bytes.replace(4, 4, Le32(0x7FFFFFF0));
    SWave wave;
    std::string reason;
    ASSERT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wave, reason));
    // Four samples of two bytes each: all the data is still read.
    EXPECT_EQ(wave.samples.size(), 8u);
}

TEST(WaveFileTest, RebuiltWaveReadsBackAndCarriesANewRate) {
    const std::string bytes = GoodWave(3);
    SWave wave;
    std::string reason;
    ASSERT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wave, reason));
    // Without a rate the wave's own is used, and the result must match the source byte for byte,
    // headers included.
    const std::vector<uint8_t> same = BuildWave(wave);
    EXPECT_EQ(std::string(same.begin(), same.end()), bytes);
    // A given rate changes the header and leaves the samples alone, so the same data plays over a
    // different time: 11025 instead of 22050 doubles it.
    const std::vector<uint8_t> faster = BuildWave(wave, 11025);
    SWave again;
    ASSERT_TRUE(ParseWave(faster.data(), faster.size(), again, reason));
    EXPECT_EQ(again.GetSamplesPerSecond(), 11025u);
    EXPECT_EQ(again.samples, wave.samples);
}

TEST(AudioBackendTest, LevelsAndPansBecomeChannelSettings) {
    EXPECT_EQ(MixerVolumeForLevel(0), 128);
    // Levels are hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, and 128 * 0.1 = 12.8
    // rounds to 13.
    EXPECT_EQ(MixerVolumeForLevel(-2000), 13);   // a tenth of the amplitude
    EXPECT_EQ(MixerVolumeForLevel(-10000), 0);
    EXPECT_EQ(MixerVolumeForLevel(500), 128);    // clamped
    uint8_t l = 0, r = 0;
    MixerPanningForPan(0, l, r);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(r, 255);
    // A negative pan leaves the left side full and lowers the right one: 255 * 0.1 = 25.5 rounds
    // to 26. Beyond the limit the far side is silent.
    MixerPanningForPan(-2000, l, r);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(r, 26);
    MixerPanningForPan(99999, l, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 255);
}

// --- the player ---------------------------------------------------------------------

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir.Enter();
        SetSystem(std::make_unique<CLinuxSystem>());
        SetAudioBackend(std::make_unique<CRecordingSoundBackend>(rec));
        // The two files have different names and lengths. The default path in Loaded relies on the
        // first one.
        dir.WriteFile("sound/a.wav", GoodWave());
        dir.WriteFile("sound/b.wav", GoodWave(32));
    }
    void TearDown() override {
        // The player must go before the backend, since its destructor closes the device through
        // it. The system is shut down last.
        player.reset();
        SetAudioBackend(nullptr);
        ShutdownSystem();
    }
    CSdlSound& Make() {
        player = std::make_unique<CSdlSound>();
        // Drops the calls made while the device was opened, so tests start from an empty record.
        rec->Take();
        return *player;
    }
    // A loaded sound at factor 1, as after the first frame's effects volume.
    int32_t Loaded(int32_t id, const std::string& file = "sound/a.wav", bool multi = true) {
        // EXPECT is used because ASSERT needs a function that returns nothing, and this one
        // returns the id.
        EXPECT_TRUE(player->LoadSound(id, file, multi));
        // A freshly loaded voice has the factor 100. Setting it to 1 makes its full level 0, which
        // the fade and volume tests count from.
        player->SetSoundVolume(1.0f, id);
        rec->Take();
        return id;
    }

    TempDir dir;
    std::shared_ptr<SRecordedAudio> rec = std::make_shared<SRecordedAudio>();
    std::unique_ptr<CSdlSound> player;
};

TEST_F(SdlSoundTest, OpensTheDeviceWithItsLogLines) {
    CLogCapture log;
    Make();
    EXPECT_TRUE(rec->deviceOpen);
    EXPECT_EQ(log.Summaries(), (std::vector<std::string>{"3|sound|Init DirectSound\n",
                                                         "3|sound|Sound initialised with result 0\n",
                                                         "3|sound|Sound Init Done\n"}));
    // Destroying the player is what closes the device.
    player.reset();
    EXPECT_FALSE(rec->deviceOpen);
}

TEST_F(SdlSoundTest, NoDeviceThrowsAndTheSystemHandsOutTheSilentPlayer) {
    rec->failDevice = true;
    CLogCapture log;
    try {
        CSdlSound sound;
        // Reached only if the constructor returns, so a player without a device cannot pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const CSoundException& e) {
        EXPECT_EQ(e.GetDescription(), "Sound initialization failed");
    }
    EXPECT_EQ(log.Summaries().back(), "4096|sound|Failed to initialise sound \n");
    // The system turns the same failure into a player that does nothing, so its callers get an
    // object and no exception.
    std::unique_ptr<CSound> made = GetSystem()->CreateSound();
    EXPECT_NE(dynamic_cast<CNullSound*>(made.get()), nullptr);
}

TEST_F(SdlSoundTest, LoadingFillsSlotsAndSharesAFileLoadedBefore) {
    Make();
    ASSERT_TRUE(player->LoadSound(4, "sound/a.wav", true));
    ASSERT_TRUE(player->LoadSound(9, "sound/a.wav", false));
    ASSERT_TRUE(player->LoadSound(2, "sound/b.wav", true));
    // The second load of a.wav duplicates chunk 1 as chunk 2 instead of handing the mixer the wave
    // again. Each slot still has its own chunk, and b.wav gets the next number, 3.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"LoadChunk 1", "DuplicateChunk 1 -> 2", "LoadChunk 3"}));
    EXPECT_EQ(player->GetSlotCount(), 3);
    // Slots are given out in the order of loading and do not follow the ids: 4, 9 and 2 get slots
    // 0, 1 and 2.
    EXPECT_EQ(player->GetSlotOf(4), 0);
    EXPECT_EQ(player->GetSlotOf(9), 1);
    EXPECT_EQ(player->GetSlotOf(2), 2);
    EXPECT_EQ(player->GetSlotFile(1), "sound/a.wav");
    // A sound loaded for many voices can overlap itself 64 times; the other kind has a single
    // voice that restarts.
    EXPECT_EQ(player->GetVoiceCount(4), 64);
    EXPECT_EQ(player->GetVoiceCount(9), 1);
    EXPECT_EQ(player->GetVoiceFactor(4, 0), 100.0f);
    EXPECT_EQ(player->GetSlotFile(3), "empty");
}

TEST_F(SdlSoundTest, FailedLoadsAreLoggedAndTakeNoSlot) {
    Make();
    // The format body is cut to 14 of its 16 bytes, so the file exists and opens but fails in the
    // parser.
    dir.WriteFile("sound/bad.wav", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16).substr(0, 14))));
    CLogCapture log;
    EXPECT_FALSE(player->LoadSound(0, "sound/missing.wav", true));
    EXPECT_FALSE(player->LoadSound(0, "sound/bad.wav", true));
    // Valid ids run from 0 to 255. The file named here is good, so the refusal comes from the id
    // alone, on either side of the range.
    EXPECT_FALSE(player->LoadSound(256, "sound/a.wav", true));
    EXPECT_FALSE(player->LoadSound(-1, "sound/a.wav", true));
    EXPECT_EQ(log.Summaries(),
              (std::vector<std::string>{"4096|sound|Couldn't load file: sound/missing.wav\n",
                                        "4096|sound|Bad wave file: sound/bad.wav (format chunk too short)\n",
                                        "4096|sound|Too many sounds, not loaded: sound/a.wav (id 256)\n",
                                        "4096|sound|Too many sounds, not loaded: sound/a.wav (id -1)\n"}));
    EXPECT_EQ(player->GetSlotCount(), 0);
    EXPECT_EQ(player->GetSlotOf(0), -1);
    // A refused load fails before the mixer is asked for a chunk, so there is nothing to free.
    EXPECT_TRUE(rec->Take().empty());
}

TEST_F(SdlSoundTest, SlotsBeyondTheTableAreRefused) {
    Make();
    // The modulo keeps each id in range however large the slot table is, so the refusal after the
    // loop can only come from the slots.
    for (int32_t i = 0; i < CSound::kMaxSlots; ++i) ASSERT_TRUE(player->LoadSound(i % 256, "sound/a.wav", false));
    CLogCapture log;
    EXPECT_FALSE(player->LoadSound(7, "sound/b.wav", false));
    EXPECT_EQ(log.Summaries(),
              (std::vector<std::string>{"4096|sound|No sound slot left, not loaded: sound/b.wav\n"}));
    EXPECT_EQ(player->GetSlotCount(), CSound::kMaxSlots);
}

TEST_F(SdlSoundTest, PlayingSetsVolumeAndPanOnTheChannelThenPlays) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    // Volume and panning are set before the channel starts, so the first samples already sound at
    // the right level and side.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"Volume 0 128", "Panning 0 255 255", "PlayChannel 0 chunk 1 loops 0"}));
    EXPECT_TRUE(player->IsPlaying(0));
    EXPECT_EQ(player->GetVoiceState(0, 0), CSound::STATE_PLAYING);
    // The first voice is still sounding, so a second one starts on channel 1. A loop count of -1
    // repeats without end in SDL_mixer.
    player->PlayWithLoop(0, true);
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"Volume 1 128", "Panning 1 255 255", "PlayChannel 1 chunk 1 loops -1"}));
    rec->Finish(0);
    rec->Finish(1);
    // False only now that both voices have ended, the looping one included.
    EXPECT_FALSE(player->IsPlaying(0));
}

TEST_F(SdlSoundTest, TheSixtyFifthPlayRestartsVoiceZero) {
    Make();
    Loaded(0);
    // Fills all 64 voices, each on a channel of its own.
    for (int i = 0; i < 64; ++i) player->PlaySound(0);
    std::vector<int32_t> channels;
    for (int v = 0; v < 64; ++v) channels.push_back(player->GetVoiceChannel(0, v));
    for (int v = 0; v < 64; ++v) EXPECT_EQ(channels[v], v);  // the mixer grew from 32 to 64 channels
    EXPECT_EQ(rec->channels, 64);
    rec->Take();
    // No voice is free, so voice 0 is cut short and started again on the channel it already holds.
    player->PlaySound(0);
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"Volume 0 128", "Panning 0 255 255", "PlayChannel 0 chunk 1 loops 0"}));
    // A voice that has finished is chosen before voice 0.
    rec->Finish(17);
    player->PlaySound(0);
    EXPECT_EQ(rec->Take().back(), "PlayChannel 17 chunk 1 loops 0");
}

TEST_F(SdlSoundTest, ASingleVoiceRestartsOnItsOwnChannel) {
    Make();
    Loaded(0, "sound/a.wav", false);
    player->PlaySound(0);
    player->PlaySound(0);
    const auto calls = rec->Take();
    // Each play records three calls: volume, panning and start. The starts are therefore at
    // indexes 2 and 5, and both name channel 0.
    EXPECT_EQ(calls[2], "PlayChannel 0 chunk 1 loops 0");
    EXPECT_EQ(calls[5], "PlayChannel 0 chunk 1 loops 0");
}

TEST_F(SdlSoundTest, FinishedChannelsGoBackToThePool) {
    Make();
    Loaded(0, "sound/a.wav", false);
    Loaded(1, "sound/b.wav", false);
    player->PlaySound(0);
    rec->Finish(0);
    player->PlaySound(1);
    // The ended voice gave channel 0 back and the other sound took it. The first voice now answers
    // -1, so a later change to it cannot touch the new owner's channel.
    EXPECT_EQ(player->GetVoiceChannel(1, 0), 0);
    EXPECT_EQ(player->GetVoiceChannel(0, 0), -1);
}

TEST_F(SdlSoundTest, FadeTakesThreeSeconds) {
    Make();
    Loaded(0);
    // Gives the player its first time before the fade begins; Update takes a point in time, not
    // the length of a step.
    player->Update(0);
    player->PlaySound(0);
    player->FadeOut(0);
    EXPECT_TRUE(player->IsFading(0));
    // FadeOut marks all 64 voices, even the last one, which never played.
    EXPECT_EQ(player->GetVoiceState(0, 63), CSound::STATE_FADING);
    player->Update(0);
    EXPECT_EQ(player->GetVoiceLevel(0, 0), 0);
    rec->Take();
    player->Update(1.5);
    // A fade covers 10000 levels in three seconds, so after 1.5 seconds it has taken 5000 off the
    // full level 0.
    EXPECT_EQ(player->GetVoiceLevel(0, 0), -5000);
    EXPECT_EQ(rec->Take().front(), "Volume 0 0");  // -50 dB is below the mixer's finest step
    EXPECT_TRUE(player->IsPlaying(0));
    // At three seconds the level reaches the bottom, the sound is stopped and its entry leaves the
    // fade list.
    player->Update(3);
    EXPECT_FALSE(player->IsPlaying(0));
    EXPECT_EQ(player->GetFadeCount(), 0u);
    EXPECT_EQ(player->GetVoiceState(0, 0), CSound::STATE_FADING);  // Stop leaves the states
}

TEST_F(SdlSoundTest, FadedTwiceFadesTwiceAsFast) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    player->FadeOut(0);
    player->FadeOut(0);
    EXPECT_EQ(player->GetFadeCount(), 2u);
    player->Update(0.75);
    // The list holds the sound twice, and each entry takes off its own share: 0.75 of 3 seconds is
    // 2500, and twice that makes -5000.
    EXPECT_EQ(player->GetVoiceLevel(0, 0), -5000);
}

TEST_F(SdlSoundTest, PlayingAFadingSoundEndsTheFade) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    player->FadeOut(0);
    player->Update(1.5);
    ASSERT_EQ(player->GetVoiceLevel(0, 0), -5000);
    player->PlaySound(0);
    // Playing has to remove the fade entry, or the next Update would go on lowering the new sound.
    // The level returns to 0, and the voice keeps channel 0.
    EXPECT_EQ(player->GetFadeCount(), 0u);
    EXPECT_FALSE(player->IsFading(0));
    EXPECT_EQ(player->GetVoiceLevel(0, 0), 0);
    EXPECT_EQ(player->GetVoiceChannel(0, 0), 0);
}

TEST_F(SdlSoundTest, AHugeTimeStepStopsTheFadeWithoutOverflow) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    player->FadeOut(0);
    // At 10000 levels in three seconds this step comes to more than 10^15, far beyond 32 bits, so
    // it has to be limited before it becomes a level.
    player->Update(1.0e12);
    EXPECT_FALSE(player->IsPlaying(0));
    player->Update(-1.0e12);  // time running back leaves nothing to do
}

struct SEffectsCase {
    float effects;
    // What each voice must hold after the effects volume is set; the level then follows as factor
    // * 10000 - 10000.
    float factor;
    int32_t level;
};

TEST_F(SdlSoundTest, EffectsVolumeSetsTheFactorOfSoundsNotPlaying) {
    // 0.3 gives the factor 0.6f, a hair above 0.6: its level is still -4000.
    const std::vector<SEffectsCase> cases = {
        {1.0f, 1.0f, 0}, {0.5f, 1.0f, 0}, {0.25f, 0.5f, -5000}, {0.3f, 0.6f, -4000}, {0.0f, 0.0f, -10000}};
    Make();
    ASSERT_TRUE(player->LoadSound(0, "sound/a.wav", false));
    ASSERT_TRUE(player->LoadSound(1, "sound/b.wav", false));
    for (const SEffectsCase& c : cases) {
        player->SetEffectsVolume(c.effects);
        // The factor is twice the effects volume, held to at most 1. So 0.5 and 1.0 both give 1,
        // while 0.25 gives 0.5 and the level 0.5 * 10000 - 10000 = -5000.
        EXPECT_EQ(player->GetVoiceFactor(0, 0), c.factor) << c.effects;
        player->PlaySound(0);
        EXPECT_EQ(player->GetVoiceLevel(0, 0), c.level) << c.effects;
        // Without this stop the sound would still be playing in the next round and would keep its
        // old factor.
        player->Stop(0);
    }
    // A playing sound keeps its factor.
    player->SetEffectsVolume(1.0f);
    player->PlaySound(1);
    player->SetEffectsVolume(0.25f);
    // Sound 1 was playing when the volume changed and keeps 1. Sound 0 was stopped and takes the
    // new 0.5.
    EXPECT_EQ(player->GetVoiceFactor(1, 0), 1.0f);
    EXPECT_EQ(player->GetVoiceFactor(0, 0), 0.5f);
}

TEST_F(SdlSoundTest, TheListFactorAloneGivesAnOverloudLevelThatIsClamped) {
    Make();
    ASSERT_TRUE(player->LoadSound(0, "sound/a.wav", false));
    player->PlaySound(0);  // factor 100: 100 * 10000 - 10000 would be far above full
    EXPECT_EQ(player->GetVoiceLevel(0, 0), 0);
}

TEST_F(SdlSoundTest, MasterVolumeReachesOnlyPlayingSounds) {
    Make();
    Loaded(0);
    Loaded(1, "sound/b.wav");
    player->PlaySound(0);
    player->SetMasterVolume(50);
    // The master volume is given in percent and kept in hundredths of a percent: 50 becomes 5000.
    EXPECT_EQ(player->GetVolume(), 5000);
    EXPECT_EQ(player->GetVoiceLevel(0, 0), -5000);
    // One playing voice is enough for the change to reach all voices of that sound. Sound 1 has
    // none playing and stays at 0 until it is played.
    EXPECT_EQ(player->GetVoiceLevel(0, 1), -5000);
    EXPECT_EQ(player->GetVoiceLevel(1, 0), 0);
    player->PlaySound(1);  // plays at factor * volume
    EXPECT_EQ(player->GetVoiceLevel(1, 0), -5000);
    // The fraction is doubled like the effects volume: 0.25 gives 0.5 of 10000, which is 5000. A
    // negative one ends at 0.
    player->SetMasterVolumeFraction(0.25f);
    EXPECT_EQ(player->GetVolume(), 5000);
    player->SetMasterVolumeFraction(-1.0f);
    EXPECT_EQ(player->GetVolume(), 0);
}

TEST_F(SdlSoundTest, PauseAndResumeKeepTheChannels) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    player->PlaySound(0);
    rec->Take();
    player->Pause(0);
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"PauseChannel 0", "PauseChannel 1"}));
    EXPECT_EQ(player->GetVoiceState(0, 0), CSound::STATE_PAUSED);
    // Voice 2 had not been started, so pausing the sound leaves it stopped, and resuming wakes
    // only channels 0 and 1.
    EXPECT_EQ(player->GetVoiceState(0, 2), CSound::STATE_STOPPED);
    EXPECT_FALSE(player->IsPlaying(0));
    // A paused channel is not lent to another voice.
    Loaded(1, "sound/b.wav", false);
    player->PlaySound(1);
    EXPECT_EQ(player->GetVoiceChannel(1, 0), 2);
    rec->Take();
    player->Resume(0);
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"ResumeChannel 0", "ResumeChannel 1"}));
    EXPECT_TRUE(player->IsPlaying(0));
}

TEST_F(SdlSoundTest, ASingleVoiceResumesLoopingOnlyWhenPaused) {
    Make();
    Loaded(0, "sound/a.wav", false);
    // The loop wish must not outlive a stop, so the same sound is resumed once after Stop and once
    // after Pause.
    player->PlayWithLoop(0, true);
    player->Stop(0);
    rec->Take();
    player->Resume(0);  // stopped, not paused: played once
    EXPECT_EQ(rec->Take().back(), "PlayChannel 0 chunk 1 loops 0");
    player->PlayWithLoop(0, true);
    player->Pause(0);
    rec->Take();
    player->Resume(0);  // carries on looping from where it stood
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"ResumeChannel 0"}));
    EXPECT_TRUE(player->IsPlaying(0));
}

TEST_F(SdlSoundTest, PanAndFrequencyAreClamped) {
    Make();
    Loaded(0, "sound/a.wav", false);
    player->PlaySound(0);
    rec->Take();
    // The pan is held to -10000, where the right side is silent.
    player->SetPan(0, -20000);
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"Panning 0 255 0"}));
    player->SetFrequency(0, 50);
    // A new rate needs a rebuilt wave. The new chunk is loaded first, then the channel is halted,
    // and only then is the old chunk freed, since a sounding channel still reads from it.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"LoadChunk 2", "HaltChannel 0", "FreeChunk 1"}));
    SWave wave;
    std::string reason;
    // The record keeps the wave bytes under the chunk's number, so the rate can be read back: 50
    // was raised to the lowest allowed, 100.
    ASSERT_TRUE(ParseWave(rec->chunkWaves[2].data(), rec->chunkWaves[2].size(), wave, reason));
    EXPECT_EQ(wave.GetSamplesPerSecond(), 100u);
    player->PlaySound(0);
    // The pan set earlier outlives the change of chunk and is sent again with the next play.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"Volume 0 128", "Panning 0 255 0", "PlayChannel 0 chunk 2 loops 0"}));
}

TEST_F(SdlSoundTest, IdsOutsideTheTableOrWithoutASoundDoNothing) {
    Make();
    // One loaded sound gives the player a filled slot, so a wrong id that slipped through could
    // hit something and show up in the record.
    Loaded(3);
    const std::vector<std::function<void(int32_t)>> operations = {
        [&](int32_t id) { player->Play(id, true, 10000, 128); },
        [&](int32_t id) { player->PlaySound(id); },
        [&](int32_t id) { player->Stop(id); },
        [&](int32_t id) { player->FadeOut(id); },
        [&](int32_t id) { player->Pause(id); },
        [&](int32_t id) { player->Resume(id); },
        [&](int32_t id) { player->SetFrequency(id, 22050); },
        [&](int32_t id) { player->SetPan(id, 100); },
        [&](int32_t id) { player->SetVolume(id, 100); },
        [&](int32_t id) { player->SetSoundVolume(0.5f, id); },
        [&](int32_t id) { EXPECT_FALSE(player->IsPlaying(id)); },
        [&](int32_t id) { EXPECT_FALSE(player->IsFading(id)); },
        [&](int32_t id) { player->UnloadSound(id); },
    };
    // Ids 0 and 255 are in range but have no sound; the others lie outside. The smallest int is
    // written as a subtraction because 2147483648 does not fit an int.
    for (int32_t id : {-1, 0, 255, 256, -2147483647 - 1, 2147483647}) {
        for (const auto& operation : operations) operation(id);
    }
    EXPECT_TRUE(rec->Take().empty());
    EXPECT_EQ(player->GetFadeCount(), 0u);
}

TEST_F(SdlSoundTest, SwitchingOffStopsEverySoundAndPlaysNothing) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    player->SetEnabled(false);
    // Switching off stops what is sounding at once and does not merely refuse later plays.
    EXPECT_FALSE(player->IsPlaying(0));
    rec->Take();
    player->PlaySound(0);
    EXPECT_TRUE(rec->Take().empty());
}

TEST_F(SdlSoundTest, UnloadingFreesTheChunkAndSilencesTheId) {
    Make();
    Loaded(0);
    player->PlaySound(0);
    // Leaves an entry in the fade list. Unloading has to remove it, or a later Update would work
    // on a sound that is gone.
    player->FadeOut(0);
    rec->Take();
    player->UnloadSound(0);
    // The channel is halted before its chunk is freed, because the mixer reads the chunk while it
    // plays.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"HaltChannel 0", "FreeChunk 1"}));
    EXPECT_EQ(player->GetFadeCount(), 0u);
    EXPECT_EQ(player->GetSlotOf(0), -1);
}

TEST_F(SdlSoundTest, TheRealMixerOpensOnTheDummyDriverAndLoadsAWave) {
    SetAudioBackend(nullptr);  // SDL2_mixer itself
    CSdlSound sound;
    ASSERT_TRUE(sound.LoadSound(0, "sound/a.wav", true));
    sound.SetSoundVolume(1.0f, 0);
    sound.PlaySound(0);
    // The rate changes while the sound is playing, so the real mixer goes through the exchange of
    // chunks on a busy channel.
    sound.SetFrequency(0, 11025);
    sound.PlaySound(0);
    sound.Stop(0);
    EXPECT_FALSE(sound.IsPlaying(0));
}

}  // namespace
