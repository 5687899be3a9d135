#pragma once
// Screenshots written as PNG files on a thread of their own, so that a frame waits for the copy
// of its pixels and not for their encoding. The caller captures a frame into a buffer it takes
// from here (Platform::captureFrameRows) and hands it back with the file to write; what
// became of each shot comes back through finished(), on the caller's thread, in the order the
// shots were given.
//
// Memory stays bounded: write() waits while `queued` shots are in the writer's hands, so at
// most queued + 1 frames live at once (one more being captured). Buffers are reused, so a
// long run of shots makes no large allocation after the first ones. Rows lent by the platform
// (Platform::lendFrameRows) take no buffer at all: they go back to the platform as soon as
// they are encoded, and until then the platform's next drawing waits for them.
//
// Nothing is lost: finish() and the destructor return only once every shot given is on disk
// (or has failed). A build without threads (the browser's) writes each shot in write().
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

class ShotWriter {
public:
    struct Outcome {
        std::filesystem::path file;
        std::string error;  // empty when the file was written
        bool written() const { return error.empty(); }
    };

    // `queued` (at least 1): how many shots may be given and not yet written.
    explicit ShotWriter(std::size_t queued = 1);
    ~ShotWriter();
    ShotWriter(const ShotWriter&) = delete;
    ShotWriter& operator=(const ShotWriter&) = delete;

    // A buffer to capture the next shot into: one a written shot is done with, when there is
    // one. Give it back through write() (or drop it).
    FrameRows nextBuffer();
    // Writes `rows` as the PNG file `file`, later; what came of it comes back from finished().
    // Waits while `queued` shots are not written yet.
    void write(FrameRows rows, std::filesystem::path file);
    // The shots written or failed since the last call, in the order they were given.
    std::vector<Outcome> finished();
    // Waits until every shot given is written or has failed.
    void finish();

private:
    struct Shot {
        FrameRows rows;
        std::filesystem::path file;
    };
    void writeShots();  // the writer thread's loop
    // Files the shot's outcome and keeps its buffer for a later capture (with mutex_ held).
    void done(Shot shot, Outcome outcome);

    const std::size_t queued_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a shot was given or written, or the writer is to stop
    std::deque<Shot> waiting_;         // given, not yet taken up by the writer
    std::size_t unwritten_ = 0;        // given and not yet written (waiting or being written)
    std::vector<FrameRows> spare_;     // buffers of shots written
    std::vector<Outcome> outcomes_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
