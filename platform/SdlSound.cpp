#include "platform/SdlSound.h"

#include <algorithm>
#include <cmath>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "platform/AudioBackend.h"
#include "platform/WaveFile.h"
#include "system/Log.h"
#include "system/System.h"

namespace {
// A level from any computed value: not a number counts as silence.
int64_t ClampLevel(double value) {
    if (!(value >= -10000.0)) return -10000;
    if (value > 0.0) return 0;
    return static_cast<int64_t>(value);
}
}  // namespace

CSdlSound::CSdlSound() : m_slots(kMaxSlots) {
    m_idToSlot.fill(-1);
    LogLine(LOG_KERNEL_RELEASE, "sound", 0) << "Init DirectSound\n";
    const bool open = AcquireMixerDevice();
    LogLine(LOG_KERNEL_RELEASE, "sound", 0) << "Sound initialised with result " << (open ? 0 : -1) << "\n";
    if (!open) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Failed to initialise sound \n";
        throw CSoundException(__LINE__, "sound", "Sound initialization failed");
    }
    m_channels.resize(static_cast<size_t>(GetAudioBackend().AllocateChannels(kInitialChannels)));
    LogLine(LOG_KERNEL_RELEASE, "sound", 0) << "Sound Init Done\n";
}

CSdlSound::~CSdlSound() {
    CAudioBackend& backend = GetAudioBackend();
    for (SSlot& slot : m_slots)
        if (slot.chunk) backend.FreeChunk(slot.chunk);
    ReleaseMixerDevice();
}

CSdlSound::SSlot* CSdlSound::SlotOf(int32_t id) {
    return const_cast<SSlot*>(static_cast<const CSdlSound*>(this)->SlotOf(id));
}

const CSdlSound::SSlot* CSdlSound::SlotOf(int32_t id) const {
    if (id < 0 || id >= kMaxSoundIds) return nullptr;
    const int32_t slot = m_idToSlot[static_cast<size_t>(id)];
    if (slot < 0) return nullptr;
    const SSlot& s = m_slots[static_cast<size_t>(slot)];
    return s.chunk && !s.voices.empty() ? &s : nullptr;
}

const CSdlSound::SVoice* CSdlSound::VoiceOf(int32_t id, int32_t voice) const {
    const SSlot* slot = SlotOf(id);
    if (!slot || voice < 0 || static_cast<size_t>(voice) >= slot->voices.size()) return nullptr;
    return &slot->voices[static_cast<size_t>(voice)];
}

int32_t CSdlSound::GetSlotOf(int32_t id) const {
    return SlotOf(id) ? m_idToSlot[static_cast<size_t>(id)] : -1;
}
int32_t CSdlSound::GetVoiceCount(int32_t id) const {
    const SSlot* slot = SlotOf(id);
    return slot ? static_cast<int32_t>(slot->voices.size()) : 0;
}
int32_t CSdlSound::GetVoiceState(int32_t id, int32_t voice) const {
    const SVoice* v = VoiceOf(id, voice);
    return v ? v->state : -1;
}
int32_t CSdlSound::GetVoiceLevel(int32_t id, int32_t voice) const {
    const SVoice* v = VoiceOf(id, voice);
    return v ? v->level : 0;
}
float CSdlSound::GetVoiceFactor(int32_t id, int32_t voice) const {
    const SVoice* v = VoiceOf(id, voice);
    return v ? v->factor : 0.0f;
}
int32_t CSdlSound::GetVoiceChannel(int32_t id, int32_t voice) const {
    const SVoice* v = VoiceOf(id, voice);
    return v ? v->channel : -1;
}
int32_t CSdlSound::GetChunkOf(int32_t id) const {
    const SSlot* slot = SlotOf(id);
    return slot ? slot->chunk : 0;
}
size_t CSdlSound::GetFadeCount() const {
    return static_cast<size_t>(std::count_if(m_fades.begin(), m_fades.end(), [](const SFade& f) { return !f.removed; }));
}

// --- channels -------------------------------------------------------------------

bool CSdlSound::IsSounding(const SVoice& voice) {
    return voice.channel >= 0 && !voice.heldPaused && GetAudioBackend().IsChannelPlaying(voice.channel);
}

