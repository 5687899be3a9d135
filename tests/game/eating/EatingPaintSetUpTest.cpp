/*
 * Exercises set-up of the paint canvas and what hangs on it: resets, undo, the brush and pattern
 * readers, the setters and copying the canvas out. A scene is built with a settings callback that
 * takes effect before set-up, so a test shapes its case there and then reads back the fields, the
 * byte buffer, the texture and the log. Drawing changes the byte buffer alone, while clearing and
 * undoing also bring the texture into line, so several tests compare both. Set-up can be run again
 * on a built scene, and it then starts from the state the previous run left behind.
 */
#include <gtest/gtest.h>

#include "EatingPaintFixture.h"

namespace eating_test {
namespace {

using canvas_test::solid;
constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

// The adjust is scaled by screen height over 1024, in place. From -32 the first run gives -32 *
// 1920 / 1024 = -60, so the canvas is 1080 - 60 = 1020 wide.
TEST_F(EatingFixture, BlankSetUpSizesTheCanvasFromTheScreenAndRescalesTheAdjustEachTime) {
    build(1080, 1920);
    EXPECT_EQ(paint->canvasSizeAdjust, (Vec2{-60.0f, 0.0f}));
    EXPECT_EQ(paint->texWidth, 1020);
    EXPECT_EQ(paint->texHeight, 1920);
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kWhite));
    EXPECT_EQ(surface->material.getTexture("_MainTex"), paint->tex);
    EXPECT_EQ(paint->tex->pixels(), paint->pixels);  // uploaded by the clear
    EXPECT_FALSE(paint->usingClearingImage);
    EXPECT_EQ(paint->pixelUVs.size(), 20u);
    EXPECT_TRUE(surface->clampWrap);
    // The first frame runs start, which replaces the brush size with twice the screen height, 2 *
    // 1920. A test that needs its own size has to set it after this frame.
    frame();
    EXPECT_EQ(paint->brushSize, 3840);  // set at start from the screen height
    // A second run scales the already scaled value, -60 * 1920 / 1024 = -112.5, so repeating
    // set-up is not neutral.
    paint->InitializeEverything();
    EXPECT_EQ(paint->canvasSizeAdjust, (Vec2{-112.5f, 0.0f}));
    EXPECT_TRUE(paint->usingClearingImage);  // the canvas texture itself is a picture now
}

// With a picture on the material, the picture and not the screen decides the canvas size, and
// resets copy from it. The material ends up showing a separate canvas texture, so painting leaves
// the picture itself unchanged.
TEST_F(EatingFixture, PictureSetUpReadsThePictureAndResetsRestoreIt) {
    const TexturePtr picture = pictureOf(900, 700, [](int x, int y) {
        return Color32{std::uint8_t(x), std::uint8_t(y), 7, 255};
    });
    build(1080, 1920, picture, [](EatingPaint& p, CanvasSurface&) { p.undoEnabled = true; });
    EXPECT_EQ(paint->texWidth, 900);
    EXPECT_EQ(paint->texHeight, 700);
    EXPECT_EQ(paint->pixels, picture->pixels());
    EXPECT_TRUE(paint->clearPixels.empty()) << "the picture itself is held for resets";
    EXPECT_NE(surface->material.getTexture("_MainTex"), picture);
    EXPECT_EQ(surface->material.getTexture("_MainTex"), paint->tex);

    // The picture holds {5, 5, 7, 255} here, so the point makes a real difference that the clear
    // must remove and the undo must bring back.
    paint->DrawPoint(5, 5);
    const auto painted = paint->pixels;
    paint->ClearImage();
    EXPECT_EQ(paint->pixels, picture->pixels());
    EXPECT_EQ(paint->tex->pixels(), picture->pixels());
    paint->DoUndo();  // the clear kept the painted state
    EXPECT_EQ(paint->pixels, painted);
    EXPECT_EQ(paint->tex->pixels(), painted);
    // The undo has just put the painted state back, so this reset again has something to restore.
    paint->ReassignFogImage();
    EXPECT_EQ(paint->pixels, picture->pixels());

    // Read again while the material shows the canvas: the canvas as it stands is what resets
    // restore from then on, not the picture handed over.
    paint->DrawPoint(5, 5);
    // The point is only in the byte buffer until a frame with this flag raised uploads it. Without
    // the upload the texture would still equal the picture and the assertion below would stop the
    // test.
    paint->textureNeedsUpdate = true;
    frame();
    const auto bitten = paint->tex->pixels();
    ASSERT_NE(bitten, picture->pixels());
    paint->ReadClearingImage();
    // A second point, drawn after the read, gives the clear something to remove: (5, 5) must
    // survive it and (6, 6) must not.
    paint->DrawPoint(6, 6);
    paint->ClearImage();
    EXPECT_EQ(paint->pixels, bitten);
}

