// The button menu (BaseButtonsMenu) and the main menu's handlers (MainMenu).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "game/shell/BaseButtonsMenu.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/MainMenu.h"
#include "game/shell/SoundManager.h"

using namespace engine;
using game::BaseButtonsMenu;
using game::GameManager;
using game::GameState;

namespace {

// Seconds a button's slide takes. Tests that compare positions run for kSlide + 0.1 first, so the
// tween has surely ended.
constexpr float kSlide = 0.3f;

// A screen with a game manager and a button menu wired as a scene would: four tweened
// buttons, back and next.
struct ButtonMenuFixture : ::testing::Test {
    Engine engine;
    HeadlessPlatform* platform = nullptr;
    BaseButtonsMenu* menu = nullptr;
    SceneObject* menuObject = nullptr;
    // Null until build() fills them, so a test calls build() before it touches a button or the
    // menu.
    SceneObject *menuButton = nullptr, *home = nullptr, *replay = nullptr, *sound = nullptr, *back = nullptr,
                *next = nullptr;

    ButtonMenuFixture() {
        auto p = std::make_unique<HeadlessPlatform>();
        // Taken before the move: the engine owns the platform afterwards, and this pointer is
        // valid only as long as the engine keeps it.
        platform = p.get();
        engine.setPlatform(std::move(p));
    }

    // `soundPausedBefore`: the flag as an earlier screen left it, set before the menu starts.
    void build(bool backVisible = false, bool nextVisible = false, bool soundPausedBefore = false) {
        engine.loadScene([&](Scene& s) {
            auto& manager = s.createObject("GameManager");
            manager.tag = "GameManager";
            manager.addComponent<GameManager>();

            menuObject = &s.createObject("ButtonMenu");
            menu = &menuObject->addComponent<BaseButtonsMenu>();
            menu->atlas = "ui/";
            menu->isBackButtonVisible = backVisible;
            menu->isNextButtonVisible = nextVisible;
            // Slot 0 gives a button that does not slide. Slot n slides from the origin to y = -120
            // * n, so Home ends at -120, Replay at -240 and Sound at -360. Both tweens start
            // disabled, so nothing moves until the menu plays them.
            auto button = [&](const char* name, int slot) {
                auto& o = s.createObject(name, menuObject);
                o.addComponent<ui::Picture>("ui/button_home");
                o.addComponent<ui::Button>().setAllPictures("ui/button_home");
                o.addComponent<ui::TweenScale>(ui::TweenDef{.duration = 0.2f, .enabled = false}, Vec3{0.8f, 0.8f, 1},
                                               Vec3::one());
                if (slot > 0)
                    o.addComponent<ui::TweenPosition>(ui::TweenDef{.duration = kSlide, .enabled = false}, Vec3{},
                                                      Vec3{0, -120.0f * static_cast<float>(slot), 0});
                return &o;
            };
            menuButton = button("MenuButton", 0);
            home = button("HomeButton", 1);
            replay = button("ReplayButton", 2);
            sound = button("SoundButton", 3);
            back = button("BackButton", 0);
            next = button("NextButton", 0);
            // The sound button gets its own sprite in the picture and in the button's states, so
            // that soundShows() can tell whether the menu swapped them.
            sound->getComponent<ui::Picture>()->setPicture("ui/button_sound");
            sound->getComponent<ui::Button>()->setAllPictures("ui/button_sound");
            menu->MenuButton = menuButton;
            menu->HomeButton = home;
            menu->ReplayButton = replay;
            menu->SoundButton = sound;
            menu->backButton = back;
            menu->nextButton = next;
        });
        // The game manager cleared the flag when it woke; an earlier screen may have set it since.
        GameManager::Instance()->isSoundPaused = soundPausedBefore;
        // The menu starts in this frame, after the sound flag is in place. When build() returns,
        // the sound picture and the back and next buttons have already settled.
        engine.runFrames(1);
    }

    // Dereferences without a check, so it fits Home, Replay and Sound; the buttons of slot 0 have
    // no TweenPosition.
    ui::TweenPosition& slide(SceneObject* o) { return *o->getComponent<ui::TweenPosition>(); }
    // True only if the picture and the four state pictures of the button carry the same name. A
    // swap that forgot one state, say the hover picture, makes it false.
    bool soundShows(const std::string& name) {
        auto* b = sound->getComponent<ui::Button>();
        return sound->getComponent<ui::Picture>()->pictureName == name && b->normalPicture == name &&
               b->hoverPicture == name && b->pressedPicture == name && b->disabledPicture == name;
    }
    // Counts the clicks the menu handled, read from the log. A click on a disarmed menu adds no
    // line, while the collapse of an armed menu on hiding adds one.
    std::size_t menuClicks() { return engine.log().count("Menu Button Clicked"); }
};

}  // namespace

