/*
 * Runs a table of URLs through isOpenableURL and a headless platform's openURL, which must give
 * the same verdict for every row, then drives a desktop platform through a replaceable opener. The
 * headless half reads its results from the platform's lists of opened and refused URLs, the
 * desktop half from what reaches the opener. In both, refusals are also looked for as warnings in
 * the engine's log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/UrlPolicy.h"

using namespace engine;

// The headless platform opens and refuses what the desktop would, so a headless run shows what
// a player's machine does.
TEST(UrlPolicy, LetsThroughOnlyStoreAndHttpsLinksOnEveryPlatform) {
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
        {"https:", false},  // nothing after the scheme
        {"", false},
        {"https://a.org/x y", false},           // whitespace would split an argument
        {"https://a.org/\nmarket://x", false},  // control character
        {"-https://a.org", false},              // not a scheme: would read as an option
        {"marketx://details?id=a", false},
        {"xmarket://details?id=a", false},
    };
    Engine engine;
    auto owned = std::make_unique<HeadlessPlatform>();
    // Taken before the move empties `owned`; it stays valid because the engine keeps the platform
    // alive.
    HeadlessPlatform& headless = *owned;
    engine.setPlatform(std::move(owned));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isOpenableURL(c.url), c.openable);
        // The list grows across rows, so each row is checked against its own starting size: the
        // fifth row takes it from 4 to 5, and the http row after it must leave it at 5.
        const auto openedBefore = headless.openedURLs().size();
        EXPECT_EQ(headless.openURL(c.url), c.openable);
        EXPECT_EQ(headless.openedURLs().size(), openedBefore + (c.openable ? 1 : 0));
        // The first five rows are all openable, so back() would be called on an empty list without
        // this condition.
        if (!c.openable) {
            EXPECT_EQ(headless.refusedURLs().back(), c.url);
        }
    }
    EXPECT_TRUE(engine.log().contains("URL refused (only market:, amzn: and https: are opened): file:///etc/passwd",
                                      LogLevel::Warning));
    // A refused URL cannot start a log line of its own.
    for (const auto& line : engine.log().lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
}

TEST(DesktopPlatform, OpensAllowedURLsAndLogsRefusedOnes) {
    Engine engine;
    std::string error;
    auto platform = DesktopPlatform::create({.width = 320, .height = 240}, engine.log(), &error);
    ASSERT_TRUE(platform) << error;
    std::vector<std::string> opened;
    // Records each URL in place of a real launch; returning true reports that it was opened.
    platform->setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    platform->openURL("market://details?id=com.fennickworks.bakorilo");
    platform->openURL("file:///etc/passwd");
    platform->openURL("https://example.org");
    // Three calls but two entries, in call order: the refused URL must never reach the opener.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"market://details?id=com.fennickworks.bakorilo", "https://example.org"}));
    EXPECT_TRUE(engine.log().contains("URL refused", LogLevel::Warning));
    EXPECT_TRUE(engine.log().contains("file:///etc/passwd", LogLevel::Warning));

    // An allowed URL whose opener fails must be logged with a message different from a refusal.
    platform->setURLOpener([](const std::string&) { return false; });
    platform->openURL("https://example.org/broken");
    EXPECT_TRUE(engine.log().contains("could not open the URL https://example.org/broken", LogLevel::Warning));
}
