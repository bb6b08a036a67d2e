// kt7guibench's list case: 500 rows added one at a time, each laid out at
// once, to the sample world's log list made proportional and capped at 50
// rows, so that from the 52nd on every row added first drops the oldest.
// Rows are windows of the sample row type on the null device; the figure is
// the 500 additions, without making and freeing the window of lists.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Graphics.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"

namespace {

void CappedLogRows(benchmark::State& state) {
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
            CReader reader(std::make_unique<CTextLexer>("interface/core.gfx"), "interface/core.gfx");
            graphics.Read(reader);
        }
        CGui gui(&graphics);
        if (!gui.ReadFile("interface/guidemo.gui")) {
            state.SkipWithError("no interface/guidemo.gui");
            std::filesystem::current_path(previous, failed);
            return;
        }
        gui.ResolveTypes();
        const int32_t rows = static_cast<int32_t>(state.range(0));
        for (auto _ : state) {
            state.PauseTiming();
            CFixedWindow* window = gui.CreateWindowInOwnScene("guidemo_lists");
            CListboxWidget* log = window ? window->GetListbox("guidemo_log") : nullptr;
            if (!log) {
                state.SkipWithError("no list guidemo_log in guidemo_lists");
                break;
            }
            window->Show();
            log->SetProportional();
            log->SetMaximumRows(50);
            state.ResumeTiming();
            for (int32_t i = 0; i < rows; ++i)
                log->AddRow(new CStandardlistboxItem(&gui, log->GetRoot(), "guidemo_row"), true);
            benchmark::DoNotOptimize(log->GetRowCount());
            state.PauseTiming();
            gui.DeleteAll();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * rows);
    }
    std::filesystem::current_path(previous, failed);
}
BENCHMARK(CappedLogRows)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
