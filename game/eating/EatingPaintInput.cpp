// The per-frame input of EatingPaint: mouse and touch paths, stamps by mode, lines, fills,
// lock areas and undo.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UiSystem.h"
#include "game/eating/BrushStamp.h"
#include "game/eating/EatingPaint.h"
#include "game/eating/FloodFill.h"
#include "game/eating/LockArea.h"
#include "game/eating/PatternBrush.h"
#include "game/eating/StrokeLine.h"
#include "game/shell/SoundManager.h"

namespace game {
namespace {

int truncated(float v) {
    const long long t = eating::truncateCoordinate(v);
    return static_cast<int>(t);
}

float distance(engine::Vec2 a, engine::Vec2 b) { return (a - b).length(); }

}  // namespace

// Both input paths draw into `pixels` first. The measuring has to come before the upload because
// it reads `changed_`, which UpdateTexture empties.
void EatingPaint::update() {
    if (enableMouse) MousePaint();
    if (enableTouch) TouchPaint();
    measureEaten();
    UpdateTexture();
}

void EatingPaint::measureEaten() {
    // The whole canvas is recounted after a reset or an undo, and when something drew without
    // leaving a usable rectangle, such as a fill. Otherwise only the rectangle touched this frame
    // is counted again, and a frame without drawing costs nothing.
    if (eatenStale_ || (textureNeedsUpdate && (changed_.all || changed_.empty()))) eaten_.updateAll(pixels, edibleArea);
    else if (textureNeedsUpdate) eaten_.update(pixels, edibleArea, changed_.x0, changed_.y0, changed_.x1, changed_.y1);
    eatenStale_ = false;
    // A picture without food never ends the meal. With a threshold of 0.85 a share of 0.84 returns
    // here and 0.85 goes on.
    if (eatenTold_ || eaten_.food() == 0 || eaten_.share() < eatenThreshold) return;
    // Set before the message goes out: if the receiver starts a new set-up from it, the flag that
    // set-up clears stays cleared.
    eatenTold_ = true;
    engine().log().info("EatingPaint: the cupcakes are eaten (" + std::to_string(std::lround(eaten_.share() * 100)) +
                        " % of the food gone)");
    if (engine::SceneObject* receiver = eatenReceiver.get()) receiver->sendMessage("CupcakesEaten");
}

void EatingPaint::UpdateTexture() {
    if (!textureNeedsUpdate) return;
    textureNeedsUpdate = false;
    CanvasSurface* s = surface_.get();
    // Without a recorded change (the flag set from outside) the whole canvas goes up.
    if (changed_.all || changed_.empty() || !s || !tex ||
        pixels.size() != static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight) * 4) {
        // No rectangle has to be reset on this way, since upload empties `changed_` itself.
        upload(pixels);
        return;
    }
    // Turns half-open bounds into a corner and a size: x0 = 10 and x1 = 40 give a width of 30,
    // with column 40 left out.
    const engine::Texture::Region region{static_cast<int>(changed_.x0), static_cast<int>(changed_.y0),
                                         static_cast<int>(changed_.x1 - changed_.x0),
                                         static_cast<int>(changed_.y1 - changed_.y0)};
    // Emptied only after the region was taken from it, so the next frame's strokes start a new
    // rectangle.
    changed_ = {};
    s->uploadChanged(*tex, pixels.data(), texWidth, texHeight, region);
}

bool EatingPaint::raycastCanvas(engine::Vec2 screenPoint) {
    // Cleared first so that a miss cannot leave the coordinate of an earlier hit behind.
    hit = {};
    CanvasSurface* s = surface_.get();
    if (!s) return false;
    const auto& in = engine().input();
    const auto uv = s->raycast(screenPoint, paintLayerMask, in.screenWidth(), in.screenHeight());
    if (!uv) return false;
    hit = {true, *uv};
    return true;
}

// Meaningful only right after raycastCanvas returned true. On a 508 x 960 canvas (0.5, 0.25)
// becomes (254, 240), and a coordinate of 1 becomes 508, one past the last column, so what draws
// there has to check its bounds.
engine::Vec2 EatingPaint::canvasPointOfHit() const {
    return {hit.textureCoord.x * static_cast<float>(texWidth), hit.textureCoord.y * static_cast<float>(texHeight)};
}

void EatingPaint::keepUndoCopy() {
    if (!eating::copyBuffer(undoPixels, pixels)) undoPixels = pixels;  // first copy after undo was switched on
}

