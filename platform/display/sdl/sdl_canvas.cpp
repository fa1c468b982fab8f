// sdl_canvas.cpp - drawing the cell grid for the SDL display: a background and a glyph a
// cell, frames and scroll-bar parts as exact lines and blocks (so that they join across
// cells whatever the font), the caret as a bar, and only what changed since the last frame.
#include "platform/display/sdl/sdl_canvas.h"

#include <algorithm>

namespace {

// The casts keep the low byte of each shift: 0x0a246a becomes 10, 36, 106, fully opaque.
SDL_Color ColourOf(Uint32 rgb) {
    return SDL_Color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
}

bool IsLineArt(char32_t ch) {
    return (ch >= U'\u2500' && ch <= U'\u257f') || ch == U'\u2588' || ch == U'\u2591';
}

}  // namespace

// The text colour paints line art and the caret as well as glyphs. A role that no case names gets
// black on white.
RoleColours SdlRoleColours(CellRole role) {
    switch (role) {
        case CellRole::Desktop:
            return {0xffffff, 0x2f4f5f};
        case CellRole::Frame:
            return {0x404040, 0xd4d0c8};
        case CellRole::Client:
            return {0x000000, 0xd4d0c8};
        case CellRole::Title:
            return {0xffffff, 0x808080};
        case CellRole::TitleActive:
            return {0xffffff, 0x0a246a};
        case CellRole::Button:
            return {0x000000, 0xe8e6e0};
        case CellRole::ButtonFocus:
            return {0x000000, 0xb8cff0};
        case CellRole::ButtonPressed:
            return {0xffffff, 0x5a6e9a};
        case CellRole::Field:
        case CellRole::List:
            return {0x000000, 0xffffff};
        case CellRole::FieldFocus:
            return {0x000000, 0xfffbd8};
        case CellRole::FieldReadOnly:
            return {0x000000, 0xd4d0c8};
        case CellRole::Selection:
        case CellRole::FieldSelection:
            return {0xffffff, 0x0a246a};
        case CellRole::ScrollBar:
            return {0x606060, 0xe0e0e0};
        case CellRole::ScrollThumb:
            return {0x808080, 0xe0e0e0};
        case CellRole::Disabled:
            return {0x8c8c8c, 0xd4d0c8};
    }
    return {0x000000, 0xffffff};
}

// A cached glyph may be null, which SDL_FreeSurface ignores. Closing the font needs SDL_ttf still
// running, so the canvas must be destroyed before TTF_Quit, as SdlDisplay::Close does.
SdlCanvas::~SdlCanvas() {
    for (auto& [key, glyph] : glyphs_) SDL_FreeSurface(glyph);
    if (font_) TTF_CloseFont(font_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Call it once on a fresh canvas; for another size SdlDisplay makes a new one. Whatever was made
// before a failure is left to the destructor.
bool SdlCanvas::Open(int columns, int rows, SDL_Point cell, int scale, const std::string& fontPath,
                     std::string* error) {
    scale_ = std::max(1, scale);
    cell_ = SDL_Point{cell.x * scale_, cell.y * scale_};
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, columns * cell_.x, rows * cell_.y, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        *error = std::string("cannot make the screen picture: ") + SDL_GetError();
        return false;
    }
    // The largest size whose line fits the cell's height and whose advance fits its width.
    for (int size = 4; size <= 400; ++size) {
        // Tries sizes upwards and stops at the first that is too big, so font_ ends as the last
        // one that fitted. It stays null when not even size 4 opens and fits.
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
        if (!font) break;
        int advance = 0;
        // One letter is enough to measure, since a monospace font advances equally for its
        // characters.
        TTF_GlyphMetrics32(font, 'M', nullptr, nullptr, nullptr, nullptr, &advance);
        if (advance > cell_.x || TTF_FontHeight(font) > cell_.y) {
            TTF_CloseFont(font);
            break;
        }
        if (font_) TTF_CloseFont(font_);
        font_ = font;
    }
    if (!font_) {
        *error = "cannot open the font '" + fontPath + "': " + TTF_GetError();
        return false;
    }
    // Set before the first glyph is rendered, because cached glyphs are not rendered again.
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    glyphTop_ = (cell_.y - TTF_FontHeight(font_)) / 2;
    shown_ = CellGrid(columns, rows);
    return true;
}

// Returns a surface owned by the cache, which the caller must not free. The colour is part of the
// key because it is baked into the rendered pixels; the background is not, as the glyph is blended
// over it.
SDL_Surface* SdlCanvas::Glyph(char32_t ch, SDL_Color colour) {
    Uint32 rgb = (Uint32(colour.r) << 16) | (Uint32(colour.g) << 8) | colour.b;
    auto key = std::make_pair(ch, rgb);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font_, Uint32(ch), colour);
    glyphs_[key] = glyph;  // a glyph the font lacks is remembered as none
    return glyph;
}

