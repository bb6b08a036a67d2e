// Particle effects on a hand-turned clock and the flare type that draws
// them: the kinds' boxes (a flash parked until respawned, smoke compared
// with sign, the fountain's fill), the fill fraction, the seeds, the puffs'
// bursts, the frame; the flare type's keys, its points per picture in the
// order the start gives, the point size, the blend mode and its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/ShortRandom.h"
#include "graphics/FlareType.h"
#include "graphics/ParticleEffect.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// Returns the whole file below the source directory, opened as binary so that line ends arrive
// unchanged. A file that cannot be opened gives an empty string, not an error.
std::string ReadParticleEffectSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Holds the clock that the effects read. Time moves when a test sets now or calls RunTo, so
// positions can be worked out as speed times elapsed seconds. RunTo drives Update; tests of Render
// set now themselves.
class ParticleEffectTest : public ::testing::Test {
protected:
    // The short generator is shared by the whole program. GoogleTest builds a new fixture for each
    // test, so seeding here gives a test the same draws whichever tests ran before it.
    ParticleEffectTest() { SeedShortRandom(1); }

    // An effect without a type on the test's clock.
    std::unique_ptr<CParticleEffect> Make(int32_t kind, int32_t count) {
        // The lambda captures the fixture and reads now at every call, so a later change of now
        // reaches effects already made. An effect must therefore not outlive its fixture.
        auto effect = std::make_unique<CParticleEffect>(nullptr, nullptr, nullptr, [this] { return now; });
        effect->Init(kind, count);
        return effect;
    }
    // Moves the clock to t in steps of at most 0.05 s, updating on each.
    void RunTo(CParticleEffect& effect, double t) {
        // Repeated adding of 0.05 may end a hair below t in floating point; the 1e-9 keeps that
        // remainder from causing one more, almost empty, update. The min shortens the last step so
        // that the clock does not pass t.
        while (now < t - 1e-9) {
            now = std::min(t, now + 0.05);
            effect.Update();
        }
    }

    // Tests give absolute times, so 10.65 means 0.65 s after an effect was made on the untouched
    // clock.
    double now = 10.0;
};

TEST_F(ParticleEffectTest, AFlashLeavingItsBoxIsParkedUntilRespawned) {
    auto effect = Make(1, 1);
    EXPECT_FLOAT_EQ(effect->GetBoxSize(), 1.5f);
    SParticle& particle = effect->GetParticles()[0];
    // Wipes what Init drew, so that vx alone moves the particle and its path is known.
    particle = SParticle{};
    particle.vx = 3.0f;
    RunTo(*effect, 10.65);
    // 0.65 s at 3 units a second gives 1.95, and the flash is still flying. The next step of 0.05
    // s would bring it to 2.1, and by then it has been parked with its speed cleared and its index
    // put in the respawn set.
    EXPECT_NEAR(effect->GetParticles()[0].x, 1.95f, 1e-3f);
    EXPECT_TRUE(effect->GetRespawnSet().empty());
    RunTo(*effect, 10.7);
    EXPECT_FLOAT_EQ(effect->GetParticles()[0].y, CParticleEffect::kParkedY);
    EXPECT_FLOAT_EQ(effect->GetParticles()[0].vx, 0.0f);
    EXPECT_EQ(effect->GetRespawnSet().size(), 1u);
    // Another 1.3 s of updates leave it where it was parked: time alone does not bring a flash
    // back, it takes the call of Respawn.
    RunTo(*effect, 12.0);
    EXPECT_FLOAT_EQ(effect->GetParticles()[0].y, CParticleEffect::kParkedY);
    // Respawn empties the set and starts the same particle again at height 0 with the kind's size
    // of 1; the list does not grow.
    effect->Respawn();
    EXPECT_TRUE(effect->GetRespawnSet().empty());
    ASSERT_EQ(effect->GetParticles().size(), 1u);
    EXPECT_FLOAT_EQ(effect->GetParticles()[0].y, 0.0f);
    EXPECT_FLOAT_EQ(effect->GetParticles()[0].size, 1.0f);
}

