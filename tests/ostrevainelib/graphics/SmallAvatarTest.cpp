// Unit models of three animations and the repository that makes their
// types: switching animations, the fallback, picking, names through the
// repository, and the generated type text byte for byte.
#include <gtest/gtest.h>

#include "graphics/AnimatedType.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatar.h"
#include "graphics/SmallAvatarRepository.h"
#include "graphics/VertexAnimatedObject.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"
#include "support/LogCapture.h"

// Runs models of three animations (idle, walk, fire) against types that a repository generates
// from files written into a temporary folder. MakeTypes writes the files, installs a fresh
// repository and lets it build and load the types in graphics. A test then creates a model by name
// in the scene and checks what shows, what is hit and what the names become. Types must exist
// before the model is created, because that is when each animation picks its own type or the
// fallback. The repository is shared through global functions, so the fixture destroys it after
// each test.
class SmallAvatarTest : public ::testing::Test {
protected:
    SmallAvatarTest() {
        SetSystem(std::make_unique<CUnitTestSystem>());
        dir.Enter();
        graphics = std::make_unique<CUnitGraphics>(&now);
        scene = std::make_unique<CScene>();
    }
    // Member destructors would run only after this body, and so after ShutdownSystem. The explicit
    // resets take down the scene, then graphics, while the system still exists.
    ~SmallAvatarTest() override {
        scene.reset();
        graphics.reset();
        DestroySmallAvatarRepository();
        ShutdownSystem();
    }
    // Animation files in gfx/anims, their types made by the repository.
    void MakeTypes(const std::vector<std::string>& names) {
        // The texture is named after the file, which is why an untouched animation later reports
        // "dezoduvi_1_vuva.tga" as its name.
        for (const std::string& name : names)
            dir.WriteFile("gfx/anims/" + name + ".qmra", QmraText(QuadFrames(4), 1.0f, 3, name + ".tga"));
        GetSmallAvatarRepository();  // the neutral one first: installing replaces it
        SetSmallAvatarRepository(std::make_unique<CSmallAvatarRepository>());
        GetSmallAvatarRepository().BuildAnimationTypes("gfx\\anims\\", *graphics);
        graphics->LoadAllTypes();
    }
    // A null animation, an object that is not visible by class, or one without a type all give "".
    // A missing animation therefore fails the comparison instead of crashing the test.
    std::string TypeOf(const C3dObject* animation) const {
        auto* visible = dynamic_cast<const C3dVisibleObject*>(animation);
        return visible && visible->GetType() ? visible->GetType()->GetName() : "";
    }

    // Graphics reads its time through a pointer to this, so it is declared first and outlives
    // graphics.
    double now = 0.0;
    TempDir dir;
    std::unique_ptr<CUnitGraphics> graphics;
    std::unique_ptr<CScene> scene;
};

TEST_F(SmallAvatarTest, EachAnimationFallsBackOnItsOwnAndTheModelStartsHiddenOnIdle) {
    MakeTypes({"dezoduvi_1_vuva", "galley_walk", "galley_idle"});
    CSmallAvatar* model = graphics->CreateSmallAvatar("galley", *scene);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(TypeOf(model->GetWalk()), "galley_walk");
    EXPECT_EQ(TypeOf(model->GetIdle()), "galley_idle");
    // No galley_fire was written, so only this animation takes the fallback type; the other two
    // keep their own.
    EXPECT_EQ(TypeOf(model->GetFire()), "dezoduvi_1_vuva");
    EXPECT_EQ(model->GetCurrent(), model->GetIdle());
    for (C3dObject* animation : {model->GetIdle(), model->GetWalk(), model->GetFire()}) {
        EXPECT_EQ(animation->GetParent(), model);
        EXPECT_FALSE(animation->IsVisible());
    }
    EXPECT_FALSE(model->IsVisible());
    EXPECT_EQ(model->GetScale(), 1.0f);
}

