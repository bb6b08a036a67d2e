/*
 * Moves the engine's user settings between memory and a keyed text file. Loading reads the file
 * first, then logs the machine report, then probes the graphics hardware. Reading and writing go
 * through the virtual member methods, so a derived class's keys travel in the same file. Numbers
 * are held to their ranges on reading, not on writing, and saving replaces the old file only once
 * the new one is complete.
 */
#include "settings/SystemSettings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "core/TextFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "system/MachineInfo.h"
#include "system/System.h"

namespace {

// The language value keywords by language number 1 to 13.
constexpr std::array<int32_t, 13> kLanguageKeywords = {
    KW_L_ENGLISH, KW_L_FRENCH,    KW_L_GERMAN, KW_L_POLISH,    KW_L_SPANISH,  KW_L_ITALIAN, KW_L_SWEDISH,
    KW_L_CZECH,   KW_L_HUNGARIAN, KW_L_DUTCH,  KW_L_PORTUGESE, KW_L_RUSSIAN, KW_L_FINNISH,
};

// The ranges a value from the file is held to before anything converts it:
// volumes are percentages, a negative master volume means no sound at all, and
// the speeds share the sliders' 0 to 100.
constexpr float kLowestMasterVolume = -1.0f;
constexpr float kLowestValue = 0.0f;
constexpr float kHighestValue = 100.0f;

// Reads a float value into the member, held to the range. A value that does
// not scan (or is no finite number) is recorded by the reader and leaves the
// member unchanged.
void ReadRangedFloat(CReader& reader, float& member, float lowest, float highest) {
    // The number goes through a copy, so the member never holds an unclamped value: a volume of
    // 150 arrives as 100, a master volume of -5 as -1.
    float value = member;
    if (!reader.ReadFloat(value)) return;
    member = std::clamp(value, lowest, highest);
}

}  // namespace

// ---------------------------------------------------------------------------
// CGuiSettings

CGuiSettings::CGuiSettings() { m_key.m_language = kFirstLanguage; }

int32_t CGuiSettings::LanguageKeyword(int32_t language) {
    // SetLanguage stores whatever number it is given, so the range is checked here before it
    // becomes a table index.
    if (language < kFirstLanguage || language > kLastLanguage) return TOKEN_NONE;
    return kLanguageKeywords[static_cast<size_t>(language - kFirstLanguage)];
}

int32_t CGuiSettings::LanguageFromKeyword(int32_t keywordId) {
    for (size_t i = 0; i < kLanguageKeywords.size(); ++i)
        if (kLanguageKeywords[i] == keywordId) return static_cast<int32_t>(i) + kFirstLanguage;
    // Language numbers start at 1, which leaves 0 free to mean no match.
    return 0;
}

void CGuiSettings::WriteMembers(CWriter& writer) const {
    const int32_t keyword = LanguageKeyword(m_key.m_language);
    // A language outside 1 to 13 writes no entry; a fresh object reading that file keeps the
    // constructor's language 1.
    if (keyword != TOKEN_NONE) writer.WriteKeyword(KW_LANGUAGE, keyword);
}

void CGuiSettings::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_LANGUAGE) {
        reader.SkipBlock();
        return;
    }
    // The language is a keyword in the file, not a number or string, so the token's type is what
    // identifies it.
    const int32_t language = LanguageFromKeyword(reader.GetValueToken().GetType());
    if (language != 0) {
        m_key.m_language = language;
    } else {
        // Some other word: the language stays, and nothing is recorded.
        reader.SkipBlock();
    }
}

// ---------------------------------------------------------------------------
// CSystemSettings

CSystemSettings::CSystemSettings() = default;

void CSystemSettings::Load() {
    Load(kFileName, GetSystem()->GetMachineInfo(), MeasureCpuSpeed);
}

void CSystemSettings::Load(const std::string& fileName, CMachineInfo& machineInfo,
                           const std::function<int32_t()>& measureCpuSpeed) {
    // The file must be read before the probe, which checks and corrects the values read. A missing
    // file is no error here: the members keep their present values and the later steps still run.
    ReadFile(fileName);
    LogMachineReport(machineInfo, measureCpuSpeed);
    m_graphics.ProbeHardware();
}

