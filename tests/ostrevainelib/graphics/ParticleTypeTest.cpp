// The fountain ("particleType") on the recording device: its keys and
// objects, the starting velocities from the seeded 15-bit generator, which
// particles move and when one starts again at the origin, the spinners'
// turning pictures and the states they draw with, and its vertex buffer
// through a lost device.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/ShortRandom.h"
#include "graphics/GraphicalObject.h"
#include "graphics/ParticleType.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// Reads and loads a single type called "fountain" and renders it on the recording device. Its
// particles can be changed through GetParticles before a Render, and the results are read from the
// particles, the spinners and the recorded triangle fans.
class ParticleTypeTest : public ::testing::Test {
protected:
    ParticleTypeTest() {
        fixture.dir.WriteFile("gfx/spark.tga", MakeTga(4, 4, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        // Seeded after the graphics fixture is built and before a test calls Read, so the
        // velocities start from the first draw of seed 1. The exact values checked below depend on
        // this order.
        SeedShortRandom(1);
    }
    // Without an argument the block names the picture written by the constructor; an empty string
    // leaves the picture out.
    CParticleType& Read(const std::string& block = "textureFile = \"gfx/spark.tga\"") {
        errors = fixture.ReadGfx("objectTypes = { particleType = { name = \"fountain\" " + block + " } }");
        fixture.graphics.LoadAllTypes();
        auto* type = dynamic_cast<CParticleType*>(fixture.graphics.Find3dObjectType("fountain"));
        EXPECT_NE(type, nullptr);
        return *type;
    }
    void Render(CParticleType& type) {
        type.Render(fixture.graphics, fixture.graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    }
    // Picks the triangle fans out of the draws recorded so far, in drawing order. A Render adds
    // one fan for each spinner, so with 100 spinners the second Render begins at index 100.
    std::vector<CRecordingGraphicsDevice::SRecordedDraw> FanDraws() {
        std::vector<CRecordingGraphicsDevice::SRecordedDraw> draws;
        for (const auto& draw : fixture.Device().GetDraws())
            if (draw.call.primitive == PRIM_TRIANGLEFAN) draws.push_back(draw);
        return draws;
    }
    static std::vector<SSpinnerVertex> Corners(const CRecordingGraphicsDevice::SRecordedDraw& draw) {
        // The recorded vertices are raw bytes, so the number of corners is the byte count divided
        // by the vertex size, and the copy turns them back into typed values.
        std::vector<SSpinnerVertex> corners(draw.userVertices.size() / sizeof(SSpinnerVertex));
        std::memcpy(corners.data(), draw.userVertices.data(), corners.size() * sizeof(SSpinnerVertex));
        return corners;
    }
    // Counts the creations of buffers of just this size, so other buffers made on the device do
    // not disturb the count. The space at the end keeps longer numbers that begin with 120000 from
    // matching.
    size_t VertexBuffersMade() { return fixture.Device().GetCalls("CreateVertexBuffer 120000 ").size(); }

    CFontFixture fixture;
    std::vector<SReaderError> errors;
};

// Goes through the type's whole life: reading the key, loading the picture and the buffer, making
// an object that points back to the type, and giving the resources up again.
TEST_F(ParticleTypeTest, ReadsItsPictureAndMakesPlainVisibleObjects) {
    CParticleType& fountain = Read();
    ASSERT_TRUE(errors.empty()) << errors[0].GetText();
    EXPECT_EQ(fountain.GetTextureFile(), "gfx/spark.tga");
    // Asks the handler for the texture itself, since a handle alone would not show that there is a
    // picture behind it.
    EXPECT_NE(fixture.graphics.GetTextureHandler().GetTexture(fountain.GetTextureHandle()), nullptr);
    ASSERT_NE(fountain.GetVertexBuffer(), nullptr);
    EXPECT_EQ(fountain.GetVertexBuffer()->GetSize(), CParticleType::kVertexBufferBytes);
    EXPECT_EQ(fountain.GetParticles().size(), size_t(CParticleType::kParticleCount));
    CScene scene;
    C3dObject* object = fixture.graphics.Create3dObject("fountain", scene);
    auto* visible = dynamic_cast<C3dVisibleObject*>(object);
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetType(), &fountain);
    const auto& listeners = fixture.graphics.GetLostDeviceListeners();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), static_cast<CLostDeviceInterface*>(&fountain)),
              listeners.end());
    // Released, it lets its picture and buffer go.
    ASSERT_TRUE(fountain.ReleaseForMode(fixture.graphics, CObjectType::LOAD_ALWAYS));
    // -1 is also the handle of a type that had no picture to begin with.
    EXPECT_EQ(fountain.GetTextureHandle(), -1);
    EXPECT_EQ(fountain.GetVertexBuffer(), nullptr);
}