// A press that lands on the canvas makes one bite: the frame of the press stamps, then
// isPaintEnable goes off until the button is released. A press that begins off the canvas never
// reaches that step, so dragging it onto the canvas paints a continuous stroke instead.
void EatingPaint::MousePaint() {
    const engine::Input& in = engine().input();
    // Handled ahead of the check for presses taken by the UI, so the key works while a pop-up is
    // being pressed.
    if (in.keyDown(engine::Key::U)) DoUndo();
    // A press that begins and ends in one frame (a quick tap, a slow frame) is held in it too.
    const bool down = in.mouseButtonDown(0), held = in.mouseButton(0) || down, up = in.mouseButtonUp(0);
    // A press on a button, an ad or a pop-up over the canvas is theirs, not a bite.
    if (engine().get<ui::UiSystem>().pressTaken()) {
        // The release has to be noticed here as well, or a button let go over the UI would leave
        // painting switched off until a later release.
        if (up) isPaintEnable = true;
        return;
    }
    const engine::Vec2 mouse = in.mousePosition();
    // The bite is cast from the shifted point: a mouse at (300, 400) with an offset of (0, 50, 0)
    // paints under (300, 450). The lock area below is looked up under the mouse itself.
    const engine::Vec2 painting = mouse + paintErazerOffset.xy();

    if (down && isPaintEnable) {
        // Copied before the first stamp of the press, so DoUndo takes back the whole press.
        if (undoEnabled) keepUndoCopy();
        if (useLockArea) {
            if (!raycastCanvas(mouse)) return;
            const engine::Vec2 p = canvasPointOfHit();
            CreateAreaLockMask(truncated(p.x), truncated(p.y));
        }
    }
    if (held && isPaintEnable) {
        if (!raycastCanvas(painting)) {
            wentOutside = true;
            return;
        }
        pixelUVOld = pixelUV;
        pixelUV = canvasPointOfHit();
        // Coming back onto the canvas starts a new stroke. Without this the joining step would
        // draw a line from where the pointer was last on the canvas.
        if (wentOutside) {
            pixelUVOld = pixelUV;
            wentOutside = false;
        }
        // A fill is repeated only when the point has moved, since filling again from the same spot
        // each frame would be wasted work; the other modes stamp regardless.
        if (drawMode != DrawMode1::FloodFill || !(pixelUVOld == pixelUV)) stampAt(pixelUV);
        textureNeedsUpdate = true;
    }
    if (down && isPaintEnable) {
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayEatingSound();
        if (engine::SceneObject* hint = popup.get()) {
            if (auto* tween = hint->getComponent<ui::TweenScale>()) {
                // With a leftover delay the hint would wait before it closes.
                tween->delay = 0.0f;
                tween->PlayReverse();
            }
        }
        isPaintEnable = false;
        if (!raycastCanvas(painting)) return;
        // Keeps this bite apart from the previous one. After a bite at (100, 100), a press at
        // (400, 500) is 500 pixels away and would otherwise be joined to it by a line whenever
        // strokeSize is below that.
        pixelUVOld = pixelUV;
    }
    // Matters for a stroke dragged in from outside the canvas; after an ordinary press both points
    // are equal and the distance is 0.
    if (connectBrushStokes && distance(pixelUVOld, pixelUV) > static_cast<float>(strokeSize())) {
        lineBetween(pixelUVOld, pixelUV);
        textureNeedsUpdate = true;
        // The stretch is drawn now. Without this a frame that does not move the points would draw
        // it again.
        pixelUVOld = pixelUV;
    }
    if (up) isPaintEnable = true;
}

// Unlike the mouse, a finger keeps painting for as long as it moves: isPaintEnable, the UI check
// and the bite sound play no part here. Each finger has its own pair of points, so strokes made at
// the same time are not joined to each other.
void EatingPaint::TouchPaint() {
    const engine::Input& in = engine().input();
    // The vectors are public and may be shorter than the set-up left them, while the ids below
    // index up to slot 19.
    if (pixelUVs.size() < kFingerSlots) pixelUVs.resize(kFingerSlots);
    if (pixelUVOlds.size() < kFingerSlots) pixelUVOlds.resize(kFingerSlots);
    for (int i = 0; i < in.touchCount(); ++i) {
        touch = in.touches()[static_cast<std::size_t>(i)];
        // Finger ids beyond the 20 slots have nowhere to keep their points: ignored.
        if (touch.fingerId < 0 || touch.fingerId >= kFingerSlots) continue;
        const auto f = static_cast<std::size_t>(touch.fingerId);
        const bool began = touch.phase == engine::Touch::Phase::Began;
        const bool moved = touch.phase == engine::Touch::Phase::Moved;
        if (began) {
            if (undoEnabled) keepUndoCopy();
            if (useLockArea) {
                if (!raycastCanvas(touch.position)) {
                    wentOutside = true;
                    return;
                }
                pixelUVs[f] = canvasPointOfHit();
                if (wentOutside) {
                    pixelUVOlds[f] = pixelUVs[f];
                    wentOutside = false;
                }
                // The area is found before the first stamp of the touch, on the canvas as it was
                // when the finger came down.
                CreateAreaLockMask(truncated(pixelUVs[f].x), truncated(pixelUVs[f].y));
            }
        }
        // A resting finger is neither phase and draws nothing, so additive colours do not build up
        // under it.
        if ((moved || began) && raycastCanvas(touch.position)) {
            pixelUVOlds[f] = pixelUVs[f];
            pixelUVs[f] = canvasPointOfHit();
            stampAt(pixelUVs[f]);
            textureNeedsUpdate = true;
        }
        // A new touch begins a new stroke, whatever point the slot kept from the last finger with
        // this id.
        if (began) pixelUVOlds[f] = pixelUVs[f];
        // Stamps closer than strokeSize already overlap. At a strokeSize of 24, moving from (100,
        // 100) to (110, 110) is about 14 and needs no line; moving to (130, 140) is 50 and gets
        // one.
        if (connectBrushStokes && distance(pixelUVOlds[f], pixelUVs[f]) > static_cast<float>(strokeSize())) {
            lineBetween(pixelUVOlds[f], pixelUVs[f]);
            textureNeedsUpdate = true;
            pixelUVOlds[f] = pixelUVs[f];
        }
    }
}

