// sdl_canvas.h - the SDL display's picture of the screen (private): the cell grid drawn into
// a surface in cells of an exact pixel size, with a monospace TrueType font scaled to fit the
// cell, only the cells that changed since the last frame redrawn.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "platform/display/compose.h"
#include "platform/display/sdl/png_file.h"

class SdlCanvas {
  public:
    SdlCanvas() = default;
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // A canvas of columns x rows cells of cellWidth x cellHeight pixels, each times `scale`;
    // the font the largest size whose characters fit the cell. False with the reason.
    bool Open(int columns, int rows, SDL_Point cell, int scale, const std::string& fontPath,
              std::string* error);
    // Draws the cells of `grid` that differ from the last frame (all of them the first time);
    // returns the rectangle of pixels that changed (empty: nothing) and counts the cells.
    SDL_Rect Draw(const CellGrid& grid);
    int cellsDrawn() const { return cellsDrawn_; }
    SDL_Surface* surface() const { return surface_; }
    int scale() const { return scale_; }
    SDL_Point cell() const { return cell_; }  // in canvas pixels (scaled)
    PngPicture Picture() const;

  private:
    void DrawCell(int row, int col, const Cell& cell, bool caret, bool caretAfter);
    void DrawLineArt(const SDL_Rect& box, char32_t ch, Uint32 colour);
    SDL_Surface* Glyph(char32_t ch, SDL_Color colour);

    SDL_Surface* surface_ = nullptr;
    TTF_Font* font_ = nullptr;
    int scale_ = 1;
    SDL_Point cell_{0, 0};
    int glyphTop_ = 0;  // the font's line inside the cell, centred
    CellGrid shown_;
    bool drawnOnce_ = false;
    int cellsDrawn_ = 0;
    std::map<std::pair<char32_t, Uint32>, SDL_Surface*> glyphs_;
};

// The colours of a role: text and background, 0xRRGGBB.
struct RoleColours {
    Uint32 text, background;
};
RoleColours SdlRoleColours(CellRole role);
