/*
 * Drives the navigation controller through pushes, pops and the Back key, and checks its stack,
 * the shown panels, the reported changes and the log. The fixtures build a scene with a camera and
 * a controller, hand it panels or templates, and run one frame so that it starts up on the main
 * menu. In Objects mode the panels themselves are shown and hidden; in Prefabs mode copies are
 * made under the camera and destroyed when hidden. Removal of a copy shows after a frame, so the
 * tests run one before they count.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/SoundManager.h"

using namespace engine;
using game::BasePanel;
using game::GameNavigationController;
using game::GameState;
using Mode = GameNavigationController::Mode;

namespace {

// A panel that counts its starts, so a fresh copy can be told from a reused one.
class CountingPanel : public Behaviour<CountingPanel, BasePanel> {
public:
    // Zero in a new copy and one after its first frame. A copy that was reused and started again
    // would show two.
    int starts = 0;
    void start() override { ++starts; }
};

struct NavigationFixture : ::testing::Test {
    Engine engine;
    HeadlessPlatform* platform = nullptr;
    GameNavigationController* nav = nullptr;
    // States reported by the controller, in order. Tests clear the list after their preparation,
    // so it holds just the step under test.
    std::vector<GameState> changes;
    SceneObject* camera = nullptr;

    // The flag beside each state marks a popup. States may be repeated on purpose, to test how
    // start-up takes a clash.
    void build(Mode mode, std::vector<std::pair<GameState, bool>> states = {{GameState::MainMenu, false},
                                                                            {GameState::Mixing, false},
                                                                            {GameState::Flavors, false},
                                                                            {GameState::Pouring, false},
                                                                            {GameState::Oven, false},
                                                                            {GameState::Decoration, false}}) {
        auto p = std::make_unique<HeadlessPlatform>();
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.loadScene([&](Scene& s) {
            auto& cam = s.createObject("Main Camera");
            cam.tag = "Camera";
            // A scale other than one, so that the copies hung under the camera show whether their
            // own local scale comes out as one.
            cam.transform.localScale = {2, 2, 1};
            camera = &cam;
            auto& panels = s.createObject("Panels");
            std::vector<Ref<BasePanel>> list;
            for (auto [state, popup] : states) {
                auto& o = s.createObject(std::string(game::toString(state)) + "Panel", &panels);
                auto& panel = o.addComponent<CountingPanel>();
                panel.state = state;
                panel.isPopup = popup;
                list.emplace_back(&panel);
            }
            auto& navObject = s.createObject("Navigation");
            navObject.tag = "GameNavigationController";
            auto& controller = navObject.addComponent<GameNavigationController>();
            // Mode and panels are set while the scene loads, before the frame in which the tests
            // expect start-up to be done.
            controller.mode = mode;
            controller.panels = list;
        });
        nav = GameNavigationController::Instance();
        nav->AddGameStateChangedListener([this](GameState g) { changes.push_back(g); });
        engine.runFrames(1);
    }

    bool shown(GameState g) const { return nav->shownPanel(g) != nullptr; }
    // Nothing but panel copies is put under the camera here, so its child count is the number of
    // live copies.
    std::size_t copiesUnderCamera() const { return camera->childCount(); }
};

}  // namespace

// Start-up logs the whole table in the order of the panels, though only the main menu is shown.
TEST_F(NavigationFixture, StartUpShowsTheMainMenuAloneAndLogsEachPanel) {
    build(Mode::Objects);
    EXPECT_EQ(nav->stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_TRUE(shown(GameState::MainMenu));
    for (auto g : {GameState::Mixing, GameState::Flavors, GameState::Pouring, GameState::Oven, GameState::Decoration})
        EXPECT_FALSE(shown(g));
    std::vector<std::string> created;
    // The search with rfind at position 0 is a test for the beginning of the line, which leaves
    // other log lines out.
    for (auto& line : engine.log().lines())
        if (line.text.rfind("Creating Menu ", 0) == 0) created.push_back(line.text);
    EXPECT_EQ(created,
              (std::vector<std::string>{"Creating Menu MainMenu", "Creating Menu Mixing", "Creating Menu Flavors",
                                        "Creating Menu Pouring", "Creating Menu Oven", "Creating Menu Decoration"}));
}

// With one entry on the stack there is nothing to go back to, so Back asks to quit. The loop must
// play on, unlike when Back leaves the pouring screen.
TEST_F(NavigationFixture, BackKeyOnTheFirstScreenQuitsWithoutStoppingSound) {
    build(Mode::Objects);
    // build() adds no sound manager to the scene, so the test relies on Instance() to give one.
    auto* sound = game::SoundManager::Instance();
    auto& loop = engine.scene().createObject("loop").addComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "loop";
    clip->length = 5;
    loop.clip = clip;
    loop.loop = true;
    sound->inGameLoopAudioSource = &loop;
    loop.play();
    // The press waits in the platform until the next frame handles it, so the frame below is
    // needed.
    platform->pressKey(Key::Back);
    engine.runFrames(1);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(platform->quitRequests(), 1);
    EXPECT_TRUE(loop.isPlaying());
}

TEST_F(NavigationFixture, BackKeyOnPouringStopsTheLoopAndShowsFlavors) {
    build(Mode::Objects);
    nav->PushPanel(GameState::Mixing);
    nav->PushPanel(GameState::Flavors);
    nav->PushPanel(GameState::Pouring);
    auto& loop = engine.scene().createObject("loop").addComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "loop";
    clip->length = 5;
    loop.clip = clip;
    game::SoundManager::Instance()->inGameLoopAudioSource = &loop;
    loop.play();
    platform->pressKey(Key::Back);
    engine.runFrames(1);
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_FALSE(shown(GameState::Pouring));
    EXPECT_TRUE(shown(GameState::Flavors));
    // The stack held MainMenu, Mixing, Flavors and Pouring; Back took off the last alone.
    EXPECT_EQ(nav->stack().size(), 3u);
    EXPECT_FALSE(engine.quitRequested());
}

// The stack is a history and not a set: MainMenu, Mixing, Flavors, Mixing makes four entries.
// Popping leads to Flavors, not to the earlier Mixing.
TEST_F(NavigationFixture, PushingAStateAlreadyOnTheStackAddsAnEntry) {
    build(Mode::Objects);
    nav->PushPanel(GameState::Mixing);
    nav->PushPanel(GameState::Flavors);
    nav->PushPanel(GameState::Mixing);
    EXPECT_EQ(nav->stack().size(), 4u);
    nav->PopMenu();
    EXPECT_EQ(nav->NavigationStackPeek(), GameState::Flavors);
    EXPECT_TRUE(shown(GameState::Flavors));
    EXPECT_FALSE(shown(GameState::Mixing));
}

TEST_F(NavigationFixture, PopupLeavesTheScreenUnderItShown) {
    build(Mode::Objects, {{GameState::MainMenu, false}, {GameState::Oven, true}});
    nav->PushPanel(GameState::Oven);
    EXPECT_TRUE(shown(GameState::MainMenu));
    EXPECT_TRUE(shown(GameState::Oven));
    changes.clear();
    nav->PopMenu();
    EXPECT_FALSE(shown(GameState::Oven));
    EXPECT_TRUE(shown(GameState::MainMenu));
    // The return to the main menu is reported even though the popup had left it on show.
    EXPECT_EQ(changes, std::vector<GameState>{GameState::MainMenu});
}

// Five entries are dropped in one call. Listeners hear of the main menu alone, so the screens in
// between are not announced on the way.
TEST_F(NavigationFixture, PopToStateGoesHomeWithOneChange) {
    build(Mode::Prefabs);
    for (auto g : {GameState::Mixing, GameState::Flavors, GameState::Pouring, GameState::Oven, GameState::Decoration})
        nav->PushPanel(g);
    engine.runFrames(1);
    changes.clear();
    nav->PopMenuToState(GameState::MainMenu);
    EXPECT_EQ(nav->stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_EQ(changes, std::vector<GameState>{GameState::MainMenu});
    EXPECT_TRUE(shown(GameState::MainMenu));
    // Lets the copy of the hidden screen go, leaving the main menu's as the only one under the
    // camera.
    engine.runFrames(1);
    EXPECT_EQ(copiesUnderCamera(), 1u);
}

TEST_F(NavigationFixture, PrefabsModeMakesFreshCopiesUnderTheCamera) {
    build(Mode::Prefabs);
    BasePanel* menu = nav->shownPanel(GameState::MainMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->object().parent(), camera);
    EXPECT_EQ(menu->object().transform.localScale, Vec3::one());
    EXPECT_EQ(static_cast<CountingPanel*>(menu)->starts, 1);

    nav->PushPanel(GameState::Mixing);
    engine.runFrames(1);
    // A Ref turns empty when its panel is destroyed, so the check below is sound where a plain
    // pointer would dangle.
    Ref<BasePanel> firstMixing(nav->shownPanel(GameState::Mixing));
    // Pushing the state on top again: hidden (copy destroyed) and shown fresh.
    nav->PushPanel(GameState::Mixing);
    engine.runFrames(1);
    EXPECT_FALSE(firstMixing);
    auto* fresh = static_cast<CountingPanel*>(nav->shownPanel(GameState::Mixing));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->starts, 1);
    // The main menu's copy and the first Mixing copy are both gone, since each was hidden by a
    // push.
    EXPECT_EQ(copiesUnderCamera(), 1u);
}

// The popup did not hide the menu, so its copy is still there when PopMenu() shows the menu again.
// Making another would leave two under the camera and lose the state of the first.
TEST_F(NavigationFixture, PrefabsModeReusesACopyShownTwiceWithoutHiding) {
    build(Mode::Prefabs, {{GameState::MainMenu, false}, {GameState::Oven, true}});
    BasePanel* menu = nav->shownPanel(GameState::MainMenu);
    nav->PushPanel(GameState::Oven);
    nav->PopMenu();  // shows the menu again: the same copy
    engine.runFrames(1);
    EXPECT_EQ(nav->shownPanel(GameState::MainMenu), menu);
    EXPECT_EQ(copiesUnderCamera(), 1u);
}

TEST_F(NavigationFixture, MisuseIsLoggedAndChangesNothing) {
    build(Mode::Objects, {{GameState::MainMenu, false}, {GameState::Mixing, false}});
    nav->PushPanel(GameState::Oven);  // no panel
    EXPECT_EQ(nav->stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_TRUE(engine.log().contains("PushPanel Oven has no panel", LogLevel::Error));
    nav->PopMenu();  // the last entry stays
    EXPECT_EQ(nav->stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_TRUE(shown(GameState::MainMenu));
    // Mixing has a panel but is not on the stack, so there is no entry to pop to and the stack
    // must stay whole.
    nav->PopMenuToState(GameState::Mixing);
    EXPECT_EQ(nav->stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_TRUE(shown(GameState::MainMenu));
}

// With two panels for Mixing the controller cannot tell which to show, so start-up ends with an
// empty stack and not even the main menu is pushed.
TEST_F(NavigationFixture, TwoPanelsForOneStateStopStartUp) {
    build(Mode::Objects, {{GameState::MainMenu, false}, {GameState::Mixing, false}, {GameState::Mixing, false}});
    EXPECT_FALSE(nav->startedUp());
    EXPECT_TRUE(nav->stack().empty());
    EXPECT_TRUE(engine.log().contains("two panels stand for Mixing", LogLevel::Error));
}

// Panels made on demand: each stands in the table from start-up and is made the first time
// its screen shows, once; one whose making fails is an error, and nothing moves.
struct TemplateNavigationFixture : NavigationFixture {
    // Counted by the state of the panel made, not by the state its template stands for; a template
    // that makes none leaves no entry.
    std::map<GameState, int> made;
    SceneObject* folder = nullptr;

    // A template for `state` that makes a panel for `makes` (nullopt: none).
    GameNavigationController::PanelTemplate templateFor(GameState state, std::optional<GameState> makes) {
        // Captures `this` and so reads `folder` when the template runs. The tests create their
        // templates before buildWithTemplates() has set the folder, and a copy of the pointer
        // taken then would be null.
        return {state, [this, makes]() -> BasePanel* {
                    if (!makes) return nullptr;
                    ++made[*makes];
                    auto& o = engine.scene().createObject(std::string(game::toString(*makes)) + "Made", folder);
                    auto& panel = o.addComponent<CountingPanel>();
                    // Taken from `makes`, so a template can deliver a panel for a state other than
                    // its own.
                    panel.state = *makes;
                    return &panel;
                }};
    }

    // Sets no listener and leaves the controller's mode alone, so `changes` stays empty in these
    // tests.
    void buildWithTemplates(std::vector<GameNavigationController::PanelTemplate> templates) {
        auto p = std::make_unique<HeadlessPlatform>();
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.loadScene([&](Scene& s) {
            camera = &s.createObject("Main Camera");
            camera->tag = "Camera";
            folder = &s.createObject("Templates");
            auto& navObject = s.createObject("Navigation");
            navObject.tag = "GameNavigationController";
            auto& controller = navObject.addComponent<GameNavigationController>();
            controller.panelTemplates = std::move(templates);
        });
        nav = GameNavigationController::Instance();
        engine.runFrames(1);
    }
};

TEST_F(TemplateNavigationFixture, ATemplateIsMadeWhenItsScreenFirstShowsAndOnlyThen) {
    buildWithTemplates({templateFor(GameState::MainMenu, GameState::MainMenu),
                        templateFor(GameState::Mixing, GameState::Mixing),
                        templateFor(GameState::Oven, GameState::Oven)});
    EXPECT_EQ(nav->NavigationStackPeek(), GameState::MainMenu);
    EXPECT_TRUE(shown(GameState::MainMenu));
    EXPECT_EQ(made, (std::map<GameState, int>{{GameState::MainMenu, 1}}));
    // Three templates give three log lines at start-up, although only the main menu's has run.
    EXPECT_EQ(engine.log().count("Creating Menu "), 3u);
    EXPECT_TRUE(engine.log().contains("Creating Menu Oven"));
    // The second visit tells the two counts apart: Mixing is made once, yet each visit shows a
    // fresh copy whose `starts` is one.
    for (int visit = 0; visit < 2; ++visit) {
        nav->PushPanel(GameState::Mixing);
        engine.runFrames(1);
        EXPECT_TRUE(shown(GameState::Mixing));
        EXPECT_EQ(static_cast<CountingPanel*>(nav->shownPanel(GameState::Mixing))->starts, 1);
        nav->PopMenu();
        engine.runFrames(1);
    }
    EXPECT_EQ(made, (std::map<GameState, int>{{GameState::MainMenu, 1}, {GameState::Mixing, 1}}));
    EXPECT_EQ(copiesUnderCamera(), 1u);
    // The made panels of MainMenu and Mixing stay in the folder for later copies; Oven was not
    // visited, so it has none.
    EXPECT_EQ(folder->childCount(), 2u);
}

// Covers both ways to fail: Mixing's template returns null, and Oven's returns a panel for
// Flavors. Either way the push is refused before the stack or the shown screen changes.
TEST_F(TemplateNavigationFixture, ATemplateThatMakesNoPanelForItsStateIsAnError) {
    buildWithTemplates({templateFor(GameState::MainMenu, GameState::MainMenu),
                        templateFor(GameState::Mixing, std::nullopt),
                        templateFor(GameState::Oven, GameState::Flavors)});
    for (GameState g : {GameState::Mixing, GameState::Oven}) {
        const std::string name(game::toString(g));
        SCOPED_TRACE(name);
        nav->PushPanel(g);
        EXPECT_EQ(nav->stack(), std::vector<GameState>{GameState::MainMenu});
        EXPECT_TRUE(shown(GameState::MainMenu));
        // Two errors are expected: one names the template as the cause, the other the push that
        // came to nothing.
        EXPECT_TRUE(engine.log().contains("the template of " + name + " made no panel for it", LogLevel::Error));
        EXPECT_TRUE(engine.log().contains("PushPanel " + name + " has no panel", LogLevel::Error));
    }
}

// Builds its scene by hand because the two helpers each fill one table, and this clash needs a
// panel and a template together.
TEST_F(TemplateNavigationFixture, APanelAndATemplateForOneStateStopStartUp) {
    auto p = std::make_unique<HeadlessPlatform>();
    platform = p.get();
    engine.setPlatform(std::move(p));
    engine.loadScene([&](Scene& s) {
        s.createObject("Main Camera").tag = "Camera";
        folder = &s.createObject("Templates");
        auto& menu = s.createObject("MenuPanel", folder).addComponent<CountingPanel>();
        menu.state = GameState::MainMenu;
        auto& navObject = s.createObject("Navigation");
        navObject.tag = "GameNavigationController";
        auto& controller = navObject.addComponent<GameNavigationController>();
        controller.panels = {&menu};
        controller.panelTemplates = {templateFor(GameState::MainMenu, GameState::MainMenu)};
    });
    engine.runFrames(1);
    nav = GameNavigationController::Instance();
    EXPECT_FALSE(nav->startedUp());
    // The clash shows from the states alone, so start-up stops without running the template.
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(engine.log().contains("two panels stand for MainMenu", LogLevel::Error));
}
