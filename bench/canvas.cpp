// The eating canvas on a 1020 x 1920 picture, with its peers measured in the same run: OpenCV's
// flood fill and filled circle (when built with OpenCV), and a memcpy of the whole canvas.
// Compare each canvas figure with the peer named in the same group:
//   BM_FloodFill               / BM_CvFloodFill32S          (target: at most 0.5)
//   BM_FloodFillWithTreshold   / BM_CvFloodFillDiff128      (target: at most 1)
//   BM_LockArea kinds 0, 1     / BM_CvFloodFillMaskOnly/0   (exact; target: at most 1)
//   BM_LockArea kinds 2, 3     / BM_CvFloodFillMaskOnly/1   (threshold 128; at most 1)
//   BM_CircleStamp/24, /512    / BM_CvFilledCircle/24, /512 (at most 1)
//   BM_CircleStamp/3840        / BM_MemcpyCanvas            (at most 2)
//   BM_Undo, BM_ClearImage     / BM_MemcpyCanvas            (at most 1.5)
// Run: scripts/bench canvas, or build the target bench_canvas and run build/<dir>/bench/bench_canvas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/eating/BrushStamp.h"
#include "game/eating/CanvasBuffers.h"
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
constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

std::vector<std::uint8_t> solidCanvas(Color32 c) {
    std::vector<std::uint8_t> b(kBytes);
    fillColor(b, c);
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

void BM_ClearImage(benchmark::State& state) {
    std::vector<std::uint8_t> pixels = solidCanvas(kRed);
    for (auto _ : state) {
        fillColor(pixels, kWhite);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearImage)->Unit(benchmark::kMicrosecond);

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
    const CustomBrushDef def{.bytes = brush.data(), .width = 64, .height = 64, .widthHalf = 32,
                             .texWidthMinusWidth = kW - 64, .texHeightMinusHeight = kH - 64,
                             .useBrushAlpha = false, .additive = false};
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
        forEachLineStamp({10.0f, 400.0f}, {1010.0f, 700.0f}, 24,
                         [&](long long x, long long y) { drawCircleStamp({pixels.data(), kW, kH}, x, y, def); });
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
    ->ArgName("kind")  // 0 LockAreaFill, 1 LockAreaFillMaskOnly, 2 LockMaskFillWithThreshold, 3 ...WithThresholdMaskOnly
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

}  // namespace
