#pragma once
// The one interface through which the engine reaches the outside world. The desktop (SDL2)
// and headless platforms implement it; nothing else in the engine knows which one runs.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Pixels read back from the screen: RGBA, row 0 at the bottom.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// A frame's pixels in the layout a picture file keeps: the top row first, 4 bytes a pixel in
// `order`. Written by Platform::captureFrameRows into a buffer the caller may reuse, or lent by
// Platform::lendFrameRows: then `lent` points at the platform's own rows (`bytes` stays
// unused) and the platform leaves them as they are until `loan` is released, by
// giveBack() or by the rows' end.
struct FrameRows {
    enum class Order { Rgba, Bgra };
    int width = 0, height = 0;
    Order order = Order::Rgba;
    std::vector<std::uint8_t> bytes;  // width * height * 4, unless lent
    const std::uint8_t* lent = nullptr;
    std::shared_ptr<const void> loan;

    const std::uint8_t* data() const { return lent ? lent : bytes.data(); }
    std::size_t size() const {
        return lent ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 : bytes.size();
    }
    void giveBack() {
        lent = nullptr;
        loan.reset();
    }
};

class Platform {
public:
    virtual ~Platform() = default;
    // The engine took this platform (Engine::setPlatform): what it logs goes to that engine's log.
    virtual void attached(Engine&) {}
    // Start of a frame: feed this frame's keys, pointer and touches into engine.input().
    virtual void beginFrame(Engine& engine) = 0;
    // End of a frame's updates: draw and present it.
    virtual void endFrame(Engine& engine) = 0;
    // Hands a URL to the system (only Engine::openURL calls this, once the grown-ups' gate is
    // passed). False when it was not opened: a platform may refuse schemes it does not let
    // through, and says why in the log.
    virtual bool openURL(const std::string& url) = 0;
    // The application asked to end (the back key on the first screen, say).
    virtual void quit() = 0;
    // The frame drawn last, when the platform draws at all.
    virtual std::optional<ScreenPixels> captureScreen() { return std::nullopt; }
    // The frame drawn last into `into`, reusing its buffer, with the same pixels as
    // captureScreen(); false when the platform draws no frames. A platform that holds its
    // frame in memory copies it as it is, in its own byte order.
    virtual bool captureFrameRows(FrameRows& into) {
        std::optional<ScreenPixels> screen = captureScreen();
        if (!screen) return false;
        into.giveBack();
        const std::size_t row = static_cast<std::size_t>(screen->width) * 4;
        into.width = screen->width;
        into.height = screen->height;
        into.order = FrameRows::Order::Rgba;
        into.bytes.resize(row * static_cast<std::size_t>(screen->height));
        for (int y = 0; y < screen->height; ++y)
            std::memcpy(into.bytes.data() + row * static_cast<std::size_t>(y),
                        screen->rgba.data() + row * static_cast<std::size_t>(screen->height - 1 - y), row);
        return true;
    }
    // Like captureFrameRows, but a platform that holds its frame in memory may lend its rows
    // instead of copying them: it then draws nothing over them until the loan is given back,
    // and a frame that would draw waits for that. Give it back from another thread, or before
    // the next frame on this one. Platforms that cannot lend copy.
    virtual bool lendFrameRows(FrameRows& into) { return captureFrameRows(into); }
};

// Does nothing, opens nothing: what an engine has until a platform is set.
class NullPlatform : public Platform {
public:
    void beginFrame(Engine&) override {}
    void endFrame(Engine&) override {}
    bool openURL(const std::string&) override { return false; }
    void quit() override {}
};

}  // namespace engine
