// A whole game headless, through the real scene and screens: bake (played by a script),
// decorate three cupcakes, Next, eat with bites at different places, Home, and a second game
// to its first bite. Checks what a player sees and hears: the screens in order, the hand-over
// timings, the sounds and the opened URL, that the picture to eat is the frame drawn at Next
// (pixel statistics, no stored golden file), and that each bite made exactly the brush's shape
// transparent at its tap.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "game/decoration/Decoration.h"
#include "game/eating/EatingPaint.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;

namespace {

struct Stats {
    double mean[4] = {};
    double variance = 0;  // of the red channel
};

Stats statsOf(const std::vector<std::uint8_t>& rgba, int w, int x0, int y0, int x1, int y1) {
    Stats s;
    double sum2 = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * w)];
            for (int c = 0; c < 4; ++c) s.mean[c] += p[c];
            sum2 += static_cast<double>(p[0]) * p[0];
        }
    for (double& m : s.mean) m /= static_cast<double>(n);
    s.variance = sum2 / static_cast<double>(n) - s.mean[0] * s.mean[0];
    return s;
}

// The share of pixels in the rectangle whose colour differs by more than `tolerance` in any
// channel between two pictures of the same size.
double differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int x0, int y0, int x1,
                 int y1, int tolerance = 2) {
    long n = 0, d = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const std::size_t i = 4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * w);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int{a[i + c]} - int{b[i + c]}) > tolerance) {
                    ++d;
                    break;
                }
        }
    return static_cast<double>(d) / static_cast<double>(n);
}

struct FullGame : ::testing::Test, scenario::HeadlessGame {
    static constexpr int kW = 1024, kH = 768;
    std::vector<std::pair<GameState, double>> screens;  // each screen shown, with the time
    ScreenPixels lastFrame;                             // drawn at the end of the latest frame
    bool keepFrames = false;                            // read every frame back (decoration only)

    void SetUp() override {
        startEngine(kW, kH);
        recordAudio();
        platform->setFrameRenderer([this](Engine&) {
            if (keepFrames)
                if (auto s = platform->captureScreen()) lastFrame = std::move(*s);
        });
        engine->loadScene(app::buildGameScene);
        engine->runFrames(1);
        nav()->AddGameStateChangedListener([this](GameState g) { screens.emplace_back(g, now()); });
    }

    game::GameNavigationController* nav() const { return game::GameNavigationController::Instance(); }
    GameState screen() const { return nav()->NavigationStackPeek(); }
    game::Decoration& decoration() {
        auto* d = dynamic_cast<game::Decoration*>(nav()->shownPanel(GameState::Decoration));
        if (!d) throw std::runtime_error("the decoration screen is not shown");
        return *d;
    }

    void bake() {
        ASSERT_NO_FATAL_FAILURE(scenario::playScript(*this, scenario::kBakeScript));
        ASSERT_EQ(screen(), GameState::Decoration);
    }

    SceneObject* shown(const std::string& path) {
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        SceneObject* found = nullptr;
        engine->scene().forEachObject([&](SceneObject& o) {
            if (o.name == first && o.activeInHierarchy()) {
                if (slash == std::string::npos) found = &o;
                else if (SceneObject* d = o.findDescendant(path.substr(slash + 1)); d && d->activeInHierarchy())
                    found = d;
            }
            return found == nullptr;
        });
        if (!found) throw std::runtime_error(path + " is not shown");
        return found;
    }
    bool isShown(const std::string& path) {
        try {
            return shown(path) != nullptr;
        } catch (const std::runtime_error&) {
            return false;
        }
    }
    Vec2 pixelOf(SceneObject& o) {
        return engine->get<ui::UiSystem>().uiToScreen(engine->get<ui::UiSystem>().screenCentreOf(o));
    }
    void tap(const std::string& path) { tapPixel(pixelOf(*shown(path))); }
    void tapPixel(Vec2 pixel) {
        platform->tap(pixel);
        engine->runFrames(2);
    }
    std::size_t plays(const std::string& clip) const { return audio->playCount(clip); }
};

}  // namespace

