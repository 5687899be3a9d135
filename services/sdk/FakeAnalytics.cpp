/*
 * Two pieces of state drive this double: the started flag, copied into each event as it arrives,
 * and the event list that the queries filter into fresh copies.
 */
#include "services/sdk/FakeAnalytics.h"

namespace services::sdk {

bool FakeAnalytics::start(const std::string& apiKey, const AnalyticsOptions& options) {
    startCalls_.push_back({apiKey, options});
    // A refusal leaves the flag alone, so a refused call after an accepted one still returns true.
    if (acceptStart && !apiKey.empty()) started_ = true;
    return started_;
}

void FakeAnalytics::logEvent(const std::string& name, const EventParameters& parameters) {
    received_.push_back({name, parameters, started_});
}

void FakeAnalytics::withdraw() {
    started_ = false;
    ++withdrawals_;
    for (auto& e : received_) e.stored = false;
}

std::vector<RecordedEvent> FakeAnalytics::stored() const {
    std::vector<RecordedEvent> out;
    for (const auto& e : received_)
        if (e.stored) out.push_back(e);
    return out;
}

std::vector<RecordedEvent> FakeAnalytics::named(const std::string& name) const {
    std::vector<RecordedEvent> out;
    for (const auto& e : received_)
        if (e.name == name) out.push_back(e);
    return out;
}

}  // namespace services::sdk