// One pair of settings for the back and next buttons, passed to build() as they are.
struct VisibilityCase {
    bool backVisible, nextVisible;
};
// Joins the menu fixture with gtest's parameter, so one test body can build a menu for each pair
// of settings.
struct ButtonMenuVisibility : ButtonMenuFixture, ::testing::WithParamInterface<VisibilityCase> {};

// Takes each button through start, shown by the scene, and menu hidden. With {false, true}, back
// goes hidden, shown, hidden, while next is shown throughout.
TEST_P(ButtonMenuVisibility, BackAndNextFollowTheirSettingsAtStartAndOnEveryDisable) {
    const VisibilityCase c = GetParam();
    build(c.backVisible, c.nextVisible);
    EXPECT_FALSE(menu->isMenuExpanded);
    EXPECT_TRUE(menu->isEnable);
    EXPECT_EQ(back->activeSelf(), c.backVisible);
    EXPECT_EQ(next->activeSelf(), c.nextVisible);

    // The scene shows both (next when a step is done); hiding the menu hides them again.
    menu->showNextButton();
    back->setActive(true);
    EXPECT_TRUE(next->activeSelf());
    // Disabling the menu puts both buttons back to their settings. activeSelf() is the button's
    // own flag and not that of its parent, so it can still be true under the hidden menu.
    menuObject->setActive(false);
    EXPECT_EQ(back->activeSelf(), c.backVisible);
    EXPECT_EQ(next->activeSelf(), c.nextVisible);
}

// Two flags give four combinations, so the list is complete.
INSTANTIATE_TEST_SUITE_P(AllSettings, ButtonMenuVisibility,
                         ::testing::Values(VisibilityCase{false, false}, VisibilityCase{true, false},
                                           VisibilityCase{false, true}, VisibilityCase{true, true}));

// One click handles the press and clears isEnable; further clicks are ignored until toogleEnable()
// arms the menu again. Without that guard a quick second click would turn the slide round.
TEST_F(ButtonMenuFixture, AClickDisarmsTheMenuUntilToogleEnable) {
    build();
    menu->OnMenuButtonClicked();
    EXPECT_TRUE(menu->isMenuExpanded);
    EXPECT_FALSE(menu->isEnable);
    engine.runSeconds(kSlide + 0.1);
    EXPECT_EQ(home->transform.localPosition, (Vec3{0, -120, 0}));
    EXPECT_EQ(sound->transform.localPosition, (Vec3{0, -360, 0}));

    // A second click before the scene re-arms the menu changes nothing.
    menu->OnMenuButtonClicked();
    EXPECT_TRUE(menu->isMenuExpanded);
    // The first slide has ended and disabled its tween. Had the second click been handled, the
    // tween would be running again here.
    EXPECT_FALSE(slide(home).enabled());
    engine.runSeconds(kSlide + 0.1);
    EXPECT_EQ(home->transform.localPosition, (Vec3{0, -120, 0}));
    EXPECT_EQ(menuClicks(), 1u);

    // Armed again, the menu takes the next click as a collapse: the same tweens play backwards and
    // bring the three buttons to the origin.
    menu->toogleEnable();
    menu->OnMenuButtonClicked();
    EXPECT_FALSE(menu->isMenuExpanded);
    for (SceneObject* o : {home, replay, sound}) {
        EXPECT_TRUE(slide(o).enabled());
        EXPECT_FALSE(slide(o).isForward());
    }
    engine.runSeconds(kSlide + 0.1);
    for (SceneObject* o : {home, replay, sound}) EXPECT_EQ(o->transform.localPosition, Vec3{});
    EXPECT_EQ(menuClicks(), 2u);
}

