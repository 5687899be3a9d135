#ifdef CUPCAKE_FAST_PNG
#include "engine/media/pictures/SlicedPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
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

struct Slice {
    int first = 0, end = 0;  // its rows
    bool last = false;
    std::vector<std::uint8_t> bytes;  // compressed, not yet written
    uLong adler = 1;                  // of its filtered bytes
    std::size_t length = 0;           // of its filtered bytes
    bool ok = false;
    std::FILE* streamTo = nullptr;  // the first slice's file, written as the bytes come
    bool wrote = true;
};

// Compresses the slice's filtered rows as raw deflate data that ends on a byte boundary (the
// last slice ends the stream), primed with the filtered bytes before it.
void compress(const Picture& p, Slice& s) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const std::size_t rowBytes = p.rowBytes();
    std::vector<std::uint8_t> rows(rowBytes * kRowsAtOnce);
    if (s.first > 0) {
        const int primed = static_cast<int>(
            std::min<std::size_t>((kWindow + rowBytes - 1) / rowBytes, static_cast<std::size_t>(s.first)));
        std::vector<std::uint8_t> before(rowBytes * static_cast<std::size_t>(primed));
        for (int i = 0; i < primed; ++i) filteredRow(p, s.first - primed + i, before.data() + rowBytes * i);
        const std::size_t keep = std::min(kWindow, before.size());
        deflateSetDictionary(&z, before.data() + before.size() - keep, static_cast<uInt>(keep));
    }
    std::uint8_t out[64 * 1024];
    bool failed = false;
    for (int y = s.first; y < s.end && !failed; y += kRowsAtOnce) {
        const int n = std::min(kRowsAtOnce, s.end - y);
        for (int i = 0; i < n; ++i) filteredRow(p, y + i, rows.data() + rowBytes * i);
        const std::size_t size = rowBytes * static_cast<std::size_t>(n);
        s.adler = adler32_z(s.adler, rows.data(), size);
        s.length += size;
        const bool lastRows = y + n >= s.end;
        const int flush = !lastRows ? Z_NO_FLUSH : s.last ? Z_FINISH : Z_SYNC_FLUSH;
        z.next_in = rows.data();
        z.avail_in = static_cast<uInt>(size);
        int status = Z_OK;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                failed = true;
                break;
            }
            s.bytes.insert(s.bytes.end(), out, out + (sizeof out - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        if (s.streamTo && s.bytes.size() >= kChunkBytes) {
            s.wrote = s.wrote && writeChunk(s.streamTo, "IDAT", s.bytes.data(), s.bytes.size());
            s.bytes.clear();
        }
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
    std::vector<Slice> parts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Slice& s = parts[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(static_cast<long long>(height) * i / count);
        s.end = static_cast<int>(static_cast<long long>(height) * (i + 1) / count);
        s.last = i == count - 1;
    }
    parts[0].bytes = {0x78, 0x01};  // the zlib stream's header: deflate, 32 KiB window, fastest
    parts[0].streamTo = out;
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
    std::uint8_t trailer[4];
    put32(trailer, static_cast<std::uint32_t>(adler));
    parts.back().bytes.insert(parts.back().bytes.end(), trailer, trailer + 4);

    bool ok = parts[0].wrote;
    for (Slice& s : parts) {
        if (!s.ok) {
            error = "the picture could not be compressed";
            return false;
        }
        if (ok && !s.bytes.empty()) ok = writeChunk(out, "IDAT", s.bytes.data(), s.bytes.size());
        std::vector<std::uint8_t>().swap(s.bytes);
    }
    if (!ok || !writeChunk(out, "IEND", nullptr, 0)) {
        error = "the file could not be written";
        return false;
    }
    return true;
}

}  // namespace engine::png
#endif
