// The eating canvas on a 1020 x 1920 picture, with its peers: OpenCV's flood fill and filled
// circle (when built with OpenCV), and memset / memcpy of the whole canvas.
//
// The ..VsPeer benchmarks run the canvas's work and its peer in turn (bench/Paired.h) and give
// x_peer, the ratio of their medians; bench/targets.tsv holds their targets and `scripts/bench
// canvas` checks them:
//   BM_FillColorVsMemset            fillColor against memset of the canvas
//   BM_CircleStamp3840VsMemset      a stamp larger than the canvas against memset
//   BM_ClearImageVsMemsetMemcpy     ClearImage as the eating screen runs it (undo copy, fill,
//                                   texture upload) against a memcpy and a memset of the canvas
//   BM_FloodFillSpeckledVsCv        the fills and the lock areas on a speckled canvas (one dark
//   BM_LockAreaSpeckledVsCv/kind    pixel in 12 at random: regions full of holes, short runs)
//                                   against cv::floodFill of the same kind on the same canvas
// The others are figures of their own, read beside the OpenCV figures of the same name:
// BM_FloodFill / BM_CvFloodFill32S, BM_LockArea / BM_CvFloodFillMaskOnly, BM_CircleStamp/24, /512
// / BM_CvFilledCircle on the uniform canvas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/Paired.h"
#include "engine/core/Engine.h"
#include "game/eating/BrushStamp.h"
#include "game/eating/CanvasBuffers.h"
#include "game/eating/CanvasSurface.h"
#include "game/eating/EatingPaint.h"
#include "game/eating/FloodFill.h"
#include "game/eating/LockArea.h"
#include "game/eating/StrokeLine.h"

#ifdef HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace game::eating;

constexpr int kW = 1020, kH = 1920;
constexpr std::size_t kBytes = static_cast<std::size_t>(kW) * kH * 4;
constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kDark{30, 20, 10, 255};

std::vector<std::uint8_t> solidCanvas(Color32 c) {
    std::vector<std::uint8_t> b(kBytes);
    fillColor(b, c);
    return b;
}

// White with one dark pixel in 12, at places drawn from a fixed seed; the fills start at
// (10, 10), which stays white with its neighbours.
std::vector<std::uint8_t> speckledCanvas() {
    std::vector<std::uint8_t> b = solidCanvas(kWhite);
    std::mt19937 random(12);
    std::uniform_int_distribution<int> oneIn12(0, 11);
    for (std::size_t i = 0; i < kBytes; i += 4)
        if (oneIn12(random) == 0) std::memcpy(&b[i], &kDark, 4);
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x) std::memcpy(&b[pixelIndex(x, y, kW)], &kWhite, 4);
    return b;
}

// ---- memcpy of the canvas: the peer of the whole-canvas operations -------------------------

