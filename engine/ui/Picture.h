#pragma once
// A picture: a widget that shows an SVG asset by resource path ("Icings/7",
// "ui/button_sound"), rendered at the screen's pixel scale so it stays crisp, or an
// engine::Texture (a downloaded banner, a captured screen). The texture wins when both are set.
// The picture fills the widget's rectangle.
#include <string>

#include <optional>

#include "engine/media/Texture.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/Widget.h"

namespace ui {

class Picture : public engine::Behaviour<Picture, Widget> {
public:
    Picture() = default;
    explicit Picture(std::string pictureName) : pictureName(std::move(pictureName)) {}

    std::string pictureName;     // resource path of the SVG; empty: none
    engine::TexturePtr texture;  // shown instead of the SVG when set
    bool flipX = false;          // mirrored left to right
    // The part of the SVG shown over the widget's rectangle, in the SVG's own units; all of it
    // when unset.
    std::optional<PictureArea> area;

    void setPicture(const std::string& name) { pictureName = name; }
    // The SVG's own size in UI units (the texture's size in pixels for a texture), or the
    // widget's size when neither is there.
    engine::Vec2 nativeSize() const;
    // size = nativeSize().
    void makeNativeSize() { size = nativeSize(); }
};

}  // namespace ui
