#include "engine/pictures/Pictures.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/LoadableModule.h"
#include "engine/core/Threads.h"
#include "engine/pictures/DrawingAhead.h"
#include "engine/pictures/RasterCache.h"
#include "engine/pictures/SvgDrawing.h"

namespace ui {

struct Pictures::Svg {
    explicit Svg(std::unique_ptr<SvgDocument> parsed)
        : document(std::move(parsed)), width(document->width()), height(document->height()) {}
    std::unique_ptr<SvgDocument> document;
    double width = 0, height = 0;  // the SVG's own size in UI units (its pixels)
};

std::unique_ptr<SvgDocument> openSvg(const std::string& svg, std::string& error) {
    std::string why;
    auto open = engine::LoadableModule::function<OpenSvgFn>(kSvgModule, kOpenSvgSymbol, &why);
    if (!open) {
        error = "SVG drawing is not available (" + why + ")";
        return nullptr;
    }
    return std::unique_ptr<SvgDocument>(open(svg.data(), svg.size(), &error));
}

Pictures::Pictures() : Pictures(engine::Engine::current()) {}
Pictures::Pictures(engine::Engine& engine) : engine_(engine) {
    const std::filesystem::path& data = engine_.settings().dataDir;
    if (!data.empty()) diskCache_ = std::make_unique<RasterCache>(data / "raster-cache", engine_.log());
    // Without kept rasters the first frame draws all its art: the SVG library loads on a thread
    // of its own while the scene is built.
    if (!keepsRasters(data)) engine::LoadableModule::preload({kSvgModule});
}

bool Pictures::keepsRasters(const std::filesystem::path& dataDir) {
    std::error_code ec;
    return !dataDir.empty() && std::filesystem::exists(dataDir / "raster-cache", ec);
}

Pictures::~Pictures() {
    if (ahead_) {
        ahead_->stop();
        keepDrawnAhead();
    }
    flushCache();
}

void Pictures::flushCache() {
    if (!diskCache_) return;
    const engine::Input& input = engine_.input();
    if (input.screenWidth() > 0 && input.screenHeight() > 0)
        diskCache_->setMaxBytes(RasterCache::boundFor(input.screenWidth(), input.screenHeight()));
    diskCache_->flush();
}

std::optional<RasterImage> Pictures::findKept(const std::string& key, const std::filesystem::path& source) {
    if (!diskCache_) return std::nullopt;
    return diskCache_->find(key, source, 0, 0, RasterLayout::Upload);
}

void Pictures::keep(const std::string& key, const std::filesystem::path& source, const RasterImage& image) {
    if (diskCache_) diskCache_->put(key, source, image, true);
}

namespace {

// The number of a width or height attribute in user units ("120" or "120px"), or nullopt
// for anything else (other units, percentages), which is left to librsvg.
std::optional<double> plainLength(const std::string& tag, const std::string& attribute) {
    for (std::size_t at = tag.find(attribute); at != std::string::npos; at = tag.find(attribute, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t i = at + attribute.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i];
        const std::size_t end = tag.find(quote, i + 1);
        if (end == std::string::npos) return std::nullopt;
        std::string value = tag.substr(i + 1, end - i - 1);
        if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
        char* rest = nullptr;
        const double v = std::strtod(value.c_str(), &rest);
        if (value.empty() || rest != value.c_str() + value.size() || !(v > 0) || v > 1e6) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

// The width and height on the root element of an SVG file, when both are plain numbers.
std::optional<engine::Vec2> headerSize(const std::filesystem::path& root, const std::string& asset) {
    const auto head = engine::readAsset(root, asset, 4096);
    if (!head) return std::nullopt;
    const std::size_t open = head->find("<svg");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = head->find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = head->substr(open, close - open);
    const auto w = plainLength(tag, "width"), h = plainLength(tag, "height");
    if (!w || !h) return std::nullopt;
    return engine::Vec2{static_cast<float>(*w), static_cast<float>(*h)};
}

// A large raster is drawn in horizontal bands, the same bands on every path (drawn one after
// another on the game's thread, or each on a worker with a document of its own), so that its
// pixels do not depend on which path drew it: each band has pixels enough to be worth a parse of
// its own. A build without threads draws the whole at once.
constexpr long long kBandPixels = 384 * 1024;
constexpr int kMostBands = 4;

int bandsOf(int width, int height) {
    if (!engine::kHaveThreads) return 1;
    const long long bands = static_cast<long long>(width) * height / kBandPixels;
    return static_cast<int>(std::clamp<long long>(bands, 1, std::min(kMostBands, height)));
}
int firstRowOf(int band, int bands, int height) {
    return static_cast<int>(static_cast<long long>(height) * band / bands);
}

// What is true of all the words of a band, to be joined with the other bands'.
struct WordFacts {
    bool opaque = true, uniform = true;
    std::uint32_t first = 0;
};

// Turns `count` RGBA pixels at `pixels` into ARGB words where they lie.
WordFacts intoWords(std::uint8_t* pixels, std::size_t count) {
    WordFacts facts;
    facts.first = count ? argbWord(pixels) : 0;
    std::uint32_t alphaAnd = 0xFF000000u, differs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = argbWord(pixels + 4 * i);
        std::memcpy(pixels + 4 * i, &word, sizeof word);
        alphaAnd &= word;
        differs |= word ^ facts.first;
    }
    facts.opaque = alphaAnd == 0xFF000000u;
    facts.uniform = differs == 0;
    return facts;
}

// Turns the RGBA bytes into ARGB words where they lie, learning the facts on the way: the
// caller's texture and the disk cache's entry waiting for its write then share one buffer.
void inUploadWords(RasterImage& image) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(image.rgba));
    image.rgba = {};
    const WordFacts facts = intoWords(bytes->data(), bytes->size() / 4);
    image.opaque = facts.opaque;
    image.uniform = facts.uniform;
    image.argb = std::shared_ptr<const std::uint32_t>(bytes, reinterpret_cast<const std::uint32_t*>(bytes->data()));
}

}  // namespace

