#pragma once
// The sound-effect and music players the system object makes, and the silent
// players used when there is no audio device.
#include <cstdint>

class CSound {
public:
    virtual ~CSound() = default;
    virtual void PlaySound(int32_t id) = 0;
    virtual bool IsPlaying(int32_t id) = 0;
    virtual void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    // Hundredths of a decibel above silence: 10000 is full volume.
    int32_t GetVolume() const { return m_volume; }

protected:
    int32_t m_volume = 10000;
    bool m_enabled = true;
};

// The silent player.
class CNullSound : public CSound {
public:
    void PlaySound(int32_t) override {}
    bool IsPlaying(int32_t) override { return false; }
};

class CMusic {
public:
    virtual ~CMusic() = default;
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool IsPlaying() = 0;
};

// The silent music player.
class CNullMusic : public CMusic {
public:
    bool Play() override { return false; }
    bool Stop() override { return false; }
    bool IsPlaying() override { return false; }
};
