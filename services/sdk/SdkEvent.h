#pragma once
// An SDK event: handlers subscribe with the component that owns them and are called in the
// order they subscribed. Subscribing twice calls the handler twice. A handler whose owner has
// gone is dropped, so an event never calls into a destroyed component.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace services::sdk {

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(engine::Component& owner, Handler handler) {
        handlers_.push_back({engine::Ref<engine::Component>(&owner), std::move(handler)});
    }

    // Calls every live handler. Handlers subscribed while it runs wait for the next event.
    void fire(Args... args) {
        std::erase_if(handlers_, [](const Entry& e) { return !e.owner; });
        const auto handlers = handlers_;
        for (const auto& e : handlers)
            if (e.owner) e.handler(args...);
    }

    // Live subscriptions.
    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (const auto& e : handlers_) n += e.owner ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        engine::Ref<engine::Component> owner;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

}  // namespace services::sdk
