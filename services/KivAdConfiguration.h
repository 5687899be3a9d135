#pragma once
// The remote ad configuration: the request sent to the publisher's server and the reading of its
// XML answer, as a pure function. KivUtilities sends the request, writes "Xml Text = " and the
// answer to the diagnostics log, calls readAdConfiguration, and applies the result as listed
// below; this file touches no component, log or network.
//
// The routine SelectAdNetwork() reads the answer node by node and ends at the first node whose
// absence (or non-number) ends processing; what was read before stays applied. The result says
// exactly how far the reading got: every field is present only when its step was reached, so
// applying "every present field, in the order of the fields" is applying the routine.
//
// Applying a KivAdConfiguration `c` (in this order):
//   1. c.end == EmptyText or MalformedXml: nothing. (The 6 s fallback starts the networks.)
//   2. c.ADMOBTESTIDS present: replace ADMOBTESTIDS by a new list of its items; Kiv.Log
//      "ADMOB TEST IDs ---" and then each item.
//   3. c.bannerPriorityPattern present: for each item in order: an item naming a network that
//      serves banners (KivIronSource) sets BANNERNETWORK to its adapter; after each item, whatever
//      it was, if BANNERNETWORK is set, Kiv.Log "BANNER PRIORITY ---" and the banner adapter's
//      class name. (BANNERNETWORK may already be set by the fallback's start.)
//   4. c.INTERSTITIALRATE present: INTERSTITIALRATE = it.
//   5. c.interstitialPriority present, and interstitialImplementsPrioritized still unset:
//        fromNode: a new list of the adapters of `networks` in order; LogEvent(KivADNETWORK,
//          INTERSTITIALPRIORITYFETCHED, text); Kiv.Log "LIVE INTERSTITIAL PRIORITIES ARE ---" and
//          the class name of each entry.
//        otherwise: the default template (`networks` holds it); LogEvent(KivADNETWORK,
//          DEFAULTINTERSTITIALTEMPLATEDLOADED, ""); Kiv.Log "Default Interstitial Template Loaded".
//      When the list is already set it stays as it is.
//   6. c.videoPriority: the same for videoAdImplementsPrioritized, with REWARDEDVIDEOPRIORITYFETCHED
//      and "LIVE VIDEO PRIORITIES ---", or DEFAULTREWARDEDVIDEOTEMPLATEDLOADED and
//      "Default Video Ad Template Loaded".
//   7. c.local_isConsistent present: local_isConsistent = it.
//   8. c.fetchedGameCrossPromoAdType present: fetchedGameCrossPromoAdType = it.
//   9. c.crossPromoGame present: replace Games by a new list holding only a CrossPromoGame with
//      its fields, then FetchImages(fetchedGameCrossPromoAdType, local_isConsistent).
//  10. c.startAdNetwork: StartAdNetwork("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH").
//  11. Each line of c.rejected goes to the diagnostics log (outside input that was not used).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/CrossPromoAdType.h"
#include "services/KivAdNetworkTable.h"

