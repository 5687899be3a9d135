// The one reader of the game's assets: names checked, files read through SDL's file interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"

using namespace engine;

TEST(Assets, OnlyPathsUnderTheRootAreAssetPaths) {
    const struct {
        const char* path;
        bool asset;
    } cases[] = {
        {"sounds/eating.wav", true},
        {"fonts/DejaVuSans.ttf", true},
        {"a..b/c", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret", false},
        {"menu/../../x", false},
        {"a\\..\\b", false},
        {"C:/x", false},
    };
    // Both functions see each row, so the yes/no check and the path builder must agree:
    // "menu/../../x" gives false from one and nullopt from the other, while "a..b/c" passes both
    // because its dots are no path step of their own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isAssetPath(c.path), c.asset);
        EXPECT_EQ(assetFile("/root", c.path).has_value(), c.asset);
    }
    EXPECT_EQ(assetFile("/root", "menu/play.svg"), std::filesystem::path("/root/menu/play.svg"));
    // An empty root leaves the name relative instead of turning it into "/menu/play.svg".
    EXPECT_EQ(assetFile("", "menu/play.svg"), std::filesystem::path("menu/play.svg"));
}

TEST(Assets, ReadsTheWholeFileOrItsStartAndSaysWhyItCannot) {
    // The process id keeps two test runs at the same time from writing to, or removing, one
    // another's directory.
    const auto root = std::filesystem::temp_directory_path() / ("cupcake-assets-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "texts");
    std::string big(40000, 'x');
    big[0] = '\0';  // binary files read whole, zeros and all
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the first read.
    std::ofstream(root / "texts" / "big.bin", std::ios::binary) << big;

    EXPECT_EQ(readAsset(root, "texts/big.bin"), big);
    EXPECT_EQ(readAsset(root, "texts/big.bin", 5), big.substr(0, 5));

    std::string error;
    EXPECT_EQ(readAsset(root, "texts/none.txt", kWholeAsset, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(readAsset(root, "../cupcake-assets-test/texts/big.bin", kWholeAsset, &error), std::nullopt);
    // The message is checked too, since nullopt alone would look the same as a missing file.
    EXPECT_NE(error.find("not an asset path"), std::string::npos) << error;
    std::filesystem::remove_all(root);
}
