// The game's unit model repository: the anims folder of the data folder
// "gfx", the mod's files first, a mod file hiding its exact namesake, every
// folder argument ignored.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/Graphics.h"
#include "mapview/KT7SmallAvatarRepository.h"
#include "rules/DataFolders.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

// Tests how CKT7SmallAvatarRepository turns the files of gfx/anims into animation types and
// texture paths. Each test runs in a temporary folder that the fixture fills with two animations,
// two textures and a text file. The mod tests then write a mod file and its folder and load the
// mod before they build, because the result depends on the loaded mod. The results are read back
// as generated text, type names and texture paths. CListingSystem supplies the listing without
// known names, which lets a mod's file hide the game's.
class CListingSystem : public CDiscOnlySystem {
public:
    CStringList ListFilesNotIn(const std::string& folder, const CStringList& known, std::string filter) override {
        // Lists everything first and then drops the known names. The comparison is exact, so a
        // name differing only in case stays in the list.
        CStringList names = ListFiles(folder, filter, false);
        std::erase_if(names, [&](const std::string& name) {
            return std::find(known.begin(), known.end(), name) != known.end();
        });
        return names;
    }
};

// Takes the length from the blob, so the text needs no terminating zero. A repository without
// generated text gives an empty string.
std::string TextOf(const CSmallAvatarRepository& repository) {
    const CBlob* text = repository.GetGeneratedText();
    return text ? std::string(reinterpret_cast<const char*>(text->GetData()), text->GetSize()) : std::string();
}

}  // namespace

class KT7SmallAvatarRepositoryTest : public ::testing::Test {
protected:
    KT7SmallAvatarRepositoryTest() {
        // The system comes first, since the directory settings are created under it; the
        // destructor takes them down in reverse.
        SetSystem(std::make_unique<CListingSystem>());
        dir.Enter();
        for (const char* file : {"gfx/anims/walk.qmra", "gfx/anims/idle.qmra", "gfx/anims/VEL_2.dds",
                                 "gfx/anims/OST_2.dds", "gfx/anims/readme.txt"})
            dir.WriteFile(file, "frames = 0\r\n");
        CreateDirectorySettings();
    }
    ~KT7SmallAvatarRepositoryTest() override {
        DestroyDirectorySettings();
        ShutdownSystem();
    }
    TempDir dir;
    CGraphics graphics;
};

TEST_F(KT7SmallAvatarRepositoryTest, WithoutAModTheGamesAnimsFolderMakesTheTypes) {
    CKT7SmallAvatarRepository repository;
    repository.BuildAnimationTypes("anything", graphics);
    // idle comes before walk although walk was written first, and readme.txt leaves no trace.
    EXPECT_EQ(TextOf(repository),
              "\nobjectTypes = {\n"
              "\nanimatedType ={ \n\nname = \"idle\"\nxfile = \"gfx/anims/idle.qmra\"\n}\n"
              "\nanimatedType ={ \n\nname = \"walk\"\nxfile = \"gfx/anims/walk.qmra\"\n}\n"
              "\n}\n");
    EXPECT_NE(graphics.Find3dObjectType("walk"), nullptr);
    repository.BuildTextureTypes("anything", 5);
    // The lookup ignores case, while the path returned keeps the file's own spelling.
    EXPECT_EQ(repository.GetTexturePath("vel_2"), "gfx/anims/VEL_2.dds");
    EXPECT_EQ(repository.GetTexturePaths().size(), 2u);
}

TEST_F(KT7SmallAvatarRepositoryTest, AModExtendingGfxComesFirstAndHidesItsNamesakes) {
    dir.WriteFile("mod/m.mod", "name = \"M\"\r\nextend = gfx\r\n");
    for (const char* file : {"mod/m/gfx/anims/walk.qmra", "mod/m/gfx/anims/fire.qmra", "mod/m/gfx/anims/VEL_2.dds"})
        dir.WriteFile(file, "frames = 0\r\n");
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));
    CKT7SmallAvatarRepository repository;
    repository.BuildAnimationTypes("", graphics);
    // The mod's names come first, sorted among themselves, then what is left of the game's: fire,
    // walk, then idle. One sort over all would give fire, idle, walk.
    EXPECT_EQ(repository.GetTypeNames(), (std::vector<std::string>{"fire", "walk", "idle"}));
    const std::string text = TextOf(repository);
    EXPECT_NE(text.find("xfile = \"mod\\m\\gfx/anims/walk.qmra\""), std::string::npos) << text;
    EXPECT_EQ(text.find("xfile = \"gfx/anims/walk.qmra\""), std::string::npos) << text;
    repository.BuildTextureTypes("", 0);
    EXPECT_EQ(repository.GetTexturePath("VEL_2"), "mod\\m\\gfx/anims/VEL_2.dds");
    // The mod has no OST_2.dds, so the game's file still serves it.
    EXPECT_EQ(repository.GetTexturePath("ost_2"), "gfx/anims/OST_2.dds");
}

TEST_F(KT7SmallAvatarRepositoryTest, AModReplacingGfxLeavesTheGamesFilesOut) {
    dir.WriteFile("mod/r.mod", "name = \"R\"\r\nreplace = gfx\r\n");
    dir.WriteFile("mod/r/gfx/anims/fire.qmra", "frames = 0\r\n");
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("r"));
    CKT7SmallAvatarRepository repository;
    repository.BuildAnimationTypes("", graphics);
    // With replace instead of extend, the game's walk and idle are gone although the mod has no
    // files of those names.
    EXPECT_EQ(repository.GetTypeNames(), (std::vector<std::string>{"fire"}));
}