std::optional<std::filesystem::path> Pictures::fileFor(const std::string& resourcePath) const {
    return engine::assetFile(engine_.settings().assetsDir, resourcePath + ".svg");
}

namespace {

// The picture `resourcePath` read and parsed, or the reason it is missing. Touches nothing
// shared (safe on a worker).
std::unique_ptr<SvgDocument> parsePicture(const std::filesystem::path& assets, const std::string& resourcePath,
                                          std::string& warning) {
    std::string error;
    if (!engine::isAssetPath(resourcePath)) {
        warning = "Picture not found: " + resourcePath + " (not a resource path)";
        return nullptr;
    }
    const auto text = engine::readAsset(assets, resourcePath + ".svg", engine::kWholeAsset, &error);
    if (!text) {
        warning = "Picture not found: " + resourcePath + " (" + error + ")";
        return nullptr;
    }
    auto document = openSvg(*text, error);
    if (!document) warning = "Picture not found: " + resourcePath + (error.empty() ? "" : " (" + error + ")");
    return document;
}

}  // namespace

// A raster drawn, or nothing, and what to log of it.
struct Pictures::Drawn {
    std::optional<RasterImage> image;
    std::string warning;

    // Draws band `band` of `bands` of `area` of `document` (all of it when null) at width x
    // height into its rows of `pixels` (width * height * 4 bytes). False, with `warning` set,
    // when nothing could be drawn; a drawing error part-way also sets `warning`. Touches nothing
    // shared but the document (safe on a worker that alone draws it).
    static bool band(SvgDocument& document, const std::string& resourcePath, int width, int height,
                     const std::optional<PictureArea>& area, int band, int bands, std::uint8_t* pixels,
                     std::string& warning) {
        const int first = firstRowOf(band, bands, height), rows = firstRowOf(band + 1, bands, height) - first;
        const std::optional<SvgArea> shown =
            area ? std::optional<SvgArea>(SvgArea{area->x, area->y, area->width, area->height}) : std::nullopt;
        std::string error;
        std::uint8_t* at = pixels + static_cast<std::size_t>(first) * width * 4;
        if (!document.drawRows(width, height, shown ? &*shown : nullptr, first, rows, at, error)) {
            warning = "Picture " + resourcePath + " could not be drawn at " + std::to_string(width) + "x" +
                      std::to_string(height) + " (" + error + ")";
            return false;
        }
        if (!error.empty()) warning = "Picture " + resourcePath + " could not be drawn: " + error;
        return true;
    }

