// The decoration screen's panel on a small scene of its own: selection, icings and covers per
// cupcake, the shared add-on and topping stack with Delete, the tabs and the cupcake arrows,
// confetti, and Next: the capture at the end of the frame, the canvas scale, the hand-over to
// the eating canvas and the picture kept by the game manager.
#include <gtest/gtest.h>

#include <utility>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "game/decoration/Decoration.h"
#include "game/eating/CanvasSurface.h"
#include "game/eating/EatingPaint.h"
#include "game/shell/GameManager.h"
#include "game/shell/SoundManager.h"

using namespace engine;
using game::Decoration;

namespace {

// A headless platform whose screen reads back as a known pattern of its own size.
class PatternPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    // Counted so a test can tell that Next takes no capture at the click itself and exactly one in
    // the frame that follows.
    int captures = 0;
    // One pixel to the right adds 7 and one row on adds 3, modulo 256, so both axes leave their
    // mark and a flipped or shifted picture is noticed: red(0, 0) is 0, while red(0, 767) is 2301
    // & 255 = 253. It is static so that tests can work out an expected byte without the platform.
    static std::uint8_t red(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF); }
    // Built at the platform's current screen size on each call, so a test that resizes the screen
    // gets a picture of the new size.
    std::optional<ScreenPixels> captureScreen() override {
        ++captures;
        ScreenPixels s{screenWidth(), screenHeight(), {}};
        // Four bytes to a pixel; the cast comes first so that the product is computed as size_t. A
        // 1920x1080 screen takes 8,294,400 bytes.
        s.rgba.resize(static_cast<std::size_t>(s.width) * s.height * 4);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // Row after row with no padding: at a width of 1024, pixel (2, 1) starts at byte 4
                // * (2 + 1024) = 4104.
                std::uint8_t* p = &s.rgba[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * s.width)];
                // Alpha is 255 everywhere, which lets the eating tests tell an untouched pixel
                // (255) from a bitten one (0).
                p[0] = red(x, y), p[1] = static_cast<std::uint8_t>(y & 0xFF), p[2] = 200, p[3] = 255;
            }
        return s;
    }
};

// Each test calls build() itself before touching anything else, since the pointers are null until
// then and some tests need another screen size. The raw pointers refer to things handed over to
// the engine, so they go stale as soon as build() runs again.
struct DecorationPanel : ::testing::Test {
    std::unique_ptr<Engine> engine;
    PatternPlatform* platform = nullptr;
    HeadlessAudio* audio = nullptr;
    Decoration* panel = nullptr;
    SceneObject* panelObject = nullptr;
    // Numbered as buildScene() creates them: 0 Icings, 1 Covers, 2 Adons, 3 Plates, 4 Toppings.
    SceneObject* grids[5] = {};

    void build(int screenW = 1024, int screenH = 768) {
        // Destroys the previous engine before the next is made. The assignment below alone would
        // construct the new one while the old still lived, and a test that builds in a loop would
        // briefly have two.
        engine.reset();
        EngineSettings settings;
        settings.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets";
        engine = std::make_unique<Engine>(settings);
        auto p = std::make_unique<PatternPlatform>(screenW, screenH);
        // Taken before the move, after which p is empty; the same is done for the audio output
        // below.
        platform = p.get();
        engine->setPlatform(std::move(p));
        // The input is told the same size as the platform before the scene exists.
        engine->input().setScreenSize(screenW, screenH);
        auto out = std::make_unique<HeadlessAudio>();
        audio = out.get();
        engine->get<AudioMixer>().setOutput(std::move(out));
        engine->loadScene([&](Scene& s) { buildScene(s); });
        // Tests start on a scene that has already been through one frame.
        engine->runFrames(1);
    }