void CSdlSound::SetVoiceLevel(SVoice& voice, int64_t level) {
    voice.level = static_cast<int32_t>(std::clamp<int64_t>(level, -10000, 0));
    if (voice.channel >= 0) GetAudioBackend().SetChannelVolume(voice.channel, MixerVolumeForLevel(voice.level));
}

void CSdlSound::ReleaseChannel(SVoice& voice) {
    if (voice.channel < 0) return;
    GetAudioBackend().HaltChannel(voice.channel);
    m_channels[static_cast<size_t>(voice.channel)] = SOwner{};
    voice.channel = -1;
    voice.heldPaused = false;
}

int32_t CSdlSound::BorrowChannel(int32_t slot, int32_t voice) {
    SVoice& self = m_slots[static_cast<size_t>(slot)].voices[static_cast<size_t>(voice)];
    if (self.channel >= 0) {
        self.heldPaused = false;
        return self.channel;
    }
    CAudioBackend& backend = GetAudioBackend();
    int32_t found = -1;
    for (size_t c = 0; c < m_channels.size() && found < 0; ++c) {
        SOwner& owner = m_channels[c];
        if (owner.slot < 0) {
            found = static_cast<int32_t>(c);
            break;
        }
        // A channel whose voice has finished goes back to the pool.
        SVoice& other = m_slots[static_cast<size_t>(owner.slot)].voices[static_cast<size_t>(owner.voice)];
        if (!other.heldPaused && !backend.IsChannelPlaying(static_cast<int32_t>(c))) {
            other.channel = -1;
            owner = SOwner{};
            found = static_cast<int32_t>(c);
        }
    }
    if (found < 0) {
        const auto held = static_cast<int32_t>(m_channels.size());
        if (held >= kMaxChannels) {
            LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "No mixer channel free for sound " << slot << "\n";
            return -1;
        }
        const int32_t grown = backend.AllocateChannels(std::min(kMaxChannels, std::max(1, held * 2)));
        if (grown <= held) return -1;
        m_channels.resize(static_cast<size_t>(grown));
        found = held;
    }
    m_channels[static_cast<size_t>(found)] = SOwner{slot, voice};
    self.channel = found;
    self.heldPaused = false;
    return found;
}

void CSdlSound::StartVoice(int32_t slot, int32_t voice, int32_t loops) {
    const int32_t channel = BorrowChannel(slot, voice);
    if (channel < 0) return;
    SSlot& s = m_slots[static_cast<size_t>(slot)];
    const SVoice& v = s.voices[static_cast<size_t>(voice)];
    CAudioBackend& backend = GetAudioBackend();
    // A borrowed channel carries the last voice's settings: set all of them.
    backend.SetChannelVolume(channel, MixerVolumeForLevel(v.level));
    uint8_t left = 255;
    uint8_t right = 255;
    MixerPanningForPan(v.pan, left, right);
    backend.SetChannelPanning(channel, left, right);
    backend.PlayChannel(channel, s.chunk, loops);
}

// --- loading --------------------------------------------------------------------

std::shared_ptr<const SWave> CSdlSound::ReadWave(const std::string& file) {
    if (!GetSystem()->FileExists(file)) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Couldn't load file: " << file << "\n";
        return nullptr;
    }
    CBlob bytes;
    try {
        CDiscFile disc(file, false);
        disc.ReadAll(bytes);
    } catch (const CFileException&) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Couldn't load file: " << file << "\n";
        return nullptr;
    }
    auto wave = std::make_shared<SWave>();
    std::string reason;
    if (!ParseWave(bytes.GetData(), bytes.GetSize(), *wave, reason)) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Bad wave file: " << file << " (" << reason << ")\n";
        return nullptr;
    }
    return wave;
}

bool CSdlSound::LoadSound(int32_t id, const std::string& file, bool multiVoice) {
    if (id < 0 || id >= kMaxSoundIds) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Too many sounds, not loaded: " << file << " (id " << id << ")\n";
        return false;
    }
    if (m_slotCount >= kMaxSlots) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "No sound slot left, not loaded: " << file << "\n";
        return false;
    }
    CAudioBackend& backend = GetAudioBackend();
    SSlot& slot = m_slots[static_cast<size_t>(m_slotCount)];
    // A file loaded before is shared, not read again.
    int32_t chunk = 0;
    std::shared_ptr<const SWave> wave;
    for (int32_t i = 0; i < m_slotCount && !chunk; ++i) {
        const SSlot& other = m_slots[static_cast<size_t>(i)];
        if (other.chunk && other.file == file) {
            chunk = backend.DuplicateChunk(other.chunk);
            wave = other.wave;
        }
    }
    slot.file = file;
    if (!chunk) {
        wave = ReadWave(file);
        if (!wave) return false;
        chunk = backend.LoadChunk(BuildWave(*wave));
        if (!chunk) {
            LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Couldn't load file: " << file << "\n";
            return false;
        }
    }
    slot.chunk = chunk;
    slot.wave = std::move(wave);
    slot.voices.assign(multiVoice ? kVoicesPerSound : 1, SVoice{});
    m_idToSlot[static_cast<size_t>(id)] = m_slotCount++;
    return true;
}

