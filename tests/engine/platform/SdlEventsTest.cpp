// Synthetic SDL events pushed onto SDL's queue reach the engine through the desktop platform
// (SDL's dummy video driver: a window with no display).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"

using namespace engine;

namespace {

// Pushes hand-made SDL events onto SDL's queue and checks what the engine reports after its next
// tick. The fixture opens a desktop platform, hands it to the engine and runs one frame; its
// helpers then build key, mouse, finger and window events. Nothing pushed is seen until a tick
// takes it from the queue, so each test pushes, ticks and then reads the input. Pause
// notifications are recorded by a component that appends to a vector owned by the test.
class PauseJournal : public Behaviour<PauseJournal> {
public:
    explicit PauseJournal(std::vector<bool>& out) : out_(&out) {}
    void onApplicationPause(bool paused) override { out_->push_back(paused); }

private:
    std::vector<bool>* out_;
};

class DesktopEvents : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto p = DesktopPlatform::create({.width = 640, .height = 480}, engine.log(), &error);
        ASSERT_TRUE(p) << error;
        // The plain pointer is taken before ownership moves to the engine on the next line;
        // afterwards it is good only while the engine keeps this platform.
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.runFrames(1);  // drains the events of the window's own opening
    }
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on failure. A failed ASSERT leaves only this helper, and the test body
        // goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    // x and y are window coordinates counted from the top left, as SDL reports them. which is the
    // mouse's id; a test passes SDL_TOUCH_MOUSEID to imitate the mouse event that SDL makes from a
    // touch.
    void mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y counted downwards,
    // so a test expects them scaled and flipped.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        // The event carries the id of the platform's own window, as an event raised by SDL for
        // that window would.
        e.window.windowID = SDL_GetWindowID(platform->window());
        push(e);
    }

    Engine engine;
    DesktopPlatform* platform = nullptr;
};

}  // namespace

TEST_F(DesktopEvents, EscapeAndAndroidBackAreTheBackKey) {
    // Press and release are ticked separately because keyDown and keyUp each tell of a change
    // within one frame.
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        key(SDL_KEYDOWN, sym);
        engine.tick(1.0 / 60);
        EXPECT_TRUE(engine.input().keyDown(Key::Back)) << sym;
        key(SDL_KEYUP, sym);
        engine.tick(1.0 / 60);
        EXPECT_TRUE(engine.input().keyUp(Key::Back)) << sym;
        EXPECT_FALSE(engine.input().keyHeld(Key::Back));
    }
    key(SDL_KEYDOWN, SDLK_a);  // not a key the game reads
    engine.tick(1.0 / 60);
    EXPECT_FALSE(engine.input().keyDown(Key::Back));
}

TEST_F(DesktopEvents, MouseIsInScreenPixelsFromTheBottomLeft) {
    EXPECT_EQ(engine.input().screenWidth(), 640);
    EXPECT_EQ(engine.input().screenHeight(), 480);
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    engine.tick(1.0 / 60);
    EXPECT_TRUE(engine.input().mouseButtonDown(0));
    // The position is the centre of the pixel, hence 10.5. Measured from the bottom, y is 480 - 20
    // - 0.5 = 459.5.
    EXPECT_FLOAT_EQ(engine.input().mousePosition().x, 10.5f);
    EXPECT_FLOAT_EQ(engine.input().mousePosition().y, 480 - 20 - 0.5f);
    mouseButton(SDL_MOUSEBUTTONUP, 10, 20);
    engine.tick(1.0 / 60);
    EXPECT_TRUE(engine.input().mouseButtonUp(0));
}

