// The pending-offer bar: blinking in the last week, declining after 31 days,
// the row of icons that fit, renamed by place, the tooltip of an icon.
#include "source/diplomacyview/ProposalWorld.h"

#include <algorithm>

#include "diplomacy/DiplomaticActions.h"
#include "gui/InstantTextBox.h"
#include "system/Sound.h"

namespace {

class OfferBarTest : public ProposalWorld {
protected:
    void OfferAlliance(size_t from) {
        Offer(std::make_unique<CAllianceAction>(Other(from), Player(), State().GetCurrentDate()));
    }
    std::string Day(int32_t days) const {
        CKT7Date date("1450.1.1");
        date.AddDays(days);
        return date.ToString();
    }
};

}  // namespace

// Day D + 24 no blink, 25 .. 30 blink (alpha 0.1 at a tenth of the clock's
// half second, else 1.0), 31 waits, 32 declines.
TEST_F(OfferBarTest, AnIconBlinksInItsLastWeekAndDeclinesAfterIt) {
    SetDate("1450.1.1");
    OfferAlliance(0);
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    CDiploIcon& icon = *Bar().GetIcons()[0];
    ASSERT_TRUE(icon.IsPlaced());
    const struct {
        int32_t day;
        double elapsed;
        float alpha;
        bool stays;
    } cases[] = {{24, 0.0, 1.0f, true}, {25, 0.05, 0.1f, true}, {25, 0.25, 1.0f, true},
                 {30, 1.0, 0.1f, true},  {31, 1.25, 0.1f, true}, {32, 0.0, 0.1f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        State().SetCurrentDate(CKT7Date(Day(c.day).c_str()));
        EXPECT_EQ(icon.Update(c.elapsed), c.stays);
        EXPECT_FLOAT_EQ(icon.GetAlpha(), c.alpha);
    }
    EXPECT_EQ(m_answers.texts, std::vector<std::string>{"ALLIANCE 1"});
}

// The row: 100 pixels, icons of 30 and a gap of 5: the icons at 0, 35 and 70
// are placed, the fourth (at 105) waits unseen and never blinks, yet
// declines after its 31 days; removing the first renames the rest by place.
TEST_F(OfferBarTest, IconsThatFitArePlacedAndNamedByPlace) {
    CFixedWindow& row = *Bar().GetContainer();
    row.SetSize({100, 32});
    SetDate("1450.1.1");
    for (size_t n = 0; n < 4; ++n) OfferAlliance(n);
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 4u);
    ASSERT_EQ(Bar().GetIcons()[0]->GetWindow()->GetSize().x, 30);
    std::vector<int32_t> xs;
    for (const auto& icon : Bar().GetIcons())
        xs.push_back(icon->IsPlaced() ? icon->GetWindow()->GetPosition().x : -1);
    EXPECT_EQ(xs, (std::vector<int32_t>{0, 35, 70, -1}));
    EXPECT_FALSE(Bar().GetIcons()[3]->GetWindow()->IsVisible());
    CFixedWindow* second = Bar().GetIcons()[1]->GetWindow();
    // The unplaced icon does not blink.
    State().SetCurrentDate(CKT7Date(Day(26).c_str()));
    EXPECT_TRUE(Bar().GetIcons()[3]->Update(0.0));
    EXPECT_FLOAT_EQ(Bar().GetIcons()[3]->GetAlpha(), 1.0f);
    SetDate("1450.1.1");
    Bar().GetIcons()[0]->OnRightClick();
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 3u);
    EXPECT_EQ(row.GetSubWindow("diploicon_0"), second);
    EXPECT_NE(row.GetSubWindow("diploicon_2"), nullptr);
    EXPECT_EQ(row.GetSubWindowCount(), 3u);
    for (const auto& icon : Bar().GetIcons()) EXPECT_TRUE(icon->IsPlaced());
    State().SetCurrentDate(CKT7Date(Day(32).c_str()));
    Frame();
    EXPECT_TRUE(Bar().GetIcons().empty());
    EXPECT_EQ(m_answers.texts.size(), 4u);
}