void BM_MemcpyCanvas(benchmark::State& state) {
    std::vector<std::uint8_t> a = solidCanvas(kWhite), b(kBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyCanvas)->Unit(benchmark::kMicrosecond);

void BM_Undo(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite), undoPixels = solidCanvas(kRed);
    for (auto _ : state) {
        copyBuffer(pixels, undoPixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);

// ---- brushes ------------------------------------------------------------------------------

void BM_CircleStamp(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite);
    const CircleStampDef def{.radius = state.range(0), .color = kRed, .additive = false};
    for (auto _ : state) {
        drawCircleStamp({pixels.data(), kW, kH}, kW / 2, kH / 2, def);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CircleStamp)->Arg(24)->Arg(512)->Arg(3840)->Unit(benchmark::kMicrosecond);

void BM_CircleStampAdditive(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite);
    const CircleStampDef def{.radius = state.range(0), .color = kRed, .additive = true};
    for (auto _ : state) {
        drawCircleStamp({pixels.data(), kW, kH}, kW / 2, kH / 2, def);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CircleStampAdditive)->Arg(24)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_CustomBrushBite64(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite), brush(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 900) brush[pixelIndex(x, y, 64) + 3] = 255;
    const CustomBrushDef def{.bytes = brush.data(),
                             .width = 64,
                             .height = 64,
                             .widthHalf = 32,
                             .texWidthMinusWidth = kW - 64,
                             .texHeightMinusHeight = kH - 64,
                             .useBrushAlpha = false,
                             .additive = false};
    for (auto _ : state) {
        drawCustomBrushStamp({pixels.data(), kW, kH}, 500, 500, def);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CustomBrushBite64)->Unit(benchmark::kMicrosecond);

void BM_LineOfStamps1000(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite);
    const CircleStampDef def{.radius = 24, .color = kRed, .additive = false};
    for (auto _ : state) {
        forEachLineStamp({10.0f, 400.0f}, {1010.0f, 700.0f}, 24, [&](long long x, long long y) {
            drawCircleStamp({pixels.data(), kW, kH}, x, y, def);
        });
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LineOfStamps1000)->Unit(benchmark::kMicrosecond);

// ---- fills: each pass fills the uniform canvas with the other of two colours ----------------

void BM_FloodFill(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite), lock;
    RegionWork work;
    bool toRed = true;
    for (auto _ : state) {
        const FillDef def{.paintColor = toRed ? kRed : kWhite};
        benchmark::DoNotOptimize(floodFill(FillKind::FloodFill, {pixels.data(), kW, kH}, {}, lock, 10, 10, def, work));
        toRed = !toRed;
    }
}
BENCHMARK(BM_FloodFill)->Unit(benchmark::kMicrosecond);

void BM_FloodFillWithTreshold(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite), lock;
    RegionWork work;
    bool toRed = true;
    for (auto _ : state) {
        const FillDef def{.paintColor = toRed ? kRed : kWhite, .paintThreshold = 128};
        benchmark::DoNotOptimize(
            floodFill(FillKind::FloodFillWithTreshold, {pixels.data(), kW, kH}, {}, lock, 10, 10, def, work));
        toRed = !toRed;
    }
}
BENCHMARK(BM_FloodFillWithTreshold)->Unit(benchmark::kMicrosecond);

void BM_LockArea(benchmark::State& state) {
    const auto kind = static_cast<LockKind>(state.range(0));
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite), mask = solidCanvas(kWhite), lock;
    RegionWork work;
    const FillDef def{.paintColor = kRed, .paintThreshold = 128};
    for (auto _ : state) {
        benchmark::DoNotOptimize(lockArea(kind, {pixels.data(), kW, kH}, mask, lock, 10, 10, def, work));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LockArea)
    ->ArgName(
        "kind")  // 0 LockAreaFill, 1 LockAreaFillMaskOnly, 2 LockMaskFillWithThreshold, 3 ...WithThresholdMaskOnly
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

#ifdef HAVE_OPENCV
// ---- OpenCV peers ---------------------------------------------------------------------------

void BM_CvFloodFill32S(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite);
    cv::Mat img(kH, kW, CV_32SC1, pixels.data());  // the RGBA buffer as one 32-bit channel
    std::int32_t red, white;
    std::memcpy(&red, &kRed, 4);
    std::memcpy(&white, &kWhite, 4);
    bool toRed = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cv::floodFill(img, cv::Point(10, 10), cv::Scalar(toRed ? red : white)));
        toRed = !toRed;
    }
}
BENCHMARK(BM_CvFloodFill32S)->Unit(benchmark::kMicrosecond);

void BM_CvFloodFillDiff128(benchmark::State& state) {
    cv::Mat img(kH, kW, CV_8UC3, cv::Scalar(255, 255, 255));
    bool toRed = true;
    const cv::Scalar diff(128, 128, 128);
    for (auto _ : state) {
        const cv::Scalar value = toRed ? cv::Scalar(255, 0, 0) : cv::Scalar(255, 255, 255);
        benchmark::DoNotOptimize(
            cv::floodFill(img, cv::Point(10, 10), value, nullptr, diff, diff, 4 | cv::FLOODFILL_FIXED_RANGE));
        toRed = !toRed;
    }
}
BENCHMARK(BM_CvFloodFillDiff128)->Unit(benchmark::kMicrosecond);

