#pragma once
// A component as a type it may be (its class or a base of it), for the look-ups by type that
// screens and systems make every frame. dynamic_cast walks the class tree comparing type names
// on every call; the answer is the same for every component of one class, so it is found once
// per class and kept, with where the T lies inside the component, in a small table per T and
// thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

// `component` as a T, or null when it is none (the answer dynamic_cast gives).
template <class T>
T* componentAs(Component& component) {
    struct Known {
        const std::type_info* type = nullptr;  // the component's own class
        bool is = false;
        std::ptrdiff_t offset = 0;  // of the T from the start of the Component part
    };
    // A class whose slot another took is found again by dynamic_cast: only slower.
    thread_local std::array<Known, 64> known;
    const std::type_info& type = typeid(component);
    Known& k = known[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % known.size()];
    auto* base = reinterpret_cast<std::byte*>(&component);
    if (k.type != &type) {
        T* cast = dynamic_cast<T*>(&component);
        k = {&type, cast != nullptr,
             cast
                 ? reinterpret_cast<const volatile std::byte*>(cast) - reinterpret_cast<const volatile std::byte*>(base)
                 : 0};
        return cast;
    }
    return k.is ? reinterpret_cast<T*>(base + k.offset) : nullptr;
}

}  // namespace engine
