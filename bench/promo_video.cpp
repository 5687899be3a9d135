// The promotion video on the main thread: one game frame of a playing VideoPlayer (decode of the
// frames that fell due and their conversion into the RGBA texture), on the 640x360, 30 frames/s
// H.264 video of the publisher's server data. A frame of 1/60 s brings a new video frame every
// second frame; BM_VideoFrame_EveryFrameDue steps 1/30 s so each iteration decodes and converts
// one frame. Peer: a plain copy of the same RGBA frame (640 x 360 x 4 bytes), the least any
// streamed texture costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/VideoPlayer.h"

namespace {

const std::filesystem::path kVideo =
    std::filesystem::path(CUPCAKE_SOURCE_DIR) / "server/data/PromoVideos/bubblebath-promo.mp4";

void runPlayer(benchmark::State& state, double step) {
    engine::Engine engine;
    auto& player = engine.scene().createObject("Player").addComponent<engine::VideoPlayer>();
    player.setSource(kVideo);
    if (!player.Play()) {
        state.SkipWithError("the promotion video does not play");
        return;
    }
    const long before = player.framesShown();
    for (auto _ : state) engine.tick(step);
    state.counters["video_frames_per_iteration"] =
        static_cast<double>(player.framesShown() - before) / static_cast<double>(state.iterations());
}

void BM_VideoFrame_GameFrame(benchmark::State& state) { runPlayer(state, 1.0 / 60.0); }
void BM_VideoFrame_EveryFrameDue(benchmark::State& state) { runPlayer(state, 1.0 / 30.0); }

void BM_VideoFrame_PeerPlainCopy(benchmark::State& state) {
    std::vector<std::uint8_t> source(640 * 360 * 4, 7), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
}

BENCHMARK(BM_VideoFrame_GameFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VideoFrame_EveryFrameDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VideoFrame_PeerPlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
