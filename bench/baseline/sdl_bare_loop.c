/* Bare SDL2 event loop: a 540x960 window that sleeps in SDL_WaitEvent and draws a frame (clear and
 * a square under the pointer) for every mouse motion while a button is held; the side-by-side
 * benchmark's lower bound for dragging and idling. Quits on window close. */
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare loop", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
    if (!r && w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    int held = 0, x = 270, y = 480, quit = 0;
    for (int dirty = 1; !quit;) {
        if (dirty) {
            SDL_SetRenderDrawColor(r, 28, 33, 51, 255);
            SDL_RenderClear(r);
            SDL_SetRenderDrawColor(r, 220, 170, 0, 255);
            SDL_Rect pin = {x - 37, y - 37, 74, 74};
            SDL_RenderFillRect(r, &pin);
            SDL_RenderPresent(r);
            dirty = 0;
        }
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) break;
        switch (e.type) {
            case SDL_QUIT: quit = 1; break;
            case SDL_MOUSEBUTTONDOWN: held = 1; break;
            case SDL_MOUSEBUTTONUP: held = 0; break;
            case SDL_MOUSEMOTION:
                if (held) {
                    x = e.motion.x;
                    y = e.motion.y;
                    dirty = 1;
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) dirty = 1;
                break;
            default: break;
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
