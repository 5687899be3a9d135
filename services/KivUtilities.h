#pragma once
// KivUtilities: the publisher-services component. One lives in the process, on a scene object
// that survives scene loads; the ad adapters (BasicAdNetwork) sit on the same object and the
// services overlays are its children. The game reaches the services library only through it.
//
// Index of the class (implementation files):
//   start-up, consent, privacy link, audio pause, overlays, analytics events .. KivUtilities.cpp
//   the game's audio under full-screen ads ................................... KivAdAudio.cpp
//   ad mediation (priority lists, ready queues, waterfall, rate control) ...... KivMediation.cpp
//   rating prompt ............................................................ KivRating.cpp
//   remote ad configuration (request, answer applied, 6 s fallback) ........... KivRemoteConfiguration.cpp
//   cross-promotion (downloads, banner and video canvases, show/hide, tap) .... KivCrossPromo.cpp
//
// Start-up (on creation): survive scene loads; a second copy destroys its own object; the first
// becomes Instance(); the custom video placements are hidden; with no consent pop-up for the
// orientation the component stays inert (error on the engine log). With a stored "USERCONSENT"
// answer the start-up routine runs after 1 s of game time; otherwise the consent pop-up is shown
// and game time stops until ConsentReceived. The routine starts analytics (only with consent),
// looks up its children, starts the remote configuration routines and disables
// interstitialAdButtons. The analytics events go to the publisher's collector (baseUrl +
// "ADN/Events") in batches, and at once when the application pauses.
//
// Secrets: analyticsAndroidID (and the adapters' keys) are never logged or shown.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "services/BasicAdNetwork.h"
#include "services/CrossPromoAdType.h"
#include "services/CrossPromoGame.h"
#include "services/KivAdConfiguration.h"
#include "services/KivSettings.h"
#include "services/sdk/EventUpload.h"

namespace services {

class KivUtilities : public engine::Behaviour<KivUtilities> {
public:
    using AndroidTarget = KivAndroidTarget;              // GooglePlay = 0, Amazon = 1
    using AppOrientation = KivAppOrientation;            // portrait = 0, landscape = 1
    using InterstitialAdAction = std::function<void()>;  // empty: none
    using RewardedVideoAction = std::function<void()>;   // empty: none
    using AdNetworkList = std::vector<engine::Ref<BasicAdNetwork>>;
    using AdNetworkQueue = std::deque<engine::Ref<BasicAdNetwork>>;
    // A step routine of the remote ad configuration, started on this component.
    using ConfigurationRoutine = std::function<engine::Routine(KivUtilities&)>;

    // ---- fields (scene settings are set by applySettings and only read by the code) ----
    AndroidTarget androidTarget = AndroidTarget::GooglePlay;         // scene setting
    std::string gameBundle;                                          // scene setting: this game's package id
    std::string gameVersion = KivSettings{}.gameVersion;             // scene setting: sent with the analytics events
    std::string domain;                                              // scene setting: publisher domain key
    std::string baseUrl = KivSettings{}.baseUrl;                     // root of the services endpoints
    std::optional<std::vector<CrossPromoGame>> Games;                // from the configuration
    std::string platform = "Android";                                // sent with the configuration request
    AppOrientation orientation = AppOrientation::landscape;          // scene setting: picks the consent pop-up
    std::string analyticsAndroidID;                                  // scene setting: SECRET analytics key
    bool ENABLE_EDITOR_TESTING = false;                              // scene setting
    engine::TexturePtr crossPromoImage;                              // last downloaded promotion picture
    bool local_isConsistent = false;                                 // the promotion stays on screen once shown
    std::optional<AdNetworkList> interstitialImplementsPrioritized;  // unset until configured or started
    AdNetworkQueue interstitialQueue;                                // adapters holding a loaded interstitial
    std::optional<AdNetworkList> videoAdImplementsPrioritized;
    AdNetworkQueue videoAdQueue;
    engine::Ref<engine::SceneObject> bannerCanvas;           // found: "KivCrossPromoBannerCanvas"
    engine::Ref<engine::SceneObject> crossPromoVideoHolder;  // found
    engine::Ref<engine::SceneObject> kivPreLoaderCanvas;     // found (optional)
    std::int32_t INTERSTITIALRATE = 5;  // minimum gap between rate-controlled interstitials: 10x seconds
    std::int32_t RATERATE = 10;         // rate-controlled rating requests per opened store page
    std::int32_t RATECOUNTER = 0;       // rate-controlled rating requests since the last opening
    std::optional<std::vector<std::string>> ADMOBTESTIDS;  // from the configuration; only logged
    engine::Ref<BasicAdNetwork> BANNERNETWORK;             // adapter that shows the banner
    bool ADNETWORKSTARTED = false;
    std::string socialShareTexture;                          // resource path, once the picture loaded
    engine::Ref<ui::Picture> image_socialShareTexture;       // found
    engine::Ref<engine::SceneObject> socialSharePanel;       // found (optional)
    engine::Ref<engine::SceneObject> facebookConnectCanvas;  // scene setting
    bool showingFacebookConnect = false;
    engine::Ref<engine::SceneObject> consentPopUpPortrait;   // scene setting
    engine::Ref<engine::SceneObject> consentPopUpLandscape;  // scene setting
    engine::Ref<engine::SceneObject> kivMessagePanel;        // scene setting (carries a KivMessagePanel)
    std::vector<engine::Ref<engine::SceneObject>> customVideoCrossPromoObjects;  // scene setting
    // Found: the video player on "KivCrossPromoVideoCanvas/CrossPromoVideoPlayer".
    engine::Ref<engine::VideoPlayer> crossPromoVideoPlayer;
    std::vector<engine::Ref<ui::Button>> interstitialAdButtons;  // enabled only while an interstitial is ready
    float timeInterstitialShown = 0;                             // game time of the last rate-controlled interstitial
    CrossPromoAdType fetchedGameCrossPromoAdType = CrossPromoAdType::BannerTopLeft;
    InterstitialAdAction interstitialAdCompleteAction;
    RewardedVideoAction rewardedVideoCompleteAction;
    RewardedVideoAction rewardedVideoNotAvailableAction;

