#pragma once
// A scriptable analytics layer for tests: it records every start and every event handed to it,
// and keeps ("stores") an event only while started, as the real layer does.
#include <string>
#include <vector>

#include "services/sdk/Analytics.h"

namespace services::sdk {

struct RecordedEvent {
    std::string name;
    EventParameters parameters;
    bool stored;  // the layer was started when the event arrived

    friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

class FakeAnalytics : public Analytics {
public:
    // Script: when false, start() refuses.
    bool acceptStart = true;

    bool start(const std::string& apiKey, const AnalyticsOptions& options) override;
    bool isStarted() const override { return started_; }
    void logEvent(const std::string& name, const EventParameters& parameters) override;
    // Stops the layer and forgets what it kept (stored() is empty after it).
    void withdraw() override;
    int withdrawals() const { return withdrawals_; }

    struct StartCall {
        std::string apiKey;
        AnalyticsOptions options;
    };
    const std::vector<StartCall>& startCalls() const { return startCalls_; }
    // Every event handed over, stored or not.
    const std::vector<RecordedEvent>& received() const { return received_; }
    // The events kept.
    std::vector<RecordedEvent> stored() const;
    // Received events named `name`.
    std::vector<RecordedEvent> named(const std::string& name) const;

private:
    bool started_ = false;
    int withdrawals_ = 0;
    std::vector<StartCall> startCalls_;
    std::vector<RecordedEvent> received_;
};

}  // namespace services::sdk