// Two particles with opposite speeds show that the box test uses the signed coordinate, not its
// absolute value: at one unit a second for two seconds, the one heading for -x gets to -2, twice
// the box size.
TEST_F(ParticleEffectTest, SmokeComparesWithSign) {
    auto effect = Make(3, 2);
    EXPECT_FLOAT_EQ(effect->GetBoxSize(), 1.0f);
    std::vector<SParticle>& particles = effect->GetParticles();
    particles[0] = SParticle{};
    particles[0].vx = -1.0f;
    particles[1] = SParticle{};
    particles[1].vx = 1.0f;
    RunTo(*effect, 12.0);
    // Far out on -x and never sent back; the +x one went back at 0.05.
    EXPECT_NEAR(particles[0].x, -2.0f, 1e-3f);
    EXPECT_LT(particles[1].x, 0.06f);
    // The frame counts tenths of a second since the start, modulo 25.
    RunTo(*effect, 13.05);
    // The clock stands 3.05 s after the start, which is 30 whole tenths, and 30 modulo 25 is 5.
    // The extra 0.05 s keeps the value clear of the step from 29 to 30, where rounding could tip
    // it.
    EXPECT_EQ(effect->GetFrame(), 5);
}

TEST_F(ParticleEffectTest, TheFountainShowsTheFilledIndices) {
    auto effect = Make(4, 24);
    EXPECT_FLOAT_EQ(effect->GetBoxSize(), 3.0f);
    effect->SetFillFraction(0.5f);
    // The box follows the fill: (0.5 * 2 + 0.2) * 2 = 2.4, in place of the 3 that Init set.
    EXPECT_FLOAT_EQ(effect->GetBoxSize(), (0.5f * 2.0f + 0.2f) * 2.0f);
    RunTo(*effect, 10.1);
    const std::vector<SParticle>& particles = effect->GetParticles();
    for (size_t i = 0; i < particles.size(); ++i) {
        // Half of 24 is 12, and the index equal to the limit still counts as filled: 0 to 12 are
        // shown, 13 to 23 are put at the hidden height.
        if (i <= 12) {
            EXPECT_GT(particles[i].y, -1.0f) << i;
        } else {
            EXPECT_FLOAT_EQ(particles[i].y, CParticleEffect::kHiddenY) << i;
        }
    }
    // Filling up brings the hidden ones back to the start; more than all is all.
    effect->SetFillFraction(2.0f);
    // The fraction is capped at 1 before the box is worked out, giving (1 * 2 + 0.2) * 2 = 4.4. An
    // uncapped 2 would give 8.4.
    EXPECT_FLOAT_EQ(effect->GetFillFraction(), 1.0f);
    EXPECT_FLOAT_EQ(effect->GetBoxSize(), 4.4f);
    // Index 20 was hidden at half fill. No update runs in between, so SetFillFraction itself puts
    // it back.
    EXPECT_FLOAT_EQ(particles[20].y, 0.0f);
    // Every fountain particle heads up, to either side.
    bool left = false, right = false;
    for (const SParticle& p : particles) {
        EXPECT_GE(p.vy, 0.0f);
        left = left || p.vx < 0.0f;
        right = right || p.vx > 0.0f;
    }
    // The two flags are gathered over the whole list, because a single particle can show just one
    // side.
    EXPECT_TRUE(left && right);
}

// Both effects have the same kind, count and clock time, so the seed, one higher for the second,
// is what sets their draws apart.
TEST_F(ParticleEffectTest, EffectsMadeOneAfterTheOtherDrawApart) {
    auto first = Make(3, 8);
    auto second = Make(3, 8);
    EXPECT_EQ(second->GetSeed(), first->GetSeed() + 1);
    int32_t differing = 0;
    // Each comparison adds 0 or 1. At least five of the eight must differ, which leaves room for a
    // few chance matches.
    for (size_t i = 0; i < 8; ++i) differing += first->GetParticles()[i].vy != second->GetParticles()[i].vy;
    EXPECT_GT(differing, 4);
}