    // Settings of this implementation.
    std::vector<PrivacyPolicyPage> privacyPolicies = KivSettings::defaultPrivacyPolicies();
    bool developmentRun = false;  // a desktop development run: ENABLE_EDITOR_TESTING applies
    bool childDirected = true;    // the game is directed at children (see personalisedAdsAllowed)

    // ---- stand-ins for the remote ad configuration (tests) ----
    // When set, the start-up routine starts these in place of SelectAdNetwork() and
    // StartAdNetworkAfterDelay() below.
    ConfigurationRoutine SelectAdNetworkHook;
    ConfigurationRoutine StartAdNetworkAfterDelayHook;
    // How a promotion video is checked before it is played (a test stands in for a machine
    // without video decoding).
    std::function<engine::VideoCheck(const std::filesystem::path&, std::string*)> checkStoredVideo =
        [](const std::filesystem::path& file, std::string* error) { return engine::checkVideo(file, error); };

    // Copies the publisher's settings into the scene settings above.
    void applySettings(const KivSettings& settings);

    // The singleton of the current engine: the first copy created, or nullptr.
    static KivUtilities* Instance();

    // ---- start-up, consent and privacy ----
    void awake() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    engine::Routine InitializeKivUtilitiesHeavyFunctions(bool p_wait);
    // The stored answer: true only when "USERCONSENT" is 1 (absent reads false).
    bool USERCONSENT() const;
    void setUSERCONSENT(bool consent);
    // What the ad layers are told: personalised ads only with consent, and never in a game
    // directed at children, whatever the answer.
    bool personalisedAdsAllowed() const { return USERCONSENT() && !childDirected; }
    // The consent pop-up's answer: hides both pop-ups, stores it, restores game time, starts up.
    void ConsentReceived(bool p_consent);
    // The consent pop-up's yes: a parent's answer, so it asks the grown-ups' gate and records
    // consent only once the gate is passed (a refused gate leaves the pop-up up).
    void Button_ConsentAcceptClicked();
    // A parent withdrew consent: analytics stops recording and uploading, every event still
    // waiting on the device is deleted, and "USERCONSENT" becomes 0 (declined).
    void ConsentWithdrawn();
    // A parent granted consent after all (the pop-up's answer was no, or it was withdrawn):
    // "USERCONSENT" becomes 1 and analytics starts at once; the rest of the start-up is not run
    // again.
    void ConsentGranted();
    // The https page of `domain`'s privacy policy, or empty when none is set.
    std::string privacyPolicyPage() const;
    // Where the analytics events go: baseUrl + "ADN/Events", with the game's bundle, platform
    // and version.
    sdk::EventCollector analyticsCollector() const;
    // Opens the privacy-policy page of `domain` (first exact key match) through Engine::openURL,
    // so a grown-up is asked first. When the domain matches no key, or its page is not set or
    // not an https URL, nothing is opened: the reason is logged and the game's own policy is
    // shown instead (SetInGamePrivacyPolicy), over the pop-up, which stays.
    void Button_PrivacyPolicyLinkClicked();
    // The game's own privacy policy, shown when the publisher's page is not there: `show` puts
    // it up and says whether it could (empty, or false: the link only logs). Kept in the current
    // engine, so a game may install it before or after the services object wakes.
    static void SetInGamePrivacyPolicy(std::function<bool()> show);
    // Stores the target and enables (GooglePlay) or disables (Amazon) both adapters.
    void SetEditorSettings(AndroidTarget p_target);
    void OnHideVendel(bool isGameShown);
    // After 0.01 s of game time: all audio paused (off) or resumed (on). Resuming waits while a
    // full-screen ad is up or the application is paused (see FullScreenAdShown).
    engine::Routine SetSoundOffWithDelay();
    engine::Routine SetSoundOnWithDelay();

