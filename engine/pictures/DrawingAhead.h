#pragma once
// Rasters drawn ahead of need on a few threads of their own, taken in the order asked: the art
// of screens the player has not reached yet, so that their first frames do not wait for it. The drawing itself is the
// caller's (a function given at construction, run on the thread, touching nothing shared); this keeps the queue, the
// drawing in progress and the results until the game's thread takes them.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/pictures/Pictures.h"

namespace ui {

struct AheadJob {
    RasterRequest request;
    std::string key;                              // rasterKey() of the request
    std::optional<std::filesystem::path> source;  // its SVG file, when the raster goes to disk from the thread
};

struct DrawnAhead {
    AheadJob job;
    std::optional<RasterImage> image;         // in the upload layout; nullopt when not drawn
    std::string warning;                      // what to log, if anything
    bool missing = false;                     // the picture could not be read at all
    std::optional<std::string> writeFailure;  // written to the disk cache by the thread: what kept it from it
};

class DrawingAhead {
public:
    using Job = AheadJob;
    using Result = DrawnAhead;
    using Draw = std::function<Result(const Job&)>;

    // `threads` threads (at least one), started with the first job.
    DrawingAhead(Draw draw, int threads);
    ~DrawingAhead();  // stop(); results not taken are dropped
    DrawingAhead(const DrawingAhead&) = delete;
    DrawingAhead& operator=(const DrawingAhead&) = delete;

    // Queues `job`.
    void add(Job job);
    // The results finished since the last call, in the order they finished.
    std::vector<Result> takeFinished();
    // The result for the raster `key` at width x height when it is finished or being drawn
    // (then after waiting for it); nullopt when it was never asked for or is still queued, and
    // then it is taken off the queue (the caller draws it itself).
    std::optional<Result> claim(const std::string& key, int width, int height);
    // Waits until nothing is queued or being drawn.
    void waitUntilIdle();
    // Drops what is queued and waits for the drawings in progress; their results can still be
    // taken. Nothing is drawn after.
    void stop();

private:
    void run();
    static bool same(const Job& job, const std::string& key, int width, int height) {
        return job.key == key && job.request.width == width && job.request.height == height;
    }

    bool drawing(const std::string& key, int width, int height) const;

    Draw draw_;
    int threadCount_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<Job> drawing_;  // taken by a thread, not finished
    std::vector<Result> finished_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace ui
