// The route searches walk the map's search graph; on whole generated and
// shipped maps, with owners, wars, access, rebels and discovery drawn at
// random, every search gives what the plain walk over the templates gives.
// With every border made to cost the same, equal keys are common, so the
// order of the steps and of the ties is checked as well.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "country/CountryAccess.h"
#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "map/SearchGraph.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/TinyWorldMap.h"
#include "source/map/TemplateRouteWalk.h"

namespace {

class SearchGraphWorldTest : public CProvinceWorld, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    std::string MapFolder() override {
        const std::string world = std::get<0>(GetParam());
        if (world == "tiny") return WriteTinyWorldMap(m_dir.Path() / "tiny");
        const std::filesystem::path copy = m_dir.Path() / "shipped";
        std::filesystem::copy(std::filesystem::path(KT7_SOURCE_DIR) / "data" / "map", copy,
                              std::filesystem::copy_options::recursive);
        return copy.string();
    }
    // Whole worlds log what the small test worlds do not (their own map
    // notes); only the route comparison matters here.
    bool IsExpectedSetUpError(const std::string&) const override { return true; }
    void TearDown() override {
        m_units.clear();
        ClearWarsAndAccess();
        CProvinceWorld::TearDown();
    }

    CArmy& PlaceArmy(const char* tag, int32_t at) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag(tag));
        if (at > 0) army->SetLocation(&P(at));
        CArmy& placed = *army;
        m_units.push_back(std::move(army));
        return placed;
    }

    std::vector<std::unique_ptr<CUnit>> m_units;
};

using SearchRoute = std::vector<int32_t>;

// The route a search gives; {-1} for none.
template <class Search>
SearchRoute RouteOf(Search&& search) {
    SearchRoute path;
    return search(path) ? path : SearchRoute{-1};
}

