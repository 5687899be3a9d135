#pragma once
// One upload of analytics events from a game, as the collector (POST ADN/Events) takes it:
//
//   {"batch":    "0f3c...",              32 lowercase hex digits, chosen by the game per batch
//    "bundle":   "com.kiv.cupcakemaker", the game's package id
//    "platform": "Android",              [A-Za-z0-9_.-]{1,32}
//    "version":  "1.0.0",                [A-Za-z0-9_.+-]{1,32}
//    "events": [ {"time": 1766650000.25,             seconds since 1970 UTC, 2000 to 2100
//                 "name": "Screen_MainMenu",         [A-Za-z0-9_.-]{1,64}
//                 "params": {"Banner": "Shown"}},    at most 16; names as event names,
//                ... ] }                             values strings of at most 256 bytes
//
// 1 to 100 events. Every field is required and no other is allowed; the body is UTF-8 JSON of
// at most kMaxEventBatchBytes. Nothing else identifies the device or the player.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

inline constexpr std::size_t kMaxEventBatchBytes = 256 * 1024;
inline constexpr std::size_t kMaxEventsPerBatch = 100;
inline constexpr std::size_t kMaxEventNameLength = 64;
inline constexpr std::size_t kMaxEventParameters = 16;
inline constexpr std::size_t kMaxEventValueBytes = 256;

struct CollectedEvent {
    double time = 0;
    std::string name;
    std::string params;  // the parameters as a compact JSON object, in the order sent
};

struct EventBatch {
    std::string batch;
    std::string bundle;
    std::string platform;
    std::string version;
    std::vector<CollectedEvent> events;
};

// The batch in `body`, or nullopt with `why` saying what was refused (for the log and the
// answer).
std::optional<EventBatch> readEventBatch(std::string_view body, std::string& why);

// [A-Za-z0-9_.-]{1,64}: an event or parameter name.
bool isEventName(std::string_view text);

}  // namespace server
