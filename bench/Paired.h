#pragma once
// A figure and its peer measured in turn, one of each per iteration, so that both see the same
// machine: a drift in its speed (other work, frequency) moves both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Runs `subject` then `peer` once per iteration, then `untimed` (what the subject's counters
// need looked at, out of both times). The benchmark's time is the subject's (register it with
// UseManualTime()); counters: peer_us, the peer's median, and x_peer, the subject's median over
// the peer's.
template <class Subject, class Peer, class Untimed = void (*)()>
void runPaired(
    benchmark::State& state, Subject&& subject, Peer&& peer, Untimed&& untimed = [] {}) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> subjectTimes, peerTimes;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        subject();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        peer();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        subjectTimes.push_back(s);
        peerTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
        untimed();
    }
    const double peerMedian = medianOf(peerTimes);
    state.counters["peer_us"] = peerMedian * 1e6;
    state.counters["x_peer"] = peerMedian > 0 ? medianOf(subjectTimes) / peerMedian : 0;
}

}  // namespace bench
