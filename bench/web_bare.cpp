// The bare page of the web benchmark: SDL2 built the same way as the web game opens its canvas,
// loads the game's font subset, draws one text and presents, then tells the page. The game's first
// frame is measured against this one's.
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer || TTF_Init() != 0) return 1;
    SDL_RenderSetLogicalSize(renderer, 720, 1280);
    TTF_Font* font = TTF_OpenFont("/fonts/text-regular.otf", 40);
    if (!font) return 1;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "造型升职记", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
    const SDL_Rect where{360 - text->w / 2, 640 - text->h / 2, text->w, text->h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
    emscripten_run_script("window.quenFrames = {count: 1, first: performance.now(), recent: []}");
    return 0;
}
