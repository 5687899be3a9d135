#pragma once
// The modules that draw art and text (the SVG module, engine/pictures/svg, and the text module,
// engine/render/text) load only when something is drawn rather than found in the raster cache.
#include <filesystem>

namespace ui {

// When `dataDir` keeps no rasters (a first start, or no data folder), the first frame draws
// every picture and text it shows: both modules start loading now on a thread of their own,
// the text module first (the first frame's labels are drawn while its pictures are still being
// listed), so that the frame waits for neither. With kept rasters nothing is loaded.
void preloadDrawingModules(const std::filesystem::path& dataDir);

}  // namespace ui
