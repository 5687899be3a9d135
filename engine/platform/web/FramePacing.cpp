// The browser's frame wait: the frame loop is suspended (Asyncify unwinds and later rewinds its
// stack) until the page's next animation frame, which the browser paces to the display and
// stops while the page is hidden.
#include "engine/platform/FramePacing.h"

#include <emscripten.h>

namespace {

// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_ASYNC_JS(void, cupcake_wait_for_animation_frame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});
// clang-format on

}  // namespace

namespace engine {

void waitForNextFrame(SDL_Window*, double) { cupcake_wait_for_animation_frame(); }

}  // namespace engine
