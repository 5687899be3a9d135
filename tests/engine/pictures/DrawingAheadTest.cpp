// Rasters drawn ahead of need (Pictures::drawAhead): the queue hands a raster to the frame that
// asks for it, waiting only for one being drawn; what is drawn ahead is kept on disk as the
// frame's own drawing would be, a missing picture is logged once, and an engine that ends with
// drawings in progress leaves only whole entries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/pictures/DrawingAhead.h"
#include "engine/pictures/Pictures.h"
#include "engine/pictures/RasterCache.h"

namespace {

namespace fs = std::filesystem;

// Checks the drawing queue first on its own, with a drawing function the test can hold up, and
// then through an engine that has a scratch assets folder. Requests go in through add or drawAhead
// and are drawn in the background, and the caller either claims a raster by key and size or waits
// until nothing is left. The disk tests then open the same cache folder with a second RasterCache,
// so they judge the entries as written and not what the engine still holds in memory.
ui::DrawingAhead::Job job(const std::string& key) { return {ui::RasterRequest{key, 1, 1}, key}; }

TEST(DrawingAhead, AClaimWaitsForTheDrawingInProgressAndTakesBackWhatIsQueued) {
    // started reports that the slow drawing has begun and released holds it there. The test counts
    // on "queued" staying untouched for as long as "slow" is held.
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex drawnMutex;
    std::vector<std::string> drawn;
    ui::DrawingAhead ahead(
        [&](const ui::DrawingAhead::Job& j) {
            if (j.key == "slow") {
                started.set_value();
                released.wait();
            }
            const std::lock_guard lock(drawnMutex);
            drawn.push_back(j.key);
            ui::DrawnAhead result;
            result.image = ui::RasterImage{.width = 1, .height = 1};
            return result;
        },
        1);
    ahead.add(job("slow"));
    ahead.add(job("queued"));
    // Without this wait the claim of "slow" below could find it still in the queue and take it
    // back, and the wait for a drawing in progress would not be tested.
    started.get_future().wait();
    EXPECT_FALSE(ahead.claim("queued", 1, 1)) << "still queued: the caller draws it";
    // The release has to come from another thread, because the claim below blocks this one until
    // the drawing ends. The short sleep gives that claim time to start waiting.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    const auto slow = ahead.claim("slow", 1, 1);
    later.join();
    ASSERT_TRUE(slow && slow->image);
    EXPECT_EQ(slow->job.key, "slow");
    ahead.waitUntilIdle();
    EXPECT_EQ(drawn, std::vector<std::string>{"slow"}) << "what was taken back is never drawn";
    EXPECT_TRUE(ahead.takeFinished().empty()) << "the claimed result is not handed out twice";
    EXPECT_FALSE(ahead.claim("never asked", 1, 1));
}

class DrawingAheadOnDisk : public ::testing::Test {
protected:
    DrawingAheadOnDisk() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders, and remove_all clears what an earlier process with the same id may have left.
        root_ = fs::temp_directory_path() / ("cupcake-drawing-ahead-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "art");
        // Two halves of different colours let a single pixel tell which part was drawn. The stream
        // is a temporary, so the file is flushed and closed at the end of this statement, before
        // an engine can read it.
        std::ofstream(root_ / "assets" / "art" / "flag.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="20" height="20" fill="#f00"/><rect x="20" width="20" height="20" fill="#00f"/></svg>)";
    }
    ~DrawingAheadOnDisk() override { fs::remove_all(root_); }
    std::unique_ptr<engine::Engine> engineWith(const fs::path& data) {
        auto e =
            std::make_unique<engine::Engine>(engine::EngineSettings{.dataDir = data, .assetsDir = root_ / "assets"});
        e->log().setEcho(false, false);
        return e;
    }
    fs::path cacheDir() const { return root_ / "data" / "raster-cache"; }
    fs::path root_;
};

TEST_F(DrawingAheadOnDisk, RastersAreKeptOnDiskAndTakenByTheFrameThatAsks) {
    auto e = engineWith(root_ / "data");
    auto& pictures = e->get<ui::Pictures>();
    const ui::PictureArea right{20, 0, 20, 20};
    pictures.drawAhead({{"art/flag", 40, 20},
                        {"art/flag", 10, 10, right},
                        {"art/flag", 80, 40, std::nullopt, ui::RasterKeeping::Passing},
                        {"art/missing", 10, 10}});
    // Asked for at once: queued, being drawn or drawn, it comes with the pixels asked for.
    const auto now = pictures.rasterise("art/flag", 10, 10, ui::RasterLayout::Upload, right);
    ASSERT_TRUE(now && now->argb);
    // The value reads as alpha, red, green, blue from the top byte down, so this is opaque blue.
    // The left half would give 0xFFFF0000.
    EXPECT_EQ(now->argb.get()[0], 0xFF0000FFu) << "the right half: blue";
    pictures.finishDrawingAhead();
    EXPECT_FALSE(pictures.needsDrawing("art/flag", 40, 20)) << "drawn ahead, then found";
    EXPECT_FALSE(pictures.rasterise("art/missing", 10, 10));
    EXPECT_EQ(e->log().count("Picture not found: art/missing"), 1u);
    // The raster that rasterise handed out may be written only at the end of a frame, so one frame
    // runs before the folder is examined.
    e->runFrames(1);

    ui::RasterCache cache(cacheDir(), e->log());
    const auto drawnAhead = cache.find("art/flag", root_ / "assets" / "art" / "flag.svg", 40, 20);
    ASSERT_TRUE(drawnAhead);
    EXPECT_EQ(drawnAhead->rgba[0], 255) << "red on the left";
    // 40 * 4 - 2 is 158, which is 39 * 4 + 2: the blue byte of the last pixel in the first row.
    EXPECT_EQ(drawnAhead->rgba[40 * 4 - 2], 255) << "blue on the right";
    EXPECT_TRUE(fs::exists(cache.entryFile(ui::rasterKey("art/flag", right), 10, 10)));
    EXPECT_FALSE(fs::exists(cache.entryFile("art/flag", 80, 40))) << "a passing size is not drawn ahead";
    EXPECT_FALSE(e->log().contains("Raster cache", engine::LogLevel::Warning));
}

TEST_F(DrawingAheadOnDisk, NothingIsDrawnAheadWithoutADataFolder) {
    auto e = engineWith({});
    auto& pictures = e->get<ui::Pictures>();
    pictures.drawAhead({{"art/flag", 40, 20}});
    pictures.finishDrawingAhead();
    EXPECT_TRUE(pictures.needsDrawing("art/flag", 40, 20));
}

// The engine ends while many drawings wait or are in progress: the queue is dropped, the
// drawings in progress end and are written; every entry on disk is whole.
TEST_F(DrawingAheadOnDisk, AnEngineEndingMidwayLeavesOnlyWholeEntries) {
    // Forty sizes, from 100x50 to 139x69, each a raster of its own, so that work is likely to be
    // left when the engine ends.
    std::vector<ui::RasterRequest> many;
    for (int w = 100; w < 140; ++w) many.push_back({"art/flag", w, w / 2});
    // The engine is a temporary and is destroyed at the end of this statement, right after
    // drawAhead returns.
    engineWith(root_ / "data")->get<ui::Pictures>().drawAhead(many);
    auto e = engineWith(root_ / "data");
    ui::RasterCache cache(cacheDir(), e->log());
    for (const ui::RasterRequest& r : many) {
        // A size that was dropped from the queue has no entry, which is allowed. Only an entry
        // that exists has to be readable.
        if (!fs::exists(cache.entryFile("art/flag", r.width, r.height))) continue;
        EXPECT_TRUE(cache.find("art/flag", root_ / "assets" / "art" / "flag.svg", r.width, r.height));
    }
    EXPECT_FALSE(e->log().contains("damaged", engine::LogLevel::Warning));
}

}  // namespace
