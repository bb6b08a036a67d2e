// The game's unit models: the country shield standing in the model's place
// from afar, the animation remembered meanwhile, country colours only on
// models without their own texture, the shield's facing by animation, and
// the colonist's model knowing its construction.
#include <gtest/gtest.h>

#include <cmath>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatarRepository.h"
#include "graphics/VertexAnimatedObject.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7SmallAvatar.h"
#include "mapview/Shields.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"

namespace {

// Tests the unit models that CKT7Graphics makes: a model with idle, walk and fire parts in one
// scene, and a country shield in a second. The fixture writes small model files, builds the
// repository's types from them and loads them, which must come before a model is made. The tests
// then drive a model by its animation, visibility, country and rotation, and check which part is
// visible and how the shield is placed. The scenes, the graphics and a hand-set clock are shared
// by the fixture's methods.
class KT7SmallAvatarTest : public ::testing::Test {
protected:
    KT7SmallAvatarTest() {
        SetSystem(std::make_unique<CUnitTestSystem>());
        dir.Enter();
        // The clock is given the address of now, so that field must outlive the graphics.
        graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(256, 256), 256, 256,
                                                  std::make_unique<CManualClock>(&now));
        // The model is later asked for as latingfx_2; the endings _idle, _walk and _fire give its
        // three parts.
        for (const char* name : {"latingfx_2_idle", "latingfx_2_walk", "latingfx_2_fire"})
            dir.WriteFile(std::string("gfx/anims/") + name + ".qmra",
                          QmraText(QuadFrames(2), 1.0f, 1, std::string(name) + ".tga"));
        // One letter is enough as content, as the tests look at the texture's path and not at its
        // picture.
        dir.WriteFile("gfx/units/VEL_2.dds", "x");
        GetSmallAvatarRepository();
        SetSmallAvatarRepository(std::make_unique<CSmallAvatarRepository>());
        // Types are built from the files first and loaded afterwards, so the files above must
        // already exist.
        GetSmallAvatarRepository().BuildAnimationTypes("gfx/anims/", *graphics);
        GetSmallAvatarRepository().BuildTextureTypes("gfx/units/", 0);
        graphics->LoadAllTypes();
        vel = GetCountryDatabase()->AddTag("VEL");
        // Red runs 0.1, 0.2, 0.3, so the three country colours differ.
        for (int32_t i = 0; i < 3; ++i)
            ::GetCountry(vel)->SetCountryColor(i, CColor(0.1f * float(i + 1), 0.5f, 0.25f, 1.0f));
    }
    ~KT7SmallAvatarTest() override {
        // Both scenes are emptied while the graphics that made their objects still exists. The
        // repository, the country database and the system go only after it.
        models.DeleteAll();
        shields.DeleteAll();
        graphics.reset();
        DestroySmallAvatarRepository();
        DestroyCountryDatabase();
        ShutdownSystem();
    }
    // The model goes into models and its shield into shields. A test that is done with a model
    // early removes it through the graphics, not with delete.
    CKT7SmallAvatar* Make() { return graphics->CreateSmallAvatar("latingfx_2", models, &shields); }
    // The animations shown now, and the shield, by name.
    static std::string Shown(const CKT7SmallAvatar& model) {
        std::string out;
        // The fixed order makes the result comparable as one string. If a part and the shield were
        // visible together it would read "walk shield", so the tests also catch a part left
        // showing.
        const std::pair<const char*, const CGraphicalObject*> parts[] = {
            {"idle", model.GetIdle()}, {"walk", model.GetWalk()}, {"fire", model.GetFire()},
            {"shield", model.GetShield()}};
        for (const auto& [name, part] : parts)
            if (part->IsVisible()) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }

    double now = 0.0;
    TempDir dir;
    std::unique_ptr<CKT7Graphics> graphics;
    CScene models;
    CScene shields;
    CCountryTag vel;
};

