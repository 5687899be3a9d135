// The per-frame cost of the web requests and the reading of the ad configuration.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/net/WebRequests.h"
#include "services/KivAdConfiguration.h"

namespace {

// update() with nothing to do: what every frame pays.
void BM_WebRequestsUpdateIdle(benchmark::State& state) {
    engine::WebRequests requests;
    for (auto _ : state) requests.update();
}
BENCHMARK(BM_WebRequestsUpdateIdle);

// update() while N requests wait on a loopback server that accepted the connection and never
// answers: the frame's cost of hanging requests.
void BM_WebRequestsUpdateWithHangingRequests(benchmark::State& state) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // NOLINTNEXTLINE(bugprone-unused-return-value): a failed bind shows as the port getsockname reads
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 256);  // the kernel completes the connections; nobody reads them
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/hang";

    engine::WebRequests requests;
    std::vector<engine::WebRequest> hanging;
    engine::WebRequestLimits limits = engine::kConfigurationLimits;
    limits.totalTimeoutMs = 600000;
    limits.lowSpeedBytesPerSecond = 0;
    for (int i = 0; i < state.range(0); ++i) hanging.push_back(requests.get(url, limits));
    for (int i = 0; i < 50; ++i) requests.update();  // connected and sent
    for (auto _ : state) requests.update();
    state.counters["pending"] = static_cast<double>(requests.pending());
    hanging.clear();
    requests.update();
    ::close(listener);
}
BENCHMARK(BM_WebRequestsUpdateWithHangingRequests)->Arg(1)->Arg(8)->Arg(64);

void BM_ReadAdConfiguration(benchmark::State& state) {
    std::ifstream in(std::string(CUPCAKE_SOURCE_DIR) + "/server/data/configurations/com.kiv.cupcakemaker.xml");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    for (auto _ : state) benchmark::DoNotOptimize(services::readAdConfiguration(text));
}
BENCHMARK(BM_ReadAdConfiguration);

}  // namespace
