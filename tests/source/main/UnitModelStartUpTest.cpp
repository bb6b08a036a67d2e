// The unit models at start-up: a run that draws (offscreen here) makes one
// animated type per animation file and writes each one's binary copy; the
// next run reads the copies alone; a headless run makes none.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

class UnitModelStartUpTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
    }
    int RunWith(bool headless) {
        progress.str("");
        debug.str("");
        SProgramOptions options = QuickOptions("", 3);
        options.headless = headless;
        return RunProgram(options, progress, debug);
    }
    // The animation files below gfx/anims, by name.
    std::map<std::string, std::filesystem::path> Animations() const {
        std::map<std::string, std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "gfx/anims"))
            if (entry.path().extension() == ".qmra") files[entry.path().filename().string()] = entry.path();
        return files;
    }
};

}  // namespace

TEST_F(UnitModelStartUpTest, ADrawingRunWritesEveryCopyAndTheNextReadsOnlyThem) {
    const auto animations = Animations();
    ASSERT_GE(animations.size(), 9u);
    ASSERT_EQ(RunWith(false), 0) << debug.str();
    std::map<std::string, std::string> copies;
    for (const auto& [name, path] : animations) {
        const std::string copy = dir.ReadFile("gfx/anims/" + name + "b");
        EXPECT_EQ(copy.substr(0, 5), "QMRAB") << name;
        copies[name] = copy;
        // The text now says something else: a run that read it would write another copy.
        dir.WriteFile("gfx/anims/" + name,
                      "speed = 1.0\r\nframe = { noOfTriangles = 1 indices = { 0 1 2 } vertices = { 0 0 0 1 0 0 1 0 0 "
                      "1 0 0 1 0 0 1 1 0 0 1 0 1 0 0 1 0 1 } }\r\n");
    }
    ASSERT_EQ(RunWith(false), 0) << debug.str();
    for (const auto& [name, copy] : copies) EXPECT_TRUE(dir.ReadFile("gfx/anims/" + name + "b") == copy) << name;
}

TEST_F(UnitModelStartUpTest, AHeadlessRunMakesNoUnitModels) {
    ASSERT_EQ(RunWith(true), 0) << debug.str();
    for (const auto& [name, path] : Animations())
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "gfx/anims" / (name + "b"))) << name;
}
