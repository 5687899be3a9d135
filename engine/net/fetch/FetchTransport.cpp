// The HTTP transport of the browser build: the browser's own fetch() behind HttpTransport, so the
// web requests keep every rule of theirs (size cap counted as bytes arrive, temporary files
// renamed only when complete) and only the moving of bytes changes.
//
// A transfer is a fetch() with an AbortController on the page's side. Its answer is read as a
// stream into a queue there; perform(), once a frame, takes what has arrived into the sink, so
// nothing waits and the sink runs on the main thread as with libcurl. The limits are the same:
// a connect time-out (to the answer's head, which is what fetch() lets a page see), a total
// time-out, the low-speed abort and the declared-length cap. What the browser decides for
// itself stays its own: the proxy, and the number of redirects followed (up to 20 there; only
// http and https either way). Without followRedirects a redirect is not followed and the
// request fails, the browser showing a page no status of the answer.
#include <emscripten.h>

#include <map>
#include <memory>

#include "engine/net/HttpTransport.h"

namespace {

// The page's side, kept in Module.cupcakeFetches by id. States: 0 running, 1 completed,
// 2 too large, 3 timed out, 4 failed.
// The bodies are JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(int, cupcake_fetch_start,
      (const char* url, int post, const char* body, double connectMs, double totalMs, double lowBytes,
       double lowSeconds, double maxBytes, int follow),
      {
          const fetches = Module.cupcakeFetches = Module.cupcakeFetches || {next : 1};
          const id = fetches.next++;
          const controller = new AbortController();
          const f = fetches[id] = {chunks : [], state : 0, status : 0, error : "", controller : controller, timers : []};
          const stop = (state, error) => {
              if (f.state != 0) return;
              f.state = state;
              f.error = error;
              f.timers.forEach(t => clearTimeout(t));
              controller.abort();
          };
          f.stop = stop;
          if (totalMs > 0) f.timers.push(setTimeout(() => stop(3, "the transfer took too long"), totalMs));
          if (connectMs > 0) f.head = setTimeout(() => stop(3, "no answer in time"), connectMs);
          const init = {
              method : post ? "POST" : "GET",
              signal : controller.signal,
              redirect : follow ? "follow" : "manual",
              credentials : "omit",
              cache : "no-store"
          };
          if (post) {
              init.body = UTF8ToString(body);
              init.headers = {"Content-Type" : "application/x-www-form-urlencoded"};
          }
          fetch(UTF8ToString(url), init)
              .then(async response => {
                  clearTimeout(f.head);
                  if (response.type == "opaqueredirect") return stop(4, "the answer is a redirect, which is not followed");
                  f.status = response.status;
                  const declared = Number(response.headers.get("Content-Length"));
                  if (declared > maxBytes) return stop(2, "the answer declares " + declared + " bytes");
                  let arrived = 0;
                  if (lowBytes > 0 && lowSeconds > 0) {
                      let before = 0;
                      const watch = setInterval(() => {
                          if (f.state != 0) return clearInterval(watch);
                          if (arrived - before < lowBytes * lowSeconds) stop(3, "the answer came too slowly");
                          before = arrived;
                      }, lowSeconds * 1000);
                      f.timers.push(watch);
                  }
                  const reader = response.body.getReader();
                  for (;;) {
                      const piece = await reader.read();
                      if (f.state != 0) return;
                      if (piece.done) break;
                      arrived += piece.value.length;
                      f.chunks.push(piece.value);
                  }
                  f.timers.forEach(t => clearTimeout(t));
                  f.state = 1;
              })
              .catch(error => stop(4, String(error && error.message || error)));
          return id;
      });

// Moves up to `capacity` bytes that have arrived into `buffer`; returns how many.
EM_JS(int, cupcake_fetch_take, (int id, char* buffer, int capacity), {
    const f = Module.cupcakeFetches[id];
    let taken = 0;
    while (f && f.chunks.length && taken < capacity) {
        const chunk = f.chunks[0];
        const n = Math.min(chunk.length, capacity - taken);
        HEAPU8.set(chunk.subarray(0, n), buffer + taken);
        taken += n;
        if (n == chunk.length) f.chunks.shift(); else f.chunks[0] = chunk.subarray(n);
    }
    return taken;
});

// The transfer's state once every byte was taken (0 while it runs or bytes wait), its status
// and why it ended (`error`, `errorSize` bytes with the ending zero).
EM_JS(int, cupcake_fetch_state, (int id, int* status, char* error, int errorSize), {
    const f = Module.cupcakeFetches[id];
    if (!f) return 4;
    if (f.state == 0 || (f.state == 1 && f.chunks.length)) return 0;
    HEAP32[status >> 2] = f.status;
    stringToUTF8(f.error, error, errorSize);
    return f.state;
});

EM_JS(void, cupcake_fetch_end, (int id), {
    const f = Module.cupcakeFetches[id];
    if (!f) return;
    f.stop(4, "ended");
    delete Module.cupcakeFetches[id];
});
// clang-format on

class FetchTransport final : public engine::HttpTransport {
public:
    ~FetchTransport() override {
        for (const auto& [id, transfer] : transfers_) cupcake_fetch_end(id);
    }

    void* start(const engine::HttpTransferSettings& s, engine::HttpSink sink, void* user, std::string&) override {
        const int id = cupcake_fetch_start(
            s.url.c_str(), s.post, s.postBody.c_str(), static_cast<double>(s.connectTimeoutMs),
            static_cast<double>(s.totalTimeoutMs), static_cast<double>(s.lowSpeedBytesPerSecond),
            static_cast<double>(s.lowSpeedSeconds), static_cast<double>(s.maxBytes), s.followRedirects);
        auto transfer = std::make_unique<Transfer>(Transfer{.id = id, .sink = sink, .user = user});
        void* handle = transfer.get();
        transfers_[id] = std::move(transfer);
        return handle;
    }

    void perform(std::vector<engine::HttpFinished>& finished) override {
        for (auto& [id, transfer] : transfers_) {
            if (transfer->done) continue;
            char piece[64 * 1024];
            while (const int n = cupcake_fetch_take(id, piece, sizeof piece)) {
                if (transfer->sink(piece, static_cast<std::size_t>(n), transfer->user) < static_cast<std::size_t>(n)) {
                    transfer->done = true;
                    finished.push_back({.transfer = transfer.get(),
                                        .outcome = engine::HttpOutcome::Failed,
                                        .error = "the answer was not taken"});
                    break;
                }
            }
            if (transfer->done) continue;
            int status = 0;
            char error[256] = "";
            const int state = cupcake_fetch_state(id, &status, error, sizeof error);
            if (state == 0) continue;
            transfer->done = true;
            const engine::HttpOutcome outcome = state == 1   ? engine::HttpOutcome::Completed
                                                : state == 2 ? engine::HttpOutcome::TooLarge
                                                : state == 3 ? engine::HttpOutcome::TimedOut
                                                             : engine::HttpOutcome::Failed;
            finished.push_back({.transfer = transfer.get(),
                                .outcome = outcome,
                                .status = status,
                                .error = outcome == engine::HttpOutcome::Completed ? "" : error});
        }
    }

    void end(void* handle) override {
        const int id = static_cast<Transfer*>(handle)->id;
        cupcake_fetch_end(id);
        transfers_.erase(id);
    }

private:
    struct Transfer {
        int id = 0;
        engine::HttpSink sink = nullptr;
        void* user = nullptr;
        bool done = false;
    };
    std::map<int, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

CUPCAKE_MODULE_ENTRY engine::HttpTransport* cupcake_make_http_transport(std::string*) { return new FetchTransport; }
