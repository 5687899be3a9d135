#include "engine/core/LoadableModule.h"

#ifndef CUPCAKE_STATIC_MODULES
#include <dlfcn.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/ProgramFolder.h"

namespace engine {

namespace {

// Every module of the process, loaded or failed, and the loads in progress.
struct Registry {
    struct Entry {
        bool loading = false;
        std::unique_ptr<LoadableModule> module;  // null while loading or after a failure
        std::string error;
    };
    std::mutex mutex;
    std::condition_variable loaded;
    std::map<std::string, Entry> entries;
    std::vector<std::thread> preloads;

    ~Registry() {
        // The program is ending: let a preload finish rather than unmap code under it.
        for (auto& t : preloads)
            if (t.joinable()) t.join();
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::vector<std::filesystem::path> LoadableModule::searchFolders() {
    const auto program = programFolder();
    if (program.empty()) return {};
    // Beside the program in the build tree; the installed layout's own folder (bin/cupcake and
    // lib/cupcake/, a relative path the build sets) otherwise.
    return {program, (program / CUPCAKE_INSTALLED_MODULES).lexically_normal()};
}

struct Opened {
    void* handle = nullptr;  // the module linked in: its name (a string of the table)
    std::filesystem::path file;
    std::string error;
};

#ifdef CUPCAKE_STATIC_MODULES

static Opened openModule(const std::string& name) {
    Opened result;
    for (const LoadableModule::LinkedEntry* e = LoadableModule::kLinkedEntries; e->module; ++e)
        if (name == e->module) {
            result.handle = const_cast<char*>(e->module);
            result.file = name + " (linked into the program)";
            return result;
        }
    result.error = name + " is not linked into this program";
    return result;
}

void* LoadableModule::address(const char* name) const {
    const auto* module = static_cast<const char*>(handle_);
    for (const LoadableModule::LinkedEntry* e = LoadableModule::kLinkedEntries; e->module; ++e)
        if (std::strcmp(e->module, module) == 0 && std::strcmp(e->symbol, name) == 0)
            return reinterpret_cast<void*>(e->address);
    return nullptr;
}

#else

// Opens lib<name>.so from the first search folder that has it and checks its interface version.

static Opened openModule(const std::string& name) {
    Opened result;
    // A plain name: a path in it would reach outside the search folders.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) {
        result.error = "'" + name + "' is not a module name";
        return result;
    }
    const std::string fileName = "lib" + name + ".so";
    const auto folders = LoadableModule::searchFolders();
    std::error_code ec;
    for (const auto& folder : folders) {
        const auto file = folder / fileName;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // RTLD_LOCAL: a module's libraries stay its own and cannot stand in for another's.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            result.error = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
            return result;
        }
        using AbiFn = int (*)();
        auto abiFn = reinterpret_cast<AbiFn>(dlsym(handle, "cupcake_module_abi"));
        const int abi = abiFn ? abiFn() : -1;
        if (abi != kModuleAbi) {
            dlclose(handle);
            result.error = file.string() + " is not a module of this build (interface version " +
                           (abiFn ? std::to_string(abi) : std::string("missing")) + ", wanted " +
                           std::to_string(kModuleAbi) + ")";
            return result;
        }
        result.handle = handle;
        result.file = file;
        return result;
    }
    std::string where;
    for (const auto& folder : folders) where += (where.empty() ? "" : ", ") + folder.string();
    result.error = fileName + " not found (looked in " + where + ")";
    return result;
}

void* LoadableModule::address(const char* name) const { return dlsym(handle_, name); }

#endif

void LoadableModule::settle(const std::string& name) {
    Opened opened = openModule(name);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto& entry = r.entries[name];
    entry.loading = false;
    if (opened.handle) entry.module.reset(new LoadableModule(opened.handle, std::move(opened.file)));
    else entry.error = std::move(opened.error);
    r.loaded.notify_all();
}

LoadableModule* LoadableModule::load(const std::string& name, std::string* error) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    auto& entry = r.entries[name];
    r.loaded.wait(lock, [&] { return !entry.loading; });
    if (!entry.module && entry.error.empty()) {
        entry.loading = true;
        lock.unlock();
        settle(name);
        lock.lock();
    }
    if (!entry.module && error) *error = entry.error;
    return entry.module.get();
}

void LoadableModule::preload(std::vector<std::string> names) {
#ifdef CUPCAKE_STATIC_MODULES
    // Linked in: nothing to wait for, and a platform that loads no code may have no threads.
    for (const auto& name : names) load(name);
#else
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> fresh;
    for (auto& name : names) {
        auto [it, added] = r.entries.try_emplace(name);
        if (!added) continue;  // loaded, failed or on its way already
        it->second.loading = true;
        fresh.push_back(std::move(name));
    }
    if (fresh.empty()) return;
    r.preloads.emplace_back([fresh = std::move(fresh)] {
        for (const auto& name : fresh) settle(name);
    });
#endif
}

LoadableModule* LoadableModule::poll(const std::string& name, bool& failed, std::string* error) {
    bool start = false;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.entries.find(name);
        if (it != r.entries.end() && !it->second.loading) {
            failed = !it->second.module;
            if (failed && error) *error = it->second.error;
            return it->second.module.get();
        }
        start = it == r.entries.end();
    }
    failed = false;
    if (start) preload({name});  // a load begun meanwhile makes this a no-op
    return nullptr;
}

}  // namespace engine
