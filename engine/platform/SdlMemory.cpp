#include "engine/platform/SdlMemory.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// The mapped blocks and their sizes. Made once and never destroyed: SDL may free blocks while
// the program's statics are torn down.
struct Blocks {
    std::mutex mutex;
    std::unordered_map<const void*, std::size_t> sizes;
};
Blocks& blocks() {
    static Blocks* all = new Blocks;
    return *all;
}

// The size of a mapped block, or 0 for any other pointer.
std::size_t mappedSize(const void* p) {
    if (!p) return 0;
    Blocks& b = blocks();
    std::lock_guard lock(b.mutex);
    auto it = b.sizes.find(p);
    return it == b.sizes.end() ? 0 : it->second;
}

void* mapBlock(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) return std::malloc(size);  // as malloc would have done
    Blocks& b = blocks();
    std::lock_guard lock(b.mutex);
    b.sizes[p] = size;
    return p;
}

void* allocate(std::size_t size) { return size >= kMappedBlock ? mapBlock(size) : std::malloc(size); }

void* allocateZeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    // Fresh mappings are zero already.
    return count * size >= kMappedBlock ? mapBlock(count * size) : std::calloc(count, size);
}

void release(void* p) {
    if (!p) return;
    std::size_t size = 0;
    {
        Blocks& b = blocks();
        std::lock_guard lock(b.mutex);
        if (auto it = b.sizes.find(p); it != b.sizes.end()) {
            size = it->second;
            b.sizes.erase(it);
        }
    }
    if (size) ::munmap(p, size);
    else std::free(p);
}

void* reallocate(void* p, std::size_t size) {
    const std::size_t mapped = mappedSize(p);
    if (!mapped && size < kMappedBlock) return std::realloc(p, size);
    if (!p) return allocate(size);
    void* q = allocate(size);
    if (!q) return nullptr;  // the old block stays, as realloc leaves it
    const std::size_t old = mapped ? mapped : ::malloc_usable_size(p);
    std::memcpy(q, p, std::min(old, size));
    release(p);
    return q;
}

}  // namespace

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // Setting either bound by hand also stops malloc from moving it. Free pages at the heap's
    // top go back once there are a few screens' rows of them.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * kMappedBlock));
#endif
}

void returnFreedPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void mapLargeSdlBlocks() { SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, release); }

bool isMappedSdlBlock(const void* block) { return mappedSize(block) != 0; }

}  // namespace engine
