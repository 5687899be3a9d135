#pragma once
// The plain name of a type ("SoundManager"), without namespaces, for log lines.
#include <string>
#include <typeinfo>

namespace engine {

std::string demangledTypeName(const std::type_info& info);

template <class T>
const std::string& typeName() {
    static const std::string name = demangledTypeName(typeid(T));
    return name;
}

}  // namespace engine
