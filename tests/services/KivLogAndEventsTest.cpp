// The diagnostics log, the log view's toggle, the tween restart and the analytics events.
#include <gtest/gtest.h>

#include "KivServicesFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "services/Kiv.h"
#include "services/KivConstants.h"
#include "services/KivLogScrollViewScript.h"
#include "services/KivLogView.h"
#include "services/KivResetAndPlayComponents.h"

using services::Kiv;
using services::KivConstants;
using services::sdk::EventParameters;
using services::sdk::RecordedEvent;

namespace {

// Spelled out here on its own, so the expected texts below do not depend on the constant under
// test. Only its length is compared with Kiv::kSeparator; the dashes themselves are checked
// through the label texts.
const std::string kSeparator(34, '-');

// "KivLogScrollView" / content / text, as the on-screen log is built.
ui::Label& addLogView(engine::Scene& scene, const std::string& initialText) {
    // The label sits two levels below the view. The tests rely on that depth when they climb from
    // a label back to its view, and the view's name is what ties it to the logging code.
    auto& view = scene.createObject("KivLogScrollView");
    auto& content = scene.createObject("Content", &view);
    auto& text = scene.createObject("Text", &content);
    return text.addComponent<ui::Label>(initialText);
}

// Counts the fully wrapped form, with colour tag, prefix and quotes, so a line whose wrapping
// differs counts as zero.
std::size_t yellowLines(const engine::Log& log, const std::string& text) {
    return log.count("<color=yellow>KivINFO - \"" + text + "\"</color>");
}

// The label keeps its initial text, and each call appends a line break, the separator, a line
// break and "number - text". Numbering starts at 1 and the counter holds the next number to give
// out, so after three lines it reads 4.
TEST(KivLog, NumbersLinesInTheViewAndWritesEachToTheEngineLog) {
    engine::Engine engine;
    auto& label = addLogView(engine.scene(), "Log:");
    Kiv::Log("a");
    Kiv::Log("b");
    Kiv::Log("c");
    EXPECT_EQ(label.text, "Log:\n" + kSeparator + "\n1 - a\n" + kSeparator + "\n2 - b\n" + kSeparator + "\n3 - c");
    EXPECT_EQ(kSeparator.size(), std::string(Kiv::kSeparator).size());
    for (auto t : {"a", "b", "c"}) EXPECT_EQ(yellowLines(engine.log(), t), 1u) << t;
    EXPECT_EQ(Kiv::logCounter(), 4);
}

// A line takes a number only when a visible view receives it. The counter therefore stays at 1
// through "early" and "while hidden", and "late" is numbered 1 although it is the third call.
TEST(KivLog, WithoutAViewOnlyTheEngineLogAndTheCounterStays) {
    engine::Engine engine;
    Kiv::Log("early");
    EXPECT_EQ(yellowLines(engine.log(), "early"), 1u);
    EXPECT_EQ(Kiv::logCounter(), 1);

    // A hidden view counts as none, as does a view whose text object has no label.
    auto& hidden = addLogView(engine.scene(), "");
    // From the text object, the first parent is the content and the second is the view, so this
    // hides the whole log and not just its text.
    hidden.object().parent()->parent()->setActive(false);
    Kiv::Log("while hidden");
    EXPECT_EQ(hidden.text, "");

    // A second view with the same name while the hidden one still exists: the line has to reach
    // the active one.
    auto& label = addLogView(engine.scene(), "");
    Kiv::Log("late");
    EXPECT_EQ(label.text, "\n" + kSeparator + "\n1 - late");
}

// LogError leaves all three traces of a normal line alone: the view's text, the engine log and the
// counter. Code that needs a visible message cannot get one from this channel.
TEST(KivLog, TheErrorChannelWritesNothing) {
    engine::Engine engine;
    auto& label = addLogView(engine.scene(), "start");
    // Taken after the scene is built, so only a line written by LogError itself could change the
    // count.
    const auto before = engine.log().lines().size();
    Kiv::LogError("Game Bundle Not Set");
    EXPECT_EQ(label.text, "start");
    EXPECT_EQ(engine.log().lines().size(), before);
    EXPECT_EQ(Kiv::logCounter(), 1);
}

// The toggle moves the view sideways between x = 0 (visible) and x = 1000 (out of sight) and
// leaves the object active, so the view goes on existing for the logger while it is off screen.
TEST(KivLogScrollView, StartsOutOfSightAndEachPressTogglesIt) {
    engine::Engine engine;
    auto& view = engine.scene().createObject("KivLogScrollView");
    view.transform.localPosition = {0, 0, 0};
    auto& buttonObject = engine.scene().createObject("ShowHideLog");
    // Switched off before the script is added, so that enabling, which already toggles, happens
    // only once scrollview has been set.
    buttonObject.setActive(false);
    auto& script = buttonObject.addComponent<services::KivLogScrollViewScript>();
    script.scrollview = view;

    buttonObject.setActive(true);  // enabling toggles once
    EXPECT_EQ(view.transform.localPosition.x, 1000);
    EXPECT_FALSE(script.visible);
    // Called by method name here and directly a few lines below; both ways must flip the same
    // state, 1000 to 0 and back to 1000.
    EXPECT_TRUE(script.call("Button_ShowHideLogClicked"));
    EXPECT_EQ(view.transform.localPosition.x, 0);
    EXPECT_TRUE(script.visible);
    script.Button_ShowHideLogClicked();
    EXPECT_EQ(view.transform.localPosition.x, 1000);
    // Only x takes part in the toggle, so the height the view was laid out at survives.
    EXPECT_EQ(view.transform.localPosition.y, 0);
}

// The view copies a slice of the full text into the window label. It follows the end while it
// shows the end, and keeps its place once the player has scrolled back.
TEST(KivLogView, ShowsTheNewestLinesAndScrollsBackAndForth) {
    engine::Engine engine;
    auto& view = engine.scene().createObject("KivLogScrollView");
    auto& text = engine.scene().createObject("Text", &view).addComponent<ui::Label>("L0");
    auto& window = engine.scene().createObject("Window", &view).addComponent<ui::Label>();
    auto& scroller = view.addComponent<services::KivLogView>();
    scroller.text = text;
    scroller.window = window;
    scroller.visibleLines = 3;
    scroller.scrollStep = 2;
    for (int i = 1; i < 10; ++i) text.text += "\nL" + std::to_string(i);
    engine.runFrames(1);
    EXPECT_EQ(window.text, "L7\nL8\nL9");
    EXPECT_TRUE(scroller.call("ScrollUp"));
    EXPECT_EQ(window.text, "L5\nL6\nL7");
    // The place is held from the top of the text. Held from the end, the eleventh line would have
    // pushed the window on to L6, L7, L8.
    text.text += "\nL10";  // scrolled back: the window stays
    engine.runFrames(1);
    EXPECT_EQ(window.text, "L5\nL6\nL7");
    for (int i = 0; i < 10; ++i) scroller.ScrollUp();
    EXPECT_EQ(window.text, "L0\nL1\nL2");
    // The way down is limited as well: with eleven lines the last start is 11 - 3 = 8, which shows
    // L8 to L10.
    for (int i = 0; i < 10; ++i) scroller.ScrollDown();
    EXPECT_EQ(window.text, "L8\nL9\nL10");
    text.text += "\nL11";  // at the end again: follows new lines
    // Appended text is picked up in a frame, whereas ScrollUp and ScrollDown refresh the window
    // within the call, as the checks above without a frame in between show.
    engine.runFrames(1);
    EXPECT_EQ(window.text, "L9\nL10\nL11");
}

// The tweens are created disabled, so whatever runs here was started by the component when its
// object became active.
TEST(KivResetAndPlayComponents, RestartsEveryListedTweenWhenShown) {
    engine::Engine engine;
    auto& obj = engine.scene().createObject("Badge");
    auto& scale = obj.addComponent<ui::TweenScale>(ui::TweenDef{.duration = 1, .enabled = false}, engine::Vec3{0, 0, 0},
                                                   engine::Vec3{1, 1, 1});
    auto& position = obj.addComponent<ui::TweenPosition>(ui::TweenDef{.duration = 1, .enabled = false},
                                                         engine::Vec3{0, 0, 0}, engine::Vec3{100, 0, 0});
    auto& alpha = obj.addComponent<ui::TweenAlpha>(ui::TweenDef{.duration = 1, .enabled = false}, 0.f, 1.f);
    obj.addComponent<ui::Widget>();
    // Inactive before the component is added, so its lists are filled by the time it is first
    // enabled.
    obj.setActive(false);
    auto& restart = obj.addComponent<services::KivResetAndPlayComponents>();
    restart.tweenScaleComponents = {scale};
    restart.tweenPositionComponents = {position};
    restart.tweenAlphaComponents = {alpha};

    obj.setActive(true);
    // Checked before any frame runs: enabling alone must leave each tween running forward from
    // factor 0.
    for (ui::Tween* t : std::initializer_list<ui::Tween*>{&scale, &position, &alpha}) {
        EXPECT_TRUE(t->enabled());
        EXPECT_TRUE(t->isForward());
        EXPECT_EQ(t->factor(), 0.f);
    }
    // Longer than the 1 s duration, so the tweens reach their end values and the second showing
    // has something to undo.
    engine.runSeconds(1.5);
    EXPECT_FLOAT_EQ(obj.transform.localPosition.x, 100);
    EXPECT_FLOAT_EQ(obj.transform.localScale.x, 1);

    // Shown again: back to the beginning and playing once more.
    obj.setActive(false);
    obj.setActive(true);
    // The start value is back on the object as soon as it is shown, before a frame, so the
    // finished state from last time does not flash up.
    EXPECT_FLOAT_EQ(obj.transform.localPosition.x, 0);
    engine.runSeconds(0.5);
    // Half of the 1 s duration gives about half of 100. The tolerance of 2 leaves room for the
    // frame steps not landing exactly on 0.5 s.
    EXPECT_NEAR(obj.transform.localPosition.x, 50, 2);
}

TEST(KivConstantsTable, HoldsTheExactTexts) {
    // Constant and text are paired by hand because the text cannot be derived from the name. The
    // template and priority "fetched" constants share one text for each ad kind, so events cannot
    // tell them apart, and HIDDEN is the one text in capitals.
    const std::vector<std::pair<const std::string*, const char*>> table = {
        {&KivConstants::KivADNETWORK, "KivAdNetwork"},
        {&KivConstants::CHARTBOOST, "Chartboost"},
        {&KivConstants::ADMOB, "Admob"},
        {&KivConstants::VENDEL, "Vendel"},
        {&KivConstants::VUNGLE, "Vungle"},
        {&KivConstants::ADCOLONY, "AdColony"},
        {&KivConstants::APPLOVIN, "AppLovin"},
        {&KivConstants::IRONSOURCE, "IronSource"},
        {&KivConstants::REWARDEDVIDEOCOMPLETED, "RewardedVideoCompleted"},
        {&KivConstants::REWARDEDVIDEOSHOWN, "RewardedVideoShown"},
        {&KivConstants::CROSSPROMO, "CrossPromo"},
        {&KivConstants::RATE, "Rate"},
        {&KivConstants::INTERSTITIALTEMPLATEDFETCHED, "InterstitialTemplateFetched"},
        {&KivConstants::INTERSTITIALPRIORITYFETCHED, "InterstitialTemplateFetched"},
        {&KivConstants::REWARDEDVIDEOTEMPLATEDFETCHED, "RewardedVideoTemplateFetched"},
        {&KivConstants::REWARDEDVIDEOPRIORITYFETCHED, "RewardedVideoTemplateFetched"},
        {&KivConstants::DEFAULTINTERSTITIALTEMPLATEDLOADED, "DefaultInterstitialTemplateLoaded"},
        {&KivConstants::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED, "DefaultRewardedVideoTemplateLoaded"},
        {&KivConstants::BANNER, "Banner"},
        {&KivConstants::VIDEO, "Video"},
        {&KivConstants::INTERSTITIAL, "Interstitial"},
        {&KivConstants::REWARDEDVIDEO, "RewardedVideo"},
        {&KivConstants::FORCEDINTERSTITIAL, "ForcedInterstitial"},
        {&KivConstants::FORCEDREWARDEDVIDEO, "ForcedRewardedVideo"},
        {&KivConstants::BANNERCLICKED, "BannerClicked"},
        {&KivConstants::ASKEDTORATE, "AskedToRate"},
        {&KivConstants::REQUESTED, "Requested"},
        {&KivConstants::LOADED, "Loaded"},
        {&KivConstants::FAILED, "Failed"},
        {&KivConstants::SHOWN, "Shown"},
        {&KivConstants::COMPLETED, "Completed"},
        {&KivConstants::SKIPPED, "Skipped"},
        {&KivConstants::CLICKED, "Clicked"},
        {&KivConstants::WILLING, "Willing"},
        {&KivConstants::REMIND, "Remind"},
        {&KivConstants::DECLINED, "Declined"},
        {&KivConstants::HIDDEN, "HIDDEN"},
    };
    for (const auto& [constant, text] : table) EXPECT_EQ(*constant, text);
}

// With three arguments the second becomes the parameter's name and the third its value, here an
// empty one. With one argument the event has no parameters, which makes LogScreen and the short
// LogEvent give equal events.
TEST(KivAnalyticsEvents, ReachTheLayerWithTheExactNamesAndOneParameter) {
    kivtest::ServicesEngine s;
    auto& kiv = s.load();
    kiv.LogEvent("CrossPromo", "BannerClicked", "");
    kiv.LogScreen("Screen_Oven");
    kiv.LogEvent("Screen_Oven");
    EXPECT_TRUE(kiv.call("LogScreen", std::string("Screen_MainMenu")));

    const auto& received = s.analytics->received();
    // An assertion that stops the test, since the indexing below would run past the end if an
    // event were missing.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].name, "CrossPromo");
    EXPECT_EQ(received[0].parameters, (EventParameters{{"BannerClicked", ""}}));
    EXPECT_EQ(received[1].name, "Screen_Oven");
    EXPECT_TRUE(received[1].parameters.empty());
    EXPECT_EQ(received[1].name, received[2].name);
    EXPECT_EQ(received[1].parameters, received[2].parameters);
    EXPECT_EQ(received[3].name, "Screen_MainMenu");
    // Consent was never given here: the events are handed over but the layer keeps none.
    EXPECT_TRUE(s.analytics->stored().empty());
}

}  // namespace
