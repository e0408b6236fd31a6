// The debugger's view of the board: the decoded tiles and sprites in a chosen
// colour set, the eight sprite registers, the palette with the colour sets
// and the three voices with their waveforms. Drawn into the current ImGui
// window; the sheets are textures of the renderer they were made on.
#pragma once

#include <SDL.h>

class Board;

namespace debugger_sdl {

class BoardPanel {
public:
    BoardPanel() = default;
    ~BoardPanel() { dropTextures(); }
    BoardPanel(const BoardPanel&) = delete;
    BoardPanel& operator=(const BoardPanel&) = delete;

    // The sheets at `sheetScale` times their size, side by side.
    void draw(const Board& board, float sheetScale);
    // The sheets for the next draw, in the colour sets chosen now.
    void updateTextures(SDL_Renderer* renderer, const Board& board);
    void dropTextures();

private:
    void drawSheets(float sheetScale);
    void drawSpriteRegisters(const Board& board);
    void drawPalette(const Board& board);
    void drawVoices(const Board& board);

    SDL_Texture* tiles_ = nullptr;
    SDL_Texture* sprites_ = nullptr;
    int tileColorSet_ = 1;
    int spriteColorSet_ = 1;
};

}  // namespace debugger_sdl
