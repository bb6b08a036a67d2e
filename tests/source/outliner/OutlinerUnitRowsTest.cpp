// The outliner's army and navy rows: the name cut to 21 characters with the
// group's mark, the men through the float and back, the moving mark (armies
// every frame, navies when shown), the tooltips, the clicks, and a unit
// gone from under its row.
#include <gtest/gtest.h>

#include <memory>

#include "commands/UnitCommands.h"
#include "gui/PictureButton.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "OutlinerRowsWorld.h"

namespace {

TEST_F(OutlinerRowsTest, TheNameIsCutAtTwentyOneWithTheGroupMarkRightBehindIt) {
    // A name over 21 characters keeps its first 18 and gets three dots, 21 again. The group mark
    // comes on top of that limit. Group -1 means no group, while 0 is a real group and is marked
    // like the others.
    const struct {
        const char* name;
        int32_t group;
        const char* text;
    } cases[] = {
        {"Twenty-one characters", -1, "Twenty-one characters"},
        {"Twenty-two characters!", -1, "Twenty-two charact..."},
        {"Third Host", 3, "Third Host(\xA7Y" "3\xA7W) "},
        {"Twenty-two characters!", 3, "Twenty-two charact...(\xA7Y" "3\xA7W) "},
        {"Group Nought", 0, "Group Nought(\xA7Y" "0\xA7W) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CArmy& army = Army(c.name);
        // The group is set before the row is built, because the text is checked straight after
        // construction, with no refresh between.
        m_recording.SetGroup(army, c.group);
        CArmyMember row(m_recording, army);
        EXPECT_EQ(Text(row), c.text);
        CNavy& navy = Fleet(c.name);
        m_recording.SetGroup(navy, c.group);
        CNavyMember ships(m_recording, navy);
        EXPECT_EQ(Text(ships), c.text);
    }
}

// The full name is compared: a new name with the same first 18 characters
// rebuilds the text; a group joined or left shows at the next refresh; an
// unchanged unit rewrites nothing.
TEST_F(OutlinerRowsTest, RefreshRewritesTheNameOnlyForANewNameOrGroup) {
    CArmy& army = Army("Twenty-two characters!");
    CArmyMember row(m_recording, army);
    // The counter is static and shared by the rows, so only the difference between two readings
    // means anything.
    int64_t writes = COutLinerMember::GetTextWrites();
    row.Refresh();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), writes);
    army.SetName("Twenty-two characters?");
    row.Refresh();
    // One write is counted although the visible text stays the same: both names are cut to
    // "Twenty-two charact...", and only their last character differs.
    EXPECT_EQ(COutLinerMember::GetTextWrites(), writes + 1);
    EXPECT_EQ(Text(row), "Twenty-two charact...");
    m_recording.SetGroup(army, 0);
    row.Refresh();
    EXPECT_EQ(Text(row), "Twenty-two charact...(\xA7Y" "0\xA7W) ");
    // A negative group erases the unit's entry in the recording screen, which then answers -1 for
    // it.
    m_recording.SetGroup(army, -1);
    row.Refresh();
    EXPECT_EQ(Text(row), "Twenty-two charact...");
    // The count is read anew, since the two group changes above have written texts of their own.
    writes = COutLinerMember::GetTextWrites();
    row.Refresh();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), writes);
}

TEST_F(OutlinerRowsTest, TheMenFollowTheStrengthDownToOneMan) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY}, 1000);
    CArmyMember row(m_recording, army);
    EXPECT_EQ(row.GetElementText("info_text"), "2,000");
    // Only the first regiment is weakened; the second stays at 1000, so each expected total is the
    // step's strength plus 1,000.
    CSubUnit* regiment = army.GetSubUnits().GetFirst()->GetValue();
    // Each strength differs from the one before it, the first from the starting 1000, so each step
    // must cause exactly one write. A repeated value would break that count. One raw unit of
    // strength is one man: 2 + 1000 gives "1,002".
    const struct {
        int32_t strength;
        const char* men;
    } steps[] = {{999, "1,999"}, {2, "1,002"}, {1, "1,001"}, {0, "1,000"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.strength);
        regiment->SetStrength(CFixedPoint(step.strength));
        const int64_t writes = COutLinerMember::GetTextWrites();
        row.Refresh();
        EXPECT_EQ(COutLinerMember::GetTextWrites(), writes + 1);
        EXPECT_EQ(row.GetElementText("info_text"), step.men);
        // The row must also agree with the shared formatter, not just with the literal.
        EXPECT_EQ(row.GetElementText("info_text"), FormatMenCount(army.GetTotalStrength()));
        row.Refresh();
        EXPECT_EQ(COutLinerMember::GetTextWrites(), writes + 1) << "unchanged: not again";
    }
    // A navy's row counts ships in the same element, not men.
    CNavy& navy = Fleet("Three Ships", 3);
    CNavyMember ships(m_recording, navy);
    EXPECT_EQ(ships.GetElementText("info_text"), "3");
}

