// The pictures module (libcupcake_pictures.so): SDL2_image's PNG and JPEG reading and PNG
// writing behind engine/media/PictureFiles.h.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/core/LoadableModule.h"

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY SDL_Surface* cupcake_load_picture(SDL_RWops* rw, std::string* error) {
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded && error) *error = IMG_GetError();
    return loaded;
}

CUPCAKE_MODULE_ENTRY bool cupcake_save_png(SDL_Surface* surface, const char* file,
                                                                        std::string* error) {
    const bool ok = IMG_SavePNG(surface, file) == 0;
    if (!ok && error) *error = IMG_GetError();
    return ok;
}
