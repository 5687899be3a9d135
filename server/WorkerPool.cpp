#include "server/WorkerPool.h"

#include <chrono>

namespace server {

WorkerPool::WorkerPool(std::size_t maxWorkers, int idleSeconds)
    : maxWorkers_(maxWorkers == 0 ? 1 : maxWorkers), idleSeconds_(idleSeconds) {}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    tasks_.push_back(std::move(task));
    // A waiting worker that has not yet taken an earlier task counts as busy.
    if (waiting_ >= tasks_.size()) {
        wake_.notify_one();
        return;
    }
    if (workers_ < maxWorkers_ && !shuttingDown_) {
        ++workers_;
        peak_ = std::max(peak_, workers_);
        // Detached: a worker ends on its own, and shutdown waits for the count to reach zero.
        std::thread([this] { work(); }).detach();
    }
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++waiting_;
        const bool gotWork = wake_.wait_for(lock, std::chrono::seconds(idleSeconds_),
                                            [this] { return !tasks_.empty() || shuttingDown_; });
        --waiting_;
        if (tasks_.empty() && (shuttingDown_ || !gotWork)) break;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
    if (--workers_ == 0) allEnded_.notify_all();
}

void WorkerPool::shutdown() {
    std::unique_lock lock(mutex_);
    shuttingDown_ = true;
    wake_.notify_all();
    allEnded_.wait(lock, [this] { return workers_ == 0; });
}

std::size_t WorkerPool::workers() const {
    std::lock_guard lock(mutex_);
    return workers_;
}

std::size_t WorkerPool::peakWorkers() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

}  // namespace server
