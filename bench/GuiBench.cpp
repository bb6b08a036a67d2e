// kt7guibench: the GUI manager's frame on the CPU: CGui::Update over 1,000
// picture buttons with 10 input events (five keys, five mouse button
// events over one of the buttons), on the recording device. Build Release
// to measure; the figure is the time of one update. And a frame of 200
// instant text boxes that are handed their unchanged texts and drawn with the
// game's 12-pixel font on the null device: the figure is one frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "system/Clock.h"
#include "system/Input.h"

namespace {

// 40 x 20, one frame, no picture: the pick's rectangle test alone.
class CBenchSpriteType : public CSpriteType {
public:
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        return std::make_unique<CSprite>(packedScreenSize, this);
    }
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    void GetTextureSize(uint32_t& width, uint32_t& height) const override {
        width = 40;
        height = 20;
    }
    int32_t GetFrameCount() const override { return 1; }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override {
        width = 40;
        height = 20;
    }
    bool ContainsPoint(int16_t x, int16_t y, int16_t left, int16_t top, float) const override {
        return x >= left && x <= left + 40 && y >= top && y <= top + 20;
    }
    bool IsTransparentAt(int16_t, int16_t, int32_t) const override { return false; }
};

class CBenchMouse : public CNullMouse {
public:
    bool IsLeftDown() override { return left; }
    SPoint GetPosition() override { return {510, 390}; }
    bool left = false;
};

void GuiUpdate(benchmark::State& state) {
    CGraphics graphics(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768);
    graphics.RegisterSpriteType("GFX_bench", std::make_unique<CBenchSpriteType>());
    graphics.CreateView(0, 768u << 16 | 1024u, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, true, 1.0f, 1.0f, 1.0f, 100.0f,
                        false);
    CGui gui(&graphics);
    CGuiButtonType type(&graphics, &gui);
    type.SetName("bench_button");
    const int32_t widgets = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < widgets; ++i) {
        auto* button = new CPictureButton(&type, &graphics, &gui, "GFX_bench", std::string(),
                                          {int16_t((i % 25) * 40), int16_t((i / 25) * 19)}, nullptr);
        gui.AddObject(button);
        button->Show();
    }
    CBenchMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
    // The pick finds the button under the pointer from the 2D pass before.
    gui.Update(mouse, keyboard, events);
    graphics.RenderScreen(true);
    for (auto _ : state) {
        state.PauseTiming();
        events.Clear();
        for (int32_t i = 0; i < 5; ++i) {
            CInputEvent key;
            key.InitKey(CKeyEvent(65 + i, CKeyEvent::kKeyDown));
            events.PushBack(key);
            CInputEvent click;
            click.InitMouse(&mouse, i % 2 == 0 ? CInputEvent::KIND_PRESS : CInputEvent::KIND_RELEASE,
                            CInputEvent::BUTTON_LEFT);
            events.PushBack(click);
        }
        state.ResumeTiming();
        gui.Update(mouse, keyboard, events);
        benchmark::DoNotOptimize(events.GetCount());
    }
}
BENCHMARK(GuiUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The boxes in ten columns of twenty rows, each with a text of its own that
// stays the same from frame to frame, as a panel of figures does between
// changes.
void InstantTextFrame(benchmark::State& state) {
    std::error_code failed;
    const std::filesystem::path previous = std::filesystem::current_path(failed);
    std::filesystem::current_path(KT7_GUIBENCH_DATA, failed);
    if (failed) {
        state.SkipWithError("no data folder");
        return;
    }
    {
        CGraphics graphics;
        {
            CReader reader(std::make_unique<CTextLexer>("interface/fonts.gfx"), "interface/fonts.gfx");
            graphics.Read(reader);
        }
        if (!graphics.GetFont("normal_12")) {
            state.SkipWithError("no font normal_12");
            std::filesystem::current_path(previous, failed);
            return;
        }
        CGui gui(&graphics);
        const int32_t count = static_cast<int32_t>(state.range(0));
        std::vector<CInstantTextBox*> boxes;
        std::vector<std::string> texts;
        for (int32_t i = 0; i < count; ++i) {
            SInstantTextBoxSetUp setUp;
            setUp.fontName = "normal_12";
            setUp.position = {int16_t((i % 10) * 100), int16_t((i / 10) * 36)};
            setUp.maxWidth = 96;
            setUp.maxHeight = 16;
            setUp.text = "Ducats: " + std::to_string(1000 + 7 * i);
            texts.push_back(setUp.text);
            auto* box = new CInstantTextBox(nullptr, &graphics, &gui, setUp);
            gui.AddObject(box);
            box->Show();
            boxes.push_back(box);
        }
        // The first frame fills the font's cache.
        graphics.RenderScreen(true);
        for (auto _ : state) {
            for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetText(texts[i]);
            graphics.RenderScreen(true);
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    std::filesystem::current_path(previous, failed);
}
BENCHMARK(InstantTextFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
