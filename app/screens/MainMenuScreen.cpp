#include "app/screens/MainMenuScreen.h"

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ButtonMenuBuilder.h"
#include "app/screens/ParentsCornerBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TweenPosition.h"
#include "game/shell/MainMenu.h"
#include "game/shell/Rotate.h"
#include "game/shell/ScaleUpDown.h"

namespace app {

using engine::SceneObject;
using engine::Vec3;

SceneObject& buildMainMenuScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel = scene.createObject("MainMenuPanel", &templates);
    auto& mainMenu = panel.addComponent<game::MainMenu>();

    // The background is 16:9; on a 4:3 screen its outer edges are simply off screen.
    parts::background(scene, panel, screenBackground(game::GameState::MainMenu));

    // The title floats gently up and down above the buttons.
    auto& title = parts::picture(scene, panel, "Title", "menu/title", {620, 470}, {0, 158, 0}, 10);
    title.transform.localScale = {0.8f, 0.8f, 1};
    title.addComponent<ui::TweenPosition>(
        ui::TweenDef{.duration = 2.2f, .ease = ui::Ease::InOutSine, .style = ui::TweenStyle::PingPong}, Vec3{0, 150, 0},
        Vec3{0, 166, 0});

    // Sparkles turning slowly round the title.
    const struct {
        const char* picture;
        Vec3 position;
        float size, speed;
    } sparkles[] = {{"particles/sparkle", {-298, 205, 0}, 60, 40},
                    {"particles/star", {302, 212, 0}, 54, -30},
                    {"particles/sparkle", {292, -26, 0}, 44, 55}};
    int n = 1;
    for (const auto& s : sparkles) {
        auto& o =
            parts::picture(scene, panel, "Sparkle" + std::to_string(n++), s.picture, {s.size, s.size}, s.position, 12);
        o.addComponent<game::Rotate>().speed = s.speed;
    }

    // Play, big in the middle, pulses softly to invite a tap; More games and Rate us beside it.
    auto& play = parts::picture(scene, panel, "PlayBtn", "menu/play", {220, 220}, {0, -168, 0}, 20);
    play.addComponent<ui::Button>().bind(mainMenu, "PlayBtnClicked");
    play.addComponent<game::ScaleUpDown>();

    auto& more = parts::picture(scene, panel, "MorefunBtn", "menu/more_games", {140, 140}, {-390, -200, 0}, 20);
    more.addComponent<ui::Button>().bind(mainMenu, "MorefunBtnClicked");
    parts::keepToEdge(more, {-1, -1});
    auto& rate = parts::picture(scene, panel, "RateusBtn", "menu/rate_us", {140, 140}, {390, -200, 0}, 20);
    rate.addComponent<ui::Button>().bind(mainMenu, "RateusBtnClicked");
    parts::keepToEdge(rate, {1, -1});
    // The gallery of saved cupcakes, between More games and Play.
    auto& gallery = parts::picture(scene, panel, "GalleryBtn", "menu/gallery", {120, 120}, {-232, -240, 0}, 20);
    gallery.addComponent<ui::Button>().bind(mainMenu, "GalleryBtnClicked");
    parts::keepToEdge(gallery, {-1, -1});

    buildButtonMenu(scene, panel);
    // Last, so that its card lies over everything of the menu.
    buildParentsCorner(scene, panel);
    return panel;
}

}  // namespace app