TEST_F(SmallAvatarTest, AnimationsSwitchByExactName) {
    MakeTypes({"dezoduvi_1_vuva"});
    CSmallAvatar* model = graphics->CreateSmallAvatar("none", *scene);
    // Lists the visible animations in the fixed order idle, walk, fire, parted by spaces; "" means
    // that none shows.
    auto shown = [&] {
        std::string out;
        for (const auto& [name, animation] : {std::pair{"idle", model->GetIdle()}, std::pair{"walk", model->GetWalk()},
                                              std::pair{"fire", model->GetFire()}})
            if (animation->IsVisible()) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    };
    // Hidden: the animation changes, nothing shows until the model does.
    EXPECT_TRUE(model->SetAnimation("walk"));
    EXPECT_EQ(model->GetCurrent(), model->GetWalk());
    EXPECT_EQ(shown(), "");
    model->Show();
    EXPECT_EQ(shown(), "walk");
    struct SCase {
        const char* name;
        bool known;
        const char* shows;
    };
    // The cases run in order on one shown model. "Walk" differs from "walk" only in case and is
    // refused: fire, shown by the case before, disappears, yet stays the current animation. "idle"
    // then shows that a known name recovers from this.
    const SCase cases[] = {{"fire", true, "fire"}, {"Walk", false, ""}, {"jump", false, ""}, {"idle", true, "idle"}};
    for (const SCase& c : cases) {
        C3dObject* before = model->GetCurrent();
        EXPECT_EQ(model->SetAnimation(c.name), c.known) << c.name;
        EXPECT_EQ(shown(), c.shows) << c.name;
        if (!c.known) {
            EXPECT_EQ(model->GetCurrent(), before) << c.name;
        }
        // The requested name is kept even when it was refused, so after "jump" the name and the
        // current animation disagree.
        EXPECT_EQ(model->GetAnimationName(), c.name);
    }
    // ShowAll ignores which animation is current, and the Hide after it has to hide all three, not
    // just idle.
    model->ShowAll();
    EXPECT_EQ(shown(), "idle walk fire");
    model->Hide();
    EXPECT_EQ(shown(), "");
    // The type's references follow what shows.
    EXPECT_EQ(graphics->Find3dObjectType("dezoduvi_1_vuva")->GetReferences(), 0);
    // Idle is current here, so reading the mode from fire proves that it reaches animations that
    // are not playing.
    model->SetMode(2);
    EXPECT_EQ(dynamic_cast<CVertexAnimatedObject*>(model->GetFire())->GetMode(), 2);
}

TEST_F(SmallAvatarTest, WithoutTheFallbackAnAnimationStaysEmptyAndIsPassedOver) {
    CLogCapture log;
    MakeTypes({"scout_walk"});
    CSmallAvatar* model = graphics->CreateSmallAvatar("scout", *scene);
    EXPECT_EQ(model->GetIdle(), nullptr);
    EXPECT_EQ(model->GetFire(), nullptr);
    ASSERT_NE(model->GetWalk(), nullptr);
    EXPECT_FALSE(log.Lines().empty());
    model->Show();
    // The result says whether the name is known, not whether there is an object behind it: fire is
    // null and the call still returns true.
    EXPECT_TRUE(model->SetAnimation("fire"));
    EXPECT_TRUE(model->SetAnimation("walk"));
    EXPECT_TRUE(model->GetWalk()->IsVisible());
    // Idle and fire are null from here on, so each call that goes through the animations has to
    // pass over them.
    model->ShowAll();
    model->SetMode(1);
    EXPECT_FALSE(model->HasLocator("muzzle"));
    EXPECT_FALSE(model->AttachAtLocator("muzzle", nullptr, "fire", 0));
    graphics->Delete3dObject(model, scene.get());
    EXPECT_EQ(scene->GetObjectCount(), 0u);
}

TEST_F(SmallAvatarTest, ThePickUsesTheIdlePoseInTheModelsSpace) {
    MakeTypes({"dezoduvi_1_vuva"});
    CSmallAvatar* model = graphics->CreateSmallAvatar("x", *scene);
    model->GetIdle()->Show();  // builds the idle type's buffers and box
    model->SetPosition3d({100, 0, 0});
    scene->Update();
    // Looking down -z from z = 10 at the model's quad (mirrored: x in -4 .. 0, y in 0 .. 1).
    const SMatrix view = MatrixLookAtLH({99.5f, 0.5f, 10}, {99.5f, 0.5f, 0}, {0, 1, 0});
    // The quad covers x 96 to 100 in the world once the model stands at 100. The ray at x = 99.5
    // lands at -0.5 in the model's space, inside -4 .. 0, and gives 1. The one at 120 lands at 20
    // and gives -1. Without the model's position taken into account, 99.5 would miss.
    EXPECT_EQ(model->HitTest(0, 0, view, {0, 0, 1}, 0, false), 1.0f);
    const SMatrix away = MatrixLookAtLH({120, 0.5f, 10}, {120, 0.5f, 0}, {0, 1, 0});
    EXPECT_EQ(model->HitTest(0, 0, away, {0, 0, 1}, 0, false), -1.0f);
}

TEST_F(SmallAvatarTest, NamesComeFromTheRepositoryAndAnUnknownKeyChangesNothing) {
    dir.WriteFile("gfx/anims/VEL_1.dds", "dds");
    MakeTypes({"dezoduvi_1_vuva"});
    // This has to follow MakeTypes, which installs a new repository and would drop textures
    // registered earlier.
    GetSmallAvatarRepository().BuildTextureTypes("gfx/anims", 7);
    CSmallAvatar* model = graphics->CreateSmallAvatar("x", *scene);
    EXPECT_FALSE(model->SetName("NOPE_1"));
    EXPECT_EQ(model->GetIdle()->GetName(), "dezoduvi_1_vuva.tga");
    // Keys are stored in lower case. The failed lookup must not leave an empty entry behind under
    // "nope_1".
    EXPECT_TRUE(GetSmallAvatarRepository().GetTexturePaths().count("nope_1") == 0);
    EXPECT_TRUE(model->SetName("VEL_1"));
    for (C3dObject* animation : {model->GetIdle(), model->GetWalk(), model->GetFire()})
        EXPECT_EQ(animation->GetName(), "gfx/anims\\VEL_1.dds");
}

