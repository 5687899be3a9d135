// Good-request latency of the publisher's server while other connections sit idle or stop half
// way through their request: kiv-server on its own, and nginx in front of two kiv-server
// instances (scripts/serve-nginx). Loopback only; each case is bounded in requests and time.
//
// 50 clients make keep-alive configuration requests (POST ADN/Seladn.php) while 0, 20 or 200
// other connections hold the server: half of them connected and silent, half with a request
// cut off in its headers. Whenever the server closes one of them, it is opened again at once,
// so the pressure lasts the whole case. The counters give the median, the 99th percentile and
// the slowest good request in milliseconds, and how many failed (a failed case reports an
// error). nginx cases are skipped when nginx is not installed.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 50;
// Each client stops after this many requests or when the case has run this long (longer than
// the server's time-outs, so the idle connections are dropped and come back during the case).
constexpr int kRequestsPerClient = 2000;
constexpr auto kCaseDuration = std::chrono::seconds(6);
constexpr int kRequestTimeoutSeconds = 10;
const std::string kForm = "bundle=com.kiv.cupcakemaker&platform=Android&domain=KivKids";

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Holds `count` connections open on the server, half silent and half with a cut-off request,
// opening each again as soon as the server lets it go.
class IdleConnections {
public:
    IdleConnections(int port, int count) : port_(port), fds_(static_cast<std::size_t>(count), -1) {
        for (std::size_t i = 0; i < fds_.size(); ++i) open(i);
        if (!fds_.empty()) thread_ = std::thread([this] { hold(); });
    }
    ~IdleConnections() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    int reopened() const { return reopened_; }

private:
    void open(std::size_t i) {
        fds_[i] = connectTo(port_);
        if (fds_[i] >= 0 && i % 2 == 1) {
            static const std::string half =
                "POST /GSrvrsControl/ADN/Seladn.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le";
            (void)!::send(fds_[i], half.data(), half.size(), MSG_NOSIGNAL);
        }
    }
    void hold() {
        while (!stop_) {
            std::vector<pollfd> polled;
            for (int fd : fds_) polled.push_back({.fd = fd, .events = POLLIN, .revents = 0});
            ::poll(polled.data(), polled.size(), 50);
            for (std::size_t i = 0; i < fds_.size(); ++i) {
                if (fds_[i] >= 0 && !(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[512];
                if (fds_[i] >= 0 && ::recv(fds_[i], buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
                if (fds_[i] >= 0) ::close(fds_[i]);
                open(i);
                ++reopened_;
            }
        }
    }

    int port_;
    std::vector<int> fds_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> reopened_ = 0;
    std::thread thread_;
};

double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(at, sorted.size() - 1)];
}

// state.range(0): 0 kiv-server alone, 1 nginx in front of two instances; range(1): idle connections.
void BM_GoodRequestLatency(benchmark::State& state) {
    const bool throughNginx = state.range(0) == 1;
    const int idle = static_cast<int>(state.range(1));
    const std::string server = std::string(CUPCAKE_BINARY_DIR) + "/server/kiv-server";
    const std::string data = std::string(CUPCAKE_SOURCE_DIR) + "/server/data";
    if (throughNginx && !fs::exists("/usr/sbin/nginx")) {
        state.SkipWithError("nginx is not installed (scripts/setup)");
        return;
    }
    bench::ServerProcess process(
        throughNginx
            ? std::vector<std::string>{std::string(CUPCAKE_SOURCE_DIR) + "/scripts/serve-nginx", "--kiv-server", server}
            : std::vector<std::string>{server, "--data", data, "--port", "0"});
    if (process.port() == 0) {
        state.SkipWithError("the server did not start");
        return;
    }

    std::vector<double> latencies;
    int failed = 0;
    int reopened = 0;
    for (auto _ : state) {
        IdleConnections holders(process.port(), idle);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server has taken them all
        std::vector<std::vector<double>> perClient(kClients);
        std::atomic<int> failures = 0;
        const auto deadline = Clock::now() + kCaseDuration;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", process.port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_connection_timeout(kRequestTimeoutSeconds, 0);
                client.set_read_timeout(kRequestTimeoutSeconds, 0);
                for (int i = 0; i < kRequestsPerClient && Clock::now() < deadline; ++i) {
                    const auto start = Clock::now();
                    auto res = client.Post("/GSrvrsControl/ADN/Seladn.php", kForm, "application/x-www-form-urlencoded");
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    perClient[static_cast<std::size_t>(c)].push_back(ms);
                    if (!res || res->status != 200) ++failures;
                }
            });
        }
        for (auto& t : clients) t.join();
        for (const auto& l : perClient) latencies.insert(latencies.end(), l.begin(), l.end());
        failed = failures;
        reopened = holders.reopened();
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["requests"] = static_cast<double>(latencies.size());
    state.counters["failed"] = failed;
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = latencies.empty() ? 0 : latencies.back();
    state.counters["idle_reopened"] = reopened;
    if (failed > 0) state.SkipWithError((std::to_string(failed) + " good requests failed").c_str());
}
BENCHMARK(BM_GoodRequestLatency)
    ->ArgNames({"nginx", "idle"})
    ->ArgsProduct({{0, 1}, {0, 20, 200}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
