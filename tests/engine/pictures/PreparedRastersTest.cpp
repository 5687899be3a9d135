// Rasters drawn ahead on worker threads (Pictures::prepare): the same pixels as drawn one at a
// time, found by the rasterise() calls that follow without drawing again, kept on disk as those
// calls would keep them, and a missing picture logged once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/pictures/Pictures.h"
#include "engine/pictures/RasterCache.h"

namespace {

namespace fs = std::filesystem;

// Compares rasters made in one go by prepare with rasters made singly by rasterise, in memory and
// on disk. Each comparison uses two engines, one that prepares and one that does not, so neither
// can borrow the other's results. needsDrawing shows what prepare has left ready, rasterise hands
// out the pixels, and a frame is run before the cache folder is read. An engine made here without
// a data path keeps its rasters in memory only.
std::unique_ptr<engine::Engine> engineWith(const fs::path& assets, const fs::path& data = {}) {
    auto e = std::make_unique<engine::Engine>(engine::EngineSettings{.dataDir = data, .assetsDir = assets});
    e->log().setEcho(false, false);
    return e;
}

// The game's own art: a full-screen background, a picture with text, a part of a picture and
// one picture at several sizes (drawn by one worker in turn).
TEST(PreparedRasters, MatchTheRastersDrawnOneAtATime) {
    const fs::path assets = fs::path(CUPCAKE_SOURCE_DIR) / "assets";
    const std::vector<ui::RasterRequest> requests{
        {"menu/background", 1024, 768},
        {"menu/title", 496, 376},
        {"flavors/label_lemon", 180, 60},
        {"menu/background", 300, 200, ui::PictureArea{100, 50, 600, 400}},
        {"menu/play", 220, 220},
        {"menu/play", 97, 97, std::nullopt, ui::RasterKeeping::Passing},
        {"menu/play", 220, 220, std::nullopt, ui::RasterKeeping::Passing},  // the same raster again
    };
    auto alone = engineWith(assets);
    auto together = engineWith(assets);
    together->get<ui::Pictures>().prepare(requests);
    // This has to come before the first rasterise on this engine, since that call would draw
    // whatever was not ready and hide the gap.
    for (const ui::RasterRequest& r : requests)
        EXPECT_FALSE(together->get<ui::Pictures>().needsDrawing(r.resourcePath, r.width, r.height, r.area, r.keeping));
    for (const ui::RasterRequest& r : requests) {
        SCOPED_TRACE(r.resourcePath + " " + std::to_string(r.width) + "x" + std::to_string(r.height));
        const auto one = alone->get<ui::Pictures>().rasterise(r.resourcePath, r.width, r.height,
                                                              ui::RasterLayout::Upload, r.area, r.keeping);
        const auto prepared = together->get<ui::Pictures>().rasterise(r.resourcePath, r.width, r.height,
                                                                      ui::RasterLayout::Upload, r.area, r.keeping);
        ASSERT_TRUE(one && prepared && one->argb && prepared->argb);
        // The count is in pixels, one 32-bit value each, so 1024x768 compares 786432 values. The
        // cast makes the product a size_t and not an int.
        const std::size_t count = static_cast<std::size_t>(r.width) * r.height;
        EXPECT_TRUE(std::equal(one->argb.get(), one->argb.get() + count, prepared->argb.get()));
        EXPECT_EQ(prepared->opaque, one->opaque);
    }
    EXPECT_FALSE(together->log().contains("Picture", engine::LogLevel::Warning));
}

// Gives each test an empty scratch root with one picture in it, and removes the root afterwards.
// Data folders are chosen by the tests below this root, so several engines can keep separate
// caches.
class PreparedRastersOnDisk : public ::testing::Test {
protected:
    PreparedRastersOnDisk() {
        root_ = fs::temp_directory_path() / ("cupcake-prepared-rasters-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "art");
        // One colour over the whole picture, with no transparent part, is what lets a test expect
        // the raster to be marked both opaque and uniform.
        std::ofstream(root_ / "assets" / "art" / "flag.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#f00"/></svg>)";
    }
    ~PreparedRastersOnDisk() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(PreparedRastersOnDisk, AreFoundWithoutDrawingAgainAndKeptAsAsked) {
    auto e = engineWith(root_ / "assets", root_ / "data");
    auto& pictures = e->get<ui::Pictures>();
    // The missing picture is asked for at two sizes so that the log count below shows one message
    // for the picture and not one for each size.
    pictures.prepare({{"art/flag", 40, 20},
                      {"art/flag", 80, 40, std::nullopt, ui::RasterKeeping::Passing},
                      {"art/missing", 10, 10},
                      {"art/missing", 20, 20}});
    EXPECT_FALSE(pictures.needsDrawing("art/flag", 40, 20));
    // 30x30 was not among the requests: the answer comes from the path being known as missing,
    // whatever the size.
    EXPECT_FALSE(pictures.needsDrawing("art/missing", 30, 30)) << "known to be missing";
    // One pixel wider than the prepared 40x20 is a different raster, so a near match does not
    // count as ready.
    EXPECT_TRUE(pictures.needsDrawing("art/flag", 41, 20));
    const auto kept = pictures.rasterise("art/flag", 40, 20, ui::RasterLayout::Upload);
    const auto passing =
        pictures.rasterise("art/flag", 80, 40, ui::RasterLayout::Upload, std::nullopt, ui::RasterKeeping::Passing);
    ASSERT_TRUE(kept && passing && kept->argb);
    EXPECT_EQ(kept->argb.get()[0], 0xFFFF0000u);
    EXPECT_TRUE(kept->opaque && kept->uniform);
    EXPECT_FALSE(pictures.rasterise("art/missing", 10, 10));
    EXPECT_EQ(e->log().count("Picture not found: art/missing"), 1u);

    // The frame gives the engine its chance to write. Only after it does the absence of the 80x40
    // entry say anything.
    e->runFrames(1);
    const ui::RasterCache cache(root_ / "data" / "raster-cache", e->log());
    EXPECT_TRUE(fs::exists(cache.entryFile("art/flag", 40, 20)));
    EXPECT_FALSE(fs::exists(cache.entryFile("art/flag", 80, 40))) << "a passing size is never kept";
}

// Reads a file whole and without newline translation. A file that cannot be opened gives an empty
// string and no error, so a caller has to check the size before it compares two results.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The workers write the entries themselves: the same files as rasterise() leaves for its frame's
// end, and a folder that cannot be written is logged once while the art still comes.
TEST_F(PreparedRastersOnDisk, AreWrittenAsRastersDrawnOneAtATimeAre) {
    const std::vector<ui::RasterRequest> requests{{"art/flag", 40, 20}, {"art/flag", 30, 15}};
    auto ahead = engineWith(root_ / "assets", root_ / "ahead");
    ahead->get<ui::Pictures>().prepare(requests);
    auto alone = engineWith(root_ / "assets", root_ / "alone");
    for (const ui::RasterRequest& r : requests) {
        ASSERT_TRUE(ahead->get<ui::Pictures>().rasterise(r.resourcePath, r.width, r.height, ui::RasterLayout::Upload));
        ASSERT_TRUE(alone->get<ui::Pictures>().rasterise(r.resourcePath, r.width, r.height, ui::RasterLayout::Upload));
    }
    ahead->runFrames(1);
    alone->runFrames(1);
    // This cache object serves only to work out the file name of an entry; the bytes are read
    // directly from the files.
    const ui::RasterCache names(root_ / "ahead" / "raster-cache", ahead->log());
    for (const ui::RasterRequest& r : requests) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        const fs::path entry = names.entryFile(r.resourcePath, r.width, r.height);
        const std::string written = bytesOf(entry);
        // An entry is larger than its bare pixels, which are 3200 bytes for 40x20 and 1800 for
        // 30x15. The check also rules out two unreadable files comparing equal as empty strings.
        EXPECT_GT(written.size(), static_cast<std::size_t>(r.width) * r.height * 4);
        // The same file name is looked up under the other data folder, so the test also holds the
        // name to be independent of where the cache lies.
        EXPECT_EQ(written, bytesOf(root_ / "alone" / "raster-cache" / entry.filename()));
    }

    fs::create_directories(root_ / "blocked");
    // A plain file with the folder's name makes the folder impossible to create. Unlike removed
    // write permission, this also holds when the tests run as root.
    std::ofstream(root_ / "blocked" / "raster-cache") << "in the way";
    auto blocked = engineWith(root_ / "assets", root_ / "blocked");
    auto& pictures = blocked->get<ui::Pictures>();
    pictures.prepare(requests);
    // A second batch meets the same obstacle again, and the count at the end shows that the
    // message is not repeated.
    pictures.prepare({{"art/flag", 20, 10}});
    const auto image = pictures.rasterise("art/flag", 20, 10, ui::RasterLayout::Upload);
    ASSERT_TRUE(image && image->argb);
    EXPECT_EQ(image->argb.get()[0], 0xFFFF0000u);
    blocked->runFrames(2);
    EXPECT_EQ(blocked->log().count("Raster cache:"), 1u);
}

}  // namespace
