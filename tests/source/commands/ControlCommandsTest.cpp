// What the control and set-up commands do to the game: controllers and the
// primary player, the handback of the former country, the pause grace, the
// speed's bounds, the game's end mark, the mission's five years, the
// empire's prestige, the gameplay options and the random stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "country/Country.h"
#include "data/Random.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

using ControlCommandsTest = CCommandWorld;

TEST_F(ControlCommandsTest, TwoPlayersOnOneCountryShareItTheFirstIsPrimary) {
    m_game.AddPlayer("A", 1);
    m_game.AddPlayer("B", 2);
    // The second argument is the country the player leaves, here none; the third is the machine
    // that receives the country. Run's number is the sending machine, which may be a different
    // one.
    CSetCountryControllerCommand first(Tag("VEL"), CCountryTag(), 1);
    CSetCountryControllerCommand second(Tag("VEL"), CCountryTag(), 2);
    ASSERT_TRUE(Run(first, 1));
    // Before the start the second machine takes the country itself, beside
    // the first player, who stays its primary player.
    ASSERT_TRUE(Run(second, 2));
    EXPECT_TRUE(m_game.FindPlayer(1).primaryLocal);
    EXPECT_FALSE(m_game.FindPlayer(2).primaryLocal);
    EXPECT_EQ(m_game.FindPlayer(2).tag, Tag("VEL"));
    // The last assignment decides the controller: here a remote human (machine 2).
    EXPECT_EQ(m_game.GetCountryController(Tag("VEL")), CONTROLLER_REMOTE_HUMAN);
    EXPECT_FALSE(m_game.IsComputerControlled(Tag("VEL").GetIndex()));
    // The second assignment changes who controls VEL, but this machine's player keeps it as its
    // own country.
    EXPECT_EQ(m_game.GetPlayerTag(), Tag("VEL"));
    EXPECT_EQ(m_game.GetPlayerCountryIndex(), Tag("VEL").GetIndex());
}

TEST_F(ControlCommandsTest, TheFormerCountryGoesBackToTheComputerUnlessAnotherPlayerHoldsIt) {
    m_game.AddPlayer("A", 1);
    m_game.AddPlayer("B", 2);
    CSetCountryControllerCommand aOnVel(Tag("VEL"), CCountryTag(), 1);
    ASSERT_TRUE(Run(aOnVel, 1));
    // Naming VEL as the former country is what hands it back: no other player holds it, so the
    // computer takes over.
    CSetCountryControllerCommand aToOrm(Tag("ORM"), Tag("VEL"), 1);
    ASSERT_TRUE(Run(aToOrm, 1));
    EXPECT_EQ(m_game.GetCountryController(Tag("VEL")), CONTROLLER_COMPUTER);
    EXPECT_EQ(m_game.GetCountryController(Tag("ORM")), CONTROLLER_LOCAL_HUMAN);

    CSetCountryControllerCommand bOnTam(Tag("TAM"), CCountryTag(), 2);
    // A joins B on TAM with an empty former tag, so this step hands nothing back.
    CSetCountryControllerCommand aOnTam(Tag("TAM"), CCountryTag(), 1);
    ASSERT_TRUE(Run(bOnTam, 2));
    ASSERT_TRUE(Run(aOnTam, 1));
    CSetCountryControllerCommand aBackToOrm(Tag("ORM"), Tag("TAM"), 1);
    ASSERT_TRUE(Run(aBackToOrm, 1));
    // B still holds TAM after A leaves. The check rules out the computer only and leaves open
    // which kind of human controller is recorded.
    EXPECT_NE(m_game.GetCountryController(Tag("TAM")), CONTROLLER_COMPUTER);
}

