#pragma once
// What the widget tests share: a clock turned by hand that keeps the
// platform clock's Start / Reset / Stop rules (Stop keeps whole seconds),
// and a sound player that writes down what it was asked to play.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "system/Clock.h"
#include "system/Sound.h"

class CHandClock : public CClock {
public:
    explicit CHandClock(const double* now) : m_now(now) {}
    void Start() override {
        m_start = *m_now - m_kept;
        m_running = true;
    }
    void Reset() override {
        m_running = false;
        m_kept = 0.0;
    }
    void Stop() override {
        m_kept = std::floor(GetTime());
        m_running = false;
    }
    void Resume() override { Start(); }
    double GetTime() override { return m_running ? *m_now - m_start : m_kept; }
    bool IsRunning() override { return m_running; }

private:
    const double* m_now;
    double m_start = 0.0;
    double m_kept = 0.0;
    bool m_running = false;
};

class CSoundLog : public CSound {
public:
    void PlaySound(int32_t id) override { played.push_back(id); }
    bool IsPlaying(int32_t id) override { return playing && !played.empty() && played.back() == id; }
    std::vector<int32_t> Take() {
        std::vector<int32_t> taken;
        taken.swap(played);
        return taken;
    }
    std::vector<int32_t> played;
    bool playing = false;
};

// Installs a sound log and four named sounds for the test's life.
class CSoundLogScope {
public:
    CSoundLogScope() {
        auto sound = std::make_unique<CSoundLog>();
        log = sound.get();
        SetSound(std::move(sound));
        ClearSoundNames();
        RegisterSound("snd_over", 1);
        RegisterSound("snd_up", 2);
        RegisterSound("snd_down", 3);
        RegisterSound("snd_click", 4);
    }
    ~CSoundLogScope() {
        SetSound(nullptr);
        ClearSoundNames();
    }
    CSoundLog* log;
};
