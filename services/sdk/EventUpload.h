#pragma once
// The upload of waiting analytics events to the publisher's collector (POST baseUrl +
// "ADN/Events", the JSON batch of server/EventBatch.h): at most kMaxBatchEvents a request,
// every kInterval seconds of play, at once when the game pauses or ends, and after a failure
// only when its back-off (kInterval doubling to kLongestBackoff) has passed. A batch leaves the
// queue only after a 2xx answer; any other end (an error status, a time-out, a connection
// closed half-way) leaves it waiting and the game plays on. The request carries the game's
// bundle, platform and version and the events with their times: nothing that identifies the
// device or the player.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/net/WebRequest.h"

namespace engine {
class Log;
class WebRequests;
}  // namespace engine

namespace services::sdk {

class EventQueue;

// When the next batch goes, on play time (seconds).
class UploadSchedule {
public:
    static constexpr double kInterval = 30;
    static constexpr double kLongestBackoff = 30 * 60;

    explicit UploadSchedule(double now = 0) : nextAt_(now + kInterval) {}

    bool due(double now) const { return now >= nextAt_ - 1e-6; }
    // The game pauses or ends: due at once, unless a failure is being waited out.
    void soon(double now);
    // A batch was stored: the next one at once while events wait, else after the interval.
    void succeeded(double now, bool moreWaiting);
    // A batch was not stored: wait the back-off, twice as long as the last one (kInterval first).
    void failed(double now);

    double nextAt() const { return nextAt_; }
    double backoff() const { return backoff_; }  // 0 after a success

private:
    double nextAt_;
    double backoff_ = 0;
};

// The request's bounds: a small answer, and given up before the next interval comes.
inline constexpr engine::WebRequestLimits kEventUploadLimits{.maxBytes = 16 * 1024,
                                                             .connectTimeoutMs = 5000,
                                                             .totalTimeoutMs = 20000,
                                                             .lowSpeedBytesPerSecond = 64,
                                                             .lowSpeedSeconds = 10};

// Where the batches go, and what they say of the game.
struct EventCollector {
    std::string url;  // baseUrl + "ADN/Events"; empty: nothing is uploaded
    std::string bundle;
    std::string platform;
    std::string version;
    engine::WebRequestLimits limits = kEventUploadLimits;
};

class EventUploader {
public:
    static constexpr std::size_t kMaxBatchEvents = 100;
    static constexpr std::size_t kMaxBatchBytes = 128 * 1024;  // the collector takes 256 KiB

    EventUploader(EventQueue& queue, engine::Log& log, EventCollector collector, double now);

    // Once a frame: ends the request whose answer is in, starts the next batch when it is due.
    void update(double now, engine::WebRequests& requests);
    void sendSoon(double now) { schedule_.soon(now); }
    // A batch is on its way, or due now with events waiting.
    bool pending(double now) const;
    // A batch is on its way.
    bool sending() const { return !batchId_.empty(); }
    // Drops the request on its way (consent withdrawn); its batch stays in the queue.
    void cancel();

    const UploadSchedule& schedule() const { return schedule_; }

private:
    void finish(double now);
    std::string body(const std::string& batchId, const std::string& events) const;

    EventQueue& queue_;
    engine::Log& log_;
    EventCollector collector_;
    UploadSchedule schedule_;
    engine::WebRequest request_;
    std::string batchId_;  // of the request on its way; empty when none
    std::size_t batchCount_ = 0;
};

}  // namespace services::sdk
