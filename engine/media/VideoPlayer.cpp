/*
 * Plays a video by moving a clock with game time and pulling frames from a decoder until the next
 * one lies in the future. A decoded frame waits as pending, is taken when due, and is then
 * converted into the shared texture. The decoder is opened by the first Play and dropped by
 * close() or fail(), so a null decoder_ means nothing is open.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/LoadableModule.h"
#include "engine/media/VideoDecoding.h"

namespace engine {

namespace {
constexpr double kDefaultFrameSeconds = 1.0 / 30.0;  // a video's length when it has no frame
}  // namespace

std::unique_ptr<VideoDecoding> openVideo(const std::string& file, std::string& error) {
    std::string why;
    auto open = LoadableModule::function<OpenVideoFn>(kVideoModule, kOpenVideoSymbol, &why);
    if (!open) {
        error = "video decoding is not available (" + why + ")";
        return nullptr;
    }
    return std::unique_ptr<VideoDecoding>(open(file.c_str(), &error));
}

VideoPlayer::VideoPlayer() : texture(std::make_shared<Texture>()) {}

// Decoder, clock and counters are not copied, so the copy starts stopped.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Behaviour(other), isLooping(other.isLooping), texture(other.texture), source_(other.source_) {}

VideoPlayer::~VideoPlayer() = default;

int VideoPlayer::width() const { return decoder_ ? decoder_->width() : 0; }
int VideoPlayer::height() const { return decoder_ ? decoder_->height() : 0; }

void VideoPlayer::setSource(const std::filesystem::path& file) {
    close();
    source_ = file;
    failed_ = false;
    // The decoder's libraries start loading now, on a thread of their own, for the Play to come.
    if (!file.empty()) LoadableModule::preload({kVideoModule});
    framesShown_ = 0;
    loops_ = 0;
}

bool VideoPlayer::open() {
    if (decoder_) return true;
    if (source_.empty()) {
        fail("no source set");
        return false;
    }
    std::string error;
    auto decoder = openVideo(source_.string(), error);
    if (!decoder) {
        fail(error);
        return false;
    }
    decoder_ = std::move(decoder);
    clock_ = 0;
    // A negative value makes Play show the first frame.
    shownUntil_ = -1;
    return true;
}

void VideoPlayer::close() {
    decoder_.reset();
    playing_ = false;
    clock_ = 0;
    shownUntil_ = -1;
}

bool VideoPlayer::Play() {
    if (!open()) return false;
    playing_ = true;
    if (shownUntil_ < 0) showNextFrame(true);  // the first picture at once, not a frame later
    // Not simply true: showNextFrame may have failed, and fail() clears playing_.
    return playing_;
}

void VideoPlayer::Pause() { playing_ = false; }

// The decoder stays open for the next Play, and the texture keeps its last picture until then.
void VideoPlayer::Stop() {
    playing_ = false;
    if (decoder_ && !decoder_->rewind()) fail(decoder_->error());
    clock_ = 0;
    shownUntil_ = -1;
}

void VideoPlayer::onDestroy() { close(); }

// `why` may refer to the decoder's own error string, so the decoder is released last. Callers must
// not touch decoder_ afterwards.
void VideoPlayer::fail(const std::string& why) {
    playing_ = false;
    failed_ = true;
    Engine::current().log().error("VideoPlayer: " + source_.filename().string() + ": " + why);
    decoder_.reset();
}

bool VideoPlayer::showNextFrame(bool convert) {
    if (!decoder_->hasPending() && !decoder_->decodeNext()) {
        fail(decoder_->failed() ? decoder_->error() : "no frame");
        return false;
    }
    decoder_->takePending();
    if (convert && !convertShown()) return false;
    ++framesShown_;
    shownUntil_ = clock_;
    return true;
}

void VideoPlayer::update() {
    if (!playing_ || !decoder_) return;
    clock_ += engine().time().deltaTime;
    bool due = false;
    // With frames 0.04 s apart and the clock moving from 0 to 0.1, those at 0.04 and 0.08 are
    // taken, only the latter is converted, and 0.12 stays pending. A rewind uses up one of the
    // rounds too.
    for (int n = 0; n < kMaxFramesPerUpdate; ++n) {
        if (!decoder_->hasPending() && !decoder_->decodeNext()) {
            if (decoder_->failed()) return fail(decoder_->error());
            if (!isLooping) {
                playing_ = false;
                // Leaves the loop, not the method, so a frame taken in this update is still
                // converted.
                break;
            }
            // The time past the end carries into the next loop: a 2 s video at clock 2.05 restarts
            // at 0.05. The minimum keeps the length above zero.
            const double length = std::max(decoder_->lastEnd(), kDefaultFrameSeconds);
            if (!decoder_->rewind()) return fail(decoder_->error());
            clock_ = std::max(0.0, clock_ - length);
            ++loops_;
            continue;
        }
        if (decoder_->pendingTime() > clock_) break;
        // Due: it replaces any earlier due frame of this update, which is never converted.
        decoder_->takePending();
        due = true;
        ++framesShown_;
    }
    if (due && !convertShown()) return;
    if (due) shownUntil_ = clock_;
}

bool VideoPlayer::convertShown() {
    const int w = decoder_->shownWidth(), h = decoder_->shownHeight();
    if (w <= 0 || h <= 0) {
        fail("frame of unusable size");
        return false;
    }
    // Resizing clears the pixels to transparent black, so it happens only when the size differs.
    // It must precede the conversion, which writes w * h * 4 bytes.
    if (texture->width() != w || texture->height() != h) texture->resize(w, h);
    if (!decoder_->convertShown(texture->pixels().data())) {
        fail(decoder_->error());
        return false;
    }
    // The decoder writes through a raw pointer, so the texture has to be told.
    texture->markChanged();
    return true;
}

VideoCheck checkVideo(const std::filesystem::path& file, std::string* error) {
    std::string why;
    VideoCheck check = VideoCheck::Playable;
    // Looked up separately first, because openVideo returns null both for a missing module and for
    // a bad file.
    if (!LoadableModule::function<OpenVideoFn>(kVideoModule, kOpenVideoSymbol, &why)) {
        why = "video decoding is not available (" + why + ")";
        check = VideoCheck::CannotCheck;
    } else if (auto decoder = openVideo(file.string(), why); !decoder) {
        check = VideoCheck::NotPlayable;
    } else if (!decoder->decodeNext()) {
        why = decoder->failed() ? decoder->error() : "no frame";
        check = VideoCheck::NotPlayable;
    }
    if (error) *error = check == VideoCheck::Playable ? std::string() : why;
    return check;
}

}  // namespace engine