// Frames: lines through the middle of the cell, a scaled pixel wide, joined at the corners.
void SdlCanvas::DrawLineArt(const SDL_Rect& box, char32_t ch, Uint32 colour) {
    int t = scale_;
    // The line is centred on its own thickness: in a box at x 0, 16 wide with t 2, midX is 7 and
    // the line covers pixels 7 and 8.
    int midX = box.x + box.w / 2 - t / 2, midY = box.y + box.h / 2 - t / 2;
    auto fill = [&](int x, int y, int w, int h) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(surface_, &r, colour);
    };
    bool left = false, right = false, up = false, down = false;
    switch (ch) {
        case U'\u2500':
            left = right = true;
            break;
        case U'\u2502':
            up = down = true;
            break;
        case U'\u250c':
            right = down = true;
            break;
        case U'\u2510':
            left = down = true;
            break;
        case U'\u2514':
            right = up = true;
            break;
        case U'\u2518':
            left = up = true;
            break;
        case U'\u2588':  // a scroll-bar thumb
            // The margin of t on each side leaves background showing around the block.
            fill(box.x + t, box.y + t, box.w - 2 * t, box.h - 2 * t);
            return;
        case U'\u2591':  // a scroll-bar track: a thin line
            fill(midX, box.y, t, box.h);
            return;
        default:
            return;
    }
    // Each arm includes the t by t square at the centre, so corners have no notch, and runs to the
    // cell's edge to meet its neighbour. With the numbers above, left covers pixels 0 to 8 and
    // right 7 to 15.
    if (left) fill(box.x, midY, midX - box.x + t, t);
    if (right) fill(midX, midY, box.x + box.w - midX, t);
    if (up) fill(midX, box.y, t, midY - box.y + t);
    if (down) fill(midX, midY, t, box.y + box.h - midY);
}

void SdlCanvas::DrawCell(int row, int col, const Cell& cell, bool caret, bool caretAfter) {
    RoleColours colours = SdlRoleColours(cell.role);
    SDL_Rect box{col * cell_.x, row * cell_.y, cell_.x, cell_.y};
    // Filling the whole box first wipes the old glyph, rule and caret, so a cell can be redrawn
    // without its neighbours.
    SDL_FillRect(surface_, &box,
                 SDL_MapRGB(surface_->format, Uint8(colours.background >> 16),
                            Uint8(colours.background >> 8), Uint8(colours.background)));
    Uint32 text = SDL_MapRGB(surface_->format, Uint8(colours.text >> 16), Uint8(colours.text >> 8),
                             Uint8(colours.text));
    if (IsLineArt(cell.ch)) {
        DrawLineArt(box, cell.ch, text);
    } else if (cell.ch != U' ') {
        if (SDL_Surface* glyph = Glyph(cell.ch, ColourOf(colours.text))) {
            SDL_Rect at{box.x + (cell_.x - glyph->w) / 2, box.y + glyphTop_, glyph->w, glyph->h};
            // A glyph wider or taller than the cell is cut at the box. Spilling over would leave
            // marks in neighbours that are not redrawn with this cell. The clip is lifted
            // afterwards, or it would also limit later fills.
            SDL_SetClipRect(surface_, &box);
            SDL_BlitSurface(glyph, nullptr, surface_, &at);
            SDL_SetClipRect(surface_, nullptr);
        }
    }
    if (cell.role == CellRole::Field || cell.role == CellRole::FieldFocus ||
        cell.role == CellRole::FieldSelection || cell.role == CellRole::FieldReadOnly) {
        // Fields on rows next to each other stay apart: a rule under each one, the whole
        // field long (its selected text too, or the rule would show as a stray underscore
        // after a selected text shorter than the field).
        SDL_Rect rule{box.x, box.y + box.h - scale_, box.w, scale_};
        SDL_FillRect(surface_, &rule, SDL_MapRGB(surface_->format, 0xa0, 0xa0, 0xa0));
    }
    // Drawn last, over glyph and rule, and wholly inside the cell, so redrawing that cell without
    // a caret removes it.
    if (caret) {
        int width = std::max(2, scale_ * 2);
        // After the character means the right edge of this same cell, not the start of the next:
        // in a cell 8 wide at scale 1, the bar is 2 wide and starts at 6.
        int x = caretAfter ? box.x + box.w - width : box.x;
        SDL_Rect bar{x, box.y + scale_, width, cell_.y - 2 * scale_};
        SDL_FillRect(surface_, &bar, text);
    }
}

