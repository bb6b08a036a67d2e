// The city view on the recording device with the real model reader: a
// culture's scene read from its folder (frames with and without objects,
// shared and culture models, unsafe names), the panel's steps for a
// province, the houses and forts, and the pointer: the glow, a click's
// one-second glide on the test's clock, a click while moving, a held button
// and a click while a building is focused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "graphics/MeshType.h"
#include "graphics/Camera.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "map/Province.h"
#include "mapview/CityView.h"
#include "mapview/KT7Graphics.h"
#include "meshgen/MeshFiles.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "platform/gfx/MeshReader.h"
#include "source/map/ProvinceWorld.h"
#include "source/mapview/MapViewTestSupport.h"
#include "system/Sound.h"

namespace {

// A frame at a scene position: the file holds it mirrored in depth.
SMeshGenFrame At(const std::string& name, float x, float y, float z) {
    return {name, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, -z, 1}, {}};
}

// A box of the half size standing on its origin.
std::string BoxModel(const std::string& name, float half) {
    std::vector<SMeshGenQuad> quads;
    const float h = half;
    quads.push_back({{0, 2 * h, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, h, h, 0});
    quads.push_back({{0, h, -h}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, h, h, 0});
    quads.push_back({{0, h, h}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, h, h, 0});
    quads.push_back({{-h, h, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, h, h, 0});
    quads.push_back({{h, h, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, h, h, 0});
    return MakeStaticModel(name, quads, {{"Colour", {1, 1, 1, 1}}});
}

constexpr int32_t kLatinHouses = 7;

// The two cultures' scenes and models below the folder.
void WriteCityFiles(const TempDir& dir, const std::string& folder) {
    std::vector<SMeshGenFrame> latin = {
        At("skybox_0", 0, 0, 0),
        At("camera_main", 0, 50, -500), At("target_main", 0, 50, 0),
        At("temple_0", 0, 0, 0), At("temple_1", 300, 0, 0),
        At("camera_temple", 0, 60, -200), At("target_temple", 0, 20, 0),
        At("mill_0", -300, 0, 0), At("camera_university", -300, 80, -250), At("target_university", -300, 10, 0),
        At("chancery_0", 0, 0, 400),
        At("fort_0", 200, 0, 600),
        At("water_0", 0, 1, 900), At("antiwater_0", 0, 0, 900),
        At("seaside_0", 0, 0, 700), At("rooftop_1", 0, 0, 700), At("persp", 0, 0, 0),
        At("Market_0", 0, 0, 1000),
        At(".._0", 0, 0, 0), At("noscore", 0, 0, 0),
        At("temple_0", 999, 0, 999),  // a second frame of a name: its matrix is not used
    };
    for (int32_t i = 0; i < kLatinHouses; ++i) latin.push_back(At("generichouse_" + std::to_string(i), 40.0f * i, 0, -100));
    dir.WriteFile(folder + "scenes/latingfx/positions.x", MakeFrameFile({{"SCENE_ROOT", At("", 0, 0, 0).matrix, latin}}));
    std::vector<SMeshGenFrame> north = {At("camera_main", 0, 50, -500), At("temple_0", 0, 0, 0)};
    for (int32_t i = 0; i < 3; ++i) north.push_back(At("generichouse_" + std::to_string(i), 40.0f * i, 0, -100));
    dir.WriteFile(folder + "scenes/northgfx/positions.x", MakeFrameFile(north));
    dir.WriteFile(folder + "objects/latingfx/temple.x", BoxModel("temple", 50));
    dir.WriteFile(folder + "objects/latingfx/Market.x", BoxModel("market", 10));
    for (const char* common : {"skybox", "mill", "chancery", "fort", "generichouse", "antiwater"})
        dir.WriteFile(folder + "objects/common/" + common + ".x", BoxModel(common, 20));
    dir.WriteFile("water.x", BoxModel("water", 5));
}

const char* kCityTypes =
    "lightTypes = { lightType = { name = \"CityLight\" light = \"DirectionalLight\" diffuse = { 1 1 1 1 } "
    "ambient = { 0.3 0.3 0.3 1 } direction = { 0 -1 0 } } }\r\n"
    "objectTypes = { meshType = { name = \"WaterPlane\" xFile = \"water.x\" } "
    "meshType = { name = \"WaterPlane2\" xFile = \"water.x\" } }\r\n";

// The sounds played, by name.
class CCitySoundRecorder : public CSound {
public:
    explicit CCitySoundRecorder(std::vector<std::string>& played) : m_played(played) {}
    void PlaySound(int32_t id) override { m_played.push_back(Name(id)); }
    void Play(int32_t id, bool loop, int32_t, int32_t) override {
        m_played.push_back(Name(id) + (loop ? " (loop)" : ""));
        m_playing.insert(id);
    }
    bool IsPlaying(int32_t id) override { return m_playing.count(id) != 0; }
    void FadeOut(int32_t id) override {
        m_played.push_back(Name(id) + " (fade)");
        m_playing.erase(id);
    }

private:
    static std::string Name(int32_t id) {
        for (const char* name : {"cityambience", "temple_latingfx", "temple_Western", "mill", "chancery"})
            if (FindSound(name) == id && id >= 0) return name;
        return "?";
    }
    std::vector<std::string>& m_played;
    std::set<int32_t> m_playing;
};

class CRecordingCityPanel : public CCityViewPanel, public CCityViewObserver {
public:
    std::vector<std::string> calls;
    void ClearHoveredBuilding() override { hovered.clear(); }
    void SetHoveredBuilding(const std::string& name) override { hovered = name; }
    bool IsBuildingName(const std::string& name) const override {
        return name == "temple" || name == "mill" || name == "chancery" || name == "granary_hall";
    }
    void SelectBuilding(const std::string& name) override { calls.push_back("select " + name); }
    void ShowOverview() override { calls.push_back("overview"); }
    void OnBuildingClicked(const std::string& name) override { calls.push_back("clicked " + name); }
    std::string hovered;
};

class CPressableMouse : public CPlacedMouse {
public:
    bool left = false;
    bool IsLeftDown() override { return left; }
};

class CityViewTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        InstallMeshReader();
        ClearSoundNames();
        int32_t id = 0;
        for (const char* name : {"cityambience", "temple_latingfx", "temple_Western", "mill", "chancery"})
            RegisterSound(name, id++);
        SetSound(std::make_unique<CCitySoundRecorder>(played));
        graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768,
                                                  std::make_unique<CManualClock>(&now));
        WriteCityFiles(m_dir, CCityView::kFolder);
        CInput input = CInput::Text(kCityTypes, "cityview.gfx");
        graphics->Read(*input);
        SetGameState(&game);
        game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    }
    void TearDown() override {
        graphics.reset();
        SetGameState(nullptr);
        SetSound(nullptr);
        ClearSoundNames();
        CProvinceWorld::TearDown();
    }

    // A view with the player's culture's scene, as the graphics makes it.
    CCityView& MakeView() {
        graphics->CreateCityView();
        CCityView& view = *graphics->GetCityView();
        view.SetCultureType(*GetGraphicalCultureDatabase().Find("latingfx"));
        view.SetProvincePanel(&panel);
        view.AddObserver(&panel);
        return view;
    }

    // The visible objects of the current culture, by stored name.
    static std::vector<std::string> Visible(const CCityView& view) {
        std::vector<std::string> names;
        for (const CCityView::SEntry& entry : view.GetObjects())
            if (entry.object->IsVisible()) names.push_back(entry.name);
        return names;
    }

    double now = 0.0;
    std::vector<std::string> played;
    CGameState game;
    CRecordingCityPanel panel;
    CPressableMouse mouse;
    std::unique_ptr<CKT7Graphics> graphics;
};