TEST_F(KT7SmallAvatarTest, TheShieldHangsFiveUnitsAboveTheModelInTheSecondScene) {
    CKT7SmallAvatar* model = Make();
    CShield3dObject* shield = model->GetShield();
    ASSERT_NE(shield, nullptr);
    EXPECT_TRUE(models.HasObject(model));
    EXPECT_TRUE(shields.HasObject(shield));
    EXPECT_FALSE(models.HasObject(shield));
    EXPECT_EQ(shield->GetParent(), model);
    EXPECT_FALSE(shield->IsFramed());
    EXPECT_FALSE(shield->IsVisible());
    // The translation is relative to the parent, so the shield follows the model wherever it
    // moves.
    EXPECT_EQ(shield->GetLocalMatrix().GetTranslation(), (SVector3{0.0f, 5.0f, 0.0f}));
    EXPECT_FALSE(model->IsShieldShown());
    // The model goes, and its shield with it.
    graphics->Delete3dObject(model, &models);
    // Only the model was deleted, and from the other scene, yet the shield's scene is empty too.
    EXPECT_EQ(shields.GetObjectCount(), 0u);
}

TEST_F(KT7SmallAvatarTest, AHiddenModelOnlyHidesWhatItShows) {
    CKT7SmallAvatar* model = Make();
    model->SetAnimation("walk");
    model->Show();
    EXPECT_EQ(Shown(*model), "walk");
    // Shown but not visible: the walk part is hidden by hand, as a far
    // province's object does to its models.
    model->Hide();
    model->GetWalk()->Show();
    // Asking for the shield here must hide the walk part without putting the shield in its place.
    model->ShowShield(true);
    EXPECT_EQ(Shown(*model), "");
    EXPECT_FALSE(model->IsShieldShown());
    // Walk stays the current part although it is hidden, so the model has not switched to the
    // shield.
    EXPECT_EQ(model->GetCurrent(), model->GetWalk());
    // Visible but not enabled (its block out of view): the same.
    model->Show();
    model->SetEnabled(false);
    model->ShowShield(true);
    EXPECT_EQ(Shown(*model), "");
    EXPECT_FALSE(model->IsShieldShown());
}

TEST_F(KT7SmallAvatarTest, FalseAfterTrueBringsBackTheAnimationLastAskedFor) {
    struct SCase {
        const char* before;
        const char* during;  // asked for while the shield shows; null: none
        const char* back;
    };
    // The last case traces the fallback: walk is shown, the shield replaces it, "dance" is asked
    // for and has no part, and the model comes back as idle.
    for (const SCase& c : {SCase{"walk", nullptr, "walk"}, SCase{"idle", "fire", "fire"},
                           SCase{"fire", "walk", "walk"}, SCase{"walk", "dance", "idle"}}) {
        SCOPED_TRACE(std::string(c.before) + " " + (c.during ? c.during : "-"));
        CKT7SmallAvatar* model = Make();
        model->SetAnimation(c.before);
        model->Show();
        model->ShowShield(true);
        EXPECT_EQ(Shown(*model), "shield");
        EXPECT_TRUE(model->IsShieldShown());
        EXPECT_EQ(model->GetCurrent(), model->GetShield());
        if (c.during) {
            // While the shield shows, a request is only remembered: it returns true even for
            // "dance", and the name is kept as given.
            EXPECT_TRUE(model->SetAnimation(c.during));
            EXPECT_EQ(Shown(*model), "shield");
            EXPECT_EQ(model->GetAnimationName(), c.during);
        }
        // Asked again: nothing moves.
        model->ShowShield(true);
        // The repeated call must not lose the remembered animation, or the false below could not
        // bring it back.
        EXPECT_EQ(Shown(*model), "shield");
        model->ShowShield(false);
        EXPECT_FALSE(model->IsShieldShown());
        // An unknown name leaves no part of its own: the model stands idle
        // rather than keep the shield.
        EXPECT_EQ(Shown(*model), c.back);
        graphics->Delete3dObject(model, &models);
    }
}

