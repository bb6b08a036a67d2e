// Picking through test cameras, the screen hand-over, and the selection list
// with ports.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "source/map/MicroMap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Looks straight down on the map point (50, 50) from above: 100 x 100 screen
// pixels show 100 x 100 map units, screen right is map east (+x) and screen
// down is map south (+z). The origin moves the view.
class CTopDownScreen : public CMapScreen {
public:
    CTopDownScreen(float originX, float originZ) : m_originX(originX), m_originZ(originZ) {}
    SPickCamera GetPickCamera() const override {
        SPickCamera camera;
        camera.view = glm::lookAt(glm::vec3(50.0f, 10.0f, 50.0f), glm::vec3(50.0f, 0.0f, 50.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        camera.projection = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, 0.1f, 100.0f);
        camera.viewport = glm::vec4(0.0f, 0.0f, 100.0f, 100.0f);
        camera.originX = m_originX;
        camera.originZ = m_originZ;
        return camera;
    }

private:
    float m_originX;
    float m_originZ;
};

// Looks down at 45 degrees from the south, in perspective.
class CSlantedScreen : public CMapScreen {
public:
    SPickCamera GetPickCamera() const override {
        SPickCamera camera;
        camera.view = glm::lookAt(glm::vec3(4.5f, 3.0f, 5.5f), glm::vec3(4.5f, 0.0f, 2.5f), glm::vec3(0.0f, 1.0f, 0.0f));
        camera.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        camera.viewport = glm::vec4(0.0f, 0.0f, 200.0f, 200.0f);
        return camera;
    }
};

// Hands out whatever camera it is given.
class CCameraScreen : public CMapScreen {
public:
    explicit CCameraScreen(const SPickCamera& camera) : m_camera(camera) {}
    SPickCamera GetPickCamera() const override { return m_camera; }

private:
    SPickCamera m_camera;
};

class MapPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        SMicroMap m;
        m.rows = {"AAAABBBB", "AAAABBBB", "AAAABBBB", "AAAABBBB"};
        m.colours = {{'A', 0x0A0000}, {'B', 0x140000}};
        m.maxProvinces = 3;
        m.definitions = "h;h;h;h;h\r\n1;10;0;0;x\r\n2;20;0;0;x\r\n";
        m_map = CreateMapFromFolder(m.Write(m_dir));
    }
    void TearDown() override { DestroyMap(); }

    TempDir m_dir;
    CMap* m_map = nullptr;
};

TEST_F(MapPickTest, WithoutAScreenPicksGiveTheOrigin) {
    EXPECT_EQ(m_map->PickPixel(50.0f, 50.0f), (SPixel{0, 0}));
    EXPECT_EQ(m_map->PickMapPosition(50.0f, 50.0f), glm::vec3(0.0f));
}

TEST_F(MapPickTest, TopDownPicksWrapAtTheEdges) {
    struct SCase {
        float originX, originZ, screenX, screenY;
        SPixel pixel;
        float mapX, mapZ;
    };
    const SCase cases[] = {
        {-45.0f, -48.0f, 50.0f, 50.0f, {5, 2}, 5.0f, 2.0f},
        {-45.0f, -48.0f, 47.5f, 49.25f, {2, 1}, 2.5f, 1.25f},
        {-40.0f, -48.0f, 50.0f, 50.0f, {2, 2}, 2.0f, 2.0f},    // beyond the east edge: near the west
        // West of the west edge: truncated toward zero before the wrap.
        {-53.0f, -48.0f, 50.5f, 50.0f, {6, 2}, 5.5f, 2.0f},
        {-45.0f, -52.5f, 50.0f, 50.0f, {5, 2}, 5.0f, 1.5f},    // beyond the north edge
    };
    for (const SCase& c : cases) {
        CTopDownScreen screen(c.originX, c.originZ);
        m_map->SetIdler(&screen);
        EXPECT_EQ(m_map->PickPixel(c.screenX, c.screenY), c.pixel) << c.originX << " " << c.screenX;
        const glm::vec3 position = m_map->PickMapPosition(c.screenX, c.screenY);
        EXPECT_NEAR(position.x, c.mapX, 1e-3f);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_NEAR(position.z, c.mapZ, 1e-3f);
        m_map->SetIdler(nullptr);
    }
}