// The icon shows its kind's frame and the flag; hovering either the button
// or the flag gives the tooltip; a right click after the hand-over declines
// nothing.
TEST_F(OfferBarTest, TheIconsTooltipAndALateRightClick) {
    OfferAlliance(0);
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    CDiploIcon& icon = *Bar().GetIcons()[0];
    CButton& button = *icon.GetWindow()->GetButton(CDiploIcon::kButton);
    EXPECT_EQ(button.GetLayer(), 3);
    EXPECT_EQ(icon.GetWindow()->GetInstantTextBox(CDiploIcon::kFlag)->GetText(), "@" + Other(0).GetText());
    const std::string expected = ViewText("DIPLOICON_TIP", {{"TYPE", Text("ICON_ALLIANCE")},
                                                            {"NATION", m_others[0]->GetName()},
                                                            {"DATE", icon.GetExpiryDate().ToDisplayString()}});
    EXPECT_EQ(Bar().GetTooltip(button).header, expected);
    EXPECT_EQ(Bar().GetTooltip(*icon.GetWindow()->GetInstantTextBox(CDiploIcon::kFlag)).header, expected);
    EXPECT_EQ(Bar().GetTooltip(*m_screen->GetOfferBar()).header, "");
    icon.OnClick();
    icon.OnRightClick();
    Frame();
    EXPECT_TRUE(m_answers.texts.empty());
    EXPECT_EQ(Open<CAskAlliance>().size(), 1u);
}

// A repayment icon of the player's own country names no nation.
TEST_F(OfferBarTest, ARepaymentIconOfThePlayersOwnCountryNamesNoNation) {
    Bar().AddDialog(std::make_unique<CDiplomacyDialog>(*m_screen), 12, Player());
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    const CDiploIcon& icon = *Bar().GetIcons()[0];
    EXPECT_EQ(Bar().GetTooltip(*icon.GetWindow()->GetButton(CDiploIcon::kButton)).header,
              ViewText("DIPLOICON_TIP_NONATION", {{"TYPE", Text("ICON_REPAYLOAN")},
                                                  {"NATION", m_player->GetName()},
                                                  {"DATE", icon.GetExpiryDate().ToDisplayString()}}));
}

namespace {

// Keeps the sounds played; a sound plays on until the test stops it.
class CPlayedSounds : public CSound {
public:
    void PlaySound(int32_t id) override { played.push_back(id); }
    bool IsPlaying(int32_t id) override { return std::find(played.begin(), played.end(), id) != played.end(); }
    bool IsFading(int32_t) override { return false; }
    std::vector<int32_t> played;
};

}  // namespace

// An icon's arrival plays its dialog's offer sound, a call to arms its own;
// a sound still playing is not started again.
TEST_F(OfferBarTest, AnArrivingIconPlaysItsSoundOnce) {
    if (FindSound(CDiplomacyDialog::kOfferSound) < 0) RegisterSound(CDiplomacyDialog::kOfferSound, 250);
    if (FindSound("call_to_arms") < 0) RegisterSound("call_to_arms", 251);
    auto sounds = std::make_unique<CPlayedSounds>();
    CPlayedSounds& played = *sounds;
    SetSound(std::move(sounds));
    OfferAlliance(0);
    OfferAlliance(1);
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(Other(2));
    war->AddDefender(Other(3));
    Offer(std::make_unique<CCallAllyAction>(Other(2), Player(), Other(3), State().GetCurrentDate()));
    Frame();
    EXPECT_EQ(Bar().GetIcons().size(), 3u);
    EXPECT_EQ(played.played, (std::vector<int32_t>{FindSound(CDiplomacyDialog::kOfferSound), FindSound("call_to_arms")}));
    SetSound(nullptr);
}
