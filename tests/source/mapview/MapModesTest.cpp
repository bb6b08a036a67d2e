// The map modes on a strip of provinces played by VEL: what each colouring
// writes into both colours of every entry, the holder's entry points with
// their refresh pairs, and the hand-over of the colours to the views
// textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/Relation.h"
#include "graphics/Color.h"
#include "graphics/GraphicalObject.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/MapCache.h"
#include "map/MapScreen.h"
#include "map/ProvinceTemplate.h"
#include "military/War.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/ViewsTextureManager.h"
#include "source/map/ProvinceWorld.h"

namespace {

// The packed colours of the modes.
constexpr uint32_t kModesUndiscovered = 0x66666666u;
constexpr uint32_t kModesNoOwner = 0x99999999u;
constexpr uint32_t kModesGrey = 0xFF7F7F7Fu;
constexpr uint32_t kModesEmbargo = 0xFF333333u;
constexpr uint32_t kModesEmperor = 0xFF00CC00u;
constexpr uint32_t kModesElector = 0xFF009900u;
constexpr uint32_t kModesMember = 0xFF004C00u;
constexpr uint32_t kModesOwnCore = 0xFF00E500u;
constexpr uint32_t kModesWarAlly = 0xFF00CCE5u;
constexpr uint32_t kModesDependency = 0xFF00B200u;
constexpr uint32_t kModesAlliance = 0xFF00B2B2u;
constexpr uint32_t kModesAtWar = 0xFFB20000u;
constexpr uint32_t kModesRoyalMarriage = 0xFF007F7Fu;

// Both colours of one province.
struct SModesColours {
    int32_t id;
    uint32_t first;
    uint32_t second;
};

// The screen whose province panel shows a province (0: closed).
class CModesScreen : public CMapScreen {
public:
    SPickCamera GetPickCamera() const override { return {}; }
    int32_t GetShownProvince() const override { return shown; }
    int32_t shown = 0;
};

// The strip A..H (ids 1..8) over the sea S (9), with three regions that
// all hold C (3). VEL plays: it owns A B C (B held by ORM), ORM owns D E,
// KAL owns F (kept out of its own province list), TAM owns H, which VEL has
// not discovered; G and the sea belong to nobody.
class MapModesTest : public CProvinceWorld {
protected:
    std::string ReligionText() const override {
        return "solarite = { aurelic = { color = { 200 10 10 } } vespine = { color = { 10 200 10 } } }\r\n"
               "nightly = { umbral = { color = { 10 10 200 } } }\r\n";
    }
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.regions = "north = { 1 2 3 }\r\nsouth = { 3 4 }\r\nwest = { 3 5 }\r\n";
        return m;
    }

    void SetUp() override {
        CProvinceWorld::SetUp();
        auto device = std::make_unique<CRecordingGraphicsDevice>(1024, 768);
        recorder = device.get();
        graphics = std::make_unique<CKT7Graphics>(std::move(device), 1024, 768);
        graphics->RegisterObjectType("Provinces", std::make_unique<CProvinceType>(*graphics));
        graphics->RegisterObjectType("ProvinceWater", std::make_unique<CProvinceWaterType>(*graphics));
        holder = std::make_unique<CKT7GraphicalMap>(*graphics, *m_map, *GetMapCache());

        const char* tags[] = {"VEL", "ORM", "TAM", "KAL", "REB"};
        for (int32_t i = 0; i < 5; ++i)
            Country(tags[i]).SetColor(CColor(0.1f * static_cast<float>(i + 1), 0.5f, 0.25f, 1.0f));
        Country("VEL").SetReligion(Religion("aurelic"));
        Country("ORM").SetReligion(Religion("umbral"));
        Country("TAM").SetReligion(Religion("vespine"));
        Country("KAL").SetReligion(Religion("aurelic"));
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        P(6).SetOwner(Tag("KAL"), CKT7Date(), false, true);
        Own("TAM", {8});
        P(2).SetController(Tag("ORM"), CKT7Date(), false);
        for (int32_t id = 1; id <= 9; ++id) P(id).SetReligion(Religion(id % 2 ? "vespine" : "umbral"), false);
        P(1).SetReligion(Religion("aurelic"), false);
        for (int32_t id = 1; id <= 9; ++id)
            if (id != 8) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);

