#include "platform/SdlMusic.h"

#include "core/Path.h"
#include "platform/AudioBackend.h"
#include "system/Log.h"

std::atomic<bool> CSdlMusic::s_halting{false};
std::atomic<bool> CSdlMusic::s_finished{false};

void CSdlMusic::OnMusicFinished() {
    // The audio thread: nothing here but the flag.
    if (!s_halting.load()) s_finished.store(true);
}

CSdlMusic::CSdlMusic() {
    LogLine(LOG_KERNEL_RELEASE, "music", 0) << "Init Music\n";
    m_device = AcquireMixerDevice();
    LogLine(LOG_KERNEL_RELEASE, "music", 0) << "Music done " << (m_device ? 0 : -1) << "\n";
    if (m_device) {
        s_finished.store(false);
        GetAudioBackend().SetMusicFinishedHook(&CSdlMusic::OnMusicFinished);
    }
}

CSdlMusic::~CSdlMusic() {
    if (!m_device) return;
    HaltQuietly();
    CAudioBackend& backend = GetAudioBackend();
    backend.SetMusicFinishedHook(nullptr);
    if (m_music) backend.FreeMusic(m_music);
    ReleaseMixerDevice();
}

void CSdlMusic::HaltQuietly() {
    s_halting.store(true);
    GetAudioBackend().HaltMusic();
    s_halting.store(false);
    m_sounding = false;
    m_paused = false;
}

bool CSdlMusic::PlayFile(const std::string& path) {
    if (!m_device) return false;
    CAudioBackend& backend = GetAudioBackend();
    // A file that cannot be read leaves the piece playing as it was.
    const int32_t music = backend.LoadMusic(ResolvePath(path));
    if (!music) return false;
    HaltQuietly();
    if (m_music) backend.FreeMusic(m_music);
    m_music = music;
    const bool started = backend.PlayMusic(m_music);
    m_sounding = started;
    // An end reported for the piece before belongs to it, not to this one.
    s_finished.store(false);
    m_lastFile = path;
    return started;
}

bool CSdlMusic::Play() {
    if (m_playState == MUSIC_PLAYING) return true;
    bool ok = false;
    if (m_device) {
        CAudioBackend& backend = GetAudioBackend();
        if (m_sounding && m_paused) {
            backend.ResumeMusic();
            m_paused = false;
            ok = true;
        } else if (m_sounding) {
            ok = true;
        } else if (m_music) {
            s_finished.store(false);
            ok = m_sounding = backend.PlayMusic(m_music);
        }
        backend.SetMusicVolume(MixerVolumeForLevel(m_volumeLevel));
    }
    m_playState = MUSIC_PLAYING;
    return ok;
}

bool CSdlMusic::Stop() {
    if (m_playState != MUSIC_PLAYING && m_playState != MUSIC_PAUSED) return true;
    if (m_device) HaltQuietly();
    m_playState = MUSIC_STOPPED;
    return m_device;
}

bool CSdlMusic::TogglePause() {
    if (m_playState == MUSIC_PLAYING) {
        if (m_device && m_sounding) {
            GetAudioBackend().PauseMusic();
            m_paused = true;
        }
        m_playState = MUSIC_PAUSED;
        return m_device;
    }
    m_playState = MUSIC_PLAYING;
    if (!m_device) return false;
    CAudioBackend& backend = GetAudioBackend();
    if (m_sounding && m_paused) {
        backend.ResumeMusic();
        m_paused = false;
        return true;
    }
    if (!m_sounding && m_music) {
        s_finished.store(false);
        m_sounding = backend.PlayMusic(m_music);
        return m_sounding;
    }
    return m_sounding;
}

bool CSdlMusic::SetVolumeLevel(int32_t level) {
    if (!m_device) return false;
    m_volumeLevel = level;
    GetAudioBackend().SetMusicVolume(MixerVolumeForLevel(level));
    return true;
}

bool CSdlMusic::SetVolume(float x) { return SetVolumeLevel(VolumeCurve(x)); }

int32_t CSdlMusic::GetVolume() { return m_device ? m_volumeLevel : 0; }

// The mixer has no balance of its own for music (a post-mix pan would move
// the effects too): the value is kept and reported.
bool CSdlMusic::SetBalance(int32_t balance) {
    if (!m_device) return false;
    m_balance = balance;
    return true;
}

int32_t CSdlMusic::GetBalance() { return m_balance; }

bool CSdlMusic::IsFinished() {
    if (m_playState != MUSIC_PLAYING) return false;
    if (!s_finished.exchange(false)) return false;
    // The piece has ended; the play state stays "playing".
    m_sounding = false;
    m_paused = false;
    return true;
}

void CSdlMusic::PlayNext() {
    if (!m_playlist.IsEmpty()) PlayFile(m_playlist.GetFile(m_playlist.NextIndex()));
}

void CSdlMusic::PlayFirst() {
    if (!m_playlist.IsEmpty()) PlayFile(m_playlist.GetFile(0));
}

bool CSdlMusic::IsPlaying() { return m_playState == MUSIC_PLAYING; }
