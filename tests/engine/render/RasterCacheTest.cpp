// The disk cache of rasterised art: a second start draws from it, a changed SVG or a damaged
// entry is drawn afresh and written again, a folder that cannot be written costs one log line.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/pictures/Pictures.h"
#include "engine/pictures/RasterCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RegionFill.h"
#include "engine/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

const char* kRedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="40" height="20" fill="#ff0000"/>
</svg>
)";
const char* kBlueSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="40" height="20" fill="#0000ff"/>
</svg>
)";

// Half opaque green, half translucent blue: neither opaque nor one colour.
const char* kMixedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="20" height="20" fill="#00ff00"/>
  <rect x="20" y="0" width="20" height="20" fill="#0000ff" fill-opacity="0.5"/>
</svg>
)";
// One translucent colour all over: one colour, not opaque.
const char* kGlassSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="40" height="20" fill="#ff0000" fill-opacity="0.5"/>
</svg>
)";

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class RasterCacheTest : public ::testing::Test {
protected:
    RasterCacheTest() {
        root_ = fs::temp_directory_path() / ("cupcake-raster-cache-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "art");
        fs::create_directories(root_ / "data");
        fs::copy(fs::path(CUPCAKE_SOURCE_DIR) / "assets" / "fonts", root_ / "assets" / "fonts");
        svg_ = root_ / "assets" / "art" / "flag.svg";
        writeFile(svg_, kRedSvg);
    }
    ~RasterCacheTest() override { fs::remove_all(root_); }

    engine::EngineSettings settings(const fs::path& dataDir) {
        return engine::EngineSettings{.dataDir = dataDir, .assetsDir = root_ / "assets"};
    }
    fs::path cacheDir() const { return root_ / "data" / "raster-cache"; }
    // One start of the game: a fresh engine rasterises the flag and ends its frame.
    std::optional<ui::RasterImage> start(const fs::path& dataDir, engine::Log** log = nullptr) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(settings(dataDir));
        engine_->log().setEcho(false, false);
        if (log) *log = &engine_->log();
        auto image = engine_->get<ui::Pictures>().rasterise("art/flag", 40, 20);
        engine_->runFrames(1);
        return image;
    }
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
    fs::last_write_time(svg_, fs::last_write_time(svg_) + std::chrono::seconds(5));

    const auto changed = start(root_ / "data");
    ASSERT_TRUE(changed);
    EXPECT_EQ(pixel(*changed, 5, 5), (std::array<int, 4>{0, 0, 255, 255}));
    ui::RasterCache cache(cacheDir(), engine_->log());
    const auto kept = cache.find("art/flag", svg_, 40, 20);
    ASSERT_TRUE(kept) << "the entry was written again for the new file";
    EXPECT_EQ(kept->rgba, changed->rgba);
    EXPECT_FALSE(cache.find("art/flag", svg_, 40, 21)) << "another pixel size is another entry";
}

TEST_F(RasterCacheTest, DamagedEntriesAreLoggedIgnoredAndWrittenAgain) {
    const auto good = start(root_ / "data");
    ASSERT_TRUE(good);
    const fs::path entry = ui::RasterCache(cacheDir(), engine_->log()).entryFile("art/flag", 40, 20);
    std::string bytes;
    {
        std::ifstream in(entry, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), good->rgba.size());
    struct Damage {
        const char* what;
        std::string bytes;
        bool logged = true;  // said in the log as damaged (an older entry is only stale)
    };
    std::string flipped = bytes, badMagic = bytes, olderFormat = bytes, otherFacts = bytes;
    flipped[bytes.size() - 17] ^= 0x40;
    badMagic[0] = 'X';
    olderFormat[7] = '1';
    otherFacts[20] ^= 1;  // the stored "opaque" no longer matches the checksum
    const Damage damages[] = {{"empty", ""},
                              {"truncated", bytes.substr(0, bytes.size() - 1)},
                              {"header only", bytes.substr(0, 40)},
                              {"a pixel byte flipped", flipped},
                              {"not an entry", badMagic},
                              {"an older format", olderFormat, false},
                              {"its facts changed", otherFacts},
                              {"longer", bytes + "x"}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        writeFile(entry, d.bytes);
        engine::Log log;
        log.setEcho(false, false);
        ui::RasterCache cache(cacheDir(), log);
        EXPECT_FALSE(cache.find("art/flag", svg_, 40, 20));
        EXPECT_EQ(log.contains("Raster cache: the entry of art/flag at 40x20 is damaged; the picture is drawn again.",
                               engine::LogLevel::Warning),
                  d.logged);
        const auto drawn = start(root_ / "data");
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->rgba, good->rgba);
        const auto again = ui::RasterCache(cacheDir(), engine_->log()).find("art/flag", svg_, 40, 20);
        ASSERT_TRUE(again) << "written again";
        EXPECT_EQ(again->rgba, good->rgba);
    }
}

