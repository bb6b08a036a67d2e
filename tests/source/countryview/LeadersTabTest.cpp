// The leaders tab: the three values, a row per leader with its kind and
// stars, the recruiting orders and how the rows follow the leaders.
#include <memory>
#include <string>
#include <vector>

#include "CountryPanelWorld.h"
#include "country/CountryOrders.h"
#include "country/EnvoyPool.h"
#include "countryview/LeadersView.h"
#include "countryview/ViewText.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "military/Leader.h"
#include "outliner/TooltipCases.h"

namespace {

// The kinds of the leaders the screen asks for.
class CLeaderOrders : public CSession::CPostWatcher {
public:
    // A posted command is sorted by its dynamic type: a recruiting order leaves its leader kind in
    // kinds, and anything else leaves only its command type number in others.
    void OnPosted(const CCommand& command) override {
        if (const auto* create = dynamic_cast<const CCreateLeaderCommand*>(&command))
            kinds.push_back(create->GetKind());
        else
            others.push_back(command.GetCommandType());
    }
    std::vector<int32_t> kinds;
    std::vector<int32_t> others;
};

// The fixture owns the leaders and the country holds only pointers to them, so a leader has to be
// taken out of the country before its object is freed.
class LeadersTabTest : public CountryPanelWorld {
protected:
    void SetUp() override {
        CountryPanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        // Raw fixed-point numbers count thousandths, so this is a treasury of 500, and the next
        // line adds 5 diplomats.
        m_player->SetTreasury(CFixedPoint(500 * 1000));
        m_player->AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(5 * 1000));
    }
    void TearDown() override {
        // The leaders are freed only when the fixture itself is destroyed, after this method. The
        // country drops its pointers here while the base world still stands. Slots emptied by Kill
        // are null and skipped.
        for (auto& leader : m_leaders)
            if (leader) m_player->RemoveLeader(leader.get());
        CountryPanelWorld::TearDown();
    }
    CLeadersView& Tab() const { return *dynamic_cast<CLeadersView*>(m_screen->GetCountryTab(6)); }
    CFixedWindow* Window() const { return TabWindow(6); }
    // The skills come in as fire, shock, siege, manuever, but SetSkills wants manuever first:
    // Aldo's 0, 6, 2, 3 is passed on as 3, 0, 6, 2. The returned reference survives later calls,
    // because growing the vector moves the owning pointers and not the leaders.
    CLeader& MakeLeader(int32_t kind, const std::string& name, int32_t fire, int32_t shock, int32_t siege,
                        int32_t manuever) {
        m_leaders.push_back(std::make_unique<CLeader>());
        CLeader& leader = *m_leaders.back();
        leader.SetType(kind);
        leader.SetName(name);
        leader.SetSkills(manuever, fire, shock, siege);
        // The id is set before the country gets the leader, since rows refer to their leader by
        // id.
        AssignLeaderId(leader);
        m_player->AddLeader(&leader);
        return leader;
    }
    // The leader dies: the country lets go of it and it is gone.
    void Kill(const CLeader& leader) {
        m_player->RemoveLeader(&leader);
        // The slot is emptied and not erased, so the other leaders keep their index in m_leaders.
        // The caller's reference is dead afterwards.
        for (auto& held : m_leaders)
            if (held.get() == &leader) held.reset();
    }
    std::vector<CLeaderEntry*> LeaderRows() const { return Rows<CLeaderEntry>(Window()->GetListbox("leaderlist")); }
    // This name hides the base class's Frame, which runs a frame of the world, so the tests have
    // to write CountryPanelWorld::Frame() for that one.
    static int32_t Frame(const CFixedWindow* window, const char* name) { return window->GetIcon(name)->GetLayer(); }
    // ASSERT macros can't be used in a function that returns a value, so a missing widget is
    // recorded as a failure and yields an empty record.
    STooltipData TooltipOf(const CGuiObject* widget) const {
        STooltipData record;
        EXPECT_NE(widget, nullptr);
        if (widget) Tab().Tooltip(record, *widget);
        return record;
    }

    CLeaderOrders m_orders;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
};

