// Interstitial and rewarded-video cycles in one process, as the game runs them: KivUtilities with
// both real adapters and the in-game ad layers on the headless platform, a data folder, the
// player's consent given, so that the game's own analytics (the SQLite event store in the data
// folder's cupcake.db) keeps every event. The player closes each house-ad card and watches each
// rewarded video to the end; each card is drawn with its art while it is up. Reported: the
// resident memory grown over 100 cycles after 10 warm-up cycles, the lowest size of the last 10
// against that of the warm-up (target: under 1 MiB, in bench/targets.tsv), whether the audio ended as it was before the
// ads (audio_changed = 0), the events waiting in the store at the end and those its cap pushed out, and the time 100
// cycles cost.
//   /0: the publisher's server (kiv-server, started for the case) is the collector and the
//       ad configuration's source: the events go up every 30 s of play, as a player's online;
//   /1: no server answers: the events wait in the database (up to its cap), as a player's
//       offline;
//   /2: the ad machinery alone: no data folder, nothing drawn, every event dropped and the log
//       emptied after every cycle.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "bench/ServerProcess.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "services/KivAdNetworks.h"
#include "services/KivServicesScene.h"
#include "services/sdk/SqliteAnalytics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpCycles = 10;  // first card art, first log lines, the database's first pages
constexpr int kMeasuredCycles = 100;
// The cycles whose lowest resident size is compared: which cards were drawn last swings the size
// at one moment by a megabyte or two, while a leak raises the floor.
constexpr int kFloorCycles = 10;

// After handing the allocator's free pages back, so that what is counted is what is in use.
long residentKiB() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// An analytics layer that keeps nothing.
class DroppingAnalytics : public services::sdk::Analytics {
public:
    bool start(const std::string&, const services::sdk::AnalyticsOptions&) override { return started_ = true; }
    bool isStarted() const override { return started_; }
    void logEvent(const std::string&, const services::sdk::EventParameters&) override {}
    void withdraw() override { started_ = false; }

private:
    bool started_ = false;
};

enum class Collector { Server, Offline, None };

struct Game {
    bool draws;  // each card drawn while it is up (with a data folder, as its raster cache needs one)
    engine::Engine engine;
    engine::HeadlessPlatform* platform = nullptr;
    services::KivUtilities* kiv = nullptr;
    int completed = 0, rewards = 0;

    Game(const fs::path& dataDir, const std::string& baseUrl)
        : draws(!dataDir.empty()),
          engine(engine::EngineSettings{.dataDir = dataDir, .assetsDir = fs::path(CUPCAKE_SOURCE_DIR) / "assets"}) {
        engine.log().setEcho(false, false);
        auto p = std::make_unique<engine::HeadlessPlatform>(1024, 768);
        platform = p.get();
        if (draws) platform->enableRendering();
        engine.setPlatform(std::move(p));
        engine.get<engine::AudioMixer>().setOutput(std::make_unique<engine::HeadlessAudio>());
        if (dataDir.empty()) services::sdk::installAnalytics(std::make_unique<DroppingAnalytics>());
        engine.prefs().set("USERCONSENT", 1);
        services::KivAdNetworkSettings ads;
        ads.inGame.loadLatency = 0.5;
        services::installInGameAdLayers(engine, ads);
        services::KivSettings settings;
        settings.baseUrl = baseUrl;
        settings.analyticsKey = "benchmark-analytics-key";  // any key starts the layer
        services::KivServicesParts parts;
        parts.addAdNetworks = [ads](engine::SceneObject& o, const services::KivSettings& s) {
            services::addKivAdNetworks(o, s, ads);
        };
        engine.loadScene([&](engine::Scene& scene) { kiv = &services::addKivUtilities(scene, settings, parts); });
        engine.runSeconds(1.1);
        kiv->StartAdNetwork("started by the benchmark");
        engine.runSeconds(1);
    }