void EatingPaint::stampAt(engine::Vec2 point) {
    const int x = truncated(point.x), y = truncated(point.y);
    switch (drawMode) {
        case DrawMode1::Default: DrawCircle(x, y); break;
        case DrawMode1::CustomBrush: DrawCustomBrush(x, y); break;
        case DrawMode1::FloodFill: fillFrom(x, y); break;
        case DrawMode1::Pattern: DrawPatternCircle(x, y); break;
        default: break;  // any other value draws nothing
    }
}

void EatingPaint::lineBetween(engine::Vec2 start, engine::Vec2 end) {
    switch (drawMode) {
        case DrawMode1::Default: DrawLine(start, end); break;
        case DrawMode1::CustomBrush: DrawLineWithBrush(start, end); break;
        case DrawMode1::Pattern: DrawLineWithPattern(start, end); break;
        default: break;  // a fill has no line
    }
}

// Made anew for each stamp because a set-up or ClearImage can put another buffer behind `pixels`.
// A buffer that does not match the canvas size yields an empty grid.
eating::PixelGrid EatingPaint::canvasGrid() {
    if (pixels.size() != static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight) * 4 || texWidth <= 0)
        return {};
    return {pixels.data(), texWidth, texHeight};
}

// Null is returned both when locking is off and when the mask does not fit, so callers must look
// at paintNothing before they take null to mean that the brush is free.
const std::uint8_t* EatingPaint::lockMaskForBrush(bool& paintNothing) const {
    paintNothing = false;
    if (!useLockArea) return nullptr;
    if (lockMaskPixels.size() == pixels.size()) return lockMaskPixels.data();
    paintNothing = true;  // no mask of the canvas's size: nothing is locked in
    return nullptr;
}

// Records the changed rectangle but does not raise textureNeedsUpdate. The input paths do that;
// another caller has to set it for the circle to show.
void EatingPaint::DrawCircle(int x, int y) {
    bool paintNothing = false;
    const std::uint8_t* lock = lockMaskForBrush(paintNothing);
    if (paintNothing) return;
    touched(eating::drawCircleStamp(canvasGrid(), x, y,
                                    {.radius = strokeSize(),
                                     .color = paintColor,
                                     .additive = useAdditiveColors,
                                     .alphaStrength = brushAlphaStrength,
                                     .lockMask = lock}));
}

void EatingPaint::DrawCustomBrush(int px, int py) {
    // Before a brush was read the sizes are 0 and nothing is drawn. The byte count is compared
    // because the stamp gets a bare pointer: a 64 x 64 brush needs 16384 bytes.
    if (customBrushWidth <= 0 || customBrushHeight <= 0 ||
        customBrushBytes.size() !=
            static_cast<std::size_t>(customBrushWidth) * static_cast<std::size_t>(customBrushHeight) * 4)
        return;
    touched(eating::drawCustomBrushStamp(canvasGrid(), px, py,
                                         {.bytes = customBrushBytes.data(),
                                          .width = customBrushWidth,
                                          .height = customBrushHeight,
                                          .widthHalf = customBrushWidthHalf,
                                          .texWidthMinusWidth = texWidthMinusCustomBrushWidth,
                                          .texHeightMinusHeight = texHeightMinusCustomBrushHeight,
                                          .useBrushAlpha = useCustomBrushAlpha,
                                          .additive = useAdditiveColors,
                                          .alphaStrength = brushAlphaStrength,
                                          .paintColor = paintColor}));
}

