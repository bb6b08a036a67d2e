#pragma once
// The music player on the mixer: one piece at a time, started from the play
// list or by path. The mixer's finished hook runs on its audio thread and
// fires on a halt too; it only raises a flag, and only for a natural end,
// which IsFinished takes on the program thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "system/Sound.h"

class CSdlMusic : public CMusic {
public:
    // Shares the mixer device with the sound player; without a device every
    // operation fails quietly (false).
    CSdlMusic();
    ~CSdlMusic() override;

    bool PlayFile(const std::string& path) override;
    bool Play() override;
    bool Stop() override;
    bool TogglePause() override;
    bool SetVolumeLevel(int32_t level) override;
    bool SetVolume(float x) override;
    int32_t GetVolume() override;
    bool SetBalance(int32_t balance) override;
    int32_t GetBalance() override;
    bool IsFinished() override;
    void PlayNext() override;
    void PlayFirst() override;
    bool IsPlaying() override;

    bool HasDevice() const { return m_device; }
    const std::string& GetLastFile() const { return m_lastFile; }

    // The hook the mixer calls when a piece ends (any thread).
    static void OnMusicFinished();

private:
    // Halts the piece without it counting as a natural end.
    void HaltQuietly();

    bool m_device = false;
    int32_t m_music = 0;      // the piece loaded, or 0
    bool m_sounding = false;  // the mixer plays or pauses the piece
    bool m_paused = false;
    int32_t m_balance = 0;
    std::string m_lastFile;

    static std::atomic<bool> s_halting;
    static std::atomic<bool> s_finished;
};