    // Wires by hand the objects the panel works on. Object names matter here: cupcake() finds its
    // object by path, and the click handlers read a cupcake number or item key from the name.
    void buildScene(Scene& s) {
        s.createObject("GameManager").addComponent<game::GameManager>();
        auto& sm = s.createObject("SoundManager");
        sm.addComponent<AudioSource>();
        sm.addComponent<AudioSource>();
        auto& sound = sm.addComponent<game::SoundManager>();
        // The clips differ by name because the tests count plays by clip name.
        sound.buttonClickSound = clip("click");
        sound.eatingSound = clip("eating");
        sound.decorationSound = clip("decoration");
        sound.deleteSound = clip("delete");

        panelObject = &s.createObject("DecorationPanel");
        panel = &panelObject->addComponent<Decoration>();
        auto& row = s.createObject("cupcakes", panelObject);
        panel->cupcakes = &row;
        auto& arrows = s.createObject("Arrows", panelObject);
        for (int i = 0; i < 3; ++i) {
            // Named "0", "1" and "2": the name is what CupcakeItemClicked turns into the selected
            // index.
            auto& cupcake = s.createObject(std::to_string(i), &row);
            // The three stand at x = -200, 0 and 200, so a copy placed on the wrong cupcake has a
            // different position.
            cupcake.transform.localPosition = {200.0f * static_cast<float>(i - 1), 0, 0};
            cupcake.addComponent<ui::Picture>("decoration/cupcake_1").depth = 20;
            auto& icing = s.createObject("Icing", &cupcake);
            icing.addComponent<ui::Picture>();
            // Icing and cover start hidden, so a test that finds one shown knows that a click did
            // it.
            icing.setActive(false);
            auto& cover = s.createObject("Cover", &cupcake);
            cover.addComponent<ui::Picture>();
            cover.setActive(false);
            // The three lists grow together, so entry i of icings, covers and arrows belongs to
            // cupcake i. Keep them in step when adding to this loop.
            panel->icings.emplace_back(&icing);
            panel->covers.emplace_back(&cover);
            panel->arrows.emplace_back(&s.createObject("Arrow" + std::to_string(i), &arrows));
        }
        auto& adon = s.createObject("AdonTxt", panelObject);
        adon.addComponent<ui::Picture>();
        adon.addComponent<game::ItemOnCupcake>();
        adon.setActive(false);
        panel->adonTxt = &adon;
        auto& plate = s.createObject("PlateTxt", panelObject);
        plate.addComponent<ui::Picture>("Plates/1");
        panel->plateTxt = &plate;
        auto& del = s.createObject("DeleteBtn", panelObject);
        del.setActive(false);
        panel->deleteBtn = &del;
        auto& confetti = s.createObject("Confetti", panelObject);
        confetti.addComponent<ui::ParticleEmitter>(ui::ParticleDef::confetti());
        confetti.setActive(false);
        panel->confettiParticles = &confetti;
        // This order fixes the numbers used for grids; the tabs test relies on Icings being 0 and
        // Covers being 1.
        const char* names[] = {"Icings", "Covers", "Adons", "Plates", "Toppings"};
        for (int i = 0; i < 5; ++i) grids[i] = &s.createObject(names[i], panelObject);
        auto& finals = s.createObject("FinalBtns", panelObject);
        finals.setActive(false);
        panel->finalBtns = &finals;
        auto& pointers = s.createObject("Pointers", panelObject);
        pointers.setActive(false);
        panel->pointers = &pointers;
        // The arrows are hidden through their parent here. Each arrow keeps its own active flag,
        // which is why the Next test asks for activeInHierarchy() instead.
        panel->itemsToHide = {&arrows, &del, grids[0]};

        auto& canvas = s.createObject("EatingCanvas", panelObject);
        canvas.addComponent<game::CanvasCamera>();
        auto& surface = canvas.addComponent<game::CanvasSurface>();
        // A one-pixel texture to begin with; the capture's size and pixels reach the canvas only
        // after Next.
        surface.material.textures["_MainTex"] = std::make_shared<Texture>(1, 1);
        canvas.addComponent<ui::CanvasQuad>();
        auto& paint = canvas.addComponent<game::EatingPaint>();
        // A mask with a single bit, at the surface's own layer: layer 5 would give 32.
        paint.paintLayerMask = 1u << surface.layer;
        paint.drawMode = game::DrawMode1::CustomBrush;
        paint.useCustomBrushAlpha = paint.useAdditiveColors = false;
        paint.canvasSizeAdjust = {0, 0};
        auto brush = std::make_shared<Texture>(8, 8);
        // Only the alpha bytes are written, at offsets 3, 7, 11 and so on, which makes the whole
        // 8x8 brush opaque. A bite is therefore a full square whose edges can be checked to the
        // pixel.
        for (std::size_t i = 3; i < brush->pixels().size(); i += 4) brush->pixels()[i] = 255;
        paint.customBrushes = {brush};
        // Off until Next has captured the screen; a test checks that it is still off just after
        // the click.
        paint.setEnabled(false);
        panel->mpaint = &paint;
    }

