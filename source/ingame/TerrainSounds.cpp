/*
 * Mixes the ambience loops from the terrain in view. On every seventh call Update samples the
 * points of kSampleOffsets, AddTerrain turns each terrain into weights, and GetTargets turns the
 * weights into a target per loop. The kept levels then move towards the targets in fixed steps, so
 * a jump of the camera fades instead of cutting, and each level times the volume factor goes to
 * the sound system. Start has to run before the first Update, since it fills the ids the volumes
 * are set on. PlayEvent uses the forest level just stepped, so it comes last.
 */
#include "ingame/TerrainSounds.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "map/Terrain.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

// Each ambience's terrain names: the customary ones and the sample world's
// beside them. Water goes by the terrain's flag, not its name.
struct STerrainSoundName {
    std::string_view name;
    int32_t ambience;  // -1: counts for nothing
};
// A name listed with -1 differs from a missing one: AddTerrain still answers true for it, so
// Update does not log it as unhandled.
constexpr STerrainSoundName kTerrainSoundNames[] = {
    {"hills", CTerrainSounds::MOUNTAINS},
    {"mountains", CTerrainSounds::MOUNTAINS},
    {"impassable_mountains", CTerrainSounds::MOUNTAINS},
    {"highland", CTerrainSounds::MOUNTAINS},
    {"crags", CTerrainSounds::MOUNTAINS},
    {"desert", CTerrainSounds::DESERT},
    {"sands", CTerrainSounds::DESERT},
    {"jungle", CTerrainSounds::JUNGLE},
    {"marsh", CTerrainSounds::JUNGLE},
    {"decidous_forest", CTerrainSounds::FOREST},
    {"coniferous_forest", CTerrainSounds::FOREST},
    {"woodland", CTerrainSounds::FOREST},
    {"steppe", CTerrainSounds::PLAINS},
    {"plains", CTerrainSounds::PLAINS},
    {"farmland", CTerrainSounds::PLAINS},
    {"meadow", CTerrainSounds::PLAINS},
    {"tundra", CTerrainSounds::PLAINS},
    // The land of nobody: no sound of its own.
    {"pti", -1},
    {"wasteland", -1},
};

// The loops' start and stop order.
constexpr CTerrainSounds::EAmbience kStartOrder[] = {
    CTerrainSounds::DESERT,  CTerrainSounds::JUNGLE,    CTerrainSounds::MOUNTAINS, CTerrainSounds::OPEN_SEA,
    CTerrainSounds::PLAINS,  CTerrainSounds::SHORE_SEA, CTerrainSounds::FOREST};
// The levels' stepping order.
constexpr CTerrainSounds::EAmbience kStepOrder[] = {
    CTerrainSounds::DESERT, CTerrainSounds::JUNGLE, CTerrainSounds::MOUNTAINS, CTerrainSounds::OPEN_SEA,
    CTerrainSounds::FOREST, CTerrainSounds::PLAINS, CTerrainSounds::SHORE_SEA};

// The remainder stays within 2147483646 either side of 0, so abs never meets the smallest int32,
// which has no positive counterpart. That value itself gives -1, then 1.
int32_t Draw(CRandomGenerator& random) { return std::abs(random.Next() % 0x7FFFFFFF); }

}  // namespace

// The centre, then the corners of a square 100 pixels wide, then two points on each of its sides,
// 25 pixels off the side's middle.
const std::array<std::array<float, 2>, CTerrainSounds::kSamplePoints> CTerrainSounds::kSampleOffsets = {{
    {0, 0},
    {-50, -50}, {-50, 50}, {50, 50}, {50, -50},
    {-50, -25}, {-50, 25}, {50, 25}, {50, -25},
    {-25, -50}, {-25, 50}, {25, 50}, {25, -50},
}};

CTerrainSounds::CTerrainSounds() { m_random.SeedFromTime(); }

CTerrainSounds::CTerrainSounds(int32_t seed) { m_random.Seed(seed); }

bool CTerrainSounds::AddTerrain(STallies& tallies, const CTerrain& terrain) {
    if (terrain.IsWater()) {
        ++tallies.water;
        return true;
    }
    const std::string name = terrain.GetName();
    for (const STerrainSoundName& entry : kTerrainSoundNames) {
        if (entry.name != name) continue;
        switch (entry.ambience) {
            case MOUNTAINS: ++tallies.mountains; break;
            // The weight of 4 goes into the total as well. One desert point among twelve of plains
            // makes a total of 16: desert gets 10000 + 3500 * 4 / 16 = 10875, plains 12625.
            case DESERT: tallies.desert += 4; break;
            case JUNGLE: tallies.jungle += 4; break;
            case FOREST: ++tallies.forest; break;
            case PLAINS: ++tallies.plains; break;
            default: break;
        }
        return true;
    }
    return false;
}

