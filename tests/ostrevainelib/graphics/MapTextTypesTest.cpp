// The map text types read from a .gfx text: the rising texts' rate (0.01
// when the file gives none) and text block, the one line for a text block
// read after an error, no object of the rising type, a plain visible object
// of the other, and no pick hit for either.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/AnimatedMapText.h"
#include "graphics/MapTextTypes.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "support/LogCapture.h"

namespace {

class MapTextTypesTest : public ::testing::Test {
protected:
    void Read(const std::string& text, const std::string& file = "texts.gfx") {
        CInput reader = CInput::Text(text, file);
        graphics.Read(*reader);
    }

    double now = 0.0;
    CTestGraphics graphics{&now};
};

TEST_F(MapTextTypesTest, TheRisingTextsTypeKeepsItsRateAndTextBlock) {
    struct SCase {
        const char* block;
        float speed;
        const char* text;
    };
    int32_t n = 0;
    for (const SCase& c : {SCase{"", 0.01f, ""}, SCase{"speed = 0.5", 0.5f, ""},
                           SCase{"textblock = { text = \"+5\" } speed = 0", 0.0f, "+5"}}) {
        const std::string name = "rise" + std::to_string(n++);
        Read("objectTypes = { animatedmaptext = { name = \"" + name + "\" " + c.block + " } }");
        auto* type = dynamic_cast<CAnimatedMapTextType*>(graphics.Find3dObjectType(name));
        ASSERT_NE(type, nullptr) << c.block;
        EXPECT_EQ(type->GetSpeed(), c.speed) << c.block;
        EXPECT_EQ(type->GetTextBlock().GetText(), c.text) << c.block;
        EXPECT_EQ(type->CreateObject(), nullptr) << c.block;
        EXPECT_EQ(type->IntersectRay({0, 0, -1}, {0, 0, 1}, 0, false), -1.0f);
    }
    // A rising text of the default type climbs a hundredth of its length a second.
    CAnimatedMapText text(graphics, 0, CTextBlock(), graphics.Find3dObjectType("rise0"), 0, 0.0f, 10.0f);
    text.SetTime(20.0f);
    EXPECT_FLOAT_EQ(text.GetDistance(), 2.0f);
}

TEST_F(MapTextTypesTest, ATextBlockReadAfterAnErrorIsReportedOnceNamingTheFile) {
    CLogCapture log;
    Read("objectTypes = { animatedmaptext = { name = \"bad\" textblock = { position = { x = oops } } speed = 2 } }",
         "maps.gfx");
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.rfind("Error reading textblock", 0) == 0) lines.push_back(line.Summary());
    EXPECT_EQ(lines, (std::vector<std::string>{"0|animatedmaptexttype|Error reading textblock in file maps.gfx\n"}));
    // The type is kept with what was read.
    ASSERT_NE(graphics.Find3dObjectType("bad"), nullptr);
}

TEST_F(MapTextTypesTest, TheMapTextTypeMakesPlainVisibleObjects) {
    Read("objectTypes = { mapTextType = { name = \"label\" } }");
    auto* type = dynamic_cast<CMapTextType*>(graphics.Find3dObjectType("label"));
    ASSERT_NE(type, nullptr);
    type->LoadResources(graphics);
    std::unique_ptr<C3dObject> object = type->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<C3dVisibleObject*>(object.get()), nullptr);
    EXPECT_EQ(object->GetObjectType(), type);
    EXPECT_EQ(type->IntersectRay({0, 0, -1}, {0, 0, 1}, 0, false), -1.0f);
}

}  // namespace
