// Ownership, control and cores: the order of their effects, prestige, the
// map updates, the holder under siege, and the history queries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Keywords.h"
#include "map/ConstructionKinds.h"
#include "map/MapScreen.h"
#include "map/ProvinceHistory.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "rules/Flags.h"
#include "rules/Variables.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Stands in for the map screen and keeps the update requests it gets, in order and with repeats,
// so a test can compare the exact sequence. Nothing is drawn.
class CRecordingScreen : public CMapScreen {
public:
    // A default camera is enough, as no test here picks a point on the map.
    SPickCamera GetPickCamera() const override { return {}; }
    void QueueMapUpdate(int32_t flags, int32_t provinceId) override { updates.emplace_back(flags, provinceId); }
    std::vector<std::pair<int32_t, int32_t>> updates;
};

using ProvinceOwnershipTest = CProvinceWorld;

// One way of losing the owner, with what must be left afterwards: the name of the trade goods,
// whether the flag survives, and the number of entries in the province history.
struct SLoseOwnerCase {
    const char* name;
    bool record;
    const char* goods;
    bool flagsKept;
    size_t records;
};

class ProvinceLoseOwnerTest : public CProvinceWorld, public ::testing::WithParamInterface<SLoseOwnerCase> {};

TEST_P(ProvinceLoseOwnerTest, AnOwnerlessProvinceForgetsOnlyWhenHistoryIsRecorded) {
    const SLoseOwnerCase& c = GetParam();
    CProvince& p = P(3);
    // Gives the province to VEL without a history record; otherwise the case without history could
    // not expect zero entries.
    Own("VEL", {3});
    p.SetTradeGoods(GetTradeGoodsDatabase().Find("salt"), false);
    p.GetFlags().SetFlag("walled");
    p.GetVariables().SetVariable("levy", CFixedPoint(2000));
    // XXX stands for no owner here: the province has none after the call. The third argument
    // decides whether the change is recorded, and with it whether goods and flags are reset.
    p.SetOwner(GetCountryDatabase()->FindTag("XXX"), m_view.date, c.record, false);
    EXPECT_FALSE(p.HasOwner());
    EXPECT_EQ(p.GetTradeGoods()->GetName(), c.goods);
    EXPECT_EQ(p.GetFlags().HasFlag("walled"), c.flagsKept);
    EXPECT_EQ(p.GetHistory().GetChildren().size(), c.records);
    // The country's own list of provinces must follow in both cases, recorded or not.
    EXPECT_TRUE(GetCountryProvinces(Tag("VEL")).GetOwned().empty());
}