    // The game's event store, or null when the events are dropped.
    const services::sdk::SqliteAnalytics* store() const {
        return dynamic_cast<const services::sdk::SqliteAnalytics*>(&services::sdk::analytics());
    }

    void cycle() {
        auto& ads = engine.get<services::sdk::InGameAds>();
        kiv->ShowInterstitialAd(false, [this] { ++completed; });
        engine.runSeconds(ads.settings().closeDelay + 0.1);
        if (draws) platform->captureScreen();  // the card and its art, as the player sees them
        if (auto* card = ads.card())
            if (auto* close = card->find("CardHolder/AdCloseBtn")) {
                const auto p = close->worldPosition();
                platform->tap({p.x + 512, p.y + 384});
            }
        engine.runFrames(3);
        kiv->ShowVideoAd([this] { ++rewards; }, {});
        engine.runSeconds(ads.settings().rewardedLength / 2);
        if (draws) platform->captureScreen();
        engine.runSeconds(ads.settings().rewardedLength / 2 + 0.2);
        engine.runSeconds(1);  // the next ads load
    }
};

void BM_AdCycles(benchmark::State& state) {
    const auto collector = static_cast<Collector>(state.range(0));
    const fs::path folder = fs::temp_directory_path() / ("cupcake-bench-ad-cycles-" + std::to_string(getpid()));
    long grownKiB = 0;
    bool audioChanged = true;
    int completed = 0, rewards = 0;
    double waiting = 0, dropped = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        std::optional<bench::ServerProcess> server;
        std::string baseUrl = "http://127.0.0.1:9/GSrvrsControl/";  // the discard port: refused
        if (collector == Collector::Server) {
#ifndef CUPCAKE_BINARY_DIR
            state.SkipWithError("built without kiv-server");
            break;
#else
            server.emplace(std::vector<std::string>{std::string(CUPCAKE_BINARY_DIR) + "/server/kiv-server", "--data",
                                                    std::string(CUPCAKE_SOURCE_DIR) + "/server/data", "--port", "0",
                                                    "--events", (folder / "collected.db").string()});
            if (server->port() == 0) {
                state.SkipWithError("kiv-server did not start (build it first)");
                break;
            }
            baseUrl = "http://127.0.0.1:" + std::to_string(server->port()) + "/GSrvrsControl/";
#endif
        }
        Game game(collector == Collector::None ? fs::path() : folder / "data", baseUrl);
        const bool pausedBefore = game.engine.get<engine::AudioMixer>().paused();
        long before = std::numeric_limits<long>::max(), after = before;
        for (int i = 0; i < kWarmUpCycles; ++i) {
            game.cycle();
            before = std::min(before, residentKiB());
        }
        const int completedBefore = game.completed, rewardsBefore = game.rewards;
        const auto* store = game.store();
        for (int i = 0; i < kMeasuredCycles; ++i) {
            game.cycle();
            if (i >= kMeasuredCycles - kFloorCycles) after = std::min(after, residentKiB());
            if (collector == Collector::None) game.engine.log().clear();
        }
        grownKiB = after - before;
        audioChanged = game.engine.get<engine::AudioMixer>().paused() != pausedBefore;
        completed = game.completed - completedBefore;
        rewards = game.rewards - rewardsBefore;
        if (store) {
            waiting = static_cast<double>(store->queue().waiting());
            dropped = static_cast<double>(store->queue().dropped());
        }
    }
    fs::remove_all(folder);
    state.counters["rss_growth_KiB_per_100_cycles"] = static_cast<double>(grownKiB);
    state.counters["audio_changed"] = audioChanged ? 1 : 0;
    state.counters["interstitials_completed"] = completed;
    state.counters["rewards"] = rewards;
    state.counters["events_waiting"] = waiting;
    state.counters["events_dropped"] = dropped;
}

}  // namespace

BENCHMARK(BM_AdCycles)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