    // Draws `area` of `document` (all of it when null) at width x height, band after band.
    static Drawn of(SvgDocument& document, const std::string& resourcePath, int width, int height,
                    const std::optional<PictureArea>& area) {
        Drawn drawn;
        RasterImage image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        const int bands = bandsOf(width, height);
        for (int b = 0; b < bands; ++b) {
            std::string warning;
            const bool drew =
                Drawn::band(document, resourcePath, width, height, area, b, bands, image.rgba.data(), warning);
            if (drawn.warning.empty()) drawn.warning = warning;
            if (!drew) return drawn;
        }
        drawn.image = std::move(image);
        return drawn;
    }

    // As of(), with the bands drawn at once, each but the first on a thread of its own with a
    // document of its own read from `assets`: the same pixels, sooner.
    static Drawn ofAtOnce(SvgDocument& document, const std::filesystem::path& assets, const std::string& resourcePath,
                          int width, int height, const std::optional<PictureArea>& area) {
        const int bands = bandsOf(width, height);
        if (bands == 1) return of(document, resourcePath, width, height, area);
        RasterImage image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        std::vector<std::string> warnings(static_cast<std::size_t>(bands));
        std::vector<char> drew(static_cast<std::size_t>(bands), 0);
        const auto draw = [&](SvgDocument& own, int b) {
            const auto at = static_cast<std::size_t>(b);
            drew[at] = Drawn::band(own, resourcePath, width, height, area, b, bands, image.rgba.data(), warnings[at]);
        };
        std::vector<std::thread> helpers;
        for (int b = 1; b < bands; ++b)
            helpers.emplace_back([&, b] {
                if (auto own = parsePicture(assets, resourcePath, warnings[static_cast<std::size_t>(b)])) draw(*own, b);
                engine::endJobThread();
            });
        draw(document, 0);
        for (auto& helper : helpers) helper.join();
        Drawn drawn;
        for (std::size_t b = 0; b < drew.size(); ++b) {
            if (drawn.warning.empty()) drawn.warning = warnings[b];
            if (!drew[b]) return drawn;
        }
        drawn.image = std::move(image);
        return drawn;
    }
};

void Pictures::install(const std::string& resourcePath, std::unique_ptr<Svg> svg, const std::string& warning) {
    if (!svg && !warning.empty()) engine_.log().warning(warning);
    svgs_[resourcePath] = std::move(svg);
}

Pictures::Svg* Pictures::load(const std::string& resourcePath) {
    if (auto it = svgs_.find(resourcePath); it != svgs_.end()) return it->second.get();
    std::string warning;
    std::unique_ptr<Svg> svg;
    if (auto document = parsePicture(engine_.settings().assetsDir, resourcePath, warning))
        svg = std::make_unique<Svg>(std::move(document));
    Svg* raw = svg.get();
    install(resourcePath, std::move(svg), warning);
    return raw;
}

bool Pictures::missing(const std::string& resourcePath) const {
    const auto known = svgs_.find(resourcePath);
    return known != svgs_.end() && !known->second;  // logged already
}

bool Pictures::exists(const std::string& resourcePath) { return load(resourcePath) != nullptr; }

std::optional<engine::Vec2> Pictures::nativeSize(const std::string& resourcePath) {
    if (auto it = svgs_.find(resourcePath); it == svgs_.end()) {
        // Screens ask the sizes of many pictures they do not show yet: parsing waits for drawing.
        if (auto known = headerSizes_.find(resourcePath); known != headerSizes_.end()) return known->second;
        if (auto size = headerSize(engine_.settings().assetsDir, resourcePath + ".svg"))
            return headerSizes_[resourcePath] = *size;
    }
    Svg* svg = load(resourcePath);
    if (!svg) return std::nullopt;
    return engine::Vec2{static_cast<float>(svg->width), static_cast<float>(svg->height)};
}

std::string rasterKey(const std::string& resourcePath, const std::optional<PictureArea>& area) {
    if (!area) return resourcePath;
    // Whole hundredths of a unit: an area a window's shape gives is kept under one name.
    const auto hundredths = [](float v) { return std::to_string(std::lround(static_cast<double>(v) * 100)); };
    return resourcePath + "@" + hundredths(area->x) + "," + hundredths(area->y) + "," + hundredths(area->width) + "," +
           hundredths(area->height);
}

std::optional<RasterImage> Pictures::findOnDisk(const std::string& resourcePath, const std::string& key, int width,
                                                int height, RasterLayout layout, RasterKeeping keeping) {
    if (!diskCache_ || keeping != RasterKeeping::Kept || missing(resourcePath)) return std::nullopt;
    const auto file = fileFor(resourcePath);
    return file ? diskCache_->find(key, *file, width, height, layout) : std::nullopt;
}