// The renderer's form: the words it uploads, mapped from the file, with what holds for all of
// them; the RGBA form of the same entry has the same pixels.
TEST_F(RasterCacheTest, EntriesComeAsTheRendererUploadsThemWithTheirFacts) {
    struct Case {
        const char* what;
        const char* svg;
        bool opaque, uniform;
    };
    const Case cases[] = {{"opaque, one colour", kRedSvg, true, true},
                          {"translucent, one colour", kGlassSvg, false, true},
                          {"two colours, one translucent", kMixedSvg, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(svg_, c.svg);
        fs::last_write_time(svg_, fs::last_write_time(svg_) + std::chrono::seconds(5));
        const auto drawn = start(root_ / "data");
        ASSERT_TRUE(drawn);
        ui::RasterCache cache(cacheDir(), engine_->log());
        const auto upload = cache.find("art/flag", svg_, 40, 20, ui::RasterLayout::Upload);
        ASSERT_TRUE(upload);
        ASSERT_TRUE(upload->argb);
        EXPECT_TRUE(upload->rgba.empty());
        EXPECT_EQ(upload->opaque, c.opaque);
        EXPECT_EQ(upload->uniform, c.uniform);
        for (int i = 0; i < 40 * 20; ++i) {
            const std::uint8_t* p = drawn->rgba.data() + 4 * i;
            const std::uint32_t want =
                (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            ASSERT_EQ(upload->argb.get()[i], want) << "pixel " << i;
        }
        const auto rgba = cache.find("art/flag", svg_, 40, 20);
        ASSERT_TRUE(rgba);
        EXPECT_EQ(rgba->rgba, drawn->rgba);
        EXPECT_FALSE(rgba->argb);

        // Drawn afresh in the renderer's form: the same words and facts, and the entry written
        // from them reads back the same.
        const std::vector<std::uint32_t> filed(upload->argb.get(), upload->argb.get() + 40 * 20);
        fs::remove_all(cacheDir());
        engine_ = std::make_unique<engine::Engine>(settings(root_ / "data"));
        engine_->log().setEcho(false, false);
        const auto fresh = engine_->get<ui::Pictures>().rasterise("art/flag", 40, 20, ui::RasterLayout::Upload);
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(fresh->argb);
        EXPECT_TRUE(fresh->rgba.empty());
        EXPECT_EQ(fresh->opaque, c.opaque);
        EXPECT_EQ(fresh->uniform, c.uniform);
        EXPECT_EQ(std::vector<std::uint32_t>(fresh->argb.get(), fresh->argb.get() + 40 * 20), filed);
        engine_->runFrames(1);
        const auto rewritten = ui::RasterCache(cacheDir(), engine_->log()).find("art/flag", svg_, 40, 20);
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->rgba, drawn->rgba);
    }
}

// A frame drawn from the cache has exactly the pixels of the frame drawn from the SVGs and the
// font, with translucent and opaque art over each other (a wrong "opaque" would skip the
// blend) and a wrapped text above them.
TEST_F(RasterCacheTest, AFrameDrawnFromTheCacheMatchesTheFrameDrawnAfresh) {
    writeFile(root_ / "assets" / "art" / "mixed.svg", kMixedSvg);
    writeFile(root_ / "assets" / "art" / "glass.svg", kGlassSvg);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto frame = [&](int* rasterisations) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(settings(root_ / "data"));
        engine_->log().setEcho(false, false);
        engine_->get<ui::UiSystem>();
        engine_->input().setScreenSize(200, 100);
        int depth = 0;
        for (const char* art : {"art/flag", "art/mixed", "art/glass", "art/mixed"}) {
            auto& o = engine_->scene().createObject(art);
            o.transform.localPosition = {static_cast<float>(depth * 60 - 100), static_cast<float>(depth * 20 - 30), 0};
            auto& p = o.addComponent<ui::Picture>(art);
            p.size = {400, 200};
            p.depth = depth++;
        }
        // Two lines of a wrapped text over the art, at an odd pixel width.
        auto& label = engine_->scene().createObject("label").addComponent<ui::Label>("Cupcakes for everyone!", 37);
        label.size = {301, 300};
        label.wrap = true;
        label.color = {0.2f, 0.4f, 1, 1};
        label.depth = depth;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        std::vector<std::uint8_t> pixels;
        {
            ui::UiRenderer renderer;
            renderer.renderFrame(*engine_, sdl, 200, 100);
            *rasterisations = renderer.stats().rasterisations;
            const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
            pixels.assign(bytes, bytes + static_cast<std::size_t>(surface->pitch) * surface->h);
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        engine_->runFrames(1);  // the new rasters go to disk
        return pixels;
    };
    int made = 0;
    const auto afresh = frame(&made);
    EXPECT_EQ(made, 3);
    // The label's text was kept too, found by its name alone.
    int texts = 0;
    for (const auto& e : fs::directory_iterator(cacheDir()))
        texts += e.path().filename().string().ends_with("-0x0.raster");
    EXPECT_EQ(texts, 1);
    // Unreadable art of the same sizes and times: only the cache can still draw them.
    for (const char* name : {"flag", "mixed", "glass"}) {
        const fs::path file = root_ / "assets" / "art" / (std::string(name) + ".svg");
        const auto time = fs::last_write_time(file);
        writeFile(file, std::string(fs::file_size(file), '#'));
        fs::last_write_time(file, time);
    }
    const auto kept = frame(&made);
    EXPECT_FALSE(engine_->log().contains("Picture not found", engine::LogLevel::Warning));
    EXPECT_EQ(kept, afresh);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenIsLoggedOnceAndTheArtStillDraws) {
    // A file where the cache folder would be: it can be neither made nor written (even as root).
    writeFile(root_ / "data" / "raster-cache", "in the way");
    engine::Log* log = nullptr;
    const auto image = start(root_ / "data", &log);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixel(*image, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    auto& pictures = engine_->get<ui::Pictures>();
    EXPECT_TRUE(pictures.rasterise("art/flag", 30, 15));
    engine_->runFrames(2);
    EXPECT_EQ(log->count("Raster cache:"), 1u);
    EXPECT_TRUE(log->contains("Raster cache:", engine::LogLevel::Warning));
}

TEST_F(RasterCacheTest, TheFolderIsKeptUnderItsBoundNewestFirst) {
    engine::Log log;
    log.setEcho(false, false);
    ui::RasterImage image{.width = 32, .height = 32, .rgba = std::vector<std::uint8_t>(32 * 32 * 4, 7)};
    ui::RasterCache cache(cacheDir(), log, 3 * image.rgba.size() + 1000);
    int age = 50;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        cache.put(name, svg_, image);
        cache.flush();
        // Entries written within one tick of a coarse file clock would tie: date them apart.
        const auto file = cache.entryFile(name, 32, 32);
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(age));
        age -= 10;
    }
    cache.put("f", svg_, image);
    cache.flush();
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(cacheDir())) total += e.file_size();
    EXPECT_LE(total, 3 * image.rgba.size() + 1000);
    EXPECT_TRUE(cache.find("f", svg_, 32, 32));
    EXPECT_FALSE(cache.find("a", svg_, 32, 32));
    EXPECT_FALSE(cache.find("b", svg_, 32, 32));
    EXPECT_FALSE(log.contains("Raster cache:", engine::LogLevel::Warning));
}

