// Cost of drawing one frame: every cell marked (the first frame, or a screen
// that changed everywhere), no cell marked (a still screen: the flag tests and
// the eight sprites), and the whole presentation on the in-memory device.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/rom_set_fixture.h"
#include "platform/soft/soft_direct_draw.h"
#include "video/display.h"
#include "video/renderer.h"

namespace {

// A board with a busy picture and eight sprites on the playfield.
struct BusyBoard {
    BusyBoard() : board(roms.path()) {
        std::mt19937 random(11);
        for (int i = 0; i < 2048; ++i) board.memory[0x4000 + i] = static_cast<uint8_t>(random());
        for (int k = 0; k < 8; ++k) {
            board.sprites[k] = SpriteEntry{40 + 20 * k, 30 + 25 * k, k + 1, board.spriteGraphics + 256 * k};
        }
    }
    RomSetFixture roms;
    Board board;
};

void BM_DrawFrameEveryCellMarked(benchmark::State& state) {
    BusyBoard busy;
    Renderer renderer(nullptr, &busy.board);
    std::vector<uint8_t> surface(640 * 480);
    for (auto _ : state) {
        std::memset(busy.board.dirtyMemory, 1, 1024);
        renderer.drawFrame(surface.data());
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_DrawFrameEveryCellMarked);

void BM_DrawFrameNoCellMarked(benchmark::State& state) {
    BusyBoard busy;
    Renderer renderer(nullptr, &busy.board);
    std::vector<uint8_t> surface(640 * 480);
    for (auto& sprite : busy.board.sprites) sprite.x = 0;  // no marks, nothing on screen
    renderer.drawFrame(surface.data());
    for (auto _ : state) {
        renderer.drawFrame(surface.data());
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_DrawFrameNoCellMarked);

// A typical running frame: the eight sprites draw and mark their 72 cells,
// which the next frame's tile pass repaints.
void BM_DrawFrameEightSprites(benchmark::State& state) {
    BusyBoard busy;
    Renderer renderer(nullptr, &busy.board);
    std::vector<uint8_t> surface(640 * 480);
    renderer.drawFrame(surface.data());
    for (auto _ : state) {
        renderer.drawFrame(surface.data());
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_DrawFrameEightSprites);

// Lock, draw, digits, unlock and the copy to the screen, with the call log off.
void BM_PresentFrame(benchmark::State& state) {
    struct SoftPlatform : platform::Platform {
        platform::WindowSystem& windowSystem() override { std::abort(); }
        platform::PerformanceCounter& performanceCounter() override { std::abort(); }
        platform::HRESULT DirectDrawCreate(const void*, platform::IDirectDraw** dd, void*) override {
            return platform::createSoftDirectDraw(screen, nullptr, nullptr, dd);
        }
        platform::HRESULT DirectSoundCreate(const void*, platform::IDirectSound**, void*) override {
            return platform::DSERR_NODRIVER;
        }
        platform::SoftScreen screen;
    } platform;
    BusyBoard busy;
    Display display(platform);
    display.createDisplay(reinterpret_cast<platform::HWND>(1));
    display.createSurfaces();
    Renderer renderer(display.directDraw, &busy.board);
    display.uploadPalette(renderer);
    for (auto _ : state) benchmark::DoNotOptimize(display.presentFrame(renderer, 60));
}
BENCHMARK(BM_PresentFrame);

}  // namespace