TEST_F(ControlCommandsTest, AssigningToAMachineWithoutPlayerOnlyLogs) {
    m_game.AddPlayer("A", 1);
    CLogCapture capture;
    CSetCountryControllerCommand command(Tag("VEL"), CCountryTag(), 3);
    // Run succeeds although machine 3 has no player, so the result does not tell the sender that
    // nothing was assigned.
    ASSERT_TRUE(Run(command, 1));
    EXPECT_EQ(m_game.GetCountryController(Tag("VEL")), CONTROLLER_COMPUTER);
    // Other lines may be captured too, so one match is enough. The text must match the logged
    // wording letter for letter, spelling included.
    bool logged = false;
    for (const SCapturedLogLine& line : capture.Lines())
        logged |= line.channel == LOG_ERROR && line.text.find("Attempted to assign VEL to nonextistant human 3") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ControlCommandsTest, OnlyThePauserLiftsThePauseForThirtySeconds) {
    m_game.AddPlayer("A", 1);
    m_game.AddPlayer("B", 2);
    CPauseGame byA("A", false, false);
    // B claims A's name: the sender's entry counts.
    CPauseGame byB("A", false, false);
    ASSERT_TRUE(Run(byA, 1));
    EXPECT_TRUE(m_screen.IsPaused());
    m_now = 29.5;
    ASSERT_TRUE(Run(byB, 2));
    EXPECT_TRUE(m_screen.IsPaused());
    // The clock has not moved since B's attempt failed, so it is the sender that makes the
    // difference.
    ASSERT_TRUE(Run(byA, 1));
    EXPECT_FALSE(m_screen.IsPaused());

    m_now = 100.0;
    ASSERT_TRUE(Run(byA, 1));
    // The new pause began at 100.0, so exactly thirty seconds have passed: the limit is inclusive,
    // and from here B may lift A's pause.
    m_now = 130.0;
    ASSERT_TRUE(Run(byB, 2));
    EXPECT_FALSE(m_screen.IsPaused());
}

TEST_F(ControlCommandsTest, OnlyPauseAndTheForcedPause) {
    m_game.AddPlayer("B", 2);
    CPauseGame onlyPause("B", false, true);
    ASSERT_TRUE(Run(onlyPause, 2));
    EXPECT_TRUE(m_screen.IsPaused());
    // A plain toggle would lift the pause here; the only-pause flag makes repeating the order
    // harmless.
    ASSERT_TRUE(Run(onlyPause, 2));
    EXPECT_TRUE(m_screen.IsPaused());
    CPauseGame forced("", true, false);
    ASSERT_TRUE(Run(forced, 1));
    EXPECT_TRUE(m_screen.IsPauseForced());
    CPauseGame toggle("B", false, false);
    // The toggle is accepted as a command, yet a forced pause stays in place.
    ASSERT_TRUE(Run(toggle, 2));
    EXPECT_TRUE(m_screen.IsPaused());
    // The forced order is itself a toggle: sent again, it clears the force and the pause together.
    ASSERT_TRUE(Run(forced, 1));
    EXPECT_FALSE(m_screen.IsPaused());
    EXPECT_FALSE(m_screen.IsPauseForced());
}

TEST_F(ControlCommandsTest, TheSpeedStaysWithinZeroToFour) {
    CDecreaseGameSpeedCommand slower;
    CIncreaseGameSpeedCommand faster;
    ASSERT_TRUE(Run(slower, 1));
    EXPECT_EQ(m_game.GetGameSpeed(), 0);
    // From 0 the six steps give 1, 2, 3, 4, 4, 4. The surplus is not stored, so a single step down
    // afterwards gives 3.
    for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(Run(faster, 1));
    EXPECT_EQ(m_game.GetGameSpeed(), 4);
    ASSERT_TRUE(Run(slower, 1));
    EXPECT_EQ(m_game.GetGameSpeed(), 3);
}

// Only the authority ends the game; from the mark every order is refused,
// whoever sends it, with the reason in words, until the next game.
TEST_F(ControlCommandsTest, AfterTheEndMarkEveryOrderIsRefused) {
    CGameEndCommand end;
    EXPECT_FALSE(Run(end, 2));
    EXPECT_FALSE(m_game.HasGameEnded());
    CIncreaseGameSpeedCommand faster;
    // This step, taken before the end mark, raises the speed from 0 to 1, the value checked again
    // after the refusals.
    ASSERT_TRUE(Run(faster, 1));
    ASSERT_TRUE(Run(end, 1));
    EXPECT_TRUE(m_game.HasGameEnded());
    for (CGameCommand* command : std::vector<CGameCommand*>{&faster, &end}) {
        // Validity depends on the sender, so the machine is set before asking. Machine 1 is the
        // authority, which leaves the end mark as the only cause of refusal.
        command->SetMachineId(1);
        EXPECT_FALSE(command->IsValid());
        EXPECT_EQ(command->GetRefusalReason(), "the game has ended");
    }
    // A sender the rules turn away is told that rule first.
    faster.SetMachineId(2);
    EXPECT_EQ(faster.GetRefusalReason(), "only the authority may send it");
    EXPECT_EQ(m_game.GetGameSpeed(), 1);
    m_game.Reset();
    EXPECT_FALSE(m_game.HasGameEnded());
    // Run sets the sender anew; the machine 2 left on this command above would otherwise have it
    // refused.
    EXPECT_TRUE(Run(faster, 1));
}