void EatingPaint::DrawPatternCircle(int x, int y) {
    bool paintNothing = false;
    const std::uint8_t* lock = lockMaskForBrush(paintNothing);
    if (paintNothing) return;
    // The length travels with the pointer, and an empty pattern is passed as null, so the stamp
    // can tell that no pattern was read.
    touched(eating::drawPatternStamp(canvasGrid(), x, y,
                                     {.bytes = patternBrushBytes.empty() ? nullptr : patternBrushBytes.data(),
                                      .length = patternBrushBytes.size(),
                                      .width = customPatternWidth,
                                      .radius = strokeSize(),
                                      .additive = useAdditiveColors,
                                      .alphaStrength = brushAlphaStrength,
                                      .paintColor = paintColor,
                                      .lockMask = lock}));
}

// The same strokeSize sets the circle's radius and the spacing along the line, so the two change
// together with brushScale.
void EatingPaint::DrawLine(engine::Vec2 start, engine::Vec2 end) {
    eating::forEachLineStamp(start, end, strokeSize(),
                             [&](long long x, long long y) { DrawCircle(static_cast<int>(x), static_cast<int>(y)); });
}

// The spacing comes from strokeSize and not from the width of the brush picture, so changing
// brushSize also changes how densely a custom brush is laid.
void EatingPaint::DrawLineWithBrush(engine::Vec2 start, engine::Vec2 end) {
    eating::forEachLineStamp(start, end, strokeSize(), [&](long long x, long long y) {
        DrawCustomBrush(static_cast<int>(x), static_cast<int>(y));
    });
}

void EatingPaint::DrawLineWithPattern(engine::Vec2 start, engine::Vec2 end) {
    eating::forEachLineStamp(start, end, strokeSize(), [&](long long x, long long y) {
        DrawPatternCircle(static_cast<int>(x), static_cast<int>(y));
    });
}

// True when no mask is wanted or when it has exactly the canvas's byte count; the fills index both
// buffers alike.
bool EatingPaint::maskReadFor(bool byMask) {
    if (!byMask || maskPixels.size() == pixels.size()) return true;
    engine().log().warning("EatingPaint: useMaskLayerOnly is set but no mask image was read; the press does nothing");
    return false;
}

void EatingPaint::fillFrom(int x, int y) {
    const eating::FillKind kind = eating::chooseFill(useThreshold, useMaskLayerOnly);
    if (!maskReadFor(useMaskLayerOnly)) return;
    // Marked only after the mask check, so a refused press adds no change. How far a fill reaches
    // is not reported back, hence the whole canvas.
    touchedAll();
    // The fill also writes its visited marks into lockMaskPixels, so a lock area held there does
    // not survive it.
    eating::floodFill(kind, canvasGrid(), maskPixels, lockMaskPixels, x, y,
                      {.paintColor = paintColor, .paintThreshold = paintThreshold, .canDrawOnBlack = canDrawOnBlack},
                      regionWork_);
}

// Only reads the canvas and so marks no change. Its result goes into lockMaskPixels, which
// lockMaskForBrush then gives to the circle and pattern stamps.
void EatingPaint::CreateAreaLockMask(int x, int y) {
    const eating::LockKind kind = eating::chooseLock(useThreshold, useMaskLayerOnly);
    if (!maskReadFor(useMaskLayerOnly)) return;
    const eating::PixelGrid g = canvasGrid();
    eating::lockArea(kind, {g.bytes, g.width, g.height}, maskPixels, lockMaskPixels, x, y,
                     {.paintColor = paintColor, .paintThreshold = paintThreshold, .canDrawOnBlack = canDrawOnBlack},
                     regionWork_);
}

void EatingPaint::DrawPoint(int pixel) {
    touchedAll();  // a byte offset, not always a pixel's start: its extent is not worth working out
    eating::drawPoint(pixels, pixel, paintColor);
}

void EatingPaint::DrawPoint(int x, int y) {
    // Checked here because the byte offset alone cannot show a column overrun: on a canvas 508
    // wide, (508, 0) would give byte 2032, which is pixel (0, 1).
    if (x < 0 || y < 0 || x >= texWidth || y >= texHeight) return;
    DrawPoint(static_cast<int>(eating::pixelIndex(x, y, texWidth)));
}

void EatingPaint::DoUndo() {
    if (!undoEnabled) return;
    // A copy of another size is refused and the canvas stays as it is.
    if (!eating::copyBuffer(pixels, undoPixels)) return;
    // The copy remains in undoPixels, so there is a single step back, and calling this twice gives
    // the same picture again.
    upload(undoPixels);
}

}  // namespace game
