/*
 * Builds a running services engine for the ad tests and offers helpers to read back what it did.
 * The constructor of AdServices fixes the order: SDK layers first, then the stored consent, then
 * the load whose hook adds and configures both adapters, then the start-up seconds. A test scripts
 * the layers through the raw pointers, calls start(), and checks the analytics events, the
 * diagnostics lines or the adapter queues. The engine member owns the scene, so the pointers are
 * only good while the AdServices object lives.
 */
#pragma once
// Services with the two real ad adapters over the scriptable fake SDK layers (or the in-game
// layers), consent stored, start-up run.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KivServicesFixture.h"
#include "engine/media/AudioMixer.h"
#include "services/KivIronSourceImplementation.h"
#include "services/KivVendelAdsImplementation.h"
#include "services/sdk/FakeMediationSdk.h"
#include "services/sdk/FakeVendelAdsSdk.h"
#include "services/sdk/InGameAds.h"

namespace adtest {

inline constexpr const char* kIronKey = "iron-app-key-7f3a";
inline constexpr const char* kVendelId = "vendel-game-id-91c2";

struct AdSetup {
    bool fakes = true;           // false: the in-game layers
    int consent = 1;             // stored "USERCONSENT"
    bool childDirected = false;  // the game's flag (a child-directed game never allows personalised ads)
    bool vendelTestMode = false;
    services::sdk::BannerPosition bannerPosition = services::sdk::BannerPosition::Bottom;
    services::sdk::InGameAdsSettings inGame{};  // for the in-game layers
};

struct AdServices {
    kivtest::ServicesEngine s;
    // Both SDK pointers stay null when AdSetup::fakes is false, so only tests on the fakes may use
    // them.
    services::sdk::FakeMediationSdk* mediation = nullptr;
    services::sdk::FakeVendelAdsSdk* vendelSdk = nullptr;
    services::KivUtilities* kiv = nullptr;
    services::KivIronSourceImplementation* iron = nullptr;
    services::KivVendelAdsImplementation* vendel = nullptr;

    explicit AdServices(AdSetup setup = {}) {
        if (setup.fakes) {
            // The installer takes over the fake and returns a reference to the installed layer.
            // The cast gets the fake's own type back, so that a test can script it.
            mediation = static_cast<services::sdk::FakeMediationSdk*>(
                &services::sdk::installMediationSdk(std::make_unique<services::sdk::FakeMediationSdk>()));
            vendelSdk = static_cast<services::sdk::FakeVendelAdsSdk*>(
                &services::sdk::installVendelAdsSdk(std::make_unique<services::sdk::FakeVendelAdsSdk>()));
        } else {
            services::sdk::installInGameAds(s.engine, setup.inGame);
        }
        // Stored ahead of the load, so that the services find the answer from their first step on.
        s.engine.prefs().set("USERCONSENT", setup.consent);
        // The standard adapters are switched off because the hook adds its own two, with the
        // test's keys already set before start-up runs.
        kiv = &s.load({.withAdapters = false, .configure = [setup](services::KivUtilities& k) {
                           k.childDirected = setup.childDirected;
                           auto& i = k.object().addComponent<services::KivIronSourceImplementation>();
                           i.appKeyAndroid = kIronKey;
                           i.bannerPosition = setup.bannerPosition;
                           auto& v = k.object().addComponent<services::KivVendelAdsImplementation>();
                           v.ANDROIDID = kVendelId;
                           v.TEST_MODE = setup.vendelTestMode;
                       }});
        s.engine.runSeconds(1.1);  // the start-up routine
        iron = kiv->object().getComponent<services::KivIronSourceImplementation>();
        vendel = kiv->object().getComponent<services::KivVendelAdsImplementation>();
    }

    // Left to the test, which can first script the fakes or apply a configuration.
    void start() { kiv->StartAdNetwork("started by the test"); }

    // (name, parameter, value) of the analytics events named `name`, in order.
    std::vector<std::string> events(const std::string& name) const {
        std::vector<std::string> out;
        // Only the first parameter is kept, as "name/value"; an event without parameters gives an
        // empty string, so the count still matches.
        for (const auto& e : s.analytics->named(name))
            out.push_back(e.parameters.empty() ? "" : e.parameters[0].first + "/" + e.parameters[0].second);
        return out;
    }
    // The diagnostics lines written so far.
    std::vector<std::string> kivLines() {
        std::vector<std::string> out;
        const std::string head = "<color=yellow>KivINFO - \"", tail = "\"</color>";
        // Lines without the head are skipped; from the others the head and the closing markup are
        // cut, leaving the bare message.
        for (const auto& line : s.engine.log().lines())
            if (line.text.starts_with(head))
                out.push_back(line.text.substr(head.size(), line.text.size() - head.size() - tail.size()));
        return out;
    }
    bool logged(const std::string& kivLine) {
        auto lines = kivLines();
        // The whole message must match, not a part of it.
        return std::find(lines.begin(), lines.end(), kivLine) != lines.end();
    }
    // No line of the engine log holds either key.
    bool keysNeverLogged() {
        for (const auto& line : s.engine.log().lines())
            if (line.text.find(kIronKey) != std::string::npos || line.text.find(kVendelId) != std::string::npos)
                return false;
        return true;
    }
    bool audioPaused() { return s.engine.get<engine::AudioMixer>().paused(); }
    std::vector<services::BasicAdNetwork*> queue(const services::KivUtilities::AdNetworkQueue& q) const {
        std::vector<services::BasicAdNetwork*> out;
        // Order and repeats are kept, so a test can compare the result with the expected priority
        // list.
        for (const auto& r : q) out.push_back(r.get());
        return out;
    }
};

}  // namespace adtest