        m_view.playerCountry = Tag("VEL").GetIndex();
        m_view.discoveryOn = true;
        m_view.inGame = true;
        m_map->SetIdler(&screen);
    }

    void TearDown() override {
        m_map->SetIdler(nullptr);
        for (int32_t id = 1; id <= 9; ++id) P(id).SetCenterOfTrade(nullptr);
        for (const char* tag : {"VEL", "ORM", "TAM"})
            for (const char* other : {"VEL", "ORM", "TAM"})
                if (CDiplomacyStatus* status = Country(tag).GetDiplomacyStatus(Tag(other).GetIndex())) status->Reset();
        GetEmpire().Clear();
        holder.reset();
        graphics.reset();
        centers.clear();
        CProvinceWorld::TearDown();
    }

    CProvinceManager& Manager() { return holder->GetProvinceManager(); }
    CProvinceMapEntry& Entry(int32_t id) { return *Manager().GetProvinceEntry(id); }
    CDiplomacyStatus& Status(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }
    uint32_t CountryColour(const char* tag) { return Country(tag).GetColor().GetArgb(); }
    uint32_t ReligionColour(const char* name) { return Religion(name)->GetColor().GetArgb(); }

    // Paints every entry with a colour no mode writes, runs the colouring
    // and compares both colours of every province 1 .. 9 with the table.
    void ExpectColouring(const std::function<void()>& colouring, const std::vector<SModesColours>& expected) {
        for (int32_t id = 1; id <= 9; ++id) {
            Entry(id).SetColour(0, 0x01020304u);
            Entry(id).SetColour(1, 0x01020304u);
        }
        colouring();
        ASSERT_EQ(expected.size(), 9u);
        for (const SModesColours& c : expected) {
            EXPECT_EQ(Entry(c.id).GetColour(0), c.first) << "province " << c.id << std::hex << " " << c.first;
            EXPECT_EQ(Entry(c.id).GetColour(1), c.second) << "province " << c.id << std::hex << " " << c.second;
        }
        EXPECT_EQ(Manager().GetProvinceEntry(0), nullptr);
    }

    CRecordingGraphicsDevice* recorder = nullptr;
    std::unique_ptr<CKT7Graphics> graphics;
    std::unique_ptr<CKT7GraphicalMap> holder;
    CModesScreen screen;
    std::vector<std::unique_ptr<CCenterOfTrade>> centers;
};

TEST_F(MapModesTest, PoliticalAndCountryColoursShowOwnerAndOccupier) {
    const uint32_t vel = CountryColour("VEL"), orm = CountryColour("ORM"), tam = CountryColour("TAM"),
                   kal = CountryColour("KAL");
    // H is undiscovered in the political mode only; G and the sea have no owner.
    std::vector<SModesColours> political = {{1, vel, vel}, {2, vel, orm}, {3, vel, vel},
                                            {4, orm, orm}, {5, orm, orm}, {6, kal, kal},
                                            {7, kModesNoOwner, kModesNoOwner}, {8, kModesUndiscovered, kModesUndiscovered},
                                            {9, kModesNoOwner, kModesNoOwner}};
    ExpectColouring([&] { Manager().ColourPolitical(); }, political);
    std::vector<SModesColours> countries = political;
    countries[7] = {8, tam, tam};
    ExpectColouring([&] { Manager().ColourCountries(); }, countries);

    // "XXX" owns nothing; a province held by another country takes its
    // colour second only when that is a country of the table.
    P(3).SetOwner(CCountryTag("XXX", 0), CKT7Date(), false, false);
    P(5).SetController(Tag("REB"), CKT7Date(), false);
    P(4).SetController(CCountryTag(), CKT7Date(), false);
    EXPECT_FALSE(P(3).HasOwner());
    Manager().ColourPolitical();
    EXPECT_EQ(Entry(3).GetColour(0), kModesNoOwner);
    EXPECT_EQ(Entry(3).GetColour(1), kModesNoOwner);
    EXPECT_EQ(Entry(5).GetColour(0), orm);
    EXPECT_EQ(Entry(5).GetColour(1), CountryColour("REB"));
    // No controller at all is no occupier (the table's placeholder at
    // index 0 has a colour of its own).
    EXPECT_EQ(Entry(4).GetColour(1), orm);
    P(4).SetReligion(Religion("vespine"), false);
    Manager().ColourReligions();
    EXPECT_EQ(Entry(4).GetColour(1), ReligionColour("vespine"));
}

