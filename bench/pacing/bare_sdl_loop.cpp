// The least a program can do to show our picture at 60 frames a second: the
// yardstick for what kelvoran's window costs beyond emulating. It shows a PNG
// (a frame of the demo, 224 x 296) the way the SDL backend presents a frame:
// SDL's software renderer on the window's shared-memory image, a streaming
// texture written in full every frame, cleared, copied at a whole scale and
// presented; between frames it sleeps to an absolute deadline on the
// monotonic clock and never watches a counter. The window sits at the
// screen's left edge, so that a program centred beside it on a wide screen
// covers none of it (a covered window would cost the X server less).
//
// usage: bare_sdl_loop PICTURE.png [SECONDS] [SCALE]
//   SCALE 0 or left out: the largest whole scale that fits nine tenths of the
//   desktop's usable area, as `kelvoran --window` picks it.
#include <SDL.h>
#include <png.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // ARGB, row by row
};

bool readPicture(const char* path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "bare_sdl_loop: %s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // little-endian ARGB8888 words
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
    if (!png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "bare_sdl_loop: %s: %s\n", path, image.message);
        return false;
    }
    return true;
}

int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void sleepUntil(int64_t deadline) {
    const timespec until{static_cast<time_t>(deadline / kNanosecondsPerSecond),
                         static_cast<long>(deadline % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

int windowScale(int requested, int width, int height) {
    if (requested > 0) return requested;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w * 9 / 10 / width, usable.h * 9 / 10 / height));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_sdl_loop PICTURE.png [SECONDS] [SCALE]\n");
        return 2;
    }
    Picture picture;
    if (!readPicture(argv[1], &picture)) return 1;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    const int scale = windowScale(argc > 3 ? std::atoi(argv[3]) : 0, picture.width, picture.height);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("bare SDL loop", 0, SDL_WINDOWPOS_CENTERED,
                                          picture.width * scale, picture.height * scale, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                   SDL_TEXTUREACCESS_STREAMING, picture.width,
                                                                   picture.height)
                                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

    const int64_t period = kNanosecondsPerSecond / 60;
    const int64_t frames = static_cast<int64_t>(seconds * 60);
    int64_t deadline = monotonicNow();
    bool running = true;
    for (int64_t frame = 0; running && frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        void* memory = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &memory, &pitch) == 0) {
            for (int y = 0; y < picture.height; ++y) {
                std::memcpy(static_cast<uint8_t*>(memory) + static_cast<ptrdiff_t>(y) * pitch,
                            picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                            static_cast<size_t>(picture.width) * 4);
            }
            SDL_UnlockTexture(texture);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        const SDL_Rect target{(width - picture.width * scale) / 2, (height - picture.height * scale) / 2,
                              picture.width * scale, picture.height * scale};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        // A frame that ran late starts the next at once; the lost time is not caught up.
        deadline = std::max(deadline + period, monotonicNow());
        sleepUntil(deadline);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
