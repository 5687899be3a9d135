#pragma once
// Game time (scaled; stops at time scale 0) and unscaled time, advanced once per frame.

namespace engine {

struct Time {
    double time = 0;          // game time in seconds
    double unscaledTime = 0;  // seconds since start, whatever the time scale
    float deltaTime = 0;      // game-time length of the current frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;  // 0 stops game time, delayed calls, waits and tweens
    long frameCount = 0;  // frames completed before the current one

    void advance(double unscaledDt) {
        unscaledDeltaTime = static_cast<float>(unscaledDt);
        deltaTime = static_cast<float>(unscaledDt * timeScale);
        unscaledTime += unscaledDt;
        time += unscaledDt * timeScale;
    }
};

// Time comparisons forgive the rounding of summed frame steps.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
