#pragma once
// The sound list: entries "<name> = { file = ... pitch = ... pan = ...
// voicetype = ... volume = ... }", one per sound effect. Each entry is read by
// a configurator which, once its block has been read without errors, loads
// the file into the installed sound player under the next sound id, registers
// the name and applies the volume, pitch and pan.
#include <cstdint>
#include <string>

#include "data/Persistent.h"

class CReader;

// The engine's configurator: the file is taken as written.
class CSoundConfigurator : public CPersistent {
public:
    explicit CSoundConfigurator(std::string name) : m_name(std::move(name)) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    // Load, register, volume, pitch and pan; advances the sound counter and
    // logs "Loaded sound <file> <counter> <volume>".
    void OnReadDone() override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetFile() const { return m_file; }
    int32_t GetPitch() const { return m_pitch; }
    int32_t GetPan() const { return m_pan; }
    bool IsMultiVoice() const { return m_multiVoice; }
    int32_t GetVolume() const { return m_volume; }

protected:
    std::string m_name;
    std::string m_file;
    int32_t m_pitch = -1;  // -1: not given
    int32_t m_pan = 0;     // 0: not given
    bool m_multiVoice = true;
    int32_t m_volume = 1;
};

// The game's configurator: the file is found in the sound data folder, or in
// the active mod's copy of it.
class CKT7SoundConfigurator : public CSoundConfigurator {
public:
    using CSoundConfigurator::CSoundConfigurator;
    void ReadToken(CReader& reader, int32_t keyId) override;
};

// Reads every entry of the list, with the engine's or the game's configurator.
void ReadSoundList(CReader& reader);
void ReadGameSoundList(CReader& reader);
