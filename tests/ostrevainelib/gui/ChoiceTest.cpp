// Options and the choice among them: single and multiple selection, the
// events, the exception of SetSingle, and options and choices going in
// either order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Choice.h"

namespace {

class CRow : public COption {
public:
    explicit CRow(std::string name) : name(std::move(name)) {}
    std::string name;
};

class CChoiceLog : public CChoiceObserver<CRow> {
public:
    void OnChoiceChanged(CChoice<CRow>&) override { ++changes; }
    int changes = 0;
};

class COptionLog : public COptionObserver {
public:
    void OnSelected(COption&) override { events.push_back("selected"); }
    void OnDeselected(COption&) override { events.push_back("deselected"); }
    std::vector<std::string> events;
};

std::vector<std::string> Names(const std::vector<CRow*>& rows) {
    std::vector<std::string> out;
    for (const CRow* row : rows) out.push_back(row->name);
    return out;
}

class ChoiceTest : public ::testing::Test {
protected:
    ChoiceTest() {
        for (CRow* row : {&a, &b, &c}) choice.AddOption(row);
        choice.AddObserver(&log);
    }
    CRow a{"a"}, b{"b"}, c{"c"};
    CChoice<CRow> choice;
    CChoiceLog log;
};

TEST_F(ChoiceTest, SingleModeKeepsOnlyTheNewestSelectionQuietly) {
    choice.SetSingle(true);
    COptionLog aLog;
    a.AddObserver(&aLog);
    a.Select();
    b.Select();
    EXPECT_EQ(Names(choice.GetSelected()), std::vector<std::string>{"b"});
    // A was put down quietly: its own observers heard only its selection.
    EXPECT_EQ(aLog.events, std::vector<std::string>{"selected"});
    EXPECT_EQ(log.changes, 2);
    b.Deselect();
    EXPECT_TRUE(choice.GetSelected().empty());
    EXPECT_EQ(log.changes, 3);
    a.RemoveObserver(&aLog);
}

TEST_F(ChoiceTest, MultipleModeKeepsEverySelectionAndSelectAlwaysTells) {
    a.Select();
    c.Select();
    a.Select();
    EXPECT_EQ(Names(choice.GetSelected()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(log.changes, 3);
    b.Deselect();  // was not selected: told even so
    EXPECT_EQ(log.changes, 4);
    b.SetSelected(true);  // quiet
    EXPECT_EQ(log.changes, 4);
    EXPECT_EQ(Names(choice.GetSelected()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ChoiceTest, SetSingleIsRefusedWithTwoSelected) {
    EXPECT_NO_THROW(choice.SetSingle(true));  // none selected
    choice.SetSingle(false);
    a.Select();
    EXPECT_NO_THROW(choice.SetSingle(true));  // one selected: kept
    EXPECT_EQ(Names(choice.GetSelected()), std::vector<std::string>{"a"});
    choice.SetSingle(false);
    b.Select();
    try {
        choice.SetSingle(true);
        FAIL() << "no exception";
    } catch (const CChoiceException& e) {
        EXPECT_EQ(e.GetLine(), 222);
        EXPECT_EQ(e.GetFile(), "choice");
        EXPECT_EQ(e.GetDescription(), "Error: Single Choice set while multiple choices selected.");
    }
    EXPECT_FALSE(choice.IsSingle());
    EXPECT_EQ(choice.GetSelected().size(), 2u);
}

TEST_F(ChoiceTest, OptionsAreAddedInsertedAndRemovedInOrder) {
    CRow first{"first"}, middle{"middle"}, stranger{"stranger"};
    choice.AddOptionFirst(&first);
    choice.InsertOption(&middle, 2);
    EXPECT_EQ(Names(choice.GetOptions()), (std::vector<std::string>{"first", "a", "middle", "b", "c"}));
    choice.RemoveOption(&middle);
    EXPECT_EQ(choice.GetOptionCount(), 4u);
    EXPECT_EQ(middle.GetObserverCount(), 0u);
    // An option the choice does not hold is unsubscribed all the same.
    stranger.AddObserver(&choice);
    choice.RemoveOption(&stranger);
    EXPECT_EQ(stranger.GetObserverCount(), 0u);
    EXPECT_EQ(choice.GetOptionCount(), 4u);
    choice.RemoveAll();
    EXPECT_EQ(choice.GetOptionCount(), 0u);
    EXPECT_EQ(a.GetObserverCount(), 0u);
    first.Select();  // no longer the choice's
    EXPECT_EQ(log.changes, 0);
}

// A choice that went before its options once stayed subscribed to them, and
// the next selection called into the freed choice.
TEST(ChoiceLifetimeTest, AChoiceGoneFirstLeavesItsOptionsAlone) {
    CRow a{"a"};
    {
        CChoice<CRow> choice;
        choice.AddOption(&a);
        EXPECT_EQ(a.GetObserverCount(), 1u);
    }
    EXPECT_EQ(a.GetObserverCount(), 0u);
    a.Select();
    EXPECT_TRUE(a.IsSelected());
}

TEST(ChoiceLifetimeTest, AnOptionGoneFirstLeavesTheChoice) {
    CChoice<CRow> choice;
    CRow kept{"kept"};
    auto gone = std::make_unique<CRow>("gone");
    choice.AddOption(gone.get());
    choice.AddOption(&kept);
    gone.reset();
    EXPECT_EQ(Names(choice.GetOptions()), std::vector<std::string>{"kept"});
    kept.Select();
    EXPECT_EQ(choice.GetSelected().size(), 1u);
}

}  // namespace