TEST_F(ControlCommandsTest, AMissionMayBeCancelledFiveYearsAfterTheLast) {
    CCountry& vel = Country("VEL");
    // Both dates are counted from whatever date the country starts with, so the test does not
    // depend on that value.
    const CKT7Date last = vel.GetLastMissionCancelDate();
    CKT7Date due = last;
    // Five years count as 5 x 365 = 1825 days. The 1825th day is already due, the 1824th is not.
    due.AddDays(1825);
    CKT7Date dayBefore = last;
    dayBefore.AddDays(1824);
    EXPECT_TRUE(IsMissionCancellationDue(vel, due));
    EXPECT_FALSE(IsMissionCancellationDue(vel, dayBefore));
    // Without a mission there is nothing to cancel.
    CCancelMissionCommand cancel(Tag("VEL"));
    // On the due date the interval is fulfilled, so it cannot be the cause of the refusal below.
    m_game.SetCurrentDate(due);
    cancel.SetMachineId(1);
    EXPECT_FALSE(cancel.IsValid());
}

TEST_F(ControlCommandsTest, DismantlingTheEmpireLiftsPrestigeToTheCap) {
    CCountry& vel = Country("VEL");
    // CFixedPoint takes thousandths: 500 is 0.5, and the cap of 1000 is 1.
    vel.ChangePrestige(CFixedPoint(500));
    CDismantleHRECommand command(Tag("VEL"));
    // Execute is called directly, past the validity test, so this covers the effect and not who
    // may dismantle the empire.
    command.Execute();
    EXPECT_EQ(vel.GetPrestige(), CFixedPoint(1000));
}

TEST_F(ControlCommandsTest, GameplayOptionsNeedThirteenValues) {
    CSetGamePlayOptions twelve(std::vector<int32_t>(12, 1));
    EXPECT_FALSE(Run(twelve, 1));
    // A list that is too short is refused whole: not even the first of its values is stored.
    EXPECT_EQ(m_game.GetGameplayOption(0), 0);
    std::vector<int32_t> values(13, 3);
    CSetGamePlayOptions thirteen(values);
    ASSERT_TRUE(Run(thirteen, 1));
    EXPECT_EQ(m_game.GetGameplayOption(12), 3);
    // Thirteen values fill the options 0 to 12; reading one past them gives 0.
    EXPECT_EQ(m_game.GetGameplayOption(13), 0);
    values.push_back(4);
    CSetGamePlayOptions fourteen(values);
    // Thirteen is a minimum, not an exact size: the fourteenth value is kept as option 13.
    ASSERT_TRUE(Run(fourteen, 1));
    EXPECT_EQ(m_game.GetGameplayOption(13), 4);
}

TEST_F(ControlCommandsTest, TheSeedRestoresTheStreamAndTheSnapshot) {
    CSetRandomSeed seed(77, 5);
    ASSERT_TRUE(Run(seed, 1));
    EXPECT_EQ(m_game.GetRandomSeed(), 77);
    EXPECT_EQ(m_game.GetRandomCount(), 5);
    const int32_t first = GetRandom(0);
    // The draw above moved the stream on, so getting the same number again shows that the command
    // rewinds it.
    ASSERT_TRUE(Run(seed, 1));
    EXPECT_EQ(GetRandom(0), first);
}

TEST_F(ControlCommandsTest, AnOutOfSyncTickLogsAndTakesTheCarriedState) {
    // No day's work: the stream stays where the tick put it.
    m_game.SetDayWork([](bool, bool) {});
    CSetRandomSeed seed(77, 0);
    ASSERT_TRUE(Run(seed, 1));
    CLogCapture capture;
    // The tick carries the same seed but a count of 2 where this game has 0; a difference in the
    // count alone is enough to be out of sync.
    CDailyTickCommand tick(77, 2);
    ASSERT_TRUE(Run(tick, 1));
    // The mismatch does not stop the day: the date advances, and the logged line already names the
    // new one.
    EXPECT_EQ(m_game.GetCurrentDate().ToString(), "1450.6.2");
    // The live generator and the game's snapshot must both take the carried count, or the next
    // comparison would start from different states.
    EXPECT_EQ(GameRandomDrawCount, 2);
    EXPECT_EQ(m_game.GetRandomCount(), 2);
    EXPECT_TRUE(m_game.HasShownOutOfSync());
    bool logged = false;
    for (const SCapturedLogLine& line : capture.Lines())
        logged |= line.channel == LOG_ERROR &&
                  line.text.find("Games out of synch: Seed is 77, should be 77 Count is 0, should be 2 on 1450.6.2") !=
                      std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
