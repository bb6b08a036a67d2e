// What the 3D map shows of constructions, on the recording device: the
// figure (a model of the figure type, idle, drawn as a map model) standing
// beside the province's unit position, its bar moved by the kind's offset
// and filled to the progress, the first construction of a province shown
// alone, the colonist hung under each province it walks from, and nothing
// where a province has no map object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "graphics/ProgressBar.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatar.h"
#include "map/Construction.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/MapConstructionFigures.h"
#include "mapview/ProvinceMapEntry.h"
#include "rules/GameView.h"
#include "military/PathFind.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/mapview/MapWorldFixture.h"

namespace {

// A construction of the kind the flags say, showing the figure type.
class CFigureConstruction : public CConstruction {
public:
    CFigureConstruction(bool military, bool naval, std::string figure, bool withBar)
        : m_military(military), m_naval(naval), m_figure(std::move(figure)), m_withBar(withBar) {}
    int32_t GetType() const override { return m_military ? KW_MILITARY_CONSTRUCTION : KW_BUILDING_CONSTRUCTION; }
    bool IsMilitary() const override { return m_military; }
    bool IsNaval() const override { return m_naval; }
    bool CreateMapObject() override {
        ShowMapFigure(m_figure, m_withBar);
        return true;
    }
    bool OnComplete() override { return true; }

private:
    bool m_military;
    bool m_naval;
    std::string m_figure;
    bool m_withBar;
};

// Five land provinces A to E side by side (ids 1 to 5), the sea S (6)
// beyond, and X (7), which has no pixels and so no map object. The ground
// stands at one height everywhere.
SMicroMap FiguresFiles() {
    SMicroMap m;
    m.NameProvinces("ABCDESX");
    m.maxProvinces = 8;
    m.seaStarts = "6";
    m.topology = 60;
    return m;
}

class MapConstructionFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read as the interface files are: loaded by the first bar made.
        ReadFromText(*world.graphics, "objectTypes = { progressbar3dType = { name = \"construction_bar\" } }");
        world.Build();
        // The game date, from which the colony places its walker.
        start = GetCurrentGameDate();
    }
    void TearDown() override {
        CPathFind::SetColonistRouteFinder(nullptr);
        for (int32_t id = 1; id <= 7; ++id) P(id).DestroyConstructions();
    }

    CProvince& P(int32_t id) { return *world.map->GetMapProvince(id); }
    CKT7Date Day(int32_t days) const {
        CKT7Date date = start;
        date.AddDays(days);
        return date;
    }
    template <class T>
    T* Add(int32_t province, std::unique_ptr<T> construction, int32_t days) {
        T* raw = construction.get();
        raw->SetDates(start, Day(days));
        raw->DailyUpdate(start);
        P(province).AddConstruction(std::move(construction));
        return raw;
    }
    CFigureConstruction* AddFigure(int32_t province, bool military, bool naval, const char* figure, bool bar,
                                   int32_t days = 10) {
        return Add(province, std::make_unique<CFigureConstruction>(military, naval, figure, bar), days);
    }
    CMapConstructionFigures& Figures() { return world.holder->GetConstructionFigures(); }
    const CGraphicalObject* ProvinceObject(int32_t id) {
        return world.holder->GetProvinceObject(id)->GetProvinceObject();
    }
    // The unit position of the province from its map object.
    SVector3 UnitOffset(int32_t id) {
        const CProvinceTemplate& t = *world.map->GetProvinceTemplate(id);
        return {static_cast<float>(t.GetUnitPosition().x - t.GetPixelOrigin().x), 0.0f,
                static_cast<float>(t.GetUnitPosition().y - t.GetPixelOrigin().y)};
    }

    CMapWorld world{100, 60,
                    [](int32_t x, int32_t) { return x < 20 ? 'A' : x < 40 ? 'B' : x < 60 ? 'C' : x < 75 ? 'D' : x < 85 ? 'E' : 'S'; },
                    [](int32_t x, int32_t) { return x < 85 ? '1' : '2'; }, FiguresFiles()};
    CKT7Date start;
};

