// The worker pool: every job of a batch runs once, whatever the number of threads, and with
// threads the jobs of a batch really run at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/WorkerPool.h"

namespace {

TEST(WorkerPoolTest, EveryJobOfEveryBatchRunsOnce) {
    for (const int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        engine::WorkerPool pool(threads);
        for (int batch = 0; batch < 20; ++batch) {
            std::vector<int> runs(37, 0);
            std::vector<std::function<void()>> jobs;
            for (std::size_t i = 0; i < runs.size(); ++i) jobs.emplace_back([&runs, i] { ++runs[i]; });
            pool.runAll(jobs);
            EXPECT_EQ(runs, std::vector<int>(runs.size(), 1)) << "batch " << batch;
        }
    }
}

TEST(WorkerPoolTest, WithoutThreadsTheCallerRunsTheJobsInOrder) {
    engine::WorkerPool pool(0);
    std::vector<int> order;
    pool.runAll({[&] { order.push_back(1); }, [&] { order.push_back(2); }, [&] { order.push_back(3); }});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Two jobs that each wait for the other: only threads running them together finish both.
TEST(WorkerPoolTest, AWorkerRunsJobsBesideTheCaller) {
    if (engine::WorkerPool::defaultThreads() == 0) GTEST_SKIP() << "a build without threads";
    engine::WorkerPool pool(1);
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    std::atomic<int> metTheOther{0};
    const auto meet = [&] {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        if (changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == 2; })) ++metTheOther;
    };
    pool.runAll({meet, meet});
    EXPECT_EQ(metTheOther.load(), 2);
}

}  // namespace
