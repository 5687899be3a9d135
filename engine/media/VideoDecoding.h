#pragma once
// The boundary between the video player and the video decoding module (libcupcake_video.so,
// engine/media/video), which holds FFmpeg so that a start that shows no video never loads it.
// Plain types only cross it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ModuleEntry.h"

namespace engine {

// One open video file: the demuxer, the decoder of its first video stream, the next decoded
// frame not yet shown, and the conversion to RGBA.
class VideoDecoding {
public:
    virtual ~VideoDecoding() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool failed() const = 0;
    virtual const std::string& error() const = 0;
    virtual bool hasPending() const = 0;
    // Presentation time (seconds from the start) of the pending frame.
    virtual double pendingTime() const = 0;
    // End of the last frame decoded: the length of the video once the end is reached.
    virtual double lastEnd() const = 0;
    // Decodes the next frame into the pending slot. False at the end of the file or on an
    // error (see failed()).
    virtual bool decodeNext() = 0;
    // The pending frame becomes the one to show.
    virtual void takePending() = 0;
    // The size of the frame to show, 0 x 0 when there is none.
    virtual int shownWidth() const = 0;
    virtual int shownHeight() const = 0;
    // Writes the frame to show as RGBA into `rgba` (shownWidth() x shownHeight() pixels, row 0
    // at the bottom). False on an error.
    virtual bool convertShown(std::uint8_t* rgba) = 0;
    // Back to the first frame.
    virtual bool rewind() = 0;
};

// The module's factory: opens `file` (a path in the file system); null with `error` set when it
// cannot. The caller owns the result.
using OpenVideoFn = VideoDecoding* (*)(const char* file, std::string* error);
inline constexpr const char* kVideoModule = "cupcake_video";
inline constexpr const char* kOpenVideoSymbol = "cupcake_open_video";

// Opens `file` through the module, loading it on first use; null with `error` set when the
// module or the file cannot be opened.
std::unique_ptr<VideoDecoding> openVideo(const std::string& file, std::string& error);

}  // namespace engine

CUPCAKE_MODULE_ENTRY engine::VideoDecoding* cupcake_open_video(const char* file, std::string* error);
