// Feeds any bytes to the configuration reader as a server answer. Beyond the sanitizers'
// findings, a result that breaks the reader's promises stops the run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/net/WebRequest.h"
#include "fuzz/FuzzChecks.h"
#include "services/KivAdConfiguration.h"

using fuzz::require;

// Reads the bytes as one answer, then checks fields of the result against each other, so a
// contradiction between them aborts even when no memory was misused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace services;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const KivAdConfiguration c = readAdConfiguration(text);

    require(c.startAdNetwork == (c.end == KivAdConfigurationEnd::Complete));
    require(c.endDetail.empty() == (c.end == KivAdConfigurationEnd::Complete));
    // This line and the next form a chain: INTERSTITIALRATE, interstitialPriority and
    // videoPriority must all test true or all test false.
    require(!c.INTERSTITIALRATE == !c.interstitialPriority);
    require(!c.interstitialPriority == !c.videoPriority);
    // With `fromNode` unset, the network list must equal the default template exactly.
    if (c.interstitialPriority && !c.interstitialPriority->fromNode)
        require(c.interstitialPriority->networks == defaultPriorityTemplate());
    // The rule runs one way: the game may be absent although all three conditions hold.
    require(!c.crossPromoGame || (c.local_isConsistent && c.fetchedGameCrossPromoAdType && c.showCrossPromo));
    if (c.crossPromoGame) {
        const KivCrossPromoGameConfig& g = *c.crossPromoGame;
        require(g.Bundle.empty() || isPackageId(g.Bundle));
        require(g.ImageURL.empty() || engine::isPlainFileName(g.ImageURL));
        require(g.videoName.empty() || engine::isPlainFileName(g.videoName));
        require(g.ImageURL.find('/') == std::string::npos && g.videoName.find('/') == std::string::npos);
    }
    for (const std::string& line : c.rejected) require(line.find('\n') == std::string::npos && line.size() < 300);
    return 0;
}