    // ---- the game's audio under full-screen ads ----
    // A full-screen ad of `p_adNetworkImplement` goes up: the game's music and effects pause
    // (SetSoundOffWithDelay) and stay paused until every ad shown has ended, whatever a
    // completion or the application's resume says meanwhile. Pausing is not muting: the sound
    // switches the player chose are left as they are.
    void FullScreenAdShown(BasicAdNetwork& p_adNetworkImplement);
    // One full-screen ad of that network has gone, however it ended (closed, completed,
    // skipped, failed to show). An adapter destroyed with its ad up counts as ended. Once no ad
    // is up (and the application runs) the audio resumes (SetSoundOnWithDelay). Only adapters
    // whose ReportsFullScreenAdEnds() is true hold the audio this way (see BasicAdNetwork.h).
    void FullScreenAdEnded(BasicAdNetwork& p_adNetworkImplement);
    bool fullScreenAdShowing() const { return !adsShowing_.empty(); }
    void ShowPreLoader();
    void HidePreLoader();
    void ShowMessagePopUp(const std::string& p_title, const std::string& p_message);
    void HideMessagePopUp();
    void ShowFacebookConnectScreen();
    void HideFacebookConnectScreen();
    engine::Routine HideWithDelay();

    // ---- remote ad configuration ----
    // The request (POST of "bundle", "platform", "domain" to baseUrl + "ADN/Seladn.php"; logs
    // "URL = " and the URL), then the answer: "Xml Text = " and its text (cut after
    // kLoggedAnswerLength characters) to the diagnostics log, read by readAdConfiguration and
    // applied as KivAdConfiguration.h lists. A request that fails (refused, time-out, too large,
    // broken) gives an empty text, its reason logged: nothing is applied and the fallback starts
    // the networks. The HTTP status is not examined: an error page is read like any answer and
    // ends as malformed XML or at its first missing node.
    engine::Routine SelectAdNetwork();
    // The fallback: after 6 s of game time, when ADNETWORKSTARTED is still false,
    // StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION").
    engine::Routine StartAdNetworkAfterDelay();
    // Applies a read answer (steps of KivAdConfiguration.h). Public for tests of single answers.
    void ApplyAdConfiguration(const KivAdConfiguration& c);
    static constexpr std::size_t kLoggedAnswerLength = 4096;
    static constexpr float kFallbackSeconds = 6;

    // ---- cross-promotion ----
    // One FetchSingleImage routine per game of Games, all at once.
    void FetchImages(CrossPromoAdType p_cpat, bool p_isCons);
    // Video placement: the stored file dataDir/downloads/videoName is used when it is a playable
    // video, else GET baseUrl + "ADN/PromoVideos/" + videoName streams into the downloads folder
    // (kept only when 200, complete and playable), then SetVideoOnCanvas. A video that cannot be
    // checked here (no video decoding) is kept and not played; one that broke while playing is
    // fetched afresh once (see PromoVideoMark). Banner: GET baseUrl +
    // "ADN/PromoImages/" + ImageURL (kept only when 200 and complete, decoded as PNG or JPEG)
    // into the game's Image and crossPromoImage; after 4 s SetBannerOnCanvas. A name that is
    // not plain, a failed download or an undecodable file is logged and ends the routine;
    // a video not stored is asked for again at the next start.
    engine::Routine FetchSingleImage(Param p);
    // Puts the stored video on the video canvas (nothing without a holder).
    void SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons);
    // Without a banner canvas: looks for an active "KivCrossPromoBannerCanvas" every 2 s until
    // there is one. Then hides the canvas unless p_isCons, and shows the place child named after
    // p_cpat with crossPromoImage.
    engine::Routine SetBannerOnCanvas(CrossPromoGame game, CrossPromoAdType p_cpat, bool p_isCons);
    // Shows the banner canvas (or the video holder, playing) and reports it, every call. The
    // video stays hidden once the player closed it on this screen, and hides itself (logged)
    // when it cannot be played.
    void ShowCrossPromo();
    // The video's close control (PromoVideoCloseBtn): hides the video for the rest of the
    // screen (until the next screen view, LogScreen), consistent or not.
    void CloseCrossPromoVideo();
    // Hides it unless the promotion is consistent, and reports it.
    void HideCrossPromo();
    // The banner tap: the store page of the first game of Games (its Bundle must be a package
    // id, else nothing is opened), reported with its appID. Before any game is known: logged,
    // nothing opened.
    void ItemClicked();
    // Where the video of `videoName` is stored: the data folder / kDownloadsFolder / videoName;
    // empty when there is no data folder or the name is not a plain download name
    // (engine::isPlainDownloadName). Only files the game downloaded live there, so only they are
    // ever played, replaced or removed.
    std::filesystem::path crossPromoVideoPath(const std::string& videoName) const;
    static constexpr const char* kDownloadsFolder = "downloads";
    // What became of a stored video after a play broke: None (never broke), Broke (fetch it
    // afresh at the next start), FetchedAfresh (the fresh copy), GivenUp (the fresh copy broke
    // too: neither played nor fetched again).
    enum class PromoVideoMark { None, Broke, FetchedAfresh, GivenUp };
    static PromoVideoMark readMark(const std::filesystem::path& video);
    static void writeMark(const std::filesystem::path& video, PromoVideoMark mark);
    // Once a frame while the player plays the stored video watchedPromoVideo_: when the play
    // broke, marks the video.
    void checkPromoVideoPlay();
    static constexpr float kBannerPlaceDelay = 4;
    static constexpr float kBannerCanvasSearchSeconds = 2;

