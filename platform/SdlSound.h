#pragma once
// The sound-effect player on the mixer: 512 sound slots of one or 64 voices,
// sound ids 0..255 mapped to slots, fades carried on once per frame. A voice
// borrows a mixer channel only while it plays (or stands paused); its level
// and pan are set on that channel.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "system/Sound.h"

struct SWave;

class CSdlSound : public CSound {
public:
    static constexpr int32_t kInitialChannels = 32;
    static constexpr int32_t kMaxChannels = 1024;

    // Opens the mixer device; throws CSoundException "Sound initialization
    // failed" when there is none.
    CSdlSound();
    ~CSdlSound() override;

    bool LoadSound(int32_t id, const std::string& file, bool multiVoice) override;
    void UnloadSound(int32_t id) override;
    void Play(int32_t id, bool loop, int32_t volume, int32_t extra) override;
    void PlaySound(int32_t id) override;
    void Stop(int32_t id) override;
    void FadeOut(int32_t id) override;
    void Pause(int32_t id) override;
    void Resume(int32_t id) override;
    void SetFrequency(int32_t id, int32_t hertz) override;
    void SetPan(int32_t id, int32_t pan) override;
    void SetMasterVolumeFraction(float x) override;
    void SetMasterVolume(int32_t n) override;
    void SetVolume(int32_t id, int32_t v) override;
    void SetEffectsVolume(float x) override;
    void SetSoundVolume(float factor, int32_t id) override;
    bool IsPlaying(int32_t id) override;
    bool IsFading(int32_t id) override;
    void SetEnabled(bool on) override;
    void Update(double time) override;

    // What the tables hold, for the tests.
    int32_t GetSlotCount() const { return m_slotCount; }
    // The slot of the id, or -1.
    int32_t GetSlotOf(int32_t id) const;
    const std::string& GetSlotFile(int32_t slot) const { return m_slots.at(static_cast<size_t>(slot)).file; }
    int32_t GetVoiceCount(int32_t id) const;
    int32_t GetVoiceState(int32_t id, int32_t voice) const;
    int32_t GetVoiceLevel(int32_t id, int32_t voice) const;
    float GetVoiceFactor(int32_t id, int32_t voice) const;
    // The mixer channel the voice holds, or -1.
    int32_t GetVoiceChannel(int32_t id, int32_t voice) const;
    int32_t GetChunkOf(int32_t id) const;
    // Entries of the fade list (a sound faded twice is there twice).
    size_t GetFadeCount() const;

private:
    struct SVoice {
        int32_t state = STATE_STOPPED;
        bool loop = false;
        float factor = 100.0f;
        int32_t level = 0;        // hundredths of a decibel, -10000..0
        int32_t pan = 0;          // -10000..10000
        int32_t channel = -1;     // the borrowed mixer channel
        bool heldPaused = false;  // the channel stands paused for this voice
    };
    struct SSlot {
        std::string file = "empty";
        int32_t chunk = 0;
        std::shared_ptr<const SWave> wave;
        std::vector<SVoice> voices;
    };
    struct SFade {
        int32_t id;
        bool removed;
    };
    struct SOwner {
        int32_t slot = -1;
        int32_t voice = -1;
    };

    SSlot* SlotOf(int32_t id);
    const SSlot* SlotOf(int32_t id) const;
    const SVoice* VoiceOf(int32_t id, int32_t voice) const;
    bool IsSounding(const SVoice& voice);
    void SetVoiceLevel(SVoice& voice, int64_t level);
    void ReleaseChannel(SVoice& voice);
    // A channel for the voice: its own, or a free one (the mixer grows when
    // every channel is taken). -1 when none can be had.
    int32_t BorrowChannel(int32_t slot, int32_t voice);
    void StartVoice(int32_t slot, int32_t voice, int32_t loops);
    void RemoveFades(int32_t id);
    std::shared_ptr<const SWave> ReadWave(const std::string& file);

    std::vector<SSlot> m_slots;
    std::array<int32_t, kMaxSoundIds> m_idToSlot;
    int32_t m_slotCount = 0;
    std::list<SFade> m_fades;
    bool m_walkingFades = false;
    double m_lastTime = 0.0;
    std::vector<SOwner> m_channels;
};
