/*
 * Keeps the ads layer in a slot looked up through the current engine, which owns it by unique_ptr;
 * callers get a reference.
 */
#include "services/sdk/VendelAdsSdk.h"

#include "engine/core/Engine.h"
#include "services/sdk/InGameVendelAdsSdk.h"

namespace services::sdk {

namespace {
struct VendelAdsSdkSlot {
    std::unique_ptr<VendelAdsSdk> layer;
};
}  // namespace

const char* toString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

VendelAdsSdk& vendelAdsSdk() {
    auto& slot = engine::Engine::current().get<VendelAdsSdkSlot>();
    if (!slot.layer) slot.layer = std::make_unique<InGameVendelAdsSdk>();
    return *slot.layer;
}

VendelAdsSdk& installVendelAdsSdk(std::unique_ptr<VendelAdsSdk> layer) {
    auto& slot = engine::Engine::current().get<VendelAdsSdkSlot>();
    // Null puts a fresh in-game layer in place. The assignment destroys the previous layer, so
    // references handed out earlier dangle.
    slot.layer = layer ? std::move(layer) : std::make_unique<InGameVendelAdsSdk>();
    return *slot.layer;
}

}  // namespace services::sdk