SDL_Rect SdlCanvas::Draw(const CellGrid& grid) {
    cellsDrawn_ = 0;
    // The bounds start inside out, so the first drawn cell sets all four; if none is drawn, bottom
    // stays 0 and the result is empty.
    int top = grid.rows, left = grid.columns, bottom = 0, right = 0;
    // 0: no caret in the cell, 1: at its start, 2: after its character.
    auto caretAt = [](const CellGrid& g, int r, int c) {
        // Comparing these codes catches caret moves that leave the text alone: from column 3 to 4,
        // column 3 goes from 1 to 0 and column 4 from 0 to 1, so both are redrawn.
        return g.caretRow == r && g.caretColumn == c ? (g.caretAfter ? 2 : 1) : 0;
    };
    for (int r = 0; r < grid.rows && r < shown_.rows; ++r)
        for (int c = 0; c < grid.columns && c < shown_.columns; ++c) {
            int caret = caretAt(grid, r, c);
            // Until the first frame shown_ is only a blank grid that was not painted, so matching
            // it proves nothing.
            if (drawnOnce_ && grid.at(r, c) == shown_.at(r, c) && caret == caretAt(shown_, r, c))
                continue;
            DrawCell(r, c, grid.at(r, c), caret != 0, caret == 2);
            ++cellsDrawn_;
            top = std::min(top, r), left = std::min(left, c);
            // Bottom and right are exclusive, hence the added 1.
            bottom = std::max(bottom, r + 1), right = std::max(right, c + 1);
        }
    drawnOnce_ = true;
    // Remembered only when the sizes agree, so shown_ keeps the size given to Open.
    if (grid.columns == shown_.columns && grid.rows == shown_.rows) shown_ = grid;
    if (bottom <= top) return SDL_Rect{0, 0, 0, 0};
    // One rectangle around the changes, unchanged cells between them included: with 8 by 16 cells,
    // changes at row 2, column 3 and row 5, column 10 give x 24, y 32, 64 wide and 64 high.
    return SDL_Rect{left * cell_.x, top * cell_.y, (right - left) * cell_.x,
                    (bottom - top) * cell_.y};
}

PngPicture SdlCanvas::Picture() const {
    PngPicture picture;
    picture.width = surface_->w;
    picture.height = surface_->h;
    picture.pixels.resize(size_t(surface_->w) * surface_->h);
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y) {
        // Rows are found by pitch, in bytes, because SDL may pad a row beyond its width times 4.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface_->pixels) + size_t(y) * surface_->pitch);
        // The alpha byte is forced to opaque, whatever drawing left there, so the saved PNG has no
        // transparent pixels.
        for (int x = 0; x < surface_->w; ++x)
            picture.pixels[size_t(y) * surface_->w + x] = row[x] | 0xff000000u;
    }
    SDL_UnlockSurface(surface_);
    return picture;
}
