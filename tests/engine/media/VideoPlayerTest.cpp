// The video player on the promotion video of the publisher's server data (5 s, 640x360, 30
// frames/s).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/media/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;
const fs::path kVideo = fs::path(CUPCAKE_SOURCE_DIR) / "server/data/PromoVideos/bubblebath-promo.mp4";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Gives the address of one four-byte pixel. Rows are stored one after another from the bottom of
// the picture, so x=20, y=10 in a 640-wide texture is byte 4 * (20 + 10 * 640) = 25680. Nothing
// checks the range: x must stay below the width and y below the height.
const std::uint8_t* pixel(const engine::Texture& t, int x, int y) {
    return t.pixels().data() + 4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * t.width());
}

// An engine with one player whose source is set but not started; each test calls Play() itself.
// The player is made through the engine's scene, so the plain pointer must not be used after the
// engine is gone.
struct Playing {
    engine::Engine engine;
    engine::VideoPlayer* player = nullptr;
    Playing() {
        player = &engine.scene().createObject("Player").addComponent<engine::VideoPlayer>();
        player->setSource(kVideo);
    }
};

TEST(VideoPlayer, PlaysOnGameTimeIntoItsTextureTheRightWayUpAndLoops) {
    Playing p;
    auto& player = *p.player;
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.framesShown(), 1);  // the first picture at once
    ASSERT_EQ(player.texture->width(), 640);
    ASSERT_EQ(player.texture->height(), 360);
    const auto version = player.texture->version();

    p.engine.runSeconds(1);
    // One picture from Play() plus 30 for the second that ran makes 31; the tolerance of 2 allows
    // for rounding at either end.
    EXPECT_NEAR(player.framesShown(), 31, 2);  // 30 frames a second
    EXPECT_GT(player.texture->version(), version);
    // The bath water is drawn along the bottom of the picture: row 0 of the texture.
    const std::uint8_t* water = pixel(*player.texture, 20, 10);
    EXPECT_GT(water[2], 200);  // blue
    EXPECT_LT(water[0], 140);
    EXPECT_EQ(water[3], 255);

    // Game time stopped: the picture stands still.
    p.engine.setTimeScale(0);
    const long frozen = player.framesShown();
    p.engine.runSeconds(1);
    EXPECT_EQ(player.framesShown(), frozen);
    p.engine.setTimeScale(1);

    // The second at time scale 0 does not count, so 1 + 4.5 = 5.5 s have played of a 5 s clip: one
    // loop, and a position near 0.5 s.
    p.engine.runSeconds(4.5);
    EXPECT_EQ(player.loopsCompleted(), 1);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(player.time(), 1.0);
}

TEST(VideoPlayer, ALongFrameSkipsAheadWithinItsBoundAndAPlayerThatDoesNotLoopStops) {
    Playing p;
    auto& player = *p.player;
    player.isLooping = false;
    ASSERT_TRUE(player.Play());
    // Two seconds at 30 frames/s would make 60 pictures due in a single update.
    p.engine.tick(2.0);  // a stalled frame
    EXPECT_LE(player.framesShown(), 1 + engine::VideoPlayer::kMaxFramesPerUpdate);
    // Six seconds outlast the 5 s clip even if the long tick had moved it hardly at all.
    p.engine.runSeconds(6);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.loopsCompleted(), 0);
    player.Stop();
    EXPECT_TRUE(player.Play());  // again from the beginning
    EXPECT_LT(player.time(), 0.1);
}

TEST(VideoPlayer, AFileThatIsNoVideoIsLoggedAndNothingPlays) {
    // The process id keeps test processes running side by side from sharing a file.
    const fs::path broken = fs::temp_directory_path() / ("not-a-video-" + std::to_string(::getpid()) + ".mp4");
    std::ofstream(broken) << "<html><body>Not Found</body></html>";
    std::string why;
    EXPECT_EQ(engine::checkVideo(broken, &why), engine::VideoCheck::NotPlayable);
    EXPECT_FALSE(why.empty());
    // The failed check above filled `why`, so finding it empty afterwards shows that a successful
    // check clears old text.
    EXPECT_EQ(engine::checkVideo(kVideo, &why), engine::VideoCheck::Playable);
    EXPECT_TRUE(why.empty());
    EXPECT_EQ(engine::checkVideo(broken.parent_path() / "absent.mp4"), engine::VideoCheck::NotPlayable);

    // Half a video (its index is at the front): what is there plays, and then it loops.
    const std::string video = readFile(kVideo);
    const fs::path half = fs::temp_directory_path() / ("half-video-" + std::to_string(::getpid()) + ".mp4");
    std::ofstream(half, std::ios::binary) << video.substr(0, video.size() / 2);

    engine::Engine engine;
    auto& player = engine.scene().createObject("Player").addComponent<engine::VideoPlayer>();
    player.setSource(broken);
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(engine.log().contains("VideoPlayer: " + broken.filename().string(), engine::LogLevel::Error));
    player.setSource(half);
    player.Play();
    engine.runSeconds(6);
    EXPECT_GT(player.framesShown(), 30);
    EXPECT_GE(player.loopsCompleted(), 1);
    fs::remove(broken);
    fs::remove(half);
}

}  // namespace
