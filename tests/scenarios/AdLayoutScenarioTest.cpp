// The ads over the game at every window shape from 4:3 to 21:9, with the banner strip at the
// top or the bottom: on every screen, with its Next shown and its button menu opened, no
// picture of the banner strip, the promotion's banner or its video (marks and close included)
// overlaps a control of the screen, as the scene reports the controls' boxes. The ads are
// there on the main menu (where they crowd one edge, one may give way on a narrower screen),
// so the check is not met by hiding them all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"
#include "game/decoration/Decoration.h"
#include "services/KivAdNetworks.h"
#include "services/KivServicesScene.h"
#include "services/sdk/AdLayout.h"
#include "services/sdk/FakeAnalytics.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;
using services::sdk::BannerPosition;

namespace {

Routine startSoon(services::KivUtilities& kiv) {
    co_await waitSeconds(0.1f);
    kiv.StartAdNetwork("started by the test");
}

void eachInTree(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
    visit(o);
    for (const auto& child : o.children()) eachInTree(*child, visit);
}

struct AdsOverTheGame : scenario::SceneDriver {
    AdsOverTheGame(int width, BannerPosition position) {
        startEngine(width, 768);
        services::sdk::installAnalytics(std::make_unique<services::sdk::FakeAnalytics>());
        engine->prefs().set("USERCONSENT", 1);
        services::KivAdNetworkSettings ads;
        ads.bannerPosition = position;
        ads.inGame.loadLatency = 0.2;
        services::installInGameAdLayers(*engine, ads);
        services::KivServicesParts parts;
        parts.addAdNetworks = [ads](SceneObject& o, const services::KivSettings& s) {
            services::addKivAdNetworks(o, s, ads);
        };
        parts.startAdNetworkAfterDelay = startSoon;
        parts.selectAdNetwork = [](services::KivUtilities&) -> Routine { co_return; };
        engine->loadScene([parts](Scene& scene) {
            services::addKivUtilities(scene, {}, parts);
            app::buildGameScene(scene);
        });
        engine->runSeconds(2);
        // Both kinds of promotion at once, staying on screen: the banner at the top (as the
        // publisher's configuration has it) and the video.
        auto& kiv = *services::KivUtilities::Instance();
        kiv.local_isConsistent = true;
        kiv.bannerCanvas->setActive(true);
        promoBanner = kiv.bannerCanvas->find("BannerTop");
        promoBanner->setActive(true);
        promoBanner->getComponent<ui::Picture>()->pictureName = "services/banner_strip";
        promoVideo = kiv.crossPromoVideoHolder.get();
        promoVideo->setActive(true);
        engine->runFrames(2);
    }

    services::sdk::AdLayout& layout() { return engine->get<services::sdk::AdLayout>(); }
    SceneObject* strip() { return engine->get<services::sdk::InGameAds>().banner(); }
    SceneObject& panel() {
        auto* nav = game::GameNavigationController::Instance();
        return nav->shownPanel(nav->NavigationStackPeek())->object();
    }

    // The boxes of the current screen's controls, as the UI system reports them.
    std::vector<ui::Rect> controls() {
        std::vector<ui::Rect> out;
        auto& ui = engine->get<ui::UiSystem>();
        eachInTree(panel(), [&](SceneObject& o) {
            if (auto r = ui.touchBounds(o)) out.push_back(*r);
        });
        return out;
    }
    // What an ad draws: the box of every visible picture and label under it.
    static std::vector<ui::Rect> drawn(SceneObject& ad) {
        std::vector<ui::Rect> out;
        eachInTree(ad, [&](SceneObject& o) {
            for (auto* w : o.getComponents<ui::Widget>()) {
                if (!w->isVisible()) continue;
                ui::Rect r{};
                bool first = true;
                for (Vec2 c : w->worldCorners()) {
                    r = first ? ui::Rect{c, c} : r.united({c, c});
                    first = false;
                }
                out.push_back(r);
            }
        });
        return out;
    }

    // No ad overlaps a control; returns how many of the three ads are shown.
    int checkNoOverlap(const std::string& where) {
        SCOPED_TRACE(where);
        const auto keys = controls();
        EXPECT_FALSE(keys.empty());
        int shown = 0;
        for (SceneObject* ad : {strip(), promoBanner, promoVideo}) {
            if (!ad) continue;
            const auto parts = drawn(*ad);
            if (!parts.empty()) ++shown;
            for (const auto& part : parts)
                for (const auto& key : keys)
                    EXPECT_FALSE(part.overlaps(key))
                        << ad->name << " (" << part.min.x << ", " << part.min.y << ")-(" << part.max.x << ", "
                        << part.max.y << ") covers a control at (" << key.min.x << ", " << key.min.y << ")-("
                        << key.max.x << ", " << key.max.y << ")";
        }
        return shown;
    }

    void checkScreen(const std::string& name) {
        engine->runFrames(3);
        checkNoOverlap(name);
        // What the screen shows later in its step: its Next, the final buttons.
        eachInTree(panel(), [](SceneObject& o) {
            if (o.name == "NextBtn") o.setActive(true);
        });
        if (auto* d = panel().getComponent<game::Decoration>(); d && d->finalBtns) d->finalBtns->setActive(true);
        engine->runSeconds(0.7);  // a pulse of the Next arrow
        checkNoOverlap(name + " with Next");
        tap("MenuButton");
        engine->runSeconds(1);
        checkNoOverlap(name + " with the button menu open");
        tap("MenuButton");
        engine->runSeconds(1);
    }

    SceneObject* promoBanner = nullptr;
    SceneObject* promoVideo = nullptr;
};

struct Shape {
    const char* name;
    int width;  // at 768 pixels high
};

}  // namespace

TEST(AdLayoutScenario, NoAdCoversAControlOfAnyScreenAtAnyWindowShape) {
    for (const Shape& shape :
         {Shape{"4:3", 1024}, Shape{"16:10", 1229}, Shape{"16:9", 1365}, Shape{"19.5:9", 1664}, Shape{"21:9", 1792}}) {
        for (BannerPosition position : {BannerPosition::Bottom, BannerPosition::Top}) {
            SCOPED_TRACE(std::string(shape.name) +
                         (position == BannerPosition::Top ? ", banner at the top" : ", banner at the bottom"));
            AdsOverTheGame g(shape.width, position);
            ASSERT_TRUE(g.strip());
            // Three ads at one edge need a wide screen; the strip itself is always there.
            EXPECT_GE(g.checkNoOverlap("main menu"), shape.width >= 1664 ? 3 : 2);
            EXPECT_FALSE(g.layout().givenWay(*g.strip()));
            g.checkScreen("main menu");
            auto* nav = game::GameNavigationController::Instance();
            for (GameState s :
                 {GameState::Mixing, GameState::Flavors, GameState::Pouring, GameState::Oven, GameState::Decoration}) {
                nav->PushPanel(s);
                g.checkScreen("screen " + std::to_string(static_cast<int>(s)));
            }
        }
    }
}