TEST_F(SmallAvatarTest, TheRepositoryWritesOneTypeAFileAndSkipsNamesThatWouldInjectKeys) {
    CLogCapture log;
    // Two names differ only in case, so the test needs a file system that keeps them apart. The
    // last four each carry a character with a meaning in the generated text: a quote, an equals
    // sign, a brace or a hash.
    for (const char* name : {"walk.qmra", "Walk.qmra", ".qmra", "notes.txt", "a\"b.qmra", "x=y.qmra", "c{d.qmra",
                             "e#f.qmra"})
        dir.WriteFile(std::string("gfx/anims/") + name, "frames = 0\r\n");
    CSmallAvatarRepository repository;
    CGraphics& target = *graphics;
    repository.BuildAnimationTypes("gfx\\anims", target);
    ASSERT_NE(repository.GetGeneratedText(), nullptr);
    const std::string text(reinterpret_cast<const char*>(repository.GetGeneratedText()->GetData()),
                           repository.GetGeneratedText()->GetSize());
    // Entries come in byte order of the file names: "." before "W" before "w". The file called
    // just ".qmra" is kept, with an empty name.
    EXPECT_EQ(text,
              "\nobjectTypes = {\n"
              "\nanimatedType ={ \n\nname = \"\"\nxfile = \"gfx\\anims\\.qmra\"\n}\n"
              "\nanimatedType ={ \n\nname = \"Walk\"\nxfile = \"gfx\\anims\\Walk.qmra\"\n}\n"
              "\nanimatedType ={ \n\nname = \"walk\"\nxfile = \"gfx\\anims\\walk.qmra\"\n}\n"
              "\n}\n");
    int skipped = 0;
    for (const SCapturedLogLine& line : log.Lines()) skipped += line.text.find("file skipped") != std::string::npos;
    // Only the four names with special characters are reported; notes.txt is passed over without
    // this message.
    EXPECT_EQ(skipped, 4);
    EXPECT_NE(graphics->Find3dObjectType("Walk"), nullptr);
    EXPECT_EQ(graphics->GetObjectTypeCount(), 3u);
    // A folder given with and without its separator stores the same paths.
    EXPECT_EQ(CSmallAvatarRepository::JoinPath("gfx\\anims\\", "a.dds"), "gfx\\anims\\a.dds");
    EXPECT_EQ(CSmallAvatarRepository::JoinPath("gfx\\anims", "a.dds"), "gfx\\anims\\a.dds");
}

TEST_F(SmallAvatarTest, TexturesAreFoundByTheirLowerCasedNameAndALaterFileReplaces) {
    for (const char* name : {"Horse.DDS", "b.dds", "skip.tga"}) dir.WriteFile(std::string("gfx/units/") + name, "x");
    dir.WriteFile("gfx/more/B.dds", "x");
    CSmallAvatarRepository repository;
    repository.BuildTextureTypes("gfx/units/", 3);
    // The extension matches in any case and the key is lower-cased, but the stored path keeps the
    // file's own spelling.
    EXPECT_EQ(repository.GetTexturePath("horse"), "gfx/units/Horse.DDS");
    EXPECT_EQ(repository.GetTexturePath("HORSE"), "gfx/units/Horse.DDS");
    EXPECT_EQ(repository.GetTexturePath("skip"), "");
    EXPECT_EQ(repository.GetTextureValue(), 3);
    repository.BuildTextureTypes("gfx/more", 4);
    EXPECT_EQ(repository.GetTexturePath("b"), "gfx/more\\B.dds");
    // "b" now points to the second folder and "horse" remains from the first, so a further build
    // adds to the map and does not clear it.
    EXPECT_EQ(repository.GetTexturePaths().size(), 2u);
}

TEST_F(SmallAvatarTest, OneRepositoryIsCurrentAndANeutralOneStandsIn) {
    DestroySmallAvatarRepository();
    CSmallAvatarRepository& neutral = GetSmallAvatarRepository();
    EXPECT_NE(dynamic_cast<CNeutralSmallAvatarRepository*>(&neutral), nullptr);
    dir.WriteFile("gfx/anims/walk.qmra", "frames = 0\r\n");
    // A matching file is there, yet the neutral repository makes no type from it.
    neutral.BuildAnimationTypes("gfx/anims", *graphics);
    EXPECT_EQ(graphics->GetObjectTypeCount(), 0u);
    auto owned = std::make_unique<CSmallAvatarRepository>();
    // Taken before the move empties owned, to compare identity afterwards. The neutral reference
    // must not be used once the new one is installed.
    CSmallAvatarRepository* installed = owned.get();
    SetSmallAvatarRepository(std::move(owned));
    EXPECT_EQ(&GetSmallAvatarRepository(), installed);
}
