#pragma once
// Turns SDL events into the engine's frame input and application notifications:
//   - mouse motion and buttons (left 0, right 1, middle 2) into engine::Input, in screen
//     pixels with the origin at the bottom-left;
//   - fingers into Input touches; the first finger down is also mouse button 0 and moves the
//     mouse position (SDL's own mouse events made from touches are ignored, so a touch is
//     counted once);
//   - Escape and the Android back key (AC_BACK) into Key::Back; Return, Space and the arrows
//     into their keys;
//   - minimised, focus lost and entering the background into setApplicationPaused(true), and
//     back again (when none of them holds any more) into setApplicationPaused(false);
//   - SDL_QUIT into Engine::quit().
#include <cstdint>
#include <optional>

#include <SDL.h>

#include "engine/core/Input.h"

namespace engine {

class Engine;

// The engine key an SDL key stands for, if any.
std::optional<Key> mapKey(SDL_Keycode key);

class SdlEventMapper {
public:
    // The window's size in SDL's event coordinates and the size of its drawing in pixels.
    void setViewport(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Reads every queued SDL event into `engine`.
    void pollAll(Engine& engine);
    void handle(const SDL_Event& event, Engine& engine);

    bool applicationPaused() const { return minimised_ || focusLost_ || background_; }

private:
    Vec2 windowToScreen(float x, float y) const;
    Vec2 touchToScreen(float x, float y) const;
    void updatePause(Engine& engine, bool& flag, bool value);
    int fingerIndex(SDL_FingerID id, bool add);
    void releaseFinger(SDL_FingerID id);

    int windowWidth_ = 1024, windowHeight_ = 768;
    int pixelWidth_ = 1024, pixelHeight_ = 768;
    bool minimised_ = false, focusLost_ = false, background_ = false;
    bool notifiedPaused_ = false;
    // Fingers down, by small index (engine::Touch::fingerId); the first one drives the mouse.
    std::vector<std::optional<SDL_FingerID>> fingers_;
    std::optional<SDL_FingerID> pointerFinger_;
};

}  // namespace engine