TEST_F(ParticleTypeTest, WithoutAPictureItLoadsQuietlyAndStillDraws) {
    CParticleType& fountain = Read("");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(fountain.GetTextureHandle(), -1);
    Render(fountain);
    // The missing picture changes nothing in the drawing: one Render still gives a fan for every
    // spinner.
    EXPECT_EQ(FanDraws().size(), size_t(CParticleType::kSpinnerCount));
}

// Every velocity takes three 15-bit draws in turn: x, y and z.
TEST_F(ParticleTypeTest, StartingVelocitiesComeFromTheSeededShortGenerator) {
    CParticleType& fountain = Read();
    const std::vector<SFountainParticle>& particles = fountain.GetParticles();
    struct SCase {
        size_t index;
        float vx, vy, vz;
    };
    // Particle 9999 takes draws 29,998 to 30,000 of the sequence, so one draw too many or too few
    // for any particle before it would shift its values.
    for (const SCase& c : std::vector<SCase>{{0, 0.0013870662f, 0.0175725576f, -0.0191366319f},
                                             {1, 0.0034531693f, 0.0947630256f, -0.0328272358f},
                                             {9999, -0.0082995091f, 0.0230872519f, 0.0187520981f}}) {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(particles[c.index].vx, c.vx);
        EXPECT_FLOAT_EQ(particles[c.index].vy, c.vy);
        EXPECT_FLOAT_EQ(particles[c.index].vz, c.vz);
    }
    for (const SFountainParticle& p : particles) {
        EXPECT_EQ(p.colour, CParticleType::kStartColour);
        // A sum of squares is 0 when all three coordinates are 0, so one check covers the starting
        // point.
        EXPECT_EQ(p.x * p.x + p.y * p.y + p.z * p.z, 0.0f);
        // A draw of 32,767 is r = 1: the bands are closed.
        ASSERT_GE(p.vx, -0.05f);
        ASSERT_LE(p.vx, 0.05f);
        ASSERT_GE(p.vy, 0.0f);
        ASSERT_LE(p.vy, 0.1f);
    }
}

TEST_F(ParticleTypeTest, OnlyTheFirstHundredMoveAndTheSpinnersFollowThem) {
    CParticleType& fountain = Read();
    // A copy, because Render moves the particles in place and a reference would show the new
    // positions.
    const std::vector<SFountainParticle> before = fountain.GetParticles();
    Render(fountain);
    Render(fountain);
    const std::vector<SFountainParticle>& after = fountain.GetParticles();
    for (size_t i = 0; i < after.size(); ++i) {
        // A Render moves a particle by its whole velocity once, with no elapsed time in the sum,
        // so two calls give twice the velocity. From index 100 on nothing moves. The steps are far
        // too small for any particle to reach the limit of 10 units.
        const float steps = i < 100 ? 2.0f : 0.0f;
        ASSERT_FLOAT_EQ(after[i].x, before[i].vx * steps) << i;
        ASSERT_FLOAT_EQ(after[i].y, before[i].vy * steps) << i;
        ASSERT_FLOAT_EQ(after[i].z, before[i].vz * steps) << i;
    }
    // Index 99 is the last moving particle and also has a spinner, which sits at the position
    // after the move.
    EXPECT_EQ(fountain.GetSpinners()[99].centre, (SVector3{after[99].x, after[99].y, after[99].z}));
}

