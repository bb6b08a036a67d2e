// The terrain's ambience on a sound player that writes down what it is told:
// the tallies of each terrain name, the targets with the open-sea rule, the
// volume factor at the camera's heights, the loops' start and stop, the
// steps of 200 on every seventh render, one event sound at a time and an
// unknown name logged once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "ingame/TerrainSounds.h"
#include "map/Terrain.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

// What the player was told, one line per call.
class CAmbienceRecorder : public CSound {
public:
    // The line keeps the id, whether the sound loops and the volume; the fourth argument is not
    // recorded.
    void Play(int32_t id, bool loop, int32_t volume, int32_t) override {
        calls.push_back("play " + std::to_string(id) + (loop ? " loop " : " once ") + std::to_string(volume));
    }
    void Stop(int32_t id) override { calls.push_back("stop " + std::to_string(id)); }
    void SetVolume(int32_t id, int32_t v) override {
        calls.push_back("volume " + std::to_string(id) + " " + std::to_string(v));
    }
    // The pan's value is kept apart from the call line, so that call lists can be compared exactly
    // while the pan is checked only against its range.
    void SetPan(int32_t id, int32_t pan) override {
        calls.push_back("pan " + std::to_string(id));
        pans.push_back(pan);
    }
    // Gives the same answer for every id, so a test decides with one flag whether an event sound
    // still counts as playing.
    bool IsPlaying(int32_t) override { return playing; }
    std::vector<std::string> calls;
    std::vector<int32_t> pans;
    bool playing = false;
};

// Looks the name up first and takes a new id from the counter only when the result is negative.
// SetUp runs before each test of the fixture, so the same names come through here repeatedly and
// must not be registered twice.
int32_t SoundId(const std::string& name) {
    int32_t id = FindSound(name);
    if (id < 0) {
        id = AdvanceSoundCounter();
        RegisterSound(name, id);
    }
    return id;
}

// Water is not a constructor argument; it has to be read from terrain text, as the game's data
// would give it. Without the flag the terrain stays as constructed, known by its name alone.
std::unique_ptr<CTerrain> MakeTerrain(const std::string& name, bool water = false) {
    auto terrain = std::make_unique<CTerrain>(name, 1);
    if (water) {
        CInput input = CInput::Text("is_water = yes\r\n", "terrain.txt");
        terrain->Read(*input);
    }
    return terrain;
}

// Registers the sounds and installs the recorder before a test creates its CTerrainSounds. The
// recorder belongs to the sound system after SetSound; m_sound is only a view of it and must not
// be used after TearDown.
class TerrainSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : CTerrainSounds::kNames) m_ids.push_back(SoundId(name));
        for (int32_t n = 1; n <= 5; ++n) m_events.push_back(SoundId("forest_event_" + std::to_string(n)));
        auto recorder = std::make_unique<CAmbienceRecorder>();
        // The raw pointer has to be taken before the move, which leaves the local pointer empty.
        m_sound = recorder.get();
        SetSound(std::move(recorder));
    }
    void TearDown() override { SetSound(nullptr); }

    // Seven renders of a view whose thirteen points are the terrains in order
    // (the last repeated): the one that samples.
    void Sample(CTerrainSounds& sounds, const std::vector<const CTerrain*>& view, float height = 20.0f) {
        // The point counter restarts with each render, so the view is read from its first terrain
        // whichever render samples. An empty view answers null for each point. At the default
        // height of 20 and volumes of 100 the volume factor is 1, so a recorded volume equals the
        // level cut to a whole number.
        for (int32_t render = 0; render < 7; ++render) {
            size_t point = 0;
            sounds.Update(800, 600, height, 100.0f, 100.0f, [&](float, float) {
                const CTerrain* terrain = view.empty() ? nullptr : view[std::min(point, view.size() - 1)];
                ++point;
                return terrain;
            });
        }
    }
    int32_t Id(int32_t ambience) const { return m_ids[static_cast<size_t>(ambience)]; }
    // Hands over the recorded calls and leaves the list empty, so each check sees only what
    // happened since the last one. The pans are not cleared.
    std::vector<std::string> Taken() {
        std::vector<std::string> taken;
        taken.swap(m_sound->calls);
        return taken;
    }

    // Filled in the order of kNames, which lets Id use an ambience number as the index.
    std::vector<int32_t> m_ids;
    std::vector<int32_t> m_events;
    CAmbienceRecorder* m_sound = nullptr;
};

// The last field is the expected result of AddTerrain: whether the name is recognised, which is
// separate from whether it adds to a tally.
struct STallyCase {
    const char* name;
    bool water;
    CTerrainSounds::STallies tallies;
    bool known;
};

