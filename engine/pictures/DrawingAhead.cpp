/*
 * Draws queued jobs on background threads and hands the results back. A job moves from queue_
 * through drawing_ to finished_, from where takeFinished() or claim() moves it out. mutex_ guards
 * these lists, and draw_ runs with it released so that callers are not held up by a drawing. One
 * condition variable serves both idle threads and waiting callers, which is why the wake-ups use
 * notify_all().
 */
#include "engine/pictures/DrawingAhead.h"

#include <algorithm>

#include "engine/core/WorkerPool.h"

namespace ui {

DrawingAhead::DrawingAhead(Draw draw, int threads) : draw_(std::move(draw)), threadCount_(std::max(threads, 1)) {}

DrawingAhead::~DrawingAhead() { stop(); }

void DrawingAhead::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    // Joined with the mutex released: a thread ending its drawing needs it to store the result.
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}

void DrawingAhead::add(Job job) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(job));
        while (static_cast<int>(threads_.size()) < threadCount_) threads_.emplace_back([this] { run(); });
    }
    changed_.notify_all();
}

std::vector<DrawingAhead::Result> DrawingAhead::takeFinished() {
    const std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

std::optional<DrawingAhead::Result> DrawingAhead::claim(const std::string& key, int width, int height) {
    std::unique_lock lock(mutex_);
    // Waiting gives up the mutex, so finished_ is searched only afterwards, when the result may
    // have just arrived.
    changed_.wait(lock, [&] { return !drawing(key, width, height); });
    const auto done = std::find_if(finished_.begin(), finished_.end(),
                                   [&](const Result& r) { return same(r.job, key, width, height); });
    if (done != finished_.end()) {
        Result result = std::move(*done);
        finished_.erase(done);
        return result;
    }
    // Taken off the queue, or a thread would draw the same raster again after the caller.
    std::erase_if(queue_, [&](const Job& job) { return same(job, key, width, height); });
    return std::nullopt;
}

void DrawingAhead::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && drawing_.empty(); });
}

bool DrawingAhead::drawing(const std::string& key, int width, int height) const {
    return std::any_of(drawing_.begin(), drawing_.end(), [&](const Job& j) { return same(j, key, width, height); });
}

void DrawingAhead::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Listed under the same lock as the pop, so claim() and waitUntilIdle() never find the job
        // in neither list.
        drawing_.push_back(job);
        lock.unlock();
        Result result = draw_(job);
        lock.lock();
        std::erase_if(drawing_, [&](const Job& j) { return same(j, job.key, job.request.width, job.request.height); });
        result.job = std::move(job);
        finished_.push_back(std::move(result));
        changed_.notify_all();
    }
    lock.unlock();
    engine::endJobThread();
}

}  // namespace ui
