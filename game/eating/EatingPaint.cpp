// Set-up, the readers, clearing and resets, the setters and the canvas out of EatingPaint.
#include "game/eating/EatingPaint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/eating/BrushScaling.h"
#include "game/eating/CanvasBuffers.h"

namespace game {
namespace {

// Each side is widened before the product, and a negative side counts as 0, so the result never
// wraps: 100 x 50 gives 20000 bytes, -3 x 50 gives 0.
std::size_t bufferSize(int width, int height) {
    return static_cast<std::size_t>(width < 0 ? 0 : width) * static_cast<std::size_t>(height < 0 ? 0 : height) * 4;
}

// A picture whose bytes agree with its size, or an empty view.
eating::PictureView viewOf(const engine::Texture* t) {
    // The view borrows the texture's bytes, so the texture must outlive it. Callers test `bytes`
    // to tell a usable picture from the empty view returned here.
    if (!t || t->width() <= 0 || t->height() <= 0 || t->pixels().size() != bufferSize(t->width(), t->height()))
        return {};
    return {t->pixels().data(), t->width(), t->height()};
}

// A string shorter than the prefix simply compares unequal. A name with something after the prefix
// still matches, such as "CanvasDefault 2" for "CanvasDefault".
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// A canvas side from float arithmetic, truncated and held to what a texture can be.
int canvasSide(float value, bool& clamped) {
    // Written as a negated range so that NaN, which fails both comparisons, counts as clamped. The
    // upper test is one above the limit because truncation alone brings 16384.7 down to 16384;
    // 16385 is reported.
    clamped = !(value >= 0.0f && value < static_cast<float>(EatingPaint::kMaxCanvasSide + 1));
    // NaN and negatives must leave before the cast below, since converting a float that does not
    // fit an int is undefined.
    if (!(value >= 0.0f)) return 0;
    if (value >= static_cast<float>(EatingPaint::kMaxCanvasSide)) return EatingPaint::kMaxCanvasSide;
    return static_cast<int>(value);
}

}  // namespace

// The strings are separate from the method names: renaming a method changes nothing for whoever
// calls it by name, while editing a string here does.
void EatingPaint::describe(engine::Operations<EatingPaint>& ops) {
    ops.add("InitializeEverything", &EatingPaint::InitializeEverything);
    ops.add("ReadCurrentCustomBrush", &EatingPaint::ReadCurrentCustomBrush);
    ops.add("ReadCurrentCustomPattern", &EatingPaint::ReadCurrentCustomPattern);
    ops.add("ReadClearingImage", &EatingPaint::ReadClearingImage);
    ops.add("ReadMaskImage", &EatingPaint::ReadMaskImage);
    ops.add("ClearImage", &EatingPaint::ClearImage);
    ops.add("ClearImageWithImage", &EatingPaint::ClearImageWithImage);
    ops.add("ReassignFogImage", &EatingPaint::ReassignFogImage);
    ops.add("SetBrushSize", &EatingPaint::SetBrushSize);
    ops.add("SetDrawModeBrush", &EatingPaint::SetDrawModeBrush);
    ops.add("SetDrawModeShapes", &EatingPaint::SetDrawModeShapes);
    ops.add("SetDrawModeFill", &EatingPaint::SetDrawModeFill);
    ops.add("SetDrawModePattern", &EatingPaint::SetDrawModePattern);
    ops.add("HideUI", &EatingPaint::HideUI);
    ops.add("ShowUI", &EatingPaint::ShowUI);
    ops.add("DoUndo", &EatingPaint::DoUndo);
    // DrawPoint is overloaded, so its bare address would be ambiguous; the cast picks the version
    // that takes a byte offset.
    ops.add("DrawPoint", static_cast<void (EatingPaint::*)(int)>(&EatingPaint::DrawPoint));
}

// The surface is looked up before the set-up, which reads `surface_` throughout. Without one the
// set-up still runs and makes the buffers and the texture. A paintCamera set in the scene is
// replaced by the search.
void EatingPaint::awake() {
    useNewUI = false;
    paintCamera = engine().scene().findObjectOfType<CanvasCamera>();
    surface_ = object().getComponent<CanvasSurface>();
    if (!surface_)
        engine().log().error("EatingPaint: no CanvasSurface on '" + object().name +
                             "'; the canvas can be neither shown nor hit");
    InitializeEverything();
}

// Overwrites whatever brushSize held until now, from the scene or from an earlier SetBrushSize: a
// screen 800 pixels high gives 1600.
void EatingPaint::start() {
    brushSize = static_cast<std::int32_t>(2.0f * static_cast<float>(engine().input().screenHeight()));
}

// The adjustment is added after the scaling, so it counts in canvas pixels: a 1080 x 1920 screen
// at resolutionScaler 0.5 with an adjustment of (-32, 0) gives 508 x 960.
void EatingPaint::computeCanvasSize() {
    const auto& in = engine().input();
    bool clampedW = false, clampedH = false;
    texWidth = canvasSide(resolutionScaler * static_cast<float>(in.screenWidth()) + canvasSizeAdjust.x, clampedW);
    texHeight = canvasSide(resolutionScaler * static_cast<float>(in.screenHeight()) + canvasSizeAdjust.y, clampedH);
    if (clampedW || clampedH)
        engine().log().error("EatingPaint: canvas size out of range; using " + std::to_string(texWidth) + " x " +
                             std::to_string(texHeight));
}

// The order matters. The adjustment comes first because the quad and the canvas size both use it,
// the size must be final before a buffer is allocated, and the food is counted last, on the
// cleared canvas.
void EatingPaint::InitializeEverything() {
    engine::Log& log = engine().log();
    CanvasSurface* s = surface_.get();
    if (enableMouse && enableTouch)
        log.warning("You have enabled both Mouse & Touch, that can cause problems. Also UI hiding won't work..");

    const float screenHeight = static_cast<float>(engine().input().screenHeight());
    // The adjustment is meant for a screen 1024 high and grows with the real height: at 1536 with
    // scaleAdjust 1 the factor is 1.5, and -32 becomes -48.
    canvasSizeAdjust = canvasSizeAdjust * (scaleAdjust * (screenHeight / BASE_HEIGHT));
    // Starting again from zeroed slots drops finger positions that were measured on a former
    // canvas size.
    pixelUVs.assign(kFingerSlots, {});
    pixelUVOlds.assign(kFingerSlots, {});

    if (createCanvasMesh) {
        CreateFullScreenQuad();
    } else if (s) {
        if (connectBrushStokes)
            log.warning(
                "Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh borders "
                "wrapping");
        if (!s->hasMeshCollider) log.error("MeshCollider is missing, won't be able to raycast to canvas object");
        if (!s->hasMeshFilter || !s->hasSharedMesh)
            log.warning("Mesh or MeshFilter is missing, won't be able to see the canvas object");
    }

    // Without a surface the name is empty and matches neither prefix below, so an assigned mask is
    // still used for the size.
    const std::string materialName = s ? s->material.name : std::string();
    if (!useMaskImage) {
        computeCanvasSize();
    } else if (!maskTex) {
        log.warning("maskImage is not assigned. Setting 'useMaskImage' to false");
        useMaskImage = false;
        computeCanvasSize();  // without a picture the canvas still needs a size
    } else if (startsWith(materialName, "CanvasWithAlpha") || startsWith(materialName, "CanvasDefault")) {
        log.warning(
            "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
            "'useMaskImage'");
        log.warning(
            "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
            "'useMaskLayerOnly'");
        // This goes off together with the mask: left on without a mask of the canvas's size,
        // maskReadFor would refuse each fill and lock area.
        useMaskLayerOnly = false;
        useMaskImage = false;
        maskTex = nullptr;
        computeCanvasSize();
    } else {
        // The canvas takes the mask's own size so the two match pixel for pixel, unless a picture
        // under `targetTexture` sets another size further down.
        texWidth = maskTex->width();
        texHeight = maskTex->height();
        if (s) s->material.setTexture("_MaskTex", maskTex);
    }

    if (!s || !s->material.hasProperty(targetTexture))
        log.error("Fatal error: Current shader doesn't have a property: '" + targetTexture + "'");

    // Fetched once, before the material is given the new canvas texture. A null here, with or
    // without a surface, means a plain canvas filled with clearColor.
    const engine::TexturePtr picture = s ? s->material.getTexture(targetTexture) : nullptr;
    if (!picture) {
        tex = std::make_shared<engine::Texture>(texWidth, texHeight);
        if (s) s->material.setTexture(targetTexture, tex);
        pixels.assign(bufferSize(texWidth, texHeight), 0);
    } else {
        // From here ClearImage restores the picture instead of filling a colour. The picture's
        // size also replaces the one worked out from the screen or the mask.
        usingClearingImage = true;
        texWidth = picture->width();
        texHeight = picture->height();
        pixels.assign(bufferSize(texWidth, texHeight), 0);
        tex = std::make_shared<engine::Texture>(texWidth, texHeight);
        // This must sit between making `tex` and handing it to the material. ReadClearingImage
        // fetches the picture from the material and copies it into `tex`; with the material
        // switched first it would find only the blank canvas.
        ReadClearingImage();
        s->material.setTexture(targetTexture, tex);
    }

    // Until now `pixels` holds zeros. This call gives it the picture or clearColor and uploads it.
    ClearImage();
    if (s) {
        s->filterMode = filterMode;
        s->clampWrap = true;
        s->shownTexture = targetTexture;
        s->syncQuad();
    }
    // Read only now because the mask buffer is laid out by texWidth and texHeight, which the
    // picture may have changed above.
    if (useMaskImage) ReadMaskImage();
    // Taken after ClearImage, whose swap can leave the zeroed buffer in undoPixels. An undo before
    // the first press therefore gives back the fresh canvas.
    if (undoEnabled) undoPixels = pixels;
    if (useLockArea) lockMaskPixels.assign(bufferSize(texWidth, texHeight), 0);
    if (!customPatterns.empty()) ReadCurrentCustomPattern();
    // The share of food gone is measured against this state, so it has to follow the clear.
    // Resetting the two flags afterwards lets "CupcakesEaten" be sent again and drops the recount
    // that ClearImage's upload may have asked for.
    eaten_.reset(pixels, texWidth, texHeight, edibleArea);
    eatenTold_ = false;
    eatenStale_ = false;
}

void EatingPaint::CreateFullScreenQuad() {
    cam = paintCamera;
    const auto& in = engine().input();
    const int w = cam ? cam->pixelWidth() : in.screenWidth();
    const int h = cam ? cam->pixelHeight() : in.screenHeight();
    // Expects the adjustment already rescaled. Its x moves only the right edge, while its y moves
    // bottom and top alike: (-48, 0) on a 1080 x 1536 screen gives a quad from (0, 0) to (1032,
    // 1536).
    const engine::Vec2 a = canvasSizeAdjust;
    // Vertices 0 .. 3 at screen (0, a.y), (0, a.y + H), (a.x + W, a.y + H), (a.x + W, a.y)
    // with texture coordinates (0, 0), (0, 1), (1, 1), (1, 0): one screen rectangle.
    const ScreenQuad quad{.min = {0.0f, a.y},
                          .max = {a.x + static_cast<float>(w), a.y + static_cast<float>(h)},
                          .screenWidth = w,
                          .screenHeight = h};
    if (CanvasSurface* s = surface_.get()) s->setFullScreenQuad(quad);
}

// Leaves the clearing image in one of two places: `clearingPicture_` when the handed-over picture
// already fits the canvas, otherwise `clearPixels`. ClearImageWithImage looks in the same order. A
// missing picture leaves both as they were.
void EatingPaint::ReadClearingImage() {
    CanvasSurface* s = surface_.get();
    const engine::TexturePtr picture = s ? s->material.getTexture(targetTexture) : nullptr;
    const eating::PictureView view = viewOf(picture.get());
    if (!view.bytes || !tex) {
        engine().log().warning("EatingPaint: no picture to read under '" + targetTexture + "'");
        return;
    }
    // When the material already shows `tex` there is nothing to copy, and the bytes would be read
    // from the texture being written.
    if (picture != tex) tex->setPixels(view.bytes, view.width, view.height);
    if (picture != tex && view.width == texWidth && view.height == texHeight) {
        // The picture handed over is the clearing image as it stands: held, not copied (a
        // screen-sized buffer less).
        clearingPicture_ = picture;
        clearPixels = {};
        return;
    }
    // A picture still held from before would win over clearPixels in ClearImageWithImage, so it is
    // let go first.
    clearingPicture_.reset();
    clearPixels.assign(bufferSize(texWidth, texHeight), 0);
    eating::readPictureRows(viewOf(tex.get()), clearPixels, texWidth, texHeight);
}

void EatingPaint::ReadMaskImage() {
    const eating::PictureView view = viewOf(maskTex.get());
    if (!view.bytes) {
        engine().log().warning("EatingPaint: no mask image to read");
        return;
    }
    // Sized by the canvas and not by the mask image, because maskReadFor accepts the mask only
    // when its byte count equals that of `pixels`.
    maskPixels.assign(bufferSize(texWidth, texHeight), 0);
    eating::readPictureRows(view, maskPixels, texWidth, texHeight);
}

void EatingPaint::ReadCurrentCustomBrush() {
    // The order of the tests protects the indexing: a negative index is caught before the cast
    // would turn it into a huge one, and the range is checked before the element is read.
    const bool present = selectedBrush >= 0 && static_cast<std::size_t>(selectedBrush) < customBrushes.size() &&
                         viewOf(customBrushes[static_cast<std::size_t>(selectedBrush)].get()).bytes;
    if (!present) {
        engine().log().error("Problem: No custom brush assigned on " + object().name);
        return;
    }
    const eating::ScaledPicture scaled =
        scaledForCanvas(viewOf(customBrushes[static_cast<std::size_t>(selectedBrush)].get()));
    // `view` points into the bytes owned by `scaled`, so `scaled` has to stay alive until the rows
    // have been read.
    const eating::PictureView view = scaled.view();
    customBrushWidth = view.width;
    customBrushHeight = view.height;
    customBrushBytes.assign(view.byteSize(), 0);
    eating::readPictureRows(view, customBrushBytes, view.width, view.height);
    // Truncated, so a brush 25 wide has a half of 12.
    customBrushWidthHalf = static_cast<std::int32_t>(static_cast<float>(customBrushWidth) * 0.5f);
    // With a canvas 508 wide and a brush 64 wide this is 444; a brush wider than the canvas makes
    // it negative. InitializeEverything does not refresh these bounds, so the brush has to be read
    // again once the canvas size changes.
    texWidthMinusCustomBrushWidth = texWidth - customBrushWidth;
    texHeightMinusCustomBrushHeight = texHeight - customBrushHeight;
}

void EatingPaint::ReadCurrentCustomPattern() {
    const bool present = selectedPattern >= 0 && static_cast<std::size_t>(selectedPattern) < customPatterns.size() &&
                         viewOf(customPatterns[static_cast<std::size_t>(selectedPattern)].get()).bytes;
    if (!present) {
        engine().log().error("Problem: No custom patterns assigned on " + object().name);
        return;
    }
    const eating::ScaledPicture scaled =
        scaledForCanvas(viewOf(customPatterns[static_cast<std::size_t>(selectedPattern)].get()));
    const eating::PictureView view = scaled.view();
    customPatternWidth = view.width;
    customPatternHeight = view.height;
    patternBrushBytes.assign(view.byteSize(), 0);
    // The stored order is columns, unlike the brush's rows. DrawPatternCircle hands these bytes on
    // as they lie, so reader and stamp must agree on it. No canvas size is involved, which is why
    // the set-up can call this itself.
    eating::readPictureColumns(view, patternBrushBytes);
}

void EatingPaint::ClearImage() {
    // The picture as it was becomes the undo copy as it stands, without being copied; the old
    // copy's storage takes the new picture. (An undo copy of another size is left alone.)
    if (undoEnabled && !undoPixels.empty() && undoPixels.size() == pixels.size()) std::swap(undoPixels, pixels);
    if (usingClearingImage) {
        ClearImageWithImage();
        return;
    }
    // The buffer is filled before the upload because uploadFilled falls back to sending `pixels`
    // when there is no surface.
    eating::fillColor(pixels, clearColor);
    uploadFilled(clearColor);
}

void EatingPaint::ClearImageWithImage() {
    const eating::PictureView held = viewOf(clearingPicture_.get());
    // The held picture counts only while it still has the canvas's size; otherwise clearPixels is
    // tried, and its size is checked by the copy.
    const bool fits = held.bytes && held.width == texWidth && held.height == texHeight;
    const std::vector<std::uint8_t>& image = fits ? std::as_const(*clearingPicture_).pixels() : clearPixels;
    if (!eating::copyBuffer(pixels, image)) {
        engine().log().warning("EatingPaint: no picture of the canvas's size to restore");
        return;
    }
    upload(image);
}

// With undo on, the undo copy ends up as the clean picture and not the strokes: the first call has
// already painted the picture over them when ClearImage swaps the buffers.
void EatingPaint::ReassignFogImage() {
    ClearImageWithImage();
    ClearImage();
}

std::int32_t EatingPaint::strokeSize() const {
    // A scale of 0, below 0, infinite or NaN counts as 1, the same fallback as in scaledForCanvas,
    // so circles and brushes stay in proportion.
    if (brushScale == 1.0f || !(brushScale > 0.0f) || !std::isfinite(brushScale)) return brushSize;
    // Halves round away from zero: brushSize 25 at scale 0.5 is 12.5 and becomes 13.
    const double scaled = std::round(static_cast<double>(brushSize) * brushScale);
    // Clamped while still a double, since casting a value outside the int range is undefined:
    // 2000000000 at scale 2 is held at 2147483647.
    return static_cast<std::int32_t>(std::clamp(scaled, -2147483647.0, 2147483647.0));
}

// Expects a view with bytes; both callers have checked that. The result owns its pixels whichever
// way it is made.
eating::ScaledPicture EatingPaint::scaledForCanvas(eating::PictureView picture) {
    if (brushScale == 1.0f) {
        // Read as it is: copied, so brush and pattern bytes never alias the texture's.
        const std::size_t n = picture.byteSize();
        return {std::vector<std::uint8_t>(picture.bytes, picture.bytes + n), picture.width, picture.height};
    }
    // The comparison is negated so that NaN lands here too.
    if (!(brushScale > 0.0f) || !std::isfinite(brushScale)) {
        engine().log().error("EatingPaint: brushScale " + std::to_string(brushScale) +
                             " cannot scale a brush; using 1");
        const std::size_t n = picture.byteSize();
        return {std::vector<std::uint8_t>(picture.bytes, picture.bytes + n), picture.width, picture.height};
    }
    return eating::scalePicture(picture, brushScale);
}

void EatingPaint::SetBrushSize(int newSize) {
    engine().log().info(std::to_string(newSize));
    brushSize = newSize;
}

void EatingPaint::touched(const eating::PixelRect& stamp) {
    // A stamp that changed nothing must not be merged, or its bounds would stretch the rectangle
    // towards them.
    if (stamp.empty()) return;
    // The first stamp replaces the empty rectangle. Merging with it instead would pull the lower
    // corner to (0, 0) and upload far more than was drawn.
    if (changed_.x1 <= changed_.x0 || changed_.y1 <= changed_.y0) {
        changed_.x0 = stamp.x0;
        changed_.y0 = stamp.y0;
        changed_.x1 = stamp.x1;
        changed_.y1 = stamp.y1;
        return;
    }
    // Grows to the rectangle around both, gaps included: (10, 10)-(20, 20) with (30, 5)-(40, 15)
    // becomes (10, 5)-(40, 20).
    changed_.x0 = std::min(changed_.x0, stamp.x0);
    changed_.y0 = std::min(changed_.y0, stamp.y0);
    changed_.x1 = std::max(changed_.x1, stamp.x1);
    changed_.y1 = std::max(changed_.y1, stamp.y1);
}

void EatingPaint::upload(const std::vector<std::uint8_t>& bytes) {
    changed_ = {};  // everything goes up
    // The change did not come through a recorded rectangle, so the next measureEaten recounts the
    // whole canvas.
    eatenStale_ = true;
    if (!tex || bytes.size() != bufferSize(texWidth, texHeight)) return;
    if (CanvasSurface* s = surface_.get()) s->upload(*tex, bytes.data(), texWidth, texHeight);
    else tex->setPixels(bytes.data(), texWidth, texHeight);
}

void EatingPaint::uploadFilled(engine::Color32 color) {
    changed_ = {};
    if (!tex || pixels.size() != bufferSize(texWidth, texHeight)) return;
    if (CanvasSurface* s = surface_.get()) s->uploadFilled(*tex, color, texWidth, texHeight);
    else upload(pixels);
}

// Undoes the scaling of computeCanvasSize: a canvas side of 508 at resolutionScaler 0.5 gives
// 1016. Sides beyond the limit are held to it without a log entry.
void EatingPaint::outputSize(int& w, int& h) {
    float scaler = resolutionScaler;
    if (!(scaler > 0.0f) || !std::isfinite(scaler)) {
        engine().log().error("EatingPaint: resolutionScaler " + std::to_string(resolutionScaler) +
                             " cannot size a texture; using 1");
        scaler = 1.0f;
    }
    bool clampedW = false, clampedH = false;
    w = canvasSide(static_cast<float>(texWidth) / scaler, clampedW);
    h = canvasSide(static_cast<float>(texHeight) / scaler, clampedH);
}

engine::TexturePtr EatingPaint::GetCanvasAsTexture() {
    int w = 0, h = 0;
    outputSize(w, h);
    auto out = std::make_shared<engine::Texture>(w, h);
    // Copied pixel for pixel and not stretched: at resolutionScaler 0.5 a 508 x 960 canvas fills
    // one corner of a 1016 x 1920 texture. A buffer of the wrong size leaves the result at zeros.
    if (pixels.size() == bufferSize(texWidth, texHeight))
        eating::copyFitting({pixels.data(), texWidth, texHeight}, {out->pixels().data(), w, h});
    // The bytes were written through a bare pointer, so the change has to be announced by hand.
    out->markChanged();
    return out;
}

// The pointer is good only until the buffer is replaced. A set-up may reallocate it, and
// ClearImage with undo on swaps it, after which an old pointer shows the undo copy.
const std::uint8_t* EatingPaint::outputPixels() const {
    if (resolutionScaler != 1.0f || texWidth <= 0 || texHeight <= 0 || pixels.size() != bufferSize(texWidth, texHeight))
        return nullptr;
    return pixels.data();
}

engine::TexturePtr EatingPaint::GetScreenshot() {
    int w = 0, h = 0;
    outputSize(w, h);
    auto out = std::make_shared<engine::Texture>(w, h);
    const auto screen = engine().platform().captureScreen();
    // A failed capture still returns a texture of the requested size, so the caller gets zeros and
    // not null.
    if (!screen || screen->rgba.size() != bufferSize(screen->width, screen->height)) {
        engine().log().warning("EatingPaint: the screen cannot be read back; the screenshot stays empty");
        return out;
    }
    eating::copyFitting({screen->rgba.data(), screen->width, screen->height}, {out->pixels().data(), w, h});
    out->markChanged();
    return out;
}

}  // namespace game