// Draws the scene of `engine` on a w x h software target with `renderer` for `frames` frames,
// calling `step` before each; the pixels (ARGB words, top row first) of the frames `shots` names.
template <class Step>
std::vector<std::vector<std::uint32_t>> drawFrames(engine::Engine& engine, ui::UiRenderer& renderer, int w, int h,
                                                   int frames, const std::vector<int>& shots, Step&& step) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::vector<std::vector<std::uint32_t>> out;
    for (int i = 0; i < frames; ++i) {
        step(i);
        renderer.renderFrame(engine, sdl, w, h);
        engine.runFrames(1);  // the frame's new rasters go to disk
        if (std::find(shots.begin(), shots.end(), i) == shots.end()) continue;
        auto& pixels = out.emplace_back(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(
                pixels.data() + static_cast<std::size_t>(y) * w,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                static_cast<std::size_t>(w) * 4);
    }
    renderer.clear();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return out;
}

// The files of the disk cache that hold rasters of `resourcePath` (at any size).
int entriesOf(const fs::path& folder, const std::string& resourcePath) {
    engine::Log log;
    const std::string prefix =
        ui::RasterCache(folder, log).entryFile(resourcePath, 1, 1).filename().string().substr(0, 16);
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().starts_with(prefix);
    return n;
}

