#pragma once
// The entry points of a module (LoadableModule.h), declared in the interface header the engine
// and the module share and defined in the module, both with CUPCAKE_MODULE_ENTRY:
//
//   CUPCAKE_MODULE_ENTRY ui::SvgDocument* cupcake_open_svg(const char* svg, std::size_t size, std::string* error);
//
// With CUPCAKE_STATIC_MODULES the modules are linked into the program and their entry points
// are plain functions of it, found through the table the build writes (cupcake_module() in
// cmake/Targets.cmake); one build has one interface, so no module carries its version then.

namespace engine {

// Bumped whenever an interface between the engine and its modules changes, so a module left
// from an older build is refused instead of called through the wrong layout.
inline constexpr int kModuleAbi = 2;

}  // namespace engine

#define CUPCAKE_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

#ifdef CUPCAKE_STATIC_MODULES
#define CUPCAKE_MODULE_INTERFACE_VERSION()
#else
// Once in each module: the interface version the loader checks.
#define CUPCAKE_MODULE_INTERFACE_VERSION() \
    CUPCAKE_MODULE_ENTRY int cupcake_module_abi() { return engine::kModuleAbi; }
#endif
