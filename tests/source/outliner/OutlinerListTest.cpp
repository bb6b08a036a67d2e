// The outliner's list: what the opening gathers and in which order, the
// list filled by category number under titles, the frame's upkeep keeping,
// dropping and adding rows (behind their block, or at the end), shown
// following wanted, the list cut at its greatest height with the bottom
// piece at its foot, re-layout only on a change, and the tooltip of a
// hovered row.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "commands/UnitCommands.h"
#include "gui/PictureButton.h"
#include "map/ConstructionKinds.h"
#include "rules/Building.h"
#include "OutlinerWorld.h"

namespace {

using OutlinerListTest = OutlinerWorld;

int32_t SumOfHeights(const COutLiner& outliner) {
    int32_t height = 0;
    for (const COutLinerMember* row : outliner.GetListedRows()) height += row->GetSize().height;
    return height;
}

TEST_F(OutlinerListTest, GatheringRunsColonistsProvincesCentresSiegesBattlesThenUnits) {
    SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
    // The city: a naval recruitment first, a land one (not listed), a
    // building, a missionary.
    const auto dates = [&](CConstruction& construction) {
        construction.SetCountry(m_player->GetTag());
        const CKT7Date today = State().GetCurrentDate();
        construction.SetDates(today, CKT7Date(std::to_string(today.GetYear() + 1) + ".1.1"));
    };
    auto ship = std::make_unique<CMilitaryConstruction>();
    ship->SetBuiltType(m_types[UNIT_LIGHT_SHIP]);
    dates(*ship);
    m_city->AddConstruction(std::move(ship));
    auto foot = std::make_unique<CMilitaryConstruction>();
    foot->SetBuiltType(m_types[UNIT_INFANTRY]);
    dates(*foot);
    m_city->AddConstruction(std::move(foot));
    auto building = std::make_unique<CBuildingConstruction>();
    dates(*building);
    m_city->AddConstruction(std::move(building));
    auto missionary = std::make_unique<CMissionaryConstruction>();
    dates(*missionary);
    m_city->AddConstruction(std::move(missionary));
    // A colonist heading for the unowned province.
    auto colonist = std::make_unique<CColonyConstruction>();
    colonist->SetBuiltType(m_city);
    colonist->SetNoFigure(true);
    dates(*colonist);
    const CConstruction* heading = colonist.get();
    m_unowned->AddConstruction(std::move(colonist));
    m_player->AddColonyUnderWay(heading);
    // A siege by the player's army and one of the player's city; a land
    // battle fought by two of the player's armies and a naval one.
    CArmy& besieger = Army("Besieger", m_player, m_foreign);
    CArmy& enemy = Army("Enemy", m_other, m_city);
    auto siege = MakeCombat<CSiegeCombat>(*m_foreign, {&besieger}, {});
    auto ours = MakeCombat<CSiegeCombat>(*m_city, {&enemy}, {});
    besieger.SetSiege(siege);
    m_foreign->OnSiegeStarted(siege);
    enemy.SetSiege(ours);
    m_city->OnSiegeStarted(ours);
    CArmy& first = Army("First", m_player, m_otherCapital);
    CArmy& second = Army("Second", m_player, m_otherCapital);
    CNavy& fleet = Fleet("Fleet");
    CArmy& defender = Army("Defender", m_other, m_otherCapital);
    auto land = MakeCombat<CLandCombat>(*m_otherCapital, {&first, &second}, {&defender});
    first.SetBattle(land);
    second.SetBattle(land);
    CNavy& theirs = MakeFleet(*m_other, *m_colony, 1);
    auto naval = MakeCombat<CNavalCombat>(*m_colony, {&fleet}, {&theirs});
    fleet.SetBattle(naval);

    std::vector<std::pair<int32_t, void*>> walk;
    ForEachOutlinerObject(*m_player, true, [&](int32_t category, void* object) { walk.emplace_back(category, object); });
    const auto at = [&](int32_t category, const void* object) {
        for (size_t i = 0; i < walk.size(); ++i)
            if (walk[i].first == category && walk[i].second == object) return static_cast<int32_t>(i);
        return -1;
    };
    const auto count = [&](int32_t category) {
        return std::count_if(walk.begin(), walk.end(), [&](const auto& entry) { return entry.first == category; });
    };
    ASSERT_EQ(at(OUTLINER_COLONISTS_ENROUTE, m_unowned), 0) << "the colonists first";
    const int32_t city = at(OUTLINER_PROVINCES, m_city);
    ASSERT_GT(city, 0);
    // The city's constructions follow it at once: the first recruitment
    // (naval) only, the building, the missionary.
    EXPECT_EQ(at(OUTLINER_NAVY_RECRUITMENTS, m_city), city + 1);
    EXPECT_EQ(at(OUTLINER_ARMY_RECRUITMENTS, m_city), -1);
    EXPECT_EQ(at(OUTLINER_BUILDING_CONSTRUCTIONS, m_city), city + 2);
    EXPECT_EQ(at(OUTLINER_MISSIONARY_CONSTRUCTIONS, m_city), city + 3);
    EXPECT_GE(at(OUTLINER_COLONIES, m_colony), 0);
    EXPECT_EQ(at(OUTLINER_PROVINCES, m_colony), -1);
    const int32_t sieges = at(OUTLINER_SIEGES, m_foreign);
    ASSERT_GT(sieges, at(OUTLINER_COLONIES, m_colony));
    EXPECT_GT(sieges, city);
    EXPECT_EQ(at(OUTLINER_ENEMY_SIEGES, m_city), sieges + 1);
    // Land battles before naval ones, each province once.
    EXPECT_EQ(at(OUTLINER_COMBATS, m_otherCapital), sieges + 2);
    EXPECT_EQ(count(OUTLINER_COMBATS), 1);
    EXPECT_EQ(at(OUTLINER_NAVAL_COMBAT, m_colony), sieges + 3);
    // Then the units in the country's order.
    int32_t last = sieges + 3;
    for (const auto& unit : m_player->GetUnits()) {
        const int32_t place = at(unit->IsArmy() ? OUTLINER_ARMIES : OUTLINER_NAVIES, unit.get());
        EXPECT_GT(place, last);
        last = place;
    }
    EXPECT_EQ(last, static_cast<int32_t>(walk.size()) - 1);

    // In the frame's upkeep the controlled provinces count: the besieged
    // city taken by the other country leaves the provinces.
    m_city->SetController(m_other->GetTag(), State().GetCurrentDate(), false);
    walk.clear();
    ForEachOutlinerObject(*m_player, false, [&](int32_t category, void* object) { walk.emplace_back(category, object); });
    EXPECT_EQ(at(OUTLINER_PROVINCES, m_city), -1);
    EXPECT_EQ(at(OUTLINER_NAVY_RECRUITMENTS, m_city), -1);
    m_city->SetController(m_player->GetTag(), State().GetCurrentDate(), false);
    m_player->RemoveColonyUnderWay(heading);
    SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
}

// The titles are made in their order; the list holds, by category number,
// each shown category with rows under its title; rows only for shown
// categories, so switching one on later lists each of its objects once.
TEST_F(OutlinerListTest, OpeningFillsByNumberUnderTitlesAndOnlyShownCategoriesGetRows) {
    CArmy& army = Army("Army One");
    CNavy& navy = Fleet("Navy One");
    SettingsList() = {13, 12};
    COutLiner outliner(*m_screen);
    outliner.Open();
    std::vector<int32_t> titles;
    for (const COutLinerMember* row : outliner.GetCategory(OUTLINER_TITLES).GetMembers())
        titles.push_back(dynamic_cast<const CTitleMember*>(row)->GetTitledCategory());
    EXPECT_EQ(titles, (std::vector<int32_t>{1, 14, 6, 5, 7, 8, 2, 3, 4, 9, 10, 11, 12, 13}));
    std::vector<std::string> listed;
    for (const COutLinerMember* row : outliner.GetListedRows()) listed.push_back(Text(*row));
    const auto armyTitle = std::find(listed.begin(), listed.end(), Title(12));
    const auto navyTitle = std::find(listed.begin(), listed.end(), Title(13));
    ASSERT_NE(armyTitle, listed.end());
    ASSERT_NE(navyTitle, listed.end());
    EXPECT_EQ(*(armyTitle + 1), Name(*m_player->GetUnits().front())) << "the armies' rows follow their title";
    EXPECT_LT(armyTitle, navyTitle) << "by number, not by the settings' order";
    EXPECT_NE(std::find(armyTitle, navyTitle, Name(army)), navyTitle);
    EXPECT_NE(std::find(navyTitle, listed.end(), Name(navy)), listed.end());
    // Nothing for the categories not shown, titles of empty ones unlisted.
    for (int32_t n = 1; n < OUTLINER_CATEGORY_COUNT; ++n) {
        if (n != 12 && n != 13) {
            EXPECT_TRUE(outliner.GetCategory(n).GetMembers().IsEmpty()) << n;
        }
    }
    EXPECT_EQ(std::find(listed.begin(), listed.end(), Title(11)), listed.end());
    EXPECT_EQ(outliner.GetList()->GetSize().height, std::min(SumOfHeights(outliner), outliner.GetMaxListHeight()));
}

TEST_F(OutlinerListTest, ACategorySwitchedOnGetsItsTitleAndRowsAtTheEndOnceAndAFittingHeight) {
    Army("Army One");
    Fleet("Navy One");
    Fleet("Navy Two");
    SettingsList() = {13};
    COutLiner outliner(*m_screen);
    outliner.Open();
    outliner.Update();
    const size_t before = outliner.GetListedRows().size();
    ASSERT_EQ(Text(*outliner.GetListedRows().front()), Title(13));
    // Armies on: their title and rows behind the navies, whatever the number.
    outliner.SetCategoryWanted(OUTLINER_ARMIES, true);
    EXPECT_FALSE(outliner.GetCategory(OUTLINER_ARMIES).IsShown());
    outliner.Update();
    EXPECT_TRUE(outliner.GetCategory(OUTLINER_ARMIES).IsShown());
    const std::vector<COutLinerMember*> rows = outliner.GetListedRows();
    size_t armies = 0;
    for (const auto& unit : m_player->GetUnits()) armies += unit->IsArmy() ? 1 : 0;
    ASSERT_EQ(rows.size(), before + 1 + armies);
    EXPECT_EQ(Text(*rows[before]), Title(12));
    for (size_t i = before + 1; i < rows.size(); ++i) EXPECT_EQ(rows[i]->GetCategory(), OUTLINER_ARMIES);
    EXPECT_EQ(outliner.GetCategory(OUTLINER_ARMIES).GetMembers().GetCount(), armies);
    outliner.Update();
    EXPECT_EQ(outliner.GetListedRows().size(), rows.size()) << "each object once";
    EXPECT_EQ(outliner.GetList()->GetSize().height, std::min(SumOfHeights(outliner), outliner.GetMaxListHeight()));
    // Off again: emptied, its title taken off, shown follows.
    outliner.SetCategoryWanted(OUTLINER_ARMIES, false);
    outliner.Update();
    EXPECT_EQ(outliner.GetListedRows().size(), before);
    EXPECT_TRUE(outliner.GetCategory(OUTLINER_ARMIES).GetMembers().IsEmpty());
    EXPECT_FALSE(outliner.GetCategory(OUTLINER_ARMIES).IsShown());
    EXPECT_FALSE(outliner.FindTitle(OUTLINER_ARMIES)->IsShown());
    EXPECT_EQ(outliner.GetList()->GetSize().height, std::min(SumOfHeights(outliner), outliner.GetMaxListHeight()));
}

// Where a category's new rows go: in front of the first row after its
// block, else (its block ends the list, or it has none) nowhere.
TEST_F(OutlinerListTest, NewRowsGoBehindTheirBlockOrToTheEnd) {
    Army("Army One");
    Fleet("Navy One");
    SettingsList() = {12, 13};
    COutLiner outliner(*m_screen);
    outliner.Open();
    const std::vector<COutLinerMember*> rows = outliner.GetListedRows();
    const size_t navyTitle = static_cast<size_t>(
        std::find(rows.begin(), rows.end(), outliner.FindTitle(OUTLINER_NAVIES)) - rows.begin());
    ASSERT_LT(navyTitle, rows.size());
    bool titled = false;
    EXPECT_EQ(outliner.FindInsertPosition(OUTLINER_ARMIES, titled), static_cast<int32_t>(navyTitle)) << "the middle";
    EXPECT_TRUE(titled);
    titled = false;
    EXPECT_EQ(outliner.FindInsertPosition(OUTLINER_NAVIES, titled), -1) << "its block ends the list";
    EXPECT_TRUE(titled);
    titled = false;
    EXPECT_EQ(outliner.FindInsertPosition(OUTLINER_COLONIES, titled), -1) << "none listed";
    EXPECT_FALSE(titled);

    // A new army joins in front of the navies' title; a new fleet at the end.
    CArmy& late = Army("Late Army");
    CNavy& lateFleet = Fleet("Late Fleet");
    outliner.Update();
    const std::vector<COutLinerMember*> after = outliner.GetListedRows();
    ASSERT_EQ(after.size(), rows.size() + 2);
    EXPECT_EQ(Text(*after[navyTitle]), Name(late));
    EXPECT_EQ(after[navyTitle + 1], outliner.FindTitle(OUTLINER_NAVIES));
    EXPECT_EQ(Text(*after.back()), Name(lateFleet));
    EXPECT_EQ(outliner.GetList()->GetSize().height, std::min(SumOfHeights(outliner), outliner.GetMaxListHeight()));
}

// A unit the executed disband command deletes leaves at the next frame (its
// row finds it no more); the last row takes its title along; unchanged
// frames lay nothing out again.
TEST_F(OutlinerListTest, AGoneUnitLeavesAtTheNextFrameAndTheLastTakesItsTitle) {
    for (const auto& unit : std::vector<CUnit*>([&] {
             std::vector<CUnit*> units;
             for (const auto& owned : m_player->GetUnits()) units.push_back(owned.get());
             return units;
         }()))
        CDisbandCommand(*unit).Execute();
    ASSERT_TRUE(m_player->GetUnits().empty());
    CNavy& navy = Fleet("Lonely Fleet");
    Fleet("Other Fleet");
    SettingsList() = {13};
    COutLiner outliner(*m_screen);
    outliner.Open();
    outliner.Update();
    std::vector<std::string> texts;
    for (const COutLinerMember* row : outliner.GetListedRows()) texts.push_back(Text(*row));
    EXPECT_EQ(texts, (std::vector<std::string>{Title(13), "Lonely Fleet", "Other Fleet"}));
    const int64_t layouts = outliner.GetLayoutCount();
    outliner.Update();
    outliner.Update();
    EXPECT_EQ(outliner.GetLayoutCount(), layouts) << "nothing changed";
    const int32_t height = outliner.GetList()->GetSize().height;

    CUnitMember* row = dynamic_cast<CUnitMember*>(outliner.GetListedRows()[1]);
    ASSERT_NE(row, nullptr);
    const int32_t rowHeight = row->GetSize().height;
    ASSERT_GT(rowHeight, 0);
    CDisbandCommand(navy).Execute();
    EXPECT_EQ(row->FindUnit(), nullptr);
    outliner.Update();
    texts.clear();
    for (const COutLinerMember* listed : outliner.GetListedRows()) texts.push_back(Text(*listed));
    EXPECT_EQ(texts, (std::vector<std::string>{Title(13), "Other Fleet"}));
    EXPECT_EQ(outliner.GetList()->GetSize().height, height - rowHeight);
    EXPECT_GT(outliner.GetLayoutCount(), layouts);
    CDisbandCommand(*m_player->GetUnits().front()).Execute();
    outliner.Update();
    EXPECT_TRUE(outliner.GetListedRows().empty()) << "the title goes with the last row";
    EXPECT_EQ(outliner.GetList()->GetSize().height, 0);
    EXPECT_EQ(outliner.GetBottom()->GetPosition().y, outliner.GetList()->GetPosition().y);
}

TEST_F(OutlinerListTest, ATallListIsCutAtTheGreatestHeightWithTheBottomAtTheCut) {
    SettingsList() = {12};
    COutLiner outliner(*m_screen);
    outliner.Open();
    const int32_t top = outliner.GetList()->GetPosition().y;
    EXPECT_EQ(outliner.GetBottom()->GetPosition().y, top + std::min(SumOfHeights(outliner), outliner.GetMaxListHeight()));
    while (SumOfHeights(outliner) <= outliner.GetMaxListHeight() + 40) {
        Army("Host " + std::to_string(m_player->GetUnits().size()));
        outliner.Update();
    }
    EXPECT_EQ(outliner.GetList()->GetSize().height, outliner.GetMaxListHeight());
    EXPECT_EQ(outliner.GetBottom()->GetPosition().y, top + outliner.GetMaxListHeight());
    // The rows past the cut are hidden.
    EXPECT_FALSE(outliner.GetListedRows().back()->IsShown());
    EXPECT_TRUE(outliner.GetListedRows().front()->IsShown());
}

// The outliner asks every listed row: the owner of the hovered widget
// explains it (the last owner wins), titles and strangers give nothing; the
// screen's builder reaches it for widgets carrying "outliner".
TEST_F(OutlinerListTest, TheHoveredRowExplainsItsWidgetThroughTheScreensBuilder) {
    CArmy& army = Army("Explained Host");
    Outliner().SetCategoryWanted(OUTLINER_ARMIES, true);
    Outliner().GetCategory(OUTLINER_ARMIES).SetShownAndWanted(true);
    Outliner().Open();
    COutLinerMember* row = nullptr;
    for (COutLinerMember* listed : Outliner().GetListedRows())
        if (Text(*listed) == Name(army)) row = listed;
    ASSERT_NE(row, nullptr);
    CGuiObject* name = row->GetElement("entry_text");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetTag(), "outliner");
    STooltipData record;
    Outliner().GetTooltip(record, name);
    STooltipData own;
    EXPECT_EQ(record.header, row->GetTooltip(own, name).header);
    EXPECT_NE(record.header.find(m_city->GetName()), std::string::npos);
    STooltipData built;
    m_screen->BuildTooltip(built, *name);
    EXPECT_EQ(built.header, record.header);
    // A title answers nothing.
    CGuiObject* title = Outliner().FindTitle(OUTLINER_ARMIES)->GetElement("entry_text");
    Outliner().GetTooltip(record, title);
    EXPECT_TRUE(record.header.empty());
    CButton stranger("outliner_standard");
    stranger.SetTag("outliner");
    m_screen->BuildTooltip(built, stranger);
    EXPECT_TRUE(built.header.empty());
}

// The frame's upkeep of 300 unchanged rows rewrites no text.
TEST_F(OutlinerListTest, ThreeHundredUnchangedRowsAreKeptWithoutRewritingAText) {
    while (m_player->GetUnits().size() < 300) Army("Host " + std::to_string(m_player->GetUnits().size()));
    SettingsList() = {12};
    COutLiner outliner(*m_screen);
    outliner.Open();
    outliner.Update();
    ASSERT_EQ(outliner.GetCategory(OUTLINER_ARMIES).GetMembers().GetCount(), 300u);
    const int64_t writes = COutLinerMember::GetTextWrites();
    const int64_t layouts = outliner.GetLayoutCount();
    constexpr int32_t kFrames = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kFrames; ++i) outliner.Update();
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kFrames;
    EXPECT_EQ(COutLinerMember::GetTextWrites(), writes);
    EXPECT_EQ(outliner.GetLayoutCount(), layouts);
    std::printf("outliner upkeep: %d rows, %.1f us a frame, %lld text rewrites over %d frames\n", 300, micros,
                static_cast<long long>(COutLinerMember::GetTextWrites() - writes), kFrames);
}

}  // namespace