TEST_F(MapPickTest, PerspectivePickFindsTheGroundUnderTheScreenCentre) {
    CSlantedScreen screen;
    m_map->SetIdler(&screen);
    EXPECT_EQ(m_map->PickPixel(100.0f, 100.0f), (SPixel{4, 2}));
    const glm::vec3 position = m_map->PickMapPosition(100.0f, 100.0f);
    EXPECT_NEAR(position.x, 4.5f, 1e-3f);
    EXPECT_NEAR(position.z, 2.5f, 1e-3f);
    // Lower on the screen is nearer the camera: further south.
    EXPECT_GT(m_map->PickMapPosition(100.0f, 150.0f).z, 3.0f);
    m_map->SetIdler(nullptr);
}

// Cameras under which the screen position meets the ground nowhere near the
// map, or at no number at all: no pixel (the answer off the map), and no
// position but the origin, instead of converting such a value to an integer.
TEST_F(MapPickTest, APickWithoutAUsablePointAnswersNoPixel) {
    SPickCamera topDown = CTopDownScreen(0.0f, 0.0f).GetPickCamera();

    // Looks along the ground with the far plane 1e12 away: the ray through
    // the centre drops 1 in 1024 and meets the ground some 1e15 away. Built
    // as the inverse of the wanted unprojection so no rounding hides it.
    glm::mat4 unproject(1.0f);
    unproject[2] = glm::vec4(0.0f, -1.0f / 1024.0f, 1e12f, 0.0f);
    unproject[3] = glm::vec4(4.0f, 1.0f, 2.0f, 1.0f);
    SPickCamera horizon;
    horizon.projection = glm::inverse(unproject);
    horizon.viewport = glm::vec4(0.0f, 0.0f, 200.0f, 200.0f);

    SPickCamera emptyViewport = topDown;
    emptyViewport.viewport = glm::vec4(0.0f, 0.0f, 0.0f, 0.0f);

    SPickCamera singular = topDown;
    singular.projection = glm::mat4(0.0f);

    struct SCase {
        const char* name;
        SPickCamera camera;
        float screenX, screenY;
    };
    const SCase cases[] = {
        {"ray near the horizon", horizon, 100.0f, 100.0f},
        {"zero-sized viewport", emptyViewport, 50.0f, 50.0f},
        {"zero-sized viewport at its corner", emptyViewport, 0.0f, 0.0f},
        {"singular matrix", singular, 50.0f, 50.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCameraScreen screen(c.camera);
        m_map->SetIdler(&screen);
        EXPECT_EQ(m_map->PickPixel(c.screenX, c.screenY), (SPixel{0, 0}));
        const glm::vec3 position = m_map->PickMapPosition(c.screenX, c.screenY);
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z)) << position.x << " " << position.z;
        m_map->SetIdler(nullptr);
    }

    // The horizon case is what it claims: a finite point far beyond any
    // integer pixel.
    CCameraScreen screen(horizon);
    m_map->SetIdler(&screen);
    EXPECT_GT(m_map->PickMapPosition(100.0f, 100.0f).z, 1e14f);
    m_map->SetIdler(nullptr);
}

TEST_F(MapPickTest, HeightsAtPositionsNoPixelCanHoldAreZero) {
    for (float x : {3e9f, -3e9f, INFINITY, -INFINITY, NAN}) {
        EXPECT_EQ(m_map->GetHeightAt(x, 1.0f), 0.0f) << x;
        EXPECT_EQ(m_map->GetHeightAt(1.0f, x), 0.0f) << x;
    }
}

