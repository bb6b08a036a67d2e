// The rebel rows and the acceptance dialog on the strip world: VEL (the
// player's) owns A..C; its peasants negotiate from stability 1 and can be
// given in to from stability 2. The rows and the dialog come from a
// headless GUI, their orders go to a recording session; the acceptance
// command's own refusals run as a session would run them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/GovernanceCommands.h"
#include "country/Country.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/RebelEntry.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "military/Unit.h"
#include "map/RebelType.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// Holds what the tests share: a rebel type read from text, a screen with its GUI and recording
// session, and one faction of VEL kept by id. A test builds a row or a dialog from that id and a
// scope, calls the handlers directly where a player would click, and then looks at the screen's
// updateables or at the commands the session recorded.
class RebelEntryWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Own("ORM", {5, 6});
        Country("VEL").SetCapitalId(1);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_type = std::make_unique<CRebelType>("peasants");
        // The two triggers have different limits so that they can fail apart: stability 0 fails
        // both, 1 passes the negotiating trigger but fails the enforcing one, and 2 or more passes
        // both.
        Read("area = nation\r\ncan_negotiate_trigger = { stability = 1 }\r\n"
             "can_enforce_trigger = { stability = 2 }\r\ndemands_accepted_effect = { prestige = 5 }\r\n",
             [this](CReader& r) { m_type->Read(r); });
        // The element names are the ones the tests ask the row and the dialog for, so a rename
        // here must be followed there. The dialog's size counts too: the centring test derives its
        // expected position from 360 by 200.
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  windowType = { name = \"rebel_entry\" size = { x = 300 y = 30 }\n"
            "    instantTextBoxType = { name = \"name\" }\n"
            "    guiButtonType = { name = \"select_button\" }\n"
            "    iconType = { name = \"info_icon\" } }\n"
            "  kt7dialogtype = { name = \"DefaultConfirm\" size = { x = 360 y = 200 } orientation = \"CENTER\"\n"
            "    textBoxType = { name = \"Title\" }\n"
            "    textBoxType = { name = \"Description\" }\n"
            "    guiButtonType = { name = \"AgreeButton\" }\n"
            "    guiButtonType = { name = \"DeclineButton\" } }\n"
            "}\n",
            "rebels.gui");
        m_gui.Read(*reader);
        m_gui.ResolveTypes();
        m_screen.SetGui(&m_gui);
        m_screen.SetSession(m_session.Get());
        m_faction = AddFaction("VEL");
        // Stability 3 satisfies both triggers, so a test starts with demands that can be accepted
        // unless it lowers the value itself.
        SetStability(3);
    }
    void TearDown() override {
        // The order follows who points at whom. The screen lets go of the session first, the
        // factions go before m_type because they hold a raw pointer to it, and the base world is
        // taken down last.
        m_screen.SetSession(nullptr);
        m_game.ClearRebelFactions();
        m_gui.DeleteAll();
        m_screen.SetGui(nullptr);
        m_type.reset();
        ClearScriptKeywords();
        CCommandWorld::TearDown();
    }
    // Hands a faction over to the game state and returns its id, which is how the rows, scopes and
    // commands refer to it. The type is only lent, as a raw pointer to m_type.
    CId AddFaction(const char* tag) {
        auto made = std::make_unique<CRebelFaction>();
        made->SetType(m_type.get());
        made->SetCountry(Tag(tag));
        made->SetName("Peasant Uprising");
        return m_game.AddRebelFaction(std::move(made)).GetId();
    }
    // ChangeStability takes a difference, so the present value is subtracted from the wanted one.
    // The numbers are scaled by 1000: going from 3 to 1 passes 1000 - 3000, a change of -2000.
    static void SetStability(int32_t value) {
        Country("VEL").ChangeStability(CFixedPoint(value * 1000) - Country("VEL").GetStability());
    }
    // The default seed 77 serves as a mark. The agreeing test finds it again in the posted
    // command, which shows that the row's scope reached the command by way of the dialog.
    CEventScope Scope(const char* tag = "VEL", int32_t seed = 77) const {
        CEventScope scope(seed);
        scope.SetCountry(Tag(tag));
        scope.SetRebelFactionId(m_faction);
        return scope;
    }
    // Starts from fresh tooltip data on each call, so text of an earlier call cannot pass for an
    // answer. An empty result means that the row wrote no header for the element.
    std::string Tooltip(CRebelEntry& row, const char* element) const {
        STooltipData tooltip;
        row.GetTooltip(tooltip, row.GetElement(element));
        return tooltip.header;
    }
    size_t Posted() const { return m_session.GetPostedOf<CExecuteRebelAcceptanceCommand>().size(); }

    CKT7Gui m_gui{nullptr, nullptr};
    CRecordingSession m_session;
    std::unique_ptr<CRebelType> m_type;
    CId m_faction;
};

}  // namespace