void Pictures::finish(const std::string& resourcePath, const std::string& key, RasterKeeping keeping,
                      const Drawn& drawn) {
    if (!drawn.warning.empty()) engine_.log().warning(drawn.warning);
    if (drawn.image && diskCache_ && keeping == RasterKeeping::Kept)
        if (auto source = fileFor(resourcePath)) diskCache_->put(key, *source, *drawn.image);
}

std::optional<RasterImage> Pictures::rasterise(const std::string& resourcePath, int width, int height,
                                               RasterLayout layout, const std::optional<PictureArea>& area,
                                               RasterKeeping keeping) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (area && !(area->width > 0 && area->height > 0)) return std::nullopt;
    const std::string key = rasterKey(resourcePath, area);
    if (auto it = ready_.find({key, width, height}); it != ready_.end()) {
        // A raster mapped from the disk holds ARGB words only: an RGBA request maps it again.
        if (!it->second || !it->second->rgba.empty() || layout == RasterLayout::Upload) {
            auto image = std::move(it->second);
            ready_.erase(it);
            return image;
        }
    }
    if (keeping == RasterKeeping::Kept)
        if (auto drawn = claimDrawnAhead(key, width, height))
            if (!*drawn || layout == RasterLayout::Upload) return std::move(*drawn);
    if (auto kept = findOnDisk(resourcePath, key, width, height, layout, keeping)) return kept;
    Svg* svg = load(resourcePath);
    if (!svg) return std::nullopt;
    Drawn drawn = Drawn::of(*svg->document, resourcePath, width, height, area);
    if (drawn.image && layout == RasterLayout::Upload) inUploadWords(*drawn.image);
    finish(resourcePath, key, keeping, drawn);
    return std::move(drawn.image);
}

bool Pictures::needsDrawing(const std::string& resourcePath, int width, int height,
                            const std::optional<PictureArea>& area, RasterKeeping keeping) {
    if (width <= 0 || height <= 0 || (area && !(area->width > 0 && area->height > 0))) return false;
    if (missing(resourcePath)) return false;
    const std::string key = rasterKey(resourcePath, area);
    if (ready_.contains({key, width, height})) return false;
    if (keeping == RasterKeeping::Kept)
        if (auto drawn = claimDrawnAhead(key, width, height)) {
            ready_[{key, width, height}] = std::move(*drawn);
            return false;
        }
    auto kept = findOnDisk(resourcePath, key, width, height, RasterLayout::Upload, keeping);
    if (!kept) return true;
    ready_[{key, width, height}] = std::move(kept);
    return false;
}