TEST_F(MapPickTest, TheScreenIsHandedToEveryProvince) {
    CTopDownScreen screen(0.0f, 0.0f);
    m_map->SetIdler(&screen);
    EXPECT_EQ(m_map->GetIdler(), &screen);
    for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) EXPECT_EQ(GetProvince(id)->GetIdler(), &screen);
    m_map->SetIdler(nullptr);
    EXPECT_EQ(GetProvince(1)->GetIdler(), nullptr);
}

TEST_F(MapPickTest, ReleasingPixelListsLogsAndEmptiesThem) {
    CLogCapture capture;
    m_map->ReleasePixelLists();
    EXPECT_EQ(ChannelLines(capture, LOG_TIMING), (std::vector<std::string>{"clean\n", "i\n", "i\n", "i\n"}));
    EXPECT_TRUE(m_map->GetProvinceTemplate(1)->GetPixels().empty());
    // The centre stays.
    EXPECT_EQ(m_map->GetProvinceTemplate(1)->GetCentre(), (SPixel{1, 1}));
}

// A selectable of the tests: a type and an owner flag, counting its calls.
class CFakeSelectable : public CSelectable {
public:
    CFakeSelectable(int32_t type, bool owned) : m_type(type), m_owned(owned) {}
    int32_t GetSelectionType() const override { return m_type; }
    bool IsPlayerOwned() const override { return m_owned; }
    bool Select(CSelection&) override {
        ++selects;
        return true;
    }
    void Deselect() override { ++deselects; }
    int32_t OnRightClick(int32_t a, int32_t b) override { return a * 10 + b + m_type; }
    std::string GetName() const override { return "fake"; }
    int32_t selects = 0;
    int32_t deselects = 0;

private:
    int32_t m_type;
    bool m_owned;
};

TEST(SelectionTest, OnlyOneSelectionTypeAndOnlyThePlayersObjects) {
    CSelection selection;
    CFakeSelectable first(CSelectable::SELECTION_PROVINCE, true);
    CFakeSelectable second(CSelectable::SELECTION_PROVINCE, true);
    CFakeSelectable other(CSelectable::SELECTION_CONSTRUCTION, true);
    CFakeSelectable foreign(CSelectable::SELECTION_PROVINCE, false);
    EXPECT_TRUE(selection.CanAdd(first));
    EXPECT_TRUE(selection.Add(first));
    EXPECT_TRUE(first.IsSelected());
    EXPECT_EQ(first.selects, 1);
    EXPECT_FALSE(selection.CanAdd(first));    // already selected
    EXPECT_FALSE(selection.CanAdd(foreign));  // not the player's
    EXPECT_FALSE(selection.CanAdd(other));    // another type
    EXPECT_TRUE(selection.CanAdd(second));
    selection.Add(second);
    EXPECT_EQ(selection.RightClick(1, 2), 14);

    // Removing an object that is not listed still clears it and tells it.
    other.SetSelected(true);
    selection.Remove(other);
    EXPECT_FALSE(other.IsSelected());
    EXPECT_EQ(other.deselects, 1);
    EXPECT_EQ(selection.GetCount(), 2u);

    selection.Clear();
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(first.IsSelected());
    EXPECT_EQ(second.deselects, 1);
    EXPECT_EQ(selection.RightClick(1, 2), 0);
}

TEST(SelectionTest, APortWithoutNaviesNeverStaysSelected) {
    CPort port(7);
    EXPECT_EQ(port.GetSeaProvince(), 7);
    EXPECT_EQ(port.GetSelectionType(), CSelectable::SELECTION_PORT);
    EXPECT_EQ(port.GetName(), "port");
    EXPECT_FALSE(port.IsPlayerOwned());
    CSelection selection;
    EXPECT_FALSE(selection.CanAdd(port));
    selection.Add(port);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(port.IsSelected());
}

}  // namespace
