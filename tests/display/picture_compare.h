// picture_compare.h - pictures of the screen compared within a small tolerance: at most 1% of
// the pixels may differ by more than 48 in a channel (room for another FreeType's smoothing of
// the glyphs' edges, none for a moved, missing or recoloured control).
#pragma once
#include <cstdlib>
#include <string>

#include "platform/display/sdl/png_file.h"

// Empty when the pictures agree, else what differs.
inline std::string PictureDifference(const PngPicture& got, const PngPicture& expected) {
    if (got.width != expected.width || got.height != expected.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) +
               ", expected " + std::to_string(expected.width) + "x" +
               std::to_string(expected.height);
    size_t differing = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            int a = int(got.pixels[i] >> shift & 0xff), b = int(expected.pixels[i] >> shift & 0xff);
            if (std::abs(a - b) > 48) {
                ++differing;
                break;
            }
        }
    }
    if (differing * 100 > got.pixels.size())
        return std::to_string(differing) + " of " + std::to_string(got.pixels.size()) +
               " pixels differ";
    return "";
}