void Pictures::prepare(const std::vector<RasterRequest>& requests) {
    // One job per picture, drawing its sizes in turn, and one more for each further band of a
    // large raster, with a document of its own: a document is never drawn by two threads.
    struct Drawing {
        const RasterRequest* request;
        std::string key;
        int bands = 1;
        std::shared_ptr<std::uint8_t[]> pixels;  // width * height * 4 bytes, each band's rows by its drawer
        std::vector<WordFacts> facts;            // a band's, once drawn
        std::vector<std::string> warnings;       // a band's
        std::vector<char> drew;                  // whether a band was drawn
        std::atomic<int> bandsLeft{0};           // the band that takes it to 0 finishes the raster
        Drawn drawn;
        std::optional<std::string> writeFailure;  // written to the disk cache by the worker
    };
    struct Job {
        std::string resourcePath;
        SvgDocument* document = nullptr;  // parsed already
        std::unique_ptr<SvgDocument> parsed;
        std::string warning;
        std::optional<std::filesystem::path> source;  // its SVG file, when its rasters go to disk
        std::deque<Drawing> drawings;
    };
    std::map<std::string, Job> jobs;
    for (const RasterRequest& r : requests) {
        if (!needsDrawing(r.resourcePath, r.width, r.height, r.area, r.keeping)) continue;
        Job& job = jobs[r.resourcePath];
        std::string key = rasterKey(r.resourcePath, r.area);
        const auto same = [&](const Drawing& d) {
            return d.key == key && d.request->width == r.width && d.request->height == r.height;
        };
        if (std::any_of(job.drawings.begin(), job.drawings.end(), same)) continue;
        if (job.resourcePath.empty()) {
            job.resourcePath = r.resourcePath;
            if (auto it = svgs_.find(r.resourcePath); it != svgs_.end()) job.document = it->second->document.get();
        }
        Drawing& d = job.drawings.emplace_back();
        d.request = &r;
        d.key = std::move(key);
        d.bands = bandsOf(r.width, r.height);
        // Not cleared here: each band clears its own rows, on its own thread.
        d.pixels.reset(new std::uint8_t[static_cast<std::size_t>(r.width) * r.height * 4]);
        d.facts.resize(d.bands);
        d.warnings.resize(d.bands);
        d.drew.resize(d.bands);
        d.bandsLeft = d.bands;
    }
    if (jobs.empty()) return;

    // Each raster goes to the disk cache from the worker that drew it, while the others still
    // draw: the frame's end then has none of the batch's writes left.
    const RasterCache* writer = diskCache_ && diskCache_->readyToWrite() ? diskCache_.get() : nullptr;
    if (writer)
        for (auto& [path, job] : jobs) job.source = fileFor(path);
    const std::filesystem::path assets = engine_.settings().assetsDir;

    // The raster, its facts and its entry on disk, once its last band is drawn.
    const auto complete = [writer](Job& job, Drawing& d) {
        const int w = d.request->width, h = d.request->height;
        for (const std::string& warning : d.warnings)
            if (d.drawn.warning.empty()) d.drawn.warning = warning;
        if (std::find(d.drew.begin(), d.drew.end(), 0) != d.drew.end()) return;
        RasterImage image;
        image.width = w;
        image.height = h;
        image.opaque = std::all_of(d.facts.begin(), d.facts.end(), [](const WordFacts& f) { return f.opaque; });
        image.uniform = std::all_of(d.facts.begin(), d.facts.end(),
                                    [&](const WordFacts& f) { return f.uniform && f.first == d.facts[0].first; });
        image.argb =
            std::shared_ptr<const std::uint32_t>(d.pixels, reinterpret_cast<const std::uint32_t*>(d.pixels.get()));
        d.drawn.image = std::move(image);
        if (job.source && d.request->keeping == RasterKeeping::Kept)
            d.writeFailure = writer->writeNow(d.key, *job.source, *d.drawn.image);
    };
    const auto drawBand = [complete](Job& job, Drawing& d, int band, SvgDocument& document) {
        const int w = d.request->width, h = d.request->height;
        d.drew[band] = Drawn::band(document, job.resourcePath, w, h, d.request->area, band, d.bands, d.pixels.get(),
                                   d.warnings[band]);
        if (d.drew[band]) {
            const int first = firstRowOf(band, d.bands, h), rows = firstRowOf(band + 1, d.bands, h) - first;
            d.facts[band] =
                intoWords(d.pixels.get() + static_cast<std::size_t>(first) * w * 4, static_cast<std::size_t>(rows) * w);
        }
        if (d.bandsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) complete(job, d);
    };

    // The largest first: the frame waits for the last to end.
    std::vector<Job*> order;
    for (auto& entry : jobs) order.push_back(&entry.second);
    const auto pixels = [](const Job* job) {
        long long sum = 0;
        for (const Drawing& d : job->drawings) sum += static_cast<long long>(d.request->width) * d.request->height;
        return sum;
    };
    std::stable_sort(order.begin(), order.end(), [&](const Job* a, const Job* b) { return pixels(a) > pixels(b); });
    std::vector<std::function<void()>> work;
    for (Job* each : order) {
        work.emplace_back([&job = *each, &assets, drawBand] {
            if (!job.document) {
                job.parsed = parsePicture(assets, job.resourcePath, job.warning);
                job.document = job.parsed.get();
            }
            if (!job.document) return;
            for (Drawing& d : job.drawings) drawBand(job, d, 0, *job.document);
        });
        for (Drawing& d : each->drawings)
            for (int band = 1; band < d.bands; ++band)
                work.emplace_back([&job = *each, &d, band, &assets, drawBand, complete] {
                    if (auto own = parsePicture(assets, job.resourcePath, d.warnings[band])) {
                        drawBand(job, d, band, *own);
                    } else if (d.bandsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                        complete(job, d);  // without this band: no raster, and why
                    }
                });
    }
    if (!workers_) workers_ = std::make_unique<engine::WorkerPool>();
    workers_->runAll(work);

    for (auto& [path, job] : jobs) {
        if (job.parsed || !job.warning.empty())
            install(path, job.parsed ? std::make_unique<Svg>(std::move(job.parsed)) : nullptr, job.warning);
        if (!job.document) continue;
        for (Drawing& d : job.drawings) {
            if (d.writeFailure) {
                if (!d.drawn.warning.empty()) engine_.log().warning(d.drawn.warning);
                diskCache_->wrote(d.key, *d.drawn.image, *d.writeFailure);
            } else {
                finish(path, d.key, d.request->keeping, d.drawn);
            }
            ready_[{d.key, d.request->width, d.request->height}] = std::move(d.drawn.image);
        }
    }
}

