#pragma once
// The collector's answer to one upload of analytics events (POST ADN/Events), without sockets:
//   200 {"stored":N}                  the batch is in the events database
//   200 {"stored":0,"duplicate":true} a batch of this id was stored before (a repeat is dropped)
//   400 broken JSON, a missing or unknown field, a value out of bounds (see EventBatch.h)
//   413 a body over kMaxEventBatchBytes; 415 a body that is not application/json
//   503 no events database, or it could not store the batch (the game sends it again later)
// Nothing is stored unless the answer is 200 {"stored":N}.
#include <string_view>

#include "server/EventStore.h"
#include "server/PublisherServer.h"

namespace server {

// `store` null: the server runs without an events database.
Answer collectEvents(EventStore* store, std::string_view contentType, std::string_view body);

}  // namespace server
