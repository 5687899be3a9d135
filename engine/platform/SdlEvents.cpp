/*
 * Translates SDL events into calls on the engine and its Input. Events pass one at a time from
 * pollAll to handle, which picks the translation by event type. Pointer positions are scaled by
 * the sizes last given to setViewport, so it has to be called again when the window or its drawing
 * changes size. Pause flags and finger slots persist between events, because one event alone
 * doesn't tell whether the application is still paused or which touch a finger belongs to.
 */
#include "engine/platform/SdlEvents.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

// Keys with no counterpart give nullopt, and handle then drops the event.
std::optional<Key> mapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_u: return Key::U;
        default: return std::nullopt;
    }
}

namespace {
// Other buttons give -1, which makes handle skip the event before it changes the mouse position.
int mouseButtonIndex(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

void SdlEventMapper::setViewport(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1, so the divisions in windowToScreen can't be by zero.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
}

Vec2 SdlEventMapper::windowToScreen(float x, float y) const {
    // Window coordinates may be points on a high-density screen: scale to drawing pixels, and
    // turn y upwards. Positions are pixel centres.
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    // With a 1024 x 768 window drawn at 2048 x 1536, the top-left point (0, 0) becomes (0.5 * 2,
    // 767.5 * 2) = (1, 1535).
    return {(x + 0.5f) * sx, (static_cast<float>(windowHeight_) - y - 0.5f) * sy};
}

// SDL gives finger positions as fractions of the window, so only the drawing size matters: (0.5,
// 0.25) on 1024 x 768 becomes (512, 576).
Vec2 SdlEventMapper::touchToScreen(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

void SdlEventMapper::pollAll(Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, engine);
}

// `flag` must be one of the three members applicationPaused reads. The engine hears only of
// changes in their combination: minimising a window that then loses focus notifies once, and the
// resume waits until both flags are clear.
void SdlEventMapper::updatePause(Engine& engine, bool& flag, bool value) {
    flag = value;
    const bool paused = applicationPaused();
    if (paused == notifiedPaused_) return;
    notifiedPaused_ = paused;
    engine.setApplicationPaused(paused);
}

// Gives a finger a small index that stays the same while it is down. The whole table is searched
// for the id before a free slot is taken, so a repeated press keeps its slot. If fingers A and B
// hold 0 and 1 and A lifts, the next new finger gets 0 while B stays at 1.
int SdlEventMapper::fingerIndex(SDL_FingerID id, bool add) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == id) return static_cast<int>(i);
    if (!add) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i]) {
            fingers_[i] = id;
            return static_cast<int>(i);
        }
    fingers_.push_back(id);
    return static_cast<int>(fingers_.size() - 1);
}

// Empties the slot instead of erasing it, since erasing would shift the indices of fingers still
// down. Only empty slots at the end are dropped.
void SdlEventMapper::releaseFinger(SDL_FingerID id) {
    for (auto& f : fingers_)
        if (f == id) f.reset();
    while (!fingers_.empty() && !fingers_.back()) fingers_.pop_back();
}

void SdlEventMapper::handle(const SDL_Event& event, Engine& engine) {
    Input& input = engine.input();
    switch (event.type) {
        case SDL_QUIT: engine.quit(); break;
        case SDL_APP_WILLENTERBACKGROUND:
        // SDL reports the change both before and after it happens; the second report changes
        // nothing in updatePause.
        case SDL_APP_DIDENTERBACKGROUND: updatePause(engine, background_, true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: updatePause(engine, background_, false); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: updatePause(engine, minimised_, true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: updatePause(engine, minimised_, false); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: updatePause(engine, focusLost_, true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: updatePause(engine, focusLost_, false); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (auto key = mapKey(event.key.keysym.sym)) {
                if (event.type == SDL_KEYDOWN) input.pressKey(*key);
                else input.releaseKey(*key);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.setMousePosition(
                windowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = mouseButtonIndex(event.button.button);
            if (button < 0) break;
            // Set before the button changes, so the click lands at its own position even without a
            // preceding motion event.
            input.setMousePosition(
                windowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            if (event.type == SDL_MOUSEBUTTONDOWN) input.pressMouse(button);
            else input.releaseMouse(button);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) break;  // made by SDL from the mouse: counted there
            const Vec2 position = touchToScreen(f.x, f.y);
            // A working copy: the changes below take effect only when setTouches hands the list
            // back.
            std::vector<Touch> touches = input.touches();
            const int index = fingerIndex(f.fingerId, event.type == SDL_FINGERDOWN);
            if (index < 0) break;  // motion or release of a finger we never saw go down
            auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == index; });
            if (event.type == SDL_FINGERDOWN) {
                // An entry that already has this index is overwritten, so an index isn't listed
                // twice.
                if (it == touches.end()) it = touches.insert(touches.end(), Touch{index});
                *it = Touch{index, position, {}, Touch::Phase::Began};
                if (!pointerFinger_) pointerFinger_ = f.fingerId;
            } else if (it != touches.end()) {
                // Deltas add up over several events: moves from x = 100 to 103 and then 107 leave
                // 7, not 4.
                it->deltaPosition = it->deltaPosition + (position - it->position);
                it->position = position;
                // A move leaves Began in place, so a press followed by motion still reads as a
                // press; a release replaces either phase.
                if (event.type == SDL_FINGERUP) it->phase = Touch::Phase::Ended;
                else if (it->phase != Touch::Phase::Began) it->phase = Touch::Phase::Moved;
            }
            if (event.type == SDL_FINGERUP) releaseFinger(f.fingerId);
            input.setTouches(std::move(touches));
            // Fingers that go down while another drives the mouse change only the touches. When
            // the driving finger lifts, those still down don't take over; the next finger to go
            // down does.
            if (pointerFinger_ == f.fingerId) {
                input.setMousePosition(position);
                if (event.type == SDL_FINGERDOWN) input.pressMouse(0);
                if (event.type == SDL_FINGERUP) {
                    input.releaseMouse(0);
                    pointerFinger_.reset();
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace engine