TEST_F(KT7SmallAvatarTest, ATexturedModelKeepsItsColoursAndItsShieldShowsTheCountry) {
    CKT7SmallAvatar* plain = Make();
    // No texture file matches ORH_2, so the name is refused and the model keeps taking country
    // colours.
    EXPECT_FALSE(plain->SetName("ORH_2"));
    plain->SetCountry(vel);
    CKT7SmallAvatar* textured = Make();
    EXPECT_TRUE(textured->SetName("vel_2"));
    EXPECT_TRUE(textured->HasOwnTexture());
    textured->SetCountry(vel);
    for (CKT7SmallAvatar* model : {plain, textured}) {
        EXPECT_EQ(model->GetShield()->GetCountry().GetText(), "VEL");
        EXPECT_EQ(model->GetCountry().GetText(), "VEL");
        // Colour mode must be on for all three parts of the plain model and off for all three of
        // the textured one, while both shields carry the country.
        for (C3dObject* part : {model->GetIdle(), model->GetWalk(), model->GetFire()})
            EXPECT_EQ(dynamic_cast<CVertexAnimatedObject*>(part)->IsColourMode(), model == plain);
    }
    // With its own texture, a part takes the texture's path as its name.
    EXPECT_EQ(textured->GetIdle()->GetName(), "gfx/units/VEL_2.dds");
}

TEST_F(KT7SmallAvatarTest, AStandingUnitsShieldFacesOneWayAWalkingOnesTurnsWithIt) {
    CKT7SmallAvatar* model = Make();
    model->SetScale(0.6f);
    model->SetPosition3d({3.0f, 1.0f, 2.0f});
    const float angle = 0.7f;
    model->SetAnimation("walk");
    model->SetRotationY(angle);
    const SMatrix& local = model->GetLocalMatrix();
    // With scale 0.6 and angle 0.7 the entries are about 0.459, -0.387 and 0.387. The turn must
    // keep both the scale and the position set before it.
    EXPECT_NEAR(local.m[0][0], 0.6f * std::cos(angle), 1e-6f);
    EXPECT_NEAR(local.m[0][2], -0.6f * std::sin(angle), 1e-6f);
    EXPECT_NEAR(local.m[2][0], 0.6f * std::sin(angle), 1e-6f);
    EXPECT_EQ(local.GetTranslation(), (SVector3{3.0f, 1.0f, 2.0f}));
    // Walking: the shield keeps no turn of its own, so it turns with the model.
    const SMatrix& shield = model->GetShield()->GetLocalMatrix();
    EXPECT_FLOAT_EQ(shield.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(shield.m[0][2], 0.0f);
    EXPECT_EQ(shield.GetTranslation(), (SVector3{0.0f, 5.0f, 0.0f}));
    // Standing: the next turn is undone for the shield.
    model->SetAnimation("idle");
    model->SetRotationY(angle);
    // The shield's matrix comes first, then its parent's. The opposite turns cancel, 0.6 * (cos² +
    // sin²) = 0.6, so the model's scale is left and its turn is not.
    const SMatrix turned = model->GetShield()->GetLocalMatrix() * model->GetLocalMatrix();
    EXPECT_NEAR(turned.m[0][0], 0.6f, 1e-6f);
    EXPECT_NEAR(turned.m[0][2], 0.0f, 1e-6f);
    EXPECT_NEAR(turned.m[2][0], 0.0f, 1e-6f);
    // Undoing the turn must leave the offset alone, or the shield would no longer hang five units
    // above the model.
    EXPECT_EQ(model->GetShield()->GetLocalMatrix().GetTranslation(), (SVector3{0.0f, 5.0f, 0.0f}));
}

TEST_F(KT7SmallAvatarTest, AColonistsModelKnowsItsConstruction) {
    // The address of now serves as a distinct pointer to compare; the test never reads a
    // construction through it.
    const auto* owner = reinterpret_cast<const CConstruction*>(&now);
    CKT7MovingSmallAvatar* colonist = graphics->CreateMovingSmallAvatar(owner, "latingfx_2", models, &shields);
    ASSERT_NE(colonist, nullptr);
    EXPECT_EQ(colonist->GetConstruction(), owner);
    EXPECT_TRUE(models.HasObject(colonist));
    // A colonist's model adds no shield, even though it is handed the shield scene.
    EXPECT_EQ(shields.GetObjectCount(), 0u);
}

}  // namespace
