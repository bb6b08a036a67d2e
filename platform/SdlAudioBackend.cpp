// The SDL2_mixer back end of the sound and music players.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/AudioBackend.h"
#include "system/Log.h"

namespace {

// Wraps SDL_mixer behind integer handles. Chunks and music draw on one counter that starts at 1,
// so 0 is free to mean failure and a handle is not given out again after a free or a reopening.
// Handles not found in the maps are refused or ignored.
class CSdlAudioBackend : public CAudioBackend {
public:
    ~CSdlAudioBackend() override { CloseDevice(); }

    // A second call while open does nothing. Each failure undoes the steps before it, so a later
    // call can start afresh; a missing decoder alone does not stop the opening.
    bool OpenDevice() override {
        if (m_open) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            KT7_LOG(LOG_OSTREVAINE_ERROR) << "Audio subsystem failed: " << SDL_GetError() << "\n";
            return false;
        }
        // Both kinds of track the game ships: the play list's Ogg and the
        // chronicle's MP3. A decoder the library lacks is said once; its
        // tracks are then refused one by one (and said once each).
        const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
        if ((Mix_Init(wanted) & wanted) != wanted)
            KT7_LOG(LOG_OSTREVAINE_ERROR) << "Mixer decoders missing: " << Mix_GetError() << "\n";
        // Stereo at 44100 Hz with 1024 sample frames per buffer, about 23 ms of sound each.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            KT7_LOG(LOG_OSTREVAINE_ERROR) << "Mixer device failed: " << Mix_GetError() << "\n";
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_open = true;
        return true;
    }

    void CloseDevice() override {
        if (!m_open) return;
        // The hook goes first because Mix_HaltMusic would otherwise call it in the middle of the
        // teardown. Playback is then stopped on all channels (-1) before the chunks and music are
        // freed, and the freeing comes before the mixer that owns them is closed.
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [handle, music] : m_music) Mix_FreeMusic(music);
        m_music.clear();
        m_chunks.clear();  // frees duplicates first, then their shared samples
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_open = false;
    }

    int32_t AllocateChannels(int32_t count) override { return Mix_AllocateChannels(count); }

    int32_t LoadChunk(const std::vector<uint8_t>& wave) override {
        // The stream reads straight from the vector without copying it. The 1 below makes the
        // mixer close the stream, on failure too. The chunk has samples of its own, so the vector
        // is not needed after this call.
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        if (!rw) return 0;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) {
            KT7_LOG(LOG_OSTREVAINE_ERROR) << "Mixer refused a wave: " << Mix_GetError() << "\n";
            return 0;
        }
        const int32_t handle = m_nextHandle++;
        m_chunks[handle] = std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk);
        return handle;
    }

    int32_t DuplicateChunk(int32_t chunk) override {
        auto it = m_chunks.find(chunk);
        if (it == m_chunks.end()) return 0;
        // A chunk header over the same samples: freeing it leaves them alone,
        // and the header keeps the original alive until it goes.
        Mix_Chunk* copy = Mix_QuickLoad_RAW(it->second->abuf, it->second->alen);
        if (!copy) return 0;
        std::shared_ptr<Mix_Chunk> samples = it->second;
        const int32_t handle = m_nextHandle++;
        // The deleter's captured pointer is what holds the samples. Erasing the original's handle
        // therefore leaves its duplicates playable; the samples go when the last of them does.
        m_chunks[handle] = std::shared_ptr<Mix_Chunk>(copy, [samples](Mix_Chunk* c) { Mix_FreeChunk(c); });
        return handle;
    }

    void FreeChunk(int32_t chunk) override { m_chunks.erase(chunk); }

    bool PlayChannel(int32_t channel, int32_t chunk, int32_t loops) override {
        auto it = m_chunks.find(chunk);
        if (it == m_chunks.end()) return false;
        // SDL_mixer answers the channel used, or -1 on failure, so only a start on the channel
        // asked for counts.
        return Mix_PlayChannel(channel, it->second.get(), loops) == channel;
    }
    void HaltChannel(int32_t channel) override { Mix_HaltChannel(channel); }
    void PauseChannel(int32_t channel) override { Mix_Pause(channel); }
    void ResumeChannel(int32_t channel) override { Mix_Resume(channel); }
    // Mix_Playing also counts a paused channel as playing, hence the second test.
    bool IsChannelPlaying(int32_t channel) override { return Mix_Playing(channel) && !Mix_Paused(channel); }
    void SetChannelVolume(int32_t channel, int32_t volume) override { Mix_Volume(channel, volume); }
    void SetChannelPanning(int32_t channel, uint8_t left, uint8_t right) override {
        Mix_SetPanning(channel, left, right);
    }

    int32_t LoadMusic(const std::string& path) override {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            // Asked again (a screen entered twice), the same refusal says nothing.
            if (m_refusedMusic.insert(path).second)
                KT7_LOG(LOG_OSTREVAINE_ERROR) << "Mixer refused music " << path << ": " << Mix_GetError() << "\n";
            return 0;
        }
        const int32_t handle = m_nextHandle++;
        m_music[handle] = music;
        return handle;
    }
    void FreeMusic(int32_t music) override {
        auto it = m_music.find(music);
        if (it == m_music.end()) return;
        Mix_FreeMusic(it->second);
        // The entry must go with the music, or CloseDevice would free it a second time.
        m_music.erase(it);
    }
    bool PlayMusic(int32_t music) override {
        auto it = m_music.find(music);
        return it != m_music.end() && Mix_PlayMusic(it->second, 0) == 0;
    }
    void HaltMusic() override { Mix_HaltMusic(); }
    void PauseMusic() override { Mix_PauseMusic(); }
    void ResumeMusic() override { Mix_ResumeMusic(); }
    void SetMusicVolume(int32_t volume) override { Mix_VolumeMusic(volume); }
    void SetMusicFinishedHook(void (*hook)()) override { Mix_HookMusicFinished(hook); }

