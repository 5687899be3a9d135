#include "services/sdk/Analytics.h"

#include "engine/core/Engine.h"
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
        slot.layer = std::make_unique<SqliteAnalytics>(database, engine.log());
    }
    return *slot.layer;
}

Analytics& installAnalytics(std::unique_ptr<Analytics> layer) {
    auto& slot = engine::Engine::current().get<AnalyticsSlot>();
    slot.layer = std::move(layer);
    return *slot.layer;
}

}  // namespace services::sdk
