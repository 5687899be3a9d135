/*
 * Turns "key = value" text into a checked KivSettings. A file is split into lines by applyFile,
 * each line into key and value by applyLine, and set tests the value before it stores it.
 * loadKivSettings starts from the defaults and sends first one file and then the overrides down
 * this same path, so the last accepted text for a key wins. A refused line changes nothing and
 * does not stop the lines after it.
 */
#include "services/KivSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/LogText.h"
#include "services/KivAdConfiguration.h"

namespace services {

namespace {

// The limit itself is still accepted: 65536 bytes are read, 65537 are skipped.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
// Checked in set and again in urlWithHost, because the URL checks are also called directly.
constexpr std::size_t kMaxValueLength = 2048;

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trim(std::string_view s) {
    // The carriage return matters: files are read in binary mode, so a line ending in CR LF still
    // carries its CR here.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool hasControlOrBlank(std::string_view s) {
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up are not taken for negative
    // numbers and refused as control characters.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

// Case counts: "True" or "yes" gives nullopt, which set reports as a refusal.
std::optional<bool> parseBool(std::string_view v) {
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return std::nullopt;
}

// "scheme://host[/rest]" with a host of letters, digits, ".", "-" and an optional ":port".
bool urlWithHost(std::string_view url, std::string_view scheme) {
    // substr shortens itself on a short text, so a URL shorter than the scheme fails the
    // comparison instead of throwing.
    if (url.size() > kMaxValueLength || url.substr(0, scheme.size()) != scheme) return false;
    std::string_view rest = url.substr(scheme.size());
    if (rest.substr(0, 3) != "://") return false;
    rest.remove_prefix(3);
    // Without a slash, end is npos and the whole rest is the host. For "localhost:80/a" the host
    // is "localhost:80".
    const auto end = rest.find('/');
    const std::string_view host = rest.substr(0, end);
    if (host.empty()) return false;
    // A user name before the host is refused too, since "@" is not in the set.
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':';
        if (!ok) return false;
    }
    // The host is already limited to a few characters; this pass covers the path and query behind
    // it.
    for (char c : url)
        if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
    return !hasControlOrBlank(url);
}

}  // namespace

bool isPrivacyPolicyUrl(std::string_view url) { return urlWithHost(url, "https"); }

// The closing slash is required because callers append a relative path directly to the base.
bool isServicesBaseUrl(std::string_view url) {
    return (urlWithHost(url, "https") || urlWithHost(url, "http")) && !url.empty() && url.back() == '/';
}

// Copies the fixed table into strings of its own, in table order, so that set can replace a page.
std::vector<PrivacyPolicyPage> KivSettings::defaultPrivacyPolicies() {
    std::vector<PrivacyPolicyPage> pages;
    for (const auto& domain : kPublisherDomains)
        pages.push_back({std::string(domain.key), std::string(domain.privacyPolicy)});
    return pages;
}

// Names the same three settings that set stores through its secret helper and that secrets()
// collects; a new secret key belongs in all three places.
bool KivSettings::isSecretKey(std::string_view key) {
    return key == "analyticsKey" || key == "ironSourceAppKey" || key == "vendelGameId";
}

std::vector<std::string> KivSettings::secrets() const {
    std::vector<std::string> out;
    // Empty values are left out, since a search for an empty text would match everything.
    for (const auto* s : {&analyticsKey, &ironSourceAppKey, &vendelGameId})
        if (!s->empty()) out.push_back(*s);
    return out;
}

bool isGameVersion(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '+' || c == '-'))
            return false;
    return true;
}

