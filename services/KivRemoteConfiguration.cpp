// The remote ad configuration of KivUtilities: the request at start-up, its answer applied node
// by node, and the fallback that starts the ad networks after 6 s when no usable answer came.
// Both routines run once, started together; ADNETWORKSTARTED is all they share.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LogText.h"
#include "engine/net/WebRequests.h"
#include "services/Kiv.h"
#include "services/KivConstants.h"
#include "services/KivUtilities.h"

namespace services {

namespace {

// The answer as the diagnostics log shows it: a long answer (an error page, say) is cut, so
// the on-screen log stays readable.
std::string answerForLog(std::string_view text) {
    std::string shown = engine::escapeForLog(text, KivUtilities::kLoggedAnswerLength);
    // The size is that of the raw answer, not of the escaped text; an answer of exactly
    // kLoggedAnswerLength bytes gets no suffix.
    if (text.size() > KivUtilities::kLoggedAnswerLength) shown += " (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace

// Runs up to co_await at start-up and resumes when the request has ended, so everything after that
// line works on the finished answer.
engine::Routine KivUtilities::SelectAdNetwork() {
    // There is no default case: with another target, platform keeps the value it had. The switch
    // must precede the form, which takes platform's value.
    switch (androidTarget) {
        case AndroidTarget::GooglePlay: platform = "Android"; break;
        case AndroidTarget::Amazon: platform = "Amazon"; break;
    }
    std::vector<engine::FormField> form = {{"bundle", gameBundle}, {"platform", platform}, {"domain", domain}};
    const std::string url = baseUrl + std::string(kSeladnPath);
    Kiv::Log("URL = " + url);
    engine::WebRequest answer =
        engine().get<engine::WebRequests>().post(url, std::move(form), engine::kConfigurationLimits);
    co_await answer;

    // A request that did not complete is logged but does not end the routine: its text still goes
    // through the reader, whose end value decides what is applied.
    if (answer.result() != engine::WebRequestResult::Completed)
        Kiv::Log(std::string("Configuration request ended ") + engine::toString(answer.result()) + ": " +
                 engine::escapeForLog(answer.errorText()));
    const std::string_view text = answer.text();
    Kiv::Log("Xml Text = " + answerForLog(text));
    ApplyAdConfiguration(readAdConfiguration(text));
}

engine::Routine KivUtilities::StartAdNetworkAfterDelay() {
    co_await engine::waitSeconds(kFallbackSeconds);
    // The flag is read after the wait, not before it: if an answer has started the networks at 2
    // s, this check at 6 s finds the flag set and does nothing.
    if (!ADNETWORKSTARTED) StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION");
}

// Copies the parsed answer into the members. An optional the answer left unset keeps its member's
// present value, and an answer that ended early is still applied as far as it was read.
void KivUtilities::ApplyAdConfiguration(const KivAdConfiguration& c) {
    using End = KivAdConfigurationEnd;
    if (c.end == End::EmptyText) return;  // the fallback starts the networks
    if (c.end == End::MalformedXml) {
        Kiv::Log("Configuration not applied: " + c.endDetail);
        return;
    }
    for (const auto& line : c.rejected) Kiv::Log("Configuration: " + line);

    if (c.ADMOBTESTIDS) {
        ADMOBTESTIDS = *c.ADMOBTESTIDS;
        Kiv::Log("ADMOB TEST IDs ---");
        for (const auto& id : *ADMOBTESTIDS) Kiv::Log(engine::escapeForLog(id, 80));
    }
    if (c.bannerPriorityPattern) {
        for (const auto& item : *c.bannerPriorityPattern) {
            // An item that names no known network, a network without banners or one without an
            // adapter leaves BANNERNETWORK as it was.
            if (const KivAdNetworkRow* row = findAdNetwork(item); row && row->servesBanners)
                if (auto* adapter = adNetwork(row->id)) BANNERNETWORK = adapter;
            if (BANNERNETWORK) {
                Kiv::Log("BANNER PRIORITY ---");
                Kiv::Log(BANNERNETWORK->typeName());
            }
        }
    }
    if (c.INTERSTITIALRATE) INTERSTITIALRATE = *c.INTERSTITIALRATE;

    // One row per ad kind, so both go through the same loop. The members are references: writing
    // to list changes the KivUtilities member itself, and pattern points into c, so a row must not
    // outlive this call.
    struct Kind {
        const std::optional<KivPriorityPattern>& pattern;
        std::optional<AdNetworkList>& list;
        const std::string& fetchedParameter;
        const char* fetchedLine;
        const std::string& defaultParameter;
        const char* defaultLine;
    };
    const Kind kinds[] = {
        {c.interstitialPriority, interstitialImplementsPrioritized, KivConstants::INTERSTITIALPRIORITYFETCHED,
         "LIVE INTERSTITIAL PRIORITIES ARE ---", KivConstants::DEFAULTINTERSTITIALTEMPLATEDLOADED,
         "Default Interstitial Template Loaded"},
        {c.videoPriority, videoAdImplementsPrioritized, KivConstants::REWARDEDVIDEOPRIORITYFETCHED,
         "LIVE VIDEO PRIORITIES ---", KivConstants::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED,
         "Default Video Ad Template Loaded"},
    };
    for (const Kind& kind : kinds) {
        // A list already set (by the fallback's start) stays as it is.
        if (!kind.pattern || kind.list) continue;
        // The pattern did not come from a node, so the built-in template fills the list and the
        // event carries an empty value.
        if (!kind.pattern->fromNode) {
            fillDefaultTemplate(kind.list);
            LogEvent(KivConstants::KivADNETWORK, kind.defaultParameter, "");
            Kiv::Log(kind.defaultLine);
            continue;
        }
        // The list is created before it is filled, so it counts as set even if no adapter is
        // appended.
        kind.list.emplace();
        appendAdapters(*kind.list, kind.pattern->networks);
        // The event's value is the pattern's items as the node wrote them, comma-separated.
        LogEvent(KivConstants::KivADNETWORK, kind.fetchedParameter, kind.pattern->text);
        Kiv::Log(kind.fetchedLine);
        for (const auto& adapter : *kind.list)
            if (adapter) Kiv::Log(adapter->typeName());
    }

    // These two come before the game because FetchImages below is passed both members.
    if (c.local_isConsistent) local_isConsistent = *c.local_isConsistent;
    if (c.fetchedGameCrossPromoAdType) fetchedGameCrossPromoAdType = *c.fetchedGameCrossPromoAdType;
    if (c.crossPromoGame) {
        CrossPromoGame game;
        game.Name = c.crossPromoGame->Name;
        game.Bundle = c.crossPromoGame->Bundle;
        game.appID = c.crossPromoGame->appID;
        game.ImageURL = c.crossPromoGame->ImageURL;
        game.videoName = c.crossPromoGame->videoName;
        // Replaces the whole list, so Games holds exactly this one entry afterwards.
        Games = std::vector<CrossPromoGame>{std::move(game)};
        FetchImages(fetchedGameCrossPromoAdType, local_isConsistent);
    }

    // What was applied above stays, but the networks are not started here; that is left to
    // StartAdNetworkAfterDelay.
    if (!c.startAdNetwork) {
        Kiv::Log(std::string("Configuration ends early (") + toString(c.end) + "): " + c.endDetail);
        return;
    }
    StartAdNetwork("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH");
}

}  // namespace services
