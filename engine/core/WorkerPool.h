#pragma once
// A few threads for pure work the main thread hands out and waits for (rasterising art): no
// job touches the scene, the log or SDL; each writes only its own result, and the main thread
// reads the results once the jobs are done.
//
// A build without threads (the browser's) runs every job on the calling thread, in order, with
// the same results.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// To be called last on a thread of the program's own that ran jobs: frees what SDL keeps for
// the thread (a job that read a file through SDL may have left an error text there, which SDL
// frees only for threads it started itself).
void endJobThread();

class WorkerPool {
public:
    // The threads a pool of this machine gets: a few, leaving the other cores to the rest of the
    // program and the machine; 0 in a build without threads.
    static int defaultThreads();

    // A pool of `threads` workers (0: the caller runs everything), started on first use.
    explicit WorkerPool(int threads = defaultThreads());
    ~WorkerPool();  // waits for a batch in progress; the workers end
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs every job, the calling thread among the workers, and returns when all are done. Jobs
    // must not throw. Called from one thread at a time.
    void runAll(const std::vector<std::function<void()>>& jobs);

    int threads() const { return threads_; }

private:
    void work();
    // Takes and runs jobs of the batch until none is left; true when it ran the batch's last.
    bool runJobs(std::unique_lock<std::mutex>& lock);

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::vector<std::function<void()>>* batch_ = nullptr;
    std::size_t next_ = 0;      // the batch's first job not taken yet
    std::size_t finished_ = 0;  // the batch's jobs done
    bool stopping_ = false;
};

}  // namespace engine