TEST_F(MapModesTest, ReligionsShowTheControllersStateReligionSecond) {
    const uint32_t aurelic = ReligionColour("aurelic"), vespine = ReligionColour("vespine"),
                   umbral = ReligionColour("umbral");
    // B's controller ORM is umbral; KAL owns F but its province list is
    // empty, so F shows its own religion twice.
    ExpectColouring([&] { Manager().ColourReligions(); },
                    {{1, aurelic, aurelic}, {2, umbral, umbral}, {3, vespine, aurelic},
                     {4, umbral, umbral}, {5, vespine, umbral}, {6, umbral, umbral},
                     {7, vespine, vespine}, {8, kModesUndiscovered, kModesUndiscovered},
                     {9, vespine, vespine}});
    P(2).SetReligion(Religion("vespine"), false);
    Manager().ColourReligions();
    EXPECT_EQ(Entry(2).GetColour(0), vespine);
    EXPECT_EQ(Entry(2).GetColour(1), umbral);

    // The colours do not follow the game: a new state religion shows when
    // the mode runs again.
    Country("VEL").SetReligion(Religion("vespine"));
    EXPECT_EQ(Entry(3).GetColour(1), aurelic);
    Manager().ColourReligions();
    EXPECT_EQ(Entry(3).GetColour(1), vespine);
}

TEST_F(MapModesTest, EmpireShowsEmperorElectorsAndMembers) {
    SetEmperor(Tag("VEL"));
    GetEmpire().AddElector(Tag("VEL"));
    GetEmpire().AddElector(Tag("ORM"));
    P(6).JoinEmpire(false);
    P(7).JoinEmpire(false);
    // VEL is emperor even though an elector; ORM's land lies outside the
    // empire and still shows the elector's green.
    ExpectColouring([&] { Manager().ColourEmpire(); },
                    {{1, kModesEmperor, kModesEmperor}, {2, kModesEmperor, kModesEmperor},
                     {3, kModesEmperor, kModesEmperor}, {4, kModesElector, kModesElector},
                     {5, kModesElector, kModesElector}, {6, kModesMember, kModesMember},
                     {7, kModesMember, kModesMember}, {8, kModesUndiscovered, kModesUndiscovered},
                     {9, kModesGrey, kModesGrey}});

    // An empty throne makes no emperor of the land nobody owns.
    SetEmperor(CCountryTag());
    Manager().ColourEmpire();
    EXPECT_EQ(Entry(9).GetColour(0), kModesGrey);
    EXPECT_EQ(Entry(7).GetColour(0), kModesMember);
    EXPECT_EQ(Entry(1).GetColour(0), kModesElector);
}

TEST_F(MapModesTest, RegionsShowTheFirstTwoOnly) {
    const char* names[] = {"north", "south", "west"};
    for (int32_t i = 0; i < 3; ++i)
        m_map->FindRegion(names[i])->SetColor(CColor(0.2f * static_cast<float>(i + 1), 0.1f, 0.6f, 1.0f));
    const uint32_t north = m_map->FindRegion("north")->GetColor().GetArgb();
    const uint32_t south = m_map->FindRegion("south")->GetColor().GetArgb();
    const uint32_t west = m_map->FindRegion("west")->GetColor().GetArgb();
    ASSERT_EQ(P(3).GetRegions().size(), 3u);
    ExpectColouring([&] { Manager().ColourRegions(); },
                    {{1, north, north}, {2, north, north}, {3, north, south}, {4, south, south},
                     {5, west, west}, {6, kModesGrey, kModesGrey}, {7, kModesGrey, kModesGrey},
                     {8, kModesUndiscovered, kModesUndiscovered}, {9, kModesGrey, kModesGrey}});
}

TEST_F(MapModesTest, CulturesShowTheirGroupsColour) {
    Culture("ostran")->GetGroup()->SetColor(CColor(0.9f, 0.7f, 0.5f, 1.0f));
    Culture("kelt")->GetGroup()->SetColor(CColor(0.3f, 0.9f, 0.7f, 1.0f));
    const uint32_t velmaric = Culture("ostran")->GetGroup()->GetColor().GetArgb();
    const uint32_t northern = Culture("kelt")->GetGroup()->GetColor().GetArgb();
    EXPECT_EQ(velmaric, 0xFFE5B27Fu);  // 0.9, 0.7 and 0.5 truncate to 229, 178, 127
    P(1).SetCulture(Culture("ostran"), false);
    P(2).SetCulture(Culture("dravesh"), false);
    P(4).SetCulture(Culture("kelt"), false);
    P(8).SetCulture(Culture("kelt"), false);
    ExpectColouring([&] { Manager().ColourCultures(); },
                    {{1, velmaric, velmaric}, {2, velmaric, velmaric}, {3, kModesGrey, kModesGrey},
                     {4, northern, northern}, {5, kModesGrey, kModesGrey}, {6, kModesGrey, kModesGrey},
                     {7, kModesGrey, kModesGrey}, {8, kModesUndiscovered, kModesUndiscovered},
                     {9, kModesGrey, kModesGrey}});
}

