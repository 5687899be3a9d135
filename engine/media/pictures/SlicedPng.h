#pragma once
// A PNG file written from 8-bit RGBA (or BGRA) rows with its image data compressed in a few
// horizontal slices at once, each on a thread of its own: a full-screen frame is compressed in
// a fraction of the time one zlib stream takes, for a file of about the same size. The slices join into
// the one zlib stream the format wants (each ends on a byte boundary, the next is primed with
// the 32 KiB before it, their checksums are combined), so any PNG reader reads the same pixels.
// Rows are filtered with "up", at zlib's fastest level, as the one-stream writer does.
//
// Memory, all of it taken on the calling thread and freed before the call returns: each slice's
// zlib state (about 300 KiB) and a few rows; the compressed bytes of the slices after the first
// until they are written (together about the file's size less the first slice's share; room is
// set aside for the worst case, but only the pages written count); the first slice is written
// as it goes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine::png {

// How many slices a picture of width x height is compressed in: one slice for every 256 Ki
// pixels (about 4 ms of compressing, where a thread costs a few microseconds), at most
// `kMostSlices` and at most one a row.
inline constexpr int kMostSlices = 4;
inline constexpr long long kSlicePixels = 256 * 1024;
constexpr int slicesFor(int width, int height) {
    if (width <= 0 || height <= 0) return 1;
    const long long byPixels = static_cast<long long>(width) * height / kSlicePixels;
    const long long most = height < kMostSlices ? height : kMostSlices;
    return static_cast<int>(byPixels < 1 ? 1 : byPixels > most ? most : byPixels);
}

// Writes the picture (`pitch` bytes from one row's start to the next, top row first; B, G, R, A
// bytes when `bgra`) to `out` as a PNG file of `slices` slices (at least 1, at most one per
// row). False, with `error` set, when it could not be written.
bool writeSlicedPng(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch, bool bgra, int slices,
                    std::FILE* out, std::string& error);

}  // namespace engine::png
