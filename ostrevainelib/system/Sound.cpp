/*
 * Supplies the silent base behaviour of the sound and music players, keeps the one installed
 * player of each kind, and maps sound names to ids. GetSound and GetMusic create a null player on
 * first need, so callers always get an object, and SetSound and SetMusic replace it. Names are
 * registered once and then looked up by FindSound until ClearSoundNames empties the table. Play
 * lists step through their files in a ring, and VolumeCurve turns a volume fraction into a player
 * level.
 */
#include "system/Sound.h"

#include <cmath>
#include <cstdlib>
#include <deque>

#include "core/Ternary.h"
#include "system/Log.h"

// --- the silent sound player -------------------------------------------------

bool CSound::LoadSound(int32_t, const std::string&, bool) { return false; }
void CSound::UnloadSound(int32_t) {}
void CSound::Play(int32_t, bool, int32_t, int32_t) {}
void CSound::PlaySound(int32_t) {}
void CSound::Stop(int32_t) {}
void CSound::FadeOut(int32_t) {}
void CSound::Pause(int32_t) {}
void CSound::Resume(int32_t) {}
void CSound::SetFrequency(int32_t, int32_t) {}
void CSound::SetPan(int32_t, int32_t) {}
void CSound::SetMasterVolumeFraction(float) {}
void CSound::SetMasterVolume(int32_t) {}
void CSound::SetVolume(int32_t, int32_t) {}
void CSound::SetEffectsVolume(float) {}
void CSound::SetSoundVolume(float, int32_t) {}
bool CSound::IsPlaying(int32_t) { return false; }
bool CSound::IsFading(int32_t) { return false; }
void CSound::Update(double) {}

// The choice among several sounds is no game result: the C library's
// generator is good enough and keeps the game's stream untouched.
void CSound::PlayOneOf(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    // Each position is about equally likely, so an id passed twice is chosen about twice as often.
    // The shorter overloads work the same way.
    const int32_t ids[] = {a, b, c, d, e};
    PlaySound(ids[std::rand() % 5]);
}
void CSound::PlayOneOf(int32_t a, int32_t b, int32_t c, int32_t d) {
    const int32_t ids[] = {a, b, c, d};
    PlaySound(ids[std::rand() % 4]);
}
void CSound::PlayOneOf(int32_t a, int32_t b, int32_t c) {
    const int32_t ids[] = {a, b, c};
    PlaySound(ids[std::rand() % 3]);
}
void CSound::PlayOneOf(int32_t a, int32_t b) {
    const int32_t ids[] = {a, b};
    PlaySound(ids[std::rand() % 2]);
}

// --- the installed players -----------------------------------------------------

namespace {
std::unique_ptr<CSound>& SoundHolder() {
    static std::unique_ptr<CSound> held;
    return held;
}
std::unique_ptr<CMusic>& MusicHolder() {
    static std::unique_ptr<CMusic> held;
    return held;
}

// The table stores pointers into ids, so both have to be filled and cleared together.
struct SSoundNames {
    CTernary<const int32_t> table;
    std::deque<int32_t> ids;  // the values the table points at; never move
    int32_t counter = 0;
};
SSoundNames& SoundNames() {
    static SSoundNames names;
    return names;
}
}  // namespace

// The pointer stays owned by the holder and is dead once SetSound installs another player. After
// SetSound with null, the next call here creates a new null player.
CSound* GetSound() {
    auto& held = SoundHolder();
    if (!held) held = std::make_unique<CNullSound>();
    return held.get();
}

void SetSound(std::unique_ptr<CSound> player) {
    auto& held = SoundHolder();
    // Equal pointers mean that both are null or that the caller wrapped the installed player a
    // second time. Releasing the argument keeps its destructor from deleting the player still
    // held.
    if (held.get() == player.get()) {
        player.release();
        return;
    }
    // The old player goes first: a device it holds is free before anyone
    // else needs it.
    held.reset();
    held = std::move(player);
}

CMusic* GetMusic() {
    auto& held = MusicHolder();
    if (!held) held = std::make_unique<CNullMusic>();
    return held.get();
}

