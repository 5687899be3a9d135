#include "engine/core/WorkerPool.h"

#include <SDL_thread.h>
#include <SDL_version.h>

#include <algorithm>

#include "engine/core/Threads.h"

namespace engine {

namespace {
// With the caller, four drawings at once: enough for a screen's art, and few scratch surfaces
// alive at the same time.
constexpr int kMostWorkers = 3;
}  // namespace

int WorkerPool::defaultThreads() {
    if (!kHaveThreads) return 0;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, kMostWorkers);
}

WorkerPool::WorkerPool(int threads) : threads_(kHaveThreads ? std::max(threads, 0) : 0) {}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void WorkerPool::runAll(const std::vector<std::function<void()>>& jobs) {
    if (jobs.empty()) return;
    if (threads_ == 0 || jobs.size() == 1) {
        for (const auto& job : jobs) job();
        return;
    }
    std::unique_lock lock(mutex_);
    // Started on the first batch: a game whose art all comes from the raster cache starts none.
    while (static_cast<int>(workers_.size()) < threads_) workers_.emplace_back([this] { work(); });
    batch_ = &jobs;
    next_ = 0;
    finished_ = 0;
    wake_.notify_all();
    runJobs(lock);
    done_.wait(lock, [&] { return finished_ == jobs.size(); });
    batch_ = nullptr;
}

bool WorkerPool::runJobs(std::unique_lock<std::mutex>& lock) {
    bool ranLast = false;
    while (batch_ && next_ < batch_->size()) {
        const auto& job = (*batch_)[next_++];
        lock.unlock();
        job();
        lock.lock();
        ranLast = ++finished_ == batch_->size();
    }
    return ranLast;
}

void WorkerPool::work() {
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (batch_ && next_ < batch_->size()); });
            if (stopping_) break;
            if (runJobs(lock)) done_.notify_one();
        }
    }
    endJobThread();
}

void endJobThread() {
#if SDL_VERSION_ATLEAST(2, 0, 16)
    SDL_TLSCleanup();
#endif
}

}  // namespace engine
