// Feeds any bytes to the publisher settings reader as a settings file, line by line as the
// file reader does. Beyond the sanitizers' findings, settings that break their promises, a log
// line that is not one printable line, or a secret value in the log stop the run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "fuzz/FuzzChecks.h"
#include "services/KivAdConfiguration.h"
#include "services/KivSettings.h"

using fuzz::printable;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace services;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Log log;
    log.setEcho(false, false);
    KivSettings s;
    int number = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        s.applyLine(text.substr(pos, end - pos), log, "fuzz:" + std::to_string(++number));
        pos = end + 1;
    }

    require(s.gameBundle.empty() || isPackageId(s.gameBundle));
    require(isServicesBaseUrl(s.baseUrl));
    for (const auto& page : s.privacyPolicies) require(page.url.empty() || isPrivacyPolicyUrl(page.url));
    // The keys as written, which the reader may log (a secret's value never).
    std::string keys;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        keys.append(line.substr(0, line.find('='))).push_back('\n');
        pos = end + 1;
    }
    for (const auto& line : log.lines()) {
        require(printable(line.text) && line.text.size() < 400);
        // A secret holding a character no message of the reader has, and found in no key, can
        // only reach the log through its value.
        for (const std::string& secret : s.secrets())
            if (secret.find_first_of("!$%&*;@^|~") != std::string::npos && keys.find(secret) == std::string::npos)
                require(line.text.find(secret) == std::string::npos);
    }
    return 0;
}