    // A clip with a name and a length but no samples, enough for counting plays.
    static AudioClipPtr clip(const std::string& name) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->length = 0.1;
        return c;
    }
    // An item button (named by its key) or any other clicked object.
    SceneObject& button(const std::string& name) {
        // Makes a new object on each call, so the same key may be used for several categories, or
        // twice, in one test.
        auto& o = engine->scene().createObject(name, panelObject);
        return o;
    }
    // Dereferences the lookup without a check, so i must be 0 to 2, the names given in
    // buildScene().
    SceneObject& cupcake(int i) { return *panelObject->find("cupcakes/" + std::to_string(i)); }
    std::string icingOf(int i) const { return panel->icings[i]->getComponent<ui::Picture>()->pictureName; }
    // Looks at the object's own flag alone; an arrow under a hidden parent still counts as shown.
    bool shown(const Ref<SceneObject>& o) const { return o->activeSelf(); }
    std::size_t clicks() const { return audio->playCount("click"); }
    // Counts the emitters directly under the panel, leaving out the source that buildScene() put
    // there.
    std::size_t confettiCopies() const {
        std::size_t n = 0;
        for (const auto& child : panelObject->children())
            if (child.get() != panel->confettiParticles.get() && child->getComponent<ui::ParticleEmitter>()) ++n;
        return n;
    }
    // Oldest first, so the last name is the one that Delete takes off next.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        for (const auto& o : panel->ingredients) names.push_back(o->getComponent<ui::Picture>()->pictureName);
        return names;
    }
};

}  // namespace

TEST_F(DecorationPanel, AnIcingBeforeAnySelectionGoesOnCupcakeZeroAndASecondReplacesIt) {
    build();
    panel->IcingsItemClicked(button("7"));
    EXPECT_EQ(panel->index, 0);
    EXPECT_TRUE(shown(panel->icings[0]));
    EXPECT_EQ(icingOf(0), "Icings/7");
    // Cupcake 0 was selected by the icing click itself, so its arrow goes as if it had been
    // clicked.
    EXPECT_FALSE(shown(panel->arrows[0]));
    EXPECT_TRUE(shown(panel->arrows[1]));

    panel->IcingsItemClicked(button("12"));
    EXPECT_EQ(icingOf(0), "Icings/12");
    EXPECT_FALSE(shown(panel->icings[1]));
    EXPECT_FALSE(shown(panel->icings[2]));

    panel->CupcakeItemClicked(cupcake(2));
    panel->CoversItemClicked(button("8"));
    EXPECT_EQ(panel->covers[2]->getComponent<ui::Picture>()->pictureName, "Covers/8");
    EXPECT_TRUE(shown(panel->covers[2]));
    EXPECT_FALSE(shown(panel->covers[0]));
    // Two icings and one cover; choosing cupcake 2 in between adds no click.
    EXPECT_EQ(clicks(), 3u);
    EXPECT_EQ(audio->playCount("decoration"), 3u);  // each one put on a cupcake is heard
}