TEST_F(EatingFixture, ClearOfABlankCanvasFillsTheClearColour) {
    build(200, 100, nullptr, [](EatingPaint& p, CanvasSurface&) {
        p.clearColor = {1, 2, 3, 4};
        p.undoEnabled = true;
    });
    EXPECT_EQ(paint->texWidth, 196);  // 200 - 32 * 100 / 1024, truncated
    paint->DrawPoint(0, 0);
    const auto painted = paint->pixels;
    paint->ClearImage();
    EXPECT_EQ(paint->pixels, solid(paint->texWidth, 100, {1, 2, 3, 4}));
    EXPECT_EQ(paint->tex->pixels(), paint->pixels);
    paint->DoUndo();  // the clear kept the painted state
    EXPECT_EQ(paint->pixels, painted);
    EXPECT_EQ(paint->tex->pixels(), painted);
}

// One faulty configuration with the log line and level it must produce. The name is more than a
// label, since names starting with "mask" get further checks.
struct SetUpCase {
    const char* name;
    EatingScene::Settings settings;
    LogLevel level;
    const char* line;
};

// Problems are reported through the log, and the canvas must still come out with a positive width
// and four bytes for each pixel.
TEST_F(EatingFixture, SetUpProblemsAreLoggedAndSetUpGoesOn) {
    const auto mask = pictureOf(300, 200, [](int, int) { return kWhite; });
    const SetUpCase cases[] = {
        {"both inputs", [](EatingPaint& p, CanvasSurface&) { p.enableTouch = true; }, LogLevel::Warning,
         "You have enabled both Mouse & Touch, that can cause problems. Also UI hiding won't work.."},
        {"own mesh, joined strokes", [](EatingPaint& p, CanvasSurface&) { p.createCanvasMesh = false; },
         LogLevel::Warning,
         "Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh borders wrapping"},
        {"own mesh, no collider", [](EatingPaint& p, CanvasSurface&) { p.createCanvasMesh = false; }, LogLevel::Error,
         "MeshCollider is missing, won't be able to raycast to canvas object"},
        {"own mesh missing",
         [](EatingPaint& p, CanvasSurface& s) {
             p.createCanvasMesh = false;
             s.hasSharedMesh = false;
         },
         LogLevel::Warning, "Mesh or MeshFilter is missing, won't be able to see the canvas object"},
        {"mask missing", [](EatingPaint& p, CanvasSurface&) { p.useMaskImage = true; }, LogLevel::Warning,
         "maskImage is not assigned. Setting 'useMaskImage' to false"},
        {"mask on a default material",
         [&](EatingPaint& p, CanvasSurface& s) {
             p.useMaskImage = true;
             p.maskTex = mask;
             // The trailing X shows that the material is recognised without its name being exactly
             // CanvasDefault.
             s.material.name = "CanvasDefaultX";
         },
         LogLevel::Warning,
         "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
         "'useMaskLayerOnly'"},
        {"no such property", [](EatingPaint& p, CanvasSurface&) { p.targetTexture = "_Paint"; }, LogLevel::Error,
         "Fatal error: Current shader doesn't have a property: '_Paint'"},
    };
    for (const SetUpCase& c : cases) {
        EatingScene f;  // each case in an engine of its own
        f.build(1080, 1920, nullptr, c.settings);
        // Looks for one line among all those logged, which lets two cases share the same settings
        // and check a different message each.
        EXPECT_TRUE(f.engine.log().contains(c.line, c.level)) << c.name;
        EXPECT_EQ(f.paint->pixels.size(), static_cast<std::size_t>(f.paint->texWidth) * f.paint->texHeight * 4)
            << c.name;
        EXPECT_GT(f.paint->texWidth, 0) << c.name;
        // True only when the name begins with "mask". These cases must have the mask switched off
        // and fall back to the screen size, 1020 and not the mask's 300.
        if (std::string(c.name).rfind("mask", 0) == 0) {
            EXPECT_FALSE(f.paint->useMaskImage) << c.name;
            EXPECT_FALSE(f.paint->useMaskLayerOnly) << c.name;
            EXPECT_EQ(f.paint->texWidth, 1020) << c.name;  // sized from the screen
        }
    }
}

TEST_F(EatingFixture, MaskImageSizesTheCanvasAndIsRead) {
    const auto mask = pictureOf(300, 200, [](int x, int) { return Color32{std::uint8_t(x), 0, 0, 255}; });
    build(1080, 1920, nullptr, [&](EatingPaint& p, CanvasSurface& s) {
        p.useMaskImage = true;
        p.maskTex = mask;
        // The property starts out with no texture, so finding the mask there afterwards proves
        // that set-up assigned it.
        s.material.textures["_MaskTex"] = nullptr;
    });
    EXPECT_EQ(paint->texWidth, 300);
    EXPECT_EQ(paint->texHeight, 200);
    EXPECT_EQ(paint->maskPixels, mask->pixels());
    EXPECT_EQ(surface->material.getTexture("_MaskTex"), mask);
}

