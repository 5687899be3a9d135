// The publisher's settings file and command-line overrides.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "services/KivSettings.h"

using services::KivSettings;

namespace {

// The process id in the folder name keeps test processes running side by side apart. Tests within
// one process share the name, so the folder is emptied before each test and removed after it.
struct SettingsFile : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cupcake-settings-" + std::to_string(getpid()));
    engine::Log log;
    void SetUp() override { std::filesystem::remove_all(dir), std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The default name is the one loadKivSettings finds by itself in the data folder; a file with
    // another name has to be passed to it as the second argument.
    void write(const std::string& text, const std::string& name = "services.settings") {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the settings are loaded.
        std::ofstream(dir / name) << text;
    }
    bool logMentions(const std::string& text) const {
        for (const auto& line : log.lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// The page the privacy link of these settings leads to, or empty.
std::string pageOfDomain(const KivSettings& s) {
    // The first match wins. A domain without an entry and one whose page was cleared both give an
    // empty string.
    for (const auto& page : s.privacyPolicies)
        if (page.domainKey == s.domain) return page.url;
    return {};
}

TEST_F(SettingsFile, DefaultsHoldNoKeysAndAnHttpsPrivacyPageForEachOfTheSevenDomains) {
    KivSettings s;
    EXPECT_TRUE(s.secrets().empty());
    EXPECT_TRUE(s.baseUrl.ends_with("GSrvrsControl/"));
    EXPECT_EQ(s.androidTarget, services::KivAndroidTarget::GooglePlay);
    ASSERT_EQ(s.privacyPolicies.size(), 7u);
    std::set<std::string> keys, pages;
    for (const auto& page : s.privacyPolicies) {
        EXPECT_TRUE(services::isPrivacyPolicyUrl(page.url)) << page.domainKey << ": " << page.url;
        keys.insert(page.domainKey);
        pages.insert(page.url);
    }
    // The sets drop duplicates, so a repeated key or page among the seven entries would make these
    // sizes smaller than 7.
    EXPECT_EQ(keys.size(), 7u);
    EXPECT_EQ(pages.size(), 7u);  // each brand its own page
    EXPECT_EQ(s.domain, "KivKids");
    EXPECT_TRUE(services::isPrivacyPolicyUrl(pageOfDomain(s)));
}

// The data folder is empty here and no overrides are given, so the result comes from the named
// file over the defaults. The empty log shows that no line of it was refused.
TEST_F(SettingsFile, TheDevelopmentRunsSettingsLeadThePrivacyLinkToThisGamesPage) {
    const auto file = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "config" / "development.settings";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto s = services::loadKivSettings(dir, file, {}, log);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s.domain, "KivKids");
    EXPECT_TRUE(services::isPrivacyPolicyUrl(pageOfDomain(s))) << pageOfDomain(s);
}

// Each load starts again from the defaults, so the three cases don't affect each other: an https
// page replaces the default, an empty value clears it, and an http page is refused. Clearing and
// refusing must stay distinct, as only the first leaves the link without a page.
TEST_F(SettingsFile, ALineReplacesOrClearsAnyDomainsPage) {
    for (const auto& domain : services::kPublisherDomains) {
        SCOPED_TRACE(std::string(domain.key));
        const std::string key = "privacyPolicy." + std::string(domain.key);
        auto s = services::loadKivSettings(dir, {},
                                           {"domain=" + std::string(domain.key), key + "=https://example.org/p"}, log);
        EXPECT_EQ(pageOfDomain(s), "https://example.org/p");
        s = services::loadKivSettings(dir, {}, {"domain=" + std::string(domain.key), key + "="}, log);
        EXPECT_EQ(pageOfDomain(s), "");
        s = services::loadKivSettings(dir, {}, {"domain=" + std::string(domain.key), key + "=http://example.org/p"},
                                      log);
        EXPECT_EQ(pageOfDomain(s), domain.privacyPolicy);  // refused: the default stays
    }
}

TEST_F(SettingsFile, TheDataFolderFileThenOverridesInOrder) {
    // Also covers the syntax: spaces around the equals sign are optional, text after # is dropped,
    // and blank lines are skipped.
    write(
        "# publisher settings\n"
        "gameBundle = com.kiv.bubblebath\n"
        "domain=KivKids\n"
        "androidTarget = Amazon\n"
        "orientation = portrait   # tall screens\n"
        "analyticsKey = AKEY-0001\n"
        "ironSourceAppKey = IKEY-0002\n"
        "vendelGameId = VKEY-0003\n"
        "vendelTestMode = true\n"
        "privacyPolicy.KivKids = https://example.org/privacy/kids\n"
        "privacyPolicy.NewBrand = https://example.org/privacy/new\n"
        "\n");
    // The file says KivKids and the override says NewBrand; the override is applied later and
    // wins. NewBrand is not a built-in domain, but the file gave it a page.
    auto s = services::loadKivSettings(dir, {},
                                       {"domain=NewBrand", "baseUrl=https://services.example.org/GSrvrsControl/"}, log);
    EXPECT_EQ(s.gameBundle, "com.kiv.bubblebath");
    EXPECT_EQ(s.domain, "NewBrand");
    EXPECT_EQ(s.androidTarget, services::KivAndroidTarget::Amazon);
    EXPECT_EQ(s.orientation, services::KivAppOrientation::portrait);
    EXPECT_EQ(s.analyticsKey, "AKEY-0001");
    EXPECT_EQ(s.ironSourceAppKey, "IKEY-0002");
    EXPECT_EQ(s.vendelGameId, "VKEY-0003");
    EXPECT_TRUE(s.vendelTestMode);
    EXPECT_EQ(s.baseUrl, "https://services.example.org/GSrvrsControl/");
    // Seven defaults plus NewBrand make 8. KivKids is replaced in place at index 1, while the new
    // key is appended at index 7.
    ASSERT_EQ(s.privacyPolicies.size(), 8u);
    EXPECT_EQ(s.privacyPolicies[1].url, "https://example.org/privacy/kids");
    EXPECT_EQ(s.privacyPolicies[7].domainKey, "NewBrand");
    EXPECT_TRUE(log.lines().empty());
}

// A refused value may be a secret pasted under the wrong key, so the log may name the key but must
// not quote the value.
TEST_F(SettingsFile, BadLinesAreRefusedByKeyWithoutTheirValues) {
    write(
        "gameBundle = not a bundle SECRETLIKE1\n"
        "baseUrl = file:///etc/SECRETLIKE2/\n"
        "androidTarget = Steam\n"
        "privacyPolicy.KivKids = javascript:SECRETLIKE3\n"
        "analyticsKey = two words\n"
        "noSuchKey = SECRETLIKE4\n"
        "just text\n",
        "custom.settings");
    // The bad override goes through the same checks as the file's lines and is logged as well.
    auto s = services::loadKivSettings(dir, dir / "custom.settings", {"vendelTestMode=maybe"}, log);
    KivSettings defaults;
    EXPECT_EQ(s.gameBundle, defaults.gameBundle);
    EXPECT_EQ(s.baseUrl, defaults.baseUrl);
    EXPECT_EQ(s.androidTarget, defaults.androidTarget);
    EXPECT_EQ(s.privacyPolicies[1].url, defaults.privacyPolicies[1].url);
    EXPECT_TRUE(s.analyticsKey.empty());
    EXPECT_FALSE(s.vendelTestMode);
    // Seven bad lines in the file and one bad override: 7 + 1 = 8, one log line for each.
    EXPECT_EQ(log.lines().size(), 8u);
    // The line "just text" has no key to name, so it is reported by file name and line number,
    // here custom.settings:7.
    for (auto key : {"gameBundle", "baseUrl", "androidTarget", "privacyPolicy.KivKids", "analyticsKey", "noSuchKey",
                     "custom.settings:7", "vendelTestMode"})
        EXPECT_TRUE(logMentions(key)) << key;
    // The shared prefix SECRETLIKE catches all four numbered markers with one search.
    for (auto value : {"SECRETLIKE", "two words", "Steam", "maybe"}) EXPECT_FALSE(logMentions(value)) << value;
}

TEST_F(SettingsFile, AMissingNamedFileIsLoggedAndTheDefaultsStay) {
    auto s = services::loadKivSettings(dir, dir / "absent.settings", {}, log);
    EXPECT_EQ(s.gameBundle, KivSettings{}.gameBundle);
    EXPECT_TRUE(logMentions("absent.settings"));
    // A second log, because the first already holds the line about the absent file.
    engine::Log quiet;
    services::loadKivSettings(dir, {}, {}, quiet);  // no file in the data folder: no error
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(KivUrls, OnlyPlainHttpsPagesAndHttpServicesRoots) {
    EXPECT_TRUE(services::isPrivacyPolicyUrl("https://example.org/privacy?lang=en"));
    // Each entry breaks one rule or another: a scheme other than https, no host, or a space, quote
    // or line break inside the address.
    for (auto bad :
         {"http://example.org/p", "https://", "https:///x", "javascript:alert(1)", "https://a b/",
          "https://ex\"ample.org/", "file:///etc/passwd", "https://exa\nmple.org", "market://details?id=a.b"})
        EXPECT_FALSE(services::isPrivacyPolicyUrl(bad)) << bad;
    // Unlike a privacy page, the services root may use plain http and a port, which a server on
    // loopback needs.
    EXPECT_TRUE(services::isServicesBaseUrl("http://127.0.0.1:8470/GSrvrsControl/"));
    // Differs from the accepted address above only in the missing final slash, so the slash is
    // required.
    EXPECT_FALSE(services::isServicesBaseUrl("http://127.0.0.1:8470/GSrvrsControl"));
    EXPECT_FALSE(services::isServicesBaseUrl("ftp://x/"));
}

}  // namespace