// After its move, a particle further than 10 units from the origin (squared
// distance above 100) is back at the origin and changes colour; at exactly
// 100 it stays. Its spinner is drawn where it got to.
TEST_F(ParticleTypeTest, AParticlePastTenUnitsStartsAgainAtTheOrigin) {
    CParticleType& fountain = Read();
    struct SCase {
        SVector3 at;
        SVector3 velocity;
        bool back;
    };
    // About 10.025, so the squared distance is 100.5, just over the limit, without any help from a
    // velocity.
    const float reach = std::sqrt(100.5f);
    // (6, 8, 0) has the squared distance 36 + 64 = 100 and stays, as does (10, 0, 0). From 9.95 a
    // step of 0.1 leads to 10.05, squared about 101, and the particle goes back: the move comes
    // before the test. From 9 it gets to 9.1 and stays.
    const std::vector<SCase> cases = {{{reach, 0.0f, 0.0f}, {}, true},
                                      {{10.0f, 0.0f, 0.0f}, {}, false},
                                      {{6.0f, 8.0f, 0.0f}, {}, false},
                                      {{0.0f, 9.95f, 0.0f}, {0.0f, 0.1f, 0.0f}, true},
                                      {{0.0f, 9.0f, 0.0f}, {0.0f, 0.1f, 0.0f}, false}};
    std::vector<SFountainParticle>& particles = fountain.GetParticles();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Overwrites the first particles, which are among the hundred that move, so that one
        // Render is enough to put every case to the test.
        particles[i] = {cases[i].at.x, cases[i].at.y, cases[i].at.z, CParticleType::kStartColour,
                        cases[i].velocity.x, cases[i].velocity.y, cases[i].velocity.z};
    }
    Render(fountain);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const SCase& c = cases[i];
        const SVector3 moved{c.at.x + c.velocity.x, c.at.y + c.velocity.y, c.at.z + c.velocity.z};
        const SVector3 now{particles[i].x, particles[i].y, particles[i].z};
        // Exact comparison is possible because moved is the same single float addition that the
        // draw makes.
        EXPECT_EQ(now, c.back ? SVector3{} : moved);
        EXPECT_EQ(particles[i].colour, c.back ? CParticleType::kReturnedColour : CParticleType::kStartColour);
        // The spinner takes its centre between the move and the return, so even a particle sent
        // back to the origin is shown once more beyond the limit.
        EXPECT_EQ(fountain.GetSpinners()[i].centre, moved);
    }
}

TEST_F(ParticleTypeTest, SpinnersTurnTheirPictureWhileTheTriangleStaysPut) {
    CParticleType& fountain = Read();
    std::vector<SFountainParticle>& particles = fountain.GetParticles();
    // The hundred moving particles are laid on one spot with no velocity, so any difference
    // between two draws of a spinner comes from its turning.
    for (size_t i = 0; i < 100; ++i) particles[i] = {1.0f, 2.0f, 3.0f, CParticleType::kStartColour, 0, 0, 0};
    particles[7].colour = CParticleType::kReturnedColour;
    CRecordingGraphicsDevice& device = fixture.Device();
    // These three states are given values other than those the draw uses, so the checks can tell
    // both that the draw changed them and that it put them back.
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_LIGHTING, 1);
    device.SetRenderState(RS_CULLMODE, CULL_CCW);
    const uint32_t pointSize = device.GetRenderState(RS_POINTSIZE);
    Render(fountain);
    Render(fountain);
    const auto draws = FanDraws();
    ASSERT_EQ(draws.size(), 200u);
    const CDeviceTexture* spark = fixture.graphics.GetTextureHandler().GetTexture(fountain.GetTextureHandle());
    // A quarter turn and then steps of 120 degrees: the places of the three corners on the
    // picture's circle before any turning.
    const double corners[3] = {1.5707964, 3.6651926, 5.7595888};
    // Draws 0 and 7 belong to the first Render, 100 and 107 are the same spinners in the second.
    // Number 7 carries the other colour.
    for (size_t d : {size_t(0), size_t(7), size_t(100), size_t(107)}) {
        SCOPED_TRACE(d);
        const auto& draw = draws[d];
        EXPECT_EQ(draw.call.kind, SDrawCall::DRAW_USER_VERTICES);
        EXPECT_EQ(draw.call.primitiveCount, 1);
        EXPECT_EQ(draw.state.textures[0], spark);
        EXPECT_EQ(draw.state.renderStates[RS_ZWRITEENABLE], 0u);
        EXPECT_EQ(draw.state.renderStates[RS_ALPHABLENDENABLE], 1u);
        EXPECT_EQ(draw.state.renderStates[RS_DESTBLEND], uint32_t(BLEND_ONE));
        EXPECT_EQ(draw.state.renderStates[RS_LIGHTING], 0u);
        EXPECT_EQ(draw.state.renderStates[RS_CULLMODE], uint32_t(CULL_NONE));
        EXPECT_EQ(std::bit_cast<float>(draw.state.renderStates[RS_POINTSIZE]), 10.08f);
        const std::vector<SSpinnerVertex> v = Corners(draw);
        ASSERT_EQ(v.size(), 3u);
        // The second draw of a spinner has turned 0.02 in all.
        const double angle = d < 100 ? 0.01 : 0.02;
        for (size_t k = 0; k < 3; ++k) {
            // Sine and cosine run from -1 to 1, and (value + 1) / 2 brings them into the picture's
            // 0 to 1. For corner 0 at angle 0.01, u is about 0.99998 and v about 0.495.
            EXPECT_FLOAT_EQ(v[k].u, float((std::sin(angle + corners[k]) + 1.0) / 2.0)) << k;
            EXPECT_FLOAT_EQ(v[k].v, float((std::cos(angle + corners[k]) + 1.0) / 2.0)) << k;
            EXPECT_EQ(v[k].diffuse, d % 100 == 7 ? CParticleType::kReturnedColour : CParticleType::kStartColour);
        }
        // The corners on the 10 x 10 half extents around the particle (the
        // corner angles are given to seven places), the same in both draws.
        const SSpinnerVertex expected[3] = {{11.0f, 2.0f, 3.0f},
                                            {-4.0f, 2.0f + 5.0f * std::sqrt(3.0f), 3.0f},
                                            {-4.0f, 2.0f - 5.0f * std::sqrt(3.0f), 3.0f}};
        // The remainder leads back to the first draw of the same spinner. Its corners must match
        // exactly, since the turn goes into the picture coordinates and not into the positions.
        const std::vector<SSpinnerVertex> first = Corners(draws[d % 100]);
        for (size_t k = 0; k < 3; ++k) {
            // The corners lie 10 units from the centre (1, 2) at 0, 120 and 240 degrees: x is 1 +
            // 10 = 11 and twice 1 - 5 = -4, y is 2 and then 2 plus or minus 8.66.
            EXPECT_NEAR(v[k].x, expected[k].x, 1e-4f) << k;
            EXPECT_NEAR(v[k].y, expected[k].y, 1e-4f) << k;
            EXPECT_EQ(v[k].z, expected[k].z) << k;
            EXPECT_EQ(v[k].x, first[k].x) << k;
            EXPECT_EQ(v[k].y, first[k].y) << k;
        }
    }
    // The point sprites of the draw: 10.08, scaled by 1 / distance, off again after.
    const SPointSprites& sprites = fountain.GetLastPointSprites();
    EXPECT_FLOAT_EQ(sprites.size, 10.08f);
    EXPECT_EQ(sprites.minimum, 0.0f);
    EXPECT_EQ(sprites.scaleA, 0.0f);
    EXPECT_EQ(sprites.scaleB, 0.0f);
    // With the first two factors at 0 and this one at 1, the root of 1 / (d * d) remains, which is
    // the 1 / distance.
    EXPECT_EQ(sprites.scaleC, 1.0f);
    EXPECT_FALSE(sprites.enabled || sprites.scaling);
    // Depth writes are on again and the rest is as it was.
    EXPECT_EQ(device.GetRenderState(RS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device.GetRenderState(RS_DESTBLEND), uint32_t(BLEND_INVSRCALPHA));
    EXPECT_EQ(device.GetRenderState(RS_LIGHTING), 1u);
    EXPECT_EQ(device.GetRenderState(RS_CULLMODE), uint32_t(CULL_CCW));
    // Compared with the value saved before the draws, so the test does not depend on what the
    // device starts with.
    EXPECT_EQ(device.GetRenderState(RS_POINTSIZE), pointSize);
}