// Kind 7 is the odd row: it makes no particles whatever count it is given, and its box size is
// negative.
TEST_F(ParticleEffectTest, KindsStartTheirParticles) {
    struct SCase {
        int32_t kind;
        size_t count;
        float box;
        float size;
    };
    for (const SCase& c : std::vector<SCase>{{1, 72, 1.5f, 1.0f}, {2, 72, 1.0f, 2.0f}, {3, 48, 1.0f, 2.0f},
                                             {4, 24, 3.0f, 3.0f}, {5, 48, 1.5f, 1.0f}, {6, 3, 1.5f, 1.0f}, {7, 0, -10.0f, 0.0f}}) {
        SCOPED_TRACE(c.kind);
        // A count of 0 in the table means that the kind makes none, so 5 are asked for to show
        // that the request is ignored.
        auto effect = Make(c.kind, int32_t(c.count == 0 ? 5 : c.count));
        ASSERT_EQ(effect->GetParticles().size(), c.count);
        EXPECT_FLOAT_EQ(effect->GetBoxSize(), c.box);
        // The kind without particles has no element 0 to look at.
        if (c.count) {
            EXPECT_FLOAT_EQ(effect->GetParticles()[0].size, c.size);
        }
    }
    // Started at a unit model's locator: the same as Init.
    auto attached = Make(0, 0);
    // The call goes through the CAttachableEmitter base, and its two arguments land as kind and
    // count just as they do with Init.
    static_cast<CAttachableEmitter&>(*attached).StartAtLocator(6, 3);
    EXPECT_EQ(attached->GetKind(), 6);
    EXPECT_EQ(attached->GetParticles().size(), 3u);
    auto spray = Make(2, 4);
    EXPECT_FLOAT_EQ(spray->GetPeriod(), 1.6f);
    // The 15-bit draws are within range: every spread stays in its band.
    for (const SParticle& p : spray->GetParticles()) {
        // The sideways band is lopsided: -0.2 * 0.36 = -0.072 up to 0.8 * 0.36 = 0.288. The 1e-6
        // allows for float rounding at either end.
        EXPECT_GE(p.vx, -0.2f * 0.36f - 1e-6f);
        EXPECT_LE(p.vx, 0.8f * 0.36f + 1e-6f);
    }
}

// Puffs live and die as one burst: within a period they are drawn, parked together after 60 per
// cent of it, and restarted together once it is over, with a newly drawn start time and an empty
// respawn set.
TEST_F(ParticleEffectTest, PuffsVanishAtSixtyPerCentAndComeBackAfterThePeriod) {
    auto effect = Make(6, 3);
    const float period = effect->GetPeriod();
    EXPECT_GE(period, 0.6f);
    EXPECT_LE(period, 0.8f);
    const double start = effect->GetStartTime();
    // This start lies between 0 and 1 although the clock stands at 10. With a period of at most
    // 0.8 s, the burst is long over by the first draw at 20.
    EXPECT_GE(start, 0.0);
    EXPECT_LE(start, 1.0);
    CGraphics graphics;
    // Sets the clock straight to t without calling Update, so whatever happens to the puffs
    // between two checks is the work of Render.
    const auto renderAt = [&](double t) {
        now = t;
        effect->Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    };
    // The start drawn at Init lies long past: the first draw parks the puffs
    // and restarts them at once, to begin within 1.5 s.
    renderAt(20.0);
    EXPECT_TRUE(effect->GetRespawnSet().empty());
    for (const SParticle& p : effect->GetParticles()) EXPECT_FLOAT_EQ(p.y, 0.0f);
    const double begin = effect->GetStartTime();
    EXPECT_GE(begin, 20.0);
    EXPECT_LE(begin, 21.5);
    // 0.65 of the period is past the 60 per cent mark but short of its end, so the puffs have to
    // be parked with all three waiting in the respawn set.
    renderAt(begin + 0.65 * period);
    for (const SParticle& p : effect->GetParticles()) EXPECT_FLOAT_EQ(p.y, CParticleEffect::kParkedY);
    EXPECT_EQ(effect->GetRespawnSet().size(), 3u);
    // Just past the end of the period. The new start is counted from the time of this draw, not
    // from the old start, hence the bounds after and after + 1.5.
    const double after = begin + 1.01 * period;
    renderAt(after);
    EXPECT_TRUE(effect->GetRespawnSet().empty());
    for (const SParticle& p : effect->GetParticles()) EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_GE(effect->GetStartTime(), after);
    EXPECT_LE(effect->GetStartTime(), after + 1.5);
}