TEST_F(DecorationPanel, SelectionTakesOnlyCupcakeNumbersAndHidesThatArrowAlone) {
    build();
    panel->CupcakeItemClicked(cupcake(1));
    EXPECT_EQ(panel->index, 1);
    EXPECT_FALSE(shown(panel->arrows[1]));
    EXPECT_TRUE(shown(panel->arrows[0]));
    EXPECT_TRUE(shown(panel->arrows[2]));
    // In turn: a letter, nothing, a digit with a tail, a negative number, one past the last
    // cupcake, and a number too large for a 32-bit int. The selection starts at 1 so that a fall
    // back to 0 would show.
    for (const char* name : {"x", "", "1a", "-1", "3", "99999999999"}) {
        panel->CupcakeItemClicked(button(name));
        EXPECT_EQ(panel->index, 1) << '"' << name << '"';
    }
    EXPECT_EQ(clicks(), 0u);  // selection plays no sound
}

TEST_F(DecorationPanel, AKeyNotInTheCatalogueClicksAndAppliesNothing) {
    build();
    // "01" must not pass for "1": keys are matched as written, not by their numeric value. Each
    // category has its own range too, as "12" is a good icing but neither an add-on nor a plate.
    for (const char* key : {"16", "01", "Item"}) panel->IcingsItemClicked(button(key));
    panel->CoversItemClicked(button("9"));
    panel->AdonsItemClicked(button("12"));
    panel->ToppingsItemClicked(button("10"));
    panel->PlatesItemClicked(button("12"));
    // Three icing keys and one for each of the other four categories: the click sounds even when
    // the key is refused.
    EXPECT_EQ(clicks(), 7u);
    EXPECT_EQ(audio->playCount("decoration"), 0u);
    EXPECT_FALSE(shown(panel->icings[0]));
    EXPECT_FALSE(shown(panel->covers[0]));
    EXPECT_TRUE(panel->ingredients.empty());
    EXPECT_EQ(panel->plateTxt->getComponent<ui::Picture>()->pictureName, "Plates/1");
    EXPECT_EQ(confettiCopies(), 0u);
    // A refused icing does not select cupcake 0 either, unlike an accepted first one.
    EXPECT_TRUE(shown(panel->arrows[0]));
}

TEST_F(DecorationPanel, AddOnsAndToppingsShareOneStackThatDeleteTakesOffLastFirst) {
    build();
    panel->AdonsItemClicked(button("1"));
    panel->AdonsItemClicked(button("2"));
    panel->AdonsItemClicked(button("3"));
    EXPECT_TRUE(shown(panel->deleteBtn));
    EXPECT_EQ(stack(), (std::vector<std::string>{"Adons/1", "Adons/2", "Adons/3"}));
    // Each copy is a child of the cupcakes with the picture's own size.
    EXPECT_EQ(panel->ingredients[0]->parent(), panel->cupcakes.get());
    EXPECT_EQ(panel->ingredients[0]->getComponent<ui::Picture>()->size, (Vec2{80, 80}));

    // Two clicks within one frame must take off two different copies, so the second may not find
    // the first one's copy again.
    panel->DeleteBtnClicked();
    panel->DeleteBtnClicked();
    engine->runFrames(1);
    EXPECT_EQ(stack(), (std::vector<std::string>{"Adons/1"}));
    panel->DeleteBtnClicked();
    engine->runFrames(1);
    EXPECT_TRUE(panel->ingredients.empty());
    // The three left are the cupcakes themselves.
    EXPECT_EQ(panel->cupcakes->childCount(), 3u);  // the copies are gone from the scene
    EXPECT_EQ(audio->playCount("delete"), 3u);
    panel->DeleteBtnClicked();
    EXPECT_TRUE(panel->ingredients.empty());
    EXPECT_TRUE(shown(panel->deleteBtn));
    EXPECT_EQ(audio->playCount("delete"), 3u);  // nothing left to take off: the click alone

    panel->AdonsItemClicked(button("4"));
    // A topping on top of an add-on: Delete goes by the order of the clicks, not by the kind of
    // item, so the topping goes first.
    panel->ToppingsItemClicked(button("5"));
    EXPECT_EQ(panel->ingredients[1]->getComponent<ui::Picture>()->size, (Vec2{220, 260}));
    panel->DeleteBtnClicked();
    engine->runFrames(1);
    EXPECT_EQ(stack(), (std::vector<std::string>{"Adons/4"}));
}