TEST_F(MapConstructionFiguresTest, EachKindsFigureAndBarStandWhereItsOffsetsSay) {
    struct SCase {
        const char* name;
        bool military;
        bool naval;
        const char* figure;
        bool bar;
        SVector3 figureOffset;  // from the unit position
        SVector3 barOffset;     // from the figure
    };
    const SCase cases[] = {
        {"army", true, false, "build_army", true, {-1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, -1.5f}},
        {"navy", true, true, "build_navy", true, {-1.0f, 0.0f, 0.0f}, {4.0f, 0.5f, -1.5f}},
        {"building", false, false, "build", true, {-2.0f, 0.0f, 1.0f}, {-0.5f, 0.5f, -1.0f}},
        {"missionary", false, false, "solarite_missionary", false, {-2.0f, 0.0f, 1.0f}, {}},
    };
    int32_t province = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFigureConstruction* construction = AddFigure(province, c.military, c.naval, c.figure, c.bar);
        CSmallAvatar* figure = Figures().GetFigure(*construction);
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(world.holder->GetScene(0).HasObject(figure));
        EXPECT_EQ(figure->GetMode(), 2);
        EXPECT_EQ(figure->GetAnimationName(), "idle");
        EXPECT_TRUE(figure->IsVisible());
        EXPECT_EQ(figure->GetParent(), ProvinceObject(province));
        const SVector3 unit = UnitOffset(province);
        const SVector3 at = figure->GetLocalMatrix().GetTranslation();
        EXPECT_FLOAT_EQ(at.x, unit.x + c.figureOffset.x);
        EXPECT_FLOAT_EQ(at.z, unit.z + c.figureOffset.z);
        // On the ground of the pixel it stands on.
        const CProvinceTemplate& t = *world.map->GetProvinceTemplate(province);
        EXPECT_FLOAT_EQ(at.y, world.holder->GetSmoothedHeight(static_cast<float>(t.GetPixelOrigin().x) + at.x,
                                                              static_cast<float>(t.GetPixelOrigin().y) + at.z));
        EXPECT_GT(at.y, 0.0f);
        C3dObject* bar = Figures().GetBar(*construction);
        if (!c.bar) {
            EXPECT_EQ(bar, nullptr);
        } else {
            ASSERT_NE(bar, nullptr);
            EXPECT_NE(dynamic_cast<CProgressBar3d*>(bar), nullptr);
            EXPECT_TRUE(world.graphics->Find3dObjectType("construction_bar")->IsLoaded());
            EXPECT_TRUE(bar->IsVisible());
            EXPECT_EQ(bar->GetParent(), ProvinceObject(province));
            const SVector3 barAt = bar->GetLocalMatrix().GetTranslation();
            EXPECT_FLOAT_EQ(barAt.x, at.x + c.barOffset.x);
            EXPECT_FLOAT_EQ(barAt.y, at.y + c.barOffset.y);
            EXPECT_FLOAT_EQ(barAt.z, at.z + c.barOffset.z);
            EXPECT_EQ(bar->GetValue(), 0);
            // Half the time gone: half the bar.
            construction->DailyUpdate(Day(5));
            EXPECT_EQ(bar->GetValue(), 50);
        }
        EXPECT_EQ(Figures().FindConstruction(figure), construction);
        if (bar) { EXPECT_EQ(Figures().FindConstruction(bar), construction); }
        ++province;
    }
    // Completed and deleted: nothing stays on the map.
    for (int32_t id = 1; id <= 4; ++id) P(id).DestroyConstructions();
    EXPECT_EQ(Figures().GetFigureCount(), 0u);
    EXPECT_EQ(world.holder->GetScene(0).GetObjectCount(), 0u);
}

TEST_F(MapConstructionFiguresTest, ThePiratesRaiseShipsWithoutAFigure) {
    auto raising = std::make_unique<CMilitaryConstruction>();
    raising->SetCountry(CCountryTag("PIR", 1));
    CMilitaryConstruction* pirates = Add(1, std::move(raising), 10);
    EXPECT_EQ(Figures().GetFigure(*pirates), nullptr);
    EXPECT_EQ(Figures().GetFigureCount(), 0u);
}

TEST_F(MapConstructionFiguresTest, AProvinceShowsItsFirstConstructionsFigureOnly) {
    CFigureConstruction* first = AddFigure(2, true, false, "build_army", true);
    CFigureConstruction* second = AddFigure(2, false, false, "build", true);
    EXPECT_TRUE(Figures().GetFigure(*first)->IsVisible());
    EXPECT_TRUE(Figures().GetBar(*first)->IsVisible());
    EXPECT_FALSE(Figures().GetFigure(*second)->IsVisible());
    EXPECT_FALSE(Figures().GetBar(*second)->IsVisible());
    // The first done: the next one's pair shows.
    P(2).DestroyConstruction(first);
    EXPECT_EQ(Figures().GetFigure(*first), nullptr);
    EXPECT_TRUE(Figures().GetFigure(*second)->IsVisible());
    EXPECT_TRUE(Figures().GetBar(*second)->IsVisible());
}

