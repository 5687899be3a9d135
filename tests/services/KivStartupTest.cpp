// Start-up of the services object: singleton rules, consent, the start-up routine, privacy link,
// store target, audio pause and the small overlays.
#include <gtest/gtest.h>

#include "KivServicesFixture.h"
#include "engine/media/AudioMixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "services/KivMessagePanel.h"

using kivtest::ServicesEngine;
using kivtest::ServicesSetup;
using services::KivUtilities;

namespace {

// Runs the start-up of KivUtilities against a simulated engine and checks what it leaves behind.
// Each test builds its own ServicesEngine, loads the component from a ServicesSetup, advances the
// engine by a chosen time and then reads flags, preferences, the analytics fake or the log.
// Whether the configuration phase was reached shows in a shared AdJournal: withHooks installs this
// coroutine for both hooks, it appends their names, and hooksStarted compares the list. A stored
// USERCONSENT must be set before load, because loading already decides whether the pop-up appears.
engine::Routine recordHook(KivUtilities&, std::string name) {
    // The name is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference could outlive the temporary string made from the literal in the hook lambdas.
    engine::Engine::current().get<kivtest::AdJournal>().calls.push_back(name);
    // This makes the function a coroutine, as the Routine return type needs, and ends it without
    // any wait.
    co_return;
}

// Records the two configuration hooks when they start.
ServicesSetup withHooks(ServicesSetup setup = {}) {
    // Copied out before setup.configure is replaced below; after that the caller's function could
    // no longer be reached through setup.
    auto configure = setup.configure;
    setup.configure = [configure](KivUtilities& kiv) {
        kiv.SelectAdNetworkHook = [](KivUtilities& k) { return recordHook(k, "SelectAdNetwork"); };
        kiv.StartAdNetworkAfterDelayHook = [](KivUtilities& k) { return recordHook(k, "StartAdNetworkAfterDelay"); };
        // The caller's function runs last, so a test can still replace either hook. The check
        // covers setups that bring no configure of their own.
        if (configure) configure(kiv);
    };
    return setup;
}

// Compares the whole list, so a missing, repeated or swapped entry fails as well: both hooks must
// have started exactly once, SelectAdNetwork first.
bool hooksStarted(ServicesEngine& s) {
    const std::vector<std::string> both = {"SelectAdNetwork", "StartAdNetworkAfterDelay"};
    return s.journal() == both;
}

TEST(KivStartup, FirstStartShowsThePopUpAndStopsGameTimeUntilTheAnswer) {
    ServicesEngine s;
    auto& kiv = s.load(withHooks());
    // The setup names no orientation, and the landscape pop-up is the one expected then.
    auto& landscape = *kiv.consentPopUpLandscape;
    EXPECT_TRUE(landscape.activeSelf());
    EXPECT_FALSE(kiv.consentPopUpPortrait->activeSelf());
    EXPECT_EQ(s.engine.time().timeScale, 0.f);

    // Game-time waits of any routine stand still while the pop-up is up.
    kiv.ShowFacebookConnectScreen();
    // Hiding only begins a wait of 2 s of game time before showingFacebookConnect is cleared,
    // which makes the flag a probe for whether game time moves.
    kiv.HideFacebookConnectScreen();
    // The engine runs frames for 10 s here, yet at time scale 0 the game clock stays at 0.0 and
    // the 2 s wait does not advance.
    s.engine.runSeconds(10);
    EXPECT_EQ(s.engine.time().time, 0.0);
    EXPECT_TRUE(kiv.showingFacebookConnect);
    EXPECT_TRUE(s.journal().empty());
    EXPECT_TRUE(s.analytics->startCalls().empty());
    // Nothing may be stored before the answer; a stored value would make the next start skip the
    // pop-up.
    EXPECT_FALSE(s.engine.prefs().has("USERCONSENT"));

    // Called by method name with an integer, where 1 means consent given and 0 declined; the
    // result tells whether the call was delivered.
    EXPECT_TRUE(kiv.call("ConsentReceived", 1));  // as the accept control calls it
    EXPECT_FALSE(landscape.activeSelf());
    EXPECT_EQ(s.engine.time().timeScale, 1.f);
    // The default of -1 keeps a missing key apart from a stored 0, which is a valid answer.
    EXPECT_EQ(s.engine.prefs().get("USERCONSENT", -1), 1);
    EXPECT_TRUE(kiv.USERCONSENT());
    // No 1-second wait after an answer: analytics and the configuration start at once.
    ASSERT_EQ(s.analytics->startCalls().size(), 1u);
    EXPECT_EQ(s.analytics->startCalls()[0].apiKey, "test-analytics-key");
    EXPECT_TRUE(s.analytics->startCalls()[0].options.crashReporting);
    EXPECT_TRUE(s.analytics->startCalls()[0].options.sdkLogging);
    EXPECT_EQ(s.analytics->startCalls()[0].options.logLevel, services::sdk::AnalyticsLogLevel::Verbose);
    ASSERT_EQ(s.analytics->stored().size(), 1u);
    EXPECT_EQ(s.analytics->stored()[0].name, KivUtilities::kAnalyticsStartedEvent);
    EXPECT_TRUE(hooksStarted(s));

    // Slightly more than the 2 s wait, which had not advanced while time was stopped.
    s.engine.runSeconds(2.1);
    EXPECT_FALSE(kiv.showingFacebookConnect);  // the connect screen's 2 s ran once time did
}

TEST(KivStartup, ConsentReceivedHidesBothPopUpsWhicheverWasShown) {
    ServicesEngine s;
    auto& kiv = s.load(withHooks({.orientation = KivUtilities::AppOrientation::portrait}));
    EXPECT_TRUE(kiv.consentPopUpPortrait->activeSelf());
    EXPECT_FALSE(kiv.consentPopUpLandscape->activeSelf());
    // Switches on the pop-up that this orientation does not use, so the test fails if
    // ConsentReceived hides only the one it showed.
    kiv.consentPopUpLandscape->setActive(true);
    kiv.ConsentReceived(true);
    EXPECT_FALSE(kiv.consentPopUpPortrait->activeSelf());
    EXPECT_FALSE(kiv.consentPopUpLandscape->activeSelf());
}

TEST(KivStartup, AStoredAnswerSkipsThePopUpAndStartsAfterOneSecond) {
    ServicesEngine s;
    s.engine.prefs().set("USERCONSENT", 1);
    auto& kiv = s.load(withHooks());
    EXPECT_FALSE(kiv.consentPopUpLandscape->activeSelf());
    EXPECT_EQ(s.engine.time().timeScale, 1.f);
    // The two runs bracket the 1 s wait: nothing has started at 0.95 s, and everything has at
    // about 1.05 s.
    s.engine.runSeconds(0.95);
    EXPECT_TRUE(s.analytics->startCalls().empty());
    EXPECT_TRUE(s.journal().empty());
    s.engine.runSeconds(0.1);
    EXPECT_TRUE(s.analytics->isStarted());
    EXPECT_TRUE(hooksStarted(s));
}

TEST(KivStartup, ADeclinedAnswerStoresNothingInAnalytics) {
    // Both ways to a declined answer must end in the same state: given through the pop-up in this
    // run, or found in the preferences at load.
    for (bool throughPopUp : {true, false}) {
        SCOPED_TRACE(throughPopUp ? "answered now" : "answered before");
        ServicesEngine s;
        // A stored 0 still counts as an answer, so the pop-up stays hidden although consent is
        // declined.
        if (!throughPopUp) s.engine.prefs().set("USERCONSENT", 0);
        auto& kiv = s.load(withHooks());
        if (throughPopUp) {
            EXPECT_TRUE(kiv.call("ConsentReceived", 0));
        }
        // Long enough for the stored answer, whose start-up waits 1 s; the answer through the
        // pop-up needs no such wait.
        s.engine.runSeconds(1.5);
        EXPECT_EQ(s.engine.prefs().get("USERCONSENT", -1), 0);
        EXPECT_FALSE(kiv.USERCONSENT());
        EXPECT_FALSE(kiv.consentPopUpLandscape->activeSelf());
        EXPECT_TRUE(s.analytics->startCalls().empty());
        // The configuration and the ads go on without consent.
        EXPECT_TRUE(hooksStarted(s));
        kiv.LogScreen("Screen_MainMenu");
        kiv.LogEvent("KivAdNetwork", "Interstitial", "Requested");
        // Both log calls still reach the analytics fake, but it stores neither because it was
        // never started. Consent is thus enforced by not starting analytics, not by holding back
        // the calls.
        EXPECT_EQ(s.analytics->received().size(), 2u);
        EXPECT_TRUE(s.analytics->stored().empty());
    }
}

TEST(KivStartup, ASecondCopyFromAReloadedSceneRemovesItself) {
    ServicesEngine s;
    s.engine.prefs().set("USERCONSENT", 1);
    auto& first = s.load();
    // The first component outlives the reload, so for a moment the scene holds it together with a
    // newly loaded copy.
    s.engine.reloadScene();
    // Gives the copy frames in which to start, notice the existing instance and be removed.
    s.engine.runFrames(2);
    auto all = s.engine.scene().findObjectsOfType<KivUtilities>(true);
    ASSERT_EQ(all.size(), 1u);
    // Compares addresses: a single survivor is not enough, it has to be the original, since other
    // code may hold references to it.
    EXPECT_EQ(all[0], &first);
    EXPECT_EQ(KivUtilities::Instance(), &first);
    EXPECT_EQ(s.engine.scene().roots().size(), 1u);  // the copy's object went with it
}

TEST(KivStartup, AMissingPopUpForTheOrientationLeavesTheComponentInert) {
    struct Case {
        KivUtilities::AppOrientation orientation;
        const char* error;
    };
    const Case cases[] = {
        {KivUtilities::AppOrientation::portrait,
         "Consent Pop Up Portrait Reference Is Null! KivUtilities Not Initialized!"},
        {KivUtilities::AppOrientation::landscape,
         "Consent Pop Up Landsacape Reference Is Null! KivUtilities Not Initialized!"},
    };
    for (const auto& c : cases) {
        ServicesEngine s;
        s.engine.prefs().set("USERCONSENT", 1);  // checked whether or not an answer is stored
        // Removes only the pop-up the orientation needs. For portrait this gives withPortraitPopUp
        // false and withLandscapePopUp true, so the other pop-up being present must not rescue the
        // start.
        auto setup = withHooks({.withPortraitPopUp = c.orientation != KivUtilities::AppOrientation::portrait,
                                .withLandscapePopUp = c.orientation != KivUtilities::AppOrientation::landscape,
                                .orientation = c.orientation});
        auto& kiv = s.load(setup);
        // Runs past the 1 s wait of a stored answer, so a start that was merely delayed would show
        // up in the checks below.
        s.engine.runSeconds(2);
        EXPECT_TRUE(s.engine.log().contains(c.error, engine::LogLevel::Error)) << c.error;
        // The component still registers as the instance; only its start-up is held back.
        EXPECT_EQ(KivUtilities::Instance(), &kiv);
        EXPECT_TRUE(s.analytics->startCalls().empty());
        EXPECT_TRUE(s.journal().empty());
        // Without a pop-up nobody could answer and restart time, so game time must not have been
        // stopped.
        EXPECT_EQ(s.engine.time().timeScale, 1.f);
    }
}

// Start-up with the answer stored; returns after the routine has run.
struct StartedServices {
    ServicesEngine s;
    KivUtilities* kiv = nullptr;
    explicit StartedServices(ServicesSetup setup, engine::EngineSettings settings = {}) : s(std::move(settings)) {
        // Has to come before load; otherwise the pop-up would stop game time and the 1 s wait
        // would not run out.
        s.engine.prefs().set("USERCONSENT", 1);
        auto configure = setup.configure;
        setup.configure = [configure](KivUtilities& k) {
            // The button is a progress marker: it starts enabled and the routine disables it only
            // after the child look-ups, so its state shows how far the routine came.
            auto& button = k.object().scene().createObject("WatchAdButton").addComponent<ui::Button>();
            k.interstitialAdButtons = {button};
            // Runs after the button is in place, so a test's configure can add objects or change
            // the list. buttonEnabled needs at least one entry left in it.
            if (configure) configure(k);
        };
        // withHooks wraps the function built above, giving the order hooks, button, then the
        // test's own configure.
        kiv = &s.load(withHooks(setup));
        // Passes the 1 s wait with a small margin, so tests see the state after the routine's
        // work.
        s.engine.runSeconds(1.1);
    }
    bool buttonEnabled() const { return kiv->interstitialAdButtons[0]->isEnabled; }
};

TEST(KivStartup, AMissingRequiredChildEndsTheRoutineAtThatLookUp) {
    StartedServices started({.withRequiredChildren = false});
    EXPECT_TRUE(started.s.analytics->isStarted());  // analytics comes before the look-ups
    EXPECT_TRUE(started.s.journal().empty());
    // Still enabled because the routine stopped at the failed look-up, before the step that
    // disables the buttons.
    EXPECT_TRUE(started.buttonEnabled());
    EXPECT_TRUE(started.s.engine.log().contains("KivCrossPromoBannerCanvas", engine::LogLevel::Error));
}

TEST(KivStartup, FindsItsChildrenAndWithoutABundleStartsNoConfiguration) {
    StartedServices started({.gameBundle = ""});
    auto& kiv = *started.kiv;
    EXPECT_EQ(kiv.bannerCanvas.get(), kiv.object().find("KivCrossPromoBannerCanvas"));
    // The slash in the path steps down a level: the holder is a child of the video canvas, not of
    // the component's own object.
    EXPECT_EQ(kiv.crossPromoVideoHolder.get(), kiv.object().find("KivCrossPromoVideoCanvas/CrossPromoVideoHolder"));
    ASSERT_TRUE(kiv.crossPromoVideoPlayer);
    EXPECT_EQ(&kiv.crossPromoVideoPlayer->object(),
              kiv.object().find("KivCrossPromoVideoCanvas/CrossPromoVideoPlayer"));
    // These two overlays are optional: when absent they stay null and the routine carries on,
    // unlike the required children.
    EXPECT_FALSE(kiv.kivPreLoaderCanvas);
    EXPECT_FALSE(kiv.socialSharePanel);
    EXPECT_TRUE(started.s.journal().empty());
    EXPECT_FALSE(started.s.engine.log().contains("Game Bundle Not Set"));  // the silent error channel
    // Disabled, so the routine did get past the look-ups; the empty journal therefore comes from a
    // later stop than in the missing-child test.
    EXPECT_FALSE(started.buttonEnabled());
}

TEST(KivStartup, OptionalOverlaysAreStoredAndHidden) {
    for (bool withAssets : {true, false}) {
        SCOPED_TRACE(withAssets ? "with the picture" : "without it");
        engine::EngineSettings settings;
        // The second directory is a name under the temporary folder that the test does not create,
        // so the share picture cannot be loaded from it.
        settings.assetsDir = withAssets ? std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets"
                                        : std::filesystem::temp_directory_path() / "cupcake-no-assets";
        StartedServices started({.configure =
                                     [](KivUtilities& k) {
                                         auto& scene = k.object().scene();
                                         auto& share = scene.createObject("KivSocialShareCanvas", &k.object());
                                         auto& panel = scene.createObject("SocialSharePanel", &share);
                                         // Starts with a picture name of its own, so the check
                                         // below can tell a replacement from a failed load, which
                                         // must leave this name untouched.
                                         scene.createObject("Image_SocialShareTexture", &panel)
                                             .addComponent<ui::Picture>("ui/button_share");
                                         // The overlays are created inside configure because the
                                         // start-up routine looks them up by name beneath the
                                         // component's object.
                                         scene.createObject("KivPreLoaderCanvas", &k.object());
                                         k.customVideoCrossPromoObjects = {scene.createObject("PromoCorner")};
                                     }},
                                settings);
        auto& kiv = *started.kiv;
        ASSERT_TRUE(kiv.socialSharePanel);
        EXPECT_FALSE(kiv.socialSharePanel->activeSelf());
        ASSERT_TRUE(kiv.image_socialShareTexture);
        EXPECT_EQ(kiv.image_socialShareTexture->pictureName,
                  withAssets ? "KivResources/socialShareTexture" : "ui/button_share");
        ASSERT_TRUE(kiv.kivPreLoaderCanvas);
        EXPECT_FALSE(kiv.kivPreLoaderCanvas->activeSelf());
        kiv.ShowPreLoader();
        EXPECT_TRUE(kiv.kivPreLoaderCanvas->activeSelf());
        kiv.HidePreLoader();
        EXPECT_FALSE(kiv.kivPreLoaderCanvas->activeSelf());
        ASSERT_EQ(kiv.customVideoCrossPromoObjects.size(), 1u);
        EXPECT_FALSE(kiv.customVideoCrossPromoObjects[0]->activeSelf());  // hidden at creation
    }
}

TEST(KivPrivacyLink, OpensThePageOfTheDomainOrElseShowsTheGamesOwnPolicy) {
    struct Case {
        std::string domain;
        std::string expectOpened;  // empty: nothing opened, the game's own policy shown
    };
    const Case cases[] = {
        {"KivKids", "https://example.org/kids-privacy"},
        {"KivApps", "https://www.kiv.com/privacy/kivapps"},  // the publisher's default page
        {"KivFun", ""},                                      // its page cleared
        {"kivkids", ""},                                     // keys match exactly
        {"Unknown", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        // A new engine for each case, so opened pages and edited policy entries do not carry over
        // to the next domain.
        ServicesEngine s;
        auto& kiv = s.load();
        int shownInGame = 0;
        services::KivUtilities::SetInGamePrivacyPolicy([&] {
            ++shownInGame;
            return true;
        });
        // Domain and pages are changed after load and still take effect, so the link must read
        // them at the moment of the click.
        kiv.domain = c.domain;
        // Edits just two entries and leaves KivApps with its default page, which its case expects
        // to see opened.
        for (auto& page : kiv.privacyPolicies) {
            if (page.domainKey == "KivKids") page.url = "https://example.org/kids-privacy";
            if (page.domainKey == "KivFun") page.url.clear();
        }
        EXPECT_TRUE(kiv.call("Button_PrivacyPolicyLinkClicked"));
        const auto& opened = s.platform->openedURLs();
        if (c.expectOpened.empty()) {
            EXPECT_TRUE(opened.empty());
            // Exactly one of the two outcomes may happen per click: a page opened or the in-game
            // policy shown, not both.
            EXPECT_EQ(shownInGame, 1);
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.expectOpened);
            EXPECT_EQ(shownInGame, 0);
        }
    }
    // A page that is not an https URL is never opened, however it got there; without a policy
    // of the game's own the link only says so.
    ServicesEngine s;
    auto& kiv = s.load();
    kiv.domain = "KivFun";
    // Replaces the whole list with one entry whose key matches the domain, so the refusal can only
    // come from the URL check and not from a failed look-up.
    kiv.privacyPolicies = {{"KivFun", "javascript:alert(1)"}};
    kiv.Button_PrivacyPolicyLinkClicked();
    EXPECT_TRUE(s.platform->openedURLs().empty());
    EXPECT_TRUE(s.engine.log().contains("is not an https URL; not opened, and the game has no policy of its own"));
    // The log reports the refusal without repeating the rejected URL.
    EXPECT_FALSE(s.engine.log().contains("javascript"));
}

TEST(KivEditorSettings, TheStoreTargetEnablesOrDisablesBothAdapters) {
    ServicesEngine s;
    auto& kiv = s.load();
    auto& iron = s.adapter<kivtest::KivIronSourceImplementation>();
    auto& vendel = s.adapter<kivtest::KivVendelAdsImplementation>();
    // Disabling comes first, so the later check for GooglePlay proves that the adapters are
    // switched back on and not just left at their defaults.
    kiv.SetEditorSettings(KivUtilities::AndroidTarget::Amazon);
    EXPECT_EQ(kiv.androidTarget, KivUtilities::AndroidTarget::Amazon);
    EXPECT_FALSE(iron.enabled());
    EXPECT_FALSE(vendel.enabled());
    kiv.SetEditorSettings(KivUtilities::AndroidTarget::GooglePlay);
    EXPECT_TRUE(iron.enabled());
    EXPECT_TRUE(vendel.enabled());
}

TEST(KivAudio, PauseAndResumeFollowTheApplicationAfterADelayOfGameTime) {
    ServicesEngine s;
    // With an answer stored no pop-up stops game time, which the delayed pause depends on.
    s.engine.prefs().set("USERCONSENT", 1);
    s.load();
    auto& mixer = s.engine.get<engine::AudioMixer>();
    s.engine.setApplicationPaused(true);
    // No frame has run since the pause, so the mixer is still playing; the change comes from a
    // delayed step and not from the callback itself.
    EXPECT_FALSE(mixer.paused());
    s.engine.runSeconds(0.05);
    EXPECT_TRUE(mixer.paused());
    s.engine.setApplicationPaused(false);
    s.engine.runSeconds(0.05);
    EXPECT_FALSE(mixer.paused());

    // With game time stopped the change waits until it runs again.
    auto& kiv = *KivUtilities::Instance();
    // Passing false stops game time and passing true further down starts it again, so this call
    // serves here as the switch for the time scale.
    kiv.OnHideVendel(false);
    EXPECT_EQ(s.engine.time().timeScale, 0.f);
    s.engine.setApplicationPaused(true);
    // Twenty times the 0.05 s that was enough above, so the missing pause is due to the stopped
    // clock and not to a short run.
    s.engine.runSeconds(1);
    EXPECT_FALSE(mixer.paused());
    kiv.OnHideVendel(true);
    s.engine.runSeconds(0.05);
    EXPECT_TRUE(mixer.paused());
}

TEST(KivOverlays, MessagePopUpAndConnectScreen) {
    ServicesEngine s;
    auto& kiv = s.load({.configure = [](KivUtilities& k) {
        auto& scene = k.object().scene();
        auto& panelObject = scene.createObject("KivMessagePanel", &k.object());
        // Created inactive, so the later activeSelf check proves that ShowMessagePopUp switched
        // the panel on.
        panelObject.setActive(false);
        auto& panel = panelObject.addComponent<services::KivMessagePanel>();
        panel.text_title = scene.createObject("Title", &panelObject).addComponent<ui::Label>();
        panel.text_message = scene.createObject("Message", &panelObject).addComponent<ui::Label>();
        k.kivMessagePanel = panelObject;
        auto& connect = scene.createObject("FacebookConnect", &k.object());
        connect.setActive(false);
        k.facebookConnectCanvas = connect;
    }});
    // No answer was stored, so the consent pop-up has stopped game time; without this call the 2 s
    // wait of the connect screen below would not end.
    kiv.ConsentReceived(true);
    kiv.ShowMessagePopUp("No video", "Try again later");
    auto& panel = *kiv.kivMessagePanel->getComponent<services::KivMessagePanel>();
    EXPECT_TRUE(kiv.kivMessagePanel->activeSelf());
    EXPECT_EQ(panel.text_title->text, "No video");
    EXPECT_EQ(panel.text_message->text, "Try again later");
    // The okay handler belongs to the panel itself, which hides its own object without going
    // through KivUtilities.
    EXPECT_TRUE(panel.call("Button_OkayClicked"));
    EXPECT_FALSE(kiv.kivMessagePanel->activeSelf());

    kiv.ShowFacebookConnectScreen();
    EXPECT_TRUE(kiv.facebookConnectCanvas->activeSelf());
    EXPECT_TRUE(kiv.showingFacebookConnect);
    kiv.HideFacebookConnectScreen();
    // The two runs bracket the 2 s wait: at 1.9 s the screen is still up, at about 2.1 s both the
    // canvas and the flag are cleared.
    s.engine.runSeconds(1.9);
    EXPECT_TRUE(kiv.facebookConnectCanvas->activeSelf());
    s.engine.runSeconds(0.2);
    EXPECT_FALSE(kiv.facebookConnectCanvas->activeSelf());
    EXPECT_FALSE(kiv.showingFacebookConnect);
}

}  // namespace