// The middle of the view: straight ahead of its camera.
constexpr SPoint kViewMiddle{CCityView::kX + CCityView::kWidth / 2, CCityView::kY + CCityView::kHeight / 2};

TEST_F(CityViewTest, TheSceneGivesObjectsToTheFramesThatGetOne) {
    CLogCapture log;
    CCityView& view = MakeView();
    std::vector<std::string> names;
    for (const CCityView::SEntry& entry : view.GetObjects()) names.push_back(entry.name);
    std::vector<std::string> expected = {"skybox_0", "temple_0", "temple_1", "mill_0", "chancery_0", "fort_0",
                                         "antiwater_0", "market_0"};
    for (int32_t i = 0; i < kLatinHouses; ++i) expected.push_back("generichouse_" + std::to_string(i));
    // Cameras and targets have no model: each is reported and gets nothing.
    EXPECT_EQ(names, expected);
    // water_0, seaside_0 and rooftop_1 keep their matrices without objects.
    SMatrix water;
    ASSERT_TRUE(view.GetMatrix("water_0", view.GetCultureIndex(), water));
    EXPECT_FLOAT_EQ(water.m[3][2], 900.0f);
    EXPECT_TRUE(view.GetMatrix("seaside_0", view.GetCultureIndex(), water));
    // temple_0 and temple_1 share the culture's type; the second temple_0 frame is not used.
    const CCityViewObject* first = view.FindObject("temple_0");
    const CCityViewObject* second = view.FindObject("temple_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetType(), second->GetType());
    EXPECT_EQ(first->GetType(), graphics->Find3dObjectType("latingfxtemple"));
    EXPECT_FLOAT_EQ(first->GetWorldMatrix().m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(second->GetWorldMatrix().m[3][0], 300.0f);
    // Common models are registered by their bare base; the sky is unlit.
    EXPECT_EQ(view.FindObject("mill_0")->GetType(), graphics->Find3dObjectType("mill"));
    EXPECT_EQ(view.FindObject("skybox_0")->GetMeshTechniqueName(), "NoLighting");
    EXPECT_EQ(view.FindObject("mill_0")->GetMeshTechniqueName(), "NoGlow");
    // Loaded as written (Market.x), looked up lower-cased.
    view.HideBuilding("MARKET");
    EXPECT_FALSE(view.FindObject("market_0")->IsVisible());
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Building .. not found for citytype latingfx\n"), errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Building camera not found for citytype latingfx\n"),
              errors.end());
}

