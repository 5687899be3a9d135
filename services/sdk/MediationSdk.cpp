/*
 * Keeps the mediation layer in a slot of the current engine and makes the in-game one when none is
 * there.
 */
#include "services/sdk/MediationSdk.h"

#include "engine/core/Engine.h"
#include "services/sdk/InGameMediationSdk.h"

namespace services::sdk {

namespace {
struct MediationSdkSlot {
    std::unique_ptr<MediationSdk> layer;
};
}  // namespace

MediationSdk& mediationSdk() {
    auto& slot = engine::Engine::current().get<MediationSdkSlot>();
    if (!slot.layer) slot.layer = std::make_unique<InGameMediationSdk>();
    return *slot.layer;
}

MediationSdk& installMediationSdk(std::unique_ptr<MediationSdk> layer) {
    auto& slot = engine::Engine::current().get<MediationSdkSlot>();
    // Null puts the in-game layer back. The replaced layer is destroyed here, so references to it
    // must not be kept.
    slot.layer = layer ? std::move(layer) : std::make_unique<InGameMediationSdk>();
    return *slot.layer;
}

}  // namespace services::sdk
