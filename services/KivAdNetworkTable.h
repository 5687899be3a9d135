#pragma once
// The table of ad networks: one row per network, read by the configuration reader (tokens), the
// mediation core (finding an adapter, the default template, the banner), the store settings and
// addKivAdNetworks. Adding a network is an id and a row here (rows in KivAdNetworkTable.cpp) and
// its adapter, a BasicAdNetwork whose networkId() answers that id, in a file of its own.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

namespace services {

class BasicAdNetwork;
struct KivSettings;
struct KivAdNetworkSettings;

enum class KivAdNetworkId {
    IronSource,  // KivIronSourceImplementation
    VendelAds,   // KivVendelAdsImplementation
};

struct KivAdNetworkRow {
    KivAdNetworkId id;
    std::string_view token;      // its name in the configuration's priority patterns ("KivIronSource")
    std::string_view className;  // its adapter's class, as the diagnostics log writes it
    bool inDefaultTemplate;      // in the priority list a configuration does not supply
    bool servesBanners;          // may be the banner network
    // Adds the adapter, set up from the publisher's settings, to the services object.
    void (*add)(engine::SceneObject& servicesObject, const KivSettings& settings, const KivAdNetworkSettings& ads);
};

// The networks, in the order they are added and stand in the default template; then any added.
std::span<const KivAdNetworkRow> kivAdNetworks();
const KivAdNetworkRow* findAdNetwork(KivAdNetworkId id);
// The network named exactly `token` (no blanks, letter case counts), or nullptr.
const KivAdNetworkRow* findAdNetwork(std::string_view token);

// The networks in the priority list a configuration does not supply, in table order.
std::vector<KivAdNetworkId> defaultPriorityTemplate();

// The adapter on `servicesObject` that stands for network `id`, or nullptr.
BasicAdNetwork* findAdapter(const engine::SceneObject& servicesObject, KivAdNetworkId id);

// Adds a network to the table for as long as this object lives (a network of a test's own). Its
// id and token must not be in the table yet.
class AddedAdNetwork {
public:
    explicit AddedAdNetwork(KivAdNetworkRow row);
    ~AddedAdNetwork();
    AddedAdNetwork(const AddedAdNetwork&) = delete;
    AddedAdNetwork& operator=(const AddedAdNetwork&) = delete;

private:
    KivAdNetworkId id_;
};

}  // namespace services
