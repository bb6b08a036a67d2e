/*
 * Picks the music and sound players, fills the sound player from the sound list and takes both
 * down again. StartSound comes before LoadSoundEffects, because the effects go into the player it
 * installed. StopSound removes the players together with the names registered for them.
 */
#include "main/StartSound.h"

#include <memory>

#include "core/Exception.h"
#include "core/Path.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "settings/SystemSettings.h"
#include "sound/SoundConfigurator.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {
constexpr const char* kSoundList = "interface\\sound.sfx";
}

void StartSound(float masterVolume, bool silent) {
    LogLine(LOG_KERNEL_RELEASE, "kt7application", 0) << "Sound...\n";
    if (silent) {
        SetMusic(std::make_unique<CNullMusic>());
        SetSound(std::make_unique<CNullSound>());
        return;
    }
    // A volume of 0 still gets the system's players; one below the threshold, such as -1, gets the
    // silent ones.
    if (masterVolume < CSystemSettings::kSilentMasterVolume) {
        LogLine(LOG_SETUP, "kt7application", 0)
            << "Sound disabled (mastervolume is set to a negative value in settings.txt).\n";
        SetMusic(std::make_unique<CNullMusic>());
        SetSound(std::make_unique<CNullSound>());
        return;
    }
    SetMusic(GetSystem()->CreateMusic());
    // The system hands out the silent player when the device failed.
    std::unique_ptr<CSound> sound = GetSystem()->CreateSound();
    // The player's type is the sign of a missing device; the silent player is still installed, so
    // start-up goes on.
    if (dynamic_cast<CNullSound*>(sound.get()))
        LogLine(LOG_SETUP, "kt7application", 0) << "Failed to initialize sound. Sound card not installed.\n";
    SetSound(std::move(sound));
}

void LoadSoundEffects() {
    const std::string path = ResolvePath(kSoundList);
    if (!GetSystem()->FileExists(kSoundList)) {
        LogLine(LOG_ERROR, "kt7application", 0) << "Could not open " << path << "\n";
        return;
    }
    std::unique_ptr<CReader> reader;
    // Opening can fail even after the check above. Only the making of the reader is guarded: an
    // exception while the list is read passes to the caller.
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CException&) {
        LogLine(LOG_ERROR, "kt7application", 0) << "Could not open " << path << "\n";
        return;
    }
    ReadGameSoundList(*reader);
}

void StopSound() {
    SetSound(nullptr);
    SetMusic(nullptr);
    // The names point at slots of the player just removed; a later start
    // registers them afresh.
    ClearSoundNames();
}
