/*
 * Runs the services' start-up and the consent, privacy, overlay and analytics calls a game makes
 * on them. awake claims the engine's one instance, then either goes straight to the start-up
 * routine, when a consent answer is stored, or stops game time behind the consent pop-up until
 * ConsentReceived stores an answer and starts that routine. The routine starts analytics only with
 * consent, finds the child objects and then launches the ad configuration. applySettings has to
 * come before awake, which already reads the orientation.
 */
#include "services/KivUtilities.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/LogText.h"
#include "engine/pictures/Pictures.h"
#include "services/Kiv.h"
#include "services/KivMessagePanel.h"
#include "services/sdk/Analytics.h"

namespace services {

namespace {
struct KivUtilitiesSlot {
    engine::Ref<KivUtilities> instance;
};
// The callback returns whether it did show a policy; it is empty until SetInGamePrivacyPolicy is
// called.
struct InGamePrivacyPolicySlot {
    std::function<bool()> show;
};
// That the key exists means the question was answered; its value, 1 or 0, is the answer.
constexpr const char* kConsentKey = "USERCONSENT";
}  // namespace

// Null without a current engine, and also before the first awake has filled the slot, so callers
// must check.
KivUtilities* KivUtilities::Instance() {
    auto* engine = engine::Engine::currentOrNull();
    return engine ? engine->get<KivUtilitiesSlot>().instance.get() : nullptr;
}

// Copies the values once; later changes to the settings object do not arrive here.
void KivUtilities::applySettings(const KivSettings& settings) {
    androidTarget = settings.androidTarget;
    gameBundle = settings.gameBundle;
    gameVersion = settings.gameVersion;
    domain = settings.domain;
    baseUrl = settings.baseUrl;
    orientation = settings.orientation;
    analyticsAndroidID = settings.analyticsKey;
    ENABLE_EDITOR_TESTING = settings.enableEditorTesting;
    privacyPolicies = settings.privacyPolicies;
    developmentRun = settings.developmentRun;
    childDirected = settings.childDirected;
}

// These names are what callers pass as text, so renaming one breaks its callers:
// Button_ConsentAcceptClicked relies on "ConsentReceived", which leads to ConsentAnswer and not to
// the method of the same name.
void KivUtilities::describe(engine::Operations<KivUtilities>& ops) {
    ops.add("ConsentReceived", &KivUtilities::ConsentAnswer);
    ops.add("Button_ConsentAcceptClicked", &KivUtilities::Button_ConsentAcceptClicked);
    ops.add("Button_PrivacyPolicyLinkClicked", &KivUtilities::Button_PrivacyPolicyLinkClicked);
    ops.add("HideMessagePopUp", &KivUtilities::HideMessagePopUp);
    ops.add("ShowPreLoader", &KivUtilities::ShowPreLoader);
    ops.add("HidePreLoader", &KivUtilities::HidePreLoader);
    ops.add("ShowFacebookConnectScreen", &KivUtilities::ShowFacebookConnectScreen);
    ops.add("HideFacebookConnectScreen", &KivUtilities::HideFacebookConnectScreen);
    ops.add("DestroyBannerAd", &KivUtilities::DestroyBannerAd);
    ops.add("LogScreen", &KivUtilities::LogScreen);
    ops.add("LogEvent", &KivUtilities::LogEventName);
    ops.add("ShowCrossPromo", &KivUtilities::ShowCrossPromo);
    ops.add("HideCrossPromo", &KivUtilities::HideCrossPromo);
    ops.add("ItemClicked", &KivUtilities::ItemClicked);
    ops.add("CloseCrossPromoVideo", &KivUtilities::CloseCrossPromoVideo);
}

// ---- start-up --------------------------------------------------------------------------------

void KivUtilities::awake() {
    auto& scene = object().scene();
    scene.surviveLoads(object());
    // A reloaded scene brings a second copy along; the first one stays the singleton.
    if (scene.countComponents<KivUtilities>(true) >= 2) {
        // The count includes this object, so two means another copy was there before. Returning
        // here keeps the extra copy from touching the slot, the pop-ups or the time scale.
        scene.destroy(object());
        return;
    }
    auto& slot = engine().get<KivUtilitiesSlot>();
    if (!slot.instance) slot.instance = this;

    for (auto& placement : customVideoCrossPromoObjects)
        if (placement) placement->setActive(false);

    // Only the pop-up of the chosen orientation is required. Without it the method returns before
    // any consent is read, so neither analytics nor ads start, although Instance() already gives
    // this object.
    if (orientation == AppOrientation::portrait && !consentPopUpPortrait) {
        engine().log().error("Consent Pop Up Portrait Reference Is Null! KivUtilities Not Initialized!");
        return;
    }
    if (orientation == AppOrientation::landscape && !consentPopUpLandscape) {
        engine().log().error("Consent Pop Up Landsacape Reference Is Null! KivUtilities Not Initialized!");
        return;
    }

    // Tests for the key and not its value: a stored refusal also skips the pop-up and runs the
    // start-up, which then leaves analytics off.
    if (engine().prefs().has(kConsentKey)) {
        startRoutine(InitializeKivUtilitiesHeavyFunctions(true));
        return;
    }
    auto& popUp = orientation == AppOrientation::portrait ? consentPopUpPortrait : consentPopUpLandscape;
    popUp->setActive(true);
    // Game time stands still until ConsentReceived sets the scale back to 1.
    engine().setTimeScale(0);
}

// The default of 0 makes a missing answer count as no consent.
bool KivUtilities::USERCONSENT() const { return engine().prefs().get(kConsentKey, 0) == 1; }

// A refusal is written as 0 and the key is not removed, so the next start does not ask again.
void KivUtilities::setUSERCONSENT(bool consent) { engine().prefs().set(kConsentKey, consent ? 1 : 0); }

void KivUtilities::ConsentWithdrawn() {
    // The events go before the answer is stored: a process ended in between still finds no
    // consent with events waiting.
    sdk::analytics().withdraw();
    setUSERCONSENT(false);
    Kiv::Log("Consent withdrawn: analytics stopped and the waiting events deleted");
}

// The answer is stored first: if the process ends before analytics starts, the next start finds
// the consent and starts it.
void KivUtilities::ConsentGranted() {
    setUSERCONSENT(true);
    startAnalytics();
    Kiv::Log("Consent granted: analytics started");
}

// Does not check consent itself; both callers make sure of it first.
void KivUtilities::startAnalytics() {
    const bool started = sdk::analytics().start(analyticsAndroidID, {.crashReporting = true,
                                                                     .sdkLogging = true,
                                                                     .logLevel = sdk::AnalyticsLogLevel::Verbose,
                                                                     .collector = analyticsCollector()});
    // Logged only after a successful start, so the event marks analytics that is really running.
    if (started) LogEvent(kAnalyticsStartedEvent);
}

// The path is joined without a separator and relies on the base URL's closing slash:
// "GSrvrsControl/" becomes "GSrvrsControl/ADN/Events".
sdk::EventCollector KivUtilities::analyticsCollector() const {
    return {.url = baseUrl + "ADN/Events", .bundle = gameBundle, .platform = platform, .version = gameVersion};
}

// The click alone stores nothing. The request carries the operation name and the argument 1 for
// the answer that follows.
void KivUtilities::Button_ConsentAcceptClicked() {
    engine().askGrownUp("consent", *this, "ConsentReceived", engine::Arg{1});
}

// Hides whichever pop-up exists, then stores the answer before starting the routine, because the
// routine reads it back through USERCONSENT.
void KivUtilities::ConsentReceived(bool p_consent) {
    if (consentPopUpPortrait) consentPopUpPortrait->setActive(false);
    if (consentPopUpLandscape) consentPopUpLandscape->setActive(false);
    setUSERCONSENT(p_consent);
    engine().setTimeScale(1);
    startRoutine(InitializeKivUtilitiesHeavyFunctions(false));
}

// p_wait is true when awake finds a stored answer, giving a pause of one second; after a fresh
// answer the work begins without it.
engine::Routine KivUtilities::InitializeKivUtilitiesHeavyFunctions(bool p_wait) {
    if (p_wait) co_await engine::waitSeconds(1);

    // Comes before the child look-ups, so a missing child does not keep analytics from starting.
    if (USERCONSENT()) startAnalytics();

    // A required child that is missing ends the start-up here: no configuration, no ads.
    auto required = [this](engine::SceneObject* found, const char* path) {
        if (!found) engine().log().error(std::string("KivUtilities: child \"") + path + "\" not found; start-up stops");
        return found;
    };
    auto* banner = required(object().find("KivCrossPromoBannerCanvas"), "KivCrossPromoBannerCanvas");
    if (!banner) co_return;
    bannerCanvas = banner;
    auto* holder = required(object().find("KivCrossPromoVideoCanvas/CrossPromoVideoHolder"),
                            "KivCrossPromoVideoCanvas/CrossPromoVideoHolder");
    if (!holder) co_return;
    crossPromoVideoHolder = holder;
    auto* playerObject = object().find("KivCrossPromoVideoCanvas/CrossPromoVideoPlayer");
    auto* player = playerObject ? playerObject->getComponent<engine::VideoPlayer>() : nullptr;
    // Passing null when the object exists but has no video player lets one message cover both
    // cases.
    if (!required(player ? playerObject : nullptr, "KivCrossPromoVideoCanvas/CrossPromoVideoPlayer (a video player)"))
        co_return;
    crossPromoVideoPlayer = player;

    // The share panel may be absent, but once it is there its picture is required: without it the
    // routine ends before the ad configuration.
    if (auto* share = object().find("KivSocialShareCanvas")) {
        socialSharePanel = share;
        auto* imageObject = share->find("SocialSharePanel/Image_SocialShareTexture");
        auto* image = imageObject ? imageObject->getComponent<ui::Picture>() : nullptr;
        if (!required(image ? imageObject : nullptr, "KivSocialShareCanvas/SocialSharePanel/Image_SocialShareTexture"))
            co_return;
        image_socialShareTexture = image;
        // The picture's name changes only when the texture is known, so otherwise the image keeps
        // what it had.
        if (engine().get<ui::Pictures>().exists(kSocialShareTexture)) {
            socialShareTexture = kSocialShareTexture;
            image->pictureName = socialShareTexture;
        }
        share->setActive(false);
    }
    if (auto* preloader = object().find("KivPreLoaderCanvas")) {
        kivPreLoaderCanvas = preloader;
        preloader->setActive(false);
    }

    // A hook, when set, runs in place of the built-in routine and receives this object. An empty
    // bundle starts neither routine.
    if (!gameBundle.empty()) {
        startRoutine(SelectAdNetworkHook ? SelectAdNetworkHook(*this) : SelectAdNetwork());
        startRoutine(StartAdNetworkAfterDelayHook ? StartAdNetworkAfterDelayHook(*this) : StartAdNetworkAfterDelay());
    } else {
        Kiv::LogError("Game Bundle Not Set");
    }
    // Reached with or without a bundle, but not after an early end above.
    setInterstitialButtonsInteractable(false);
}

// ---- privacy, store target, time and audio ----------------------------------------------------

void KivUtilities::SetInGamePrivacyPolicy(std::function<bool()> show) {
    // Kept with the engine, not with an instance. A later call replaces the callback, and an empty
    // one removes it.
    engine::Engine::current().get<InGamePrivacyPolicySlot>().show = std::move(show);
}

// The first page with this game's domain key decides. A usable page is opened; otherwise the
// reason is kept in why, the game's own policy is tried, and the log says which of the two
// happened.
void KivUtilities::Button_PrivacyPolicyLinkClicked() {
    std::string why = "no privacy policy page for domain " + engine::escapeForLog(domain, 64);
    for (const auto& page : privacyPolicies) {
        if (page.domainKey != domain) continue;
        if (isPrivacyPolicyUrl(page.url)) {
            engine().openURL(page.url);
            return;
        }
        why = "privacy policy page of domain " + page.domainKey +
              (page.url.empty() ? " is not set" : " is not an https URL");
        break;
    }
    // A parent who asked about privacy gets an answer: the game's own policy says what it keeps and sends.
    const auto show = engine().get<InGamePrivacyPolicySlot>().show;
    // show is a local copy, so it stays whole even if the callback replaces the stored one while
    // it runs. A false result counts as nothing shown.
    if (show && show()) {
        Kiv::Log("Privacy policy: " + why + "; the game's own policy is shown");
        return;
    }
    Kiv::Log("Privacy policy: " + why + "; not opened, and the game has no policy of its own to show");
}

// Applies the button's rule without opening anything: empty when the domain has no page or its
// page fails the URL check.
std::string KivUtilities::privacyPolicyPage() const {
    for (const auto& page : privacyPolicies)
        if (page.domainKey == domain) return isPrivacyPolicyUrl(page.url) ? page.url : std::string();
    return {};
}

// GooglePlay switches the ad adapters on and Amazon switches them off. Any other value is stored
// as the target but leaves the adapters as they are.
void KivUtilities::SetEditorSettings(AndroidTarget p_target) {
    androidTarget = p_target;
    std::optional<bool> enabled;
    switch (p_target) {
        case AndroidTarget::GooglePlay: enabled = true; break;
        case AndroidTarget::Amazon: enabled = false; break;
    }
    if (!enabled) return;
    // In reverse table order (Vendel Ads before IronSource), as the switch has always gone.
    const auto networks = kivAdNetworks();
    // Networks without an adapter on this object are passed over.
    for (auto row = networks.rbegin(); row != networks.rend(); ++row)
        if (auto* adapter = adNetwork(row->id)) adapter->setEnabled(*enabled);
}

// True means the game is visible again and sets normal speed; false stops time. The scale in force
// before is not remembered.
void KivUtilities::OnHideVendel(bool isGameShown) { engine().setTimeScale(isGameShown ? 1.0f : 0.0f); }

// The flag is set before the sound routine starts, so whatever that routine runs finds the new
// state.
void KivUtilities::onApplicationPause(bool paused) {
    applicationPaused_ = paused;
    startRoutine(paused ? SetSoundOffWithDelay() : SetSoundOnWithDelay());
    // A paused application may never come back: what waits goes now.
    if (paused) sdk::analytics().sendNow();
}

// ---- overlays ----------------------------------------------------------------------------------

void KivUtilities::ShowPreLoader() {
    if (kivPreLoaderCanvas) kivPreLoaderCanvas->setActive(true);
}

void KivUtilities::HidePreLoader() {
    if (kivPreLoaderCanvas) kivPreLoaderCanvas->setActive(false);
}

// Without a KivMessagePanel component the panel still opens, but the title and message are not
// passed on.
void KivUtilities::ShowMessagePopUp(const std::string& p_title, const std::string& p_message) {
    if (!kivMessagePanel) return;
    kivMessagePanel->setActive(true);
    if (auto* panel = kivMessagePanel->getComponent<KivMessagePanel>()) panel->ShowMessage(p_title, p_message);
}

void KivUtilities::HideMessagePopUp() {
    if (kivMessagePanel) kivMessagePanel->setActive(false);
}

// The flag is set even when there is no canvas, so it records the request and not what is visible.
void KivUtilities::ShowFacebookConnectScreen() {
    if (facebookConnectCanvas) facebookConnectCanvas->setActive(true);
    showingFacebookConnect = true;
}

void KivUtilities::HideFacebookConnectScreen() { startRoutine(HideWithDelay()); }

// The flag stays true for the two seconds of the wait. The canvas is tested after the wait, since
// it may have gone in the meantime.
engine::Routine KivUtilities::HideWithDelay() {
    co_await engine::waitSeconds(2);
    if (facebookConnectCanvas) facebookConnectCanvas->setActive(false);
    showingFacebookConnect = false;
}

// ---- analytics ---------------------------------------------------------------------------------

void KivUtilities::LogEvent(const std::string& p_name) { sdk::analytics().logEvent(p_name, {}); }

void KivUtilities::LogEvent(const std::string& p_name, const std::string& p_parameterName, const std::string& p_value) {
    sdk::analytics().logEvent(p_name, {{p_parameterName, p_value}});
}

// The screen name itself is used as the event name.
void KivUtilities::LogScreen(const std::string& p_screenName) {
    // A new screen: a promotion video closed on the last one may show again.
    crossPromoVideoClosed_ = false;
    LogEvent(p_screenName);
}

// An empty action does nothing. The second handler catches thrown values that do not derive from
// std::exception and so carry no message; what names the action in the log either way.
void KivUtilities::runAction(const std::function<void()>& action, const char* what) {
    if (!action) return;
    // A caller's action must not take the services object down with it.
    try {
        action();
    } catch (const std::exception& e) {
        engine().log().error(std::string("KivUtilities: ") + what + " failed: " + e.what());
    } catch (...) {
        engine().log().error(std::string("KivUtilities: ") + what + " failed");
    }
}

}  // namespace services
