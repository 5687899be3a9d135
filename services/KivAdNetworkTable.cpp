/*
 * Keeps the one changeable list of ad networks that lookups, the default priority order and
 * adapter creation all read. Lookups scan it from the front and take the first match, so ids and
 * tokens must stay unique, and row order becomes template order. A row carries the function that
 * creates its adapter; findAdapter goes from an id to an adapter already on an object.
 * AddedAdNetwork appends a row and later removes it, which changes the list for every caller.
 */
#include "services/KivAdNetworkTable.h"

#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"
#include "services/BasicAdNetwork.h"
#include "services/KivAdNetworks.h"
#include "services/KivIronSourceImplementation.h"
#include "services/KivSettings.h"
#include "services/KivVendelAdsImplementation.h"

namespace services {

namespace {

void addIronSource(engine::SceneObject& servicesObject, const KivSettings& settings, const KivAdNetworkSettings& ads) {
    auto& iron = servicesObject.addComponent<KivIronSourceImplementation>();
    iron.appKeyAndroid = settings.ironSourceAppKey;
    iron.bannerPosition = ads.bannerPosition;
}

void addVendelAds(engine::SceneObject& servicesObject, const KivSettings& settings, const KivAdNetworkSettings&) {
    auto& vendel = servicesObject.addComponent<KivVendelAdsImplementation>();
    vendel.ANDROIDID = settings.vendelGameId;
    vendel.TEST_MODE = settings.vendelTestMode;
}

// Being a function-local static, the table is built at the first call, so it is ready even for an
// AddedAdNetwork constructed during static initialisation.
std::vector<KivAdNetworkRow>& rows() {
    static std::vector<KivAdNetworkRow> table{
        {.id = KivAdNetworkId::IronSource,
         .token = "KivIronSource",
         .className = "KivIronSourceImplementation",
         .inDefaultTemplate = true,
         .servesBanners = true,
         .add = &addIronSource},
        {.id = KivAdNetworkId::VendelAds,
         .token = "KivVendelAds",
         .className = "KivVendelAdsImplementation",
         .inDefaultTemplate = true,
         .servesBanners = false,
         .add = &addVendelAds},
    };
    return table;
}

}  // namespace

// The span, like the pointers from findAdNetwork, leads into the vector: adding or removing a
// network can leave it dangling, so use it at once.
std::span<const KivAdNetworkRow> kivAdNetworks() { return rows(); }

const KivAdNetworkRow* findAdNetwork(KivAdNetworkId id) {
    for (auto& row : rows())
        if (row.id == id) return &row;
    return nullptr;
}

const KivAdNetworkRow* findAdNetwork(std::string_view token) {
    for (auto& row : rows())
        if (row.token == token) return &row;
    return nullptr;
}

std::vector<KivAdNetworkId> defaultPriorityTemplate() {
    std::vector<KivAdNetworkId> ids;
    for (auto& row : rows())
        if (row.inDefaultTemplate) ids.push_back(row.id);
    return ids;
}

BasicAdNetwork* findAdapter(const engine::SceneObject& servicesObject, KivAdNetworkId id) {
    for (auto* adapter : servicesObject.getComponents<BasicAdNetwork>())
        if (adapter->networkId() == id) return adapter;
    return nullptr;
}

AddedAdNetwork::AddedAdNetwork(KivAdNetworkRow row) : id_(row.id) {
    assert(!findAdNetwork(row.id) && !findAdNetwork(row.token) && "a network is in the table once");
    assert(row.add && "a network needs a way to add its adapter");
    rows().push_back(row);
}

AddedAdNetwork::~AddedAdNetwork() {
    // Erases by id, not by position, so several added networks may be destroyed in any order.
    std::erase_if(rows(), [this](const KivAdNetworkRow& row) { return row.id == id_; });
}

}  // namespace services