TEST_F(CityViewTest, TheFoldersComeFromTheCultureKeyInEveryLanguage) {
    // The culture's text in another language: the files stay under its key.
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nlatingfx;Western;\r\n", GetSettings().GetLanguage());
    CLogCapture log;
    CCityView& view = MakeView();
    EXPECT_TRUE(view.HasScene(view.GetCultureIndex()));
    EXPECT_NE(view.FindObject("temple_0"), nullptr);
    bool loading = false;
    for (const SCapturedLogLine& line : log.Lines()) loading |= line.text == "Loading cityscene latingfx\n";
    EXPECT_TRUE(loading);
    // The temple's sound too.
    view.MoveCameraTo("temple");
    EXPECT_EQ(played, (std::vector<std::string>{"temple_latingfx"}));
}

TEST_F(CityViewTest, AMissingOrUnsafeSceneLeavesTheCultureWithoutAScene) {
    CCityView& view = MakeView();
    const int32_t index = view.GetCultureIndex();
    for (const std::string culture : {"nothere", "../gfx/cityview/scenes/latingfx"}) {
        SCOPED_TRACE(culture);
        CLogCapture log;
        view.LoadCityScene(CCityView::kFolder, culture, index);
        EXPECT_FALSE(view.HasScene(index));
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().back().text, "Failed to find city for " + culture + "\n");
    }
    // Every call that needs the scene does nothing.
    view.Open();
    view.ShowGenericHouses(1.0f, 3);
    view.SetFortLevel(6);
    view.Update(0.5);
    view.OnMouse(false, &mouse);
    EXPECT_TRUE(view.GetObjects().empty());
}