TEST_F(RebelEntryWorld, TheButtonAndItsTooltipFollowTheTriggersAndTheWaitingPeriod) {
    struct SCase {
        const char* name;
        int32_t stability;
        bool accepted;  // an acceptance today
        bool enabled;
        std::string tooltipStart;
    };
    // The waiting case has to stay last: it records an acceptance on VEL that nothing in the loop
    // takes back, so a case after it would find its button disabled as well. An empty tooltipStart
    // matches any text, which is why the enabled case is compared in full further down.
    const SCase cases[] = {
        {"BothHold", 3, false, true, ""},
        {"EnforceFails", 1, false, false, "CANT_NEGOTIATE\n"},
        {"NegotiateFails", 0, false, false, "WONT_NEGOTIATE\n"},
        {"Waiting", 3, true, false, "CANT_NEGOTIATE_UNTIL\xA7Y "},
    };
    for (const SCase& c : cases) {
        SetStability(c.stability);
        if (c.accepted) Country("VEL").SetLastRebelAcceptance();
        // A new row is built for each case, after the stability and the acceptance are set, and
        // Update then brings the button's state in line with them.
        CRebelEntry row(m_screen, m_faction, Scope());
        row.Update();
        EXPECT_EQ(row.GetSelectButton()->IsEnabled(), c.enabled) << c.name;
        const std::string tooltip = Tooltip(row, "select_button");
        EXPECT_EQ(tooltip.substr(0, c.tooltipStart.size()), c.tooltipStart) << c.name;
        CEventScope scope = Scope();
        if (c.enabled) {
            EXPECT_EQ(tooltip, m_type->GetDemandsAcceptedText(scope)) << c.name;
        }
        if (c.accepted) {
            // The hex escape ends at the Y because Y is no hex digit. A letter from A to F in that
            // place would be taken into the escape and change the text.
            EXPECT_EQ(tooltip, "CANT_NEGOTIATE_UNTIL\xA7Y " +
                                   Country("VEL").GetNextRebelAcceptanceDate().ToDisplayString() + "\xA7W.");
        }
        // The same tooltip twice gives the same text.
        EXPECT_EQ(Tooltip(row, "select_button"), tooltip) << c.name;
        // A click opens the confirmation only when the button would be live.
        const size_t before = m_screen.GetUpdateableCount();
        // Calling OnAccept directly gets past the disabled button, so the row has to ask the rule
        // again by itself. With stability 1 the count of updateables must stay as it was; with 3
        // it grows by the one dialog.
        row.OnAccept();
        EXPECT_EQ(m_screen.GetUpdateableCount(), before + (c.enabled ? 1 : 0)) << c.name;
        // The button follows the rule back when it holds again.
        SetStability(3);
    }
}

TEST_F(RebelEntryWorld, AgreeingPostsOneAcceptanceAndTheDialogLiesCentred) {
    CRebelEntry row(m_screen, m_faction, Scope());
    ASSERT_TRUE(row.IsValid());
    EXPECT_EQ(row.GetWindow()->GetInstantTextBox("name")->GetText(), "Peasant Uprising");
    CConfirmAcceptance dialog(m_screen, row.GetScope());
    ASSERT_NE(dialog.GetWindow(), nullptr);
    const SGuiPoint at = dialog.GetWindow()->GetPosition();
    // A centred window is placed by its own half size: 360 / 2 gives -180 across and 200 / 2 gives
    // -100 down.
    EXPECT_EQ(at.x, -180);
    EXPECT_EQ(at.y, -100);
    EXPECT_TRUE(dialog.IsValid());
    dialog.OnAgree();
    // This must be fatal, since the next line takes element 0 of the posted commands.
    ASSERT_EQ(Posted(), 1u);
    const CEventScope& posted = m_session.GetPostedOf<CExecuteRebelAcceptanceCommand>()[0]->GetScope();
    EXPECT_EQ(posted.GetRebelFactionId(), m_faction);
    EXPECT_EQ(posted.GetSeed(), 77);
    EXPECT_TRUE(dialog.IsFinished());
}

TEST_F(RebelEntryWorld, AVanishedFactionEndsTheDialogWithoutACommandAndLeavesNoTooltips) {
    CRebelEntry row(m_screen, m_faction, Scope());
    row.OnAccept();
    ASSERT_EQ(m_screen.GetUpdateableCount(), 1u);
    // The open dialog and the row now hold the id of a faction that is gone. The next update has
    // to notice this and drop the dialog, without taking the disappearance for an agreement.
    m_game.ClearRebelFactions();
    m_screen.UpdateUpdateables();
    EXPECT_EQ(m_screen.GetUpdateableCount(), 0u);
    EXPECT_EQ(Posted(), 0u);
    EXPECT_FALSE(row.IsValid());
    for (const char* element : {"name", "select_button", "info_icon"}) EXPECT_EQ(Tooltip(row, element), "");
    // The widgets may still be there, but a click on a row without its faction must not open a new
    // dialog.
    row.OnAccept();
    EXPECT_EQ(m_screen.GetUpdateableCount(), 0u);
}