void CSdlSound::UnloadSound(int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    for (SVoice& voice : slot->voices) ReleaseChannel(voice);
    GetAudioBackend().FreeChunk(slot->chunk);
    slot->chunk = 0;
    slot->wave.reset();
    slot->voices.clear();
    RemoveFades(id);
}

// --- playing --------------------------------------------------------------------

void CSdlSound::Play(int32_t id, bool loop, int32_t volume, int32_t) {
    if (!m_enabled) return;
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    if (slot->voices[0].state == STATE_FADING) Stop(id);

    // The first voice that is not sounding; the first voice when all are.
    size_t chosen = 0;
    if (slot->voices.size() > 1) {
        for (size_t i = 0; i < slot->voices.size(); ++i) {
            if (!IsSounding(slot->voices[i])) {
                chosen = i;
                break;
            }
        }
    }
    SVoice& voice = slot->voices[chosen];
    // The channel gets the level when the voice starts on it. The product is
    // truncated before the offset: truncating the negative difference would
    // round a level such as -3999.9998 up to -3999.
    const float product = voice.factor * static_cast<float>(volume);
    voice.level = static_cast<int32_t>(ClampLevel(std::trunc(static_cast<double>(product)) - 10000.0));
    voice.loop = loop;
    voice.state = STATE_PLAYING;
    StartVoice(m_idToSlot[static_cast<size_t>(id)], static_cast<int32_t>(chosen), loop ? -1 : 0);
    RemoveFades(id);
}

void CSdlSound::PlaySound(int32_t id) { Play(id, false, m_volume, 128); }

void CSdlSound::Stop(int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    // The states stay as they are.
    for (SVoice& voice : slot->voices) ReleaseChannel(voice);
    RemoveFades(id);
}

void CSdlSound::FadeOut(int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    m_fades.push_back(SFade{id, false});
    for (SVoice& voice : slot->voices) voice.state = STATE_FADING;
}

void CSdlSound::Pause(int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    for (SVoice& voice : slot->voices) {
        if (IsSounding(voice)) {
            GetAudioBackend().PauseChannel(voice.channel);
            voice.heldPaused = true;
            voice.state = STATE_PAUSED;
        } else {
            voice.state = STATE_STOPPED;
        }
    }
    RemoveFades(id);
}

void CSdlSound::Resume(int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    const int32_t slotIndex = m_idToSlot[static_cast<size_t>(id)];
    CAudioBackend& backend = GetAudioBackend();
    auto resumeVoice = [&](size_t index, bool looping) {
        SVoice& voice = slot->voices[index];
        if (voice.heldPaused && voice.channel >= 0 && looping == voice.loop) {
            // Carries on from where it stopped.
            voice.heldPaused = false;
            backend.ResumeChannel(voice.channel);
        } else if (!IsSounding(voice)) {
            // A halted channel keeps no position: the voice starts again.
            StartVoice(slotIndex, static_cast<int32_t>(index), looping ? -1 : 0);
        }
    };
    if (slot->voices.size() > 1) {
        for (size_t i = 0; i < slot->voices.size(); ++i)
            if (slot->voices[i].state == STATE_PAUSED) resumeVoice(i, slot->voices[i].loop);
    } else {
        const SVoice& voice = slot->voices[0];
        resumeVoice(0, voice.loop && voice.state == STATE_PAUSED);
    }
}

