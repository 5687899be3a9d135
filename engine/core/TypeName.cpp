#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string demangledTypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && raw ? raw.get() : info.name();
    // Keep the last name of a qualified one; a template's arguments keep theirs.
    auto angle = name.find('<');
    auto scope = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace engine
