#include "server/WorkerPool.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

#include "server/PublisherServer.h"

namespace {

using namespace std::chrono_literals;

// Tasks that wait on `release` until it is set.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST(WorkerPool, ATaskRunsWhileEveryEarlierWorkerIsHeld) {
    server::WorkerPool pool(512);
    Gate gate;
    for (int i = 0; i < 64; ++i) pool.enqueue([f = gate.opened] { f.wait(); });
    std::promise<void> ran;
    pool.enqueue([&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(pool.peakWorkers(), 65u);
    gate.open.set_value();
    pool.shutdown();
    EXPECT_EQ(pool.workers(), 0u);
}

TEST(WorkerPool, AtTheCapTasksWaitForAFreeWorkerAndAllRun) {
    server::WorkerPool pool(4);
    Gate gate;
    std::atomic<int> done = 0;
    for (int i = 0; i < 10; ++i)
        pool.enqueue([f = gate.opened, &done] {
            f.wait();
            ++done;
        });
    EXPECT_EQ(pool.peakWorkers(), 4u);
    gate.open.set_value();
    pool.shutdown();  // runs what was queued first
    EXPECT_EQ(done, 10);
}

// Connections that stop in the middle of their request headers hold the server's workers; a
// good request arrives after them and must be answered while they still wait (the server
// closes them only after its read time-out).
TEST(PublisherServerUnderSlowClients, AGoodRequestIsAnsweredWhileHalfSentRequestsWait) {
    namespace fs = std::filesystem;
    server::PublisherServer srv({.dataDir = fs::path(CUPCAKE_SOURCE_DIR) / "server" / "data"});
    ASSERT_TRUE(srv.start()) << srv.error();
    std::vector<int> stalled;
    for (int i = 0; i < 64; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(srv.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string half = "POST /ADN/Seladn.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le";
        ASSERT_EQ(::send(fd, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
        stalled.push_back(fd);
    }
    httplib::Client client("127.0.0.1", srv.port());
    client.set_read_timeout(30, 0);
    auto res = client.Post("/ADN/Seladn.php", httplib::Params{{"bundle", "com.kiv.cupcakemaker"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // None of the stalled connections has been let go yet: the answer did not wait for them.
    int closed = 0;
    for (int fd : stalled) {
        pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, 0) > 0) ++closed;
        ::close(fd);
    }
    EXPECT_EQ(closed, 0);
    srv.stop();
}

}  // namespace
