#pragma once
// Input state of the current frame, filled by the platform before the frame's updates.
//
// Screen positions are in pixels with the origin at the bottom-left corner, y up. The first
// finger of a touch screen also drives mouse button 0.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key { Back, Enter, Space, Left, Right, Up, Down, U, Count };

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    int fingerId = 0;
    Vec2 position{};  // screen pixels
    Vec2 deltaPosition{};
    Phase phase = Phase::Began;
};

class Input {
public:
    // Called by the engine at the start of each frame: this frame's edges start empty.
    void beginFrame();

    // ---- written by the platform ----
    void pressKey(Key key);
    void releaseKey(Key key);
    void setMousePosition(Vec2 position) { mousePosition_ = position; }
    void pressMouse(int button);
    void releaseMouse(int button);
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // ---- read by components ----
    bool keyDown(Key key) const { return down_[index(key)]; }  // went down this frame
    bool keyHeld(Key key) const { return held_[index(key)]; }
    bool keyUp(Key key) const { return up_[index(key)]; }
    Vec2 mousePosition() const { return mousePosition_; }
    bool mouseButtonDown(int button) const { return valid(button) && mouseDown_[button]; }
    bool mouseButton(int button) const { return valid(button) && mouseHeld_[button]; }
    bool mouseButtonUp(int button) const { return valid(button) && mouseUp_[button]; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static bool valid(int b) { return b >= 0 && b < 3; }

    std::array<bool, kKeys> down_{}, held_{}, up_{};
    std::array<bool, 3> mouseDown_{}, mouseHeld_{}, mouseUp_{};
    Vec2 mousePosition_{};
    std::vector<Touch> touches_;
    int screenWidth_ = 1024, screenHeight_ = 768;
};

}  // namespace engine
