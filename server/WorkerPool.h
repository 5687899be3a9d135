#pragma once
// The server's workers: cpp-httplib hands every accepted connection to a task queue and a worker
// stays with that connection until it closes, so a fixed handful of workers is held by as many
// idle or half-sent connections. This pool grows a worker whenever a connection arrives and none
// is free, up to `maxWorkers`, and lets a worker go after `idleSeconds` without work, so a good
// request never waits behind slow clients until the cap is reached.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t maxWorkers, int idleSeconds = 30);
    ~WorkerPool() override;  // shuts down
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on a free worker, a new one when none is free and the cap allows; otherwise
    // it waits for the first worker to come free.
    void enqueue(std::function<void()> task) override;
    // Lets the queued tasks finish, then ends every worker.
    void shutdown() override;

    std::size_t workers() const;
    std::size_t peakWorkers() const;

private:
    void work();

    const std::size_t maxWorkers_;
    const int idleSeconds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable allEnded_;
    std::deque<std::function<void()>> tasks_;
    std::size_t workers_ = 0;  // running, busy or waiting
    std::size_t waiting_ = 0;  // waiting for a task
    std::size_t peak_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace server
