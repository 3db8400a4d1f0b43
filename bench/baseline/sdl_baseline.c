/* Bare SDL2 program: opens a 540x960 window, draws one frame and quits; the start-up baseline. */
#include <SDL.h>
#include <stdio.h>
#include <time.h>

/* Times SDL start-up from just before SDL_Init until the first present returns, then prints the
   result and exits without an event loop. */
int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    const Uint64 start = SDL_GetPerformanceCounter();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
    /* Without an accelerated renderer the software one is tried; a null window skips both
       attempts, so the check below catches either failure. */
    if (!r && w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        fprintf(stderr, "no window/renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 28, 33, 51, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    /* Ticks become milliseconds: 50,000,000 ticks at 1,000,000,000 per second give 50.0. */
    const double ms = (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / (double)SDL_GetPerformanceFrequency();
    struct timespec mono;
    /* A launcher reading this same clock before starting the process can subtract to include load
       time, which start misses. */
    clock_gettime(CLOCK_MONOTONIC, &mono);
    printf("first frame drawn after %.1f ms (monotonic %.6f s)\n", ms, (double)mono.tv_sec + mono.tv_nsec / 1e9);
    fflush(stdout);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
