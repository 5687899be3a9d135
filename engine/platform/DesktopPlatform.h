#pragma once
// The desktop platform on SDL2: a resizable window (landscape 1024 x 768 unless told
// otherwise, or the whole screen), the accelerated renderer with the software one as fallback,
// mouse, touch and keys (see SdlEvents.h), application pause notifications, URLs through
// SDL_OpenURL (only the schemes of UrlPolicy.h), and frames drawn by the UI toolkit's
// renderer. Scripted actions (scriptedInput()) join the player's own input each frame.
//
// Each frame is drawn into a texture the size of the window's drawing and copied onto the
// window, so captureScreen() can read the frame drawn last even after it was presented. That
// texture keeps its pixels, so a frame is drawn into it again only where it changed (whole
// after a resize or when the renderer lost its targets).
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Platform.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/platform/SdlEvents.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class Log;

struct DesktopOptions {
    int width = 1024;  // window size in screen coordinates
    int height = 768;
    bool fullscreen = false;  // the whole desktop instead of a window
    std::string title = "Cupcakes";
    bool forceSoftwareRenderer = false;
};

class DesktopPlatform : public Platform {
public:
    // Opens the window and its renderer; nullptr (and `error` set) when SDL cannot.
    static std::unique_ptr<DesktopPlatform> create(const DesktopOptions& options, Log& log,
                                                   std::string* error = nullptr);
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;
    // Opens `url` with the system when its scheme is let through; otherwise logs and refuses.
    bool openURL(const std::string& url) override;
    void quit() override { quitRequested_ = true; }
    std::optional<ScreenPixels> captureScreen() override;

    ScriptedInput& scriptedInput() { return scripted_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool quitRequested() const { return quitRequested_; }
    long framesDrawn() const { return framesDrawn_; }

    // What hands URLs to the system (SDL_OpenURL; tests put a recorder here).
    void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

private:
    DesktopPlatform(Log& log) : log_(log) {}
    void updateSize();
    static int watchTargets(void* self, SDL_Event* event);  // notes a loss of the render targets

    Log& log_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;        // the frame drawn last; nullptr when targets are not supported
    std::atomic<bool> frameKept_{false};  // frame_ holds exactly the frame drawn last
    int pixelWidth_ = 0, pixelHeight_ = 0;
    FrameDrawer drawer_;
    SdlEventMapper events_;
    ScriptedInput scripted_;
    std::function<bool(const std::string&)> opener_;
    bool quitRequested_ = false;
    long framesDrawn_ = 0;
};

}  // namespace engine
