// The 3D shields on the recording device: the country's atlas cell inset on
// every side, framed shields turned to the camera inside their frame, the
// retreat overlay only on a framed shield of layer 2, and the alpha test
// switched off again after it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/Shields.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

// Tests fill the country table and atlas with Countries, make a shield, note how many draws the
// device has recorded, render, and take what was added with DrawsSince. A recorded draw carries
// the state it was drawn with, while Device() answers with the state left behind afterwards. The
// tests compare the two to see what a shield sets and what it puts back.
class ShieldsTest : public ::testing::Test {
protected:
    ShieldsTest() {
        // The members are already initialised when this body runs, so the country table is fetched
        // before the system is set.
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
        // Both halves have the same grey and differ in alpha alone: x = 15 gives 0xFF404040, x =
        // 16 gives 0x00404040.
        dir.WriteFile(CShield3dObject::kRetreatFile, MakeTga(32, 32, 32, false, [](int32_t x, int32_t) {
                          return x < 16 ? 0xFF404040u : 0x00404040u;
                      }));
        graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(), 1024, 768);
    }
    ~ShieldsTest() override {
        // The graphics go first, while the country table and the system they were built with still
        // exist. The reference countries must not be used after the next line.
        graphics.reset();
        DestroyCountryDatabase();
        ShutdownSystem();
    }
    // An atlas of the grid for that many countries (cells only).
    void Countries(int32_t count) {
        countries.Reset();
        // Starts at 1 because the count includes an entry 0 that is not added here. A tag then
        // matches its index: i = 1 gives ABQ, 2 ACQ, 3 ADQ, 26 BAQ. Each tag ends in Q, and they
        // stay distinct up to i = 676; 677 would give ABQ again.
        for (int32_t i = 1; i < count; ++i)
            countries.AddTag(std::string(1, char('A' + i / 26 % 26)) + char('A' + i % 26) + "Q");
        // The atlas is built after the table is filled, because its grid follows the number of
        // countries: 10 give 4 x 4 cells, 200 give 16 x 16.
        graphics->GetFlagTextureMap().Build(CFlagTextureMap::kBaseFlagFolder, countries, *graphics);
    }
    CRecordingGraphicsDevice& Device() { return static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice()); }
    // The argument is the number of draws noted before rendering, which is also the index of the
    // first new one. The result points into the device's own list, so read it before drawing
    // anything more.
    std::vector<const CRecordingGraphicsDevice::SRecordedDraw*> DrawsSince(size_t before) {
        std::vector<const CRecordingGraphicsDevice::SRecordedDraw*> draws;
        for (size_t i = before; i < Device().GetDraws().size(); ++i) draws.push_back(&Device().GetDraws()[i]);
        return draws;
    }

    TempDir dir;
    std::unique_ptr<CKT7Graphics> graphics;
    // The program's table: the interface's shields take their tags from it.
    CCountryDatabase& countries = *GetCountryDatabase();
};

TEST_F(ShieldsTest, TheCellIsInsetOnEverySide) {
    Countries(200);  // 16 x 16
    CShield3dObject shield(*graphics, graphics->GetFlagTextureMap(), nullptr, false);
    shield.SetCountry(CCountryTag("ABQ", 1));
    const auto& quad = shield.GetFlagQuad();
    // A cell of the 16 x 16 grid is 1 / 16 = 0.0625 wide, and the inset of 0.001 leaves 0.001 to
    // 0.0615. Index 1 takes the first cell, so index n lies in cell n - 1. Corner 0 has the cell's
    // larger v and corner 1 the smaller.
    EXPECT_FLOAT_EQ(quad[0].u, 0.001f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.0615f);
    EXPECT_FLOAT_EQ(quad[1].v, 0.001f);
    EXPECT_FLOAT_EQ(quad[2].u, 0.0615f);
    // Unframed, the flag lies flat in x and z, 5 wide and 3 deep around the origin.
    EXPECT_FLOAT_EQ(quad[0].x, -2.5f);
    EXPECT_FLOAT_EQ(quad[0].z, -1.5f);
    EXPECT_FLOAT_EQ(quad[2].x, 2.5f);
    EXPECT_FLOAT_EQ(quad[2].z, 1.5f);
    // The second pair of coordinates runs to the full 1.0, without the inset of the first.
    EXPECT_FLOAT_EQ(quad[3].u2, 1.0f);
    EXPECT_FLOAT_EQ(quad[3].v2, 1.0f);
    // The empty tag shows the first country's cell.
    CShield3dObject empty(*graphics, graphics->GetFlagTextureMap(), nullptr, false);
    empty.SetCountry(CCountryTag());
    EXPECT_FLOAT_EQ(empty.GetFlagQuad()[0].u, quad[0].u);
    EXPECT_FLOAT_EQ(empty.GetFlagQuad()[0].v, quad[0].v);
    // Unframed shields load no overlay.
    EXPECT_EQ(shield.GetRetreatTexture(), -1);
}