TEST_F(MapModesTest, TradeShowsTheCentreAndTheEmbargoSecond) {
    centers.push_back(std::make_unique<CCenterOfTrade>(&P(3)));
    centers.push_back(std::make_unique<CCenterOfTrade>());  // no location
    centers[0]->SetColour(CColor(0.8f, 0.4f, 0.0f, 1.0f));
    centers[1]->SetColour(CColor(0.0f, 0.4f, 0.8f, 1.0f));
    for (int32_t id : {1, 2, 3, 5, 8}) P(id).SetCenterOfTrade(centers[0].get());
    P(4).SetCenterOfTrade(centers[1].get());
    const uint32_t centre = centers[0]->GetColour().GetArgb();
    // ORM refuses trade with the player.
    Status("ORM", "VEL").SetTradeRefusal(true);
    // VEL's own refusal towards ORM shows nothing: the owner's record
    // towards the player counts.
    Status("VEL", "ORM").SetTradeRefusal(true);
    ExpectColouring([&] { Manager().ColourTrade(); },
                    {{1, centre, centre}, {2, centre, centre}, {3, centre, centre},
                     {4, kModesGrey, kModesEmbargo}, {5, centre, kModesEmbargo}, {6, kModesGrey, kModesGrey},
                     {7, kModesGrey, kModesGrey}, {8, kModesUndiscovered, kModesUndiscovered},
                     {9, kModesGrey, kModesGrey}});
}

TEST_F(MapModesTest, DiplomaticRulesInOrderThenOwnCoreSecond) {
    CAlliance alliance;
    CVassal vassal;
    CRoyalMarriage marriage;
    CWar war;
    struct SCase {
        const char* name;
        std::function<void(CDiplomacyStatus&)> relate;
        uint32_t colour;
    };
    const std::vector<SCase> cases = {
        {"nothing", [](CDiplomacyStatus&) {}, kModesGrey},
        {"comrades and allies", [&](CDiplomacyStatus& s) { s.SetComradeInArms(true); s.SetAlliance(&alliance); },
         kModesWarAlly},
        {"vassal and ally", [&](CDiplomacyStatus& s) { s.SetDependency(&vassal); s.SetAlliance(&alliance); },
         kModesDependency},
        {"ally at war", [&](CDiplomacyStatus& s) { s.SetAlliance(&alliance); s.SetWar(&war); }, kModesAlliance},
        {"war and marriage", [&](CDiplomacyStatus& s) { s.SetWar(&war); s.SetRoyalMarriage(&marriage); },
         kModesAtWar},
        {"marriage", [&](CDiplomacyStatus& s) { s.SetRoyalMarriage(&marriage); }, kModesRoyalMarriage},
    };
    // VEL has a core on ORM's D but none on its own B.
    P(1).AddCore(Tag("VEL"), false);
    P(3).AddCore(Tag("VEL"), false);
    P(4).AddCore(Tag("VEL"), false);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Status("ORM", "VEL").Reset();
        c.relate(Status("ORM", "VEL"));
        ExpectColouring([&] { Manager().ColourDiplomatic(); },
                        {{1, kModesOwnCore, kModesOwnCore}, {2, kModesOwnCore, kModesUndiscovered},
                         {3, kModesOwnCore, kModesOwnCore}, {4, c.colour, kModesOwnCore},
                         {5, c.colour, c.colour}, {6, kModesGrey, kModesGrey}, {7, kModesGrey, kModesGrey},
                         {8, kModesUndiscovered, kModesUndiscovered}, {9, kModesGrey, kModesGrey}});
    }
    Status("ORM", "VEL").Reset();
}