TEST_F(MapConstructionFiguresTest, NothingIsPlacedWhereAProvinceHasNoMapObject) {
    ASSERT_NE(world.map->GetMapProvince(7), nullptr);
    ASSERT_EQ(world.holder->GetProvinceObject(7), nullptr);
    const size_t before = world.holder->GetScene(0).GetObjectCount();
    CFigureConstruction* construction = AddFigure(7, false, false, "build", true);
    EXPECT_EQ(Figures().GetFigure(*construction), nullptr);
    construction->DailyUpdate(Day(5));
    world.holder->PlaceWalker(*construction, P(7), 1.0f, 1.0f, 0.0f, true);
    EXPECT_EQ(Figures().GetWalker(*construction), nullptr);
    EXPECT_EQ(world.holder->GetScene(0).GetObjectCount(), before);
    P(7).DestroyConstructions();
    EXPECT_EQ(world.holder->GetScene(0).GetObjectCount(), before);
}

TEST_F(MapConstructionFiguresTest, TheColonistHangsUnderEachProvinceItWalksFrom) {
    CPathFind::SetColonistRouteFinder([](const CCountryTag&, int32_t, int32_t, std::vector<int32_t>& path) {
        path = {2, 3, 4, 5};
        return true;
    });
    auto made = std::make_unique<CColonyConstruction>();
    made->SetBuiltType(&P(1));
    CColonyConstruction* colony = Add(5, std::move(made), 100);
    CSmallAvatar* walker = Figures().GetWalker(*colony);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->GetScale(), CMapConstructionFigures::kWalkerScale);
    EXPECT_EQ(walker->GetAnimationName(), "walk");
    EXPECT_TRUE(walker->IsVisible());
    EXPECT_EQ(Figures().FindConstruction(walker), colony);
    // The colony's own figure and bar stand in the target.
    ASSERT_NE(Figures().GetFigure(*colony), nullptr);
    EXPECT_EQ(Figures().GetFigure(*colony)->GetParent(), ProvinceObject(5));
    EXPECT_NE(Figures().GetBar(*colony), nullptr);

    // The frame places the provinces' objects, each at its own point from
    // the camera: a walker carried by the target's matrix would stand off.
    world.MakeCamera();
    world.Visibility();
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_NE(ProvinceObject(id)->GetWorldMatrix().GetTranslation().x,
                  ProvinceObject(5)->GetWorldMatrix().GetTranslation().x);

    // A path of four: a new leg at 25, 50 and 75 per cent, each from the
    // path's province before.
    const struct {
        int32_t day;
        int32_t from;
    } steps[] = {{0, 1}, {24, 1}, {25, 2}, {49, 2}, {50, 3}, {74, 3}, {75, 4}, {99, 4}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.day);
        colony->DailyUpdate(Day(step.day));
        EXPECT_EQ(colony->GetWalkerProvince(), &P(step.from));
        ASSERT_EQ(walker->GetParent(), ProvinceObject(step.from));
        // Carried by the province it hangs under, at its leg's point.
        const SVector3 local = walker->GetLocalMatrix().GetTranslation();
        const SVector3 placed = walker->GetWorldMatrix().GetTranslation();
        const SVector3 carried =
            (walker->GetLocalMatrix() * ProvinceObject(step.from)->GetWorldMatrix()).GetTranslation();
        EXPECT_FLOAT_EQ(placed.x, carried.x);
        EXPECT_FLOAT_EQ(placed.z, carried.z);
        const SPixel& origin = world.holder->GetProvinceObject(step.from)->GetProvinceObject()->GetOrigin();
        const float x = static_cast<float>(colony->GetLegStart().x) +
                        static_cast<float>(colony->GetLegEnd().x - colony->GetLegStart().x) * colony->GetLegFraction();
        EXPECT_FLOAT_EQ(local.x, x);
        // On the terrain under it.
        EXPECT_FLOAT_EQ(local.y, world.holder->GetTerrainHeight(std::trunc(static_cast<float>(origin.x) + local.x),
                                                                std::trunc(static_cast<float>(origin.y) + local.z)));
    }
    // Over water the colonist stands.
    world.holder->PlaceWalker(*colony, P(4), 1.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(walker->GetAnimationName(), "idle");

    P(5).DestroyConstructions();
    EXPECT_EQ(world.holder->GetScene(0).GetObjectCount(), 0u);
}

TEST_F(MapConstructionFiguresTest, AHolderThatGoesFirstLeavesTheConstructionsHarmless) {
    CFigureConstruction* construction = AddFigure(1, false, false, "build", true);
    ASSERT_NE(Figures().GetFigure(*construction), nullptr);
    world.holder.reset();
    construction->DailyUpdate(Day(5));
    P(1).DestroyConstructions();
    EXPECT_EQ(GetGraphicalMap(), nullptr);
}

}  // namespace