TEST_F(ShieldsTest, AFramedShieldFacesTheCameraInsideItsFrame) {
    Countries(10);
    CShield3dObject shield(*graphics, graphics->GetFlagTextureMap(), nullptr, true);
    shield.SetCountry(CCountryTag("ACQ", 2));
    // The frame reaches 0.56 to the side and the flag 0.5, which leaves a border of 0.06.
    EXPECT_FLOAT_EQ(shield.GetFlagQuad()[0].x, -0.5f);
    EXPECT_FLOAT_EQ(shield.GetFrameQuad()[2].x, 0.56f);
    EXPECT_FLOAT_EQ(shield.GetFrameQuad()[2].y, 0.45f);
    EXPECT_FLOAT_EQ(shield.GetFrameQuad()[1].u, 0.001f);
    EXPECT_FLOAT_EQ(shield.GetFrameQuad()[1].v, 0.005f);
    SMatrix world = MatrixTranslation(30.0f, 2.0f, 40.0f);
    shield.SetWorldMatrix(world);
    CRenderView& view = graphics->GetDefaultView();
    graphics->SetCurrentView(&view);
    // The camera is placed and its view matrix updated before the shield renders, since the
    // expected rotation is read from that matrix below.
    view.GetCamera().SetPosition({5.0f, 20.0f, -7.0f});
    view.GetCamera().SetLookAt({9.0f, 0.0f, 3.0f});
    view.GetCamera().UpdateViewMatrix();
    const size_t before = Device().GetDraws().size();
    shield.Render(*graphics, Device(), world, 0.0f, 0, 0);
    const auto draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 2u);  // the frame, then the flag
    const SMatrix& used = draws[0]->state.transforms[TRANSFORM_WORLD];
    const SMatrix turn = view.GetCamera().GetViewMatrix();
    // With an identity view a shield that was never turned would pass the comparison below.
    ASSERT_NE(turn, SMatrix::Identity());
    // Rows 0 to 2 must equal the view matrix element for element. Row 3 is left out because it
    // keeps the shield's own translation, checked after the loop.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 4; ++column) EXPECT_FLOAT_EQ(used.m[row][column], turn.m[row][column]);
    EXPECT_FLOAT_EQ(used.m[3][0], 30.0f);
    EXPECT_FLOAT_EQ(used.m[3][2], 40.0f);
    // The frame is drawn from the atlas texture too, not from a picture of its own.
    EXPECT_EQ(draws[0]->state.textures[0], graphics->GetFlagTextureMap().GetTexture());
    EXPECT_EQ(draws[1]->state.samplerStates[0][SAMP_MINFILTER], uint32_t(FILTER_POINT));
    EXPECT_EQ(draws[1]->state.renderStates[RS_ALPHATESTENABLE], 0u);
}

// The overlay only on a framed shield of layer 2, and the alpha test off afterwards.
TEST_F(ShieldsTest, TheRetreatOverlayAndItsAlphaTest) {
    Countries(10);
    struct SCase {
        bool framed;
        int16_t layer;
        bool overlay;
    };
    // The second and third cases each change one thing from the first, the layer or the frame, so
    // either one missing is enough to leave the overlay out.
    for (const SCase& c : std::vector<SCase>{{true, 2, true}, {true, 1, false}, {false, 2, false}}) {
        CShield3dObject shield(*graphics, graphics->GetFlagTextureMap(), nullptr, c.framed);
        shield.SetCountry(CCountryTag("ACQ", 2));
        shield.SetLayer(c.layer);
        const size_t before = Device().GetDraws().size();
        shield.Render(*graphics, Device(), SMatrix::Identity(), 0.0f, 0, 0);
        const auto draws = DrawsSince(before);
        ASSERT_FALSE(draws.empty());
        // The flag is the last draw with or without a frame before it, so back() finds it in each
        // case.
        const auto& flag = *draws.back();
        EXPECT_EQ(flag.state.renderStates[RS_ALPHATESTENABLE], c.overlay ? 1u : 0u) << c.framed << c.layer;
        EXPECT_EQ(flag.state.textures[1] != nullptr, c.overlay) << c.framed << c.layer;
        if (c.overlay) { EXPECT_EQ(flag.state.stageStates[1][TSS_ALPHAOP], uint32_t(TOP_MODULATE)); }
        // From here on the device's present state is checked, not the recorded draw: stage 1 must
        // be disabled and unbound and the filter linear again, or the next thing drawn would
        // inherit the shield's settings.
        EXPECT_EQ(Device().GetRenderState(RS_ALPHATESTENABLE), 0u);
        EXPECT_EQ(Device().GetTextureStageState(1, TSS_COLOROP), uint32_t(TOP_DISABLE));
        EXPECT_EQ(Device().GetTexture(1), nullptr);
        EXPECT_EQ(Device().GetSamplerState(0, SAMP_MINFILTER), uint32_t(FILTER_LINEAR));
    }
}