void SetMusic(std::unique_ptr<CMusic> player) {
    auto& held = MusicHolder();
    if (held.get() == player.get()) {
        player.release();
        return;
    }
    // Same order as in SetSound: the old player is destroyed before the new one is installed.
    held.reset();
    held = std::move(player);
}

void RegisterSound(const std::string& name, int32_t id) {
    SSoundNames& names = SoundNames();
    // The first registration of a name wins; a later one is logged and its id ignored.
    if (names.table.Find(name)) {
        LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Duplicate sound: " << name << "\n";
        return;
    }
    // The id is stored first because the table needs its final address. A deque keeps its elements
    // in place when it grows at the end, where a vector could move them and leave the table's
    // pointers dangling.
    names.ids.push_back(id);
    names.table.Add(name, &names.ids.back());
}

int32_t FindSound(const std::string& name, bool logMissing) {
    if (const int32_t* id = SoundNames().table.Find(name)) return *id;
    if (logMissing) LogLine(LOG_OSTREVAINE_ERROR, "sound", 0) << "Sound " << name << " not found.\n";
    // -1 marks an unknown name, whether or not the miss is logged.
    return -1;
}

int32_t GetSoundCounter() { return SoundNames().counter; }
// Returns the value after the increment, so the first call after ClearSoundNames gives 1.
int32_t AdvanceSoundCounter() { return ++SoundNames().counter; }

void ClearSoundNames() {
    SSoundNames& names = SoundNames();
    // The table goes first, so it never points at ids already freed.
    names.table.Clear();
    names.ids.clear();
    names.counter = 0;
}

// --- play lists ------------------------------------------------------------------

std::string CPlaylist::GetFile(int32_t i) const {
    // An index outside the list gives an empty string. The folder and file name are joined as they
    // are, with no separator added.
    if (i < 0 || static_cast<size_t>(i) >= m_files.size()) return {};
    return m_dir + m_files[static_cast<size_t>(i)];
}

int32_t CPlaylist::NextIndex() {
    ++m_current;
    // Wraps to the start: with three files, index 2 is followed by 0. An empty list also gives 0,
    // for which GetFile returns an empty string.
    if (m_current < 0 || static_cast<size_t>(m_current) >= m_files.size()) m_current = 0;
    return m_current;
}

// --- the silent music player -----------------------------------------------------

void CMusic::SetPlaylist(const CPlaylist& list) {
    // Built in a local first, so passing the player's own play list still works. Only the folder
    // and the files are taken over, not the position in the given list.
    CPlaylist copy;
    copy.SetDir(list.GetDir());
    for (const std::string& file : list.GetFiles()) copy.AddFile(file);
    m_playlist = std::move(copy);
}

bool CMusic::PlayFile(const std::string&) { return false; }
bool CMusic::Play() { return false; }
bool CMusic::Stop() { return false; }
bool CMusic::TogglePause() { return false; }
bool CMusic::SetVolumeLevel(int32_t) { return false; }
bool CMusic::SetVolume(float) { return false; }
// The lowest level, the same as VolumeCurve gives for 0.
int32_t CMusic::GetVolume() { return -10000; }
bool CMusic::SetBalance(int32_t) { return false; }
int32_t CMusic::GetBalance() { return 0; }
bool CMusic::IsFinished() { return false; }
void CMusic::PlayNext() {}
void CMusic::PlayFirst() {}
bool CMusic::IsPlaying() { return false; }

int32_t CMusic::VolumeCurve(float x) {
    // Single precision throughout, as the players have always computed it.
    const float y = std::sqrt(std::sqrt(x));
    // The fourth root maps 0..1 onto -10000..0: 0.0625 has the root 0.5 and gives -5000, 1 gives
    // 0, and 0 gives -10000. A negative x makes the root not a number, which fails the comparison
    // below and so ends at -10000.
    const float level = static_cast<float>(y * 10000.0f) - 10000.0f;
    // A volume outside 0..1 (or not a number) must not leave the level range.
    if (!(level >= -10000.0f)) return -10000;
    // A fraction above 1 is held at the top: 16 has the root 2 and would otherwise give 10000.
    if (level > 0.0f) return 0;
    return static_cast<int32_t>(level);
}
