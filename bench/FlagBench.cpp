// kt7flagbench: the flag atlas of 250 countries on the offscreen GL device:
// drawn from the pictures and saved (the first start), and loaded from its
// cache (every later one). Build Release to measure. The frame's cost with
// 200 flags on the map at zoom 50 is mapdemo's: bench/flags_frame.script
// (see its head) against the same script without the flag lines.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "artgen/FlagArt.h"
#include "country/CountryDatabase.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"
#include "platform/LinuxSystem.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "system/System.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kBenchCountries = 250;

// A folder of 250 countries' flags, the window and the game's graphics on it.
class CFlagBenchWorld {
public:
    // Sets up in dependency order: folder and working directory, flag pictures, system, SDL video,
    // window, device. A failed device leaves m_graphics null, which IsReady reports.
    CFlagBenchWorld() {
        // The process id keeps two runs at the same time out of each other's folder.
        m_folder = fs::temp_directory_path() / ("kt7flagbench-" + std::to_string(getpid()));
        fs::create_directories(m_folder / "gfx/flags");
        m_previous = fs::current_path();
        // The flag paths here and in DropCache are relative, so the working directory has to
        // change before the first picture is written.
        fs::current_path(m_folder);
        m_countries.Reset();
        for (int32_t i = 1; i < kBenchCountries; ++i) {
            // The two letters are the base-26 digits of i, so tags stay distinct below 676: 1
            // gives ABX, 27 gives BBX, 249 gives JPX.
            const std::string tag = std::string(1, char('A' + i / 26 % 26)) + char('A' + i % 26) + "X";
            m_countries.AddTag(tag);
            // The unsigned product wraps and the shift clears the top byte, which is then set to
            // FF. For i = 1 that is FF9E3779, and the complement passed below is FF61C886.
            const uint32_t colour = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
            std::FILE* file = std::fopen(("gfx/flags/" + tag + ".tga").c_str(), "wb");
            const std::string bytes = MakeFlagTga(tag, colour, ~colour | 0xFF000000u);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        SetSystem(std::make_unique<CLinuxSystem>());
        // SDL picks its video driver when the subsystem starts, so this has to come first.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        m_window = SDL_CreateWindow("flag bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SPresentParameters parameters;
        parameters.vsync = false;
        std::string error;
        std::unique_ptr<CGlGraphicsDevice> device = CGlGraphicsDevice::Create(m_window, parameters, error);
        if (device) m_graphics = std::make_unique<CKT7Graphics>(std::move(device), 64, 64);
    }
    ~CFlagBenchWorld() {
        // The graphics go first, while the window their device was created on still exists.
        m_graphics.reset();
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ShutdownSystem();
        // Leaves the folder before deleting it, so the process does not end up in a removed
        // directory.
        fs::current_path(m_previous);
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        fs::remove_all(m_folder, ignored);
    }
    // Call only once IsReady is true, as m_graphics is used unchecked. WasRebuilt then tells
    // whether this call drew the atlas or loaded it.
    bool Build() {
        m_graphics->GetFlagTextureMap().Build(CFlagTextureMap::kBaseFlagFolder, m_countries, *m_graphics);
        return m_graphics->GetFlagTextureMap().GetTexture() != nullptr;
    }
    bool IsReady() const { return m_graphics != nullptr; }
    bool WasRebuilt() const { return m_graphics->GetFlagTextureMap().WasRebuilt(); }
    void DropCache() {
        // Removing a file that does not exist is no error, so this also works before the first
        // build.
        fs::remove("gfx/flags/flagfiles.txt");
        fs::remove("gfx/flags/flagfiles.dds");
    }

private:
    fs::path m_folder;
    fs::path m_previous;
    CCountryDatabase m_countries;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<CKT7Graphics> m_graphics;
};

CFlagBenchWorld& World() {
    // Made on the first call and kept until exit, so both benchmarks, and repeated runs of either,
    // share one window and one set of pictures.
    static CFlagBenchWorld world;
    return world;
}

void FlagAtlasBuild(benchmark::State& state) {
    if (!World().IsReady()) {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Dropped before every iteration, with the clock stopped, because the previous build would
        // otherwise leave a cache to load.
        World().DropCache();
        state.ResumeTiming();
        if (!World().Build() || !World().WasRebuilt()) state.SkipWithError("the atlas was not drawn");
    }
}
BENCHMARK(FlagAtlasBuild)->Unit(benchmark::kMillisecond);

void FlagAtlasLoad(benchmark::State& state) {
    if (!World().IsReady()) {
        state.SkipWithError("no GL device");
        return;
    }
    // An untimed build makes sure the cache exists, even when this benchmark runs alone; a timed
    // build that still draws is reported as an error.
    World().Build();
    for (auto _ : state)
        if (!World().Build() || World().WasRebuilt()) state.SkipWithError("the cache was not loaded");
}
BENCHMARK(FlagAtlasLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
