// The outliner's panel and configuration: the list's greatest height, the
// categories the settings want, opening and closing with the settings' open
// mark, the check boxes, the configuration's close button writing the
// settings file, and the screen's button and text commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "OutlinerWorld.h"

namespace {

using OutlinerPanelTest = OutlinerWorld;

TEST(OutlinerPanelHeightTest, TheListIsCutBySixteenPixelStepsAndNeverBelowSixteen) {
    const struct {
        int32_t screen, height;
    } cases[] = {
        {768, 320}, {1024, 576}, {1080, 640}, {600, 160},
        // The rule alone gives 0 at 438 and less below: the least height.
        {470, 32}, {438, 16}, {437, 16}, {400, 16}, {0, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(COutLiner::MaxListHeightFor(c.screen), c.height);
    }
}

TEST_F(OutlinerPanelTest, WithoutSettingsOnlyTheNavalBattlesAreWantedAndThePanelStaysClosed) {
    int32_t width = 0, height = 0;
    GetGraphics()->GetScreenSize(width, height);
    EXPECT_EQ(Outliner().GetMaxListHeight(), COutLiner::MaxListHeightFor(height));
    EXPECT_FALSE(Outliner().IsOpen());
    EXPECT_FALSE(Outliner().GetWindow()->IsVisible());
    EXPECT_FALSE(Outliner().GetConfigWindow()->IsVisible());
    for (int32_t n = 0; n < OUTLINER_CATEGORY_COUNT; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Outliner().GetCategory(n).IsWanted(), n == OUTLINER_NAVAL_COMBAT);
        EXPECT_EQ(Outliner().GetCategory(n).IsShown(), n == OUTLINER_NAVAL_COMBAT);
        EXPECT_TRUE(Outliner().GetCategory(n).GetMembers().IsEmpty());
    }
    // A box per category 1 to 14, none ticked (the default is no choice).
    const std::vector<CStandardlistboxItem*>& rows = Outliner().GetConfigList()->GetRows();
    ASSERT_EQ(rows.size(), 14u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto* row = dynamic_cast<const CConfigMember*>(rows[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetCategory(), static_cast<int32_t>(i) + 1);
        EXPECT_FALSE(row->GetCheckBox()->IsChecked());
        EXPECT_EQ(row->GetWindow()->GetInstantTextBox("outliner_list_text")->GetText(), Title(row->GetCategory()));
    }
    EXPECT_EQ(Title(1), "Provinces");
    EXPECT_EQ(Title(0), "");
    EXPECT_EQ(Title(15), "");
    EXPECT_TRUE(SettingsList().empty());
}

// 15 reopens the panel; the numbers 1 to 14 are wanted and ticked; any
// other number of a hand-edited file is passed over.
TEST_F(OutlinerPanelTest, TheSettingsWantTheirCategoriesAndFifteenReopens) {
    const struct {
        const char* name;
        std::vector<int32_t> settings;
        bool open;
        std::vector<int32_t> wanted;
    } cases[] = {
        {"eleven and open", {11, 15}, true, {11}},
        {"armies, closed", {12}, false, {11, 12}},
        {"outside 1 to 15", {0, -3, 16, 99, 12, 2147483647}, false, {11, 12}},
        {"open twice, navies", {15, 13, 15}, true, {11, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsList() = c.settings;
        COutLiner outliner(*m_screen);
        EXPECT_EQ(outliner.IsOpen(), c.open);
        EXPECT_EQ(outliner.GetWindow()->IsVisible(), c.open);
        for (int32_t n = 1; n < OUTLINER_CATEGORY_COUNT; ++n) {
            const bool wanted = std::find(c.wanted.begin(), c.wanted.end(), n) != c.wanted.end();
            EXPECT_EQ(outliner.GetCategory(n).IsWanted(), wanted) << n;
            const bool ticked = std::find(c.settings.begin(), c.settings.end(), n) != c.settings.end();
            EXPECT_EQ(dynamic_cast<CConfigMember*>(outliner.GetConfigList()->GetRows()[n - 1])->GetCheckBox()->IsChecked(),
                      ticked)
                << n;
        }
        // Reopening adds no second open mark.
        EXPECT_EQ(SettingsList(), c.settings);
    }
}

TEST_F(OutlinerPanelTest, OpeningAddsTheMarkOnceAndClosingTakesOneOut) {
    CArmy& army = Army("First Host");
    SettingsList() = {12};
    COutLiner outliner(*m_screen);
    outliner.Open();
    EXPECT_TRUE(outliner.IsOpen());
    EXPECT_EQ(SettingsList(), (std::vector<int32_t>{12, 15}));
    const size_t listed = outliner.GetListedRows().size();
    ASSERT_GE(listed, 2u) << "the armies' title and the army";
    // Open again (the text command does not ask): nothing twice.
    outliner.Open();
    EXPECT_EQ(outliner.GetListedRows().size(), listed);
    EXPECT_EQ(outliner.GetCategory(OUTLINER_TITLES).GetMembers().GetCount(), 14u);
    EXPECT_EQ(SettingsList(), (std::vector<int32_t>{12, 15}));
    SettingsList().push_back(15);
    outliner.Close();
    EXPECT_FALSE(outliner.IsOpen());
    EXPECT_FALSE(outliner.GetWindow()->IsVisible());
    EXPECT_EQ(SettingsList(), (std::vector<int32_t>{12, 15})) << "one mark taken out";
    EXPECT_TRUE(outliner.GetListedRows().empty());
    for (int32_t n = 0; n < OUTLINER_CATEGORY_COUNT; ++n) EXPECT_TRUE(outliner.GetCategory(n).GetMembers().IsEmpty());
    // Closed, the frame's upkeep makes nothing.
    outliner.Update();
    EXPECT_TRUE(outliner.GetListedRows().empty());
    (void)army;
}

TEST_F(OutlinerPanelTest, TickingChangesOnlyWantedAndTheListAppendingWithoutLooking) {
    SettingsList() = {12};
    COutLiner outliner(*m_screen);
    const auto box = [&](int32_t n) {
        return dynamic_cast<CConfigMember*>(outliner.GetConfigList()->GetRows()[n - 1])->GetCheckBox();
    };
    box(13)->Check();
    EXPECT_TRUE(outliner.GetCategory(13).IsWanted());
    EXPECT_FALSE(outliner.GetCategory(13).IsShown()) << "shown follows at the next upkeep";
    EXPECT_EQ(SettingsList(), (std::vector<int32_t>{12, 13}));
    // A hand-edited list holding 12 twice: unticking takes the first out.
    SettingsList() = {12, 4, 12};
    box(12)->Uncheck();
    EXPECT_FALSE(outliner.GetCategory(12).IsWanted());
    EXPECT_TRUE(outliner.GetCategory(12).IsShown());
    EXPECT_EQ(SettingsList(), (std::vector<int32_t>{4, 12}));
    box(12)->Check();
    EXPECT_EQ(SettingsList(), (std::vector<int32_t>{4, 12, 12}));
    // Closed, nothing else happens.
    outliner.Update();
    EXPECT_FALSE(outliner.GetCategory(13).IsShown());
}

TEST_F(OutlinerPanelTest, ClosingTheConfigurationWritesTheSettingsFileEvenUnchanged) {
    const std::filesystem::path file = m_dir.Path() / CSystemSettings::kFileName;
    std::filesystem::remove(file);
    SettingsList() = {12, 3};
    Outliner().ShowConfiguration();
    EXPECT_TRUE(Outliner().GetConfigWindow()->IsVisible());
    Outliner().GetConfigWindow()->GetButton("close_button")->Click();
    EXPECT_FALSE(Outliner().GetConfigWindow()->IsVisible());
    ASSERT_TRUE(std::filesystem::exists(file));
    CSettings read;
    ASSERT_TRUE(read.ReadFile(file.string()));
    EXPECT_EQ(read.GetOutliner(), (std::vector<int32_t>{12, 3}));
}

// The top bar's button opens and closes the panel, its right click shows the
// configuration; "outliner" opens (nothing twice), "close_all" closes.
TEST_F(OutlinerPanelTest, TheScreensButtonAndTextCommandsOpenAndClose) {
    Army("Listed Host");
    Outliner().SetCategoryWanted(OUTLINER_ARMIES, true);
    CButton* button = m_screen->GetTopBar()->GetButton("button_outliner");
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_TRUE(Outliner().IsOpen());
    button->Click();
    EXPECT_FALSE(Outliner().IsOpen());
    // The click's glue and the right click's (the offscreen run presses it).
    EXPECT_GE(button->GetObserverCount(), 2u);
    m_screen->OnOutlinerConfigButton(*button);
    EXPECT_TRUE(Outliner().GetConfigWindow()->IsVisible());
    EXPECT_FALSE(Outliner().IsOpen());

    m_screen->ExecuteTextCommand("outliner", "", "", 0);
    ASSERT_TRUE(Outliner().IsOpen());
    Frame();
    const size_t listed = Outliner().GetListedRows().size();
    m_screen->ExecuteTextCommand("outliner", "", "", 0);
    EXPECT_EQ(Outliner().GetListedRows().size(), listed) << "an open panel lists every row once";
    m_screen->ExecuteTextCommand("close_all", "", "", 0);
    EXPECT_FALSE(Outliner().IsOpen());
    EXPECT_TRUE(SettingsList().empty() || std::find(SettingsList().begin(), SettingsList().end(), 15) == SettingsList().end());
}

}  // namespace
