#pragma once
// The terrain's ambience while a game is on screen: seven loops play all the
// time, and on every seventh render their levels step (by 200) towards the
// share each has of the terrain under thirteen points around the screen's
// centre. A view mostly of forest now and then plays one short event sound
// ("<terrain>_event_<n>") at a random pan, never two at once. Everything
// here is this machine's: its own generator, seeded from the clock, and no
// game state read but the map's terrain.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "data/Random.h"

class CTerrain;

class CTerrainSounds {
public:
    // The ambiences, in the order of the level tables.
    enum EAmbience : int32_t { DESERT, JUNGLE, MOUNTAINS, OPEN_SEA, SHORE_SEA, FOREST, PLAINS, AMBIENCE_COUNT };
    static constexpr std::array<const char*, AMBIENCE_COUNT> kNames = {
        "desert", "jungle", "mountainranges", "opensea", "shoresea", "forest", "plains"};
    static constexpr float kLevelStep = 200.0f;
    static constexpr float kShareScale = 3500.0f;
    static constexpr int32_t kSamplePoints = 13;
    // The samples' offsets from the screen's centre, in pixels, in order.
    static const std::array<std::array<float, 2>, kSamplePoints> kSampleOffsets;

    // The tallies of a view: the water samples and each land ambience's
    // weight (desert and jungle count 4, the others 1).
    struct STallies {
        int32_t water = 0, desert = 0, jungle = 0, mountains = 0, forest = 0, plains = 0;
        int32_t Total() const { return water + desert + jungle + mountains + forest + plains; }
    };
    // What a terrain adds to the tallies, by its "is_water" flag or its name;
    // false for a name the ambience does not know (ignored names such as
    // "pti" are known and add nothing).
    static bool AddTerrain(STallies& tallies, const CTerrain& terrain);
    // The seven targets of the tallies (all 0 below a total of 1).
    static std::array<float, AMBIENCE_COUNT> GetTargets(const STallies& tallies);
    // The volume factor: ambient x master / 10^4, less a two-hundredth per
    // unit of camera height above 20 (a tenth of it at 200).
    static float GetVolumeFactor(float ambientVolume, float masterVolume, float cameraHeight);

    // seed: the event sounds' generator (the clock's seconds when unset).
    CTerrainSounds();
    explicit CTerrainSounds(int32_t seed);

    // The seven loops started at volume 0 (again after a device reset).
    void Start();
    void Stop();
    // One render: on every seventh the thirteen points are sampled (terrainAt
    // answers the terrain under a screen point, null for none), the levels
    // step and the sounds take V x level; then the forest's event chance.
    using FTerrainAt = std::function<const CTerrain*(float x, float y)>;
    void Update(int32_t screenWidth, int32_t screenHeight, float cameraHeight, float ambientVolume, float masterVolume,
                const FTerrainAt& terrainAt);
    // 5 chances in 64 to start "<terrain>_event_<n>" (n 1 .. 5) once at
    // factor x the forest level, when no event sound plays.
    void PlayEvent(const std::string& terrain, float factor);

    float GetLevel(int32_t ambience) const { return m_levels[static_cast<size_t>(ambience)]; }
    float GetTarget(int32_t ambience) const { return m_targets[static_cast<size_t>(ambience)]; }
    int32_t GetLastEventSound() const { return m_lastEvent; }

private:
    int32_t m_counter = 0;
    // The loops' sound ids, found (and a missing one logged) at the start.
    std::array<int32_t, AMBIENCE_COUNT> m_ids = {-1, -1, -1, -1, -1, -1, -1};
    std::array<float, AMBIENCE_COUNT> m_levels{};
    std::array<float, AMBIENCE_COUNT> m_targets{};
    CRandomGenerator m_random;
    int32_t m_lastEvent = -1;
    // Terrain names already logged as unknown (once each).
    std::set<std::string> m_logged;
};
