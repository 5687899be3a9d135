#pragma once
// Asking a grown-up: whatever can take a child out of the game (a link, a store page) or is a
// parent's choice (consent) runs only once a grown-up has said yes. The engine has no gate of
// its own and knows nothing of how one asks; the game installs its gate with
// Engine::setGrownUpGate, and everything asks through Engine::askGrownUp or Engine::openURL.
#include <functional>
#include <string>

namespace engine {

struct GrownUpAsk {
    std::string label;              // what is asked for, for the log ("consent", a URL)
    std::function<void()> passed;   // runs once a grown-up has answered rightly
    std::function<void()> refused;  // runs when the ask is dropped instead; may be empty
};

// A gate takes an ask and, then or later, runs exactly one of its two actions, once.
using GrownUpGate = std::function<void(GrownUpAsk)>;

}  // namespace engine
