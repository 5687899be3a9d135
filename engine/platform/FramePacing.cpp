/*
 * Sleeps away whatever is left of a frame's time, and returns at once when the frame has already
 * overrun it.
 */
#include "engine/platform/FramePacing.h"

#include <SDL.h>

namespace engine {

void waitForNextFrame(SDL_Window* window, double spentSeconds) {
    constexpr double kFrameStep = 1.0 / 60.0, kMinimisedStep = 0.1;
    const bool minimised = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
    const double frameTime = minimised ? kMinimisedStep : kFrameStep;
    // After 10 ms of work, 6.67 ms remain, cut to 6.
    if (spentSeconds < frameTime) SDL_Delay(static_cast<Uint32>((frameTime - spentSeconds) * 1000));
}

}  // namespace engine
