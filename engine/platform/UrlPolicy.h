#pragma once
// Which URLs the platform hands to the system: only store pages ("market", "amzn") and web
// pages over "https". Anything else (file:, javascript:, intent:, a bare path, a URL with
// spaces or control characters) is refused, so a URL from outside cannot start an arbitrary
// handler on the player's device.
#include <string>
#include <string_view>

namespace engine {

// The lower-cased scheme of `url` ("https" for "HTTPS://a"), or empty when it has none.
std::string_view urlScheme(std::string_view url, char (&buffer)[16]);

// True when `url` has one of the schemes "market", "amzn", "https", something after the
// colon, and no whitespace or control characters.
bool isOpenableURL(std::string_view url);

// The warning a platform logs for a URL isOpenableURL refuses (the URL escaped for one line).
std::string refusedURLLine(std::string_view url);

}  // namespace engine