TEST_P(SearchGraphWorldTest, EverySearchMatchesTheTemplateWalk) {
    const CMap& map = *m_map;
    const int32_t count = map.GetProvinceCount();
    ASSERT_GT(count, 20);
    if (std::get<1>(GetParam())) {
        for (int32_t id = 1; id < count; ++id) {
            CProvinceTemplate& t = *map.GetProvinceTemplate(id);
            std::vector<SNeighborPath> paths;
            for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) {
                paths.push_back(t.GetNeighborPath(i));
                paths.back().cost = CFixedPoint(1000);
            }
            t.SetNeighbourPaths(std::move(paths));
        }
    }
    std::mt19937 draw(20240611u);
    auto any = [&draw](int32_t n) { return static_cast<int32_t>(draw() % static_cast<uint32_t>(n)); };

    // Owners for two thirds of the land, rebels standing here and there.
    const char* const owners[] = {"VEL", "ORM", "TAM"};
    for (int32_t id = 1; id < count; ++id) {
        if (!map.GetProvinceTemplate(id)->IsLand() || any(3) == 0) continue;
        Own(owners[any(3)], {id});
        if (any(8) == 0) PlaceArmy("REB", id);
    }
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    SetMilitaryAccess(Tag("VEL"), Tag("TAM"), true);
    for (int32_t id = 1; id < count; ++id)
        if (any(4) != 0) P(id).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);

    CArmy& army = PlaceArmy("VEL", 0);
    CNavy fleet;
    fleet.SetOwner(Tag("VEL"));
    const CPathFind plain;
    const CSafePathFind safe;
    const CCountryTag vel = Tag("VEL");
    int32_t found = 0;
    for (int32_t query = 0; query < 400; ++query) {
        const int32_t start = 1 + any(count - 1), goal = 1 + any(count - 1);
        m_view.discoveryOn = query % 2 == 1;
        SCOPED_TRACE(testing::Message() << "from " << start << " to " << goal << " discovery " << m_view.discoveryOn);
        const CProvince& to = P(goal);

        auto byTemplates = [&](auto&& take, auto&& cost, SearchRoute& path) {
            return WalkTemplateRoute(map, start, goal, take, cost, [goal](int32_t p) { return p == goal; }, path);
        };
        auto plainCost = [](int64_t raw, int32_t) { return raw; };
        auto seaTake = [&](const CProvinceTemplate&, const SNeighbor& r) {
            const CProvinceTemplate& next = *map.GetProvinceTemplate(r.id);
            return r.id == goal || (next.IsSea() && !next.IsLake());
        };
        const bool open = HasAccessToProvince(vel, to) && to.IsDiscoveredBy(vel);
        const bool war = IsAtWarWith(vel, to.GetOwnerTag());
        auto landTake = [](const CProvinceTemplate& from, const SNeighbor&) { return from.IsLand(); };
        auto colonistTake = [war](const CProvinceTemplate&, const SNeighbor&) { return !war; };

        const SearchRoute sea = RouteOf([&](SearchRoute& p) { return CPathFind::FindSeaPath(map, start, goal, p); });
        EXPECT_EQ(sea, RouteOf([&](SearchRoute& p) { return byTemplates(seaTake, plainCost, p); })) << "sea";
        EXPECT_EQ(RouteOf([&](SearchRoute& p) { return CPathFind::FindLandPath(vel, start, goal, p); }),
                  RouteOf([&](SearchRoute& p) { return open && byTemplates(landTake, plainCost, p); }))
            << "land";
        EXPECT_EQ(RouteOf([&](SearchRoute& p) { return CPathFind::FindColonistPath(vel, start, goal, p); }),
                  RouteOf([&](SearchRoute& p) { return open && byTemplates(colonistTake, plainCost, p); }))
            << "colonist";

        for (const CUnit* unit : {static_cast<const CUnit*>(&army), static_cast<const CUnit*>(&fleet)}) {
            for (const CPathFind* policy : {&plain, static_cast<const CPathFind*>(&safe)}) {
                auto unitTake = [&](const CProvinceTemplate& from, const SNeighbor& r) {
                    return policy->CanPass(*unit, to, P(from.GetId()), P(r.id), r);
                };
                auto unitCost = [&](int64_t raw, int32_t next) {
                    return m_view.discoveryOn && !P(next).IsDiscoveredBy(vel) ? raw * 3 : raw;
                };
                const SearchRoute route =
                    RouteOf([&](SearchRoute& p) { return policy->FindPath(*unit, start, goal, p); });
                EXPECT_EQ(route, RouteOf([&](SearchRoute& p) {
                              return policy->CanStart(*unit, P(start), to) && byTemplates(unitTake, unitCost, p);
                          }))
                    << (unit->IsArmy() ? "army " : "fleet ") << (policy == &plain ? "plain" : "safe");
                found += route != SearchRoute{-1} && !route.empty();
            }
        }
    }
    // The queries reach somewhere: most of them are not refusals.
    EXPECT_GT(found, 200);
}

// The searches' own heap gives out equal keys in the very order of the
// heap the plain walk uses: pushes and pops mixed, keys from a narrow range
// so that ties are everywhere, and from a wide one.
TEST(SearchHeapTest, PopsInTheOrderOfTheDynamicHeap) {
    struct SItem {
        int64_t key;
        int32_t id;
    };
    for (const uint32_t range : {3u, 40u, 1000000u}) {
        SCOPED_TRACE(range);
        std::mt19937 draw(range);
        std::deque<SItem> items;
        CDynamicHeap<SItem> reference;
        CSearchHeap heap;
        for (int32_t round = 0; round < 4000; ++round) {
            if (draw() % 5 < 3 || heap.IsEmpty()) {
                items.push_back({static_cast<int64_t>(draw() % range), round});
                reference.Push(&items.back());
                heap.Push(items.back().key, round);
            } else {
                const SItem* expected = reference.Pop();
                const CSearchHeap::SEntry popped = heap.Pop();
                ASSERT_EQ(popped.province, expected->id) << "round " << round;
                ASSERT_EQ(popped.key, expected->key);
            }
        }
        while (!heap.IsEmpty()) ASSERT_EQ(heap.Pop().province, reference.Pop()->id);
        EXPECT_TRUE(reference.IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, SearchGraphWorldTest,
                         ::testing::Combine(::testing::Values("tiny", "shipped"), ::testing::Bool()));

}  // namespace
