/*
 * Operations are stored as plain records, readiness is answered from the test's map, and callbacks
 * wait in a first-in, first-out queue until the test delivers a result.
 */
#include "services/sdk/FakeVendelAdsSdk.h"

namespace services::sdk {

void FakeVendelAdsSdk::setMetaData(const std::string& category, const std::string& key, const std::string& value) {
    metaData.push_back({category, key, value});
}

void FakeVendelAdsSdk::initialize(const std::string& gameId, bool testMode) {
    initializeCalls.push_back({gameId, testMode});
}

bool FakeVendelAdsSdk::isReady(const std::string& placementId) {
    ++readyQueries[placementId];
    // Looked up with find, since indexing would add the unknown placement to the test's script.
    auto it = ready.find(placementId);
    return it != ready.end() && it->second;
}

void FakeVendelAdsSdk::show(const std::string& placementId, ResultCallback onResult) {
    shows.push_back({placementId, true});
    pending_.push_back(std::move(onResult));
}

void FakeVendelAdsSdk::show(const std::string& placementId) { shows.push_back({placementId, false}); }

bool FakeVendelAdsSdk::deliverResult(ShowResult result) {
    if (pending_.empty()) return false;
    auto callback = std::move(pending_.front());
    // Removed before it is called, so a callback that shows again queues behind the rest and
    // pendingResults() no longer counts it.
    pending_.pop_front();
    if (callback) callback(result);
    return true;
}

int FakeVendelAdsSdk::checks() const {
    int n = 0;
    for (const auto& [placement, count] : readyQueries) n += count;
    return n;
}

}  // namespace services::sdk
