/*
 * Tests the byte-buffer helpers under the eating canvas: channel conversion, reading a picture in
 * row or column order, copying between sizes, and filling. Buffers hold four bytes per pixel.
 * Several tests fill the destination with a marker value first, so that untouched, zeroed and
 * painted pixels can be told apart.
 */
#include "game/eating/CanvasBuffers.h"

#include <gtest/gtest.h>

#include "CanvasTestUtil.h"

namespace game::eating {
namespace {

using namespace canvas_test;

TEST(CanvasBuffers, ByteRoundTripThroughUnitChannelsIsExact) {
    // Dividing by 255 is not exact in float, so a conversion that loses the tiny error downwards
    // would come back one too low for some values.
    for (int v = 0; v < 256; ++v) EXPECT_EQ(unitToByte(static_cast<float>(v) / 255.0f), v);
    EXPECT_EQ(unitToByte(-1.0f), 0);
    EXPECT_EQ(unitToByte(7.0f), 255);
}

TEST(CanvasBuffers, RowsReadFromRowZeroAndColumnsByColumn) {
    std::mt19937 rng(1);
    const Bytes src = noise(rng, 16 * 8 * 4);
    const PictureView view{src.data(), 16, 8};
    Bytes rows(src.size()), cols(src.size());
    readPictureRows(view, rows, 16, 8);
    readPictureColumns(view, cols);
    EXPECT_EQ(rows, src);
    // Reading cols with a width of 1 treats it as a plain list of pixels: (2, 3) in a picture 8
    // high is entry 3 + 8 * 2 = 19.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            ASSERT_EQ(at(src, 16, x, y), at(cols, 1, 0, y + 8 * x)) << x << "," << y;  // byte 4 * (y + 8x)
}

TEST(CanvasBuffers, OtherSizedSourceReadsClampedToItsEdges) {
    Bytes src = solid(2, 2, {1, 1, 1, 1});
    set(src, 2, 1, 1, {9, 9, 9, 9});
    Bytes dst(3 * 3 * 4);
    // Coordinate 2 lies past the 2 x 2 source and is read as 1, so (2, 2) takes the corner (1, 1)
    // and (2, 0) takes (1, 0).
    readPictureRows({src.data(), 2, 2}, dst, 3, 3);
    EXPECT_EQ(at(dst, 3, 2, 2), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(at(dst, 3, 2, 0), (Color32{1, 1, 1, 1}));
}

TEST(CanvasBuffers, CopyFittingKeepsTheLowerLeftRectangle) {
    std::mt19937 rng(2);
    const Bytes src = noise(rng, 6 * 4 * 4);
    // The filler 5 shows that the part of a larger destination beyond the source is set to zero
    // and not left as it was.
    Bytes smaller(3 * 2 * 4, 5), larger(8 * 5 * 4, 5);
    copyFitting({src.data(), 6, 4}, {smaller.data(), 3, 2});
    copyFitting({src.data(), 6, 4}, {larger.data(), 8, 5});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(smaller, 3, x, y), at(src, 6, x, y));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(larger, 8, x, y), (x < 6 && y < 4 ? at(src, 6, x, y) : Color32{}));
}

TEST(CanvasBuffers, FillAndCopy) {
    Bytes b(7 * 4);
    fillColor(b, {1, 2, 3, 4});
    EXPECT_EQ(b, solid(7, 1, {1, 2, 3, 4}));
    Bytes other(28, 0);
    EXPECT_TRUE(copyBuffer(other, b));
    EXPECT_EQ(other, b);
    Bytes shorter(8, 0);
    // A size mismatch is refused as a whole: nothing is copied, not even the part that would fit.
    EXPECT_FALSE(copyBuffer(shorter, b));
    EXPECT_EQ(shorter, Bytes(8, 0));
}

// Runs of every length class the writer treats apart (short, blocks, long string stores), at
// every pixel offset within a block, of a one-byte colour and of a mixed one: each pixel of
// the run is the colour and nothing around it is touched.
TEST(CanvasBuffers, PixelRunsOfEveryLengthWriteExactlyTheirPixels) {
    const Color32 colours[] = {{7, 7, 7, 7}, {255, 0, 128, 1}};
    for (const std::size_t count : {0u, 1u, 3u, 4u, 5u, 15u, 16u, 17u, 63u, 255u, 256u, 257u, 5001u})
        for (const int offset : {0, 1, 2, 3})
            for (const Color32 c : colours) {
                SCOPED_TRACE(testing::Message() << count << " pixels from " << offset);
                // Eight spare pixels leave at least five marker pixels behind the run even at
                // offset 3, so a block store that runs too far is noticed.
                Bytes b(4 * (count + 8), 0xAB);
                fillPixelRun(b.data() + 4 * offset, count, c);
                for (std::size_t i = 0; i < count + 8; ++i) {
                    const bool inRun = i >= static_cast<std::size_t>(offset) && i < offset + count;
                    const Color32 expected = inRun ? c : Color32{0xAB, 0xAB, 0xAB, 0xAB};
                    ASSERT_EQ(at(b, 1, 0, static_cast<int>(i)), expected) << i;
                }
            }
}

}  // namespace
}  // namespace game::eating
