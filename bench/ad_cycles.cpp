// Interstitial and rewarded-video cycles in one process, through KivUtilities, both real
// adapters and the in-game ad layers on the headless platform: the player closes each house-ad
// card and watches each rewarded video to the end. Reported: the resident memory grown over
// 100 cycles after one warm-up cycle (target: under 1 MB), whether the audio ended as it was
// before the ads (audio_changed = 0), and the time 100 cycles cost.
//   /0: as the game runs: the engine log keeps every line (it is never trimmed) and the
//       analytics layer is the test fake, which keeps every event too;
//   /1: the ad machinery alone: the log is emptied after every cycle and events are dropped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "services/KivAdNetworks.h"
#include "services/KivServicesScene.h"
#include "services/sdk/FakeAnalytics.h"

namespace {

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// An analytics layer that keeps nothing (the real one writes to its database file).
class DroppingAnalytics : public services::sdk::Analytics {
public:
    bool start(const std::string&, const services::sdk::AnalyticsOptions&) override { return started_ = true; }
    bool isStarted() const override { return started_; }
    void logEvent(const std::string&, const services::sdk::EventParameters&) override {}
    void withdraw() override { started_ = false; }

private:
    bool started_ = false;
};

struct Game {
    engine::Engine engine;
    engine::HeadlessPlatform* platform = nullptr;
    services::KivUtilities* kiv = nullptr;
    int completed = 0, rewards = 0;

    explicit Game(bool keepNothing) {
        auto p = std::make_unique<engine::HeadlessPlatform>(1024, 768);
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.get<engine::AudioMixer>().setOutput(std::make_unique<engine::HeadlessAudio>());
        if (keepNothing) services::sdk::installAnalytics(std::make_unique<DroppingAnalytics>());
        else services::sdk::installAnalytics(std::make_unique<services::sdk::FakeAnalytics>());
        engine.prefs().set("USERCONSENT", 1);
        services::KivAdNetworkSettings ads;
        ads.inGame.loadLatency = 0.5;
        services::installInGameAdLayers(engine, ads);
        services::KivSettings settings;
        services::KivServicesParts parts;
        parts.addAdNetworks = [ads](engine::SceneObject& o, const services::KivSettings& s) {
            services::addKivAdNetworks(o, s, ads);
        };
        engine.loadScene([&](engine::Scene& scene) { kiv = &services::addKivUtilities(scene, settings, parts); });
        engine.runSeconds(1.1);
        kiv->StartAdNetwork("started by the benchmark");
        engine.runSeconds(1);
    }

    void cycle() {
        auto& ads = engine.get<services::sdk::InGameAds>();
        kiv->ShowInterstitialAd(false, [this] { ++completed; });
        engine.runSeconds(ads.settings().closeDelay + 0.1);
        if (auto* card = ads.card())
            if (auto* close = card->find("CardHolder/Close")) {
                const auto p = close->worldPosition();
                platform->tap({p.x + 512, p.y + 384});
            }
        engine.runFrames(3);
        kiv->ShowVideoAd([this] { ++rewards; }, {});
        engine.runSeconds(ads.settings().rewardedLength + 0.2);
        engine.runSeconds(1);  // the next ads load
    }
};

void BM_AdCycles(benchmark::State& state) {
    long grownKiB = 0;
    bool paused = true;
    int completed = 0, rewards = 0;
    const bool keepNothing = state.range(0) == 1;
    for (auto _ : state) {
        Game game(keepNothing);
        const bool pausedBefore = game.engine.get<engine::AudioMixer>().paused();
        game.cycle();  // warm-up: first card art, first log lines, first queue slots
        const long before = residentKiB();
        for (int i = 0; i < 100; ++i) {
            game.cycle();
            if (keepNothing) game.engine.log().clear();
        }
        grownKiB = residentKiB() - before;
        paused = game.engine.get<engine::AudioMixer>().paused() != pausedBefore;
        completed = game.completed - 1;
        rewards = game.rewards - 1;
    }
    state.counters["rss_growth_KiB_per_100_cycles"] = static_cast<double>(grownKiB);
    state.counters["audio_changed"] = paused ? 1 : 0;
    state.counters["interstitials_completed"] = completed;
    state.counters["rewards"] = rewards;
}

}  // namespace

BENCHMARK(BM_AdCycles)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
