// kt7guibench: the GUI manager's frame on the CPU: CGui::Update over 1,000
// picture buttons with 10 input events (five keys, five mouse button
// events over one of the buttons), on the recording device. Build Release
// to measure; the figure is the time of one update.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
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

}  // namespace

BENCHMARK_MAIN();
