#include "engine/render/DrawingModules.h"

#include "engine/core/LoadableModule.h"
#include "engine/pictures/Pictures.h"
#include "engine/pictures/SvgDrawing.h"
#include "engine/render/TextDrawing.h"

namespace ui {

void preloadDrawingModules(const std::filesystem::path& dataDir) {
    // One thread for both: the dynamic loader takes one library at a time anyway.
    if (!Pictures::keepsRasters(dataDir)) engine::LoadableModule::preload({kTextModule, kSvgModule});
}

}  // namespace ui