TEST_F(DesktopEvents, FirstFingerIsMouseButtonZeroAndATouch) {
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch: ignored
    engine.tick(1.0 / 60);
    Input& in = engine.input();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, Touch::Phase::Began);
    // 0.25 * 640 is 160, and a quarter of the way down 480 rows leaves 360 from the bottom. The
    // copied mouse event at 1, 1 would have put the pointer elsewhere.
    EXPECT_FLOAT_EQ(in.touches()[0].position.x, 160);
    EXPECT_FLOAT_EQ(in.touches()[0].position.y, 360);
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_FLOAT_EQ(in.mousePosition().x, 160);
    EXPECT_FLOAT_EQ(in.mousePosition().y, 360);

    // A second finger is a touch only; moving it leaves the pointer where the first one is.
    finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 9, 0.8f, 0.5f);
    engine.tick(1.0 / 60);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_NE(in.touches()[0].fingerId, in.touches()[1].fingerId);
    // The first finger sent nothing since the last tick, so its phase goes from Began to
    // Stationary while it still holds the mouse button down.
    EXPECT_EQ(in.touches()[0].phase, Touch::Phase::Stationary);
    EXPECT_FLOAT_EQ(in.mousePosition().x, 160);
    EXPECT_TRUE(in.mouseButton(0));

    finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
    engine.tick(1.0 / 60);
    EXPECT_EQ(in.touches()[0].phase, Touch::Phase::Moved);
    // The delta is in screen pixels too: from 0.25 to 0.5 of 640 is 160, which takes the pointer
    // to 320.
    EXPECT_FLOAT_EQ(in.touches()[0].deltaPosition.x, 160);
    EXPECT_FLOAT_EQ(in.mousePosition().x, 320);

    finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    engine.tick(1.0 / 60);
    EXPECT_TRUE(in.mouseButtonUp(0));
    // A lifted finger stays in the list for the frame that reports its end.
    EXPECT_EQ(in.touches()[0].phase, Touch::Phase::Ended);
    // Lifting the second finger does not touch the mouse button again.
    finger(SDL_FINGERUP, 9, 0.8f, 0.5f);
    engine.tick(1.0 / 60);
    EXPECT_FALSE(in.mouseButtonUp(0));
    // One more tick is needed before the count is read, because the second finger is still listed
    // as ended in the frame of its lift.
    engine.tick(1.0 / 60);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(DesktopEvents, WindowEventsPauseAndResumeTheApplicationOnce) {
    std::vector<bool> pauses;
    engine.scene().createObject("listener").addComponent<PauseJournal>(pauses);
    window(SDL_WINDOWEVENT_MINIMIZED);
    // Being minimised and being without focus are two reasons for one paused state. The listener
    // hears of it when the first appears and again only when both are gone.
    window(SDL_WINDOWEVENT_FOCUS_LOST);  // still paused: no second notification
    engine.tick(1.0 / 60);
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
    window(SDL_WINDOWEVENT_RESTORED);  // focus still away
    engine.tick(1.0 / 60);
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine.tick(1.0 / 60);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    push(bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    push(bg);
    // Both events were waiting for this one tick. The pause and the resume are still delivered one
    // after the other and do not cancel out.
    engine.tick(1.0 / 60);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DesktopEvents, QuitEventEndsTheGame) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    engine.tick(1.0 / 60);
    // The request has to reach both the engine and the platform, each of which answers for itself.
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(platform->quitRequested());
}

TEST_F(DesktopEvents, ScriptedActionsJoinTheFrameInput) {
    // The position is given directly in engine coordinates, so it arrives as 100, 50 with no flip
    // and no half pixel added. One tap spans two frames: the press in the first tick and the
    // release in the second.
    platform->scriptedInput().tap({100, 50});
    engine.tick(1.0 / 60);
    EXPECT_TRUE(engine.input().mouseButtonDown(0));
    EXPECT_EQ(engine.input().mousePosition(), (Vec2{100, 50}));
    engine.tick(1.0 / 60);
    EXPECT_TRUE(engine.input().mouseButtonUp(0));
}

TEST_F(DesktopEvents, CapturesTheFrameDrawnLast) {
    // No tick comes before this: the frame captured is the one run in SetUp.
    auto pixels = platform->captureScreen();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 640);
    EXPECT_EQ(pixels->height, 480);
    EXPECT_EQ(pixels->rgba.size(), 640u * 480u * 4u);
    EXPECT_EQ(pixels->rgba[3], 255);  // an opaque frame
}

TEST_F(DesktopEvents, AResizedWindowIsDrawnAndReadAtItsNewSize) {
    SDL_SetWindowSize(platform->window(), 800, 500);
    // A single tick has to bring both the input's screen size and the drawn frame to the new size.
    engine.tick(1.0 / 60);
    EXPECT_EQ(engine.input().screenWidth(), 800);
    EXPECT_EQ(engine.input().screenHeight(), 500);
    auto pixels = platform->captureScreen();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 800);
    EXPECT_EQ(pixels->height, 500);
}
