// The 3D map on the generator's tiny world: the world's creation log, the
// same caches and coastal flags as a headless start, and the mesh pick
// agreeing with the map's own ground pick deep inside provinces.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "map/WorldBuilder.h"
#include "mapview/ProvinceMapEntry.h"
#include "source/map/TinyWorldMap.h"
#include "source/mapview/MapWorldFixture.h"
#include "support/LogCapture.h"
#include "system/Clock.h"

namespace {

// Binary mode keeps line endings untranslated, so two results compare byte for byte. A file that
// can't be opened gives the same empty string as an empty file, so a caller must check for empty
// before it trusts that two results are equal.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The pairs stand in id order from 1, and an id without a template adds nothing. Since no id is
// stored, two lists are equal only when they have the same length and the same flags in the same
// places.
std::vector<std::pair<bool, bool>> CoastalFlags(const CMap& map) {
    std::vector<std::pair<bool, bool>> flags;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (const CProvinceTemplate* t = map.GetProvinceTemplate(id)) flags.push_back({t->IsCoastal(), t->IsCoast()});
    return flags;
}

// The device, the graphics and the pick test's view all use 1024 x 768; the conversion from clip
// space to pixels in that test relies on this size.
std::unique_ptr<CGraphics> MakeGraphics() {
    auto graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768);
    graphics->RegisterObjectType("Provinces", std::make_unique<CProvinceType>(*graphics));
    graphics->RegisterObjectType("ProvinceWater", std::make_unique<CProvinceWaterType>(*graphics));
    return graphics;
}

// The map's screen for its own pick: the holder's camera.
class CHolderScreen : public CMapScreen {
public:
    // Only a reference is kept, so the holder must outlive the screen. The pick test declares the
    // holder first, and locals are destroyed in reverse order.
    explicit CHolderScreen(const CKT7GraphicalMap& holder) : m_holder(holder) {}
    SPickCamera GetPickCamera() const override { return m_holder.GetPickCamera(); }

private:
    const CKT7GraphicalMap& m_holder;
};

class TinyWorldMapTest : public ::testing::Test {
protected:
    void SetUp() override { folder = WriteTinyWorldMap(dir.Path()); }
    // A failed ASSERT leaves the test body early, but TearDown still runs, so the deferral is
    // switched off here whatever happened in the test.
    void TearDown() override {
        SetWorldFinishDeferred(false);
        StopMapAndWorld();
    }

    TempDir dir;
    std::string folder;
};

TEST_F(TinyWorldMapTest, AGraphicalStartLeavesTheSameCachesAndCoastsAsAHeadlessOne) {
    CMap* map = StartMapAndWorld(folder);
    ASSERT_TRUE(map->IsBuilt());
    // Both paths are kept as strings of their own because they are needed after StopMapAndWorld,
    // when this map may no longer be used.
    const std::string binPath = map->GetCacheFolder() + "/map.bin";
    const std::string timePath = map->GetCacheTimePath();
    const std::string headlessBin = FileBytes(binPath);
    const std::string headlessTime = FileBytes(timePath);
    const auto headlessCoasts = CoastalFlags(*map);
    // Without these two checks, files missing after both starts would compare equal as empty
    // strings.
    ASSERT_FALSE(headlessBin.empty());
    ASSERT_FALSE(headlessTime.empty());
    StopMapAndWorld();
    // The whole folder of map.bin goes, so the second start can't reuse the first one's caches and
    // the comparisons below are with newly written files.
    std::filesystem::remove_all(std::filesystem::path(binPath).parent_path());

    // The graphical start: the headless world waits for the 3D world.
    SetWorldFinishDeferred(true);
    map = StartMapAndWorld(folder);
    // The deferred start has not written the time file yet; it is there, with the headless bytes,
    // once the holder has been constructed.
    EXPECT_FALSE(std::filesystem::exists(timePath));
    auto graphics = MakeGraphics();
    {
        // The inner block destroys the holder while the graphics and the map it was given still
        // exist.
        CKT7GraphicalMap holder(*graphics, *map, *GetMapCache());
        EXPECT_EQ(FileBytes(binPath), headlessBin);
        EXPECT_EQ(FileBytes(timePath), headlessTime);
        EXPECT_EQ(CoastalFlags(*map), headlessCoasts);
        EXPECT_FALSE(GetMapCache()->HasNormals());
    }
}