TEST_F(MapModesTest, DiplomaticIsSeenFromTheShownProvincesOwner) {
    CAlliance alliance;
    Status("VEL", "ORM").SetAlliance(&alliance);
    P(4).AddCore(Tag("ORM"), false);
    screen.shown = 5;  // ORM's E
    // Seen from ORM: its own land, VEL's allied land; H stays undiscovered
    // by the player.
    ExpectColouring([&] { Manager().ColourDiplomatic(); },
                    {{1, kModesAlliance, kModesAlliance}, {2, kModesAlliance, kModesAlliance},
                     {3, kModesAlliance, kModesAlliance}, {4, kModesOwnCore, kModesOwnCore},
                     {5, kModesOwnCore, kModesUndiscovered}, {6, kModesGrey, kModesGrey},
                     {7, kModesGrey, kModesGrey}, {8, kModesUndiscovered, kModesUndiscovered},
                     {9, kModesGrey, kModesGrey}});
    // A panel on land nobody owns leaves the player's view.
    screen.shown = 7;
    Manager().ColourDiplomatic();
    EXPECT_EQ(Entry(1).GetColour(0), kModesOwnCore);
    EXPECT_EQ(Entry(7).GetColour(0), kModesGrey);
    Status("VEL", "ORM").Reset();
}

