// png_file.cpp - PNG files through libpng's simplified interface, 8-bit RGBA.
#include "platform/display/sdl/png_file.h"

#include <png.h>

#include <bit>
#include <cstring>

namespace {

// 0xAARRGGBB words as bytes in memory.
constexpr png_uint_32 kFormat =
    std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// Keeps the callers' messages from ending in a bare colon when libpng left no text.
std::string Why(const png_image& image) {
    return image.message[0] ? std::string(image.message) : std::string("unknown error");
}

}  // namespace

bool PngWrite(const std::string& path, const PngPicture& picture, std::string* error) {
    png_image image;
    // libpng wants a zeroed structure with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = kFormat;
    // The stride counts 8-bit components, not pixels: a row 640 pixels wide passes 2560.
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), picture.width * 4,
                                 nullptr)) {
        *error = "cannot write '" + path + "': " + Why(image);
        return false;
    }
    return true;
}

bool PngRead(const std::string& path, PngPicture* picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, which gives the size to allocate; on failure here the caller's
    // picture is still untouched.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = "cannot read '" + path + "': " + Why(image);
        return false;
    }
    // Set after the header is read, because that call fills in the file's own format; libpng then
    // converts to this one.
    image.format = kFormat;
    picture->width = int(image.width);
    picture->height = int(image.height);
    picture->pixels.assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, picture->pixels.data(), picture->width * 4,
                               nullptr)) {
        *error = "cannot read '" + path + "': " + Why(image);
        // The picture already has its new size here, so a caller must not use its pixels after
        // false.
        png_image_free(&image);
        return false;
    }
    return true;
}
