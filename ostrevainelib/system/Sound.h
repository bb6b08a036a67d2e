#pragma once
// The sound-effect and music players. One process-wide sound player and one
// music player serve the program (GetSound, GetMusic); the system object makes
// the real ones, and the silent players stand in when sound is switched off or
// there is no audio device.
//
// Sound effects are played by number (the sound id), found from the sound's
// name with FindSound. Levels are in hundredths of a decibel: 0 is full
// volume, -10000 silence.
//
// The main loop, once per frame:
//   GetSound()->SetEffectsVolume(effects);   // only when the value changed
//   GetMusic()->SetVolume(music);            // only when the value changed
//   GetSound()->Update(GetSystem()->GetTime());
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The sound player. Every operation of this base is the silent player's: the
// real player overrides them. An id of -1 (a name that is not registered) and
// an id without a loaded sound are ignored by every per-sound operation.
class CSound {
public:
    // Voice states.
    enum EState : int32_t { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_FADING = 2, STATE_PAUSED = 3 };
    // The player's volume at full: hundredths of a decibel above silence.
    static constexpr int32_t kFullVolume = 10000;
    // The tables: sound ids 0..255, at most 512 loaded sounds, 64 voices each.
    static constexpr int32_t kMaxSoundIds = 256;
    static constexpr int32_t kMaxSlots = 512;
    static constexpr int32_t kVoicesPerSound = 64;

    CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    virtual ~CSound() = default;

    // Loads the wave file for the id (false when it cannot be loaded; the id
    // then stays silent). multiVoice gives the sound 64 voices instead of one.
    virtual bool LoadSound(int32_t id, const std::string& file, bool multiVoice);
    virtual void UnloadSound(int32_t id);
    // Plays the sound at int(factor * volume) - 10000; extra is ignored.
    virtual void Play(int32_t id, bool loop, int32_t volume, int32_t extra);
    // One of the ids, chosen by rand() modulo their count.
    void PlayOneOf(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    void PlayOneOf(int32_t a, int32_t b, int32_t c, int32_t d);
    void PlayOneOf(int32_t a, int32_t b, int32_t c);
    void PlayOneOf(int32_t a, int32_t b);
    // Play(id, no loop, the player's volume, 128).
    virtual void PlaySound(int32_t id);
    void PlayWithLoop(int32_t id, bool loop) { Play(id, loop, m_volume, 128); }
    virtual void Stop(int32_t id);
    virtual void FadeOut(int32_t id);
    virtual void Pause(int32_t id);
    virtual void Resume(int32_t id);
    // Hertz, clamped to 100..200000.
    virtual void SetFrequency(int32_t id, int32_t hertz);
    // -10000 (left) .. 10000 (right).
    virtual void SetPan(int32_t id, int32_t pan);
    // SetMasterVolume(int(sqrt(x) * 100)).
    virtual void SetMasterVolumeFraction(float x);
    // volume = n * 100, applied to every playing sound.
    virtual void SetMasterVolume(int32_t n);
    // Only while the sound plays: v clamped to 0..10000 gives the level v - 10000.
    virtual void SetVolume(int32_t id, int32_t v);
    // The effects volume 0..1: sounds that are not playing get the factor min(2x, 1).
    virtual void SetEffectsVolume(float x);
    virtual void SetSoundVolume(float factor, int32_t id);
    virtual bool IsPlaying(int32_t id);
    virtual bool IsFading(int32_t id);
    // Switching off stops every loaded sound.
    virtual void SetEnabled(bool on) { m_enabled = on; }
    // Once per frame with the current time in seconds: carries the fades on.
    virtual void Update(double time);

    bool IsEnabled() const { return m_enabled; }
    int32_t GetVolume() const { return m_volume; }

protected:
    int32_t m_volume = kFullVolume;
    bool m_enabled = true;
};

// The silent player.
class CNullSound : public CSound {};

// The installed sound player; installs a CNullSound when none is. Never null.
CSound* GetSound();
// Installs the player (null removes it), deleting the previous one.
void SetSound(std::unique_ptr<CSound> player);

// The sound name table: names compare without regard to letter case.
// A name already there is left as it is and "Duplicate sound: <name>" is logged.
void RegisterSound(const std::string& name, int32_t id);
// The id of the name, or -1 (then, when logMissing, "Sound <name> not found.").
int32_t FindSound(const std::string& name, bool logMissing = false);
// The process-wide counter that numbers the sound list's entries.
int32_t GetSoundCounter();
int32_t AdvanceSoundCounter();
// Forgets every registered name and restarts the counter at 0.
void ClearSoundNames();

// A music play list: a folder put in front of each file name, the files in
// order and the index of the last file played.
class CPlaylist {
public:
    // The folder followed by file i; empty past the end.
    std::string GetFile(int32_t i) const;
    // Advances the index by one, back to 0 past the end; returns it.
    int32_t NextIndex();
    bool IsEmpty() const { return m_files.empty(); }

    void AddFile(const std::string& file) { m_files.push_back(file); }
    void SetDir(const std::string& dir) { m_dir = dir; }
    const std::string& GetDir() const { return m_dir; }
    const std::vector<std::string>& GetFiles() const { return m_files; }
    int32_t GetCurrent() const { return m_current; }

private:
    std::vector<std::string> m_files;
    std::string m_dir;
    int32_t m_current = 0;
};

// The music player. This base is the silent player; the real one overrides it.
class CMusic {
public:
    enum EPlayState : int32_t { MUSIC_STOPPED = 0, MUSIC_PLAYING = 1, MUSIC_PAUSED = 2 };

    CMusic() = default;
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;
    virtual ~CMusic() = default;

    // Keeps a copy of the files and the folder; the copy starts at index 0.
    void SetPlaylist(const CPlaylist& list);
    const CPlaylist& GetPlaylist() const { return m_playlist; }

    // Starts the file from its beginning; leaves the play state as it is.
    virtual bool PlayFile(const std::string& path);
    virtual bool Play();
    virtual bool Stop();
    virtual bool TogglePause();
    // Hundredths of a decibel, 0 full, -10000 silent.
    virtual bool SetVolumeLevel(int32_t level);
    // 0..1 on the curve level = int(float(sqrt(sqrt(x)) * 10000) - 10000).
    virtual bool SetVolume(float x);
    virtual int32_t GetVolume();
    virtual bool SetBalance(int32_t balance);
    virtual int32_t GetBalance();
    // True once after the file being played came to its end.
    virtual bool IsFinished();
    // The play list's next file (the second on a fresh list), or its first.
    virtual void PlayNext();
    virtual void PlayFirst();
    virtual bool IsPlaying();

    int32_t GetPlayState() const { return m_playState; }
    int32_t GetVolumeLevel() const { return m_volumeLevel; }

    // The level SetVolume gives for x.
    static int32_t VolumeCurve(float x);

protected:
    CPlaylist m_playlist;
    int32_t m_playState = MUSIC_STOPPED;
    int32_t m_volumeLevel = 0;
};

// The silent music player.
class CNullMusic : public CMusic {};

// The installed music player; installs a CNullMusic when none is. Never null.
CMusic* GetMusic();
// Installs the player (null removes it), deleting the previous one.
void SetMusic(std::unique_ptr<CMusic> player);