// Desert and jungle names add 4 per sample and the other counted ones 1. The names pti and
// wasteland are recognised but add nothing, while swampland adds nothing because it is not
// recognised; only the returned flag tells these two cases apart.
const STallyCase kTallyCases[] = {
    {"openwater", true, {1, 0, 0, 0, 0, 0}, true},
    {"lakewater", true, {1, 0, 0, 0, 0, 0}, true},
    {"desert", false, {0, 4, 0, 0, 0, 0}, true},
    {"sands", false, {0, 4, 0, 0, 0, 0}, true},
    {"jungle", false, {0, 0, 4, 0, 0, 0}, true},
    {"marsh", false, {0, 0, 4, 0, 0, 0}, true},
    {"hills", false, {0, 0, 0, 1, 0, 0}, true},
    {"mountains", false, {0, 0, 0, 1, 0, 0}, true},
    {"impassable_mountains", false, {0, 0, 0, 1, 0, 0}, true},
    {"highland", false, {0, 0, 0, 1, 0, 0}, true},
    {"crags", false, {0, 0, 0, 1, 0, 0}, true},
    {"decidous_forest", false, {0, 0, 0, 0, 1, 0}, true},
    {"coniferous_forest", false, {0, 0, 0, 0, 1, 0}, true},
    {"woodland", false, {0, 0, 0, 0, 1, 0}, true},
    {"steppe", false, {0, 0, 0, 0, 0, 1}, true},
    {"plains", false, {0, 0, 0, 0, 0, 1}, true},
    {"farmland", false, {0, 0, 0, 0, 0, 1}, true},
    {"meadow", false, {0, 0, 0, 0, 0, 1}, true},
    {"tundra", false, {0, 0, 0, 0, 0, 1}, true},
    {"pti", false, {0, 0, 0, 0, 0, 0}, true},
    {"wasteland", false, {0, 0, 0, 0, 0, 0}, true},
    {"swampland", false, {0, 0, 0, 0, 0, 0}, false},
};

}  // namespace

TEST(TerrainSoundsRules, EachTerrainsTally) {
    for (const STallyCase& c : kTallyCases) {
        CTerrainSounds::STallies tallies;
        const std::unique_ptr<CTerrain> terrain = MakeTerrain(c.name, c.water);
        EXPECT_EQ(CTerrainSounds::AddTerrain(tallies, *terrain), c.known) << c.name;
        // Both sides are laid out in the same field order, so one comparison covers all six
        // tallies and also catches a terrain that adds to a second one.
        const int32_t got[] = {tallies.water, tallies.desert, tallies.jungle, tallies.mountains, tallies.forest,
                               tallies.plains};
        const int32_t want[] = {c.tallies.water, c.tallies.desert, c.tallies.jungle, c.tallies.mountains,
                                c.tallies.forest, c.tallies.plains};
        EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want))) << c.name;
    }
}

// A target is 10000 plus 3500 times the ambience's share of all tallies, so an ambience that is
// absent still aims at 10000. Water feeds either the open sea or the shore, never both; the other
// stays at 10000.
TEST(TerrainSoundsRules, TargetsAndTheOpenSeaRule) {
    using S = CTerrainSounds;
    // Open ocean only.
    S::STallies ocean;
    // The whole tally is water, a share of 13 / 13, hence 10000 + 3500.
    ocean.water = 13;
    auto targets = S::GetTargets(ocean);
    EXPECT_EQ(targets[S::OPEN_SEA], 13500.0f);
    for (const int32_t other : {S::DESERT, S::JUNGLE, S::MOUNTAINS, S::SHORE_SEA, S::FOREST, S::PLAINS})
        EXPECT_EQ(targets[static_cast<size_t>(other)], 10000.0f) << other;
    // Water at total - 2 is still the open sea; at total - 3 it is the shore.
    S::STallies nearly;
    // The total is 13, so 11 is exactly total - 2, the lowest water count that still means open
    // sea. The target is 10000 + 3500 x 11 / 13, about 12961.5.
    nearly.water = 11;
    nearly.plains = 2;
    targets = S::GetTargets(nearly);
    EXPECT_EQ(targets[S::OPEN_SEA], 10000.0f + 3500.0f * 11.0f / 13.0f);
    EXPECT_EQ(targets[S::SHORE_SEA], 10000.0f);
    // One sample moves from water to plains and the total stays 13, so only the choice between sea
    // and shore changes sides.
    nearly.water = 10;
    nearly.plains = 3;
    targets = S::GetTargets(nearly);
    EXPECT_EQ(targets[S::OPEN_SEA], 10000.0f);
    EXPECT_EQ(targets[S::SHORE_SEA], 10000.0f + 3500.0f * 10.0f / 13.0f);
    // One desert sample among twelve plains weighs 4 against 12.
    S::STallies dry;
    // The shares are of the weighted total, 4 + 12 = 16, not of the thirteen points: desert gets
    // 3500 x 4 / 16 = 875 and plains 3500 x 12 / 16 = 2625 on top of 10000.
    dry.desert = 4;
    dry.plains = 12;
    targets = S::GetTargets(dry);
    EXPECT_EQ(targets[S::DESERT], 10875.0f);
    EXPECT_EQ(targets[S::PLAINS], 12625.0f);
    // Nothing under any point: every target 0.
    for (const float target : S::GetTargets(S::STallies())) EXPECT_EQ(target, 0.0f);
}

