#pragma once
// A video player: a component that decodes a video file (FFmpeg, in the video module loaded with
// the first video: VideoDecoding.h) into an engine::Texture, frame by frame on game time, on
// the main thread. Any widget that shows `texture` (a ui::Picture, say) shows the video; the
// texture is the same object for the player's whole life and changes size when a file of
// another size is opened.
//
//   auto& player = object.addComponent<engine::VideoPlayer>();
//   picture.texture = player.texture;
//   player.setSource(dataDir / "promo.mp4");
//   player.Play();
//
// Only the file's first video stream is read; sound is ignored. While playing, each update
// advances the player's clock by the frame's game time and shows the last frame whose
// presentation time has been reached; after the last frame a looping player starts again from
// the beginning. A frame longer than the video skips ahead without decoding more than
// kMaxFramesPerUpdate frames, so a stalled frame never turns into a long decode.
//
// A file that cannot be opened or decoded is an outside failure: one error line in the log,
// the player stops and the texture keeps what it showed. Nothing throws.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/media/Texture.h"

namespace engine {

class VideoDecoding;

class VideoPlayer : public Behaviour<VideoPlayer> {
public:
    VideoPlayer();
    // A copy takes the settings and shows into the same texture; it opens its file again on Play.
    VideoPlayer(const VideoPlayer& other);
    VideoPlayer& operator=(const VideoPlayer&) = delete;
    ~VideoPlayer() override;

    bool isLooping = true;
    TexturePtr texture;  // what the video shows into; never null

    // The file to play; stops the current one. An empty path clears the source.
    void setSource(const std::filesystem::path& file);
    const std::filesystem::path& source() const { return source_; }
    // Opens the source when needed (showing its first frame at once) and plays from where it
    // stands. False, with an error line, when the source cannot be played.
    bool Play();
    // Pauses where it stands.
    void Pause();
    // Stops and goes back to the beginning.
    void Stop();
    bool isPlaying() const { return playing_; }
    // The source could not be opened or broke while playing (until the next setSource).
    bool failed() const { return failed_; }

    // The player's clock in seconds from the start of the current loop.
    double time() const { return clock_; }
    // Frames put into the texture since the source was set (for tests and benchmarks).
    long framesShown() const { return framesShown_; }
    // Times the video started again from the beginning.
    int loopsCompleted() const { return loops_; }
    // Size of the open video in pixels, 0 x 0 when none is open.
    int width() const;
    int height() const;

    void update() override;
    void onDestroy() override;

    static constexpr int kMaxFramesPerUpdate = 8;

private:
    bool open();
    void close();
    bool showNextFrame(bool convert);  // false at the end of the video or on an error
    bool convertShown();               // the frame to show into the texture; false (failed) on an error
    void fail(const std::string& why);

    std::filesystem::path source_;
    std::unique_ptr<VideoDecoding> decoder_;
    bool playing_ = false;
    bool failed_ = false;
    double clock_ = 0;        // seconds into the current loop
    double shownUntil_ = -1;  // presentation end of the frame in the texture (-1: none yet)
    long framesShown_ = 0;
    int loops_ = 0;
};

// What checkVideo found. CannotCheck is not a verdict on the file: the video decoding is not
// available here (its module cannot be loaded), so the file may be fine.
enum class VideoCheck { Playable, NotPlayable, CannotCheck };

// Whether `file` opens as a video with a decodable first frame of a sane size (at most
// 4096 x 4096). `error` (when given) says why not; empty when playable.
VideoCheck checkVideo(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
