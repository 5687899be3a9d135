#ifdef CUPCAKE_FAST_PNG
#include "engine/media/pictures/SlicedPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::png {

namespace {

constexpr std::size_t kWindow = 32 * 1024;       // deflate's window: what a slice is primed with
constexpr int kRowsAtOnce = 8;                   // rows filtered and handed to zlib together
constexpr std::size_t kChunkBytes = 256 * 1024;  // the first slice's output, written as it fills

struct Picture {
    const std::uint8_t* pixels;
    int width, height;
    std::ptrdiff_t pitch;
    bool bgra;
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 4 + 1; }
};

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words4 = std::uint32_t __attribute__((vector_size(16)));

// Row `y` as the file keeps it: the "up" filter's type byte, then each byte less the one above
// it, in R, G, B, A order (the difference of swapped bytes is the swapped difference). Sixteen
// bytes at a time: this pass is a fifth of the encoding done a byte at a time.
void filteredRow(const Picture& p, int y, std::uint8_t* into) {
    into[0] = 2;
    const std::uint8_t* row = p.pixels + p.pitch * y;
    static const std::uint8_t kNone[16] = {};
    const std::uint8_t* above = y > 0 ? row - p.pitch : nullptr;
    std::uint8_t* out = into + 1;
    const std::size_t bytes = static_cast<std::size_t>(p.width) * 4;
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes16 here, over;
        std::memcpy(&here, row + i, 16);
        std::memcpy(&over, above ? above + i : kNone, 16);
        auto words = reinterpret_cast<Words4>(here - over);
        if (p.bgra) words = (words & 0xFF00FF00u) | ((words >> 16) & 0xFFu) | ((words & 0xFFu) << 16);
        std::memcpy(out + i, &words, 16);
    }
    for (; i < bytes; i += 4)
        for (std::size_t c = 0; c < 4; ++c) {
            const std::size_t from = p.bgra && c != 1 && c != 3 ? 2 - c : c;
            out[i + c] = static_cast<std::uint8_t>(row[i + from] - (above ? above[i + from] : 0));
        }
}

