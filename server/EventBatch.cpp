/*
 * Turns the raw body of an upload into an EventBatch, or refuses it whole with a reason in `why`.
 * Cheap checks come first: the size, then a scan of the nesting depth, and only then the JSON
 * parse, so the parser never sees a body that is too big or too deep. The parsed tree is then
 * checked field by field, with exact key sets, and a value is copied only after its check has
 * passed. The helpers keep no state between calls.
 */
#include "server/EventBatch.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "server/PublisherServer.h"

namespace server {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kEarliestTime = 946684800;  // 2000-01-01
constexpr double kLatestTime = 4102444800;   // 2100-01-01
constexpr int kMaxDepth = 4;                 // batch, events, event, params

bool isTokenChar(char c, std::string_view extra) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
}

// `max` counts bytes, which equal characters here since only ASCII passes.
bool isToken(std::string_view text, std::size_t max, std::string_view extra) {
    if (text.empty() || text.size() > max) return false;
    for (char c : text)
        if (!isTokenChar(c, extra)) return false;
    return true;
}

bool isBatchId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Deeper than a batch can be: refused before the parser builds anything of it.
bool nestsTooDeep(std::string_view body) {
    // Brackets inside strings do not count, so the scan has to follow quotes as well. A valid
    // batch reaches exactly 4 at the params object: batch object 1, events list 2, event object 3,
    // params 4; a list used as a parameter value would make 5 and is refused.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Jumps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// The object's keys are exactly `keys`.
bool hasExactly(const Json& object, std::initializer_list<const char*> keys) {
    // Equal counts plus every listed key present leave no room for an unknown key; this holds as
    // long as `keys` has no repeats.
    if (!object.is_object() || object.size() != keys.size()) return false;
    for (const char* key : keys)
        if (!object.contains(key)) return false;
    return true;
}

std::optional<std::string> token(const Json& value, std::size_t max, std::string_view extra) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (!isToken(text, max, extra)) return std::nullopt;
    return text;
}

std::optional<CollectedEvent> readEvent(const Json& e, std::size_t index, std::string& why) {
    const std::string at = "event " + std::to_string(index) + ": ";
    if (!hasExactly(e, {"time", "name", "params"})) {
        why = at + "needs exactly time, name and params";
        return std::nullopt;
    }
    CollectedEvent event;
    const Json& time = e["time"];
    // The type test must come first: get<double>() on a value of another type, such as a string,
    // throws.
    if (!time.is_number() || !std::isfinite(time.get<double>()) || time.get<double>() < kEarliestTime ||
        time.get<double>() > kLatestTime) {
        why = at + "time is not seconds since 1970 between 2000 and 2100";
        return std::nullopt;
    }
    event.time = time.get<double>();
    if (!e["name"].is_string() || !isEventName(e["name"].get_ref<const std::string&>())) {
        why = at + "name is not 1 to 64 of A-Z a-z 0-9 _ . -";
        return std::nullopt;
    }
    event.name = e["name"].get<std::string>();
    const Json& params = e["params"];
    if (!params.is_object() || params.size() > kMaxEventParameters) {
        why = at + "params is not an object of at most 16 entries";
        return std::nullopt;
    }
    for (const auto& [key, value] : params.items()) {
        if (!isEventName(key)) {
            why = at + "a parameter name is not 1 to 64 of A-Z a-z 0-9 _ . -";
            return std::nullopt;
        }
        if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxEventValueBytes) {
            // The key passed the name check above, so it is plain text and can be quoted in `why`.
            why = at + "parameter " + key + " is not a string of at most 256 bytes";
            return std::nullopt;
        }
    }
    // ordered_json keeps the order the game sent, and dump() without an indent writes it
    // compactly. dump() throws on text that is not UTF-8, but the parser has already refused such
    // a body.
    event.params = params.dump();
    return event;
}

}  // namespace

bool isEventName(std::string_view text) { return isToken(text, kMaxEventNameLength, "_.-"); }

std::optional<EventBatch> readEventBatch(std::string_view body, std::string& why) {
    if (body.size() > kMaxEventBatchBytes) {
        why = "body over " + std::to_string(kMaxEventBatchBytes) + " bytes";
        return std::nullopt;
    }
    if (nestsTooDeep(body)) {
        why = "nested deeper than a batch";
        return std::nullopt;
    }
    // Without exceptions a syntax error comes back as a discarded value, which the next test
    // catches.
    const Json json = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        why = "not JSON (or not UTF-8)";
        return std::nullopt;
    }
    if (!hasExactly(json, {"batch", "bundle", "platform", "version", "events"})) {
        why = "needs exactly batch, bundle, platform, version and events";
        return std::nullopt;
    }
    EventBatch batch;
    if (!json["batch"].is_string() || !isBatchId(json["batch"].get_ref<const std::string&>())) {
        why = "batch is not 32 lowercase hex digits";
        return std::nullopt;
    }
    batch.batch = json["batch"].get<std::string>();
    if (!json["bundle"].is_string() || !isPackageId(json["bundle"].get_ref<const std::string&>())) {
        why = "bundle is not a package id";
        return std::nullopt;
    }
    batch.bundle = json["bundle"].get<std::string>();
    auto platform = token(json["platform"], 32, "_.-");
    auto version = token(json["version"], 32, "_.+-");
    if (!platform || !version) {
        why = "platform or version is not a short plain text";
        return std::nullopt;
    }
    batch.platform = *platform;
    batch.version = *version;
    const Json& events = json["events"];
    if (!events.is_array() || events.empty() || events.size() > kMaxEventsPerBatch) {
        why = "events is not a list of 1 to 100 events";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto event = readEvent(events[i], i, why);
        // One bad event refuses the whole batch; readEvent() has already put its index, counted
        // from 0, into `why`.
        if (!event) return std::nullopt;
        batch.events.push_back(std::move(*event));
    }
    return batch;
}

}  // namespace server
