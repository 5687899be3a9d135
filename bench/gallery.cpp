// The gallery's files as the camera and the gallery screen use them: a save of a canvas of
// the game's size against writing the same pixels as one PNG file (the work a save cannot
// avoid), and finding the newest 60 among thousands of files against listing the folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Paired.h"
#include "engine/media/PictureFiles.h"
#include "game/gallery/GalleryStore.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const char* name) {
    const fs::path p = fs::temp_directory_path() / ("cupcake-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A picture like an eaten canvas: smooth art with round bites in it.
engine::Texture eatenCanvas(int w, int h) {
    engine::Texture t(w, h);
    auto& p = t.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = p.data() + 4 * (static_cast<std::size_t>(y) * w + x);
            const bool bitten = ((x / 96) + (y / 96)) % 3 == 0 &&
                                ((x % 96 - 48) * (x % 96 - 48) + (y % 96 - 48) * (y % 96 - 48)) < 1800;
            q[0] = static_cast<std::uint8_t>(200 + x % 40);
            q[1] = static_cast<std::uint8_t>(120 + y % 60);
            q[2] = static_cast<std::uint8_t>((x + y) % 256);
            q[3] = bitten ? 0 : 255;
        }
    return t;
}

void BM_GallerySaveVsPng(benchmark::State& state) {
    const engine::Texture canvas = eatenCanvas(1024, 768);
    const fs::path folder = scratch("gallery-save");
    game::GalleryStore store(folder / "gallery", nullptr);
    const fs::path plain = folder / "plain.png";
    std::string error;
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(store.save(canvas)); },
        [&] { benchmark::DoNotOptimize(engine::savePngPixels(canvas.pixels().data(), 1024, 768, plain, error)); });
    fs::remove_all(folder);
}
BENCHMARK(BM_GallerySaveVsPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_GalleryNewestOf3000VsListing(benchmark::State& state) {
    const fs::path folder = scratch("gallery-list");
    for (int i = 1; i <= 3000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "cupcake-%09d.png", i);
        std::ofstream(folder / name) << "x";
        std::snprintf(name, sizeof name, "cupcake-%09d-thumb.png", i);
        std::ofstream(folder / name) << "x";
    }
    game::GalleryStore store(folder, nullptr);
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(store.newest()); },
        [&] {
            std::size_t n = 0;
            for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().size();
            benchmark::DoNotOptimize(n);
        });
    fs::remove_all(folder);
}
BENCHMARK(BM_GalleryNewestOf3000VsListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
