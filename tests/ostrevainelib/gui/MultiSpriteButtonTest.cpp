// The multi-sprite button: its sprites laid out in a grid over the button
// (rows of whole sprite heights, columns filled from the bottom up, spread
// over the width), skipped but counted when they have no size, one row when
// they are taller than the button, and their looks following the button's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiProperty.h"
#include "gui/MultiSpriteButton.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// One frame of a given size, known (as a texture's) only while a sprite of
// the type is shown.
class CSizedTestSpriteType : public CTestSpriteType {
public:
    CSizedTestSpriteType(uint32_t width, uint32_t height) : m_width(width), m_height(height) {}
    void GetTextureSize(uint32_t& width, uint32_t& height) const override {
        const bool loaded = GetReferences() > 0;
        width = loaded ? m_width : 0;
        height = loaded ? m_height : 0;
    }
    int32_t GetFrameCount() const override { return 1; }

private:
    uint32_t m_width;
    uint32_t m_height;
};

class MultiSpriteButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.graphics.RegisterSpriteType("GFX_flagbutton", std::make_unique<CSizedTestSpriteType>(60, 30));
        world.graphics.RegisterSpriteType("GFX_pip", std::make_unique<CSizedTestSpriteType>(10, 10));
        world.graphics.RegisterSpriteType("GFX_flat", std::make_unique<CSizedTestSpriteType>(10, 0));
        world.graphics.RegisterSpriteType("GFX_tall", std::make_unique<CSizedTestSpriteType>(10, 40));
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  guiButtonType = { name = \"flags\" quadTextureSprite = \"GFX_flagbutton\" position = { x = 100 y = 50 }\n"
            "    sprites = \"GFX_pip;GFX_pip;GFX_pip;GFX_pip;GFX_pip;GFX_pip\" }\n"
            "  guiButtonType = { name = \"one\" quadTextureSprite = \"GFX_flagbutton\" sprites = \"GFX_pip\" }\n"
            "  guiButtonType = { name = \"gap\" quadTextureSprite = \"GFX_flagbutton\"\n"
            "    sprites = \"GFX_pip;GFX_flat;GFX_pip\" }\n"
            "  guiButtonType = { name = \"tall\" quadTextureSprite = \"GFX_flagbutton\" sprites = \"GFX_tall;GFX_tall\" }\n"
            "  guiButtonType = { name = \"none\" quadTextureSprite = \"GFX_flagbutton\" }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    CMultiSpriteButton* Make(const char* name) {
        auto* type = dynamic_cast<CGuiButtonType*>(world.gui.GetType(name));
        if (!type) return nullptr;
        CMultiSpriteButton* button = type->CreateMultiSpriteButton(&world.graphics, &world.gui, nullptr).release();
        world.gui.AddObject(button);
        properties = type->GetProperties();
        button->LoadSprites(properties);
        button->Show();
        world.Frame();
        return button;
    }
    // Each sprite's top-left corner from the button's, y down.
    static std::vector<SGuiPoint> Offsets(const CMultiSpriteButton& button) {
        float bx = 0.0f, by = 0.0f;
        button.GetSprite()->GetCentre(bx, by);
        std::vector<SGuiPoint> offsets;
        for (const C2dObject* sprite : button.GetSprites()) {
            float x = 0.0f, y = 0.0f;
            sprite->GetCentre(x, y);
            offsets.push_back({static_cast<int16_t>(x - bx), static_cast<int16_t>(y - by)});
        }
        return offsets;
    }

    CGuiTestWorld world;
    CGuiPropertyTable properties;
};

TEST_F(MultiSpriteButtonTest, TheSpritesFillColumnsFromTheBottomRowUp) {
    struct SCase {
        const char* type;
        std::vector<SGuiPoint> offsets;
    };
    const std::vector<SCase> cases = {
        // Three rows of 10 in 30; two columns, the second (60 - 10) / 2 on.
        {"flags", {{0, 20}, {0, 10}, {0, 0}, {25, 20}, {25, 10}, {25, 0}}},
        {"one", {{0, 20}}},
        // The flat sprite is not placed, yet the third is numbered 2.
        {"gap", {{0, 20}, {0, 0}}},
        // Taller than the button: one row, the columns side by side.
        {"tall", {{0, 0}, {25, 0}}},
        {"none", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        CMultiSpriteButton* button = Make(c.type);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Offsets(*button), c.offsets);
        for (const C2dObject* sprite : button->GetSprites()) {
            EXPECT_TRUE(sprite->IsVisible());
            EXPECT_EQ(sprite->GetValue(), 1);
        }
        button->Destroy();
        world.Frame();
    }
    // A missing key is added to the caller's table with an empty text.
    ASSERT_EQ(properties.GetCount(), 1u);
    EXPECT_EQ(properties.GetKey(0), "sprites");
    EXPECT_EQ(properties.FindOrAdd("sprites").text, "");
}

TEST_F(MultiSpriteButtonTest, TheSpritesFollowTheButtonsLookAndVisibility) {
    CMultiSpriteButton* button = Make("flags");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetSprites().size(), 6u);
    auto looks = [&] {
        std::vector<int16_t> values;
        for (const C2dObject* sprite : button->GetSprites()) values.push_back(sprite->GetValue());
        return values;
    };
    world.MoveTo(110, 60);
    EXPECT_EQ(looks(), std::vector<int16_t>(6, 3));
    world.mouse.left = true;
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_EQ(looks(), std::vector<int16_t>(6, 2));
    button->Disable();
    world.Frame();
    EXPECT_EQ(looks(), std::vector<int16_t>(6, 4));
    button->Hide();
    for (const C2dObject* sprite : button->GetSprites()) EXPECT_FALSE(sprite->IsVisible());
    button->Show();
    for (const C2dObject* sprite : button->GetSprites()) EXPECT_TRUE(sprite->IsVisible());
}

TEST_F(MultiSpriteButtonTest, ANewSpriteTypeTakesTheSpritesAlong) {
    CMultiSpriteButton* button = Make("flags");
    ASSERT_NE(button, nullptr);
    button->SetSpriteType("GFX_test");
    ASSERT_NE(button->GetSprite(), nullptr);
    for (const C2dObject* sprite : button->GetSprites()) EXPECT_EQ(sprite->GetParent(), button->GetSprite());
    world.Frame();
    EXPECT_EQ(Offsets(*button)[3], (SGuiPoint{25, 20}));
    button->Destroy();
    world.Frame();
    world.Frame();
}

}  // namespace
