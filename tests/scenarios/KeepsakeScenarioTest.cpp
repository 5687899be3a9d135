// The end of the meal and the keepsake, through the real scene: eating the cupcakes to the
// end celebrates once and offers a new game; the camera keeps the canvas in the gallery; the
// gallery screen shows the pictures a page at a time, large when tapped, and deletes them
// after a confirmation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameScene.h"
#include "engine/ui/Picture.h"
#include "game/decoration/Decoration.h"
#include "game/eating/EatingPaint.h"
#include "game/gallery/GalleryStore.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;

namespace {

namespace fs = std::filesystem;

struct Keepsake : ::testing::Test, scenario::SceneDriver {
    fs::path data = fs::temp_directory_path() / ("cupcake-keepsake-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        fs::remove_all(data);
        fs::create_directories(data);
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(data);
    }
    void start() {
        startEngine(1024, 768, data);
        recordAudio();
        ASSERT_TRUE(platform->enableRendering()) << platform->renderError();
        engine->loadScene(app::buildGameScene);
        engine->runFrames(1);
    }
    game::GalleryStore gallery() const { return {game::galleryFolderIn(data), nullptr}; }
    game::Decoration& decoration() {
        auto* d = dynamic_cast<game::Decoration*>(
            game::GameNavigationController::Instance()->shownPanel(GameState::Decoration));
        if (!d) throw std::runtime_error("the decoration screen is not shown");
        return *d;
    }
    // Straight to eating three iced cupcakes.
    void toEating() {
        game::GameNavigationController::Instance()->PushPanel(GameState::Decoration);
        engine->runFrames(2);
        for (int i = 0; i < 3; ++i) {
            tap("cupcakes/" + std::to_string(i));
            tap("Icings/" + std::to_string(i + 1));
        }
        engine->runSeconds(2.5);  // the confetti settles
        tap("NextBtn");
        engine->runSeconds(0.3);
        ASSERT_NE(shown("FinalBtns"), nullptr);
    }
    void bite(Vec2 ui) {
        platform->tap(px(ui));
        engine->runFrames(2);
    }
    std::size_t plays(const std::string& clip) const { return audio->playCount(clip); }
    static engine::Texture solid(std::uint8_t shade) {
        engine::Texture t(64, 48);
        for (std::size_t i = 0; i < t.pixels().size(); i += 4)
            t.pixels()[i] = shade, t.pixels()[i + 1] = 100, t.pixels()[i + 2] = 50, t.pixels()[i + 3] = 255;
        return t;
    }
};

TEST_F(Keepsake, EatenToTheEndItCelebratesOnceKeepsThePicturesAndBakesAgainFromMixing) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toEating());
    game::EatingPaint& paint = *decoration().mpaint;

    // A picture before the first bite: the canvas as it is, the shutter and the tick.
    tap("CameraBtn");
    ASSERT_EQ(gallery().newest().size(), 1u);
    EXPECT_EQ(gallery().loadPicture(gallery().newest()[0])->pixels(), paint.GetCanvasAsTexture()->pixels());
    EXPECT_EQ(plays("sounds/camera"), 1u);
    EXPECT_NE(shown("SavedMark"), nullptr);

    // Bites over the three cupcakes, row by row: the celebration comes with the bite that
    // takes the eaten share past the threshold, and only then.
    bool passed = false;
    for (float y = -230; y <= 60; y += 50)
        for (float x = -480; x <= 130; x += 50) {
            bite({x, y});
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(paint.eatenShare()));
            passed = passed || paint.eatenShare() >= paint.eatenThreshold;
            EXPECT_EQ(plays("sounds/celebration"), passed ? 1u : 0u);
            EXPECT_EQ(shown("BakeAgainBtn") != nullptr, passed);
        }
    ASSERT_TRUE(passed);
    EXPECT_NE(shown("Celebration"), nullptr);
    // Eating on is possible, and the camera keeps this picture too, as the newest.
    const std::size_t bites = plays("sounds/eating");
    bite({300, -300});
    EXPECT_EQ(plays("sounds/eating"), bites + 1);
    EXPECT_EQ(plays("sounds/celebration"), 1u);
    engine->runSeconds(2);
    tap("CameraBtn");
    ASSERT_EQ(gallery().newest().size(), 2u);
    EXPECT_EQ(gallery().loadPicture(gallery().newest()[0])->pixels(), paint.GetCanvasAsTexture()->pixels());

    // Bake again: a fresh mixing screen over the main menu.
    tap("BakeAgainBtn");
    engine->runFrames(2);
    EXPECT_EQ(screen(), GameState::Mixing);
    EXPECT_EQ(game::GameNavigationController::Instance()->stack(),
              (std::vector<GameState>{GameState::MainMenu, GameState::Mixing}));
    EXPECT_NE(shown("flourBox"), nullptr);
    EXPECT_EQ(shown("milkBottle"), nullptr);
    EXPECT_EQ(shown("Whisk"), nullptr);

    // The main menu's gallery shows the two, newest first.
    game::GameNavigationController::Instance()->PopMenuToState(GameState::MainMenu);
    engine->runFrames(2);
    tap("GalleryBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Gallery);
    const auto newestThumbnail = gallery().loadThumbnail(gallery().newest()[0]);
    EXPECT_EQ(need("Gallery/0/Clip/Picture").getComponent<ui::Picture>()->texture->pixels(), newestThumbnail->pixels());
    EXPECT_NE(shown("Gallery/1"), nullptr);
    EXPECT_EQ(shown("Gallery/2"), nullptr);
    EXPECT_EQ(shown("EmptyHint"), nullptr);
}