// Each reader is first called with nothing assigned, which must log an error, and then with a
// picture whose pixels encode their own position.
TEST_F(EatingFixture, BrushAndPatternReadersAndTheirProblems) {
    build(1080, 1920);
    paint->ReadCurrentCustomBrush();
    EXPECT_TRUE(engine.log().contains("Problem: No custom brush assigned on Canvas", LogLevel::Error));
    paint->customBrushes = {pictureOf(65, 40, [](int x, int y) {
        return Color32{std::uint8_t(x), std::uint8_t(y), 0, 9};
    })};
    paint->ReadCurrentCustomBrush();
    // The odd width shows the rounding: 65 / 2 gives 32. The two limits below are canvas minus
    // brush, 1020 - 65 = 955 and 1920 - 40 = 1880.
    EXPECT_EQ(paint->customBrushWidthHalf, 32);
    EXPECT_EQ(paint->texWidthMinusCustomBrushWidth, 955);
    EXPECT_EQ(paint->texHeightMinusCustomBrushHeight, 1880);
    EXPECT_EQ(paint->customBrushBytes, paint->customBrushes[0]->pixels());

    paint->ReadCurrentCustomPattern();
    EXPECT_TRUE(engine.log().contains("Problem: No custom patterns assigned on Canvas", LogLevel::Error));
    EXPECT_TRUE(paint->patternBrushBytes.empty());
    paint->customPatterns = {pictureOf(16, 8, [](int x, int y) {
        return Color32{std::uint8_t(x), std::uint8_t(y), 0, 1};
    })};
    paint->ReadCurrentCustomPattern();
    // Pattern bytes are stored column by column. Reading them as an image one pixel wide turns the
    // row into a plain index: 3 + 8 * 11 = 91 is pixel (11, 3), which row order would put at 3 *
    // 16 + 11 = 59.
    EXPECT_EQ(canvas_test::at(paint->patternBrushBytes, 1, 0, 3 + 8 * 11), (Color32{11, 3, 0, 1}));  // byte 4 (y + 8x)
}

TEST_F(EatingFixture, SettersAndModes) {
    build(1080, 1920);
    paint->SetBrushSize(200);
    EXPECT_EQ(paint->brushSize, 200);
    EXPECT_TRUE(engine.log().contains("200"));
    // Reached by its name as text, so the operation must stay registered under exactly this
    // string.
    EXPECT_TRUE(paint->call("SetDrawModeFill"));
    EXPECT_EQ(paint->drawMode, DrawMode1::FloodFill);
    paint->SetDrawModeShapes();
    EXPECT_EQ(paint->drawMode, DrawMode1::CustomBrush);
    paint->SetDrawModePattern();
    EXPECT_EQ(paint->drawMode, DrawMode1::Pattern);
    paint->SetDrawModeBrush();
    EXPECT_EQ(paint->drawMode, DrawMode1::Default);
}

TEST_F(EatingFixture, CanvasOutCopiesWhatFits) {
    build(1080, 1920);
    paint->DrawPoint(3, 2);
    auto same = paint->GetCanvasAsTexture();
    EXPECT_EQ(same->pixels(), paint->pixels);
    // A scaler of 2 halves the size of the copy, 1020 x 1920 to 510 x 960, but does not shrink the
    // picture: pixel (3, 2) stays at (3, 2) and whatever lies beyond the smaller size is cut off.
    paint->resolutionScaler = 2.0f;
    auto half = paint->GetCanvasAsTexture();
    ASSERT_EQ(half->width(), 510);
    ASSERT_EQ(half->height(), 960);
    EXPECT_EQ(canvas_test::at(half->pixels(), 510, 3, 2), kRed);
    EXPECT_EQ(canvas_test::at(half->pixels(), 510, 509, 959), canvasAt(509, 959));

    paint->resolutionScaler = 1.0f;
    // With no screen pixels to read, the result still has the canvas size, filled with zero bytes,
    // and a warning is logged.
    EXPECT_TRUE(paint->GetScreenshot()->pixels() == solid(1020, 1920, {}));
    EXPECT_TRUE(engine.log().contains("the screen cannot be read back", LogLevel::Warning));
    // The screen is 60 columns wider than the canvas, and the screenshot keeps the canvas size.
    platform->screen = ScreenPixels{1080, 1920, solid(1080, 1920, {4, 5, 6, 7})};
    EXPECT_EQ(paint->GetScreenshot()->pixels(), solid(1020, 1920, {4, 5, 6, 7}));
}

}  // namespace
}  // namespace eating_test