void put32(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

bool writeChunk(std::FILE* out, const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    put32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32_z(crc, data, size);
    std::uint8_t tail[4];
    put32(tail, static_cast<std::uint32_t>(crc));
    return std::fwrite(head, 1, 8, out) == 8 && (size == 0 || std::fwrite(data, 1, size, out) == size) &&
           std::fwrite(tail, 1, 4, out) == 4;
}

// A slice's thread works only in memory the writer's thread gave it before the slices start: a
// thread that allocates takes a malloc arena of its own, which keeps the small blocks freed in it
// for the rest of the run. Its blocks are large enough for malloc to map them on their own, so
// they go back to the system when freed, and only the pages written count.
struct Workspace {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0, used = 0;

    explicit Workspace(std::size_t n) : bytes(new std::uint8_t[n]), size(n) {}
    std::uint8_t* take(std::size_t n) {
        n = (n + 63) & ~std::size_t{63};
        if (used + n > size) return nullptr;
        std::uint8_t* at = bytes.get() + used;
        used += n;
        return at;
    }
};

voidpf fromWorkspace(voidpf workspace, uInt items, uInt size) {
    return static_cast<Workspace*>(workspace)->take(std::size_t{items} * size);
}
void intoWorkspace(voidpf, voidpf) {}  // the whole workspace goes at once

// zlib's state at the fastest level, a 32 KiB window and memLevel 8: about 262 KiB.
constexpr std::size_t kZlibBytes = 320 * 1024;

struct Slice {
    int first = 0, end = 0;  // its rows
    bool last = false;
    std::unique_ptr<Workspace> work;      // zlib's state, the rows being filtered, the bytes before
    std::unique_ptr<std::uint8_t[]> out;  // compressed, not yet written
    std::size_t capacity = 0, used = 0;
    uLong adler = 1;         // of its filtered bytes
    std::size_t length = 0;  // of its filtered bytes
    bool ok = false;
    std::FILE* streamTo = nullptr;  // the first slice's file, written as the bytes come
    bool wrote = true;
};

// Room for a slice's compressed bytes however badly its rows compress: deflate stores what it
// cannot shrink, a few bytes for each 16 KiB block, with the zlib header, the flush's empty
// block and the checksum besides.
std::size_t compressedBound(std::size_t bytes) { return bytes + (bytes >> 8) + 1024; }

// Compresses the slice's filtered rows as raw deflate data that ends on a byte boundary (the
// last slice ends the stream), primed with the filtered bytes before it.
void compress(const Picture& p, Slice& s) {
    z_stream z{};
    z.zalloc = fromWorkspace;
    z.zfree = intoWorkspace;
    z.opaque = s.work.get();
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const std::size_t rowBytes = p.rowBytes();
    std::uint8_t* rows = s.work->take(rowBytes * kRowsAtOnce);
    if (s.first > 0) {
        const int primed = static_cast<int>(
            std::min<std::size_t>((kWindow + rowBytes - 1) / rowBytes, static_cast<std::size_t>(s.first)));
        const std::size_t size = rowBytes * static_cast<std::size_t>(primed);
        std::uint8_t* before = s.work->take(size);
        for (int i = 0; i < primed; ++i) filteredRow(p, s.first - primed + i, before + rowBytes * i);
        const std::size_t keep = std::min(kWindow, size);
        deflateSetDictionary(&z, before + size - keep, static_cast<uInt>(keep));
    }
    bool failed = !rows;
    for (int y = s.first; y < s.end && !failed; y += kRowsAtOnce) {
        const int n = std::min(kRowsAtOnce, s.end - y);
        for (int i = 0; i < n; ++i) filteredRow(p, y + i, rows + rowBytes * i);
        const std::size_t size = rowBytes * static_cast<std::size_t>(n);
        s.adler = adler32_z(s.adler, rows, size);
        s.length += size;
        const bool lastRows = y + n >= s.end;
        const int flush = !lastRows ? Z_NO_FLUSH : s.last ? Z_FINISH : Z_SYNC_FLUSH;
        z.next_in = rows;
        z.avail_in = static_cast<uInt>(size);
        int status = Z_OK;
        do {
            if (s.streamTo && s.used >= kChunkBytes) {
                s.wrote = s.wrote && writeChunk(s.streamTo, "IDAT", s.out.get(), s.used);
                s.used = 0;
            }
            z.next_out = s.out.get() + s.used;
            z.avail_out = static_cast<uInt>(s.capacity - s.used);
            status = deflate(&z, flush);
            s.used = s.capacity - z.avail_out;
            if (status == Z_STREAM_ERROR || (z.avail_out == 0 && !s.streamTo)) {
                failed = true;
                break;
            }
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    s.ok = !failed;
}

}  // namespace

bool writeSlicedPng(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch, bool bgra, int slices,
                    std::FILE* out, std::string& error) {
    if (!pixels || width <= 0 || height <= 0 || !out) {
        error = "no pixels to write";
        return false;
    }
    const Picture picture{pixels, width, height, pitch, bgra};
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::uint8_t header[13];
    put32(header, static_cast<std::uint32_t>(width));
    put32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;  // bits a channel
    header[9] = 6;  // RGBA
    header[10] = header[11] = header[12] = 0;
    if (std::fwrite(kSignature, 1, sizeof kSignature, out) != sizeof kSignature ||
        !writeChunk(out, "IHDR", header, sizeof header)) {
        error = "the file could not be written";
        return false;
    }

    const int count = std::clamp(slices, 1, height);
    const std::size_t rowBytes = picture.rowBytes();
    std::vector<Slice> parts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Slice& s = parts[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(static_cast<long long>(height) * i / count);
        s.end = static_cast<int>(static_cast<long long>(height) * (i + 1) / count);
        s.last = i == count - 1;
        s.work = std::make_unique<Workspace>(kZlibBytes + rowBytes * kRowsAtOnce + kWindow + rowBytes + 256);
        // The first slice is written whenever a chunk's worth is ready.
        s.capacity = i == 0 ? kChunkBytes + compressedBound(rowBytes * kRowsAtOnce)
                            : compressedBound(rowBytes * static_cast<std::size_t>(s.end - s.first));
        s.out.reset(new std::uint8_t[s.capacity]);
    }
    Slice& head = parts[0];
    head.out[0] = 0x78;  // the zlib stream's header: deflate, 32 KiB window, fastest
    head.out[1] = 0x01;
    head.used = 2;
    head.streamTo = out;
    std::vector<std::thread> helpers;
    std::vector<Slice*> unthreaded;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        try {
            helpers.emplace_back([&picture, &s = parts[i]] { compress(picture, s); });
        } catch (const std::system_error&) {
            unthreaded.push_back(&parts[i]);  // no thread to be had: compressed here, after the first
        }
    }
    compress(picture, parts[0]);
    for (Slice* s : unthreaded) compress(picture, *s);
    for (std::thread& helper : helpers) helper.join();

    uLong adler = parts[0].adler;
    for (std::size_t i = 1; i < parts.size(); ++i)
        adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].length));
    bool ok = head.wrote;
    for (Slice& s : parts) {
        if (!s.ok) {
            error = "the picture could not be compressed";
            return false;
        }
        if (ok && s.used > 0) ok = writeChunk(out, "IDAT", s.out.get(), s.used);
        s.out.reset();
    }
    std::uint8_t trailer[4];
    put32(trailer, static_cast<std::uint32_t>(adler));
    if (ok) ok = writeChunk(out, "IDAT", trailer, sizeof trailer);
    if (!ok || !writeChunk(out, "IEND", nullptr, 0)) {
        error = "the file could not be written";
        return false;
    }
    return true;
}

}  // namespace engine::png
#endif