// The interface's shields: a frame of 32 x 24 over a mask of 16 x 16 centred
// in it (offset 8, 4). The mask is solid in its left half; the frame is
// solid along its top four rows.
class MaskedShieldTest : public ShieldsTest {
protected:
    // The order matters: the files are written before the sprite type that names them is read, and
    // its resources are loaded before the first draw.
    void Load(bool dxt3Mask) {
        // White in both halves, so that only alpha tells them apart. The change at x = 8 falls
        // between two 4 x 4 blocks, so no DXT3 block mixes solid and clear pixels.
        const auto mask = [](int32_t x, int32_t) { return x < 8 ? 0xFFFFFFFFu : 0x00FFFFFFu; };
        dir.WriteFile("gfx/interface/mask.dds", dxt3Mask ? MakeDdsDxt(FORMAT_DXT3, 16, 16, 1, mask)
                                                          : MakeDdsArgb(16, 16, 1, 1, mask));
        dir.WriteFile("gfx/interface/frame.tga", MakeTga(32, 24, 32, true, [](int32_t, int32_t y) {
                          return y < 4 ? 0xFF202020u : 0x00202020u;
                      }));
        for (const char* name : {"maskedshield.fx", "maskedshield.vert", "maskedshield.frag", "maskedshield_over.frag",
                                 "maskedshield_down.frag", "maskedshield_disable.frag"}) {
            std::ifstream in(std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/" + name, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            dir.WriteFile(std::string("gfx/FX/") + name, bytes.str());
        }
        Countries(10);
        ReadFromText(*graphics, "spriteTypes = { maskedShieldType = { name = \"GFX_shield\" "
                                "textureFile1 = \"gfx/interface/frame.tga\" textureFile2 = \"gfx/interface/mask.dds\" "
                                "effectFile = \"gfx/FX/maskedshield.fx\" } }");
        type = dynamic_cast<CMaskedSpriteType*>(graphics->Find2dObjectType("GFX_shield"));
        ASSERT_NE(type, nullptr);
        type->LoadResources(*graphics);
        // The offset is worked out at the first draw.
        type->DrawMasked(*graphics, Device(), SMatrix::Identity(), nullptr, {1, 1, 0, 0}, 0);
    }
    // Looked up in graphics by each Load. After graphics is replaced the pointer is stale until
    // Load runs again.
    CMaskedSpriteType* type = nullptr;
};

TEST_F(MaskedShieldTest, TheTypeReadsItsPicturesAndCentresTheMask) {
    Load(false);
    EXPECT_EQ(type->GetFrameFile(), "gfx/interface/frame.tga");
    EXPECT_EQ(type->GetMaskFile(), "gfx/interface/mask.dds");
    EXPECT_NE(type->GetMaskEffect(), nullptr);
    uint16_t width = 0, height = 0;
    type->GetFrameSize(width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 24);
    // Half of what the frame has over the mask: (32 - 16) / 2 = 8 across and (24 - 16) / 2 = 4
    // down.
    EXPECT_EQ(type->GetMaskOffsetX(), 8);
    EXPECT_EQ(type->GetMaskOffsetY(), 4);
    // The rectangle's border is no hit.
    EXPECT_TRUE(type->ContainsPoint(11, 11, 10, 10, 1.0f));
    // From (10, 10) a frame of 32 x 24 ends at x = 42 and y = 34. Points on those four edges miss,
    // so the hits run from 11 to 41 and from 11 to 33.
    EXPECT_FALSE(type->ContainsPoint(10, 15, 10, 10, 1.0f));
    EXPECT_FALSE(type->ContainsPoint(15, 10, 10, 10, 1.0f));
    EXPECT_FALSE(type->ContainsPoint(42, 15, 10, 10, 1.0f));
    EXPECT_FALSE(type->ContainsPoint(15, 34, 10, 10, 1.0f));
    EXPECT_TRUE(type->ContainsPoint(41, 33, 10, 10, 1.0f));
    // References never fall below 0.
    type->Release();
    EXPECT_EQ(type->GetReferences(), 0);
    // Counting up to exactly 1 shows that the count really stood at 0 and had not gone negative
    // unseen.
    type->AddRef();
    EXPECT_EQ(type->GetReferences(), 1);
}

TEST_F(MaskedShieldTest, ClearOutsideTheMaskElseWhereMaskAndFrameAreClear) {
    for (bool dxt3 : {false, true}) {
        SCOPED_TRACE(dxt3 ? "DXT3 mask" : "A8R8G8B8 mask");
        Load(dxt3);
        struct SCase {
            int16_t x, y;
            bool transparent;
        };
        // The points are in frame pixels; taking off the offset (8, 4) gives the mask pixel. (10,
        // 10) becomes (2, 6), solid; (20, 10) becomes (12, 6), clear; (26, 12) becomes (18, 8),
        // past the width of 16; (12, 21) becomes (4, 17), past the height.
        for (const SCase& c : std::vector<SCase>{{10, 10, false},    // the mask's solid half
                                                 {20, 10, true},     // its clear half, the frame clear too
                                                 {20, 2, false},     // above the mask: its first row, clear; the frame solid
                                                 {30, 10, true},     // right of the mask, the frame clear
                                                 {26, 12, true},     // past the mask's width
                                                 {12, 21, true}}) {  // below the mask, inside the frame
            EXPECT_EQ(type->IsTransparentAt(c.x, c.y, 1), c.transparent) << c.x << "," << c.y;
        }
        // New graphics for each mask format, so that the next Load defines GFX_shield afresh and
        // nothing read from the first mask is left.
        graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(), 1024, 768);
    }
}