// --- The flare type --------------------------------------------------------

class FlareTypeTest : public ::testing::Test {
protected:
    // Writes three small pictures that differ in their lowest colour bits, under the names
    // gfx/p0.tga to gfx/p2.tga that the blocks refer to. They have to exist before Read, which
    // loads the types.
    FlareTypeTest() {
        for (int i = 0; i < 3; ++i)
            fixture.dir.WriteFile("gfx/p" + std::to_string(i) + ".tga",
                                  MakeTga(4, 4, 32, true, [i](int32_t, int32_t) { return 0xFF000000u | uint32_t(i); }));
    }
    // Wraps the block in objectTypes, reads it, loads the types and looks up the one called
    // "smoke", so a block must define that name. The reader's errors are kept for the test to
    // check.
    CFlareType& Read(const std::string& block) {
        errors = fixture.ReadGfx("objectTypes = { " + block + " }");
        fixture.graphics.LoadAllTypes();
        auto* type = dynamic_cast<CFlareType*>(fixture.graphics.Find3dObjectType("smoke"));
        EXPECT_NE(type, nullptr);
        return *type;
    }
    // The device records every draw since it was made, so this list keeps growing. A test that
    // draws more than once has to remember the earlier length and look behind it.
    std::vector<CRecordingGraphicsDevice::SRecordedDraw> PointDraws() {
        std::vector<CRecordingGraphicsDevice::SRecordedDraw> draws;
        for (const auto& draw : fixture.Device().GetDraws())
            if (draw.call.primitive == PRIM_POINTLIST) draws.push_back(draw);
        return draws;
    }
    // Places the particles one unit apart along x and gives them one common size, so the size a
    // draw picks up can be predicted.
    static std::vector<SParticle> Particles(size_t count, float size) {
        std::vector<SParticle> particles(count);
        for (size_t i = 0; i < count; ++i) {
            particles[i].x = float(i);
            particles[i].size = size;
        }
        return particles;
    }

    CFontFixture fixture;
    std::vector<SReaderError> errors;
};

TEST_F(FlareTypeTest, BothKeywordsMakeTheTypeAndItsObjectsAreParticleEffects) {
    CFlareType& smoke = Read("gunSmoke = { name = \"smoke\" nr = 3 textureFile = { \"gfx/p0.tga\" \"gfx/p1.tga\" } }"
                             " flareType = { name = \"flare\" textureFile = { \"gfx/p2.tga\" } }");
    ASSERT_TRUE(errors.empty()) << errors[0].GetText();
    EXPECT_EQ(smoke.GetTextureFiles(), (std::vector<std::string>{"gfx/p0.tga", "gfx/p1.tga"}));
    // A handle of 0 or more shows that the second picture was loaded too, not just listed.
    EXPECT_GE(smoke.GetTextureHandle(1), 0);
    EXPECT_NE(dynamic_cast<CFlareType*>(fixture.graphics.Find3dObjectType("flare")), nullptr);
    CScene scene;
    C3dObject* object = fixture.graphics.Create3dObject("smoke", scene);
    ASSERT_NE(dynamic_cast<CParticleEffect*>(object), nullptr);
    // Kind 3 blends onto the inverse source colour, kind 4 adds.
    static_cast<CParticleEffect*>(object)->Init(3, 4);
    // Init was called on the object, yet the flag is read from the type: the blend mode is shared
    // state, and the object's kind sets it there.
    EXPECT_TRUE(smoke.IsDestInverse());
    static_cast<CParticleEffect*>(object)->Init(4, 4);
    EXPECT_FALSE(smoke.IsDestInverse());
    // Registered for the lost device: the points' buffer goes with it.
    smoke.FillVertexBuffer(Particles(5, 2.0f));
    EXPECT_NE(smoke.GetVertexBuffer(), nullptr);
    smoke.OnLostDevice();
    EXPECT_EQ(smoke.GetVertexBuffer(), nullptr);
    const auto& listeners = fixture.graphics.GetLostDeviceListeners();
    // The list holds interface pointers, so the type is converted to that base before the
    // addresses are compared.
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), static_cast<CLostDeviceInterface*>(&smoke)),
              listeners.end());
}