TEST_F(RebelEntryWorld, TheInfoOfAFactionWithoutArmiesOrProvincesIsItsHeader) {
    CRebelEntry row(m_screen, m_faction, Scope());
    EXPECT_EQ(Tooltip(row, "info_icon"), "ARMIES_IN " + Country("VEL").GetName() + ":");
    // The faction made in SetUp is the only one at this point, so front() is the one the row
    // shows.
    EXPECT_EQ(Tooltip(row, "name"), m_game.GetRebelFactions().front()->GetDescription());
    for (const char* element : {"name", "select_button", "info_icon"}) {
        ASSERT_NE(row.GetElement(element), nullptr) << element;
        EXPECT_TRUE(row.OwnsWidget(row.GetElement(element))) << element;
    }
    // The row answers for its elements but not for the window around them.
    EXPECT_FALSE(row.OwnsWidget(row.GetWindow()));
}

// A faction whose army serves another country names that country as its
// sponsor, after the army's line.
TEST_F(RebelEntryWorld, TheInfoNamesTheCountryTheFactionsArmiesServe) {
    auto army = std::make_unique<CArmy>();
    // This id and the one in the text read below must name the same army, because the faction
    // finds its army by id and not by pointer.
    army->SetId(CId(CRebelManager::kRebelIdType, 21));
    army->SetName("Border Band");
    army->SetOwner(Tag("ORM"));
    army->SetFriendTag(Tag("ORM"));
    army->SetLocation(&P(2));
    // ORM takes ownership of the army here, and the pointer is empty afterwards. The faction
    // itself belongs to VEL, so the army's country and the faction's differ, which is what brings
    // up the sponsor line.
    Country("ORM").AddUnit(std::move(army));
    auto made = std::make_unique<CRebelFaction>();
    Read("army = { id = 21 type = 40 }\r\n", [&made](CReader& r) { made->Read(r); });
    made->SetType(m_type.get());
    made->SetCountry(Tag("VEL"));
    made->SetName("Sponsored Rising");
    const CId sponsored = m_game.AddRebelFaction(std::move(made)).GetId();
    CRebelEntry row(m_screen, sponsored, Scope());
    EXPECT_EQ(Tooltip(row, "info_icon"), "ARMIES_IN " + Country("VEL").GetName() + ":\nBorder Band (\xA7Y0\xA7W) - \xA7Y" +
                                             P(2).GetName() + "\xA7W\nSPONSORED_BY @ORM(\xA7Y" +
                                             Country("ORM").GetName() + "\xA7W)");
}

// The command asks again what the row asked: a forged or late order gives
// in to nothing.
TEST_F(RebelEntryWorld, TheAcceptanceCommandRefusesWhatTheRowWouldNotOffer) {
    AddThreePlayers();
    const CId other = AddFaction("ORM");
    struct SCase {
        const char* name;
        const char* country;
        CId faction;
        int32_t stability;
        bool valid;
    };
    // Each refusal differs from the acceptable case in one thing. Stability 1 is below the 2 that
    // enforcing needs; the other faction has the same type and the same stability of VEL, and
    // fails because it belongs to ORM.
    const SCase cases[] = {
        {"Acceptable", "VEL", m_faction, 3, true},
        {"TriggerFails", "VEL", m_faction, 1, false},
        {"FactionOfAnotherCountry", "VEL", other, 3, false},
    };
    for (const SCase& c : cases) {
        SetStability(c.stability);
        CEventScope scope = Scope(c.country);
        scope.SetRebelFactionId(c.faction);
        CExecuteRebelAcceptanceCommand command(scope);
        command.SetMachineId(1);
        // The command is asked but not run, so the acceptable case does not begin the waiting
        // period and spoil the cases after it.
        EXPECT_EQ(command.IsValid(), c.valid) << c.name;
    }
    // Two posted in one frame: the first gives in, the second finds the
    // waiting period begun.
    SetStability(3);
    // Both commands are made before either runs, so the second was built while the demands could
    // still be accepted. Its refusal shows that validity is judged at the time of running.
    CExecuteRebelAcceptanceCommand first(Scope()), second(Scope());
    EXPECT_TRUE(Run(first, 1));
    EXPECT_FALSE(Run(second, 1));
}