TEST_F(MaskedShieldTest, AShieldShowsItsCountryThroughTheDrawStatesTechnique) {
    Load(false);
    // The screen size packed into one number, the width 1024 in the low 16 bits and the height 768
    // above them, the same size the fixture gives to graphics.
    auto object = type->CreateObject(1024u | (768u << 16));
    auto* shield = dynamic_cast<CShieldObject*>(object.get());
    ASSERT_NE(shield, nullptr);
    // No country tagged SWE here: the first country's cell until the index is set.
    EXPECT_EQ(shield->GetIndex(), 0);
    shield->SetIndex(3);
    EXPECT_EQ(shield->GetIndex(), 3);
    EXPECT_EQ(shield->GetCountry().GetText(), "ADQ");
    struct SCase {
        int16_t state;
        const char* technique;
    };
    for (const SCase& c : std::vector<SCase>{{0, "tec0"}, {1, "tec0"}, {2, "down"}, {3, "over"}, {4, "disable"}}) {
        shield->SetValue(c.state);
        // Set before each render so that the check after it shows the value was left as it was
        // found.
        Device().SetRenderState(RS_ZENABLE, 0);
        const size_t before = Device().GetDraws().size();
        shield->Render(*graphics, Device(), SMatrix::Identity(), 0.0f, 0, 0);
        EXPECT_EQ(type->GetMaskEffect()->GetTechnique(), c.technique);
        const auto draws = DrawsSince(before);
        ASSERT_EQ(draws.size(), 2u);  // the masked flag, then the frame
        // The flag goes through a shader program and the frame through none. The order is the
        // reverse of the framed 3D shield, which draws its frame first.
        EXPECT_NE(draws[0]->program, 0);
        EXPECT_EQ(draws[1]->program, 0);
        EXPECT_EQ(draws[1]->state.renderStates[RS_ALPHABLENDENABLE], 1u);
        // Starts false so that a draw without FlagCoords fails as well. The values are 4 columns,
        // 4 rows and the cell's corner: index 3 is cell 2, so 2 / 4 = 0.5 across and 0 down.
        bool coords = false;
        for (const SProgramParameter& parameter : draws[0]->programParameters)
            if (parameter.name == "FlagCoords")
                coords = parameter.values[0] == 4.0f && parameter.values[1] == 4.0f && parameter.values[2] == 0.5f &&
                         parameter.values[3] == 0.0f;
        EXPECT_TRUE(coords);  // 10 countries: 4 x 4; index 3 in the third column
        EXPECT_EQ(Device().GetRenderState(RS_ZENABLE), 0u);
        EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 0u);
    }
}

}  // namespace