// With any tally at all, a target lies between 10000 (none of that ambience in view) and 13500
// (nothing else in view). With none they are all 0, and the loops fade out.
std::array<float, CTerrainSounds::AMBIENCE_COUNT> CTerrainSounds::GetTargets(const STallies& tallies) {
    std::array<float, AMBIENCE_COUNT> targets{};
    const int32_t total = tallies.Total();
    if (total < 1) return targets;
    const auto share = [total](int32_t tally) {
        return 10000.0f + kShareScale * static_cast<float>(tally) / static_cast<float>(total);
    };
    targets[DESERT] = share(tallies.desert);
    targets[JUNGLE] = share(tallies.jungle);
    targets[MOUNTAINS] = share(tallies.mountains);
    targets[FOREST] = share(tallies.forest);
    targets[PLAINS] = share(tallies.plains);
    // A view of nearly all water is the open sea; any more land, the shore.
    const bool openSea = tallies.water >= total - 2;
    // The total is weighted, so the kind of land matters. Eleven water points and two of plains
    // are open sea (11 >= 13 - 2), but twelve of water and one of desert are shore, since 12 is
    // below 16 - 2.
    targets[OPEN_SEA] = openSea ? share(tallies.water) : 10000.0f;
    targets[SHORE_SEA] = openSea ? 10000.0f : share(tallies.water);
    return targets;
}

float CTerrainSounds::GetVolumeFactor(float ambientVolume, float masterVolume, float cameraHeight) {
    // Ambient 50 and master 80 at height 120 give 0.5 * 0.8 * 0.5 = 0.2. Nothing is clamped here:
    // the height term passes 1 below 20 and reaches 0 at 220.
    return ambientVolume / 100.0f * (masterVolume / 100.0f) * (1.0f - (cameraHeight - 20.0f) / 200.0f);
}

void CTerrainSounds::Start() {
    for (const EAmbience ambience : kStartOrder) {
        // The id is looked up anew on each start, while m_levels keeps its values. A restarted
        // loop is therefore silent until the next sampling sets its volume from the level it had.
        int32_t& id = m_ids[static_cast<size_t>(ambience)];
        id = FindSound(kNames[static_cast<size_t>(ambience)], true);
        GetSound()->Play(id, true, 0, 128);
    }
}

void CTerrainSounds::Stop() {
    for (const EAmbience ambience : kStartOrder) GetSound()->Stop(m_ids[static_cast<size_t>(ambience)]);
}

void CTerrainSounds::Update(int32_t screenWidth, int32_t screenHeight, float cameraHeight, float ambientVolume,
                            float masterVolume, const FTerrainAt& terrainAt) {
    // Six calls only count up to 6; the seventh finds 6, starts the count again and does the work.
    if (m_counter < 6) {
        ++m_counter;
        return;
    }
    m_counter = 0;
    const float centreX = static_cast<float>(screenWidth) / 2.0f, centreY = static_cast<float>(screenHeight) / 2.0f;
    STallies tallies;
    for (const auto& offset : kSampleOffsets) {
        const CTerrain* terrain = terrainAt ? terrainAt(centreX + offset[0], centreY + offset[1]) : nullptr;
        if (!terrain || AddTerrain(tallies, *terrain)) continue;
        // An unknown name is told once, not on every sampling.
        if (m_logged.insert(terrain->GetName()).second)
            LogLine(LOG_ERROR, "kt7idler", 30) << "Unhandled terrain " << terrain->GetName()
                                               << " found when processing sounds";
    }
    const float factor = GetVolumeFactor(ambientVolume, masterVolume, cameraHeight);
    m_targets = GetTargets(tallies);
    for (const EAmbience ambience : kStepOrder) {
        float& level = m_levels[static_cast<size_t>(ambience)];
        const float target = m_targets[static_cast<size_t>(ambience)];
        // A level may pass its target by less than one step and then rests there, so it does not
        // swing around it. For a target of 10875 it climbs from 10800 to 11000 and stays, because
        // falling needs 11075.
        if (target > level)
            level += kLevelStep;
        else if (level >= target + kLevelStep)
            level = std::max(0.0f, level - kLevelStep);
        GetSound()->SetVolume(m_ids[static_cast<size_t>(ambience)], static_cast<int32_t>(factor * level));
    }
    const int32_t total = tallies.Total();
    // With weights of 1 throughout, five forest points of thirteen pass and four do not. The three
    // names are tried in turn, each with its own draw.
    if (total > 0 && static_cast<float>(tallies.forest) > static_cast<float>(total) / 3.0f)
        for (const char* terrain : {"forest", "shoresea", "plains"}) PlayEvent(terrain, factor);
}

void CTerrainSounds::PlayEvent(const std::string& terrain, float factor) {
    CSound* sound = GetSound();
    if (m_lastEvent >= 0 && sound->IsPlaying(m_lastEvent)) return;
    // One draw settles both whether a sound plays and which: of the values 1 to 64, 1 to 5 are the
    // event's number and the rest mean silence.
    const int32_t n = Draw(m_random) % 64 + 1;
    if (n >= 6) return;
    // A terrain without such a sound plays nothing and keeps the one that
    // may still be playing the last (so none overlaps it).
    const int32_t id = FindSound(terrain + "_event_" + std::to_string(n));
    if (id < 0) return;
    m_lastEvent = id;
    const int32_t volume = static_cast<int32_t>(factor * m_levels[FOREST]);
    sound->Play(m_lastEvent, false, volume, 128);
    sound->SetPan(m_lastEvent, Draw(m_random) % 20000 - 10000);
    sound->SetVolume(m_lastEvent, volume);
}
