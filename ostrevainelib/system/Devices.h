#pragma once
// The input and audio devices the system object makes. Until real devices are
// plugged in, the factories hand out the placeholders below, which answer
// neutrally to everything.
#include <cstdint>

class CKeyboard {
public:
    virtual ~CKeyboard() = default;
    virtual void Update() = 0;
    // The key went down since the last update.
    virtual bool WasPressed(int32_t key) = 0;
    // The key is held.
    virtual bool IsDown(int32_t key) = 0;
};

// Reports no keys.
class CNullKeyboard : public CKeyboard {
public:
    void Update() override {}
    bool WasPressed(int32_t) override { return false; }
    bool IsDown(int32_t) override { return false; }
};

class CMouse {
public:
    virtual ~CMouse() = default;
    // True when the mouse moved.
    virtual bool Update() = 0;
    virtual bool IsLeftDown() = 0;
    virtual bool IsRightDown() = 0;
    virtual bool IsMiddleDown() = 0;
};

// A mouse without a device: never moves, no button is held.
class CNullMouse : public CMouse {
public:
    bool Update() override { return false; }
    bool IsLeftDown() override { return false; }
    bool IsRightDown() override { return false; }
    bool IsMiddleDown() override { return false; }
};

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
