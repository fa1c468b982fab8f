// png_file.h - PNG pictures of the screen: written by the SDL display's screenshots, read
// back by the tests that compare them with expected pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pixels row by row, each 0xAARRGGBB.
struct PngPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// False with the reason when the file cannot be written or read.
bool PngWrite(const std::string& path, const PngPicture& picture, std::string* error);
bool PngRead(const std::string& path, PngPicture* picture, std::string* error);
