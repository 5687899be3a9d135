// SDL's large blocks from populated mappings: the blocks behave as malloc's, small ones stay
// with malloc, and blocks made before the switch are still freed and grown right.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/platform/SdlMemory.h"

namespace {

TEST(SdlMemory, LargeBlocksAreMappedAndBehaveAsMallocsWhileSmallOnesAndEarlierOnesStayWithMalloc) {
    SDL_malloc_func oldMalloc = nullptr;
    SDL_calloc_func oldCalloc = nullptr;
    SDL_realloc_func oldRealloc = nullptr;
    SDL_free_func oldFree = nullptr;
    SDL_GetMemoryFunctions(&oldMalloc, &oldCalloc, &oldRealloc, &oldFree);
    auto* earlier = static_cast<std::uint8_t*>(oldMalloc(1000));  // made before the switch
    ASSERT_NE(earlier, nullptr);
    std::memset(earlier, 0x5a, 1000);

    engine::mapLargeSdlBlocks();
    engine::mapLargeSdlBlocks();  // twice is the same

    auto* big = static_cast<std::uint8_t*>(SDL_malloc(engine::kMappedBlock + 123));
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(engine::isMappedSdlBlock(big));
    for (std::size_t i = 0; i < engine::kMappedBlock + 123; ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    big = static_cast<std::uint8_t*>(SDL_realloc(big, 3 * engine::kMappedBlock));  // grown: kept
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(engine::isMappedSdlBlock(big));
    bool same = true;
    for (std::size_t i = 0; i < engine::kMappedBlock + 123; ++i)
        same = same && big[i] == static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(same);
    big = static_cast<std::uint8_t*>(SDL_realloc(big, 100));  // shrunk below the bound: malloc's again
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(engine::isMappedSdlBlock(big));
    for (std::size_t i = 0; i < 100; ++i) same = same && big[i] == static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(same);
    SDL_free(big);

    auto* zeroed = static_cast<std::uint8_t*>(SDL_calloc(1024, 1024));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(engine::isMappedSdlBlock(zeroed));
    bool zero = true;
    for (std::size_t i = 0; i < 1024 * 1024; i += 997) zero = zero && zeroed[i] == 0;
    EXPECT_TRUE(zero);
    SDL_free(zeroed);
    EXPECT_FALSE(engine::isMappedSdlBlock(zeroed)) << "freed";
    EXPECT_EQ(SDL_calloc(static_cast<std::size_t>(-1) / 2, 4), nullptr) << "a count times size that overflows";

    void* small = SDL_malloc(64);
    EXPECT_FALSE(engine::isMappedSdlBlock(small));
    SDL_free(small);
    SDL_free(nullptr);

    // The earlier block grows past the bound with its bytes, then goes back.
    earlier = static_cast<std::uint8_t*>(SDL_realloc(earlier, 2 * engine::kMappedBlock));
    ASSERT_NE(earlier, nullptr);
    EXPECT_TRUE(engine::isMappedSdlBlock(earlier));
    bool kept = true;
    for (std::size_t i = 0; i < 1000; ++i) kept = kept && earlier[i] == 0x5a;
    EXPECT_TRUE(kept);
    SDL_free(earlier);

    // A screen-sized software texture on it: made clear, written, read back, freed.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1366, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t*>(target->pixels)[1366 * 400 + 700], 0u);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    EXPECT_EQ(static_cast<std::uint32_t*>(target->pixels)[1366 * 767 + 1365], 0xFF0A141Eu);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Left to itself, malloc serves every block smaller than the largest one freed so far from its
// heap, which keeps a freed screen-sized buffer's pages resident. (Sizes no earlier test of this
// process leaves free in the heap.)
TEST(SdlMemory, LargeBlocksStayMappedAfterALargerOneWasFreed) {
    engine::returnLargeBlocksWhenFreed();
    malloc_trim(0);
    constexpr std::size_t kScreen = 30u << 20, kPicture = 20u << 20;
    void* screen = std::malloc(kScreen);
    ASSERT_NE(screen, nullptr);
    std::memset(screen, 1, kScreen);
    std::free(screen);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* picture = std::malloc(kPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + kPicture) << "a block of its own";
    std::free(picture);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "given back";
}
#endif

}  // namespace