TEST_F(LeadersTabTest, TheValuesAreHundredfoldWithTwoDecimalsAndAPercentSign) {
    // Raw 123 is 0.123, a hundredfold 12.3, shown as 12.30%. Raw 5 is 0.005 and gives 0.50%.
    m_player->SetArmyTradition(CFixedPoint(123));
    m_player->SetNavyTradition(CFixedPoint(5));
    m_screen->ShowLeadersTab();
    EXPECT_EQ(BoxText(Window(), "landtradition_value"), "12.30%");
    EXPECT_EQ(BoxText(Window(), "navaltradition_value"), "0.50%");
    // Discipline is read from the country and not set here. Dividing the raw thousandths by 10 is
    // the same as taking the value a hundredfold.
    EXPECT_EQ(BoxText(Window(), "discipline_value"),
              ViewDecimal(static_cast<float>(m_player->GetDiscipline().GetRaw()) / 10.0f, 2) + "%");
    EXPECT_EQ(BoxText(Window(), "landtradition_label"), ViewText("ARMY_TRADITION"));
    EXPECT_EQ(Window()->GetButton("button_recruit_explorer")->GetCaption(), ViewText("RECRUIT_EXPLORER"));
}

TEST_F(LeadersTabTest, EachLeaderHasARowOfItsKindNameUnitAndStars) {
    struct SCase {
        int32_t kind;
        const char* name;
        int32_t fire, shock, siege, manuever;
    };
    // Aldo's and Brenn's four skills all differ, so two skills shown in each other's place would
    // be noticed. The zeros cover the lowest skill, which asks GetSkillFrame for 1.
    const SCase cases[] = {{CLeader::GENERAL, "Aldo", 0, 6, 2, 3},
                           {CLeader::ADMIRAL, "Brenn", 5, 1, 0, 4},
                           {CLeader::CONQUISTADOR, "Cato", 3, 3, 3, 3},
                           {CLeader::EXPLORER, "Dara", 1, 2, 0, 6}};
    for (const SCase& c : cases) MakeLeader(c.kind, c.name, c.fire, c.shock, c.siege, c.manuever);
    m_screen->ShowLeadersTab();
    const auto rows = LeaderRows();
    ASSERT_EQ(rows.size(), m_player->GetLeaders().size());
    ASSERT_GE(rows.size(), std::size(cases));
    // Leaders the country already had come first in the list. With two of them there would be six
    // rows, and the cases would start at row 2.
    const size_t first = rows.size() - std::size(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& c = cases[i];
        const CFixedWindow* row = rows[first + i]->GetWindow();
        EXPECT_EQ(Frame(row, "leader_types"), c.kind + 1) << c.name;
        EXPECT_EQ(BoxText(row, "leader_name"), c.name);
        EXPECT_EQ(BoxText(row, "leader_assignment"), "---") << "commands no unit";
        EXPECT_EQ(Frame(row, "leader_fire"), CInGameIdler::GetSkillFrame(c.fire + 1)) << c.name;
        EXPECT_EQ(Frame(row, "leader_shock"), CInGameIdler::GetSkillFrame(c.shock + 1)) << c.name;
        EXPECT_EQ(Frame(row, "leader_siege"), CInGameIdler::GetSkillFrame(c.siege + 1)) << c.name;
        EXPECT_EQ(Frame(row, "leader_maneuever"), CInGameIdler::GetSkillFrame(c.manuever + 1)) << c.name;
        // The tooltip is asked of the tab and not of the row, so this also covers the way from a
        // widget to its leader. m_leaders[i] belongs to cases[i] because nothing else was made in
        // this test.
        EXPECT_EQ(TooltipOf(row->GetIcon("leader_types")).header, m_leaders[i]->GetTypeText()) << c.name;
        EXPECT_EQ(row->GetTag(), "leader_view");
    }
    const CFixedWindow* row = rows[first]->GetWindow();
    for (const auto& [widget, key] : std::vector<std::pair<const char*, const char*>>{
             {"maneuver_icon", "MANEUEVER"}, {"siege_icon", "SIEGE"}, {"fire_icon", "FIRE"}, {"shock_icon", "SHOCK"}})
        EXPECT_EQ(TooltipOf(row->FindElement(widget)).header, ViewText(key)) << widget;
}

