// The order in which the in-game screen calls its country tabs, with real
// tab windows over the null device: a switch (also to the tab already
// current), closing and reopening, a rebuild request, a re-show, and the
// rebuilding of every tab.
#include <string>
#include <vector>

#include "CountryPanelWorld.h"

namespace {

// A tab that writes down every call it gets ("6 show", ...), its window the
// real one of its index.
class CRecordingTab : public CCountryTab {
public:
    CRecordingTab(CInGameIdler& owner, int32_t index, std::vector<std::string>& log)
        : CCountryTab(owner), m_index(index), m_log(log) {
        CreateTabWindow(GetCountryTabInfo(index).window, GetCountryTabInfo(index).tag);
    }
    void Show() override {
        Note("show");
        CCountryTab::Show();
    }
    void Hide() override {
        Note("hide");
        CCountryTab::Hide();
    }
    void CommitChanges() override { Note("commit"); }
    void Refresh() override { ++refreshes; }
    std::string Name() const override { return GetCountryTabInfo(m_index).name; }
    int32_t refreshes = 0;

private:
    void Note(const char* what) { m_log.push_back(std::to_string(m_index) + " " + what); }
    int32_t m_index;
    std::vector<std::string>& m_log;
};

using Calls = std::vector<std::string>;

class CountryTabOrderTest : public CountryPanelWorld {
protected:
    void SetUp() override {
        CountryPanelWorld::SetUp();
        if (HasFatalFailure()) return;
        for (int32_t index = 0; index < kCountryTabCount; ++index) {
            auto tab = std::make_unique<CRecordingTab>(*m_screen, index, m_log);
            m_tabs.push_back(tab.get());
            m_screen->ReplaceCountryTab(index, std::move(tab));
        }
    }
    Calls Take() {
        Calls calls = std::move(m_log);
        m_log.clear();
        return calls;
    }
    bool Shown(int32_t index) const {
        CFixedWindow* window = m_tabs[static_cast<size_t>(index)]->GetWindow();
        return window && window->IsVisible();
    }
    void OpenPanel() {
        m_screen->ToggleDomesticPanel();
        ASSERT_TRUE(m_screen->IsDomesticPanelOpen());
    }

    Calls m_log;
    std::vector<CRecordingTab*> m_tabs;
};

TEST_F(CountryTabOrderTest, ASwitchCommitsAndHidesTheOldTabThenShowsTheNew) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    EXPECT_EQ(Take(), (Calls{"0 commit", "0 hide", "0 show"})) << "the panel opens on the overview";
    m_screen->ShowLeadersTab();
    EXPECT_EQ(Take(), (Calls{"0 commit", "0 hide", "6 show"}));
    EXPECT_TRUE(Shown(6));
    EXPECT_FALSE(Shown(0));
    // The tab already current goes through all three.
    m_screen->ShowLeadersTab();
    EXPECT_EQ(Take(), (Calls{"6 commit", "6 hide", "6 show"}));
    EXPECT_TRUE(Shown(6));
}

TEST_F(CountryTabOrderTest, ClosingCommitsAndHidesAndReopeningShowsTheSameTab) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    m_screen->ShowMissionsTab();
    Take();
    m_screen->ToggleDomesticPanel();
    EXPECT_FALSE(m_screen->IsDomesticPanelOpen());
    EXPECT_EQ(Take(), (Calls{"7 commit", "7 hide"}));
    EXPECT_FALSE(Shown(7));
    // A closed panel refreshes nothing.
    Frame();
    EXPECT_EQ(m_tabs[7]->refreshes, 0);
    m_screen->ToggleDomesticPanel();
    EXPECT_EQ(Take(), (Calls{"7 commit", "7 hide", "7 show"}));
    EXPECT_EQ(m_screen->GetDomesticTab(), 7);
    EXPECT_TRUE(Shown(7));
}

TEST_F(CountryTabOrderTest, ARebuildRequestCommitsHidesAndShowsOnTheNextFrameAfterTheRefresh) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    m_screen->ShowLeadersTab();
    Take();
    Frame();
    EXPECT_EQ(m_tabs[6]->refreshes, 1);
    EXPECT_TRUE(Take().empty()) << "a plain frame only refreshes";
    m_screen->RequestCountryTabRebuild();
    EXPECT_TRUE(Take().empty()) << "the request waits for the frame";
    Frame();
    EXPECT_EQ(m_tabs[6]->refreshes, 2);
    EXPECT_EQ(Take(), (Calls{"6 commit", "6 hide", "6 show"}));
    Frame();
    EXPECT_TRUE(Take().empty()) << "the request is done once";
    // A request while the panel is closed is dropped.
    m_screen->ToggleDomesticPanel();
    Take();
    m_screen->RequestCountryTabRebuild();
    Frame();
    m_screen->ToggleDomesticPanel();
    Take();
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(CountryTabOrderTest, AReShowOnlyShowsTheCurrentTabWhileThePanelIsVisible) {
    m_screen->RefreshCountryTab();
    EXPECT_TRUE(Take().empty()) << "the panel is closed";
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    m_screen->ShowMissionsTab();
    Take();
    m_screen->RefreshCountryTab();
    EXPECT_EQ(Take(), (Calls{"7 show"}));
    m_screen->ToggleDomesticPanel();
    Take();
    m_screen->RefreshCountryTab();
    EXPECT_TRUE(Take().empty()) << "the panel is hidden";
}

// Rebuilding the tabs (the console's "reloadinterface") releases every
// window and row of the old ones (the GUI lets go of them in its frame).
TEST_F(CountryTabOrderTest, RebuildingTheTabsTwiceLeavesTheGuiAsLarge) {
    m_screen->CreateCountryViews();
    Frame();
    const int32_t built = m_screen->GetGui().GetObjects().GetCount();
    for (int32_t index : {0, 6, 7}) m_screen->ShowDomesticTab(index);
    m_screen->ToggleDomesticPanel();
    m_screen->CreateCountryViews();
    Frame();
    EXPECT_EQ(m_screen->GetGui().GetObjects().GetCount(), built);
    m_screen->CreateCountryViews();
    Frame();
    EXPECT_EQ(m_screen->GetGui().GetObjects().GetCount(), built);
    for (int32_t index = 0; index < kCountryTabCount; ++index) {
        ASSERT_NE(m_screen->GetCountryTab(index), nullptr);
        EXPECT_EQ(m_screen->GetCountryTab(index)->Name(), GetCountryTabInfo(index).name);
    }
}

}  // namespace