TEST_F(CityViewTest, ACommonModelServesTheNextCulture) {
    CCityView& view = MakeView();
    // northgfx is not in this world's database: load it into the slot of the null type.
    view.LoadCityScene(CCityView::kFolder, "northgfx", 0);
    const std::vector<std::string>& types = view.GetRegisteredTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "generichouse"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), "latingfxtemple"), 1);
    CGraphicalCultureType nullCulture("noCultureType", 0);
    view.SetCultureType(nullCulture);
    // northgfx has no temple model of its own and none is shared.
    EXPECT_EQ(view.FindObject("temple_0"), nullptr);
    ASSERT_EQ(view.GetGenericHouses().size(), 3u);
    EXPECT_EQ(view.GetGenericHouses()[0]->GetType(), graphics->Find3dObjectType("generichouse"));
    // Three houses: fewer than the five a fraction of 0 asks for, all shown.
    view.ShowGenericHouses(0.0f, 11);
    for (const CCityViewObject* house : view.GetGenericHouses()) EXPECT_TRUE(house->IsVisible());
}

TEST_F(CityViewTest, HousesByFractionTheSameForTheSameSeed) {
    CCityView& view = MakeView();
    auto shown = [&](float fraction, int32_t seed) {
        view.ShowGenericHouses(fraction, seed);
        std::vector<int32_t> visible;
        for (size_t i = 0; i < view.GetGenericHouses().size(); ++i)
            if (view.GetGenericHouses()[i]->IsVisible()) visible.push_back(int32_t(i));
        return visible;
    };
    EXPECT_EQ(shown(0.0f, 5).size(), 5u);
    EXPECT_EQ(shown(1.0f, 5).size(), size_t(kLatinHouses));
    const std::vector<int32_t> half = shown(0.5f, 17);
    EXPECT_EQ(half.size(), 6u);  // 5 + trunc(2 x 0.5)
    EXPECT_EQ(shown(0.5f, 17), half);
    bool anotherSeedDiffers = false;
    for (int32_t seed = 1; seed < 20 && !anotherSeedDiffers; ++seed) anotherSeedDiffers = shown(0.5f, seed) != half;
    EXPECT_TRUE(anotherSeedDiffers);
}

TEST_F(CityViewTest, TheFortGrowsWithItsLevelAboutItsPlace) {
    CCityView& view = MakeView();
    CCityViewObject* fort = view.FindObject("fort_0");
    ASSERT_NE(fort, nullptr);
    view.SetFortLevel(0);
    EXPECT_FALSE(fort->IsVisible());
    struct SCase {
        int32_t level;
        float scale;
    };
    for (const SCase& c : {SCase{1, 1.0f / 6.0f + 0.5f}, SCase{3, 1.0f}, SCase{6, 1.5f}}) {
        SCOPED_TRACE(c.level);
        view.SetFortLevel(c.level);
        EXPECT_TRUE(fort->IsVisible());
        const SMatrix& world = fort->GetWorldMatrix();
        EXPECT_FLOAT_EQ(world.m[1][1], c.scale);
        EXPECT_FLOAT_EQ(world.m[0][0], 1.0f);
        EXPECT_FLOAT_EQ(world.m[2][2], 1.0f);
        EXPECT_FLOAT_EQ(world.m[3][0], 200.0f);
        EXPECT_FLOAT_EQ(world.m[3][1], 0.0f);
        EXPECT_FLOAT_EQ(world.m[3][2], 600.0f);
    }
}