namespace {
// Beside the game's thread and its drawing pool: one picture at a time, its bands drawn at once,
// keeps ahead of a game played quickly without taking the machine.
constexpr int kThreadsAhead = 1;
}  // namespace

void Pictures::drawAhead(const std::vector<RasterRequest>& requests) {
    if (!engine::kHaveThreads || !diskCache_) return;
    for (const RasterRequest& r : requests) {
        if (r.keeping != RasterKeeping::Kept || r.width <= 0 || r.height <= 0 ||
            (r.area && !(r.area->width > 0 && r.area->height > 0)) || missing(r.resourcePath))
            continue;
        std::string key = rasterKey(r.resourcePath, r.area);
        if (!askedAhead_.insert({key, r.width, r.height}).second || ready_.contains({key, r.width, r.height})) continue;
        const auto file = fileFor(r.resourcePath);
        if (!file || diskCache_->find(key, *file, r.width, r.height, RasterLayout::Upload)) continue;
        if (!ahead_)
            ahead_ = std::make_unique<DrawingAhead>(
                [assets = engine_.settings().assetsDir, &writer = std::as_const(*diskCache_)](const AheadJob& job) {
                    DrawnAhead result;
                    const RasterRequest& asked = job.request;
                    const auto document = parsePicture(assets, asked.resourcePath, result.warning);
                    if (!document) {
                        result.missing = true;
                        return result;
                    }
                    Drawn drawn =
                        Drawn::ofAtOnce(*document, assets, asked.resourcePath, asked.width, asked.height, asked.area);
                    if (drawn.image) {
                        inUploadWords(*drawn.image);
                        if (job.source) result.writeFailure = writer.writeNow(job.key, *job.source, *drawn.image);
                    }
                    result.image = std::move(drawn.image);
                    result.warning = std::move(drawn.warning);
                    return result;
                },
                kThreadsAhead);
        // Each raster goes to disk from the thread that drew it, and is freed once the game's
        // thread has counted it.
        ahead_->add({r, std::move(key), diskCache_->readyToWrite() ? file : std::nullopt});
    }
}

void Pictures::finishDrawingAhead() {
    if (!ahead_) return;
    ahead_->waitUntilIdle();
    keepDrawnAhead();
    flushCache();
}

std::optional<std::optional<RasterImage>> Pictures::claimDrawnAhead(const std::string& key, int width, int height) {
    if (!ahead_) return std::nullopt;
    auto result = ahead_->claim(key, width, height);
    if (!result) return std::nullopt;
    return std::optional<std::optional<RasterImage>>(std::in_place, adoptDrawnAhead(*result));
}

void Pictures::keepDrawnAhead() {
    if (!ahead_) return;
    for (DrawnAhead& result : ahead_->takeFinished()) adoptDrawnAhead(result);
}

std::optional<RasterImage> Pictures::adoptDrawnAhead(DrawnAhead& result) {
    const std::string& path = result.job.request.resourcePath;
    if (result.missing) {
        // Logged once: here, unless the game's own reading knows the picture already.
        if (!svgs_.contains(path)) install(path, nullptr, result.warning);
        return std::nullopt;
    }
    Drawn drawn{std::move(result.image), std::move(result.warning)};
    if (result.writeFailure && drawn.image) {
        if (!drawn.warning.empty()) engine_.log().warning(drawn.warning);
        diskCache_->wrote(result.job.key, *drawn.image, *result.writeFailure);
    } else {
        finish(path, result.job.key, RasterKeeping::Kept, drawn);
    }
    return std::move(drawn.image);
}

void Pictures::endOfFrame() {
    keepDrawnAhead();
    ready_.clear();
    flushCache();
}

}  // namespace ui
