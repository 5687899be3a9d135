// The gallery's files: what a save writes, what is kept, and what a cut-short save or a
// broken file leaves the player to see.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "game/gallery/GalleryStore.h"

namespace {

namespace fs = std::filesystem;
using game::GalleryEntry;
using game::GalleryStore;

struct GalleryFolder : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("gallery-test-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path folder = root / "gallery";
    engine::Log log;
    GalleryStore store{folder, &log};

    void SetUp() override { fs::remove_all(root); }
    void TearDown() override { fs::remove_all(root); }

    // A picture unlike any other of the test: a gradient, some see-through pixels (bites) and
    // `seed` in its first pixel.
    static engine::Texture picture(int seed, int width = 37, int height = 23) {
        engine::Texture t(width, height);
        auto& p = t.pixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* q = p.data() + 4 * (static_cast<std::size_t>(y) * width + x);
                q[0] = static_cast<std::uint8_t>(x * 7 + seed);
                q[1] = static_cast<std::uint8_t>(y * 11);
                q[2] = static_cast<std::uint8_t>(seed * 3);
                q[3] = (x + y) % 5 == 0 ? 0 : 255;
                if (q[3] == 0) q[0] = q[1] = q[2] = 0;
            }
        p[0] = static_cast<std::uint8_t>(seed);
        return t;
    }

    void touch(const std::string& name, const std::string& content = "not a picture") {
        fs::create_directories(folder);
        std::ofstream(folder / name) << content;
    }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(GalleryFolder, SavedPictureDecodesToTheCanvasPixelsWithASmallThumbnail) {
    const engine::Texture canvas = picture(9, 700, 300);
    std::string why;
    ASSERT_TRUE(store.save(canvas, &why)) << why;

    const auto entries = store.newest();
    ASSERT_EQ(entries.size(), 1u);
    engine::TexturePtr back = store.loadPicture(entries[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 700);
    EXPECT_EQ(back->height(), 300);
    EXPECT_EQ(back->pixels(), canvas.pixels());  // every byte, the see-through bites included

    engine::TexturePtr thumbnail = store.loadThumbnail(entries[0]);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), GalleryStore::kThumbnailWidth);
    EXPECT_EQ(thumbnail->height(), 103);  // the picture's shape kept
    EXPECT_EQ(files(), (std::set<std::string>{"cupcake-000000001.png", "cupcake-000000001-thumb.png"}));
}

// A picture saved from a 1920x1080 or 4K window is taller or wider than any banner: the
// gallery still reads it back (strips of those heights and widths keep the files small).
TEST_F(GalleryFolder, PicturesOfLargeWindowsReadBack) {
    for (const auto& [width, height] : {std::pair{64, 1080}, std::pair{64, 2160}, std::pair{3840, 16}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        fs::remove_all(folder);
        const engine::Texture canvas = picture(4, width, height);
        ASSERT_TRUE(store.save(canvas));
        const auto entries = store.newest();
        ASSERT_EQ(entries.size(), 1u);
        engine::TexturePtr back = store.loadPicture(entries[0]);
        ASSERT_TRUE(back) << (log.lines().empty() ? std::string() : log.lines().back().text);
        EXPECT_EQ(back->pixels(), canvas.pixels());
        EXPECT_TRUE(store.loadThumbnail(entries[0]));
    }
}

TEST_F(GalleryFolder, NewestFirstAndTheSixtyFirstSaveRemovesTheOldest) {
    for (int i = 1; i <= 61; ++i) ASSERT_TRUE(store.save(picture(i, 8, 8)));
    const auto entries = store.newest();
    ASSERT_EQ(entries.size(), GalleryStore::kMaxKept);
    EXPECT_EQ(entries.front().number, 61u);
    EXPECT_EQ(entries.back().number, 2u);
    EXPECT_FALSE(fs::exists(folder / "cupcake-000000001.png"));
    EXPECT_FALSE(fs::exists(folder / "cupcake-000000001-thumb.png"));
    EXPECT_EQ(files().size(), 2 * GalleryStore::kMaxKept);
    EXPECT_EQ(store.loadPicture(entries.front())->pixels()[0], 61);
    EXPECT_EQ(store.loadPicture(entries.back())->pixels()[0], 2);
}

// The process is killed after each step of a save in turn: the gallery then shows the old
// pictures or the old ones and the new one, every one whole, and the next save tidies up.
TEST_F(GalleryFolder, AKillDuringASaveLeavesTheOldGalleryOrTheNewOne) {
    const char* steps[] = {"thumbnail written", "thumbnail in place", "picture written", "picture in place",
                           "old entries removed"};
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store.save(picture(i)));
    for (const char* stop : steps) {
        SCOPED_TRACE(stop);
        const std::size_t before = store.newest().size();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            store.onSaveStep = [stop](std::string_view step) {
                if (step == stop) ::kill(::getpid(), SIGKILL);
            };
            store.save(picture(50));
            ::_exit(0);  // not reached: every step above happens in a save
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const auto entries = store.newest();
        EXPECT_TRUE(entries.size() == before || entries.size() == before + 1) << entries.size();
        for (const GalleryEntry& e : entries) {
            auto shown = store.loadThumbnail(e);
            EXPECT_TRUE(shown) << e.picture;
            EXPECT_TRUE(store.loadPicture(e)) << e.picture;
        }
        EXPECT_FALSE(log.contains("Gallery:", engine::LogLevel::Warning));
    }
    ASSERT_TRUE(store.save(picture(60)));
    for (const auto& name : files()) EXPECT_FALSE(name.starts_with(".")) << name;  // no temporary file left
    for (const GalleryEntry& e : store.newest()) EXPECT_TRUE(fs::exists(e.thumbnail)) << e.picture;
}

