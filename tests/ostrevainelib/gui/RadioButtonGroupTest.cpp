// Radio groups: a click checks one member and quietly clears the others,
// the checked member stays checked, selection by name tells nobody.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/CheckBox.h"
#include "gui/RadioButtonGroup.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"

namespace {

// Three members side by side, 50 pixels apart; "d" names no type.
constexpr const char* kGroupTypes =
    "guitypes = {\n"
    "  radioButtonGroupType = {\n"
    "    name = \"radios\" priority = 7\n"
    "    radioButton = \"a\" radioButton = \"b\" radioButton = \"d\" radioButton = \"c\"\n"
    "    guiButtonType = { name = \"a\" quadTextureSprite = \"GFX_test\" position = { x = 0 y = 100 } }\n"
    "    guiButtonType = { name = \"b\" quadTextureSprite = \"GFX_test\" position = { x = 50 y = 100 } }\n"
    "    guiButtonType = { name = \"c\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 100 } }\n"
    "  }\n"
    "}\n";

// Writes down every check box event of one member and the group's.
struct CMemberLog : CCheckBoxObserver {
    // The parameter hides the member of the same name, so the initialiser moves the argument into
    // the member. The vector is held by reference: all logs of one test write into the same list,
    // which keeps the order of events across members.
    explicit CMemberLog(std::string name, std::vector<std::string>& log) : name(std::move(name)), events(log) {}
    void OnCheckChanged() override { events.push_back(name + " changed"); }
    void OnChecked() override { events.push_back(name + " checked"); }
    void OnUnchecked() override { events.push_back(name + " unchecked"); }
    void OnToggled(CCheckBoxObservable&) override { events.push_back(name + " toggled"); }
    std::string name;
    std::vector<std::string>& events;
};

class RadioButtonGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kGroupTypes, "radio.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
        group = world.gui.CreateRadioButtonGroup("radios");
        ASSERT_NE(group, nullptr);
        group->AddObserver(&selections);
        // The boxes keep the raw pointers given to AddObserver. Each log therefore lives behind a
        // unique_ptr, and its address stays the same when the vector of logs grows and
        // reallocates.
        for (const auto& [name, box] : group->GetMembers()) {
            logs.push_back(std::make_unique<CMemberLog>(name, events));
            box->AddObserver(logs.back().get());
            box->Show();
        }
    }
    // x is a member's left edge from the type text, so 0, 50 and 100 press at 10, 60 and 110, and
    // y = 110 is 10 below the members' top at 100. Press and release go through separate frames,
    // so the manager handles the press before the release arrives.
    void ClickAt(int32_t x) {
        world.MoveTo(x + 10, 110);
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        world.Frame();
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        world.Frame();
    }
    // Gives null both when the group has no such member and when the member found is not a
    // CCheckBox.
    CCheckBox* Box(const char* name) { return dynamic_cast<CCheckBox*>(group->FindCheckBox(name)); }
    // Joins the names of all checked members in member order. One comparison thus covers the whole
    // group: two members checked at once would read "ab", and no selection reads "".
    std::string Checked() {
        std::string checked;
        for (const auto& [name, box] : group->GetMembers())
            if (box->IsChecked()) checked += name;
        return checked;
    }

    // The count is never reset, so the tests compare running totals. Declared ahead of the world,
    // the observer is destroyed after it and outlives the group that points to it.
    struct CSelections : CRadioButtonGroupObserver {
        void OnSelectionChanged() override { ++count; }
        int count = 0;
    } selections;
    CGuiTestWorld world;
    CRadioButtonGroup* group = nullptr;
    std::vector<std::string> events;
    std::vector<std::unique_ptr<CMemberLog>> logs;
};

}  // namespace

