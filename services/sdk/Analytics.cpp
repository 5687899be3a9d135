/*
 * Gives each engine one analytics layer, held in a slot of that engine. analytics() fills an empty
 * slot on first use, installAnalytics() puts another layer in, and finishAnalyticsUpload() moves
 * the slot's layer along by hand until its upload is done or time runs out.
 */
#include "services/sdk/Analytics.h"

#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/WebRequests.h"
#include "services/sdk/SqliteAnalytics.h"

namespace services::sdk {

namespace {
struct AnalyticsSlot {
    std::unique_ptr<Analytics> layer;
};
}  // namespace

Analytics& analytics() {
    auto& engine = engine::Engine::current();
    auto& slot = engine.get<AnalyticsSlot>();
    if (!slot.layer) {
        auto database = engine.settings().dataDir.empty()
                            ? std::filesystem::path()
                            : engine.settings().dataDir / engine::PreferenceStore::kDatabaseName;
        slot.layer = std::make_unique<SqliteAnalytics>(database, engine.log(), &engine);
    }
    return *slot.layer;
}

Analytics& installAnalytics(std::unique_ptr<Analytics> layer) {
    auto& slot = engine::Engine::current().get<AnalyticsSlot>();
    // The layer that was here is destroyed, so references from earlier analytics() calls must not
    // be used afterwards.
    slot.layer = std::move(layer);
    return *slot.layer;
}

void finishAnalyticsUpload(engine::Engine& engine, std::chrono::milliseconds timeout) {
    auto* slot = engine.find<AnalyticsSlot>();
    // A run that never used analytics has nothing to send, and no layer is made just for this.
    if (!slot || !slot->layer) return;
    Analytics& layer = *slot->layer;
    layer.sendNow();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (layer.uploadPending() && std::chrono::steady_clock::now() < deadline) {
        layer.advanceUpload();
        if (!layer.uploadPending()) break;
        // The network, not this loop, is what takes the time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        engine.get<engine::WebRequests>().update();
    }
}

}  // namespace services::sdk