// The graphics tells the type twice (as a type and as a listener): one
// buffer goes and one comes back; an unloaded type makes none.
TEST_F(ParticleTypeTest, TheVertexBufferGoesWithTheDeviceAndComesBackOnce) {
    CParticleType& fountain = Read();
    // Loading makes the first buffer. The count goes up by one for each that is made and does not
    // fall when one is let go, so it shows a needless second creation that the pointer alone would
    // hide.
    ASSERT_EQ(VertexBuffersMade(), 1u);
    fountain.OnLostDevice();
    EXPECT_EQ(fountain.GetVertexBuffer(), nullptr);
    // Called by hand, once each, lost and reset make exactly one new buffer, the second in all.
    fountain.OnResetDevice();
    EXPECT_NE(fountain.GetVertexBuffer(), nullptr);
    EXPECT_EQ(VertexBuffersMade(), 2u);

    ASSERT_TRUE(fixture.graphics.Reset(800, 600, 0, false));
    EXPECT_NE(fountain.GetVertexBuffer(), nullptr);
    // The type hears of this reset twice, yet the count rises from 2 to 3 and not to 4: the second
    // notice finds a buffer in place and leaves it.
    EXPECT_EQ(VertexBuffersMade(), 3u);

    ASSERT_TRUE(fountain.ReleaseForMode(fixture.graphics, CObjectType::LOAD_ALWAYS));
    ASSERT_TRUE(fixture.graphics.Reset(800, 600, 0, false));
    // After the release a reset leaves the pointer null and the count at 3, so the type makes a
    // new buffer while it is loaded and not merely because it is still registered.
    EXPECT_EQ(fountain.GetVertexBuffer(), nullptr);
    EXPECT_EQ(VertexBuffersMade(), 3u);
}

}  // namespace
