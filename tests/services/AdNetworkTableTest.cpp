// A network of the test's own, added through the table as the game's networks are: the
// configuration names it by token, the mediation finds its adapter and loads and shows its ads.
#include <gtest/gtest.h>

#include <optional>

#include "KivServicesFixture.h"
#include "services/KivAdConfiguration.h"
#include "services/KivAdNetworkTable.h"
#include "services/KivAdNetworks.h"

using services::KivAdNetworkId;
using services::KivUtilities;

namespace {

// The value must differ from the ids of the game's own networks, because the table and the
// mediation look networks up by id.
constexpr auto kTestNetwork = static_cast<KivAdNetworkId>(9);

// The scripted base counts the calls made to it and lets the test report loads; this class only
// adds the id that ties the component to its table row.
class KivTestNetworkImplementation
    : public engine::Behaviour<KivTestNetworkImplementation, kivtest::ScriptedAdNetwork> {
public:
    std::optional<KivAdNetworkId> networkId() const override { return kTestNetwork; }
};

void addTestNetwork(engine::SceneObject& servicesObject, const services::KivSettings&,
                    const services::KivAdNetworkSettings&) {
    servicesObject.addComponent<KivTestNetworkImplementation>();
}

// Left off the default template and marked as serving no banners; the second test depends on both
// choices.
const services::KivAdNetworkRow kTestRow{.id = kTestNetwork,
                                         .token = "KivTestNetwork",
                                         .className = "KivTestNetworkImplementation",
                                         .inDefaultTemplate = false,
                                         .servesBanners = false,
                                         .add = &addTestNetwork};

}  // namespace

TEST(AdNetworkTable, AnAddedNetworkIsNamedByTheConfigurationAndServedByTheMediation) {
    // Declared before the engine on purpose: the row must be in the table when the configure hook
    // looks it up, and since locals are destroyed in reverse order it also outlasts the services.
    services::AddedAdNetwork added(kTestRow);
    kivtest::ServicesEngine s;
    s.engine.prefs().set("USERCONSENT", 1);
    KivUtilities& kiv = s.load(
        {.configure = [](KivUtilities& k) { services::findAdNetwork("KivTestNetwork")->add(k.object(), {}, {}); }});
    s.engine.runSeconds(1.1);
    auto& adapter = s.adapter<KivTestNetworkImplementation>();
    EXPECT_EQ(kiv.adNetwork(kTestNetwork), &adapter);

    // The rate of 0 sets no waiting time between interstitials, so the show below need not wait.
    // With no showCrossPromo node the reading ends early, but the rate and both lists are already
    // read by then.
    auto c = services::readAdConfiguration(
        "<AdNetwork><interstitialRateGameOver>0</interstitialRateGameOver>"
        "<interstitialPriorityPattern>KivTestNetwork,KivIronSource</interstitialPriorityPattern>"
        "<videoPriorityPattern>KivTestNetwork</videoPriorityPattern></AdNetwork>");
    kiv.ApplyAdConfiguration(c);
    ASSERT_TRUE(kiv.interstitialImplementsPrioritized);
    // Two entries show that the added network stands beside one of the game's own, in the order of
    // the pattern.
    ASSERT_EQ(kiv.interstitialImplementsPrioritized->size(), 2u);
    EXPECT_EQ((*kiv.interstitialImplementsPrioritized)[0].get(), &adapter);
    ASSERT_TRUE(kiv.videoAdImplementsPrioritized);
    ASSERT_EQ(kiv.videoAdImplementsPrioritized->size(), 1u);
    EXPECT_EQ((*kiv.videoAdImplementsPrioritized)[0].get(), &adapter);

    // Called by hand, because a reading that ended early does not ask for the start.
    kiv.StartAdNetwork("started by the test");
    EXPECT_EQ(adapter.initializeCalls, 1);
    EXPECT_EQ(adapter.interstitialRequests, 1);
    EXPECT_EQ(adapter.videoRequests, 1);
    // The test plays the network's part and reports the ad as loaded; only then is there something
    // to show.
    adapter.interstitialLoads();
    kiv.ShowInterstitialAd(false);
    s.engine.runFrames(1);
    EXPECT_EQ(adapter.interstitialShows, 1);
}

TEST(AdNetworkTable, TheTableGivesTokensTheDefaultTemplateAndTheBannerNetwork) {
    EXPECT_EQ(services::adNetworkFromToken("KivTestNetwork"), std::nullopt);
    {
        // The row is in the table only while this object lives, so the token is known inside the
        // block and unknown again after it.
        services::AddedAdNetwork added(kTestRow);
        EXPECT_EQ(services::adNetworkFromToken("KivTestNetwork"), kTestNetwork);
        // Not on the default template, which holds the game's networks in table order.
        EXPECT_EQ(services::defaultPriorityTemplate(),
                  (std::vector<KivAdNetworkId>{KivAdNetworkId::IronSource, KivAdNetworkId::VendelAds}));
    }
    EXPECT_EQ(services::adNetworkFromToken("KivTestNetwork"), std::nullopt);

    // A banner pattern naming a network that serves no banner leaves the banner where it was.
    services::AddedAdNetwork added(kTestRow);
    kivtest::ServicesEngine s;
    s.engine.prefs().set("USERCONSENT", 1);
    KivUtilities& kiv =
        s.load({.configure = [](KivUtilities& k) { services::findAdNetwork(kTestNetwork)->add(k.object(), {}, {}); }});
    s.engine.runSeconds(1.1);
    // No rate node is given, so the reading ends there, but the banner pattern comes before it and
    // is still applied.
    kiv.ApplyAdConfiguration(services::readAdConfiguration(
        "<AdNetwork><bannerPriorityPattern>KivTestNetwork</bannerPriorityPattern></AdNetwork>"));
    EXPECT_FALSE(kiv.BANNERNETWORK);
    kiv.ApplyAdConfiguration(services::readAdConfiguration(
        "<AdNetwork><bannerPriorityPattern>KivTestNetwork,KivIronSource</bannerPriorityPattern></AdNetwork>"));
    // The first name is skipped because its row serves no banners, and the next one that does is
    // taken.
    EXPECT_EQ(kiv.BANNERNETWORK.get(), kiv.adNetwork(KivAdNetworkId::IronSource));
}
