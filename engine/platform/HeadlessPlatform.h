#pragma once
// The headless platform: no window and no audio device. Frames are stepped by the caller
// (Engine::runFrames at a fixed 1/60 s), keys and pointer presses are scripted, and opened
// URLs and quit requests are recorded so tests can read them.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(int screenWidth = 1024, int screenHeight = 768);

    // The key goes down on the next frame and up on the frame after.
    void pressKey(Key key);
    // Mouse button 0 down at `position` (screen pixels, origin bottom-left) on the next frame,
    // up on the frame after.
    void tap(Vec2 position);
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp();

    // Runs at the end of every frame's updates (the renderer of the UI toolkit draws here).
    void setFrameRenderer(std::function<void(Engine&)> renderer) { renderer_ = std::move(renderer); }

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;
    void openURL(const std::string& url) override;
    void quit() override { ++quitRequests_; }

    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    int quitRequests() const { return quitRequests_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    struct Action {
        enum Kind { KeyDown, KeyUp, MouseDown, MouseMove, MouseUp } kind;
        Key key = Key::Back;
        Vec2 position{};
    };
    // Actions of one frame each; a frame's group is applied whole.
    std::deque<std::vector<Action>> frames_;
    void queue(std::vector<Action> frame) { frames_.push_back(std::move(frame)); }

    int width_, height_;
    std::vector<std::string> openedURLs_;
    int quitRequests_ = 0;
    std::function<void(Engine&)> renderer_;
};

}  // namespace engine