TEST_F(MapModesTest, EntryPointsColourAndSwapTheRefreshPairs) {
    C3dObject city;
    C3dObject goods;
    Entry(1).SetCityModel(&city);
    Entry(1).SetTradeGoodsModel(&goods);
    // Entry 2 has a city and no goods; the walk passes over the missing one.
    C3dObject otherCity;
    Entry(2).SetCityModel(&otherCity);
    otherCity.Hide();
    city.Hide();
    goods.Show();

    struct SCase {
        const char* name;
        void (CKT7GraphicalMap::*entry)();
        uint32_t firstOfH;  // H: undiscovered, owned by TAM
        bool trade;
    };
    const uint32_t tam = CountryColour("TAM");
    const SCase cases[] = {
        {"country colours", &CKT7GraphicalMap::ShowCountryColours, tam, false},
        {"political", &CKT7GraphicalMap::ShowPoliticalMapMode, kModesUndiscovered, false},
        {"religious", &CKT7GraphicalMap::ShowReligiousMapMode, kModesUndiscovered, false},
        {"empire", &CKT7GraphicalMap::ShowEmpireMapMode, kModesUndiscovered, false},
        {"diplomatic", &CKT7GraphicalMap::ShowDiplomaticMapMode, kModesUndiscovered, false},
        {"region", &CKT7GraphicalMap::ShowRegionMapMode, kModesUndiscovered, false},
        {"culture", &CKT7GraphicalMap::ShowCultureMapMode, kModesUndiscovered, false},
        // Last: only the next visibility pass takes the force flag back.
        {"trade", &CKT7GraphicalMap::ShowTradeMapMode, kModesUndiscovered, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entry(8).SetColour(0, 0x01020304u);
        // Each switch starts from the other pair's models.
        if (c.trade) {
            city.Show();
            otherCity.Show();
            goods.Hide();
        } else {
            city.Hide();
            otherCity.Hide();
            goods.Show();
        }
        (holder.get()->*c.entry)();
        EXPECT_EQ(Entry(8).GetColour(0), c.firstOfH);
        EXPECT_EQ(city.IsVisible(), !c.trade);
        EXPECT_EQ(otherCity.IsVisible(), !c.trade);
        EXPECT_EQ(goods.IsVisible(), c.trade);
        EXPECT_EQ(holder->IsForceVisibility(), c.trade);
    }

    // The terrain mode colours nothing and shows the cities.
    Entry(8).SetColour(0, 0x01020304u);
    city.Hide();
    goods.Show();
    holder->ShowTerrainMapMode();
    EXPECT_EQ(Entry(8).GetColour(0), 0x01020304u);
    EXPECT_TRUE(city.IsVisible());
    EXPECT_FALSE(goods.IsVisible());
    Entry(1).SetCityModel(nullptr);
    Entry(1).SetTradeGoodsModel(nullptr);
    Entry(2).SetCityModel(nullptr);
}

TEST_F(MapModesTest, RefreshViewTexturesDrawsTheEntriesColours) {
    holder->ShowPoliticalMapMode();
    recorder->ClearCalls();
    const size_t before = recorder->GetDraws().size();
    holder->RefreshViewTextures();
    const CViewsTextureManager& views = *Manager().GetViewsTextureManager();
    ASSERT_NE(views.GetFirstColourTexture(), nullptr);
    ASSERT_NE(views.GetSecondColourTexture(), nullptr);
    // One list of quads into each colour texture, province 1's first: its
    // six corners carry the entry's colour of that texture.
    const auto& draws = recorder->GetDraws();
    ASSERT_EQ(draws.size(), before + 2);
    struct SVertex {
        float x, y, z;
        uint32_t argb;
    };
    for (int32_t index = 0; index < 2; ++index) {
        const auto& draw = draws[before + static_cast<size_t>(index)];
        EXPECT_EQ(draw.state.renderTarget,
                  index == 0 ? views.GetFirstColourTexture() : views.GetSecondColourTexture());
        EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLELIST);
        ASSERT_EQ(draw.call.primitiveCount, 2 * 9);
        const auto* vertices = reinterpret_cast<const SVertex*>(draw.userVertices.data());
        for (int32_t id : {1, 2, 9})
            for (int32_t corner = 0; corner < 6; ++corner)
                EXPECT_EQ(vertices[(id - 1) * 6 + corner].argb, Entry(id).GetColour(index)) << id;
    }
    EXPECT_NE(Entry(2).GetColour(0), Entry(2).GetColour(1));
    // The frame's states afterwards.
    EXPECT_EQ(recorder->GetState().renderTarget, nullptr);
    EXPECT_EQ(recorder->GetState().renderStates[RS_SRCBLEND], BLEND_SRCALPHA);
    EXPECT_EQ(recorder->GetState().renderStates[RS_DESTBLEND], BLEND_INVSRCALPHA);
    EXPECT_EQ(recorder->GetState().renderStates[RS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(recorder->GetState().stageStates[0][TSS_COLOROP], TOP_MODULATE);
}

TEST_F(MapModesTest, ViewsTexturesThatCannotBeMadeDrawNothing) {
    CViewsTextureManager& views = *Manager().GetViewsTextureManager();
    views.OnLostDevice();
    EXPECT_EQ(views.GetFirstColourTexture(), nullptr);
    recorder->SetCreateFails(true);
    views.OnResetDevice();
    recorder->SetCreateFails(false);
    EXPECT_EQ(views.GetFirstColourTexture(), nullptr);
    EXPECT_EQ(views.GetSecondColourTexture(), nullptr);
    EXPECT_EQ(views.GetWinterTexture(), nullptr);
    const size_t before = recorder->GetDraws().size();
    recorder->ClearCalls();
    for (int32_t tick = 0; tick < 5; ++tick) views.TickDeviceRebuild();
    holder->ShowPoliticalMapMode();
    holder->RefreshViewTextures();
    views.DrawWinterTexture();
    EXPECT_EQ(recorder->GetDraws().size(), before);
    EXPECT_TRUE(recorder->GetCalls("SetRenderTarget").empty());
}

}  // namespace

// A discovery refresh shows the names of the provinces the player's country
// has discovered and hides the others (H); with the discovery switch off
// every name shows; with no country played the names stay as they were.
TEST_F(MapModesTest, ADiscoveryRefreshShowsTheNamesThePlayerKnows) {
    auto shown = [&] {
        std::vector<int32_t> ids;
        for (const SMapBlock& block : Manager().GetBlocks())
            for (const auto& text : block.names)
                if (text->shown) ids.push_back(text->provinceId);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const std::vector<int32_t> all = shown();
    ASSERT_NE(std::find(all.begin(), all.end(), 8), all.end());
    holder->ApplyMapUpdates(MAP_UPDATE_DISCOVERY, {-1});
    std::vector<int32_t> known = all;
    known.erase(std::find(known.begin(), known.end(), 8));
    EXPECT_EQ(shown(), known);
    EXPECT_EQ(m_map->GetProvinceTemplate(8)->GetMapState(), 2);

    m_view.playerCountry = 0;
    m_view.discoveryOn = false;
    holder->ApplyMapUpdates(MAP_UPDATE_DISCOVERY, {-1});
    EXPECT_EQ(shown(), known);
    m_view.playerCountry = Tag("VEL").GetIndex();
    holder->ApplyMapUpdates(MAP_UPDATE_DISCOVERY, {-1});
    EXPECT_EQ(shown(), all);
    EXPECT_EQ(m_map->GetProvinceTemplate(8)->GetMapState(), 0);
}