class DrawnRasterCacheTest : public RasterCacheTest {
protected:
    void SetUp() override {
        writeFile(root_ / "assets" / "art" / "mixed.svg", kMixedSvg);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine_ = std::make_unique<engine::Engine>(settings(root_ / "data"));
        engine_->log().setEcho(false, false);
        engine_->get<ui::UiSystem>();
        engine_->input().setScreenSize(1536, 768);  // a pixel a unit
        renderer_.clearColor = {1, 1, 1, 1};
    }
    void TearDown() override {
        renderer_.clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * 1536 + x];
    }
    // Each colour channel within a few steps (blends round their own way).
    static bool near(std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
                return false;
        return true;
    }
    ui::UiRenderer renderer_;
};

// A picture that grows over a second is drawn from a few rasters at fixed steps of its size,
// and every frame shows it at its size. The steps are the same at every start: the next start
// draws the same frames from the disk cache alone (its SVG unreadable). Once it rests, a large
// picture holds no raster of the steps it passed through; a small one (a pulse) keeps them.
TEST_F(DrawnRasterCacheTest, AGrowingPictureIsDrawnFromAFewRastersThatTheNextStartFinds) {
    struct Case {
        const char* what;
        float width, grownBy;  // its size in units (a pixel each), and the scale it grows to
        int mostRasters;       // the first size, the last, and one for each step between
        bool keepsSteps;
    };
    for (const Case c : {Case{"large, 19 % steps", 400, 3, 10, false}, Case{"small, 9 % steps", 100, 2, 11, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(cacheDir());
        writeFile(root_ / "assets" / "art" / "mixed.svg", kMixedSvg);
        constexpr int kGrowing = 60;
        auto play = [&](int* rasterisations) {
            engine_ = std::make_unique<engine::Engine>(settings(root_ / "data"));
            engine_->log().setEcho(false, false);
            engine_->get<ui::UiSystem>();
            engine_->input().setScreenSize(1536, 768);
            auto& o = engine_->scene().createObject("grower");
            o.addComponent<ui::Picture>("art/mixed").size = {c.width, c.width / 2};
            ui::UiRenderer renderer;
            renderer.clearColor = {1, 1, 1, 1};
            auto shots =
                drawFrames(*engine_, renderer, 1536, 768, kGrowing + 3, {kGrowing / 2, kGrowing + 2}, [&](int frame) {
                    const float scale = 1 + (c.grownBy - 1) * static_cast<float>(std::min(frame, kGrowing)) / kGrowing;
                    o.transform.localScale = {scale, scale, 1};
                });
            *rasterisations = renderer.stats().rasterisations;
            // The first frame's size and the last are drawn exactly, as the picture rests there.
            const auto bytesAt = [](float width) {
                return static_cast<std::size_t>(width) * static_cast<std::size_t>(width / 2) * 4;
            };
            const std::size_t rested = bytesAt(c.width) + bytesAt(c.width * c.grownBy);
            if (c.keepsSteps) EXPECT_GT(renderer.stats().rasterBytes, rested);
            else EXPECT_EQ(renderer.stats().rasterBytes, rested) << "the steps between are not held";
            return shots;
        };
        int made = 0;
        const auto shots = play(&made);
        EXPECT_LE(made, c.mostRasters);
        EXPECT_EQ(entriesOf(cacheDir(), "art/mixed"), made) << "every raster made is kept";
        // Opaque green on the left edge, the clear colour just outside it.
        const float grownHalf = c.width * c.grownBy / 2;
        for (const auto& [pixels, halfWidth] : {std::pair{shots[0], static_cast<int>((c.width / 2 + grownHalf) / 2)},
                                                std::pair{shots[1], static_cast<int>(grownHalf)}}) {
            SCOPED_TRACE(halfWidth);
            EXPECT_EQ(at(pixels, 768 - halfWidth + 2, 384), 0xFF00FF00u);
            EXPECT_EQ(at(pixels, 768 - halfWidth - 2, 384), 0xFFFFFFFFu) << "outside: the clear colour";
        }

        const fs::path file = root_ / "assets" / "art" / "mixed.svg";
        const auto time = fs::last_write_time(file);
        writeFile(file, std::string(fs::file_size(file), '#'));
        fs::last_write_time(file, time);
        const auto again = play(&made);
        EXPECT_FALSE(engine_->log().contains("Picture not found", engine::LogLevel::Warning));
        EXPECT_TRUE(again == shots) << "the same frames from the disk cache";
    }
}

// Art larger than the screen in one colour (a camera flash) is filled with its colour from a
// raster of its own size; art larger than the screen with a pattern is still drawn whole.
TEST_F(DrawnRasterCacheTest, PlainArtLargerThanTheScreenNeedsNoRasterOfItsSize) {
    struct Case {
        const char* art;
        int entries, entryWidth;    // the rasters kept, and the width of the largest
        std::uint32_t left, right;  // the screen's pixels either side of the centre (RGB)
    };
    // The pattern's own size is looked at first, then it is drawn at the size it is shown.
    for (const Case c :
         {Case{"art/flag", 1, 40, 0xFF0000u, 0xFF0000u}, Case{"art/mixed", 2, 3200, 0x00FF00u, 0x7F7FFFu}}) {
        SCOPED_TRACE(c.art);
        fs::remove_all(cacheDir());
        auto& o = engine_->scene().createObject(c.art);
        o.addComponent<ui::Picture>(c.art).size = {3200, 1600};
        const auto shot = drawFrames(*engine_, renderer_, 1536, 768, 1, {0}, [](int) {});
        engine_->scene().destroy(o);
        engine_->runFrames(1);
        EXPECT_TRUE(near(at(shot[0], 10, 10), c.left));
        EXPECT_TRUE(near(at(shot[0], 1526, 758), c.right)) << std::hex << at(shot[0], 1526, 758);
        EXPECT_EQ(entriesOf(cacheDir(), c.art), c.entries);
        EXPECT_TRUE(
            fs::exists(ui::RasterCache(cacheDir(), engine_->log()).entryFile(c.art, c.entryWidth, c.entryWidth / 2)));
    }
}

// A background drawn ahead before any object shows it is the raster its first frame asks for:
// with its SVG unreadable, that frame draws it from the disk cache alone, as drawn afresh.
TEST_F(DrawnRasterCacheTest, ABackgroundDrawnAheadIsTheRasterItsFirstFrameAsksFor) {
    const fs::path file = root_ / "assets" / "art" / "mixed.svg";
    for (const auto& size : {std::pair{1536, 768}, std::pair{700, 900}, std::pair{1366, 768}}) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        fs::remove_all(root_ / "fresh");
        fs::remove_all(cacheDir());
        writeFile(file, kMixedSvg);
        auto frame = [&](const fs::path& data, bool ahead) {
            engine_ = std::make_unique<engine::Engine>(settings(data));
            engine_->log().setEcho(false, false);
            engine_->get<ui::UiSystem>();
            engine_->input().setScreenSize(w, h);
            if (ahead) {
                auto& pictures = engine_->get<ui::Pictures>();
                const auto request = ui::RegionFill::rasterFor(*engine_, "art/mixed");
                EXPECT_TRUE(request);
                if (request) pictures.drawAhead({*request});
                pictures.finishDrawingAhead();
                engine_->runFrames(1);
                const auto time = fs::last_write_time(file);
                writeFile(file, std::string(fs::file_size(file), '#'));
                fs::last_write_time(file, time);
            }
            auto& o = engine_->scene().createObject("Background");
            o.addComponent<ui::Picture>("art/mixed");
            o.addComponent<ui::RegionFill>();
            ui::UiRenderer renderer;
            return drawFrames(*engine_, renderer, w, h, 1, {0}, [](int) {});
        };
        const auto afresh = frame(root_ / "fresh", false);
        const auto ahead = frame(root_ / "data", true);
        EXPECT_FALSE(engine_->log().contains("Picture not found", engine::LogLevel::Warning));
        EXPECT_EQ(std::distance(fs::directory_iterator(cacheDir()), fs::directory_iterator()), 1)
            << "the one raster drawn ahead";
        EXPECT_TRUE(ahead == afresh);
    }
}

// A window made smaller shrinks the bound: the next write trims the folder to it.
TEST_F(RasterCacheTest, ALowerBoundTrimsTheFolderAtTheNextWrite) {
    engine::Log log;
    ui::RasterImage image{.width = 32, .height = 32, .rgba = std::vector<std::uint8_t>(32 * 32 * 4, 7)};
    ui::RasterCache cache(cacheDir(), log, 100 * image.rgba.size());
    for (const char* name : {"a", "b", "c", "d", "e"}) cache.put(name, svg_, image);
    cache.flush();
    cache.setMaxBytes(2 * image.rgba.size() + 1000);
    cache.put("f", svg_, image);
    cache.flush();
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(cacheDir())) total += e.file_size();
    EXPECT_LE(total, 2 * image.rgba.size() + 1000);
    EXPECT_EQ(ui::RasterCache::boundFor(1024, 768), ui::RasterCache::kDefaultMaxBytes);
    EXPECT_GT(ui::RasterCache::boundFor(3840, 2160), ui::RasterCache::boundFor(1920, 1080));
}

