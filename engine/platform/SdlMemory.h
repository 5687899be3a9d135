#pragma once
// SDL's memory: its large blocks (the pixels of surfaces and software textures, which it
// clears as soon as it has them) come from mappings populated in one call, instead of a page
// fault for every page as the clearing first touches it. A 1366 x 768 texture is made in a
// little over half the time, about 2 ms of a start's first frame here. Blocks under
// kMappedBlock stay with malloc.
#include <cstddef>

namespace engine {

inline constexpr std::size_t kMappedBlock = 256 * 1024;

// Installs the allocator in SDL (SDL_SetMemoryFunctions). Safe at any time and more than
// once: blocks SDL had before are given back to the allocator that made them.
void mapLargeSdlBlocks();

// Keeps malloc's own large blocks (kMappedBlock and up: pixel buffers, decoded pictures) in
// mappings of their own that go back to the system when freed. Without it malloc raises that
// bound to the largest block freed so far, and from then on screen-sized buffers come from its
// heap, where freeing them keeps their pages resident. Call once, before the buffers are made.
void returnLargeBlocksWhenFreed();

// Gives the free pages inside malloc's heap back to the system (a few milliseconds at most):
// for a moment when much was freed, such as a screen left behind.
void returnFreedPages();

// Whether `block` is one of the mapped blocks (for tests).
bool isMappedSdlBlock(const void* block);

}  // namespace engine