// Mask-only output, exact (range 0) on the 32-bit view and within 128 on a 3-channel copy; the
// mask is cleared each pass as the lock area clears its own.
void BM_CvFloodFillMaskOnly(benchmark::State& state) {
    const bool threshold = state.range(0) != 0;
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite);
    cv::Mat img32(kH, kW, CV_32SC1, pixels.data());
    cv::Mat img3(kH, kW, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::Mat mask(kH + 2, kW + 2, CV_8UC1);
    const cv::Scalar diff = threshold ? cv::Scalar(128, 128, 128) : cv::Scalar(0, 0, 0);
    const int flags = 4 | cv::FLOODFILL_MASK_ONLY | cv::FLOODFILL_FIXED_RANGE | (1 << 8);
    for (auto _ : state) {
        mask.setTo(0);
        benchmark::DoNotOptimize(
            cv::floodFill(threshold ? img3 : img32, mask, cv::Point(10, 10), cv::Scalar(), nullptr, diff, diff, flags));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CvFloodFillMaskOnly)->ArgName("threshold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CvFilledCircle(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite);
    cv::Mat img(kH, kW, CV_8UC4, pixels.data());
    const int r = static_cast<int>(state.range(0));
    for (auto _ : state) {
        cv::circle(img, cv::Point(kW / 2, kH / 2), r, cv::Scalar(255, 0, 0, 255), cv::FILLED, cv::LINE_8);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CvFilledCircle)->Arg(24)->Arg(512)->Unit(benchmark::kMicrosecond);
#endif

// ---- against their peers, in turn ------------------------------------------------------------

void BM_FillColorVsMemset(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kRed), other(kBytes);
    bool toRed = false;
    int value = 0;
    // Two colours whose channels differ: a fill of one byte value is a memset itself.
    bench::runPaired(
        state, [&] { fillColor(pixels, (toRed = !toRed) ? kRed : kBlue); },
        [&] { std::memset(other.data(), value++ & 0xFF, kBytes); });
}
BENCHMARK(BM_FillColorVsMemset)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CircleStamp3840VsMemset(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kWhite), other(kBytes);
    bool toRed = false;
    int value = 0;
    bench::runPaired(
        state,
        [&] {
            const CircleStampDef def{.radius = 3840, .color = (toRed = !toRed) ? kRed : kBlue, .additive = false};
            drawCircleStamp({pixels.data(), kW, kH}, kW / 2, kH / 2, def);
        },
        [&] { std::memset(other.data(), value++ & 0xFF, kBytes); });
}
BENCHMARK(BM_CircleStamp3840VsMemset)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The canvas component as the eating screen sets it up (undo on, cleared to a colour).
struct ClearingCanvas {
    engine::Engine engine;
    game::EatingPaint* paint = nullptr;

    ClearingCanvas() {
        engine.log().setEcho(false, false);
        engine.input().setScreenSize(kW, kH);
        engine.loadScene([&](engine::Scene& scene) {
            scene.createObject("Main Camera").addComponent<game::CanvasCamera>();
            auto& canvas = scene.createObject("Canvas");
            auto& surface = canvas.addComponent<game::CanvasSurface>();
            surface.material.name = "CanvasPaint";
            surface.material.textures["_MainTex"] = nullptr;
            paint = &canvas.addComponent<game::EatingPaint>();
            paint->undoEnabled = true;
        });
        engine.tick(1.0 / 60.0);
    }
};

void BM_ClearImageVsMemsetMemcpy(benchmark::State& state) {
    ClearingCanvas canvas;
    game::EatingPaint* paint = canvas.paint;
    if (!paint || paint->pixels.empty() || paint->undoPixels.size() != paint->pixels.size()) {
        state.SkipWithError("the canvas did not start with undo");
        return;
    }
    const std::size_t bytes = paint->pixels.size();  // the peer works on buffers of the same size
    std::vector<std::uint8_t> a(bytes), b(bytes);
    bool toRed = false;
    int value = 0;
    bench::runPaired(
        state,
        [&] {
            paint->clearColor = (toRed = !toRed) ? kRed : kBlue;
            paint->ClearImage();
        },
        [&] {
            std::memcpy(b.data(), a.data(), bytes);
            std::memset(a.data(), value++ & 0xFF, bytes);
        });
}
BENCHMARK(BM_ClearImageVsMemsetMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef HAVE_OPENCV
// The speckled canvas as OpenCV's images: the RGBA words as one 32-bit channel (exact
// matches), and its first three channels (matches within a range).
cv::Mat as8UC3(const std::vector<std::uint8_t>& rgba) {
    cv::Mat img(kH, kW, CV_8UC3);
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) std::memcpy(img.data + j, &rgba[i], 3);
    return img;
}

