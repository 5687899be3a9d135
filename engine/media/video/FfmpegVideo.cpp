// The video decoding module (libcupcake_video.so): FFmpeg's libavformat, libavcodec and
// libswscale behind engine::VideoDecoding. Loaded by the video player on first use.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

#include "engine/core/LoadableModule.h"
#include "engine/media/VideoDecoding.h"

namespace engine {

namespace {
// Bounds an RGBA frame to 4096 x 4096 x 4 bytes, 64 MiB.
constexpr int kMaxSide = 4096;
constexpr int kMaxBadPackets = 32;  // broken packets in a row before the file counts as broken
constexpr double kDefaultFrameSeconds = 1.0 / 30.0;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

// Keeps two frames: decodeNext() fills pending_, takePending() moves it to shown_, and
// convertShown() reads only shown_. Decoding, converting and rewinding use the FFmpeg pointers
// unchecked, so open() must have succeeded first.
class FfmpegVideo final : public VideoDecoding {
public:
    // Also runs after an open() that stopped halfway: these FFmpeg calls accept pointers that are
    // still null.
    ~FfmpegVideo() override {
        sws_freeContext(sws_);
        av_frame_free(&pending_);
        av_frame_free(&shown_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    bool open(const char* file, std::string& error) {
        // Failures come back as results and are logged once by the player; FFmpeg's own lines
        // on standard error would only repeat them.
        static const bool quiet = [] {
            // The log level is global to the process, so the static initialiser sets it on the
            // first open only.
            av_log_set_level(AV_LOG_FATAL);
            return true;
        }();
        (void)quiet;
        int rc = avformat_open_input(&format_, file, nullptr, nullptr);
        if (rc < 0) return (error = "cannot open: " + avError(rc)), false;
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0)
            return (error = "no stream information: " + avError(rc)), false;
        const AVCodec* decoder = nullptr;
        // Picks the stream and its decoder together; a negative result means no usable video
        // stream.
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder) return (error = "no video stream"), false;
        AVStream* s = format_->streams[stream_];
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, s->codecpar) < 0)
            return (error = "cannot set up the decoder"), false;
        codec_->thread_count = 1;  // the main thread decodes; no threads of the decoder's own
        if ((rc = avcodec_open2(codec_, decoder, nullptr)) < 0)
            return (error = "cannot open the decoder: " + avError(rc)), false;
        if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > kMaxSide || codec_->height > kMaxSide)
            return (error = "unusable size " + std::to_string(codec_->width) + "x" + std::to_string(codec_->height)),
                   false;
        timeBase_ = av_q2d(s->time_base);
        startPts_ = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        // Inverts the rate into a frame's duration, so 25/1 gives 0.04 s. An unknown rate has a
        // zero part and keeps the default, and the clamp stops odd rates from giving almost no or
        // very long durations.
        if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0)
            frameSeconds_ = std::clamp(av_q2d(av_inv_q(s->avg_frame_rate)), 0.001, 1.0);
        packet_ = av_packet_alloc();
        pending_ = av_frame_alloc();
        shown_ = av_frame_alloc();
        if (!packet_ || !pending_ || !shown_) return (error = "out of memory"), false;
        return true;
    }

    int width() const override { return codec_ ? codec_->width : 0; }
    int height() const override { return codec_ ? codec_->height : 0; }
    bool failed() const override { return !error_.empty(); }
    const std::string& error() const override { return error_; }
    bool hasPending() const override { return hasPending_; }
    double pendingTime() const override { return pendingTime_; }
    // End of the last frame decoded: the length of the video once the end is reached.
    double lastEnd() const override { return lastEnd_; }

    // Decodes the next frame into the pending slot. False at the end of the file or on an error
    // (see failed()).
    bool decodeNext() override {
        // Asks the decoder for a frame first and feeds it a packet only when it wants more input,
        // since one packet may yield no frame or several. Each turn ends in a frame, a stop or one
        // more packet.
        for (;;) {
            int rc = avcodec_receive_frame(codec_, pending_);
            if (rc == 0) {
                const std::int64_t pts = pending_->best_effort_timestamp;
                // Times count from the stream's start: with a time base of 1/90000 and a start of
                // 9000, timestamp 99000 is 1.0 s. A frame without a timestamp begins where the
                // previous ones ended.
                pendingTime_ = pts == AV_NOPTS_VALUE ? lastEnd_ : static_cast<double>(pts - startPts_) * timeBase_;
                // The maximum keeps the end from moving back when a timestamp is lower than an
                // earlier one.
                lastEnd_ = std::max(lastEnd_, pendingTime_ + frameSeconds_);
                hasPending_ = true;
                return true;
            }
            if (rc == AVERROR_EOF) return false;
            if (rc != AVERROR(EAGAIN)) return fail("decoding: " + avError(rc));
            if (draining_) return false;
            rc = av_read_frame(format_, packet_);
            if (rc == AVERROR_EOF) {
                // The null packet tells the decoder that no input follows, so it hands out the
                // frames it still holds before reporting the end.
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (rc < 0) return fail("reading: " + avError(rc));
            if (packet_->stream_index == stream_) {
                rc = avcodec_send_packet(codec_, packet_);
                // Counts failures in a row: a packet the decoder accepts sets it back to 0, other
                // streams' packets leave it alone, and the 33rd failure gives up.
                badPackets_ = rc < 0 && rc != AVERROR(EAGAIN) ? badPackets_ + 1 : 0;
                if (badPackets_ > kMaxBadPackets) {
                    av_packet_unref(packet_);
                    return fail("too many broken packets: " + avError(rc));
                }
            }
            // av_read_frame gives a reference for packets of every stream, so skipped ones are
            // released here too.
            av_packet_unref(packet_);
        }
    }

    // The pending frame becomes the one to show.
    void takePending() override {
        // av_frame_move_ref overwrites its target without releasing it, so the old picture would
        // leak without this. The move leaves pending_ empty for the next decode.
        av_frame_unref(shown_);
        av_frame_move_ref(shown_, pending_);
        hasPending_ = false;
    }

    int shownWidth() const override { return shown_ ? shown_->width : 0; }
    int shownHeight() const override { return shown_ ? shown_->height : 0; }

    bool convertShown(std::uint8_t* rgba) override {
        const int w = shown_->width, h = shown_->height;
        // The size comes from the frame itself, which can differ from the codec's size at opening.
        // Before the first takePending() it is 0 and fails here.
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail("frame of unusable size");
        // Reuses the context while size and pixel format stay the same, and replaces it when they
        // change.
        sws_ = sws_getCachedContext(sws_, w, h, static_cast<AVPixelFormat>(shown_->format), w, h, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return fail("no conversion to RGBA");
        // Written bottom row first: the engine's textures keep row 0 at the bottom.
        std::uint8_t* last = rgba + static_cast<std::size_t>(h - 1) * w * 4;
        // Starting at the last row with a negative stride flips the picture during conversion: at
        // 4 x 3, rows go to offsets 32, 16 and 0. `rgba` must hold width x height x 4 bytes.
        std::uint8_t* dst[4] = {last, nullptr, nullptr, nullptr};
        int stride[4] = {-w * 4, 0, 0, 0};
        sws_scale(sws_, shown_->data, shown_->linesize, 0, h, dst, stride);
        return true;
    }

    bool rewind() override {
        int rc = av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD);
        if (rc < 0) return fail("cannot go back to the start: " + avError(rc));
        // Drops frames buffered from before the seek and lets a drained decoder take packets
        // again; without it, decoding after the end would yield nothing more.
        avcodec_flush_buffers(codec_);
        draining_ = false;
        hasPending_ = false;
        lastEnd_ = 0;
        return true;
    }

private:
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* pending_ = nullptr;
    AVFrame* shown_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    std::int64_t startPts_ = 0;
    double frameSeconds_ = kDefaultFrameSeconds;
    double pendingTime_ = 0;
    double lastEnd_ = 0;
    bool hasPending_ = false;
    bool draining_ = false;
    int badPackets_ = 0;
    // Set only by fail() and not cleared by rewind(), so failed() stays true after the first
    // failure.
    std::string error_;
};

}  // namespace engine

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY engine::VideoDecoding* cupcake_open_video(const char* file, std::string* error) {
    // A failed open frees the half-built decoder on return; on success release() passes ownership
    // to the caller.
    auto decoder = std::make_unique<engine::FfmpegVideo>();
    std::string why;
    if (!decoder->open(file, why)) {
        if (error) *error = why;
        return nullptr;
    }
    return decoder.release();
}
