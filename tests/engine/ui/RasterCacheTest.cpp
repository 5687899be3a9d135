// The disk cache of rasterised art: a second start draws from it, a changed SVG or a damaged
// entry is drawn afresh and written again, a folder that cannot be written costs one log line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/ui/Pictures.h"
#include "engine/ui/RasterCache.h"

namespace {

namespace fs = std::filesystem;

// This text and kBlueSvg have the same number of bytes, as only the colour digits differ.
// Exchanging them leaves the file size unchanged, which the test of a changed SVG depends on.
const char* kRedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="40" height="20" fill="#ff0000"/>
</svg>
)";
const char* kBlueSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="40" height="20" fill="#0000ff"/>
</svg>
)";

// Replaces the whole file. Binary mode keeps the bytes exactly as given, which the damaged cache
// entries need, and the stream closes on return, so the next reader sees all of them.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class RasterCacheTest : public ::testing::Test {
protected:
    RasterCacheTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. The folder is cleared first in case an earlier process with the same id left
        // one behind.
        root_ = fs::temp_directory_path() / ("cupcake-raster-cache-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "art");
        fs::create_directories(root_ / "data");
        svg_ = root_ / "assets" / "art" / "flag.svg";
        writeFile(svg_, kRedSvg);
    }
    ~RasterCacheTest() override { fs::remove_all(root_); }

    engine::EngineSettings settings(const fs::path& dataDir) {
        return engine::EngineSettings{.dataDir = dataDir, .assetsDir = root_ / "assets"};
    }
    // Has to name the folder the engine itself uses under its data folder, because the tests open
    // it with a RasterCache of their own to look at what the engine wrote.
    fs::path cacheDir() const { return root_ / "data" / "raster-cache"; }
    // One start of the game: a fresh engine rasterises the flag and ends its frame.
    std::optional<ui::RasterImage> start(const fs::path& dataDir, engine::Log** log = nullptr) {
        // The previous engine goes first, so nothing it held in memory can help the new one. This
        // also ends the life of its log: a pointer handed out through the log parameter is good
        // only until the next start.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(settings(dataDir));
        engine_->log().setEcho(false, false);
        if (log) *log = &engine_->log();
        auto image = engine_->get<ui::Pictures>().rasterise("art/flag", 40, 20);
        // rasterise alone does not write the entry; it reaches the disk at the end of a frame.
        // Without this line the cache tests would find no file.
        engine_->runFrames(1);
        return image;
    }
    // Rows follow each other with four bytes per pixel. In an image 40 wide, pixel (5, 5) starts
    // at byte (5 * 40 + 5) * 4 = 820. The caller must keep x and y inside the image.
    static std::array<int, 4> pixel(const ui::RasterImage& image, int x, int y) {
        const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    fs::path root_, svg_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(RasterCacheTest, ASecondStartDrawsFromTheCacheWithoutTheSvg) {
    const auto first = start(root_ / "data");
    ASSERT_TRUE(first);
    EXPECT_EQ(pixel(*first, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    ui::RasterCache cache(cacheDir(), engine_->log());
    ASSERT_TRUE(fs::exists(cache.entryFile("art/flag", 40, 20))) << "written at the end of the frame";

    // Unreadable art of the same size and time: only the cache can still show the flag.
    const auto time = fs::last_write_time(svg_);
    writeFile(svg_, std::string(fs::file_size(svg_), '#'));
    fs::last_write_time(svg_, time);
    const auto second = start(root_ / "data");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rgba, first->rgba);
    EXPECT_FALSE(engine_->log().contains("Picture not found", engine::LogLevel::Warning));
}

TEST_F(RasterCacheTest, AChangedSvgIsDrawnAfreshAndItsEntryRewritten) {
    ASSERT_TRUE(start(root_ / "data"));
    writeFile(svg_, kBlueSvg);  // the same size: only the time tells
    // Both writes may fall within one tick of the file clock, so the time is moved by a clear five
    // seconds.
    fs::last_write_time(svg_, fs::last_write_time(svg_) + std::chrono::seconds(5));

    const auto changed = start(root_ / "data");
    ASSERT_TRUE(changed);
    EXPECT_EQ(pixel(*changed, 5, 5), (std::array<int, 4>{0, 0, 255, 255}));
    ui::RasterCache cache(cacheDir(), engine_->log());
    // find is given the SVG as it is now, so a hit means that the entry was stamped with the new
    // file's time and not just left over.
    const auto kept = cache.find("art/flag", svg_, 40, 20);
    ASSERT_TRUE(kept) << "the entry was written again for the new file";
    EXPECT_EQ(kept->rgba, changed->rgba);
    EXPECT_FALSE(cache.find("art/flag", svg_, 40, 21)) << "another pixel size is another entry";
}

TEST_F(RasterCacheTest, DamagedEntriesAreIgnoredAndWrittenAgain) {
    const auto good = start(root_ / "data");
    ASSERT_TRUE(good);
    const fs::path entry = ui::RasterCache(cacheDir(), engine_->log()).entryFile("art/flag", 40, 20);
    std::string bytes;
    {
        std::ifstream in(entry, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The pixels take 40 * 20 * 4 = 3200 bytes and the entry holds more than that, so there is a
    // header to damage as well as pixels.
    ASSERT_GT(bytes.size(), good->rgba.size());
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = bytes, badMagic = bytes;
    // Changes one bit and leaves the length as it was, so checking the size is not enough to
    // notice it.
    flipped[bytes.size() - 17] ^= 0x40;
    badMagic[0] = 'X';
    const Damage damages[] = {{"empty", ""},
                              {"truncated", bytes.substr(0, bytes.size() - 1)},
                              {"header only", bytes.substr(0, 40)},
                              {"a pixel byte flipped", flipped},
                              {"not an entry", badMagic},
                              {"longer", bytes + "x"}};
    // Each round writes its own damage over the entry the last round repaired, so the rounds do
    // not depend on each other. The order inside matters: find must refuse the entry before start
    // gets the chance to write a good one.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        writeFile(entry, d.bytes);
        ui::RasterCache cache(cacheDir(), engine_->log());
        EXPECT_FALSE(cache.find("art/flag", svg_, 40, 20));
        const auto drawn = start(root_ / "data");
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->rgba, good->rgba);
        const auto again = ui::RasterCache(cacheDir(), engine_->log()).find("art/flag", svg_, 40, 20);
        ASSERT_TRUE(again) << "written again";
        EXPECT_EQ(again->rgba, good->rgba);
    }
}

TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenIsLoggedOnceAndTheArtStillDraws) {
    // A file where the cache folder would be: it can be neither made nor written (even as root).
    writeFile(root_ / "data" / "raster-cache", "in the way");
    engine::Log* log = nullptr;
    const auto image = start(root_ / "data", &log);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixel(*image, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    auto& pictures = engine_->get<ui::Pictures>();
    // Another pixel size needs another entry, so this gives the cache a second reason to write and
    // fail. The count below must still be one.
    EXPECT_TRUE(pictures.rasterise("art/flag", 30, 15));
    engine_->runFrames(2);
    EXPECT_EQ(log->count("Raster cache:"), 1u);
    EXPECT_TRUE(log->contains("Raster cache:", engine::LogLevel::Warning));
}

TEST_F(RasterCacheTest, TheFolderIsKeptUnderItsBoundNewestFirst) {
    engine::Log log;
    log.setEcho(false, false);
    ui::RasterImage image{.width = 32, .height = 32, .rgba = std::vector<std::uint8_t>(32 * 32 * 4, 7)};
    // One image is 32 * 32 * 4 = 4096 bytes, so the bound is 13288: enough for three images with
    // 1000 bytes to spare for headers, too little for a fourth.
    ui::RasterCache cache(cacheDir(), log, 3 * image.rgba.size() + 1000);
    int age = 50;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        cache.put(name, svg_, image);
        // No engine runs here to end a frame, so each entry is written out by hand. The file must
        // exist before its time can be changed below.
        cache.flush();
        // Entries written within one tick of a coarse file clock would tie: date them apart.
        const auto file = cache.entryFile(name, 32, 32);
        // Entry a is dated 50 seconds back, b 40, and so on to e at 10, while f keeps its real
        // time. That makes a and b the oldest, the ones that have to go when room is needed.
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(age));
        age -= 10;
    }
    cache.put("f", svg_, image);
    cache.flush();
    std::uintmax_t total = 0;
    // Counts whole files, headers included, since the bound is on what the folder takes up and not
    // on pixels alone.
    for (const auto& e : fs::directory_iterator(cacheDir())) total += e.file_size();
    EXPECT_LE(total, 3 * image.rgba.size() + 1000);
    EXPECT_TRUE(cache.find("f", svg_, 32, 32));
    EXPECT_FALSE(cache.find("a", svg_, 32, 32));
    EXPECT_FALSE(cache.find("b", svg_, 32, 32));
    EXPECT_FALSE(log.contains("Raster cache:", engine::LogLevel::Warning));
}

TEST_F(RasterCacheTest, WithoutADataFolderNothingIsWritten) {
    // An empty data folder path turns the disk cache off, and the art must still be drawn.
    ASSERT_TRUE(start({}));
    EXPECT_FALSE(fs::exists(cacheDir()));
}

}  // namespace
