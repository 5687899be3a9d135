/*
 * Takes a picture's size from its texture, else from its SVG, else from the widget itself, so
 * makeNativeSize changes nothing when the SVG is missing.
 */
#include "engine/ui/Picture.h"

#include "engine/core/Engine.h"
#include "engine/pictures/Pictures.h"

namespace ui {

engine::Vec2 Picture::nativeSize() const {
    if (texture) return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    if (!pictureName.empty())
        if (auto s = engine().get<Pictures>().nativeSize(pictureName)) return *s;
    return size;
}

}  // namespace ui
