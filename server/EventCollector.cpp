/*
 * Maps one upload to an HTTP status. The checks run from cheap to costly, and the first that fails
 * decides the answer: no store, body size, content type, then the batch itself, and last the write
 * to the database. Only a batch that passes them all reaches EventStore::store(), whose outcome
 * chooses between the two 200 answers and 503.
 */
#include "server/EventCollector.h"

#include <chrono>

namespace server {

namespace {

Answer refused(int status, std::string note) {
    Answer a;
    a.status = status;
    a.note = std::move(note);
    return a;
}

Answer json(std::string body, std::string note) {
    Answer a;
    a.status = 200;
    a.contentType = "application/json";
    a.body = std::move(body);
    a.note = std::move(note);
    return a;
}

bool isJsonType(std::string_view contentType) {
    // Drops parameters: "application/json; charset=utf-8" becomes "application/json". Without a
    // semicolon find() gives npos and substr() keeps the whole text.
    const std::string_view type = contentType.substr(0, contentType.find(';'));
    return type == "application/json";
}

}  // namespace

Answer collectEvents(EventStore* store, std::string_view contentType, std::string_view body) {
    if (!store) return refused(503, "no events database (--events FILE)");
    if (body.size() > kMaxEventBatchBytes) return refused(413, "body over the cap");
    if (!isJsonType(contentType)) return refused(415, "not application/json");
    std::string why;
    auto batch = readEventBatch(body, why);
    if (!batch) return refused(400, why);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    switch (store->store(*batch, now)) {
        case StoreOutcome::Stored: {
            const std::string count = std::to_string(batch->events.size());
            return json("{\"stored\":" + count + "}", count + " events of batch " + batch->batch + " stored");
        }
        case StoreOutcome::Duplicate:
            return json("{\"stored\":0,\"duplicate\":true}", "batch " + batch->batch + " stored before; dropped");
        case StoreOutcome::Failed: break;
    }
    return refused(503, "not stored: " + store->error());
}

}  // namespace server