// The two volumes count as percentages and the height as (220 - height) / 200. With 50 and 80 that
// is 0.5 x 0.8 = 0.4 at height 20, a tenth of it at 200, and silence at 220.
TEST(TerrainSoundsRules, TheCamerasHeightFactor) {
    EXPECT_FLOAT_EQ(CTerrainSounds::GetVolumeFactor(50.0f, 80.0f, 20.0f), 0.4f);
    EXPECT_FLOAT_EQ(CTerrainSounds::GetVolumeFactor(50.0f, 80.0f, 200.0f), 0.04f);
    EXPECT_FLOAT_EQ(CTerrainSounds::GetVolumeFactor(50.0f, 80.0f, 220.0f), 0.0f);
}

// Start must begin all seven loops at volume 0 before any Update, and Stop must end them in the
// same order. This order differs from the one in which the levels are stepped: here the forest
// comes last, there the shore.
TEST_F(TerrainSoundsTest, TheLoopsStartSilentAndStopInOneOrder) {
    CTerrainSounds sounds(7);
    sounds.Start();
    const int32_t order[] = {CTerrainSounds::DESERT,  CTerrainSounds::JUNGLE,    CTerrainSounds::MOUNTAINS,
                             CTerrainSounds::OPEN_SEA, CTerrainSounds::PLAINS,   CTerrainSounds::SHORE_SEA,
                             CTerrainSounds::FOREST};
    std::vector<std::string> started, stopped;
    for (const int32_t ambience : order) {
        started.push_back("play " + std::to_string(Id(ambience)) + " loop 0");
        stopped.push_back("stop " + std::to_string(Id(ambience)));
    }
    EXPECT_EQ(Taken(), started);
    sounds.Stop();
    EXPECT_EQ(Taken(), stopped);
}

TEST_F(TerrainSoundsTest, LevelsStepBy200OnEverySeventhRender) {
    CTerrainSounds sounds(7);
    sounds.Start();
    // Drops the calls made by Start, so that the check after six renders can demand an empty list.
    Taken();
    const std::unique_ptr<CTerrain> sea = MakeTerrain("openwater", true);
    // Six renders do nothing.
    for (int32_t render = 0; render < 6; ++render)
        sounds.Update(800, 600, 20.0f, 100.0f, 100.0f, [&](float, float) { return sea.get(); });
    EXPECT_TRUE(Taken().empty());
    // The seventh render samples. Only its height and volumes count: (220 - 110) / 200 = 0.55,
    // times 0.5, makes 0.275, and 0.275 x 200 = 55. It also completes a group of seven, so each
    // later Sample ends on a sampling render.
    sounds.Update(800, 600, 110.0f, 50.0f, 100.0f, [&](float, float) { return sea.get(); });
    // In the stepping order, each at V x 200 with V = 0.5 x 0.55.
    const int32_t order[] = {CTerrainSounds::DESERT,  CTerrainSounds::JUNGLE, CTerrainSounds::MOUNTAINS,
                             CTerrainSounds::OPEN_SEA, CTerrainSounds::FOREST, CTerrainSounds::PLAINS,
                             CTerrainSounds::SHORE_SEA};
    std::vector<std::string> volumes;
    for (const int32_t ambience : order) volumes.push_back("volume " + std::to_string(Id(ambience)) + " 55");
    EXPECT_EQ(Taken(), volumes);
    for (int32_t ambience = 0; ambience < CTerrainSounds::AMBIENCE_COUNT; ++ambience)
        EXPECT_EQ(sounds.GetLevel(ambience), 200.0f) << ambience;
    // Up to the first step past the target, and there they stay.
    for (int32_t n = 0; n < 80; ++n) Sample(sounds, {sea.get()});
    // The target is 13500, so 13400 is still below it and one more step gives 13600. That takes 68
    // samplings of the 81 made so far. The shore's target of 10000 is a multiple of 200 and is met
    // exactly.
    EXPECT_EQ(sounds.GetLevel(CTerrainSounds::OPEN_SEA), 13600.0f);
    EXPECT_EQ(sounds.GetLevel(CTerrainSounds::SHORE_SEA), 10000.0f);
    // Nothing in view: down by 200 a sampling, to 0 and no lower.
    Sample(sounds, {});
    EXPECT_EQ(sounds.GetLevel(CTerrainSounds::OPEN_SEA), 13400.0f);
    // From 13400 the open sea needs 67 more samplings to reach 0, so 80 also show that no level
    // goes below it.
    for (int32_t n = 0; n < 80; ++n) Sample(sounds, {});
    for (int32_t ambience = 0; ambience < CTerrainSounds::AMBIENCE_COUNT; ++ambience)
        EXPECT_EQ(sounds.GetLevel(ambience), 0.0f) << ambience;
}

