// The device's state block, the recording device and the null device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"

// Drives the recording and null devices straight through their own methods, with a new device
// built in each test so no state carries over. Setters change the current state block, a draw
// copies that block, and the copies are read back once the device has moved on. Textures are
// filled through Lock and Unlock, then inspected level by level. Loss is scripted: the test sets
// what Present, TestCooperativeLevel and Reset will answer, then calls them in the order a lost
// device would go through.
TEST(GraphicsDeviceTest, EveryDrawKeepsTheStateItWasMadeWith) {
    CRecordingGraphicsDevice device;
    auto texture = device.CreateTexture(4, 4, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
    // Three vertices of 28 bytes, the stride format 0x52 has, which is just enough for a strip of
    // one triangle.
    auto buffer = device.CreateVertexBuffer(3 * 28, USAGE_WRITEONLY, 0x52, POOL_MANAGED);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_TEXTUREFACTOR, 0x80FFFFFFu);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
    device.SetTexture(0, texture.get());
    device.SetStreamSource(buffer.get(), 28);
    device.SetVertexFormat(0x52);
    SLight light;
    light.range = 7.0f;
    device.SetLight(3, light);
    device.LightEnable(3, true);
    device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, 1);
    // Changing state between the draws tells a copy from a reference: if draws shared the live
    // block, draw 0 would read blending as 0 too.
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.LightEnable(3, false);
    device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, 1);
    device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, 0);  // no primitives: no draw

    const auto& draws = device.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(draws[1].state.renderStates[RS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(draws[0].state.renderStates[RS_TEXTUREFACTOR], 0x80FFFFFFu);
    EXPECT_EQ(draws[0].state.stageStates[1][TSS_COLOROP], uint32_t(TOP_ADD));
    EXPECT_EQ(draws[0].state.textures[0], texture.get());
    EXPECT_EQ(draws[0].state.stream, buffer.get());
    EXPECT_EQ(draws[0].state.streamStride, 28);
    EXPECT_TRUE(draws[0].state.lightEnabled[3]);
    EXPECT_EQ(draws[0].state.lights[3].range, 7.0f);
    EXPECT_FALSE(draws[1].state.lightEnabled[3]);
    // The log prints the texture factor in hexadecimal and the blend switch in decimal, so the
    // strings depend on which state is set.
    EXPECT_EQ(device.GetCalls("SetRenderState"),
              (std::vector<std::string>{"SetRenderState ALPHABLENDENABLE 1", "SetRenderState TEXTUREFACTOR 0x80FFFFFF",
                                        "SetRenderState ALPHABLENDENABLE 0"}));
    // Lights beyond 7 and stages beyond 7 are ignored.
    device.SetLight(8, light);
    device.SetTextureStageState(8, TSS_COLOROP, TOP_ADD);
    EXPECT_EQ(device.GetTextureStageState(8, TSS_COLOROP), 0u);

    // A resource that goes away is unbound.
    texture.reset();
    buffer.reset();
    EXPECT_EQ(device.GetTexture(0), nullptr);
    EXPECT_EQ(device.GetState().stream, nullptr);
    EXPECT_TRUE(device.GetTextures().empty());
}

TEST(GraphicsDeviceTest, TexturesKeepTheirLevelsBytes) {
    CRecordingGraphicsDevice device;
    // Halving 8 x 4 with a floor of 1 gives 8 x 4, 4 x 2, 2 x 1 and 1 x 1, so four levels are the
    // full chain.
    auto texture = device.CreateTexture(8, 4, 4, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    int64_t rowPitch = 0, slicePitch = 0;
    for (int32_t level = 0; level < 4; ++level) {
        int32_t w = 0, h = 0, d = 0;
        texture->GetLevelSize(level, w, h, d);
        uint8_t* bytes = texture->Lock(level, rowPitch, slicePitch);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(rowPitch, int64_t(w) * 4);
        // A different byte per level shows that levels don't share storage. It is the lowest byte
        // of the first pixel, so level 2 later reads back as 3.
        bytes[0] = uint8_t(level + 1);
        texture->Unlock(level);
    }
    // Levels run from 0 to 3, so 4 is the first index out of range.
    EXPECT_EQ(texture->Lock(4, rowPitch, slicePitch), nullptr);
    const auto* recorded = static_cast<const CRecordedTexture*>(texture.get());
    EXPECT_EQ(recorded->GetLevelData(0).size(), 128u);  // 8 x 4
    EXPECT_EQ(recorded->GetLevelData(3).size(), 4u);    // 1 x 1
    EXPECT_EQ(recorded->GetArgb(2, 0, 0), 3u);
    // Compressed levels take whole blocks.
    auto dxt = device.CreateTexture(8, 8, 4, USAGE_NONE, FORMAT_DXT5, POOL_MANAGED);
    // A DXT5 block covers 4 x 4 pixels in 16 bytes. Level 0 needs 2 x 2 blocks, or 64 bytes, and
    // the 1 x 1 level still takes a whole block.
    EXPECT_EQ(dxt->GetLevelBytes(0), 64);
    EXPECT_EQ(dxt->GetLevelBytes(3), 16);
    // Bit 0x100 accounts for the 8 bytes between the two strides.
    EXPECT_EQ(GetVertexFormatStride(0x152), 36);
    EXPECT_EQ(GetVertexFormatStride(0x52), 28);
}

TEST(GraphicsDeviceTest, TheRecordingDevicePlaysALostDeviceThrough) {
    CRecordingGraphicsDevice device(16, 8);
    device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(device.ReadBackBuffer(pixels, width, height));
    EXPECT_EQ(width, 16);
    // 16 x 8 gives 128 pixels, each with the clear colour.
    EXPECT_EQ(pixels, std::vector<uint32_t>(128, 0xFF102030u));

    device.SetPresentResult(DEVICE_LOST);
    EXPECT_EQ(device.Present(), DEVICE_LOST);
    device.SetCooperativeLevel(DEVICE_NOT_RESET);
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_NOT_RESET);
    device.SetResetResult(false);
    EXPECT_FALSE(device.Reset({1024, 768, 0, false, 60, true}));
    device.SetResetResult(true);
    EXPECT_TRUE(device.Reset({1024, 768, 0, false, 60, true}));
    // No one set this level back by hand: the successful Reset did it.
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_OK);
    // The refused Reset is logged as well, hence two equal entries.
    EXPECT_EQ(device.GetCalls("Reset"), (std::vector<std::string>{"Reset 1024x768 fullscreen", "Reset 1024x768 fullscreen"}));
}

TEST(GraphicsDeviceTest, TheNullDeviceMakesResourcesWithoutPixels) {
    CNullGraphicsDevice device;
    auto texture = device.CreateTexture(64, 32, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    int64_t rowPitch = 0, slicePitch = 0;
    uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
    ASSERT_NE(bytes, nullptr);
    // 64 x 32 pixels of 4 bytes make 8192, so this writes index 8191.
    bytes[64 * 32 * 4 - 1] = 1;  // the whole level can be written
    texture->Unlock(0);
    EXPECT_EQ(device.CreateTexture(0, 32, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED), nullptr);
    EXPECT_NE(device.CreateVolumeTexture(4, 4, 4, 1, FORMAT_A8R8G8B8, POOL_MANAGED), nullptr);
    EXPECT_TRUE(device.BeginScene());
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, 1, bytes, 12);
    EXPECT_EQ(device.Present(), DEVICE_OK);
    EXPECT_EQ(device.TestCooperativeLevel(), DEVICE_OK);
}