TEST_F(TinyWorldMapTest, TheCreationLogIsTheGoldenOneWithItsNumbersMasked) {
    CMap* map = StartMapAndWorld(folder);
    auto graphics = MakeGraphics();
    // The capture begins after the world has started, so the lines logged by that start are not
    // part of the comparison.
    CLogCapture capture;
    {
        // The last argument supplies a fixed text for the video memory, so those lines don't
        // depend on the machine; its 128 is masked like other numbers.
        CKT7GraphicalMap holder(*graphics, *map, *GetMapCache(), {}, [] { return std::string("128 MB"); });
    }
    std::string log;
    // A number with its fraction and exponent becomes a single mark: both 12 and 1.5e-05 turn into
    // #. Timings and memory sizes can then differ between runs.
    const std::regex number("[0-9]+(\\.[0-9]+)?(e-?[0-9]+)?");
    for (const SCapturedLogLine& line : capture.Lines()) {
        if (line.file != "provincemanager" || line.channel == LOG_ERROR) continue;
        // The channel is put in front after the masking, so its digits stay: a message that moves
        // to another channel fails the test.
        log += std::to_string(line.channel) + " " + std::regex_replace(line.text, number, "#");
    }
    // The stages' order and number are compared too. The last entry is a message with empty text,
    // which leaves just the channel and a space.
    const std::string golden =
        "65540      --------------------======================------------------\n"
        "65540 Used RAM before World is created [# KB]\n"
        "65540 Used video memory before World is created: # MB\n"
        "65536 Creating province collision data.\n"
        "65536 Finished creating province collision data.\n"
        "65541 Province collision meshes <#>\n"
        "65540 [RAM usage] Province collision meshes [# KB]\n"
        "65540 Used video memory before CreateMesh(): # MB\n"
        "65541 Creating the world <#>\n"
        "65540 [RAM usage] CreateMesh() [# KB]\n"
        "65540 Used video memory before CreateProvinceTexts(): # MB\n"
        "65541 Creating texts <#>\n"
        "65540 [RAM usage] CreateProvinceTexts() [# KB]\n"
        "65540 Used video memory before CreateProvinceTrees(): # MB\n"
        "65540 [RAM usage] CreateProvinceTrees() [# KB]\n"
        "65540 Used video memory before CreateBorders(): # MB\n"
        "65541 Creating borders <#>\n"
        "65540 [RAM usage] CreateBorders() [# KB]\n"
        "65540 Used video memory before CreateRivers(): # MB\n"
        "65541 Creating rivers <#>\n"
        "65540 [RAM usage] CreateRivers() [# KB]\n"
        "65540 Used video memory after World is created: # MB\n"
        "65540 Used RAM after World is created [# KB]\n"
        "65540 \n";
    EXPECT_EQ(log, golden);
}

TEST_F(TinyWorldMapTest, TheMeshPickAgreesWithTheGroundPickDeepInsideProvinces) {
    CMap* map = StartMapAndWorld(folder);
    auto graphics = MakeGraphics();
    CKT7GraphicalMap holder(*graphics, *map, *GetMapCache());
    CMapCamera camera(*graphics, map->GetWidth(), map->GetHeight());
    // The size is packed into one value, the width in the low 16 bits and the height above them.
    // It agrees with the aspect ratio passed further on.
    CRenderView* view = graphics->CreateView(0, 1024u | (768u << 16), camera.GetCamera().GetEye(),
                                             camera.GetCamera().GetLookAt(), camera.GetCamera().GetUp(), false,
                                             0.785f, 1024.0f / 768.0f, 8.0f, 250.0f, true);
    holder.SetCamera(&camera);
    holder.SetView(view);
    CHolderScreen screen(holder);
    map->SetIdler(&screen);
    camera.SetZoom(40.0f);

    // Land pixels whose 13 x 13 square is one province, on a fixed stride:
    // off every coast, and far enough in that the mesh's heights do not
    // carry the ray into a neighbour.
    const int32_t margin = 6;
    int32_t checked = 0;
    // Starting at the margin and stopping the same distance before the edge keeps the whole square
    // on the map: x = 6 reads columns 0 to 12, and the last x, width - 7, reads up to width - 1.
    for (int32_t y = margin; y < map->GetHeight() - margin && checked < 100; y += 2) {
        for (int32_t x = margin; x < map->GetWidth() - margin && checked < 100; x += 3) {
            const CProvinceTemplate* province = map->GetProvinceTemplateAt(x, y);
            if (!province || !province->IsLand()) continue;
            bool interior = true;
            // Templates are compared by address, and the first pixel of another province ends both
            // loops.
            for (int32_t dy = -margin; dy <= margin && interior; ++dy)
                for (int32_t dx = -margin; dx <= margin && interior; ++dx)
                    interior = map->GetProvinceTemplateAt(x + dx, y + dy) == province;
            if (!interior) continue;
            // Half a pixel is added to aim at the middle: pixel 6 covers 6 to 7, so the camera
            // centres on 6.5.
            camera.CentreOn(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The order matters: the view gets the moved camera, then its frustum is computed,
            // then the visibility is updated from that view. The matrices and the mesh pick below
            // must belong to this position, not to the previous one.
            view->SetCamera(camera.GetCamera());
            view->ComputeFrustum();
            holder.UpdateVisibility(camera, *view);
            const SMatrix viewProjection = view->GetCamera().GetViewMatrix() * view->GetCamera().GetProjectionMatrix();
            const SVector3 clip = TransformCoord({0.0f, 0.0f, 20.0f}, viewProjection);
            // Clip coordinates from -1 to 1 become pixels: x = 0 gives column 512. The y axis is
            // turned over, so clip y = 1 is row 0 and y = 0 is row 384.
            const SPoint point{static_cast<int32_t>((clip.x + 1.0f) * 512.0f),
                               static_cast<int32_t>((1.0f - clip.y) * 384.0f)};
            bool ground = false;
            CProvinceMapEntry* entry = holder.GetProvinceManager().PickProvince(point, *view, ground);
            // The expected province comes from the ground pick at the same whole-pixel point, not
            // from the pixel the camera was centred on, so the test compares the two picks with
            // each other.
            const SPixel pixel = map->PickPixel(static_cast<float>(point.x), static_cast<float>(point.y));
            const CProvinceTemplate* expected = map->GetProvinceTemplateAt(pixel.x, pixel.y);
            // Both pointers are used in the next comparison, so a null must end the test here.
            ASSERT_NE(entry, nullptr) << x << "," << y;
            ASSERT_NE(expected, nullptr) << x << "," << y;
            EXPECT_EQ(entry->GetProvinceId(), expected->GetId()) << x << "," << y;
            ++checked;
        }
    }
    // The screen is a local while the map lives until TearDown, so the map must let go of the
    // pointer first.
    map->SetIdler(nullptr);
    // Without this count the test would pass even if no pixel had qualified.
    EXPECT_EQ(checked, 100);
}

}  // namespace