TEST_F(TerrainSoundsTest, AForestPlaysOneEventSoundAtATime) {
    CTerrainSounds sounds(12345);
    sounds.Start();
    const std::unique_ptr<CTerrain> wood = MakeTerrain("woodland");
    int32_t started = 0;
    // The test does not fix at which sampling the event starts, so it tries up to 400 and stops at
    // the first. Taken runs at the top of each round, which leaves only the last sampling's calls
    // in the recorder for the checks below.
    for (int32_t n = 0; n < 400 && started == 0; ++n) {
        Taken();
        Sample(sounds, {wood.get()});
        for (const std::string& call : m_sound->calls)
            if (call.find(" once ") != std::string::npos) ++started;
    }
    ASSERT_EQ(started, 1);
    const int32_t event = sounds.GetLastEventSound();
    EXPECT_NE(std::find(m_events.begin(), m_events.end(), event), m_events.end());
    // Its volume follows the forest's level, its pan lies within the range.
    const int32_t volume = static_cast<int32_t>(sounds.GetLevel(CTerrainSounds::FOREST));
    const std::vector<std::string> calls = Taken();
    // The event's own calls come last in the sampling, after the loops' volumes: play, pan, then
    // the volume once more.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"play " + std::to_string(event) + " once " + std::to_string(volume),
                                              "pan " + std::to_string(event),
                                              "volume " + std::to_string(event) + " " + std::to_string(volume)}));
    // The pans were never cleared, so a single one means that no other event was started in any
    // earlier round.
    ASSERT_EQ(m_sound->pans.size(), 1u);
    EXPECT_GE(m_sound->pans[0], -10000);
    EXPECT_LT(m_sound->pans[0], 10000);
    // While it plays no other starts.
    m_sound->playing = true;
    // The recorder now reports every sound as playing, which must hold back a new event for all
    // 200 samplings.
    for (int32_t n = 0; n < 200; ++n) Sample(sounds, {wood.get()});
    for (const std::string& call : Taken()) EXPECT_EQ(call.find(" once "), std::string::npos) << call;
    // A view without a forest majority plays none.
    m_sound->playing = false;
    const std::unique_ptr<CTerrain> meadow = MakeTerrain("meadow");
    // Sample repeats the last terrain, so the thirteen points are four woodland and nine meadow:
    // forest is present but holds 4 of 13.
    for (int32_t n = 0; n < 200; ++n) Sample(sounds, {wood.get(), wood.get(), wood.get(), wood.get(), meadow.get()});
    for (const std::string& call : Taken()) EXPECT_EQ(call.find(" once "), std::string::npos) << call;
}

// The capture is set up before the first sampling, since the one expected line could otherwise be
// missed.
TEST_F(TerrainSoundsTest, AnUnknownTerrainIsLoggedOnceAndNoLandLeftUnlogged) {
    CLogCapture capture;
    CTerrainSounds sounds(7);
    const std::unique_ptr<CTerrain> strange = MakeTerrain("swampland");
    const std::unique_ptr<CTerrain> nothing = MakeTerrain("pti");
    // One point is pti and the other twelve are swampland, so three samplings meet the unknown
    // name 36 times and may still log it only once.
    for (int32_t n = 0; n < 3; ++n) Sample(sounds, {nothing.get(), strange.get()});
    int32_t lines = 0;
    for (const SCapturedLogLine& line : capture.Lines()) {
        EXPECT_EQ(line.text.find("pti"), std::string::npos) << line.text;
        // Both the channel and the whole text must match, so a reworded message or another channel
        // counts as no line at all.
        if (line.channel == LOG_ERROR && line.text == "Unhandled terrain swampland found when processing sounds")
            ++lines;
    }
    EXPECT_EQ(lines, 1);
}
