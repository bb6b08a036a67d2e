/*
 * Turns sound list entries into loaded, registered sounds. ReadEntries builds one configurator per
 * entry from its key, and ReadObject feeds the block's keys to ReadToken, which stores them in the
 * members. OnReadDone then passes those values to the player. The game's variant changes only how
 * the file path is formed, so loading is shared by both.
 */
#include "sound/SoundConfigurator.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/DataFolders.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/System.h"

void CSoundConfigurator::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FILE: reader.ReadString(m_file); break;
        case KW_PITCH: reader.ReadInt(m_pitch); break;
        case KW_PAN: reader.ReadInt(m_pan); break;
        case KW_VOICETYPE: {
            std::string word;
            // Any word other than "single" selects multiple voices, which is also the default when
            // the key is absent.
            if (reader.ReadString(word)) m_multiVoice = word != "single";
            break;
        }
        case KW_VOLUME: reader.ReadInt(m_volume); break;
        default: CPersistent::ReadToken(reader, keyId); break;
    }
}

void CSoundConfigurator::OnReadDone() {
    CSound* player = GetSound();
    // The id is taken before the counter advances, so loading, registration and the settings below
    // all address the same sound.
    const int32_t id = GetSoundCounter();
    player->LoadSound(id, m_file, m_multiVoice);
    RegisterSound(m_name, id);
    player->SetSoundVolume(static_cast<float>(m_volume), id);
    if (m_pitch != -1) player->SetFrequency(id, m_pitch);
    if (m_pan != 0) player->SetPan(id, m_pan);
    const int32_t counter = AdvanceSoundCounter();
    LogLine(LOG_KERNEL_DEBUG, "sound", 0) << "Loaded sound " << m_file << " " << counter << " " << m_volume << "\n";
}

void CKT7SoundConfigurator::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_FILE) {
        CSoundConfigurator::ReadToken(reader, keyId);
        return;
    }
    // Without directory settings the folder falls back to "sound", so click.wav becomes
    // sound/click.wav.
    const CDirectorySettings* folders = GetDirectorySettings();
    const int32_t folder = CDirectorySettings::FOLDER_SOUND;
    const std::string modPath = folders ? folders->GetModFolderPath(folder) : std::string();
    const int32_t mode = folders ? folders->GetFolderMode(folder) : CDirectorySettings::MODE_UNTOUCHED;
    std::string base = folders ? folders->GetFolderName(folder) : std::string("sound");
    if (mode == CDirectorySettings::MODE_REPLACE) base = modPath;

    std::string name;
    reader.ReadString(name);
    // In extend mode the mod's file wins only if it exists; otherwise the base folder is used. In
    // replace mode base is already the mod's path, with no check for the file.
    if (mode == CDirectorySettings::MODE_EXTEND && GetSystem()->FileExists(modPath + "//" + name))
        m_file = modPath + "/" + name;
    else
        m_file = base + "/" + name;
}

namespace {
template <class TConfigurator>
void ReadEntries(CReader& reader) {
    while (!reader.AtEndOfFile()) {
        // A failed read only skips this round; the loop ends at the end of the file.
        if (!reader.NextToken()) continue;
        // An entry that is no block is recorded by the read and loads nothing.
        TConfigurator configurator(reader.GetKeyToken().GetString());
        reader.ReadObject(configurator);
    }
}
}  // namespace

void ReadSoundList(CReader& reader) { ReadEntries<CSoundConfigurator>(reader); }
void ReadGameSoundList(CReader& reader) { ReadEntries<CKT7SoundConfigurator>(reader); }
