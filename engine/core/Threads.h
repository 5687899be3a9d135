#pragma once
// Whether this build can start threads of its own: the browser's build without pthreads cannot,
// so work meant for another thread runs where it is asked for.

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace engine
