// The bitmap font's DrawText of a 40-character text on the null device: drawn
// again at the same place (a hit of the text cache: the key, the search and
// one draw) and each time somewhere else (the layout, the vertices and the
// cache entry filled), in microseconds per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"

namespace {

constexpr const char* kBenchText = "The merchants of the north sail at dawn.";  // 40 bytes

std::unique_ptr<CBitmapFont> MakeBenchFont(CGraphics& graphics) {
    auto font = std::make_unique<CBitmapFont>(graphics);
    CReader reader(std::make_unique<CTextLexer>(std::string(KT7_FONTBENCH_DATA) + "/gfx/fonts/normal_12.fnt"), "bench");
    font->ReadDescriptor(reader);
    return font;
}

void DrawTextCached(benchmark::State& state) {
    CGraphics graphics;
    auto font = MakeBenchFont(graphics);
    STextExtent screen;
    for (auto _ : state) font->DrawText(kBenchText, 0, 0, 100, 100, 400, 20, 0, 0, screen);
    state.SetItemsProcessed(state.iterations());
}

void DrawTextUncached(benchmark::State& state) {
    CGraphics graphics;
    auto font = MakeBenchFont(graphics);
    STextExtent screen;
    int32_t y = 0;
    for (auto _ : state) font->DrawText(kBenchText, 0, 0, 100, y++ % 500, 400, 20, 0, 0, screen);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(DrawTextCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTextUncached)->Unit(benchmark::kMicrosecond);