// An army's moving mark follows its path every frame; a navy's only when
// its row is shown.
TEST_F(OutlinerRowsTest, TheArmysMovingMarkFollowsEveryFrameTheNavysOnlyWhenShown) {
    CArmy& army = Army("Marching Host");
    CNavy& navy = Fleet("Sailing Fleet");
    CArmyMember row(m_recording, army);
    CNavyMember ships(m_recording, navy);
    // Both rows are shown while neither unit has a path, so both marks start out hidden.
    row.Show();
    ships.Show();
    CGuiObject* armyMark = row.GetElement("movment");
    CGuiObject* navyMark = ships.GetElement("movment");
    ASSERT_NE(armyMark, nullptr);
    ASSERT_NE(navyMark, nullptr);
    EXPECT_FALSE(armyMark->IsVisible());
    EXPECT_FALSE(navyMark->IsVisible());
    army.SetPath({m_foreign->GetId(), m_otherCapital->GetId()});
    navy.SetPath({m_foreign->GetId()});
    row.Refresh();
    ships.Refresh();
    EXPECT_TRUE(armyMark->IsVisible());
    EXPECT_FALSE(navyMark->IsVisible()) << "a navy's refresh leaves the mark";
    // Showing the row again is what makes the navy's mark look at the path.
    ships.Show();
    EXPECT_TRUE(navyMark->IsVisible());
    army.SetPath({});
    navy.SetPath({});
    row.Refresh();
    ships.Refresh();
    EXPECT_FALSE(armyMark->IsVisible());
    // The fleet no longer has a path, but its mark keeps the state of the last Show.
    EXPECT_TRUE(navyMark->IsVisible());
    // A hidden row keeps its mark hidden until shown.
    row.Hide();
    // The path is given while the row is hidden, so the refresh must not bring the mark up; the
    // following Show does.
    army.SetPath({m_foreign->GetId()});
    row.Refresh();
    EXPECT_FALSE(armyMark->IsVisible());
    row.Show();
    EXPECT_TRUE(armyMark->IsVisible());
}

TEST_F(OutlinerRowsTest, TheTooltipsTellWhereTheUnitStandsWhoCommandsAndWhereItGoes) {
    CArmy& army = Army("Told Host");
    CNavy& navy = Fleet("Told Fleet");
    CArmyMember row(m_recording, army);
    CNavyMember ships(m_recording, navy);
    const std::string at = m_city->GetName();
    STooltipData record;
    // The place and commander are asked for at each hover: the changes made below appear in the
    // next tooltip without a refresh of the row.
    EXPECT_EQ(row.GetTooltip(record, row.GetElement("entry_text")).header, "Army in " + at + "\nNo commander");
    STooltipData navyRecord;
    EXPECT_EQ(ships.GetTooltip(navyRecord, ships.GetElement("info_text")).header, "Navy in " + at + "\nNo commander");
    // The leader lives on this test's stack and the army is only given its address, so the army
    // has to let go of it before the test ends.
    CLeader leader;
    leader.SetName("Edrin Vasse");
    army.SetLeader(&leader);
    // Two provinces tell the two texts apart: the row's own tooltip names the first stop, the
    // moving mark's the last.
    army.SetPath({m_foreign->GetId(), m_otherCapital->GetId()});
    STooltipData led;
    EXPECT_EQ(row.GetTooltip(led, row.GetElement("outliner_standard")).header,
              "Army in " + at + "\nCommanded by Edrin Vasse\nMarching to " + m_foreign->GetName());
    // The moving mark names the path's end.
    STooltipData moving;
    EXPECT_EQ(row.GetTooltip(moving, row.GetElement("movment")).header, "Moving to " + m_otherCapital->GetName());
    army.SetLeader(nullptr);
    navy.SetPath({m_foreign->GetId()});
    STooltipData sailing;
    // A null widget still gets the fleet's full text.
    EXPECT_EQ(ships.GetTooltip(sailing, nullptr).header,
              "Navy in " + at + "\nNo commander\nSailing to " + m_foreign->GetName());
    // Whose widgets they are.
    for (const char* name : {"entry_text", "outliner_standard", "info_text", "movment"}) {
        // Ownership goes by the widget itself, not its name: the fleet's row has elements of the
        // same names, yet the army's row disowns them. The navy's row does not claim its moving
        // mark.
        EXPECT_TRUE(row.OwnsWidget(row.GetElement(name))) << name;
        EXPECT_EQ(ships.OwnsWidget(ships.GetElement(name)), std::string(name) != "movment") << name;
        EXPECT_FALSE(row.OwnsWidget(ships.GetElement(name))) << name;
    }
    EXPECT_EQ(row.GetElement("entry_text")->GetTag(), "outliner");
    CTitleMember title(m_recording, OUTLINER_ARMIES);
    EXPECT_EQ(Text(title), GetCategoryTitle(OUTLINER_ARMIES));
    EXPECT_TRUE(title.OwnsWidget(title.GetElement("entry_text")));
    EXPECT_TRUE(title.OwnsWidget(title.GetStandardButton()));
    STooltipData none;
    // A title owns its text and button but has no tooltip to give for them.
    EXPECT_TRUE(title.GetTooltip(none, title.GetElement("entry_text")).header.empty());
}

