#pragma once
// Loadable modules: the parts of the engine that need large libraries (video decoding, SVG
// drawing, HTTP) are built as shared modules and loaded the first time they are needed, so a
// start pays only for the libraries it uses. A module is a file lib<name>.so that exports
//
//   extern "C" int cupcake_module_abi();          // must return kModuleAbi
//   extern "C" SomeInterface* <factory>(...);     // what the module offers
//
// It is looked for in the folder of the running program (the build tree), then in the installed
// layout's module folder beside it (../lib/cupcake); never in the current folder or a folder
// named by the environment, so nothing from outside decides which code is loaded. A module is loaded once per process
// and stays loaded.
//
//   auto open = engine::LoadableModule::function<OpenVideoFn>("cupcake_video", "cupcake_open_video", &error);
//
// A module that is missing, of another interface version or without the symbol gives nullptr
// and a reason; the caller logs it and carries on without that feature.
//
// Built with CUPCAKE_MODULES=STATIC (for platforms that load no code at run time) every module
// is linked into the program: the same calls then find its entry points in the table the build
// writes, and a load never waits.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ModuleEntry.h"

namespace engine {

class LoadableModule {
public:
    // The module `name` (lib<name>.so), loading it on first use; nullptr (and `error` set)
    // when it cannot be loaded. Thread-safe; a load in progress on another thread is waited for.
    static LoadableModule* load(const std::string& name, std::string* error = nullptr);
    // Starts loading the modules on a thread of their own and returns at once, so a later
    // load() finds them ready. Failures are kept and reported by that later load().
    static void preload(std::vector<std::string> names);
    // Without waiting: the module when it is loaded; null while it loads (`failed` false; a load
    // is started if none was) or when it cannot be loaded (`failed` true, `error` set).
    static LoadableModule* poll(const std::string& name, bool& failed, std::string* error = nullptr);

    // The exported symbol `name` as a pointer of type T (a function pointer type), or nullptr.
    template <class T>
    T symbol(const char* name) const {
        return reinterpret_cast<T>(address(name));
    }
    // The same, with `error` saying so when the module lacks it.
    template <class T>
    T symbol(const char* name, std::string* error) const {
        T found = symbol<T>(name);
        if (!found && error) *error = std::string(name) + " missing from " + file_.string();
        return found;
    }
    // The symbol `name` of the module `module`, loading the module first (see load()); nullptr
    // with `error` set when either cannot be had.
    template <class T>
    static T function(const std::string& module, const char* name, std::string* error = nullptr) {
        const LoadableModule* loaded = load(module, error);
        return loaded ? loaded->symbol<T>(name, error) : nullptr;
    }
    const std::filesystem::path& file() const { return file_; }

    // The folders searched, in order.
    static std::vector<std::filesystem::path> searchFolders();

    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

#ifdef CUPCAKE_STATIC_MODULES
    // One entry point of a module linked into the program; the build writes the table of them,
    // ended by a row of nulls.
    struct LinkedEntry {
        const char* module;
        const char* symbol;
        void (*address)();
    };
    static const LinkedEntry kLinkedEntries[];
#endif

private:
    LoadableModule(void* handle, std::filesystem::path file) : handle_(handle), file_(std::move(file)) {}
    // Opens `name` for an entry marked as loading and records the module or why it failed.
    static void settle(const std::string& name);
    void* address(const char* name) const;

    void* handle_;
    std::filesystem::path file_;
};

}  // namespace engine
