/*
 * Opens a window with its SDL renderer and runs each frame in two halves. beginFrame settles the
 * size, then feeds window events and scripted input to the engine; endFrame draws the engine's
 * state, copies it to the window and presents it. Both halves go through updateSize, which keeps
 * the frame texture and the pixel size the other methods rely on. Between calls the render target
 * is the window again, since SDL reports the output size of whichever target is set.
 */
#include "engine/platform/DesktopPlatform.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/UrlPolicy.h"

namespace engine {

std::unique_ptr<DesktopPlatform> DesktopPlatform::create(const DesktopOptions& options, Log& log, std::string* error) {
    // Reads SDL's error while p still exists, as the clean-up on the way out could change it.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // The Android back key arrives as SDLK_AC_BACK instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video could not start");

    // Made only once SDL has started, so on every later failure the destructor's SDL_QuitSubSystem
    // matches a successful start.
    std::unique_ptr<DesktopPlatform> p(new DesktopPlatform(log));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = options.width > 0 ? options.width : 1024;
    int h = options.height > 0 ? options.height : 768;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Opened at the screen's own size and corner, the window covers the screen even where no
    // window manager honours the full-screen request (a bare X server, a kiosk).
    if (SDL_DisplayMode mode; options.fullscreen && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        w = mode.w;
        h = mode.h;
        x = y = 0;
    }
    p->window_ = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!p->window_) return fail("The window could not be opened");

    if (!options.forceSoftwareRenderer)
        p->renderer_ = SDL_CreateRenderer(
            p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // The renderer is null here either because software was asked for or because the accelerated
    // one failed; only the failure is logged.
    if (!p->renderer_) {
        if (!options.forceSoftwareRenderer)
            log.info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software.");
        p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!p->renderer_) return fail("No renderer for the window");
    SDL_AddEventWatch(&DesktopPlatform::watchTargets, p.get());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(p->renderer_, &info);
    p->updateSize();
    log.info(std::string("Window ") + std::to_string(p->pixelWidth_) + "x" + std::to_string(p->pixelHeight_) +
             " drawn with the " + (info.name ? info.name : "?") + " renderer.");
    p->opener_ = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    return p;
}

DesktopPlatform::~DesktopPlatform() {
    // Unhooked first, so that no event reaches the object while its parts go.
    SDL_DelEventWatch(&DesktopPlatform::watchTargets, this);
    drawer_.clear();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopPlatform::updateSize() {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Passed on before the early return, because the window size can change while the pixel size
    // does not. On a high-DPI screen they differ: a 1024x768 window at scale 2 has 2048x1536
    // pixels.
    events_.setViewport(ww, wh, pw, ph);
    // A missing texture counts as settled only where targets are unsupported; elsewhere each call
    // tries again to create it.
    if (pw == pixelWidth_ && ph == pixelHeight_ && (frame_ || !SDL_RenderTargetSupported(renderer_))) return;
    pixelWidth_ = pw;
    pixelHeight_ = ph;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameKept_ = false;
    if (SDL_RenderTargetSupported(renderer_) && pw > 0 && ph > 0)
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
}

void DesktopPlatform::beginFrame(Engine& engine) {
    updateSize();
    engine.input().setScreenSize(pixelWidth_, pixelHeight_);
    events_.pollAll(engine);
    scripted_.applyNextFrame(engine.input());
}

// SDL may call this from another thread, so it touches nothing but the atomic flag. SDL ignores a
// watch's return value.
int DesktopPlatform::watchTargets(void* self, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<DesktopPlatform*>(self)->frameKept_ = false;
    return 0;
}

void DesktopPlatform::endFrame(Engine& engine) {
    // The events polled in beginFrame may have resized the window, so the size is checked again
    // before drawing.
    updateSize();
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    // Only the frame texture keeps what was drawn; a window's back buffer need not.
    drawer_.draw(engine, renderer_, pixelWidth_, pixelHeight_, frame_ && frameKept_);
    frameKept_ = frame_ != nullptr;
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    ++framesDrawn_;
}

bool DesktopPlatform::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        log_.warning(refusedURLLine(url));
        return false;
    }
    // Drops any older error, so that the warning below cannot blame this URL for it.
    SDL_ClearError();
    if (opener_ && opener_(url)) return true;
    const std::string why = SDL_GetError();
    log_.warning("The system could not open the URL " + url + (why.empty() ? "." : ": " + why));
    return false;
}

std::optional<ScreenPixels> DesktopPlatform::captureScreen() {
    if (framesDrawn_ == 0) return std::nullopt;
    // Without a frame texture this reads the window's back buffer, which the software
    // renderer keeps after presenting.
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    std::string error;
    auto pixels = readPixels(renderer_, &error);
    if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
    if (!pixels) log_.warning("The screen could not be read: " + error);
    return pixels;
}

}  // namespace engine