TEST_F(LeadersTabTest, TheButtonsAskForTheirKindsAndANewLeaderGetsItsRowOnTheNextFrame) {
    m_screen->ShowLeadersTab();
    CountryPanelWorld::Frame();
    struct SCase {
        const char* button;
        int32_t kind;
    };
    // The kinds don't follow the order of the buttons: the explorer is 3 and the conquistador 2.
    for (const SCase c : {SCase{"button_recruit_general", 0}, SCase{"button_recruit_admiral", 1},
                          SCase{"button_recruit_explorer", 3}, SCase{"button_recruit_conquistador", 2}}) {
        // Clearing on each turn lets the check below demand exactly one order, of this button's
        // kind.
        m_orders.kinds.clear();
        CButton* button = Window()->GetButton(c.button);
        // This has to be read before Enable overrides the state. Forcing one button doesn't
        // disturb the next turn, which looks at another button.
        EXPECT_EQ(button->IsEnabled(), m_player->CanRecruitLeader(c.kind)) << c.button;
        // The order goes whichever state the button is in.
        button->Enable();
        button->Click();
        EXPECT_EQ(m_orders.kinds, std::vector<int32_t>{c.kind}) << c.button;
    }
    // Those the country could pay for are carried out with the frame.
    CountryPanelWorld::Frame();
    // The orders of the loop may have used up money, so the country must still be able to pay for
    // one more general, or the growth by one below would prove nothing.
    ASSERT_TRUE(m_player->CanRecruitLeader(0));
    m_orders.kinds.clear();
    const size_t before = LeaderRows().size();
    ASSERT_EQ(before, m_player->GetLeaders().size());
    Window()->GetButton("button_recruit_general")->Click();
    CountryPanelWorld::Frame();
    EXPECT_EQ(m_player->GetLeaders().size(), before + 1) << "the order is carried out";
    EXPECT_EQ(LeaderRows().size(), before + 1) << "and its row is there";
    Window()->GetButton("button_makerulergeneral")->Enable();
    Window()->GetButton("button_makerulergeneral")->Click();
    // The list is never cleared, so a size of one also shows that none of the recruiting clicks
    // posted some other order.
    EXPECT_EQ(m_orders.others.size(), 1u);
}

// A leader that died while its row stands, another recruited in the same
// frame so the count did not change, answers nothing.
TEST_F(LeadersTabTest, ARowWhoseLeaderDiedGivesAnEmptyTooltip) {
    const CLeader& first = MakeLeader(CLeader::GENERAL, "Aldo", 2, 2, 2, 2);
    m_screen->ShowLeadersTab();
    const auto rows = LeaderRows();
    ASSERT_FALSE(rows.empty());
    CLeaderEntry* row = rows.back();
    // The newest leader has the last row. The id is compared now because the reference to Aldo is
    // no longer usable after Kill.
    ASSERT_EQ(row->GetLeaderId(), first.GetId());
    Kill(first);
    // No frame runs between the death and the checks, so the row still stands for Aldo while the
    // number of leaders is what it was.
    MakeLeader(CLeader::ADMIRAL, "Brenn", 1, 1, 0, 1);
    EXPECT_EQ(row->FindLeader(), nullptr);
    EXPECT_EQ(TooltipOf(row->GetWindow()->GetIcon("leader_types")).header, "");
    // A death alone takes the row away on the next frame.
    const size_t shown = LeaderRows().size();
    // The last slot is Brenn's, as Aldo's stays behind empty. With n other leaders, n + 1 rows
    // were shown and n leaders are left, so one row has to go.
    Kill(*m_leaders.back());
    CountryPanelWorld::Frame();
    EXPECT_EQ(LeaderRows().size(), shown - 1);
}

// Leader rows of other views ask the leaders tab whichever tab is current,
// the panel open or closed.
TEST_F(LeadersTabTest, TheLeadersTabAnswersWhileAnotherTabIsCurrent) {
    // The row is built on its own, outside the tab's listbox, and the leaders tab is never shown
    // in this test.
    CLeaderEntry row(*m_screen, MakeLeader(CLeader::GENERAL, "Aldo", 1, 1, 1, 1));
    const CGuiObject* siege = row.GetWindow()->FindElement("siege_icon");
    ASSERT_NE(siege, nullptr);
    for (bool open : {true, false}) {
        m_screen->ShowMissionsTab();
        // Showing the missions tab comes first in both turns, so the toggle starts from an open
        // panel and closes it. The assertion below confirms that.
        if (!open) m_screen->ToggleDomesticPanel();
        ASSERT_EQ(m_screen->IsDomesticPanelOpen(), open);
        // A fresh record for each turn keeps the first turn's header from passing for the second's
        // answer.
        STooltipData record;
        BuildFurtherChainTooltip(record, *siege, *m_screen);
        EXPECT_EQ(record.header, ViewText("SIEGE")) << (open ? "open" : "closed");
    }
}

}  // namespace