TEST_F(CityViewTest, ShowProvinceInCityViewFollowsTheProvince) {
    CCityView& view = MakeView();
    CProvince& a = P(1);  // the strip's port
    CProvince& b = P(2);
    for (CProvince* p : {&a, &b}) p->SetOwner(Tag("VEL"), CKT7Date(), false, false);
    a.AddBuilding(GetBuildingDatabase()->Find("temple"), false);
    a.AddBuilding(GetBuildingDatabase()->Find("fort"), false);
    a.SetCitySize(CFixedPoint::FromRaw(20000 * 1000), false, false);
    a.UpdateModifiers();
    ASSERT_EQ(a.GetFortLevel(), 1);
    ASSERT_TRUE(ShowProvinceInCityView(view, a, nullptr));
    EXPECT_TRUE(view.IsOpen());
    EXPECT_TRUE(view.FindObject("temple_0")->IsVisible());
    EXPECT_FALSE(view.FindObject("mill_0")->IsVisible());
    EXPECT_FALSE(view.FindObject("chancery_0")->IsVisible());
    EXPECT_TRUE(view.FindObject("fort_0")->IsVisible());
    EXPECT_FLOAT_EQ(view.FindObject("fort_0")->GetWorldMatrix().m[1][1], 1.0f / 6.0f + 0.5f);
    EXPECT_EQ(played, (std::vector<std::string>{"cityambience (loop)"}));
    const bool port = a.IsOwnedPort();
    EXPECT_EQ(view.FindObject("antiwater_0")->IsVisible(), !port);
    EXPECT_EQ(view.GetWaterPlane(0)->IsVisible(), port);
    size_t houses = 0;
    for (const CCityViewObject* house : view.GetGenericHouses()) houses += house->IsVisible();
    EXPECT_EQ(houses, 6u);  // 20,000 of 40,000: 5 + trunc(2 x 0.5)

    // An inland province without a fort: anti-water, no fort, the light kept out.
    ASSERT_TRUE(ShowProvinceInCityView(view, b, nullptr));
    EXPECT_FALSE(view.FindObject("temple_0")->IsVisible());
    EXPECT_FALSE(view.FindObject("fort_0")->IsVisible());
    EXPECT_TRUE(view.FindObject("antiwater_0")->IsVisible());
    EXPECT_TRUE(view.GetScene(view.GetCultureIndex())->GetLights().empty());
    // An unowned province has no owner's culture.
    EXPECT_FALSE(ShowProvinceInCityView(view, P(9), nullptr));
}

TEST_F(CityViewTest, ClickingABuildingGlidesThereInOneSecond) {
    CCityView& view = MakeView();
    view.Open();
    view.ResetCamera();
    CCamera& camera = view.GetView().GetCamera();
    EXPECT_FLOAT_EQ(camera.GetEye().z, -500.0f);
    mouse.position = kViewMiddle;
    view.OnMouse(false, &mouse);
    // The temple straight ahead glows and the panel learns of it.
    EXPECT_EQ(panel.hovered, "temple");
    EXPECT_EQ(view.GetHighlightedObject(), view.FindObject("temple_0"));
    EXPECT_EQ(view.FindObject("temple_0")->GetMeshTechniqueName(), "TGlowAndTexture");
    // Over an interface element nothing is picked.
    view.OnMouse(true, &mouse);
    EXPECT_EQ(view.GetHighlightedObject(), view.FindObject("temple_0"));

    now = 10.0;
    mouse.left = true;
    view.OnMouse(false, &mouse);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"clicked temple", "select temple"}));
    EXPECT_TRUE(view.IsMoving());
    EXPECT_EQ(view.GetFocusedBuilding(), "temple");
    EXPECT_EQ(played.back(), "temple_latingfx");

    now = 10.5;
    view.Update(now);
    EXPECT_FLOAT_EQ(camera.GetEye().z, -350.0f);  // halfway from -500 to -200
    EXPECT_FLOAT_EQ(camera.GetEye().y, 55.0f);
    EXPECT_FLOAT_EQ(camera.GetLookAt().y, 35.0f);
    // A click while moving does nothing, even after a release.
    mouse.left = false;
    view.OnMouse(false, &mouse);
    mouse.left = true;
    mouse.position = {kViewMiddle.x - 150, kViewMiddle.y};
    view.OnMouse(false, &mouse);
    EXPECT_EQ(panel.calls.size(), 2u);

    now = 11.0;
    view.Update(now);
    EXPECT_FALSE(view.IsMoving());
    EXPECT_FLOAT_EQ(camera.GetEye().z, -200.0f);
    EXPECT_FLOAT_EQ(camera.GetLookAt().y, 20.0f);
}

TEST_F(CityViewTest, TheFirstGlideStartsWhereTheViewsCameraStands) {
    CCityView& view = MakeView();
    view.MoveCameraTo("temple");
    now = 0.5;
    view.Update(now);
    // Halfway from the view's first eye (47.4, 180.997, -820) to (0, 60, -200).
    const SVector3 eye = view.GetView().GetCamera().GetEye();
    EXPECT_NEAR(eye.x, 23.7f, 1e-3f);
    EXPECT_NEAR(eye.y, 120.4985f, 1e-3f);
    EXPECT_NEAR(eye.z, -510.0f, 1e-3f);
}

