#pragma once
// The eating canvas: the decorated cupcake as a CPU-side pixel buffer that each tap bites into.
//
// One component on the canvas object, next to its CanvasSurface (material, quad, rays,
// upload). The buffers keep pixel (x, y) at byte 4 * (x + y * texWidth), row 0 at the bottom.
// The texture is uploaded at most once a frame, at the end of the update, when something drew:
// only the rectangle the strokes of that frame touched (fills, undo and resets upload all).
//
// Hand-over from the decoration screen: set the picture as the material's texture under
// `targetTexture`, call InitializeEverything(), then ReadCurrentCustomBrush().
//
// Files: EatingPaint.cpp (set-up, readers, clearing, setters, canvas out),
// EatingPaintInput.cpp (mouse and touch paths, stamps, lines, fills, lock areas, undo).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture.h"
#include "game/eating/BrushScaling.h"
#include "game/eating/CanvasSurface.h"
#include "game/eating/EatenShare.h"
#include "game/eating/RegionSearch.h"

namespace game {

// What a press does.
enum class DrawMode1 : std::int32_t { Default = 0, CustomBrush = 1, FloodFill = 2, Pattern = 3 };

// The last ray cast: whether it hit, and the texture coordinate of the hit.
struct CanvasRayHit {
    bool hit = false;
    engine::Vec2 textureCoord{};
};

class EatingPaint : public engine::Behaviour<EatingPaint> {
public:
    static constexpr float BASE_WIDTH = 1024.0f;
    static constexpr float BASE_HEIGHT = 1024.0f;
    static constexpr int kFingerSlots = 20;
    static constexpr int kMaxCanvasSide = 16384;

    static void describe(engine::Operations<EatingPaint>& ops);

    // ---- fields; the scene sets the settings ----
    engine::Ref<engine::SceneObject> popup;     // hint pop-up with a scale tween
    bool isPaintEnable = true;                  // mouse painting allowed (cleared by a bite)
    engine::Ref<engine::SceneObject> spectula;  // not read
    engine::Vec3 paintErazerOffset{};           // screen offset of the painting ray
    engine::Ref<CanvasCamera> paintCamera;
    bool enableMouse = true;
    bool enableTouch = false;
    std::uint32_t paintLayerMask = 0;  // layers rays may hit; empty: none
    bool createCanvasMesh = true;
    bool connectBrushStokes = true;
    engine::Color32 paintColor{255, 0, 0, 255};
    float resolutionScaler = 1.0f;   // canvas pixels per screen pixel
    std::int32_t brushSize = 24;     // circle radius and stroke-joining distance
    std::int32_t brushSizeMin = 1;   // not read
    std::int32_t brushSizeMax = 64;  // not read
    bool useAdditiveColors = true;
    float brushAlphaStrength = 0.5f;
    DrawMode1 drawMode = DrawMode1::Default;
    bool useLockArea = false;
    bool useMaskLayerOnly = false;
    bool useThreshold = false;
    std::uint8_t paintThreshold = 128;
    std::vector<std::uint8_t> lockMaskPixels;  // lock-area mask and the fills' visited marks
    bool canDrawOnBlack = true;
    engine::Vec2 canvasSizeAdjust{-32, 0};  // rescaled at every set-up
    std::string targetTexture = "_MainTex";
    TextureFilter filterMode = TextureFilter::Point;
    engine::Color32 clearColor{255, 255, 255, 255};
    bool useMaskImage = false;
    engine::TexturePtr maskTex;
    bool useCustomBrushes = true;  // not read
    std::vector<engine::TexturePtr> customBrushes;
    bool useCustomBrushAlpha = true;
    std::int32_t selectedBrush = 0;
    std::vector<std::uint8_t> customBrushBytes;  // row by row
    std::int32_t customBrushWidth = 0;
    std::int32_t customBrushHeight = 0;
    std::int32_t customBrushWidthHalf = 0;
    std::int32_t texWidthMinusCustomBrushWidth = 0;
    std::int32_t texHeightMinusCustomBrushHeight = 0;
    std::vector<engine::TexturePtr> customPatterns;
    std::vector<std::uint8_t> patternBrushBytes;  // column by column
    std::int32_t customPatternWidth = 0;
    std::int32_t customPatternHeight = 0;
    std::int32_t selectedPattern = 0;
    std::vector<std::uint8_t> undoPixels;
    bool undoEnabled = false;
    float scaleAdjust = 1.0f;
    // Canvas pixels per brush pixel: the brushes and patterns are read at this scale and the
    // circle's radius, the line spacing and the stroke-joining distance are brushSize times it,
    // so strokes keep their size against a picture captured at another resolution.
    float brushScale = 1.0f;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> maskPixels;
    // The picture as read at set-up, for resets; empty while the picture handed over is held
    // for them instead (it is not changed while the canvas eats it).
    std::vector<std::uint8_t> clearPixels;
    engine::TexturePtr tex;  // the canvas texture the material shows
    std::int32_t texWidth = 0;
    std::int32_t texHeight = 0;
    engine::Touch touch{};
    engine::Ref<CanvasCamera> cam;
    CanvasRayHit hit{};
    bool wentOutside = false;
    bool usingClearingImage = false;
    engine::Vec2 pixelUV{};
    engine::Vec2 pixelUVOld{};
    std::vector<engine::Vec2> pixelUVs;  // per finger id, 20 slots
    std::vector<engine::Vec2> pixelUVOlds;
    bool textureNeedsUpdate = false;
    bool useNewUI = false;

