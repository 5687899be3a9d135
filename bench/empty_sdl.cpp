// The start-up peer of bench_menu_frame: an empty SDL2 program that starts SDL, opens a window
// and its renderer, clears, presents, says "presented" and ends. Not a benchmark itself (it
// has its own main); run by BM_StartupEmptySdl.
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 255, 243, 214, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::puts("presented");
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