TEST_F(DecorationPanel, CopiesSettleOnTheSelectedCupcakeOverItsIcing) {
    build();
    panel->CupcakeItemClicked(cupcake(2));
    panel->ToppingsItemClicked(button("1"));
    panel->AdonsItemClicked(button("1"));
    panel->AdonsItemClicked(button("2"));
    const Vec3 at = cupcake(2).transform.localPosition;
    // The topping lies exactly on cupcake 2, at (200, 0, 0); the add-ons sit at a greater y and
    // each at a place of its own.
    EXPECT_EQ(panel->ingredients[0]->transform.localPosition, at);
    EXPECT_GT(panel->ingredients[1]->transform.localPosition.y, at.y);
    EXPECT_NE(panel->ingredients[1]->transform.localPosition, panel->ingredients[2]->transform.localPosition);
    // Depth 20 from buildScene(). The topping must come above that and the add-on above the
    // topping.
    const int cupcakeDepth = cupcake(2).getComponent<ui::Picture>()->depth;
    EXPECT_GT(panel->ingredients[0]->getComponent<ui::Picture>()->depth, cupcakeDepth);
    EXPECT_GT(panel->ingredients[1]->getComponent<ui::Picture>()->depth,
              panel->ingredients[0]->getComponent<ui::Picture>()->depth);
}

TEST_F(DecorationPanel, OnlyTheIcingsAndCoversTabsShowTheCupcakeArrows) {
    build();
    panel->CupcakeItemClicked(cupcake(1));
    // With arrow 1 hidden twice over, opening the icings or covers tab must still bring back all
    // three arrows.
    panel->IcingsItemClicked(button("3"));  // hides arrow 1 too
    struct Case {
        int open;
        bool arrows;
    };
    // Tabs without and with arrows alternate, so each step has to change the arrows and none
    // passes on the state left by the one before.
    for (Case c : {Case{2, false}, Case{0, true}, Case{3, false}, Case{1, true}, Case{4, false}}) {
        SceneObject* others[4];
        // Gathers the four other grids in order: with 2 open they are 0, 1, 3 and 4.
        for (int i = 0, k = 0; i < 5; ++i)
            if (i != c.open) others[k++] = grids[i];
        // The first argument is the grid to open, the other four are the ones to close.
        panel->ButtonsClicked(*grids[c.open], *others[0], *others[1], *others[2], *others[3]);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(grids[i]->activeSelf(), i == c.open) << grids[c.open]->name;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(panel->arrows[i]), c.arrows) << grids[c.open]->name << i;
    }
    EXPECT_EQ(clicks(), 1u);  // tab switches play no sound
}

TEST_F(DecorationPanel, EveryCategoryButPlatesPlaysConfettiOncePerClick) {
    build();
    panel->PlatesItemClicked(button("4"));
    EXPECT_EQ(panel->plateTxt->getComponent<ui::Picture>()->pictureName, "Plates/4");
    EXPECT_EQ(confettiCopies(), 0u);
    panel->IcingsItemClicked(button("1"));
    panel->CoversItemClicked(button("1"));
    panel->AdonsItemClicked(button("1"));
    panel->ToppingsItemClicked(button("1"));
    panel->ToppingsItemClicked(button("2"));
    // One each for the icing, the cover and the add-on, and two for the toppings. No frame runs in
    // between, so no copy has had time to end.
    EXPECT_EQ(confettiCopies(), 5u);
    for (const auto& child : panelObject->children()) {
        auto* e = child->getComponent<ui::ParticleEmitter>();
        if (e && child.get() != panel->confettiParticles.get()) {
            EXPECT_TRUE(child->activeSelf() && e->isEmitting());
        }
    }
}