TEST_F(FlareTypeTest, MoreThanTwentyFivePicturesKeepTheFirstTwentyFive) {
    std::string names;
    // The 26 names repeat three existing files. Every picture can thus be found, and repeated
    // names still count one by one, so the limit is what brings the number down to 25.
    for (int i = 0; i < 26; ++i) names += " \"gfx/p" + std::to_string(i % 3) + ".tga\"";
    CFlareType& smoke = Read("gunSmoke = { name = \"smoke\" textureFile = {" + names + " } }");
    EXPECT_EQ(smoke.GetTextureCount(), 25);
}

// Each picture gets particles / pictures points in whole numbers, and the first picture is start
// modulo the number of pictures. Ten points over three pictures give three draws of 3 and leave
// one point out; start 4 gives 4 % 3 = 1 and so the order 1, 2, 0. Two points give a share of 0
// and no draw.
TEST_F(FlareTypeTest, EachPictureDrawsItsShareOfThePointsFromTheStart) {
    CFlareType& smoke =
        Read("gunSmoke = { name = \"smoke\" textureFile = { \"gfx/p0.tga\" \"gfx/p1.tga\" \"gfx/p2.tga\" } }");
    CTextureHandler& textures = fixture.graphics.GetTextureHandler();
    const CDeviceTexture* pictures[3] = {textures.GetTexture(smoke.GetTextureHandle(0)),
                                         textures.GetTexture(smoke.GetTextureHandle(1)),
                                         textures.GetTexture(smoke.GetTextureHandle(2))};
    struct SCase {
        size_t particles;
        int32_t start;
        std::vector<int32_t> order;
        int32_t share;
    };
    for (const SCase& c : std::vector<SCase>{{10, 0, {0, 1, 2}, 3}, {10, 2, {2, 0, 1}, 3}, {9, 4, {1, 2, 0}, 3},
                                             {2, 0, {}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.particles << " from " << c.start);
        // Draws of the earlier rows are still recorded, so this row's begin at index before.
        const size_t before = PointDraws().size();
        const std::vector<SParticle> particles = Particles(c.particles, 2.0f);
        smoke.SetDestInverse(c.start % 2 == 0);
        smoke.FillVertexBuffer(particles);
        smoke.DrawPoints(fixture.graphics, SMatrix::Identity(), particles, c.start);
        const auto draws = PointDraws();
        ASSERT_EQ(draws.size() - before, c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            const auto& draw = draws[before + i];
            EXPECT_EQ(draw.state.textures[0], pictures[c.order[i]]);
            // The ranges follow the order of drawing, not the picture's number: with a share of 3
            // they start at points 0, 3 and 6, whichever picture comes first.
            EXPECT_EQ(draw.call.startVertex, int32_t(i) * c.share);
            EXPECT_EQ(draw.call.primitiveCount, c.share);
            EXPECT_EQ(draw.state.renderStates[RS_ZWRITEENABLE], 0u);
            EXPECT_EQ(draw.state.renderStates[RS_DESTBLEND], c.start % 2 == 0 ? BLEND_INVSRCCOLOR : BLEND_ONE);
        }
        // Checked for the row without draws as well: the size is taken from the particles even
        // when the share is 0.
        EXPECT_FLOAT_EQ(smoke.GetLastPointSize(), 2.0f);
    }
    EXPECT_EQ(fixture.Device().GetRenderState(RS_ZWRITEENABLE), 1u);
    // An empty list draws nothing and takes the point size 3.
    const size_t before = PointDraws().size();
    smoke.DrawPoints(fixture.graphics, SMatrix::Identity(), {}, 0);
    EXPECT_EQ(PointDraws().size(), before);
    EXPECT_FLOAT_EQ(smoke.GetLastPointSize(), 3.0f);
    // The buffer grows with the list and keeps its size for shorter ones.
    smoke.FillVertexBuffer(Particles(40, 1.0f));
    EXPECT_EQ(smoke.GetCapacity(), 40);
    smoke.FillVertexBuffer(Particles(5, 1.0f));
    // Capacity and vertex count are separate: five points go into the buffer made for 40, and the
    // count alone tells how many of them are current.
    EXPECT_EQ(smoke.GetCapacity(), 40);
    EXPECT_EQ(smoke.GetVertexCount(), 5);
    // The type's own draw takes its first particle's size.
    smoke.Render(fixture.graphics, fixture.graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    // The size comes from the type's own particle; the 1.0 of the list last put in the buffer
    // plays no part.
    EXPECT_FLOAT_EQ(smoke.GetLastPointSize(), 0.01f);
}

TEST_F(FlareTypeTest, ATypeWithoutPicturesDrawsNothing) {
    CFlareType& smoke = Read("gunSmoke = { name = \"smoke\" }");
    const std::vector<SParticle> particles = Particles(6, 2.0f);
    // Filling the buffer first makes sure that there are points to draw, so the missing pictures
    // are the reason that nothing is drawn.
    smoke.FillVertexBuffer(particles);
    smoke.DrawPoints(fixture.graphics, SMatrix::Identity(), particles, 0);
    EXPECT_TRUE(PointDraws().empty());
}

TEST_F(FlareTypeTest, WithTheFlareEffectThePointsAreDrawnThroughIt) {
    // Copies the real effect and its two shaders into the test's directory before Read, so that
    // they are in place when the types are loaded.
    for (const char* file : {"flare.fx", "flare.vert", "flare.frag"})
        fixture.dir.WriteFile(std::string("gfx/FX/") + file, ReadParticleEffectSourceFile(std::string("data/gfx/FX/") + file));
    CFlareType& smoke = Read("gunSmoke = { name = \"smoke\" textureFile = { \"gfx/p0.tga\" } }");
    const std::vector<SParticle> particles = Particles(4, 2.0f);
    smoke.FillVertexBuffer(particles);
    SMatrix world = MatrixTranslation(0.0f, 0.0f, 10.0f);
    smoke.DrawPoints(fixture.graphics, world, particles, 0);
    const auto draws = PointDraws();
    ASSERT_EQ(draws.size(), 1u);
    // A program other than 0 shows that the draw went through the shaders and not the fixed
    // pipeline; the picture must then reach it as the parameter tex0.
    EXPECT_NE(draws[0].program, 0);
    bool textured = false;
    for (const SProgramParameter& p : draws[0].programParameters)
        textured = textured || (p.name == "tex0" && p.texture != nullptr);
    EXPECT_TRUE(textured);
    // Point scaling at distance 10 on the 600-pixel viewport.
    const float expected = 600.0f * 2.0f * std::sqrt(1.0f / (2.0f + 20.0f + 200.0f));
    // The render state is a 32-bit integer that carries the bits of a float, so it is read back
    // with bit_cast; a numeric conversion would give a meaningless number.
    EXPECT_NEAR(std::bit_cast<float>(draws[0].state.renderStates[RS_POINTSIZE]), expected, 1e-3f);
}

}  // namespace