INSTANTIATE_TEST_SUITE_P(Tags, ProvinceLoseOwnerTest,
                         ::testing::Values(SLoseOwnerCase{"WithHistory", true, "unknown", false, 2},
                                           SLoseOwnerCase{"WithoutHistory", false, "salt", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceOwnershipTest, RebelsNativesAndPiratesNeverOwn) {
    Own("VEL", {2});
    for (const char* tag : {"REB", "NAT", "PIR"}) {
        // Recording is asked for, so the empty history below shows that the refused change stops
        // before it writes anything.
        P(2).SetOwner(Tag(tag), m_view.date, true, false);
        EXPECT_EQ(P(2).GetOwnerTag().GetText(), "VEL") << tag;
    }
    EXPECT_TRUE(P(2).GetHistory().IsEmpty());
}

TEST_F(ProvinceOwnershipTest, ChangeOwnerToTheOwnerRecordsNothingButRunsTheRest) {
    Own("VEL", {2});
    // Makes province 2 the capital, where a loss of control costs the most prestige, so a wrongly
    // applied loss would show clearly.
    Country("VEL").SetCapitalId(2);
    const CFixedPoint prestige = Country("VEL").GetPrestige();
    CArmy foreign;
    foreign.SetOwner(Tag("ORM"));
    CArmy rebels;
    rebels.SetOwner(Tag("REB"));
    foreign.SetLocation(&P(2));
    rebels.SetLocation(&P(2));
    auto construction = std::make_unique<CMilitaryConstruction>();
    // The construction starts out under ORM, so finding VEL on it later proves that the call hands
    // it to the owner even when the owner stays the same.
    construction->SetCountry(Tag("ORM"));
    P(2).AddConstruction(std::move(construction));

    P(2).ChangeOwner(Tag("VEL"), m_view.date, true);

    EXPECT_TRUE(P(2).GetHistory().IsEmpty());
    EXPECT_EQ(Country("VEL").GetPrestige(), prestige);
    // ORM's army is stranded in VEL's province, but the rebels standing in the same place are not.
    EXPECT_TRUE(foreign.IsStranded());
    EXPECT_FALSE(rebels.IsStranded());
    EXPECT_EQ(P(2).GetConstructions().GetFirst()->GetValue()->GetCountry().GetText(), "VEL");
    // The test never asks for a rebuild itself; the complete list has to come from the calls
    // above.
    EXPECT_EQ(SourceNames(P(2).GetModifiers()).back(), "friendly_regiments");
}

struct SPrestigeCase {
    const char* name;
    const char* taker;
    // Whether the province is the owner's capital, whether the change is recorded, and whether a
    // third country already held it.
    bool capital, record, occupiedBefore;
    int32_t change;
};

class ProvincePrestigeTest : public CProvinceWorld, public ::testing::WithParamInterface<SPrestigeCase> {};

TEST_P(ProvincePrestigeTest, LosingControlCostsTheOwnerPrestige) {
    const SPrestigeCase& c = GetParam();
    Own("VEL", {4});
    if (c.capital) Country("VEL").SetCapitalId(4);
    // TAM takes control first, so the change under test takes it from TAM and not from the owner.
    if (c.occupiedBefore) P(4).SetController(Tag("TAM"), m_view.date, false);
    // Read after the preparation, so prestige moved by those steps does not enter the difference.
    const int32_t before = Country("VEL").GetPrestige().GetRaw();
    P(4).SetController(Tag(c.taker), m_view.date, c.record);
    EXPECT_EQ(Country("VEL").GetPrestige().GetRaw() - before, c.change);
}

// Raw thousandths: a country taking the capital costs 0.200, any other loss here 0.010. Rebels in
// the capital cost as little as an ordinary province. An unrecorded change, or one from a
// controller who was not the owner, costs nothing.
INSTANTIATE_TEST_SUITE_P(
    Control, ProvincePrestigeTest,
    ::testing::Values(SPrestigeCase{"CapitalToACountry", "ORM", true, true, false, -200},
                      SPrestigeCase{"CapitalToRebels", "REB", true, true, false, -10},
                      SPrestigeCase{"OtherProvinceToACountry", "ORM", false, true, false, -10},
                      SPrestigeCase{"WithoutHistory", "ORM", true, false, false, 0},
                      SPrestigeCase{"ControllerWasNotTheOwner", "ORM", true, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceOwnershipTest, NoOneTakesAnEmptyOwnerlessProvinceDuringTheGame) {
    // The refusal is tied to a running game, so the flag must be set before the first attempt.
    m_view.inGame = true;
    P(5).SetController(Tag("ORM"), m_view.date, true);
    EXPECT_FALSE(P(5).GetControllerTag().IsValid());
    // A raw size of 999 is enough for the province to count as settled, and the same call then
    // succeeds.
    P(5).SetCitySize(CFixedPoint(999), false, false);
    P(5).SetController(Tag("ORM"), m_view.date, true);
    EXPECT_EQ(P(5).GetControllerTag().GetText(), "ORM");
    // A controller without owner takes the province.
    EXPECT_EQ(P(5).GetOwnerTag().GetText(), "ORM");
}

TEST_F(ProvinceOwnershipTest, CoresAreAddedOnceAndRemovedOnlyWhenThere) {
    CLogCapture capture;
    P(1).AddCore(Tag("VEL"), true);
    P(1).AddCore(Tag("VEL"), true);
    P(1).RemoveCore(Tag("ORM"), true);
    // An invalid tag adds no core and logs the third error, whose text is not compared.
    P(1).AddCore(Tag("XXX"), false);
    EXPECT_EQ(P(1).GetCores().size(), 1u);
    // The country keeps its own list of core provinces by id; the repeated add must not enter the
    // province twice.
    EXPECT_EQ(GetCountryProvinces(Tag("VEL")).GetCores(), std::vector<int32_t>{1});
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Failed to set prov 1 as core for VEL, it is allready core!\n");
    EXPECT_EQ(errors[1], "Failed to remove prov 1 as core for ORM, it hasnt got it!\n");
    // Two adds and one failed removal asked for a record, but just the first add took effect and
    // left one.
    EXPECT_EQ(P(1).GetHistory().GetChildren().size(), 1u);
    P(1).RemoveCore(Tag("VEL"), true);
    EXPECT_TRUE(GetCountryProvinces(Tag("VEL")).GetCores().empty());
    EXPECT_EQ(P(1).GetHistory().GetChildren().size(), 2u);
}

TEST_F(ProvinceOwnershipTest, ChangesTheMapShowsAreQueuedOnTheAttachedScreen) {
    CRecordingScreen screen;
    m_map->SetIdler(&screen);
    Own("VEL", {6});
    // Not recorded in the history, yet the map updates are still queued.
    P(6).SetController(Tag("ORM"), m_view.date, false);
    // Detached before the local screen goes out of scope; the map would otherwise keep a pointer
    // to a dead object.
    m_map->SetIdler(nullptr);
    using U = std::pair<int32_t, int32_t>;
    // The owner: its own colour and the owner colours; the controller (set
    // with the owner, then changed) each time.
    EXPECT_EQ(screen.updates, (std::vector<U>{{1, 6}, {256, 0}, {1, 6}, {256, 0}, {1, 6}, {256, 0}}));
}

TEST_F(ProvinceOwnershipTest, ASiegeHoldsTheProvinceForItsFirstBesieger) {
    Own("VEL", {3});
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddBesieger(Tag("ORM"));
    siege->AddBesieger(Tag("TAM"));
    // A siege changes the current controller to the first besieger added, ORM, while the stored
    // controller stays VEL. Once the siege ends the two agree again.
    P(3).OnSiegeStarted(siege);
    EXPECT_EQ(P(3).GetCurrentController().GetText(), "ORM");
    EXPECT_EQ(P(3).GetControllerTag().GetText(), "VEL");
    EXPECT_TRUE(P(3).IsUnderSiege());
    P(3).OnSiegeEnded();
    EXPECT_EQ(P(3).GetCurrentController().GetText(), "VEL");
}

TEST_F(ProvinceOwnershipTest, HistoryQueriesFindTheFirstMatchingRecord) {
    CProvince& p = P(2);
    p.SetOwner(Tag("VEL"), CKT7Date("1400.1.1"), true, false);
    p.SetController(Tag("ORM"), CKT7Date("1420.5.5"), true);
    p.SetOwner(Tag("ORM"), CKT7Date("1421.1.1"), true, false);
    p.SetOwner(Tag("VEL"), CKT7Date("1430.1.1"), true, false);
    const CProvinceHistory& h = p.GetHistory();
    // VEL has owner records in 1400 and 1430; the earlier one is returned.
    EXPECT_EQ(CProvince::GetOwnerChangeDate(h, Tag("VEL")).ToString(), "1400.1.1");
    EXPECT_EQ(CProvince::GetOwnerChangeDate(h, Tag("ORM")).ToString(), "1421.1.1");
    EXPECT_EQ(CProvince::GetControllerChangeDate(h, Tag("ORM")).ToString(), "1420.5.5");
    // With no matching record the answer is the date 1.1.1, so callers have to expect it as the
    // sign for none.
    EXPECT_EQ(CProvince::GetOwnerChangeDate(h, Tag("TAM")).ToString(), "1.1.1");
    // Each dated block ends at its owner record: +1 for each valid owner.
    EXPECT_EQ(CProvince::GetOwnerHistoryBalance(h), 3);
}

TEST_F(ProvinceOwnershipTest, OwnerBalanceStopsAtTheFirstLossOfOwner) {
    // The text is the inside of a history block. The last brace closes the block, though no
    // opening one stands in the text, and the reader needs it to find the end.
    CInput input = CInput::Text("1400.1.1={ owner=\"VEL\" }\n1410.1.1={ owner=\"XXX\" }\n"
                                "1420.1.1={ owner=\"ORM\" }\n}\n",
                                "history");
    P(2).GetHistory().Read(*input);
    EXPECT_EQ(CProvince::GetOwnerHistoryBalance(P(2).GetHistory()), 1);
    // Undated: the first owner record of the history itself ends the walk.
    CInput other = CInput::Text("hre=yes\nowner=\"XXX\"\n1410.1.1={ owner=\"VEL\" }\n}\n", "history");
    P(3).GetHistory().Read(*other);
    // The undated XXX gives -1. Going on to the VEL record of 1410 would add 1 and end at 0.
    EXPECT_EQ(CProvince::GetOwnerHistoryBalance(P(3).GetHistory()), -1);
}

TEST_F(ProvinceOwnershipTest, NeighbourTestsSkipNothingButImpassableBorders) {
    Own("VEL", {1, 2});
    Own("ORM", {3});
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // Provinces 1, 2, 3 and 4 lie in a row. Province 2 touches ORM's province 3, so it borders an
    // enemy of VEL; province 1 touches VEL's own province 2 and does not.
    EXPECT_TRUE(P(2).BordersEnemyOf(Tag("VEL")));
    EXPECT_FALSE(P(1).BordersEnemyOf(Tag("VEL")));
    EXPECT_TRUE(P(2).HasNeighborOwnedBy(Tag("ORM")));
    EXPECT_FALSE(P(1).HasNeighborOwnedBy(Tag("ORM")));
    EXPECT_FALSE(P(4).HasAccessibleNeighbor(Tag("TAM")));
    // Nothing else changes between the two checks, so the access between TAM and ORM alone opens
    // province 3 as a neighbour of 4.
    SetMilitaryAccess(Tag("TAM"), Tag("ORM"), true);
    EXPECT_TRUE(P(4).HasAccessibleNeighbor(Tag("TAM")));
}

}  // namespace