    // ---- the end of the meal ----
    // Where the food is: one byte per pixel of the picture handed over (row 0 at the bottom),
    // non-zero on food; empty, or of another size: every pixel not see-through is food. Read
    // by InitializeEverything, and from then on the meal's own map (its food bytes keep the
    // state of their pixel, still non-zero): change it only before a set-up.
    std::vector<std::uint8_t> edibleArea;
    float eatenThreshold = 0.85f;                    // share of the food gone that ends the meal
    engine::Ref<engine::SceneObject> eatenReceiver;  // told "CupcakesEaten" once, when the share reaches it
    // Share of the food gone since the last set-up, 0 .. 1 (measured at each frame's end of drawing).
    float eatenShare() const { return eaten_.share(); }

    // ---- lifecycle ----
    void awake() override;  // on creation
    void start() override;
    void update() override;  // once per frame

    // ---- set-up and buffers ----
    // Builds or rebuilds the canvas: rescales canvasSizeAdjust, places the full-screen quad (or
    // checks the object's own mesh), sizes the canvas from the screen, the mask image or the
    // picture under `targetTexture`, makes a fresh texture for the material and fresh buffers,
    // and clears. Problems are logged; set-up never stops early.
    void InitializeEverything();
    // Read a picture into its byte buffer (brush, pattern, the material's picture, the mask).
    // Brushes and patterns are read at brushScale. The brush's bounds come from texWidth and
    // texHeight: read it after set-up. A missing brush or pattern is logged and changes nothing.
    void ReadCurrentCustomBrush();
    void ReadCurrentCustomPattern();
    void ReadClearingImage();
    void ReadMaskImage();
    // Resets, uploading at once. ClearImage keeps an undo copy first (with undo on), then
    // restores the picture (a canvas made from one) or fills clearColor.
    void ClearImage();
    void ClearImageWithImage();
    void ReassignFogImage();
    // Logs the size and sets it, unclamped.
    void SetBrushSize(int newSize);
    void SetDrawModeBrush() { drawMode = DrawMode1::Default; }
    void SetDrawModeShapes() { drawMode = DrawMode1::CustomBrush; }
    void SetDrawModeFill() { drawMode = DrawMode1::FloodFill; }
    void SetDrawModePattern() { drawMode = DrawMode1::Pattern; }
    // New textures of texWidth x texHeight / resolutionScaler, owned by the caller: the canvas,
    // or the last frame on the screen. What does not fit is left out; the rest stays 0.
    engine::TexturePtr GetCanvasAsTexture();
    // The canvas's own pixels (texWidth x texHeight) when they are what GetCanvasAsTexture
    // would copy (a resolutionScaler of 1), else null: for reading the canvas where it lies.
    const std::uint8_t* outputPixels() const;
    engine::TexturePtr GetScreenshot();
    void HideUI() {}
    void ShowUI() {}

    // ---- drawing (none of these uploads except DoUndo) ----
    // With undo on: back to the copy taken at the last press or clear, uploaded at once.
    void DoUndo();
    // Circle stamp of radius brushSize at canvas pixel (x, y), inside the lock area when on.
    void DrawCircle(int x, int y);
    // Circle stamps on the Bresenham line, every (brushSize / 2 + 1)-th point.
    void DrawLine(engine::Vec2 start, engine::Vec2 end);
    // Pattern stamp of radius brushSize at (x, y); nothing before a pattern was read.
    void DrawPatternCircle(int x, int y);
    // paintColor into the pixel at byte `pixel` / at (x, y), when on the canvas.
    void DrawPoint(int pixel);
    void DrawPoint(int x, int y);

    // The surface found on the canvas object at creation (null without one).
    CanvasSurface* surface() const { return surface_.get(); }
    // brushSize in canvas pixels: times brushScale, rounded (brushSize itself at scale 1).
    std::int32_t strokeSize() const;

private:
    void CreateFullScreenQuad();
    void UpdateTexture();
    void measureEaten();
    void upload(const std::vector<std::uint8_t>& bytes);
    void uploadFilled(engine::Color32 color);  // the canvas is `color` everywhere
    void computeCanvasSize();
    void outputSize(int& w, int& h);
    void keepUndoCopy();
    void MousePaint();
    void TouchPaint();
    bool raycastCanvas(engine::Vec2 screenPoint);
    engine::Vec2 canvasPointOfHit() const;
    void stampAt(engine::Vec2 point);
    void lineBetween(engine::Vec2 start, engine::Vec2 end);
    void DrawCustomBrush(int px, int py);
    void DrawLineWithBrush(engine::Vec2 start, engine::Vec2 end);
    void DrawLineWithPattern(engine::Vec2 start, engine::Vec2 end);
    void CreateAreaLockMask(int x, int y);
    void fillFrom(int x, int y);
    const std::uint8_t* lockMaskForBrush(bool& paintNothing) const;
    bool maskReadFor(bool byMask);
    eating::PixelGrid canvasGrid();
    eating::ScaledPicture scaledForCanvas(eating::PictureView picture);

    // The canvas pixels changed since the last upload, to upload only them; `all` when a
    // change's extent is not kept (a fill). Half-open bounds, canvas pixels.
    struct ChangedPixels {
        bool all = false;
        long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return !all && (x1 <= x0 || y1 <= y0); }
    };
    void touched(const eating::PixelRect& stamp);  // what a stamp returned it changed
    void touchedAll() { changed_.all = true; }

    engine::Ref<CanvasSurface> surface_;
    eating::RegionWork regionWork_;
    ChangedPixels changed_;
    eating::EatenShare eaten_;
    engine::TexturePtr clearingPicture_;  // the picture handed over, when it is the clearing image
    bool eatenTold_ = false;              // "CupcakesEaten" was sent since the last set-up
    bool eatenStale_ = false;             // the whole canvas changed outside the strokes (a reset, an undo)
};

}  // namespace game
