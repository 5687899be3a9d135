#pragma once
// What the eating canvas needs of the renderer, kept narrow so the canvas is complete and
// testable without one:
//   CanvasMaterial  the material's name and its texture properties ("_MainTex", "_MaskTex")
//   CanvasCamera    the camera rays are cast through: its size in pixels is the screen's
//   CanvasSurface   on the canvas object: the material, the quad mesh with its collider and
//                   layer, the ray from a screen point to a texture coordinate, and the upload
//                   of the pixel buffer into the streaming texture
// The UI toolkit draws it through a ui::CanvasQuad on the same object: the surface keeps the
// quad's texture (the material's texture under `shownTexture`) and its screen rectangle (the
// mesh on the current screen) up to date, so what is drawn and what rays hit are one rectangle.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/Texture.h"

namespace game {

struct CanvasMaterial {
    std::string name;
    // The texture properties the shader has, each with its texture (null: empty).
    std::map<std::string, engine::TexturePtr, std::less<>> textures{{"_MainTex", nullptr}};

    bool hasProperty(std::string_view property) const { return textures.find(property) != textures.end(); }
    engine::TexturePtr getTexture(std::string_view property) const {
        auto it = textures.find(property);
        return it == textures.end() ? nullptr : it->second;
    }
    // Like a shader, ignores properties it does not have.
    void setTexture(std::string_view property, engine::TexturePtr texture) {
        if (auto it = textures.find(property); it != textures.end()) it->second = std::move(texture);
    }
};

enum class TextureFilter { Point, Bilinear, Trilinear };

// A quad placed on the screen: the rectangle from `min` to `max` in screen pixels (origin at
// the bottom-left, y up) of a screen `screenWidth` x `screenHeight` pixels, with texture
// coordinate (0, 0) at `min` and (1, 1) at `max`. On a screen of another size it keeps its
// place in the drawing region's units (ui::ScreenMapping), as the camera that placed it would
// show it: over the same part of the scene, its aspect ratio kept.
struct ScreenQuad {
    engine::Vec2 min{};
    engine::Vec2 max{};
    int screenWidth = 0;
    int screenHeight = 0;

    // The quad's rectangle on a screen of the given size.
    void rectOn(int width, int height, engine::Vec2& outMin, engine::Vec2& outMax) const;
    // The texture coordinate under `screenPoint`, or nothing off the quad. The edges belong to
    // the quad: a point on the far edge gives 1.
    std::optional<engine::Vec2> textureCoordinateAt(engine::Vec2 screenPoint, int width, int height) const;
};

class CanvasCamera : public engine::Behaviour<CanvasCamera> {
public:
    float nearClipPlane = 0.3f;
    // The camera's size in pixels: the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
};

class CanvasSurface : public engine::Behaviour<CanvasSurface> {
public:
    CanvasMaterial material;
    int layer = 0;                   // the canvas object's layer, 0 .. 31
    bool hasMeshFilter = true;       // the object's own mesh filter ...
    bool hasSharedMesh = true;       // ... and its mesh
    bool hasMeshCollider = false;    // rays hit the mesh only with a collider
    std::optional<ScreenQuad> mesh;  // where the mesh lies on the screen, when known
    TextureFilter filterMode = TextureFilter::Point;
    bool clampWrap = false;
    std::string shownTexture = "_MainTex";  // the material property the quad shows

    // Replaces the mesh with the full-screen quad and adds the collider for rays.
    void setFullScreenQuad(const ScreenQuad& quad);

    // The ray from the camera through `screenPoint` on a screen of the given size: the
    // texture coordinate of the hit, or nothing when it misses (no collider, no mesh, the
    // canvas's layer not in `layerMask`, or a point off the quad).
    virtual std::optional<engine::Vec2> raycast(engine::Vec2 screenPoint, std::uint32_t layerMask, int screenWidth,
                                                int screenHeight) const;

    // Loads `rgba` (width x height, row 0 at the bottom) raw into `texture` and applies it
    // without mip levels: the renderer streams it at its next draw.
    virtual void upload(engine::Texture& texture, const std::uint8_t* rgba, int width, int height);
    // Like upload, but only the pixels in `region` changed since the last upload: only they are
    // loaded, and the renderer streams only them. A texture of another size is loaded whole.
    virtual void uploadChanged(engine::Texture& texture, const std::uint8_t* rgba, int width, int height,
                               const engine::Texture::Region& region);
    // Like upload of a canvas filled with `color` everywhere, without reading one: the texture
    // itself is filled.
    virtual void uploadFilled(engine::Texture& texture, engine::Color32 color, int width, int height);
    long uploadCount() const { return uploads_; }

    void lateUpdate() override { syncQuad(); }
    // Points a ui::CanvasQuad on this object at the shown texture and the mesh's rectangle.
    void syncQuad();

private:
    long uploads_ = 0;
};

}  // namespace game
