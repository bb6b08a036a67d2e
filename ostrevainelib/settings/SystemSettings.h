#pragma once
// The engine's part of the user settings file "settings.txt": the language,
// the graphics block, the volumes and the camera, scroll and mouse speeds.
// The game's settings derive from it and add their own keys; this class owns
// the file, reading it whole at start-up and writing it whole back.
#include <cstdint>
#include <functional>
#include <string>

#include "data/Persistent.h"
#include "settings/GraphicsSettings.h"
#include "text/TextVariantKey.h"

class CMachineInfo;

// The "gui" block: the language, kept as the first word of the key that
// selects a text's variant.
class CGuiSettings : public CPersistent {
public:
    static constexpr int32_t kFirstLanguage = 1;
    static constexpr int32_t kLastLanguage = 13;

    CGuiSettings();

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    int32_t GetLanguage() const { return m_key.m_language; }
    void SetLanguage(int32_t language) { m_key.m_language = language; }
    const STextVariantKey& GetTextVariantKey() const { return m_key; }

    // The value keyword of a language number 1 to 13, else TOKEN_NONE.
    static int32_t LanguageKeyword(int32_t language);
    // The number of a language value keyword, else 0.
    static int32_t LanguageFromKeyword(int32_t keywordId);

private:
    STextVariantKey m_key;
};

class CSystemSettings : public CPersistent {
public:
    static constexpr const char* kFileName = "settings.txt";
    // Below this master volume sound and music are switched off.
    static constexpr float kSilentMasterVolume = -0.01f;

    CSystemSettings();

    // Reads "settings.txt" when it exists, writes the machine report and lets
    // the graphics settings probe the hardware.
    void Load();
    // The same with the file, the machine facts and the processor-speed
    // measure given.
    void Load(const std::string& fileName, CMachineInfo& machineInfo, const std::function<int32_t()>& measureCpuSpeed);
    // Reads the named file, if it exists, into this object (the most derived
    // class's keys included); true when the file was there.
    bool ReadFile(const std::string& fileName);

    // Writes "settings.txt" whole. The file is first written under a
    // temporary name and then renamed over the old one, so a failure part way
    // leaves the previous file intact. A file that cannot be written raises
    // CFileException.
    void Save();
    void Save(const std::string& fileName);

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    CGraphicsSettings& GetGraphicsSettings() { return m_graphics; }
    const CGraphicsSettings& GetGraphicsSettings() const { return m_graphics; }
    CGuiSettings& GetGuiSettings() { return m_gui; }
    const CGuiSettings& GetGuiSettings() const { return m_gui; }
    int32_t GetLanguage() const { return m_gui.GetLanguage(); }
    void SetLanguage(int32_t language) { m_gui.SetLanguage(language); }

    float GetMasterVolume() const { return m_masterVolume; }
    void SetMasterVolume(float v) { m_masterVolume = v; }
    float GetSoundFxVolume() const { return m_soundFxVolume; }
    void SetSoundFxVolume(float v) { m_soundFxVolume = v; }
    float GetMusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(float v) { m_musicVolume = v; }
    float GetAmbientVolume() const { return m_ambientVolume; }
    void SetAmbientVolume(float v) { m_ambientVolume = v; }
    float GetScrollSpeed() const { return m_scrollSpeed; }
    void SetScrollSpeed(float v) { m_scrollSpeed = v; }
    float GetCameraRotationSpeed() const { return m_cameraRotationSpeed; }
    void SetCameraRotationSpeed(float v) { m_cameraRotationSpeed = v; }
    float GetZoomSpeed() const { return m_zoomSpeed; }
    void SetZoomSpeed(float v) { m_zoomSpeed = v; }
    float GetMouseSpeed() const { return m_mouseSpeed; }
    void SetMouseSpeed(float v) { m_mouseSpeed = v; }
    // True when the master volume asks for no sound and no music at all.
    bool IsSoundOff() const { return m_masterVolume < kSilentMasterVolume; }

    // The active mod's name; not part of the file.
    const std::string& GetModName() const { return m_modName; }
    void SetModName(const std::string& name) { m_modName = name; }

private:
    CGraphicsSettings m_graphics;
    CGuiSettings m_gui;
    float m_masterVolume = 100.0f;
    float m_soundFxVolume = 100.0f;
    float m_musicVolume = 100.0f;
    float m_ambientVolume = 50.0f;
    float m_scrollSpeed = 50.0f;
    float m_cameraRotationSpeed = 50.0f;
    float m_zoomSpeed = 50.0f;
    float m_mouseSpeed = 50.0f;
    std::string m_modName;
};