TEST_F(CityViewTest, AHeldButtonActsOnceAndAFocusedClickReturnsToTheOverview) {
    CCityView& view = MakeView();
    view.Open();
    view.ResetCamera();
    mouse.position = kViewMiddle;
    mouse.left = true;
    view.OnMouse(false, &mouse);
    now = 2.0;
    view.Update(now);
    // Still held: no second click.
    view.OnMouse(false, &mouse);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"clicked temple", "select temple"}));
    // While a building is focused nothing glows, but the panel still learns.
    mouse.left = false;
    view.Update(now);
    panel.hovered.clear();
    view.OnMouse(false, &mouse);
    EXPECT_EQ(panel.hovered, "temple");
    EXPECT_EQ(view.FindObject("temple_0")->GetMeshTechniqueName(), "NoGlow");
    // Any building clicked now returns the camera to "main" and the panel to its overview.
    mouse.left = true;
    view.OnMouse(false, &mouse);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"clicked temple", "select temple", "clicked temple",
                                                     "select temple", "overview"}));
    EXPECT_EQ(view.GetFocusedBuilding(), "");
    now = 3.0;
    view.Update(now);
    EXPECT_FLOAT_EQ(view.GetView().GetCamera().GetEye().z, -500.0f);
    // Leaving the view makes the panel forget the building.
    mouse.position = {5, 5};
    view.Update(now);
    EXPECT_EQ(panel.hovered, "");
}

TEST_F(CityViewTest, TheManufactoriesShareTheUniversitysCameraAndKeepTheirSound) {
    CCityView& view = MakeView();
    CLogCapture log;
    view.MoveCameraTo("mill");
    // "mill" is not one of the six: no camera frame of its own.
    EXPECT_FALSE(view.IsMoving());
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text, "Failed to find camera camera_mill\n");
    EXPECT_EQ(played, (std::vector<std::string>{"mill"}));
    for (const char* shared : {"refinery", "warf", "weapons", "textile", "fine_arts_academy", "university"}) {
        SCOPED_TRACE(shared);
        now += 2.0;
        view.Update(now);
        view.MoveCameraTo(shared);
        ASSERT_TRUE(view.IsMoving());
        now += 2.0;
        view.Update(now);
        EXPECT_FLOAT_EQ(view.GetView().GetCamera().GetEye().x, -300.0f);
        EXPECT_EQ(view.GetFocusedBuilding(), shared);
    }
}

TEST_F(CityViewTest, OpenAndCloseTheAmbienceAndDeletingTheViewReleasesItsTypes) {
    CCityView& view = MakeView();
    EXPECT_FALSE(view.IsOpen());
    view.Open();
    view.Open();
    view.Close();
    EXPECT_EQ(played, (std::vector<std::string>{"cityambience (loop)", "cityambience (fade)"}));
    EXPECT_NE(graphics->Find3dObjectType("latingfxtemple"), nullptr);
    graphics->DeleteCityView();
    EXPECT_EQ(graphics->GetCityView(), nullptr);
    EXPECT_EQ(graphics->Find3dObjectType("latingfxtemple"), nullptr);
    EXPECT_EQ(graphics->Find3dObjectType("mill"), nullptr);
    // The null device makes none.
    CKT7Graphics headless;
    headless.CreateCityView();
    EXPECT_EQ(headless.GetCityView(), nullptr);
}

// The map has a model type of a name the town's shared models also use (a
// harbour, say): the town draws with its own, and deleting the view leaves
// the map's type standing for the objects that still draw with it.
TEST_F(CityViewTest, ATypeOfTheMapWithAShopsNameIsNeitherUsedNorDeleted) {
    C3dObjectType* mapType = graphics->RegisterObjectType("generichouse", std::make_unique<CMeshType>("", ""));
    ASSERT_NE(mapType, nullptr);
    CCityView& view = MakeView();
    const std::vector<std::string>& types = view.GetRegisteredTypes();
    ASSERT_EQ(std::count(types.begin(), types.end(), "generichouse"), 1);
    ASSERT_FALSE(view.GetGenericHouses().empty());
    for (const CCityViewObject* house : view.GetGenericHouses()) EXPECT_NE(house->GetType(), mapType);
    graphics->DeleteCityView();
    EXPECT_EQ(graphics->Find3dObjectType("generichouse"), mapType);
}

