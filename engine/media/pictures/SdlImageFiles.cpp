// The pictures module (libcupcake_pictures.so): SDL2_image's PNG and JPEG reading and PNG
// writing behind engine/media/PictureFiles.h. A picture is read by the loader of the type the
// caller names; SDL_image's own guess by content would take any format it knows, SVG included.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/core/LoadableModule.h"
#include "engine/media/PictureFiles.h"

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY SDL_Surface* cupcake_load_typed_picture(SDL_RWops* rw, int type, std::string* error) {
    SDL_Surface* loaded = nullptr;
    if (type == static_cast<int>(engine::PictureFileType::Png))
        loaded = IMG_LoadPNG_RW(rw);
    else if (type == static_cast<int>(engine::PictureFileType::Jpeg))
        loaded = IMG_LoadJPG_RW(rw);
    else
        IMG_SetError("unknown picture type %d", type);
    if (!loaded && error) *error = IMG_GetError();
    SDL_RWclose(rw);
    return loaded;
}

CUPCAKE_MODULE_ENTRY bool cupcake_save_png(SDL_Surface* surface, const char* file,
                                                                        std::string* error) {
    const bool ok = IMG_SavePNG(surface, file) == 0;
    if (!ok && error) *error = IMG_GetError();
    return ok;
}
