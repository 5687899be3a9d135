/*
 * Moves queued events to the collector, one batch at a time. update() is called repeatedly: it
 * finishes a request that is done, then starts the next batch if the schedule is due and events
 * wait. A non-empty batchId_ means a request is under way, and UploadSchedule turns each outcome
 * into the time of the next try.
 */
#include "services/sdk/EventUpload.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "services/sdk/EventQueue.h"
#include "services/sdk/SqliteAnalytics.h"

namespace services::sdk {

void UploadSchedule::soon(double now) {
    // Only ever brings the next try forward, and does nothing during a backoff, so frequent calls
    // cannot hammer a failing collector.
    if (backoff_ == 0) nextAt_ = std::min(nextAt_, now);
}

void UploadSchedule::succeeded(double now, bool moreWaiting) {
    backoff_ = 0;
    nextAt_ = moreWaiting ? now : now + kInterval;
}

void UploadSchedule::failed(double now) {
    // The wait is kInterval after the first failure, then two, four times that and so on up to
    // kLongestBackoff; one success resets it.
    backoff_ = backoff_ == 0 ? kInterval : std::min(backoff_ * 2, kLongestBackoff);
    nextAt_ = now + backoff_;
}

EventUploader::EventUploader(EventQueue& queue, engine::Log& log, EventCollector collector, double now)
    : queue_(queue), log_(log), collector_(std::move(collector)), schedule_(now) {}

bool EventUploader::pending(double now) const {
    return !batchId_.empty() || (schedule_.due(now) && queue_.waiting() > 0);
}

void EventUploader::cancel() {
    request_.cancel();
    request_ = {};
    // The queue still has the batch on record, so unless it is cleared, a later update() sends it
    // again under the same id.
    batchId_.clear();
}

std::string EventUploader::body(const std::string& batchId, const std::string& events) const {
    // `events` is already a JSON list and goes in unquoted; the other values pass through
    // jsonString().
    return "{\"batch\":" + jsonString(batchId) + ",\"bundle\":" + jsonString(collector_.bundle) +
           ",\"platform\":" + jsonString(collector_.platform) + ",\"version\":" + jsonString(collector_.version) +
           ",\"events\":" + events + "}";
}

void EventUploader::update(double now, engine::WebRequests& requests) {
    if (!batchId_.empty()) {
        if (!request_.isDone()) return;
        // Carries on instead of returning, so when more events wait and the schedule is due, the
        // next batch starts in this same call.
        finish(now);
    }
    if (!schedule_.due(now) || queue_.waiting() == 0) return;
    auto batch = queue_.nextBatch(kMaxBatchEvents, kMaxBatchBytes);
    if (!batch) {
        // Nothing left to send (the cap pushed the waiting batch out), or the database failed.
        if (queue_.error().empty()) return schedule_.succeeded(now, false);
        log_.error("Analytics: no batch to upload: " + queue_.error());
        schedule_.failed(now);
        return;
    }
    batchId_ = batch->id;
    batchCount_ = batch->count;
    request_ = requests.start(engine::WebRequestDef{.url = collector_.url,
                                                    .method = engine::WebRequestMethod::Post,
                                                    .body = body(batch->id, batch->events),
                                                    .contentType = "application/json",
                                                    .limits = collector_.limits});
}

void EventUploader::finish(double now) {
    const std::string id = std::exchange(batchId_, {});
    const bool stored =
        request_.result() == engine::WebRequestResult::Completed && request_.status() >= 200 && request_.status() < 300;
    // An upload counts only when the events have also left the queue. If confirm() fails, the
    // batch stays on record and goes again with the same id.
    if (stored && queue_.confirm(id)) {
        schedule_.succeeded(now, queue_.waiting() > 0);
        log_.info("Analytics: " + std::to_string(batchCount_) + " events uploaded");
    } else {
        const std::string why = stored ? "stored there, but not removed here: " + queue_.error()
                                : request_.result() == engine::WebRequestResult::Completed
                                    ? "HTTP " + std::to_string(request_.status())
                                    : request_.errorText();
        // Comes before the log line so that backoff() there is the new wait, not the previous one.
        schedule_.failed(now);
        log_.warning("Analytics: upload of " + std::to_string(batchCount_) + " events failed (" + why +
                     "); next try in " + std::to_string(static_cast<long>(schedule_.backoff())) + " s");
    }
    request_ = {};
}

}  // namespace services::sdk