TEST_F(CityViewTest, TheViewDrawsItsSceneInItsRectangle) {
    CCityView& view = MakeView();
    auto& device = static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice());
    view.Render();  // closed: the camera is hidden, nothing drawn
    view.Open();
    view.ResetCamera();
    view.ShowWater();
    view.Render();
    const SViewport expected{CCityView::kX, CCityView::kY, CCityView::kWidth, CCityView::kHeight, 0.0f, 1.0f};
    bool cleared = false;
    for (const auto& call : device.GetCalls()) cleared |= call.find("Clear") != std::string::npos;
    EXPECT_TRUE(cleared);
    EXPECT_EQ(view.GetView().GetViewport(), expected);
    // The water drifts, its steps adding up.
    const float before = view.GetWaterPlane(0)->GetLocalMatrix().m[3][0];
    view.Update(0.0);
    view.Update(0.0);
    EXPECT_NEAR(view.GetWaterPlane(0)->GetLocalMatrix().m[3][0], before + 1.0f, 1e-3f);
}

// The sample world's scenes: every building and house of the sample data
// gets its object, northgfx has three houses, and only the camera and target
// frames, which have no model, are reported.
TEST_F(CityViewTest, TheSampleWorldsScenesLoad) {
    CCityView& view = MakeView();
    const std::string folder = std::string(KT7_SOURCE_DIR) + "/data/gfx/cityview/";
    struct SCase {
        const char* culture;
        size_t houses;
    };
    for (const SCase& c : {SCase{"latingfx", 12}, SCase{"northgfx", 3}}) {
        SCOPED_TRACE(c.culture);
        CLogCapture log;
        view.LoadCityScene(folder, c.culture, 0);
        CGraphicalCultureType slot("noCultureType", 0);
        view.SetCultureType(slot);
        ASSERT_TRUE(view.HasScene(0));
        EXPECT_EQ(view.GetGenericHouses().size(), c.houses);
        EXPECT_EQ(view.GetForts().size(), 2u);
        for (const char* name : {"skybox_0", "ground_0", "antiwater_0", "granary_hall_0", "harbour_quay_0",
                                 "grand_chancery_0", "toll_house_0", "royal_mint_0", "weaving_mill_0"})
            EXPECT_NE(view.FindObject(name), nullptr) << name;
        EXPECT_EQ(view.FindObject("seaside_0"), nullptr);
        SMatrix water;
        EXPECT_TRUE(view.GetMatrix("water_0", 0, water));
        for (const SCapturedLogLine& line : log.Lines()) {
            if (line.channel != LOG_ERROR) continue;
            EXPECT_TRUE(line.text.rfind("Building camera not found", 0) == 0 ||
                        line.text.rfind("Building target not found", 0) == 0)
                << line.text;
        }
        // The overview's camera is where the view starts.
        SMatrix camera;
        ASSERT_TRUE(view.GetMatrix("camera_main", 0, camera));
        EXPECT_NEAR(camera.m[3][2], -820.0f, 1e-3f);
        // Each building has its camera and target under its whole name, and
        // a building of two words is one: from its camera the granary hall
        // fills the picture's middle.
        for (const char* name : {"granary_hall", "harbour_quay", "grand_chancery", "toll_house", "royal_mint",
                                 "weaving_mill"}) {
            EXPECT_TRUE(view.GetMatrix("camera_" + std::string(name), 0, camera)) << name;
            EXPECT_TRUE(view.GetMatrix("target_" + std::string(name), 0, camera)) << name;
        }
        view.Open();
        view.MoveCameraTo("granary_hall");
        now += 1.0;
        view.Update(now);
        EXPECT_EQ(view.GetFocusedBuilding(), "granary_hall");
        mouse.position = kViewMiddle;
        panel.hovered.clear();
        view.OnMouse(false, &mouse);
        EXPECT_EQ(panel.hovered, "granary_hall");
        view.Close();
        view.ResetCamera();
    }
}

}  // namespace