TEST(DecorationCanvasScale, KeepsTheRegionsAspectRatioAt768High) {
    EXPECT_EQ(Decoration::canvasScaleFor(1024, 768), (Vec3{1024, 768, 1}));
    // The height is fixed at 768 and the width follows: 768 * 768 / 1024 = 576.
    EXPECT_EQ(Decoration::canvasScaleFor(768, 1024), (Vec3{576, 768, 1}));
}

// Screen pixels and UI units differ: the capture still reads the whole region, pixel for pixel.
TEST_F(DecorationPanel, NextCapturesTheWholeScreenAtItsResolutionAfterTheFrameAndScalesTheCanvas) {
    struct Case {
        int w, h;
        Vec3 scale;
    };
    // The widths expected are 768 * 1536 / 2048 = 576 and 768 * 1920 / 1080 = 1365.333; the last
    // is rounded, hence the tolerance when x is compared.
    for (Case c :
         {Case{1024, 768, {1024, 768, 1}}, Case{1536, 2048, {576, 768, 1}}, Case{1920, 1080, {1365.333f, 768, 1}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        build(c.w, c.h);
        panel->NextBtnClicked();
        EXPECT_FALSE(panel->arrows[0]->activeInHierarchy());
        EXPECT_FALSE(grids[0]->activeSelf());
        EXPECT_EQ(platform->captures, 0);  // not before the frame is drawn
        EXPECT_FALSE(panel->mpaint->enabled());
        // This one frame does it all: the capture is taken, the texture filled, the canvas scaled
        // and the painting switched on.
        engine->runFrames(1);
        EXPECT_EQ(platform->captures, 1);
        ASSERT_TRUE(panel->tex);
        ASSERT_EQ(panel->tex->width(), c.w);
        ASSERT_EQ(panel->tex->height(), c.h);
        const auto& px = panel->tex->pixels();
        // Nine samples, from the first, a middle and the last row and column, so rows in the wrong
        // order or a cropped edge would show.
        for (int y : {0, c.h / 2, c.h - 1})
            for (int x : {0, c.w / 3, c.w - 1})
                EXPECT_EQ(px[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * c.w)],
                          PatternPlatform::red(x, y));
        const Vec3 scale = panel->mpaint->object().transform.localScale;
        EXPECT_NEAR(scale.x, c.scale.x, 0.01f);
        EXPECT_FLOAT_EQ(scale.y, 768);
        EXPECT_TRUE(panel->mpaint->enabled());
    }
}

TEST_F(DecorationPanel, StartEatingHandsThePictureToTheCanvasAndShowsTheFinalButtonsThenThePointers) {
    build(1024, 768);
    panel->NextBtnClicked();
    engine->runFrames(1);
    EXPECT_FALSE(panel->finalBtns->activeSelf());
    // The hand-over is still pending by name at this point; the capture frame alone does not show
    // the final buttons.
    EXPECT_TRUE(panel->isInvoking("StartEating"));
    engine->runSeconds(0.1);
    ASSERT_TRUE(panel->finalBtns->activeSelf());
    EXPECT_FALSE(panelObject->find("cupcakes")->activeSelf());
    auto* manager = game::GameManager::Instance();
    ASSERT_TRUE(manager->cupcakes);
    EXPECT_NE(manager->cupcakes, panel->tex);  // a copy is kept
    EXPECT_EQ(manager->cupcakes->pixels(), panel->tex->pixels());
    game::EatingPaint& paint = *panel->mpaint;
    EXPECT_EQ(paint.texWidth, 1024);
    EXPECT_EQ(paint.texHeight, 768);
    EXPECT_EQ(paint.pixels, panel->tex->pixels());
    EXPECT_EQ(paint.customBrushWidth, 8);
    // 1024 - 8: the last column at which the whole brush still fits in the picture.
    EXPECT_EQ(paint.texWidthMinusCustomBrushWidth, 1016);

    // Makes 3.0 s since the capture frame, when the pointers are still hidden; the next 0.15 s
    // brings them.
    engine->runSeconds(2.9);
    EXPECT_FALSE(panel->pointers->activeSelf());
    engine->runSeconds(0.15);
    EXPECT_TRUE(panel->pointers->activeSelf());

    // One tap, one bite of the brush's shape, where the finger is.
    const std::size_t bitesBefore = audio->playCount("eating");
    // The middle of pixel (500, 300). At this screen size one canvas pixel is one screen pixel, so
    // the 8-pixel brush clears x 496 to 503 and y 296 to 303, and columns 495 and 504 stay opaque.
    platform->tap({500.5f, 300.5f});
    engine->runFrames(2);
    EXPECT_EQ(audio->playCount("eating"), bitesBefore + 1);
    // Reads the live pixels at each call; the row length of 1024 ties it to the screen size built
    // above.
    auto alphaAt = [&](int x, int y) {
        return paint.pixels[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * 1024) + 3];
    };
    EXPECT_EQ(alphaAt(500, 300), 0);
    EXPECT_EQ(alphaAt(496, 296), 0);
    EXPECT_EQ(alphaAt(503, 303), 0);
    EXPECT_EQ(alphaAt(495, 300), 255);
    EXPECT_EQ(alphaAt(504, 300), 255);
}

