#include "engine/platform/HeadlessPlatform.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/UrlPolicy.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

HeadlessPlatform::~HeadlessPlatform() { destroyTarget(); }

void HeadlessPlatform::waitForLoans() {
    std::unique_lock lock(loans_->mutex);
    loans_->returned.wait(lock, [this] { return loans_->out == 0; });
}

bool HeadlessPlatform::enableRendering() {
    wantRendering_ = true;
    return rendering() || createTarget();
}

bool HeadlessPlatform::createTarget() {
    destroyTarget();
    if (width_ <= 0 || height_ <= 0) {
        renderError_ = "screen size " + std::to_string(width_) + "x" + std::to_string(height_) + " cannot be drawn";
        return false;
    }
    // ARGB8888 is the format SDL's software blitters have their fast paths for.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        renderError_ = SDL_GetError();
        destroyTarget();
        return false;
    }
    drawer_.setTargetSurface(surface_);
    renderError_.clear();
    return true;
}

void HeadlessPlatform::destroyTarget() {
    waitForLoans();
    drawer_.clear();
    drawer_.setTargetSurface(nullptr);
    framePending_ = false;
    overdrawn_ = false;
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    sdlRenderer_ = nullptr;
    surface_ = nullptr;
}

void HeadlessPlatform::setScreenSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (wantRendering_) createTarget();
}

void HeadlessPlatform::beginFrame(Engine& engine) {
    Input& input = engine.input();
    input.setScreenSize(width_, height_);
    input_.applyNextFrame(input);
}

void HeadlessPlatform::endFrame(Engine& engine) {
    if (sdlRenderer_) {
        drawer_.prepare(engine, sdlRenderer_, width_, height_);
        framePending_ = true;
        // A frame renderer draws over the platform's frame as it ends: that frame is drawn first.
        // The first frame is drawn as it ends too: start-up is measured to it.
        if (drawEveryFrame_ || renderer_ || framesDrawn_ == 0) drawPending();
    }
    if (renderer_) {
        renderer_(engine);
        overdrawn_ = true;
    }
}

void HeadlessPlatform::attached(Engine& engine) { log_ = &engine.log(); }

bool HeadlessPlatform::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        refusedURLs_.push_back(url);
        if (log_) log_->warning(refusedURLLine(url));
        return false;
    }
    openedURLs_.push_back(url);
    return true;
}

void HeadlessPlatform::drawPending() {
    if (!framePending_ || !sdlRenderer_) return;
    waitForLoans();
    framePending_ = false;
    // The surface still holds the frame drawn last unless a frame renderer drew over it (a new
    // surface comes with a new drawer, which draws its first frame whole).
    drawer_.play(!overdrawn_);
    overdrawn_ = false;
    SDL_RenderPresent(sdlRenderer_);
    ++framesDrawn_;
}

std::optional<ScreenPixels> HeadlessPlatform::captureScreen() {
    if (!sdlRenderer_) return std::nullopt;
    drawPending();
    return readPixels(sdlRenderer_);
}

bool HeadlessPlatform::captureFrameRows(FrameRows& into) {
    if (!sdlRenderer_) return false;
    // ARGB8888 words are stored B, G, R, A where the machine is little-endian; elsewhere the
    // frame is read back converted.
    if constexpr (SDL_PIXELFORMAT_ARGB8888 != SDL_PIXELFORMAT_BGRA32) return Platform::captureFrameRows(into);
    into.giveBack();
    drawPending();
    SDL_RenderFlush(sdlRenderer_);  // the renderer may still hold commands for the surface
    const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
    into.width = surface_->w;
    into.height = surface_->h;
    into.order = FrameRows::Order::Bgra;
    into.bytes.resize(row * static_cast<std::size_t>(surface_->h));
    const bool locked = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
    const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
    if (static_cast<std::size_t>(surface_->pitch) == row) std::memcpy(into.bytes.data(), pixels, into.bytes.size());
    else
        for (int y = 0; y < surface_->h; ++y)
            std::memcpy(into.bytes.data() + row * static_cast<std::size_t>(y),
                        pixels + static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(y), row);
    if (locked) SDL_UnlockSurface(surface_);
    return true;
}

bool HeadlessPlatform::lendFrameRows(FrameRows& into) {
    if (!sdlRenderer_) return false;
    if constexpr (SDL_PIXELFORMAT_ARGB8888 != SDL_PIXELFORMAT_BGRA32) return captureFrameRows(into);
    drawPending();
    SDL_RenderFlush(sdlRenderer_);
    if (SDL_MUSTLOCK(surface_) ||
        static_cast<std::size_t>(surface_->pitch) != static_cast<std::size_t>(surface_->w) * 4)
        return captureFrameRows(into);
    {
        std::lock_guard lock(loans_->mutex);
        ++loans_->out;
    }
    into.width = surface_->w;
    into.height = surface_->h;
    into.order = FrameRows::Order::Bgra;
    into.lent = static_cast<const std::uint8_t*>(surface_->pixels);
    // The loan keeps the count's state alive, whichever of the loan and the platform ends first.
    into.loan = std::shared_ptr<const void>(loans_.get(), [loans = loans_](const void*) {
        {
            std::lock_guard lock(loans->mutex);
            --loans->out;
        }
        loans->returned.notify_all();
    });
    return true;
}

bool HeadlessPlatform::saveScreenshot(const std::filesystem::path& file, std::string* error) {
    auto pixels = captureScreen();
    if (!pixels) {
        if (error) *error = rendering() ? "the frame could not be read" : "the headless platform does not draw";
        return false;
    }
    return writePNG(*pixels, file, error);
}

}  // namespace engine