TEST_F(GalleryFolder, ThousandsOfFilesShowTheNewestSixtyWithoutReadingTheRest) {
    // 3000 pictures that are not pictures at all, then 60 real ones: were any of the 3000
    // read, its decoding would fail with a log line.
    for (int i = 1; i <= 3000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "cupcake-%09d.png", i);
        touch(name);
    }
    GalleryStore writer{fs::path(folder.string() + "-real"), nullptr};
    for (int i = 1; i <= 60; ++i) {
        ASSERT_TRUE(writer.save(picture(i, 4, 4)));
        char name[64];
        std::snprintf(name, sizeof name, "cupcake-%09d.png", 3000 + i);
        fs::copy_file(writer.newest(1)[0].picture, folder / name);
    }
    fs::remove_all(writer.folder());

    const auto entries = store.newest();
    ASSERT_EQ(entries.size(), 60u);
    EXPECT_EQ(entries.front().number, 3060u);
    EXPECT_EQ(entries.back().number, 3001u);
    for (const GalleryEntry& e : entries) EXPECT_TRUE(store.loadThumbnail(e)) << e.picture;
    EXPECT_FALSE(log.contains("Gallery:", engine::LogLevel::Warning));
}

TEST_F(GalleryFolder, APictureThatDoesNotDecodeIsSkippedWithALogLine) {
    ASSERT_TRUE(store.save(picture(1)));
    touch("cupcake-000000002.png", "\x89PNG\r\n\x1a\n broken");
    touch("cupcake-000000003.png", "");
    touch("cupcake-000000004-thumb.png", "no picture beside me");
    touch("holiday.png", "not ours");

    const auto entries = store.newest();
    ASSERT_EQ(entries.size(), 3u);  // the thumbnail alone and the foreign file are no entries
    EXPECT_FALSE(store.loadThumbnail(entries[0]));
    EXPECT_TRUE(log.contains("Gallery: skipped cupcake-000000003.png", engine::LogLevel::Warning));
    EXPECT_FALSE(store.loadThumbnail(entries[1]));
    EXPECT_TRUE(log.contains("Gallery: skipped cupcake-000000002.png", engine::LogLevel::Warning));
    EXPECT_TRUE(store.loadThumbnail(entries[2]));

    // A save numbers past every name (the lone thumbnail's too, which it removes); clearing
    // removes every picture of the gallery and nothing else.
    ASSERT_TRUE(store.save(picture(5)));
    EXPECT_EQ(store.newest(1)[0].number, 5u);
    EXPECT_FALSE(fs::exists(folder / "cupcake-000000004-thumb.png"));
    EXPECT_TRUE(store.loadThumbnail(store.newest(1)[0]));
    ASSERT_TRUE(store.clear());
    EXPECT_EQ(files(), (std::set<std::string>{"holiday.png"}));
}

// A write that fails half-way (a full disk, here a folder standing where the picture's
// temporary file goes) leaves the gallery as it was: the thumbnail already in place goes too.
TEST_F(GalleryFolder, AWriteThatFailsHalfWayLeavesTheGalleryAsItWas) {
    ASSERT_TRUE(store.save(picture(1)));
    fs::create_directories(folder / ".cupcake-000000002.png.part");
    std::string why;
    EXPECT_FALSE(store.save(picture(2), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(log.contains("Gallery: the picture was not saved", engine::LogLevel::Warning));
    EXPECT_EQ(files(), (std::set<std::string>{"cupcake-000000001.png", "cupcake-000000001-thumb.png"}));
    ASSERT_EQ(store.newest().size(), 1u);
    EXPECT_EQ(store.loadPicture(store.newest()[0])->pixels(), picture(1).pixels());
}

TEST_F(GalleryFolder, AFolderThatCannotBeWrittenSavesNothingAndSaysSo) {
    fs::create_directories(root);
    std::ofstream(folder) << "a file where the folder should be";
    std::string why;
    EXPECT_FALSE(store.save(picture(1), &why));
    EXPECT_NE(why.find("cannot be made"), std::string::npos) << why;
    EXPECT_TRUE(log.contains("Gallery: the picture was not saved", engine::LogLevel::Warning));
    EXPECT_TRUE(store.newest().empty());

    EXPECT_FALSE(store.save(engine::Texture{}, &why));
    EXPECT_EQ(why, "there is no picture");
}

}  // namespace
