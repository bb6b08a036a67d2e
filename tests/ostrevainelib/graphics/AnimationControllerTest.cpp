/*
 * Checks keyframe animation from the quaternion helpers up to the controller that plays, blends
 * and clones sets. Slide and Turn build one-channel sets whose value at a given time can be worked
 * out by hand. The pose tests register a matrix as a named output, register a set whose channel
 * names that output, advance time and compare what the controller wrote. An output's rest pose is
 * the matrix content when it is registered, so the frame must be filled first. The controller's
 * sizes are, in order, outputs, sets, tracks and events. Track 0 starts enabled and plays the
 * first set; track 1 must be enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/AnimationController.h"

namespace {

constexpr float kPi = 3.14159265f;

// A set that slides its output along x from `from` to `to` over `period` seconds.
std::shared_ptr<const CAnimationSet> Slide(const char* name, const char* output, float from, float to,
                                           double period) {
    SAnimationChannel channel;
    channel.frame = output;
    // The last key sits at `period`, which makes it the period of the set. With `from` equal to
    // `to` the pose is constant, so a test need not care about the playing time.
    channel.positions = {{0.0, {from, 0, 0}}, {period, {to, 0, 0}}};
    return std::make_shared<CAnimationSet>(name, std::vector<SAnimationChannel>{channel});
}

// A set that turns its output about z from 0 to `angle` over one second.
std::shared_ptr<const CAnimationSet> Turn(const char* name, const char* output, float angle) {
    SAnimationChannel channel;
    channel.frame = output;
    // A unit quaternion about z holds the sine and cosine of half the angle: a turn of pi/2 is
    // stored as about (0, 0, 0.7071, 0.7071).
    channel.rotations = {{0.0, {}}, {1.0, {0, 0, std::sin(angle / 2), std::cos(angle / 2)}}};
    return std::make_shared<CAnimationSet>(name, std::vector<SAnimationChannel>{channel});
}

void ExpectMatrixNear(const SMatrix& expected, const SMatrix& actual) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected.m[r][c], actual.m[r][c], 1e-4f) << r << "," << c;
}

TEST(AnimationMathTest, QuaternionAndMatrixAgreeWithTheRotationMatrices) {
    // Half of the 0.6 turn goes into the quaternion; the same holds below for -0.7 and -1.4.
    const SQuaternion aboutZ{0, 0, std::sin(0.3f), std::cos(0.3f)};
    ExpectMatrixNear(MatrixRotationZ(0.6f), MatrixFromQuaternion(aboutZ));
    const SQuaternion aboutX{std::sin(-0.7f), 0, 0, std::cos(-0.7f)};
    ExpectMatrixNear(MatrixRotationX(-1.4f), MatrixFromQuaternion(aboutX));
    // Every branch of the way back (trace above 0, x, y and z largest).
    for (const SMatrix& m : {MatrixRotationY(0.5f), MatrixRotationX(3.0f), MatrixRotationY(3.0f), MatrixRotationZ(3.0f)})
        ExpectMatrixNear(m, MatrixFromQuaternion(QuaternionFromMatrix(m)));
}

TEST(AnimationMathTest, DecomposeAndComposeGiveTheMatrixBack) {
    // Scale applies first, then rotation, then translation, the order ComposeMatrix has to
    // rebuild. The three scales differ, so swapped axes would show.
    const SMatrix m = MatrixScaling(2, 3, 0.5f) * MatrixRotationYawPitchRoll(0.4f, -0.2f, 1.1f) *
                      MatrixTranslation(1, -2, 5);
    SVector3 scale, translation;
    SQuaternion rotation;
    DecomposeMatrix(m, scale, rotation, translation);
    EXPECT_NEAR(scale.y, 3.0f, 1e-5f);
    ExpectMatrixNear(m, ComposeMatrix(scale, rotation, translation));
}

TEST(AnimationSetTest, KeysInterpolateLinearlyAndRotationsAlongTheShorterArc) {
    SMatrix frame;
    CAnimationController controller(1, 2, 2, 8);
    ASSERT_TRUE(controller.RegisterOutput("bone", &frame));
    ASSERT_TRUE(controller.RegisterAnimationSet(Turn("turn", "bone", kPi / 2)));
    controller.AdvanceTime(0.5);
    // Half of the one-second turn by pi/2 is pi/4.
    ExpectMatrixNear(MatrixRotationZ(kPi / 4), frame);
    // Looping: 1.25 s plays as 0.25 s.
    controller.AdvanceTime(0.75);
    // A quarter of the way tells interpolation along the arc from a normalised straight blend: the
    // arc gives 22.5 degrees, the blend about 21.6. At the half-way point above both give the same
    // turn.
    ExpectMatrixNear(MatrixRotationZ(kPi / 8), frame);
}

TEST(AnimationSetTest, PeriodIsTheLastKeyUnlessLonger) {
    EXPECT_DOUBLE_EQ(Slide("a", "bone", 0, 1, 2.5)->GetPeriod(), 2.5);
    SAnimationSetData data;
    data.name = "file";
    // 9600 ticks at 4800 a second are 2 seconds, longer than the last key at 1 second, so the
    // file's length wins.
    data.ticks = 9600;
    data.channels.resize(1);
    data.channels[0].frame = "bone";
    // The keys stand in reverse order so that the sorting is tested as well.
    data.channels[0].positions = {{4800, {1, 0, 0}}, {0, {0, 0, 0}}};
    const auto fromFile = CAnimationSet::FromFile(data);
    // No rate given: 4800 ticks a second; keys sorted.
    EXPECT_DOUBLE_EQ(fromFile->GetPeriod(), 2.0);
    EXPECT_DOUBLE_EQ(fromFile->GetChannels()[0].positions[0].time, 0.0);
    EXPECT_DOUBLE_EQ(fromFile->GetChannels()[0].positions[1].time, 1.0);
    // Times before zero wrap from the end: -0.5 in a period of 2 is 1.5.
    EXPECT_DOUBLE_EQ(fromFile->LocalTime(-0.5), 1.5);
    // Keys at no number of ticks, and a rate of none, are left out.
    data.ticksPerSecond = std::nan("");
    // NaN compares false with every number, so such a key has no place in a sorted list.
    data.channels[0].positions.push_back({std::nan(""), {5, 5, 5}});
    // The product overflows a double to infinity; kept as the last key, it would make the period
    // infinite.
    data.channels[0].positions.push_back({1e308 * 10, {5, 5, 5}});
    const auto odd = CAnimationSet::FromFile(data);
    EXPECT_EQ(odd->GetChannels()[0].positions.size(), 2u);
    // Still 2 seconds: the NaN rate falls back to 4800 ticks a second.
    EXPECT_DOUBLE_EQ(odd->GetPeriod(), 2.0);
}

TEST(AnimationControllerTest, ComponentsWithoutKeysKeepTheRestPose) {
    // The set has rotation keys only, so this scale and translation must come through from the
    // rest pose.
    SMatrix frame = MatrixScaling(2, 2, 2) * MatrixTranslation(0, 7, 0);
    CAnimationController controller(1, 1, 2, 8);
    ASSERT_TRUE(controller.RegisterOutput("bone", &frame));
    ASSERT_TRUE(controller.RegisterAnimationSet(Turn("turn", "bone", kPi / 2)));
    // Stops a hair before the period, since the set loops and a full second would start it again
    // from no turn.
    controller.AdvanceTime(1.0 - 1e-9);
    ExpectMatrixNear(MatrixScaling(2, 2, 2) * MatrixRotationZ(kPi / 2) * MatrixTranslation(0, 7, 0), frame);
}

TEST(AnimationControllerTest, AnOutputNoEnabledTrackMovesStandsInItsRestPose) {
    SMatrix moved = MatrixTranslation(0, 1, 0), still = MatrixTranslation(3, 3, 3);
    CAnimationController controller(2, 1, 2, 8);
    ASSERT_TRUE(controller.RegisterOutput("moved", &moved));
    ASSERT_TRUE(controller.RegisterOutput("still", &still));
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("slide", "moved", 0, 4, 1.0)));
    // Another controller of the same frames left them elsewhere.
    still = MatrixTranslation(9, 9, 9);
    controller.AdvanceTime(0.5);
    // Position keys replace the rest translation instead of adding to it: x is half of 4, and the
    // rest pose's y of 1 is gone.
    ExpectMatrixNear(MatrixTranslation(2, 0, 0), moved);
    ExpectMatrixNear(MatrixTranslation(3, 3, 3), still);
    controller.SetTrackEnable(0, false);
    controller.AdvanceTime(0.25);
    // With its only track disabled the output goes back to the rest pose; it does not freeze at
    // the last animated position.
    ExpectMatrixNear(MatrixTranslation(0, 1, 0), moved);
}

TEST(AnimationControllerTest, TracksBlendByTheirWeights) {
    SMatrix frame;
    CAnimationController controller(1, 2, 2, 8);
    ASSERT_TRUE(controller.RegisterOutput("bone", &frame));
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("left", "bone", -2, -2, 1.0)));
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("right", "bone", 6, 6, 1.0)));
    // The track comes first, then the index of the set. Track 0 needs no such call to play set 0.
    controller.SetTrackAnimationSet(1, 1);
    controller.SetTrackEnable(1, true);
    controller.SetTrackWeight(0, 0.75f);
    controller.SetTrackWeight(1, 0.25f);
    controller.AdvanceTime(0.1);
    // 0.75 x -2 + 0.25 x 6 = 0.
    ExpectMatrixNear(MatrixTranslation(0, 0, 0), frame);
    // Weights are shares of their sum.
    controller.SetTrackWeight(0, 1.0f);
    controller.SetTrackWeight(1, 1.0f);
    controller.AdvanceTime(0.1);
    // The weights now add up to 2, so each set counts half: (-2 + 6) / 2 = 2. A plain weighted sum
    // would give 4.
    ExpectMatrixNear(MatrixTranslation(2, 0, 0), frame);
}

TEST(AnimationControllerTest, KeyedEventsMoveSpeedAndWeightLinearlyAndEnableOnTime) {
    // No outputs are needed here, because only the track values are read back.
    CAnimationController controller(0, 1, 2, 8);
    controller.RegisterAnimationSet(Slide("a", "bone", 0, 1, 1.0));
    // The arguments are track, target, start and duration, so weight and speed both change from
    // time 1 to time 3.
    ASSERT_TRUE(controller.KeyTrackWeight(0, 0.0f, 1.0, 2.0));
    ASSERT_TRUE(controller.KeyTrackSpeed(0, 3.0f, 1.0, 2.0));
    ASSERT_TRUE(controller.KeyTrackEnable(0, false, 2.5));
    controller.AdvanceTime(0.5);
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(0).weight, 1.0f);
    controller.AdvanceTime(1.5);  // now 2.0: half way
    // Half way from 1 to 0 is 0.5, and for the speed half way from 1 to 3 is 2.
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(0).weight, 0.5f);
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(0).speed, 2.0f);
    EXPECT_TRUE(controller.GetTrackDescription(0).enabled);
    // Time is now exactly 2.5, so an enable event takes effect at its own time, not only after it.
    controller.AdvanceTime(0.5);
    EXPECT_FALSE(controller.GetTrackDescription(0).enabled);
    // One step from 2.5 to 7.5 jumps over the end at 3, and the values must land on the targets
    // without running past them. The events finish although the track is disabled.
    controller.AdvanceTime(5.0);  // past the end: the targets, and the events are done
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(0).weight, 0.0f);
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(0).speed, 3.0f);
    EXPECT_EQ(controller.GetPendingEventCount(), 0u);
}

TEST(AnimationControllerTest, AnEventStartsFromTheValueAtItsStart) {
    CAnimationController controller(0, 1, 2, 8);
    controller.SetTrackWeight(1, 0.2f);
    controller.KeyTrackWeight(1, 1.0f, 1.0, 1.0);
    controller.SetTrackWeight(1, 0.6f);  // changed after keying, before the start
    controller.AdvanceTime(1.5);
    // Half way from 0.6 to 1.0 is 0.8; starting from the 0.2 that stood when the event was keyed
    // would give 0.6. The track is disabled throughout, yet its event runs.
    EXPECT_FLOAT_EQ(controller.GetTrackDescription(1).weight, 0.8f);
}

TEST(AnimationControllerTest, TracksMoveBySpeedOnlyWhileEnabled) {
    CAnimationController controller(0, 1, 2, 8);
    controller.SetTrackSpeed(0, 2.0f);
    controller.SetTrackSpeed(1, 5.0f);
    controller.AdvanceTime(0.25);
    // 0.25 seconds at speed 2 are 0.5. The controller's own time below is not scaled by a track's
    // speed.
    EXPECT_DOUBLE_EQ(controller.GetTrackDescription(0).position, 0.5);
    EXPECT_DOUBLE_EQ(controller.GetTrackDescription(1).position, 0.0);
    EXPECT_DOUBLE_EQ(controller.GetTime(), 0.25);
}

TEST(AnimationControllerTest, UnkeyingATrackLeavesTheOtherTracksEvents) {
    // Room for three events, shared by all tracks.
    CAnimationController controller(0, 1, 2, 3);
    EXPECT_TRUE(controller.KeyTrackEnable(0, false, 1.0));
    EXPECT_TRUE(controller.KeyTrackEnable(1, true, 1.0));
    EXPECT_TRUE(controller.KeyTrackSpeed(1, 0.0f, 1.0, 1.0));
    EXPECT_FALSE(controller.KeyTrackWeight(1, 0.0f, 1.0, 1.0));  // every event taken
    EXPECT_FALSE(controller.KeyTrackEnable(2, true, 1.0));       // no such track
    controller.UnkeyAllTrackEvents(1);
    // Only the enable event of track 0 is left.
    EXPECT_EQ(controller.GetPendingEventCount(), 1u);
}

TEST(AnimationControllerTest, RegistrationsAreBounded) {
    SMatrix a, b;
    CAnimationController controller(1, 1, 2, 8);
    EXPECT_TRUE(controller.RegisterOutput("a", &a));
    EXPECT_FALSE(controller.RegisterOutput("b", &b));
    const auto set = Slide("s", "a", 0, 1, 1.0);
    EXPECT_TRUE(controller.RegisterAnimationSet(set));
    EXPECT_FALSE(controller.RegisterAnimationSet(Slide("t", "a", 0, 1, 1.0)));
    EXPECT_FALSE(controller.RegisterAnimationSet(nullptr));
    // Indices outside the registered range give null, negative ones too.
    EXPECT_EQ(controller.GetAnimationSet(1), nullptr);
    EXPECT_EQ(controller.GetAnimationSet(-1), nullptr);
    // Track 1 exists, but set 1 was refused above, so there is nothing to assign.
    EXPECT_FALSE(controller.SetTrackAnimationSet(1, 1));
    EXPECT_FALSE(controller.SetTrackEnable(2, true));
    EXPECT_EQ(controller.FindAnimationSet("s"), 0);
}

TEST(AnimationControllerTest, CloneKeepsEverythingAndRefusesToShrink) {
    SMatrix frame;
    CAnimationController controller(1, 2, 2, 8);
    controller.RegisterOutput("bone", &frame);
    controller.RegisterAnimationSet(Slide("a", "bone", 0, 4, 1.0));
    controller.RegisterAnimationSet(Slide("b", "bone", 8, 8, 1.0));
    controller.AdvanceTime(0.25);
    controller.KeyTrackWeight(0, 0.0f, 1.0, 1.0);
    // Each of these three calls has one limit too small: one set for two registered, no output for
    // one registered, and no tracks.
    EXPECT_EQ(controller.Clone(1, 1, 2, 8), nullptr);
    EXPECT_EQ(controller.Clone(0, 2, 2, 8), nullptr);
    EXPECT_EQ(controller.Clone(1, 2, 0, 8), nullptr);
    const auto clone = controller.Clone(1, 5, 2, 8);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetMaxAnimationSets(), 5u);
    EXPECT_EQ(clone->GetAnimationSetCount(), 2u);
    // The clone shares the registered sets with the original and does not copy them.
    EXPECT_EQ(clone->GetAnimationSet(1), controller.GetAnimationSet(1));
    EXPECT_DOUBLE_EQ(clone->GetTime(), 0.25);
    EXPECT_EQ(clone->GetPendingEventCount(), 1u);
    // The clone writes the same output.
    frame = SMatrix::Identity();
    // The clone goes on from the copied time: 0.25 + 0.25 is half the period, so x is half of 4.
    // The frame was reset first, so the value can only come from the clone.
    clone->AdvanceTime(0.25);
    ExpectMatrixNear(MatrixTranslation(2, 0, 0), frame);
}

}  // namespace