TEST_F(RadioButtonGroupTest, MembersAreMadeInOrderUncheckedAndLocked) {
    // The type lists four names, but "d" has no button type and is skipped without leaving a gap,
    // so "c" moves up to index 2.
    ASSERT_EQ(group->GetMembers().size(), 3u);
    EXPECT_EQ(group->GetMembers()[2].first, "c");
    EXPECT_FLOAT_EQ(group->GetDepth(), 7.0f);
    for (const auto& [name, box] : group->GetMembers()) {
        EXPECT_TRUE(box->IsLocked()) << name;
        EXPECT_FALSE(box->IsChecked()) << name;
        EXPECT_TRUE(world.gui.Contains(box));
    }
    // Lookup by name ignores case: "B" finds the member made as "b".
    EXPECT_EQ(Box("B"), group->GetMembers()[1].second);
    EXPECT_EQ(group->GetSelected(), nullptr);
    EXPECT_EQ(world.gui.CreateRadioButtonGroup("nothing"), nullptr);
}

TEST_F(RadioButtonGroupTest, AClickSelectsOneMemberAndTellsTheGroupsObserversOnce) {
    // The rows run in order on one group, each starting from the selection the row before left.
    // The third row only means something because "b" is already checked by then.
    const struct {
        int32_t x;
        const char* checked;
        std::vector<std::string> events;
        int selections;
    } cases[] = {
        {0, "a", {"a checked", "a checked", "a toggled"}, 1},
        // B: A cleared without a word, B told twice (the group, registered
        // first, checks it again before the later observers hear the toggle).
        {50, "b", {"b checked", "b checked", "b toggled"}, 2},
        // The checked member stays checked: nothing is told.
        {50, "b", {}, 2},
        {100, "c", {"c checked", "c checked", "c toggled"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Events are compared row by row, while the selection count runs on: 1, 2, 2, 3.
        events.clear();
        ClickAt(c.x);
        EXPECT_EQ(Checked(), c.checked);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(selections.count, c.selections);
        EXPECT_EQ(group->GetSelectedBox(), Box(c.checked));
    }
}

TEST_F(RadioButtonGroupTest, SelectByNameTellsNobodyAndAnUnknownNameLeavesNoSelection) {
    // The click gives the group a selection to replace and accounts for the single count expected
    // at the end. Its events are dropped, so whatever is in the list later would come from
    // SelectByName.
    ClickAt(0);
    events.clear();
    group->SelectByName("C");
    EXPECT_EQ(Checked(), "c");
    EXPECT_EQ(group->GetSelected(), group->FindCheckBox("c"));
    // An unknown name does not keep the old selection: "c" is cleared as well.
    group->SelectByName("nobody");
    EXPECT_EQ(Checked(), "");
    EXPECT_EQ(group->GetSelected(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(selections.count, 1);
}

TEST_F(RadioButtonGroupTest, ADisabledMemberStaysDisabledThroughAClickOnAnother) {
    Box("b")->Disable();
    ClickAt(0);
    // Selecting "a" clears the other members, and that clearing must not bring "b" out of its
    // disabled state.
    EXPECT_EQ(Box("b")->GetState(), CCheckBox::STATE_DISABLED);
    EXPECT_EQ(Checked(), "a");
}

TEST(RadioButtonGroupAddTest, AnAddedBoxIsUncheckedLockedAndFound) {
    CGuiTestWorld world;
    CRadioButtonGroup group;
    std::vector<std::string> events;
    CMemberLog log("x", events);
    CInput reader = CInput::Text("guitypes = { guiButtonType = { name = \"x\" quadTextureSprite = \"GFX_test\" } }",
                                 "add.gui");
    world.gui.Read(*reader);
    world.gui.ResolveTypes();
    CCheckBox* box = world.gui.CreateCheckBox("x");
    // Checked before the log is attached, so "x checked" is not recorded and the list holds only
    // what AddCheckBox causes.
    box->Check();
    box->AddObserver(&log);
    // A null box is ignored: the group ends with one member, the real one.
    group.AddCheckBox(nullptr, "none");
    group.AddCheckBox(box, "X");
    // Unlike the quiet clearing between members, taking in a checked box does tell the box's
    // observers.
    EXPECT_EQ(events, std::vector<std::string>{"x unchecked"});
    EXPECT_TRUE(box->IsLocked());
    EXPECT_EQ(group.FindCheckBox("x"), box);
    EXPECT_EQ(group.GetMembers().size(), 1u);
}
