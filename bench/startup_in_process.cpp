// The share of start-up inside the process: the game's own "First frame drawn, N ms after the
// game began" (from the start of GameApp::run's work, after main() started, to the first frame
// drawn), read from the log of a fresh `cupcake --frames 1` process. A fresh process pays what
// starts inside one process do not show (memory touched the first time, libraries set up on
// first use), so the games are real processes, not repeated starts in this one.
//   BM_InProcessShare/0  headless, the raster cache empty (every picture and text drawn)
//   BM_InProcessShare/1  headless, the raster cache filled by an earlier start (the warm
//                        start; target: 15 ms or less)
//   BM_InProcessShare/2  in a window (SDL's current video driver), the raster cache filled: the
//                        audio device opens on its own thread, the first frame does not wait
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "bench/Spawn.h"

namespace {

namespace fs = std::filesystem;

// The milliseconds the game logs for its first frame; negative when it does not say.
double firstFrameMs(const std::vector<std::string>& args) {
    const std::string seen = bench::spawnAndRead(args).output;
    const std::string marker = "First frame drawn, ";
    const auto at = seen.find(marker);
    return at == std::string::npos ? -1 : std::atof(seen.c_str() + at + marker.size());
}

void BM_InProcessShare(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    state.SetLabel(mode == 0 ? "headless, empty cache" : mode == 1 ? "headless, warm cache" : "window, warm cache");
    const fs::path game = bench::binaryDir().parent_path() / "cupcake";
    if (!fs::exists(game)) {
        state.SkipWithError(("build " + game.string() + " first").c_str());
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("cupcake-bench-in-process-" + std::to_string(::getpid()));
    fs::remove_all(data);
    std::vector<std::string> args{game.string(), "--frames", "1", "--data-dir", data.string(), "--log", "/dev/stdout"};
    if (mode != 2) args.insert(args.begin() + 1, "--headless");
    if (mode != 0 && firstFrameMs(args) < 0) {  // fills the cache
        state.SkipWithError("no first frame");
        return;
    }
    for (auto _ : state) {
        if (mode == 0) fs::remove_all(data / "raster-cache");
        const double ms = firstFrameMs(args);
        if (ms < 0) {
            state.SkipWithError("no first frame");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    fs::remove_all(data);
}

}  // namespace

BENCHMARK(BM_InProcessShare)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
