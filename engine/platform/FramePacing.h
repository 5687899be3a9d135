#pragma once
// The pause between two frames of a window game, so that it keeps to about 60 frames a second
// without vsync (software drawing, a virtual display) and idles while minimised. In the browser
// the wait hands control back to the page until its next animation frame: the page's own
// drawing, input and network run meanwhile, and the frame loop goes on where it was.
struct SDL_Window;

namespace engine {

// Waits out the rest of the frame that began `spentSeconds` ago.
void waitForNextFrame(SDL_Window* window, double spentSeconds);

}  // namespace engine
