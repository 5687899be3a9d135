// The rate-controlled rating prompt and the store links it opens.
#include <gtest/gtest.h>

#include "KivServicesFixture.h"
#include "services/KivGame.h"
#include "services/KivStoreLinks.h"

using services::KivUtilities;

namespace {

// The bundle is given at load because the store link is built from it. The platform records the
// links it is asked to open, so opened() counts prompts without leaving the test.
struct Rating : ::testing::Test {
    kivtest::ServicesEngine s;
    KivUtilities* kiv = nullptr;
    void SetUp() override { kiv = &s.load({.gameBundle = "com.kiv.cupcakemaker"}); }
    std::size_t opened() const { return s.platform->openedURLs().size(); }
};

// Controlled calls count up in RATECOUNTER. The tenth opens the page and sets the counter back to
// 0, so the next page comes with call 20.
TEST_F(Rating, EveryTenthControlledRequestOpensTheStorePage) {
    for (int i = 1; i <= 9; ++i) kiv->RateGame(true);
    EXPECT_EQ(opened(), 0u);
    EXPECT_EQ(kiv->RATECOUNTER, 9);
    kiv->RateGame(true);
    ASSERT_EQ(opened(), 1u);
    EXPECT_EQ(s.platform->openedURLs()[0], "market://details?id=com.kiv.cupcakemaker");
    EXPECT_EQ(kiv->RATECOUNTER, 0);
    for (int i = 11; i <= 20; ++i) kiv->RateGame(true);
    EXPECT_EQ(opened(), 2u);
}

// The counter returns to 0 on the tenth call whether or not the page opens, so the rhythm is the
// same for both kinds of player.
TEST_F(Rating, APlayerWhoRatedIsNotAskedButTheCounterStillCycles) {
    services::KivGame::Instance().setRateClicked(true);
    for (int i = 1; i <= 10; ++i) kiv->RateGame(true);
    EXPECT_EQ(opened(), 0u);
    EXPECT_EQ(kiv->RATECOUNTER, 0);
}

TEST_F(Rating, UncontrolledRequestsOpenAtOnceAndLeaveTheCounter) {
    services::KivGame::Instance().setRateClicked(true);
    kiv->RateGame(false);
    EXPECT_EQ(opened(), 1u);
    // Cleared again, or the tenth controlled call below would open nothing and the total would
    // stay at 2.
    services::KivGame::Instance().setRateClicked(false);
    for (int i = 0; i < 5; ++i) kiv->RateGame(true);
    kiv->RateGame(false);
    EXPECT_EQ(kiv->RATECOUNTER, 5);
    for (int i = 0; i < 5; ++i) kiv->RateGame(true);
    EXPECT_EQ(opened(), 3u);  // the two uncontrolled calls and the tenth controlled one
}

// The target picks both the scheme and the name of the parameter that carries the bundle.
TEST_F(Rating, AnAmazonBuildOpensTheAmazonStore) {
    kiv->androidTarget = KivUtilities::AndroidTarget::Amazon;
    kiv->RateGame(false);
    ASSERT_EQ(opened(), 1u);
    EXPECT_EQ(s.platform->openedURLs()[0], "amzn://apps/android?p=com.kiv.cupcakemaker");
}

TEST_F(Rating, ABundleThatIsNotAPackageIdOpensNothing) {
    // The bundle is pasted into a link, so it must have the form of a package id: parts joined by
    // single dots, with none of them empty and no characters that mean something in a link. With
    // "&id=evil", for example, the link would carry a second id.
    for (const char* bundle : {"", "cupcake", "com.kiv.cupcake&id=evil", "com..kiv", "com.kiv.cup cake", ".com.kiv",
                               "com.kiv.", "intent://x.y", "com.kiv/../x"}) {
        SCOPED_TRACE(bundle);
        kiv->gameBundle = bundle;
        kiv->RateGame(false);
        EXPECT_EQ(opened(), 0u);
        EXPECT_FALSE(services::storePageUrl(services::KivAndroidTarget::GooglePlay, bundle));
    }
    EXPECT_TRUE(s.engine.log().contains("Store page not opened"));
    // A well-formed id still gives a link, so the refusals above do not come from refusing
    // everything.
    EXPECT_EQ(*services::storePageUrl(services::KivAndroidTarget::GooglePlay, "com.fennickworks.bakorilo"),
              "market://details?id=com.fennickworks.bakorilo");
}

}  // namespace