// The clicks come with no frame between them, so the press effects of the four buttons run side by
// side and none may cancel another.
TEST_F(ButtonMenuFixture, EveryClickRestartsThePressEffectOfItsButton) {
    build();
    menu->OnMenuButtonClicked();
    menu->OnHomeButtonClicked();
    menu->OnReplayButtonClicked();
    menu->OnSoundButtonClicked();
    for (SceneObject* o : {menuButton, home, replay, sound}) {
        // No time has passed since the clicks, so a restarted tween still stands at its first
        // value, 0.8. A scale of one here would mean the effect was not restarted.
        EXPECT_EQ(o->transform.localScale, (Vec3{0.8f, 0.8f, 1})) << o->name;
        EXPECT_TRUE(o->getComponent<ui::TweenScale>()->enabled()) << o->name;
    }
    // Longer than the 0.2 seconds of the press effect, so the scales are back at exactly one.
    engine.runSeconds(0.5);
    for (SceneObject* o : {menuButton, home, replay, sound}) EXPECT_EQ(o->transform.localScale, Vec3::one()) << o->name;
    EXPECT_TRUE(engine.log().contains("Home Button Clicked"));
    EXPECT_TRUE(engine.log().contains("Replay Button Clicked"));
}

// The menu must read the flag when it starts. If it took sound to be on, the first click would
// pause again and the player would need two clicks to hear anything.
TEST_F(ButtonMenuFixture, SoundPausedOnAnEarlierScreenShowsMuteAndOneClickTurnsItBack) {
    build(false, false, /*soundPausedBefore=*/true);
    EXPECT_TRUE(soundShows("ui/button_mute"));
    menu->OnSoundButtonClicked();
    EXPECT_FALSE(GameManager::Instance()->isSoundPaused);
    EXPECT_TRUE(soundShows("ui/button_sound"));
    // The button keeps showing the new picture in every state from then on.
    engine.runFrames(2);
    EXPECT_EQ(sound->getComponent<ui::Picture>()->pictureName, "ui/button_sound");
    menu->OnSoundButtonClicked();
    EXPECT_TRUE(GameManager::Instance()->isSoundPaused);
    EXPECT_TRUE(soundShows("ui/button_mute"));
}

TEST_F(ButtonMenuFixture, WithSoundOnTheScenesOwnPictureStays) {
    build();
    EXPECT_TRUE(soundShows("ui/button_sound"));
    // The picture name is the atlas followed by the sprite name: "ui/" gives "ui/button_mute", and
    // an empty atlas gives plain "button_mute".
    menu->atlas.clear();  // sprite names used as resource paths as they are
    menu->OnSoundButtonClicked();
    EXPECT_TRUE(soundShows("button_mute"));
}

// Hiding an armed menu that is expanded works like a click on its menu button: it collapses, turns
// the slides backwards and adds the second log line.
TEST_F(ButtonMenuFixture, HidingAnArmedExpandedMenuCollapsesIt) {
    build();
    menu->OnMenuButtonClicked();
    engine.runSeconds(kSlide + 0.1);
    menu->toogleEnable();
    menuObject->setActive(false);
    EXPECT_FALSE(menu->isMenuExpanded);
    EXPECT_FALSE(slide(home).isForward());
    EXPECT_EQ(menuClicks(), 2u);
}

// The counterpart of the test above: without toogleEnable() the collapse on hiding is refused just
// as a second click is, so the menu is still expanded when it is shown again.
TEST_F(ButtonMenuFixture, HidingADisarmedMenuLeavesItExpanded) {
    build();
    menu->OnMenuButtonClicked();
    menuObject->setActive(false);
    EXPECT_TRUE(menu->isMenuExpanded);
    EXPECT_TRUE(slide(home).isForward());
}

// The references are cleared after the menu has started, so it is the click handlers that meet the
// null buttons.
TEST_F(ButtonMenuFixture, AMissingButtonIsLoggedAndTheRestStillWorks) {
    build();
    menu->SoundButton = nullptr;
    menu->HomeButton = nullptr;
    menu->OnMenuButtonClicked();
    menu->OnSoundButtonClicked();
    EXPECT_TRUE(engine.log().contains("SoundButton is not set", LogLevel::Error));
    EXPECT_TRUE(engine.log().contains("HomeButton is not set", LogLevel::Error));
    // Replay slides and the sound flag flips all the same: a missing button costs its own step,
    // not the rest of the handler.
    EXPECT_TRUE(slide(replay).enabled());
    EXPECT_TRUE(GameManager::Instance()->isSoundPaused);
}

