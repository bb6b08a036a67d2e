#pragma once
// The mixer calls the sound and music players make, behind one interface, so
// tests can put a recording back end in place of SDL2_mixer and see every
// call. Chunks and music are named by handles; 0 is no handle.
//
// Volumes are per mixer channel (0..128) and set on the channel, never on the
// chunk: the voices of one sound share one chunk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAudioBackend {
public:
    virtual ~CAudioBackend() = default;

    // Opens the one mixer device; false when there is none.
    virtual bool OpenDevice() = 0;
    virtual void CloseDevice() = 0;
    // Makes the mixer hold exactly this many channels; returns the count held.
    virtual int32_t AllocateChannels(int32_t count) = 0;

    // A chunk made from a complete wave file in memory; 0 on failure.
    virtual int32_t LoadChunk(const std::vector<uint8_t>& wave) = 0;
    // A second chunk sharing the samples of the first; 0 on failure.
    virtual int32_t DuplicateChunk(int32_t chunk) = 0;
    // Halts every channel playing it, then frees it.
    virtual void FreeChunk(int32_t chunk) = 0;

    // Plays the chunk on the channel from its start (loops -1: for ever).
    virtual bool PlayChannel(int32_t channel, int32_t chunk, int32_t loops) = 0;
    virtual void HaltChannel(int32_t channel) = 0;
    virtual void PauseChannel(int32_t channel) = 0;
    virtual void ResumeChannel(int32_t channel) = 0;
    // Sounding: started, not finished, not halted and not paused.
    virtual bool IsChannelPlaying(int32_t channel) = 0;
    virtual void SetChannelVolume(int32_t channel, int32_t volume) = 0;
    // 255 is full; both at 255 is the centre.
    virtual void SetChannelPanning(int32_t channel, uint8_t left, uint8_t right) = 0;

    // Music: one piece at a time.
    virtual int32_t LoadMusic(const std::string& path) = 0;
    virtual void FreeMusic(int32_t music) = 0;
    virtual bool PlayMusic(int32_t music) = 0;
    virtual void HaltMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void SetMusicVolume(int32_t volume) = 0;
    // The hook runs when a piece ends, on whatever thread the mixer uses
    // (also when the piece is halted).
    virtual void SetMusicFinishedHook(void (*hook)()) = 0;
};

// The back end in use: SDL2_mixer unless another one was installed.
CAudioBackend& GetAudioBackend();
// Installs a back end (null puts SDL2_mixer back). Only while no player lives.
void SetAudioBackend(std::unique_ptr<CAudioBackend> backend);

// The mixer device is shared by the sound and the music player: the first
// user opens it, the last one closes it. Acquire answers whether it is open.
bool AcquireMixerDevice();
void ReleaseMixerDevice();

// The mixer's channel volume (0..128) for a level in hundredths of a decibel.
int32_t MixerVolumeForLevel(int32_t level);
// The channel's left and right volumes (0..255) for a pan of -10000..10000:
// the far side is lowered by |pan| hundredths of a decibel.
void MixerPanningForPan(int32_t pan, uint8_t& left, uint8_t& right);
