#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/UrlPolicy.h"

using namespace engine;

TEST(UrlPolicy, LetsThroughOnlyStoreAndHttpsLinks) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"market://details?id=com.fennickworks.bakorilo", true},
        {"market://search?q=pub:Fennick+Games+Studios", true},
        {"amzn://apps/android?p=com.fennickworks.bakorilo", true},
        {"https://example.org/privacy", true},
        {"HTTPS://EXAMPLE.ORG", true},  // schemes are case-insensitive
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"/usr/bin/xterm", false},
        {"https", false},
        {"https:", false},                         // nothing after the scheme
        {"", false},
        {"https://a.org/x y", false},              // whitespace would split an argument
        {"https://a.org/\nmarket://x", false},     // control character
        {"-https://a.org", false},                 // not a scheme: would read as an option
        {"marketx://details?id=a", false},
        {"xmarket://details?id=a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOpenableURL(c.url), c.openable) << c.url;
}

TEST(DesktopPlatform, OpensAllowedURLsAndLogsRefusedOnes) {
    Engine engine;
    std::string error;
    auto platform = DesktopPlatform::create({.width = 320, .height = 240}, engine.log(), &error);
    ASSERT_TRUE(platform) << error;
    std::vector<std::string> opened;
    platform->setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    platform->openURL("market://details?id=com.fennickworks.bakorilo");
    platform->openURL("file:///etc/passwd");
    platform->openURL("https://example.org");
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.fennickworks.bakorilo", "https://example.org"}));
    EXPECT_TRUE(engine.log().contains("URL refused", LogLevel::Warning));
    EXPECT_TRUE(engine.log().contains("file:///etc/passwd", LogLevel::Warning));

    platform->setURLOpener([](const std::string&) { return false; });
    platform->openURL("https://example.org/broken");
    EXPECT_TRUE(engine.log().contains("could not open the URL https://example.org/broken", LogLevel::Warning));
}