// range(0): 0 the exact fill against cv::floodFill on the 32-bit view; 1 the fill within 128
// against cv::floodFill with a fixed range of 128 on the 3-channel copy. Each pass paints the
// region the other colour, so every pass fills the same pixels.
void BM_FloodFillSpeckledVsCv(benchmark::State& state) {
    const bool threshold = state.range(0) != 0;
    std::vector<std::uint8_t> pixels = speckledCanvas(), lock, peerPixels = speckledCanvas();
    cv::Mat img32(kH, kW, CV_32SC1, peerPixels.data());
    cv::Mat img3 = as8UC3(peerPixels);
    std::int32_t red, white;
    std::memcpy(&red, &kRed, 4);
    std::memcpy(&white, &kWhite, 4);
    RegionWork work;
    bool toRed = false, peerToRed = false;
    const cv::Scalar diff(128, 128, 128);
    bench::runPaired(
        state,
        [&] {
            const FillDef def{.paintColor = (toRed = !toRed) ? kRed : kWhite, .paintThreshold = 128};
            const FillKind kind = threshold ? FillKind::FloodFillWithTreshold : FillKind::FloodFill;
            benchmark::DoNotOptimize(floodFill(kind, {pixels.data(), kW, kH}, {}, lock, 10, 10, def, work));
        },
        [&] {
            peerToRed = !peerToRed;
            if (threshold) {
                const cv::Scalar value = peerToRed ? cv::Scalar(255, 0, 0) : cv::Scalar(255, 255, 255);
                benchmark::DoNotOptimize(
                    cv::floodFill(img3, cv::Point(10, 10), value, nullptr, diff, diff, 4 | cv::FLOODFILL_FIXED_RANGE));
            } else {
                benchmark::DoNotOptimize(cv::floodFill(img32, cv::Point(10, 10), cv::Scalar(peerToRed ? red : white)));
            }
        });
}
BENCHMARK(BM_FloodFillSpeckledVsCv)
    ->ArgName("threshold")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Each lock-area kind against cv::floodFill writing only its mask (cleared each pass, as the
// lock area clears its own): exact for kinds 0 and 1, within 128 for kinds 2 and 3.
void BM_LockAreaSpeckledVsCv(benchmark::State& state) {
    const auto kind = static_cast<LockKind>(state.range(0));
    const bool threshold =
        kind == LockKind::LockMaskFillWithThreshold || kind == LockKind::LockAreaFillWithThresholdMaskOnly;
    std::vector<std::uint8_t> pixels = speckledCanvas(), mask = speckledCanvas(), lock;
    cv::Mat img32(kH, kW, CV_32SC1, pixels.data());
    cv::Mat img3 = as8UC3(pixels);
    cv::Mat cvMask(kH + 2, kW + 2, CV_8UC1);
    const cv::Scalar diff = threshold ? cv::Scalar(128, 128, 128) : cv::Scalar(0, 0, 0);
    const int flags = 4 | cv::FLOODFILL_MASK_ONLY | cv::FLOODFILL_FIXED_RANGE | (1 << 8);
    RegionWork work;
    const FillDef def{.paintColor = kRed, .paintThreshold = 128};
    bench::runPaired(
        state,
        [&] {
            benchmark::DoNotOptimize(lockArea(kind, {pixels.data(), kW, kH}, mask, lock, 10, 10, def, work));
        },
        [&] {
            cvMask.setTo(0);
            benchmark::DoNotOptimize(cv::floodFill(threshold ? img3 : img32, cvMask, cv::Point(10, 10), cv::Scalar(),
                                                   nullptr, diff, diff, flags));
        });
}
BENCHMARK(BM_LockAreaSpeckledVsCv)->ArgName("kind")->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
