// Shots captured as the frame is held in memory and written on the writer's thread: the same
// pixels as a shot written directly, every shot on disk once the writer is done, failures
// reported for the shot they belong to.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/ShotWriter.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

// A headless game whose frames show a band that moves and changes colour every frame, in a
// colour whose four channels all differ (alpha included), so a swapped channel or a flipped
// row shows.
struct BandedFrames {
    Engine engine;
    HeadlessPlatform* platform = nullptr;
    int frame = 0;

    BandedFrames(int width, int height) {
        auto p = std::make_unique<HeadlessPlatform>(width, height);
        platform = p.get();
        engine.setPlatform(std::move(p));
        EXPECT_TRUE(platform->enableRendering()) << platform->renderError();
        platform->setFrameRenderer([this](Engine&) {
            SDL_Renderer* r = platform->renderer();
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            const auto n = static_cast<Uint8>(frame * 37);
            SDL_SetRenderDrawColor(r, n, static_cast<Uint8>(200 - n / 2), 40, static_cast<Uint8>(90 + n / 3));
            const SDL_Rect band{0, (frame * 7) % platform->screenHeight(), platform->screenWidth(), 9};
            SDL_RenderFillRect(r, &band);
            SDL_SetRenderDrawColor(r, 10, 20, 250, 128);
            const SDL_Rect corner{0, 0, platform->screenWidth() / 3, 5};
            SDL_RenderFillRect(r, &corner);
        });
    }
    void nextFrame() {
        ++frame;
        engine.runFrames(1);
    }
};

// The file's pixels as R, G, B, A bytes, top row first; empty when it cannot be read.
std::vector<Uint8> decoded(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    std::vector<Uint8> out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace

TEST(ShotCapture, TheFrameInMemoryIsCopiedAsTheConvertedReadBackHasIt) {
    BandedFrames game(61, 37);  // an odd width: rows that are not a multiple of 8 pixels
    game.nextFrame();
    FrameRows fast, converted;
    ASSERT_TRUE(game.platform->captureFrameRows(fast));
    ASSERT_TRUE(game.platform->Platform::captureFrameRows(converted));  // from captureScreen()
    EXPECT_EQ(fast.order, FrameRows::Order::Bgra);
    ASSERT_EQ(converted.order, FrameRows::Order::Rgba);
    ASSERT_EQ(fast.width, 61);
    ASSERT_EQ(fast.height, 37);
    ASSERT_EQ(fast.bytes.size(), converted.bytes.size());
    for (std::size_t i = 0; i < fast.bytes.size(); i += 4) {
        const Uint8 asRgba[4] = {fast.bytes[i + 2], fast.bytes[i + 1], fast.bytes[i], fast.bytes[i + 3]};
        ASSERT_TRUE(std::equal(asRgba, asRgba + 4, converted.bytes.begin() + static_cast<std::ptrdiff_t>(i)))
            << "pixel " << i / 4;
    }
}

TEST(ShotCapture, LentRowsStayAsTheyWereUntilGivenBackAndTheNextFrameWaitsForThem) {
    BandedFrames game(64, 48);
    game.nextFrame();
    FrameRows lent;
    ASSERT_TRUE(game.platform->lendFrameRows(lent));
    ASSERT_NE(lent.lent, nullptr);
    EXPECT_TRUE(lent.bytes.empty());  // no copy was made
    FrameRows copied;
    ASSERT_TRUE(game.platform->captureFrameRows(copied));  // reading does not wait
    ASSERT_EQ(lent.size(), copied.bytes.size());
    std::atomic<bool> drawn{false};
    std::thread next([&] {
        game.nextFrame();  // draws a moved band: must wait for the rows
        drawn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(std::equal(copied.bytes.begin(), copied.bytes.end(), lent.data()));
    lent.giveBack();
    next.join();
    EXPECT_TRUE(drawn);
    FrameRows after;
    ASSERT_TRUE(game.platform->captureFrameRows(after));
    EXPECT_NE(after.bytes, copied.bytes);
}

// Shots copied into the writer's buffers and shots lent by the platform.
class ShotWriterRows : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(CopiedAndLent, ShotWriterRows, ::testing::Values(false, true));

TEST_P(ShotWriterRows, ShotsHaveThePixelsOfShotsWrittenDirectlyAndAreAllOnDiskInTheirOrder) {
    const bool lend = GetParam();
    const tests::ScratchFolder scratch("cupcake-shots");
    const auto& dir = scratch.path();
    BandedFrames game(200, 120);
    std::vector<std::vector<Uint8>> direct;
    std::vector<ShotWriter::Outcome> outcomes;
    {
        ShotWriter writer;  // one shot waits at most: the later ones wait for the writer
        for (int i = 0; i < 5; ++i) {
            game.nextFrame();
            const auto screen = game.platform->captureScreen();
            ASSERT_TRUE(screen);
            std::string error;
            const auto file = dir / ("direct-" + std::to_string(i) + ".png");
            ASSERT_TRUE(writePNG(*screen, file, &error)) << error;
            direct.push_back(decoded(file));
            FrameRows rows = writer.nextBuffer();
            ASSERT_TRUE(lend ? game.platform->lendFrameRows(rows) : game.platform->captureFrameRows(rows));
            EXPECT_EQ(rows.lent != nullptr, lend);
            writer.write(std::move(rows), dir / ("shot-" + std::to_string(i) + ".png"));
            for (auto& o : writer.finished()) outcomes.push_back(std::move(o));
        }
    }  // the writer's end writes what is left
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto shot = decoded(dir / ("shot-" + std::to_string(i) + ".png"));
        ASSERT_FALSE(shot.empty());
        EXPECT_TRUE(shot == direct[static_cast<std::size_t>(i)]);
    }
    EXPECT_NE(direct[0], direct[1]);  // the frames differ, so a shot of the wrong frame shows
    ASSERT_LE(outcomes.size(), 5u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].file, dir / ("shot-" + std::to_string(i) + ".png"));
        EXPECT_TRUE(outcomes[i].written()) << outcomes[i].error;
    }
}

TEST(ShotWriter, AShotThatCannotBeWrittenSaysWhyAndTheNextIsWritten) {
    const tests::ScratchFolder scratch("cupcake-shots");
    const auto& dir = scratch.path();
    BandedFrames game(40, 30);
    ShotWriter writer;
    game.nextFrame();
    FrameRows rows = writer.nextBuffer();
    ASSERT_TRUE(game.platform->captureFrameRows(rows));
    writer.write(std::move(rows), dir / "missing-folder" / "lost.png");
    writer.write(FrameRows{}, dir / "empty.png");
    rows = writer.nextBuffer();
    ASSERT_TRUE(game.platform->captureFrameRows(rows));
    writer.write(std::move(rows), dir / "kept.png");
    writer.finish();
    const auto outcomes = writer.finished();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_NE(outcomes[0].error.find("lost.png"), std::string::npos) << outcomes[0].error;
    EXPECT_EQ(outcomes[1].error, "no pixels to write");
    EXPECT_TRUE(outcomes[2].written()) << outcomes[2].error;
    EXPECT_FALSE(decoded(dir / "kept.png").empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    // A written shot's buffer comes back for the next capture: no new frame-sized allocation.
    EXPECT_GE(writer.nextBuffer().bytes.capacity(), 40u * 30u * 4u);
}
