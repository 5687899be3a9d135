#pragma once
// The publisher's settings for one build of a game: what changes per game and per store, and
// the keys of the analytics and ad services. None of the keys is built into the program; they
// come from a settings file or the command line, and are never written to a log or a screen.
//
// Settings file (UTF-8 text, at most 64 KiB; by default "services.settings" in the data folder):
//
//   # a comment; blank lines are ignored
//   gameBundle = com.kiv.cupcakemaker
//   gameVersion = 1.0.0                 # sent with the analytics events
//   domain = KivKids
//   baseUrl = http://127.0.0.1:8470/GSrvrsControl/
//   androidTarget = GooglePlay          # or Amazon
//   orientation = landscape             # or portrait
//   analyticsKey = ...                  # secret
//   ironSourceAppKey = ...              # secret
//   vendelGameId = ...                  # secret
//   vendelTestMode = false
//   enableEditorTesting = false
//   developmentRun = false
//   diagnosticsLog = false              # the on-screen log and its show/hide button
//   childDirected = true                # directed at children: no personalised ads, whatever the consent
//   privacyPolicy.KivKids = https://www.kiv.com/privacy/kivkids
//
// One "key = value" per line; blanks around the key and the value are dropped; a later line
// wins. Booleans are true/false/1/0. A line with an unknown key or a bad value is logged with
// its line number and key (never its value) and skipped. A command-line override is the same
// "key=value" text, applied after the file.
//
// The privacy-policy pages: one per publisher domain key ("privacyPolicy.KEY = URL"). The seven
// domains of kPublisherDomains are always there, each with its page; a line replaces a page (an
// empty value clears it) or adds a key. A page must be an https URL (see isPrivacyPolicyUrl) or
// the line is refused.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace services {

enum class KivAndroidTarget { GooglePlay = 0, Amazon = 1 };
enum class KivAppOrientation { portrait = 0, landscape = 1 };

// The publisher's domain keys and the privacy-policy page of each, in the order the privacy
// link compares them. Every page lives on the publisher's site (the reverse of its package ids,
// com.kiv.*), one path per brand.
struct PublisherDomain {
    std::string_view key;
    std::string_view privacyPolicy;  // an https page (isPrivacyPolicyUrl)
};
inline constexpr std::array<PublisherDomain, 7> kPublisherDomains = {{
    {"KivGames", "https://www.kiv.com/privacy/kivgames"},
    {"KivKids", "https://www.kiv.com/privacy/kivkids"},
    {"KivApps", "https://www.kiv.com/privacy/kivapps"},
    {"KivStudio", "https://www.kiv.com/privacy/kivstudio"},
    {"KivPlay", "https://www.kiv.com/privacy/kivplay"},
    {"KivFun", "https://www.kiv.com/privacy/kivfun"},
    {"KivLearn", "https://www.kiv.com/privacy/kivlearn"},
}};
// This game's domain key.
inline constexpr std::string_view kThisGameDomain = "KivKids";

struct PrivacyPolicyPage {
    std::string domainKey;
    std::string url;  // empty: none set
};

struct KivSettings {
    std::string gameBundle = "com.kiv.cupcakemaker";               // a package id (isPackageId) or empty
    std::string gameVersion = "1.0.0";                             // this build's version (isGameVersion)
    std::string domain{kThisGameDomain};                           // this game's publisher domain key
    std::string baseUrl = "http://127.0.0.1:8470/GSrvrsControl/";  // http(s), ends in "/"
    KivAndroidTarget androidTarget = KivAndroidTarget::GooglePlay;
    KivAppOrientation orientation = KivAppOrientation::landscape;
    std::string analyticsKey;      // secret: the analytics service's API key
    std::string ironSourceAppKey;  // secret: the mediation SDK's app key
    std::string vendelGameId;      // secret: the vendor ads SDK's game id
    bool vendelTestMode = false;
    bool enableEditorTesting = false;  // rewarded videos granted at once in a development run
    bool developmentRun = false;       // a desktop development run (set by the app)
    bool diagnosticsLog = false;       // build the on-screen diagnostics log view
    bool childDirected = true;         // the game is directed at children: ads are never personalised
    std::vector<PrivacyPolicyPage> privacyPolicies = defaultPrivacyPolicies();

    static std::vector<PrivacyPolicyPage> defaultPrivacyPolicies();

    // Sets one setting. False (and a warning naming `where` and the key, never the value) when
    // the key is unknown or the value is refused; the setting then keeps its value.
    bool set(std::string_view key, std::string_view value, engine::Log& log, std::string_view where = "settings");
    // One "key = value" line (comments and blank lines are accepted and do nothing).
    bool applyLine(std::string_view line, engine::Log& log, std::string_view where = "settings");
    // Reads a settings file over these settings. A missing file is no error (returns false,
    // logs nothing); an unreadable or oversized one is logged and skipped.
    bool applyFile(const std::filesystem::path& file, engine::Log& log);

    // Whether the key names a secret value.
    static bool isSecretKey(std::string_view key);
    // The secret values that are set, for checks that none of them leaks.
    std::vector<std::string> secrets() const;
};

// The data folder's settings file.
std::filesystem::path defaultKivSettingsFile(const std::filesystem::path& dataDir);

// Defaults, then `file` (or, when empty, the data folder's file), then each "key=value"
// override in order.
KivSettings loadKivSettings(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                            const std::vector<std::string>& overrides, engine::Log& log);

// 1 to 32 of [A-Za-z0-9._+-].
bool isGameVersion(std::string_view text);
// An https URL with a host and no blanks, quotes, angle brackets or control characters.
bool isPrivacyPolicyUrl(std::string_view url);
// An http or https URL with a host, ending in "/", without blanks or control characters.
bool isServicesBaseUrl(std::string_view url);

}  // namespace services