private:
    bool m_open = false;
    int32_t m_nextHandle = 1;
    std::map<int32_t, std::shared_ptr<Mix_Chunk>> m_chunks;
    std::map<int32_t, Mix_Music*> m_music;
    std::set<std::string> m_refusedMusic;
};

// deviceUsers counts the successful AcquireMixerDevice calls not yet released; the device is open
// for as long as it is above 0.
struct SBackendState {
    std::unique_ptr<CAudioBackend> backend;
    int32_t deviceUsers = 0;
};
// Never destroyed: a player torn down late at exit still finds it.
SBackendState& BackendState() {
    static SBackendState* state = new SBackendState;
    return *state;
}

}  // namespace

CAudioBackend& GetAudioBackend() {
    SBackendState& state = BackendState();
    if (!state.backend) state.backend = std::make_unique<CSdlAudioBackend>();
    return *state.backend;
}

// The old back end is destroyed here, which closes its device if it is the SDL one. With the count
// back at 0 the next acquire opens the new one. A null pointer makes GetAudioBackend create the
// SDL back end again.
void SetAudioBackend(std::unique_ptr<CAudioBackend> backend) {
    SBackendState& state = BackendState();
    state.backend = std::move(backend);
    state.deviceUsers = 0;
}

bool AcquireMixerDevice() {
    SBackendState& state = BackendState();
    // Only the first user opens the device. When that fails the count stays 0, so the next caller
    // tries again.
    if (state.deviceUsers == 0 && !GetAudioBackend().OpenDevice()) return false;
    ++state.deviceUsers;
    return true;
}

void ReleaseMixerDevice() {
    SBackendState& state = BackendState();
    // A release without an acquire is ignored, so the count cannot go below 0. The last release
    // closes the device, and with the SDL back end all its handles end there.
    if (state.deviceUsers <= 0) return;
    if (--state.deviceUsers == 0) GetAudioBackend().CloseDevice();
}

// The level is an attenuation in hundredths of a decibel, turned into a linear gain. 0 gives 128,
// the mixer's maximum; -2000 gives 0.1 * 128 = 12.8, rounded to 13; -10000 rounds to 0.
int32_t MixerVolumeForLevel(int32_t level) {
    level = std::clamp(level, -10000, 0);
    const double gain = std::pow(10.0, level / 2000.0);
    return static_cast<int32_t>(std::lround(gain * MIX_MAX_VOLUME));
}

// Only the side away from the pan is lowered, on the same decibel curve. A pan of 1000 gives
// 10^-0.5 * 255, about 80.6, so left is 81 and right 255; -1000 swaps the two, and 0 leaves both
// at 255.
void MixerPanningForPan(int32_t pan, uint8_t& left, uint8_t& right) {
    pan = std::clamp(pan, -10000, 10000);
    const double far = std::pow(10.0, -std::abs(pan) / 2000.0);
    const auto lowered = static_cast<uint8_t>(std::lround(far * 255.0));
    left = pan > 0 ? lowered : 255;
    right = pan < 0 ? lowered : 255;
}