bool CSystemSettings::ReadFile(const std::string& fileName) {
    if (!GetSystem()->FileExists(fileName)) return false;
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CTextFile>(fileName, false)), "UNNAMED_SESSION");
    Read(reader);
    return true;
}

void CSystemSettings::Save() { Save(kFileName); }

void CSystemSettings::Save(const std::string& fileName) {
    GetSystem()->MakeWritable(fileName);
    const std::string target = ResolvePath(fileName);
    // The temporary file lies beside the target, because a rename cannot cross file systems.
    const std::string temporary = target + ".tmp";
    {
        // The inner scope destroys the writer before the rename, so the file is no longer held by
        // it when it takes the final name.
        CWriter writer(temporary, false, false, 0);
        // Called directly rather than through WriteObject, so the keys stand at the top level of
        // the file without an enclosing block.
        WriteMembers(writer);
        CFile& file = writer.GetFile();
        // Buffered output may fail only when flushed, as on a full disk, so this test has to come
        // before the old file is replaced.
        if (!file.Flush() || !file.IsGood()) {
            std::remove(temporary.c_str());
            throw CFileException(__LINE__, "systemsettings", "Could not write file: " + fileName);
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw CFileException(__LINE__, "systemsettings", "Could not replace file: " + fileName);
    }
}

void CSystemSettings::WriteMembers(CWriter& writer) const {
    writer.WriteObject(KW_GUI, m_gui);
    writer.WriteObject(KW_GRAPHICS, m_graphics);
    writer.WriteFloat(KW_SOUND_FX_VOLUME, m_soundFxVolume);
    writer.WriteFloat(KW_MUSIC_VOLUME, m_musicVolume);
    writer.WriteFloat(KW_SCROLL_SPEED, m_scrollSpeed);
    writer.WriteFloat(KW_CAMERA_ROTATION_SPEED, m_cameraRotationSpeed);
    writer.WriteFloat(KW_ZOOM_SPEED, m_zoomSpeed);
    writer.WriteFloat(KW_MOUSE_SPEED, m_mouseSpeed);
    writer.WriteFloat(KW_MASTER_VOLUME, m_masterVolume);
    writer.WriteFloat(KW_AMBIENT_VOLUME, m_ambientVolume);
}

void CSystemSettings::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_GUI: reader.ReadObject(m_gui); break;
        case KW_GRAPHICS: reader.ReadObject(m_graphics); break;
        // Only the master volume may go below zero. Its lower limit of -1 still lies under
        // kSilentMasterVolume (-0.01), so a clamped negative value keeps IsSoundOff true, while 0
        // does not switch sound off.
        case KW_MASTER_VOLUME: ReadRangedFloat(reader, m_masterVolume, kLowestMasterVolume, kHighestValue); break;
        case KW_SOUND_FX_VOLUME: ReadRangedFloat(reader, m_soundFxVolume, kLowestValue, kHighestValue); break;
        case KW_MUSIC_VOLUME: ReadRangedFloat(reader, m_musicVolume, kLowestValue, kHighestValue); break;
        case KW_AMBIENT_VOLUME: ReadRangedFloat(reader, m_ambientVolume, kLowestValue, kHighestValue); break;
        case KW_SCROLL_SPEED: ReadRangedFloat(reader, m_scrollSpeed, kLowestValue, kHighestValue); break;
        case KW_CAMERA_ROTATION_SPEED:
            ReadRangedFloat(reader, m_cameraRotationSpeed, kLowestValue, kHighestValue);
            break;
        case KW_ZOOM_SPEED: ReadRangedFloat(reader, m_zoomSpeed, kLowestValue, kHighestValue); break;
        case KW_MOUSE_SPEED: ReadRangedFloat(reader, m_mouseSpeed, kLowestValue, kHighestValue); break;
        default:
            // Keys nobody takes are passed over silently.
            reader.SkipBlock();
            break;
    }
}