TEST_F(RasterCacheTest, WithoutADataFolderNothingIsWritten) {
    ASSERT_TRUE(start({}));
    EXPECT_FALSE(fs::exists(cacheDir()));
}

}  // namespace

// The checksum is part of the entries' format: however the processor it runs on computes it,
// an entry of the same pixels carries the same sum, or a returning player's art would all read
// as damaged. Pinned on a raster that fills several of its blocks and leaves a tail.
TEST_F(RasterCacheTest, AnEntryCarriesTheChecksumItsFormatDefines) {
    engine::Log log;
    log.setEcho(false, false);
    ui::RasterCache cache(cacheDir(), log);
    ui::RasterImage image;
    image.width = 37;
    image.height = 5;
    std::uint32_t noise = 2024;
    for (int i = 0; i < image.width * image.height * 4; ++i) {
        noise = noise * 1664525u + 1013904223u;
        image.rgba.push_back(static_cast<std::uint8_t>(noise >> 24));
    }
    cache.put("art/pinned", svg_, image);
    cache.flush();
    std::ifstream entry(cache.entryFile("art/pinned", image.width, image.height), std::ios::binary);
    char header[48] = {};
    ASSERT_TRUE(entry.read(header, sizeof header));
    std::uint64_t sum = 0;
    std::memcpy(&sum, header + 40, sizeof sum);  // after the magic, four counts, the SVG's size and time
    EXPECT_EQ(sum, 1311140151184144634ull) << sum;
    const auto found = cache.find("art/pinned", svg_, image.width, image.height);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rgba, image.rgba);
}