void CSdlSound::SetFrequency(int32_t id, int32_t hertz) {
    SSlot* slot = SlotOf(id);
    if (!slot || !slot->wave) return;
    hertz = std::clamp(hertz, 100, 200000);
    // The mixer plays every chunk at the device's rate: a chunk converted as
    // if recorded at the new rate sounds at that frequency.
    CAudioBackend& backend = GetAudioBackend();
    const int32_t chunk = backend.LoadChunk(BuildWave(*slot->wave, static_cast<uint32_t>(hertz)));
    if (!chunk) return;
    for (SVoice& voice : slot->voices) ReleaseChannel(voice);
    backend.FreeChunk(slot->chunk);
    slot->chunk = chunk;
}

void CSdlSound::SetPan(int32_t id, int32_t pan) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    pan = std::clamp(pan, -10000, 10000);
    uint8_t left = 255;
    uint8_t right = 255;
    MixerPanningForPan(pan, left, right);
    for (SVoice& voice : slot->voices) {
        voice.pan = pan;
        if (voice.channel >= 0) GetAudioBackend().SetChannelPanning(voice.channel, left, right);
    }
}

// --- volumes --------------------------------------------------------------------

void CSdlSound::SetMasterVolumeFraction(float x) {
    const double root = x > 0.0f ? std::sqrt(static_cast<double>(x)) * 100.0 : 0.0;
    SetMasterVolume(static_cast<int32_t>(std::min(root, 1.0e6)));
}

void CSdlSound::SetMasterVolume(int32_t n) {
    m_volume = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(n) * 100, INT32_MIN, INT32_MAX));
    for (int32_t id = 0; id < kMaxSoundIds; ++id)
        if (SlotOf(id)) SetVolume(id, m_volume);
}

void CSdlSound::SetVolume(int32_t id, int32_t v) {
    SSlot* slot = SlotOf(id);
    if (!slot || !IsPlaying(id)) return;
    v = std::clamp(v, 0, kFullVolume);
    for (SVoice& voice : slot->voices) SetVoiceLevel(voice, v - 10000);
}

void CSdlSound::SetEffectsVolume(float x) {
    const float f = std::min(2.0f * x, 1.0f);
    for (int32_t id = 0; id < kMaxSoundIds; ++id)
        if (SlotOf(id) && !IsPlaying(id)) SetSoundVolume(f, id);
}

void CSdlSound::SetSoundVolume(float factor, int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return;
    for (SVoice& voice : slot->voices) voice.factor = factor;
    if (slot->voices.size() > 1) {
        SVoice& first = slot->voices[0];
        SetVoiceLevel(first, ClampLevel(static_cast<double>(first.level) * factor));
    }
}

bool CSdlSound::IsPlaying(int32_t id) {
    SSlot* slot = SlotOf(id);
    if (!slot) return false;
    return std::any_of(slot->voices.begin(), slot->voices.end(), [this](const SVoice& v) { return IsSounding(v); });
}

bool CSdlSound::IsFading(int32_t id) {
    const SSlot* slot = SlotOf(id);
    return slot && slot->voices[0].state == STATE_FADING;
}

void CSdlSound::SetEnabled(bool on) {
    m_enabled = on;
    if (!on)
        for (int32_t id = 0; id < kMaxSoundIds; ++id)
            if (SlotOf(id)) Stop(id);
}

// --- fading ---------------------------------------------------------------------

void CSdlSound::RemoveFades(int32_t id) {
    for (auto it = m_fades.begin(); it != m_fades.end();) {
        if (it->id != id) {
            ++it;
        } else if (m_walkingFades) {
            (it++)->removed = true;
        } else {
            it = m_fades.erase(it);
        }
    }
}

void CSdlSound::Update(double time) {
    // A full fade, from 0 down to -10000, takes three seconds. A time that
    // runs backwards or leaps far must not overflow the step.
    const double raw = (time - m_lastTime) * 10000.0 / 3.0;
    const int64_t step = raw >= 1.0e9 ? 1000000000 : (raw <= -1.0e9 ? -1000000000 : static_cast<int64_t>(raw));
    m_lastTime = time;

    m_walkingFades = true;
    for (SFade& fade : m_fades) {
        if (fade.removed) continue;
        const SSlot* slot = SlotOf(fade.id);
        if (!slot) {
            fade.removed = true;
            continue;
        }
        const int64_t next = slot->voices[0].level - step + 10000;
        if (next > 0)
            SetVolume(fade.id, static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
        else
            Stop(fade.id);
    }
    m_walkingFades = false;
    m_fades.remove_if([](const SFade& f) { return f.removed; });
}
