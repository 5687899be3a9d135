/*
 * Checks how command-line arguments become options, without starting the game. Each test hands a
 * list of arguments to the parser and reads either the filled fields or the error text from the
 * result. The helper parse() uses the default option table, while one test passes a table with
 * rows of its own to show how other parts extend the command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

using app::parseOptions;

namespace {
app::ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args); }
}  // namespace

// Run from the build tree, the game finds the assets the build linked beside it.
TEST(Options, DefaultsAreALandscapeWindowWithTheBuildTreesAssets) {
    auto r = parse({});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.width, 1024);
    EXPECT_EQ(r.options.height, 768);
    EXPECT_TRUE(r.options.dataDir.empty());  // SDL's preference path then
    EXPECT_TRUE(std::filesystem::is_directory(r.options.assetsDir)) << r.options.assetsDir;
    // equivalent() asks whether both paths lead to the same folder on disk, so a link in the build
    // tree to the source assets passes where comparing the path texts would fail.
    EXPECT_TRUE(std::filesystem::equivalent(r.options.assetsDir, std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets"))
        << r.options.assetsDir;
    EXPECT_EQ(app::assetsSearchFolders().back(), r.options.assetsDir);
}

TEST(Options, EveryOptionReachesItsField) {
    auto r =
        parse({"--headless", "--size", "1920x1080", "--fullscreen", "--data-dir", "/tmp/d", "--script", "demo/menu.txt",
               "--screenshots", "out/", "--log=game.log", "--keep-open", "--frames", "3", "--assets", "/a"});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scriptFile, "demo/menu.txt");
    EXPECT_EQ(o.screenshotsDir, "out/");
    EXPECT_EQ(o.logFile, "game.log");
    EXPECT_TRUE(o.keepOpen);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.assetsDir, "/a");
    // The rows used above all have a field of their own, so none may leave an entry in the generic
    // settings map as well.
    EXPECT_TRUE(o.settings.empty());
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    // `says` is a fragment looked for inside the message, so the wording around it may change.
    // 0x768 has the right shape but no width; 1024x768x2 and 2x start well and must be refused for
    // what trails.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--sise", "10x10"}, "unknown option --sise"},
        {{"menu.txt"}, "unexpected argument 'menu.txt'"},
        {{"--size"}, "--size needs a value (WxH)"},
        {{"--size", "1024"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x768"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1024x768x2"}, "--size wants WIDTHxHEIGHT"},
        {{"--frames", "-1"}, "--frames wants a positive number"},
        {{"--frames", "2x"}, "--frames wants a positive number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--log="}, "--log wants FILE"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

TEST(Options, RowsWithoutAFieldGoIntoTheSettings) {
    auto table = app::optionTable();
    // The null last member marks a row without a field. Its value is stored under the name without
    // the leading dashes, so --example-url is found as example-url.
    table.push_back({"--example-url", "URL", "a row of some other part", nullptr});
    table.push_back({"--no-example", "", "a flag of some other part", nullptr});
    std::vector<std::string> args{"--example-url", "http://127.0.0.1:8080/", "--no-example", "--headless"};
    auto r = parseOptions(args, table);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.settings.at("example-url"), "http://127.0.0.1:8080/");
    // A flag has no value to store, so its presence is recorded as "1".
    EXPECT_EQ(r.options.settings.at("no-example"), "1");
    EXPECT_TRUE(r.options.headless);
    // Not in the table: still an error.
    EXPECT_FALSE(parse({"--example-url", "x"}).ok());
}

TEST(Options, PublisherSettingsComeInOrderAndTheServicesUrlIsOneOfThem) {
    auto r = parse({"--set", "domain=KivKids", "--services-url", "http://127.0.0.1:9000/", "--set", "domain=KivFun",
                    "--settings", "my.settings"});
    ASSERT_TRUE(r.ok()) << r.error;
    // --services-url becomes a baseUrl line at the place where it stood, between the two --set
    // lines. The repeated domain is kept twice, not merged.
    EXPECT_EQ(r.options.serviceSettings,
              (std::vector<std::string>{"domain=KivKids", "baseUrl=http://127.0.0.1:9000/", "domain=KivFun"}));
    EXPECT_EQ(r.options.settingsFile, "my.settings");
    EXPECT_TRUE(r.options.withServices);
    EXPECT_FALSE(parse({"--no-services"}).options.withServices);
    EXPECT_FALSE(parse({"--set", "domainKivKids"}).ok());
}

TEST(Options, UsageListsEveryOption) {
    const auto text = app::usage();
    // Going through the table itself means that a row added later is checked too, with no change
    // here.
    for (const auto& row : app::optionTable()) EXPECT_NE(text.find(row.name), std::string::npos) << row.name;
}