TEST_F(Keepsake, AGalleryFolderThatCannotBeWrittenShowsNothingWasSavedAndTheGamePlaysOn) {
    std::ofstream(game::galleryFolderIn(data)) << "a file where the folder should be";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toEating());
    tap("CameraBtn");
    EXPECT_NE(shown("NotSavedMark"), nullptr);
    EXPECT_EQ(shown("SavedMark"), nullptr);
    EXPECT_EQ(plays("sounds/camera_failed"), 1u);
    EXPECT_EQ(plays("sounds/camera"), 0u);
    EXPECT_TRUE(engine->log().contains("the picture was not saved", LogLevel::Warning));
    const std::size_t bites = plays("sounds/eating");
    bite({-175, -100});
    EXPECT_EQ(plays("sounds/eating"), bites + 1);
    EXPECT_EQ(screen(), GameState::Decoration);
    engine->runSeconds(4);
    EXPECT_EQ(need("NotSavedMark/Cross").getComponent<ui::Picture>()->alpha, 0.0f);  // the cross fades away
}

TEST_F(Keepsake, TheGalleryPagesLargePictureAndDeleteAfterAConfirmation) {
    for (int i = 1; i <= 11; ++i) ASSERT_TRUE(gallery().save(solid(static_cast<std::uint8_t>(i * 20))));
    std::ofstream(game::galleryFolderIn(data) / "cupcake-000000012.png") << "broken";
    ASSERT_NO_FATAL_FAILURE(start());
    tap("GalleryBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Gallery);
    EXPECT_TRUE(engine->log().contains("Gallery: skipped cupcake-000000012.png", LogLevel::Warning));

    // Eleven pictures, eight a page, newest first; the broken one is not among them.
    for (int k = 0; k < 8; ++k) EXPECT_NE(shown("Gallery/" + std::to_string(k)), nullptr) << k;
    EXPECT_EQ(shown("Gallery/8"), nullptr);
    EXPECT_EQ(shown("PrevPage"), nullptr);
    EXPECT_EQ(need("Gallery/0/Clip/Picture").getComponent<ui::Picture>()->texture->pixels()[0], 220);
    tap("NextPage");
    EXPECT_EQ(plays("sounds/page_turn"), 1u);
    EXPECT_EQ(shown("Gallery/0"), nullptr);
    for (int k = 8; k < 11; ++k) EXPECT_NE(shown("Gallery/" + std::to_string(k)), nullptr) << k;
    EXPECT_EQ(shown("NextPage"), nullptr);
    EXPECT_NE(shown("PrevPage"), nullptr);

    // The oldest, large, until it is tapped again.
    tap("Gallery/10");
    ASSERT_NE(shown("BigPicture"), nullptr);
    const auto oldest = gallery().loadPicture(gallery().newest().back());
    EXPECT_EQ(need("BigPicture/Frame/Clip/Picture").getComponent<ui::Picture>()->texture->pixels(), oldest->pixels());
    tap("BigPicture/Frame");
    EXPECT_EQ(shown("BigPicture"), nullptr);

    // Delete asks first: the cross keeps every picture, the tick deletes them all.
    tap("DeleteAllBtn");
    ASSERT_NE(shown("ConfirmDelete"), nullptr);
    tap("CancelDeleteBtn");
    EXPECT_EQ(shown("ConfirmDelete"), nullptr);
    EXPECT_EQ(gallery().newest().size(), 12u);
    tap("DeleteAllBtn");
    tap("ConfirmDeleteBtn");
    EXPECT_TRUE(gallery().newest().empty());
    EXPECT_NE(shown("EmptyHint"), nullptr);
    EXPECT_EQ(shown("Gallery/0"), nullptr);
    EXPECT_EQ(shown("DeleteAllBtn"), nullptr);

    tap("BackBtn");
    engine->runFrames(2);
    EXPECT_EQ(screen(), GameState::MainMenu);
}

}  // namespace