namespace {

// A clip with a name and a length but no sound data, which is enough for a test that asks whether
// a source is playing.
AudioClipPtr makeClip(const std::string& name, double length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Remembers whether the in-game loop was still playing when the mixing screen appeared.
class MixingProbe : public Behaviour<MixingProbe, game::BasePanel> {
public:
    Ref<AudioSource> loop;
    bool loopPlayingOnShow = false;
    // Waking is the moment that matters: a loop stopped after the push would still be recorded as
    // playing. An unset loop counts as not playing.
    void awake() override { loopPlayingOnShow = loop && loop->isPlaying(); }
};

// The main menu panel in the navigation, with the sound manager and its loop source.
struct MainMenuFixture : ::testing::Test {
    Engine engine;
    HeadlessPlatform* platform = nullptr;
    AudioSource* loop = nullptr;
    AudioSource* effects = nullptr;

    MainMenuFixture() {
        auto p = std::make_unique<HeadlessPlatform>();
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.loadScene([&](Scene& s) {
            s.createObject("Main Camera").tag = "Camera";
            auto& soundObject = s.createObject("SoundManager");
            // The sound object carries two sources besides the loop's own. The click is expected
            // on the first, which is the one kept in `effects`.
            effects = &soundObject.addComponent<AudioSource>();
            soundObject.addComponent<AudioSource>();
            loop = &s.createObject("Loop").addComponent<AudioSource>();
            loop->loop = true;
            loop->clip = makeClip("giggle", 3);
            auto& sound = soundObject.addComponent<game::SoundManager>();
            sound.inGameLoopAudioSource = loop;
            sound.buttonClickSound = makeClip("click", 0.2);

            auto& templates = s.createObject("Templates");
            auto& mainMenu = s.createObject("MainMenuPanel", &templates).addComponent<game::MainMenu>();
            auto& mixing = s.createObject("MixingPanel", &templates).addComponent<MixingProbe>();
            mixing.state = GameState::Mixing;
            // Set on the template, so the copy that the navigation shows refers to the same loop
            // source.
            mixing.loop = loop;
            auto& nav = s.createObject("Navigation").addComponent<game::GameNavigationController>();
            nav.object().tag = "GameNavigationController";
            nav.panels = {&mainMenu, &mixing};
        });
        engine.runFrames(1);
    }

    // Needs the main menu to be on show, since shownPanel() gives null for a hidden screen. The
    // cast holds because the fixture registers a MainMenu for that state.
    game::MainMenu& shownMainMenu() {
        return *static_cast<game::MainMenu*>(
            game::GameNavigationController::Instance()->shownPanel(GameState::MainMenu));
    }
};

}  // namespace

TEST_F(MainMenuFixture, PlayStopsTheInGameLoopBeforeTheMixingScreenShows) {
    loop->play();
    ASSERT_TRUE(loop->isPlaying());
    // The copy starts from the template's values: only its own wake can clear this.
    auto templates = engine.scene().findObjectsOfType<MixingProbe>(true);
    // Before the click there is just the template; the copy is made when Mixing is pushed.
    ASSERT_EQ(templates.size(), 1u);
    templates[0]->loopPlayingOnShow = true;
    shownMainMenu().PlayBtnClicked();
    auto* nav = game::GameNavigationController::Instance();
    EXPECT_EQ(nav->stack(), (std::vector<GameState>{GameState::MainMenu, GameState::Mixing}));
    auto* mixing = static_cast<MixingProbe*>(nav->shownPanel(GameState::Mixing));
    ASSERT_NE(mixing, nullptr);
    EXPECT_FALSE(mixing->loopPlayingOnShow);
    EXPECT_TRUE(effects->isPlaying());  // the click
}

// The headless platform records the addresses, so the order of the list is the order of the
// clicks.
TEST_F(MainMenuFixture, MoreGamesAndRateUsOpenTheirStorePagesWithAClick) {
    shownMainMenu().MorefunBtnClicked();
    shownMainMenu().RateusBtnClicked();
    EXPECT_EQ(platform->openedURLs(), (std::vector<std::string>{"market://search?q=pub:Fennick+Games+Studios",
                                                                "market://details?id=com.fennickworks.bakorilo"}));
    EXPECT_TRUE(effects->isPlaying());
    // Rating here is only a link: the rating setting is not touched.
    EXPECT_FALSE(engine.prefs().has("rateClicked"));
    // Neither button leads to another screen, so the stack still holds the main menu alone.
    EXPECT_EQ(game::GameNavigationController::Instance()->stack(), std::vector<GameState>{GameState::MainMenu});
}
