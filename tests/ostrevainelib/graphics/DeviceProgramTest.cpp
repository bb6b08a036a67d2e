// Effect passes' programs on the recording and null devices, and a simulated
// device loss.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"

TEST(DeviceProgramTest, ADrawKeepsTheProgramsParametersAsTheyStoodThen) {
    CRecordingGraphicsDevice device;
    std::string error;
    auto program = device.CreateProgram("void main() {}", "void main() {}", error);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(error.empty());
    auto texture = device.CreateTexture(4, 4, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);

    device.SetProgramFloats("Lost", std::vector<float>{1.0f}.data(), 1);  // no program set: nothing kept
    device.SetProgram(program.get());
    SMatrix view;
    view.m[3][0] = 5.0f;
    device.SetProgramMatrix("ViewMatrix", view);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    device.SetProgramFloats("Colour", colour, 4);
    device.SetProgramTexture("Diffuse", texture.get());
    device.DrawPrimitive(PRIM_TRIANGLELIST, 0, 1);
    device.SetProgram(nullptr);
    device.SetProgramFloats("Colour", colour, 1);  // no program set: the vector stays
    device.DrawPrimitive(PRIM_TRIANGLELIST, 0, 1);

    const auto& draws = device.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].program, 1);
    EXPECT_EQ(draws[0].state.program, program.get());
    ASSERT_EQ(draws[0].programParameters.size(), 3u);
    EXPECT_EQ(draws[0].programParameters[0].name, "ViewMatrix");
    EXPECT_EQ(draws[0].programParameters[0].type, PARAM_MATRIX);
    EXPECT_EQ(draws[0].programParameters[0].values[12], 5.0f);  // the fourth row as kept
    EXPECT_EQ(draws[0].programParameters[1].type, PARAM_VECTOR);
    EXPECT_EQ(draws[0].programParameters[1].count, 4);
    EXPECT_EQ(draws[0].programParameters[2].texture, texture.get());
    EXPECT_EQ(draws[1].program, 0);
    EXPECT_EQ(program->FindParameter("Colour")->type, PARAM_VECTOR);
    EXPECT_EQ(program->FindParameter("Lost"), nullptr);
}

TEST(DeviceProgramTest, AnErrorLineFailsTheProgramWithThatLineAsItsText) {
    CRecordingGraphicsDevice device;
    std::string error;
    EXPECT_EQ(device.CreateProgram("void main() {}", "#version 330\r\n#error no colour\r\nvoid main() {}", error),
              nullptr);
    EXPECT_EQ(error, "#error no colour");
    auto good = device.CreateProgram("void main() {}", "void main() {}", error);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(static_cast<CRecordedProgram*>(good.get())->GetNumber(), 1);  // failures take no number
}

TEST(DeviceProgramTest, ResourcesGoingAwayLeaveNoProgramOrParameterNamingThem) {
    CRecordingGraphicsDevice device;
    std::string error;
    auto first = device.CreateProgram("a", "b", error);
    auto second = device.CreateProgram("a", "b", error);
    auto texture = device.CreateTexture(4, 4, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
    device.SetProgram(first.get());
    device.SetProgramTexture("Diffuse", texture.get());
    device.SetProgram(second.get());
    device.SetProgramTexture("Diffuse", texture.get());
    const uint32_t changes = first->GetChangeCount();
    texture.reset();
    EXPECT_EQ(first->FindParameter("Diffuse")->texture, nullptr);
    EXPECT_EQ(second->FindParameter("Diffuse")->texture, nullptr);
    EXPECT_GT(first->GetChangeCount(), changes);
    second.reset();
    EXPECT_EQ(device.GetProgram(), nullptr);
}

TEST(DeviceProgramTest, TheNullDeviceKeepsParametersAndChecksNoSource) {
    CNullGraphicsDevice device;
    std::string error = "old";
    auto program = device.CreateProgram("#error anything", "", error);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(error.empty());
    device.SetProgram(program.get());
    const float one = 1.0f;
    device.SetProgramFloats("Alpha", &one, 1);
    EXPECT_EQ(program->FindParameter("Alpha")->values[0], 1.0f);
}

TEST(DeviceProgramTest, ASimulatedLossIsLostOnceThenResettableUntilAReset) {
    CRecordingGraphicsDevice device;
    device.SimulateDeviceLoss();
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_LOST);
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_NOT_RESET);
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_NOT_RESET);
    EXPECT_TRUE(device.Reset({}));
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_OK);
}
