#pragma once
// Bound handlers: a button's click or a tween's end calls named operations of components.
//
// A binding names its target component by handle and the operation by name, so copies made by
// instantiate point at the copied components. The argument goes to the operation as it is;
// when a binding has no argument, the operation receives the source object (the clicked
// button, the finished tween's object), which is how handlers that act on a clicked object
// get it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace ui {

struct Binding {
    engine::Ref<engine::Component> target;
    std::string operation;
    engine::Arg argument{};  // empty: the source object is passed
};

// Calls every binding in list order. A target that is gone is skipped; an operation the
// target does not list, or a handler that throws, is logged and the next binding still runs.
void callBindings(const std::vector<Binding>& bindings, engine::SceneObject* source);

}  // namespace ui