// A click on the row's button makes the unit the only selection, centred;
// the navy clears before it closes the views; a foreign unit ignores it.
TEST_F(OutlinerRowsTest, AClickMakesTheUnitTheOnlySelection) {
    CArmy& army = Army("Clicked Host");
    CNavy& navy = Fleet("Clicked Fleet");
    CArmyMember row(m_recording, army);
    CNavyMember ships(m_recording, navy);
    const std::string centre = "centre " + std::to_string(m_city->GetId());
    // The flag is set by hand, because the recording screen notes selections without making them.
    // It is taken back at the end for the same reason.
    army.SetSelected(true);
    row.GetStandardButton()->Click();
    EXPECT_EQ(m_recording.calls, (std::vector<std::string>{"deselect Clicked Host", "close views", "clear",
                                                           "select Clicked Host", centre}));
    m_recording.calls.clear();
    ships.GetStandardButton()->Click();
    EXPECT_EQ(m_recording.calls,
              (std::vector<std::string>{"clear", "close views", "select Clicked Fleet", centre}));
    m_recording.calls.clear();
    CArmy& foreign = Army("Foreign Host", m_other, m_foreign);
    CArmyMember theirs(m_recording, foreign);
    theirs.GetStandardButton()->Click();
    // A foreign unit's click does not even centre the map.
    EXPECT_TRUE(m_recording.calls.empty());
    army.SetSelected(false);
}

// Through the real screen: an army selected with another stays the only one.
TEST_F(OutlinerRowsTest, OnTheScreenAClickedArmyIsTheOnlySelection) {
    CArmy& army = Army("Only Host");
    CArmy& other = Army("Other Host");
    m_screen->SelectObject(other);
    m_screen->SelectObject(army);
    // Both armies must really be selected first, or ending with one would prove nothing.
    ASSERT_EQ(m_screen->GetSelectionCount(), 2);
    // This row is built over the real screen, so its click changes the selection instead of being
    // noted.
    CArmyMember row(*m_screen, army);
    row.GetStandardButton()->Click();
    EXPECT_EQ(m_screen->GetSelectionCount(), 1);
    EXPECT_TRUE(army.IsSelected());
    EXPECT_FALSE(other.IsSelected());
    m_screen->ClearSelection();
}

// The unit deleted by an executed command: the row keeps its id, changes
// nothing, explains nothing and ignores clicks.
TEST_F(OutlinerRowsTest, ARowWhoseUnitIsGoneDoesNothing) {
    CArmy& army = Army("Gone Host");
    CNavy& navy = Fleet("Gone Fleet");
    CArmyMember row(m_recording, army);
    CNavyMember ships(m_recording, navy);
    // The id is copied now, because the references to both units are dead once the commands have
    // run.
    const CId id = army.GetId();
    CDisbandCommand(army).Execute();
    CDisbandCommand(navy).Execute();
    // The row finds its unit by id at each use, so a deleted unit shows up as null instead of a
    // stale pointer.
    ASSERT_EQ(row.FindUnit(), nullptr);
    EXPECT_EQ(row.GetUnitId(), id);
    const int64_t writes = COutLinerMember::GetTextWrites();
    row.Refresh();
    ships.Refresh();
    row.Show();
    ships.Show();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), writes);
    // The last text written stays in the row.
    EXPECT_EQ(Text(row), "Gone Host");
    STooltipData record;
    EXPECT_TRUE(row.GetTooltip(record, row.GetElement("movment")).header.empty());
    EXPECT_TRUE(row.GetTooltip(record, row.GetElement("entry_text")).header.empty());
    EXPECT_TRUE(ships.GetTooltip(record, nullptr).header.empty());
    row.GetStandardButton()->Click();
    ships.GetStandardButton()->Click();
    EXPECT_TRUE(m_recording.calls.empty());
}

}  // namespace
