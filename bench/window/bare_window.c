/* The yardstick for Varn's start-up: a bare SDL window of Varn's size that
 * does nothing but poll its events every 30 ms, with the same hints Varn's
 * backend sets (no GL driver), until it is asked to close. */
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1200, 720,
                                     SDL_WINDOW_SHOWN);
    if (!w) return 1;
    int running = 1;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = 0;
        }
        SDL_Delay(30);
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
