#pragma once
// A scriptable vendor ads SDK layer for tests: the test sets which placements are ready and
// delivers show results (any result, in any order, or none); every operation is recorded.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "services/sdk/VendelAdsSdk.h"

namespace services::sdk {

class FakeVendelAdsSdk : public VendelAdsSdk {
public:
    // ---- the script ----
    std::map<std::string, bool> ready;  // placement -> ready (absent: not ready)

    // ---- what was asked ----
    struct MetaData {
        std::string category, key, value;
        friend bool operator==(const MetaData&, const MetaData&) = default;
    };
    std::vector<MetaData> metaData;
    struct Initialize {
        std::string gameId;
        bool testMode;
    };
    std::vector<Initialize> initializeCalls;
    std::map<std::string, int> readyQueries;  // placement -> isReady calls
    struct Show {
        std::string placementId;
        bool withCallback;
    };
    std::vector<Show> shows;

    void setMetaData(const std::string& category, const std::string& key, const std::string& value) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) override;
    void show(const std::string& placementId, ResultCallback onResult) override;
    void show(const std::string& placementId) override;

    // Delivers `result` to the oldest show still waiting for one. False when none waits.
    bool deliverResult(ShowResult result);
    std::size_t pendingResults() const { return pending_.size(); }
    int checks() const;  // isReady calls of every placement

private:
    std::deque<ResultCallback> pending_;
};

}  // namespace services::sdk