TEST_F(FullGame, FromTheMenuToTheLastBiteAndASecondGame) {
    ASSERT_NO_FATAL_FAILURE(bake());
    // Drawn from here on (the baking screens have scenario tests of their own).
    ASSERT_TRUE(platform->enableRendering()) << platform->renderError();
    keepFrames = true;
    engine->runFrames(1);
    game::Decoration& deco = decoration();
    EXPECT_EQ(screens.back().first, GameState::Decoration);

    // Decorating: an icing first goes on cupcake 0; then every cupcake gets its things.
    const std::size_t clicksAtStart = plays("sounds/button_click");
    tap("Icings/1");
    EXPECT_EQ(deco.icings[0]->getComponent<ui::Picture>()->pictureName, "Icings/1");
    tap("CoversTab");
    tap("Covers/1");
    tap("AdonsTab");
    tap("Adons/1");
    tap("Adons/4");
    tap("ToppingsTab");
    tap("Toppings/1");
    tap("IcingsTab");
    tap("cupcakes/1");
    tap("Icings/3");
    tap("Icings/2");
    tap("AdonsTab");
    tap("Adons/2");
    tap("Adons/5");
    tap("DeleteBtn");
    tap("IcingsTab");
    tap("cupcakes/2");
    tap("NextPage");
    engine->runSeconds(0.8);
    tap("Icings/8");  // on the second page
    tap("PlatesTab");
    tap("Plates/2");
    EXPECT_EQ(deco.icings[2]->getComponent<ui::Picture>()->pictureName, "Icings/8");
    EXPECT_EQ(deco.icings[1]->getComponent<ui::Picture>()->pictureName, "Icings/2");
    EXPECT_EQ(deco.ingredients.size(), 4u);  // two add-ons and a topping on 0, one add-on left on 1
    EXPECT_EQ(deco.plateTxt->getComponent<ui::Picture>()->pictureName, "Plates/2");
    // One click for every item and Delete; tabs and cupcakes are silent.
    EXPECT_EQ(plays("sounds/button_click") - clicksAtStart, 12u);
    engine->runSeconds(2.5);  // the confetti settles

    // Next: the frame of the press is drawn without the controls and read whole at its end.
    const ScreenPixels withControls = lastFrame;
    tap("NextBtn");
    const double nextAt = now();
    ASSERT_TRUE(deco.tex);
    ASSERT_EQ(deco.tex->width(), kW);
    ASSERT_EQ(deco.tex->height(), kH);
    EXPECT_EQ(deco.mpaint->object().transform.localScale, (Vec3{1024, 768, 1}));
    EXPECT_TRUE(deco.mpaint->enabled());
    const std::vector<std::uint8_t> picture = deco.tex->pixels();
    // The cupcakes are as they were drawn; the item panel and the controls are gone.
    const int cupcakesTop = kH / 2 + 60, cupcakesBottom = kH / 2 - 250;  // rows, bottom-up
    EXPECT_LT(differing(picture, withControls.rgba, kW, 40, cupcakesBottom, 640, cupcakesTop), 0.001);
    EXPECT_GT(differing(picture, withControls.rgba, kW, 700, 100, 1000, 560), 0.3);
    const Stats cupcakes = statsOf(picture, kW, 40, cupcakesBottom, 640, cupcakesTop);
    EXPECT_GT(cupcakes.variance, 500);                             // a real picture, not a blank one
    EXPECT_GT(statsOf(picture, kW, 0, 0, kW, kH).mean[3], 254.5);  // opaque but for a few edge pixels

    // 0.1 s later: the canvas shows the picture, the final buttons come, the cupcakes go.
    while (!isShown("FinalBtns")) engine->runFrames(1);
    EXPECT_NEAR(now() - nextAt, 0.1, 1.5 / 60);
    EXPECT_THROW(shown("cupcakes"), std::runtime_error);
    EXPECT_THROW(shown("ItemsPanel"), std::runtime_error);
    game::EatingPaint& paint = *deco.mpaint;
    ASSERT_EQ(paint.texWidth, kW);
    ASSERT_EQ(paint.pixels, picture);
    auto* manager = game::GameManager::Instance();
    ASSERT_TRUE(manager->cupcakes);
    EXPECT_EQ(manager->cupcakes->pixels(), picture);
    engine->runFrames(1);
    // Drawn, the canvas is the decorated scene at full resolution in its place.
    EXPECT_LT(differing(lastFrame.rgba, picture, kW, 40, cupcakesBottom, 640, cupcakesTop), 0.001);
    EXPECT_THROW(shown("Pointers"), std::runtime_error);
    engine->runSeconds(3.0);
    EXPECT_NO_THROW(shown("Pointers"));

    // Ten bites: each tap clears exactly the brush's shape, there, with one eating sound.
    const int bw = paint.customBrushWidth, bh = paint.customBrushHeight, half = paint.customBrushWidthHalf;
    ASSERT_GT(bw, 40);
    const Vec2 taps[] = {{337, 444}, {130, 420}, {540, 420}, {337, 500}, {110, 520},
                         {560, 520}, {260, 470}, {410, 470}, {180, 560}, {500, 580}};
    for (Vec2 t : taps) {
        SCOPED_TRACE(std::to_string(t.x) + "," + std::to_string(t.y));
        const std::vector<std::uint8_t> before = paint.pixels;
        const std::size_t bites = plays("sounds/eating");
        const Vec2 at{t.x + 0.5f, static_cast<float>(kH) - t.y + 0.5f};  // y up
        tapPixel(at);
        EXPECT_EQ(plays("sounds/eating"), bites + 1);
        const int x0 = static_cast<int>(at.x) - half, y0 = static_cast<int>(at.y) - half;
        long wrong = 0, bitten = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = 4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * kW);
                const bool inBrush = x >= x0 && x < x0 + bw && y >= y0 && y < y0 + bh &&
                                     paint.customBrushBytes[4 * ((x - x0) + (y - y0) * bw) + 3] != 0;
                const bool cleared = paint.pixels[i] == 0 && paint.pixels[i + 1] == 0 && paint.pixels[i + 2] == 0 &&
                                     paint.pixels[i + 3] == 0;
                if (inBrush) {
                    bitten += before[i + 3] != 0;
                    wrong += !cleared;
                } else {
                    wrong += !std::equal(before.begin() + static_cast<std::ptrdiff_t>(i),
                                         before.begin() + static_cast<std::ptrdiff_t>(i + 4),
                                         paint.pixels.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(bitten, 0);
        engine->runSeconds(0.3);
    }
    // The drawn frame shows the holes: the cupcake behind the first bite is gone.
    EXPECT_GT(differing(lastFrame.rgba, picture, kW, 337 - 20, kH - 444 - 20, 337 + 20, kH - 444 + 20), 0.5);

    tap("RateUsBtn");
    EXPECT_TRUE(platform->openedURLs().empty());  // a grown-up is asked first
    ASSERT_TRUE(scenario::answerGate(*engine, *platform));
    EXPECT_EQ(platform->openedURLs(), std::vector<std::string>{"market://details?id=com.fennickworks.bakorilo"});
    const std::weak_ptr<Texture> firstPicture = manager->cupcakes;
    tap("HomeBtn");
    engine->runFrames(2);
    EXPECT_EQ(screen(), GameState::MainMenu);

    // A second game through to its first bite: its picture replaces the first.
    keepFrames = false;
    ASSERT_NO_FATAL_FAILURE(bake());
    tap("Icings/5");
    tap("NextBtn");
    engine->runSeconds(0.2);
    EXPECT_TRUE(firstPicture.expired());
    ASSERT_TRUE(manager->cupcakes);
    EXPECT_EQ(manager->cupcakes->pixels(), decoration().tex->pixels());
    const std::size_t bites = plays("sounds/eating");
    tapPixel({337.5f, 300.5f});
    EXPECT_EQ(plays("sounds/eating"), bites + 1);

    std::vector<GameState> order;
    for (auto& [g, t] : screens) order.push_back(g);
    const std::vector<GameState> game = {GameState::Mixing, GameState::Flavors, GameState::Pouring, GameState::Oven,
                                         GameState::Decoration};
    std::vector<GameState> expected = game;
    expected.push_back(GameState::MainMenu);
    expected.insert(expected.end(), game.begin(), game.end());
    EXPECT_EQ(order, expected);
    EXPECT_EQ(engine->log().contains("Decoration:", engine::LogLevel::Warning), false);
}