// The capture, the game manager's copy and the canvas's picture to restore are one buffer, and
// eating leaves it so.
TEST_F(DecorationPanel, TheKeptPictureSharesTheCapturesPixelsWhileTheCupcakeIsEaten) {
    build(1024, 768);
    panel->NextBtnClicked();
    // Long enough to pass the capture, the hand-over and the showing of the pointers in one go.
    engine->runSeconds(3.2);
    auto* manager = game::GameManager::Instance();
    ASSERT_TRUE(manager->cupcakes && panel->tex);
    // A copy of the bytes, so it stays the same whatever happens to the texture. It is read
    // through the const overload, so the check itself asks for no write access to the buffer whose
    // sharing is tested below.
    const std::vector<std::uint8_t> captured = std::as_const(*panel->tex).pixels();
    platform->tap({500.5f, 300.5f});
    engine->runFrames(2);
    // Shows first that the bite really changed the canvas; without it the checks below would prove
    // nothing about eating.
    ASSERT_NE(panel->mpaint->pixels, captured);  // bitten
    EXPECT_TRUE(manager->cupcakes->sharesPixelsWith(*panel->tex));
    EXPECT_EQ(std::as_const(*manager->cupcakes).pixels(), captured);
}

TEST_F(DecorationPanel, ASecondEatenCupcakeReplacesTheFirstInTheGameManager) {
    build();
    auto* manager = game::GameManager::Instance();
    panel->NextBtnClicked();
    engine->runSeconds(0.2);
    // A weak pointer watches the first picture without keeping it alive. The assertion that
    // follows makes sure it was alive here, or its expiry at the end would mean nothing.
    std::weak_ptr<Texture> first = manager->cupcakes;
    ASSERT_FALSE(first.expired());

    // The next visit's panel: a fresh capture of another screen.
    platform->setScreenSize(800, 600);
    // Platform and input must both learn the new size, as in build().
    engine->input().setScreenSize(800, 600);
    engine->runFrames(1);
    // The same panel stands in for the next visit's, so its old capture is dropped to let it start
    // with none.
    panel->tex.reset();
    panel->NextBtnClicked();
    engine->runSeconds(0.2);
    ASSERT_TRUE(manager->cupcakes);
    EXPECT_EQ(manager->cupcakes->width(), 800);
    EXPECT_TRUE(first.expired());  // nothing keeps the first picture alive
}

TEST_F(DecorationPanel, RateUsOpensTheGamesStorePageAfterTheClick) {
    build();
    panel->RateUsBtnClicked();
    EXPECT_EQ(clicks(), 1u);
    // The whole list is compared, so opening the page twice would fail as well.
    EXPECT_EQ(platform->openedURLs(), (std::vector<std::string>{"market://details?id=com.fennickworks.bakorilo"}));
}