namespace services {

// The largest interstitial rate a configuration sets (a gap of a day); a rate outside 0 .. this
// is clamped into it, with a line in `rejected`.
inline constexpr std::int32_t kMaxInterstitialRate = 8640;

// ---- the request ----------------------------------------------------------------------------

// Appended to `baseUrl` for the configuration (POST) and the promotion files (GET + file name).
inline constexpr std::string_view kSeladnPath = "ADN/Seladn.php";
inline constexpr std::string_view kPromoImagesPath = "ADN/PromoImages/";
inline constexpr std::string_view kPromoVideosPath = "ADN/PromoVideos/";

// The configuration request's form fields, in this order: "bundle", "platform", "domain".
struct KivConfigurationForm {
    std::string bundle;    // gameBundle
    std::string platform;  // "Android" for GooglePlay, "Amazon" for Amazon, else the current platform
    std::string domain;    // domain
};

// ---- the answer -----------------------------------------------------------------------------

// The network whose token (KivAdNetworkTable.h) is exactly `item` (no blanks, letter case
// counts), or none.
std::optional<KivAdNetworkId> adNetworkFromToken(std::string_view item);

// One priority list as the answer gives it.
struct KivPriorityPattern {
    bool fromNode = false;                 // false: the node is missing, use the default template
    std::string text;                      // the node's text ("" when missing): the event's value
    std::vector<std::string> items;        // text split on "," alone, blanks and empty items kept
    std::vector<KivAdNetworkId> networks;  // the recognised items in order (may be empty: no ad
                                           // of that kind is ever requested); or the template
};

// The promoted game as the answer names it: the text fields of CrossPromoGame. Outside input that
// may not be used is blanked here and noted in KivAdConfiguration::rejected:
//   Bundle    must be a package id (isPackageId), else "": no store link may be built from it.
//   ImageURL  must be a plain file name (engine::isPlainFileName), else "": nothing is requested.
//   videoName must be a plain file name, else "": nothing is requested or stored.
struct KivCrossPromoGameConfig {
    std::string Name;       // crossPromoGameName, shown on the video canvas
    std::string Bundle;     // crossPromoGameBundle, for the store link
    std::string appID;      // crossPromoGameIOSID, reported with a banner tap
    std::string ImageURL;   // crossPromoBannerImageName
    std::string videoName;  // promoVideoName
};

// Where the reading ended.
enum class KivAdConfigurationEnd {
    EmptyText,           // the answer was empty; nothing read
    MalformedXml,        // not a well-formed XML document; nothing read
    NoInterstitialRate,  // interstitialRateGameOver missing or not an integer
    NoShowCrossPromo,    // showCrossPromo missing
    NoCrossPromoAdType,  // cross-promotion on, crossPromoAdType missing
    NoCrossPromoGame,    // cross-promotion on, crossPromoGameName, ...Bundle or ...IOSID missing
    NoIsConsistent,      // cross-promotion on, isConsistent missing or not an integer
    NoCrossPromoFiles,   // cross-promotion on, crossPromoBannerImageName or promoVideoName missing
    Complete,            // read to the end: the networks start
};

const char* toString(KivAdConfigurationEnd end);

struct KivAdConfiguration {
    KivAdConfigurationEnd end = KivAdConfigurationEnd::EmptyText;
    std::string endDetail;  // for the log: which node ended the reading and why ("" when Complete)

    std::optional<std::string> submissionMode;                      // read and ignored
    std::optional<std::vector<std::string>> ADMOBTESTIDS;           // AdmobTestDevices, split
    std::optional<std::vector<std::string>> bannerPriorityPattern;  // split, see step 3 above
    std::optional<std::int32_t> INTERSTITIALRATE;            // interstitialRateGameOver, 0 .. kMaxInterstitialRate
    std::optional<KivPriorityPattern> interstitialPriority;  // interstitialPriorityPattern
    std::optional<std::string> forcedVideoAdTemplate;        // read and ignored
    std::optional<KivPriorityPattern> videoPriority;         // videoPriorityPattern
    std::optional<bool> showCrossPromo;                      // the node's text equals "1"
    std::optional<bool> local_isConsistent;                  // isConsistent == 1
    // crossPromoAdType mapped by its exact name; BannerBottom for any other text. Present, as
    // BannerBottom, also when the reading ended at the file names, since the routine sets it first.
    std::optional<CrossPromoAdType> fetchedGameCrossPromoAdType;
    std::optional<KivCrossPromoGameConfig> crossPromoGame;  // present: replace Games, FetchImages
    bool startAdNetwork = false;                            // the reading reached its end
    std::vector<std::string> rejected;                      // outside input not used, one line each
};

// Reads the answer's text. Never throws; any text gives a result (see `end`).
//   - Each setting is the text content (all text inside it) of the first element of that name
//     directly under the root element `AdNetwork` (path "/AdNetwork/NAME").
//   - Lists are split on "," alone: no blanks trimmed, empty items kept.
//   - An integer is a decimal number in the 32-bit range, with an optional sign and optional
//     blanks around it; anything else is not a number.
//   - A document with more than one top-level element, or none, is not well-formed.
KivAdConfiguration readAdConfiguration(std::string_view xmlText);

// A store package id: [A-Za-z0-9_]+ ( "." [A-Za-z0-9_]+ )+, at most 255 characters.
bool isPackageId(std::string_view text);

// Splits on "," alone, keeping blanks and empty items ("" gives one empty item).
std::vector<std::string> splitItems(std::string_view text);

}  // namespace services
