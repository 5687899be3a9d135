#pragma once
// Named operations: each component type lists its callable operations once, by name. Delayed
// calls, messages and button bindings reach components through this list, so logs and tests
// speak the operations' own names.
//
//   class Oven : public Behaviour<Oven> {
//   public:
//       static void describe(Operations<Oven>& ops) {
//           ops.add("EnableOnBtn", &Oven::EnableOnBtn);
//           ops.add("OnBtnClicked", &Oven::OnBtnClicked);  // may take a SceneObject&
//       }
//   };
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Component;

// The argument a binding or message may carry.
using Arg = std::variant<std::monostate, int, float, std::string, Ref<SceneObject>>;

class OperationTable {
public:
    using Invoker = std::function<void(Component&, const Arg&)>;

    void addErased(std::string name, Invoker invoker) { ops_[std::move(name)] = std::move(invoker); }
    const Invoker* find(std::string_view name) const {
        auto it = ops_.find(std::string(name));
        return it == ops_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, Invoker> ops_;
};

// Typed front of an OperationTable for component type D. Member functions of D's bases work too.
template <class D>
class Operations {
public:
    explicit Operations(OperationTable& table) : table_(table) {}

    template <class B>
    void add(std::string name, void (B::*fn)()) {
        table_.addErased(std::move(name), [fn](Component& c, const Arg&) { (static_cast<D&>(c).*fn)(); });
    }
    // Handlers that act on a clicked object take it; with no object they are not called.
    template <class B>
    void add(std::string name, void (B::*fn)(SceneObject&)) {
        table_.addErased(std::move(name), [fn](Component& c, const Arg& a) {
            if (auto* r = std::get_if<Ref<SceneObject>>(&a); r && r->get()) (static_cast<D&>(c).*fn)(**r);
        });
    }
    template <class B>
    void add(std::string name, void (B::*fn)(int)) {
        table_.addErased(std::move(name), [fn](Component& c, const Arg& a) {
            auto* v = std::get_if<int>(&a);
            (static_cast<D&>(c).*fn)(v ? *v : 0);
        });
    }
    template <class B>
    void add(std::string name, void (B::*fn)(float)) {
        table_.addErased(std::move(name), [fn](Component& c, const Arg& a) {
            auto* v = std::get_if<float>(&a);
            (static_cast<D&>(c).*fn)(v ? *v : 0.0f);
        });
    }
    template <class B>
    void add(std::string name, void (B::*fn)(const std::string&)) {
        table_.addErased(std::move(name), [fn](Component& c, const Arg& a) {
            auto* v = std::get_if<std::string>(&a);
            (static_cast<D&>(c).*fn)(v ? *v : std::string());
        });
    }

private:
    OperationTable& table_;
};

}  // namespace engine
