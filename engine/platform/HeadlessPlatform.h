#pragma once
// The headless platform: no window and no audio device. Frames are stepped by the caller
// (Engine::runFrames at a fixed 1/60 s), keys and pointer presses are scripted, and opened
// URLs and quit requests are recorded so tests can read them.
//
// Drawing is optional (enableRendering): the frame is then drawn by the UI toolkit's renderer
// on SDL's software renderer into a surface in memory, which captureScreen() and
// saveScreenshot() read. No window, no display and no audio device are needed for it.
// With no display, a frame nobody reads need not be drawn: each frame's end is prepared
// (textures made and uploaded, the draw commands kept) and drawn only when captureScreen()
// reads it, with exactly the pixels drawing it at the frame's end gives. The first frame is
// drawn as it ends (start-up is measured to it).
// setDrawEveryFrame(true) draws every frame as it ends (to measure the cost of a frame).
// The surface keeps its pixels between frames, so a frame is drawn again only where it differs
// from the frame drawn before it (unless a frame renderer drew over that one).
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/ScriptedInput.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(int screenWidth = 1024, int screenHeight = 768);
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // The key goes down on the next frame and up on the frame after.
    void pressKey(Key key) { input_.pressKey(key); }
    // Mouse button 0 down at `position` (screen pixels, origin bottom-left) on the next frame,
    // up on the frame after.
    void tap(Vec2 position) { input_.tap(position); }
    // Down and up within the next frame.
    void quickTap(Vec2 position) { input_.quickTap(position); }
    void pointerDown(Vec2 position) { input_.pointerDown(position); }
    void pointerMove(Vec2 position) { input_.pointerMove(position); }
    void pointerUp() { input_.pointerUp(); }
    ScriptedInput& scriptedInput() { return input_; }

    // Runs at the end of every frame's updates, after the platform's own drawing if any (with
    // a frame renderer set, a rendering platform draws every frame, and draws it whole).
    void setFrameRenderer(std::function<void(Engine&)> renderer) { renderer_ = std::move(renderer); }

    // Draws every frame from now on into memory at the screen size. False (and renderError()
    // says why) when SDL cannot make the surface or the software renderer.
    bool enableRendering();
    bool rendering() const { return sdlRenderer_ != nullptr; }
    // Draw each frame as it ends instead of when it is read (off by default).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Frames drawn so far (a frame read twice is drawn once).
    long framesDrawn() const { return framesDrawn_; }
    // Pixels the frame drawn last drew (the whole screen when it was drawn whole).
    long redrawnPixels() const { return drawer_.redrawnPixels(); }
    const std::string& renderError() const { return renderError_; }
    // The software renderer frames are drawn with (nullptr unless rendering); what it shows is
    // up to date only after captureScreen() or with setDrawEveryFrame(true). Draw onto it
    // only from a frame renderer: the next frame is drawn whole then.
    SDL_Renderer* renderer() const { return sdlRenderer_; }

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;
    void attached(Engine& engine) override;
    // Never handed to the system: a URL the desktop would open is recorded (openedURLs()); one
    // it would refuse (UrlPolicy.h) is refused and logged the same way (refusedURLs()).
    bool openURL(const std::string& url) override;
    void quit() override { ++quitRequests_; }
    // The last frame's end (RGBA, row 0 at the bottom), drawn now if it was not; nullopt unless
    // rendering.
    std::optional<ScreenPixels> captureScreen() override;
    // The frame in memory copied as it is (B, G, R, A bytes on a little-endian machine): no
    // conversion and no flip on the game's thread.
    bool captureFrameRows(FrameRows& into) override;
    // The frame in memory lent as it lies, with no copy (where it is laid out as
    // captureFrameRows gives it): the next frame that draws, a frame renderer's included,
    // waits until every loan is given back, and so does a change of size or the platform's end.
    bool lendFrameRows(FrameRows& into) override;
    // Writes the frame drawn last as a PNG file; false (and `error` set) when it cannot.
    bool saveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    const std::vector<std::string>& refusedURLs() const { return refusedURLs_; }
    int quitRequests() const { return quitRequests_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // Takes effect on the next frame; a rendering platform draws at the new size from then on.
    void setScreenSize(int width, int height);

private:
    bool createTarget();
    void destroyTarget();
    void drawPending();   // draws the prepared frame, if any
    void waitForLoans();  // until no rows of the surface are lent

    ScriptedInput input_;
    int width_, height_;
    std::vector<std::string> openedURLs_;
    std::vector<std::string> refusedURLs_;
    Log* log_ = nullptr;  // of the engine that took this platform
    int quitRequests_ = 0;
    std::function<void(Engine&)> renderer_;
    bool wantRendering_ = false;
    bool drawEveryFrame_ = false;
    bool framePending_ = false;  // a frame is prepared and not drawn yet
    bool overdrawn_ = false;     // a frame renderer drew over the frame drawn last
    long framesDrawn_ = 0;
    FrameDrawer drawer_;
    SDL_Surface* surface_ = nullptr;       // the frame in memory
    SDL_Renderer* sdlRenderer_ = nullptr;  // SDL's software renderer on surface_
    std::string renderError_;
    // The surface's rows out on loan, given back on whatever thread releases the last loan.
    struct Loans {
        std::mutex mutex;
        std::condition_variable returned;
        int out = 0;
    };
    std::shared_ptr<Loans> loans_ = std::make_shared<Loans>();
};

}  // namespace engine