    // ---- ad mediation ----
    void StartAdNetwork(const std::string& str);
    void RequestTopPriorityInterstitial();
    void RequestTopPriorityVideoAd();
    void InterstitialLoadSuccess(BasicAdNetwork& p_adNetworkImplement);
    void InterstitialLoadFailed(BasicAdNetwork& p_adNetworkImplement);
    void InterstitialCompleted();
    void VideoAdLoadSuccess(BasicAdNetwork& p_adNetworkImplement);
    void VideoAdLoadFailed(BasicAdNetwork& p_adNetworkImplement);
    void VideoAdCompleted(BasicAdNetwork& p_adNetworkImplement);
    void ShowInterstitialAd(bool p_rateContolled, InterstitialAdAction p_interstitialAdCompleteAction = {});
    void ShowInterstitialWorker();
    void ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                     RewardedVideoAction p_rewardedVideoNotAvailableAction);
    void DestroyBannerAd();

    // The adapter of network `id` (KivAdNetworkTable.h) on this object, or nullptr.
    BasicAdNetwork* adNetwork(KivAdNetworkId id) const;

    // ---- rating ----
    void RateGame(bool p_rateControlled);

    // ---- analytics ----
    void LogEvent(const std::string& p_name);
    void LogEvent(const std::string& p_name, const std::string& p_parameterName, const std::string& p_value);
    void LogScreen(const std::string& p_screenName);

    // Bindings: "ConsentReceived" (int: 1 accept, 0 decline), "Button_ConsentAcceptClicked",
    // "Button_PrivacyPolicyLinkClicked",
    // "HideMessagePopUp", "ShowPreLoader", "HidePreLoader", "ShowFacebookConnectScreen",
    // "HideFacebookConnectScreen", "DestroyBannerAd", "LogScreen" (string), "LogEvent" (string),
    // "ShowCrossPromo", "HideCrossPromo", "ItemClicked", "CloseCrossPromoVideo".
    static void describe(engine::Operations<KivUtilities>& ops);

    // Event sent when analytics has been started.
    static constexpr const char* kAnalyticsStartedEvent = "KivAnalyticsStarted";
    static constexpr const char* kSocialShareTexture = "KivResources/socialShareTexture";

private:
    void startAnalytics();  // with the stored consent: starts analytics and reports it
    void ConsentAnswer(int answer) { ConsentReceived(answer != 0); }
    void LogEventName(const std::string& name) { LogEvent(name); }
    void ShowRateGameDialogue();
    void setInterstitialButtonsInteractable(bool interactable);
    void runAction(const std::function<void()>& action, const char* what);
    void fillDefaultTemplate(std::optional<AdNetworkList>& list);
    // The adapters of `ids` in order; a network without one on this object is logged and left out.
    void appendAdapters(AdNetworkList& list, const std::vector<KivAdNetworkId>& ids) const;
    // The adapter of the first network of the table that serves banners, or nullptr.
    BasicAdNetwork* bannerNetwork() const;
    int waterfallDepth_ = 0;                               // nested load failures answered at once by the adapters
    std::vector<engine::Ref<BasicAdNetwork>> adsShowing_;  // one entry per full-screen ad up
    bool applicationPaused_ = false;
    bool crossPromoVideoClosed_ = false;  // closed by the player on this screen
    std::string watchedPromoVideo_;       // the stored promotion video being played, watched for a break
};

}  // namespace services