// Each branch checks the value completely before it assigns, which is what lets a refused setting
// keep its old value. The length test comes before the key is looked at, so it holds for unknown
// keys as well.
bool KivSettings::set(std::string_view key, std::string_view value, engine::Log& log, std::string_view where) {
    const auto refuse = [&](const char* why) {
        log.warning(std::string(where) + ": setting " + engine::escapeForLog(key, 64) + " refused: " + why);
        return false;
    };
    if (value.size() > kMaxValueLength) return refuse("value too long");
    const auto boolean = [&](bool& field) {
        auto b = parseBool(value);
        if (!b) return refuse("not true, false, 1 or 0");
        field = *b;
        return true;
    };
    // An empty value passes and clears the key.
    const auto secret = [&](std::string& field) {
        if (hasControlOrBlank(value)) return refuse("blanks or control characters in the value");
        field = std::string(value);
        return true;
    };

    // Empty is allowed here, but KivUtilities then starts no ad configuration.
    if (key == "gameBundle") {
        if (!value.empty() && !isPackageId(value)) return refuse("not a package id");
        gameBundle = std::string(value);
        return true;
    }
    if (key == "gameVersion") {
        if (!isGameVersion(value)) return refuse("not 1 to 32 of A-Z a-z 0-9 . _ + -");
        gameVersion = std::string(value);
        return true;
    }
    if (key == "domain") {
        if (hasControlOrBlank(value)) return refuse("blanks or control characters in the value");
        domain = std::string(value);
        return true;
    }
    if (key == "baseUrl") {
        if (!isServicesBaseUrl(value)) return refuse("not an http(s) URL ending in /");
        baseUrl = std::string(value);
        return true;
    }
    if (key == "androidTarget") {
        if (value == "GooglePlay") androidTarget = KivAndroidTarget::GooglePlay;
        else if (value == "Amazon") androidTarget = KivAndroidTarget::Amazon;
        else return refuse("not GooglePlay or Amazon");
        return true;
    }
    if (key == "orientation") {
        if (value == "portrait") orientation = KivAppOrientation::portrait;
        else if (value == "landscape") orientation = KivAppOrientation::landscape;
        else return refuse("not portrait or landscape");
        return true;
    }
    if (key == "analyticsKey") return secret(analyticsKey);
    if (key == "ironSourceAppKey") return secret(ironSourceAppKey);
    if (key == "vendelGameId") return secret(vendelGameId);
    if (key == "vendelTestMode") return boolean(vendelTestMode);
    if (key == "enableEditorTesting") return boolean(enableEditorTesting);
    if (key == "developmentRun") return boolean(developmentRun);
    if (key == "diagnosticsLog") return boolean(diagnosticsLog);
    if (key == "childDirected") return boolean(childDirected);
    // "privacyPolicy.KivKids" leaves the domain key "KivKids"; the bare prefix leaves nothing and
    // is refused.
    if (constexpr std::string_view prefix = "privacyPolicy."; key.substr(0, prefix.size()) == prefix) {
        const std::string_view domainKey = key.substr(prefix.size());
        if (domainKey.empty() || hasControlOrBlank(domainKey)) return refuse("no domain key");
        if (!value.empty() && !isPrivacyPolicyUrl(value)) return refuse("not an https URL");
        // Replacing the entry in place keeps one page per key, which matters because readers stop
        // at the first match.
        for (auto& page : privacyPolicies)
            if (page.domainKey == domainKey) {
                page.url = std::string(value);
                return true;
            }
        privacyPolicies.push_back({std::string(domainKey), std::string(value)});
        return true;
    }
    return refuse("unknown key");
}

bool KivSettings::applyLine(std::string_view line, engine::Log& log, std::string_view where) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return true;
    // Only the first "=" separates, so a value may hold more of them.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        log.warning(std::string(where) + ": line without '=' skipped");
        return false;
    }
    // A comment may follow a value that holds no '#'.
    std::string_view value = line.substr(eq + 1);
    // The blank before "#" is needed: "1.0.0 # note" becomes "1.0.0", while a URL containing
    // "/#top" stays whole.
    if (auto hash = value.find(" #"); hash != std::string_view::npos) value = value.substr(0, hash);
    return set(trim(line.substr(0, eq)), trim(value), log, where);
}

bool KivSettings::applyFile(const std::filesystem::path& file, engine::Log& log) {
    std::error_code ec;
    // With the error code this call does not throw, and a failed check counts as a missing file.
    if (!std::filesystem::exists(file, ec)) return false;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        log.warning("Settings file " + file.filename().string() + " skipped: unreadable or larger than 64 KiB");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.warning("Settings file " + file.filename().string() + " skipped: cannot be opened");
        return false;
    }
    std::string line;
    int number = 0;
    // The result of applyLine is dropped on purpose: true from applyFile means the file was read,
    // not that every line was accepted.
    while (std::getline(in, line)) {
        ++number;
        applyLine(line, log, file.filename().string() + ":" + std::to_string(number));
    }
    return true;
}

std::filesystem::path defaultKivSettingsFile(const std::filesystem::path& dataDir) {
    return dataDir / "services.settings";
}

KivSettings loadKivSettings(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                            const std::vector<std::string>& overrides, engine::Log& log) {
    KivSettings settings;
    // A named file replaces the data folder's file rather than adding to it. applyFile is silent
    // about a missing file, so the warning for a named one is given here; a missing default file
    // stays unmentioned.
    if (!file.empty()) {
        if (!settings.applyFile(file, log)) log.warning("Settings file " + file.filename().string() + " not read");
    } else if (!dataDir.empty()) {
        settings.applyFile(defaultKivSettingsFile(dataDir), log);
    }
    for (const auto& o : overrides) settings.applyLine(o, log, "command line");
    return settings;
}

}  // namespace services
